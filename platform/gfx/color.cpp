/*
 * Keeps one table of system colours, indexed by the COLOR_ constants and filled with fixed RGB
 * values the first time it is used. Each entry is read and written on its own through GetSysColor
 * and SetSysColor. ColorToRGB turns a framework TColor into a plain RGB value: a colour whose top
 * byte is 0xFF refers to a system colour, and its low byte is the table index.
 */
#include "platform/gfx/color.h"

#include <array>
#include <atomic>

namespace {

// A light desktop scheme; there is no desktop to ask, so the values are fixed here.
struct SysColorTable {
    // Each entry is atomic, so one entry can be read and written from different threads without
    // tearing; the table as a whole is not updated together.
    std::array<std::atomic<TColorRef>, COLOR_ENDCOLORS> t;
    SysColorTable();
};

// The function-local static builds the table on the first call, and C++ makes that first
// initialisation thread-safe.
std::array<std::atomic<TColorRef>, COLOR_ENDCOLORS>& SysColors() {
    static SysColorTable table;
    return table.t;
}

SysColorTable::SysColorTable() {
        // Indices not set below keep 0, which is black.
        for (auto& c : t) c = 0;
        auto set = [this](int i, uint8_t r, uint8_t g, uint8_t b) { t[i] = static_cast<TColorRef>(RGB(r, g, b)); };
        set(COLOR_SCROLLBAR, 200, 200, 200);
        set(COLOR_BACKGROUND, 0, 0, 0);
        set(COLOR_ACTIVECAPTION, 153, 180, 209);
        set(COLOR_INACTIVECAPTION, 191, 205, 219);
        set(COLOR_MENU, 240, 240, 240);
        set(COLOR_WINDOW, 255, 255, 255);
        set(COLOR_WINDOWFRAME, 100, 100, 100);
        set(COLOR_MENUTEXT, 0, 0, 0);
        set(COLOR_WINDOWTEXT, 0, 0, 0);
        set(COLOR_CAPTIONTEXT, 0, 0, 0);
        set(COLOR_ACTIVEBORDER, 180, 180, 180);
        set(COLOR_INACTIVEBORDER, 244, 247, 252);
        set(COLOR_APPWORKSPACE, 171, 171, 171);
        set(COLOR_HIGHLIGHT, 0, 120, 215);
        set(COLOR_HIGHLIGHTTEXT, 255, 255, 255);
        set(COLOR_BTNFACE, 240, 240, 240);
        set(COLOR_BTNSHADOW, 160, 160, 160);
        set(COLOR_GRAYTEXT, 109, 109, 109);
        set(COLOR_BTNTEXT, 0, 0, 0);
        set(COLOR_INACTIVECAPTIONTEXT, 0, 0, 0);
        set(COLOR_BTNHIGHLIGHT, 255, 255, 255);
        set(COLOR_3DDKSHADOW, 105, 105, 105);
        set(COLOR_3DLIGHT, 227, 227, 227);
        set(COLOR_INFOTEXT, 0, 0, 0);
        set(COLOR_INFOBK, 255, 255, 225);
        set(COLOR_HOTLIGHT, 0, 102, 204);
        set(COLOR_GRADIENTACTIVECAPTION, 185, 209, 234);
        set(COLOR_GRADIENTINACTIVECAPTION, 215, 228, 242);
        set(COLOR_MENUHILIGHT, 51, 153, 255);
        set(COLOR_MENUBAR, 240, 240, 240);
}

}  // namespace

TColorRef GetSysColor(int32_t index) {
    // An index out of range reads as 0 instead of touching the array.
    if (index < 0 || index >= COLOR_ENDCOLORS) return 0;
    return SysColors()[index].load();
}

void SetSysColor(int32_t index, TColorRef value) {
    if (index < 0 || index >= COLOR_ENDCOLORS) return;
    // The top byte is masked off, so the table only ever holds plain RGB values.
    SysColors()[index] = value & 0xFFFFFF;
}

TColorRef ColorToRGB(TColor color) {
    const uint32_t v = static_cast<uint32_t>(color);
    // Only the low byte is used as the index: 0xFF000005 reads entry 5, and bits 8..23 are
    // ignored.
    if ((v & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int32_t>(v & 0xFF));
    // Other values just lose their top byte: 0x01123456 gives 0x123456.
    return v & 0xFFFFFF;
}
