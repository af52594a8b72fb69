// The filters a stretch or a resize of an image can ask for; rfTriangle .. rfLinear are
// the kernel filters of processing/ieresamplefilters.h.
#pragma once

#include <cstdint>

enum TResampleFilter : uint8_t {
    rfNone,
    rfTriangle,
    rfHermite,
    rfBell,
    rfBSpline,
    rfLanczos3,
    rfMitchell,
    rfNearest,
    rfLinear,
    rfFastLinear,
    rfBilinear,
    rfBicubic,
    rfProjectBW,
    rfProjectWB
};
