// The ieTBitmap location: pixels kept in a framework bitmap (pf1bit, pf8bit, pf24bit or
// pf32bit), reached through a table of the bitmap's row addresses.
#include <memory>
#include <vector>

#include "core/iebitmap.h"
#include "core/iememory.h"
#include "core/ietbitmaphelpers.h"
#include "platform/gfx/graphics.h"
#include "platform/rtl/sysutils.h"

namespace {

// The bitmap format that holds an image format; pfCustom for those it cannot hold.
TPixelFormat BitmapFormatOf(TIEPixelFormat format) {
    // ie16g maps to pf8bit because allocation turns the image itself into ie8g. Every format that
    // maps to pfCustom is refused by the callers.
    switch (format) {
        case ie1g: return pf1bit;
        case ie8p:
        case ie8g:
        case ie16g: return pf8bit;
        case ie24RGB: return pf24bit;
        case ie32RGB: return pf32bit;
        default: return pfCustom;
    }
}

// Gives the message for the exception that allocation raises on a refused format.
const char* RefusedFormatMessage(TIEPixelFormat format) {
    switch (format) {
        case ie32f:
            return "ie32f pixel format not allowed when Location=ieTBitmap Please set TPixaView.LegacyBitmap=false.";
        case ieCMYK:
            return "ieCMYK pixel format not allowed when Location=ieTBitmap. Please set TPixaView.LegacyBitmap=false.";
        case ieRGB48:
            return "ieRGB48 pixel format not allowed when Location=ieTBitmap Please set TPixaView.LegacyBitmap=false.";
        case ieCIELab:
            return "ieCIELab pixel format not allowed when Location=ieTBitmap Please set TPixaView.LegacyBitmap=false.";
        default:
            return "pixel format not allowed when Location=ieTBitmap";
    }
}

// The caller owns the returned bitmap, and IEFreeTBitmap is the matching release.
TBitmap* NewTBitmap() {
    return std::make_unique<TBitmap>().release();
}

}  // namespace

// The unique_ptr deletes the bitmap when the function returns. Because the caller's pointer is set
// to null, a second call on the same variable deletes nothing.
void IEFreeTBitmap(TBitmap*& bitmap) {
    std::unique_ptr<TBitmap> owned(bitmap);
    bitmap = nullptr;
}

// The size check applies only when the physical memory reported is positive. The bitmap is set to
// 1x1 before its format changes, so the format changes act on a single pixel and not on the old
// picture.
bool TIEBitmap::AllocateTBitmapStorage(int64_t size) {
    const int64_t physical = GetPhysicalMemory(false);
    if (physical > 0 && size > physical) return false;
    if (!FrameworkBitmap) {
        FrameworkBitmap = NewTBitmap();
        FrameworkBitmapNotOwned = false;
    }
    try {
        FrameworkBitmap->SetSize(1, 1);
        FrameworkBitmap->SetPixelFormat(pfDevice);
        const TPixelFormat pf = BitmapFormatOf(PixelFormat);
        // The throw for a refused format, like any exception from the framework calls, lands in
        // the catch below and becomes a false result.
        if (pf == pfCustom) throw Exception(RefusedFormatMessage(PixelFormat));
        FrameworkBitmap->SetPixelFormat(pf);
        // After this line, an ie16g image's own format fields match the 8-bit rows of the
        // framework bitmap.
        if (PixelFormat == ie16g) SetFormatFields(ie8g);
        FrameworkBitmap->SetSize(Width, Height);
        if (PixelFormat == ie8g) SetGrayPalette(FrameworkBitmap);
        BuildRowTable();
    } catch (...) {
        return false;
    }
    return true;
}

// Entry y holds the framework bitmap's ScanLine(y). A height of zero or less leaves the table
// empty.
void TIEBitmap::BuildRowTable() {
    RowTable.clear();
    if (!FrameworkBitmap) return;
    const int32_t h = FrameworkBitmap->Height();
    RowTable.resize(static_cast<size_t>(h > 0 ? h : 0));
    for (int32_t y = 0; y < h; ++y) RowTable[y] = FrameworkBitmap->ScanLine(y);
}

// Each palette entry becomes a colour-table quad with a reserved byte of 0. Nothing happens
// without a framework bitmap or a palette.
void TIEBitmap::UpdateTBitmapPalette() {
    if (!FrameworkBitmap || PaletteLength <= 0 || !Palette) return;
    std::vector<TRGBQuad> table(static_cast<size_t>(PaletteLength));
    for (int32_t i = 0; i < PaletteLength; ++i) {
        table[i].rgbRed = Palette[i].r;
        table[i].rgbGreen = Palette[i].g;
        table[i].rgbBlue = Palette[i].b;
        table[i].rgbReserved = 0;
    }
    FrameworkBitmap->SetColorTable(0, PaletteLength, table.data());
}

// Brings width, height, format, row table and palette back in line with the framework bitmap after
// it has been changed directly.
void TIEBitmap::SyncFromTBitmap() {
    TBitmap* bitmap = FrameworkBitmap;
    if (!bitmap) return;
    TPixelFormat pf = bitmap->PixelFormat();
    if (pf != pf1bit && pf != pf8bit && pf != pf24bit && pf != pf32bit) {
        // Rows of other depths cannot be addressed as any image format: take them as 24 bits.
        bitmap->SetPixelFormat(pf24bit);
        pf = pf24bit;
    }
    TIEPixelFormat format;
    switch (pf) {
        case pf1bit: format = ie1g; break;
        // An 8-bit bitmap counts as grey when this image is an alpha bitmap or the bitmap's
        // palette is grey, and as paletted otherwise.
        case pf8bit: format = (IsAlphaBitmap || HasGrayPalette(bitmap)) ? ie8g : ie8p; break;
        case pf32bit: format = ie32RGB; break;
        default: format = ie24RGB; break;
    }
    if (bitmap->Width() != Width || bitmap->Height() != Height || format != PixelFormat) {
        Width = bitmap->Width();
        Height = bitmap->Height();
        SetFormatFields(format);
        if (AlphaBitmap && (AlphaBitmap->Width != Width || AlphaBitmap->Height != Height))
            AlphaBitmap->Allocate(Width, Height, ie8g);
        BuildRowTable();
    }
    // The row table is rebuilt even when size and format match if the first row's address has
    // moved, as it does when the bitmap's memory is reallocated.
    if (Height > 0 && !RowTable.empty() && bitmap->ScanLine(0) != RowTable[0]) BuildRowTable();
    if (PixelFormat == ie8p) {
        if (!Palette) {
            Palette.reset(new TIERGBPixel[256]());
            PaletteLength = 256;
        }
        // Read straight into the palette: writing it back entry by entry would be wasted.
        std::vector<TRGBQuad> table(256);
        // n is the number of entries actually returned, and at most PaletteLength of them are
        // copied.
        const int32_t n = bitmap->GetColorTable(0, 256, table.data());
        for (int32_t i = 0; i < n && i < PaletteLength; ++i)
            Palette[i] = MakeRGBPixel(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    }
}

// Lays out only the framework bitmap and the fields, without copying pixels. It returns false for
// ie16g and for any format the bitmap cannot hold, so the caller uses memory or a file instead.
bool TIEBitmap::LayOutTBitmapLike(TIEBitmap* source) {
    const TPixelFormat pf = BitmapFormatOf(source->PixelFormat);
    if (pf == pfCustom || source->PixelFormat == ie16g) return false;
    if (!FrameworkBitmap) {
        FrameworkBitmap = NewTBitmap();
        FrameworkBitmapNotOwned = false;
    }
    ReleaseFileRows();
    Width = source->Width;
    Height = source->Height;
    FrameworkBitmap->SetSize(1, 1);
    FrameworkBitmap->SetPixelFormat(pf);
    FrameworkBitmap->SetSize(Width, Height);
    SetFormatFields(source->PixelFormat);
    if (PixelFormat == ie8g) SetGrayPalette(FrameworkBitmap);
    BuildRowTable();
    return true;
}

void TIEBitmap::ResizeTBitmap(int32_t width, int32_t height) {
    if (!FrameworkBitmap) {
        FrameworkBitmap = NewTBitmap();
        FrameworkBitmapNotOwned = false;
    }
    // The framework bitmap keeps its picture at the top left when its size changes.
    FrameworkBitmap->SetSize(width, height);
    // The size is read back from the bitmap, so any size the framework adjusted is the one
    // recorded.
    Width = FrameworkBitmap->Width();
    Height = FrameworkBitmap->Height();
    SetFormatFields(PixelFormat);
    BuildRowTable();
}

TCanvas* TIEBitmap::GetCanvas() {
    TBitmap* bitmap = GetFrameworkBitmap();
    return bitmap ? &bitmap->Canvas() : nullptr;
}

// Moves the pixels into a framework bitmap first. It returns null when the image could not be
// placed there, for example an ie32f image, which SetLocation leaves where it was.
TBitmap* TIEBitmap::GetFrameworkBitmap() {
    SetLocation(ieTBitmap);
    if (Location != ieTBitmap || !FrameworkBitmap) return nullptr;
    SetCanvasTransform();
    return FrameworkBitmap;
}

// For top-down images the world transform mirrors y as Height - 1 - y, so with a height of 100,
// row 0 is drawn at 99 and row 99 at 0. Otherwise any advanced-mode transform is reset to the
// identity.
void TIEBitmap::SetCanvasTransform() {
    if (!FrameworkBitmap) return;
    HDC dc = FrameworkBitmap->Canvas().Handle();
    if (TopDown) {
        SetGraphicsMode(dc, GM_ADVANCED);
        XFORM mirror;
        mirror.eM22 = -1;
        mirror.eDy = static_cast<float>(Height - 1);
        SetWorldTransform(dc, &mirror);
    } else if (GetGraphicsMode(dc) == GM_ADVANCED) {
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    }
}

// Attaching the same bitmap again with unchanged size and format does nothing.
void TIEBitmap::AttachTBitmap(TBitmap* bitmap, bool freeFirst) {
    if (freeFirst) ReleaseImage(true);
    if (!bitmap) return;
    if (bitmap == FrameworkBitmap && bitmap->Width() == Width && bitmap->Height() == Height &&
        PixelFormatToIE(bitmap->PixelFormat()) == PixelFormat)
        return;
    bool owned = false;
    if (!freeFirst) {
        // Pixels this image owns are freed, never simply forgotten; its own bitmap stays its own.
        if (bitmap == FrameworkBitmap) {
            // Clearing FrameworkBitmap keeps ReleasePixelStorage from freeing the bitmap being
            // attached. owned keeps the ownership the image already had of it.
            owned = !FrameworkBitmapNotOwned;
            FrameworkBitmap = nullptr;
        }
        ReleasePixelStorage();
    }
    // pf8bit and other depths keep the current PixelFormat here, and the closing sync settles it.
    switch (bitmap->PixelFormat()) {
        case pf1bit: PixelFormat = ie1g; break;
        case pf24bit: PixelFormat = ie24RGB; break;
        case pf32bit: PixelFormat = ie32RGB; break;
        default: break;
    }
    Width = bitmap->Width();
    Height = bitmap->Height();
    SetFormatFields(PixelFormat);
    Location = ieTBitmap;
    FrameworkBitmapNotOwned = !owned;
    FrameworkBitmap = bitmap;
    BuildRowTable();
    // The alpha bitmap is reallocated as ie8g whenever its size no longer matches.
    if (AlphaBitmap && (AlphaBitmap->Width != Width || AlphaBitmap->Height != Height))
        AlphaBitmap->Allocate(Width, Height, ie8g);
    // Settle a format that the bitmap's depth alone does not tell (pf8bit and others).
    SyncFromTBitmap();
}
