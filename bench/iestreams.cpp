// Byte-at-a-time reading, the pattern of format tests and marker scanners: through the
// buffered read stream, straight from a file stream, and from a memory stream, over a
// 16 MiB file. Reports bytes per second. Run by hand: build/bench/bench_iestreams
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/iestreams.h"

namespace {

constexpr Integer kFileSize = 16 << 20;

const std::string& TestFile() {
    static const std::string Name = [] {
        std::string N = std::string(P_tmpdir) + "/bench_iestreams.bin";
        TIEWideFileStream F(N, fmCreate);
        std::vector<Byte> Block(1 << 20);
        for (size_t I = 0; I < Block.size(); ++I) Block[I] = static_cast<Byte>(I * 31);
        for (Integer Done = 0; Done < kFileSize; Done += static_cast<Integer>(Block.size()))
            F.WriteBuffer(Block.data(), static_cast<Int64>(Block.size()));
        return N;
    }();
    return Name;
}

void BufferedFromFile(benchmark::State& State) {
    TIEWideFileStream F(TestFile(), 0x20);
    for (auto _ : State) {
        F.SetPosition(0);
        TIEBufferedReadStream S(&F, static_cast<Integer>(State.range(0)), false);
        unsigned Sum = 0;
        Byte B;
        while (S.Read(&B, 1) == 1) Sum += B;
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(BufferedFromFile)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond);

void UnbufferedFile(benchmark::State& State) {
    TIEWideFileStream F(TestFile(), 0x20);
    // One system call per byte: 256 KiB are enough to show the cost.
    constexpr Integer kPart = kFileSize / 64;
    for (auto _ : State) {
        F.SetPosition(0);
        unsigned Sum = 0;
        Byte B;
        for (Integer I = 0; I < kPart && F.Read(&B, 1) == 1; ++I) Sum += B;
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * kPart);
}
BENCHMARK(UnbufferedFile)->Unit(benchmark::kMillisecond);

void MemoryStream(benchmark::State& State) {
    TMemoryStream M;
    M.LoadFromFile(TestFile());
    for (auto _ : State) {
        M.SetPosition(0);
        unsigned Sum = 0;
        Byte B;
        while (M.Read(&B, 1) == 1) Sum += B;
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * kFileSize);
}
BENCHMARK(MemoryStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
