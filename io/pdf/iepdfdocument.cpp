/*
 * Builds a PDF document's object graph in memory and writes the file at the end. PDFBeginDocument
 * registers the catalog and then the shared resources, and each page is registered as it is
 * created. PDFEndDocument adds the page tree and the information dictionary, then writes the
 * header, the objects and the cross-reference table. Objects holds raw pointers and numbers each
 * object by its position, so every owner must outlive the writing.
 */
#include "io/pdf/iepdfdocument.h"

#include <cstdio>

#include "platform/rtl/sysutils.h"

namespace {

std::unique_ptr<TIEPDFRefObject> RefTo(const TIEPDFObject& Object)
{
    // The generation is always 0, and the reference is meaningful only once Object has been
    // registered, since registration sets ObjectNumber.
    return std::make_unique<TIEPDFRefObject>(Object.ObjectNumber, 0);
}

std::unique_ptr<TIEPDFNameObject> Name(std::string Text)
{
    return std::make_unique<TIEPDFNameObject>(std::move(Text));
}

// tm_year counts from 1900 and tm_mon from 0, hence the offsets; localtime_r fills the caller's
// struct rather than a shared one.
std::string CreationDate(std::time_t Moment)
{
    std::tm Local{};
    localtime_r(&Moment, &Local);
    char Text[64];
    std::snprintf(Text, sizeof Text, "D:%04d%02d%02d%02d%02d%02d", Local.tm_year + 1900, Local.tm_mon + 1,
                  Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec);
    return Text;
}

}  // namespace

void PDFRegisterObject(TIEPDFObjectList& Objects, TIEPDFObject& Object)
{
    // Pushing before numbering makes the number the new size, so the first object gets 1 and the
    // second gets 2, matching the cross-reference entries written in list order.
    Objects.push_back(&Object);
    Object.ObjectNumber = static_cast<int32_t>(Objects.size());
}

std::unique_ptr<TIEPDFDictionaryObject> PDFCreateCatalog(TIEPDFObjectList& Objects)
{
    auto Catalog = std::make_unique<TIEPDFDictionaryObject>();
    Catalog->Add("Type", Name("Catalog"));
    PDFRegisterObject(Objects, *Catalog);
    return Catalog;
}

std::unique_ptr<TIEPDFDocumentState> PDFBeginDocument()
{
    auto S = std::make_unique<TIEPDFDocumentState>();
    // The catalog has to be object 1, because PDFCreatePages takes Objects.front() as the catalog
    // and the trailer writes /Root 1 0 R.
    S->Catalog = PDFCreateCatalog(S->Objects);
    S->Resources = std::make_unique<TIEPDFDictionaryObject>();
    S->Resources->Shared = 1;
    auto ProcSet = std::make_unique<TIEPDFArrayObject>();
    ProcSet->Add(Name("PDF"));
    ProcSet->Add(Name("ImageB"));
    S->Resources->Add("ProcSet", std::move(ProcSet));
    S->Resources->Add("XObject", std::make_unique<TIEPDFDictionaryObject>());
    PDFRegisterObject(S->Objects, *S->Resources);
    return S;
}

TIEPDFDictionaryObject& PDFCreatePage(TIEPDFObjectList& Objects,
                                      std::vector<std::unique_ptr<TIEPDFDictionaryObject>>& Pages,
                                      const TIEPDFDictionaryObject* Resources,
                                      std::unique_ptr<TIEPDFArrayObject> MediaBox, int32_t ContentNumber)
{
    auto Page = std::make_unique<TIEPDFDictionaryObject>();
    Page->Add("Type", Name("Page"));
    // A null Resources leaves the page without a Resources entry.
    if (Resources) Page->Add("Resources", RefTo(*Resources));
    Page->Add("MediaBox", std::move(MediaBox));
    Page->Add("Contents", std::make_unique<TIEPDFRefObject>(ContentNumber, 0));
    PDFRegisterObject(Objects, *Page);
    Pages.push_back(std::move(Page));
    return *Pages.back();
}

std::unique_ptr<TIEPDFDictionaryObject> PDFCreatePages(
    TIEPDFObjectList& Objects, std::vector<std::unique_ptr<TIEPDFDictionaryObject>>& Pages)
{
    auto Tree = std::make_unique<TIEPDFDictionaryObject>();
    // Registered before the loop, so that RefTo(*Tree) in each page's Parent entry already carries
    // the tree's number.
    PDFRegisterObject(Objects, *Tree);
    Tree->Add("Type", Name("Pages"));
    auto Kids = std::make_unique<TIEPDFArrayObject>();
    for (auto& Page : Pages) {
        Kids->Add(RefTo(*Page));
        Page->Add("Parent", RefTo(*Tree));
    }
    Tree->Add("Kids", std::move(Kids));
    Tree->Add("Count", std::make_unique<TIEPDFNumericObject>(static_cast<double>(Pages.size())));
    // Relies on the catalog being the first registered object, as PDFBeginDocument arranges.
    auto* Catalog = static_cast<TIEPDFDictionaryObject*>(Objects.front());
    Catalog->Add("Pages", RefTo(*Tree));
    return Tree;
}

std::unique_ptr<TIEPDFDictionaryObject> PDFCreateInfo(TIEPDFObjectList& Objects,
                                                      const TIEPDFDocumentTexts& Texts, std::time_t Moment)
{
    auto Info = std::make_unique<TIEPDFDictionaryObject>();
    const std::pair<const char*, const std::string*> Entries[] = {
        {"Title", &Texts.Title},       {"Author", &Texts.Author},   {"Subject", &Texts.Subject},
        {"Keywords", &Texts.Keywords}, {"Creator", &Texts.Creator}, {"Producer", &Texts.Producer},
    };
    // Empty texts are skipped, while CreationDate is always added.
    for (auto& [Key, Text] : Entries)
        if (!Text->empty()) Info->Add(Key, TIEPDFStringObject::FromText(*Text));
    Info->Add("CreationDate", TIEPDFStringObject::FromText(CreationDate(Moment)));
    PDFRegisterObject(Objects, *Info);
    return Info;
}

void PDFEndDocument(std::unique_ptr<TIEPDFDocumentState>& S, TStream& Stream,
                    const TIEPDFDocumentTexts& Texts)
{
    // Taken over first, so that the document is freed however the writing ends.
    std::unique_ptr<TIEPDFDocumentState> Doc = std::move(S);
    if (!Doc) return;
    // The page tree and Info are registered after all pages and images, so they get the highest
    // numbers; they live only until this function returns, which covers all the writing.
    auto Tree = PDFCreatePages(Doc->Objects, Doc->Pages);
    auto Info = PDFCreateInfo(Doc->Objects, Texts, std::time(nullptr));
    PDFWriteHeader(Stream);
    PDFWriteObjects(Stream, Doc->Objects);
    PDFWriteXrefAndTrailer(Stream, Doc->Objects, *Info);
}
