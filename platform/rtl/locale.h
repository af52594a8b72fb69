// The user's language as the original platform's locale ids express it, derived from
// the POSIX locale of the environment.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/types.h"

// The locale that names the user's language: the first non-empty of LC_ALL, LC_MESSAGES
// and LANG.
std::string GetMessagesLocaleName();

// The locale id of a POSIX locale name ("de_DE.UTF-8" -> 0x0407): the primary language id
// in the low 10 bits, the sublanguage in the next 6. 0 for "", "C", "POSIX" and
// languages without an id here.
Cardinal LocaleNameToLCID(std::string_view Name);

// The thread locale, read from the environment once, at the first call.
Cardinal GetThreadLocale();
// Its language id (the low 16 bits); 0x0409 (English, United States) when it is 0.
Word GetSystemDefaultLangID();

// The English name of the locale's language ("English", "German", "Chinese", ...);
// "" for "", "C", "POSIX" and unknown languages.
std::string LocaleEnglishLanguageName(std::string_view Name);
