/*
 * Builds annotation marks and deep-copies them from another annotation, so each copied mark owns
 * its own points, text and picture.
 */
#include "io/ieimagingannot.h"

#include "core/iebitmap.h"

TIEImagingObject::TIEImagingObject() = default;
TIEImagingObject::~TIEImagingObject() = default;

TIEImagingAnnot::TIEImagingAnnot(TIOParamsVals* ownerParams) : OwnerParams(ownerParams) {}
TIEImagingAnnot::~TIEImagingAnnot() = default;

void TIEImagingAnnot::Assign(const TIEImagingAnnot& source)
{
    // Self-assignment returns early; otherwise Clear would destroy the marks before they could be
    // copied.
    if (&source == this) return;
    Clear();
    for (const auto& src : source.Marks) {
        auto mark = std::make_unique<TIEImagingObject>();
        mark->MarkAttributes = src->MarkAttributes;
        mark->Points = src->Points;
        mark->PointCount = src->PointCount;
        mark->HasText = src->HasText;
        mark->MarkText = src->MarkText;
        // The picture is copied into a new bitmap rather than shared, because each mark owns its
        // image through a unique_ptr.
        if (src->MarkImage) {
            mark->MarkImage = std::make_unique<TIEBitmap>();
            mark->MarkImage->Assign(src->MarkImage.get());
        }
        Marks.push_back(std::move(mark));
    }
}
