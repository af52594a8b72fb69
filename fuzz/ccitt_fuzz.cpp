// The CCITT fax decoders called directly, row after row as the TIFF reader calls them.
// Option byte: bits 0-1 the coding (0 Huffman RLE, 1 T.4 one-dimensional, 2 and 3 T.4
// two-dimensional or T.6), bit 2 fill order 2, bit 3 fill bits allowed before an EOL.
// Then the row width (16 bits, 1 to 8192) and the coded data.
#include <vector>

#include "codecs/tiff/ccitt.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t options = input.Byte();
    const int32_t width = 1 + input.Word() % 8192;
    const int32_t fillOrder = (options & 4) ? 2 : 1;
    const uint8_t* coded = input.Data();
    const int64_t length = static_cast<int64_t>(input.Size());
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::vector<uint8_t> row(rowBytes), reference(rowBytes, 0xFF);
    int64_t bit = 0;  // bytes for Huffman RLE
    for (int rows = 0; rows < 1024; ++rows) {
        int64_t next = 0;
        switch (options & 3) {
        case 0:
            if (bit >= length) return 0;
            next = bit + DecodeHuffmanRLELine(row.data(), coded + bit, length - bit, width, fillOrder);
            break;
        case 1:
            if (bit >= length * 8) return 0;
            next = DecodeFax1DLine(row.data(), coded, length, width, bit, fillOrder);
            break;
        default:
            if (bit >= length * 8) return 0;
            next = DecodeFax2DLine(row.data(), coded, length, width, reference.data(), bit,
                                   {.FillOrder = fillOrder, .AllowFillBits = (options & 8) != 0});
            break;
        }
        if (next <= bit) return 0;  // no progress: the caller would stop here too
        bit = next;
    }
    return 0;
}
