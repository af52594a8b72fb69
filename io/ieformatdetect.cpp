// Detection of a stream's or a file's format by content: the formats' rows give their
// tests and ranks, the I/O layer adds the steps that belong to no row, and the tests run
// in rank order until one recognises the data.
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "core/iestreams.h"
#include "core/iesysfiles.h"
#include "io/iefileformats.h"
#include "io/ieformatrow.h"
#include "io/iestreampeek.h"

bool IsAVIStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 12);
    return b.size() == 12 && BytesStartWith(b, "RIFF", 4) && std::memcmp(b.data() + 8, "AVI ", 4) == 0;
}

namespace {

constexpr int64_t kStreamHeaderSize = 12;

// What a step sees: the stream at the position, the bytes that follow it, and the first
// five of them.
struct TDetectInput {
    TStream& Stream;
    int64_t Size;
    const std::vector<uint8_t>& Head;
};

// A step gives the code it recognises, or 0.
struct TDetectStep {
    int32_t Rank;
    std::function<TIEFileFormatCode(const TDetectInput&)> Run;
};

// The registered formats' tests, in table order, each from the position.
TIEFileFormatCode RunRegisteredTests(const TDetectInput& In)
{
    TStream& s = In.Stream;
    const int64_t p = s.Position();
    // A copy, so that a test procedure that registers formats cannot invalidate the walk.
    std::vector<std::pair<TIETestImageStream, TIEFileFormatCode>> tests;
    for (const auto& e : FileFormatTable())
        if (e->TestProc) tests.emplace_back(e->TestProc, e->FileType);
    for (const auto& [test, code] : tests) {
        s.SetPosition(p);
        const bool yes = test(s, code);
        s.SetPosition(p);
        if (yes) return code;
    }
    return 0;
}

std::vector<TDetectStep> BuildSteps()
{
    std::vector<TDetectStep> steps = {
        {kRankShortPCXHeader,
         [](const TDetectInput& In) { return In.Size > 4 && BytesStartWith(In.Head, "PCX\0", 4) ? ffPCX : 0; }},
        {kRankAVI, [](const TDetectInput& In) { return IsAVIStream(In.Stream) ? ffAVI : 0; }},
        {kRankRegisteredTests, RunRegisteredTests},
    };
    for (const TIEFormatRow* row : FormatRows()) {
        if (row->StreamHeader && row->HeaderRank)
            steps.push_back({row->HeaderRank, [row](const TDetectInput& In) {
                                 // The magic and the first byte of the zero that follows it.
                                 const bool header = BytesStartWith(In.Head, row->StreamHeader, 4) &&
                                                     In.Head.size() >= 5 && In.Head[4] == 0;
                                 return In.Size > kStreamHeaderSize && header ? row->Code : 0;
                             }});
        if (row->ContentTest)
            steps.push_back({row->DetectRank, [row](const TDetectInput& In) {
                                 const bool large = row->DetectAbove == 0 || In.Size > row->DetectAbove;
                                 return large && row->ContentTest(In.Stream) ? row->Code : 0;
                             }});
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TDetectStep& A, const TDetectStep& B) { return A.Rank < B.Rank; });
    return steps;
}

const std::vector<TDetectStep>& DetectSteps()
{
    static const std::vector<TDetectStep> steps = BuildSteps();
    return steps;
}

TIEFileFormatCode DetectAt(TStream& Stream, int64_t Size)
{
    const auto head = PeekBytes(Stream, 0, 5);
    const TDetectInput in{Stream, Size, head};
    for (const TDetectStep& step : DetectSteps())
        if (const TIEFileFormatCode code = step.Run(in)) return code;
    return 0;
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
        found = DetectAt(Stream, Stream.Size() - p);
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
