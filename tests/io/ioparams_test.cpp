// The parameter record: defaults, reset, deep copy of every field and of the owned
// metadata, and the setters that keep the field copies in step.
#include "io/ioparams.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/iebitmap.h"
#include "io/pixaio.h"
#include "tests/io/testview.h"

namespace {

// Do-nothing functions with the signatures of the TIFF and GIF LZW hooks; the tests compare only
// their addresses.
uint8_t* DummyTIFFDecode(const uint8_t*, int32_t, void*&, int32_t) { return nullptr; }
void DummyTIFFEncode(const uint8_t*, int32_t, TStream&, void*&) {}
void DummyGIFDecode(TStream&, int32_t, int32_t, bool, uint8_t*) {}
void DummyGIFEncode(TStream&, int32_t, int32_t, bool, const uint8_t*, int32_t) {}

// Gives every plain field a value that differs from its default and from the other
// fields of its type, so that a field copied into the wrong place shows.
void Scribble(TIOParamsVals& p)
{
    // Each call to next, text or pixel advances one counter from 1000, so values follow the order
    // of calls: BitsPerSample 1001, FileName file-1002, SamplesPerPixel 1003, Width 1004, Height
    // 1005, DpiX 1006, DpiY 1007.
    int32_t n = 1000;
    auto next = [&n] { return ++n; };
    auto text = [&n](const char* name) { return std::string(name) + "-" + std::to_string(++n); };
    // Three channel bytes from consecutive counter values, cut to their low 8 bits.
    auto pixel = [&n] {
        ++n;
        return TIERGBPixel{static_cast<uint8_t>(n), static_cast<uint8_t>(n + 1), static_cast<uint8_t>(n + 2)};
    };
    p.BitsPerSample = next();
    p.FileName = text("file");
    p.SamplesPerPixel = next();
    p.Width = next();
    p.Height = next();
    // Setters rather than plain assignment, so the copies each setter keeps in step, such as the
    // EXIF resolution behind DpiX, hold matching values when later tests compare whole records.
    p.SetDpiX(next());
    p.SetDpiY(next());
    p.FileType = next();
    p.SetImageIndex(next());
    p.SetImageCount(next());
    p.SetUseEmbeddedThumbnail(1);
    p.SetAutoOrient(1);
    p.OriginalWidth = next();
    p.OriginalHeight = next();
    p.TIFFCompression = 7;
    p.TIFFSubIndex = next();
    p.TIFFPhotometric = 5;
    p.TIFFPlanarConfig = 2;
    p.TIFFXPos = next();
    p.TIFFYPos = next();
    p.TIFFTileIndex = next();
    p.TIFFDocumentName = text("doc");
    p.TIFFImageDescription = text("desc");
    p.TIFFPageName = text("page");
    p.TIFFPageNumber = next();
    p.TIFFPageCount = next();
    // Sets TIFFOrientation to 6 along with its EXIF copy; the ResetInfo test later expects the
    // TIFF one to survive.
    p.SetOrientation(6);
    p.TIFFLZWDecoder = DummyTIFFDecode;
    p.TIFFLZWEncoder = DummyTIFFEncode;
    p.TIFFJPEGQuality = next();
    p.TIFFJPEGColorSpace = 3;
    p.TIFFZIPCompression = 2;
    p.TIFFFillOrder = 2;
    p.TIFFByteOrder = 0;
    p.GIFVersion = "GIF87a";
    p.GIFXPos = next();
    p.GIFYPos = next();
    p.GIFDelayTime = next();
    p.GIFTransparent = 1;
    p.GIFTranspColor = pixel();
    p.GIFInterlaced = 1;
    p.GIFWinWidth = next();
    p.GIFWinHeight = next();
    p.GIFBackground = pixel();
    p.GIFRatio = next();
    p.GIFAction = 3;
    p.GifLZWDecoder = DummyGIFDecode;
    p.GifLZWEncoder = DummyGIFEncode;
    p.JPEGColorSpace = 4;
    p.JPEGQuality = next();
    p.JPEGDCTMethod = 2;
    p.JPEGCromaSubsampling = 2;
    p.JPEGOptimalHuffman = 1;
    p.JPEGSmooth = next();
    p.JPEGProgressive = 1;
    p.JPEGScale = 3;
    p.JPEGScaleUsed = 4;
    p.J2000ColorSpace = 2;
    p.J2000Rate = 0.25;
    p.J2000Progression = 1;
    p.PCXVersion = next();
    p.PCXCompression = 0;
    p.BMPVersion = 3;
    p.BMPCompression = 1;
    p.BMPHandleAlpha = 1;
    p.ICOBackground = pixel();
    p.CURHotSpotX = next();
    p.CURHotSpotY = next();
    p.CURBackground = pixel();
    p.PNGInterlaced = 1;
    p.PNGBackground = pixel();
    p.PNGFilter = 2;
    p.PNGCompression = 9;
    p.TGAXPos = next();
    p.TGAYPos = next();
    p.TGACompressed = 0;
    p.TGAImageName = text("tganame");
    p.TGAAuthor = text("tgaauthor");
    p.TGADate = 12345.0;
    p.TGAJobName = text("tgajob");
    p.TGABackground = pixel();
    p.TGAAspectRatio = 1.5;
    p.TGAGamma = 1.8;
    p.TGAGrayLevel = 1;
    p.AVIFrameDelay = next();
    p.PSPageWidth = next();
    p.PSPageHeight = next();
    p.PSCompression = 3;
    p.PSTitle = text("ps");
    p.PDFPageWidth = next();
    p.PDFPageHeight = next();
    p.PDFCompression = 5;
    p.PDFTitle = text("title");
    p.PDFAuthor = text("author");
    p.PDFSubject = text("subject");
    p.PDFKeywords = text("keywords");
    p.PDFCreator = text("creator");
    p.PDFProducer = text("producer");
    p.RawHalfSize = 1;
    p.RawGamma = 0.45;
    p.RawBright = 1.25;
    p.RawRedScale = 1.5;
    p.RawBlueScale = 1.75;
    // The reverse of the default {1, 0, 0, 0}.
    p.RawOptions = {0, 1, 1, 1};
    p.RawCamera = text("camera");
    p.SetRawUseEmbeddedImage(1);
    p.RawDimWithThumbnail = 1;
    p.RawBitmapChannelOrder = 1;
    p.RawBitmapPlanar = 1;
    p.RawBitmapRowAlign = 32;
    p.RawBitmapHeaderSize = next();
    p.RawBitmapDataFormat = 2;
    p.PSDLoadLayers = 1;
    p.PSDReplaceLayers = 0;
    p.HDPQuality = 0.5;
    p.HDPLossless = 1;
    p.XmpPacket = text("xmp");
    p.NativePixelFormat = 1;
    // Three palette entries with a matching count.
    p.ColorMap = {pixel(), pixel(), pixel()};
    p.ColorMapCount = 3;
    // Only the first two icon size and bit-count slots change; the rest keep their defaults.
    p.ICOSizes[0] = {16, 16};
    p.ICOSizes[1] = {32, 32};
    p.ICOBitCounts[0] = 4;
    p.ICOBitCounts[1] = 24;
    p.MarkEXIFTag(33434);
    p.HasEXIFData = 1;
    // Assigned directly rather than through the setters, so DpiX and DpiY keep the counter values
    // set above.
    p.EXIFXResolution = 72.25;
    p.EXIFYResolution = 96.75;
}

// Fills the owned metadata holders.
void FillMetadata(TIOParamsVals& p)
{
    p.GIFComments.Add("gif comment");
    p.PNGTextKeys.Add("Key");
    p.PNGTextValues.Add("Value");
    p.PXMComments.Add("pxm comment");
    const uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 1, 2};
    // An APP1 marker whose data begins with the Exif signature.
    p.MarkerList.AddMarker(0xE1, exif, sizeof exif);
    p.MarkerList.AddMarker(0xFE, "hello", 5);
    // One IPTC record with data set 120 and a 7-byte caption.
    p.IPTCInfo.AddRecord(2, 120, "caption", 7);
    // Eight value bytes; the holder stores one more zero byte, as the edge-case test shows, which
    // lets the assign test read the value back as a C string.
    p.DICOMTags.AddTag(0x0010, 0x0010, "PN", "Doe^John", 8);
    p.MakerNoteTags.SetRawData({1, 2, 3, 4});
    // Two count bytes saying one entry, then one twelve-byte entry; LoadEntries turns them into
    // EntryCount 1.
    p.MakerNoteTags.Entries = {1, 0, 0x0A, 0, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0};
    p.MakerNoteTags.LoadEntries();
    auto mark = std::make_unique<TIEImagingObject>();
    mark->MarkAttributes[0] = 7;
    mark->MarkText = "note";
    mark->HasText = true;
    // GetImagingAnnot creates the annotation holder on first use, since a new record has none.
    p.GetImagingAnnot()->Marks.push_back(std::move(mark));
    const uint8_t profile[] = {0, 0, 1, 0, 'a', 'c', 's', 'p'};
    // The input profile takes all 8 bytes and the output profile only the first 4; the assign test
    // tells them apart by those sizes.
    p.GetInputICC()->LoadFromBuffer(profile, sizeof profile);
    p.GetOutputICC()->LoadFromBuffer(profile, 4);
    // Called only to create the default profile, which the copy test expects to hold a profile.
    p.GetDefaultICC();
    p.EXIFThumbnail = std::make_unique<TIEBitmap>();
    p.EXIFThumbnail->Allocate(4, 2, ie24RGB);
    // A row of 4 pixels in 24-bit RGB is 12 bytes, so this fills exactly the first scanline.
    std::memset(p.EXIFThumbnail->GetScanline(0), 0xAB, 12);
}

// Views of the record as its plain-field part and its EXIF part, so == compares just those fields
// and none of the owned objects.
const TIOParamsFields& Fields(const TIOParamsVals& p) { return p; }
const TIOParamsEXIFFields& ExifFields(const TIOParamsVals& p) { return p; }

}  // namespace

TEST(IOParams, FreeRecordDefaults)
{
    TIOParamsVals p;
    EXPECT_EQ(p.PixaIO, nullptr);
    // A record without an owner has no size and no resolution.
    EXPECT_EQ(p.Width, 0);
    EXPECT_EQ(p.Height, 0);
    EXPECT_EQ(p.DpiX, 0);
    EXPECT_EQ(p.DpiY, 0);
    // The TIFF orientation starts at 1 while the EXIF copy starts at 0, so the two are not in step
    // in a fresh record.
    EXPECT_EQ(p.TIFFOrientation, 1);
    EXPECT_EQ(p.EXIFOrientation, 0);
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.TIFFSubIndex, -1);
    EXPECT_EQ(p.TIFFTileIndex, -1);
    EXPECT_EQ(p.TIFFPageNumber, -1);
    EXPECT_EQ(p.GIFVersion, "GIF89a");
    EXPECT_EQ(p.GIFAction, 2);
    EXPECT_EQ(p.JPEGColorSpace, 2);
    EXPECT_EQ(p.JPEGQuality, 80);
    EXPECT_EQ(p.PCXVersion, 5);
    EXPECT_EQ(p.PNGCompression, 5);
    EXPECT_EQ(p.PSTitle, "No Title");
    EXPECT_EQ(p.PSCompression, 1);
    EXPECT_EQ(p.PDFPageWidth, 595);
    EXPECT_EQ(p.PDFPageHeight, 842);
    EXPECT_EQ(p.PDFCompression, 2);
    // Only the first icon slot has a size and bit count by default; the others are zero.
    EXPECT_EQ(p.ICOSizes[0], (TIOIconSize{64, 64}));
    EXPECT_EQ(p.ICOSizes[1], (TIOIconSize{0, 0}));
    EXPECT_EQ(p.ICOBitCounts[0], 8);
    EXPECT_EQ(p.ICOBitCounts[15], 0);
    EXPECT_EQ(p.ICOBackground.r, 255);
    EXPECT_EQ(p.RawOptions, (std::array<uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(p.RawGamma, 0.6);
    EXPECT_DOUBLE_EQ(p.TGAGamma, 2.2);
    EXPECT_DOUBLE_EQ(p.HDPQuality, 0.9);
    EXPECT_EQ(p.RawBitmapRowAlign, 8);
    EXPECT_EQ(p.PSDReplaceLayers, 1);
    // The optional owned objects start absent.
    EXPECT_FALSE(p.ImagingAnnot);
    EXPECT_FALSE(p.InputICC);
    EXPECT_FALSE(p.EXIFThumbnail);
}

TEST(IOParams, DefaultLZWHooksComeFromTheGlobalsAtCreation)
{
    // The default hooks are globals read when a record is built; saved puts the usual encoder back
    // so later tests see it.
    const auto saved = DefaultTIFFLZWEncoder;
    DefaultTIFFLZWEncoder = DummyTIFFEncode;
    TIOParamsVals p;
    EXPECT_EQ(p.TIFFLZWEncoder, DummyTIFFEncode);
    // Restored before SetDefaultParams, so the reset picks up the saved encoder, which shows that
    // it reads the global again.
    DefaultTIFFLZWEncoder = saved;
    p.SetDefaultParams();
    EXPECT_EQ(p.TIFFLZWEncoder, saved);
}

TEST(IOParams, TGADateIsTodayAtMidnight)
{
    TIOParamsVals p;
    // TGADate holds today's local date as a whole day count, 30 December 1899 being day 0, so no
    // time part remains.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days from 30 December 1899 by a civil-calendar count independent of <chrono>.
    auto daysFromCivil = [](int y, int m, int d) {
        // January and February count in the previous year, so the leap day falls at the end of a
        // March-based year.
        y -= m <= 2;
        // Floor division into 400-year eras of 146097 days, which also holds for negative years.
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        // Day of the March-based year: 1 March is 0 and 30 December is (153 * 9 + 2) / 5 + 29 =
        // 304.
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        // 365 days per year of the era plus one per fourth year, less one per hundredth.
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    // The difference is a whole number of days; for 1 January 1900 it would be 2.
    const double expected = daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) -
                            daysFromCivil(1899, 12, 30);
    EXPECT_DOUBLE_EQ(p.TGADate, expected);
}

TEST(IOParams, SetDefaultParamsRestoresEveryFieldAndDropsOwnedData)
{
    TIOParamsVals fresh;
    TIOParamsVals p;
    // Both the scribbled fields and the owned metadata must be dropped; MediaFileFrameDelay is set
    // to show it survives the reset.
    Scribble(p);
    FillMetadata(p);
    p.MediaFileFrameDelay = 40;
    p.SetDefaultParams();

    // Without an owner the size and resolution are kept; everything else is default.
    EXPECT_EQ(p.Width, 1004);
    // 1004 and 1007 are the counter values Scribble gave Width and DpiY.
    EXPECT_EQ(p.DpiY, 1007);
    // Zeroed so the remaining fields can be compared with a fresh record in one step.
    p.Width = p.Height = p.DpiX = p.DpiY = 0;
    EXPECT_TRUE(Fields(p) == Fields(fresh));
    EXPECT_TRUE(ExifFields(p) == ExifFields(fresh));
    // SetDefaultParams keeps the media-file delay given above.
    EXPECT_EQ(p.MediaFileFrameDelay, 40);
    EXPECT_EQ(p.GIFComments.Count(), 0);
    EXPECT_EQ(p.PNGTextKeys.Count(), 0);
    EXPECT_EQ(p.PNGTextValues.Count(), 0);
    EXPECT_EQ(p.PXMComments.Count(), 0);
    EXPECT_EQ(p.MarkerList.GetCount(), 0);
    EXPECT_EQ(p.IPTCInfo.GetCount(), 0);
    EXPECT_EQ(p.DICOMTags.GetCount(), 0);
    EXPECT_EQ(p.MakerNoteTags.RawLength, 0);
    EXPECT_EQ(p.MakerNoteTags.EntryCount, 0);
    EXPECT_FALSE(p.ImagingAnnot);
    EXPECT_FALSE(p.InputICC);
    EXPECT_FALSE(p.DefaultICC);
    EXPECT_FALSE(p.OutputICC);
    EXPECT_FALSE(p.EXIFThumbnail);
}

TEST(IOParams, ResetInfoClearsMetadataAndKeepsOptions)
{
    TIOParamsVals p;
    Scribble(p);
    FillMetadata(p);
    TIOParamsVals expected;
    // A deep copy taken before the reset; only the fields ResetInfo clears are cleared in it
    // below, so every other plain field must survive.
    expected.Assign(p);
    p.ResetInfo();

    // These seven texts are the plain fields ResetInfo empties.
    expected.TIFFDocumentName.clear();
    expected.TIFFImageDescription.clear();
    expected.TIFFPageName.clear();
    expected.TGAImageName.clear();
    expected.TGAAuthor.clear();
    expected.TGAJobName.clear();
    expected.XmpPacket.clear();
    EXPECT_TRUE(Fields(p) == Fields(expected));
    // The EXIF values are reset.
    EXPECT_TRUE(ExifFields(p) == TIOParamsEXIFFields{});
    // The TIFF orientation 6 from Scribble survives, although the EXIF fields, its copy included,
    // went back to their defaults.
    EXPECT_EQ(p.TIFFOrientation, 6);
    EXPECT_EQ(p.GIFComments.Count(), 0);
    EXPECT_EQ(p.PNGTextKeys.Count(), 0);
    EXPECT_EQ(p.PXMComments.Count(), 0);
    EXPECT_EQ(p.MarkerList.GetCount(), 0);
    EXPECT_EQ(p.IPTCInfo.GetCount(), 0);
    EXPECT_EQ(p.DICOMTags.GetCount(), 0);
    EXPECT_EQ(p.MakerNoteTags.RawLength, 0);
    EXPECT_FALSE(p.ImagingAnnot);
    EXPECT_FALSE(p.InputICC);
    EXPECT_FALSE(p.EXIFThumbnail);
    // Profiles other than the input one stay.
    EXPECT_TRUE(p.OutputICC);
    EXPECT_TRUE(p.DefaultICC);
}

TEST(IOParams, AssignCopiesEveryFieldDeeply)
{
    // Held by unique_ptr so it can be destroyed below, proving the copy shares nothing with it.
    auto source = std::make_unique<TIOParamsVals>();
    Scribble(*source);
    FillMetadata(*source);
    // Set on the source only to show that Assign leaves the copy's media-file fields at 0.
    source->MediaFileFrameCount = 77;
    source->MediaFileFrameDelay = 33;
    TIOParamsVals copy;
    copy.Assign(*source);

    EXPECT_TRUE(Fields(copy) == Fields(*source));
    EXPECT_TRUE(ExifFields(copy) == ExifFields(*source));
    // The media-file fields belong to the open media file, not to the image.
    EXPECT_EQ(copy.MediaFileFrameCount, 0);
    EXPECT_EQ(copy.MediaFileFrameDelay, 0);

    // Owned objects are copies: changing or freeing the source leaves them intact.
    source->GIFComments.Add("later");
    source->MarkerList.Clear();
    // Zeroes the first byte of the source thumbnail; the copy must still read 0xAB.
    static_cast<uint8_t*>(source->EXIFThumbnail->GetScanline(0))[0] = 0;
    source->GetInputICC()->Clear();
    source->GetImagingAnnot()->Clear();
    source.reset();

    EXPECT_EQ(copy.GIFComments.Count(), 1);
    // One comment only: the one added to the source after the copy is absent.
    EXPECT_EQ(copy.GIFComments[0], "gif comment");
    EXPECT_EQ(copy.PNGTextKeys[0], "Key");
    EXPECT_EQ(copy.PNGTextValues[0], "Value");
    EXPECT_EQ(copy.PXMComments[0], "pxm comment");
    ASSERT_EQ(copy.MarkerList.GetCount(), 2);
    EXPECT_EQ(copy.MarkerList.GetMarkerType(1), 0xFE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.MarkerList.GetMarkerData(1)), 5), "hello");
    ASSERT_EQ(copy.IPTCInfo.GetCount(), 1);
    EXPECT_EQ(copy.IPTCInfo.GetDataSet(0), 120);
    EXPECT_EQ(std::string(copy.IPTCInfo.GetData(0).begin(), copy.IPTCInfo.GetData(0).end()), "caption");
    ASSERT_EQ(copy.DICOMTags.GetCount(), 1);
    EXPECT_EQ(copy.DICOMTags.GetTag(0).DataLength, 8);
    // Read as a C string, which depends on the trailing zero byte the DICOM holder adds.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.DICOMTags.GetTag(0).Data.data())), "Doe^John");
    EXPECT_EQ(copy.MakerNoteTags.RawLength, 4);
    EXPECT_EQ(copy.MakerNoteTags.EntryCount, 1);
    ASSERT_TRUE(copy.ImagingAnnot);
    ASSERT_EQ(copy.ImagingAnnot->Marks.size(), 1u);
    EXPECT_EQ(copy.ImagingAnnot->Marks[0]->MarkText, "note");
    // The copied annotations point back to their new record, not to the source.
    EXPECT_EQ(copy.ImagingAnnot->OwnerParams, &copy);
    ASSERT_TRUE(copy.InputICC);
    EXPECT_EQ(copy.InputICC->ProfileSize(), 8);
    ASSERT_TRUE(copy.OutputICC);
    EXPECT_EQ(copy.OutputICC->ProfileSize(), 4);
    ASSERT_TRUE(copy.DefaultICC);
    EXPECT_TRUE(copy.DefaultICC->HasProfile());
    ASSERT_TRUE(copy.EXIFThumbnail);
    EXPECT_EQ(copy.EXIFThumbnail->GetWidth(), 4);
    EXPECT_EQ(static_cast<uint8_t*>(copy.EXIFThumbnail->GetScanline(0))[0], 0xAB);
}

TEST(IOParams, AssignOfAPaletteGivesAnOwnCopy)
{
    auto source = std::make_unique<TIOParamsVals>();
    source->ColorMapCount = 16;
    for (int i = 0; i < 16; ++i)
        source->ColorMap.push_back(TIERGBPixel{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)});
    TIOParamsVals copy;
    copy.Assign(*source);
    source.reset();
    ASSERT_EQ(copy.ColorMapCount, 16);
    // Three bytes per entry: 16 * 3 = 48.
    ASSERT_EQ(copy.ColorMap.size() * 3, 48u);
    // Entry 15 was built as {15, 0, 240}; the expectations read TIERGBPixel's brace order as blue,
    // green, red.
    EXPECT_EQ(copy.ColorMap[15].b, 15);
    EXPECT_EQ(copy.ColorMap[15].r, 240);
    // FreeColorMap empties the palette and zeroes its count.
    copy.FreeColorMap();
    EXPECT_EQ(copy.ColorMapCount, 0);
    EXPECT_TRUE(copy.ColorMap.empty());
}

TEST(IOParams, AssignOfMissingOptionalObjects)
{
    TIOParamsVals target;
    FillMetadata(target);
    TIOParamsVals source;  // no profiles, no annotations, no thumbnail
    // The source holds only defaults, so this shows how Assign treats each absent optional object.
    target.Assign(source);
    // Missing profiles and annotations in the source free ours ...
    EXPECT_FALSE(target.InputICC);
    EXPECT_FALSE(target.OutputICC);
    EXPECT_FALSE(target.DefaultICC);
    EXPECT_FALSE(target.ImagingAnnot);
    // ... but a missing thumbnail keeps ours.
    ASSERT_TRUE(target.EXIFThumbnail);
    EXPECT_EQ(target.EXIFThumbnail->GetWidth(), 4);
}

TEST(IOParams, AssignCompressionCopiesTheSaveOptionsOnly)
{
    TIOParamsVals source;
    Scribble(source);
    TIOParamsVals target;
    // The expected record starts fresh and takes from the source exactly the fields listed below.
    target.AssignCompression(source);

    TIOParamsVals expected;
    expected.BitsPerSample = source.BitsPerSample;
    expected.SamplesPerPixel = source.SamplesPerPixel;
    expected.TIFFCompression = source.TIFFCompression;
    expected.TIFFPhotometric = source.TIFFPhotometric;
    expected.TIFFPlanarConfig = source.TIFFPlanarConfig;
    // Orientation goes through the setter, so the EXIF copy in the expected record matches the
    // target's too.
    expected.SetOrientation(source.TIFFOrientation);
    expected.TIFFLZWDecoder = source.TIFFLZWDecoder;
    expected.TIFFLZWEncoder = source.TIFFLZWEncoder;
    expected.TIFFAutoOrient = source.TIFFAutoOrient;
    expected.TIFFJPEGQuality = source.TIFFJPEGQuality;
    expected.TIFFJPEGColorSpace = source.TIFFJPEGColorSpace;
    expected.TIFFFillOrder = source.TIFFFillOrder;
    expected.TIFFZIPCompression = source.TIFFZIPCompression;
    expected.GIFInterlaced = source.GIFInterlaced;
    expected.GifLZWDecoder = source.GifLZWDecoder;
    expected.GifLZWEncoder = source.GifLZWEncoder;
    expected.JPEGColorSpace = source.JPEGColorSpace;
    expected.JPEGQuality = source.JPEGQuality;
    expected.JPEGDCTMethod = source.JPEGDCTMethod;
    expected.JPEGCromaSubsampling = source.JPEGCromaSubsampling;
    expected.JPEGOptimalHuffman = source.JPEGOptimalHuffman;
    expected.JPEGSmooth = source.JPEGSmooth;
    expected.JPEGProgressive = source.JPEGProgressive;
    expected.J2000ColorSpace = source.J2000ColorSpace;
    expected.J2000Rate = source.J2000Rate;
    expected.J2000Progression = source.J2000Progression;
    expected.PCXVersion = source.PCXVersion;
    expected.PCXCompression = source.PCXCompression;
    expected.BMPVersion = source.BMPVersion;
    expected.BMPCompression = source.BMPCompression;
    expected.BMPHandleAlpha = source.BMPHandleAlpha;
    expected.PNGInterlaced = source.PNGInterlaced;
    expected.PNGFilter = source.PNGFilter;
    expected.PNGCompression = source.PNGCompression;
    expected.TGACompressed = source.TGACompressed;
    expected.TGAGrayLevel = source.TGAGrayLevel;
    expected.PSCompression = source.PSCompression;
    expected.PDFCompression = source.PDFCompression;
    // A field copied beyond this list would show here wherever Scribble's value differs from the
    // default.
    EXPECT_TRUE(Fields(target) == Fields(expected));
    EXPECT_TRUE(ExifFields(target) == ExifFields(expected));
}

TEST(IOParams, CopySettersKeepTheirCopiesInStep)
{
    TIOParamsVals p;
    p.SetImageIndex(3);
    // SetImageIndex writes the shared index and its five format copies.
    for (int32_t v : {p.ImageIndex, p.TIFFImageIndex, p.DCXImageIndex, p.GIFImageIndex, p.ICOImageIndex,
                      p.CURImageIndex})
        EXPECT_EQ(v, 3);
    p.SetImageCount(5);
    // SetImageCount leaves the index alone while filling the count and its four copies.
    EXPECT_EQ(p.ImageIndex, 3);
    for (int32_t v : {p.ImageCount, p.TIFFImageCount, p.AVIFrameCount, p.GIFImageCount, p.MediaFileFrameCount})
        EXPECT_EQ(v, 5);
    p.SetAutoOrient(1);
    // Each of the three flags is 1, so they sum to 3.
    EXPECT_EQ(p.TIFFAutoOrient + p.JPEGAutoOrient + p.AutoOrient, 3);
    p.SetUseEmbeddedThumbnail(1);
    EXPECT_EQ(p.JPEGUseEmbeddedThumbnail, 1);
    p.SetEXIFOrientation(8);
    // The EXIF orientation setter also moves the TIFF field.
    EXPECT_EQ(p.TIFFOrientation, 8);
    EXPECT_EQ(p.EXIFOrientation, 8);
}

TEST(IOParams, ResolutionSetters)
{
    struct Case {
        double exif;
        int32_t dpi;
    };
    // Halves go to the even neighbour.
    for (const Case c : {Case{72.5, 72}, Case{73.5, 74}, Case{299.4, 299}, Case{0.5, 0}}) {
        TIOParamsVals p;
        p.SetEXIFXResolution(c.exif);
        p.SetEXIFYResolution(c.exif);
        // 72.5 gives 72, 73.5 gives 74 and 0.5 gives 0, while 299.4 just rounds down.
        EXPECT_EQ(p.DpiX, c.dpi) << c.exif;
        EXPECT_EQ(p.DpiY, c.dpi) << c.exif;
        // The EXIF value keeps its fraction; only the DPI is rounded.
        EXPECT_DOUBLE_EQ(p.EXIFXResolution, c.exif);
        EXPECT_DOUBLE_EQ(p.EXIFYResolution, c.exif);
    }
    TIOParamsVals p;
    p.SetDpiX(150);
    // The other direction: a DPI setter writes its EXIF resolution as a double.
    EXPECT_DOUBLE_EQ(p.EXIFXResolution, 150.0);
}

TEST(IOParams, EXIFTagMarks)
{
    TIOParamsVals p;
    p.MarkEXIFTag(37379);
    // A second mark of the same tag is ignored, and marks keep the order they were made in.
    p.MarkEXIFTag(37379);
    p.MarkEXIFTag(40962);
    EXPECT_EQ(p.EXIFTags, (std::vector<int32_t>{37379, 40962}));
    // Unmarking a tag that was never marked leaves the list as it is.
    p.UnmarkEXIFTag(12345);
    EXPECT_EQ(p.EXIFTags.size(), 2u);
    p.UnmarkEXIFTag(37379);
    EXPECT_EQ(p.EXIFTags, (std::vector<int32_t>{40962}));
}

TEST(IOParams, ResetEXIFDeletesOnlyTheFirstEXIFMarker)
{
    TIOParamsVals p;
    const uint8_t exifA[] = {'E', 'x', 'i', 'f', 0, 0, 'A'};
    const uint8_t exifB[] = {'E', 'x', 'i', 'f', 0, 0, 'B'};
    // The size of the string literal includes its terminating zero.
    const uint8_t xmp[] = "http://ns.adobe.com/xap/1.0/";
    p.MarkerList.AddMarker(0xE1, xmp, sizeof xmp);
    p.MarkerList.AddMarker(0xE2, exifA, sizeof exifA);  // not APP1: stays
    p.MarkerList.AddMarker(0xE1, exifA, sizeof exifA);
    p.MarkerList.AddMarker(0xE1, exifB, sizeof exifB);
    // Only the first APP1 marker starting with the Exif signature goes; the XMP APP1, the APP2
    // copy and the second EXIF marker remain.
    p.ResetEXIF();
    ASSERT_EQ(p.MarkerList.GetCount(), 3);
    EXPECT_EQ(p.MarkerList.GetMarkerType(1), 0xE2);
    // What is left is XMP, the APP2 marker, then exifB, whose seventh byte is 'B'.
    EXPECT_EQ(p.MarkerList.GetMarkerData(2)[6], 'B');
}

TEST(IOParams, OwnedRecordStartsAtTheLibraryResolutionAndDrivesItsView)
{
    TestView view;
    view.SetDpi(72, 72);
    TPixaIO io;
    // A record owned by a TPixaIO points back at it and starts at 300 dpi, not at 0 as a free
    // record does.
    EXPECT_EQ(io.Params().PixaIO, &io);
    EXPECT_EQ(io.Params().DpiX, 300);
    EXPECT_EQ(io.Params().DpiY, 300);
    io.SetAttachedPixa(&view);
    // With a view attached, each DPI setter passes the value on to the view.
    io.Params().SetDpiX(200);
    io.Params().SetDpiY(100);
    EXPECT_EQ(view.DpiX(), 200);
    EXPECT_EQ(view.DpiY(), 100);
    // The view takes it inside its update lock, so it does not repaint.
    EXPECT_EQ(view.LockCalls, view.UnlockCalls);
    // At least one lock and unlock pair per setter call, all balanced.
    EXPECT_GE(view.LockCalls, 2);
    EXPECT_EQ(view.RefreshCalls, 0);

    // A thumbnail view does not take the resolution of the record.
    TestView thumbs(TestView::Multi);
    thumbs.SetDpi(72, 72);
    io.SetAttachedPixa(&thumbs);
    io.Params().SetDpiX(250);
    EXPECT_EQ(thumbs.DpiX(), 72);
    // Detached before the scope ends: thumbs is declared after io and so is destroyed first, which
    // would leave io pointing at a dead view.
    io.SetAttachedPixa(nullptr);
}

TEST(IOParams, MetadataHoldersEdgeCases)
{
    TIEDICOMTags tags;
    // A VR longer than two characters is not stored and VR[0] stays zero, but the tag is still
    // added at index 0.
    EXPECT_EQ(tags.AddTag(8, 0x16, "UIX", "abc", 3), 0);  // a VR of three characters
    EXPECT_EQ(tags.GetTag(0).VR[0], 0);
    // A negative length stores no value and a length of 0.
    EXPECT_EQ(tags.AddTag(8, 0x18, "UI", "abc", -1), 1);  // negative length: no value
    EXPECT_TRUE(tags.GetTag(1).Data.empty());
    EXPECT_EQ(tags.GetTag(1).DataLength, 0);
    // The three value bytes are stored with one trailing zero, giving four.
    EXPECT_EQ(tags.GetTag(0).Data.size(), 4u);
    EXPECT_EQ(tags.GetTag(0).Data[3], 0);

    TIEMarkerList markers;
    markers.AddMarker(0xE0, "JFIF", 4);
    markers.AddMarker(0xED, "8BIM", 4);
    EXPECT_EQ(markers.IndexOf(0xED), 1);
    EXPECT_EQ(markers.IndexOf(0xE5), -1);
    // SetMarker replaces both the type and the data of an existing entry.
    markers.SetMarker(0, 0xE3, "x", 1);
    EXPECT_EQ(markers.GetMarkerType(0), 0xE3);
    EXPECT_EQ(markers.GetMarkerLength(0), 1);
    markers.Assign(nullptr);
    EXPECT_EQ(markers.GetCount(), 2);
    // Deleting shifts the later markers down by one.
    markers.DeleteMarker(0);
    EXPECT_EQ(markers.GetMarkerType(0), 0xED);
    EXPECT_THROW(markers.DeleteMarker(5), std::out_of_range);

    TIEIPTCInfoList iptc;
    // AddRecord raises the Changed flag.
    EXPECT_EQ(iptc.Changed, 0);
    iptc.AddRecord(2, 5, "t", 1);
    EXPECT_EQ(iptc.Changed, 1);

    // A maker-note entry count beyond the stored entries is cut to what is there.
    TIETagsHandler handler;
    // The first two bytes claim 9 entries, yet only 12 bytes follow them, enough for one entry.
    handler.Entries = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    handler.LoadEntries();
    EXPECT_EQ(handler.EntryCount, 1);
    // EntryArray holds the 12 bytes of that one entry.
    EXPECT_EQ(handler.EntryArray.size(), 12u);
}
