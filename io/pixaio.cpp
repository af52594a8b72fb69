/*
 * Manages the I/O component's working container, its attachment to a view, its worker threads and
 * its progress and finish notices. FBitmap always points at the container in use: a container the
 * component owns through FOwnedBitmap, a caller's bitmap, or an attached view's image.
 * LegacyGraphic marks a framework bitmap that an own container mirrors. Attaching a view registers
 * ViewChanged, which follows the view's image and resolution and lets go of the view when it is
 * destroyed. Progress and finish notices raised on a worker are posted to a view that has a parent
 * window, and are called directly otherwise.
 */
#include "io/pixaio.h"

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

#include "views/ieview.h"

TPixaIO::TPixaIO(TComponent* owner) : TComponent(owner), FPreviewFont(std::make_unique<TFont>())
{
    // The own container is created here, so Bitmap() is non-nil from construction on.
    UseNewOwnBitmap();
    FParams = std::make_unique<TIOParamsVals>(this);
}

std::unique_ptr<TPixaIO> TPixaIO::CreateFromBitmap(TIEBitmap* bitmap)
{
    // With no owner, the returned unique_ptr alone frees the component.
    auto io = std::make_unique<TPixaIO>(nullptr);
    io->SetAttachedBitmap(bitmap);
    return io;
}

TPixaIO::~TPixaIO()
{
    // Waits without aborting, so running workers complete before the output and the container they
    // use are torn down.
    WaitForWorkers(false);
    try {
        ClosePDFOutput();
    } catch (...) {
        // A destructor cannot report a failed write; the document is dropped.
    }
    DetachFromView();
    FParams.reset();
}

void TPixaIO::DetachFromView()
{
    // The handle is already cleared when the view reported its own destruction, so a view that is
    // gone is never called.
    if (FAttachedPixa && FViewCallbackHandle) FAttachedPixa->UnregisterChangeCallback(FViewCallbackHandle);
    FViewCallbackHandle = nullptr;
    FAttachedPixa = nullptr;
}

void TPixaIO::ReplaceBitmap(TIEBitmap* bitmap)
{
    // Clearing LegacyGraphic stops CheckBitmap from re-attaching a framework bitmap to a container
    // that no longer mirrors it.
    LegacyGraphic = nullptr;
    // Passing the own container keeps it owned. Any other bitmap frees the own container, and
    // OwnsBitmap becomes false.
    if (FOwnedBitmap.get() != bitmap) FOwnedBitmap.reset();
    FBitmap = bitmap;
}

void TPixaIO::UseNewOwnBitmap()
{
    LegacyGraphic = nullptr;
    // The assignment frees any earlier own container.
    FOwnedBitmap = std::make_unique<TIEBitmap>();
    FBitmap = FOwnedBitmap.get();
}

void TPixaIO::SetAttachedPixa(TIEView* view)
{
    // The old view's callback is unregistered before a new one is registered.
    DetachFromView();
    if (!view) {
        UseNewOwnBitmap();
        return;
    }
    // A view with a library image is used directly. A view that has only a framework bitmap is
    // mirrored in a new own container.
    if (TIEBitmap* image = view->GetImageBitmap())
        ReplaceBitmap(image);
    else
        WrapFrameworkBitmap(view->GetFrameworkBitmap());
    FAttachedPixa = view;
    FViewCallbackHandle = view->RegisterChangeCallback(&TPixaIO::ViewChanged, this);
}

void TPixaIO::WrapFrameworkBitmap(TBitmap* bitmap)
{
    // A view that keeps only a framework bitmap: an own container mirrors it.
    UseNewOwnBitmap();
    // Set after UseNewOwnBitmap, because that call clears it.
    LegacyGraphic = bitmap;
    if (bitmap) FBitmap->AttachTBitmap(bitmap, false);
}

void TPixaIO::ViewChanged(void* userObject, TIEView* view, int32_t kind)
{
    auto* self = static_cast<TPixaIO*>(userObject);
    if (kind == ievcDestroying) {
        // The view frees its registrations and its image: keep no pointer into it.
        self->FViewCallbackHandle = nullptr;
        self->FAttachedPixa = nullptr;
        // A component that used the view's image falls back to a new empty container. A container
        // it already owns is kept.
        if (!self->OwnsBitmap()) self->UseNewOwnBitmap();
        return;
    }
    // The view may have swapped its image: a different library image is taken over.
    if (TIEBitmap* image = view->GetImageBitmap()) {
        if (image != self->FBitmap) self->ReplaceBitmap(image);
    } else if (self->OwnsBitmap()) {
        // A view with only a framework bitmap is re-wrapped, but only while the component owns its
        // container.
        self->WrapFrameworkBitmap(view->GetFrameworkBitmap());
    }
    // The record follows the view's resolution on every notice that is not a destruction.
    self->FParams->SetDpiX(view->DpiX());
    self->FParams->SetDpiY(view->DpiY());
}

void TPixaIO::SetAttachedBitmap(TIEBitmap* bitmap)
{
    DetachFromView();
    if (bitmap) {
        ReplaceBitmap(bitmap);
        return;
    }
    // Without a bitmap the component works on a new container of its own, never on the
    // image of a view it no longer follows.
    UseNewOwnBitmap();
}

TColor TPixaIO::Background() const
{
    return FAttachedPixa ? FAttachedPixa->Background() : OwnBackground;
}

void TPixaIO::SetBackground(TColor value)
{
    if (!FAttachedPixa)
        OwnBackground = value;
    else if (BackgroundToView && !FAttachedPixa->IsMultiImageView())
        FAttachedPixa->SetBackground(value);
}

void TPixaIO::SetNativePixelFormat(bool value)
{
    if (FParams) FParams->NativePixelFormat = value ? 1 : 0;
}

void TPixaIO::SetPreviewFont(const TFont& value) { FPreviewFont->Assign(value); }

void TPixaIO::SetMonoConversion(uint8_t value)
{
    FMonoConversion = value;
    if (FBitmap) FBitmap->MonoConversion = value;
}

bool TPixaIO::CheckBitmap(TIEPixelFormatSet allowed)
{
    if (!FBitmap) return false;
    // Size and format follow a framework bitmap that may have changed behind our back.
    if (LegacyGraphic) FBitmap->AttachTBitmap(LegacyGraphic, false);
    if (allowed == 0) return true;
    // Bit f of allowed stands for format f. With a format whose value is 3, IEPixelFormats({that
    // format}) is 0b1000, and 0b1000 >> 3 & 1 is 1, so the test passes.
    return ((allowed >> FBitmap->GetPixelFormat()) & 1u) != 0;
}

bool TPixaIO::IsWorkerThread() const
{
    const TThreadID self = GetCurrentThreadId();
    // Workers is read under WorkersLock, the same lock that guards its changes.
    WorkersLock.Enter();
    bool found = false;
    for (Integer i = 0; i < Workers.Count() && !found; ++i)
        found = static_cast<const TIEIOThread*>(Workers[i])->ThreadId == self;
    WorkersLock.Leave();
    return found;
}

void TPixaIO::WaitForWorkers(bool abortAll)
{
    for (;;) {
        WorkersLock.Enter();
        if (abortAll) Aborting = true;
        const Integer count = Workers.Count();
        if (count == 0) {
            // The event is auto-reset: one waiter consumed the last worker's signal, so
            // it is passed on to any other thread waiting here.
            WorkersDone.SetEvent();
        }
        WorkersLock.Leave();
        if (count == 0) return;
        // The loop re-checks the count after every wake, because each departing worker can signal
        // while others still run.
        WorkersDone.WaitFor(INFINITE);
    }
}

bool TPixaIO::MustRunOnWorker() const
{
    // Work on the component's own container always runs synchronously, even in AsyncMode.
    return AsyncMode && !OwnsBitmap() && !IsWorkerThread();
}

void TPixaIO::RunOnWorker(std::function<void()> operation)
{
    TIEIOThread::StartBound(this, std::move(operation));
}

void TPixaIO::SetDefaultDpi()
{
    if (FParams->DpiX < 2) FParams->SetDpiX(DefaultImageDpiX);
    if (FParams->DpiY < 2) FParams->SetDpiY(DefaultImageDpiY);
}

void TPixaIO::SyncViewDpi()
{
    if (!FAttachedPixa || !FAttachedPixa->IsSingleImageView()) return;
    // The update lock and the quiet unlock set the resolution without a repaint.
    FAttachedPixa->LockUpdate();
    FAttachedPixa->SetDpi(FParams->DpiX, FParams->DpiY);
    FAttachedPixa->UnlockUpdateQuiet();
}

void TPixaIO::UpdateAttachedImage()
{
    // Alpha is flattened onto white before the mirrored framework bitmap is marked modified or
    // shown.
    if (LegacyGraphic) FBitmap->RemoveAlpha(false, clWhite);
    if (!FAttachedPixa) {
        if (LegacyGraphic) LegacyGraphic->SetModified(true);
        return;
    }
    // On a worker, the refresh is posted as IEM_UPDATE so that the view repaints on its own
    // thread.
    if (FAttachedPixa->HasParentWindow() && IsWorkerThread())
        FAttachedPixa->PostViewMessage(IEM_UPDATE, 0, 0);
    else
        FAttachedPixa->RefreshView();
    FAttachedPixa->NotifyImageChanged();
}

TBitmap* TPixaIO::GetLegacyBitmap()
{
    // When the container's pixels live in a framework bitmap, that bitmap is returned. Otherwise
    // the mirrored one, which may be nil.
    return FBitmap && FBitmap->Location == ieTBitmap ? FBitmap->GetFrameworkBitmap() : LegacyGraphic;
}

bool TPixaIO::GetLegacyBitmapSize(int32_t& width, int32_t& height)
{
    TBitmap* legacy = GetLegacyBitmap();
    if (!legacy) return false;
    width = legacy->Width();
    height = legacy->Height();
    return true;
}

bool TPixaIO::AcquireProgress(int32_t per)
{
    DoProgress(this, per);
    return !Aborting;
}

void TPixaIO::DoProgress(TObject* sender, int32_t per)
{
    if (!OnProgress) return;
    if (FAttachedPixa && FAttachedPixa->HasParentWindow() && IsWorkerThread())
        FAttachedPixa->PostViewMessage(IEM_PROGRESS, static_cast<uintptr_t>(per), 0);
    else
        OnProgress(sender, per);
}

void TPixaIO::DoFinishWork()
{
    // 100 % is reported first, whether or not OnFinishWork is set and even after a failure.
    DoProgress(this, 100);
    if (!OnFinishWork) return;
    if (FAttachedPixa && FAttachedPixa->HasParentWindow() && IsWorkerThread())
        FAttachedPixa->PostViewMessage(IEM_FINISHWORK, 0, 0);
    else
        OnFinishWork(this);
}

TIEProgressRecord TPixaIO::MakeProgressRecord()
{
    TIEProgressRecord record;
    // The hook captures this, so the record must not outlive the component.
    record.OnProgress = [this](TObject* sender, int32_t per) { DoProgress(sender, per); };
    record.Sender = this;
    // Through this pointer a codec sees abort requests and can raise the flag itself.
    record.AbortFlag = &Aborting;
    return record;
}

void TPixaIO::AfterLoad(const std::string& fileName, int32_t fileType, TIEAfterLoadSteps steps)
{
    // AdjustDPI runs before SyncViewDpi, so the view receives the squared resolution. A raise here
    // still gives exactly one DoFinishWork before it propagates.
    RunFinishingOnRaise([&] {
        if (steps.DefaultDpi) SetDefaultDpi();
        if (steps.AdjustDpi && AutoAdjustDPI) AdjustDPI();
        FParams->FileName = fileName;
        FParams->FileType = fileType;
        if (steps.SyncDpi) SyncViewDpi();
        UpdateAttachedImage();
    });
    DoFinishWork();
}

void TPixaIO::RunFinishingOnRaise(const std::function<void()>& step, const std::function<void()>& close)
{
    try {
        step();
    } catch (...) {
        if (close) close();
        // Aborting is set before DoFinishWork, so finish handlers already see the failure.
        Aborting = true;
        DoFinishWork();
        throw;
    }
}

