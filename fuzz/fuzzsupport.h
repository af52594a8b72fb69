// What the fuzz targets share: the library's start-up with a pixel limit that keeps the
// fuzzer from spending itself on huge allocations, and option bytes taken off the front
// of an input.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "codecs/ielibrarystartup.h"
#include "core/iepixellimit.h"
#include "core/ieprogress.h"

// 16 million pixels: every seed and any image a few kilobytes can describe fits.
inline constexpr int64_t kFuzzMaxImagePixels = int64_t{1} << 24;

inline void FuzzStartUp()
{
    static const bool started = [] {
        InitImageLibrary();
        IEMaxImagePixels = kFuzzMaxImagePixels;
        return true;
    }();
    (void)started;
}

// A property every input must keep; a broken one is a crash to the fuzzer.
inline void FuzzCheck(bool kept, const char* property)
{
    if (kept) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}

// The input as option bytes followed by the data proper. Missing option bytes read as 0.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte()
    {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    uint16_t Word()
    {
        const uint8_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    // The rest as a stream length (streams here count in 32 bits).
    int32_t Size32() const { return static_cast<int32_t>(size_ > INT32_MAX ? INT32_MAX : size_); }

private:
    const uint8_t* data_;
    size_t size_;
};

// A progress record with an abort flag of its own, as the I/O component hands codecs.
struct TFuzzProgress {
    std::atomic<bool> Aborted{false};
    TIEProgressRecord Record;
    TFuzzProgress() { Record.AbortFlag = &Aborted; }
};
