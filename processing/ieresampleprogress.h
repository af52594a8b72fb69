// Progress and row-access helpers shared by the resampling routines.
#pragma once

#include <cstdint>

#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "platform/rtl/classes.h"

// Reports a percentage through an optional event, skipping repeats when asked to.
class TIEResampleProgress {
public:
    TIEResampleProgress(const TIEProgressEvent& event, TObject* sender) : event_(event), sender_(sender) {}
    bool Assigned() const { return static_cast<bool>(event_); }
    // Reports every call.
    void Report(int32_t percent)
    {
        if (event_) event_(sender_, percent);
        last_ = percent;
    }
    // Reports only a value that differs from the last one reported.
    void ReportChanged(int32_t percent)
    {
        if (event_ && percent != last_) Report(percent);
    }

private:
    const TIEProgressEvent& event_;
    TObject* sender_;
    int32_t last_ = -1;
};

inline uint8_t* RowOf(TIEBaseBitmap* image, int32_t y)
{
    return static_cast<uint8_t*>(image->GetScanline(y));
}
