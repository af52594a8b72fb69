// X cursors for the UI layer's cursor images: the cursor font for the standard shapes,
// two-colour pixmap cursors made from our own images for the rest.
#include "platform/ui/cursors.h"
#include "platform/x11/x11display.h"

namespace {
struct TFontCursor {
    TCursor Cursor;
    unsigned int Shape;
};

// The standard cursors the cursor font draws well; drag cursors come from our images.
constexpr TFontCursor kFontCursors[] = {
    {crArrow, XC_left_ptr},          {crIBeam, XC_xterm},          {crHandPoint, XC_hand2},
    {crCross, XC_crosshair},         {crSizeAll, XC_fleur},        {crSizeNS, XC_sb_v_double_arrow},
    {crSizeWE, XC_sb_h_double_arrow}, {crSizeNWSE, XC_bottom_right_corner}, {crSizeNESW, XC_bottom_left_corner},
    {crUpArrow, XC_center_ptr},      {crHourGlass, XC_watch},      {crNo, XC_circle},
    {crHelp, XC_question_arrow},     {crHSplit, XC_sb_h_double_arrow}, {crVSplit, XC_sb_v_double_arrow},
};

bool Bit(const TSurface& S, int X, int Y)
{
    return ((S.ScanLine(Y)[X >> 3] >> (7 - (X & 7))) & 1) != 0;
}

// Lightness of a colour pixel (24 or 32 bits; other depths count as dark).
bool Light(const TSurface& S, int X, int Y)
{
    const int bytes = S.BitCount() / 8;
    if (bytes < 3) return false;
    const uint8_t* p = S.ScanLine(Y) + static_cast<size_t>(X) * static_cast<size_t>(bytes);
    return p[0] + p[1] + p[2] >= 3 * 128;
}
}  // namespace

::Cursor TX11Backend::CursorFor(HCURSOR Image)
{
    if (Image == nullptr) Image = StandardCursor(crArrow);
    if (Image == nullptr) return None;
    for (const TFontCursor& f : kFontCursors) {
        if (StandardCursor(f.Cursor) != Image) continue;
        auto it = FFontCursors.find(f.Shape);
        if (it == FFontCursors.end()) it = FFontCursors.emplace(f.Shape, XCreateFontCursor(FDisplay, f.Shape)).first;
        return it->second;
    }
    if (auto it = FCursors.find(Image->Mask.Id()); it != FCursors.end()) return it->second;

    // Our image: the mask's 1 bits keep the background; a two-colour image keeps its
    // AND half over its XOR half in the mask.
    const TSurface& mask = Image->Mask;
    const bool twoColour = Image->Color.Empty();
    const int w = mask.Width(), h = twoColour ? mask.Height() / 2 : mask.Height();
    if (w <= 0 || h <= 0 || mask.BitCount() != 1 || (!twoColour && (Image->Color.Width() < w || Image->Color.Height() < h)))
        return CursorFor(nullptr);
    const int stride = (w + 7) / 8;
    std::vector<char> source(static_cast<size_t>(stride * h)), shown(static_cast<size_t>(stride * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool transparent = Bit(mask, x, y);
            const bool xorBit = twoColour ? Bit(mask, x, y + h) : Light(Image->Color, x, y);
            // Pixels that invert the screen show as black: X cursors cannot invert.
            const bool visible = !transparent || xorBit;
            const bool light = !transparent ? xorBit : false;
            const size_t at = static_cast<size_t>(y * stride + x / 8);
            const char bit = static_cast<char>(1 << (x & 7));  // bitmap data are LSB first
            if (visible) shown[at] = static_cast<char>(shown[at] | bit);
            if (visible && !light) source[at] = static_cast<char>(source[at] | bit);
        }
    Pixmap src = XCreateBitmapFromData(FDisplay, FRoot, source.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    Pixmap msk = XCreateBitmapFromData(FDisplay, FRoot, shown.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    const ::Cursor cursor = XCreatePixmapCursor(FDisplay, src, msk, &black, &white,
                                                std::min<unsigned>(Image->HotspotX, static_cast<unsigned>(w - 1)),
                                                std::min<unsigned>(Image->HotspotY, static_cast<unsigned>(h - 1)));
    XFreePixmap(FDisplay, src);
    XFreePixmap(FDisplay, msk);
    FCursors.emplace(Image->Mask.Id(), cursor);  // surface ids are never reused
    return cursor;
}
