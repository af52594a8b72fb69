// TIEICC: the raw bytes and the info texts, the length-prefixed stream form, transforms
// between profiles made with LittleCMS, and profiles that must be refused while the
// image keeps its pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/ieicc.h"
#include "platform/icc/icm.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/byteorder.h"
#include "tests/support/byteorder.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/support.h"

namespace {

using testsupport::SetBE32;

struct Tag {
    const char* Signature;
    std::string Text;  // stored behind the tag's header bytes
};

// A profile-shaped block: 128 header bytes, the tag table, then each tag's data
// (8 or 12 header bytes as "cprt" and "desc" carry them, then the text and a zero).
std::vector<uint8_t> InfoProfile(const std::vector<Tag>& Tags, uint32_t CountOverride = 0)
{
    std::vector<uint8_t> b(132 + 12 * Tags.size(), 0);
    SetBE32(b, 128, CountOverride ? CountOverride : static_cast<uint32_t>(Tags.size()));
    for (size_t i = 0; i < Tags.size(); ++i) {
        const size_t header = std::strcmp(Tags[i].Signature, "desc") == 0 ? 12 : 8;
        const size_t offset = b.size();
        b.resize(offset + header);
        b.insert(b.end(), Tags[i].Text.begin(), Tags[i].Text.end());
        b.push_back(0);
        std::memcpy(&b[132 + 12 * i], Tags[i].Signature, 4);
        SetBE32(b, 132 + 12 * i + 4, static_cast<uint32_t>(offset));
        SetBE32(b, 132 + 12 * i + 8, static_cast<uint32_t>(b.size() - offset));
    }
    return b;
}

TEST(IEICCTest, InfoTextsFromTheTagTable)
{
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Description, Copyright;
    };
    std::vector<uint8_t> shortBlock(128, 0);
    auto farOffset = InfoProfile({{"desc", "far"}});
    SetBE32(farOffset, 132 + 4, 100000);  // the walk stops at it
    auto cutText = InfoProfile({{"cprt", "cut off"}});
    cutText.resize(cutText.size() - 4);   // no terminating zero: text ends with the bytes
    const Case cases[] = {
        {"both texts", InfoProfile({{"desc", "Press"}, {"cprt", "Public domain"}}), "Press", "Public domain"},
        {"128 bytes only", shortBlock, "", ""},
        {"1001 tags", InfoProfile({{"desc", "Press"}}, 1001), "", ""},
        {"text of 1000 characters", InfoProfile({{"desc", std::string(1000, 'x')}}), "", ""},
        {"text of 950 characters", InfoProfile({{"desc", std::string(950, 'y')}}), std::string(950, 'y'), ""},
        {"later tag replaces", InfoProfile({{"cprt", "first"}, {"cprt", "second"}}), "", "second"},
        {"offset past the end", farOffset, "", ""},
        {"table longer than the bytes", InfoProfile({{"desc", "kept"}}, 40), "kept", ""},
        {"text cut by the end", cutText, "", "cut "},
    };
    for (const Case& c : cases) {
        TIEICC icc;
        icc.LoadFromBuffer(c.Bytes.data(), static_cast<int32_t>(c.Bytes.size()));
        EXPECT_EQ(icc.Description, c.Description) << c.Name;
        EXPECT_EQ(icc.Copyright, c.Copyright) << c.Name;
        EXPECT_EQ(icc.ProfileSize(), static_cast<int32_t>(c.Bytes.size())) << c.Name;
        EXPECT_FALSE(icc.HasProfile()) << c.Name;  // a tag table alone is no profile
    }
}

TEST(IEICCTest, RealProfileOpensAndKeepsItsTexts)
{
    const auto bytes = BuiltInCMYKProfile();
    TIEICC icc;
    icc.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(icc.HasProfile());
    EXPECT_EQ(icc.ColorType(), COLOR_CMYK);
    EXPECT_EQ(icc.Description, "Built-in CMYK (simple process inks)");
    EXPECT_EQ(icc.Copyright, "No copyright, use freely");

    TIEICC copy;
    copy.Assign(icc);
    EXPECT_TRUE(copy.HasProfile());
    EXPECT_EQ(copy.ProfileData, icc.ProfileData);
    EXPECT_EQ(copy.Description, icc.Description);

    icc.Clear();
    EXPECT_FALSE(icc.HasProfile());
    EXPECT_EQ(icc.ProfileSize(), 0);
    EXPECT_TRUE(icc.Description.empty());

    TIEICC standard, standardCopy;
    standard.LoadStandardRGB();
    EXPECT_TRUE(standard.HasProfile());
    EXPECT_EQ(standard.ProfileSize(), 0);
    EXPECT_EQ(standard.ColorType(), COLOR_RGB);
    standardCopy.Assign(standard);
    EXPECT_TRUE(standardCopy.HasProfile());
}

TEST(IEICCTest, StreamAndFileForms)
{
    std::vector<uint8_t> bytes(3144);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    TIEICC icc;
    icc.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));

    TMemoryStream withLength;
    icc.SaveToStream(withLength, false);
    ASSERT_EQ(withLength.Size(), 3148);
    const auto* m = static_cast<const uint8_t*>(withLength.Memory());
    EXPECT_EQ(GetLE<uint32_t>(m), 3144u);
    EXPECT_EQ(std::memcmp(m + 4, bytes.data(), bytes.size()), 0);

    TMemoryStream bare;
    icc.SaveToStream(bare, true);
    EXPECT_EQ(bare.Size(), 3144);

    // Loading from a stream reads from its position.
    withLength.Seek(4, soBeginning);
    TIEICC fromStream;
    fromStream.LoadFromStream(withLength, 3144);
    EXPECT_EQ(fromStream.ProfileData, bytes);
    withLength.Seek(3000, soBeginning);
    EXPECT_THROW(fromStream.LoadFromStream(withLength, 3144), EReadError);

    testsupport::TempDir dir;
    const auto real = testsupport::SwappedRedGreenProfile();
    TIEICC profile, fromFile;
    profile.LoadFromBuffer(real.data(), static_cast<int32_t>(real.size()));
    profile.SaveToFile(dir.file("p.icc"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("p.icc")), real);
    fromFile.LoadFromFile(dir.file("p.icc"));
    EXPECT_TRUE(fromFile.HasProfile());
    EXPECT_THROW(fromFile.LoadFromFile(dir.file("missing.icc")), Exception);
}

std::unique_ptr<TIEBitmap> Image24(std::initializer_list<TIERGBPixel> Pixels)
{
    auto b = std::make_unique<TIEBitmap>(static_cast<int32_t>(Pixels.size()), 1, ie24RGB);
    int32_t x = 0;
    for (const TIERGBPixel& p : Pixels) b->SetPixel24(x++, 0, p);
    return b;
}

std::unique_ptr<TIEICC> Loaded(const std::vector<uint8_t>& Bytes)
{
    auto icc = std::make_unique<TIEICC>();
    icc->LoadFromBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    return icc;
}

// The profile with another data colour space in its header (bytes 16 to 19).
std::vector<uint8_t> WithColorSpace(std::vector<uint8_t> Bytes, uint32_t Signature)
{
    SetBE32(Bytes, 16, Signature);
    return Bytes;
}

void ExpectNear(TIERGBPixel Got, int R, int G, int B, int Tolerance, const std::string& What)
{
    EXPECT_NEAR(Got.r, R, Tolerance) << What;
    EXPECT_NEAR(Got.g, G, Tolerance) << What;
    EXPECT_NEAR(Got.b, B, Tolerance) << What;
}

TEST(IEICCTest, RGBToCMYKToRGBKeepsWhiteAndBlack)
{
    const auto cmykBytes = BuiltInCMYKProfile();
    TIEICC srgb, cmyk;
    srgb.LoadStandardRGB();
    cmyk.LoadFromBuffer(cmykBytes.data(), static_cast<int32_t>(cmykBytes.size()));
    auto image = Image24({{255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {0, 0, 255}, {40, 160, 90}});

    ASSERT_TRUE(srgb.ConvertBitmap(*image, ieCMYK, cmyk));
    EXPECT_TRUE(srgb.ConversionDone);
    EXPECT_FALSE(srgb.IsTransformReady());
    ASSERT_EQ(image->GetPixelFormat(), ieCMYK);
    const auto* row = static_cast<const uint8_t*>(image->GetScanline(0));
    // Inverted CMYK: white is no ink (all 255), black is full black ink (K byte near 0).
    for (int c = 0; c < 4; ++c) EXPECT_GE(row[c], 253) << "white, channel " << c;
    EXPECT_LE(row[4 + 3], 3) << "black";
    // Grey is separated into black ink alone.
    for (int c = 0; c < 3; ++c) EXPECT_GE(row[8 + c], 250) << "grey, channel " << c;

    ASSERT_TRUE(cmyk.ConvertBitmap(*image, ie24RGB, srgb));
    ASSERT_EQ(image->GetPixelFormat(), ie24RGB);
    ExpectNear(image->GetPixel24(0, 0), 255, 255, 255, 2, "white");
    ExpectNear(image->GetPixel24(1, 0), 0, 0, 0, 2, "black");
    ExpectNear(image->GetPixel24(2, 0), 128, 128, 128, 3, "grey");
    // Saturated colours lie at the corners of the profile's tables: a few levels off.
    ExpectNear(image->GetPixel24(3, 0), 255, 0, 0, 10, "red");
    ExpectNear(image->GetPixel24(4, 0), 90, 160, 40, 6, "green");
}

TEST(IEICCTest, TransformThroughAnEmbeddedProfile)
{
    auto swapped = Loaded(testsupport::SwappedRedGreenProfile());
    TIEICC srgb;
    srgb.LoadStandardRGB();
    // Pixels are blue, green, red: pure red of the swapped space is sRGB green.
    auto image = Image24({{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}});
    ASSERT_TRUE(swapped->ConvertBitmap(*image, ie24RGB, srgb));
    ExpectNear(image->GetPixel24(0, 0), 0, 255, 0, 3, "red becomes green");
    ExpectNear(image->GetPixel24(1, 0), 255, 0, 0, 3, "green becomes red");
    ExpectNear(image->GetPixel24(2, 0), 0, 0, 255, 3, "blue stays");
    ExpectNear(image->GetPixel24(3, 0), 255, 255, 255, 2, "white stays");
}

TEST(IEICCTest, SingleRowLayouts)
{
    auto swapped = Loaded(testsupport::SwappedRedGreenProfile());
    auto cmyk = Loaded(BuiltInCMYKProfile());
    TIEICC srgb;
    srgb.LoadStandardRGB();

    // BGR red to inverted CMYK: four bytes written (C' = K' = 255, M' = Y' = 0); the
    // source pixel is left as it was.
    uint8_t bgr[3] = {0, 0, 255};
    uint8_t out[5] = {7, 7, 7, 7, 7};
    ASSERT_TRUE(srgb.TransformPixels(*cmyk, iecl_BGR, iecl_InvCMYK, 0, 0, bgr, out, 1));
    EXPECT_GE(out[0], 245);
    EXPECT_LE(out[1], 10);
    EXPECT_LE(out[2], 10);
    EXPECT_GE(out[3], 245);
    EXPECT_EQ(out[4], 7);
    EXPECT_EQ(bgr[0], 0);
    EXPECT_EQ(bgr[2], 255);

    // Only BGR and inverted CMYK are produced.
    uint8_t lab[3] = {9, 9, 9};
    EXPECT_FALSE(swapped->TransformPixels(srgb, iecl_BGR, iecl_CIELab, 0, 0, bgr, lab, 1));
    EXPECT_EQ(lab[0], 9);

    // 16-bit RGB in host and in swapped byte order give one colour, 8-bit RGB nearly it.
    // Words red 0xF0E0, green 0x1020, blue 0x3040.
    const uint8_t host[6] = {0xE0, 0xF0, 0x20, 0x10, 0x40, 0x30};
    const uint8_t swappedBytes[6] = {0xF0, 0xE0, 0x10, 0x20, 0x30, 0x40};
    const uint8_t eight[3] = {0xF0, 0x10, 0x30};
    uint8_t a[3], b[3], c[3];
    ASSERT_TRUE(swapped->TransformPixels(srgb, iecl_RGB48, iecl_BGR, 0, 0, host, a, 1));
    ASSERT_TRUE(swapped->TransformPixels(srgb, iecl_RGB48Swap, iecl_BGR, 0, 0, swappedBytes, b, 1));
    ASSERT_TRUE(swapped->TransformPixels(srgb, iecl_RGB, iecl_BGR, 0, 0, eight, c, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i], b[i]);
        EXPECT_NEAR(a[i], c[i], 2);
    }
    EXPECT_GT(c[1], c[2] + 100);  // mostly red in the swapped space: mostly green in sRGB
}

TEST(IEICCTest, LabImagesKeepTheSignOfAAndB)
{
    auto lab = Loaded(testsupport::LabProfile());
    TIEICC srgb;
    srgb.LoadStandardRGB();
    // L* = 60 (byte 153); a* = -40 is green, +40 red; b* = +40 yellow, -40 blue.
    TIEBitmap image(3, 1, ieCIELab);
    auto* row = static_cast<int8_t*>(image.GetScanline(0));
    const int8_t pixels[9] = {static_cast<int8_t>(153), -40, 0, static_cast<int8_t>(153), 40, 0,
                              static_cast<int8_t>(255), 0, 0};
    std::memcpy(row, pixels, sizeof pixels);
    ASSERT_TRUE(lab->ConvertBitmap(image, ie24RGB, srgb));
    const TIERGBPixel green = image.GetPixel24(0, 0), red = image.GetPixel24(1, 0);
    EXPECT_GT(green.g, green.r + 60);
    EXPECT_GT(red.r, red.g + 60);
    ExpectNear(image.GetPixel24(2, 0), 255, 255, 255, 2, "L* 100 is white");
}

TEST(IEICCTest, RefusedProfilesLeaveThePixels)
{
    std::mt19937 random(7);
    std::vector<uint8_t> noise(600);
    for (auto& v : noise) v = static_cast<uint8_t>(random());
    const auto good = BuiltInCMYKProfile();
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 1000);
    // Every tag of a good profile moved far beyond the end.
    std::vector<uint8_t> badTableOffset = testsupport::SwappedRedGreenProfile();
    const uint32_t tags = testsupport::BE16At(badTableOffset, 130);
    for (uint32_t i = 0; i < tags; ++i) SetBE32(badTableOffset, 132 + 12 * i + 4, 0x7FFFFFF0);

    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TIEPixelFormat Source;
    };
    const Case cases[] = {
        {"random bytes", noise, ie24RGB},
        {"truncated profile", truncated, ieCMYK},
        {"grey profile for colour pixels", testsupport::GrayProfile(), ie24RGB},
        {"RGB profile for CMYK pixels", testsupport::SwappedRedGreenProfile(), ieCMYK},
        {"CMYK profile for grey pixels", std::vector<uint8_t>(good.begin(), good.end()), ie8g},
        {"damaged tag table", badTableOffset, ie24RGB},
        {"colour space 0xFFFFFFFF", WithColorSpace(testsupport::SwappedRedGreenProfile(), 0xFFFFFFFF), ie24RGB},
        {"empty", {}, ie24RGB},
    };
    for (const Case& c : cases) {
        auto profile = Loaded(c.Bytes);
        TIEICC srgb;
        srgb.LoadStandardRGB();
        EXPECT_EQ(profile->ProfileSize(), static_cast<int32_t>(c.Bytes.size())) << c.Name;
        TIEBitmap image(5, 3, c.Source);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < image.GetRowLength(); ++x)
                static_cast<uint8_t*>(image.GetScanline(y))[x] = static_cast<uint8_t>(x * 31 + y);
        TIEBitmap before;
        before.Assign(&image);
        EXPECT_FALSE(profile->ConvertBitmap(image, ie24RGB, srgb)) << c.Name;
        EXPECT_FALSE(profile->ConversionDone) << c.Name;
        ASSERT_EQ(image.GetPixelFormat(), c.Source) << c.Name;
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(image.GetScanline(y), before.GetScanline(y), before.GetRowLength()), 0) << c.Name;
    }
}

TEST(IEICCTest, UnsupportedFormatsAreRefused)
{
    auto swapped = Loaded(testsupport::SwappedRedGreenProfile());
    TIEICC srgb;
    srgb.LoadStandardRGB();
    TIEBitmap palette(2, 2, ie8p), rgb(2, 2, ie24RGB);
    EXPECT_FALSE(swapped->ConvertBitmap(palette, ie24RGB, srgb));
    EXPECT_FALSE(swapped->ConvertBitmap(rgb, ie1g, srgb));
    EXPECT_EQ(rgb.GetPixelFormat(), ie24RGB);
    TIEICC none;
    EXPECT_FALSE(none.ConvertBitmap(rgb, ie24RGB, srgb));
}

}  // namespace

TEST(IEICCTest, ColourSpaceSignaturesOutsideTheKnownOnesOpenNoProfile)
{
    // The signature is any 32-bit number a file holds; only the known ones give a colour
    // type, whatever the rest of the profile says.
    struct Case {
        const char* Name;
        uint32_t Signature;
        uint8_t ColorType;  // 0: the profile is not opened
    };
    const Case cases[] = {
        {"RGB", 0x52474220, COLOR_RGB},
        {"grey", 0x47524159, COLOR_GRAY},
        {"CMYK", 0x434D594B, COLOR_CMYK},
        {"L*a*b*", 0x4C616220, COLOR_Lab},
        {"YCbCr", 0x59436272, COLOR_3_CHANNEL},
        {"XYZ", 0x58595A20, COLOR_3_CHANNEL},
        {"all bits set", 0xFFFFFFFF, 0},
        {"top bit alone", 0x80000000, 0},
        {"zero", 0, 0},
        {"unknown letters", 0x61626364, 0},  // "abcd"
    };
    for (const Case& c : cases) {
        const auto bytes = WithColorSpace(testsupport::SwappedRedGreenProfile(), c.Signature);
        auto profile = Loaded(bytes);
        EXPECT_EQ(profile->HasProfile(), c.ColorType != 0) << c.Name;
        EXPECT_EQ(profile->ColorType(), c.ColorType) << c.Name;
        EXPECT_EQ(profile->ProfileData, bytes) << c.Name;  // kept for writers all the same
    }
}
