// The cheaper and more specialised scalers beside the kernel resampler: nearest
// neighbour, fast linear, area-weighted bilinear/bicubic interpolation, the 1-bit
// projections that keep thin lines, and the area average of 1-bit images into grey.
// Every routine scales into the size the caller gave the destination.
#pragma once

#include <cstdint>

#include "core/iebitmap.h"
#include "processing/ieresampleprogress.h"

void ResampleNearest(TIEBitmap* Source, TIEBitmap* Dest, TObject* Sender,
                     const TIEProgressEvent& OnProgress);

void ResampleFastLinear24(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress,
                          TObject* Sender);
void ResampleFastLinear8(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress,
                         TObject* Sender);
void ResampleFastLinear1Bit(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress,
                            TObject* Sender);

// Scales the inclusive rectangle X1..X2 x Y1..Y2 of a 1-bit source into the whole of a
// 24-bit destination, each destination pixel the share of white in its block.
void ResampleBWToGray24(TIEBitmap* Source, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                        TIEBitmap* Dest);

void Project1BitTo1Bit(TIEBitmap* Source, TIEBitmap* Dest, bool WhiteWins,
                       const TIEProgressEvent& OnProgress, TObject* Sender);
void Project24BitTo1Bit(TIEBitmap* Source, TIEBitmap* Dest, bool WhiteWins,
                        const TIEProgressEvent& OnProgress, TObject* Sender);

void ResampleAreaInterpolate(TIEBitmap* Source, TIEBitmap* Dest, bool Bicubic,
                             const TIEProgressEvent& OnProgress, TObject* Sender);
void ResampleAreaInterpolate16(TIEBitmap* Source, TIEBitmap* Dest, bool Bicubic,
                               const TIEProgressEvent& OnProgress, TObject* Sender);

// Cubic convolution (a = -1) of the samples at -1, 0, 1, 2 at position T between V1 and
// V2, limited to Low..High.
double CubicInterpolate(int32_t V0, int32_t V1, int32_t V2, int32_t V3, double T, double Low,
                        double High);
