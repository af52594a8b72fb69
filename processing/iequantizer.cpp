/*
 * Builds TIEQuantizer's palette and maps colours to its indices. The constructor takes one route
 * by pixel format: a non-grey 24-bit image gets an exact palette when it has at most N distinct
 * colours, and otherwise either the variance-split quantizer or a trained TNeuQuantState network;
 * a palette image keeps its own colours; a grey image gets an even ramp. Each route leaves its own
 * state (exactIndex_, VarState, State or ownPalette_), and ColorIndex tests these in a fixed order
 * to choose the matching lookup.
 */
#include "processing/iequantizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "core/iebitmap.h"
#include "processing/iequantizervarsplit.h"

int32_t IEQuantizerMethod = -1;
int32_t IEQuantizerQuality = -1;

namespace {

// Red goes into bits 16 to 23, green 8 to 15, blue 0 to 7; VarQuantColorIndex decodes this same
// layout.
inline uint32_t Key(const TIERGBPixel& c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

}  // namespace

// A self-organising network of N neurons (colours scaled by 16) trained on a sample of
// the image, then sorted by green for the lookups.
struct TNeuQuantState {
    // Channels are held at 16 times scale while learning, then at 0..255 after Unbias; index is
    // the neuron's position before the green sort, which is its palette slot.
    struct Neuron {
        int32_t b, g, r, index;
    };
    int32_t N = 0;
    std::vector<Neuron> network;
    // bias and freq steer Contest; radpower holds the neighbour pull for each distance from the
    // winner.
    std::vector<int32_t> bias, freq, radpower;
    int32_t netindex[256] = {};

    TNeuQuantState(TIEBitmap* image, int32_t n, int32_t quality) : N(n) {
        network.resize(static_cast<size_t>(N));
        bias.assign(static_cast<size_t>(N), 0);
        // Every neuron starts with an equal share of the frequency: N 256 gives 256 each.
        freq.assign(static_cast<size_t>(N), 65536 / N);
        radpower.assign(static_cast<size_t>(std::max(1, N / 8)), 0);
        for (int32_t i = 0; i < N; ++i) {
            // Neurons start on the grey diagonal: with N 256, neuron 128 starts at 2048 in all
            // three channels.
            const int32_t v = i * 4096 / N;
            network[static_cast<size_t>(i)] = Neuron{v, v, v, 0};
        }
        // Search depends on this order: Unbias records each palette slot before BuildIndex sorts
        // the neurons by green.
        Learn(image, quality);
        Unbias();
        BuildIndex();
    }

    // Finds the nearest neuron by the sum of channel differences, and also the nearest once bias
    // is taken off, and returns the latter, so neurons that rarely win still get pulled toward
    // samples. Every neuron's freq decays by 1/1024 and turns into bias; the plain winner gains
    // frequency and loses bias.
    int32_t Contest(int32_t b, int32_t g, int32_t r) {
        int32_t bestd = INT_MAX, bestbiasd = INT_MAX, bestpos = -1, bestbiaspos = -1;
        for (int32_t i = 0; i < N; ++i) {
            const Neuron& n = network[static_cast<size_t>(i)];
            const int32_t dist = std::abs(n.b - b) + std::abs(n.g - g) + std::abs(n.r - r);
            if (dist < bestd) {
                bestd = dist;
                bestpos = i;
            }
            const int32_t biasdist = dist - (bias[static_cast<size_t>(i)] >> 12);
            if (biasdist < bestbiasd) {
                bestbiasd = biasdist;
                bestbiaspos = i;
            }
            const int32_t betafreq = freq[static_cast<size_t>(i)] >> 10;
            freq[static_cast<size_t>(i)] -= betafreq;
            bias[static_cast<size_t>(i)] += betafreq * 1024;
        }
        // bestpos is set, because N is at least 1 and every distance is below INT_MAX.
        freq[static_cast<size_t>(bestpos)] += 64;
        bias[static_cast<size_t>(bestpos)] -= 65536;
        return bestbiaspos;
    }

    // Moves each channel toward the sample by amount / scale of the gap; alpha 1024 over scale
    // 1024 lands it on the sample.
    static void Move(Neuron& n, int64_t amount, int64_t scale, int32_t b, int32_t g, int32_t r) {
        n.b -= static_cast<int32_t>(amount * (n.b - b) / scale);
        n.g -= static_cast<int32_t>(amount * (n.g - g) / scale);
        n.r -= static_cast<int32_t>(amount * (n.r - r) / scale);
    }

    // Pulls neurons j+1 and j-1, then j+2 and j-2, and so on, strictly inside the bounds lo and
    // hi, ring m using radpower[m].
    void AlterNeighbours(int32_t rad, int32_t j, int32_t b, int32_t g, int32_t r) {
        const int32_t lo = std::max(-1, j - rad);
        const int32_t hi = std::min(N, j + rad);
        int32_t up = j + 1, down = j - 1, m = 1;
        while (up < hi || down > lo) {
            // m stays below rad, and rad never exceeds N / 8, so the index lies inside radpower.
            const int32_t a = radpower[static_cast<size_t>(m++)];
            if (up < hi) Move(network[static_cast<size_t>(up++)], a, 262144, b, g, r);
            if (down > lo) Move(network[static_cast<size_t>(down--)], a, 262144, b, g, r);
        }
    }

    // The weight falls off as a parabola: rad 4, alpha 1024 gives 262144 at ring 0 and 196608 at
    // ring 2.
    void SetRadPower(int32_t rad, int32_t alpha) {
        for (int32_t i = 0; i < rad; ++i)
            radpower[static_cast<size_t>(i)] = alpha * ((rad * rad - i * i) * 256 / (rad * rad));
    }

    void Learn(TIEBitmap* image, int32_t quality) {
        const int32_t width = image->GetWidth();
        const int64_t pixels = static_cast<int64_t>(width) * image->GetHeight();
        const int32_t factor = NeuQuantSampleFactor(pixels, quality);
        const int64_t length = pixels * 3;
        // Sampling factor 1 gives alphadec 30: alpha loses a thirtieth at every phase.
        const int32_t alphadec = 30 + (factor - 1) / 3;
        const int64_t samples = length / (3 * factor);
        // The training runs in about 100 phases of delta samples each.
        const int64_t delta = std::max<int64_t>(1, samples / 100);
        int32_t alpha = 1024;
        int32_t radius = (N / 8) * 64;
        // radius is rad in 1/64 units: N 256 starts at 2048, so rad is 32.
        int32_t rad = radius > 127 ? radius >> 6 : 0;
        SetRadPower(rad, alpha);
        const int64_t step = NeuQuantSampleStep(pixels, delta);
        int64_t p = 0;
        for (int64_t i = 0; i < samples;) {
            // p is a pixel number: row p / width, column p % width, 3 bytes per pixel.
            const auto* px = static_cast<const uint8_t*>(image->GetScanline(static_cast<int32_t>(p / width))) +
                             3 * (p % width);
            // Bytes are B, G, R, scaled by 16 to match the neurons.
            const int32_t b = px[0] << 4, g = px[1] << 4, r = px[2] << 4;
            const int32_t j = Contest(b, g, r);
            Move(network[static_cast<size_t>(j)], alpha, 1024, b, g, r);
            if (rad > 0) AlterNeighbours(rad, j, b, g, r);
            // Small images are shorter than the step: wrap as often as needed.
            p = (p + step) % pixels;
            ++i;
            if (i % delta == 0) {
                alpha -= alpha / alphadec;
                radius -= radius / 30;
                rad = radius > 127 ? radius >> 6 : 0;
                SetRadPower(rad, alpha);
            }
        }
    }

    void Unbias() {
        for (int32_t i = 0; i < N; ++i) {
            Neuron& n = network[static_cast<size_t>(i)];
            // Rounds back from 16 times scale: 2056 becomes (2056 + 8) >> 4 = 129.
            for (int32_t* c : {&n.b, &n.g, &n.r}) *c = std::clamp((*c + 8) >> 4, 0, 255);
            n.index = i;
        }
    }

    // Selection-sorts the neurons by green and fills netindex so that netindex[g] is a start
    // position for Search: the midpoint of the run of neurons with green g, and, for values no
    // neuron has, the first position of the next larger green.
    void BuildIndex() {
        int32_t previous = 0, start = 0;
        for (int32_t i = 0; i < N; ++i) {
            int32_t smallpos = i, smallval = network[static_cast<size_t>(i)].g;
            for (int32_t j = i + 1; j < N; ++j)
                if (network[static_cast<size_t>(j)].g < smallval) {
                    smallpos = j;
                    smallval = network[static_cast<size_t>(j)].g;
                }
            if (smallpos != i) std::swap(network[static_cast<size_t>(i)], network[static_cast<size_t>(smallpos)]);
            if (smallval != previous) {
                netindex[previous] = (start + i) >> 1;
                for (int32_t j = previous + 1; j < smallval; ++j) netindex[j] = i;
                previous = smallval;
                start = i;
            }
        }
        netindex[previous] = (start + N - 1) >> 1;
        for (int32_t j = previous + 1; j < 256; ++j) netindex[j] = N - 1;
    }

    // Tries one neuron; false when its green distance alone reaches the best.
    static bool Try(const Neuron& n, int32_t greenDistance, int32_t b, int32_t r, int32_t& bestd, int32_t& best) {
        if (greenDistance >= bestd) return false;
        int32_t dist = std::abs(greenDistance) + std::abs(n.b - b);
        if (dist < bestd) {
            dist += std::abs(n.r - r);
            if (dist < bestd) {
                bestd = dist;
                best = n.index;
            }
        }
        return true;
    }

    // Walks up and down from netindex[g]; because the neurons are sorted by green, each direction
    // stops once its green gap alone reaches the best distance. The start of 1000 lies above the
    // largest distance of 765.
    int32_t Search(int32_t b, int32_t g, int32_t r) const {
        int32_t bestd = 1000, best = -1;
        int32_t i = netindex[g], j = i - 1;
        while (i < N || j >= 0) {
            if (i < N) {
                const Neuron& n = network[static_cast<size_t>(i)];
                i = Try(n, n.g - g, b, r, bestd, best) ? i + 1 : N;
            }
            if (j >= 0) {
                const Neuron& n = network[static_cast<size_t>(j)];
                j = Try(n, g - n.g, b, r, bestd, best) ? j - 1 : -1;
            }
        }
        return best;
    }
};

// 1,000,000 pixels: 3,000,000 is not divisible by 499, so the step starts at 499; when that stride
// outlasts a phase, the step becomes 618033, which is odd and not divisible by 5 and therefore
// shares no factor with 2^6 x 5^6.
int64_t NeuQuantSampleStep(int64_t pixels, int64_t delta) {
    int64_t step = 503;
    for (int64_t prime : {499, 491, 487})
        if ((pixels * 3) % prime != 0) {
            step = prime;
            break;
        }
    if (pixels / step <= delta) return step;
    step = static_cast<int64_t>(static_cast<double>(pixels) * 0.6180339887498949);
    while (std::gcd(step, pixels) != 1) ++step;
    return step;
}

int32_t NeuQuantSampleFactor(int64_t pixels, int32_t quality) {
    // Quality 50 gives 1 + Trunc(14.5) = 15.
    if (quality >= 0 && quality <= 100) return 1 + static_cast<int32_t>((100 - quality) / 100.0 * 29);
    if (pixels < 2000) return 1;
    // 150000 pixels give 148000 x 13 / 148000 + 2 = 15.
    const double f = std::nearbyint(static_cast<double>(pixels - 2000) * 13 / 148000 + 2);
    return static_cast<int32_t>(std::clamp(f, 1.0, 30.0));
}

TIEQuantizer::TIEQuantizer(TIEBitmap* Bitmap_, TIERGBPixel* Palette, int32_t N)
    : Bitmap(Bitmap_), NumColors(N), IsGray(Bitmap_->IsGrayScale()) {
    if (N < 1) return;
    const TIEPixelFormat format = Bitmap->GetPixelFormat();
    if (format == ie24RGB && !IsGray) {
        // Only as many entries as there are colours are written; the rest of Palette is left
        // untouched.
        if (CollectExactPalette()) {
            std::copy(ExactPalette.begin(), ExactPalette.end(), Palette);
            return;
        }
        // Variance split runs when it is chosen explicitly, or when the choice is automatic and N
        // is below 128.
        Method = IEQuantizerMethod == 1 || (IEQuantizerMethod == -1 && N < 128) ? 1 : 0;
        if (Method == 1) {
            VarState = std::make_unique<TVarQuantState>();
            VarQuantCreate(*VarState, Bitmap, Palette, N);
            return;
        }
        State = std::make_unique<TNeuQuantState>(Bitmap, N, IEQuantizerQuality);
        for (int32_t i = 0; i < N; ++i) {
            const auto& n = State->network[static_cast<size_t>(i)];
            // The network is sorted by green by now, so each colour is placed at its recorded
            // slot.
            Palette[n.index] = TIERGBPixel{static_cast<uint8_t>(n.b), static_cast<uint8_t>(n.g), static_cast<uint8_t>(n.r)};
        }
        return;
    }
    if (format == ie8p) {
        for (int32_t i = 0; i < N; ++i) Palette[i] = Bitmap->GetPaletteColor(i);
        // The image's whole palette is kept for ColorIndex, even beyond N entries.
        for (int32_t i = 0; i < Bitmap->GetPaletteLength(); ++i) ownPalette_.push_back(Bitmap->GetPaletteColor(i));
    } else if (IsGray) {
        for (int32_t i = 0; i < N; ++i) {
            // N 4 gives the levels 0, 64, 128 and 192.
            const auto v = static_cast<uint8_t>(static_cast<int32_t>(256.0 / N * i));
            Palette[i] = TIERGBPixel{v, v, v};
        }
    }
}

TIEQuantizer::~TIEQuantizer() = default;

// Stops at the first colour beyond N and clears both containers, so that ColorIndex skips the
// exact route.
bool TIEQuantizer::CollectExactPalette() {
    const int32_t width = Bitmap->GetWidth();
    for (int32_t y = 0; y < Bitmap->GetHeight(); ++y) {
        const auto* row = static_cast<const TIERGBPixel*>(Bitmap->GetScanline(y));
        for (int32_t x = 0; x < width; ++x) {
            if (exactIndex_.contains(Key(row[x]))) continue;
            if (static_cast<int32_t>(ExactPalette.size()) == NumColors) {
                ExactPalette.clear();
                exactIndex_.clear();
                return false;
            }
            exactIndex_.emplace(Key(row[x]), static_cast<int32_t>(ExactPalette.size()));
            ExactPalette.push_back(row[x]);
        }
    }
    return true;
}

int32_t TIEQuantizer::ColorIndex(const TIERGBPixel& Color) const {
    // A filled exactIndex_ means the exact route was taken; a colour outside it gives -1.
    if (!exactIndex_.empty()) {
        const auto it = exactIndex_.find(Key(Color));
        return it == exactIndex_.end() ? -1 : it->second;
    }
    // Only red is read, matching the ramp: N 4 and red 200 give 200 x 4 / 256 = 3.
    if (IsGray) return Color.r * NumColors / 256;
    if (VarState) return VarQuantColorIndex(*VarState, Key(Color));
    if (State) return State->Search(Color.b, Color.g, Color.r);
    // Gives the first equal entry, and 0 when none matches.
    for (size_t i = 0; i < ownPalette_.size(); ++i)
        if (ownPalette_[i] == Color) return static_cast<int32_t>(i);
    return 0;
}
