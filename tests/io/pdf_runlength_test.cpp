// RunLengthPack and PadLeft.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/pdf/iepdfdocument.h"
#include "io/pdf/ierunlength.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the output with RunLengthPackBound, packs into it, then shrinks it to the count that
// RunLengthPack returns.
Bytes Pack(const Bytes& Source)
{
    Bytes Out(static_cast<size_t>(RunLengthPackBound(static_cast<int64_t>(Source.size()))));
    Out.resize(static_cast<size_t>(RunLengthPack(Source.data(), static_cast<int64_t>(Source.size()), Out.data())));
    return Out;
}

// The RunLengthDecode filter of PDF, written from ISO 32000 (7.4.5).
Bytes Unpack(const Bytes& Packed, bool& SawEnd)
{
    // A length byte L from 0 to 127 copies the next L + 1 bytes, and one from 129 to 255 repeats
    // the next byte 257 - L times, so 0xFE gives 3 copies; 128 ends the data, and SawEnd is set
    // only if that 128 is the last byte.
    Bytes Out;
    SawEnd = false;
    size_t I = 0;
    while (I < Packed.size()) {
        uint8_t L = Packed[I++];
        if (L == 128) { SawEnd = I == Packed.size(); break; }
        if (L < 128) {
            Out.insert(Out.end(), Packed.begin() + static_cast<long>(I), Packed.begin() + static_cast<long>(I + L + 1));
            I += L + 1u;
        } else {
            Out.insert(Out.end(), 257u - L, Packed[I++]);
        }
    }
    return Out;
}

Bytes Repeat(uint8_t B, size_t N) { return Bytes(N, B); }

Bytes Concat(std::initializer_list<Bytes> Parts)
{
    Bytes Out;
    for (const auto& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
    return Out;
}

Bytes Distinct(size_t N)
{
    Bytes Out(N);
    for (size_t I = 0; I < N; ++I) Out[I] = static_cast<uint8_t>(I % 251);
    return Out;
}

// Runs are capped at 128. 129 fives give 0x81 (257 - 129 = 128 copies) plus the one-byte literal
// 0x00 5, and 130 fives give 0x81 followed by a run of two, 0xFF.
TEST(RunLengthPack, KnownOutputs)
{
    struct Case {
        const char* Label;
        Bytes Source;
        Bytes Packed;
    } Cases[] = {
        {"empty", {}, {0x80}},
        {"one byte", {7}, {0x00, 7, 0x80}},
        {"run of two", {0xFF, 0xFF}, {0xFF, 0xFF, 0x80}},
        {"run of 128", Repeat(5, 128), {0x81, 5, 0x80}},
        {"run of 129 leaves a literal of one", Repeat(5, 129), {0x81, 5, 0x00, 5, 0x80}},
        {"run of 130", Repeat(5, 130), {0x81, 5, 0xFF, 5, 0x80}},
        {"literal", {1, 2, 3}, {0x02, 1, 2, 3, 0x80}},
        {"literal keeps the byte before a run", {'a', 'b', 'b', 'b'}, {0x01, 'a', 'b', 0xFF, 'b', 0x80}},
        {"a pair inside a literal is split", {'a', 'b', 'b', 'a'}, {0x01, 'a', 'b', 0x01, 'b', 'a', 0x80}},
        {"run then literal", {9, 9, 9, 1, 2}, {0xFE, 9, 0x01, 1, 2, 0x80}},
    };
    for (const auto& C : Cases) EXPECT_EQ(Pack(C.Source), C.Packed) << C.Label;

    // I % 251 keeps neighbouring bytes different, so no run can form: a literal of 128 bytes is
    // headed by 0x7F, and the two bytes left over follow 0x01.
    Bytes Long = Distinct(130);
    Bytes Expected = Concat({{0x7F}, Bytes(Long.begin(), Long.begin() + 128), {0x01, Long[128], Long[129]}, {0x80}});
    EXPECT_EQ(Pack(Long), Expected) << "literal of 128 then the rest";
}

// Every output decodes back to its source and stays within 2n + 1 bytes, for short
// sequences over two symbols (where runs and literals alternate most) and random data.
TEST(RunLengthPack, DecodesBackWithinTheBound)
{
    auto Check = [](const Bytes& Source) {
        Bytes Packed = Pack(Source);
        ASSERT_LE(Packed.size(), 2 * Source.size() + 1);
        bool SawEnd = false;
        ASSERT_EQ(Unpack(Packed, SawEnd), Source);
        ASSERT_TRUE(SawEnd);
    };
    // All binary sequences of up to 10 bytes, 2047 in total, are packed and unpacked.
    for (int N = 0; N <= 10; ++N)
        for (int Bits = 0; Bits < (1 << N); ++Bits) {
            Bytes Source(static_cast<size_t>(N));
            for (int I = 0; I < N; ++I) Source[static_cast<size_t>(I)] = (Bits >> I) & 1;
            Check(Source);
        }
    // The fixed seed repeats the same 300 inputs on every run; alphabets of 1 to 3 symbols give
    // long runs, and 4 selects the full byte range.
    std::mt19937 Random(42);
    for (int Round = 0; Round < 300; ++Round) {
        Bytes Source(Random() % 700);
        int Alphabet = 1 + static_cast<int>(Random() % 4);
        for (auto& B : Source) B = static_cast<uint8_t>(Random() % static_cast<unsigned>(Alphabet == 4 ? 256 : Alphabet));
        Check(Source);
    }
}

TEST(PadLeft, FillsToTheWidthAndKeepsLongerTexts)
{
    struct Case {
        std::string Text;
        size_t Width;
        char Fill;
        std::string Result;
    } Cases[] = {
        {"15", 10, '0', "0000000015"},
        {"", 3, 'x', "xxx"},
        {"9999999999", 10, '0', "9999999999"},
        {"12345678901", 10, '0', "12345678901"},
        {"abc", 0, '0', "abc"},
        {"7", 2, ' ', " 7"},
    };
    // Texts at or beyond the width come back unchanged, as the 11-digit and zero-width cases show.
    for (const auto& C : Cases) EXPECT_EQ(PadLeft(C.Text, C.Width, C.Fill), C.Result) << C.Text << "/" << C.Width;
}

}  // namespace
