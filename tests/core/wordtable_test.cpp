/*
 * Tests the dialog word table, which holds one row of DialogWordCount UTF-8 strings per language.
 * FillAllDialogWords fills the rows, GetDialogWord reads a word back as UTF-16, and SetDialogWord
 * replaces a word. The tests check each translated row, the fallback to English for empty words,
 * the msUser and msSystem rows, which are left empty, and how MsgLanguageOfLocale picks a row from
 * a Windows locale id or a POSIX locale name. The fixture refills the table around each test, so
 * words changed by one test do not reach the next.
 */
#include "core/iewordtable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/rtl/codepages.h"
#include "platform/rtl/locale.h"

namespace {

// These languages get filled rows; msSystem and msUser are not among them and stay empty.
const TMsgLanguage FilledRows[] = {
    msEnglish, msItalian, msGerman,  msSpanish, msFrench,  msPortuguese, msGreek,
    msRussian, msDutch,   msSwedish, msPolish,  msJapanese, msCzech,     msFinnish,
    msFarsi,   msChinese, msChineseTraditional, msDanish, msTurkish, msKorean, msHungarian,
};

// Converts a word back to UTF-8 so it can be compared with the strings stored in the table.
std::string Narrow(const std::u16string& S) { return Utf16ToUtf8(S); }

class WordTable : public ::testing::Test {
protected:
    void SetUp() override { FillAllDialogWords(); }
    // Clearing every row before refilling means the table after the test is exactly what a fill of
    // an empty table gives, whatever SetDialogWord changed.
    void TearDown() override {
        for (TDialogWordRow& Row : DialogWordTable) Row.fill({});
        FillAllDialogWords();
    }
};

TEST_F(WordTable, EveryLanguageRowHoldsItsWordsAndOnlyPolishLeavesRateOut) {
    for (TMsgLanguage L : FilledRows)
        for (int I = 0; I < DialogWordCount; ++I) {
            SCOPED_TRACE(testing::Message() << "language " << int(L) << " word " << I);
            const std::string& W = DialogWordTable[L][I];
            EXPECT_TRUE(IsValidUtf8(W));
            // Word 123 of the Polish row is the only empty word among all filled rows.
            EXPECT_EQ(W.empty(), L == msPolish && I == 123);
        }
    // Filling leaves the user and system rows empty; reads through those languages are served in
    // other ways, tested below.
    for (int I = 0; I < DialogWordCount; ++I) {
        EXPECT_TRUE(DialogWordTable[msSystem][I].empty());
        EXPECT_TRUE(DialogWordTable[msUser][I].empty());
    }
}

TEST_F(WordTable, EveryOtherRowIsATranslation) {
    for (TMsgLanguage L : FilledRows) {
        if (L == msEnglish) continue;
        SCOPED_TRACE(int(L));
        // Indices 0, 4 and 131 are checked against the English text to show that each row other
        // than English really holds a translation.
        EXPECT_NE(DialogWordTable[L][0], "Preview");
        EXPECT_NE(DialogWordTable[L][4], "Cancel");
        EXPECT_NE(DialogWordTable[L][131], "Common Graphic Files");
    }
}

TEST_F(WordTable, KnownWords) {
    struct TCase {
        TMsgLanguage Language;
        Byte Index;
        const char16_t* Expected;
    };
    // English indices 11 and 103 are both "Value", yet German gives them different words, so equal
    // English text does not mean an equal translation. Index 123 keeps the English "Rate" in
    // German, French and Spanish.
    const TCase Cases[] = {
        {msEnglish, 0, u"Preview"},   {msEnglish, 11, u"Value"},  {msEnglish, 103, u"Value"},
        {msEnglish, 123, u"Rate"},    {msEnglish, 125, u"Video for Windows"},
        {msEnglish, 128, u"Automatically updates your preview with the changes you have selected"},
        {msEnglish, 145, u"Fit"},
        {msGerman, 0, u"Vorschau"},   {msGerman, 11, u"Helligkeitswert"}, {msGerman, 103, u"Wert"},
        {msGerman, 1, u"Quelle"},     {msGerman, 2, u"Ergebnis"}, {msGerman, 3, u"OK"},
        {msGerman, 4, u"Abbrechen"},  {msGerman, 123, u"Rate"},   {msGerman, 145, u"Fit"},
        {msFrench, 1, u"Source"},     {msFrench, 2, u"R\u00e9sultat"}, {msFrench, 3, u"Ok"},
        {msFrench, 4, u"Annuler"},    {msFrench, 123, u"Rate"},   {msFrench, 145, u"Fit"},
        {msSpanish, 1, u"Original"},  {msSpanish, 2, u"Resultado"}, {msSpanish, 3, u"Aceptar"},
        {msSpanish, 4, u"Cancelar"},  {msSpanish, 123, u"Rate"},  {msSpanish, 145, u"Ajustar"},
        {msItalian, 1, u"Originale"}, {msItalian, 2, u"Elaborata"}, {msItalian, 3, u"OK"},
        {msItalian, 4, u"Annulla"},   {msItalian, 123, u"Qualit\u00e0"}, {msItalian, 145, u"Adatta"},
        {msTurkish, 1, u"Orjinal"},   {msTurkish, 2, u"Sonu\u00e7"}, {msTurkish, 3, u"Tamam"},
        {msTurkish, 4, u"\u0130ptal"}, {msTurkish, 123, u"Oran"}, {msTurkish, 145, u"Sigdir"},
        {msDanish, 1, u"Original"},   {msDanish, 2, u"Resultat"}, {msDanish, 3, u"OK"},
        {msDanish, 4, u"Annuller"},   {msDanish, 123, u"Hastighed"}, {msDanish, 145, u"Fit"},
        // Non-Latin rows come back as the same characters in UTF-16.
        {msGreek, 4, u"\u0386\u03ba\u03c5\u03c1\u03bf"},
        {msRussian, 4, u"\u041e\u0442\u043c\u0435\u043d\u0430"},
        {msChinese, 0, u"\u9884\u89c8"},
        {msChineseTraditional, 0, u"\u9810\u89bd"},
        {msJapanese, 4, u"\u30ad\u30e3\u30f3\u30bb\u30eb"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "language " << int(C.Language) << " word " << int(C.Index));
        // GetDialogWord returns UTF-16, so it is compared with char16_t literals; the non-Latin
        // rows check that the UTF-8 to UTF-16 conversion keeps every character.
        EXPECT_EQ(GetDialogWord(C.Index, C.Language), C.Expected);
    }
}

TEST_F(WordTable, UnitsAndAbbreviationsStayEnglish) {
    // These indices hold the same text as English in every filled row.
    const int Kept[] = {133, 134, 135, 136, 139, 140, 141, 142, 143, 144};
    for (TMsgLanguage L : FilledRows)
        for (int I : Kept) {
            SCOPED_TRACE(testing::Message() << "language " << int(L) << " word " << I);
            EXPECT_EQ(DialogWordTable[L][I], DialogWordTable[msEnglish][I]);
        }
}

TEST_F(WordTable, EmptyWordOfAnExplicitLanguageFallsBackToEnglish) {
    // The empty Polish word 123 is read as the English "Rate".
    EXPECT_EQ(GetDialogWord(123, msPolish), u"Rate");

    // The user row is empty after a fill, so each of its indices reads as the English word.
    for (int I = 0; I < DialogWordCount; ++I)
        EXPECT_EQ(GetDialogWord(Byte(I), msUser), GetDialogWord(Byte(I), msEnglish)) << I;
    // Setting user word 7 overrides only that index; clearing it again brings back the English
    // fallback.
    SetDialogWord(msUser, 7, "Kontrastwert");
    EXPECT_EQ(GetDialogWord(7, msUser), u"Kontrastwert");
    EXPECT_EQ(GetDialogWord(8, msUser), u"Brightness");
    SetDialogWord(msUser, 7, "");
    EXPECT_EQ(GetDialogWord(7, msUser), u"Contrast");

    // An explicit language falls back as well: a cleared French word reads as English, and a new
    // word replaces it.
    SetDialogWord(msFrench, 4, "");
    EXPECT_EQ(GetDialogWord(4, msFrench), u"Cancel");
    SetDialogWord(msFrench, 4, "Abandonner");
    EXPECT_EQ(GetDialogWord(4, msFrench), u"Abandonner");
}

TEST_F(WordTable, SystemRowIsNeverRead) {
    // msSystem reads the row of the current locale, not its own row, so words written into the
    // msSystem row never show up through any read.
    std::u16string Before[DialogWordCount];
    for (int I = 0; I < DialogWordCount; ++I) Before[I] = GetDialogWord(Byte(I), msSystem);
    for (int I = 0; I < DialogWordCount; ++I) SetDialogWord(msSystem, Byte(I), "stored");
    for (int I = 0; I < DialogWordCount; ++I) {
        EXPECT_EQ(GetDialogWord(Byte(I), msSystem), Before[I]) << I;
        for (TMsgLanguage L : FilledRows) EXPECT_NE(GetDialogWord(Byte(I), L), u"stored");
    }
}

TEST_F(WordTable, SystemLanguageGivesItsRowUnchanged) {
    const TMsgLanguage Row = MsgLanguageOfLocale(GetThreadLocale());
    // Clearing word 9 of the locale's row shows that msSystem returns that row unchanged,
    // including an empty word.
    DialogWordTable[Row][9].clear();
    for (int I = 0; I < DialogWordCount; ++I)
        EXPECT_EQ(Narrow(GetDialogWord(Byte(I), msSystem)), DialogWordTable[Row][I]) << I;
    EXPECT_TRUE(GetDialogWord(9, msSystem).empty());  // no fallback to English
}

TEST_F(WordTable, IndexOrLanguageOutOfRangeIsHarmless) {
    // MsgLanguageCount is one past the last language, and 146 and 255 lie past the last index
    // used. Writes to them are dropped and reads return an empty string.
    const TMsgLanguage Beyond = static_cast<TMsgLanguage>(MsgLanguageCount);
    SetDialogWord(msEnglish, 146, "x");
    SetDialogWord(msEnglish, 255, "x");
    SetDialogWord(Beyond, 0, "x");
    EXPECT_TRUE(GetDialogWord(146, msEnglish).empty());
    EXPECT_TRUE(GetDialogWord(255, msUser).empty());
    EXPECT_TRUE(GetDialogWord(0, Beyond).empty());
    // English word 0 is unchanged, so none of the out-of-range writes landed in a real row.
    EXPECT_EQ(GetDialogWord(0, msEnglish), u"Preview");
}

TEST(WordTableLocale, RowOfTheLocaleId) {
    struct TCase {
        Cardinal LocaleId;
        TMsgLanguage Expected;
    };
    // The Chinese rows go by sublanguage: only 0x0404 and 0x0804 have rows, while 0x0C04, 0x1004,
    // 0x1404 and 0x0004 fall to English. German, Spanish, French and Portuguese sublanguages share
    // one row each.
    const TCase Cases[] = {
        {0x0404, msChineseTraditional}, {0x0804, msChinese}, {0x0C04, msEnglish},
        {0x1004, msEnglish},  {0x1404, msEnglish},  {0x0004, msEnglish},
        {0x0405, msCzech},    {0x0406, msDanish},   {0x0407, msGerman},   {0x0807, msGerman},
        {0x0408, msGreek},    {0x0409, msEnglish},  {0x0809, msEnglish},  {0x040A, msSpanish},
        {0x0C0A, msSpanish},  {0x040B, msFinnish},  {0x040C, msFrench},   {0x0C0C, msFrench},
        {0x040E, msHungarian}, {0x0410, msItalian}, {0x0411, msJapanese}, {0x0412, msKorean},
        {0x0413, msDutch},    {0x0415, msPolish},   {0x0416, msPortuguese}, {0x0816, msPortuguese},
        {0x0419, msRussian},  {0x041D, msSwedish},  {0x041F, msTurkish},  {0x0429, msFarsi},
        // Languages without a row of their own.
        {0x040D, msEnglish},  {0x040F, msEnglish},  {0x0414, msEnglish},  {0x0428, msEnglish},
        {0x0401, msEnglish},  {0x0418, msEnglish},
        // No language at all.
        {0, msEnglish},       {0x00010000, msEnglish},
        // The sort id above the low 16 bits is not part of the language.
        {0x00020804, msChinese}, {0x00050407, msGerman},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(MsgLanguageOfLocale(C.LocaleId), C.Expected) << std::hex << C.LocaleId;
}

TEST(WordTableLocale, RowOfThePosixLocale) {
    struct TCase {
        const char* Name;
        TMsgLanguage Expected;
    };
    // POSIX names go through LocaleNameToLCID first, so they follow the same mapping; zh_HK,
    // unknown names, "C" and the empty name all give English.
    const TCase Cases[] = {
        {"de_DE.UTF-8", msGerman},  {"de_AT.UTF-8", msGerman},   {"pl_PL.UTF-8", msPolish},
        {"zh_TW.UTF-8", msChineseTraditional}, {"zh_CN.UTF-8", msChinese}, {"zh_HK.UTF-8", msEnglish},
        {"fa_IR.UTF-8", msFarsi},   {"pt_BR.UTF-8", msPortuguese}, {"en_GB.UTF-8", msEnglish},
        {"xx_YY.UTF-8", msEnglish}, {"he_IL.UTF-8", msEnglish},  {"C", msEnglish}, {"", msEnglish},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(MsgLanguageOfLocale(LocaleNameToLCID(C.Name)), C.Expected) << C.Name;
}

// The thread locale is read once per process, so each locale is tried in a fresh one.
[[noreturn]] void ExitWithSystemWord(const char* Locale, Byte Index, const std::u16string& Expected) {
    // LC_ALL is set before the fill, so this fresh process resolves msSystem from that locale.
    // _Exit reports the comparison as the exit code without running static destructors.
    setenv("LC_ALL", Locale, 1);
    FillAllDialogWords();
    std::_Exit(GetDialogWord(Index, msSystem) == Expected ? 0 : 1);
}

TEST(WordTableLocaleDeathTest, SystemLanguageFollowsTheEnvironment) {
    // The threadsafe style re-runs the test binary for each child, so every locale is read in a
    // process that has not read one yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithSystemWord("de_DE.UTF-8", 0, u"Vorschau"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitWithSystemWord("xx_YY.UTF-8", 0, u"Preview"), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitWithSystemWord("C", 4, u"Cancel"), testing::ExitedWithCode(0), "");
    // Through msSystem the empty Polish word 123 stays empty, because the system language gets no
    // English fallback.
    EXPECT_EXIT(ExitWithSystemWord("pl_PL.UTF-8", 123, u""), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitWithSystemWord("zh_TW.UTF-8", 0, u"\u9810\u89bd"), testing::ExitedWithCode(0), "");
}

}  // namespace
