// THash1: a small hash set of 32-bit values with one caller pointer per bucket.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class THash1Item {
public:
    int32_t Value = 0;
    THash1Item* Next = nullptr;
    void* Data = nullptr;
};

class THash1 {
public:
    explicit THash1(int32_t bits);
    THash1(const THash1&) = delete;
    THash1& operator=(const THash1&) = delete;

    int32_t BucketOf(int32_t value) const { return value & (BucketCount - 1); }
    // Adds the value; false when it is already held. bucket receives the value's bucket and
    // newItem the chain item made for it (nullptr when it was stored in the bucket itself).
    bool InsertEx(int32_t value, int32_t& bucket, THash1Item*& newItem);
    bool Insert(int32_t value);

    int32_t Bits;
    int32_t BucketCount;
    // Per bucket: the value held directly (state 1).
    std::vector<int32_t> Values;
    // Per bucket: the first item of the chain (state 2).
    std::vector<THash1Item*> Chains;
    // Per bucket: 0 empty, 1 one value in Values, 2 a chain in Chains.
    std::vector<uint8_t> States;
    // Per bucket: a pointer of the caller's, nullptr at start.
    std::vector<void*> BucketData;
    int32_t Count = 0;

private:
    THash1Item* NewItem(int32_t value);
    std::vector<std::unique_ptr<THash1Item>> items_;
};
