#include "platform/rtl/codepages.h"

#include <gtest/gtest.h>

TEST(CodePages, Utf8AndUtf16RoundTripAndRepairBadInput) {
    const std::string Text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A, e-acute, a CJK sign, an emoji
    const std::u16string Wide = Utf8ToUtf16(Text);
    EXPECT_EQ(Wide, std::u16string(u"A\u00E9\u4E2D") + u"\xD83D\xDE00");
    EXPECT_EQ(Utf16ToUtf8(Wide), Text);
    EXPECT_EQ(AnsiToWide("x"), u"x");
    EXPECT_EQ(WideToAnsi(u"x"), "x");
    struct Case {
        const char* Bad;
        std::u16string Expected;
    };
    const Case Cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},          // not a lead byte
        {"\xC3", u"\uFFFD"},                 // cut sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xE4\xB8" "x", u"\uFFFD\uFFFDx"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(Utf8ToUtf16(C.Bad), C.Expected) << C.Bad;
        EXPECT_FALSE(IsValidUtf8(C.Bad));
    }
    EXPECT_TRUE(IsValidUtf8(Text));
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // U+FFFD itself is fine
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

TEST(CodePages, WindowsCodePagesThroughIconv) {
    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_EQ(CodePageToUtf8("caf\xE9 \x80", 1252), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf8ToCodePage("caf\xC3\xA9 \xE2\x82\xAC", 1252), "caf\xE9 \x80");
    EXPECT_EQ(CodePageToUtf8("\xD6\xD0\xCE\xC4", 936), "\xE4\xB8\xAD\xE6\x96\x87");  // "Chinese" in GBK
    EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD\xE6\x96\x87", 936), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(CodePageToUtf8("\xE1\xE2", 1253), "\xCE\xB1\xCE\xB2");  // Greek alpha beta
    // Characters a code page cannot hold become the default character, one each.
    EXPECT_EQ(Utf8ToCodePage("a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80", 1252), "a?b?");
    EXPECT_EQ(Utf8ToCodePage("a\xE4\xB8\xAD", 1252, '_'), "a_");
    EXPECT_EQ(Utf8ToCodePage("x\xFFy", 1252), "x?y");  // malformed input too
    EXPECT_EQ(CodePageToUtf8("\x81", 1252), "\xEF\xBF\xBD");  // unassigned in 1252
    EXPECT_EQ(CodePageToUtf8("\xD6", 936), "\xEF\xBF\xBD");   // a lead byte without its partner
    EXPECT_EQ(Utf8ToCodePage("same", 99999), "same");  // unknown code page
}

TEST(CodePages, LanguageFilesFallBackToWindows1252) {
    EXPECT_EQ(Utf8OrWindows1252("Fran\xC3\xA7" "ais"), "Fran\xC3\xA7" "ais");
    EXPECT_EQ(Utf8OrWindows1252("Fran\xE7" "ais"), "Fran\xC3\xA7" "ais");
}
