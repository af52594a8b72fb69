/*
 * Builds icon objects from a 1-bit mask and an optional colour surface, and draws them onto device
 * contexts. It also supplies a cached set of built-in 32 x 32 icons and wraps a handle in the
 * TIcon graphic, which reads and writes single-image .ico data. Icons are registered in the GDI
 * handle table. A monochrome icon has no colour surface and a mask twice its height, with the AND
 * half above the XOR half. TIcon owns a handle only after SetHandle with a non-null value and
 * destroys it in Free; DestroyIcon leaves the built-in icons alone.
 */
#include "platform/gfx/icon.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/gfxerrors.h"
#include "platform/gfx/region.h"
#include "platform/rtl/byteorder.h"

namespace {

int32_t IconWidth(const TIconObject& i) { return i.Mask.Width(); }
// Without a colour surface the mask stacks the AND and XOR halves, so a 32 x 64 mask makes a 32 x
// 32 icon.
int32_t IconHeight(const TIconObject& i) { return i.Color.Empty() ? i.Mask.Height() / 2 : i.Mask.Height(); }

// True only for a 32-bit surface with at least one non-zero alpha byte, the fourth byte of each
// pixel. An all-zero alpha plane therefore takes the mask path in DrawIconEx.
bool HasAlpha(const TSurface& s) {
    if (s.Depth() != sd32) return false;
    for (int32_t y = 0; y < s.Height(); ++y) {
        const uint8_t* row = s.ScanLine(y);
        for (int32_t x = 0; x < s.Width(); ++x)
            if (row[4 * x + 3]) return true;
    }
    return false;
}

// A 32 x 32 icon drawn from a shape (the mask) and a painter of its colours.
HICON MakeBuiltIn(const TRegion& shape, void (*paint)(TSurface&)) {
    auto icon = std::make_unique<TIconObject>();
    icon->Mask.Reset(32, 32, sd1);
    icon->Color.Reset(32, 32, sd24);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) icon->Mask.SetRaw(x, y, shape.Contains(x, y) ? 0 : 1);
    paint(icon->Color);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if (!shape.Contains(x, y)) icon->Color.SetColor(x, y, 0);
    return static_cast<HICON>(RegisterGdiObject(std::move(icon)));
}

// Fills the half-open box [l, r) x [t, b), so FillBox(s, 2, 4, 30, 28, c) covers 28 x 24 pixels.
void FillBox(TSurface& s, int32_t l, int32_t t, int32_t r, int32_t b, TColorRef c) {
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x) s.SetColor(x, y, c);
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
    // A mask is required; without a colour surface the result is a monochrome icon.
    if (!info || !info->hbmMask) return nullptr;
    auto icon = std::make_unique<TIconObject>();
    icon->IsIcon = info->fIcon;
    icon->HotspotX = info->xHotspot;
    icon->HotspotY = info->yHotspot;
    icon->Mask = *info->hbmMask;
    // The mask is stored at 1 bit per pixel, whatever depth it arrived in.
    if (icon->Mask.Depth() != sd1) icon->Mask.ChangeDepth(sd1);
    if (info->hbmColor) icon->Color = *info->hbmColor;
    return static_cast<HICON>(RegisterGdiObject(std::move(icon)));
}

bool GetIconInfo(HICON icon, ICONINFO* info) {
    if (!icon || !info) return false;
    info->fIcon = icon->IsIcon;
    info->xHotspot = icon->HotspotX;
    info->yHotspot = icon->HotspotY;
    // Each call registers fresh surfaces built from the icon's, which the handle table owns until
    // the caller passes them to DeleteObject. The colour handle is null for a monochrome icon.
    info->hbmMask = static_cast<HBITMAP>(RegisterGdiObject(std::make_unique<TSurface>(icon->Mask)));
    info->hbmColor = icon->Color.Empty()
                         ? nullptr
                         : static_cast<HBITMAP>(RegisterGdiObject(std::make_unique<TSurface>(icon->Color)));
    return true;
}

bool DestroyIcon(HICON icon) {
    // Built-in icons are shared, so destroying one reports success and leaves it in place; the
    // first run of this loop may build the built-in icons.
    for (int32_t id = IDI_APPLICATION; id <= IDI_ASTERISK; ++id)
        if (LoadIcon(nullptr, id) == icon) return true;
    return DeleteObject(icon);
}

bool DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height, uint32_t, HBRUSH,
                uint32_t flags) {
    if (!dc || !icon) return false;
    const int32_t iw = IconWidth(*icon), ih = IconHeight(*icon);
    // A width or height of zero means the icon's own size.
    if (width == 0) width = iw;
    if (height == 0) height = ih;
    // The colour and stretch-mode settings below are undone by RestoreDC at the single exit after
    // this point.
    const int32_t saved = SaveDC(dc);
    SetTextColor(dc, 0x000000);
    SetBkColor(dc, 0xFFFFFF);
    SetStretchBltMode(dc, COLORONCOLOR);
    // Only the image pass applies here: with alpha present DI_MASK is ignored, and each
    // destination pixel is blended from the colour plane.
    if (!icon->Color.Empty() && HasAlpha(icon->Color) && (flags & DI_IMAGE)) {
        // Colour with its own alpha: blended, the mask is not needed.
        TSurface* dst = dc->Surface();
        if (dst)
            for (int32_t j = 0; j < height; ++j)
                for (int32_t i = 0; i < width; ++i) {
                    const TPoint p = dc->ToDevice(x + i, y + j);
                    // Pixels that fall outside the surface or the clip region are skipped.
                    if (p.X < 0 || p.Y < 0 || p.X >= dst->Width() || p.Y >= dst->Height()) continue;
                    if (dc->state.Clip && !dc->state.Clip->Contains(p.X, p.Y)) continue;
                    // Picks the nearest source pixel by integer scaling, so drawing a 32-wide icon
                    // 64 wide maps i = 63 to sx = 31.
                    const int32_t sx = i * iw / width, sy = j * ih / height;
                    const uint8_t* px = icon->Color.ScanLine(sy) + 4 * sx;
                    const uint32_t a = px[3];
                    const TColorRef d = dst->GetColor(p.X, p.Y);
                    // Rounded blend of source over destination: a = 255 gives s and a = 0 gives t.
                    // For s = 200, t = 100 and a = 128 the result is (25600 + 12700 + 127) / 255 =
                    // 150.
                    auto mix = [a](uint32_t s, uint32_t t) { return (s * a + t * (255 - a) + 127) / 255; };
                    // Source pixels are stored blue, green, red, alpha, while TColorRef keeps red
                    // in the low byte, hence px[2] for red.
                    dst->SetColor(p.X, p.Y,
                                  mix(px[2], GetRValue(d)) | (mix(px[1], GetGValue(d)) << 8) |
                                      (mix(px[0], GetBValue(d)) << 16));
                }
    } else {
        // The AND pass runs first: the mask clears the icon's opaque area and leaves the rest.
        if (flags & DI_MASK) StretchSurface(dc, x, y, width, height, &icon->Mask, 0, 0, iw, ih, SRCAND);
        if (flags & DI_IMAGE) {
            // A monochrome icon's image is the XOR half of the mask, starting at row ih. A colour
            // image is XORed onto the masked area, or copied outright when the mask pass was
            // skipped.
            if (icon->Color.Empty())
                StretchSurface(dc, x, y, width, height, &icon->Mask, 0, ih, iw, ih, SRCINVERT);
            else
                StretchSurface(dc, x, y, width, height, &icon->Color, 0, 0, iw, ih,
                               (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
        }
    }
    RestoreDC(dc, saved);
    return true;
}

// Draws at natural size with the DI_NORMAL flags.
bool DrawIcon(HDC dc, int32_t x, int32_t y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

HICON LoadIcon(const void* module, int32_t id) {
    // Only module-less built-in icons exist; any module gives null.
    if (module) return nullptr;
    static std::mutex lock;
    static std::map<int32_t, HICON> icons;
    std::lock_guard<std::mutex> guard(lock);
    auto it = icons.find(id);
    // Each id is built once and its handle returned from then on; an unknown id returns null and
    // is not cached.
    if (it != icons.end()) return it->second;
    HICON made = nullptr;
    const TRegion disc = TRegion::FromEllipse(1, 1, 31, 31);
    switch (id) {
        case IDI_APPLICATION:
            made = MakeBuiltIn(TRegion::FromRect(2, 4, 30, 28), [](TSurface& s) {
                FillBox(s, 2, 4, 30, 28, 0x000000);
                FillBox(s, 3, 5, 29, 27, 0xFFFFFF);
                FillBox(s, 3, 5, 29, 9, 0xD77800);
            });
            break;
        case IDI_HAND:
            made = MakeBuiltIn(disc, [](TSurface& s) {
                FillBox(s, 0, 0, 32, 32, 0x1C1CD0);
                for (int32_t i = 9; i < 23; ++i) {
                    FillBox(s, i, i, i + 2, i + 1, 0xFFFFFF);
                    FillBox(s, 31 - i - 1, i, 31 - i + 1, i + 1, 0xFFFFFF);
                }
            });
            break;
        case IDI_QUESTION:
        case IDI_ASTERISK:
            // The unary plus turns both captureless lambdas into plain function pointers, so the
            // conditional has a single type to pass as the painter.
            made = MakeBuiltIn(disc, id == IDI_QUESTION ? +[](TSurface& s) {
                FillBox(s, 0, 0, 32, 32, 0xCC6600);
                FillBox(s, 11, 7, 21, 10, 0xFFFFFF);
                FillBox(s, 18, 9, 21, 16, 0xFFFFFF);
                FillBox(s, 14, 15, 20, 18, 0xFFFFFF);
                FillBox(s, 14, 17, 17, 20, 0xFFFFFF);
                FillBox(s, 14, 22, 17, 25, 0xFFFFFF);
            } : +[](TSurface& s) {
                FillBox(s, 0, 0, 32, 32, 0xCC6600);
                FillBox(s, 14, 7, 18, 10, 0xFFFFFF);
                FillBox(s, 14, 12, 18, 25, 0xFFFFFF);
            });
            break;
        case IDI_EXCLAMATION: {
            const TPoint tri[3] = {Point(16, 1), Point(31, 30), Point(1, 30)};
            // The triangle filled with the ALTERNATE rule is the icon's shape.
            made = MakeBuiltIn(TRegion::FromPolygon(tri, 3, ALTERNATE), [](TSurface& s) {
                FillBox(s, 0, 0, 32, 32, 0x00D7FF);
                FillBox(s, 14, 10, 18, 21, 0x000000);
                FillBox(s, 14, 23, 18, 27, 0x000000);
            });
            break;
        }
        default: return nullptr;
    }
    icons[id] = made;
    return made;
}

// TIcon -------------------------------------------------------------------------------

TIcon::TIcon() = default;

TIcon::~TIcon() { Free(); }

void TIcon::Free() {
    // Only a handle this object owns is destroyed; in either case the object ends empty and
    // unowned.
    if (handle_ && owned_) DestroyIcon(handle_);
    handle_ = nullptr;
    owned_ = false;
}

int32_t TIcon::Width() const { return handle_ ? IconWidth(*handle_) : 0; }

int32_t TIcon::Height() const { return handle_ ? IconHeight(*handle_) : 0; }

void TIcon::SetWidth(int32_t) { throw EInvalidGraphic("Cannot change the size of an icon"); }

void TIcon::SetHeight(int32_t) { throw EInvalidGraphic("Cannot change the size of an icon"); }

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
    if (handle_)
        DrawIconEx(canvas.Handle(), rect.Left, rect.Top, handle_, rect.Right - rect.Left, rect.Bottom - rect.Top, 0,
                   nullptr, DI_NORMAL);
}

void TIcon::SetHandle(HICON icon) {
    if (icon == handle_) return;
    Free();
    handle_ = icon;
    // Any non-null handle passed in becomes owned and will be destroyed by Free or the destructor.
    owned_ = icon != nullptr;
    Changed();
}

// Gives up ownership without destroying the icon; the caller takes the handle and any need to free
// it.
HICON TIcon::ReleaseHandle() {
    HICON h = handle_;
    handle_ = nullptr;
    owned_ = false;
    Changed();
    return h;
}

void TIcon::Assign(const TPersistent* Source) {
    const auto* other = dynamic_cast<const TIcon*>(Source);
    // Sources other than icons go to the base class.
    if (!other) {
        TGraphic::Assign(Source);
        return;
    }
    if (other == this) return;
    HICON copy = nullptr;
    if (other->handle_) {
        // The icon object is copied and the copy registered, so two TIcons never share a handle.
        // An empty source empties this icon.
        auto icon = std::make_unique<TIconObject>(*other->handle_);
        copy = static_cast<HICON>(RegisterGdiObject(std::move(icon)));
    }
    SetHandle(copy);
}

void TIcon::LoadFromStream(TStream& stream) {
    const char* const invalid = "Icon image is not valid";
    const Int64 start = stream.Position();
    uint8_t dir[6];
    if (stream.Read(dir, 6) != 6) throw EInvalidGraphic(invalid);
    // Checks the 6-byte directory header: reserved must be 0, type must be 1 or 2, and the image
    // count must be non-zero. Only the first directory entry is read.
    const uint16_t reserved = GetLE<uint16_t>(dir), type = GetLE<uint16_t>(dir + 2), count = GetLE<uint16_t>(dir + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) throw EInvalidGraphic(invalid);
    uint8_t entry[16];
    if (stream.Read(entry, 16) != 16) throw EInvalidGraphic(invalid);
    // The size is at byte 8 of the entry and the offset at byte 12. The offset counts from where
    // the stream stood on entry, and the image must be 40 bytes to 64 MiB and fit within the
    // stream.
    const uint32_t bytes = GetLE<uint32_t>(entry + 8), offset = GetLE<uint32_t>(entry + 12);
    if (bytes < 40 || bytes > 64u * 1024 * 1024 || start + offset + bytes > stream.Size())
        throw EInvalidGraphic(invalid);
    std::vector<uint8_t> data(bytes);
    stream.SetPosition(start + offset);
    stream.ReadBuffer(data.data(), bytes);
    // Entries whose data begins with the PNG signature bytes are rejected.
    if (data[0] == 0x89 && data[1] == 'P') throw EInvalidGraphic(invalid);
    BITMAPINFO info;
    info.bmiHeader = ReadBitmapInfoHeader(data.data());
    const uint32_t headerSize = info.bmiHeader.biSize;
    // The header height covers the colour image and the AND mask together, so it is halved:
    // biHeight 64 gives h = 32.
    const int32_t w = info.bmiHeader.biWidth, h = info.bmiHeader.biHeight / 2;
    const int bits = info.bmiHeader.biBitCount;
    if (headerSize < 40 || headerSize > bytes || w <= 0 || w > 4096 || h <= 0 || h > 4096 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        throw EInvalidGraphic(invalid);
    size_t pos = headerSize;
    if (bits <= 8) {
        // Palette length is biClrUsed capped at 2^bits, or the full 2^bits when it is 0. A 4-bit
        // image with biClrUsed 0 reads 16 entries, 64 bytes.
        const size_t colors = info.bmiHeader.biClrUsed ? std::min<size_t>(info.bmiHeader.biClrUsed, 1u << bits)
                                                       : size_t(1) << bits;
        if (pos + 4 * colors > bytes) throw EInvalidGraphic(invalid);
        info.bmiColors.resize(colors);
        std::memcpy(info.bmiColors.data(), data.data() + pos, 4 * colors);
        pos += 4 * colors;
    }
    // Height and compression are rewritten so that SurfaceFromDIB decodes only the colour rows, as
    // plain RGB.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biCompression = BI_RGB;
    const size_t colorBytes = static_cast<size_t>(SurfaceRowLength(w, bits) * h);
    const size_t maskBytes = static_cast<size_t>(SurfaceRowLength(w, 1) * h);
    if (pos + colorBytes > bytes) throw EInvalidGraphic(invalid);
    auto color = SurfaceFromDIB(info, data.data() + pos, colorBytes);
    if (!color) throw EInvalidGraphic(invalid);
    auto icon = std::make_unique<TIconObject>();
    icon->Mask.Reset(w, h, sd1);
    // A missing AND mask (some 32-bit icons) counts as all opaque.
    if (pos + colorBytes + maskBytes <= bytes) {
        const uint8_t* mask = data.data() + pos + colorBytes;
        const auto row = static_cast<size_t>(SurfaceRowLength(w, 1));
        // Stored mask rows run bottom-up, so surface row y comes from stored row h - 1 - y; with h
        // = 32, row 0 reads stored row 31.
        for (int32_t y = 0; y < h; ++y) std::memcpy(icon->Mask.ScanLine(y), mask + row * static_cast<size_t>(h - 1 - y), row);
    }
    icon->Color = std::move(*color);
    // The colour surface stays 32-bit when it arrived that way and becomes 24-bit otherwise.
    if (icon->Color.Depth() != sd32) icon->Color.ChangeDepth(sd24);
    // SetHandle frees any previously owned icon, takes ownership and fires Changed. An exception
    // before this point leaves the old icon in place.
    SetHandle(static_cast<HICON>(RegisterGdiObject(std::move(icon))));
}

void TIcon::SaveToStream(TStream& stream) {
    // An empty icon cannot be saved.
    if (!handle_) throw EInvalidGraphic("Icon image is not valid");
    const int32_t w = Width(), h = Height();
    TSurface color = handle_->Color;
    if (color.Empty()) {
        color.Reset(w, h, sd24);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) color.SetColor(x, y, handle_->Mask.GetRaw(x, y + h) ? 0xFFFFFF : 0);
    }
    if (color.Depth() != sd32) color.ChangeDepth(sd24);
    const uint32_t colorBytes = static_cast<uint32_t>(color.ImageSize());
    const auto maskRow = static_cast<uint32_t>(SurfaceRowLength(w, 1));
    // The image size is the 40-byte header, the colour bits and one 1-bit mask row per line.
    const uint32_t bytes = 40 + colorBytes + maskRow * static_cast<uint32_t>(h);
    // A 6-byte directory plus one 16-byte entry, so the image starts at offset 22.
    uint8_t head[22] = {0};
    PutLE<uint16_t>(head + 2, 1);
    PutLE<uint16_t>(head + 4, 1);
    // The width and height bytes store 0 for 256 and above.
    head[6] = static_cast<uint8_t>(w >= 256 ? 0 : w);
    head[7] = static_cast<uint8_t>(h >= 256 ? 0 : h);
    PutLE<uint16_t>(head + 10, 1);
    PutLE<uint16_t>(head + 12, static_cast<uint16_t>(color.BitCount()));
    PutLE<uint32_t>(head + 14, bytes);
    PutLE<uint32_t>(head + 18, 22);
    stream.WriteBuffer(head, 22);
    BITMAPINFOHEADER bih;
    bih.biWidth = w;
    // The height is doubled to cover the colour image and the mask, matching what LoadFromStream
    // halves.
    bih.biHeight = 2 * h;
    bih.biBitCount = static_cast<uint16_t>(color.BitCount());
    bih.biSizeImage = bytes - 40;
    uint8_t header[40];
    WriteBitmapInfoHeader(bih, header);
    stream.WriteBuffer(header, 40);
    // The colour bits are written in the surface's own row order.
    stream.WriteBuffer(color.Bits(), colorBytes);
    // The mask is written bottom-up from its first h rows, which for a monochrome icon is the AND
    // half.
    for (int32_t y = h - 1; y >= 0; --y) stream.WriteBuffer(handle_->Mask.ScanLine(y), maskRow);
}
