// The I/O component: the non-visual component through which images enter and leave
// the library. It works on one image container (its own, an attached view's or a
// caller's) and one parameter record, reports progress and completion, and is the
// entry to the PDF writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/iebitmap.h"
#include "core/iepixelhelpers.h"
#include "core/ieprogress.h"
#include "core/iewordtable.h"
#include "io/ieiothread.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/threads.h"
#include "platform/ui/component.h"

class TBitmap;
class TFont;
class TForm;
class TIEView;
class TStream;
struct TIEPDFOutput;

// A set of pixel formats: bit i stands for format i; the empty set allows all.
using TIEPixelFormatSet = uint16_t;
constexpr TIEPixelFormatSet IEPixelFormats(std::initializer_list<TIEPixelFormat> formats)
{
    TIEPixelFormatSet set = 0;
    for (TIEPixelFormat f : formats) set = static_cast<TIEPixelFormatSet>(set | (1u << f));
    return set;
}

enum TIOPreviewsParamsItems : uint8_t { ioppDefaultLockPreview, ioppApplyButton };
using TIOPreviewsParams = uint8_t;  // set of TIOPreviewsParamsItems, bit i = item i

enum TIEDialogsMeasureUnit : uint8_t { ieduInches, ieduCm, ieduSelectableDefInches, ieduSelectableDefCm };

using TIEDoPreviewsEvent = std::function<void(TObject* Sender, bool& Handled)>;
using TIEIOPreviewEvent = std::function<void(TObject* Sender, TForm* PreviewForm)>;
using TIEAcquireBitmapEvent = std::function<void(TObject* Sender, TIEBitmap* ABitmap, bool& Handled)>;

class TPixaIO : public TComponent {
public:
    // owner: the component that frees this one (nil: the caller does).
    explicit TPixaIO(TComponent* owner = nullptr);
    // A component working on the caller's bitmap, which it does not own.
    static std::unique_ptr<TPixaIO> CreateFromBitmap(TIEBitmap* bitmap);
    // Waits for running workers, closes an open PDF output, detaches from the view and
    // frees the container only when it owns it.
    ~TPixaIO() override;
    TPixaIO(const TPixaIO&) = delete;
    TPixaIO& operator=(const TPixaIO&) = delete;

    // The container every operation works on; never nil.
    TIEBitmap* Bitmap() const { return FBitmap; }
    // True exactly when the component created Bitmap and frees it.
    bool OwnsBitmap() const { return FOwnedBitmap != nullptr; }
    // The parameter record of the last load or save.
    TIOParamsVals& Params() { return *FParams; }
    const TIOParamsVals& Params() const { return *FParams; }

    // Attachment to a view: the container becomes the view's image; nil detaches and
    // gives the component a new empty container of its own.
    TIEView* AttachedPixa() const { return FAttachedPixa; }
    void SetAttachedPixa(TIEView* view);
    // Works on a caller's bitmap (not owned) from now on; nil detaches and gives the
    // component a new empty container of its own.
    void SetAttachedBitmap(TIEBitmap* bitmap);
    // Frees an own container and takes the given one without owning it (the own
    // container itself stays owned).
    void ReplaceBitmap(TIEBitmap* bitmap);

    // The attached view's background, else OwnBackground. Writes reach OwnBackground
    // only while no view is attached (a view takes them only with BackgroundToView,
    // and never a thumbnail view).
    TColor Background() const;
    void SetBackground(TColor value);
    bool NativePixelFormat() const { return FParams && FParams->NativePixelFormat != 0; }
    void SetNativePixelFormat(bool value);
    uint8_t MonoConversion() const { return FMonoConversion; }
    void SetMonoConversion(uint8_t value);
    // The font of the save-parameters dialog; setting it copies the given font into the
    // component's own.
    TFont& PreviewFont() { return *FPreviewFont; }
    const TFont& PreviewFont() const { return *FPreviewFont; }
    void SetPreviewFont(const TFont& value);

    // Background, MsgLanguage, PreviewsParams, StreamHeaders, PreviewFont,
    // DialogsMeasureUnit, AutoAdjustDPI, FilteredAdjustDPI, SimplifiedParamsDialogs and
    // NativePixelFormat, by name, for component streams.
    const TPropTable& PublishedProperties() const override;

    // False when there is no container or its format is not in allowed (empty: any).
    bool CheckBitmap(TIEPixelFormatSet allowed = 0);
    // True when the calling thread is one of the component's running workers.
    bool IsWorkerThread() const;
    // Waits until no worker runs; with abortAll the running ones are asked to stop
    // (Aborting is raised, which codecs poll between rows).
    void WaitForWorkers(bool abortAll);

    // A DpiX or DpiY below 2 becomes the library default.
    void SetDefaultDpi();
    // Makes pixels square: the side of the lower resolution is scaled to the higher one
    // (nearest neighbour, or fast linear in 24-bit with FilteredAdjustDPI).
    void AdjustDPI();
    // Passes the record's resolution to an attached single-image view.
    virtual void SyncViewDpi();
    // Gives an attached single-image view the resolution the record took, inside the
    // view's update lock so that it does not repaint; an absent value keeps the view's own.
    void PassDpiToView(std::optional<int32_t> dpiX, std::optional<int32_t> dpiY);
    // Refreshes the attached view (by a posted notice when called on a worker) and
    // tells it that its image changed.
    void UpdateAttachedImage();
    // The framework bitmap behind the container, or nil; and its size, when there is one.
    virtual TBitmap* GetLegacyBitmap();
    virtual bool GetLegacyBitmapSize(int32_t& width, int32_t& height);
    virtual void ClearReservedFlag() { ReservedFlag = 0; }
    // Reports per through the progress hook; returns not Aborting.
    bool AcquireProgress(int32_t per);

    // The progress hook codecs reach through their progress record.
    virtual void DoProgress(TObject* sender, int32_t per);
    // 100 % through the progress hook, then OnFinishWork.
    virtual void DoFinishWork();
    // A progress record for one codec call: this component's hook and abort flag.
    TIEProgressRecord MakeProgressRecord();
    // The steps that end every load: default resolution, AdjustDPI when asked, file name
    // and type into the record, view resolution, view refresh, DoFinishWork.
    struct TIEAfterLoadSteps {
        bool DefaultDpi = true;
        bool AdjustDpi = true;
        bool SyncDpi = true;
    };
    void AfterLoad(const std::string& fileName, int32_t fileType, TIEAfterLoadSteps steps);
    // Runs one step of an operation, typically its codec call. When the step raises:
    // close (when given) releases what the step worked on, Aborting is set so that the
    // finish notice already reports the failure, DoFinishWork runs, and the exception
    // passes on to the caller.
    void RunFinishingOnRaise(const std::function<void()>& step, const std::function<void()>& close = nullptr);

    // Asynchronous mode: true when an operation must be re-run on a worker thread
    // (AsyncMode on, a container that is not the component's own, not already on a
    // worker). The operation then starts a TIEIOThread that calls it again with the
    // same arguments and returns at once.
    bool MustRunOnWorker() const;
    // Runs operation on a new worker registered in the worker list. An exception
    // inside it sets Aborting.
    void RunOnWorker(std::function<void()> operation);

    // Load and save dispatch: by the file's extension, by content, or by format code.
    void LoadFromFileByExtension(const std::string& FileName);
    void LoadFromFileByContent(const std::string& FileName);
    void LoadFromFileFormat(const std::string& FileName, int32_t FileType);
    void LoadFromStreamByContent(TStream& Stream);
    void LoadFromStreamFormat(TStream& Stream, int32_t FileType);
    void LoadFromBuffer(const void* Buffer, int32_t BufferSize, int32_t FileType);
    void SaveToFileByExtension(const std::string& FileName);
    void SaveToStreamFormat(TStream& Stream, int32_t FileType);
    // The image as program text in a new file: Kind 0 a byte-array constant, 1 a
    // hexadecimal list, 2 Base64 lines (each of the FileType encoding), 3 a character
    // picture of a 24-bit image. An empty encoding sets Aborting and writes no array.
    void SaveToSourceArray(const std::string& FileName, int32_t FileType, uint8_t Kind);
    // Parameters only (size, format, resolution); never raise, FileType 0 on failure.
    void ReadParamsFromFile(const std::string& FileName);
    void ReadParamsFromFileFormat(const std::string& FileName, int32_t FileType);
    void ReadParamsFromStream(TStream& Stream);
    void ReadParamsFromStreamFormat(TStream& Stream, int32_t FileType);
    void ReadParamsFromBuffer(const void* Buffer, int32_t BufferSize, int32_t FileType);
    // The per-format operations of the built-in formats, by format code.
    void LoadFormatFromFile(const std::string& FileName, int32_t FileType);
    void LoadFormatFromStream(TStream& Stream, int32_t FileType);
    void SaveFormatToFile(const std::string& FileName, int32_t FileType);
    void SaveFormatToStream(TStream& Stream, int32_t FileType);
    void LoadBMPFromFile(const std::string& FileName) { LoadFormatFromFile(FileName, 5); }
    void LoadJPEGFromFile(const std::string& FileName) { LoadFormatFromFile(FileName, 3); }
    void LoadPNGFromFile(const std::string& FileName) { LoadFormatFromFile(FileName, 8); }
    void LoadBMPFromStream(TStream& Stream) { LoadFormatFromStream(Stream, 5); }
    void LoadJPEGFromStream(TStream& Stream) { LoadFormatFromStream(Stream, 3); }
    void LoadPNGFromStream(TStream& Stream) { LoadFormatFromStream(Stream, 8); }
    void SaveBMPToFile(const std::string& FileName) { SaveFormatToFile(FileName, 5); }
    void SaveJPEGToFile(const std::string& FileName) { SaveFormatToFile(FileName, 3); }
    void SavePNGToFile(const std::string& FileName) { SaveFormatToFile(FileName, 8); }
    void SaveBMPToStream(TStream& Stream) { SaveFormatToStream(Stream, 5); }
    void SaveJPEGToStream(TStream& Stream) { SaveFormatToStream(Stream, 3); }
    void SavePNGToStream(TStream& Stream) { SaveFormatToStream(Stream, 8); }
    // PDF output: a multi-page document opened, filled page by page and written at the
    // close, or a one-page document of the current image. The document file replaces
    // its target only once it was written completely.
    // Creates the output file (EFCreateError when it cannot) and an empty document.
    void OpenPDFOutput(const std::string& fileName);
    // Adds the current image as a page, converting it to 24-bit unless it is 1-bit or
    // 24-bit. Raises Exception without an open document or image; a document that
    // lost a page this way is not written.
    void AddPDFPage();
    // Writes the document and gives the file its name; raises when that fails. The
    // document and file are gone afterwards in every case.
    void ClosePDFOutput();
    // A one-page document; with no image nothing is written and Aborting is set.
    void WritePDFToStream(TStream& stream);
    void SavePDFToStream(TStream& stream);
    void SavePDFToFile(const std::string& fileName);
    bool PDFOutputOpen() const { return PDFOutput != nullptr; }

    // Fields. The dialog settings (MsgLanguage, PreviewsParams, SimplifiedParamsDialogs,
    // DialogsMeasureUnit, PreviewFont, OnDoPreviews, OnIOPreview) are kept for the
    // save-parameters dialog, which is not part of this system.
    TColor OwnBackground = 0;
    TMsgLanguage MsgLanguage = msSystem;
    TIOPreviewsParams PreviewsParams = 0;
    bool SimplifiedParamsDialogs = true;
    TIEDoPreviewsEvent OnDoPreviews;
    TIEIOPreviewEvent OnIOPreview;
    bool BackgroundToView = false;
    bool StreamHeaders = false;
    TIEDialogsMeasureUnit DialogsMeasureUnit = ieduInches;
    bool AutoAdjustDPI = false;
    bool FilteredAdjustDPI = false;
    bool AsyncMode = false;
    int32_t ReservedFlag = 0;
    // Set by a failing operation or a codec; reset at the start of every operation.
    // Atomic because workers, codecs and the caller read and write it concurrently.
    std::atomic<bool> Aborting{false};
    TIEProgressEvent OnProgress;
    TNotifyEvent OnFinishWork;
    TIEAcquireBitmapEvent OnAcquireBitmap;

    // The running workers (TIEIOThread*), touched only under WorkersLock; WorkersDone
    // (auto-reset) is reset when a worker registers and set when the last one leaves.
    TList Workers;
    TEvent WorkersDone{false, false};
    mutable TCriticalSection WorkersLock;

private:
    static void ViewChanged(void* userObject, TIEView* view, int32_t kind);
    void WrapFrameworkBitmap(TBitmap* bitmap);
    // Frees an own container and works on a new, empty one of the component's own.
    void UseNewOwnBitmap();
    void ConvertForPDF();
    void DetachFromView();

    // The framework bitmap that the container mirrors, or nil.
    TBitmap* LegacyGraphic = nullptr;
    // The container in use: FOwnedBitmap's, or a caller's or view's that is never freed here.
    TIEBitmap* FBitmap = nullptr;
    std::unique_ptr<TIEBitmap> FOwnedBitmap;
    TIEView* FAttachedPixa = nullptr;
    void* FViewCallbackHandle = nullptr;
    uint8_t FMonoConversion = 1;
    std::unique_ptr<TFont> FPreviewFont;
    std::unique_ptr<TIOParamsVals> FParams;

    // The open PDF document with its output file; nil while none is open.
    struct TIEPDFOutputDeleter {
        void operator()(TIEPDFOutput* output) const;
    };
    std::unique_ptr<TIEPDFOutput, TIEPDFOutputDeleter> PDFOutput;
};

// The same square-pixel computation as TPixaIO::AdjustDPI for any container: a new
// container whose pixels (and alpha channel) are resampled so that both resolutions of
// Params become equal, Params' size and resolution (through the resolution setters)
// updated to match; nil, and Params unchanged, when there is nothing to do or the new
// size cannot be allocated. With Filtered the given container is converted to ie24RGB
// and resampled with a fast linear filter, else nearest neighbour in its own format.
std::unique_ptr<TIEBitmap> AdjustBitmapDPI(TIEBitmap* Bitmap, TIOParamsVals& Params, bool Filtered);
