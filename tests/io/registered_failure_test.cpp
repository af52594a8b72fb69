// A registered format whose procedures raise: whichever operation called them, the
// caller gets the exception only after the component raised its abort flag and finished
// the work, so that a listener waiting for the finish notice hears of the failure.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>

#include "core/iebitmap.h"
#include "core/iestreams.h"
#include "io/ieformatrow.h"
#include "io/pixaio.h"
#include "tests/support/support.h"

namespace {

constexpr int32_t kRaisingFormat = 133;

// Read procedure that throws before touching the bitmap.
void Raise(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&, std::unique_ptr<TIEMask>&)
{
    throw std::runtime_error("decoder failed");
}

void RaiseWriting(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&)
{
    throw std::runtime_error("encoder failed");
}

// Peeks at four bytes, compares them with "RSE1" and restores the position so the reader starts at
// the same place. A stream shorter than four bytes answers false.
bool IsRaisingStream(TStream& Stream)
{
    const int64_t start = Stream.Position();
    char b[4] = {};
    const bool yes = Stream.Read(b, 4) == 4 && std::string(b, 4) == "RSE1";
    Stream.SetPosition(start);
    return yes;
}

// Ties the code, the "RSE" extension and the content test to the raising read and write
// procedures.
constinit const TIEFormatRow RaisingRow{.Code = kRaisingFormat,
                                        .FullName = "Raising",
                                        .Extensions = "RSE",
                                        .ContentTest = IsRaisingStream,
                                        .Read = Raise,
                                        .Write = RaiseWriting};

void RegisterRaisingFormat()
{
    static std::once_flag once;
    // Both tests register, and the once flag keeps the row from being registered twice.
    std::call_once(once, [] { RegisterFormatRow(RaisingRow); });
}

}  // namespace

TEST(RegisteredFailure, ExceptionsReachTheCallerAfterTheAbortFlagAndTheFinish)
{
    RegisterRaisingFormat();
    testsupport::TempDir dir;
    // The file and the stream both start with the marker, so detection by content chooses this
    // format.
    testsupport::WriteFileBytes(dir.file("a.rse"), {'R', 'S', 'E', '1', 0, 0, 0, 0});
    TMemoryStream data;
    data.WriteBuffer("RSE1", 4);

    const struct {
        const char* Name;
        std::function<void(TPixaIO&)> Run;
    } cases[] = {
        {"file load by code", [&](TPixaIO& IO) { IO.LoadFromFileFormat(dir.file("a.rse"), kRaisingFormat); }},
        {"stream load by code", [&](TPixaIO& IO) { IO.LoadFromStreamFormat(data, kRaisingFormat); }},
        {"stream load by content", [&](TPixaIO& IO) { IO.LoadFromStreamByContent(data); }},
        {"file save by extension", [&](TPixaIO& IO) { IO.SaveToFileByExtension(dir.file("b.rse")); }},
        {"stream save by code", [&](TPixaIO& IO) { IO.SaveToStreamFormat(data, kRaisingFormat); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPixaIO io;
        io.Bitmap()->Allocate(2, 2, ie24RGB);
        int finished = 0;
        bool abortingAtFinish = false;
        // Captures the abort flag at the moment of the finish notice, which shows the flag was
        // raised before finishing.
        io.OnFinishWork = [&](TObject*) {
            ++finished;
            abortingAtFinish = io.Aborting;
        };
        // The shared stream is rewound because the previous case's read or write moved its
        // position.
        data.SetPosition(0);
        EXPECT_THROW(c.Run(io), std::runtime_error);
        EXPECT_TRUE(io.Aborting);
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(abortingAtFinish);
    }
}

TEST(RegisteredFailure, LoadByExtensionSwallowsTheExceptionAndFinishes)
{
    RegisterRaisingFormat();
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("a.rse"), {'R', 'S', 'E', '1'});
    TPixaIO io;
    int finished = 0;
    io.OnFinishWork = [&](TObject*) { ++finished; };
    // Loading by extension catches the exception instead, but it still raises the flag and
    // finishes once.
    EXPECT_NO_THROW(io.LoadFromFileByExtension(dir.file("a.rse")));
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(finished, 1);
}
