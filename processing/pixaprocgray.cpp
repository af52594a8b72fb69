/*
 * Turns the area handed out by BeginProcess grey, row by row, on ie24RGB data, then returns it
 * through the matching EndProcess.
 */
#include "processing/iepixformathelpers.h"
#include "processing/pixaproc.h"

void TPixaProc::ConvertToGray() {
    TIEBitmap* work = nullptr;
    TIEMask* mask = nullptr;
    int32_t x1, y1, x2, y2;
    std::unique_ptr<TIEBitmap> owned;
    if (!BeginProcess(IEFormats({ie24RGB}), "ConvertToGray", work, mask, x1, y1, x2, y2, owned)) return;
    ConvertRowsToGray(work, x1, y1, this, OnProgress, x2, y2);
    EndProcess(work, mask, owned);
    DoFinishWork();
}
