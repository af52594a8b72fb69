/*
 * Holds equal-sized images as 32-bit bitmaps, each with a vector of Width×Height transparency
 * flags indexed y*Width+x. Adding an image scales it to the list size and derives the flags from a
 * mask bitmap or a key colour. Draw and GetBitmap then read those flags pixel by pixel. Changing
 * either dimension empties the list, since stored entries and their flag vectors keep the old
 * size.
 */
#include "platform/ui/imglist.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

void TImageList::SetWidth(Integer Value)
{
    // A zero, negative or unchanged size is ignored and the images are kept.
    if (Value == FWidth || Value <= 0) return;
    FWidth = Value;
    Clear();
}

void TImageList::SetHeight(Integer Value)
{
    if (Value == FHeight || Value <= 0) return;
    FHeight = Value;
    Clear();
}

Integer TImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    auto entry = std::make_unique<TEntry>();
    entry->Image.SetPixelFormat(pf32bit);
    entry->Image.SetSize(FWidth, FHeight);
    if (Image != nullptr) entry->Image.Canvas().StretchDraw(Rect(0, 0, FWidth, FHeight), Image);
    // Every pixel starts opaque, which is what remains when no Mask is given.
    entry->Transparent.assign(static_cast<size_t>(FWidth * FHeight), false);
    if (Mask != nullptr) {
        TBitmap scaled;
        scaled.SetPixelFormat(pf24bit);
        scaled.SetSize(FWidth, FHeight);
        // The mask is stretched to list size into a 24-bit bitmap and then read per pixel. Any
        // non-black pixel is transparent: white gives true, black gives false.
        scaled.Canvas().StretchDraw(Rect(0, 0, FWidth, FHeight), Mask);
        for (Integer y = 0; y < FHeight; ++y)
            for (Integer x = 0; x < FWidth; ++x)
                entry->Transparent[static_cast<size_t>(y * FWidth + x)] =
                    (ColorToRGB(scaled.Canvas().Pixels(x, y)) & 0xFFFFFF) != 0;
    }
    FImages.push_back(std::move(entry));
    return Count() - 1;
}

Integer TImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    // The image is first added opaque. Every flag is then overwritten from the stored, already
    // scaled image, and a pixel is transparent when its low 24 bits equal the key.
    const Integer index = Add(Image, nullptr);
    TEntry& e = *FImages.back();
    const TColorRef key = ColorToRGB(MaskColor) & 0xFFFFFF;
    for (Integer y = 0; y < FHeight; ++y)
        for (Integer x = 0; x < FWidth; ++x)
            e.Transparent[static_cast<size_t>(y * FWidth + x)] =
                (static_cast<TColorRef>(e.Image.Canvas().Pixels(x, y)) & 0xFFFFFF) == key;
    return index;
}

void TImageList::Delete(Integer Index)
{
    // Delete throws on a bad index, while Draw and GetBitmap return quietly.
    if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
    FImages.erase(FImages.begin() + Index);
}

void TImageList::Clear()
{
    FImages.clear();
}

void TImageList::Draw(TCanvas& Canvas, Integer X, Integer Y, Integer Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count()) return;
    const TEntry& e = *FImages[static_cast<size_t>(Index)];
    // Pixels is read through a non-const canvas, hence the cast; the image is only read.
    auto& image = const_cast<TBitmap&>(e.Image);
    for (Integer y = 0; y < FHeight; ++y)
        for (Integer x = 0; x < FWidth; ++x) {
            if (e.Transparent[static_cast<size_t>(y * FWidth + x)]) continue;
            if (Enabled) {
                Canvas.SetPixels(X + x, Y + y, image.Canvas().Pixels(x, y));
                continue;
            }
            // Disabled: dark pixels become an embossed shadow with a highlight below right.
            const TColorRef c = static_cast<TColorRef>(image.Canvas().Pixels(x, y));
            // Luminance uses weights 30, 59 and 11 on the low, middle and high bytes. A pure
            // low-byte 0xFF gives 76, which is embossed, while white gives 255 and draws nothing.
            const int lum = ((c & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + ((c >> 16) & 0xFF) * 11) / 100;
            if (lum < 192) {
                // The highlight at the down-right offset is written before the shadow. A dark
                // pixel scanned later can therefore cover an earlier highlight with its own
                // shadow.
                Canvas.SetPixels(X + x + 1, Y + y + 1, clBtnHighlight);
                Canvas.SetPixels(X + x, Y + y, clBtnShadow);
            }
        }
}

bool TImageList::GetBitmap(Integer Index, TBitmap* Image) const
{
    if (Image == nullptr || Index < 0 || Index >= Count()) return false;
    const TEntry& e = *FImages[static_cast<size_t>(Index)];
    Image->Assign(e.Image);
    for (Integer y = 0; y < FHeight; ++y)
        for (Integer x = 0; x < FWidth; ++x)
            if (e.Transparent[static_cast<size_t>(y * FWidth + x)]) Image->Canvas().SetPixels(x, y, clBlack);
    return true;
}
