// A quicksort over any indexed items, through two callbacks.
#pragma once

#include <functional>

#include "platform/rtl/types.h"

// Sorts items 0..Count-1: Compare(I, J) is negative, zero or positive as item I comes
// before, with or after item J; Exchange(I, J) swaps them. The pivot is followed by index
// as it moves. Indexes stay within 0..Count-1 even for an inconsistent Compare.
void QuickSortItems(Integer Count, const std::function<void(Integer I, Integer J)>& Exchange,
                    const std::function<Integer(Integer I, Integer J)>& Compare);
