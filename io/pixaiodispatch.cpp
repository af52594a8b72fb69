// Load and save dispatch: picks the per-format operation for a file, a stream or a
// memory buffer by extension, by content or by format code.
#include <memory>

#include "core/iestreams.h"
#include "core/iesysfiles.h"
#include "io/iecodecentries.h"
#include "io/iefileformats.h"
#include "io/ieloadinfo.h"
#include "io/pixaio.h"

namespace {
constexpr Word kReadMode = fmOpenRead | fmShareDenyWrite;

bool IsBuiltInLoad(int32_t code)
{
    switch (code) {
    case ffPS: case ffPDF: case ffRawPixels: return false;
    default: return code > 0;
    }
}
}  // namespace

void TPixaIO::LoadFromFileByExtension(const std::string& FileName)
{
    if (!Bitmap()) return;
    if (FileName.empty()) {
        Aborting = true;
        DoFinishWork();
        return;
    }
    const std::string ext = ExtractLowerExtension(FileName, true);
    TIEFileFormatInfo* e = FindFileFormatByExtension(ext);
    if (!e) {
        Aborting = true;
        DoFinishWork();
        return;
    }
    if (e->InternalFormat && IsBuiltInLoad(e->FileType)) {
        LoadFormatFromFile(FileName, e->FileType);
        return;
    }
    // A registered format (or a built-in code that has no load of its own).
    Params().FileName.clear();
    Params().FileType = 0;
    ResetLoadInfo(Params());
    if (!e->ReadProc || e->InternalFormat) {
        Aborting = true;
        DoFinishWork();
        return;
    }
    if (MustRunOnWorker()) {
        TIEIOThread::StartFile(this, &TPixaIO::LoadFromFileByExtension, FileName);
        return;
    }
    Aborting = true;
    if (!CheckBitmap()) return;
    TIEWideFileStream file(FileName, kReadMode);
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileName = FileName;
    Params().FileType = e->FileType;
    try {
        e->ReadProc(file, Bitmap(), Params(), false, progress);
    } catch (...) {
        Aborting = true;
    }
    if (!Aborting) SyncViewDpi();
    UpdateAttachedImage();
    DoFinishWork();
}

void TPixaIO::LoadFromFileByContent(const std::string& FileName)
{
    const int32_t code = DetectFileFormat(FileName, false);
    if (code != 0)
        LoadFromFileFormat(FileName, code);
    else
        LoadFromFileByExtension(FileName);
}

void TPixaIO::LoadFromFileFormat(const std::string& FileName, int32_t FileType)
{
    TIEFileFormatInfo* e = FindFileFormat(FileType);
    if (!e) return;
    if (e->InternalFormat) {
        if (IsBuiltInLoad(FileType))
            LoadFormatFromFile(FileName, FileType);
        else if (FileType == ffRawPixels && !FileName.empty())
            LoadFormatFromFile(FileName, FileType);
        else
            LoadFromFileByExtension(FileName);
        return;
    }
    if (MustRunOnWorker()) {
        TIEIOThread::StartFileFormat(this, &TPixaIO::LoadFromFileFormat, FileName, FileType);
        return;
    }
    Params().FileName.clear();
    Params().FileType = 0;
    ResetLoadInfo(Params());
    if (!e->ReadProc) {
        Aborting = true;
        DoFinishWork();
        return;
    }
    Aborting = true;
    if (!CheckBitmap()) {
        DoFinishWork();
        return;
    }
    TIEWideFileStream file(FileName, kReadMode);
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileName = FileName;
    Params().FileType = e->FileType;
    try {
        e->ReadProc(file, Bitmap(), Params(), false, progress);
    } catch (...) {
        Aborting = true;  // so that the finish notice already reports the failure
        DoFinishWork();
        throw;
    }
    SyncViewDpi();
    UpdateAttachedImage();
    DoFinishWork();
}

namespace {
void LoadRegisteredFromStream(TPixaIO& io, TIEFileFormatInfo& e, TStream& stream)
{
    ResetLoadInfo(io.Params());
    io.Params().FileName.clear();
    io.Params().FileType = 0;
    if (!e.ReadProc) {
        io.Aborting = true;
        io.DoFinishWork();
        return;
    }
    io.Aborting = false;
    if (!io.CheckBitmap()) return;
    TIEProgressRecord progress = io.MakeProgressRecord();
    io.Params().FileType = e.FileType;
    e.ReadProc(stream, io.Bitmap(), io.Params(), false, progress);
    io.SyncViewDpi();
    io.UpdateAttachedImage();
    io.DoFinishWork();
}
}  // namespace

void TPixaIO::LoadFromStreamByContent(TStream& Stream)
{
    const int64_t p = Stream.Position();
    const int32_t code = DetectStreamFormat(Stream);
    TIEFileFormatInfo* e = FindFileFormat(code);
    if (!e) return;
    Stream.SetPosition(p);
    if (!e->InternalFormat) {
        if (MustRunOnWorker()) {
            TIEIOThread::StartStream(this, &TPixaIO::LoadFromStreamByContent, Stream);
            return;
        }
        LoadRegisteredFromStream(*this, *e, Stream);
        return;
    }
    if (code == ffPS || code == ffPDF || code == ffRawPixels || code == ffWBMP) return;
    LoadFormatFromStream(Stream, code);
}

void TPixaIO::LoadFromStreamFormat(TStream& Stream, int32_t FileType)
{
    if (FileType == 0) {
        LoadFromStreamByContent(Stream);
        return;
    }
    TIEFileFormatInfo* e = FindFileFormat(FileType);
    if (!e) return;
    if (!e->InternalFormat) {
        if (MustRunOnWorker()) {
            TIEIOThread::StartStreamFormat(this, &TPixaIO::LoadFromStreamFormat, Stream, FileType);
            return;
        }
        LoadRegisteredFromStream(*this, *e, Stream);
        return;
    }
    if (FileType == ffPS || FileType == ffPDF || FileType == ffWMF || FileType == ffEMF) return;
    LoadFormatFromStream(Stream, FileType);
}

void TPixaIO::LoadFromBuffer(const void* Buffer, int32_t BufferSize, int32_t FileType)
{
    if (!Buffer || BufferSize <= 0) {
        Aborting = true;
        return;
    }
    TIEMemStream stream(Buffer, BufferSize);
    if (FileType == 0)
        LoadFromStreamByContent(stream);
    else
        LoadFromStreamFormat(stream, FileType);
    // The memory stream dies here: a worker must not outlive it.
    if (AsyncMode) WaitForWorkers(false);
}

void TPixaIO::ReadParamsFromBuffer(const void* Buffer, int32_t BufferSize, int32_t FileType)
{
    if (!Buffer || BufferSize <= 0) {
        Aborting = true;
        return;
    }
    TIEMemStream stream(Buffer, BufferSize);
    if (FileType == 0)
        ReadParamsFromStream(stream);
    else
        ReadParamsFromStreamFormat(stream, FileType);
}

void TPixaIO::ReadParamsFromFile(const std::string& FileName)
{
    try {
        ReadParamsFromFileFormat(FileName, DetectFileFormat(FileName, true));
    } catch (...) {
        Params().FileType = 0;
    }
}

void TPixaIO::ReadParamsFromStream(TStream& Stream)
{
    try {
        ReadParamsFromStreamFormat(Stream, DetectStreamFormat(Stream));
    } catch (...) {
        Params().FileType = 0;
    }
}

void TPixaIO::SaveToFileByExtension(const std::string& FileName)
{
    if (FileName.empty()) return;
    const std::string ext = ExtractLowerExtension(FileName, true);
    static const struct {
        const char* Ext;
        int32_t Code;
    } kSaves[] = {{".jpg", ffJPEG}, {".jpeg", ffJPEG}, {".jpe", ffJPEG}, {".jif", ffJPEG}, {".jp2", ffJP2},
                  {".j2k", ffJ2K}, {".jpc", ffJ2K}, {".j2c", ffJ2K}, {".pcx", ffPCX}, {".dcx", ffDCX},
                  {".gif", ffGIF}, {".tif", ffTIFF}, {".tiff", ffTIFF}, {".fax", ffTIFF}, {".g3f", ffTIFF},
                  {".g3n", ffTIFF}, {".png", ffPNG}, {".bmp", ffBMP}, {".dib", ffBMP}, {".rle", ffBMP},
                  {".tga", ffTGA}, {".targa", ffTGA}, {".vda", ffTGA}, {".icb", ffTGA}, {".vst", ffTGA},
                  {".win", ffTGA}, {".pxm", ffPXM}, {".pbm", ffPXM}, {".pgm", ffPXM}, {".ppm", ffPXM},
                  {".ico", ffICO}, {".wbmp", ffWBMP}, {".psd", ffPSD}, {".hdp", ffHDPhoto}, {".wdp", ffHDPhoto},
                  {".pdf", ffPDF}};
    for (const auto& s : kSaves)
        if (ext == s.Ext) {
            if (s.Code == ffPDF)
                SavePDFToFile(FileName);
            else
                SaveFormatToFile(FileName, s.Code);
            return;
        }
    TIEFileFormatInfo* e = FindFileFormatByExtension(ext);
    if (!e || !e->WriteProc || e->InternalFormat) {
        // Nothing can write this extension (the built-in placeholders write nothing).
        Aborting = true;
        return;
    }
    if (MustRunOnWorker()) {
        TIEIOThread::StartFile(this, &TPixaIO::SaveToFileByExtension, FileName);
        return;
    }
    Aborting = true;
    if (!CheckBitmap()) return;
    const TIEPixelFormat f = Bitmap()->GetPixelFormat();
    if (f != ie24RGB && f != ie1g) Bitmap()->ConvertToPixelFormat(ie24RGB);
    TIEWideFileStream file(FileName, fmCreate);
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileName = FileName;
    Params().FileType = e->FileType;
    e->WriteProc(file, Bitmap(), Params(), progress);
    DoFinishWork();
}

void TPixaIO::SaveToStreamFormat(TStream& Stream, int32_t FileType)
{
    switch (FileType) {
    case ffTIFF: case ffGIF: case ffJPEG: case ffPCX: case ffBMP: case ffICO: case ffPNG: case ffTGA:
    case ffPXM: case ffJP2: case ffJ2K: case ffWBMP: case ffDCX: case ffPSD: case ffHDPhoto:
        SaveFormatToStream(Stream, FileType);
        return;
    case ffPDF:
        SavePDFToStream(Stream);
        return;
    default:
        break;
    }
    if (MustRunOnWorker()) {
        TIEIOThread::StartStreamFormat(this, &TPixaIO::SaveToStreamFormat, Stream, FileType);
        return;
    }
    TIEFileFormatInfo* e = FindFileFormat(FileType);
    if (!e || !e->WriteProc || e->InternalFormat) {
        Aborting = true;
        return;
    }
    Aborting = false;
    if (!CheckBitmap()) return;
    const TIEPixelFormat f = Bitmap()->GetPixelFormat();
    if (f != ie24RGB && f != ie1g) Bitmap()->ConvertToPixelFormat(ie24RGB);
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileType = e->FileType;
    e->WriteProc(Stream, Bitmap(), Params(), progress);
    DoFinishWork();
}
