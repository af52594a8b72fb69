// Logical fonts resolved to FreeType faces through a name table and fontconfig, with
// GDI-style metrics and glyph rendering. Internal to platform/gfx; every call must hold
// the lock returned by FontLock().
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/gdiobj.h"

struct FT_FaceRec_;

namespace gfxtext {

std::mutex& FontLock();

// The family a requested face name stands for on this system ("" = ask fontconfig).
std::string MappedFamily(const std::string& faceName);
// Face names of legacy raster fonts, which report no TrueType flag.
bool IsRasterFontName(const std::string& faceName);

struct Metrics {
    int32_t ppem = 12;  // pixels per em
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height = 0;
    int32_t internalLeading = 0;
    int32_t aveCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t underlinePosition = 0;   // pixels below the baseline
    int32_t underlineThickness = 1;
    int32_t strikeoutPosition = 0;   // pixels above the baseline
};

// A glyph rendered as 8-bit coverage; left/top place it relative to the pen position on
// the baseline (top counts upwards).
struct Glyph {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;
    double advanceX = 0;  // pixels, along the (possibly turned) baseline
    double advanceY = 0;
};

class Font {
public:
    explicit Font(const TLogFont& lf);
    const Metrics& metrics() const { return metrics_; }
    // Advance of one code point in whole pixels (unturned).
    int32_t Advance(char32_t c);
    // Renders a code point; angle in tenths of a degree, counterclockwise.
    Glyph Render(char32_t c, int32_t angle, bool mono);
    bool TrueType() const { return trueType_; }
    const std::string& File() const { return file_; }

private:
    FT_FaceRec_* FaceFor(char32_t c, bool& synthBold, bool& synthItalic);

    TLogFont lf_;
    Metrics metrics_;
    std::string file_;
    FT_FaceRec_* face_ = nullptr;
    bool synthBold_ = false;
    bool synthItalic_ = false;
    bool trueType_ = true;
    std::vector<FT_FaceRec_*> fallbacks_;
};

// Code points of UTF-8 (invalid bytes become U+FFFD) and of UTF-16.
std::u32string DecodeUtf8(const std::string& s);
std::u32string DecodeUtf16(const std::u16string& s);

}  // namespace gfxtext
