// Resolutions read from files, as the whole dots per inch that the record holds.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/iesaturate.h"

// One centimetre in inches: a resolution per centimetre times this is one per inch.
inline constexpr double kIEInchesPerCentimetre = 2.54;

// Value rounded to the nearest integer (halves to the even neighbour) when it is a
// resolution the record can hold: a number from 0 up to int32's maximum. NaN, infinities,
// negative values and larger ones give nothing, and the caller keeps the absent value.
inline std::optional<int32_t> IEResolutionToDpi(double Value)
{
    if (!(Value >= 0)) return std::nullopt;
    return IEToInteger<int32_t>(std::nearbyint(Value));
}

// The same, truncated toward zero: the JPEG header and EXIF block resolutions in
// centimetres are converted this way (118 per centimetre reads as 299 dots per inch).
inline std::optional<int32_t> IETruncatedResolutionToDpi(double Value)
{
    if (!(Value >= 0)) return std::nullopt;
    return IEToInteger<int32_t>(Value);
}
