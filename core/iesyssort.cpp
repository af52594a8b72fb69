/*
 * Sorts by a Hoare-style partition around the middle item, touching items only through the Compare
 * and Exchange callbacks.
 */
#include "core/iesyssort.h"

namespace {
void QuickSortRange(Integer Left, Integer Right, const std::function<void(Integer, Integer)>& Exchange,
                    const std::function<Integer(Integer, Integer)>& Compare) {
    const Integer Low = Left, High = Right;
    Integer I;
    do {
        I = Left;
        Integer J = Right;
        // P is an index, not a copied value, so Compare always reads the pivot item wherever it
        // currently is.
        Integer P = Left + (Right - Left) / 2;
        do {
            // The bounds never stop a consistent comparison: the pivot does that first.
            while (I < High && Compare(I, P) < 0) ++I;
            while (J > Low && Compare(J, P) > 0) --J;
            if (I <= J) {
                // When an exchange moves the pivot item, P follows it to its new index.
                if (I == P) P = J;
                else if (J == P) P = I;
                Exchange(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        if (Left < J) QuickSortRange(Left, J, Exchange, Compare);
        Left = I;
    } while (I < Right);
}
}  // namespace

void QuickSortItems(Integer Count, const std::function<void(Integer I, Integer J)>& Exchange,
                    const std::function<Integer(Integer I, Integer J)>& Compare) {
    if (Count > 0) QuickSortRange(0, Count - 1, Exchange, Compare);
}
