// Font, text and small utilities of the styled controls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/canvas.h"
#include "platform/gfx/gdiobj.h"
#include "platform/rtl/types.h"

// A font like Font turned by Angle degrees; the caller owns (and deletes) the handle.
HFONT CreateRotatedFont(TFont& Font, int32_t Angle);
bool IsTrueTypeFont(TFont& Font);
int32_t FontLineHeight(TFont& Font);
int32_t AverageCharWidth(TFont& Font);

int32_t CountChar(char Ch, const std::string& S);
TRect CenterRectIn(const TRect& Rect, int32_t Width, int32_t Height);
inline int32_t MinInt(int32_t A, int32_t B) { return A < B ? A : B; }
inline int32_t MaxInt(int32_t A, int32_t B) { return A > B ? A : B; }

// The Windows version this platform reports: platform 2 (NT family), version 6.1, so
// every kind of WindowsVersionIs is False. Tests may change it.
struct TScWindowsVersion {
    int32_t Platform = 2;
    int32_t Major = 6;
    int32_t Minor = 1;
};
TScWindowsVersion& ReportedWindowsVersion();
// Kind 0 Windows 95, 1 NT 4 or older, 2 Windows 98, 3 Windows Me, 4 Windows 2000,
// 5 Windows XP, 6 Windows Server 2003.
bool WindowsVersionIs(int32_t Kind);
