// The access guard, and the raw dump that uses it: an image's access mode comes back
// whichever way a block is left, a failing stream included.
#include "core/ieaccessscope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "core/iebitmap.h"
#include "platform/rtl/classes.h"

namespace {

// A memory stream with a bad spot at Limit: a read or write that runs across it raises;
// those wholly before or after it (the dump's look ahead at its alpha flag) succeed.
class TFailingStream : public TMemoryStream {
public:
    Integer Read(void* Buffer, Integer Count) override
    {
        if (Crosses(Count)) throw EReadError("device failed");
        return TMemoryStream::Read(Buffer, Count);
    }
    Integer Write(const void* Buffer, Integer Count) override
    {
        if (Crosses(Count)) throw EWriteError("device full");
        return TMemoryStream::Write(Buffer, Count);
    }
    bool Crosses(Integer Count) { return Position() < Limit && Position() + Count > Limit; }
    Int64 Limit = INT64_MAX;
};

// Neither of the modes the dump sets while it copies rows.
constexpr TIEDataAccess kOwnMode = iedRead | iedWrite;

}  // namespace

TEST(AccessScope, SetsTheModeAndPutsTheOldOneBackAlsoOnAnException)
{
    TIEBitmap image(2, 2, ie24RGB);
    image.Access = iedRead;
    {
        TIEAccessScope writing(&image, iedWrite);
        EXPECT_EQ(image.Access, iedWrite);
        {
            TIEAccessScope both(&image, TIEDataAccess(iedRead | iedWrite));
            EXPECT_EQ(image.Access, iedRead | iedWrite);
        }
        EXPECT_EQ(image.Access, iedWrite);
    }
    EXPECT_EQ(image.Access, iedRead);

    EXPECT_THROW(
        {
            TIEAccessScope writing(&image, iedWrite);
            throw std::runtime_error("left early");
        },
        std::runtime_error);
    EXPECT_EQ(image.Access, iedRead);
}

TEST(AccessScope, RawDumpKeepsTheModesWhenTheStreamFailsInsideTheRows)
{
    // Rows large enough that the failure falls among them, far from the header and tail.
    TIEBitmap source(400, 50, ie24RGB);
    source.GetAlphaBitmap();
    TMemoryStream whole;
    source.SaveRawToStream(nullptr, &whole);
    const Int64 size = whole.Size();
    ASSERT_GT(size, 80000);  // 60000 bytes of image rows, then 20000 of alpha rows

    struct Failure {
        const char* What;
        Int64 Limit;
        bool AlphaMade;  // whether the load has made the alpha channel by then
    };
    const Failure failures[] = {
        {"image rows", size / 3, false},
        {"alpha rows", size - 200, true},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.What);
        source.Access = kOwnMode;
        source.GetAlphaBitmap()->Access = kOwnMode;
        TFailingStream out;
        out.Limit = f.Limit;
        EXPECT_THROW(source.SaveRawToStream(nullptr, &out), EWriteError);
        EXPECT_EQ(source.Access, kOwnMode);
        EXPECT_EQ(source.GetAlphaBitmap()->Access, kOwnMode);

        TFailingStream in;
        in.CopyFrom(whole, 0);
        in.SetPosition(0);
        in.Limit = f.Limit;
        TIEBitmap target(1, 1, ie8g);
        target.Access = kOwnMode;
        EXPECT_THROW(target.LoadRawFromStream(&in), EReadError);
        EXPECT_EQ(target.Access, kOwnMode);
        ASSERT_EQ(target.HasAlphaBitmap(), f.AlphaMade);
        // The alpha channel the load made keeps the mode it was made with.
        if (f.AlphaMade) {
            EXPECT_EQ(target.GetAlphaBitmap()->Access, kOwnMode);
        }
    }
}
