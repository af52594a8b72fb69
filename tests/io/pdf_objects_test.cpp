// Exact bytes of the PDF object model.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "io/pdf/iepdfobjects.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace {

// Writes the object into an empty memory stream and copies every written byte into a std::string,
// so the cases below compare exact output, including NUL and high bytes.
std::string Serialise(TIEPDFObject& Object)
{
    TMemoryStream Stream;
    Object.WriteToStream(Stream);
    return std::string(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
}

// Str, Name and Num return the concrete objects as owning base pointers, the form that the array
// and dictionary Add and Insert calls take in these tests.
std::unique_ptr<TIEPDFObject> Str(std::u16string Text)
{
    return std::make_unique<TIEPDFStringObject>(std::move(Text));
}

std::unique_ptr<TIEPDFObject> Name(std::string Text)
{
    return std::make_unique<TIEPDFNameObject>(std::move(Text));
}

std::unique_ptr<TIEPDFObject> Num(double Value)
{
    return std::make_unique<TIEPDFNumericObject>(Value);
}

// Make builds a new object each time it is called, so every case serialises an object of its own;
// Bytes is the complete expected output.
struct ObjectCase {
    const char* Label;
    std::function<std::unique_ptr<TIEPDFObject>()> Make;
    std::string Bytes;
};

TEST(PDFObjects, SerialisedBytes)
{
    // Arrays end each element with a blank, as in "[/PDF /ImageB ]", while dictionaries end each
    // key and value with a newline, and an empty one is "<< >>". Numbers drop a zero fraction, so
    // 595.0 gives "595", and 3000000000.0 is written in full.
    const ObjectCase Cases[] = {
        {"reference", [] { return std::make_unique<TIEPDFRefObject>(3, 0); }, "3 0 R"},
        {"reference with generation", [] { return std::make_unique<TIEPDFRefObject>(12, 7); }, "12 7 R"},
        {"true", [] { return std::make_unique<TIEPDFBooleanObject>(true); }, "true"},
        {"false", [] { return std::make_unique<TIEPDFBooleanObject>(false); }, "false"},
        {"whole number", [] { return Num(595); }, "595"},
        {"minus one", [] { return Num(-1); }, "-1"},
        {"zero", [] { return Num(0); }, "0"},
        {"half", [] { return Num(0.5); }, "0.5"},
        {"negative fraction", [] { return Num(-2.25); }, "-2.25"},
        {"beyond 32 bits", [] { return Num(3000000000.0); }, "3000000000"},
        {"parentheses and backslash", [] { return Str(u"a(b)\\c"); }, "(a\\(b\\)\\\\c)"},
        {"empty string", [] { return Str(u""); }, "()"},
        {"control characters", [] { return Str(u"\b\t\n\f\r"); }, "(\\b\\t\\n\\f\\r)"},
        {"other control byte stays", [] { return Str(u"\x01"); }, std::string("(\x01)", 3)},
        {"name with blank", [] { return Name("A B"); }, "/A#20B"},
        {"name with high byte", [] { return Name("\xE9"); }, "/#E9"},
        {"name with hash", [] { return Name("A#B"); }, "/A#23B"},
        {"name with delimiter", [] { return Name("a/b(c)"); }, "/a#2Fb#28c#29"},
        {"plain name", [] { return Name("RunLengthDecode"); }, "/RunLengthDecode"},
        {"empty array", [] { return std::make_unique<TIEPDFArrayObject>(); }, "[]"},
        {"array",
         [] {
             auto A = std::make_unique<TIEPDFArrayObject>();
             A->Add(Name("PDF"));
             A->Add(Name("ImageB"));
             return A;
         },
         "[/PDF /ImageB ]"},
        {"empty dictionary", [] { return std::make_unique<TIEPDFDictionaryObject>(); }, "<< >>"},
        {"nested dictionary, key order kept, duplicate key written twice",
         [] {
             // Zeta 1, Alpha and Zeta 2 go in that order, then Insert at index 0 puts Type ahead
             // of them all; the expected text follows the order of the calls rather than sorted
             // keys, and it keeps both Zeta entries.
             auto D = std::make_unique<TIEPDFDictionaryObject>();
             D->Add("Zeta", Num(1));
             auto Inner = std::make_unique<TIEPDFDictionaryObject>();
             Inner->Add("lm1", std::make_unique<TIEPDFRefObject>(3, 0));
             D->Add("Alpha", std::move(Inner));
             D->Add("Zeta", Num(2));
             D->Insert(0, "Type", Name("XObject"));
             return D;
         },
         "<< /Type /XObject\n/Zeta 1\n/Alpha << /lm1 3 0 R\n>>\n/Zeta 2\n>>"},
    };
    // The label is streamed onto the failure message so that a mismatch names its case.
    for (const auto& C : Cases) {
        auto Object = C.Make();
        EXPECT_EQ(Serialise(*Object), C.Bytes) << C.Label;
    }
}

TEST(PDFObjects, NumbersUseAPointWhateverTheLocaleSeparator)
{
    // FormatSettings is global. Both objects are serialised while the comma is set, and the old
    // separator is put back before the checks, so later tests see it unchanged even if an
    // expectation fails.
    char Saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ',';
    TIEPDFNumericObject Half(0.5), Minus(-1);
    std::string A = Serialise(Half), B = Serialise(Minus);
    FormatSettings.DecimalSeparator = Saved;
    EXPECT_EQ(A, "0.5");
    EXPECT_EQ(B, "-1");
}

// Text outside ASCII is written as UTF-16BE behind FE FF; the escapes apply to its bytes,
// so a unit holding 0x28, 0x29, 0x5C, 0x0A or 0x0D cannot end the string or be rewritten.
TEST(PDFObjects, NonAsciiTextsAreUtf16WithByteOrderMark)
{
    struct Case {
        std::string Utf8;
        std::string Bytes;
    } Cases[] = {
        {"A", "(A)"},
        {"a(b)\\c", "(a\\(b\\)\\\\c)"},
        {"Caf\xC3\xA9", std::string("(\xFE\xFF\0C\0a\0f\0\xE9)", 12)},
        {"\xE4\xB8\xAD\xE6\x96\x87", "(\xFE\xFFN-e\x87)"},                          // 中文
        {"\xF0\x9F\x98\x80", std::string("(\xFE\xFF\xD8=\xDE\x00)", 8)},                 // U+1F600 surrogates
        {"\xC4\xA8\xE5\xB0\x8A\xE0\xA8\x8D", "(\xFE\xFF\x01\\(\\\\\\n\\n\\r)"},  // U+0128 U+5C0A U+0A0D
    };
    for (const auto& C : Cases) {
        auto Object = TIEPDFStringObject::FromText(C.Utf8);
        EXPECT_EQ(Serialise(*Object), C.Bytes) << C.Utf8;
    }
}

TEST(PDFObjects, StreamWritesItsLengthFirstAndTheDataBetweenTheKeywords)
{
    const uint8_t Data[10] = {0, 1, 2, '\n', 'e', 'n', 'd', 0xFF, 0x80, 9};
    auto Stream = TIEPDFStreamObject::CreateFromBuffer(Data, sizeof Data);
    Stream->Dictionary->Add("Filter", Name("LZWDecode"));
    std::string Expected = "<< /Length 10\n/Filter /LZWDecode\n>>\nstream\n" +
                           std::string(reinterpret_cast<const char*>(Data), sizeof Data) + "\nendstream";
    EXPECT_EQ(Serialise(*Stream), Expected);

    TIEPDFStreamObject Empty;
    EXPECT_EQ(Serialise(Empty), "<< /Length 0\n>>\nstream\n\nendstream");
}

TEST(PDFObjects, StreamOffsetIsThePositionWhereTheObjectStarts)
{
    TMemoryStream Stream;
    // "abc" plus its line end is four bytes and "de" is two, so the array starts at offset 6 and
    // its first element, after the "[", at 7.
    PDFWriteLine(Stream, "abc");
    PDFWriteString(Stream, "de");
    EXPECT_EQ(Stream.Size(), 6);
    TIEPDFArrayObject Array;
    // Add hands back a plain pointer to the stored element while the array keeps ownership, which
    // lets the test read the element's offset after the write.
    auto* Inner = Array.Add(Num(7));
    Array.WriteToStream(Stream);
    EXPECT_EQ(Array.StreamOffset, 6);
    EXPECT_EQ(Inner->StreamOffset, 7);
}

TEST(PDFObjects, ContainersFreeTheirValuesButNotSharedOnes)
{
    auto Kept = std::make_unique<TIEPDFNameObject>("Kept");
    // Setting Shared to 1 keeps the containers below from deleting this name; the unique_ptr frees
    // it when the test ends.
    Kept->Shared = 1;
    {
        // The inner block destroys both containers, each holding the same shared name, before the
        // name is serialised again.
        TIEPDFDictionaryObject Dictionary;
        Dictionary.Add("Own", Num(1));
        Dictionary.Add("Shared", Kept.get());
        TIEPDFArrayObject Array;
        Array.Add(Kept.get());
        Array.Add(Num(2));
    }
    // Still alive (AddressSanitizer reports a use after free otherwise).
    EXPECT_EQ(Serialise(*Kept), "/Kept");
}

}  // namespace
