// Small images and rendered pages for the PDF writer's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "core/iebitmap.h"

namespace pdftest {

struct RGB {
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const RGB&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const RGB& C);

// A 24-bit image whose pixel (x, y) is Color(x, y).
std::unique_ptr<TIEBitmap> MakeRGB(int32_t W, int32_t H, const std::function<RGB(int32_t, int32_t)>& Color);
// A 1-bit image whose pixel (x, y) is white when White(x, y).
std::unique_ptr<TIEBitmap> MakeBilevel(int32_t W, int32_t H, const std::function<bool(int32_t, int32_t)>& White);

// A picture with distinct colours in every pixel, to catch swapped channels and shifts.
RGB Pattern(int32_t X, int32_t Y);
bool BilevelPattern(int32_t X, int32_t Y);

// A rendered page (binary PPM as pdftoppm writes it).
struct Raster {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // R, G, B
    RGB At(int32_t X, int32_t Y) const;
};
Raster ReadPPM(const std::string& Path);

// Renders every page of a PDF at Dpi with pdftoppm; one raster per page.
std::vector<Raster> RenderPages(const std::string& Pdf, int Dpi, const std::string& WorkDir);

// A TIFF-style LZW encoder (9 to 12 bit codes, most significant bit first, early change)
// for the writer's LZW hook; Data nullptr ends the data.
class TestLZWEncoder {
public:
    void Encode(const uint8_t* Data, int32_t Size, std::vector<uint8_t>& Out);
private:
    void Emit(uint32_t Code, std::vector<uint8_t>& Out);
    void Reset();
    bool Started = false;
    int32_t Prefix = -1;
    uint32_t NextCode = 258;
    int32_t Width = 9;
    uint32_t BitBuffer = 0;
    int32_t BitCount = 0;
    std::vector<int32_t> Table;  // (prefix << 8 | byte) -> code, -1 when absent
};

}  // namespace pdftest
