// Memory routines of the image core: physical memory, zero-filled global blocks and the
// large-block allocator that falls back from the heap to global blocks.
#pragma once

#include <cstdint>

// Total (available = false) or available physical memory in bytes; 0 when unknown.
int64_t GetPhysicalMemory(bool available);

// Largest block the allocators below attempt: physical memory plus swap, or
// IEMaxBlockSizeOverride when that is not -1. Larger requests fail at once instead of being
// promised by an over-committing system and lost later.
int64_t IEMaxBlockSize();
extern int64_t IEMaxBlockSizeOverride;
// Physical memory plus swap: more than this cannot be held in memory in any number of blocks.
int64_t IEMaxTotalMemory();

// Fixed, zero-filled memory; nullptr on failure.
void* AllocGlobalBlock(int64_t size);
void FreeGlobalBlock(void*& block);

// size + 4 bytes, from the heap below 1 MiB (global block when the heap fails), from a
// global block from 1 MiB on. The byte before the result tags the origin: 0 heap, 1 global.
void* AllocLargeBlock(int64_t size);
void FreeLargeBlock(void*& block);

// Heap memory (not cleared) that gives nullptr instead of failing; FreeMem returns it.
void TryGetMem(void*& block, int64_t size);
void FreeMem(void*& block);
