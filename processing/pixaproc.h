// TPixaProc: applies image operations to one image inside a processing frame (undo
// entry, pixel-format gate, work on the selection's box, merge back through the mask)
// and keeps undo and redo entries.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "core/iewordtable.h"
#include "platform/gfx/color.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/types.h"
#include "platform/ui/component.h"
#include "processing/ieconvolve.h"
#include "processing/ieresamplefilters.h"
#include "processing/ipdialogparams.h"

class TIEMask;
class TBitmap;
class TFont;
class TForm;

enum TIEUndoSource : uint8_t {
    ieuUnknown = 0,
    ieuImage = 1,
    ieuSelection = 2,
    ieuObject = 3,
    ieuLayer = 4,
    ieuFullLayer = 5,
    ieuObjectsAndLayers = 6
};

// A set of TIEPixelFormat values, one bit per value; empty allows every format.
using TIEPixelFormatSet = uint16_t;
constexpr TIEPixelFormatSet IEFormats(std::initializer_list<TIEPixelFormat> formats) {
    TIEPixelFormatSet s = 0;
    for (TIEPixelFormat f : formats) s = TIEPixelFormatSet(s | (1u << f));
    return s;
}

using TIESaveUndoEvent = std::function<void(TObject* Sender, TIEUndoSource Source)>;
using TIEProcNotifyEvent = std::function<void(TObject* Sender)>;
using TIEPreviewEvent = std::function<void(TObject* Sender, TForm* PreviewForm)>;

// Options of the preview dialogs: a set of TPRPreviewsParamsItems, bit i = item i.
enum TPRPreviewsParamsItems : uint8_t { prppShowResetButton, prppHardReset };
using TPRPreviewsParams = uint8_t;
constexpr TPRPreviewsParams PRPreviewsParamsDefault = (1u << prppShowResetButton) | (1u << prppHardReset);

// What a view offers the processing component; the views implement it.
class TIEProcView {
public:
    virtual ~TIEProcView() = default;
    // The view's image, or nullptr when it keeps a framework bitmap instead.
    virtual TIEBitmap* GetImageBitmap() = 0;
    virtual TBitmap* GetFrameworkBitmap() = 0;
    // The selection of a view that has one (nullptr otherwise) and whether it is active.
    virtual TIEMask* SelectionMask() { return nullptr; }
    virtual bool HasSelection() { return false; }
    virtual TColor Background() = 0;
    virtual void SetBackground(TColor value) = 0;
    virtual void Update() = 0;
    virtual void NotifyImageChanged() = 0;
    // Layers: the current one (-1 for a view without layers), the count, and the
    // bitmap of one layer.
    virtual int32_t CurrentLayer() { return -1; }
    virtual int32_t LayerCount() { return 0; }
    virtual TIEBitmap* LayerBitmap(int32_t) { return nullptr; }
    // Undo data other than image snapshots; false when the view cannot hold that source.
    virtual bool SaveUndoStream(TIEUndoSource, TMemoryStream&) { return false; }
    virtual void LoadUndoStream(TIEUndoSource, TMemoryStream&) {}
    // The component's callback: called with true while the view is being destroyed,
    // with false when its image bitmap changed.
    virtual void RegisterChangeCallback(TObject* client, std::function<void(bool destroying)> callback) = 0;
    virtual void UnregisterChangeCallback(TObject* client) = 0;
};

class TPixaProc : public TComponent {
public:
    // `owned` stands for a component created with an owner: AutoUndo starts on.
    explicit TPixaProc(bool owned = false);
    // Owner (nil: none) frees the component; AutoUndo starts on exactly with an owner.
    explicit TPixaProc(TComponent* Owner);
    static std::unique_ptr<TPixaProc> CreateFromBitmap(TIEBitmap* bitmap);
    ~TPixaProc() override;

    // AutoUndo, UndoLimit, AutoConvertFormat, Background, MsgLanguage, PreviewsParams
    // and PreviewFont, by name, for component streams.
    const TPropTable& PublishedProperties() const override;

    // ---- attachment
    TIEBitmap* GetImage() { return Image; }
    void SetWorkImage(TIEBitmap* bitmap);
    void SetAttachedIEBitmap(TIEBitmap* bitmap);
    TIEProcView* AttachedPixa() const { return AttachedView; }
    void SetAttachedPixa(TIEProcView* view);
    TBitmap* AttachedTImage() const { return AttachedPicture; }
    // Stands for a framework image control: its picture's bitmap is processed.
    void SetAttachedTImage(TBitmap* picture);
    TColor Background() const;
    void SetBackground(TColor value);
    // The font of the preview dialogs; setting it copies the given font into the
    // component's own.
    TFont& PreviewFont() { return *FPreviewFont; }
    const TFont& PreviewFont() const { return *FPreviewFont; }
    void SetPreviewFont(const TFont& value);

    // ---- processing frame
    bool PrepareImage(TIEPixelFormatSet allowed);
    bool MatchPixelFormat(TIEPixelFormatSet allowed);
    // The area (right and bottom exclusive) and the mask an operation works on.
    void GetWorkArea(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, TIEMask*& mask);
    // The work image (Image itself, or a copy of the selection's box owned by `owned`).
    bool BeginProcess(TIEPixelFormatSet allowed, const std::string& caption, TIEBitmap*& work, TIEMask*& mask,
                      int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, std::unique_ptr<TIEBitmap>& owned);
    void EndProcess(TIEBitmap* work, TIEMask* mask, std::unique_ptr<TIEBitmap>& owned);
    void UpdateAfterChange();
    virtual void DoFinishWork();

    // ---- undo and redo (positions count from the newest entry)
    virtual bool CanUndo() const { return !UndoEntries.empty(); }
    virtual bool CanRedo() const { return !RedoEntries.empty(); }
    virtual int32_t GetUndoCount() const { return int32_t(UndoEntries.size()); }
    virtual int32_t GetRedoCount() const { return int32_t(RedoEntries.size()); }
    virtual std::string GetRedoCaption(int32_t position) const;
    virtual std::string GetUndoCaption(int32_t position) const;
    // Index from the oldest entry.
    TIEUndoSource GetUndoSource(int32_t index) const;
    virtual void SaveUndo(TIEUndoSource source = ieuImage);
    virtual void SaveUndoCaptioned(const std::string& caption, TIEUndoSource source = ieuImage);
    virtual void DropNewestUndo();
    virtual void ClearUndo();
    virtual void Undo(bool saveRedoFirst = false);
    virtual void UndoAt(int32_t position, bool saveRedoFirst = false);
    virtual void SaveRedo(TIEUndoSource source = ieuImage);
    virtual void SaveRedoCaptioned(const std::string& caption, TIEUndoSource source = ieuImage);
    virtual void ClearRedo();
    virtual void DropNewestRedo();
    virtual void Redo();
    virtual void RedoAt(int32_t position);
    void DeleteUndoAt(int32_t position);

    // ---- canvas operations
    void Resample(int32_t newWidth, int32_t newHeight, TResampleFilter filter);
    void ResampleTo(TIEBitmap* dest, int32_t newWidth, int32_t newHeight, TResampleFilter filter);
    void Clear();
    // Grey in all three bytes of the selected pixels (an ie24RGB image).
    void ConvertToGray();
    void ImageResize(int32_t newWidth, int32_t newHeight, uint8_t horizAlign, uint8_t vertAlign, int32_t alpha);

    // ---- rotation, mirroring and cropping (processing/pixaprocrotate.cpp)
    // AntialiasMode: 0 three shears, 1 bilinear, 2 bicubic; Background -1: Background().
    // The alpha channel turns along, transparent where the turn uncovers the canvas.
    void Rotate(double Angle, bool Antialias = true, uint8_t AntialiasMode = 0, TColor Background = -1);
    // Direction 0 left to right, 1 top to bottom.
    void Flip(uint8_t Direction);
    // Inclusive corners; the part inside the image is kept; a reversed or wholly outside
    // rectangle, or the whole image, changes nothing (and saves no undo entry).
    void Crop(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Rect holds the inclusive corners (left, top, right, bottom).
    void CropRect(const TRect& Rect);
    // To the bounds of the pixels whose alpha is not 0, without an undo entry.
    void CropTransparent();

    // ---- convolution, blur and shadows (processing/pixaprocfilters.cpp)
    // 3 by 3 convolution of the selected pixels: of an ie8g image, or of each channel of
    // an ie24RGB image.
    void Convolve(const FilterKernel3x3& kernel);
    // Convolve with PredefinedFilters' kernel `index`; nothing for an index outside 0..8.
    void ApplyPredefinedFilter(int32_t index);
    // Gaussian blur of the selected pixels of an ie8g or ie24RGB image.
    void GaussianBlur(double sigma);
    // A soft shadow of the whole image through its alpha channel (see AddSoftShadow in
    // processing/ieshadows.h); the colour is a TColor.
    void AddSoftShadow(double radius, int32_t offsetX, int32_t offsetY, bool enlarge, TColor shadowColor,
                       int32_t intensity);
    // Transparent rounded corners of the whole image.
    void RoundImageCorners(int32_t radiusX, int32_t radiusY);

    // ---- colour reduction (processing/pixaproccolorreduce.cpp)
    // Below 3 colours black and white (threshold at the average grey, or ordered dither),
    // 3..1024 colours through the quantizer keeping ie24RGB; more leaves the image as it is.
    void ConvertTo(int32_t NColors, bool UseThreshold);
    // As ConvertTo; Palette (room for NColors entries) receives the colours used.
    void ConvertToPalette(int32_t NColors, TIERGBPixel* Palette, bool UseThreshold);

    bool AutoUndo = false;
    int32_t UndoLimit = 1;
    bool AutoConvertFormat = true;
    TIELocation UndoLocation = ieFile;
    TIEProgressEvent OnProgress;
    TIEProcNotifyEvent OnFinishWork;
    TIESaveUndoEvent OnSaveUndo;
    // Settings of the preview dialogs, which are not part of this system: stored only.
    TMsgLanguage MsgLanguage = msSystem;
    TPRPreviewsParams PreviewsParams = PRPreviewsParamsDefault;
    TIEPreviewEvent OnPreview;
    TIPDialogParams DialogParams;

protected:
    struct TUndoEntry {
        TIEUndoSource Source = ieuUnknown;
        std::string Caption;
        std::unique_ptr<TIEBitmap> Snapshot;  // ieuImage
        std::unique_ptr<TMemoryStream> Stream;  // every other source
        int32_t UndoTag = -1;                   // the view's layer when the snapshot was taken
    };
    using TUndoList = std::vector<TUndoEntry>;

    TIEBitmap* Image = nullptr;
    std::unique_ptr<TIEBitmap> OwnedImage;
    TBitmap* FrameworkBitmap = nullptr;
    TIEProcView* AttachedView = nullptr;
    TBitmap* AttachedPicture = nullptr;
    TColor ProcBackground = 0;
    TUndoList UndoEntries;  // oldest first
    TUndoList RedoEntries;

private:
    std::unique_ptr<TFont> FPreviewFont;
    void Unregister();
    void NewOwnedImage();
    void TakeViewImage();
    // An entry for source, or one without an object when none can be made.
    bool MakeEntry(TIEUndoSource source, TUndoEntry& entry);
    bool Push(TUndoList& list, TIEUndoSource source, const std::string& caption, bool fireEvent);
    void Restore(TUndoList& list, int32_t position);
};
