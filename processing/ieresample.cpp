/*
 * Scales images by filter and pixel format. ResampleBitmap copies equal sizes, sends rfNone to
 * nearest neighbour and 1-bit sources to Resample1Bit, and passes the rest to ResampleFiltered.
 * ResampleFiltered hands bilinear, bicubic, fast linear and projection filters to the special
 * resamplers, and converts other formats to 24-bit RGB for the kernel path. Kernel filters run in
 * two passes over flat contribution lists: a horizontal pass into a work bitmap of destination
 * width and source height, then a vertical pass into the destination. The 24-bit horizontal pass
 * is split into row bands across worker threads that each copy one job, while the vertical pass
 * and the grey paths run on the calling thread.
 */
#include "processing/ieresample.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/iesysutils.h"
#include "platform/rtl/sysutils.h"
#include "processing/iespecialresamplers.h"

// Concatenates the per-index lists so the inner loops walk plain arrays. Start gets one more entry
// than there are lists, so Start[i + 1] ends list i. Lists of sizes 3 and 2 give Start {0, 3, 5},
// five Pixel and Weight entries and two sums. An empty list yields equal neighbouring starts and a
// weight sum of 0, which the dividers treat as 256.
TIEFlatContributions FlattenContributions(const std::vector<TIEContributionList>& lists)
{
    TIEFlatContributions flat;
    flat.Start.reserve(lists.size() + 1);
    flat.WeightSum.reserve(lists.size());
    flat.Start.push_back(0);
    for (const TIEContributionList& list : lists) {
        int32_t sum = 0;
        for (const TIEContribution& c : list) {
            flat.Pixel.push_back(c.Pixel);
            flat.Weight.push_back(c.Weight);
            sum += c.Weight;
        }
        flat.WeightSum.push_back(sum);
        flat.Start.push_back(static_cast<int32_t>(flat.Pixel.size()));
    }
    return flat;
}

namespace {

// A weighted sum divided by its weight sum (256 for a zero sum), truncated toward zero and
// clamped to a byte. Negative sums end at 0 either way, so only positive ones divide.
inline uint8_t DivideClamp(int32_t sum, int32_t weightSum)
{
    if (sum <= 0) return 0;
    const int32_t q = sum / (weightSum == 0 ? 256 : weightSum);
    // With a weight sum of 256, a sum of 70000 gives 273, clamped to 255, and a sum of 255 gives
    // 0.
    return static_cast<uint8_t>(q > 255 ? 255 : q);
}

// Horizontal pass over rows first..first+count-1 of `channels`-byte pixels.
void HorizontalRows(const ResampleJob& job, int32_t first, int32_t count, int32_t channels,
                    int32_t threadIndex)
{
    // Pixel indices come from BuildContributionLists over the source width, already mirrored and
    // clamped into it, so they are used here without a check.
    const TIEFlatContributions& c = *job.Contributions;
    TIEResampleProgress progress(job.OnProgress, job.Sender);
    for (int32_t y = first; y < first + count; ++y) {
        const uint8_t* src = RowOf(job.Source, y);
        uint8_t* out = job.Work->GetScanline(y);
        for (int32_t i = 0; i < job.DestWidth; ++i) {
            const int32_t begin = c.Start[i], end = c.Start[i + 1];
            const int32_t wsum = c.WeightSum[i];
            // In the 3-byte case each entry's index is multiplied by 3, and the three bytes are
            // summed separately in their memory order.
            if (channels == 3) {
                int32_t sb = 0, sg = 0, sr = 0;
                for (int32_t e = begin; e < end; ++e) {
                    const uint8_t* p = src + 3 * c.Pixel[e];
                    const int32_t w = c.Weight[e];
                    sb += w * p[0];
                    sg += w * p[1];
                    sr += w * p[2];
                }
                out[3 * i] = DivideClamp(sb, wsum);
                out[3 * i + 1] = DivideClamp(sg, wsum);
                out[3 * i + 2] = DivideClamp(sr, wsum);
            } else {
                int32_t s = 0;
                for (int32_t e = begin; e < end; ++e) s += c.Weight[e] * src[c.Pixel[e]];
                out[i] = DivideClamp(s, wsum);
            }
        }
        // Only worker 0 reports, and it multiplies its row by the thread count to estimate the
        // whole pass. With sh 100, dh 100 and four threads the factor is 100 / 200.5; its last
        // row, y = 24, reports 97 x 0.4988, truncated to 48, so this pass covers roughly the first
        // half of the range.
        if (threadIndex == 0 && progress.Assigned())
            progress.ReportChanged(static_cast<int32_t>((y * job.ThreadCount + 1) * job.ProgressFactor));
    }
}

// Vertical pass from the work rows into dest; samplesPerRow = width x channels.
// `writeRow` receives each finished row of samples.
template <typename WriteRow>
void VerticalPass(const TIEWorkBitmap& work, int32_t sourceHeight, int32_t destHeight, int32_t samplesPerRow,
                  TResampleFilter filter, WriteRow writeRow, TIEResampleProgress* progress, double factor)
{
    // The vertical lists are built here from the source and destination heights, so each entry
    // names a row of the work bitmap.
    const TIEFlatContributions c = FlattenContributions(BuildContributionLists(sourceHeight, destHeight, filter));
    std::vector<int32_t> acc(samplesPerRow);
    std::vector<uint8_t> out(samplesPerRow);
    for (int32_t k = 0; k < destHeight; ++k) {
        // acc is reset per destination row because it accumulates every entry of that row's list.
        std::fill(acc.begin(), acc.end(), 0);
        for (int32_t e = c.Start[k]; e < c.Start[k + 1]; ++e) {
            const uint8_t* row = work.GetScanline(std::clamp(c.Pixel[e], 0, sourceHeight - 1));
            const int32_t w = c.Weight[e];
            int32_t* a = acc.data();
            for (int32_t x = 0; x < samplesPerRow; ++x) a[x] += w * row[x];
        }
        const int32_t wsum = c.WeightSum[k] == 0 ? 256 : c.WeightSum[k];
        const double divisor = wsum;
        for (int32_t x = 0; x < samplesPerRow; ++x) {
            const int32_t v = acc[x];
            // Exact: the quotient of two integers of this size never rounds across an integer.
            const int32_t q = v <= 0 ? 0 : static_cast<int32_t>(v / divisor);
            out[x] = static_cast<uint8_t>(q > 255 ? 255 : q);
        }
        writeRow(k, out.data());
        // Continues from the horizontal pass by adding the source height. With sh = dh = 100 the
        // last row reports 200 x 100 / 200.5, truncated to 99; the extra 0.5 in the factor keeps
        // every report below 100.
        if (progress && progress->Assigned())
            progress->ReportChanged(static_cast<int32_t>((sourceHeight + k + 1) * factor));
    }
}

TIEBitmap* AsIEBitmap(TIEBaseBitmap* image)
{
    auto* bitmap = dynamic_cast<TIEBitmap*>(image);
    // Throws EInvalidCast for any other bitmap class, so the special resamplers below only ever
    // receive a TIEBitmap.
    if (!bitmap) throw EInvalidCast("Invalid class typecast");
    return bitmap;
}

// The 24-bit kernel path: threaded horizontal pass, vertical pass on this thread.
void Kernel24(TIEBaseBitmap* source, TIEBaseBitmap* dest, TResampleFilter filter,
              const TIEProgressEvent& onProgress, TObject* sender)
{
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const int32_t dw = dest->GetWidth(), dh = dest->GetHeight();
    // Returns without writing when the destination is empty or not 24 bits. The source is read as
    // 3-byte pixels, which ResampleFiltered provides by converting first.
    if (dw < 1 || dh < 1 || dest->GetBitCount() != 24) return;

    const TIEFlatContributions horizontal = FlattenContributions(BuildContributionLists(sw, dw, filter));
    // Destination width but source height: the horizontal pass fills it and the vertical pass
    // reads it.
    TIEWorkBitmap work(dw, sh, 24);

    ResampleJob job;
    job.DestWidth = dw;
    // Each thread copies the job, but this pointer still refers to horizontal on this frame, which
    // outlives the pool's block.
    job.Contributions = &horizontal;
    job.Source = source;
    job.Work = &work;
    job.ProgressFactor = 100.0 / (sh + dh + 0.5);
    job.OnProgress = onProgress;
    job.Sender = sender;

    // Rows of a file-stored image are fetched through shared state: one worker then.
    auto* sourceBitmap = dynamic_cast<TIEBitmap*>(source);
    const int32_t n = (sourceBitmap && sourceBitmap->Location == ieFile) ? 1 : std::max(GetProcessorCoreCount(), 1);
    job.ThreadCount = n;
    const int32_t band = sh / n;
    {
        TIEThreadPool pool;
        for (int32_t i = 0; i < n; ++i) {
            // The last band takes the remainder: 10 rows over 4 threads give 2, 2, 2 and 4. With
            // fewer rows than threads, band is 0 and the last worker does every row.
            const int32_t count = i == n - 1 ? sh - (n - 1) * band : band;
            pool.Add(std::make_unique<TResampleHorizThread>(i * band, count, job, i));
        }
        pool.WaitAll();
    }

    TIEResampleProgress progress(onProgress, sender);
    // Each destination row receives dw x 3 bytes, the width the vertical pass produced.
    VerticalPass(work, sh, dh, dw * 3, filter,
                 [dest, dw](int32_t k, const uint8_t* row) { std::memcpy(RowOf(dest, k), row, static_cast<size_t>(dw) * 3); },
                 &progress, job.ProgressFactor);
}

// One-channel kernel passes on this thread; `fetch` fills a row of source samples.
template <typename Fetch, typename WriteRow>
void KernelGray(int32_t sw, int32_t sh, int32_t dw, int32_t dh, TResampleFilter filter, Fetch fetch,
                WriteRow writeRow)
{
    // The same two passes as Kernel24, with one byte per sample and no threads or progress. fetch
    // lets callers unpack their own source format into a byte row first.
    const TIEFlatContributions horizontal = FlattenContributions(BuildContributionLists(sw, dw, filter));
    TIEWorkBitmap work(dw, sh, 8);
    std::vector<uint8_t> samples(sw);
    for (int32_t y = 0; y < sh; ++y) {
        fetch(y, samples.data());
        uint8_t* out = work.GetScanline(y);
        for (int32_t i = 0; i < dw; ++i) {
            int32_t s = 0;
            for (int32_t e = horizontal.Start[i]; e < horizontal.Start[i + 1]; ++e)
                s += horizontal.Weight[e] * samples[std::clamp(horizontal.Pixel[e], 0, sw - 1)];
            out[i] = DivideClamp(s, horizontal.WeightSum[i]);
        }
    }
    VerticalPass(work, sh, dh, dw, filter, writeRow, nullptr, 0.0);
}

bool Degenerate(TIEBaseBitmap* source)
{
    const int32_t w = source->GetWidth(), h = source->GetHeight();
    // True for an empty image or a single pixel; a 1 x 5 image still counts as scalable.
    return w == 0 || h == 0 || (w < 2 && h < 2);
}

}  // namespace

TResampleHorizThread::TResampleHorizThread(int32_t FirstRow_, int32_t RowCount_, const ResampleJob& Job_,
                                           int32_t ThreadIndex_)
    : TThread(true), FirstRow(FirstRow_), RowCount(RowCount_), ThreadIndex(ThreadIndex_), Job(Job_)
{
}

TResampleHorizThread::~TResampleHorizThread()
{
    // Blocking here keeps the thread object, and the job that Execute reads, alive until Execute
    // returns.
    WaitFor();
}

void TResampleHorizThread::Execute()
{
    // Always 3 channels, because only the 24-bit kernel path creates these workers.
    HorizontalRows(Job, FirstRow, RowCount, 3, ThreadIndex);
}

void ResampleGray8(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter)
{
    // Bilinear, bicubic and both projections all go to the fast linear grey resampler, without
    // progress.
    if (Filter == rfFastLinear || Filter == rfBilinear || Filter == rfBicubic || Filter == rfProjectBW ||
        Filter == rfProjectWB) {
        ResampleFastLinear8(Source, Dest, TIEProgressEvent(), nullptr);
        return;
    }
    if (Degenerate(Source) || !IsKernelFilter(Filter)) return;
    const int32_t dw = Dest->GetWidth(), dh = Dest->GetHeight();
    // The kernel path needs both images at 8 bits, so rows are copied straight in and out.
    if (dw < 1 || dh < 1 || Source->GetBitCount() != 8 || Dest->GetBitCount() != 8) return;
    const int32_t sw = Source->GetWidth();
    KernelGray(
        sw, Source->GetHeight(), dw, dh, Filter,
        [Source, sw](int32_t y, uint8_t* samples) { std::memcpy(samples, RowOf(Source, y), sw); },
        [Dest, dw](int32_t k, const uint8_t* row) { std::memcpy(RowOf(Dest, k), row, dw); });
}

void Resample1Bit(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter)
{
    // Bilinear and bicubic use the 1-bit fast linear path. Projections stay 1-bit, with the flag
    // true for rfProjectWB.
    switch (Filter) {
    case rfFastLinear:
    case rfBilinear:
    case rfBicubic: ResampleFastLinear1Bit(Source, Dest, TIEProgressEvent(), nullptr); return;
    case rfProjectBW: Project1BitTo1Bit(Source, Dest, false, TIEProgressEvent(), nullptr); return;
    case rfProjectWB: Project1BitTo1Bit(Source, Dest, true, TIEProgressEvent(), nullptr); return;
    default: break;
    }
    if (Degenerate(Source) || !IsKernelFilter(Filter)) return;
    const int32_t dw = Dest->GetWidth(), dh = Dest->GetHeight();
    // The kernel path writes grey into a 24-bit RGB destination, which ResampleBitmap sets before
    // calling here.
    if (dw < 1 || dh < 1 || Dest->GetPixelFormat() != ie24RGB) return;
    const int32_t sw = Source->GetWidth();
    KernelGray(
        sw, Source->GetHeight(), dw, dh, Filter,
        [Source, sw](int32_t y, uint8_t* samples) {
            const uint8_t* row = RowOf(Source, y);
            // Bits are read most significant first: x = 10 tests byte 1 with mask 0x80 >> 2 =
            // 0x20. A set bit gives 255 and a clear bit gives 0.
            for (int32_t x = 0; x < sw; ++x) samples[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        },
        [Dest, dw](int32_t k, const uint8_t* row) {
            uint8_t* out = RowOf(Dest, k);
            // Each grey sample becomes three equal bytes.
            for (int32_t x = 0; x < dw; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
        });
}

void ResampleFiltered(TIEBaseBitmap* Source, TIEBaseBitmap* Dest, TResampleFilter Filter,
                      const TIEProgressEvent& OnProgress, TObject* Sender)
{
    if (Degenerate(Source)) return;
    const TIEPixelFormat format = Source->GetPixelFormat();
    // Bilinear and bicubic use area interpolation for 24-bit RGB and 8-bit grey, or its 16-bit
    // variant for ie16g and ieRGB48. Any other format falls back to the triangle kernel below.
    if (Filter == rfBilinear || Filter == rfBicubic) {
        const bool bicubic = Filter == rfBicubic;
        if (format == ie24RGB || format == ie8g) {
            ResampleAreaInterpolate(AsIEBitmap(Source), AsIEBitmap(Dest), bicubic, OnProgress, Sender);
            return;
        }
        if (format == ie16g || format == ieRGB48) {
            ResampleAreaInterpolate16(AsIEBitmap(Source), AsIEBitmap(Dest), bicubic, OnProgress, Sender);
            return;
        }
        Filter = rfTriangle;
    }
    // 8-bit grey sources take the grey path whatever the filter.
    if (format == ie8g) {
        ResampleGray8(AsIEBitmap(Source), AsIEBitmap(Dest), Filter);
        return;
    }

    std::unique_ptr<TIEBitmap> converted;
    TIEBaseBitmap* source24 = Source;
    // Other formats are converted into a 24-bit copy, and the destination is switched to ie24RGB.
    // Unless both are TIEBitmap objects, the call returns having written nothing. converted owns
    // the copy until this function returns, which covers every use of source24 below.
    if (format != ie24RGB) {
        auto* sourceBitmap = dynamic_cast<TIEBitmap*>(Source);
        auto* destBitmap = dynamic_cast<TIEBitmap*>(Dest);
        if (!sourceBitmap || !destBitmap) return;
        converted = std::make_unique<TIEBitmap>(sourceBitmap->GetWidth(), sourceBitmap->GetHeight(), ie24RGB);
        converted->CopyConvertingPixelFormat(sourceBitmap);
        destBitmap->SetPixelFormat(ie24RGB);
        source24 = converted.get();
    }

    switch (Filter) {
    case rfFastLinear:
        ResampleFastLinear24(AsIEBitmap(source24), AsIEBitmap(Dest), OnProgress, Sender);
        return;
    case rfProjectBW:
        Project24BitTo1Bit(AsIEBitmap(source24), AsIEBitmap(Dest), false, OnProgress, Sender);
        return;
    case rfProjectWB:
        Project24BitTo1Bit(AsIEBitmap(source24), AsIEBitmap(Dest), true, OnProgress, Sender);
        return;
    default: break;
    }
    // The remaining kernel filters go to Kernel24. A filter that is none of these returns without
    // writing.
    if (IsKernelFilter(Filter)) Kernel24(source24, Dest, Filter, OnProgress, Sender);
}

void ResampleBitmap(TIEBitmap* Source, TIEBitmap* Dest, TResampleFilter Filter,
                    const TIEProgressEvent& OnProgress, TObject* Sender)
{
    // Equal sizes need no scaling, so Dest takes Source through Assign and the alpha step below is
    // skipped.
    if (Source->GetWidth() == Dest->GetWidth() && Source->GetHeight() == Dest->GetHeight()) {
        Dest->Assign(Source);
        return;
    }
    if (Filter == rfNone) {
        ResampleNearest(Source, Dest, Sender, OnProgress);
    } else if (Source->GetPixelFormat() == ie1g) {
        // Projections of a 1-bit source stay 1-bit. Every other filter produces grey in 24-bit
        // RGB, which Resample1Bit's kernel path requires.
        Dest->SetPixelFormat((Filter == rfProjectBW || Filter == rfProjectWB) ? ie1g : ie24RGB);
        Resample1Bit(Source, Dest, Filter);
    } else {
        ResampleFiltered(Source, Dest, Filter, OnProgress, Sender);
    }
    // The alpha channel is scaled with the same filter through the grey path, or by nearest
    // neighbour for rfNone, and keeps the source's AlphaFull flag.
    if (Source->HasAlphaBitmap()) {
        TIEBitmap* sourceAlpha = Source->GetAlphaBitmap();
        TIEBitmap* destAlpha = Dest->GetAlphaBitmap();
        if (Filter == rfNone)
            ResampleNearest(sourceAlpha, destAlpha, nullptr, TIEProgressEvent());
        else
            ResampleGray8(sourceAlpha, destAlpha, Filter);
        destAlpha->AlphaFull = sourceAlpha->AlphaFull;
    }
}

void ColorTransparentPixels(TIEBitmap* Bitmap, uint32_t Color)
{
    // Only 24-bit RGB is handled; other formats return unchanged.
    if (Bitmap->GetPixelFormat() != ie24RGB) return;
    TIEBitmap* alpha = Bitmap->GetAlphaBitmap();
    const uint8_t r = static_cast<uint8_t>(Color >> 16), g = static_cast<uint8_t>(Color >> 8),
                  b = static_cast<uint8_t>(Color);
    const int32_t w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    std::vector<uint8_t> alphaRow(w);
    for (int32_t y = 0; y < h; ++y) {
        // The alpha row is copied into a buffer before the image row is fetched, so the loop holds
        // no row pointer of one bitmap across a fetch from the other.
        std::memcpy(alphaRow.data(), RowOf(alpha, y), w);
        uint8_t* row = RowOf(Bitmap, y);
        for (int32_t x = 0; x < w; ++x)
            if (alphaRow[x] == 0) {
                // Bytes are stored blue, green, red, the reverse of Color's 0x00RRGGBB layout.
                row[3 * x] = b;
                row[3 * x + 1] = g;
                row[3 * x + 2] = r;
            }
    }
}
