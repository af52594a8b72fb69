/*
 * Parses EXIF blocks into a parameter record, finds TIFF headers in raw files and reads and builds
 * XMP packets. ParseEXIFBlock reads the TIFF structure after the block's 6-byte head with
 * TIEEXIFIFDReader. It walks the main IFD and the EXIF and GPS IFDs its pointer tags name, filling
 * a temporary record through tables that pair tag numbers with member pointers or setters.
 * CopyEXIFParams then moves the EXIF fields into the caller's record. Last, a JPEG thumbnail from
 * the second IFD is decoded and oriented.
 */
#include "io/ieexifblock.h"

#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "codecs/jpeg/jpegcodec.h"
#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "core/iesaturate.h"
#include "io/ieexififd.h"
#include "io/ieexiforientation.h"
#include "io/ioparams.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/classes.h"

namespace {

// 29 characters including the trailing zero; FindXmpPacket compares the first 24, BuildXmpMarker
// writes all 29.
constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
// A thumbnail wider or taller than this is dropped.
constexpr int32_t kThumbnailMaxSide = 400;

using Reader = TIEEXIFIFDReader;
using Entry = Reader::Entry;

// Tag number paired with the string member it fills; loops assign through t.*Field.
struct TextTag {
    uint16_t Tag;
    std::string TIOParamsVals::*Field;
};

const TextTag kMainTexts[] = {
    {270, &TIOParamsVals::TIFFImageDescription}, {271, &TIOParamsVals::EXIFMake},
    {272, &TIOParamsVals::EXIFModel},            {305, &TIOParamsVals::EXIFSoftware},
    {306, &TIOParamsVals::EXIFDateTime},         {315, &TIOParamsVals::EXIFArtist},
    {33432, &TIOParamsVals::EXIFRightsNotice},
};

const TextTag kEXIFTexts[] = {
    {36864, &TIOParamsVals::EXIFExifVersion},        {36867, &TIOParamsVals::EXIFDateTimeOriginal},
    {36868, &TIOParamsVals::EXIFDateTimeDigitized},  {37520, &TIOParamsVals::EXIFSubsecTime},
    {37521, &TIOParamsVals::EXIFSubsecTimeOriginal}, {37522, &TIOParamsVals::EXIFSubsecTimeDigitized},
    {40960, &TIOParamsVals::EXIFFlashPixVersion},    {40964, &TIOParamsVals::EXIFRelatedSoundFile},
    {42016, &TIOParamsVals::EXIFImageUniqueID},
};

const TextTag kGPSTexts[] = {
    {1, &TIOParamsVals::EXIFGPSLatitudeRef},      {3, &TIOParamsVals::EXIFGPSLongitudeRef},
    {8, &TIOParamsVals::EXIFGPSSatellites},       {9, &TIOParamsVals::EXIFGPSStatus},
    {10, &TIOParamsVals::EXIFGPSMeasureMode},     {12, &TIOParamsVals::EXIFGPSSpeedRef},
    {14, &TIOParamsVals::EXIFGPSTrackRef},        {16, &TIOParamsVals::EXIFGPSImgDirectionRef},
    {18, &TIOParamsVals::EXIFGPSMapDatum},        {19, &TIOParamsVals::EXIFGPSDestLatitudeRef},
    {21, &TIOParamsVals::EXIFGPSDestLongitudeRef}, {23, &TIOParamsVals::EXIFGPSDestBearingRef},
    {25, &TIOParamsVals::EXIFGPSDestDistanceRef}, {29, &TIOParamsVals::EXIFGPSDateStamp},
};

struct DoubleTag {
    uint16_t Tag;
    double TIOParamsVals::*Field;
};

const DoubleTag kGPSNumbers[] = {
    {6, &TIOParamsVals::EXIFGPSAltitude},        {11, &TIOParamsVals::EXIFGPSDOP},
    {13, &TIOParamsVals::EXIFGPSSpeed},          {15, &TIOParamsVals::EXIFGPSTrack},
    {17, &TIOParamsVals::EXIFGPSImgDirection},   {24, &TIOParamsVals::EXIFGPSDestBearing},
    {26, &TIOParamsVals::EXIFGPSDestDistance},
};

struct TripleTag {
    uint16_t Tag;
    std::array<double, 3> TIOParamsVals::*Field;
};

const TripleTag kGPSTriples[] = {
    {2, &TIOParamsVals::EXIFGPSLatitude},      {4, &TIOParamsVals::EXIFGPSLongitude},
    {7, &TIOParamsVals::EXIFGPSTimeStamp},     {20, &TIOParamsVals::EXIFGPSDestLatitude},
    {22, &TIOParamsVals::EXIFGPSDestLongitude},
};

// Numeric EXIF values stored through their setters (which keep EXIFTags right).
struct SetterTag {
    uint16_t Tag;
    // std::function holds lambdas that Through makes for setters of different parameter types.
    std::function<void(TIOParamsVals&, double)> Set;
};

// An integer setter is not called with a value its type cannot hold (NaN, an infinity,
// beyond int32): the field keeps its absent value. The double setters refuse NaN and
// infinities themselves.
template <class T>
std::function<void(TIOParamsVals&, double)> Through(void (TIOParamsVals::*setter)(T))
{
    return [setter](TIOParamsVals& r, double v) {
        if constexpr (std::is_integral_v<T>) {
            if (const auto i = IEToInteger<T>(v)) (r.*setter)(*i);
        } else {
            (r.*setter)(v);
        }
    };
}

// Stores v in an integer field when the field's type holds it; otherwise the field keeps
// what it had (the absent value in a fresh record).
template <class T>
void StoreInteger(T& field, double v)
{
    if (const auto i = IEToInteger<T>(v)) field = *i;
}

// The table is built on the first call and kept; count receives its length.
const SetterTag* EXIFSetters(size_t& count)
{
    static const SetterTag table[] = {
        {33434, Through(&TIOParamsVals::SetEXIFExposureTime)},
        {33437, Through(&TIOParamsVals::SetEXIFFNumber)},
        {34850, Through(&TIOParamsVals::SetEXIFExposureProgram)},
        {37122, Through(&TIOParamsVals::SetEXIFCompressedBitsPerPixel)},
        {37377, Through(&TIOParamsVals::SetEXIFShutterSpeedValue)},
        {37378, Through(&TIOParamsVals::SetEXIFApertureValue)},
        {37379, Through(&TIOParamsVals::SetEXIFBrightnessValue)},
        {37380, Through(&TIOParamsVals::SetEXIFExposureBiasValue)},
        {37381, Through(&TIOParamsVals::SetEXIFMaxApertureValue)},
        {37382, Through(&TIOParamsVals::SetEXIFSubjectDistance)},
        {37383, Through(&TIOParamsVals::SetEXIFMeteringMode)},
        {37384, Through(&TIOParamsVals::SetEXIFLightSource)},
        {37385, Through(&TIOParamsVals::SetEXIFFlash)},
        {37386, Through(&TIOParamsVals::SetEXIFFocalLength)},
        {40961, Through(&TIOParamsVals::SetEXIFColorSpace)},
        {40962, Through(&TIOParamsVals::SetEXIFPixelXDimension)},
        {40963, Through(&TIOParamsVals::SetEXIFPixelYDimension)},
        {41486, Through(&TIOParamsVals::SetEXIFFocalPlaneXResolution)},
        {41487, Through(&TIOParamsVals::SetEXIFFocalPlaneYResolution)},
        {41488, Through(&TIOParamsVals::SetEXIFFocalPlaneResolutionUnit)},
        {41493, Through(&TIOParamsVals::SetEXIFExposureIndex)},
        {41495, Through(&TIOParamsVals::SetEXIFSensingMethod)},
        {41728, Through(&TIOParamsVals::SetEXIFFileSource)},
        {41729, Through(&TIOParamsVals::SetEXIFSceneType)},
    };
    count = std::size(table);
    return table;
}

struct IntTag {
    uint16_t Tag;
    int32_t TIOParamsVals::*Field;
};

const IntTag kEXIFPlainInts[] = {
    {41986, &TIOParamsVals::EXIFExposureMode},      {41987, &TIOParamsVals::EXIFWhiteBalance},
    {41989, &TIOParamsVals::EXIFFocalLengthIn35mmFilm}, {41990, &TIOParamsVals::EXIFSceneCaptureType},
    {41991, &TIOParamsVals::EXIFGainControl},       {41992, &TIOParamsVals::EXIFContrast},
    {41993, &TIOParamsVals::EXIFSaturation},        {41994, &TIOParamsVals::EXIFSharpness},
    {41996, &TIOParamsVals::EXIFSubjectDistanceRange},
};

// Types 1, 2 and 7 are read as text.
bool IsText(const Entry& e) { return e.Type == 2 || e.Type == 7 || e.Type == 1; }
// Types 1 to 12 other than 2 with at least one value; types 1 and 7 therefore pass both tests.
bool IsNumber(const Entry& e) { return e.Type != 2 && e.Type <= 12 && e.Type != 0 && e.Count > 0; }

// UTF-16 units from bytes (little-endian when little), up to the first zero unit.
std::u16string Wide(const std::vector<uint8_t>& b, size_t from, bool little)
{
    std::u16string s;
    // i + 1 < size drops an odd trailing byte; little-endian bytes 'A',0,0,0 give "A".
    for (size_t i = from; i + 1 < b.size(); i += 2) {
        const char16_t c = GetOrdered<uint16_t>(b.data() + i, little ? std::endian::little : std::endian::big);
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

template <size_t N>
void ReadArray(const Reader& r, const Entry& e, std::array<double, N>& a)
{
    // Copies min(N, Count) values; array slots past Count keep what they held.
    if (!IsNumber(e)) return;
    for (uint32_t i = 0; i < N && i < e.Count; ++i) a[i] = r.Number(e, i);
}

void ReadUserComment(const Reader& r, const Entry& e, TIOParamsVals& t)
{
    const auto b = r.Bytes(e);
    // The first 8 bytes are the code, stored as they are; a shorter value changes nothing.
    if (b.size() < 8) return;
    t.EXIFUserCommentCode.assign(reinterpret_cast<const char*>(b.data()), 8);
    // UTF-16 in the reader's byte order after a "UNICODE" code; otherwise each byte up to the
    // first zero becomes one unit.
    if (std::memcmp(b.data(), "UNICODE", 7) == 0) {
        t.EXIFUserComment = Wide(b, 8, r.LittleEndian());
    } else {
        t.EXIFUserComment.clear();
        for (size_t i = 8; i < b.size() && b[i] != 0; ++i) t.EXIFUserComment.push_back(b[i]);
    }
}

void ReadMainIFD(const Reader& r, const std::vector<Entry>& entries, TIOParamsVals& t)
{
    for (const Entry& e : entries) {
        // A text tag of a non-text type falls through to the number handling below.
        for (const auto& x : kMainTexts)
            if (x.Tag == e.Tag && IsText(e)) t.*x.Field = r.Text(e);
        // Tags 40091–40095 fill the five fields in order; 40093 is index 2, EXIFXPAuthor.
        if (e.Tag >= 40091 && e.Tag <= 40095) {
            std::u16string* xp[] = {&t.EXIFXPTitle, &t.EXIFXPComment, &t.EXIFXPAuthor, &t.EXIFXPKeywords,
                                    &t.EXIFXPSubject};
            *xp[e.Tag - 40091] = Wide(r.Bytes(e), 0, true);  // always little-endian UTF-16
            continue;
        }
        if (!IsNumber(e)) continue;
        const double v = r.Number(e);
        switch (e.Tag) {
            case 274:
                // The orientation setter is called only when the value fits int32.
                if (const auto o = IEToInteger<int32_t>(v)) t.SetOrientation(*o);
                break;
            case 282: t.EXIFXResolution = v; break;
            case 283: t.EXIFYResolution = v; break;
            case 296: StoreInteger(t.EXIFResolutionUnit, v); break;
            case 318: ReadArray(r, e, t.EXIFWhitePoint); break;
            case 319: ReadArray(r, e, t.EXIFPrimaryChromaticities); break;
            case 529: ReadArray(r, e, t.EXIFYCbCrCoefficients); break;
            case 531: StoreInteger(t.EXIFYCbCrPositioning, v); break;
            case 532: ReadArray(r, e, t.EXIFReferenceBlackWhite); break;
            case 18246: StoreInteger(t.EXIFRating, v); break;
            default: break;
        }
    }
}

void ReadMakerNote(const Reader& r, const Entry& e, TIOParamsVals& t)
{
    // The whole block is copied so the maker-note reader can follow offsets within it; it reads
    // Count times the type size from the value's position.
    TMemoryStream s;
    s.WriteBuffer(r.Data, static_cast<Int64>(r.Size));
    s.SetPosition(static_cast<Int64>(e.ValuePos));
    t.MakerNoteTags.ReadFromStream(s, static_cast<int32_t>(e.Count * EXIFTypeSize(e.Type)), r.LittleEndian());
}

void ReadEXIFIFD(const Reader& r, const std::vector<Entry>& entries, TIOParamsVals& t)
{
    size_t setters = 0;
    const SetterTag* table = EXIFSetters(setters);
    for (const Entry& e : entries) {
        for (const auto& x : kEXIFTexts)
            if (x.Tag == e.Tag && IsText(e)) t.*x.Field = r.Text(e);
        if (e.Tag == 37510) ReadUserComment(r, e, t);
        if (e.Tag == 37500) ReadMakerNote(r, e, t);
        // Type 7 entries count as numbers only for tags 41728 and 41729.
        if (!IsNumber(e) || (e.Type == 7 && e.Tag != 41728 && e.Tag != 41729)) continue;
        for (size_t i = 0; i < setters; ++i)
            if (table[i].Tag == e.Tag) table[i].Set(t, r.Number(e));
        for (const auto& x : kEXIFPlainInts)
            if (x.Tag == e.Tag) StoreInteger(t.*x.Field, r.Number(e));
        if (e.Tag == 41988) t.EXIFDigitalZoomRatio = r.Number(e);
        // Up to two ISO values are kept.
        if (e.Tag == 34855) {
            StoreInteger(t.EXIFISOSpeedRatings[0], r.Number(e, 0));
            if (e.Count > 1) StoreInteger(t.EXIFISOSpeedRatings[1], r.Number(e, 1));
        }
    }
}

void ReadGPSIFD(const Reader& r, const std::vector<Entry>& entries, TIOParamsVals& t)
{
    for (const Entry& e : entries) {
        for (const auto& x : kGPSTexts)
            if (x.Tag == e.Tag && IsText(e)) t.*x.Field = r.Text(e);
        if (!IsNumber(e)) continue;
        for (const auto& x : kGPSNumbers)
            if (x.Tag == e.Tag) t.*x.Field = r.Number(e);
        for (const auto& x : kGPSTriples)
            if (x.Tag == e.Tag) ReadArray(r, e, t.*x.Field);
        if (e.Tag == 0) {
            std::string v;
            for (uint32_t i = 0; i < e.Count; ++i)
                v += (i ? "." : "") + std::to_string(IEToInteger<int32_t>(r.Number(e, i)).value_or(0));
            t.EXIFGPSVersionID = v;
        }
        if (e.Tag == 5) t.EXIFGPSAltitudeRef = std::to_string(IEToInteger<int32_t>(r.Number(e)).value_or(0));
    }
}

// Takes the first type 4 or 13 entry with the tag; 0 means none, so a pointer of 0 is ignored.
uint32_t Pointer(const Reader& r, const std::vector<Entry>& entries, uint16_t tag)
{
    for (const Entry& e : entries)
        if (e.Tag == tag && (e.Type == 4 || e.Type == 13) && e.Count >= 1) return r.U32(e.ValuePos);
    return 0;
}

// The JPEG thumbnail of the second IFD, when there is one of at most 400 pixels a side.
void ReadThumbnail(const Reader& r, uint32_t ifd1, TIEBitmap& thumb)
{
    // Tags 513 and 514 give the thumbnail's offset and length inside the block.
    const auto entries = r.ReadIFD(ifd1);
    uint32_t at = 0, length = 0;
    for (const Entry& e : entries) {
        if (e.Tag == 513 && IsNumber(e)) at = IEToInteger<uint32_t>(r.Number(e)).value_or(0);
        if (e.Tag == 514 && IsNumber(e)) length = IEToInteger<uint32_t>(r.Number(e)).value_or(0);
    }
    // Written as a subtraction so at + length cannot overflow: Size 1000, at 900, length 200 is
    // rejected since 100 < 200.
    if (at == 0 || length == 0 || at > r.Size || r.Size - at < length) return;
    TMemoryStream s;
    s.WriteBuffer(r.Data + at, length);
    std::atomic<bool> abort{false};
    TIEProgressRecord progress;
    progress.AbortFlag = &abort;
    TIOParamsVals p;
    TIEBitmap probe;
    s.SetPosition(0);
    // A preview pass sets only the size in p; the full decode runs only when both sides are 1–400.
    ReadJPEGStream(s, nullptr, probe, p, progress, {.Preview = true, .ReadMetadata = false, .ReadICC = false});
    if (abort || p.Width <= 0 || p.Height <= 0 || p.Width > kThumbnailMaxSide || p.Height > kThumbnailMaxSide) return;
    s.SetPosition(0);
    ReadJPEGStream(s, nullptr, thumb, p, progress, {.ReadMetadata = false, .ReadICC = false});
    // A decode cut short by the abort flag leaves no partial image.
    if (abort) thumb.ReleaseImage(true);
}

}  // namespace

bool ParseEXIFBlock(const void* data, int32_t length, TIOParamsVals& record)
{
    // A block that is not EXIF returns false and leaves the record as it was.
    if (!IsEXIFBlock(data, length)) return false;
    if (!record.EXIFThumbnail) record.EXIFThumbnail = std::make_unique<TIEBitmap>();
    // Empties the thumbnail first so one from an earlier block never survives.
    record.EXIFThumbnail->ReleaseImage(true);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Skips the 6-byte head; a block of 6 bytes or fewer gives a reader over no data.
    const Reader r(length > 6 ? bytes + 6 : nullptr, length > 6 ? size_t(length - 6) : 0);
    TIOParamsVals temp;
    temp.ResetEXIF();
    // Orientation is 1 when the block has no tag 274.
    temp.SetOrientation(1);
    uint32_t ifd1 = 0;
    try {
        // ifd1 receives the link to the second IFD, which holds the thumbnail.
        const auto main = r.ReadIFD(r.FirstIFD(), &ifd1);
        ReadMainIFD(r, main, temp);
        if (const uint32_t exif = Pointer(r, main, 34665)) ReadEXIFIFD(r, r.ReadIFD(exif), temp);
        if (const uint32_t gps = Pointer(r, main, 34853)) ReadGPSIFD(r, r.ReadIFD(gps), temp);
    } catch (...) {
        // a maker note or value that cannot be held: keep what was read
    }
    // Fields read before an exception are still copied.
    CopyEXIFParams(temp, record);
    // Set after the copy, since CopyEXIFParams keeps the target's earlier flag.
    record.HasEXIFData = 1;
    try {
        if (ifd1 != 0) ReadThumbnail(r, ifd1, *record.EXIFThumbnail);
    } catch (...) {
        record.EXIFThumbnail->ReleaseImage(true);
    }
    // Applied to the thumbnail even when it is empty.
    ApplyEXIFOrientation(*record.EXIFThumbnail, record.TIFFOrientation);
    return true;
}

void CopyEXIFParams(const TIOParamsVals& source, TIOParamsVals& target)
{
    const uint8_t hasData = target.HasEXIFData;
    // Copies the TIOParamsEXIFFields part of source; the fields after it are then redone through
    // setters or Assign.
    static_cast<TIOParamsEXIFFields&>(target) = source;
    target.HasEXIFData = hasData;
    target.EXIFImageDescription = source.TIFFImageDescription;
    target.SetEXIFOrientation(source.EXIFOrientation);
    target.SetEXIFXResolution(source.EXIFXResolution);
    target.SetEXIFYResolution(source.EXIFYResolution);
    target.MakerNoteTags.Assign(source.MakerNoteTags);
}

int64_t FindTIFFHeaderInRaw(TStream& stream)
{
    const Int64 start = stream.Position();
    const Int64 size = stream.Size();
    // Only the first 0x20000 bytes are scanned, and the position is restored before the scan.
    std::vector<uint8_t> buf(0x20000);
    const int32_t got = stream.Read(buf.data(), static_cast<int32_t>(buf.size()));
    stream.SetPosition(start);
    // Tries each offset as an 8-byte header; the first IFD must lie below the whole stream's size;
    // the result is the offset from the starting position.
    for (int32_t i = 0; i + 8 <= got; ++i) {
        const Reader r(buf.data() + i, 8);
        if (!r.Valid()) continue;
        const uint16_t magic = r.U16(2);
        if (r.FirstIFD() < size && (magic == 42 || magic == 0x4F52 || magic == 0x5352)) return i;
    }
    return -1;
}

const uint8_t* FindXmpPacket(const void* data, int32_t length)
{
    // Needs at least 30 bytes; the packet starts after the first zero byte in the block, and a
    // zero in the last byte gives an empty packet.
    if (!data || length < 30 || std::memcmp(data, kXmpSignature.data(), 24) != 0) return nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    const void* zero = std::memchr(p, 0, static_cast<size_t>(length));
    return zero ? static_cast<const uint8_t*>(zero) + 1 : nullptr;
}

bool ReadXmpPacket(const void* data, int32_t length, TIOParamsVals& record)
{
    const uint8_t* packet = FindXmpPacket(data, length);
    if (!packet) return false;
    const auto* end = static_cast<const uint8_t*>(data) + length;
    // Takes everything from the packet start to the end of the block.
    record.XmpPacket.assign(reinterpret_cast<const char*>(packet), reinterpret_cast<const char*>(end));
    return true;
}

std::vector<uint8_t> BuildXmpMarker(const TIOParamsVals& record)
{
    // Signature with its zero byte, then the packet, so FindXmpPacket finds the packet right after
    // the zero.
    std::vector<uint8_t> out(kXmpSignature.begin(), kXmpSignature.end());
    out.insert(out.end(), record.XmpPacket.begin(), record.XmpPacket.end());
    return out;
}
