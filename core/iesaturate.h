// Conversions of floating-point values that come from file data to integers. A plain cast
// of NaN, of an infinity or of a value outside the target type is undefined behaviour,
// and a file can hold any of them (a rational of 4294967295/1, a float of 1e38, a double
// of NaN). Every such conversion goes through these two.
#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>

namespace iesaturate_detail {

// The exclusive bounds of the values that truncate into T. The upper one, T's maximum plus
// one, is a power of two and exact in F; the lower one, T's minimum minus one, may round
// up to the minimum itself in a narrow F, which only refuses that one value.
template <std::integral T, std::floating_point F>
constexpr F LowerBound()
{
    if constexpr (std::is_signed_v<T>) return F(std::numeric_limits<T>::min()) - F(1);
    else return F(-1);
}

template <std::integral T, std::floating_point F>
constexpr F UpperBound()
{
    // 2^digits: the maximum plus one, a power of two and therefore exact.
    return F(2) * F(T(1) << (std::numeric_limits<T>::digits - 1));
}

}  // namespace iesaturate_detail

// Value truncated toward zero when the result is representable in T; nothing for NaN, an
// infinity or a value beyond T's range. Callers that round do so first (std::nearbyint
// keeps NaN and infinities as they are).
template <std::integral T, std::floating_point F>
constexpr std::optional<T> IEToInteger(F Value)
{
    using namespace iesaturate_detail;
    if (!(Value > LowerBound<T, F>() && Value < UpperBound<T, F>())) return std::nullopt;  // NaN fails too
    return static_cast<T>(Value);
}

// Value truncated toward zero and held inside T's range: beyond it the nearest bound, NaN 0.
template <std::integral T, std::floating_point F>
constexpr T IESaturate(F Value)
{
    if (Value != Value) return 0;  // NaN
    if (const auto V = IEToInteger<T>(Value)) return *V;
    return Value < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}
