/*
 * Reads system memory through sysinfo and /proc/meminfo, caps every allocation at IEMaxBlockSize
 * and implements the three allocator pairs. AllocLargeBlock stores a one-byte origin tag just
 * before the pointer it returns, so its blocks must go back through FreeLargeBlock, which reads
 * that tag. Global blocks are zeroed by calloc; TryGetMem memory is not.
 */
#include "core/iememory.h"

#include <sys/sysinfo.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/iesizes.h"

namespace {

constexpr int64_t kLargeBlockHeapLimit = 1048576;

bool SizeAllowed(int64_t size) {
    return size >= 0 && size <= IEMaxBlockSize();
}

// Scans lines of the form "key value unit", where MemAvailable is given in KiB; -1 when the file
// cannot be read or has no such entry.
int64_t MemAvailableFromProc() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kib;
    std::string unit;
    while (in >> key >> kib) {
        std::getline(in, unit);
        if (key == "MemAvailable:") return kib * 1024;
    }
    return -1;
}

}  // namespace

int64_t GetPhysicalMemory(bool available) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    if (available) {
        int64_t avail = MemAvailableFromProc();
        if (avail >= 0) return avail;
        // Without MemAvailable the free RAM is used, which leaves out reclaimable cache and so
        // gives a smaller figure.
        return int64_t(info.freeram) * info.mem_unit;
    }
    return int64_t(info.totalram) * info.mem_unit;
}

int64_t IEMaxBlockSizeOverride = -1;

int64_t IEMaxTotalMemory() {
    // Computed once, on the first call: RAM plus swap, capped at IEMaxBufferSize, and
    // IEMaxBufferSize itself when sysinfo fails or reports nothing.
    static const int64_t limit = [] {
        struct sysinfo info {};
        if (sysinfo(&info) != 0) return IEMaxBufferSize;
        int64_t total = (int64_t(info.totalram) + int64_t(info.totalswap)) * info.mem_unit;
        return total > 0 && total < IEMaxBufferSize ? total : IEMaxBufferSize;
    }();
    return limit;
}

int64_t IEMaxBlockSize() {
    return IEMaxBlockSizeOverride != -1 ? IEMaxBlockSizeOverride : IEMaxTotalMemory();
}

void* AllocGlobalBlock(int64_t size) {
    if (!SizeAllowed(size)) return nullptr;
    // A zero size still takes one byte, so success always gives a non-null pointer.
    return std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
}

void FreeGlobalBlock(void*& block) {
    std::free(block);
    block = nullptr;
}

void* AllocLargeBlock(int64_t size) {
    int64_t total;
    if (size < 0 || !IECheckedAdd(size, 4, total) || !SizeAllowed(total)) return nullptr;
    uint8_t* real = nullptr;
    uint8_t tag = 0;
    if (total < kLargeBlockHeapLimit) real = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(total)));
    if (!real) {
        real = static_cast<uint8_t*>(AllocGlobalBlock(total));
        tag = 1;
    }
    if (!real) return nullptr;
    // The caller gets real + 1, so FreeLargeBlock steps back one byte to find both the tag and the
    // start to free; tag 1 marks a global block, 0 a heap block.
    real[0] = tag;
    return real + 1;
}

void FreeLargeBlock(void*& block) {
    if (!block) return;
    void* real = static_cast<uint8_t*>(block) - 1;
    if (*static_cast<uint8_t*>(real) == 1)
        FreeGlobalBlock(real);
    else
        std::free(real);
    block = nullptr;
}

void TryGetMem(void*& block, int64_t size) {
    // A zero size takes one byte here as well, so success is never nullptr.
    block = SizeAllowed(size) ? std::malloc(size > 0 ? static_cast<size_t>(size) : 1) : nullptr;
}

void FreeMem(void*& block) {
    std::free(block);
    block = nullptr;
}
