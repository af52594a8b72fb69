#include "io/iepdfconversion.h"

#include "core/iebitmap.h"
#include "io/iefileformats.h"
#include "io/pixaio.h"
#include "platform/rtl/files.h"

namespace {

// JPEG colour space of the record before each load: a grey or CMYK JPEG sets it for
// its own page only, never for the pictures after it.
constexpr uint8_t kYCbCr = 2;

// How much of a picture one load gave.
enum class TPictureRead { None, Partly, Whole };

// Readers that keep what they decoded of a cut file say so in the record rather than
// by the abort flag: libjpeg's warnings (a premature end among them) and the BMP
// reader's short data.
bool ReadShort(const TIOParamsVals& params)
{
    return (params.FileType == ffJPEG && params.JPEGWarningCount > 0) ||
           (params.FileType == ffBMP && params.BMPDataShort != 0);
}

// One load attempt; an exception or an empty image counts as no image.
TPictureRead TryLoad(TPixaIO& io, const std::string& name, bool byContent)
{
    io.Bitmap()->ReleaseImage(true);
    io.Params().JPEGColorSpace = kYCbCr;
    try {
        if (byContent)
            io.LoadFromFileByContent(name);
        else
            io.LoadFromFileByExtension(name);
    } catch (...) {
        // Whatever the reader left half done is not a page.
        io.Bitmap()->ReleaseImage(true);
        return TPictureRead::None;
    }
    if (io.Bitmap()->IsEmpty()) return TPictureRead::None;
    return io.Aborting || ReadShort(io.Params()) ? TPictureRead::Partly : TPictureRead::Whole;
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
        TPictureRead read = TryLoad(IO, name, false);
        // A name whose extension lies (a PNG saved as .jpg) still loads by content.
        if (read != TPictureRead::Whole) read = TryLoad(IO, name, true);
        if (read != TPictureRead::Whole) result.Failed.push_back(name);
        if (read == TPictureRead::None) continue;
        IO.Params().PDFCompression = Compression;
        IO.AddPDFPage();
        ++result.Pages;
    }
    return result;
}
