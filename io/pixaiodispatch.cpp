// Load and save dispatch: picks the per-format operation for a file, a stream or a
// memory buffer by extension, by content or by format code; the format rows say which
// routes lead to a format's own operations.
#include <algorithm>
#include <memory>

#include "core/iestreams.h"
#include "core/iesysfiles.h"
#include "io/iefileformats.h"
#include "io/ieformatrow.h"
#include "io/ieloadinfo.h"
#include "io/pixaio.h"
#include "platform/rtl/sysutils.h"

namespace {
// Other writers are shut out while the file is read.
constexpr Word kReadMode = fmOpenRead | fmShareDenyWrite;

// The format named by a save extension (lower case, with its dot), or nil.
const TIEFormatRow* FindSaveRow(const std::string& ext)
{
    // A lone "." or a string without a leading dot names no format.
    if (ext.size() < 2 || ext[0] != '.') return nullptr;
    const std::string name = ext.substr(1);
    // Rows are searched in order and the first match wins. Names are compared without regard to
    // case.
    for (const TIEFormatRow* row : FormatRows()) {
        const std::string saves = row->SaveExtensions;
        size_t start = 0;
        while (start < saves.size()) {
            // SaveExtensions is split on ';'. For "jpg;jpeg": start 0 finds ';' at 3, giving
            // "jpg". Start 4 finds nothing, so end is clamped to 8, giving "jpeg". Start 9 ends
            // the loop.
            const size_t end = std::min(saves.find(';', start), saves.size());
            if (SameText(saves.substr(start, end - start), name)) return row;
            start = end + 1;
        }
    }
    return nullptr;
}
}  // namespace

void TPixaIO::LoadFromFileByExtension(const std::string& FileName)
{
    if (!Bitmap()) return;
    // An empty name fails at once, and the finish notice carries Aborting.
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
    // A built-in format whose row allows the by-extension route is handed to its per-format
    // operation.
    if (e->InternalFormat && FormatRowOf(e->FileType).Routes.LoadFileByExtension) {
        LoadFormatFromFile(FileName, e->FileType);
        return;
    }
    // A registered format (or a built-in code that has no load of its own).
    Params().FileName.clear();
    Params().FileType = 0;
    ResetLoadInfo(Params());
    // A built-in code without its own route has no reader here, so the load fails.
    if (!e->ReadProc || e->InternalFormat) {
        Aborting = true;
        DoFinishWork();
        return;
    }
    // The same call is re-run on a worker with the same file name, and this call returns
    // immediately.
    if (MustRunOnWorker()) {
        TIEIOThread::StartFile(this, &TPixaIO::LoadFromFileByExtension, FileName);
        return;
    }
    // Aborting stays set while the file opens. A raising stream constructor therefore leaves the
    // failure flagged; the flag is cleared once the file is open.
    Aborting = true;
    if (!CheckBitmap()) return;
    TIEWideFileStream file(FileName, kReadMode);
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileName = FileName;
    Params().FileType = e->FileType;
    // A reader exception is absorbed here and shows only through Aborting. LoadFromFileFormat
    // instead rethrows it.
    try {
        e->ReadProc(file, Bitmap(), Params(), false, progress);
    } catch (...) {
        Aborting = true;
    }
    // The view's resolution is synced only on success. Refresh and finish run either way.
    if (!Aborting) SyncViewDpi();
    UpdateAttachedImage();
    DoFinishWork();
}

void TPixaIO::LoadFromFileByContent(const std::string& FileName)
{
    // A result of 0 means the content was not recognized, so the extension decides.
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
        // A format loaded by code only needs a file name; without one the extension
        // decides, which refuses.
        const TIEFormatRoutes& routes = FormatRowOf(FileType).Routes;
        // A built-in format needs either the by-extension route, or the by-code route together
        // with a non-empty name.
        if (routes.LoadFileByExtension || (routes.LoadFileByCode && !FileName.empty()))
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
    // Unlike the extension path, a missing container here still sends the finish notice.
    if (!CheckBitmap()) {
        DoFinishWork();
        return;
    }
    TIEWideFileStream file(FileName, kReadMode);
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileName = FileName;
    Params().FileType = e->FileType;
    // A raise from the reader is rethrown after the finish notice, so the three lines below run
    // only on success.
    RunFinishingOnRaise([&] { e->ReadProc(file, Bitmap(), Params(), false, progress); });
    SyncViewDpi();
    UpdateAttachedImage();
    DoFinishWork();
}

namespace {
void LoadRegisteredFromStream(TPixaIO& io, TIEFileFormatInfo& e, TStream& stream)
{
    // FileName stays empty, because a stream has no name. No worker check happens here; the
    // callers make it.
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
    io.RunFinishingOnRaise([&] { e.ReadProc(stream, io.Bitmap(), io.Params(), false, progress); });
    io.SyncViewDpi();
    io.UpdateAttachedImage();
    io.DoFinishWork();
}
}  // namespace

void TPixaIO::LoadFromStreamByContent(TStream& Stream)
{
    // Detection may move the stream, so its position is restored before any load.
    const int64_t p = Stream.Position();
    const int32_t code = DetectStreamFormat(Stream);
    TIEFileFormatInfo* e = FindFileFormat(code);
    if (!e) return;
    Stream.SetPosition(p);
    if (!e->InternalFormat) {
        if (MustRunOnWorker()) {
            // The worker repeats the detection on the same stream.
            TIEIOThread::StartStream(this, &TPixaIO::LoadFromStreamByContent, Stream);
            return;
        }
        LoadRegisteredFromStream(*this, *e, Stream);
        return;
    }
    // A built-in format whose row lacks the by-content route is silently not loaded.
    if (FormatRowOf(code).Routes.LoadStreamByContent) LoadFormatFromStream(Stream, code);
}

void TPixaIO::LoadFromStreamFormat(TStream& Stream, int32_t FileType)
{
    // Code 0 means the format is detected from the content.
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
    if (FormatRowOf(FileType).Routes.LoadStreamByCode) LoadFormatFromStream(Stream, FileType);
}

void TPixaIO::LoadFromBuffer(const void* Buffer, int32_t BufferSize, int32_t FileType)
{
    if (!Buffer || BufferSize <= 0) {
        Aborting = true;
        return;
    }
    // The stream wraps the caller's buffer, which must stay valid until the load is over.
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
        // Exceptions from detection or reading are turned into FileType 0, so this call does not
        // raise.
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
    // An empty name returns without setting Aborting and without a finish notice.
    if (FileName.empty()) return;
    const std::string ext = ExtractLowerExtension(FileName, true);
    // Save rows take priority over registered formats. PDF goes to the library's own writer.
    if (const TIEFormatRow* row = FindSaveRow(ext)) {
        if (row->Code == ffPDF)
            SavePDFToFile(FileName);  // the library's own writer, not a codec
        else
            SaveFormatToFile(FileName, row->Code);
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
    // Aborting stays set until the file is created, as in the loads.
    Aborting = true;
    if (!CheckBitmap()) return;
    const TIEPixelFormat f = Bitmap()->GetPixelFormat();
    // Conversion happens in place on the working container, so a caller's or view's image is
    // changed too.
    if (f != ie24RGB && f != ie1g) Bitmap()->ConvertToPixelFormat(ie24RGB);
    // fmCreate creates the file or truncates an existing one before writing.
    TIEWideFileStream file(FileName, fmCreate);
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileName = FileName;
    Params().FileType = e->FileType;
    // A raise from the writer is rethrown after the finish notice. The following DoFinishWork runs
    // only on success.
    RunFinishingOnRaise([&] { e->WriteProc(file, Bitmap(), Params(), progress); });
    DoFinishWork();
}

void TPixaIO::SaveToStreamFormat(TStream& Stream, int32_t FileType)
{
    if (FileType == ffPDF) {
        SavePDFToStream(Stream);  // the library's own writer, not a codec
        return;
    }
    if (FormatRowOf(FileType).Routes.SaveStreamByCode) {
        SaveFormatToStream(Stream, FileType);
        return;
    }
    // The worker check comes before the registered format is looked up, so the lookup happens on
    // the worker.
    if (MustRunOnWorker()) {
        TIEIOThread::StartStreamFormat(this, &TPixaIO::SaveToStreamFormat, Stream, FileType);
        return;
    }
    TIEFileFormatInfo* e = FindFileFormat(FileType);
    if (!e || !e->WriteProc || e->InternalFormat) {
        Aborting = true;
        return;
    }
    // Aborting is cleared before CheckBitmap, so a missing container returns without the failure
    // flag.
    Aborting = false;
    if (!CheckBitmap()) return;
    const TIEPixelFormat f = Bitmap()->GetPixelFormat();
    if (f != ie24RGB && f != ie1g) Bitmap()->ConvertToPixelFormat(ie24RGB);
    TIEProgressRecord progress = MakeProgressRecord();
    Params().FileType = e->FileType;
    RunFinishingOnRaise([&] { e->WriteProc(Stream, Bitmap(), Params(), progress); });
    DoFinishWork();
}
