// The ieTBitmap location: pixels kept in a framework bitmap. Not offered yet: allocations
// there fail, so images stay in memory or in a file.
#include "core/iebitmap.h"

void IEFreeTBitmap(TBitmap*& bitmap) {
    bitmap = nullptr;
}

void TIEBitmap::UpdateTBitmapPalette() {}

void TIEBitmap::SyncFromTBitmap() {}

void TIEBitmap::BuildRowTable() {
    RowTable.clear();
}

bool TIEBitmap::AllocateTBitmapStorage(int64_t) {
    return false;
}

bool TIEBitmap::LayOutTBitmapLike(TIEBitmap*) {
    return false;
}

void TIEBitmap::ResizeTBitmap(int32_t width, int32_t height) {
    Width = width;
    Height = height;
}

TCanvas* TIEBitmap::GetCanvas() {
    return nullptr;
}

TBitmap* TIEBitmap::GetFrameworkBitmap() {
    return nullptr;
}

void TIEBitmap::SetCanvasTransform() {}

void TIEBitmap::AttachTBitmap(TBitmap*, bool freeFirst) {
    if (freeFirst) ReleaseImage(true);
}
