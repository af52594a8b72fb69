// Sets an image's data-access mode for a block and puts the previous one back on the way
// out, also when the block is left by an exception.
#pragma once

#include "core/iebitmap.h"

class TIEAccessScope {
public:
    TIEAccessScope(TIEBaseBitmap* Image, TIEDataAccess Access) : FImage(Image), FSaved(Image->Access)
    {
        FImage->Access = Access;
    }
    ~TIEAccessScope() { FImage->Access = FSaved; }
    TIEAccessScope(const TIEAccessScope&) = delete;
    TIEAccessScope& operator=(const TIEAccessScope&) = delete;

private:
    TIEBaseBitmap* FImage;
    TIEDataAccess FSaved;
};
