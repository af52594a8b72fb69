/*
 * Appends time-stamped messages to the log file, opening, appending and flushing it per message
 * under one mutex so concurrent lines never interleave.
 */
#include "core/iedebuglog.h"

#include <fstream>
#include <mutex>

#include "platform/rtl/datetime.h"

std::string IODebugLogFileName;

void WriteIODebugLog(const std::string& Msg)
{
    static std::mutex lock;  // conversions on worker threads log too
    std::lock_guard<std::mutex> guard(lock);
    if (IODebugLogFileName.empty()) return;
    std::ofstream log(IODebugLogFileName, std::ios::app);
    const TDateTime now = Now();
    log << DateToStr(now) << ' ' << TimeToStr(now) << " : " << Msg << '\n';
    log.flush();
}
