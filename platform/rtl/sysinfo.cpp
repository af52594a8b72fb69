/*
 * Reads machine facts from Linux interfaces: the sysfs CPU tree for core counts, /proc/meminfo and
 * sysinfo(2) for memory, and the cpuid instruction for processor features. Each query falls back
 * to a simpler source or a fixed answer instead of throwing.
 */
#include "platform/rtl/sysinfo.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <utility>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace fs = std::filesystem;

namespace {
bool ReadInt(const fs::path& File, long& Value) {
    std::ifstream In(File);
    // False when the file cannot be opened or does not start with an integer.
    return static_cast<bool>(In >> Value);
}
}  // namespace

Integer CountPhysicalCores(const std::string& SysfsCpuDir) {
    std::set<std::pair<long, long>> Cores;
    std::error_code Ec;
    // The error_code overloads end the loop quietly on an unreadable directory, leaving whatever
    // was counted so far.
    for (fs::directory_iterator It(SysfsCpuDir, Ec), End; !Ec && It != End; It.increment(Ec)) {
        const std::string Name = It->path().filename().string();
        // Only "cpu" followed by digits passes, such as cpu0 and cpu12; cpufreq, cpuidle and a
        // bare "cpu" are skipped.
        if (Name.size() < 4 || Name.compare(0, 3, "cpu") != 0 ||
            Name.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        long Online = 1;
        // A missing online file counts as online; only an explicit 0 skips the processor.
        if (ReadInt(It->path() / "online", Online) && Online == 0) continue;
        long Package = 0, Core = 0;
        if (!ReadInt(It->path() / "topology" / "core_id", Core)) continue;
        ReadInt(It->path() / "topology" / "physical_package_id", Package);
        // The set removes duplicates: two hardware threads of one core share a (package, core)
        // pair and count once.
        Cores.emplace(Package, Core);
    }
    return static_cast<Integer>(Cores.size());
}

Integer GetPhysicalCoreCount() {
    Integer N = CountPhysicalCores("/sys/devices/system/cpu");
    if (N <= 0) N = static_cast<Integer>(std::thread::hardware_concurrency());
    return N > 0 ? N : 1;
}

Int64 GetPhysicalMemorySize(bool Available) {
    if (Available) {
        // MemAvailable counts reclaimable caches, which free memory alone misses.
        std::ifstream In("/proc/meminfo");
        std::string Key;
        long long KiB;
        std::string Unit;
        while (In >> Key >> KiB >> Unit)
            if (Key == "MemAvailable:") return static_cast<Int64>(KiB) * 1024;
    }
    struct sysinfo Info;
    if (::sysinfo(&Info) != 0) return 0;
    // A mem_unit of 0 is treated as 1 byte.
    const UInt64 Unit = Info.mem_unit ? Info.mem_unit : 1;
    return static_cast<Int64>((Available ? UInt64(Info.freeram) + Info.bufferram : UInt64(Info.totalram)) * Unit);
}

bool CpuSupportsMMX() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned A, B, C, D;
    // Tests bit 23 of EDX from cpuid leaf 1; false when __get_cpuid reports that leaf as
    // unsupported.
    return __get_cpuid(1, &A, &B, &C, &D) && (D & (1u << 23)) != 0;
#else
    return false;
#endif
}
