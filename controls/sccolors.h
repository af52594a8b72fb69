// Colour arithmetic of the styled controls on a hue/saturation/luminance scale of 0..240.
// Every result is an RGB TColor; system colours are resolved before any channel arithmetic.
#pragma once

#include <cstdint>

#include "platform/gfx/color.h"

void ColorToHueSatLum(TColor Color, uint8_t& Hue, uint8_t& Sat, uint8_t& Lum);
uint8_t HueOfColor(TColor Color);
// The hue is read on a 0..239 scale, so a split and rebuild need not give the colour back.
TColor HueSatLumToColor(uint8_t Hue, uint8_t Sat, uint8_t Lum);

TColor DarkenColor(TColor Color, uint8_t Amount);
// Luminance may reach 255 here, so large amounts saturate to white.
TColor LightenColor(TColor Color, uint8_t Amount);
// Amount < 0 darkens, > 0 lightens; 0 returns Color untouched (even a system colour).
TColor ShiftColorLuminance(TColor Color, int32_t Amount);
// Weight 255 gives Color1, 0 gives Color2.
TColor MixColors(TColor Color1, TColor Color2, uint8_t Weight);
// Compares hue and luminance only.
bool ColorsAreSimilar(TColor Color1, TColor Color2);
TColor OppositeHueColor(TColor Color, uint8_t Lum);
