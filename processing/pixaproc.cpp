/*
 * Binds a work image to one source: an owned empty bitmap, a caller's TIEBitmap, a view through
 * TIEProcView, or a framework bitmap. Operations run on it through a frame. BeginProcess saves an
 * undo entry, converts the pixel format when needed and, with an active selection, hands out a
 * copy of the selection's box. EndProcess merges that copy back through the mask, frees it and
 * refreshes the view. Undo and redo entries are image snapshots or view streams, kept oldest first
 * and addressed from the newest. An attached view gets a callback that fetches its image again on
 * change and detaches on destruction.
 */
#include "processing/pixaproc.h"

#include "core/iemask.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/sysutils.h"

// Starts with an empty image it owns, so Image is not null until SetWorkImage or
// SetAttachedIEBitmap is given nullptr.
TPixaProc::TPixaProc(bool owned) : TComponent(nullptr), AutoUndo(owned), FPreviewFont(std::make_unique<TFont>()) {
    NewOwnedImage();
}

TPixaProc::TPixaProc(TComponent* Owner)
    : TComponent(Owner), AutoUndo(Owner != nullptr), FPreviewFont(std::make_unique<TFont>()) {
    NewOwnedImage();
}

// AutoUndo stays off, so operations on the caller's bitmap save no undo entry unless SaveUndo is
// called; SetWorkImage stores only the pointer, so the caller keeps the bitmap.
std::unique_ptr<TPixaProc> TPixaProc::CreateFromBitmap(TIEBitmap* bitmap) {
    auto proc = std::make_unique<TPixaProc>(false);
    proc->AutoUndo = false;
    proc->SetAttachedIEBitmap(bitmap);
    return proc;
}

// Unregisters first so that a view destroyed later cannot call back into this object.
TPixaProc::~TPixaProc() {
    Unregister();
    ClearUndo();
    ClearRedo();
}

void TPixaProc::SetPreviewFont(const TFont& value) { FPreviewFont->Assign(value); }

void TPixaProc::NewOwnedImage() {
    FrameworkBitmap = nullptr;
    OwnedImage = std::make_unique<TIEBitmap>();
    Image = OwnedImage.get();
}

void TPixaProc::Unregister() {
    if (AttachedView) AttachedView->UnregisterChangeCallback(this);
}

void TPixaProc::SetWorkImage(TIEBitmap* bitmap) {
    FrameworkBitmap = nullptr;
    OwnedImage.reset();
    Image = bitmap;
}

// Unregister runs before the check. A null bitmap while a view or picture is attached then leaves
// the work image unchanged. Any other call makes bitmap the work image and, when it is not null,
// forgets the view and the picture.
void TPixaProc::SetAttachedIEBitmap(TIEBitmap* bitmap) {
    Unregister();
    if (!bitmap && (AttachedView || AttachedPicture)) return;
    SetWorkImage(bitmap);
    if (bitmap) {
        AttachedView = nullptr;
        AttachedPicture = nullptr;
    }
}

// Needs AttachedView set. Uses the view's TIEBitmap directly; otherwise it wraps the view's
// framework bitmap in a new owned image, and an empty owned image stays when the view has neither.
void TPixaProc::TakeViewImage() {
    if (TIEBitmap* b = AttachedView->GetImageBitmap()) {
        SetWorkImage(b);
        return;
    }
    NewOwnedImage();
    FrameworkBitmap = AttachedView->GetFrameworkBitmap();
    if (FrameworkBitmap) Image->AttachTBitmap(FrameworkBitmap, true);
}

// The old view is unregistered before the new one is stored, so at most one view holds this
// component's callback; a null view leaves an empty owned image.
void TPixaProc::SetAttachedPixa(TIEProcView* view) {
    Unregister();
    AttachedView = view;
    if (!view) {
        NewOwnedImage();
        return;
    }
    AttachedPicture = nullptr;
    TakeViewImage();
    // On destruction the component detaches itself, so it never keeps a pointer to a dead view; on
    // any other change the view's image may have been replaced, so it is fetched again.
    view->RegisterChangeCallback(this, [this](bool destroying) {
        if (destroying)
            SetAttachedPixa(nullptr);
        else
            TakeViewImage();
    });
}

// A picture becomes the framework bitmap of a new owned image; null releases the current image
// without replacing it.
void TPixaProc::SetAttachedTImage(TBitmap* picture) {
    Unregister();
    AttachedPicture = picture;
    if (picture) {
        AttachedView = nullptr;
        NewOwnedImage();
        FrameworkBitmap = picture;
        Image->AttachTBitmap(picture, true);
    } else if (Image) {
        Image->ReleaseImage(true);
    }
}

TColor TPixaProc::Background() const {
    return AttachedView ? AttachedView->Background() : ProcBackground;
}

void TPixaProc::SetBackground(TColor value) {
    if (AttachedView)
        AttachedView->SetBackground(value);
    else
        ProcBackground = value;
}

// ---------------------------------------------------------------- processing frame

bool TPixaProc::PrepareImage(TIEPixelFormatSet allowed) {
    // False only without a work image or when the format cannot be matched; allowed 0 accepts any
    // format, so PrepareImage(0) only attaches the framework bitmap again.
    if (!Image) return false;
    if (FrameworkBitmap) Image->AttachTBitmap(FrameworkBitmap, true);
    return MatchPixelFormat(allowed);
}

namespace {
struct TPreference {
    TIEPixelFormat from;
    std::initializer_list<TIEPixelFormat> targets;
};
// Conversion targets for each current format, tried in order; the first one in the allowed set
// wins. Example: current ie8g with allowed {ie24RGB, ie16g} picks ie16g, which comes earlier in
// its row.
const TPreference kPreferences[] = {
    {ie1g, {ie8g, ie16g, ie32f, ie24RGB}},
    {ie8p, {ie24RGB, ieCMYK, ieRGB48, ieCIELab}},
    {ie8g, {ie16g, ie32f, ie24RGB, ieCMYK, ieRGB48}},
    {ie16g, {ie32f, ie8g, ieRGB48, ie24RGB, ieCMYK}},
    {ie24RGB, {ieCMYK, ieCIELab, ieRGB48, ie8p, ie16g, ie8g}},
    {ie32f, {ie16g, ie8g, ie24RGB, ieRGB48, ieCIELab}},
    {ieCMYK, {ie24RGB, ieRGB48, ieCIELab, ie8g}},
    {ieRGB48, {ie24RGB, ieCMYK, ieCIELab, ie16g}},
    {ieCIELab, {ie24RGB, ieCMYK, ieRGB48, ie8g}},
    {ie32RGB, {ie24RGB, ieCMYK, ieRGB48, ie8g}},
};
bool InSet(TIEPixelFormatSet set, int f) {
    return (set >> f) & 1;
}
}  // namespace

// Without a row for the current format, or with no allowed target in it, falls back to the allowed
// format of highest value, counting down from ie32RGB. With AutoConvertFormat off, an image in a
// format that is not allowed is refused rather than converted.
bool TPixaProc::MatchPixelFormat(TIEPixelFormatSet allowed) {
    const TIEPixelFormat current = Image->GetPixelFormat();
    if (allowed == 0 || InSet(allowed, current)) return true;
    if (!AutoConvertFormat) return false;
    for (const TPreference& p : kPreferences) {
        if (p.from != current) continue;
        for (TIEPixelFormat t : p.targets)
            if (InSet(allowed, t)) {
                Image->SetPixelFormat(t);
                return true;
            }
    }
    for (int f = ie32RGB; f >= ieNoFormat; --f)
        if (InSet(allowed, f)) {
            Image->SetPixelFormat(TIEPixelFormat(f));
            return true;
        }
    return false;
}

// Right and bottom come out exclusive: mask bounds 10..19 give x1 10 and x2 20. The mask is
// returned even for an inactive selection, but the area then stays the whole image.
void TPixaProc::GetWorkArea(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, TIEMask*& mask) {
    x1 = y1 = 0;
    x2 = Image->GetWidth();
    y2 = Image->GetHeight();
    mask = nullptr;
    if (!AttachedView) return;
    mask = AttachedView->SelectionMask();
    if (mask && AttachedView->HasSelection() && !mask->IsEmpty()) {
        x1 = mask->BoundLeft;
        y1 = mask->BoundTop;
        x2 = mask->BoundRight + 1;
        y2 = mask->BoundBottom + 1;
    }
}

bool TPixaProc::BeginProcess(TIEPixelFormatSet allowed, const std::string& caption, TIEBitmap*& work,
                             TIEMask*& mask, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2,
                             std::unique_ptr<TIEBitmap>& owned) {
    // The undo entry is saved before MatchPixelFormat runs, so it holds the image in its format
    // from before any conversion.
    if (AutoUndo) SaveUndoCaptioned(caption, ieuImage);
    if (!PrepareImage(allowed)) return false;
    GetWorkArea(x1, y1, x2, y2, mask);
    work = Image;
    // Without an active, non-empty selection the operation runs on Image itself, over the whole
    // image.
    if (!mask || mask->IsEmpty() || !AttachedView->HasSelection()) {
        mask = nullptr;
        return true;
    }
    // The copy takes the palette, pixels and alpha of the box; coordinates are rebased so the
    // caller works on 0..width of the copy, for example a box 10..20 giving 0..10.
    owned = std::make_unique<TIEBitmap>(x2 - x1, y2 - y1, Image->GetPixelFormat());
    Image->CopyPaletteTo(owned.get());
    Image->CopyRectangleTo(owned.get(), x1, y1, 0, 0, x2 - x1, y2 - y1);
    if (Image->HasAlphaBitmap())
        Image->GetAlphaBitmap()->CopyRectangleTo(owned->GetAlphaBitmap(), x1, y1, 0, 0, x2 - x1, y2 - y1);
    work = owned.get();
    x1 = y1 = 0;
    x2 = work->GetWidth();
    y2 = work->GetHeight();
    return true;
}

// Needs the work, mask and owned from the matching BeginProcess. Only a selection copy is merged
// back; alpha is merged only when the copy's alpha is not marked full, and Image's alpha is then
// marked not full.
void TPixaProc::EndProcess(TIEBitmap* work, TIEMask* mask, std::unique_ptr<TIEBitmap>& owned) {
    if (work != Image && mask) {
        mask->CopyMaskedPixels(Image, work);
        if (work->HasAlphaBitmap() && !work->GetAlphaBitmap()->AlphaFull) {
            mask->CopyMaskedPixels(Image->GetAlphaBitmap(), work->GetAlphaBitmap());
            Image->GetAlphaBitmap()->AlphaFull = false;
        }
    }
    owned.reset();
    UpdateAfterChange();
}

// A view that supplied a framework bitmap is not updated or notified here; only RemoveAlpha runs
// on the image.
void TPixaProc::UpdateAfterChange() {
    if (FrameworkBitmap) {
        Image->RemoveAlpha(false, 0);
    } else if (AttachedView) {
        AttachedView->Update();
        AttachedView->NotifyImageChanged();
    }
}

// Reports progress 100 before the finish event.
void TPixaProc::DoFinishWork() {
    if (OnProgress) OnProgress(this, 100);
    if (OnFinishWork) OnFinishWork(this);
}

// ---------------------------------------------------------------- undo and redo

bool TPixaProc::MakeEntry(TIEUndoSource source, TUndoEntry& entry) {
    // Image entries need at least a 2 by 2 image and record the view's current layer; every other
    // source needs a view that writes it into a stream, and ieuUnknown always fails.
    entry.Source = source;
    if (source == ieuImage) {
        if (Image->GetWidth() < 2 || Image->GetHeight() < 2) return false;
        // Snapshots always live in a temporary file, however small.
        auto snap = std::make_unique<TIEBitmap>();
        snap->MemoryThreshold = 0;
        snap->Location = UndoLocation;
        snap->Assign(Image);
        entry.Snapshot = std::move(snap);
        entry.UndoTag = AttachedView ? AttachedView->CurrentLayer() : -1;
        return true;
    }
    if (source == ieuUnknown || !AttachedView) return false;
    auto stream = std::make_unique<TMemoryStream>();
    if (!AttachedView->SaveUndoStream(source, *stream)) return false;
    entry.Stream = std::move(stream);
    return true;
}

bool TPixaProc::Push(TUndoList& list, TIEUndoSource source, const std::string& caption, bool fireEvent) {
    // UndoLimit 0 stores nothing. Otherwise the oldest entries are erased until there is room: a
    // limit of 3 with 3 entries drops the oldest and ends with 3. OnSaveUndo fires when fireEvent
    // is set, even if no entry could be made.
    if (UndoLimit == 0) return false;
    if (source == ieuImage && !PrepareImage(0)) return false;
    TUndoEntry entry;
    const bool made = MakeEntry(source, entry);
    if (made) {
        while (!list.empty() && int32_t(list.size()) >= UndoLimit) list.erase(list.begin());
        entry.Caption = caption;
        list.push_back(std::move(entry));
    }
    if (fireEvent && OnSaveUndo) OnSaveUndo(this, source);
    return made;
}

void TPixaProc::SaveUndo(TIEUndoSource source) {
    Push(UndoEntries, source, "", true);
}

void TPixaProc::SaveUndoCaptioned(const std::string& caption, TIEUndoSource source) {
    // Unlike SaveUndo, this also applies the 2 by 2 minimum to sources other than the image.
    if (!PrepareImage(0) || Image->GetWidth() < 2 || Image->GetHeight() < 2) return;
    Push(UndoEntries, source, caption, true);
}

void TPixaProc::SaveRedo(TIEUndoSource source) {
    // Redo saving never fires OnSaveUndo.
    Push(RedoEntries, source, "", false);
}

void TPixaProc::SaveRedoCaptioned(const std::string& caption, TIEUndoSource source) {
    if (!PrepareImage(0) || Image->GetWidth() < 2 || Image->GetHeight() < 2) return;
    Push(RedoEntries, source, caption, false);
}

namespace {
void CheckPosition(int32_t position) {
    // Only negative positions throw; the callers ignore positions past the end.
    if (position < 0) throw EListError("List index out of bounds (" + std::to_string(position) + ")");
}
}  // namespace

void TPixaProc::Restore(TUndoList& list, int32_t position) {
    // Position 0 is the newest: with 3 entries it reads index 2. The entry stays in the list after
    // it is restored, so it can be restored again; DropNewestUndo removes it.
    TUndoEntry& e = list[list.size() - 1 - size_t(position)];
    if (e.Source == ieuImage) {
        TIEBitmap* target = Image;
        // A snapshot goes back into the layer it came from, clamped to the last layer: tag 4 with
        // 3 layers restores layer 2. Without that layer's bitmap it goes into Image.
        if (AttachedView && e.UndoTag >= 0 && AttachedView->LayerCount() > 0) {
            TIEBitmap* layer = AttachedView->LayerBitmap(std::min(e.UndoTag, AttachedView->LayerCount() - 1));
            if (layer) target = layer;
        }
        target->Assign(e.Snapshot.get());
        UpdateAfterChange();
    } else if (AttachedView && e.Stream) {
        // Rewound because an entry kept in the list may already have been read.
        e.Stream->SetPosition(0);
        AttachedView->LoadUndoStream(e.Source, *e.Stream);
    }
}

void TPixaProc::UndoAt(int32_t position, bool saveRedoFirst) {
    CheckPosition(position);
    if (!PrepareImage(0) || position >= GetUndoCount()) return;
    // The redo entry is taken before Restore overwrites the current state.
    if (saveRedoFirst) SaveRedo(UndoEntries[UndoEntries.size() - 1 - size_t(position)].Source);
    Restore(UndoEntries, position);
}

void TPixaProc::Undo(bool saveRedoFirst) {
    UndoAt(0, saveRedoFirst);
}

void TPixaProc::RedoAt(int32_t position) {
    CheckPosition(position);
    // Redoing saves no undo entry first.
    if (!PrepareImage(0) || position >= GetRedoCount()) return;
    Restore(RedoEntries, position);
}

void TPixaProc::Redo() {
    RedoAt(0);
}

void TPixaProc::DropNewestUndo() {
    if (!UndoEntries.empty()) UndoEntries.pop_back();
}

void TPixaProc::DropNewestRedo() {
    if (!RedoEntries.empty()) RedoEntries.pop_back();
}

void TPixaProc::DeleteUndoAt(int32_t position) {
    CheckPosition(position);
    if (position >= GetUndoCount()) return;
    // Position counts from the newest entry, as in UndoAt.
    UndoEntries.erase(UndoEntries.end() - 1 - position);
}

void TPixaProc::ClearUndo() {
    UndoEntries.clear();
}

void TPixaProc::ClearRedo() {
    RedoEntries.clear();
}

std::string TPixaProc::GetUndoCaption(int32_t position) const {
    if (position < 0 || position >= GetUndoCount()) return "";
    return UndoEntries[UndoEntries.size() - 1 - size_t(position)].Caption;
}

std::string TPixaProc::GetRedoCaption(int32_t position) const {
    if (position < 0 || position >= GetRedoCount()) return "";
    return RedoEntries[RedoEntries.size() - 1 - size_t(position)].Caption;
}

TIEUndoSource TPixaProc::GetUndoSource(int32_t index) const {
    // Unlike the captions, index counts from the oldest entry; an index out of range gives
    // ieuUnknown.
    if (index < 0 || index >= GetUndoCount()) return ieuUnknown;
    return UndoEntries[size_t(index)].Source;
}
