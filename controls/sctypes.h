// Enumerations and module globals shared by the styled controls. The order of every
// enumeration is part of the form-stream format (values are stored by name).
#pragma once

#include <cstdint>

#include "platform/gfx/color.h"

enum TFrameStyleEx : uint8_t {
    fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup,
    fsFlatBold, fsFlatRounded
};
// The subrange fsNone .. fsFlatBold; fsFlatRounded is only a border style of labels, panels
// and progress bars, and the frame painters ignore it.
using TFrameStyle = TFrameStyleEx;

enum TSide : uint8_t { sdLeft, sdTop, sdRight, sdBottom };
// A set of TSide: bit 1 left, 2 top, 4 right, 8 bottom.
using TSides = uint8_t;
constexpr TSides SideBit(TSide s) { return static_cast<TSides>(1u << s); }
constexpr bool HasSide(TSides sides, TSide s) { return (sides & SideBit(s)) != 0; }
constexpr TSides AllSides = 15;

enum TFramingPreference : uint8_t { fpCustomFraming, fpXPThemes };
enum TGradientDirection : uint8_t {
    gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
    gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};
enum TTextStyle : uint8_t { tsNormal, tsRaised, tsRecessed, tsShadow };
enum TOrientation : uint8_t { orHorizontal, orVertical };
enum TBarStyle : uint8_t { bsTraditional, bsLED, bsGradient };
enum TAlignmentVertical : uint8_t { avTop, avCenter, avBottom };
enum TScHotTrackColorType : uint8_t { htctComplement, htctActual };
enum TScGradientColorStyle : uint8_t { gcsSystem, gcsMSOffice, gcsCustom };
enum TScVisualStyle : uint8_t { vsClassic, vsWinXP, vsGradient };
enum TScAboutInfo : uint8_t { aiScComponents };

// Text-drawing flags for taLeftJustify, taRightJustify, taCenter (left 0, right 2, centre 1).
constexpr uint32_t ScAlignmentFlags[3] = {0, 2, 1};

// True when the screen has no palette limit; set at start-up.
extern bool DisplayHasFullColor;
// The desktop colour scheme (0 blue, 1 olive, 2 silver); read at start-up.
extern uint8_t CurrentXPColorScheme;
// Milliseconds of keyboard silence after which incremental search starts afresh.
extern int32_t IncrementalSearchDelay;
