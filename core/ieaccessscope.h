// Sets an image's data-access mode for a block and puts the previous one back on the way
// out, also when the block is left by an exception.
#pragma once

#include "core/iebitmap.h"

class TAccessScope {
public:
    TAccessScope(TIEBaseBitmap* image, TIEDataAccess access) : image_(image), saved_(image->Access)
    {
        image_->Access = access;
    }
    ~TAccessScope() { image_->Access = saved_; }
    TAccessScope(const TAccessScope&) = delete;
    TAccessScope& operator=(const TAccessScope&) = delete;

private:
    TIEBaseBitmap* image_;
    TIEDataAccess saved_;
};
