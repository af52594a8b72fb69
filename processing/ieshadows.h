// Shadows shaped through an image's alpha channel: the soft drop shadow of a whole image,
// the shadow of a rectangle, and rounded image corners.
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"
#include "core/ieprogress.h"

class TIEBitmap;
class TObject;

// Blurs the alpha channel (sigma = radius) and moves it by the offset to make the shadow;
// with enlarge the image first grows by a margin (content centred, new area transparent)
// so the shadow fits. Intensity is a percentage. ie24RGB pixels take the shadow colour
// (semi-transparent ones are composed over it), ie1g pixels become black, other formats
// keep their pixels and get only the shadow's alpha.
void AddSoftShadow(TIEBitmap* image, int32_t offsetX, int32_t offsetY, TObject* sender,
                   const TIEProgressEvent& onProgress, const TIERGBPixel& shadowColour, bool enlarge,
                   int32_t intensity, double radius);

// A shadow of the inclusive rectangle's alpha: blurred (radius 0: the 3 by 3 "Blur"
// kernel), moved by the offset and composed around the rectangle. Returns the margin
// by which the rectangle grew.
int32_t MakeRectShadow(TIEBitmap* image, int32_t offsetX, int32_t offsetY, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const TIERGBPixel& shadowColour, int32_t intensity, double radius);

// Alpha 0 outside the four rounded corners; nothing for an empty image or a radius that is
// not above 0.
void RoundImageCorners(TIEBitmap* image, int32_t radiusX, int32_t radiusY);
