// Text through the installed fonts: ink inside the measured extent, metrics, name mapping
// and the DrawText layout rules.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/graphics.h"

namespace {

// Same as a white-filled Paper: a 24-bit bitmap whose every pixel starts at 0xFFFFFF, so InkOf
// counts only what was drawn afterwards.
std::unique_ptr<TBitmap> White(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    b->Canvas().Brush().SetColor(clWhite);
    b->Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// Count of non-white pixels and their bounding box; the box starts inverted so the first ink pixel
// sets all four sides, and it stays inverted with a count of 0 when nothing was drawn.
struct Ink {
    int count = 0;
    TRect box = Rect(1 << 20, 1 << 20, -1, -1);
};

Ink InkOf(TBitmap& b) {
    Ink ink;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Surface().GetColor(x, y) != 0xFFFFFFu) {
                ++ink.count;
                ink.box.Left = std::min(ink.box.Left, x);
                ink.box.Top = std::min(ink.box.Top, y);
                // Right and Bottom are one past the last ink pixel, matching the half-open
                // rectangles used elsewhere.
                ink.box.Right = std::max(ink.box.Right, x + 1);
                ink.box.Bottom = std::max(ink.box.Bottom, y + 1);
            }
    return ink;
}

}  // namespace

// Each case draws at (10,8) with a clear brush, so only glyph pixels count as ink, and checks that
// the ink stays in the box TextExtent gives from that point, allowing one pixel of overhang on the
// right.
TEST(GfxText, LatinAndChineseInkLiesInsideTheMeasuredExtent) {
    struct Case {
        const char* face;
        const char* text;
    };
    const Case cases[] = {{"Arial", "Hello, World"}, {"Tahoma", "Pp Yy gj"}, {"宋体", "中文字体"},
                          {"Tahoma", "中文 and Latin"}, {"Verdana", "W"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto b = White(200, 40);
        TCanvas& cv = b->Canvas();
        cv.Font().SetName(c.face);
        cv.Font().SetHeight(-16);
        cv.Font().SetColor(clBlack);
        cv.Brush().SetStyle(bsClear);
        const TSize extent = cv.TextExtent(c.text);
        EXPECT_GT(extent.cx, 0);
        // A height of -16 asks for 16-pixel characters; the cell adds internal leading on top (see
        // MetricsFollowTheRequestedHeight), so it is at least 16 high.
        EXPECT_GE(extent.cy, 16);
        cv.TextOut(10, 8, c.text);
        const Ink ink = InkOf(*b);
        EXPECT_GT(ink.count, 10);
        EXPECT_GE(ink.box.Left, 10);
        EXPECT_GE(ink.box.Top, 8);
        EXPECT_LE(ink.box.Right, 10 + extent.cx + 1);  // a glyph may overhang by a pixel
        EXPECT_LE(ink.box.Bottom, 8 + extent.cy);
        // Most of the advance is covered: the text is not drawn at a tiny size.
        EXPECT_GT(ink.box.Right - ink.box.Left, extent.cx / 2);
    }
}

// With the brush not clear, TextOut paints the whole cell in the brush colour: its first and last
// pixels are yellow and the pixels just left and right of it stay white.
TEST(GfxText, OpaqueBackgroundFillsTheTextCell) {
    auto b = White(100, 30);
    TCanvas& cv = b->Canvas();
    cv.Font().SetName("Arial");
    cv.Font().SetHeight(-12);
    cv.Brush().SetColor(clYellow);
    const TSize e = cv.TextExtent("ab");
    cv.TextOut(5, 5, "ab");
    EXPECT_EQ(cv.Pixels(5, 5), clYellow);
    EXPECT_EQ(cv.Pixels(5 + e.cx - 1, 5 + e.cy - 1), clYellow);
    EXPECT_EQ(cv.Pixels(5 + e.cx, 5), clWhite);
    EXPECT_EQ(cv.Pixels(4, 5), clWhite);
}

TEST(GfxText, MetricsFollowTheRequestedHeight) {
    auto b = White(10, 10);
    HDC dc = b->Canvas().Handle();
    // A negative height is the character height without internal leading, e.g. -13 gives tmHeight
    // - tmInternalLeading = 13, and ascent plus descent always equals the full height.
    for (int32_t h : {-11, -13, -20}) {
        TLogFont lf;
        lf.FaceName = "Tahoma";
        lf.Height = h;
        HFONT f = CreateFontIndirect(lf);
        HGDIOBJ old = SelectObject(dc, f);
        TTextMetric tm;
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
        // The previous font is put back before f is deleted, so the context never holds a deleted
        // font.
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // A positive height is the whole cell.
    TLogFont cell;
    cell.FaceName = "Arial";
    cell.Height = 20;
    HFONT f = CreateFontIndirect(cell);
    SelectObject(dc, f);
    TTextMetric tm;
    GetTextMetrics(dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    DeleteObject(f);
    // The legacy raster face reports no TrueType flag.
    TLogFont raster;
    raster.FaceName = "MS Sans Serif";
    raster.Height = -11;
    HFONT r = CreateFontIndirect(raster);
    SelectObject(dc, r);
    GetTextMetrics(dc, &tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    DeleteObject(r);
}

// ResolveFontFile maps a face name and a bold flag to an installed font file; an unknown name
// still yields a non-empty path.
TEST(GfxText, FaceNamesMapToInstalledFonts) {
    EXPECT_NE(ResolveFontFile("Arial", false, false).find("LiberationSans-Regular"), std::string::npos);
    EXPECT_NE(ResolveFontFile("Arial", true, false).find("LiberationSans-Bold"), std::string::npos);
    EXPECT_NE(ResolveFontFile("宋体", false, false).find("wqy-zenhei"), std::string::npos);
    EXPECT_FALSE(ResolveFontFile("No Such Face At All", false, false).empty());
}

TEST(GfxText, DrawTextMeasuresAndLaysOut) {
    auto b = White(200, 100);
    TCanvas& cv = b->Canvas();
    cv.Font().SetName("Arial");
    cv.Font().SetHeight(-12);
    HDC dc = cv.Handle();
    TSize one;
    GetTextExtentPoint32(dc, "word", &one);

    // Measuring: single line gives its width; line breaks stack lines.
    TRect r = Rect(0, 0, 0, 0);
    // With DT_CALCRECT nothing is drawn; the return value is the text height and r.Right is
    // widened to the text width.
    EXPECT_EQ(DrawText(dc, "word", &r, DT_CALCRECT | DT_SINGLELINE), one.cy);
    EXPECT_EQ(r.Right, one.cx);
    r = Rect(0, 0, 0, 0);
    // "\r\n" and "\n" both break lines, giving three lines; the last, "wo", is narrower, so the
    // width stays that of "word".
    EXPECT_EQ(DrawText(dc, "word\r\nword\nwo", &r, DT_CALCRECT), 3 * one.cy);
    EXPECT_EQ(r.Right, one.cx);

    // Word breaks keep words whole.
    TSize two;
    GetTextExtentPoint32(dc, "word word", &two);
    // One pixel narrower than "word word" forces a break at the space and gives two lines; the
    // full width keeps one line.
    r = Rect(0, 0, two.cx - 1, 0);
    EXPECT_EQ(DrawText(dc, "word word", &r, DT_CALCRECT | DT_WORDBREAK), 2 * one.cy);
    r = Rect(0, 0, two.cx, 0);
    EXPECT_EQ(DrawText(dc, "word word", &r, DT_CALCRECT | DT_WORDBREAK), one.cy);

    // The prefix character is not drawn, "&&" draws one ampersand.
    TSize amp;
    GetTextExtentPoint32(dc, "&", &amp);
    r = Rect(0, 0, 0, 0);
    // A single '&' marks a prefix and takes no width, "&&" measures as one '&', and DT_NOPREFIX
    // measures the '&' like any other character.
    DrawText(dc, "&word", &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Right, one.cx);
    r = Rect(0, 0, 0, 0);
    DrawText(dc, "&&word", &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Right, one.cx + amp.cx);
    r = Rect(0, 0, 0, 0);
    DrawText(dc, "&word", &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Right, one.cx + amp.cx);

    // An end ellipsis keeps the text inside the rectangle.
    r = Rect(0, 0, one.cx * 2, 0);
    DrawText(dc, "a rather long caption for a small cell", &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.Right, one.cx * 2);
    EXPECT_GT(r.Right, 0);
}

TEST(GfxText, DrawTextCentresAndClips) {
    auto b = White(120, 30);
    TCanvas& cv = b->Canvas();
    cv.Font().SetName("Arial");
    cv.Font().SetHeight(-14);
    cv.Font().SetColor(clBlack);
    cv.Brush().SetStyle(bsClear);
    HDC dc = cv.Handle();
    TRect r = Rect(20, 0, 100, 30);
    DrawText(dc, "Mid", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const Ink ink = InkOf(*b);
    ASSERT_GT(ink.count, 0);
    // Centred: the ink's middle lies near the rectangle's middle (60, 15).
    EXPECT_NEAR((ink.box.Left + ink.box.Right) / 2.0, 60, 3);
    EXPECT_NEAR((ink.box.Top + ink.box.Bottom) / 2.0, 15, 4);

    auto c = White(120, 30);
    TCanvas& cc = c->Canvas();
    cc.Font().SetName("Arial");
    cc.Font().SetHeight(-14);
    cc.Brush().SetStyle(bsClear);
    TRect small = Rect(0, 0, 15, 30);
    DrawText(cc.Handle(), "Wide text here", &small, DT_SINGLELINE);
    // Without DT_NOCLIP the text is cut off at the rectangle's right edge, 15.
    EXPECT_LE(InkOf(*c).box.Right, 15);
}

TEST(GfxText, TurnedTextRunsUpwardsAndTabsAlign) {
    auto b = White(60, 120);
    TCanvas& cv = b->Canvas();
    cv.Font().SetName("Arial");
    cv.Font().SetHeight(-14);
    // Orientation is in tenths of a degree, so 900 is 90 degrees.
    cv.Font().SetOrientation(900);  // a quarter turn counterclockwise
    cv.Font().SetColor(clBlack);
    cv.Brush().SetStyle(bsClear);
    cv.TextOut(10, 110, "Turned text");
    const Ink ink = InkOf(*b);
    ASSERT_GT(ink.count, 20);
    EXPECT_GT(ink.box.Bottom - ink.box.Top, 3 * (ink.box.Right - ink.box.Left));
    // The reference point is at y = 110 and Bottom is exclusive, so ink may reach row 110 but not
    // go below it.
    EXPECT_LE(ink.box.Bottom, 111);  // the text runs up from its reference point

    // Tab stops: the text after a tab starts at the stop.
    auto t = White(200, 20);
    TCanvas& tc = t->Canvas();
    tc.Font().SetName("Arial");
    tc.Font().SetHeight(-12);
    tc.Brush().SetStyle(bsClear);
    const int32_t stops[] = {100};
    TSize size = TabbedTextOut(tc.Handle(), 0, 0, "a\tb", stops, 1, 0);
    TSize b1;
    GetTextExtentPoint32(tc.Handle(), "b", &b1);
    // The returned width runs to the tab stop at 100 plus the width of "b".
    EXPECT_EQ(size.cx, 100 + b1.cx);
    const Ink tabbed = InkOf(*t);
    EXPECT_GE(tabbed.box.Right, 100);
}
