// An image list: equal-sized images with transparency, drawn by index (menus show them
// at the left of their items).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/component.h"
#include "platform/gfx/graphics.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;

    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    // Changing the size empties the list.
    void SetWidth(Integer Value);
    void SetHeight(Integer Value);
    Integer Count() const { return static_cast<Integer>(FImages.size()); }

    // Adds Image (scaled to the list's size when it differs) with Mask (1-bit, 1 =
    // transparent; nil: opaque); returns its index.
    Integer Add(TBitmap* Image, TBitmap* Mask);
    // Adds Image with every pixel of MaskColor transparent.
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    void Delete(Integer Index);
    void Clear();
    // Draws image Index at (X, Y); a disabled image is drawn embossed in the shadow and
    // highlight colours. An index outside the list draws nothing.
    void Draw(TCanvas& Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true) const;
    // Copies image Index (transparent pixels in the mask colour black) into Image.
    bool GetBitmap(Integer Index, TBitmap* Image) const;

private:
    struct TEntry {
        TBitmap Image;
        std::vector<bool> Transparent;
    };
    Integer FWidth = 16;
    Integer FHeight = 16;
    std::vector<std::unique_ptr<TEntry>> FImages;
};
