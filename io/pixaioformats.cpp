// The per-format load and save operations of the built-in formats and the
// parameters-only reads: one shape for every format, the codec picked by format code.
#include <memory>

#include "core/iemask.h"
#include "core/iestreams.h"
#include "io/iecodecentries.h"
#include "io/iefileformats.h"
#include "io/pixaio.h"

namespace {
constexpr TColor kWhite = 0xFFFFFF;
constexpr Word kReadMode = fmOpenRead | fmShareDenyWrite;
}  // namespace

void TPixaIO::LoadFormatFromStream(TStream& Stream, int32_t FileType)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartStreamFormat(this, &TPixaIO::LoadFormatFromStream, Stream, FileType);
        return;
    }
    Aborting = false;
    if (!CheckBitmap()) {
        DoFinishWork();
        return;
    }
    Params().ResetInfo();
    TIEProgressRecord progress = MakeProgressRecord();
    Bitmap()->RemoveAlpha(false, kWhite);
    const TIECodecEntry codec = GetCodecEntry(FileType);
    std::unique_ptr<TIEMask> alpha;
    try {
        if (codec.Read)
            codec.Read(Stream, *Bitmap(), Params(), progress, false, alpha);
        else
            Aborting = true;  // no decoder for this format in the library
        if (alpha) Bitmap()->GetAlphaBitmap()->CopyFromTIEMask(alpha.get());
    } catch (...) {
        Aborting = true;  // so that the finish notice already reports the failure
        DoFinishWork();
        throw;
    }
    AfterLoad(std::string(), FileType, TIEAfterLoadSteps{});
}

void TPixaIO::LoadFormatFromFile(const std::string& FileName, int32_t FileType)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartFileFormat(this, &TPixaIO::LoadFormatFromFile, FileName, FileType);
        return;
    }
    const TIECodecEntry codec = GetCodecEntry(FileType);
    if (!codec.SelfContainedFileLoad) {
        // Opens the file and runs the stream load, which finishes the work; the name
        // joins the record afterwards.
        TIEWideFileStream file(FileName, kReadMode);
        LoadFormatFromStream(file, FileType);
        Params().FileName = FileName;
        return;
    }
    Aborting = true;
    if (!CheckBitmap()) {
        DoFinishWork();
        return;
    }
    Params().ResetInfo();
    std::unique_ptr<TIEWideFileStream> file;
    try {
        file = std::make_unique<TIEWideFileStream>(FileName, kReadMode);
    } catch (...) {
        if (FileType != ffICO && FileType != ffCUR) DoFinishWork();
        throw;
    }
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Bitmap()->RemoveAlpha(false, kWhite);
    std::unique_ptr<TIEMask> alpha;
    try {
        TIEBufferedReadStream buffered(file.get(), 8192, true);
        if (codec.Read)
            codec.Read(buffered, *Bitmap(), Params(), progress, false, alpha);
        else
            Aborting = true;
        if (alpha) Bitmap()->GetAlphaBitmap()->CopyFromTIEMask(alpha.get());
    } catch (...) {
        file.reset();
        Aborting = true;  // so that the finish notice already reports the failure
        DoFinishWork();
        throw;
    }
    file.reset();
    AfterLoad(FileName, FileType, TIEAfterLoadSteps{});
}

namespace {
// Brings the container to ie24RGB unless it is ie24RGB or ie1g.
void ConvertForSave(TIEBitmap& bitmap)
{
    const TIEPixelFormat f = bitmap.GetPixelFormat();
    if (f != ie24RGB && f != ie1g) bitmap.ConvertToPixelFormat(ie24RGB);
}
}  // namespace

void TPixaIO::SaveFormatToStream(TStream& Stream, int32_t FileType)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartStreamFormat(this, &TPixaIO::SaveFormatToStream, Stream, FileType);
        return;
    }
    Aborting = false;
    if (!CheckBitmap()) {
        DoFinishWork();
        return;
    }
    const TIECodecEntry codec = GetCodecEntry(FileType);
    TIEProgressRecord progress = MakeProgressRecord();
    try {
        if (codec.Needs24Or1) ConvertForSave(*Bitmap());
        if (codec.Write)
            codec.Write(Stream, *Bitmap(), Params(), progress);
        else
            Aborting = true;  // no encoder for this format in the library
    } catch (...) {
        Aborting = true;  // so that the finish notice already reports the failure
        DoFinishWork();
        throw;
    }
    DoFinishWork();
}

void TPixaIO::SaveFormatToFile(const std::string& FileName, int32_t FileType)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartFileFormat(this, &TPixaIO::SaveFormatToFile, FileName, FileType);
        return;
    }
    Aborting = true;
    if (!CheckBitmap()) {
        DoFinishWork();
        return;
    }
    const TIECodecEntry codec = GetCodecEntry(FileType);
    if (!codec.Write) {
        // Nothing would be written: leave an existing file alone.
        DoFinishWork();
        return;
    }
    try {
        TIEWideFileStream file(FileName, fmCreate);
        Aborting = false;
        TIEProgressRecord progress = MakeProgressRecord();
        if (codec.Needs24Or1) ConvertForSave(*Bitmap());
        codec.Write(file, *Bitmap(), Params(), progress);
        Params().FileName = FileName;
        Params().FileType = FileType;
    } catch (...) {
        Aborting = true;  // so that the finish notice already reports the failure
        DoFinishWork();
        throw;
    }
    DoFinishWork();
}

void TPixaIO::ReadParamsFromStreamFormat(TStream& Stream, int32_t FileType)
{
    Params().FileType = FileType;
    Params().ResetInfo();
    Aborting = false;
    TIEProgressRecord progress;
    progress.AbortFlag = &Aborting;
    try {
        TIEBufferedReadStream buffered(&Stream, 8192, false);
        const TIEFileFormatInfo* e = FindFileFormat(FileType);
        const TIECodecEntry codec = GetCodecEntry(FileType);
        std::unique_ptr<TIEMask> alpha;
        if (e && !e->InternalFormat && e->ReadProc)
            e->ReadProc(buffered, Bitmap(), Params(), true, progress);
        else if (codec.Read)
            codec.Read(buffered, *Bitmap(), Params(), progress, true, alpha);
        else
            Aborting = true;
    } catch (...) {
        Params().FileType = 0;
    }
    if (Aborting) Params().FileType = 0;
    DoFinishWork();
}

void TPixaIO::ReadParamsFromFileFormat(const std::string& FileName, int32_t FileType)
{
    Params().FileType = FileType;
    Params().ResetInfo();
    Aborting = true;
    std::unique_ptr<TIEWideFileStream> file;
    try {
        file = std::make_unique<TIEWideFileStream>(FileName, kReadMode);
    } catch (...) {
        Params().FileType = 0;
        Params().FileName = FileName;
        DoFinishWork();
        return;
    }
    ReadParamsFromStreamFormat(*file, FileType);
    Params().FileName = FileName;
}
