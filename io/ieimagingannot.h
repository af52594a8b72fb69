// Imaging annotations (the marks of TIFF tag 32932) held by a parameter record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TIEBitmap;
class TIOParamsVals;

// One mark: its stored attribute record and, by mark type, points, a text or a picture.
class TIEImagingObject {
public:
    TIEImagingObject();
    ~TIEImagingObject();

    // The 164-byte attribute record; bytes 0..3 hold the mark type, 48..51 the font height.
    std::array<uint8_t, 164> MarkAttributes{};
    // PointCount points of two int32 (x, y).
    std::vector<int32_t> Points;
    int32_t PointCount = 0;
    bool HasText = false;
    std::string MarkText;
    std::unique_ptr<TIEBitmap> MarkImage;
};

class TIEImagingAnnot {
public:
    explicit TIEImagingAnnot(TIOParamsVals* ownerParams = nullptr);
    ~TIEImagingAnnot();
    TIEImagingAnnot(const TIEImagingAnnot&) = delete;
    TIEImagingAnnot& operator=(const TIEImagingAnnot&) = delete;

    void Clear() { Marks.clear(); }
    // Replaces the marks by deep copies of the source's (attributes, points, text, image).
    void Assign(const TIEImagingAnnot& source);

    std::vector<std::unique_ptr<TIEImagingObject>> Marks;
    TIOParamsVals* OwnerParams;
};
