// The largest image the readers agree to decode, shared by all of them.
//
// A header announces a size before any pixel arrives, and a few hundred bytes can claim
// 65500 x 65500 pixels: allocating that first and finding out later that the data are
// missing would take gigabytes of memory or temporary disk for nothing. Readers compare
// the announced size with this limit before they allocate and set the abort flag beyond
// it. Reading parameters only is never limited.
//
// The default, 2^30 pixels (for example 32768 x 32768), keeps the largest 24-bit image
// at 3 GiB, which memory or the temporary file still holds on an ordinary desktop, and
// lets every camera picture and most scanned or stitched panoramas through. Callers with
// less room (or more) set their own value; 0 or less means no limit.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int64_t kIEDefaultMaxImagePixels = int64_t{1} << 30;

// Read by readers on any thread.
extern std::atomic<int64_t> IEMaxImagePixels;

// True when an image of Width x Height pixels may be decoded (both sides positive and the
// product within IEMaxImagePixels).
bool IEImageSizeAllowed(int64_t Width, int64_t Height);
