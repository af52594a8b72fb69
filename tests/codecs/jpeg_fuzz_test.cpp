// Malformed JPEG data: every truncation of a few valid files and seeded single-bit flips.
// The reader may abort or decode garbage, but must never crash, hang or leak (the
// sanitizer build checks the rest). The scanners get the same data.
#include <gtest/gtest.h>

#include <random>

#include "codecs/jpeg/jpegcodec.h"
#include "tests/codecs/jpeg_png_fixtures.h"

namespace {

using namespace jpegpng;

// Encodes a 19 x 13 SmoothImage at quality 60 with the given colour space and progression, plus a
// comment marker. With WithICC it also adds a one-chunk ICC marker: the 12-byte "ICC_PROFILE"
// signature with its NUL, sequence 1, count 1 and four payload bytes make the 18 bytes given as
// the length.
std::vector<uint8_t> Sample(uint8_t ColorSpace, uint8_t Progressive, bool WithICC = true)
{
    auto Image = SmoothImage(19, 13);
    TIOParamsVals P;
    P.JPEGColorSpace = ColorSpace;
    P.JPEGProgressive = Progressive;
    P.JPEGQuality = 60;
    P.MarkerList.AddMarker(0xFE, "comment", 7);
    if (WithICC) P.MarkerList.AddMarker(0xE2, "ICC_PROFILE\0\x01\x01" "abcd", 18);
    TMemoryStream Out;
    Progress Pr;
    WriteJPEGStream(Out, *Image, P, Pr.Record);
    return BytesOf(Out);
}

// Sends one byte buffer through both the decoder and the length scanner. The scanner is run from
// position 0 and must put the stream back where it found it.
void ReadAll(const std::vector<uint8_t>& Bytes)
{
    auto S = StreamOf(Bytes);
    TIEBitmap B;
    TIOParamsVals P;
    Progress Pr;
    ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {});
    S->SetPosition(0);
    GetJPEGStreamLength(*S);
    EXPECT_EQ(S->Position(), 0);
}

TEST(JPEGFuzz, TruncationsAndBitFlipsNeverCrash)
{
    const std::vector<std::vector<uint8_t>> Files = {Sample(2, 0), Sample(2, 1), Sample(1, 0), Sample(3, 0)};
    for (const auto& F : Files) {
        // Feeds every proper prefix of each sample to the reader, from the empty buffer up to one
        // byte short of the whole file, so a cut lands in every marker and in the scan data.
        for (size_t N = 0; N < F.size(); ++N) ReadAll(std::vector<uint8_t>(F.begin(), F.begin() + N));
    }
    // A fixed seed makes the same flips happen on every run, so a failure can be reproduced.
    std::mt19937 Random(20261210);
    for (int I = 0; I < 3000; ++I) {
        auto F = Files[I % Files.size()];
        std::uniform_int_distribution<size_t> At(0, F.size() - 1);
        // Cycles through one, two and three flips per file. Two flips may hit the same bit and
        // cancel out, which leaves the file valid.
        const int Flips = 1 + I % 3;
        // Flips one random bit of one random byte; At never picks past the last byte because every
        // sample is non-empty.
        for (int K = 0; K < Flips; ++K) F[At(Random)] ^= static_cast<uint8_t>(1u << (Random() % 8));
        ReadAll(F);
    }
}

// The ICC scanner accepts only complete, consistent chunk sets.
TEST(JPEGFuzz, ICCChunksAreChecked)
{
    const auto Base = Sample(2, 0, false);
    // Builds an APP2 segment. The length counts its own two bytes plus the signature, sequence,
    // count and payload, unless Declared gives it directly. For example, "hello " gives 12 + 2 + 6
    // + 2 = 22.
    const auto Chunk = [](int Seq, int Count, const std::string& Payload, int Declared = -1) {
        std::vector<uint8_t> Data = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
        Data.push_back(static_cast<uint8_t>(Seq));
        Data.push_back(static_cast<uint8_t>(Count));
        Data.insert(Data.end(), Payload.begin(), Payload.end());
        const int L = Declared >= 0 ? Declared : static_cast<int>(Data.size()) + 2;
        std::vector<uint8_t> Seg = {0xFF, 0xE2, static_cast<uint8_t>(L >> 8), static_cast<uint8_t>(L)};
        Seg.insert(Seg.end(), Data.begin(), Data.end());
        return Seg;
    };
    // The declared 14 covers the length field and the 12-byte signature, with nothing left for the
    // sequence and count bytes.
    const auto Short = [] {  // L = 14: too short to hold sequence and count
        return std::vector<uint8_t>{0xFF, 0xE2, 0, 14, 'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
    };
    struct Case {
        const char* Label;
        std::vector<std::vector<uint8_t>> Segments;
        std::string Expected;  // the joined profile, "" for none
    } Cases[] = {
        {"valid two chunks, second first", {Chunk(2, 2, "world"), Chunk(1, 2, "hello ")}, "hello world"},
        {"length 14", {Short()}, ""},
        {"sequence 0", {Chunk(0, 1, "x")}, ""},
        {"sequence past the count", {Chunk(3, 2, "x"), Chunk(1, 2, "y")}, ""},
        {"duplicate sequence", {Chunk(1, 2, "x"), Chunk(1, 2, "y")}, ""},
        {"gap", {Chunk(1, 3, "x"), Chunk(3, 3, "y")}, ""},
        {"count changes", {Chunk(1, 2, "x"), Chunk(2, 3, "y")}, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        // The test segments go right after the two SOI bytes, ahead of the sample's own markers.
        std::vector<uint8_t> File(Base.begin(), Base.begin() + 2);
        for (const auto& S : C.Segments) File.insert(File.end(), S.begin(), S.end());
        File.insert(File.end(), Base.begin() + 2, Base.end());
        auto S = StreamOf(File);
        TIEBitmap B;
        TIOParamsVals P;
        Progress Pr;
        ReadJPEGICCProfile(*S, P);
        // The ICC scanner leaves the stream at the start, so the full decode below begins from
        // SOI.
        EXPECT_EQ(S->Position(), 0);
        const std::string Got = P.InputICC ? std::string(P.InputICC->ProfileData.begin(), P.InputICC->ProfileData.end())
                                           : std::string();
        EXPECT_EQ(Got, C.Expected);
        // A rejected profile must not stop decoding: all 13 rows of the sample are still returned
        // without an abort.
        EXPECT_EQ(ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {}), 13);
        EXPECT_FALSE(Pr.Aborted);
    }
}

}  // namespace
