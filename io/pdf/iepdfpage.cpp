// One page of the document: image XObject, content stream, resource name, page object.
#include "core/iesizes.h"
#include "io/pdf/iepdfdocument.h"
#include "platform/rtl/sysutils.h"

namespace {

std::unique_ptr<TIEPDFNumericObject> Number(int64_t Value)
{
    return std::make_unique<TIEPDFNumericObject>(static_cast<double>(Value));
}

// Draws image N at W x H points with its top row at the top of a page PageHeight high.
std::string PlacementContent(int32_t W, int32_t H, int32_t PageHeight, size_t N)
{
    // For example, W 300, H 400, PageHeight 842 and N 2 give "q\n300 0 0 400 0 442 cm\n/lm2
    // Do\nQ". This scales the image's unit square to 300 x 400 at the left edge, raised 842 - 400
    // points.
    return "q\n" + std::to_string(W) + " 0 0 " + std::to_string(H) + " 0 " +
           std::to_string(static_cast<int64_t>(PageHeight) - H) + " cm\n/lm" + std::to_string(N) + " Do\nQ";
}

}  // namespace

void PDFAddImageXObjectPage(TIEPDFDocumentState& S, std::unique_ptr<TIEPDFStreamObject> Image,
                            int32_t ImageWidth, int32_t ImageHeight, int32_t PageWidth, int32_t PageHeight)
{
    // Both checks run before Image or S is touched, so a failure adds nothing.
    if (ImageWidth <= 0 || ImageHeight <= 0) throw Exception("PDF page image is empty");
    if (PageWidth <= 0 || PageHeight <= 0) throw Exception("PDF page size must be positive");

    TIEPDFDictionaryObject& Dict = *Image->Dictionary;
    // Type and Subtype go ahead of Length and the encoding entries, while Width and Height are
    // appended after them.
    Dict.Insert(0, "Type", std::make_unique<TIEPDFNameObject>("XObject"));
    Dict.Insert(1, "Subtype", std::make_unique<TIEPDFNameObject>("Image"));
    Dict.Add("Width", Number(ImageWidth));
    Dict.Add("Height", Number(ImageHeight));
    PDFRegisterObject(S.Objects, *Image);
    S.Images.push_back(std::move(Image));
    // The object is owned by the unique_ptr, not by the vector slot, so this reference stays valid
    // when S.Images grows.
    const TIEPDFStreamObject& Registered = *S.Images.back();
    // N is the 1-based image count, which never decreases, so each page's resource name "lmN" is
    // new.
    size_t N = S.Images.size();

    int32_t W = 0, H = 0;
    FitSizeKeepAspect(ImageWidth, ImageHeight, PageWidth, PageHeight, W, H);
    std::string Text = PlacementContent(W, H, PageHeight, N);
    auto Content = TIEPDFStreamObject::CreateFromBuffer(Text.data(), static_cast<int64_t>(Text.size()));
    PDFRegisterObject(S.Objects, *Content);
    S.Contents.push_back(std::move(Content));
    int32_t ContentNumber = S.Contents.back()->ObjectNumber;

    // Every page shares this one Resources dictionary, so its XObject entry collects the images of
    // all pages.
    auto* XObjects = static_cast<TIEPDFDictionaryObject*>(S.Resources->Find("XObject"));
    XObjects->Add("lm" + std::to_string(N), std::make_unique<TIEPDFRefObject>(Registered.ObjectNumber, 0));

    // The page box is in points and starts at the origin, for example [0 0 612 792].
    auto MediaBox = std::make_unique<TIEPDFArrayObject>();
    MediaBox->Add(Number(0));
    MediaBox->Add(Number(0));
    MediaBox->Add(Number(PageWidth));
    MediaBox->Add(Number(PageHeight));
    PDFCreatePage(S.Objects, S.Pages, S.Resources.get(), std::move(MediaBox), ContentNumber);
}
