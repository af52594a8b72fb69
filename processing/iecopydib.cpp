// An image rectangle packed as a device-independent bitmap block: header, colour table
// and bottom-up rows.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/iebitmap.h"
#include "core/iedebuglog.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/sysutils.h"
#include "processing/iepixformathelpers.h"

// Returns an empty block for an empty image, a rectangle outside the image, zero area or failed
// allocation. Right or Bottom of 0 means the image's full width or height. Formats other than
// ie1g, ie8p, ie8g and ie24RGB go through a 24-bit copy.
std::vector<uint8_t> _CopyBitmaptoDIBEx(TIEBitmap* Image, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                                        int32_t DpiX, int32_t DpiY) {
    WriteIODebugLog("_CopyBitmaptoDIBEx: begin");
    if (!Image || Image->IsEmpty()) return {};
    const TIEPixelFormat format = Image->GetPixelFormat();
    if (format != ie1g && format != ie8p && format != ie8g && format != ie24RGB) {
        WriteIODebugLog("_CopyBitmaptoDIBEx: not supported pixel format, converting to 24bit and recurse");
        TIEBitmap copy;
        copy.Assign(Image);
        copy.SetPixelFormat(ie24RGB);
        if (copy.IsEmpty() || copy.GetPixelFormat() != ie24RGB) return {};
        // The copy is ie24RGB, so this call packs it directly.
        return _CopyBitmaptoDIBEx(&copy, Left, Top, Right, Bottom, DpiX, DpiY);
    }
    if (Right == 0) Right = Image->GetWidth();
    if (Bottom == 0) Bottom = Image->GetHeight();
    // Only rectangles inside the image can be packed.
    if (Left < 0 || Top < 0 || Right > Image->GetWidth() || Bottom > Image->GetHeight()) return {};
    const int32_t width = Right - Left, height = Bottom - Top;
    if (width <= 0 || height <= 0) return {};
    const int32_t bits = Image->GetBitCount();
    // Rows are padded to a multiple of 4 bytes. For example, width 10 at 24 bits gives (240 + 31)
    // / 32 x 4 = 32 bytes.
    const int64_t rowLength = (int64_t(width) * bits + 31) / 32 * 4;
    // The colour table has 2 entries of 4 bytes for 1-bit images, 256 entries for 8-bit images and
    // none for 24-bit images.
    const int32_t tableSize = format == ie1g ? 8 : format == ie24RGB ? 0 : 1024;
    const int64_t size = rowLength * height + 44 + tableSize;
    WriteIODebugLog("_CopyBitmaptoDIBEx: allocate " + std::to_string(size) + " bytes");
    std::vector<uint8_t> block;
    try {
        block.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    uint8_t* h = block.data();
    // The height is stored positive, matching the bottom-up rows. The fields not written,
    // including compression, stay zero from the zero-filled allocation.
    PutLE<uint32_t>(h, 40);
    PutLE<uint32_t>(h + 4, uint32_t(width));
    PutLE<uint32_t>(h + 8, uint32_t(height));
    PutLE<uint16_t>(h + 12, 1);
    PutLE<uint16_t>(h + 14, uint16_t(bits));
    // Dots per inch become pixels per metre, so 96 dpi gives Trunc(3779.5) = 3779.
    PutLE<uint32_t>(h + 24, uint32_t(Trunc(DpiX * 39.3700787)));
    PutLE<uint32_t>(h + 28, uint32_t(Trunc(DpiY * 39.3700787)));
    uint8_t* table = h + 40;
    if (format == ie1g) {
        WriteIODebugLog("_CopyBitmaptoDIBEx: ie1g");
        // Entry 0 stays black from the zero fill, and entry 1 becomes white.
        std::memset(table + 4, 255, 4);
    } else if (format == ie24RGB) {
        WriteIODebugLog("_CopyBitmaptoDIBEx: ie24RGB");
    } else {
        WriteIODebugLog("_CopyBitmaptoDIBEx: ie8g or ie8p");
        for (int32_t i = 0; i < 256; ++i) {
            // ie8g gets a grey ramp where entry i is grey level i.
            const TIERGBPixel c = format == ie8p ? Image->GetPaletteColor(i) : MakeRGBPixel(uint8_t(i), uint8_t(i), uint8_t(i));
            table[i * 4] = c.b;
            table[i * 4 + 1] = c.g;
            table[i * 4 + 2] = c.r;
        }
    }
    uint8_t* out = table + tableSize;
    const int32_t bytes = bits / 8;
    // The bottom row of the rectangle is written first.
    for (int32_t y = Bottom - 1; y >= Top; --y, out += rowLength) {
        const auto* row = static_cast<const uint8_t*>(Image->GetScanline(y));
        if (format == ie1g)
            CopyBitRun(out, row, 0, Left, width, Image->GetRowLength());
        else
            std::memcpy(out, row + size_t(Left) * bytes, size_t(width) * bytes);
    }
    return block;
}
