/*
 * Implements the rectangle helpers, where a rectangle with Right <= Left or Bottom <= Top counts
 * as empty.
 */
#include "platform/rtl/types.h"

#include <algorithm>

bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
    // For example, A = (0,0,10,10) and B = (5,5,20,20) give (5,5,10,10). Disjoint inputs give
    // Right <= Left, which is empty.
    TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    if (IsRectEmpty(R)) {
        Dest = TRect{};
        return false;
    }
    Dest = R;
    return true;
}

bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
    if (IsRectEmpty(A)) {
        Dest = IsRectEmpty(B) ? TRect{} : B;
    } else if (IsRectEmpty(B)) {
        Dest = A;
    } else {
        // (0,0,10,10) and (20,5,30,15) give (0,0,30,15).
        Dest = TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                     std::max(A.Bottom, B.Bottom)};
    }
    return !IsRectEmpty(Dest);
}

void OffsetRect(TRect& R, Integer DX, Integer DY) {
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

void InflateRect(TRect& R, Integer DX, Integer DY) {
    // A negative DX or DY shrinks the rectangle: (0,0,10,10) with DX = -2 becomes (2,0,8,10).
    R.Left -= DX;
    R.Right += DX;
    R.Top -= DY;
    R.Bottom += DY;
}
