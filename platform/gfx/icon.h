// Icons: a colour image and a two-colour mask (1 = see-through), the handle calls that
// make, take apart and draw them, a few built-in system icons, and TIcon with ICO files.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/dc.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/surface.h"

class TIconObject : public TGdiObject {
public:
    TGdiObjectType GdiType() const override { return OBJ_ICON; }
    bool IsIcon = true;
    uint32_t HotspotX = 0;
    uint32_t HotspotY = 0;
    TSurface Mask;   // 1 bit; 1 keeps the background
    TSurface Color;  // empty for a two-colour icon whose mask holds both halves
};
using HICON = TIconObject*;
using HCURSOR = TIconObject*;

struct ICONINFO {
    bool fIcon = true;
    uint32_t xHotspot = 0;
    uint32_t yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// Copies the two bitmaps into a new icon.
HICON CreateIconIndirect(const ICONINFO* info);
// New copies of the icon's bitmaps, which the caller frees with DeleteObject.
bool GetIconInfo(HICON icon, ICONINFO* info);
bool DestroyIcon(HICON icon);

enum : uint32_t { DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3 };
// Width or height 0 draws at the icon's own size.
bool DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height, uint32_t step,
                HBRUSH flicker, uint32_t flags);
bool DrawIcon(HDC dc, int32_t x, int32_t y, HICON icon);

enum : int32_t { IDI_APPLICATION = 32512, IDI_HAND = 32513, IDI_ERROR = 32513, IDI_QUESTION = 32514,
                 IDI_EXCLAMATION = 32515, IDI_WARNING = 32515, IDI_ASTERISK = 32516, IDI_INFORMATION = 32516 };
// The built-in 32 x 32 system icons (shared; DestroyIcon leaves them). A module other than
// nil has no icons here: nil.
HICON LoadIcon(const void* module, int32_t id);

class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TIcon>(); }

    int32_t Width() const override;
    int32_t Height() const override;
    // An icon keeps its size: raises EInvalidGraphic.
    void SetWidth(int32_t v) override;
    void SetHeight(int32_t v) override;
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // The icon's handle (nil when empty); SetHandle takes ownership of the icon.
    HICON Handle() const { return handle_; }
    void SetHandle(HICON icon);
    // HICON released to the caller; the TIcon becomes empty.
    HICON ReleaseHandle();
    void Assign(const TPersistent* Source) override;
    // ICO files: the first image, stored as a DIB (PNG-coded images raise EInvalidGraphic).
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

private:
    void Free();
    HICON handle_ = nullptr;
    bool owned_ = false;
};
