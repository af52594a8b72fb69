// Errors raised by the raster engine.
#pragma once

#include <string>

#include "platform/rtl/sysutils.h"

// A bitmap or device context that cannot be created (size beyond what memory holds).
class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception(std::string("Out of system resources")) {}
    explicit EOutOfResources(const std::string& message) : Exception(message) {}
};

// A graphic operation that the object cannot perform (for example an unknown format).
class EInvalidGraphic : public Exception {
public:
    explicit EInvalidGraphic(const std::string& message) : Exception(message) {}
};
