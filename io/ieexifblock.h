// EXIF blocks (the TIFF structure in an APP1 marker) and XMP packets of JPEG files.
#pragma once

#include <cstdint>
#include <vector>

#include "io/ieexifsignature.h"

class TIOParamsVals;
class TStream;

// Fills the record's EXIF and GPS fields, maker note and EXIFThumbnail (turned upright by
// the orientation; left empty when it is missing, unreadable or larger than 400 pixels)
// from APP1 data. False unless the data are an EXIF block. Never raises on bad data.
bool ParseEXIFBlock(const void* data, int32_t length, TIOParamsVals& record);

// Copies the EXIF and GPS fields from source to target (the description from the source's
// TIFFImageDescription; resolutions and orientation through their setters).
void CopyEXIFParams(const TIOParamsVals& source, TIOParamsVals& target);

// Offset of the first TIFF header within 131072 bytes from the stream position, or -1;
// the position is kept.
int64_t FindTIFFHeaderInRaw(TStream& stream);

// Start of the XMP packet in APP1 data, nil when the data are no XMP marker.
const uint8_t* FindXmpPacket(const void* data, int32_t length);
// Stores the packet in the record's XmpPacket; false when there is none.
bool ReadXmpPacket(const void* data, int32_t length, TIOParamsVals& record);
// APP1 data for the record's XmpPacket: the namespace signature, then the packet.
std::vector<uint8_t> BuildXmpMarker(const TIOParamsVals& record);
