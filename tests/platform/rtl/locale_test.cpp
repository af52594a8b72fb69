/*
 * Tests the mapping of POSIX locale names to locale ids and English language names, the choice of
 * the messages locale from the environment, and the system default language id.
 */
#include "platform/rtl/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Locale, PosixNamesBecomeLocaleIds) {
    struct Case {
        const char* Name;
        Cardinal Lcid;
        const char* English;
    };
    // The region picks the id, so de_AT differs from de_DE, and zh alone maps to the zh_CN id.
    // Codeset and @ suffixes are ignored; C, POSIX, an empty name, C.UTF-8 and unknown names give
    // 0 and an empty name.
    const Case Cases[] = {
        {"en_US.UTF-8", 0x0409, "English"}, {"de_DE.UTF-8", 0x0407, "German"}, {"de_AT", 0x0C07, "German"},
        {"zh_CN.UTF-8", 0x0804, "Chinese"}, {"zh_TW.Big5", 0x0404, "Chinese"}, {"zh", 0x0804, "Chinese"},
        {"zh_HK", 0x0C04, "Chinese"},       {"fr_FR@euro", 0x040C, "French"},   {"ja_JP.eucJP", 0x0411, "Japanese"},
        {"pt_BR", 0x0416, "Portuguese"},    {"fa_IR", 0x0429, "Persian"},        {"es_ES.UTF-8", 0x0C0A, "Spanish"},
        {"C", 0, ""},                       {"POSIX", 0, ""},                    {"", 0, ""},
        {"C.UTF-8", 0, ""},                 {"xx_YY", 0, ""},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(LocaleNameToLCID(C.Name), C.Lcid) << C.Name;
        EXPECT_EQ(LocaleEnglishLanguageName(C.Name), C.English) << C.Name;
    }
}

TEST(Locale, MessagesLocaleFollowsTheEnvironmentOrder) {
    // The three variables are saved first and put back afterwards, so other tests see the original
    // environment.
    const char* Vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string Saved[3];
    bool Had[3];
    for (int I = 0; I < 3; ++I) {
        const char* V = std::getenv(Vars[I]);
        Had[I] = V != nullptr;
        if (V) Saved[I] = V;
    }
    setenv("LANG", "de_DE.UTF-8", 1);
    // An empty LC_MESSAGES is skipped, so LANG decides.
    setenv("LC_MESSAGES", "", 1);
    unsetenv("LC_ALL");
    EXPECT_EQ(GetMessagesLocaleName(), "de_DE.UTF-8");
    setenv("LC_MESSAGES", "fr_FR", 1);
    EXPECT_EQ(GetMessagesLocaleName(), "fr_FR");
    // LC_ALL overrides both of the others.
    setenv("LC_ALL", "ja_JP", 1);
    EXPECT_EQ(GetMessagesLocaleName(), "ja_JP");
    for (int I = 0; I < 3; ++I) {
        if (Had[I]) setenv(Vars[I], Saved[I].c_str(), 1);
        else unsetenv(Vars[I]);
    }
    EXPECT_NE(GetSystemDefaultLangID(), 0);
}
