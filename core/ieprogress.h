// The progress record handed to every codec: where to report progress, how far the
// codec has come, and the caller's abort flag, which the codec polls between rows and
// sets when it meets data it cannot decode or a write fails.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

class TObject;

// (Sender, percentage 0..100)
using TIEProgressEvent = std::function<void(TObject* Sender, int32_t per)>;

struct TIEProgressRecord {
    TIEProgressEvent OnProgress;  // empty in the parameters-only reads
    TObject* Sender = nullptr;
    int32_t Counter = 0;          // rows or steps done
    double PercentPerStep = 0;    // 100 divided by the number of steps expected
    std::atomic<bool>* AbortFlag = nullptr;  // the caller's abort flag; may be nil

    // Counter := 0 and PercentPerStep := 100 / steps (0 for no steps).
    void Start(int64_t steps)
    {
        Counter = 0;
        PercentPerStep = steps > 0 ? 100.0 / static_cast<double>(steps) : 0.0;
        LastReported = -1;
    }

    // Trunc(Counter x PercentPerStep), clamped to 0..100.
    int32_t Percent() const
    {
        const double p = std::trunc(Counter * PercentPerStep);
        return p < 0 ? 0 : p > 100 ? 100 : static_cast<int32_t>(p);
    }

    // Reports the current percentage when OnProgress is assigned.
    void DoProgress()
    {
        if (!OnProgress) return;
        LastReported = Percent();
        OnProgress(Sender, LastReported);
    }

    // Reports the current percentage only when it differs from the last one reported.
    void DoProgressIfChanged()
    {
        if (OnProgress && Percent() != LastReported) DoProgress();
    }

    // Counts one step done and reports it when the percentage changed.
    void Step()
    {
        ++Counter;
        DoProgressIfChanged();
    }

    bool Aborting() const { return AbortFlag && *AbortFlag; }
    void Abort()
    {
        if (AbortFlag) *AbortFlag = true;
    }

    int32_t LastReported = -1;    // last percentage reported by DoProgressIfChanged
};
