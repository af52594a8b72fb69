// Pixel-format conversion of a 6000 x 4000 ie24RGB picture to ie8g, to ie1g (ordered
// dither) and to ieCMYK, with both images in memory or both in temporary files.
// Reports megapixels per second. Run by hand: build/bench/bench_convert
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/iebitmap.h"

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

std::unique_ptr<TIEBitmap> MakeImage(TIEPixelFormat format, bool inFile) {
    auto image = std::make_unique<TIEBitmap>();
    if (inFile) image->MemoryThreshold = 0;
    image->Allocate(kWidth, kHeight, format);
    return image;
}

// A photo-like mix: smooth gradients with some per-pixel variation.
void FillSource(TIEBitmap& image) {
    for (int32_t y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint8_t*>(image.GetScanline(y));
        for (int32_t x = 0; x < kWidth; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 255 / kWidth);
            row[3 * x + 1] = static_cast<uint8_t>(y * 255 / kHeight);
            row[3 * x + 2] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
        }
    }
}

void Run(benchmark::State& state, TIEPixelFormat to, bool inFile) {
    auto source = MakeImage(ie24RGB, inFile);
    FillSource(*source);
    auto target = MakeImage(to, inFile);
    target->MonoConversion = 0;  // ordered dither for ie1g
    if (source->IsEmpty() || target->IsEmpty()) {
        state.SkipWithError("allocation failed");
        return;
    }
    for (auto _ : state) {
        target->CopyConvertingPixelFormat(source.get());
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(inFile ? "temporary file" : "memory");
}

}  // namespace

BENCHMARK_CAPTURE(Run, To8g_Memory, ie8g, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Run, To1gDither_Memory, ie1g, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Run, ToCMYK_Memory, ieCMYK, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Run, To8g_File, ie8g, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Run, To1gDither_File, ie1g, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Run, ToCMYK_File, ieCMYK, true)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
