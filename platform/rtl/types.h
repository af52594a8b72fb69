// Basic integer names and the point, size and rectangle records of the run-time layer.
// Rectangles follow the raster rule of the original platform: Right and Bottom are
// exclusive, so Width = Right - Left.
#pragma once

#include <cstdint>

using Integer = int32_t;
using Cardinal = uint32_t;
using LongInt = int32_t;
using LongWord = uint32_t;
using ShortInt = int8_t;
using SmallInt = int16_t;
using Byte = uint8_t;
using Word = uint16_t;
using DWord = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Boolean = bool;
using Single = float;
using Double = double;
using Extended = long double;
using NativeInt = intptr_t;
using NativeUInt = uintptr_t;

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;

    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(Integer X, Integer Y) { return {X, Y}; }
inline TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
    return {Left, Top, Right, Bottom};
}
inline TRect Rect(const TPoint& TopLeft, const TPoint& BottomRight) {
    return {TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y};
}
// A rectangle from its corner and its extent.
inline TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height) {
    return {Left, Top, Left + Width, Top + Height};
}

// The rectangle helpers of the original platform's API, with its rules: a rectangle
// with Right <= Left or Bottom <= Top is empty and contains no point.
inline bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
inline bool EqualRect(const TRect& A, const TRect& B) { return A == B; }
inline bool PtInRect(const TRect& R, const TPoint& P) {
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// The common part of A and B; false and an all-zero Dest when they do not overlap.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
// The smallest rectangle holding A and B (empty ones are ignored); false when both are empty.
bool UnionRect(TRect& Dest, const TRect& A, const TRect& B);
void OffsetRect(TRect& R, Integer DX, Integer DY);
void InflateRect(TRect& R, Integer DX, Integer DY);
