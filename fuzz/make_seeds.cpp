// Writes small valid inputs for every fuzz target into <folder>/<target>/, made with the
// library's own writers and with fixtures like the tests': the fuzzers start from files
// that reach deep into each reader instead of from nothing. Usage: make_seeds <folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "codecs/bmp/bmp.h"
#include "codecs/jpeg/jpegcodec.h"
#include "codecs/png/pngcodec.h"
#include "codecs/tiff/ccitt.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "fuzz/formfields.h"
#include "fuzz/fuzzsupport.h"
#include "io/ieiptc.h"
#include "io/ioparams.h"
#include "platform/gfx/bitmap.h"
#include "platform/rtl/classes.h"
#include "platform/ui/backend.h"
#include "platform/ui/filer.h"
#include "platform/ui/headlessbackend.h"
#include "tests/codecs/png_builder.h"
#include "tests/io/exif_builder.h"
#include "tests/support/iccprofiles.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Set in main from the command line before any seed is written; every Seed call joins its paths to
// it.
fs::path Root;

// Seed `name` of `target`, led by the target's option bytes.
void Seed(const std::string& target, const std::string& name, const Bytes& data, const Bytes& options = {})
{
    // Each target gets its own subfolder, created on its first seed; later calls find it already
    // there.
    const fs::path folder = Root / target;
    fs::create_directories(folder);
    // trunc replaces a seed of the same name left by an earlier run.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    // Option bytes go first, so the target's TFuzzInput::Byte calls consume them before the data
    // proper.
    out.write(reinterpret_cast<const char*>(options.data()), static_cast<std::streamsize>(options.size()));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// An image file goes to the by-content targets and, with an option byte, to its codec's.
void ImageSeed(const std::string& codec, const std::string& name, const Bytes& data, const Bytes& optionBytes)
{
    // These targets get the file with no option bytes; the load target reads the stream from its
    // first byte.
    Seed("load", name, data);
    Seed("params", name, data);
    // One copy per option byte, named with its value: bytes {0, 1, 8} for bmp-1bit give
    // bmp-1bit-0, bmp-1bit-1 and bmp-1bit-8 under the codec's folder.
    for (uint8_t option : optionBytes) Seed(codec, name + "-" + std::to_string(option), data, {option});
}

Bytes Contents(TMemoryStream& stream)
{
    // Copies Size bytes from the start of Memory, so the whole stream is taken whatever its
    // current position.
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(p, p + stream.Size());
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A picture with smooth gradients in every channel (and a palette ramp for ie8p).
std::unique_ptr<TIEBitmap> Picture(int32_t width, int32_t height, TIEPixelFormat format)
{
    auto image = std::make_unique<TIEBitmap>(width, height, format);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(image->GetScanline(y));
        // Walks the row length in bytes rather than the width, so every byte of the row is set
        // whatever the format's bytes per pixel.
        for (int32_t x = 0; x < image->GetRowLength(); ++x)
            row[x] = static_cast<uint8_t>(format == ie1g ? ((x + y) % 3 ? 0xF0 : 0x0F) : x * 5 + y * 11);
    }
    // Entry i is (i, 255-i, 3i mod 256); for example, entry 100 is (100, 155, 44).
    if (format == ie8p)
        for (int32_t i = 0; i < 256; ++i)
            image->SetPaletteColor(i, TIERGBPixel{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    return image;
}

void AddAlpha(TIEBitmap& image)
{
    // Each alpha byte is x*40+y (x=3, y=1 gives 121), so transparency varies across every row.
    TIEBitmap* alpha = image.GetAlphaBitmap();
    for (int32_t y = 0; y < alpha->GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(alpha->GetScanline(y));
        for (int32_t x = 0; x < alpha->GetWidth(); ++x) row[x] = static_cast<uint8_t>(x * 40 + y);
    }
    // Marks the alpha as not all full, to match the varying values just written.
    alpha->AlphaFull = false;
}

Bytes WriteBMP(TIEBitmap& image, int32_t bits, uint8_t version, bool rle, bool alpha)
{
    TIOParamsVals params;
    // 24 and 32 bits are written as three 8-bit samples; lower depths as one sample of that depth,
    // so 4 bits gives BitsPerSample 4 and SamplesPerPixel 1.
    params.BitsPerSample = bits == 24 || bits == 32 ? 8 : bits;
    params.SamplesPerPixel = bits == 24 || bits == 32 ? 3 : 1;
    params.BMPVersion = version;
    // Any nonzero compression here comes only from the rle cases.
    params.BMPCompression = rle ? 1 : 0;
    // The writer needs a progress record; this one has an abort flag that is never set.
    TFuzzProgress progress;
    TMemoryStream out;
    WriteBMPStream(&out, &image, params, progress.Record, {.WithAlpha = alpha});
    return Contents(out);
}

void BMPSeeds()
{
    // Version is passed through unchanged as BMPVersion; the names mark 2 as core and 3 as info2.
    struct Case {
        const char* Name;
        TIEPixelFormat Format;
        int32_t Bits;
        uint8_t Version;
        bool RLE, Alpha;
    } cases[] = {
        {"1bit", ie1g, 1, 1, false, false},       {"4bit", ie8p, 4, 1, false, false},
        {"4bit-rle", ie8p, 4, 1, true, false},    {"8bit", ie8p, 8, 1, false, false},
        {"8bit-rle", ie8p, 8, 1, true, false},    {"8bit-grey", ie8g, 8, 1, false, false},
        {"24bit", ie24RGB, 24, 1, false, false},  {"24bit-core", ie24RGB, 24, 2, false, false},
        {"8bit-core", ie8p, 8, 2, false, false},  {"24bit-info2", ie24RGB, 24, 3, false, false},
        {"32bit-alpha", ie24RGB, 32, 1, false, true},
    };
    for (const Case& c : cases) {
        // A width of 13 pads the rows at every depth but 32 bits: for example, 39 bytes of 24-bit
        // pixels become a 40-byte row.
        auto image = Picture(13, 7, c.Format);
        if (c.Alpha) AddAlpha(*image);
        const Bytes file = WriteBMP(*image, c.Bits, c.Version, c.RLE, c.Alpha);
        // Option bytes follow the bmp target's bits: 0 a full read, 1 preview, 8 data size known.
        ImageSeed("bmp", std::string("bmp-") + c.Name, file, {0, 1, 8});
        // The bare bitmap that icons and cursors hold: no file header.
        Seed("bmp", std::string("dib-") + c.Name, Bytes(file.begin() + 14, file.end()), {2});
        // FuzzLoadAndDraw reads no option byte, so the file goes in bare.
        Seed("gfxbitmap", std::string("bmp-") + c.Name, file);
    }
}

// The platform's own BMP files of every pixel format, and icons made from them.
void PlatformSeeds()
{
    const TPixelFormat formats[] = {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};
    for (TPixelFormat format : formats) {
        TBitmap bitmap;
        // The fill covers only part of the 11 by 5 image, so the rows differ from one another.
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(11, 5);
        bitmap.Canvas().Brush().SetColor(0x3080F0);
        bitmap.Canvas().FillRect(TRect{2, 1, 9, 4});
        TMemoryStream out;
        bitmap.SaveToStream(out);
        const Bytes file = Contents(out);
        // Named by the pixel format's integer value.
        const std::string name = "tbitmap-" + std::to_string(static_cast<int>(format));
        Seed("gfxbitmap", name, file);
        // Option 0 only: a full read of the platform's own output by the library's reader.
        ImageSeed("bmp", name, file, {0});

        // An icon: directory, the bitmap's information header with the height doubled,
        // its colour table and rows, then the AND mask.
        Bytes dib(file.begin() + 14, file.end());
        // Bytes 8 and 9 of the information header are the low half of its height field, after the
        // 4-byte header size and the 4-byte width.
        const uint32_t height = dib[8] | dib[9] << 8;
        // Only the low byte is rewritten: 5 becomes 10, the image height plus the mask height.
        dib[8] = static_cast<uint8_t>(height * 2);
        // The mask has 1 bit per pixel; 11 pixels fit in 2 bytes, padded to a 4-byte row, so 4
        // bytes per row gives 20 bytes for 5 rows.
        const uint32_t maskBytes = 4 * height;
        dib.insert(dib.end(), maskBytes, 0x0F);
        const auto size = static_cast<uint32_t>(dib.size());
        // A directory header (0, type 1, one image), then one 16-byte entry: width 11, height 5,
        // bit count from dib[14], the byte size as 16 bits, and the data offset 22 (6 + 16).
        Bytes icon = {0, 0, 1, 0, 1, 0, 11, 5, 0, 0, 1, 0, dib[14], 0, uint8_t(size), uint8_t(size >> 8), 0, 0, 22, 0,
                      0, 0};
        icon.insert(icon.end(), dib.begin(), dib.end());
        // The same icon also goes to the load target, which must detect it by content.
        Seed("icon", "ico-" + std::to_string(static_cast<int>(format)), icon);
        Seed("load", "ico-" + std::to_string(static_cast<int>(format)), icon);
    }
}

Bytes WriteJPEG(TIEBitmap& image, uint8_t colorSpace, bool progressive, const TIEMarkerList& markers)
{
    TIOParamsVals params;
    // The colour space codes are those of the jpegs table in JPEGAndPNGSeeds, and the quality
    // stays fixed at 70 for every seed.
    params.JPEGColorSpace = colorSpace;
    params.JPEGProgressive = progressive;
    params.JPEGQuality = 70;
    // The markers are copied into the parameters, so the writer emits them with the image.
    params.MarkerList.Assign(&markers);
    TFuzzProgress progress;
    TMemoryStream out;
    WriteJPEGStream(out, image, params, progress.Record);
    return Contents(out);
}

// APP2 chunks of an ICC profile, as JPEG files carry it.
void AddICCMarkers(TIEMarkerList& markers, const Bytes& profile, size_t chunk)
{
    // Ceiling division: a 2500-byte profile in 1000-byte chunks gives 3 markers.
    const size_t count = (profile.size() + chunk - 1) / chunk;
    for (size_t i = 0; i < count; ++i) {
        // The 12-byte tag includes its terminating zero; the 1-based chunk number and the chunk
        // count follow it.
        Bytes data = Text(std::string("ICC_PROFILE", 12));
        data.push_back(static_cast<uint8_t>(i + 1));
        data.push_back(static_cast<uint8_t>(count));
        const size_t from = i * chunk, to = std::min(profile.size(), from + chunk);
        data.insert(data.end(), profile.begin() + static_cast<long>(from), profile.begin() + static_cast<long>(to));
        // The marker length is only 16 bits, so each chunk must stay well under 65535 bytes, as
        // 1000 does.
        markers.AddMarker(0xE2, data.data(), static_cast<uint16_t>(data.size()));
    }
}

Bytes ExifBlock(bool little, const Bytes& thumbnail, const Bytes& makerNote)
{
    exiftest::TIFFBuilder b(little);
    b.Main = {b.Ascii(270, "seed picture"), b.Ascii(271, "Maker"), b.Ascii(272, "Model 1"), b.Short(274, {6}),
              b.Rational(282, {{300, 1}}), b.Rational(283, {{300, 1}}), b.Short(296, {2})};
    b.EXIF = {b.Rational(33434, {{1, 125}}), b.Rational(33437, {{28, 10}}), b.Short(34855, {200}),
              b.Ascii(36867, "2024:05:06 07:08:09"), b.SRational(37377, {{7, 1}}), b.Short(37385, {16}),
              b.Bytes(37510, 7, Text(std::string("ASCII\0\0\0a comment", 17))), b.Short(40961, {1}),
              b.Long(40962, {13}), b.Long(40963, {7})};
    // The maker note is added only when one is given, so the plain seeds carry none.
    if (!makerNote.empty()) b.EXIF.push_back(b.Bytes(37500, 7, makerNote));
    b.GPS = {b.Bytes(0, 1, {2, 2, 0, 0}), b.Ascii(1, "N"), b.Rational(2, {{45, 1}, {30, 1}, {1234, 100}}),
             b.Ascii(3, "E"), b.Rational(4, {{7, 1}, {0, 1}, {0, 1}})};
    // An empty vector leaves the block without a thumbnail.
    b.Thumbnail = thumbnail;
    return b.Build();
}

// Maker notes of the layouts the handler knows: a bare IFD, an inner TIFF header, an
// offset to the IFD; each with a value stored outside its entry.
std::vector<std::pair<std::string, Bytes>> MakerNotes()
{
    // Builds an IFD of a 2-byte count, two 12-byte entries and a zero 4-byte link, then an 8-byte
    // text; 2 + 24 + 4 = 30 is the text's offset within the IFD.
    const auto ifd = [](bool little, uint32_t valueOffset) {
        exiftest::TIFFBuilder b(little);
        Bytes out;
        b.Put(out, 2, 2);
        for (uint32_t v : {0x00010003u, 0x00020002u}) {  // tag 1 SHORT, tag 2 ASCII
            b.Put(out, v & 0xFFFF, 2);
            b.Put(out, v >> 16, 2);
            b.Put(out, v >> 16 == 3 ? 1 : 8, 4);
            b.Put(out, v >> 16 == 3 ? 7 : valueOffset, 4);
        }
        b.Put(out, 0, 4);
        const Bytes text = Text(std::string("value 1", 8));
        out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    std::vector<std::pair<std::string, Bytes>> notes;
    // The first note is the bare IFD, so its text offset is 30 from the note's start.
    notes.emplace_back("plain", ifd(true, 30));
    // A 10-byte signature, then a big-endian header whose IFD sits at 8; the text offset 8+30
    // counts from that inner header.
    Bytes nikon = Text(std::string("Nikon\0\x02\x10\0\0", 10));
    const Bytes tiff = {'M', 'M', 0, 42, 0, 0, 0, 8};
    nikon.insert(nikon.end(), tiff.begin(), tiff.end());
    const Bytes nikonIFD = ifd(false, 8 + 30);
    nikon.insert(nikon.end(), nikonIFD.begin(), nikonIFD.end());
    notes.emplace_back("nikon", nikon);
    // An 8-byte signature and a little-endian offset of 12 to the IFD; the text lies 12+30 bytes
    // from the note's start.
    Bytes fuji = Text("FUJIFILM");
    for (uint8_t b : {12, 0, 0, 0}) fuji.push_back(b);
    const Bytes fujiIFD = ifd(true, 12 + 30);
    fuji.insert(fuji.end(), fujiIFD.begin(), fujiIFD.end());
    notes.emplace_back("fuji", fuji);
    // A 12-byte signature followed directly by the IFD, so the text is 12+30 bytes from the note's
    // start.
    Bytes sony = Text(std::string("SONY DSC \0\0\0", 12));
    const Bytes sonyIFD = ifd(true, 12 + 30);
    sony.insert(sony.end(), sonyIFD.begin(), sonyIFD.end());
    notes.emplace_back("sony", sony);
    return notes;
}

Bytes IPTCBlock(bool wrapped)
{
    TIEIPTCInfoList iptc;
    // Each length given matches its text: 10, 7 and 24 bytes.
    iptc.AddRecord(2, 5, "Seed title", 10);
    iptc.AddRecord(2, 25, "keyword", 7);
    iptc.AddRecord(2, 120, "A caption of some length", 24);
    return iptc.SaveToBuffer(wrapped);
}

Bytes XmpMarker()
{
    // The namespace string keeps its terminating zero (29 bytes) ahead of the packet.
    return Text(std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                "<rdf:RDF/></x:xmpmeta><?xpacket end='w'?>");
}

// Markers in the markers target's form: kind, 16-bit little-endian length, data.
void AppendMarker(Bytes& out, uint8_t kind, const Bytes& data)
{
    // The length counts only the data, low byte first: a 300-byte block gives 0x2C, 0x01.
    out.push_back(kind);
    out.push_back(static_cast<uint8_t>(data.size()));
    out.push_back(static_cast<uint8_t>(data.size() >> 8));
    out.insert(out.end(), data.begin(), data.end());
}

void MetadataSeeds(const Bytes& thumbnail)
{
    const auto notes = MakerNotes();
    for (bool little : {true, false}) {
        const std::string order = little ? "ii" : "mm";
        // The full EXIF seeds carry the thumbnail and the second maker note in both byte orders;
        // the plain ones carry neither.
        Seed("exif", "exif-" + order, ExifBlock(little, thumbnail, notes[1].second));
        Seed("exif", "exif-plain-" + order, ExifBlock(little, {}, {}));
    }
    Seed("exif", "xmp", XmpMarker());
    for (const auto& [name, note] : notes)
        for (uint8_t little : {0, 1}) Seed("tagshandler", name + "-" + std::to_string(little), note, {little, 0});
    // A note inside a block, its offsets counted from the block's start.
    Bytes inside(16, 0);
    const Bytes plain = notes[0].second;
    inside.insert(inside.end(), plain.begin(), plain.end());
    // This skips the count, the first entry, and the second entry's tag, type and count to reach
    // that entry's offset field, and sets it to 46, counted from the block start.
    inside[16 + 2 + 12 + 8] = static_cast<uint8_t>(16 + 30);
    Seed("tagshandler", "plain-at-16", inside, {1, 16});
    Seed("iptc", "iptc-bare", IPTCBlock(false));
    Seed("iptc", "iptc-wrapped", IPTCBlock(true));

    Bytes markers;
    AppendMarker(markers, 0x01, ExifBlock(true, thumbnail, notes[0].second));
    AppendMarker(markers, 0x01, XmpMarker());
    AppendMarker(markers, 0x0D, IPTCBlock(true));
    AppendMarker(markers, 0x10, Text("a comment"));
    const Bytes icc = testsupport::GrayProfile();
    // The profile goes in 200-byte parts numbered from 1, each with the total: a 450-byte profile
    // gives parts 1 to 3 of 3.
    for (size_t at = 0, part = 1; at < icc.size(); at += 200, ++part) {
        Bytes chunk = Text(std::string("ICC_PROFILE", 12));
        chunk.push_back(static_cast<uint8_t>(part));
        chunk.push_back(static_cast<uint8_t>((icc.size() + 199) / 200));
        chunk.insert(chunk.end(), icc.begin() + static_cast<long>(at),
                     icc.begin() + static_cast<long>(std::min(icc.size(), at + 200)));
        AppendMarker(markers, 0x02, chunk);
    }
    Seed("markers", "all-kinds", markers);
}

void JPEGAndPNGSeeds()
{
    TIEMarkerList none;
    auto thumbImage = Picture(8, 6, ie24RGB);
    // A plain JPEG with no markers becomes the thumbnail inside the EXIF blocks.
    const Bytes thumbnail = WriteJPEG(*thumbImage, 2, false, none);

    TIEMarkerList rich;
    // One marker of each kind used here: EXIF with the third maker note, XMP, wrapped IPTC, the
    // sRGB profile in 1000-byte chunks, and a comment.
    const Bytes exif = ExifBlock(true, thumbnail, MakerNotes()[2].second);
    rich.AddMarker(0xE1, exif.data(), static_cast<uint16_t>(exif.size()));
    const Bytes xmp = XmpMarker();
    rich.AddMarker(0xE1, xmp.data(), static_cast<uint16_t>(xmp.size()));
    const Bytes iptc = IPTCBlock(true);
    rich.AddMarker(0xED, iptc.data(), static_cast<uint16_t>(iptc.size()));
    AddICCMarkers(rich, testsupport::SRGBProfile(), 1000);
    rich.AddMarker(0xFE, "seed", 4);

    // 19 by 13 is not a multiple of 8, so the right and bottom blocks are partial.
    auto colour = Picture(19, 13, ie24RGB);
    const struct {
        const char* Name;
        uint8_t ColorSpace;
        bool Progressive;
        const TIEMarkerList& Markers;
    } jpegs[] = {
        {"colour", 2, false, rich}, {"grey", 1, false, none}, {"progressive", 2, true, rich},
        {"grey-progressive", 1, true, none}, {"rgb", 0, false, none}, {"cmyk", 3, false, none},
        {"ycck", 4, false, none},
    };
    // Option bytes: 0 full read, 1 preview, 32 native pixel format, 64 stop after 8 rows.
    for (const auto& j : jpegs)
        ImageSeed("jpeg", std::string("jpeg-") + j.Name, WriteJPEG(*colour, j.ColorSpace, j.Progressive, j.Markers),
                  {0, 1, 32, 64});

    const struct {
        const char* Name;
        TIEPixelFormat Format;
        int32_t Bits, Samples;
        bool Interlaced, Alpha;
    } pngs[] = {
        {"1bit", ie1g, 1, 1, false, false},          {"grey", ie8g, 8, 1, false, false},
        {"grey16", ie16g, 16, 1, true, false},       {"palette4", ie8p, 4, 1, false, false},
        {"palette8", ie8p, 8, 1, true, false},       {"rgb", ie24RGB, 8, 3, false, false},
        {"rgb-interlaced", ie24RGB, 8, 3, true, false}, {"rgba", ie24RGB, 8, 3, false, true},
        {"rgb48", ieRGB48, 16, 3, false, false},
    };
    for (const auto& p : pngs) {
        auto image = Picture(13, 9, p.Format);
        TIOParamsVals params;
        params.BitsPerSample = p.Bits;
        params.SamplesPerPixel = p.Samples;
        params.PNGInterlaced = p.Interlaced;
        std::unique_ptr<TIEMask> alpha;
        if (p.Alpha) {
            alpha = std::make_unique<TIEMask>();
            // The mask matches the 13 by 9 image, and 200 throughout makes it partly transparent.
            alpha->Allocate(13, 9, 8);
            alpha->Fill(200);
        }
        TFuzzProgress progress;
        TMemoryStream out;
        try {
            WritePNGStream(out, *image, params, progress.Record, alpha.get());
        } catch (const Exception&) {
            continue;  // a combination the writer refuses
        }
        // Options 0 and 1 only.
        ImageSeed("png", std::string("png-") + p.Name, Contents(out), {0, 1});
    }
    // Colour types and chunks the writer does not make.
    jpegpng::PNGBuilder greyAlpha(3, 2, 8, 4);
    greyAlpha.Rows({{10, 255, 20, 128, 30, 0}, {40, 255, 50, 128, 60, 0}});
    greyAlpha.Text("Comment", "seed");
    ImageSeed("png", "png-grey-alpha", greyAlpha.Build(), {0});
    // 8 by 8 at 1 bit and colour type 0, so each row is a single byte.
    jpegpng::PNGBuilder twoBit(8, 8, 1, 0);
    twoBit.PackedRows({{0x55}, {0xAA}, {0x55}, {0xAA}, {0x55}, {0xAA}, {0x0F}, {0xF0}});
    twoBit.Interlace();
    // For greyscale, tRNS holds one 2-byte sample, so grey level 1 is marked transparent.
    twoBit.Chunk("tRNS", {0, 1});
    ImageSeed("png", "png-1bit-adam7-trns", twoBit.Build(), {0});

    // The metadata seeds reuse this thumbnail, so they are made after it.
    MetadataSeeds(thumbnail);
}

// A small CMYK output profile: tables of three points per channel each way, and texts.
Bytes SmallCMYKProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // Three grid points per input channel: 3^4 = 81 entries from CMYK to Lab and 3^3 = 27 back.
    const auto table = [](cmsUInt32Number inputs, cmsUInt32Number outputs, cmsSAMPLER16 sampler) {
        cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
        cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 3, inputs, outputs, nullptr);
        cmsStageSampleCLut16bit(clut, sampler, nullptr, 0);
        cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, clut);
        return pipeline;
    };
    // L is the inverse of the strongest ink, with a and b fixed: ink (0, 0, 0xFFFF, 0) gives L =
    // 0.
    cmsPipeline* toLab = table(4, 3, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        out[0] = static_cast<cmsUInt16Number>(0xFFFF - std::max({in[0], in[1], in[2], in[3]}));
        out[1] = out[2] = 0x8080;
        return 1;
    });
    // The way back puts ink only in K, the inverse of L, and leaves C, M and Y at 0.
    cmsPipeline* fromLab = table(3, 4, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        out[0] = out[1] = out[2] = 0;
        out[3] = static_cast<cmsUInt16Number>(0xFFFF - in[0]);
        return 1;
    });
    // cmsWriteTag keeps its own copy, so the pipelines and each MLU can be freed after writing.
    cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
    cmsWriteTag(profile, cmsSigBToA0Tag, fromLab);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    for (auto [tag, text] : {std::pair{cmsSigProfileDescriptionTag, L"Seed CMYK"},
                             std::pair{cmsSigCopyrightTag, L"No copyright"}}) {
        cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
        cmsMLUsetWide(mlu, "en", "US", text);
        cmsWriteTag(profile, tag, mlu);
        cmsMLUfree(mlu);
    }
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    cmsUInt32Number size = 0;
    Bytes bytes;
    // The first call, with a null buffer, only reports the size; the second fills a buffer of that
    // size. On failure the result stays empty.
    if (cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    cmsCloseProfile(profile);
    return bytes;
}

void ICCSeeds()
{
    // The icc target reads no option byte, so each profile goes in bare.
    Seed("icc", "srgb", testsupport::SRGBProfile());
    Seed("icc", "grey", testsupport::GrayProfile());
    Seed("icc", "lab", testsupport::LabProfile());
    Seed("icc", "swapped", testsupport::SwappedRedGreenProfile());
    Seed("icc", "cmyk", SmallCMYKProfile());
}

void RawStreamSeeds()
{
    // Every format here goes through SaveRawToStream; only 24-bit RGB also gets an alpha channel.
    const TIEPixelFormat formats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab, ie32RGB};
    for (TIEPixelFormat format : formats) {
        auto image = Picture(5, 3, format);
        if (format == ie24RGB) AddAlpha(*image);
        TMemoryStream out;
        image->SaveRawToStream(nullptr, &out);
        Seed("rawstream", "raw-" + std::to_string(static_cast<int>(format)), Contents(out));
    }
}

// A page of text-like blocks coded row by row with each coding the decoders know.
void CCITTSeeds()
{
    constexpr int32_t width = 67, height = 12;
    // 67 pixels need 9 bytes; each row is padded to a multiple of 32 bits, giving 12.
    std::vector<Bytes> rows(height, Bytes((width + 31) / 32 * 4));
    // Black blocks 9 pixels wide and 3 rows tall in every third diagonal band, with bit 7 as each
    // byte's leftmost pixel: (0,0) is set and (9,0) is not.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if ((x / 9 + y / 3) % 3 == 0) rows[y][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    for (int32_t fillOrder : {1, 2}) {
        // 4 is the ccitt target's fill-order option bit.
        const uint8_t fill = fillOrder == 2 ? 4 : 0;
        // The mode byte, then the 16-bit width field, low byte first.
        const Bytes header = {0, uint8_t(width), 0};
        const auto emit = [&](const std::string& name, uint8_t mode, TMemoryStream& out) {
            Bytes options = header;
            options[0] = static_cast<uint8_t>(mode | fill);
            Seed("ccitt", name + "-" + std::to_string(fillOrder), Contents(out), options);
        };
        TMemoryStream rle, oneD, twoD, g4;
        // These carry a partly filled byte from one row's 1D coding into the next; what is left
        // after the last row is written out by hand.
        uint8_t pendingByte = 0;
        int32_t pendingBits = 0;
        // Huffman RLE rows end on byte boundaries, so they need no pending byte.
        for (const Bytes& row : rows) EncodeHuffmanRLELine(row.data(), width, &rle, nullptr, fillOrder);
        emit("rle", 0, rle);
        for (const Bytes& row : rows)
            EncodeG3Fax1DLine(row.data(), width, &oneD, pendingByte, pendingBits, nullptr, fillOrder);
        if (pendingBits > 0) oneD.WriteBuffer(&pendingByte, 1);
        emit("g3-1d", 1, oneD);
        using TEncoder = void (*)(const uint8_t*, int32_t, TStream*, uint8_t&, int32_t&, TCCITTReferenceLine&, bool*,
                                  int32_t);
        // Both 2D encoders share one signature, so one loop drives them, each with reset pending
        // bits and a fresh reference line.
        for (auto [encode, out, name] : {std::tuple{TEncoder(&EncodeG3Fax2DLine), &twoD, "g3-2d"},
                                         std::tuple{TEncoder(&EncodeG4FaxLine), &g4, "g4"}}) {
            pendingByte = 0;
            pendingBits = 0;
            TCCITTReferenceLine reference;
            for (const Bytes& row : rows)
                encode(row.data(), width, out, pendingByte, pendingBits, reference, nullptr, fillOrder);
            // A last call with a null row lets the encoder finish its output.
            encode(nullptr, width, out, pendingByte, pendingBits, reference, nullptr, fillOrder);
            // Mode 2 for both codings, since the target treats 2 and 3 alike.
            emit(name, 2, *out);
        }
    }
}

void TextSeeds()
{
    // Comments, CRLF and LF line ends, quoted values, spaces around '=', a value holding '=', and
    // an empty section.
    Seed("inifile", "settings",
         Text("; Folivant\r\n[General]\r\nLanguage=English\r\nPaper = 'A4'\r\nCount=$1F\r\n\r\n"
              "[Recent]\nFile1=\"/home/a b/c.jpg\"\nFile2=x=y\n[Empty]\n"));
    // Keys and sections that differ only in case, an empty section name, a value without a key,
    // and a header with spaces and trailing text.
    Seed("inifile", "repeated", Text("[A]\nk=1\nK=2\n[a]\nk=3\n[]\n=no key\n  [ B ] trailing\nv=0x10\n"));

    // The controls need a UI backend; the headless one is set before the form is built, as in the
    // filer target.
    SetUIBackend(std::make_unique<THeadlessBackend>());
    TFuzzForm fields;
    TForm& form = *fields.Form;
    form.SetCaption("Pictures");
    form.SetBounds(10, 20, 300, 200);
    // Each control gets its own bounds, a text with a quote, a hash, CRLF and two non-ASCII bytes,
    // and a hint, so the writer has to escape them.
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form.Components(i));
        // Components that are not controls are skipped.
        if (!control) continue;
        control->SetBounds(8 + 20 * i, 8 + 16 * i, 90, 21);
        control->SetText("It's #" + std::to_string(i) + "\r\n\xC3\xA9");
        control->SetHint("hint " + std::to_string(i));
    }
    auto* list = dynamic_cast<TListBox*>(form.FindComponent("ListBox1"));
    auto* combo = dynamic_cast<TComboBox*>(form.FindComponent("ComboBox1"));
    // The items include quotes and an empty string.
    for (const char* item : {"one", "'two'", ""}) {
        if (list) list->Items().Add(item);
        if (combo) combo->Items().Add(item);
    }
    TMemoryStream out;
    TWriter writer(&out);
    writer.WriteRootComponent(&form);
    Seed("filer", "form", Contents(out));
    // Handwritten text with values the writer does not produce: hex and negative numbers, a float
    // Tag, a binary block, sets, an unknown property, and a string list on the panel.
    Seed("filer", "values",
         Text("object Form1: TForm\n  Tag = $7FFFFFFF\n  Left = -5\n  Font.Height = -11\n  Font.Style = [fsBold]\n"
              "  object Edit1: TEdit\n    Text = 'a'#13#10'b'\n    Tag = 12.5e3\n    Unknown = {00FF}\n  end\n"
              "  object Panel1: TPanel\n    Items.Strings = (\n      'x')\n    object Button2: TButton\n"
              "      Caption = ''\n      Anchors = [akLeft, akTop]\n    end\n  end\nend\n"));
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; otherwise the usage is printed and the exit code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    Root = argv[1];
    // Starts the library with the fuzzing pixel limit before any writer runs.
    FuzzStartUp();
    BMPSeeds();
    PlatformSeeds();
    // This also writes the metadata seeds.
    JPEGAndPNGSeeds();
    ICCSeeds();
    RawStreamSeeds();
    CCITTSeeds();
    TextSeeds();
    return 0;
}
