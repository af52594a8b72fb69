/*
 * Hash set of 32-bit values in 2^bits buckets picked by the low bits. A bucket starts empty, holds
 * its first value inline, and on the first collision turns into a chain of items owned by items_,
 * which stay alive as long as the set.
 */
#include "core/iehash.h"

THash1::THash1(int32_t bits)
    : Bits(bits),
      BucketCount(1 << bits),
      Values(BucketCount, 0),
      Chains(BucketCount, nullptr),
      States(BucketCount, 0),
      BucketData(BucketCount, nullptr) {}

THash1Item* THash1::NewItem(int32_t value) {
    items_.push_back(std::make_unique<THash1Item>());
    items_.back()->Value = value;
    return items_.back().get();
}

bool THash1::InsertEx(int32_t value, int32_t& bucket, THash1Item*& newItem) {
    newItem = nullptr;
    bucket = BucketOf(value);
    switch (States[bucket]) {
        case 0:
            Values[bucket] = value;
            States[bucket] = 1;
            break;
        // With bits 4, values 3 and 19 both land in bucket 3: the inline 3 is moved into a chain
        // head that takes over the bucket's caller pointer, and 19 becomes newItem after it.
        case 1: {
            if (Values[bucket] == value) return false;
            newItem = NewItem(value);
            THash1Item* held = NewItem(Values[bucket]);
            held->Next = newItem;
            held->Data = BucketData[bucket];
            Chains[bucket] = held;
            States[bucket] = 2;
            break;
        }
        default: {
            // Walks to the tail, returning early on a duplicate.
            THash1Item* node = Chains[bucket];
            for (;;) {
                if (node->Value == value) return false;
                if (!node->Next) break;
                node = node->Next;
            }
            newItem = NewItem(value);
            node->Next = newItem;
            break;
        }
    }
    // Counted only when a value was really added.
    ++Count;
    return true;
}

bool THash1::Insert(int32_t value) {
    int32_t bucket;
    THash1Item* item;
    return InsertEx(value, bucket, item);
}
