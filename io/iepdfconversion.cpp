#include "io/iepdfconversion.h"

#include "core/iebitmap.h"
#include "io/pixaio.h"
#include "platform/rtl/files.h"

namespace {

// JPEG colour space of the record before each load: a grey or CMYK JPEG sets it for
// its own page only, never for the pictures after it.
constexpr uint8_t kYCbCr = 2;

// One load attempt; an exception or an empty image counts as a failed load.
bool TryLoad(TPixaIO& io, const std::string& name, bool byContent)
{
    io.Bitmap()->ReleaseImage(true);
    io.Params().JPEGColorSpace = kYCbCr;
    try {
        if (byContent)
            io.LoadFromFileByContent(name);
        else
            io.LoadFromFileByExtension(name);
    } catch (...) {
        return false;
    }
    return !io.Aborting && !io.Bitmap()->IsEmpty();
}

}  // namespace

TIEPDFPagesResult AddPicturesAsPDFPages(TPixaIO& IO, const std::vector<std::string>& FileNames, uint8_t Compression,
                                        const std::function<void(int32_t Index)>& BeforePicture)
{
    TIEPDFPagesResult result;
    const int32_t n = static_cast<int32_t>(FileNames.size());
    for (int32_t i = 0; i < n; ++i) {
        if (BeforePicture) BeforePicture(i);
        const std::string& name = FileNames[static_cast<size_t>(i)];
        if (!FileExists(name)) continue;
        // A name whose extension lies (a PNG saved as .jpg) still loads by content.
        const bool loaded = TryLoad(IO, name, false) || TryLoad(IO, name, true);
        if (!loaded) result.Failed.push_back(name);
        if (IO.Bitmap()->IsEmpty()) continue;
        IO.Params().PDFCompression = Compression;
        IO.AddPDFPage();
        ++result.Pages;
    }
    return result;
}
