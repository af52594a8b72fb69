/*
 * Maps a POSIX locale name to a numeric locale id through two table lookups. Parse splits the name
 * into a lower-cased language code and a country. FindLanguage supplies the primary id and English
 * name. SubLanguages replaces the default sublanguage 1 for the language_COUNTRY pairs it lists.
 * GetThreadLocale computes the id once from the environment and keeps it for the rest of the
 * process.
 */
#include "platform/rtl/locale.h"

#include <cstdlib>

namespace {

struct TLanguage {
    const char* Code;  // ISO 639-1
    Word Primary;
    const char* EnglishName;
};

// Several codes can share one primary id, as the three Norwegian codes do; FindLanguage returns
// the first entry whose code matches exactly.
const TLanguage Languages[] = {
    {"ar", 1, "Arabic"},     {"bg", 2, "Bulgarian"},  {"ca", 3, "Catalan"},     {"zh", 4, "Chinese"},
    {"cs", 5, "Czech"},      {"da", 6, "Danish"},     {"de", 7, "German"},      {"el", 8, "Greek"},
    {"en", 9, "English"},    {"es", 10, "Spanish"},   {"fi", 11, "Finnish"},    {"fr", 12, "French"},
    {"he", 13, "Hebrew"},    {"hu", 14, "Hungarian"}, {"is", 15, "Icelandic"},  {"it", 16, "Italian"},
    {"ja", 17, "Japanese"},  {"ko", 18, "Korean"},    {"nl", 19, "Dutch"},      {"nb", 20, "Norwegian"},
    {"no", 20, "Norwegian"}, {"nn", 20, "Norwegian"}, {"pl", 21, "Polish"},     {"pt", 22, "Portuguese"},
    {"ro", 24, "Romanian"},  {"ru", 25, "Russian"},   {"hr", 26, "Croatian"},   {"sk", 27, "Slovak"},
    {"sq", 28, "Albanian"},  {"sv", 29, "Swedish"},   {"th", 30, "Thai"},       {"tr", 31, "Turkish"},
    {"ur", 32, "Urdu"},      {"id", 33, "Indonesian"}, {"uk", 34, "Ukrainian"}, {"be", 35, "Belarusian"},
    {"sl", 36, "Slovenian"}, {"et", 37, "Estonian"},  {"lv", 38, "Latvian"},    {"lt", 39, "Lithuanian"},
    {"fa", 41, "Persian"},   {"vi", 42, "Vietnamese"}, {"hy", 43, "Armenian"},  {"eu", 45, "Basque"},
    {"mk", 47, "Macedonian"}, {"af", 54, "Afrikaans"}, {"ka", 55, "Georgian"},  {"hi", 57, "Hindi"},
    {"ms", 62, "Malay"},     {"kk", 63, "Kazakh"},    {"sw", 65, "Swahili"},    {"gl", 86, "Galician"},
};

// Sublanguages that are not the language's first country.
struct TSubLanguage {
    const char* Locale;  // language_COUNTRY
    Word Sub;
};

const TSubLanguage SubLanguages[] = {
    {"zh_TW", 1}, {"zh_CN", 2}, {"zh_HK", 3}, {"zh_SG", 4}, {"zh_MO", 5}, {"en_GB", 2}, {"en_AU", 3},
    {"en_CA", 4}, {"en_NZ", 5}, {"en_IE", 6}, {"en_ZA", 7}, {"de_CH", 2}, {"de_AT", 3}, {"de_LU", 4},
    {"fr_BE", 2}, {"fr_CA", 3}, {"fr_CH", 4}, {"fr_LU", 5}, {"es_ES", 3}, {"es_MX", 2}, {"es_AR", 11},
    {"pt_PT", 2}, {"it_CH", 2}, {"nl_BE", 2}, {"sv_FI", 2}, {"nn_NO", 2}, {"ko_KR", 1},
};

struct TParsed {
    std::string Language, Country;
};

TParsed Parse(std::string_view Name) {
    // Everything from the first '.' or '@' is dropped before splitting, so "de_DE.UTF-8@euro"
    // becomes language "de" and country "DE".
    Name = Name.substr(0, Name.find_first_of(".@"));
    const size_t Sep = Name.find('_');
    TParsed P;
    // Only the language part is lower-cased, and only ASCII letters; the country keeps its case,
    // so "de_ch" does not match the "de_CH" entry and gets sublanguage 1.
    for (char C : Name.substr(0, Sep)) P.Language += static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
    if (Sep != std::string_view::npos) P.Country = std::string(Name.substr(Sep + 1));
    return P;
}

const TLanguage* FindLanguage(const std::string& Code) {
    // "C" and "POSIX" become "c" and "posix", which no entry has, so they yield nullptr like any
    // unknown language.
    for (const TLanguage& L : Languages)
        if (Code == L.Code) return &L;
    return nullptr;
}

}  // namespace

std::string GetMessagesLocaleName() {
    for (const char* Var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* V = std::getenv(Var);
        if (V && *V) return V;
    }
    return {};
}

Cardinal LocaleNameToLCID(std::string_view Name) {
    const TParsed P = Parse(Name);
    const TLanguage* L = FindLanguage(P.Language);
    if (L == nullptr) return 0;
    Word Sub = 1;
    const std::string Key = P.Language + "_" + P.Country;
    // The loop has no break, so the last entry with an equal key sets Sub.
    for (const TSubLanguage& S : SubLanguages)
        if (Key == S.Locale) Sub = S.Sub;
    // Chinese without a country: the simplified script of the mainland.
    if (L->Primary == 4 && P.Country.empty()) Sub = 2;
    // Example: "de_DE.UTF-8" builds key "de_DE", which SubLanguages lacks, so Sub stays 1 and the
    // result is 1 << 10 | 7 = 0x0407; a bare "zh" forces Sub 2, giving 2 << 10 | 4 = 0x0804.
    return static_cast<Cardinal>(Sub) << 10 | L->Primary;
}

Cardinal GetThreadLocale() {
    // The function-local static is initialised once, even with concurrent first callers, so later
    // changes to the environment are not seen.
    static const Cardinal Lcid = LocaleNameToLCID(GetMessagesLocaleName());
    return Lcid;
}

Word GetSystemDefaultLangID() {
    const Word Id = static_cast<Word>(GetThreadLocale() & 0xFFFF);
    // Id is 0 when no variable is set, or when the name is "C", "POSIX" or an unknown language.
    return Id == 0 ? 0x0409 : Id;
}

std::string LocaleEnglishLanguageName(std::string_view Name) {
    const TLanguage* L = FindLanguage(Parse(Name).Language);
    // The country is ignored, so "pt_BR" and "pt_PT" both give "Portuguese".
    return L ? L->EnglishName : "";
}
