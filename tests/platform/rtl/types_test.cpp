/*
 * Checks the rectangle helpers on half-open rectangles, where right and bottom edges lie outside
 * and Bounds takes a width and height; intersection and union are checked with touching and empty
 * rectangles.
 */
#include "platform/rtl/types.h"

#include <gtest/gtest.h>

TEST(Rect, ExclusiveEdgesAndSetOperations) {
    const TRect R = Rect(10, 20, 30, 50);
    EXPECT_EQ(R.Width(), 20);
    EXPECT_EQ(R.Height(), 30);
    EXPECT_TRUE(PtInRect(R, Point(10, 20)));
    EXPECT_FALSE(PtInRect(R, Point(30, 20)));  // right edge excluded
    EXPECT_FALSE(PtInRect(R, Point(10, 50)));
    // Bounds(1,2,3,4) gives right 1+3=4 and bottom 2+4=6.
    EXPECT_EQ(Bounds(1, 2, 3, 4), Rect(1, 2, 4, 6));
    EXPECT_TRUE(IsRectEmpty(Rect(5, 5, 5, 9)));

    TRect D;
    EXPECT_TRUE(IntersectRect(D, R, Rect(25, 0, 100, 25)));
    EXPECT_EQ(D, Rect(25, 20, 30, 25));
    D = Rect(1, 1, 2, 2);
    // Only the edge x=30 is shared; the failed intersection also clears D's old contents to an
    // empty rect.
    EXPECT_FALSE(IntersectRect(D, R, Rect(30, 20, 40, 50)));  // touching is not overlapping
    EXPECT_EQ(D, TRect{});
    // The empty operand is ignored, so the union is R rather than stretching to the origin.
    EXPECT_TRUE(UnionRect(D, R, Rect(0, 0, 0, 0)));
    EXPECT_EQ(D, R);
    EXPECT_TRUE(UnionRect(D, R, Rect(0, 60, 5, 70)));
    EXPECT_EQ(D, Rect(0, 20, 30, 70));
    TRect M = R;
    // The offset gives (0,25,20,55); inflating by 1 and 2 on each side gives (-1,23,21,57).
    OffsetRect(M, -10, 5);
    InflateRect(M, 1, 2);
    EXPECT_EQ(M, Rect(-1, 23, 21, 57));
}
