// The I/O component's PDF entry points.
#include <exception>
#include <utility>

#include "io/pdf/iepdfwriter.h"
#include "io/pixaio.h"
#include "io/pixaiopdffile.h"
#include "platform/rtl/sysutils.h"

struct TIEPDFOutput {
    std::unique_ptr<TIEPDFDocumentState> Document;
    std::unique_ptr<TIEPDFOutputFile> File;
    // A page could not be added: the document is incomplete and is not written.
    bool Failed = false;
};

void TPixaIO::TIEPDFOutputDeleter::operator()(TIEPDFOutput* output) const
{
    delete output;
}

namespace {

// Runs DoFinishWork when the scope ends, also when an exception leaves it.
class FinishGuard {
public:
    explicit FinishGuard(TPixaIO& io) : FIO(io) {}
    FinishGuard(const FinishGuard&) = delete;
    FinishGuard& operator=(const FinishGuard&) = delete;
    ~FinishGuard() noexcept(false)
    {
        if (std::uncaught_exceptions() == FExceptions) {
            FIO.DoFinishWork();
            return;
        }
        try {
            FIO.DoFinishWork();
        } catch (...) {
            // The exception already on its way is the one the caller sees.
        }
    }

private:
    TPixaIO& FIO;
    int FExceptions = std::uncaught_exceptions();
};

}  // namespace

void TPixaIO::ConvertForPDF()
{
    const TIEPixelFormat format = FBitmap->GetPixelFormat();
    if (format != ie24RGB && format != ie1g) FBitmap->SetPixelFormat(ie24RGB);
}

void TPixaIO::OpenPDFOutput(const std::string& fileName)
{
    Aborting = false;
    // A document still open is dropped unwritten, as its file was never named.
    PDFOutput.reset();
    std::unique_ptr<TIEPDFOutput, TIEPDFOutputDeleter> output(new TIEPDFOutput);
    output->File = std::make_unique<TIEPDFOutputFile>(fileName);
    output->Document = PDFBeginDocument();
    PDFOutput = std::move(output);
}

void TPixaIO::AddPDFPage()
{
    if (!PDFOutput) throw Exception("No PDF document is open");
    if (!CheckBitmap()) return;
    try {
        if (FBitmap->IsEmpty()) throw Exception("The image of the PDF page is empty");
        ConvertForPDF();
        Aborting = false;
        TIEProgressRecord progress = MakeProgressRecord();
        PDFAddImagePage(PDFOutput->Document.get(), *FBitmap, *FParams, progress);
    } catch (...) {
        PDFOutput->Failed = true;
        throw;
    }
}

void TPixaIO::ClosePDFOutput()
{
    // Taken out of the component first, so that a failed write is never repeated by a
    // later close or by the destructor.
    std::unique_ptr<TIEPDFOutput, TIEPDFOutputDeleter> output = std::move(PDFOutput);
    if (!output || output->Failed || !output->Document) return;
    PDFEndDocument(output->Document, output->File->Stream(), *FParams);
    output->File->Commit();
}

void TPixaIO::WritePDFToStream(TStream& stream)
{
    Aborting = false;
    FinishGuard finish(*this);
    if (!CheckBitmap() || FBitmap->IsEmpty()) {
        // Nothing to write is a failure, not a success without bytes.
        Aborting = true;
        return;
    }
    ConvertForPDF();
    TIEProgressRecord progress = MakeProgressRecord();
    PDFSaveSingleImage(stream, *FBitmap, *FParams, progress);
}

void TPixaIO::SavePDFToStream(TStream& stream)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartStream(this, &TPixaIO::WritePDFToStream, stream);
        return;
    }
    WritePDFToStream(stream);
}

void TPixaIO::SavePDFToFile(const std::string& fileName)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartFile(this, &TPixaIO::SavePDFToFile, fileName);
        return;
    }
    Aborting = true;  // stays set when the file cannot be created
    TIEPDFOutputFile file(fileName);
    WritePDFToStream(file.Stream());
    // A document that could not be written completely does not replace the target.
    if (!Aborting) file.Commit();
    FParams->FileName = fileName;
    FParams->FileType = 18;
}
