// The X11 display backend: real top-level windows for the forms of platform/ui, drawn
// from their surfaces, with input, cursors, the clipboard selection and the event wait.
// This header keeps Xlib out of its users; platform/x11/x11display.h has the details.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/backend.h"

// A backend on the named display (empty: $DISPLAY); nil when it cannot be opened.
std::unique_ptr<TUIBackend> OpenX11Backend(const std::string& DisplayName = {});

// Makes the UI layer pick the X11 backend on first use when DISPLAY is set; programs
// call it once at start-up, before the first form is shown.
void RegisterX11Backend();
