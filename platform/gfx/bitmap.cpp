/*
 * Keeps a picture's pixels in one TSurface and maps each pixel format to a surface depth. The
 * size, format, colour-table and transparent-colour setters change the surface or fields and then
 * call Changed; the size and format setters return early when nothing changes. The canvas is made
 * on first use and forwards its changes to Changed. Draw stretches the surface onto another
 * canvas, with a colour key when Transparent.
 */
#include "platform/gfx/bitmap.h"

#include <string>

#include "platform/gfx/gfxerrors.h"

// pfDevice and pfCustom are held at 32 bits, like pf32bit. The return after the switch covers
// values outside the enumeration.
TSurfaceDepth PixelFormatDepth(TPixelFormat format) {
    switch (format) {
        case pf1bit: return sd1;
        case pf4bit: return sd4;
        case pf8bit: return sd8;
        case pf15bit: return sd555;
        case pf16bit: return sd565;
        case pf24bit: return sd24;
        case pfDevice:
        case pf32bit:
        case pfCustom: return sd32;
    }
    return sd32;
}

TBitmap::TBitmap() { surface_.Reset(0, 0, sd32); }

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int32_t v) { SetSize(v, Height()); }

void TBitmap::SetHeight(int32_t v) { SetSize(Width(), v); }

void TBitmap::SetSize(int32_t width, int32_t height) {
    if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size");
    if (width == Width() && height == Height()) return;
    surface_.Resize(width, height);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat v) {
    if (v == pfCustom) throw EInvalidGraphic("Invalid pixel format");
    // Switching between pfDevice and pf32bit keeps the 32-bit depth but still records the new
    // format and notifies.
    if (v == pixelFormat_) return;
    surface_.ChangeDepth(PixelFormatDepth(v));
    pixelFormat_ = v;
    Changed();
}

bool TBitmap::Monochrome() const {
    if (surface_.Depth() != sd1) return false;
    const auto& t = surface_.ColorTable();
    // The first entry must be all zero (black) and the second white in its colour bytes; any other
    // 1-bit table is not monochrome.
    return t.size() == 2 && t[0] == TRGBQuad() && t[1].rgbRed == 255 && t[1].rgbGreen == 255 && t[1].rgbBlue == 255;
}

void TBitmap::SetMonochrome(bool v) {
    if (v == Monochrome()) return;
    if (v) {
        SetPixelFormat(pf1bit);
        const auto table = DefaultColorTable(sd1);
        // The table is written to the surface directly, so the single Changed below covers the
        // table too.
        surface_.SetColorTable(0, 2, table.data());
    } else {
        SetPixelFormat(pfDevice);
    }
    Changed();
}

uint8_t* TBitmap::ScanLine(int32_t y) {
    // A zero-width bitmap has no row bytes, so every row index is refused.
    if (y < 0 || y >= Height() || Width() == 0) throw EInvalidGraphic("Scan line index out of range");
    return surface_.ScanLine(y);
}

int32_t TBitmap::GetColorTable(int32_t start, int32_t count, TRGBQuad* entries) const {
    return surface_.GetColorTable(start, count, entries);
}

int32_t TBitmap::SetColorTable(int32_t start, int32_t count, const TRGBQuad* entries) {
    const int32_t n = surface_.SetColorTable(start, count, entries);
    if (n > 0) Changed();
    return n;
}

// Rebuilt from the colour table on every call; a bitmap without a table gives a palette with no
// entries.
HPALETTE TBitmap::Palette() {
    palette_.Entries.clear();
    for (const TRGBQuad& q : surface_.ColorTable()) {
        TPaletteEntry e;
        e.peRed = q.rgbRed;
        e.peGreen = q.rgbGreen;
        e.peBlue = q.rgbBlue;
        palette_.Entries.push_back(e);
    }
    return &palette_;
}

void TBitmap::SetPalette(HPALETTE palette) {
    // Null is ignored, and so is the palette object this bitmap hands out from Palette.
    if (!palette || palette == &palette_) return;
    std::vector<TRGBQuad> table;
    for (const TPaletteEntry& e : palette->Entries) {
        TRGBQuad q;
        q.rgbRed = e.peRed;
        q.rgbGreen = e.peGreen;
        q.rgbBlue = e.peBlue;
        table.push_back(q);
    }
    SetColorTable(0, static_cast<int32_t>(table.size()), table.data());
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(&surface_);
        canvas_->OnChange = [this](TCanvas*) { Changed(); };
    }
    return *canvas_;
}

void TBitmap::Assign(const TPersistent* Source) {
    if (const auto* b = dynamic_cast<const TBitmap*>(Source))
        Assign(*b);
    else
        TGraphic::Assign(Source);
}

// The canvas is not copied: this bitmap keeps its own, bound to its own surface.
void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    surface_ = source.surface_;
    pixelFormat_ = source.pixelFormat_;
    handleType_ = source.handleType_;
    transparentMode_ = source.transparentMode_;
    transparentColor_ = source.transparentColor_;
    SetTransparent(source.Transparent());
    Changed();
}

TColor TBitmap::TransparentColor() const {
    // A fixed mode whose colour is clDefault behaves as automatic. Automatic mode takes the pixel
    // at x 0 on the bottom row.
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
    if (surface_.Empty()) return clDefault;
    return static_cast<TColor>(surface_.GetColor(0, surface_.Height() - 1));
}

void TBitmap::SetTransparentColor(TColor v) {
    transparentColor_ = v;
    transparentMode_ = v == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
    if (Empty()) return;
    HDC dc = canvas.Handle();
    const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    if (!Transparent()) {
        if (w != Width() || h != Height()) SetStretchBltMode(dc, COLORONCOLOR);
        StretchSurface(dc, rect.Left, rect.Top, w, h, &surface_, 0, 0, Width(), Height(), canvas.CopyMode(),
                       canvas_ ? canvas_->Handle()->state.BkColor : 0xFFFFFF);
        return;
    }
    // See-through drawing: pixels of the transparent colour leave the canvas as it is.
    const TColorRef key = ColorToRGB(TransparentColor());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchSurface(dc, rect.Left, rect.Top, w, h, &surface_, 0, 0, Width(), Height(), SRCCOPY, 0xFFFFFF, &key);
}
