/*
 * Stores and converts the pixels of a TSurface: a bottom-up, 32-bit-padded bitmap held in one heap
 * block whose size is checked against physical memory before it is allocated. Reset alone sizes a
 * surface and gives it its depth's default colour table. The constructors build through it, and
 * Resize and ChangeDepth fill a fresh surface and move it into this one. Pixel access has two
 * layers: GetRaw/SetRaw handle the stored bits of each depth, and ColorFromRaw/RawFromColor
 * translate between those bits and 0x00BBGGRR colours. GetColor, SetColor and the row calls
 * combine the two layers.
 */
#include "platform/gfx/surface.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "platform/gfx/gfxerrors.h"
#include "platform/rtl/byteorder.h"

namespace {

// Starts at 1, so no surface is ever given Id 0; being atomic, surfaces made on different threads
// still get distinct values.
std::atomic<uint64_t> nextSurfaceId{1};

// Total RAM from sysconf; when either query fails, 4 GiB is assumed so allocation still has a
// limit.
int64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return int64_t(1) << 32;
    return static_cast<int64_t>(pages) * pageSize;
}

std::unique_ptr<uint8_t[]> AllocatePixels(int64_t bytes) {
    // Sizes beyond the machine's memory are refused before asking for them, so that a
    // wrong size becomes an error and never a half-made bitmap.
    static const int64_t limit = PhysicalMemoryBytes();
    // The limit is computed once, on the first call, and reused for every later allocation.
    if (bytes < 0 || bytes > limit) throw EOutOfResources();
    // The trailing () zero-fills the block, which is why new pixels start as zero; a zero-byte
    // request still gets one byte so the pointer is never null for an empty surface.
    std::unique_ptr<uint8_t[]> p(new (std::nothrow) uint8_t[static_cast<size_t>(std::max<int64_t>(bytes, 1))]());
    if (!p) throw EOutOfResources();
    return p;
}

// rgbReserved keeps its default of 0.
TRGBQuad Quad(uint8_t r, uint8_t g, uint8_t b) {
    TRGBQuad q;
    q.rgbRed = r;
    q.rgbGreen = g;
    q.rgbBlue = b;
    return q;
}

}  // namespace

int SurfaceDepthBits(TSurfaceDepth depth) {
    switch (depth) {
        case sd1: return 1;
        case sd4: return 4;
        case sd8: return 8;
        case sd555:
        case sd565: return 16;
        case sd24: return 24;
        case sd32: return 32;
    }
    // Reached only for a value outside the enum; such a surface is treated as 24-bit.
    return 24;
}

// Example: 3 pixels at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, so 12 bytes; 10 pixels at 1
// bit gives (10 + 31) / 32 = 1 word, so 4 bytes.
int64_t SurfaceRowLength(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

std::vector<TRGBQuad> DefaultColorTable(TSurfaceDepth depth) {
    std::vector<TRGBQuad> t;
    if (depth == sd1) {
        t = {Quad(0, 0, 0), Quad(255, 255, 255)};
    } else if (depth == sd4 || depth == sd8) {
        t = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
             Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(128, 128, 128),
             Quad(192, 192, 192), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
             Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
        // 16 basic + 216 cube + 24 grey = 256 entries; direct depths fall through with an empty
        // table.
        if (depth == sd8) {
            for (int r = 0; r < 6; ++r)
                for (int g = 0; g < 6; ++g)
                    for (int b = 0; b < 6; ++b) t.push_back(Quad(r * 51, g * 51, b * 51));
            // Greys run 8, 18, ... 238, in steps of 10.
            for (int i = 0; i < 24; ++i) t.push_back(Quad(8 + 10 * i, 8 + 10 * i, 8 + 10 * i));
        }
    }
    return t;
}

TSurface::TSurface() : id_(nextSurfaceId++) {}

// Delegating to the default constructor draws the Id before Reset runs.
TSurface::TSurface(int width, int height, TSurfaceDepth depth) : TSurface() { Reset(width, height, depth); }

TSurface::TSurface(const TSurface& other) : TSurface() { *this = other; }

TSurface& TSurface::operator=(const TSurface& other) {
    if (this == &other) return *this;
    std::unique_ptr<uint8_t[]> bits;
    if (other.bits_) {
        // The copy is allocated before any member of this changes, so if allocation throws, the
        // target keeps its old contents.
        bits = AllocatePixels(other.ImageSize());
        std::memcpy(bits.get(), other.bits_.get(), static_cast<size_t>(other.ImageSize()));
    }
    bits_ = std::move(bits);
    width_ = other.width_;
    height_ = other.height_;
    depth_ = other.depth_;
    rowLength_ = other.rowLength_;
    colorTable_ = other.colorTable_;
    return *this;
}

// The moved-into object first gets its own fresh Id from the default constructor, so Ids are not
// handed over with the pixels.
TSurface::TSurface(TSurface&& other) noexcept : TSurface() { *this = std::move(other); }

TSurface& TSurface::operator=(TSurface&& other) noexcept {
    if (this == &other) return *this;
    bits_ = std::move(other.bits_);
    // The source is left at 0 x 0 with no pixels and an empty table, but it keeps its depth.
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    depth_ = other.depth_;
    rowLength_ = std::exchange(other.rowLength_, 0);
    colorTable_ = std::move(other.colorTable_);
    other.colorTable_.clear();
    return *this;
}

TSurface::~TSurface() = default;

void TSurface::Reset(int width, int height, TSurfaceDepth depth) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int64_t row = SurfaceRowLength(width, SurfaceDepthBits(depth));
    // Checked before multiplying so rowLength_ fits in an int; row * height cannot overflow int64
    // because both factors are at most 2^31.
    if (row > std::numeric_limits<int32_t>::max()) throw EOutOfResources();
    // Allocated into a local first so that a throw leaves the current pixels and sizes untouched.
    auto bits = AllocatePixels(row * height);
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    depth_ = depth;
    rowLength_ = static_cast<int>(row);
    colorTable_ = DefaultColorTable(depth);
}

void TSurface::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // fresh gets the depth's default table from Reset, which is then replaced with this surface's
    // own table.
    TSurface fresh(width, height, depth_);
    fresh.colorTable_ = colorTable_;
    const int rows = std::min(height, height_);
    // Copies the row bytes of the narrower width, rounded up to whole 32-bit words, for each of
    // the shared top rows; ScanLine counts from the top, so the picture stays anchored at the top
    // left.
    const auto bytes = static_cast<size_t>(SurfaceRowLength(std::min(width, width_), BitCount()));
    for (int y = 0; y < rows; ++y) std::memcpy(fresh.ScanLine(y), ScanLine(y), bytes);
    *this = std::move(fresh);
}

void TSurface::ChangeDepth(TSurfaceDepth depth) {
    if (depth == depth_) return;
    TSurface fresh(width_, height_, depth);
    // At least one element, so data() is usable when the width is 0.
    std::vector<TColorRef> row(static_cast<size_t>(std::max(width_, 1)));
    for (int y = 0; y < height_; ++y) {
        // Going through resolved colours lets any depth convert to any other; an indexed target
        // picks the nearest entry of its new default table.
        ReadRow(y, 0, width_, row.data());
        fresh.WriteRow(y, 0, width_, row.data());
    }
    *this = std::move(fresh);
}

int TSurface::SetColorTable(int start, int count, const TRGBQuad* entries) {
    int written = 0;
    // Stops at the end of the table; positions before index 0 are skipped but still counted and
    // still consume an entry. A direct-colour surface has an empty table, so the result is 0.
    for (int i = 0; i < count && start + i < static_cast<int>(colorTable_.size()); ++i, ++written)
        if (start + i >= 0) colorTable_[static_cast<size_t>(start + i)] = entries[i];
    return written;
}

int TSurface::GetColorTable(int start, int count, TRGBQuad* entries) const {
    int read = 0;
    for (int i = 0; i < count && start + i < static_cast<int>(colorTable_.size()); ++i, ++read)
        if (start + i >= 0) entries[i] = colorTable_[static_cast<size_t>(start + i)];
    return read;
}

uint32_t TSurface::GetRaw(int x, int y) const {
    const uint8_t* row = ScanLine(y);
    switch (depth_) {
        // Example: x = 10 reads byte 1, bit 7 - 2 = 5, counting from the least significant bit.
        case sd1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case sd4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case sd8: return row[x];
        case sd555:
        case sd565: return GetLE<uint16_t>(row + 2 * x);
        case sd24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
        // The fourth byte of each 32-bit pixel is not read.
        case sd32: return static_cast<uint32_t>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16));
    }
    return 0;
}

void TSurface::SetRaw(int x, int y, uint32_t v) {
    uint8_t* row = ScanLine(y);
    switch (depth_) {
        case sd1: {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            // Read-modify-write so the other seven pixels sharing the byte are kept.
            row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case sd4:
            if (x & 1)
                row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
            else
                row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
            break;
        case sd8: row[x] = static_cast<uint8_t>(v); break;
        case sd555:
        case sd565: PutLE<uint16_t>(row + 2 * x, static_cast<uint16_t>(v)); break;
        case sd24:
            row[3 * x] = static_cast<uint8_t>(v);
            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            break;
        case sd32:
            row[4 * x] = static_cast<uint8_t>(v);
            row[4 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[4 * x + 2] = static_cast<uint8_t>(v >> 16);
            break;
    }
}

TColorRef TSurface::ColorFromRaw(uint32_t v) const {
    switch (depth_) {
        case sd1:
        case sd4:
        case sd8: {
            // An index past the table resolves to black.
            if (v >= colorTable_.size()) return 0;
            const TRGBQuad& q = colorTable_[v];
            return static_cast<TColorRef>(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
        case sd555:
            // Each 5-bit field is shifted left by 3, so the largest value 31 becomes 248, not 255.
            return static_cast<TColorRef>(RGB(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3));
        case sd565:
            // Green has 6 bits and is shifted by 2, so its maximum is 252.
            return static_cast<TColorRef>(RGB(((v >> 11) & 31) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3));
        case sd24:
        case sd32:  // 0x00RRGGBB -> 0x00BBGGRR
            return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    return 0;
}

uint32_t TSurface::RawFromColor(TColorRef c) const {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    switch (depth_) {
        case sd1:
        case sd4:
        case sd8: {
            uint32_t best = 0;
            int bestDistance = std::numeric_limits<int>::max();
            for (size_t i = 0; i < colorTable_.size(); ++i) {
                const TRGBQuad& q = colorTable_[i];
                const int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
                // Squared RGB distance; the strict < keeps the lowest index on ties, and an exact
                // match ends the search early. With an empty table the result is index 0.
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<uint32_t>(i);
                    if (d == 0) break;
                }
            }
            return best;
        }
        // Truncates each channel, e.g. red 255 becomes 31 and red 7 becomes 0.
        case sd555: return static_cast<uint32_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        case sd565: return static_cast<uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        case sd24:
        case sd32: return static_cast<uint32_t>((r << 16) | (g << 8) | b);
    }
    return 0;
}

TColorRef TSurface::GetColor(int x, int y) const { return ColorFromRaw(GetRaw(x, y)); }

void TSurface::SetColor(int x, int y, TColorRef color) { SetRaw(x, y, RawFromColor(color)); }

void TSurface::ReadRow(int y, int x, int count, TColorRef* out) const {
    const uint8_t* row = ScanLine(y);
    // The 24- and 32-bit paths read bytes directly, skipping the per-pixel switch, and give the
    // same 0x00BBGGRR value as ColorFromRaw(GetRaw(...)).
    if (depth_ == sd24) {
        const uint8_t* p = row + 3 * x;
        for (int i = 0; i < count; ++i, p += 3) out[i] = p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16);
    } else if (depth_ == sd32) {
        const uint8_t* p = row + 4 * x;
        for (int i = 0; i < count; ++i, p += 4) out[i] = p[2] | (p[1] << 8) | (static_cast<uint32_t>(p[0]) << 16);
    } else {
        for (int i = 0; i < count; ++i) out[i] = ColorFromRaw(GetRaw(x + i, y));
    }
}

void TSurface::WriteRow(int y, int x, int count, const TColorRef* in) {
    uint8_t* row = ScanLine(y);
    if (depth_ == sd24 || depth_ == sd32) {
        const int step = depth_ == sd24 ? 3 : 4;
        uint8_t* p = row + step * x;
        for (int i = 0; i < count; ++i, p += step) {
            // Stored order is blue, green, red; for 32 bits the fourth byte is left unchanged.
            p[0] = GetBValue(in[i]);
            p[1] = GetGValue(in[i]);
            p[2] = GetRValue(in[i]);
        }
    } else {
        // Indexed depths search the colour table once per pixel.
        for (int i = 0; i < count; ++i) SetRaw(x + i, y, RawFromColor(in[i]));
    }
}
