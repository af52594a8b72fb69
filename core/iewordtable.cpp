/*
 * Keeps one row of dialog words per TMsgLanguage. FillAllDialogWords fills the rows, and
 * GetDialogWord reads them, converting to UTF-16 and substituting the English word for an empty
 * slot. Reads for msSystem are redirected to the row chosen from the thread locale.
 */
#include "core/iewordtable.h"

#include "platform/rtl/codepages.h"
#include "platform/rtl/locale.h"

// Indexed first by language, then by word index. In this file it is written only through
// SetDialogWord.
std::array<TDialogWordRow, MsgLanguageCount> DialogWordTable;

namespace {

// Guards both writes and reads. An out-of-range SetDialogWord call is ignored, and GetDialogWord
// returns an empty string.
bool InRange(TMsgLanguage Language, Byte Index) {
    return Language < MsgLanguageCount && Index < DialogWordCount;
}

}  // namespace

const std::vector<std::string>& MsgLanguageNames() {
    // Built on the first call and returned by reference, so the 23 names remain valid for the rest
    // of the program.
    static const std::vector<std::string> Names = {
        "msSystem",  "msEnglish", "msItalian", "msGerman",  "msSpanish",  "msFrench",  "msPortuguese", "msGreek",
        "msRussian", "msDutch",   "msSwedish", "msPolish",  "msJapanese", "msCzech",   "msFinnish",    "msFarsi",
        "msChinese", "msChineseTraditional",   "msDanish",  "msTurkish",  "msKorean",  "msHungarian",  "msUser"};
    return Names;
}

void SetDialogWord(TMsgLanguage Language, Byte Index, std::string_view Text) {
    if (InRange(Language, Index)) DialogWordTable[Language][Index] = Text;
}

TMsgLanguage MsgLanguageOfLocale(Cardinal LocaleId) {
    // Bits 0–9 give the primary language and bits 10–15 the sublanguage, following the Windows
    // language-ID layout. An ID whose low 16 bits are zero is treated as primary 9, sub 1, which
    // the switch maps to msEnglish.
    Cardinal Primary = LocaleId & 0x3FF;
    Cardinal Sub = (LocaleId >> 10) & 0x3F;
    if ((LocaleId & 0xFFFF) == 0) {
        Primary = 9;
        Sub = 1;
    }
    switch (Primary) {
        // For primary 4, 0x0404 (sub 1) gives msChineseTraditional and 0x0804 (sub 2) gives
        // msChinese. Any other sublanguage gives msEnglish.
        case 4: return Sub == 1 ? msChineseTraditional : Sub == 2 ? msChinese : msEnglish;
        case 5: return msCzech;
        case 6: return msDanish;
        case 7: return msGerman;
        case 8: return msGreek;
        case 10: return msSpanish;
        case 11: return msFinnish;
        case 12: return msFrench;
        case 14: return msHungarian;
        case 16: return msItalian;
        case 17: return msJapanese;
        case 18: return msKorean;
        case 19: return msDutch;
        case 21: return msPolish;
        case 22: return msPortuguese;
        case 25: return msRussian;
        case 29: return msSwedish;
        case 31: return msTurkish;
        case 41: return msFarsi;
        default: return msEnglish;
    }
}

std::u16string GetDialogWord(Byte Index, TMsgLanguage Language) {
    if (!InRange(Language, Index)) return {};
    if (Language == msSystem) {
        // The locale is read once, on the first msSystem lookup. Later locale changes do not
        // change the row used.
        static const TMsgLanguage SystemRow = MsgLanguageOfLocale(GetThreadLocale());
        return AnsiToWide(DialogWordTable[SystemRow][Index]);
    }
    std::u16string Word = AnsiToWide(DialogWordTable[Language][Index]);
    // For example, Polish slot 123 is never set, so it yields the English word at the same index.
    if (Word.empty()) Word = AnsiToWide(DialogWordTable[msEnglish][Index]);
    return Word;
}

void FillDialogWordRow(TMsgLanguage Language, const char* const (&Words)[DialogWordCount]) {
    // Null entries are skipped, leaving that slot as it was. SetDialogWord checks the index again.
    for (int I = 0; I < DialogWordCount; ++I)
        if (Words[I] != nullptr) SetDialogWord(Language, static_cast<Byte>(I), Words[I]);
}

// Must run before GetDialogWord is expected to return any words.
void FillAllDialogWords() {
    FillEnglishWords();
    FillItalianWords();
    FillGermanWords();
    FillSpanishWords();
    FillFrenchWords();
    FillPortugueseWords();
    FillGreekWords();
    FillRussianWords();
    FillDutchWords();
    FillSwedishWords();
    FillPolishWords();
    FillJapaneseWords();
    FillCzechWords();
    FillFinnishWords();
    FillFarsiWords();
    FillChineseWords();
    FillChineseTraditionalWords();
    FillDanishWords();
    FillTurkishWords();
    FillKoreanWords();
    FillHungarianWords();
}
