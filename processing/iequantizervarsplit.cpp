/*
 * Builds a palette by splitting boxes in a 32 x 32 x 32 colour cube with 5 bits per channel.
 * VarQuantCreate counts pixels into the cube cells and into the first box's per-axis marginal
 * histograms. VarQuantSplitAll then repeatedly splits the box with the largest variance along
 * whichever axis gives the lowest total variance of the two halves, until it has N boxes (at most
 * IEVarQuantMaxBoxes) or no box can be cut. The box means become palette entries, and
 * VarQuantBuildInverseMap records which box covers each cell.
 */
#include "processing/iequantizervarsplit.h"

#include <algorithm>
#include <cmath>

#include "core/iebitmap.h"

namespace {

// The score of an axis that cannot be cut; any real cut scores below it.
constexpr double kNoCut = 17523.6;

// Each coordinate is 0..31: (1, 2, 3) gives 1091.
inline int32_t Cell(int32_t r, int32_t g, int32_t b) { return r * 1024 + g * 32 + b; }

// Nearest integer, halves to the even neighbour.
inline int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Fills the halves' marginal histograms from the cube cells inside `first` (added to it,
// taken from a copy of the parent for the second) and shrinks both to their used ranges.
void RebuildHalves(const TVarQuantState& s, const TVarQuantBox& parent, TVarQuantBox& first, TVarQuantBox& second) {
    // second starts as a copy of the parent, so subtracting first's cells leaves exactly its own
    // histograms.
    second = parent;
    for (int32_t a = 0; a < 3; ++a) std::fill(std::begin(first.Hist[a]), std::end(first.Hist[a]), 0);
    first.Count = 0;
    // Only cells inside first's ranges are visited.
    for (int32_t r = first.Lo[0]; r < first.Hi[0]; ++r)
        for (int32_t g = first.Lo[1]; g < first.Hi[1]; ++g)
            for (int32_t b = first.Lo[2]; b < first.Hi[2]; ++b) {
                const int32_t n = s.Histogram[static_cast<size_t>(Cell(r, g, b))];
                if (n == 0) continue;
                first.Hist[0][r] += n;
                first.Hist[1][g] += n;
                first.Hist[2][b] += n;
                second.Hist[0][r] -= n;
                second.Hist[1][g] -= n;
                second.Hist[2][b] -= n;
                first.Count += n;
            }
    second.Count = parent.Count - first.Count;
    for (TVarQuantBox* box : {&first, &second})
        for (int32_t a = 0; a < 3; ++a) {
            // Shrinks each axis to its non-empty range; an axis with no pixels ends with lo equal
            // to hi.
            int32_t lo = box->Lo[a], hi = box->Hi[a];
            while (lo < hi && box->Hist[a][lo] == 0) ++lo;
            while (hi > lo && box->Hist[a][hi - 1] == 0) --hi;
            box->Lo[a] = lo;
            box->Hi[a] = hi;
        }
}

// The best cut of `box` across `axis`: false when the axis cannot be cut.
bool BestCut(const TVarQuantState& s, const TVarQuantBox& box, int32_t axis, TVarQuantBox& first,
             TVarQuantBox& second) {
    const int32_t lo = box.Lo[axis], hi = box.Hi[axis];
    // At least two values on the axis are needed for a cut.
    if (hi <= lo + 1 || box.Count <= 0) return false;
    const double m = box.Mean[axis];
    const double n = box.Count;
    const int32_t* h = box.Hist[axis];
    // Cuts are tried only between the midpoints of lo..mean and mean..hi: lo 0, hi 32, mean 10
    // give 5..21.
    const int32_t start = std::max(lo, RoundEven((lo + m) * 0.5));
    const int32_t end = std::min(hi - 1, RoundEven((m + hi) * 0.5));
    int64_t lower = 0;
    for (int32_t j = lo; j < start; ++j) lower += h[j];
    double t = 0;
    double best = -1;
    int32_t cut = -1;
    for (int32_t e = start; e <= end; ++e) {
        lower += h[e];
        // Once every pixel lies at or below e, the upper half would be empty.
        if (lower == box.Count) break;
        // t builds up the sum of values at or below e, divided by the box count.
        t += h[e] * static_cast<double>(e) / n;
        // The ratio of lower to upper count times the squared gap between m and t; the largest
        // score wins.
        const double score = static_cast<double>(lower) / (n - static_cast<double>(lower)) * (m - t) * (m - t);
        if (score > best) {
            best = score;
            cut = e;
        }
    }
    if (cut < 0) return false;
    first = box;
    // first takes values up to and including the cut.
    first.Hi[axis] = cut + 1;
    RebuildHalves(s, box, first, second);
    second.Lo[axis] = std::max(second.Lo[axis], cut + 1);
    // A cut that leaves either half empty is rejected.
    if (first.Count == 0 || second.Count == 0) return false;
    // The second half's lower bound on this axis may still sit below the cut.
    while (second.Lo[axis] < second.Hi[axis] && second.Hist[axis][second.Lo[axis]] == 0) ++second.Lo[axis];
    VarQuantBoxStats(s, first);
    VarQuantBoxStats(s, second);
    return true;
}

// Splits box i into itself and the next free slot; false when no axis can be cut.
bool SplitBox(TVarQuantState& s, int32_t i) {
    TVarQuantBox& box = s.Boxes[static_cast<size_t>(i)];
    // Any axis whose halves' summed variance falls below kNoCut replaces the current best.
    double bestScore = kNoCut;
    TVarQuantBox bestFirst, bestSecond, first, second;
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (!BestCut(s, box, axis, first, second)) continue;
        const double score = first.Variance + second.Variance;
        if (score < bestScore) {
            bestScore = score;
            bestFirst = first;
            bestSecond = second;
        }
    }
    if (bestScore >= kNoCut) {
        // A zero variance keeps VarQuantSplitAll from picking this box again.
        box.Variance = 0;
        return false;
    }
    box = bestFirst;
    // Boxes has a fixed size, so box stays valid; NumBoxes is below the target here, so the slot
    // exists.
    s.Boxes[static_cast<size_t>(s.NumBoxes++)] = bestSecond;
    return true;
}

}  // namespace

// Adds up, over the three axes, the sum of squares about the mean from each marginal histogram,
// and divides by the image's pixel count.
void VarQuantBoxStats(const TVarQuantState& State, TVarQuantBox& Box) {
    double terms = 0;
    for (int32_t a = 0; a < 3; ++a) {
        double sum = 0, squares = 0;
        for (int32_t j = Box.Lo[a]; j < Box.Hi[a]; ++j) {
            sum += static_cast<double>(j) * Box.Hist[a][j];
            squares += static_cast<double>(j) * j * Box.Hist[a][j];
        }
        Box.Mean[a] = Box.Count > 0 ? sum / Box.Count : 0;
        terms += squares - Box.Mean[a] * Box.Mean[a] * Box.Count;
    }
    Box.Variance = Box.Count > 0 && State.PixelCount > 0 ? terms / static_cast<double>(State.PixelCount) : 0;
}

void VarQuantHistogram(TVarQuantState& State, TIEBitmap* Bitmap) {
    const int32_t width = Bitmap->GetWidth();
    const int32_t height = Bitmap->GetHeight();
    TVarQuantBox& box = State.Boxes[0];
    for (int32_t y = 0; y < height; ++y) {
        const auto* px = static_cast<const uint8_t*>(Bitmap->GetScanline(y));
        for (int32_t x = 0; x < width; ++x, px += 3) {
            // Bytes are B, G, R; shifting right by 3 keeps the top 5 bits of each.
            const int32_t r = px[2] >> 3, g = px[1] >> 3, b = px[0] >> 3;
            ++State.Histogram[static_cast<size_t>(Cell(r, g, b))];
            ++box.Hist[0][r];
            ++box.Hist[1][g];
            ++box.Hist[2][b];
        }
    }
}

void VarQuantSplitAll(TVarQuantState& State) {
    const int32_t target = std::min(State.NumColors, IEVarQuantMaxBoxes);
    while (State.NumBoxes < target) {
        int32_t pick = -1;
        double largest = 0;
        for (int32_t i = 0; i < State.NumBoxes; ++i)
            if (State.Boxes[static_cast<size_t>(i)].Variance > largest) {
                largest = State.Boxes[static_cast<size_t>(i)].Variance;
                pick = i;
            }
        // When every box has zero variance, nothing is left to split.
        if (pick < 0) break;
        SplitBox(State, pick);
    }
}

void VarQuantBuildInverseMap(TVarQuantState& State) {
    // Cells that no box covers map to entry 0.
    std::fill(State.InverseMap.begin(), State.InverseMap.end(), 0);
    for (int32_t i = 0; i < State.NumBoxes; ++i) {
        const TVarQuantBox& box = State.Boxes[static_cast<size_t>(i)];
        // Where boxes overlap, the later box wins.
        for (int32_t r = box.Lo[0]; r < box.Hi[0]; ++r)
            for (int32_t g = box.Lo[1]; g < box.Hi[1]; ++g)
                for (int32_t b = box.Lo[2]; b < box.Hi[2]; ++b)
                    State.InverseMap[static_cast<size_t>(Cell(r, g, b))] = static_cast<uint8_t>(i);
    }
}

int32_t VarQuantColorIndex(const TVarQuantState& State, uint32_t Color) {
    // Red sits in bits 16 to 23 of the key, so its top five bits are 19 to 23.
    const int32_t r = (Color >> 19) & 31, g = (Color >> 11) & 31, b = (Color >> 3) & 31;
    return State.InverseMap[static_cast<size_t>(Cell(r, g, b))];
}

void VarQuantCreate(TVarQuantState& State, TIEBitmap* Bitmap, TIERGBPixel* Palette, int32_t N) {
    State.Histogram.assign(32768, 0);
    State.Boxes.assign(IEVarQuantMaxBoxes, TVarQuantBox{});
    State.InverseMap.assign(32768, 0);
    State.PixelCount = static_cast<int64_t>(Bitmap->GetWidth()) * Bitmap->GetHeight();
    State.NumColors = N;
    State.NumBoxes = 1;
    TVarQuantBox& first = State.Boxes[0];
    for (int32_t a = 0; a < 3; ++a) {
        first.Lo[a] = 0;
        first.Hi[a] = 32;
    }
    // The pixel count is capped so that it fits Count's 32 bits.
    first.Count = static_cast<int32_t>(std::min<int64_t>(State.PixelCount, INT32_MAX));
    VarQuantHistogram(State, Bitmap);
    VarQuantBoxStats(State, first);
    VarQuantSplitAll(State);
    for (int32_t i = 0; i < State.NumBoxes; ++i) {
        const TVarQuantBox& box = State.Boxes[static_cast<size_t>(i)];
        // The mean is in 5-bit units: 12.5 rounds to 12 and becomes 96.
        Palette[i] = TIERGBPixel{static_cast<uint8_t>(RoundEven(box.Mean[2]) << 3),
                                 static_cast<uint8_t>(RoundEven(box.Mean[1]) << 3),
                                 static_cast<uint8_t>(RoundEven(box.Mean[0]) << 3)};
    }
    VarQuantBuildInverseMap(State);
}
