/*
 * Tests the system helper layer: cached processor and OS queries, a retrying clipboard open, a
 * thread pool, temp names, file existence and path parts, locale-independent number text, thin
 * string wrappers, byte swapping, colour counts, URL kinds, a callback quicksort, Base64 lines and
 * float-to-rational conversion. Tests that change globals such as ProcessorCoreCountCache,
 * IEClipboardOpener, RandSeed, FormatSettings or the C numeric locale put them back themselves.
 */
#include "core/iesysutils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <clocale>
#include <numeric>
#include <sstream>
#include <vector>

#include "platform/rtl/files.h"
#include "tests/support/support.h"

TEST(IESysInfo, CoreCountIsCachedAndPositive) {
    // -1 marks the cache empty, so the count is queried. Any other value is returned as it is, as
    // 3 shows.
    ProcessorCoreCountCache = -1;
    const Integer N = GetProcessorCoreCount();
    EXPECT_GE(N, 1);
    ProcessorCoreCountCache = 3;
    EXPECT_EQ(GetProcessorCoreCount(), 3);
    ProcessorCoreCountCache = -1;
    EXPECT_EQ(GetProcessorCoreCount(), N);
}

TEST(IESysInfo, VersionKindIsTheNewestNtFamily) {
    EXPECT_EQ(GetWindowsVersionKind(), 9);
    EXPECT_GT(WindowsVersionKind, 2);
    EXPECT_TRUE(IsNTPlatform);
#if defined(__x86_64__)
    EXPECT_TRUE(CpuHasMMX());  // every x86-64 processor has it
#endif
}

TEST(IESysInfo, ClipboardOpenRetriesTenTimes) {
    int Tries = 0;
    // The opener is called until it returns true, at most 10 times. With no opener set, the call
    // succeeds at once.
    IEClipboardOpener = [&] { return ++Tries == 3; };
    EXPECT_TRUE(OpenClipboardRetry());
    EXPECT_EQ(Tries, 3);
    Tries = 0;
    IEClipboardOpener = [&] { return ++Tries < 0; };  // held by another program
    const Cardinal Start = GetTickCount();
    EXPECT_FALSE(OpenClipboardRetry());
    EXPECT_EQ(Tries, 10);
    EXPECT_GE(GetTickCount() - Start, 150u);  // ten pauses of 20 ms
    IEClipboardOpener = nullptr;
    EXPECT_TRUE(OpenClipboardRetry());
}

namespace {
// A worker that may wait for an event (at most 5 s) before it ends, and may set one.
class TPoolWorker : public TThread {
public:
    TPoolWorker(int AId, std::vector<int>& AFinished, TEvent* AWaitFor = nullptr, TEvent* ASignal = nullptr)
        : TThread(true), Id(AId), Finished(AFinished), WaitEvent(AWaitFor), SignalEvent(ASignal) {}

protected:
    void Execute() override {
        // The bounded wait means that a pool running workers one after another ends the test after
        // 5 s with worker 0 first, rather than hanging.
        if (WaitEvent) WaitEvent->WaitFor(5000);
        {
            // One lock serves every worker, since Finished is appended from several threads.
            static std::mutex Lock;
            std::lock_guard<std::mutex> G(Lock);
            Finished.push_back(Id);
        }
        if (SignalEvent) SignalEvent->SetEvent();
    }

private:
    int Id;
    std::vector<int>& Finished;
    TEvent* WaitEvent;
    TEvent* SignalEvent;
};
}  // namespace

TEST(IEThreadPool, RunsWorkersAtOnceAndJoinsThemAll) {
    std::vector<int> Finished;
    TEvent FromSecond;
    {
        TIEThreadPool Pool;
        // The first worker can only end after the second one ran: they run side by side.
        Pool.Add(std::make_unique<TPoolWorker>(0, Finished, &FromSecond));
        Pool.Add(std::make_unique<TPoolWorker>(1, Finished, nullptr, &FromSecond));
        Pool.Add(std::make_unique<TPoolWorker>(2, Finished));
        EXPECT_EQ(Pool.Count(), 3);
        // WaitAll joins and removes every worker, leaving Count at 0. The pool still accepts
        // workers afterwards.
        Pool.WaitAll();
        EXPECT_EQ(Pool.Count(), 0);
        ASSERT_EQ(Finished.size(), 3u);  // every worker ended before WaitAll returned
        EXPECT_NE(Finished.front(), 0);  // sequential running would end it first, after 5 s
        Pool.Add(std::make_unique<TPoolWorker>(3, Finished));
    }  // the destructor waits as well
    EXPECT_EQ(Finished.size(), 4u);
}

TEST(IESysFiles, TempNamesAreFreshAndWellFormed) {
    testsupport::TempDir Dir;
    const std::string D = IncludeTrailingPathDelimiter(Dir.path().string());
    std::string Name;
    MakeTempFileName("IMG", D, Name);
    // After the directory come the prefix, '-', eight upper-case hex digits and ".tmp", that is 3
    // + 1 + 8 + 4 characters.
    ASSERT_EQ(Name.size(), D.size() + 3 + 1 + 8 + 4);
    EXPECT_EQ(Name.substr(0, D.size() + 4), D + "IMG-");
    EXPECT_EQ(Name.substr(Name.size() - 4), ".tmp");
    for (char C : Name.substr(D.size() + 4, 8)) EXPECT_TRUE(std::isxdigit(C) && !std::islower(C)) << Name;
    // Seeding the shared generator does not make the names repeat.
    RandSeed = 1;
    std::string A, B;
    MakeTempFileName("IMG", D, A);
    RandSeed = 1;
    MakeTempFileName("IMG", D, B);
    EXPECT_NE(A, B);
}

TEST(IESysFiles, ExistenceMeansARegularFile) {
    testsupport::TempDir Dir;
    const std::string File = Dir.file("a.jpg"), Fifo = Dir.file("p.jpg"), Link = Dir.file("l.jpg");
    testsupport::WriteFileBytes(File, {1});
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(File.c_str(), Link.c_str()), 0);
    // Only regular files count: a symlink to one is followed, while a FIFO, a directory, a missing
    // name and the empty string all give false.
    EXPECT_TRUE(FileExistsAnsi(File));
    EXPECT_TRUE(FileExistsWide(Link));
    EXPECT_FALSE(FileExistsAnsi(Fifo));
    EXPECT_FALSE(FileExistsWide(Dir.path().string()));
    EXPECT_FALSE(FileExistsAnsi(Dir.file("none")));
    EXPECT_FALSE(FileExistsAnsi(""));
}

TEST(IESysFiles, ExtensionsAndPathParts) {
    struct Case {
        const char* Name;
        const char* Ext;
    };
    const Case Cases[] = {{"/a/B.JPG", "jpg"}, {"x.tar.GZ", "gz"}, {"noext", ""}, {"/dir.d/file", ""}, {"trail.", ""}};
    for (const Case& C : Cases) {
        // The extension is the lower-cased text after the last dot of the file name, and a dot in
        // a directory or at the very end gives none. With the flag the dot is kept, so "trail."
        // yields "." but "noext" yields "".
        EXPECT_EQ(ExtractLowerExtension(C.Name, false), C.Ext) << C.Name;
        std::string Ext;
        GetLowerExtension(C.Name, true, Ext);
        EXPECT_EQ(Ext, *C.Ext || std::string(C.Name).back() == '.' ? "." + std::string(C.Ext) : "") << C.Name;
    }
    // The W forms work on UTF-8 bytes. The path part keeps its trailing '/', and a bare name has
    // an empty path.
    EXPECT_EQ(ExtractLowerExtensionW("/p/\xE5\x9B\xBE.TIF", true), ".tif");
    const std::string Wide = "/\xE5\x9B\xBE\xE7\x89\x87/\xCE\xB1\xCE\xB2.png";  // neither name fits an 8-bit code page
    EXPECT_EQ(WideExtractFilePath(Wide), "/\xE5\x9B\xBE\xE7\x89\x87/");
    EXPECT_EQ(WideExtractFileName(Wide), "\xCE\xB1\xCE\xB2.png");
    EXPECT_EQ(WideExtractFilePath("plain.png"), "");
    EXPECT_EQ(WideExtractFileName("plain.png"), "plain.png");
}

TEST(IESysFiles, ZeroTerminatedCopies) {
    char16_t Dest[8];
    EXPECT_EQ(WideStrCopy(Dest, u"ab\u4E2D"), Dest);
    EXPECT_EQ(std::u16string(Dest), u"ab\u4E2D");
    EXPECT_EQ(StrDuplicate(nullptr), nullptr);
    auto Copy = StrDuplicate("text");
    EXPECT_STREQ(Copy.get(), "text");
}

namespace {
// Switches the decimal separator for one test.
class TSeparator {
public:
    // Copies all of FormatSettings and restores it on destruction, so later tests see the original
    // settings.
    explicit TSeparator(char C) : FOld(FormatSettings) { FormatSettings.DecimalSeparator = C; }
    ~TSeparator() { FormatSettings = FOld; }

private:
    TFormatSettings FOld;
};
}  // namespace

TEST(IESysText, TolerantParsingAcceptsEitherSeparator) {
    for (char Sep : {'.', ','}) {
        TSeparator S(Sep);
        EXPECT_EQ(GetDecimalSeparatorChar(), Sep);
        // Either '.' or ',' is taken as the decimal mark whatever the separator. Surrounding
        // spaces are skipped, and letters, empty text or two marks return the default.
        EXPECT_EQ(TextToFloatTolerant("1.5", 0), 1.5L);
        EXPECT_EQ(TextToFloatTolerant("1,5", 0), 1.5L);
        EXPECT_EQ(TextToFloatTolerant(" -2 ", 0), -2.0L);
        EXPECT_EQ(TextToFloatTolerant("abc", 7), 7.0L);
        EXPECT_EQ(TextToFloatTolerant("", 7), 7.0L);
        EXPECT_EQ(TextToFloatTolerant("1,5,5", 7), 7.0L);
    }
}

TEST(IESysText, PointTextWhateverTheLocaleSays) {
    struct Case {
        double V;
        const char* Expected;
    };
    const Case Cases[] = {{0.5, "0.5"}, {595, "595"}, {-1, "-1"}, {841.89, "841.89"}, {1e-7, "1E-7"}, {2.5e16, "2.5E16"}};
    // A comma locale when the system has one, and a comma separator in any case.
    const bool HaveLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (char Sep : {'.', ','}) {
        TSeparator S(Sep);
        for (const Case& C : Cases) {
            std::string T;
            // Both forms always write '.', drop trailing zeros and write exponents as E with no
            // plus sign or leading zeros, under either separator and the comma locale.
            FloatToPointStr(T, C.V);
            EXPECT_EQ(T, C.Expected) << "separator " << Sep << " locale " << HaveLocale;
            FloatToPointStrDirect(T, C.V);
            EXPECT_EQ(T, C.Expected);
        }
    }
    std::setlocale(LC_NUMERIC, "C");
}

TEST(IESysText, ThinTextForms) {
    // TrimText also strips control bytes such as \x01. UpperText changes only ASCII letters and
    // leaves the bytes of é as they are.
    EXPECT_EQ(TrimText("\t\x01 x y \r\n"), "x y");
    EXPECT_EQ(UpperText("ab\xC3\xA9z"), "AB\xC3\xA9Z");
    EXPECT_EQ(LowerText("AbC"), "abc");
    EXPECT_EQ(IntToText(-12), "-12");
    EXPECT_EQ(IntToHexText(0xABC, 6), "000ABC");
    EXPECT_EQ(TextToIntDef("x", -1), -1);
    EXPECT_EQ(TextToIntDef("42", -1), 42);
    // CopyText and TextPos count from 1: two characters from the second give "el", and "lo" starts
    // at 4.
    EXPECT_EQ(CopyText("hello", 2, 2), "el");
    EXPECT_EQ(TextPos("lo", "hello"), 4);
    EXPECT_EQ(FloatToTextF(3.14159, ffFixed, 15, 2), "3.14");
    EXPECT_EQ(IfThenChar(true, 'a', 'b'), 'a');
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_EQ(IfThenFloat(false, 1.5, 2.5), 2.5);
}

TEST(IESysText, ByteOrderAndColourCounts) {
    EXPECT_EQ(SwapBytes16If(0x1234, true), 0x3412);
    EXPECT_EQ(SwapBytes16If(0x1234, false), 0x1234);
    EXPECT_EQ(SwapBytes32If(0x12345678u, true), 0x78563412u);
    EXPECT_EQ(SwapBytes32If(0x12345678u, false), 0x12345678u);
    // The count is 2 to the power of bits times channels, so 8 x 3 gives 2^24. Zero or negative
    // channels give 1, 32 bits act as 0, and 31 x 3 = 93 bits saturate to INT64_MAX.
    EXPECT_EQ(ColorCountFromBits(8, 3), Int64(1) << 24);
    EXPECT_EQ(ColorCountFromBits(1, 1), 2);
    EXPECT_EQ(ColorCountFromBits(8, 0), 1);
    EXPECT_EQ(ColorCountFromBits(8, -2), 1);
    EXPECT_EQ(ColorCountFromBits(16, 3), Int64(1) << 48);
    EXPECT_EQ(ColorCountFromBits(32, 2), 1);  // the bit count is taken modulo 32
    EXPECT_EQ(ColorCountFromBits(31, 3), INT64_MAX);
}

TEST(IESysText, UrlKinds) {
    struct Case {
        const char* Text;
        Integer Kind;
    };
    // Kinds 1, 2 and 3 are http, https and ftp, matched without regard to case at the start of the
    // text and only with the full "://". Anything else gives 0.
    const Case Cases[] = {{"http://a/b.jpg", 1}, {"HTTPS://A/B.JPG", 2}, {"Ftp://host/x", 3}, {"file:///x.jpg", 0},
                          {"/home/http://", 0},  {"http:/", 0},          {"", 0}};
    for (const Case& C : Cases) {
        EXPECT_EQ(GetURLKind(C.Text), C.Kind) << C.Text;
        EXPECT_EQ(GetURLKindW(C.Text), C.Kind) << C.Text;
    }
    EXPECT_EQ(GetURLKindW(u"hTtPs://x"), 2);
}

TEST(IESysSort, QuickSortOrdersThroughCallbacks) {
    std::vector<int> Cases[] = {{}, {1}, {2, 1}, {5, 3, 9, 1, 5, 7, 2, 8, 0, 5}, {4, 4, 4, 4}, std::vector<int>(200)};
    std::iota(Cases[5].rbegin(), Cases[5].rend(), 0);  // descending
    for (std::vector<int> V : Cases) {
        std::vector<int> Expected = V;
        std::sort(Expected.begin(), Expected.end());
        // The sort reaches the data only through the index callbacks. V.at throws on a bad index,
        // so each case also checks that the indexes stay in range.
        QuickSortItems(
            static_cast<Integer>(V.size()), [&](Integer I, Integer J) { std::swap(V.at(I), V.at(J)); },
            [&](Integer I, Integer J) { return V.at(I) - V.at(J); });
        EXPECT_EQ(V, Expected);
    }
    // An inconsistent comparison gives some order but never an index outside the items.
    std::vector<int> V(50, 0);
    QuickSortItems(
        50, [&](Integer I, Integer J) { std::swap(V.at(I), V.at(J)); }, [](Integer, Integer) { return -1; });
    int Calls = 0;
    // Zero items make no callback calls.
    QuickSortItems(0, [&](Integer, Integer) { ++Calls; }, [&](Integer, Integer) { return ++Calls; });
    EXPECT_EQ(Calls, 0);
}

TEST(IESysBase64, GroupsPaddingAndLines) {
    struct Case {
        std::string Data;
        Integer LineLength;
        std::string Expected;
    };
    // Every line, the last included, ends with '\n', and the line length rounds up to whole
    // four-character groups, so 5 becomes 8. Nine bytes give 12 characters split 8 + 4, and empty
    // input writes nothing.
    const Case Cases[] = {
        {"Man", 76, "TWFu\n"},
        {"Ma", 76, "TWE=\n"},
        {"Mand", 76, "TWFuZA==\n"},
        {"", 76, ""},
        {std::string("\xFF\xEF\x00", 3), 76, "/+8A\n"},
        {"abcdefghi", 8, "YWJjZGVm\nZ2hp\n"},    // two groups a line, no empty line at the end
        {"abcdefghijkl", 8, "YWJjZGVm\nZ2hpamts\n"},
        {"abcdef", 5, "YWJjZGVm\n"},              // ceil(5 / 4) = 2 groups
    };
    for (const Case& C : Cases) {
        TMemoryStream M;
        M.WriteBuffer(C.Data.data(), static_cast<Int64>(C.Data.size()));
        M.SetPosition(0);
        std::ostringstream Out;
        WriteBase64Lines(M, Out, C.LineLength);
        EXPECT_EQ(Out.str(), C.Expected) << C.Data;
    }
    // 57 bytes are exactly one line of 76 characters.
    TMemoryStream M;
    std::string Data(57 * 2 + 1, 'x');
    M.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
    M.SetPosition(0);
    std::ostringstream Out;
    WriteBase64Lines(M, Out, 76);
    const std::string Text = Out.str();
    EXPECT_EQ(Text.find('\n'), 76u);
    // The output is two full lines with their newlines, then the one leftover byte as 4 characters
    // and a newline: 76 x 2 + 2 + 4 + 1 = 159.
    EXPECT_EQ(Text.size(), 76u * 2 + 2 + 4 + 1);
}

TEST(IESysText, FloatToRationalByContinuedFractions) {
    struct Case {
        double V, Tol;
        Integer Num, Den;
    };
    // Pi follows its convergents: 22/7 is off by about 0.00126, which is within 2e-3 but not
    // within 1e-3, where 333/106 (off by about 0.00008) comes next. A value past 32 bits gives
    // INT32_MAX/1, and magnitudes below the tolerance still give ±1/999999999.
    const Case Cases[] = {
        {0.75, 1e-6, 3, 4},         {-2, 1e-6, -2, 1},         {1e-20, 1e-6, 1, 999999999}, {-1e-20, 1e-6, -1, 999999999},
        {0.5, 1e-6, 1, 2},           {1.0 / 3, 1e-6, 1, 3},     {-0.125, 1e-9, -1, 8},       {3.14159265358979, 2e-3, 22, 7},
        {3.14159265358979, 1e-3, 333, 106},
        {2.5e10, 1e-6, INT32_MAX, 1}, {0, 1e-6, 0, 1},
    };
    for (const Case& C : Cases) {
        Integer N = 0, D = 0;
        FloatToRational(N, D, C.V, C.Tol);
        EXPECT_EQ(N, C.Num) << C.V;
        EXPECT_EQ(D, C.Den) << C.V;
    }
    // A tolerance below what 32 bits can reach stops at the last fraction that fits.
    Integer N, D;
    FloatToRational(N, D, 3.14159265358979323846, 0);
    EXPECT_GT(D, 0);
    EXPECT_NEAR(static_cast<double>(N) / D, 3.14159265358979, 1e-12);
    // Even NaN yields a denominator of 1.
    FloatToRational(N, D, std::nan(""), 1e-6);
    EXPECT_EQ(D, 1);
}
