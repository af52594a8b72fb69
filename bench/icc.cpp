// Colour conversion through profiles: a 2000 x 2000 ie24RGB picture separated into CMYK
// through the built-in profile (whole image), and rows of inverted CMYK turned into BGR by
// the row conversion with and without the profiles. Reports megapixels per second.
// Run by hand: build/bench/bench_icc
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/iebitmap.h"
#include "core/ieconvertcmyk.h"
#include "core/ieicc.h"
#include "io/iecolorlayoutrows.h"
#include "platform/icc/icm.h"

namespace {

constexpr int32_t kSide = 2000;

void ConvertWholeImage(benchmark::State& state)
{
    const auto& cmykBytes = BuiltInCMYKProfile();
    TIEICC srgb, cmyk;
    srgb.LoadStandardRGB();
    cmyk.LoadFromBuffer(cmykBytes.data(), static_cast<int32_t>(cmykBytes.size()));
    for (auto _ : state) {
        state.PauseTiming();
        TIEBitmap image(kSide, kSide, ie24RGB);
        for (int32_t y = 0; y < kSide; ++y) {
            auto* row = static_cast<uint8_t*>(image.GetScanline(y));
            for (int32_t x = 0; x < kSide * 3; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(srgb.ConvertBitmap(image, ieCMYK, cmyk));
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void CMYKRows(benchmark::State& state, bool throughProfiles)
{
    CMYKThroughICC = throughProfiles;
    std::vector<uint8_t> source(size_t(kSide) * 4), dest(size_t(kSide) * 3);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 13);
    for (auto _ : state) {
        for (int32_t y = 0; y < kSide; ++y) ConvertPixelRow(source.data(), iecl_InvCMYK, dest.data(), iecl_BGR, kSide, nullptr);
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(ConvertWholeImage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CMYKRows, arithmetic, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CMYKRows, profiles, true)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
