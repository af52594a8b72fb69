// Bilevel pages for the CCITT tests: packed rows (most significant bit first, 1 = black
// as the encoders see them), encoding whole pages and decoding them back.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ccitttest {

struct TPage {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowBytes = 0;  // 32-bit aligned, as the encoders expect
    std::vector<uint8_t> Bits;

    TPage(int32_t w, int32_t h) : Width(w), Height(h), RowBytes((w + 31) / 32 * 4), Bits(size_t(RowBytes) * h) {}
    uint8_t* Row(int32_t y) { return Bits.data() + size_t(y) * RowBytes; }
    const uint8_t* Row(int32_t y) const { return Bits.data() + size_t(y) * RowBytes; }
    bool Get(int32_t x, int32_t y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void Set(int32_t x, int32_t y, bool v)
    {
        uint8_t& b = Row(y)[x >> 3];
        const auto m = static_cast<uint8_t>(0x80 >> (x & 7));
        b = v ? (b | m) : (b & ~m);
    }
    // Sets every bit past Width in each row (the encoders must not look at them).
    void FillPadding(bool v)
    {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = Width; x < RowBytes * 8; ++x) Set(x, y, v);
    }
};

// Pages of different character: noise, text-like blocks with long runs, stripes.
inline TPage MakePage(const std::string& kind, int32_t w, int32_t h, uint32_t seed)
{
    TPage p(w, h);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            bool v = false;
            if (kind == "noise") v = rng() & 1;
            else if (kind == "black") v = true;
            else if (kind == "alternate") v = (x + y) & 1;
            else if (kind == "stripes") v = (x / 3 + y / 2) % 4 == 0;
            else if (kind == "blocks") v = ((x / 37) * 7 + (y / 11) * 3) % 5 == 0 && (x % 37) > 4;
            else if (kind == "firstblack") v = x == 0 || (x > w / 2 && y % 3 == 0);
            p.Set(x, y, v);
        }
    if (kind == "sparse") {
        for (int32_t i = 0; i < w * h / 200 + 1; ++i) p.Set(rng() % w, rng() % h, true);
    }
    return p;
}

}  // namespace ccitttest
