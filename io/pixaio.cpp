#include "io/pixaio.h"

#include "views/ieview.h"

TPixaIO::TPixaIO(TComponent* owner) : FOwner(owner)
{
    FBitmap = new TIEBitmap();
    FOwnsBitmap = true;
    FParams = std::make_unique<TIOParamsVals>(this);
}

std::unique_ptr<TPixaIO> TPixaIO::CreateFromBitmap(TIEBitmap* bitmap)
{
    auto io = std::make_unique<TPixaIO>(nullptr);
    io->SetAttachedBitmap(bitmap);
    return io;
}

TPixaIO::~TPixaIO()
{
    WaitForWorkers(false);
    DetachFromView();
    FParams.reset();
    if (FOwnsBitmap) delete FBitmap;
}

void TPixaIO::DetachFromView()
{
    if (FAttachedPixa && FViewCallbackHandle) FAttachedPixa->UnregisterChangeCallback(FViewCallbackHandle);
    FViewCallbackHandle = nullptr;
    FAttachedPixa = nullptr;
}

void TPixaIO::ReplaceBitmap(TIEBitmap* bitmap)
{
    if (FOwnsBitmap && FBitmap != bitmap) delete FBitmap;
    FOwnsBitmap = false;
    FBitmap = bitmap;
}

void TPixaIO::SetAttachedPixa(TIEView* view)
{
    DetachFromView();
    if (!view) {
        ReplaceBitmap(new TIEBitmap());
        FOwnsBitmap = true;
        return;
    }
    TIEBitmap* image = view->GetImageBitmap();
    if (image) {
        ReplaceBitmap(image);
    } else {
        // A view that keeps only a framework bitmap: work on an own, empty container
        // until the view has an image of the library's kind.
        ReplaceBitmap(new TIEBitmap());
        FOwnsBitmap = true;
    }
    FAttachedPixa = view;
    FViewCallbackHandle = view->RegisterChangeCallback(&TPixaIO::ViewChanged, this);
}

void TPixaIO::ViewChanged(void* userObject, TIEView* view, int32_t kind)
{
    auto* self = static_cast<TPixaIO*>(userObject);
    if (kind == ievcDestroying) {
        // The view frees its registrations and its image: keep no pointer into it.
        self->FViewCallbackHandle = nullptr;
        self->FAttachedPixa = nullptr;
        if (!self->FOwnsBitmap) {
            self->FBitmap = new TIEBitmap();
            self->FOwnsBitmap = true;
        }
        return;
    }
    if (TIEBitmap* image = view->GetImageBitmap(); image && image != self->FBitmap) self->ReplaceBitmap(image);
    self->FParams->SetDpiX(view->DpiX());
    self->FParams->SetDpiY(view->DpiY());
}

void TPixaIO::SetAttachedBitmap(TIEBitmap* bitmap)
{
    if (!bitmap && FAttachedPixa) {
        DetachFromView();
        return;
    }
    DetachFromView();
    if (!bitmap) {
        ReplaceBitmap(new TIEBitmap());
        FOwnsBitmap = true;
        return;
    }
    ReplaceBitmap(bitmap);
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

void TPixaIO::SetMonoConversion(uint8_t value)
{
    FMonoConversion = value;
    if (FBitmap) FBitmap->MonoConversion = value;
}

bool TPixaIO::CheckBitmap(TIEPixelFormatSet allowed)
{
    if (!FBitmap) return false;
    if (allowed == 0) return true;
    return ((allowed >> FBitmap->GetPixelFormat()) & 1u) != 0;
}

bool TPixaIO::IsWorkerThread() const
{
    std::lock_guard<std::mutex> lock(WorkersLock);
    const auto self = std::this_thread::get_id();
    for (const auto& id : Workers)
        if (id == self) return true;
    return false;
}

void TPixaIO::WaitForWorkers(bool abortAll)
{
    std::unique_lock<std::mutex> lock(WorkersLock);
    if (abortAll && !Workers.empty()) Aborting = true;
    WorkersDone.wait(lock, [this] { return Workers.empty(); });
}

bool TPixaIO::MustRunOnWorker() const
{
    return AsyncMode && !FOwnsBitmap && !IsWorkerThread();
}

void TPixaIO::RunOnWorker(std::function<void()> operation)
{
    // The lock is held while the thread starts, so that it is in the list before its
    // body runs and before anybody can wait for the list to empty.
    std::lock_guard<std::mutex> lock(WorkersLock);
    std::thread worker([this, operation = std::move(operation)] {
        {
            std::lock_guard<std::mutex> started(WorkersLock);
        }
        try {
            operation();
        } catch (...) {
            Aborting = true;
        }
        std::lock_guard<std::mutex> done(WorkersLock);
        std::erase(Workers, std::this_thread::get_id());
        if (Workers.empty()) WorkersDone.notify_all();
    });
    Workers.push_back(worker.get_id());
    worker.detach();
}

void TPixaIO::SetDefaultDpi()
{
    if (FParams->DpiX < 2) FParams->SetDpiX(DefaultImageDpiX);
    if (FParams->DpiY < 2) FParams->SetDpiY(DefaultImageDpiY);
}

void TPixaIO::SyncViewDpi()
{
    if (!FAttachedPixa || !FAttachedPixa->IsSingleImageView()) return;
    FAttachedPixa->LockUpdate();
    FAttachedPixa->SetDpi(FParams->DpiX, FParams->DpiY);
    FAttachedPixa->UnlockUpdateQuiet();
}

void TPixaIO::UpdateAttachedImage()
{
    if (!FAttachedPixa) return;
    if (FAttachedPixa->HasParentWindow() && IsWorkerThread())
        FAttachedPixa->PostViewMessage(IEM_UPDATE, 0, 0);
    else
        FAttachedPixa->RefreshView();
    FAttachedPixa->NotifyImageChanged();
}

TBitmap* TPixaIO::GetLegacyBitmap()
{
    return nullptr;
}

bool TPixaIO::GetLegacyBitmapSize(int32_t& width, int32_t& height)
{
    // No framework bitmap is mirrored yet: views and framework images that keep only a
    // framework bitmap get an own container (SetAttachedPixa).
    (void)width;
    (void)height;
    return false;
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
    record.OnProgress = [this](TObject* sender, int32_t per) { DoProgress(sender, per); };
    record.Sender = this;
    record.AbortFlag = &Aborting;
    return record;
}

void TPixaIO::AfterLoad(const std::string& fileName, int32_t fileType, TIEAfterLoadSteps steps)
{
    try {
        if (steps.DefaultDpi) SetDefaultDpi();
        (void)steps.AdjustDpi;  // AdjustDPI joins when the resamplers are in place
        FParams->FileName = fileName;
        FParams->FileType = fileType;
        if (steps.SyncDpi) SyncViewDpi();
        UpdateAttachedImage();
    } catch (...) {
        DoFinishWork();
        throw;
    }
    DoFinishWork();
}
