#include "io/ieformatrow.h"

#include "core/iebitmap.h"
#include "core/iemask.h"
#include "io/ieprogress.h"

const TIEFormatRow* FindFormatRow(TIEFileFormatCode Code)
{
    for (const TIEFormatRow* row : FormatRows())
        if (row->Code == Code) return row;
    return nullptr;
}

const TIEFormatRow& FormatRowOf(TIEFileFormatCode Code)
{
    static const TIEFormatRow kNoRow;
    const TIEFormatRow* row = FindFormatRow(Code);
    return row ? *row : kNoRow;
}

namespace {

// The registered-format convention passes the container by pointer and asks for a
// preview with a flag; the row's procedures take a container and have a reader of
// their own for previews.
TIEReadImageStream RegisteredReader(const TIEFormatRow& row)
{
    return [row](TStream& stream, TIEBitmap* bitmap, TIOParamsVals& params, bool preview,
                 TIEProgressRecord& progress) {
        std::unique_ptr<TIEBitmap> scratch;
        if (!bitmap) bitmap = (scratch = std::make_unique<TIEBitmap>()).get();
        if (preview) {
            if (row.ReadParams)
                row.ReadParams(stream, *bitmap, params, progress);
            else
                progress.Abort();
            return;
        }
        std::unique_ptr<TIEMask> alpha;
        row.Read(stream, *bitmap, params, progress, alpha);
        if (alpha) bitmap->GetAlphaBitmap()->CopyFromTIEMask(alpha.get());
    };
}

TIEWriteImageStream RegisteredWriter(const TIEFormatRow& row)
{
    return [row](TStream& stream, TIEBitmap* bitmap, TIOParamsVals& params, TIEProgressRecord& progress) {
        if (bitmap)
            row.Write(stream, *bitmap, params, progress);
        else
            progress.Abort();
    };
}

}  // namespace

int32_t RegisterFormatRow(const TIEFormatRow& Row)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = Row.Code;
    info->FullName = Row.FullName;
    info->Extensions = Row.Extensions;
    info->InternalFormat = false;
    info->DialogPages = Row.DialogPages;
    if (Row.Read) info->ReadProc = RegisteredReader(Row);
    if (Row.Write) info->WriteProc = RegisteredWriter(Row);
    if (Row.ContentTest) info->TestProc = [test = Row.ContentTest](TStream& stream, int32_t) { return test(stream); };
    return RegisterFileFormat(std::move(info));
}
