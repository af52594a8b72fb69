#include "io/iefileformats.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "codecs/jpeg/jpegcodec.h"
#include "codecs/png/pngcodec.h"
#include "core/iestreams.h"
#include "core/iesysfiles.h"
#include "io/iecodecentries.h"
#include "io/iolzwhooks.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/sysutils.h"

namespace {

std::vector<std::unique_ptr<TIEFileFormatInfo>>* gTable = nullptr;
std::recursive_mutex gTableLock;

// Read and Write say what the format offers once its codec is part of the library; the
// entry claims only what the library can do now (LibraryReads, LibraryWrites).
struct TBuiltIn {
    TIEFileFormatCode Code;
    const char* FullName;
    const char* Extensions;
    TIOPreviewsPages Pages;
    bool Read;
    bool Write;
};

constexpr TBuiltIn kBuiltIns[] = {
    {ffTIFF, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F;XIF", ppTIFF, true, true},
    {ffGIF, "CompuServe Bitmap", "GIF", ppGIF, true, true},
    {ffJPEG, "JPEG Bitmap", "JPG;JPEG;JPE;JIF", ppJPEG, true, true},
    {ffPCX, "PaintBrush", "PCX", ppPCX, true, true},
    {ffBMP, "Windows Bitmap", "BMP;DIB;RLE", ppBMP, true, true},
    {ffRawPixels, "Raw Bitmap", "", 0, true, true},
    {ffICO, "Windows Icon", "ICO", 0, true, true},
    {ffCUR, "Windows Cursor", "CUR", 0, true, false},
    {ffPNG, "Portable Network Graphics", "PNG", ppPNG, true, true},
    {ffDICOM, "DICOM Bitmap", "DCM;DIC;DICOM;V2", 0, true, false},
    {ffWMF, "Windows Metafile", "WMF", 0, true, false},
    {ffEMF, "Enhanced Windows Metafile", "EMF", 0, true, false},
    {ffTGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", ppTGA, true, true},
    {ffPXM, "Portable Pixmap, GrayMap, BitMap", "PXM;PPM;PGM;PBM", 0, true, true},
    {ffWBMP, "Wireless Bitmap", "WBMP", 0, true, true},
    {ffJP2, "JPEG2000", "JP2", ppJ2000, true, true},
    {ffJ2K, "JPEG2000 Code Stream", "J2K;JPC;J2C", ppJ2000, true, true},
    {ffPS, "PostScript Level 2", "PS;EPS", 0, false, true},
    {ffPDF, "Adobe PDF", "PDF", 0, false, true},
    {ffDCX, "Multipage PCX", "DCX", 0, true, true},
    {ffCameraRAW, "Camera RAW", "CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2", 0, true, false},
    {ffPSD, "Photoshop PSD", "PSD", 0, true, true},
    {ffIEV, "Vectorial objects", "IEV", 0, true, true},
    {ffLYR, "Layers", "LYR", 0, true, true},
    {ffALL, "Layers and objects", "ALL", 0, true, true},
    {ffHDPhoto, "Microsoft HD Photo", "WDP;HDP", 0, true, true},
};

// Whether the library can decode or encode a built-in format: its codec entry, the GIF
// codec only with the matching LZW hook, the PDF writer of its own. The metafile import,
// the PostScript writer and the view formats (vector objects, layers) are not part of
// the library, so their entries can neither read nor write.
bool LibraryReads(TIEFileFormatCode code)
{
    const bool codec = static_cast<bool>(GetCodecEntry(code).Read);
    return code == ffGIF ? codec && DefaultGIFLZWDecoder != nullptr : codec;
}

bool LibraryWrites(TIEFileFormatCode code)
{
    if (code == ffPDF) return true;
    const bool codec = static_cast<bool>(GetCodecEntry(code).Write);
    return code == ffGIF ? codec && DefaultGIFLZWEncoder != nullptr : codec;
}

void PlaceholderRead(TStream&, TIEBitmap*, TIOParamsVals&, bool, TIEProgressRecord&) {}
void PlaceholderWrite(TStream&, TIEBitmap*, TIOParamsVals&, TIEProgressRecord&) {}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Reads up to count bytes at the position and puts the position back.
std::vector<uint8_t> Peek(TStream& stream, int64_t offset, int32_t count)
{
    const int64_t p = stream.Position();
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    int32_t got = 0;
    try {
        stream.SetPosition(p + offset);
        got = stream.Read(bytes.data(), count);
    } catch (...) {
        stream.SetPosition(p);
        throw;
    }
    stream.SetPosition(p);
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    return bytes;
}

bool StartsWith(const std::vector<uint8_t>& b, const char* text, size_t n)
{
    return b.size() >= n && std::memcmp(b.data(), text, n) == 0;
}

// The tags of the first IFD of a classic TIFF structure at the position (offsets from
// the position); false when the header or the IFD cannot be read.
struct TTiffTag {
    uint16_t Tag, Type;
    uint32_t Count, Value;
};
bool ReadFirstIFD(TStream& stream, bool& big, std::vector<TTiffTag>& tags)
{
    const int64_t size = stream.Size() - stream.Position();
    if (size <= 8) return false;
    const auto head = Peek(stream, 0, 8);
    if (head.size() < 8) return false;
    if (StartsWith(head, "II", 2))
        big = false;
    else if (StartsWith(head, "MM", 2))
        big = true;
    else
        return false;
    const std::endian order = big ? std::endian::big : std::endian::little;
    const uint32_t ifd = GetOrdered<uint32_t>(head.data() + 4, order);
    if (ifd >= size || ifd < 8) return false;
    const auto countBytes = Peek(stream, ifd, 2);
    if (countBytes.size() < 2) return false;
    const uint16_t count = GetOrdered<uint16_t>(countBytes.data(), order);
    const auto entries = Peek(stream, ifd + 2, count * 12);
    if (entries.size() < static_cast<size_t>(count) * 12) return false;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = entries.data() + static_cast<size_t>(i) * 12;
        const uint16_t type = GetOrdered<uint16_t>(e + 2, order);
        const uint32_t value = type == 3 ? GetOrdered<uint16_t>(e + 8, order) : GetOrdered<uint32_t>(e + 8, order);
        tags.push_back({GetOrdered<uint16_t>(e, order), type, GetOrdered<uint32_t>(e + 4, order), value});
    }
    return true;
}

const TTiffTag* FindTag(const std::vector<TTiffTag>& tags, uint16_t tag)
{
    for (const auto& t : tags)
        if (t.Tag == tag) return &t;
    return nullptr;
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
    FreeFileFormatTable();
    gTable = new std::vector<std::unique_ptr<TIEFileFormatInfo>>();
    for (const TBuiltIn& b : kBuiltIns) {
        // HD Photo has its entry only where its codec is available.
        if (b.Code == ffHDPhoto && !LibraryReads(ffHDPhoto)) continue;
        auto info = std::make_unique<TIEFileFormatInfo>();
        info->FileType = b.Code;
        info->FullName = b.FullName;
        info->Extensions = b.Extensions;
        info->InternalFormat = true;
        info->DialogPages = b.Pages;
        // Placeholders: only their presence counts for the built-in formats.
        if (b.Read && LibraryReads(b.Code)) info->ReadProc = PlaceholderRead;
        if (b.Write && LibraryWrites(b.Code)) info->WriteProc = PlaceholderWrite;
        info->TestProc = [](TStream&, int32_t) { return false; };
        gTable->push_back(std::move(info));
    }
}

void FreeFileFormatTable()
{
    std::lock_guard<std::recursive_mutex> lock(gTableLock);
    std::unique_ptr<std::vector<std::unique_ptr<TIEFileFormatInfo>>> old(gTable);
    gTable = nullptr;
}

int32_t RegisterFileFormat(std::unique_ptr<TIEFileFormatInfo> Info)
{
    auto& table = FileFormatTable();
    table.push_back(std::move(Info));
    return static_cast<int32_t>(table.size()) - 1;
}

void UnregisterFileFormat(TIEFileFormatCode FileType)
{
    auto& table = FileFormatTable();
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e->FileType == FileType; });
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
        while (start <= all.size() && !all.empty()) {
            const size_t end = std::min(all.find(';', start), all.size());
            if (all.compare(start, end - start, ext) == 0 && end - start == ext.size()) return e.get();
            start = end + 1;
        }
    }
    return nullptr;
}

TIEFileFormatCode FindFileFormatCodeByExtension(const std::string& Ext)
{
    const TIEFileFormatInfo* e = FindFileFormatByExtension(Ext);
    return e ? e->FileType : 0;
}

void UpdateGifFormatProcs()
{
    TIEFileFormatInfo* e = FindFileFormat(ffGIF);
    if (!e) return;
    e->ReadProc = LibraryReads(ffGIF) ? TIEReadImageStream(PlaceholderRead) : nullptr;
    e->WriteProc = LibraryWrites(ffGIF) ? TIEWriteImageStream(PlaceholderWrite) : nullptr;
}

bool IsReadableFileExtension(const std::string& FileName)
{
    const std::string ext = ExtractLowerExtension(FileName, true);
    if (ext.empty() || ext == "." || ext == ".ps" || ext == ".eps" || ext == ".pdf") return false;
    const TIEFileFormatInfo* e = FindFileFormatByExtension(ext);
    return e && e->ReadProc;
}

bool IsAVIStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 12);
    return b.size() == 12 && StartsWith(b, "RIFF", 4) && std::memcmp(b.data() + 8, "AVI ", 4) == 0;
}

bool IsTIFFStream(TStream& Stream)
{
    bool big = false;
    std::vector<TTiffTag> tags;
    if (!ReadFirstIFD(Stream, big, tags)) return false;
    if (big) {
        const auto b = Peek(Stream, 8, 1);
        if (!b.empty() && b[0] == 0xBA) return false;
    }
    return FindTag(tags, 256) && FindTag(tags, 257);
}

bool IsCameraRawTIFFStream(TStream& Stream)
{
    bool big = false;
    std::vector<TTiffTag> tags;
    if (!ReadFirstIFD(Stream, big, tags)) return false;
    const TTiffTag* dng = FindTag(tags, 50706);
    if (dng && dng->Type == 1 && dng->Count == 4) return true;
    const TTiffTag* photometric = FindTag(tags, 262);
    if (photometric && photometric->Type == 3 && photometric->Count == 1 &&
        (photometric->Value == 32803 || photometric->Value == 34892))
        return true;
    const TTiffTag* w = FindTag(tags, 256);
    const TTiffTag* h = FindTag(tags, 257);
    return FindTag(tags, 330) && FindTag(tags, 37398) && w && h && w->Value < 200 && h->Value < 200;
}

bool IsHDPhotoStream(TStream& Stream)
{
    bool big = false;
    std::vector<TTiffTag> tags;
    if (!ReadFirstIFD(Stream, big, tags) || big) return false;
    for (uint16_t t : {48256, 48257, 48129, 48320, 48321})
        if (!FindTag(tags, t)) return false;
    return true;
}

bool IsDICOMStream(TStream& Stream)
{
    const auto b = Peek(Stream, 128, 4);
    return StartsWith(b, "DICM", 4);
}

namespace {
// Icon and cursor directory: reserved 0, type, count at least 1, first entry plausible.
bool IsIconDirectory(TStream& stream, uint16_t type)
{
    const auto b = Peek(stream, 0, 22);
    if (b.size() < 22) return false;
    if (GetLE<uint16_t>(b.data()) != 0 || GetLE<uint16_t>(b.data() + 2) != type) return false;
    const uint16_t count = GetLE<uint16_t>(b.data() + 4);
    const uint32_t bytes = GetLE<uint32_t>(b.data() + 14);
    const uint32_t offset = GetLE<uint32_t>(b.data() + 18);
    return count >= 1 && count <= 256 && bytes > 0 && offset >= 6u + 16u * count;
}
}  // namespace

bool IsICOStream(TStream& Stream) { return IsIconDirectory(Stream, 1); }
bool IsCURStream(TStream& Stream) { return IsIconDirectory(Stream, 2); }

bool IsTGAStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 18);
    if (b.size() < 18) return false;
    const uint8_t type = b[2], depth = b[16];
    const bool typeOk = (type >= 1 && type <= 3) || (type >= 9 && type <= 11);
    const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    return typeOk && depthOk && b[1] < 2 && GetLE<uint16_t>(b.data() + 12) != 0 && GetLE<uint16_t>(b.data() + 14) != 0;
}

bool IsPXMStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 3);
    return b.size() == 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
           (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t' || b[2] == '#');
}

bool IsJP2Stream(TStream& Stream)
{
    static const uint8_t sig[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    const auto b = Peek(Stream, 0, 12);
    return b.size() == 12 && std::memcmp(b.data(), sig, 12) == 0;
}

bool IsJ2KStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 4);
    return b.size() == 4 && b[0] == 0xFF && b[1] == 0x4F && b[2] == 0xFF && b[3] == 0x51;
}

bool IsDCXStream(TStream& Stream)
{
    const int64_t size = Stream.Size() - Stream.Position();
    const auto b = Peek(Stream, 0, 4 + 4 * 1024);
    if (b.size() < 4 || GetLE<uint32_t>(b.data()) != 987654321u) return false;
    for (size_t at = 4; at + 4 <= b.size(); at += 4) {
        const uint32_t offset = GetLE<uint32_t>(b.data() + at);
        if (offset == 0) return true;
        if (offset >= size) return false;
    }
    return true;
}

bool IsWMFStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 6);
    if (b.size() < 6) return false;
    if (GetLE<uint32_t>(b.data()) == 0x9AC6CDD7u) return true;  // placeable header
    return (GetLE<uint16_t>(b.data()) == 1 || GetLE<uint16_t>(b.data()) == 2) && GetLE<uint16_t>(b.data() + 2) == 9 &&
           (GetLE<uint16_t>(b.data() + 4) == 0x100 || GetLE<uint16_t>(b.data() + 4) == 0x300);
}

bool IsEMFStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 44);
    return b.size() == 44 && GetLE<uint32_t>(b.data()) == 1 && std::memcmp(b.data() + 40, " EMF", 4) == 0;
}

bool IsPSDStream(TStream& Stream)
{
    const auto b = Peek(Stream, 0, 26);
    if (b.size() < 26 || !StartsWith(b, "8BPS", 4) || GetBE<uint16_t>(b.data() + 4) != 1) return false;
    const uint16_t channels = GetBE<uint16_t>(b.data() + 12), depth = GetBE<uint16_t>(b.data() + 22);
    const uint16_t mode = GetBE<uint16_t>(b.data() + 24);
    return channels >= 1 && channels <= 24 && depth >= 1 && depth <= 16 && mode < 10;
}

// The vector-object and layer formats belong to the views, which are not built yet.
bool IsIEVStream(TStream&) { return false; }
bool IsLayersStream(TStream&) { return false; }
bool IsLayersAndObjectsStream(TStream&) { return false; }

bool IsCameraRawStream(TStream& Stream)
{
    // Raw files in a TIFF structure (DNG and the like) are told by their first IFD.
    if (IsCameraRawTIFFStream(Stream)) return true;
    const auto b = Peek(Stream, 0, 16);
    if (b.size() < 16) return false;
    return StartsWith(b, "FUJIFILM", 8) || std::memcmp(b.data() + 6, "HEAPCCDR", 8) == 0 ||
           StartsWith(b, "\0MRM", 4) || StartsWith(b, "FOVb", 4) || StartsWith(b, "IIRO", 4) ||
           StartsWith(b, "IIRS", 4) || StartsWith(b, "MMOR", 4) || StartsWith(b, "IIU\0", 4);
}

namespace {
TIEFileFormatCode DetectAt(TStream& s, int64_t size, TIEFileFormatCode& found)
{
    const auto head = Peek(s, 0, 5);
    auto starts = [&](const char* text, size_t n) { return StartsWith(head, text, n); };
    if (size > 12 && starts("JFIF\0", 5)) return found = ffJPEG;
    if (size > 13 && starts("GIF", 3)) return found = ffGIF;
    if (size > 12 && starts("PCX2\0", 5)) return found = ffPCX;
    if (size > 4 && starts("PCX\0", 4)) return found = ffPCX;
    if (size > 14 && starts("BM", 2)) return found = ffBMP;
    if (size > 128 && head.size() >= 2 && head[0] == 0x0A && head[1] <= 5) return found = ffPCX;
    if (size > 12 && starts("TIFF\0", 5)) return found = ffTIFF;
    if (IsHDPhotoStream(s)) return found = ffHDPhoto;
    if (IsTIFFStream(s) && !IsCameraRawTIFFStream(s)) return found = ffTIFF;
    if (size > 8 && IsPNGStream(s)) return found = ffPNG;
    if (IsDICOMStream(s)) return found = ffDICOM;
    if (IsICOStream(s)) return found = ffICO;
    if (IsCURStream(s)) return found = ffCUR;
    if (IsTGAStream(s)) return found = ffTGA;
    if (IsPXMStream(s)) return found = ffPXM;
    if (IsJP2Stream(s)) return found = ffJP2;
    if (IsJ2KStream(s)) return found = ffJ2K;
    if (IsAVIStream(s)) return found = ffAVI;
    if (IsDCXStream(s)) return found = ffDCX;
    if (IsWMFStream(s)) return found = ffWMF;
    if (IsEMFStream(s)) return found = ffEMF;
    if (IsPSDStream(s)) return found = ffPSD;
    if (IsIEVStream(s)) return found = ffIEV;
    if (IsLayersStream(s)) return found = ffLYR;
    if (IsLayersAndObjectsStream(s)) return found = ffALL;
    if (FindJPEGStreamStart(s, true) >= 0) return found = ffJPEG;
    const int64_t p = s.Position();
    // A copy, so that a test procedure that registers formats cannot invalidate the walk.
    std::vector<std::pair<TIETestImageStream, TIEFileFormatCode>> tests;
    for (const auto& e : FileFormatTable())
        if (e->TestProc) tests.emplace_back(e->TestProc, e->FileType);
    for (const auto& [test, code] : tests) {
        s.SetPosition(p);
        const bool yes = test(s, code);
        s.SetPosition(p);
        if (yes) return found = code;
    }
    if (IsCameraRawStream(s)) return found = ffCameraRAW;
    return found = 0;
}
}  // namespace

TIEFileFormatCode DetectStreamFormat(TStream& Stream)
{
    int64_t p = 0;
    try {
        p = Stream.Position();
    } catch (...) {
        return 0;
    }
    TIEFileFormatCode found = 0;
    try {
        const int64_t size = Stream.Size() - p;
        DetectAt(Stream, size, found);
    } catch (...) {
    }
    try {
        Stream.SetPosition(p);
    } catch (...) {
    }
    return found;
}

TIEFileFormatCode DetectFileFormat(const std::string& FileName, bool CheckExtension)
{
    if (FileName.empty() || !FileExistsWide(FileName)) return 0;
    TIEFileFormatCode result = 0;
    try {
        TIEWideFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
        result = DetectStreamFormat(file);
    } catch (...) {
        result = 0;
    }
    const TIEFileFormatInfo* e = FindFileFormatByExtension(ExtractLowerExtension(FileName, false));
    if (e && e->FileType == ffCameraRAW && result == ffTIFF) return ffCameraRAW;
    if (e && !e->InternalFormat) return e->FileType;
    if (CheckExtension && result != 0) {
        if (!e) return 0;
        if (result == ffICO || result == ffCUR) return e->FileType;
        if (e->FileType != result) return 0;
    }
    return result;
}

int32_t CountFileFrames(const std::string& FileName)
{
    const TIEFileFormatInfo* e = FindFileFormatByExtension(ExtractLowerExtension(FileName, false));
    // Without an entry the file would be counted as a media file, which the library
    // cannot open.
    if (!e || e->FileType == 0) return 0;
    switch (e->FileType) {
    case ffTIFF: case ffGIF: case ffICO: case ffDCX: case ffDICOM: case ffHDPhoto:
        // The counters of these formats belong to their codecs, not part of the library yet.
        return 0;
    default:
        return 1;
    }
}
