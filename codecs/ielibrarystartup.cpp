#include "codecs/ielibrarystartup.h"

#include <iterator>

#include "codecs/tiff/ccitt.h"
#include "core/iebitmap.h"
#include "core/ieblendops.h"
#include "core/ieconvertcmyk.h"
#include "core/iefilebuffer.h"
#include "core/ieicc.h"
#include "core/iepixelhelpers.h"
#include "core/iesysinfo.h"
#include "core/iewordtable.h"
#include "io/iecolorlayoutrows.h"
#include "io/iefileformats.h"
#include "io/ioparams.h"
#include "platform/rtl/threads.h"
#include "platform/ui/clipbrd.h"
#include "processing/ieconvolve.h"
#include "processing/iepixformathelpers.h"
#include "processing/iequantizer.h"

std::string StaticInitMarker;
int32_t StaticInitCount = 0;
std::function<void(const char* Step)> OnStaticInitStep;
uint32_t PixaRawClipboardFormat = 0;
uint32_t PixaVectClipboardFormat = 0;
uint32_t PixaTextMemoClipboardFormat = 0;

namespace {

constexpr char Marker[] = "STATICINIT";

// Serialises start-up and shut-down. It lives as long as the program, so that a call
// racing with the last shut-down never meets a deleted lock.
TCriticalSection& StaticInitLock()
{
    static TCriticalSection Lock;
    return Lock;
}

// 1. The antialiased canvas: its module is not built yet; nothing to set.
void InitGdiPlusUnit() {}
void DoneGdiPlusUnit() {}

// 2. Shared definitions.
void InitDefsUnit()
{
    IEGrayWeightR = 21;
    IEGrayWeightG = 71;
    IEGrayWeightB = 8;
}

// The word table goes with the library: a new start-up fills it again.
void FinalizeDefsUnit()
{
    for (TDialogWordRow& Row : DialogWordTable)
        for (std::string& Word : Row) std::string().swap(Word);
}

// 3. Core utilities.
void InitUtilsUnit()
{
    ProcessorCoreCountCache = -1;
    WindowsVersionKind = GetWindowsVersionKind();
    IsNTPlatform = WindowsVersionKind > 2;
    FillAllDialogWords();
    IEMemoryThresholdOverride = -1;
    IEAllowFileFallback = true;
    IEAllowSegments = true;
    UnloadSystemICM();
    BuildCosineBlendTable();
}

void FinalizeUtilsUnit() { UnloadSystemICM(); }

// 4. JPEG 2000 codec: not built yet.
void InitJPEG2000Codec() {}
void DoneJPEG2000Codec() {}

// 5. Vector objects: of them only the clipboard format exists (not the editor's
// shortcuts nor the global list).
void InitVectorUnit() { PixaVectClipboardFormat = RegisterClipboardFormat("PIXA VECT"); }
void DoneVectorUnit() {}

// 6. The I/O component's globals. Not built yet: the LZW coders (their default hooks
// stay nil), URL download, AVI files, plug-ins, the metafile size limit.
void InitImageIOUnit()
{
    IETempDirectory.clear();
    BuildFileFormatTable();
    ConvertPixelRow = ConvertPixelRowByLayout;
    ColorManagementEnabled = false;
    IEQuantizerMethod = -1;
    IEQuantizerQuality = -1;
    CMYKThroughICC = true;
}

void FinalizeImageIOUnit()
{
    FreeCMYKTransforms();
    FreeFileFormatTable();
}

// 7. Processing.
void PixaProcStartup()
{
    BuildMonoExpandTable();
    BuildPredefinedFilters();
    PixaRawClipboardFormat = RegisterClipboardFormat("PIXA RAW FORMAT");
}
void PixaProcShutdown() { FreePredefinedFilters(); }

// 8. The single-image view's globals: of them only the default image resolution exists.
void InitPixaViewUnit()
{
    DefaultImageDpiX = 300;
    DefaultImageDpiY = 300;
}

void DonePixaViewUnit() {}

// 10. The text editor: its clipboard format. 11. The preset images: not built yet.
void InitTextEditorUnit() { PixaTextMemoClipboardFormat = RegisterClipboardFormat("PIXA TEXTMEMO"); }
void DoneTextEditorUnit() {}
void InitPresetImagesUnit() {}
void DonePresetImagesUnit() {}

struct TStaticInitStep {
    const char* StartupName;
    void (*Startup)();
    const char* ShutdownName;
    void (*Shutdown)();
};

#define STEP(Start, Stop) {#Start, Start, #Stop, Stop}
const TStaticInitStep Steps[] = {
    STEP(InitGdiPlusUnit, DoneGdiPlusUnit),
    STEP(InitDefsUnit, FinalizeDefsUnit),
    STEP(InitUtilsUnit, FinalizeUtilsUnit),
    STEP(InitJPEG2000Codec, DoneJPEG2000Codec),
    STEP(InitVectorUnit, DoneVectorUnit),
    STEP(InitImageIOUnit, FinalizeImageIOUnit),
    STEP(PixaProcStartup, PixaProcShutdown),
    STEP(InitPixaViewUnit, DonePixaViewUnit),
    STEP(InitCCITTCodec, DoneCCITTCodec),
    STEP(InitTextEditorUnit, DoneTextEditorUnit),
    STEP(InitPresetImagesUnit, DonePresetImagesUnit),
};
#undef STEP

// Holds the lock for a scope; an exception of a step passes on with the lock left.
class TLockScope {
public:
    explicit TLockScope(TCriticalSection& Lock) : FLock(Lock) { FLock.Enter(); }
    ~TLockScope() { FLock.Leave(); }
    TLockScope(const TLockScope&) = delete;
    TLockScope& operator=(const TLockScope&) = delete;

private:
    TCriticalSection& FLock;
};

void Run(const char* Name, void (*Step)())
{
    if (OnStaticInitStep) OnStaticInitStep(Name);
    Step();
}

}  // namespace

void InitImageLibrary()
{
    if (StaticInitMarker != Marker) {
        StaticInitMarker = Marker;
        StaticInitCount = 0;
    }
    TLockScope Lock(StaticInitLock());
    if (StaticInitCount == 0)
        for (const TStaticInitStep& S : Steps) Run(S.StartupName, S.Startup);
    ++StaticInitCount;
}

void FinalizeImageLibrary()
{
    if (StaticInitMarker != Marker) return;
    TLockScope Lock(StaticInitLock());
    // A start-up whose step raised did not count: nothing to match.
    if (StaticInitCount <= 0 || --StaticInitCount != 0) return;
    for (auto S = std::rbegin(Steps); S != std::rend(Steps); ++S) Run(S->ShutdownName, S->Shutdown);
    StaticInitMarker.clear();
}
