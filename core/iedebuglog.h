// The library's debug log: one dated line per message, appended to a text file when
// a log file name is set (nothing sets it by default).
#pragma once

#include <string>

extern std::string IODebugLogFileName;

// Appends "date time : Msg" to the log file and flushes it; nothing without a name.
void WriteIODebugLog(const std::string& Msg);
