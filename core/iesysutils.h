// The library's system, text and number helpers in one include.
#pragma once

#include "core/iesysbase64.h"
#include "core/iesysfiles.h"
#include "core/iesysinfo.h"
#include "core/iesyssort.h"
#include "core/iesystext.h"
#include "core/iesysthreadpool.h"
