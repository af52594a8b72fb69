// The per-format load and save operations of the built-in formats and the
// parameters-only reads: one shape for every format, the procedures and departures
// taken from the format's row.
#include <cstring>
#include <memory>

#include "core/iemask.h"
#include "core/iestreams.h"
#include "io/iefileformats.h"
#include "io/ieformatrow.h"
#include "io/ieloadinfo.h"
#include "io/pixaio.h"
#include "io/pixaiopdffile.h"
#include "platform/rtl/byteorder.h"

namespace {
constexpr TColor kWhite = 0xFFFFFF;
constexpr Word kReadMode = fmOpenRead | fmShareDenyWrite;
constexpr int32_t kHeaderSize = 12;

// The 12-byte stream header: magic, zero, length of the data that follows.
bool ReadStreamHeader(TStream& stream, const char* magic, int32_t& length)
{
    uint8_t h[kHeaderSize];
    if (stream.Read(h, kHeaderSize) != kHeaderSize) return false;
    if (std::memcmp(h, magic, 4) != 0 || (h[4] | h[5] | h[6] | h[7]) != 0) return false;
    length = static_cast<int32_t>(GetLE<uint32_t>(h + 8));
    return length >= 0;
}

void WriteStreamHeader(TStream& stream, const char* magic, int64_t length)
{
    uint8_t h[kHeaderSize] = {};
    std::memcpy(h, magic, 4);
    const uint32_t n = length > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(length);
    PutLE<uint32_t>(h + 8, n);
    stream.WriteBuffer(h, kHeaderSize);
}

// Runs the row's reader into the component's container, then hands the background and
// the transparency the reader found to the component.
void ReadWithRow(TPixaIO& io, const TIEFormatRow& row, TStream& stream, TIEProgressRecord& progress)
{
    std::unique_ptr<TIEMask> alpha;
    if (row.Read)
        row.Read(stream, *io.Bitmap(), io.Params(), progress, alpha);
    else
        io.Aborting = true;  // no decoder for this format in the library
    if (row.BackgroundOut) io.SetBackground(row.BackgroundOut(io.Params()));
    if (alpha) io.Bitmap()->GetAlphaBitmap()->CopyFromTIEMask(alpha.get());
}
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
    ResetLoadInfo(Params());
    TIEProgressRecord progress = MakeProgressRecord();
    Bitmap()->RemoveAlpha(false, kWhite);
    const TIEFormatRow& row = FormatRowOf(FileType);
    RunFinishingOnRaise([&] {
        // The stream ends up behind the data a skipped header announces.
        int64_t end = -1;
        if (row.Read && row.Handling.LoadSkipsStreamHeader) {
            const int64_t start = Stream.Position();
            int32_t length = 0;
            if (ReadStreamHeader(Stream, row.StreamHeader, length))
                end = Stream.Position() + length;
            else
                Stream.SetPosition(start);
        }
        ReadWithRow(*this, row, Stream, progress);
        if (end >= 0) Stream.SetPosition(end);
    });
    AfterLoad(std::string(), FileType, TIEAfterLoadSteps{});
}

void TPixaIO::LoadFormatFromFile(const std::string& FileName, int32_t FileType)
{
    if (MustRunOnWorker()) {
        TIEIOThread::StartFileFormat(this, &TPixaIO::LoadFormatFromFile, FileName, FileType);
        return;
    }
    const TIEFormatRow& row = FormatRowOf(FileType);
    if (!row.Handling.OwnFileLoad) {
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
    ResetLoadInfo(Params());
    std::unique_ptr<TIEWideFileStream> file;
    try {
        file = std::make_unique<TIEWideFileStream>(FileName, kReadMode);
    } catch (...) {
        if (row.Handling.FinishWhenOpenFails) DoFinishWork();
        throw;
    }
    Aborting = false;
    TIEProgressRecord progress = MakeProgressRecord();
    Bitmap()->RemoveAlpha(false, kWhite);
    RunFinishingOnRaise(
        [&] {
            TIEBufferedReadStream buffered(file.get(), 8192, true);
            if (row.BackgroundIn) row.BackgroundIn(Params(), Background());
            ReadWithRow(*this, row, buffered, progress);
        },
        [&] { file.reset(); });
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
    const TIEFormatRow& row = FormatRowOf(FileType);
    TIEProgressRecord progress = MakeProgressRecord();
    RunFinishingOnRaise([&] {
        if (row.Handling.Saves24Or1) ConvertForSave(*Bitmap());
        const char* magic = StreamHeaders && row.Write ? row.StreamHeader : nullptr;
        const int64_t start = Stream.Position();
        if (magic) WriteStreamHeader(Stream, magic, 0);
        if (row.Write)
            row.Write(Stream, *Bitmap(), Params(), progress);
        else
            Aborting = true;  // no encoder for this format in the library
        if (magic && !Aborting) {
            // The length is known only now: the header is written again in front.
            const int64_t end = Stream.Position();
            Stream.SetPosition(start);
            WriteStreamHeader(Stream, magic, end - start - kHeaderSize);
            Stream.SetPosition(end);
        }
    });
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
    const TIEFormatRow& row = FormatRowOf(FileType);
    if (!row.Write) {
        // Nothing would be written: leave an existing file alone.
        DoFinishWork();
        return;
    }
    RunFinishingOnRaise([&] {
        // Written beside the target and named only when complete: a failed encoding
        // leaves an existing file of that name as it was.
        TIEPDFOutputFile file(FileName);
        Aborting = false;
        TIEProgressRecord progress = MakeProgressRecord();
        if (row.Handling.Saves24Or1) ConvertForSave(*Bitmap());
        row.Write(file.Stream(), *Bitmap(), Params(), progress);
        if (!Aborting) file.Commit();
        Params().FileName = FileName;
        Params().FileType = FileType;
    });
    DoFinishWork();
}

void TPixaIO::ReadParamsFromStreamFormat(TStream& Stream, int32_t FileType)
{
    Params().FileType = FileType;
    ResetLoadInfo(Params());
    Aborting = false;
    TIEProgressRecord progress;
    progress.AbortFlag = &Aborting;
    try {
        TIEBufferedReadStream buffered(&Stream, 8192, false);
        const TIEFileFormatInfo* e = FindFileFormat(FileType);
        const TIEFormatRow& row = FormatRowOf(FileType);
        if (e && !e->InternalFormat && e->ReadProc)
            e->ReadProc(buffered, Bitmap(), Params(), true, progress);
        else if (row.ReadParams)
            row.ReadParams(buffered, *Bitmap(), Params(), progress);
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
    ResetLoadInfo(Params());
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
