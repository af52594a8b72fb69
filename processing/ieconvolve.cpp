/*
 * Holds nine built-in 3 x 3 kernels, copies them into the global lists on request, and convolves
 * ie8g images. Convolve3x3 precomputes weight x value products. For each output row it copies the
 * three source rows and writes into a scratch image. The rectangle is copied back only at the end,
 * so no output pixel is computed from pixels already filtered.
 */
#include "processing/ieconvolve.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/iebitmap.h"

std::vector<FilterKernel3x3> PredefinedFilters;
TStringList PredefinedFilterNames;

namespace {

struct TPredefinedFilter {
    const char* name;
    FilterKernel3x3 kernel;
};

// Nine weights, then the divisor. Blur's weights add up to 9 and it divides by 9, so a flat area
// keeps its value; Low Pass 2's add up to 16.
const TPredefinedFilter kPredefined[] = {
    {"None", {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"Blur", {1, 1, 1, 1, 1, 1, 1, 1, 1, 9}},
    {"Edges", {1, 1, 1, 1, -8, 1, 1, 1, 1, 1}},
    {"Emboss", {-1, 0, 1, -1, 1, 1, -1, 0, 1, 1}},
    {"High Pass 1", {0, -1, 0, -1, 5, -1, 0, -1, 0, 1}},
    {"High Pass 2", {-1, -1, -1, -1, 9, -1, -1, -1, -1, 1}},
    {"High Pass 3", {1, -2, 1, -2, 5, -2, 1, -2, 1, 1}},
    {"Low Pass 1", {1, 1, 1, 1, 1, 1, 1, 1, 1, 10}},
    {"Low Pass 2", {1, 2, 1, 2, 4, 2, 1, 2, 1, 16}},
};
constexpr int32_t kPredefinedCount = int32_t(std::size(kPredefined));

void CopyRow(TIEBitmap* image, int32_t y, std::vector<uint8_t>& row) {
    std::memcpy(row.data(), image->GetScanline(y), row.size());
}

}  // namespace

void BuildPredefinedFilters() {
    // Clearing first means a second build does not duplicate the entries.
    FreePredefinedFilters();
    for (const TPredefinedFilter& f : kPredefined) {
        PredefinedFilters.push_back(f.kernel);
        PredefinedFilterNames.Add(f.name);
    }
}

void FreePredefinedFilters() {
    PredefinedFilters.clear();
    PredefinedFilterNames.Clear();
}

bool GetPredefinedFilter(int32_t index, FilterKernel3x3& kernel) {
    if (index < 0 || index >= kPredefinedCount) return false;
    kernel = kPredefined[index].kernel;
    return true;
}

void Convolve3x3(TIEBitmap* image, const FilterKernel3x3& kernel, int32_t left, int32_t top, int32_t rightLimit,
                 int32_t bottomLimit) {
    if (!image || image->IsEmpty() || image->GetPixelFormat() != ie8g) return;
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    left = std::max(left, 0);
    top = std::max(top, 0);
    rightLimit = std::min(rightLimit, w);
    bottomLimit = std::min(bottomLimit, h);
    if (left >= rightLimit || top >= bottomLimit) return;
    const int32_t divisor = kernel[9] == 0 ? 1 : kernel[9];

    // Weight times value for every byte value, one table per weight.
    std::vector<int32_t> products(9 * 256);
    for (int32_t k = 0; k < 9; ++k)
        for (int32_t v = 0; v < 256; ++v) products[k * 256 + v] = kernel[k] * v;

    TIEBitmap scratch;
    // If allocation fails, the image is left unchanged.
    if (!scratch.Allocate(w, h, ie8g)) return;
    // Copies of the three source rows around y (a file-stored image keeps one row at a time).
    const size_t rowBytes = size_t(image->GetRowLength());
    std::vector<uint8_t> above(rowBytes), middle(rowBytes), below(rowBytes), out(static_cast<size_t>(w));
    for (int32_t y = top; y < bottomLimit; ++y) {
        // At the top and bottom edge the neighbour row is the edge row itself, for example row 0
        // at y = 0.
        CopyRow(image, std::max(y - 1, 0), above);
        CopyRow(image, y, middle);
        CopyRow(image, std::min(y + 1, h - 1), below);
        const uint8_t* rows[3] = {above.data(), middle.data(), below.data()};
        for (int32_t x = left; x < rightLimit; ++x) {
            const int32_t cols[3] = {std::max(x - 1, 0), x, std::min(x + 1, w - 1)};
            int32_t sum = 0;
            for (int32_t r = 0; r < 3; ++r)
                for (int32_t c = 0; c < 3; ++c) sum += products[(r * 3 + c) * 256 + rows[r][cols[c]]];
            // Negative sums become positive before dividing; an Edges sum of -80 gives 80.
            out[size_t(x)] = uint8_t(std::clamp(std::abs(sum) / divisor, 0, 255));
        }
        auto* dst = static_cast<uint8_t*>(scratch.GetScanline(y));
        std::memcpy(dst + left, out.data() + left, size_t(rightLimit - left));
    }
    // Only the processed rectangle is copied back; pixels outside it keep their values.
    scratch.CopyRectangleTo(image, left, top, left, top, rightLimit - left, bottomLimit - top);
}
