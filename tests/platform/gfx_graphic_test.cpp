// Picture classes and the less common drawing calls: BMP and ICO files, TPicture,
// arcs, gradients, edges, masked stretches, packed DIBs, icons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/gfxerrors.h"
#include "platform/gfx/graphics.h"
#include "platform/rtl/classes.h"
#include "tests/support/support.h"

namespace {

// Returns a bitmap of the given format and size, filled with the colour by a brush FillRect.
std::unique_ptr<TBitmap> Filled(TPixelFormat f, int w, int h, TColor c) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(f);
    b->SetSize(w, h);
    b->Canvas().Brush().SetColor(c);
    b->Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// Copies the stream's whole contents, whatever its current position.
std::vector<uint8_t> Bytes(TMemoryStream& s) {
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return std::vector<uint8_t>(p, p + s.Size());
}

}  // namespace

TEST(GfxGraphic, BmpRoundTripKeepsFormatTableAndPixels) {
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(static_cast<int>(f));
        auto b = Filled(f, 5, 3, clWhite);
        b->Canvas().SetPixels(0, 0, clBlack);
        b->Canvas().SetPixels(4, 2, clBlack);
        TMemoryStream s;
        b->SaveToStream(s);
        s.SetPosition(0);
        TBitmap back;
        back.LoadFromStream(s);
        EXPECT_EQ(back.PixelFormat(), f);
        EXPECT_EQ(back.Width(), 5);
        EXPECT_EQ(back.Height(), 3);
        EXPECT_EQ(back.ColorTableSize(), b->ColorTableSize());
        // Whole rows of RowLength bytes are compared, padding included.
        for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(back.ScanLine(y), b->ScanLine(y), b->RowLength()), 0);
    }
}

TEST(GfxGraphic, BmpFilesAgreeWithImageMagick) {
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    // Written here, read by ImageMagick.
    auto b = Filled(pf24bit, 3, 2, clWhite);
    b->Canvas().SetPixels(0, 0, RGB(255, 0, 0));
    b->Canvas().SetPixels(2, 1, RGB(0, 0, 255));
    b->SaveToFile(dir.file("out.bmp"));
    // ImageMagick's txt output lists each pixel as "x,y: (r,g,b)", which the find calls below
    // match.
    auto r = testsupport::RunTool(testsupport::ToolPath("convert") + " " + testsupport::ShellQuote(dir.file("out.bmp")) +
                                  " -depth 8 txt:-");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("0,0: (255,0,0)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("2,1: (0,0,255)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("1,0: (255,255,255)"), std::string::npos) << r.output;
    // Written by ImageMagick (8-bit palette), read here.
    r = testsupport::RunTool(testsupport::ToolPath("convert") + " -size 4x2 xc:'rgb(10,200,30)' -fill blue -draw 'point 3,1'" +
                             " -type Palette BMP3:" + testsupport::ShellQuote(dir.file("in.bmp")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    TBitmap in;
    in.LoadFromFile(dir.file("in.bmp"));
    EXPECT_EQ(in.Width(), 4);
    EXPECT_EQ(in.Height(), 2);
    EXPECT_EQ(in.Canvas().Pixels(0, 0), RGB(10, 200, 30));
    EXPECT_EQ(in.Canvas().Pixels(3, 1), RGB(0, 0, 255));
}

TEST(GfxGraphic, DamagedBmpDataRaisesInvalidGraphic) {
    auto b = Filled(pf8bit, 7, 5, clRed);
    TMemoryStream good;
    b->SaveToStream(good);
    const std::vector<uint8_t> bytes = Bytes(good);
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"truncated pixels", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3)});
    // 70 bytes hold the 14-byte file header, the 40-byte info header and only 4 entries of the
    // 8-bit colour table.
    cases.push_back({"truncated table", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 70)});
    auto badMagic = bytes;
    badMagic[0] = 'X';
    cases.push_back({"magic", badMagic});
    auto huge = bytes;
    // Bytes 18 to 21 hold the width in little-endian order, so this sets it to 0x7FFFFFFF.
    huge[18] = huge[19] = huge[20] = 0xFF;  // width 16 million and more
    huge[21] = 0x7F;
    cases.push_back({"huge width", huge});
    auto depth = bytes;
    // Byte 28 is the low byte of the bit count.
    depth[28] = 7;
    cases.push_back({"bit count 7", depth});
    for (const Case& c : cases) {
        TMemoryStream s;
        if (!c.data.empty()) s.WriteBuffer(c.data.data(), static_cast<Int64>(c.data.size()));
        s.SetPosition(0);
        TBitmap t;
        EXPECT_THROW(t.LoadFromStream(s), EInvalidGraphic) << c.what;
    }
}

TEST(GfxGraphic, PictureFindsTheClassByExtension) {
    testsupport::TempDir dir;
    auto b = Filled(pf24bit, 2, 3, clLime);
    b->SaveToFile(dir.file("a.BMP"));
    TPicture p;
    int changes = 0;
    p.OnChange = [&](TPicture*) { ++changes; };
    p.LoadFromFile(dir.file("a.BMP"));
    ASSERT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
    EXPECT_EQ(p.Width(), 2);
    EXPECT_EQ(p.Height(), 3);
    EXPECT_GT(changes, 0);
    // The extension xyz matches no registered class.
    EXPECT_THROW(p.LoadFromFile(dir.file("a.xyz")), EInvalidGraphic);
    // A registered class is used for its extension.
    TPicture::RegisterFileFormat("ICO", "Icons", [] { return std::make_unique<TIcon>(); });
    TIcon icon;
    icon.SetHandle(LoadIcon(nullptr, IDI_HAND));
    icon.SaveToFile(dir.file("x.ico"));
    p.LoadFromFile(dir.file("x.ico"));
    EXPECT_NE(dynamic_cast<TIcon*>(p.Graphic()), nullptr);
    EXPECT_EQ(p.Width(), 32);
    TPicture::UnregisterFileFormat("ico");
    // Assign copies the graphic; Bitmap() replaces a non-bitmap by an empty bitmap.
    TPicture q;
    q.Assign(&p);
    EXPECT_EQ(q.Width(), 32);
    EXPECT_EQ(q.Bitmap()->Width(), 0);
    // p still reports 32 after q's Bitmap() call, so q holds its own copy of the graphic.
    EXPECT_EQ(p.Width(), 32);
}

TEST(GfxGraphic, ArcCoversOnlyItsSweep) {
    auto b = Filled(pf24bit, 20, 20, clWhite);
    b->Canvas().Pen().SetColor(clBlack);
    // From the ray to the right counterclockwise to the ray upwards: the upper right.
    b->Canvas().Arc(0, 0, 20, 20, 20, 10, 10, 0);
    int inQuarter = 0, elsewhere = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (b->Canvas().Pixels(x, y) != clWhite) (x >= 10 && y < 10 ? inQuarter : elsewhere)++;
    EXPECT_GT(inQuarter, 8);
    EXPECT_EQ(elsewhere, 0);
    // (19, 9) lies next to the start ray and (10, 0) next to the end ray, so both ends of the
    // sweep are drawn.
    EXPECT_EQ(b->Canvas().Pixels(19, 9), clBlack);
    EXPECT_EQ(b->Canvas().Pixels(10, 0), clBlack);
}

TEST(GfxGraphic, GradientFillSteps) {
    auto b = Filled(pf24bit, 4, 2, clWhite);
    TRIVERTEX v[2];
    v[0].x = 0;
    v[0].y = 0;
    v[1].x = 4;
    v[1].y = 2;
    v[1].Red = 0xFF00;
    GRADIENT_RECT r;
    ASSERT_TRUE(GradientFill(b->Canvas().Handle(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    // Red at column k of 4: (0xFF00 x k / 4) >> 8.
    const uint8_t expected[4] = {0, 63, 127, 191};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(b->Canvas().Pixels(x, y), RGB(expected[x], 0, 0)) << x;
    // A single vertex cannot form a rectangle, so the call fails.
    EXPECT_FALSE(GradientFill(b->Canvas().Handle(), v, 1, &r, 1, GRADIENT_FILL_RECT_V));
}

TEST(GfxGraphic, SunkenEdgeColoursAndAdjustment) {
    auto b = Filled(pf24bit, 5, 5, clWhite);
    TRect r = Rect(0, 0, 5, 5);
    // A sunken edge takes two pixels on each side, so BF_ADJUST shrinks 0..5 to 2..3, leaving only
    // pixel (2, 2) inside.
    DrawEdge(b->Canvas().Handle(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r.Left, 2);
    EXPECT_EQ(r.Bottom, 3);
    TCanvas& c = b->Canvas();
    EXPECT_EQ(static_cast<TColorRef>(c.Pixels(2, 0)), ColorToRGB(clBtnShadow));
    EXPECT_EQ(static_cast<TColorRef>(c.Pixels(0, 2)), ColorToRGB(clBtnShadow));
    EXPECT_EQ(static_cast<TColorRef>(c.Pixels(4, 2)), ColorToRGB(clBtnHighlight));
    // The outer ring is shadow at the top and left and highlight at the right. The inner ring uses
    // dark shadow and light instead.
    EXPECT_EQ(static_cast<TColorRef>(c.Pixels(2, 1)), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(static_cast<TColorRef>(c.Pixels(3, 2)), ColorToRGB(cl3DLight));
    EXPECT_EQ(c.Pixels(2, 2), clWhite);
}

TEST(GfxGraphic, MaskedStretchKeepsTheDestinationWhereTheMaskIsSet) {
    auto src = Filled(pf24bit, 2, 1, clRed);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(2, 1);
    mask.ScanLine(0)[0] = 0x40;  // pixel 0: draw, pixel 1: keep
    auto dst = Filled(pf24bit, 4, 2, clBlue);
    // The 2 x 1 source stretches to 4 x 2, so each source and mask pixel covers a 2 x 2 block of
    // the destination.
    ASSERT_TRUE(TransparentStretchBlt(dst->Canvas().Handle(), 0, 0, 4, 2, src->Canvas().Handle(), 0, 0, 2, 1,
                                      mask.Canvas().Handle(), 0, 0));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst->Canvas().Pixels(0, y), clRed);
        EXPECT_EQ(dst->Canvas().Pixels(1, y), clRed);
        EXPECT_EQ(dst->Canvas().Pixels(2, y), clBlue);
        EXPECT_EQ(dst->Canvas().Pixels(3, y), clBlue);
    }
}

TEST(GfxGraphic, PackedDibsDrawAtFullSize) {
    // An 8-bit, 3 x 2 bottom-up DIB: header, 256-entry table, rows of 4 bytes.
    std::vector<uint8_t> packed(40 + 4 * 256 + 8, 0);
    BITMAPINFOHEADER h;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biBitCount = 8;
    WriteBitmapInfoHeader(h, packed.data());
    uint8_t* table = packed.data() + 40;
    table[4 * 1 + 2] = 200;  // entry 1: red 200
    table[4 * 2 + 0] = 100;  // entry 2: blue 100
    uint8_t* bits = table + 4 * 256;
    bits[0] = 1;  // stored first: the bottom row
    // The second stored row is the top row, y 0, and its byte 2 picks entry 2.
    bits[4 + 2] = 2;
    BITMAPINFO info;
    // Returns the offset of the pixel bits after the header and the 256-entry table.
    const size_t offset = ParsePackedDIB(packed.data(), packed.size(), info);
    ASSERT_EQ(offset, 40u + 4 * 256);
    auto dst = Filled(pf24bit, 3, 2, clWhite);
    HDRAWDIB dd = DrawDibOpen();
    ASSERT_TRUE(DrawDibDraw(dd, dst->Canvas().Handle(), 0, 0, -1, -1, &info, packed.data() + offset, 0, 0, -1, -1, 0));
    DrawDibClose(dd);
    EXPECT_EQ(dst->Canvas().Pixels(0, 1), RGB(200, 0, 0));
    EXPECT_EQ(dst->Canvas().Pixels(2, 0), RGB(0, 0, 100));
    // Index 0 refers to the untouched, all-zero entry 0, which is black.
    EXPECT_EQ(dst->Canvas().Pixels(1, 0), RGB(0, 0, 0));
    // 100 bytes cannot hold the 256-entry table, so parsing returns 0.
    EXPECT_EQ(ParsePackedDIB(packed.data(), 100, info), 0u);  // table cut short
}

TEST(GfxGraphic, IconsDrawThroughTheirMaskAndSurviveIcoFiles) {
    // A 2 x 1 icon: pixel 0 opaque green, pixel 1 see-through.
    TBitmap colour;
    colour.SetPixelFormat(pf24bit);
    colour.SetSize(2, 1);
    colour.Canvas().SetPixels(0, 0, clLime);
    colour.Canvas().SetPixels(1, 0, clBlack);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(2, 1);
    // Bit 6 covers pixel 1 and marks it see-through, while pixel 0's clear bit keeps it opaque.
    mask.ScanLine(0)[0] = 0x40;
    ICONINFO ii;
    ii.hbmColor = colour.Handle();
    ii.hbmMask = mask.Handle();
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, nullptr);
    auto dst = Filled(pf24bit, 3, 1, clNavy);
    // Drawn at x 1, the icon's opaque pixel lands on 1, and its see-through pixel leaves 2 navy.
    DrawIcon(dst->Canvas().Handle(), 1, 0, icon);
    EXPECT_EQ(dst->Canvas().Pixels(0, 0), clNavy);
    EXPECT_EQ(dst->Canvas().Pixels(1, 0), clLime);
    EXPECT_EQ(dst->Canvas().Pixels(2, 0), clNavy);

    ICONINFO parts;
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    EXPECT_EQ(parts.hbmColor->Width(), 2);
    // The mask bit of pixel 1 reads back as 1, the see-through value.
    EXPECT_EQ(parts.hbmMask->GetRaw(1, 0), 1u);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);

    TIcon ti;
    ti.SetHandle(icon);
    TMemoryStream s;
    ti.SaveToStream(s);
    s.SetPosition(0);
    TIcon back;
    back.LoadFromStream(s);
    auto again = Filled(pf24bit, 3, 1, clNavy);
    again->Canvas().Draw(1, 0, &back);
    EXPECT_EQ(again->Canvas().Pixels(1, 0), clLime);
    EXPECT_EQ(again->Canvas().Pixels(2, 0), clNavy);
    // A loaded icon refuses a new width.
    EXPECT_THROW(back.SetWidth(4), EInvalidGraphic);

    // The built-in error icon: a red disc with transparent corners.
    auto big = Filled(pf24bit, 64, 64, clWhite);
    DrawIconEx(big->Canvas().Handle(), 0, 0, LoadIcon(nullptr, IDI_ERROR), 64, 64, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(big->Canvas().Pixels(0, 0), clWhite);
    EXPECT_EQ(big->Canvas().Pixels(10, 32), static_cast<TColor>(0x1C1CD0));
    // Resource id 1 names no built-in icon here.
    EXPECT_EQ(LoadIcon(nullptr, 1), nullptr);
}
