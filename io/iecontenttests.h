// Content tests of the formats whose codecs are not part of the library yet; each goes
// to its codec's folder with the codec. Every test restores the stream's position.
#pragma once

class TStream;

bool IsTIFFStream(TStream& Stream);
// A TIFF structure that holds a camera's raw data (DNG and the like).
bool IsCameraRawTIFFStream(TStream& Stream);
// A TIFF structure that is not camera raw.
bool IsPlainTIFFStream(TStream& Stream);
bool IsHDPhotoStream(TStream& Stream);
// "GIF" in the first three bytes.
bool HasGIFSignature(TStream& Stream);
// The PCX manufacturer byte $0A and a version of at most 5.
bool HasPCXSignature(TStream& Stream);
bool IsDICOMStream(TStream& Stream);
bool IsICOStream(TStream& Stream);
bool IsCURStream(TStream& Stream);
bool IsTGAStream(TStream& Stream);
bool IsPXMStream(TStream& Stream);
bool IsJP2Stream(TStream& Stream);
bool IsJ2KStream(TStream& Stream);
bool IsDCXStream(TStream& Stream);
bool IsWMFStream(TStream& Stream);
bool IsEMFStream(TStream& Stream);
bool IsPSDStream(TStream& Stream);
bool IsIEVStream(TStream& Stream);
bool IsLayersStream(TStream& Stream);
bool IsLayersAndObjectsStream(TStream& Stream);
bool IsCameraRawStream(TStream& Stream);
