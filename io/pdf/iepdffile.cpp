// The file around the objects: header, object lines, cross-reference table, trailer.
#include "io/pdf/iepdfdocument.h"

#include "platform/rtl/sysutils.h"

namespace {

// The cross-reference table has ten digits per offset.
constexpr int64_t MaxXrefOffset = 9999999999;

std::string XrefOffset(int64_t Offset)
{
    // Negative offsets are refused as well; 9999999999 is the largest value the ten-digit field
    // can hold.
    if (Offset < 0 || Offset > MaxXrefOffset)
        throw Exception("PDF document too large for its cross-reference table");
    // For example, offset 1234 becomes "0000001234".
    return PadLeft(std::to_string(Offset), 10, '0');
}

}  // namespace

std::string PadLeft(std::string Text, size_t Width, char Fill)
{
    if (Text.size() < Width) Text.insert(0, Width - Text.size(), Fill);
    return Text;
}

void PDFWriteHeader(TStream& Stream)
{
    PDFWriteLine(Stream, "%PDF-1.4");
    // A comment of bytes above 127 tells transfer programs that the file is binary.
    PDFWriteLine(Stream, "%\xC8\xD2\xF0\xFE");
}

void PDFWriteObjects(TStream& Stream, const TIEPDFObjectList& Objects)
{
    for (TIEPDFObject* Object : Objects) {
        // The position is taken before the "n 0 obj" line, so the stored offset points at the
        // object header, as the cross-reference table requires.
        int64_t Position = Stream.Position();
        PDFWriteLine(Stream, std::to_string(Object->ObjectNumber) + " 0 obj");
        Object->WriteToStream(Stream);
        PDFWriteLine(Stream, "");
        PDFWriteLine(Stream, "endobj");
        Object->StreamOffset = Position;
    }
}

void PDFWriteXrefAndTrailer(TStream& Stream, const TIEPDFObjectList& Objects,
                            const TIEPDFDictionaryObject& Info)
{
    int64_t XrefPosition = Stream.Position();
    // The count includes the free entry for object 0, so five objects give "0 6" and /Size 6.
    std::string Count = std::to_string(Objects.size() + 1);
    std::string Table = "xref\n0 " + Count + "\n0000000000 65535 f \n";
    // Each entry is 20 bytes: ten digits, a space, five digits, a space, the letter n, a space and
    // a newline.
    Table.reserve(Table.size() + 20 * Objects.size());
    for (const TIEPDFObject* Object : Objects) Table += XrefOffset(Object->StreamOffset) + " 00000 n \n";
    // Called only for its check, so that startxref must also fit in ten digits even though it is
    // written unpadded.
    XrefOffset(XrefPosition);
    Table += "trailer\n<< /Size " + Count + "\n/Root 1 0 R\n/Info " + std::to_string(Info.ObjectNumber) +
             " 0 R\n>>\nstartxref\n" + std::to_string(XrefPosition) + "\n%%EOF\n";
    PDFWriteString(Stream, Table);
}
