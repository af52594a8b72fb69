// Pixel records and the small per-pixel routines every part of the library calls:
// building and comparing colours, grey levels, clamping, ordering and the HSL model.
#pragma once

#include <cstdint>

// One 24-bit pixel in memory order blue, green, red: the pixel of ie24RGB rows and the
// entry of 256-colour palettes.
#pragma pack(push, 1)
struct TIERGBPixel {
    uint8_t b;
    uint8_t g;
    uint8_t r;
};

// One 48-bit pixel: three 16-bit words red, green, blue (ieRGB48 rows).
struct TIERGB48Pixel {
    uint16_t r;
    uint16_t g;
    uint16_t b;
};
#pragma pack(pop)
static_assert(sizeof(TIERGBPixel) == 3);
static_assert(sizeof(TIERGB48Pixel) == 6);

inline bool operator==(const TIERGBPixel& a, const TIERGBPixel& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool operator==(const TIERGB48Pixel& a, const TIERGB48Pixel& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Percentages of red, green and blue in an 8-bit grey level; the library's start-up sets
// them to 21, 71 and 8, and every grey conversion reads them at the time of the call.
extern int32_t IEGrayWeightR;
extern int32_t IEGrayWeightG;
extern int32_t IEGrayWeightB;

// TColor of the framework: $00BBGGRR or a system colour (same alias as platform/gfx).
using TColor = int32_t;

int32_t CeilInt(long double x);
int32_t FloorInt(long double x);
uint32_t PackFourBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
TIERGBPixel MakeRGBPixel(uint8_t R, uint8_t G, uint8_t B);
// The pixel read as an integer $00RRGGBB (the form a pixel passed by value has).
uint32_t RGBPixelToInt(const TIERGBPixel& p);
TIERGBPixel IntToRGBPixel(uint32_t v);
int32_t RGBPixelToGray(const TIERGBPixel& p);
uint32_t SwapRedBlue(uint32_t c);
// System colours resolved first; red from byte 0, green from byte 1, blue from byte 2.
TIERGBPixel TColorToRGBPixel(TColor color);
// $AARRGGBB, the colour form of the antialiased canvas.
uint32_t TColorToARGB(TColor color, uint8_t alpha);
double FloatMin(double a, double b);
double FloatMax(double a, double b);
int32_t IntMax(int32_t a, int32_t b);
int32_t IntMin(int32_t a, int32_t b);
int32_t ClampInt(int32_t v, int32_t low, int32_t high);
uint8_t ClampByte(int32_t v);
void SwapInt(int32_t& a, int32_t& b);
void SwapByte(uint8_t& a, uint8_t& b);
bool SameRGB(uint32_t a, uint32_t b);
void OrderRectCoords(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
void RGBToHSL(const TIERGBPixel& p, double& H, double& S, double& L);
TIERGBPixel HSLToRGB(double H, double S, double L);
