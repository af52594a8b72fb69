// Turning and mirroring whole images: exact quarter and half turns, mirroring, and the
// rotation engines for any angle (three shears with linear antialiasing, bilinear or
// bicubic resampling, nearest-neighbour rotation of every pixel format, and the 1-bit
// and 8-bit nearest-neighbour turn).
//
// Angles are degrees; a positive angle turns the picture counterclockwise on screen (the
// top-left corner of a picture turned by 90 ends at the bottom left). The engines that
// change an image in place also turn its alpha channel, with background 0 (transparent),
// through the 8-bit counterpart of the engine, so an image never keeps an alpha channel
// of the wrong size.
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"
#include "core/ieprogress.h"

class TIEBitmap;
class TObject;

// True when Angle has no fractional part and its integer part is divisible by 90.
bool IsMultipleOf90(double Angle);

// Quarter turns of Source into Dest (height x width of Source, its pixel format and
// palette; the alpha channel is not touched). Clockwise: Dest(x, y) = Source(y, H-1-x);
// counterclockwise: Dest(x, y) = Source(W-1-y, x). Every pixel format is handled by all
// four; the names say which engines call them.
void Rotate90CW24(TIEBitmap* Source, TIEBitmap* Dest);
void Rotate90CW8(TIEBitmap* Source, TIEBitmap* Dest);
void Rotate90CCW24(TIEBitmap* Source, TIEBitmap* Dest);
void Rotate90CCW8(TIEBitmap* Source, TIEBitmap* Dest);
// Half turn of Source into Dest (same size, format and palette).
void Rotate180(TIEBitmap* Source, TIEBitmap* Dest);

// Direction 0 mirrors left to right, 1 top to bottom; other values do nothing. Every
// pixel format; the alpha channel is mirrored the same way.
void FlipBitmap(TIEBitmap* Bitmap, uint8_t Direction);

// Nearest-neighbour rotation of any pixel format into a new W' x H' image
// (W' = Round(|cos a x W| + |sin a x H|), H' likewise), the uncovered area filled with
// Background (a TColor for colour formats, the value for grey and index formats, 0 or
// not 0 for ie1g). Multiples of 90 are exact quarter or half turns.
void RotatePlain(TIEBitmap* Bitmap, double Background, const TIEProgressEvent& OnProgress, TObject* Sender,
                 double Angle);
// The same into Dest, which is sized here; Source is left alone (its alpha channel is
// not turned).
void RotateToBitmap(TIEBitmap* Source, TIEBitmap* Dest, double Background, const TIEProgressEvent& OnProgress,
                    TObject* Sender, double Angle);

// Three-shear rotation of an ie24RGB image (ie1g goes to Rotate1Bit, white background
// when the colour's three channels are all non-zero; other formats to RotatePlain with
// the colour). The result is W3 x H2 pixels.
void RotateShear24(TIEBitmap* Bitmap, bool Antialias, const TIEProgressEvent& OnProgress, TObject* Sender,
                   TIERGBPixel Background, double Angle);
// The same for ie8g and ie8p images; other formats are left unchanged.
void RotateShear8(TIEBitmap* Bitmap, bool Antialias, uint8_t Background, const TIEProgressEvent& OnProgress,
                  TObject* Sender, double Angle);

// Nearest-neighbour turn of an ie1g image (uncovered area white or black) and of an
// 8-bit image (uncovered area Background; other formats are left unchanged).
void Rotate1Bit(TIEBitmap* Bitmap, bool WhiteBackground, const TIEProgressEvent& OnProgress, TObject* Sender,
                double Angle);
void Rotate8BitNearest(TIEBitmap* Bitmap, uint8_t Background, double Angle);

// Resampling rotation: Mode 1 bilinear, 2 bicubic (other modes do nothing). The picture
// is framed by 3 pixels of background, turned, and the frame's width is cut off again.
// ie24RGB for the first, ie8g and ie8p for the second; other formats are left unchanged.
void RotateInterpolated24(TIEBitmap* Bitmap, TColor Background, int32_t Mode, const TIEProgressEvent& OnProgress,
                          TObject* Sender, double Angle);
void RotateInterpolated8(TIEBitmap* Bitmap, uint8_t Background, int32_t Mode, double Angle);

// Smallest inclusive rectangle holding every pixel whose alpha is not 0; the whole image
// without an alpha channel; (width, height, -1, -1) when every alpha value is 0.
void GetAlphaBounds(TIEBitmap* Bitmap, int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom);
