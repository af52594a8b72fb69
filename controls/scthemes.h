// What the desktop tells the styled controls about its look: visual styles, the element
// colours of the visual-style engine and the colour-scheme name. This platform has no
// visual-style engine and no registry, so by default styles are off and the scheme name is
// empty (scheme 0); tests and a future themed backend fill the hooks in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/sctypes.h"
#include "platform/gfx/color.h"

struct TScThemePlatform {
    bool VisualStylesEnabled = false;
    // The "ColorName" value of the "ThemeManager" section; unset reads as empty.
    std::function<std::string()> ReadColorName;
    // An element colour of the visual-style engine by ThemeElementColor kind (0..6).
    std::function<TColor(uint8_t Kind)> ElementColor;
    // Paints the normal combo-box drop-down button into a canvas of 17 x 21 (0, 0, 16, 20).
    std::function<void(class TCanvas& Canvas)> DrawComboDropDown;
};
TScThemePlatform& ThemePlatform();

bool ThemesEnabled();
TColor ThemeElementColor(uint8_t Kind);
uint8_t ReadXPColorScheme();
void GetXPGradientColors(TScGradientColorStyle Style, TColor& StartColor, TColor& StopColor);
// Sets DisplayHasFullColor and CurrentXPColorScheme; runs once (later calls do nothing).
void InitializeScCommon();
