// The LZW coder hooks of the parameter record: the TIFF and GIF codecs and the PDF
// writer call the coders through these procedure pointers, so that an application can
// install others. The library start-up stores its own coders in the four defaults, and
// every new parameter record copies them.
#pragma once

#include <cstdint>

class TStream;

// Decodes the next outputSize bytes of a TIFF LZW strip. The first call (state nil)
// creates the state over input; a call with nil input frees it. Returns the decoded
// bytes, valid until the next call, or nil on a code error.
using TTIFFLZWDecodeProc = uint8_t* (*)(const uint8_t* input, int32_t outputSize, void*& state,
                                         int32_t fillOrder);

// Encodes size bytes of a TIFF LZW strip onto stream; the first call (state nil)
// creates the state, a call with nil data writes the end code and frees it.
using TTIFFLZWEncodeProc = void (*)(const uint8_t* data, int32_t size, TStream& stream, void*& state);

// Reads the LZW data of one GIF frame at the stream's position into buffer
// (height x width indexes); on failure the stream position is restored.
using TGIFLZWDecodeProc = void (*)(TStream& stream, int32_t height, int32_t width, bool interlaced,
                                   uint8_t* buffer);

// Writes one GIF frame's indexes as LZW data (code size byte, sub-blocks, terminator).
using TGIFLZWEncodeProc = void (*)(TStream& stream, int32_t height, int32_t width, bool interlaced,
                                   const uint8_t* buffer, int32_t bitsPerPixel);

extern TTIFFLZWDecodeProc DefaultTIFFLZWDecoder;
extern TTIFFLZWEncodeProc DefaultTIFFLZWEncoder;
extern TGIFLZWDecodeProc DefaultGIFLZWDecoder;
extern TGIFLZWEncodeProc DefaultGIFLZWEncoder;
