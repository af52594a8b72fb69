// Scanners over the raw bytes of a JPEG stream: the start of the image, the length of the
// stream and the embedded ICC profile. None of them trusts a segment length.
#include <cstring>
#include <vector>

#include "codecs/jpeg/jpegcodec.h"
#include "core/ieicc.h"
#include "core/iestreams.h"
#include "io/ioparams.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/classes.h"

namespace {

constexpr int kScanLimit = 150;

// Restores the stream position on every way out.
class TPositionKeeper {
public:
    explicit TPositionKeeper(TStream& S) : Stream(S), Saved(S.Position()) {}
    ~TPositionKeeper()
    {
        try {
            Stream.SetPosition(Saved);
        } catch (...) {
        }
    }
    TPositionKeeper(const TPositionKeeper&) = delete;
    TPositionKeeper& operator=(const TPositionKeeper&) = delete;
    TStream& Stream;
    const Int64 Saved;
};

bool ReadByte(TStream& S, uint8_t& B) { return S.Read(&B, 1) == 1; }

// Big-endian segment length (including its own two bytes); false at the end of the data.
bool ReadSegmentLength(TStream& S, int32_t& L)
{
    uint16_t Length = 0;
    if (!ReadOrdered(S, Length, std::endian::big)) return false;
    L = Length;
    return true;
}

bool SkipJPEGSegment(TStream& S)
{
    int32_t L = 0;
    if (!ReadSegmentLength(S, L)) return false;
    if (L < 2) return true;  // a bogus length skips nothing more
    const Int64 Target = S.Position() + L - 2;
    return S.Seek(Target, soBeginning) == Target;
}

// The ICC chunks collected so far; a chunk that disagrees with the others spoils the set.
struct TICCChunks {
    std::vector<std::vector<uint8_t>> Parts;
    std::vector<bool> Seen;
    int32_t Count = 0;
    int32_t Stored = 0;
    bool Bad = false;

    // Returns true when the profile is complete.
    bool Add(const std::vector<uint8_t>& Seg)
    {
        const int32_t Seq = Seg[12], N = Seg[13];
        if (N == 0 || Seq < 1 || Seq > N || (Count != 0 && N != Count)) {
            Bad = true;
            return false;
        }
        if (Count == 0) {
            Count = N;
            Parts.resize(N);
            Seen.assign(N, false);
        }
        if (Seen[Seq - 1]) {
            Bad = true;
            return false;
        }
        Seen[Seq - 1] = true;
        Parts[Seq - 1].assign(Seg.begin() + 14, Seg.end());
        return ++Stored == Count;
    }
};

void ScanICC(TStream& In, TICCChunks& Chunks)
{
    static const char Tag[] = "ICC_PROFILE";  // with its terminating zero: 12 bytes
    uint8_t B = 0;
    while (ReadByte(In, B)) {
        if (B != 0xFF) continue;
        uint8_t M = 0;
        if (!ReadByte(In, M)) return;
        if (M <= 0xBF || (M >= 0xD0 && M <= 0xD8) || M == 0xFF) continue;
        if (M == 0xE2) {
            int32_t L = 0;
            if (!ReadSegmentLength(In, L) || L < 2) return;
            std::vector<uint8_t> Seg(static_cast<size_t>(L - 2));
            if (In.Read(Seg.data(), L - 2) != L - 2) return;
            if (Seg.size() < 14 || std::memcmp(Seg.data(), Tag, sizeof(Tag)) != 0) continue;
            if (Chunks.Add(Seg) || Chunks.Bad) return;
        } else if (M == 0xC4 || M == 0xC8 || M == 0xCC || (M >= 0xDA && M <= 0xFE)) {
            if (!SkipJPEGSegment(In)) return;
        } else {
            return;
        }
    }
}

}  // namespace

int64_t FindJPEGStreamStart(TStream& Stream, bool Scan)
{
    TPositionKeeper Keep(Stream);
    const int Tries = Scan ? kScanLimit : 1;
    for (int I = 0; I < Tries; ++I) {
        const Int64 P = Keep.Saved + I;
        if (Stream.Seek(P, soBeginning) != P) break;
        uint8_t B[3];
        if (Stream.Read(B, 3) != 3) break;
        if (B[0] == 0xFF && B[1] == 0xD8 && B[2] == 0xFF) return Scan ? P : 0;
    }
    return -1;
}

int32_t GetJPEGStreamLength(TStream& Stream)
{
    TPositionKeeper Keep(Stream);
    TIEBufferedReadStream In(&Stream, 8192, false);
    uint8_t B = 0;
    while (ReadByte(In, B)) {
        if (B != 0xFF) continue;
        uint8_t M = 0;
        if (!ReadByte(In, M) || M == 0xD9) break;
        if ((M >= 0xC0 && M <= 0xCF) || (M >= 0xDA && M <= 0xFE))
            if (!SkipJPEGSegment(In)) break;
    }
    return static_cast<int32_t>(In.Position() - Keep.Saved);
}

void ReadJPEGICCProfile(TStream& Stream, TIOParamsVals& IOParams)
{
    TPositionKeeper Keep(Stream);
    TICCChunks Chunks;
    try {
        TIEBufferedReadStream In(&Stream, 8192, false);
        ScanICC(In, Chunks);
    } catch (...) {
        Chunks.Bad = true;
    }
    if (Chunks.Bad || Chunks.Count == 0 || Chunks.Stored != Chunks.Count) return;
    std::vector<uint8_t> Profile;
    for (const auto& P : Chunks.Parts) Profile.insert(Profile.end(), P.begin(), P.end());
    IOParams.GetInputICC()->LoadFromBuffer(Profile.data(), static_cast<int32_t>(Profile.size()));
}
