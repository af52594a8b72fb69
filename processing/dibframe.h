// Video and device-independent bitmap frames into a TIEBitmap: uncompressed RGB and
// indexed frames of 1, 4, 8, 16, 24 and 32 bits per pixel and the common YUV
// layouts, converted to RGB with the ITU-R BT.601 equations.
#pragma once

#include <cstdint>

class TIEBitmap;

// FOURCC codes as little-endian 32-bit numbers (first character in the low byte).
constexpr uint32_t IEFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Turns one frame into bitmap. header points at a BITMAPINFOHEADER as stored (read
// byte by byte, little-endian), followed by its colour table or channel masks and,
// unless pixels is given, by the pixel data. The bitmap is allocated with the
// header's size as ie1g for 1 bit per pixel and as ie24RGB otherwise. Returns the
// header's bit count (0 for a nil header).
int32_t CopyDIBFrameToBitmap(const void* header, TIEBitmap& bitmap, const void* pixels);

// Y, U, V (0..255) to blue, green, red written at out.
void YUVToRGBPixel(int32_t y, int32_t u, int32_t v, uint8_t* out);

// The layout routines: pixels in the layout's memory order into an allocated
// ie24RGB bitmap, the first source row going to image row 0 when topDown, to the
// last image row otherwise.
void ConvertI420(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertYV12(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertYVU9(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertYUY2(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertUYVY(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertYVYU(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertIYU1(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertIYU2(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertY41P(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertY211(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
void ConvertCLJR(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown);
