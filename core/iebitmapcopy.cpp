// Copying one image into another, handing storage over, moving pixels between locations,
// wrapping a caller's buffer and changing width, height or row alignment with the content kept.
#include <algorithm>
#include <cstring>
#include <utility>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/iefilebuffer.h"
#include "core/iesizes.h"

namespace {

// Read-only source and write-only target for the duration of a copy: file rows of the
// source are not written back and rows of the target are not read first.
struct AccessForCopy {
    AccessForCopy(TIEBitmap* source, TIEBitmap* target) : reading(source, iedRead), writing(target, iedWrite) {}
    TIEAccessScope reading;
    TIEAccessScope writing;
};

}  // namespace

void TIEBitmap::CopyRowsFrom(TIEBitmap* source) {
    AccessForCopy access(source, this);
    const int32_t rows = std::min(Height, source->Height);
    const size_t bytes = static_cast<size_t>(std::min(RowLength, source->RowLength));
    for (int32_t y = 0; y < rows; ++y) std::memcpy(GetScanline(y), source->GetScanline(y), bytes);
    ReleaseFileRows();
    source->ReleaseFileRows();
}

void TIEBitmap::AssignFrom(TIEBitmap* source, bool wholeImage) {
    ReallocPending = true;
    bool laidOut;
    if (Location == ieTBitmap && LayOutTBitmapLike(source)) {
        laidOut = true;
    } else {
        // A format that a framework bitmap cannot hold goes to memory or a file instead.
        if (Location == ieTBitmap) Location = ieMemory;
        ReleaseImage(wholeImage);
        Width = source->Width;
        Height = source->Height;
        PixelFormat = source->PixelFormat;
        if (wholeImage) RowAlignment = source->RowAlignment;
        laidOut = AllocateStorage();
        ReallocPending = false;
        if (!laidOut) ReleaseImage(false);
    }
    if (laidOut) {
        if (Location == ieFile && source->Location == ieFile && RowLength == source->RowLength) {
            AccessForCopy access(source, this);
            ReleaseFileRows();
            source->ReleaseFileRows();
            source->FileBuffer->CopyTo(FileBuffer.get(), 0, int64_t(RowLength) * Height);
        } else {
            CopyRowsFrom(source);
        }
    }
    AlphaFull = wholeImage ? source->AlphaFull : false;
    if (wholeImage && !IsAlphaBitmap) {
        if (source->AlphaBitmap)
            GetAlphaBitmap()->Assign(source->AlphaBitmap.get());
        else
            RemoveAlpha(false, 0);
    }
    source->CopyPaletteTo(this);
    if (wholeImage) MonoConversion = source->MonoConversion;
}

void TIEBitmap::Assign(TIEBaseBitmap* source) {
    auto* src = dynamic_cast<TIEBitmap*>(source);
    if (!src || src == this) return;
    if (Location == ieTBitmap && src->IsEmpty()) {
        ReallocPending = true;
        return;
    }
    AssignFrom(src, true);
}

void TIEBitmap::AssignImage(TIEBitmap* source) {
    if (!source || source == this || source->IsEmpty()) return;
    AssignFrom(source, false);
}

void TIEBitmap::MoveStorageTo(TIEBitmap* target) {
    if (!target || target == this) return;
    target->ReleaseImage(true);
    target->Storage() = std::exchange(Storage(), TIEBitmapStorage{});
    // The place and the layout settings go along and stay here as well.
    target->IsAlphaBitmap = IsAlphaBitmap;
    target->Location = Location;
    target->MonoConversion = MonoConversion;
    target->RowAlignment = RowAlignment;
    target->Allocator = Allocator;
    ReallocPending = true;
}

void TIEBitmap::SetLocation(TIELocation location) {
    if (Location == location) return;
    ReallocPending = true;
    if (IsEmpty()) {
        // No pixels to move: the next allocation starts from the new place.
        Location = location;
        return;
    }
    auto old = std::make_unique<TIEBitmap>();
    MoveStorageTo(old.get());
    Location = location;
    RowAlignment = old->RowAlignment;
    bool ok = Allocate(old->Width, old->Height, old->PixelFormat);
    // A place that changes the format (ie16g in a framework bitmap) would garble the rows.
    if (!ok || Location == old->Location || PixelFormat != old->PixelFormat) {
        old->MoveStorageTo(this);
        return;
    }
    CopyRowsFrom(old.get());
    if (PaletteLength > 0 && old->PaletteLength > 0) {
        std::memcpy(Palette.get(), old->Palette.get(),
                    sizeof(TIERGBPixel) * std::min(PaletteLength, old->PaletteLength));
        if (Location == ieTBitmap) UpdateTBitmapPalette();
    }
    AlphaFull = old->AlphaFull;
    IsAlphaBitmap = old->IsAlphaBitmap;
    AlphaBitmap = std::move(old->AlphaBitmap);
}

void TIEBitmap::AttachMemory(void* buffer, int32_t width, int32_t height, TIEPixelFormat format,
                             bool freeFirst, bool topDown) {
    if (freeFirst)
        ReleaseImage(true);
    else
        ReleasePixelStorage();  // pixels it owns are never simply forgotten
    if (!buffer) return;
    Width = width;
    Height = height;
    SetFormatFields(format);
    Location = ieMemory;
    MemoryNotOwned = true;
    MemoryBits = static_cast<uint8_t*>(buffer);
    MemoryBlock = buffer;
    TopDown = topDown;
    if (format == ie8p && !Palette) {
        Palette.reset(new TIERGBPixel[256]());
        PaletteLength = 256;
    }
    RowTable.clear();
    ReallocPending = true;
}

void TIEBitmap::ResizeKeeping(int32_t width, int32_t height) {
    if (AlphaBitmap) {
        if (width != Width) AlphaBitmap->SetWidth(width);
        if (height != Height) AlphaBitmap->SetHeight(height);
    }
    if (Location == ieTBitmap) {
        ResizeTBitmap(width, height);
        return;
    }
    const bool otherSide = width != Width ? Height > 0 : Width > 0;
    if (PixelFormat == ieNoFormat || !otherSide) {
        Width = width;
        Height = height;
        return;
    }
    auto old = std::make_unique<TIEBitmap>();
    MoveStorageTo(old.get());
    RowAlignment = old->RowAlignment;
    if (Allocate(width, height, old->PixelFormat)) {
        CopyRowsFrom(old.get());
        old->CopyPaletteTo(this);
    }
    AlphaBitmap = std::move(old->AlphaBitmap);
    IsAlphaBitmap = old->IsAlphaBitmap;
    AlphaFull = false;
}

void TIEBitmap::SetWidth(int32_t width) {
    if (width == Width) return;
    ResizeKeeping(width, Height);
}

void TIEBitmap::SetHeight(int32_t height) {
    if (height == Height) return;
    ResizeKeeping(Width, height);
}

void TIEBitmap::SetRowAlignment(int32_t bits) {
    if (bits == RowAlignment) return;
    // Rows are whole bytes: other values cannot be laid out.
    if (bits < 8 || bits % 8 != 0) return;
    ReallocPending = true;
    if (Location != ieMemory) return;
    if (IsEmpty()) {
        RowAlignment = bits;
        return;
    }
    auto old = std::make_unique<TIEBitmap>();
    MoveStorageTo(old.get());
    RowAlignment = bits;
    if (Allocate(old->Width, old->Height, old->PixelFormat)) {
        CopyRowsFrom(old.get());
        old->CopyPaletteTo(this);
        AlphaFull = old->AlphaFull;
    }
    AlphaBitmap = std::move(old->AlphaBitmap);
    IsAlphaBitmap = old->IsAlphaBitmap;
}

void TIEBitmap::CopyFromTIEDibbitmap(TIEBaseBitmap* image) {
    if (!image) return;
    TIEPixelFormat format;
    switch (image->GetBitCount()) {
        case 1: format = ie1g; break;
        case 8: format = ie8g; break;
        case 24: format = ie24RGB; break;
        default: return;  // rows of another length cannot be taken
    }
    if (!Allocate(image->GetWidth(), image->GetHeight(), format)) return;
    const size_t bytes = static_cast<size_t>(std::min(RowLength, image->GetRowLength()));
    TIEAccessScope writing(this, iedWrite);
    for (int32_t y = 0; y < Height; ++y) std::memcpy(GetScanline(y), image->GetScanline(y), bytes);
    ReleaseFileRows();
}
