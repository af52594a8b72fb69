// The per-pixel blend operations that combine a source pixel with what the destination
// already holds (layers and scaled drawing).
#pragma once

#include <cstdint>

struct TIERGBPixel;

enum TIEBlendOperation : uint8_t {
    iboNormal,
    iboAdd,
    iboDifference,
    iboDivide,
    iboMultiply,
    iboOr,
    iboAnd,
    iboXor,
    iboLighten,
    iboDarken,
    iboAverage,
    iboScreen,
    iboNegation,
    iboExclusion,
    iboOverlay,
    iboHardLight,
    iboSoftLight,
    iboSoftLight2,
    iboColorDodge,
    iboColorBurn,
    iboInverseColorDodge,
    iboInverseColorBurn,
    iboSoftDodge,
    iboSoftBurn,
    iboReflect,
    iboGlow,
    iboFreeze,
    iboHeat,
    iboSubtractive,
    iboCosine,
    iboStamp,
    iboRedChannel,
    iboGreenChannel,
    iboBlueChannel,
    iboHue,
    iboSaturation,
    iboColor,
    iboHueAndLightness,
    iboGrayAnaglyph,
    iboColorAnaglyph,
    iboOptimizedAnaglyph,
    iboEvenRows,
    iboOddRows
};

// C[i] = 64 - 64 cos(i pi / 255), rounded; the table of iboCosine.
extern int32_t CosineBlendTable[256];
void BuildCosineBlendTable();

// Combines the source pixel into the destination pixel; both point at 3 bytes blue,
// green, red. destRow is read only by iboEvenRows and iboOddRows; operations above 42
// leave the destination as it is.
void BlendPixelBGR(const uint8_t* source, uint8_t* dest, uint8_t operation, int32_t destRow);

void BlendPixelOp(const TIERGBPixel& source, TIERGBPixel& dest, uint8_t operation,
                  int32_t destRow);
