// Whole-image and row helpers at the level of pixel formats: grey conversion of rows,
// two-colour reduction, nearest palette entries, bit-run copies of bit-packed rows,
// inversion and the table that expands 1-bit pixels to 24-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/iepixelhelpers.h"
#include "core/ieprogress.h"

class TBitmap;
class TIEBitmap;
class TObject;

// Entry b: the 8 pixels of byte b (most significant bit first) as 3 bytes 255 or 0 each.
extern uint8_t MonoExpandTable[256][24];
void BuildMonoExpandTable();

// Grey = (R x IEGrayWeightR + G x IEGrayWeightG + B x IEGrayWeightB) div 100 in all three
// bytes of the ie24RGB pixels of columns left..right-1, rows top..bottom-1.
void ConvertRowsToGray(TIEBitmap* image, int32_t left, int32_t top, TObject* proc, const TIEProgressEvent& onProgress,
                       int32_t right, int32_t bottom);
// A 1-bit image of a picture of exactly two colours (bit 0 the darker one), else nullptr.
std::unique_ptr<TIEBitmap> ReduceToTwoColorBitmap(TIEBitmap* image, TIERGBPixel& colour0, TIERGBPixel& colour1);
// The first entry with the least sum of absolute channel differences; 0 for no entries.
int32_t FindNearestPaletteIndex(const TIERGBPixel* palette, int32_t count, const TIERGBPixel& colour);
// Count bits from bit sourceBit of source into dest from bit destBit (bits numbered from
// the most significant bit of the first byte); the other bits of dest stay. At most
// sourceLength - sourceBit div 8 bytes of source are read.
void CopyBitRun(uint8_t* dest, const uint8_t* source, int32_t destBit, int32_t sourceBit, int32_t count,
                int32_t sourceLength);
void CopyBitsOneByOne(uint8_t* dest, const uint8_t* source, int32_t destBit, int32_t count, int32_t sourceBit);
void InvertBytes(uint8_t* buffer, int32_t length);
// Every byte of every row (row padding included) complemented.
void InvertBitmap(TIEBitmap* image);

// Dest takes Source's size, pixel format and pixel memory (not its colour table); an
// empty Source leaves Dest 1 x 1 in Source's pixel format.
void CopyTBitmapPixels(TBitmap* Source, TBitmap* Dest);
std::unique_ptr<TBitmap> CloneTBitmap(TBitmap* Source);
// A pf1bit Source into a pf24bit Dest of its size: set bits white, clear bits black
// whatever Source's colour table says. Nothing for other formats.
void ExpandBWToRGB24(TBitmap* Source, TBitmap* Dest, TIEProgressRecord& Progress);
// The rectangle Left..Right-1, Top..Bottom-1 (Right 0: the width, Bottom 0: the height)
// as a device-independent bitmap block: the 40-byte info header (resolution from the
// DPI), the colour table, the rows bottom-up, and 4 spare bytes. Formats other than
// ie1g, ie8p, ie8g and ie24RGB go as ie24RGB. The caller owns the block; it is empty
// when the rectangle does not lie inside the image or memory runs out.
std::vector<uint8_t> _CopyBitmaptoDIBEx(TIEBitmap* Image, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                                        int32_t DpiX, int32_t DpiY);
