// Cursor images: the standard cursors of the screen's cursor table and the named cursors
// the program's modules ask for, drawn here as 32 x 32 colour images with a mask (our own
// simple shapes). Loaded cursors are shared and live until the program ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/icon.h"
#include "platform/ui/controls.h"

enum : int32_t { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_UPARROW = 32516,
                 IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644, IDC_SIZENS = 32645,
                 IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649, IDC_APPSTARTING = 32650, IDC_HELP = 32651 };

// A system cursor (Module nil) by its IDC_ number; nil for another module or number.
HCURSOR LoadCursor(const void* Module, int32_t Id);
// A named cursor of the program ("ZOOMMENO", "CROCE3", "MOVEX", "ROT1", "1795",
// "SCCOMMON_HANDCURSOR" ...); nil for an unknown name.
HCURSOR LoadCursor(const void* Module, const std::string& Name);
// The image of a standard cursor number (crArrow ... crHandPoint); nil for crNone and
// numbers outside the standard set.
HCURSOR StandardCursor(TCursor Cursor);
// Shared cursors stay; a cursor made with CreateIconIndirect is destroyed.
bool DestroyCursor(HCURSOR Cursor);
