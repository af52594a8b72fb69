/*
 * Assembles TIFF/EXIF byte blocks, in either byte order, from fields that the test code fills into
 * the Main, EXIF and GPS lists and the Thumbnail bytes. Each field helper encodes its values into
 * the field's bytes through Put, so a field is already in the block's byte order when Build sees
 * it. Build works in two passes. First it adds zero placeholders for the pointer tags and computes
 * where every IFD will start: main at 8, then EXIF, GPS, the thumbnail IFD and the thumbnail
 * bytes. It then writes those IFDs in that same order. The optional "Exif\0\0" prefix is inserted
 * last, so every offset stays relative to the TIFF header.
 */
#include "tests/io/exif_builder.h"

#include <algorithm>
#include <bit>

#include "tests/support/byteorder.h"

namespace exiftest {

// A count of 2 truncates v to 16 bits; any other count writes all 32 bits.
void TIFFBuilder::Put(std::vector<uint8_t>& out, uint32_t v, int bytes) const
{
    const std::endian order = Little ? std::endian::little : std::endian::big;
    if (bytes == 2)
        testsupport::AppendOrdered(out, static_cast<uint16_t>(v), order);
    else
        testsupport::AppendOrdered(out, v, order);
}

Field TIFFBuilder::Ascii(uint16_t tag, const std::string& text) const
{
    // The count includes the terminating zero, so "Maker" has count 6 and 6 value bytes, which
    // puts it out of line in the IFD.
    Field f{tag, 2, uint32_t(text.size() + 1), std::vector<uint8_t>(text.begin(), text.end())};
    f.Value.push_back(0);
    return f;
}

Field TIFFBuilder::Bytes(uint16_t tag, uint16_t type, const std::vector<uint8_t>& bytes) const
{
    // The type comes from the caller and the count is the byte length, so type 1 and type 7 data
    // share this path.
    return Field{tag, type, uint32_t(bytes.size()), bytes};
}

Field TIFFBuilder::Short(uint16_t tag, const std::vector<uint16_t>& values) const
{
    Field f{tag, 3, uint32_t(values.size()), {}};
    for (auto v : values) Put(f.Value, v, 2);
    return f;
}

Field TIFFBuilder::Long(uint16_t tag, const std::vector<uint32_t>& values) const
{
    Field f{tag, 4, uint32_t(values.size()), {}};
    for (auto v : values) Put(f.Value, v, 4);
    return f;
}

Field TIFFBuilder::Rational(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) const
{
    // Each rational takes 8 bytes, numerator then denominator, so even one value is stored out of
    // line.
    Field f{tag, 5, uint32_t(values.size()), {}};
    for (auto [n, d] : values) {
        Put(f.Value, n, 4);
        Put(f.Value, d, 4);
    }
    return f;
}

Field TIFFBuilder::SRational(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values) const
{
    Field f{tag, 10, uint32_t(values.size()), {}};
    for (auto [n, d] : values) {
        // Negative parts are written as their two's complement bits, so -2 becomes 0xFFFFFFFE in
        // the block's byte order.
        Put(f.Value, uint32_t(n), 4);
        Put(f.Value, uint32_t(d), 4);
    }
    return f;
}

Field TIFFBuilder::Float(uint16_t tag, const std::vector<float>& values) const
{
    Field f{tag, 11, uint32_t(values.size()), {}};
    // The float's bit pattern is written as one 32-bit word, so NaN and infinities keep their
    // exact bits.
    for (float v : values) Put(f.Value, std::bit_cast<uint32_t>(v), 4);
    return f;
}

Field TIFFBuilder::Double(uint16_t tag, const std::vector<double>& values) const
{
    Field f{tag, 12, uint32_t(values.size()), {}};
    for (double v : values) {
        const auto bits = std::bit_cast<uint64_t>(v);
        // The 64-bit pattern is split into halves. For little-endian the low half comes first, so
        // the 8 bytes read as one 64-bit value in that order.
        const auto high = uint32_t(bits >> 32), low = uint32_t(bits);
        Put(f.Value, Little ? low : high, 4);
        Put(f.Value, Little ? high : low, 4);
    }
    return f;
}

namespace {

size_t IFDSize(const std::vector<Field>& fields)
{
    // 2 bytes of count, 12 per entry and 4 for the next-IFD offset. Values over 4 bytes add their
    // length rounded up to even, so one 6-byte Ascii field gives 2 + 12 + 4 + 6 = 24. This must
    // match the padding in writeIFD.
    size_t n = 2 + 12 * fields.size() + 4;
    for (const auto& f : fields)
        if (f.Value.size() > 4) n += (f.Value.size() + 1) & ~size_t(1);
    return n;
}

}  // namespace

std::vector<uint8_t> TIFFBuilder::Build(bool prefix) const
{
    std::vector<Field> main = Main, ifd1;
    // Placeholders first, so that every size is known before the offsets are.
    if (!EXIF.empty()) main.push_back(Long(34665, {0}));
    if (!GPS.empty()) main.push_back(Long(34853, {0}));
    // The second IFD holds compression 6 with the thumbnail's offset (513), still unknown here,
    // and its length (514).
    if (!Thumbnail.empty()) ifd1 = {Short(259, {6}), Long(513, {0}), Long(514, {uint32_t(Thumbnail.size())})};
    const uint32_t at0 = 8;
    // Each start is the previous start plus the previous IFD's size; empty sub-IFDs take no room.
    const uint32_t atExif = at0 + uint32_t(IFDSize(main));
    const uint32_t atGps = atExif + uint32_t(EXIF.empty() ? 0 : IFDSize(EXIF));
    const uint32_t at1 = atGps + uint32_t(GPS.empty() ? 0 : IFDSize(GPS));
    const uint32_t atThumb = at1 + uint32_t(ifd1.empty() ? 0 : IFDSize(ifd1));
    for (auto& f : main) {
        // Now the real offsets replace the placeholders, still inline and the same size.
        if (f.Tag == 34665) f = Long(34665, {atExif});
        if (f.Tag == 34853) f = Long(34853, {atGps});
    }
    for (auto& f : ifd1)
        if (f.Tag == 513) f = Long(513, {atThumb});

    std::vector<uint8_t> out;
    out.push_back(Little ? 'I' : 'M');
    out.push_back(Little ? 'I' : 'M');
    // The header is two order letters, the value 42 and the offset of the first IFD.
    Put(out, 42, 2);
    Put(out, at0, 4);
    // Fields are taken by value, so sorting by tag, as TIFF readers expect, leaves the caller's
    // lists untouched.
    auto writeIFD = [&](std::vector<Field> fields, uint32_t next) {
        std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.Tag < b.Tag; });
        // Out-of-line values begin right after this IFD's entry table and next offset. Because out
        // starts at the TIFF header, these offsets are header-relative.
        uint32_t data = uint32_t(out.size() + 2 + 12 * fields.size() + 4);
        std::vector<uint8_t> extra;
        Put(out, uint32_t(fields.size()), 2);
        for (const auto& f : fields) {
            Put(out, f.Tag, 2);
            Put(out, f.Type, 2);
            Put(out, f.Count, 4);
            if (f.Value.size() <= 4) {
                std::vector<uint8_t> v = f.Value;
                // Values of up to 4 bytes sit left-aligned in the entry, padded with zeros.
                v.resize(4, 0);
                out.insert(out.end(), v.begin(), v.end());
            } else {
                Put(out, data + uint32_t(extra.size()), 4);
                extra.insert(extra.end(), f.Value.begin(), f.Value.end());
                // Each value is padded to even length, as IFDSize assumes.
                if (extra.size() % 2) extra.push_back(0);
            }
        }
        Put(out, next, 4);
        out.insert(out.end(), extra.begin(), extra.end());
    };
    // Only the main IFD links onward, to the thumbnail IFD when there is one.
    writeIFD(main, ifd1.empty() ? 0 : at1);
    // These calls must follow the order used to compute atExif, atGps and at1; otherwise the
    // pointers miss their IFDs.
    if (!EXIF.empty()) writeIFD(EXIF, 0);
    if (!GPS.empty()) writeIFD(GPS, 0);
    if (!ifd1.empty()) writeIFD(ifd1, 0);
    out.insert(out.end(), Thumbnail.begin(), Thumbnail.end());
    if (prefix) {
        static const uint8_t head[6] = {'E', 'x', 'i', 'f', 0, 0};
        // The prefix is inserted last, so it shifts no offset computed above.
        out.insert(out.begin(), head, head + 6);
    }
    return out;
}

}  // namespace exiftest
