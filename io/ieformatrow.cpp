/*
 * Looks up built-in format rows by code and turns a row into an entry of the format table.
 * RegisterFormatRow copies the row's listing fields into a new entry. Where the row has them, it
 * wraps Read/ReadParams, Write and ContentTest in lambdas that use the registered-format call
 * convention. It then hands the entry to RegisterFileFormat and returns the index it gets back.
 */
#include "io/ieformatrow.h"

#include "core/iebitmap.h"
#include "core/iemask.h"
#include "core/ieprogress.h"

const TIEFormatRow* FindFormatRow(TIEFileFormatCode Code)
{
    // A linear scan in table order: the first row with the code wins, so a later row with a
    // duplicate code is never found.
    for (const TIEFormatRow* row : FormatRows())
        if (row->Code == Code) return row;
    return nullptr;
}

const TIEFormatRow& FormatRowOf(TIEFileFormatCode Code)
{
    // A shared default row with code 0, empty names and no procedures, so callers can read fields
    // without checking for nil.
    static const TIEFormatRow kNoRow;
    const TIEFormatRow* row = FindFormatRow(Code);
    return row ? *row : kNoRow;
}

namespace {

// The registered-format convention passes the container by pointer and asks for a
// preview with a flag; the row's procedures take a container and have a reader of
// their own for previews.
TIEReadImageStream RegisteredReader(const TIEFormatRow& Row)
{
    // The lambda holds its own copy of the row, so the entry stays usable after the caller's row
    // is gone.
    return [Row](TStream& Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, bool Preview, TIEProgressRecord& Progress) {
        std::unique_ptr<TIEBitmap> scratch;
        // A nil container gets a scratch bitmap that is freed when the call returns, so the row's
        // procedures always receive a container.
        if (!Bitmap) Bitmap = (scratch = std::make_unique<TIEBitmap>()).get();
        if (Preview) {
            // A preview only fills the parameter record; a row without ReadParams cannot make one
            // and reports failure through the abort flag.
            if (Row.ReadParams)
                Row.ReadParams(Stream, *Bitmap, Params, Progress);
            else
                Progress.Abort();
            return;
        }
        std::unique_ptr<TIEMask> alpha;
        Row.Read(Stream, *Bitmap, Params, Progress, alpha);
        // The row returns transparency as a separate mask, which is copied into the bitmap's alpha
        // channel only when the reader produced one.
        if (alpha) Bitmap->GetAlphaBitmap()->CopyFromTIEMask(alpha.get());
    };
}

TIEWriteImageStream RegisteredWriter(const TIEFormatRow& Row)
{
    return [Row](TStream& Stream, TIEBitmap* Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress) {
        // Writing needs an image, so a nil container aborts instead of calling the row.
        if (Bitmap)
            Row.Write(Stream, *Bitmap, Params, Progress);
        else
            Progress.Abort();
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
    // The table's test passes an extra integer that the row's test does not take; it is dropped.
    if (Row.ContentTest) info->TestProc = [test = Row.ContentTest](TStream& Stream, int32_t) { return test(Stream); };
    return RegisterFileFormat(std::move(info));
}
