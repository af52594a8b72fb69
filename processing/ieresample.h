// Scaling of images: the one entry ResampleBitmap, which picks a path by filter and
// pixel format, and the separable kernel resampler (horizontal pass on one worker per
// processor core, vertical pass on the caller). The alpha channel is scaled alongside.
#pragma once

#include <cstdint>
#include <vector>

#include "core/iebitmap.h"
#include "core/ieworkbitmap.h"
#include "platform/rtl/threads.h"
#include "processing/ieresamplefilters.h"
#include "processing/ieresampleprogress.h"

// Dest must already have the target size (and, for the paths that keep the format, the
// source's pixel format).
void ResampleBitmap(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter,
                    const TIEProgressEvent& OnProgress, TObject* Sender);

void ResampleFiltered(TIEBaseBitmap* Source, TIEBaseBitmap* Dest, TResampleFilter Filter,
                      const TIEProgressEvent& OnProgress, TObject* Sender);

// 8-bit grey to 8-bit grey (also alpha channels); no progress.
void ResampleGray8(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter);

// 1-bit source into an ie1g (projections) or ie24RGB grey destination; no progress.
void Resample1Bit(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter);

// Sets blue, green and red of every pixel of an ie24RGB image whose alpha is 0 to Color
// (0x00RRGGBB), so that hidden pixels do not bleed into visible ones when scaled.
void ColorTransparentPixels(TIEBitmap* Bitmap, uint32_t Color);

// Contribution lists laid out flat for the inner loops: the entries of destination index
// i are Start[i] .. Start[i + 1] - 1; WeightSum[i] is the sum of their weights.
struct TIEFlatContributions {
    std::vector<int32_t> Start;
    std::vector<int32_t> Pixel;
    std::vector<int32_t> Weight;
    std::vector<int32_t> WeightSum;
};

TIEFlatContributions FlattenContributions(const std::vector<TIEContributionList>& lists);

// What every worker of the horizontal pass shares (read-only) and its own progress duty.
struct ResampleJob {
    int32_t ThreadCount = 1;
    int32_t DestWidth = 0;
    const TIEFlatContributions* Contributions = nullptr;
    TIEBaseBitmap* Source = nullptr;
    TIEWorkBitmap* Work = nullptr;
    double ProgressFactor = 0.0;
    TIEProgressEvent OnProgress;
    TObject* Sender = nullptr;
};

class TResampleHorizThread : public TThread {
public:
    // Created suspended; the thread pool starts it.
    TResampleHorizThread(int32_t FirstRow, int32_t RowCount, const ResampleJob& Job, int32_t ThreadIndex);
    // Waits for Execute, which reads the job held here.
    ~TResampleHorizThread() override;

    int32_t FirstRow;
    int32_t RowCount;
    int32_t ThreadIndex;
    ResampleJob Job;

protected:
    void Execute() override;
};
