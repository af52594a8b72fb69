// Text through FreeType and fontconfig: logical fonts mapped to installed faces, glyphs
// drawn with the context's text colour, background and alignment, extents and metrics,
// and the DrawText layout (alignment, word breaks, ellipses, prefixes, tabs).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/dc.h"
#include "platform/rtl/types.h"

enum : uint32_t { TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
                  TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256 };
enum : uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : uint32_t { DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
                  DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
                  DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
                  DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000,
                  DT_WORD_ELLIPSIS = 0x40000 };
enum : uint8_t { TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4, TMPF_DEVICE = 8 };

struct TTextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

// Text is UTF-8; the "W" forms take UTF-16 as the stored formats hold it.
bool TextOut(HDC dc, int32_t x, int32_t y, const std::string& text);
bool TextOutW(HDC dc, int32_t x, int32_t y, const std::u16string& text);
bool ExtTextOut(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::string& text);
bool GetTextExtentPoint32(HDC dc, const std::string& text, TSize* size);
bool GetTextExtentPoint32W(HDC dc, const std::u16string& text, TSize* size);
bool GetTextMetrics(HDC dc, TTextMetric* metric);
uint32_t SetTextAlign(HDC dc, uint32_t align);
uint32_t GetTextAlign(HDC dc);
// Returns the height of the text drawn (or measured with DT_CALCRECT, which also sets
// the rectangle's right and bottom).
int32_t DrawText(HDC dc, const std::string& text, TRect* rect, uint32_t format);
// Tab positions in pixels from origin; none given: every 8 average character widths.
TSize TabbedTextOut(HDC dc, int32_t x, int32_t y, const std::string& text, const int32_t* tabStops,
                    int32_t tabCount, int32_t tabOrigin);

// The installed font file that a face name, weight and slant map to (for tests and
// diagnostics).
std::string ResolveFontFile(const std::string& faceName, bool bold, bool italic);
