// Sets an image's data-access mode for a block and puts the previous one back on the way
// out, also when the block is left by an exception.
#pragma once

#include "core/iebitmap.h"

class TIEAccessScope {
public:
    TIEAccessScope(TIEBaseBitmap* image, TIEDataAccess access) : image_(image), saved_(image->Access)
    {
        image_->Access = access;
    }
    ~TIEAccessScope() { image_->Access = saved_; }
    TIEAccessScope(const TIEAccessScope&) = delete;
    TIEAccessScope& operator=(const TIEAccessScope&) = delete;

private:
    TIEBaseBitmap* image_;
    TIEDataAccess saved_;
};
