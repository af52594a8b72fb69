/*
 * Tests the count of physical cores against a fake CPU tree built under a scratch directory, then
 * the live core count and the total and available physical memory.
 */
#include "platform/rtl/sysinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/support.h"

namespace {
// Writes cpuN/topology with the package and core ids; the online file is written only when Online
// is 0 or more.
void AddCpu(const std::filesystem::path& Root, int N, int Package, int Core, int Online = -1) {
    const auto Dir = Root / ("cpu" + std::to_string(N));
    std::filesystem::create_directories(Dir / "topology");
    std::ofstream(Dir / "topology" / "physical_package_id") << Package << "\n";
    std::ofstream(Dir / "topology" / "core_id") << Core << "\n";
    if (Online >= 0) std::ofstream(Dir / "online") << Online << "\n";
}
}  // namespace

TEST(SysInfo, PhysicalCoresCountDistinctCoresOfOnlineProcessors) {
    testsupport::TempDir Dir;
    const auto Root = Dir.path();
    AddCpu(Root, 0, 0, 0);
    AddCpu(Root, 1, 0, 0, 1);  // the hyper-thread sibling of cpu0
    AddCpu(Root, 2, 0, 1, 1);
    AddCpu(Root, 3, 0, 1);
    AddCpu(Root, 4, 1, 0, 1);  // a second package reuses core id 0
    AddCpu(Root, 5, 1, 7, 0);  // offline
    // These entries start with "cpu" but are not processors, so the count has to skip them.
    std::filesystem::create_directories(Root / "cpufreq");
    std::filesystem::create_directories(Root / "cpuidle");
    // Three distinct (package, core) pairs are online: (0,0), (0,1) and (1,0); the offline cpu5
    // and its core 7 are left out.
    EXPECT_EQ(CountPhysicalCores(Root.string()), 3);
    // A missing root gives 0.
    EXPECT_EQ(CountPhysicalCores((Root / "none").string()), 0);
    EXPECT_GE(GetPhysicalCoreCount(), 1);
}

TEST(SysInfo, PhysicalMemory) {
    const Int64 Total = GetPhysicalMemorySize(false);
    const Int64 Available = GetPhysicalMemorySize(true);
    EXPECT_GT(Total, Int64(64) << 20);
    EXPECT_GT(Available, 0);
    EXPECT_GE(Total, Available);
}
