/*
 * Keeps a process-wide list of file format entries. The list is built lazily from the format rows
 * and is guarded by a recursive mutex. Built-in entries get do-nothing read and write procedures
 * only when the library can decode or encode that format, so a non-empty ReadProc or WriteProc
 * means readable or writable. Registered entries are appended after the built-in ones, and every
 * lookup by code or extension returns the first match in that order. Extension lists are
 * ";"-separated and are walked segment by segment.
 */
#include "io/iefileformats.h"

#include <algorithm>
#include <mutex>

#include "core/iesysfiles.h"
#include "io/ieformatrow.h"
#include "io/iolzwhooks.h"

namespace {

// Owned through a raw pointer; null means the table has not been built yet.
std::vector<std::unique_ptr<TIEFileFormatInfo>>* gTable = nullptr;
// Recursive because FileFormatTable locks and then calls BuildFileFormatTable, which locks again
// and calls FreeFileFormatTable, which also locks.
std::recursive_mutex gTableLock;

// Whether the library can decode or encode a built-in format now: what the row lists,
// where the row has the reader or writer (the GIF coders only with the matching LZW
// hook), or the PDF writer of the library's own. The metafile import, the PostScript
// writer and the view formats (vector objects, layers) are not part of the library, so
// their entries can neither read nor write.
bool LibraryReads(const TIEFormatRow& row)
{
    const bool codec = row.Readable && row.Read;
    // GIF also needs the decoder hook, because its LZW stage lives outside the row's reader.
    return row.Code == ffGIF ? codec && DefaultGIFLZWDecoder != nullptr : codec;
}

bool LibraryWrites(const TIEFormatRow& row)
{
    // PDF output uses the library's own writer, so the row's flag alone decides.
    if (row.Code == ffPDF) return row.Writable;
    const bool codec = row.Writable && row.Write;
    return row.Code == ffGIF ? codec && DefaultGIFLZWEncoder != nullptr : codec;
}

void PlaceholderRead(TStream&, TIEBitmap*, TIOParamsVals&, bool, TIEProgressRecord&) {}
void PlaceholderWrite(TStream&, TIEBitmap*, TIOParamsVals&, TIEProgressRecord&) {}

std::string Lower(std::string s)
{
    // Only ASCII letters are lowered; any other byte passes through unchanged.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::vector<std::unique_ptr<TIEFileFormatInfo>>& FileFormatTable()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    if (!gTable) BuildFileFormatTable();
    return *gTable;
}

void BuildFileFormatTable()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    // Rebuilding discards every entry, including formats registered through RegisterFileFormat.
    FreeFileFormatTable();
    gTable = new std::vector<std::unique_ptr<TIEFileFormatInfo>>();
    for (const TIEFormatRow* row : FormatRows()) {
        // A row marked this way is left out entirely when it cannot be read, rather than being
        // listed as unreadable.
        if (row->ListedOnlyWithReader && !LibraryReads(*row)) continue;
        auto info = std::make_unique<TIEFileFormatInfo>();
        info->FileType = row->Code;
        info->FullName = row->FullName;
        info->Extensions = row->Extensions;
        info->InternalFormat = true;
        info->DialogPages = row->DialogPages;
        // Placeholders: only their presence counts for the built-in formats.
        if (LibraryReads(*row)) info->ReadProc = PlaceholderRead;
        if (LibraryWrites(*row)) info->WriteProc = PlaceholderWrite;
        // A built-in entry's content test never claims the data.
        info->TestProc = [](TStream&, int32_t) { return false; };
        gTable->push_back(std::move(info));
    }
}

void FreeFileFormatTable()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    // The unique_ptr takes the old vector and deletes it, together with its entries, when the
    // function returns.
    std::unique_ptr<std::vector<std::unique_ptr<TIEFileFormatInfo>>> old(gTable);
    gTable = nullptr;
}

int32_t RegisterFileFormat(std::unique_ptr<TIEFileFormatInfo> Info)
{
    auto& table = FileFormatTable();
    table.push_back(std::move(Info));
    // The new entry is last, so its index is size minus one.
    return static_cast<int32_t>(table.size()) - 1;
}

void UnregisterFileFormat(TIEFileFormatCode FileType)
{
    auto& table = FileFormatTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e->FileType == FileType; });
    // Only the first entry with that code is erased; any later duplicates stay.
    if (it != table.end()) table.erase(it);
}

TIEFileFormatInfo* FindFileFormat(TIEFileFormatCode FileType)
{
    for (const auto& e : FileFormatTable())
        if (e->FileType == FileType) return e.get();
    return nullptr;
}

std::string GetFileFormatExtension(TIEFileFormatCode FileType, int32_t Index)
{
    const TIEFileFormatInfo* e = FindFileFormat(FileType);
    // Walks the segments up to Index. For example, with "jpg;jpeg" and Index 1, the first ";" is
    // at 3, so the result is the substring from 4 to the end, "jpeg". Index 2 returns empty
    // because no ";" follows.
    if (!e || Index < 0 || e->Extensions.empty()) return {};
    size_t start = 0;
    for (int32_t i = 0;; ++i) {
        const size_t end = e->Extensions.find(';', start);
        if (i == Index) return e->Extensions.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

int32_t GetFileFormatExtensionCount(TIEFileFormatCode FileType)
{
    int32_t n = 0;
    while (!GetFileFormatExtension(FileType, n).empty()) ++n;
    return n;
}

TIEFileFormatInfo* FindFileFormatByExtension(const std::string& Ext)
{
    std::string ext = Lower(Ext);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty()) return nullptr;
    for (const auto& e : FileFormatTable()) {
        size_t start = 0;
        const std::string all = Lower(e->Extensions);
        // Each segment runs to the next ";" or to the end. For example, "tif;tiff" against "tiff"
        // fails on "tif" because its length is 3, then matches the second segment. A trailing ";"
        // yields an empty final segment, which cannot match a non-empty ext.
        while (start <= all.size() && !all.empty()) {
            const size_t end = std::min(all.find(';', start), all.size());
            // Both the content and the length must agree; otherwise "tif" would match the first
            // three letters of "tiff".
            if (all.compare(start, end - start, ext) == 0 && end - start == ext.size()) return e.get();
            start = end + 1;
        }
    }
    return nullptr;
}

TIEFileFormatCode FindFileFormatCodeByExtension(const std::string& Ext)
{
    const TIEFileFormatInfo* e = FindFileFormatByExtension(Ext);
    // Code 0 stands for no matching entry.
    return e ? e->FileType : 0;
}

void UpdateGifFormatProcs()
{
    TIEFileFormatInfo* e = FindFileFormat(ffGIF);
    if (!e) return;
    // Re-evaluated each time, so setting or clearing an LZW hook takes effect once this is called.
    e->ReadProc = LibraryReads(FormatRowOf(ffGIF)) ? TIEReadImageStream(PlaceholderRead) : nullptr;
    e->WriteProc = LibraryWrites(FormatRowOf(ffGIF)) ? TIEWriteImageStream(PlaceholderWrite) : nullptr;
}

bool IsReadableFileExtension(const std::string& FileName)
{
    const std::string ext = ExtractLowerExtension(FileName, true);
    // These extensions are refused before the table is consulted, whatever their entries say.
    if (ext.empty() || ext == "." || ext == ".ps" || ext == ".eps" || ext == ".pdf") return false;
    const TIEFileFormatInfo* e = FindFileFormatByExtension(ext);
    return e && e->ReadProc;
}

int32_t CountFileFrames(const std::string& FileName)
{
    const TIEFileFormatInfo* e = FindFileFormatByExtension(ExtractLowerExtension(FileName, false));
    // Without an entry the file would be counted as a media file, which the library
    // cannot open.
    if (!e || e->FileType == 0) return 0;
    const TIEFormatRow* row = FindFormatRow(e->FileType);
    // A row without a frame counter is treated as a single image.
    return row && row->CountFrames ? row->CountFrames(FileName) : 1;
}
