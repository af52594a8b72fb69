#include "core/ieconvertframework.h"

#include "core/iesizes.h"
#include "platform/gfx/bitmap.h"
#include "processing/iecolorreduction.h"

namespace {

// The formats a framework bitmap holds; ie16g is held as ie8g there.
bool FrameworkHolds(TIEPixelFormat format) {
    return format == ie1g || format == ie8p || format == ie8g || format == ie16g || format == ie24RGB ||
           format == ie32RGB;
}

void TakeFormat(TIEBitmap& image, TIEPixelFormat format) {
    image.PixelFormat = format;
    image.BitCount = IEBitsPerPixel[format];
    image.ChannelCount = IEChannelsPerPixel[format];
    image.RowLength = CalcRowLength(image.Width, image.BitCount, image.RowAlignment);
    image.BuildRowTable();
}

}  // namespace

void ConvertFrameworkBitmapFormat(TIEBitmap& image, TIEPixelFormat format) {
    if (!FrameworkHolds(format)) return;  // refused: the pixels stay as they are
    if (format == ie16g) format = ie8g;
    TBitmap* bitmap = image.FrameworkBitmap;
    if (bitmap == nullptr) return;
    if (bitmap->Width() == 0 || bitmap->Height() == 0) {
        if (format == ie1g) bitmap->SetPixelFormat(pf1bit);
        if (format == ie24RGB) bitmap->SetPixelFormat(pf24bit);
        TakeFormat(image, format);
        return;
    }
    const TIEPixelFormat current = image.GetPixelFormat();
    if (current == format) return;
    if (current == ie24RGB && format == ie1g) {
        // Reduced in place on an image attached to the same bitmap.
        TIEBitmap attached;
        attached.AttachTBitmap(bitmap, false);
        if (image.MonoConversion == 0)
            DitherToBW(&attached);
        else
            ThresholdBWInPlace(&attached, -1);
        image.SyncFromTBitmap();
        TakeFormat(image, ie1g);
        return;
    }
    // Every other pair (ie1g to ie24RGB and ie24RGB to ie8g among them) goes through a
    // memory image: the pixels out, converted there, and back into the bitmap.
    TIEBitmap work;
    work.AssignImage(&image);
    if (work.IsEmpty()) return;
    work.MonoConversion = image.MonoConversion;
    work.DisplayRangeMin = image.DisplayRangeMin;
    work.DisplayRangeMax = image.DisplayRangeMax;
    work.PaletteUsed = image.PaletteUsed;
    work.ConvertToPixelFormat(format);
    if (work.GetPixelFormat() == format) image.AssignImage(&work);
}
