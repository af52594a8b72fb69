// The texts of the library's own dialogs (captions, labels, buttons): one row of words per
// language, looked up by word index. Rows are stored as UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/types.h"

enum TMsgLanguage : Byte {
    msSystem,
    msEnglish,
    msItalian,
    msGerman,
    msSpanish,
    msFrench,
    msPortuguese,
    msGreek,
    msRussian,
    msDutch,
    msSwedish,
    msPolish,
    msJapanese,
    msCzech,
    msFinnish,
    msFarsi,
    msChinese,
    msChineseTraditional,
    msDanish,
    msTurkish,
    msKorean,
    msHungarian,
    msUser
};

inline constexpr int MsgLanguageCount = msUser + 1;

// The names of the TMsgLanguage values by ordinal ("msSystem" ... "msUser"), as component
// streams write them.
const std::vector<std::string>& MsgLanguageNames();
inline constexpr int DialogWordCount = 146;

using TDialogWordRow = std::array<std::string, DialogWordCount>;
// Row msSystem is never read (lookups redirect it); row msUser is left to the caller.
extern std::array<TDialogWordRow, MsgLanguageCount> DialogWordTable;

// Indexes or languages out of range are ignored.
void SetDialogWord(TMsgLanguage Language, Byte Index, std::string_view Text);
// An empty word of an explicit language falls back to English; under msSystem the row of
// the thread locale's language is returned as it is. Out of range: the empty text.
std::u16string GetDialogWord(Byte Index, TMsgLanguage Language);

// The row msSystem stands for on a system with the given locale id.
TMsgLanguage MsgLanguageOfLocale(Cardinal LocaleId);

// Stores Words[i] as word i of the language's row; a null entry leaves that word alone.
void FillDialogWordRow(TMsgLanguage Language, const char* const (&Words)[DialogWordCount]);

// Fills rows msEnglish .. msHungarian.
void FillAllDialogWords();

void FillEnglishWords();
void FillItalianWords();
void FillGermanWords();
void FillSpanishWords();
void FillFrenchWords();
void FillPortugueseWords();
void FillGreekWords();
void FillRussianWords();
void FillDutchWords();
void FillSwedishWords();
void FillPolishWords();
void FillJapaneseWords();
void FillCzechWords();
void FillFinnishWords();
void FillFarsiWords();
void FillChineseWords();
void FillChineseTraditionalWords();
void FillDanishWords();
void FillTurkishWords();
void FillKoreanWords();
void FillHungarianWords();
