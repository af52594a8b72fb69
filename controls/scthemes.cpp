/*
 * Answers theme questions through hooks in one process-wide TScThemePlatform. When styles are off
 * or a hook is unset, it falls back to system colours. InitializeScCommon fills the module globals
 * once, from a memory DC compatible with the screen and from the colour-scheme name.
 */
#include "controls/scthemes.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "controls/sccolors.h"
#include "platform/gfx/dc.h"

bool DisplayHasFullColor = true;
uint8_t CurrentXPColorScheme = 0;
int32_t IncrementalSearchDelay = 1500;

TScThemePlatform& ThemePlatform()
{
    // A function-local static is created on first use and shared by every caller.
    static TScThemePlatform platform;
    return platform;
}

bool ThemesEnabled() { return ThemePlatform().VisualStylesEnabled; }

TColor ThemeElementColor(uint8_t Kind)
{
    if (!ThemesEnabled()) return clBtnFace;
    // Kinds above 6 give white without asking the engine.
    if (Kind > 6) return RGB(255, 255, 255);
    const auto& engine = ThemePlatform().ElementColor;
    return engine ? engine(Kind) : clBtnFace;
}

uint8_t ReadXPColorScheme()
{
    const auto& reader = ThemePlatform().ReadColorName;
    std::string name = reader ? reader() : std::string();
    // Upper-casing makes the scheme-name match case-insensitive.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "HOMESTEAD") return 1;
    if (name == "METALLIC") return 2;
    return 0;
}

void GetXPGradientColors(TScGradientColorStyle Style, TColor& StartColor, TColor& StopColor)
{
    static const TColor pairs[3][2] = {{RGB(227, 239, 255), RGB(153, 187, 234)},
                                       {RGB(255, 255, 237), RGB(184, 199, 146)},
                                       {RGB(249, 249, 255), RGB(189, 188, 208)}};
    if (Style == gcsMSOffice && ThemesEnabled()) {
        // A scheme value outside 0 to 2 falls back to the first row.
        const uint8_t scheme = CurrentXPColorScheme <= 2 ? CurrentXPColorScheme : 0;
        StartColor = pairs[scheme][0];
        StopColor = pairs[scheme][1];
        return;
    }
    StartColor = clWindow;
    StopColor = DarkenColor(clBtnFace, 10);
}

void InitializeScCommon()
{
    static std::once_flag once;
    std::call_once(once, [] {
        HDC screen = CreateCompatibleDC(nullptr);
        // GetDeviceCaps reports -1 for NUMCOLORS on devices with more than 8 bits per pixel, so
        // any palette display sets the flag to false.
        DisplayHasFullColor = GetDeviceCaps(screen, NUMCOLORS) == -1;
        DeleteDC(screen);
        CurrentXPColorScheme = ReadXPColorScheme();
    });
}
