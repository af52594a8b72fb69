/*
 * Paints each gradient shape into an off-screen bitmap the size of the bounds, then draws that
 * bitmap onto the target canvas in one call. Linear shapes fill only an 8-pixel strip of bands and
 * copy it outwards with doubling blits. Box shapes fill rectangular rings in the top-left quadrant
 * and mirror that quadrant into the other three. Diagonal shapes draw polygon bands across two
 * triangles. Every shape steps its colour in 16.16 fixed point with TColorRun and starts a new
 * band only when the rounded colour changes and the band has reached MinBand's width.
 */
#include "controls/scgradients.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/region.h"

namespace {

// One colour in 16.16 fixed point per channel, stepping towards another.
struct TColorRun {
    // Each channel is held as value << 16, so 255 is stored as 16711680.
    int64_t R, G, B;        // accumulators
    // The increments are signed, so a run can fall as well as rise.
    int64_t dR, dG, dB;     // increments

    // steps must not be zero. Each increment is the whole difference divided by steps, truncated
    // toward zero. Example: 0 to 255 over 256 steps gives dR = 16711680 / 256 = 65280, so the
    // channel ends just under 255 after the last Step.
    TColorRun(TColorRef from, TColorRef to, int64_t steps)
        : R(int64_t{GetRValue(from)} << 16), G(int64_t{GetGValue(from)} << 16), B(int64_t{GetBValue(from)} << 16),
          dR(((int64_t{GetRValue(to)} << 16) - R) / steps), dG(((int64_t{GetGValue(to)} << 16) - G) / steps),
          dB(((int64_t{GetBValue(to)} << 16) - B) / steps)
    {
    }
    // Step is called once per pixel position, so a band's width is the number of Steps taken
    // before Current changes.
    void Step() { R += dR; G += dG; B += dB; }
    // Current rounds down to whole channel values, so many Steps can give the same colour.
    TColor Current() const { return RGB(Byte(R), Byte(G), Byte(B)); }
    // The shift floors the value and the clamp keeps a small overshoot from wrapping past 0 or
    // 255.
    static uint8_t Byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v >> 16, 0, 255)); }
};

// With 8 steps or fewer, the least band width is the step count itself. Above that it is scale /
// steps + 1: 16 steps at scale 255 give 16, and 255 steps give 2. With Steps 1, a band ends at the
// first colour change.
int32_t MinBand(uint8_t steps, int32_t scale) { return steps <= 8 ? steps : scale / steps + 1; }

// Callers set the brush style to solid beforehand; only the colour is set here.
void FillSolid(TCanvas& c, const TRect& r, TColor color)
{
    c.Brush().SetColor(color);
    c.FillRect(r);
}

// Integer part of a 16.16 value, dropping the fraction towards zero.
int32_t IntPart(int64_t v) { return static_cast<int32_t>(v / 65536); }

// One pass of bands from position p0 down to p1 (inclusive); alongX chooses columns over
// rows 0..7, otherwise rows over columns 0..7.
void LinearPass(TCanvas& c, bool alongX, int32_t p0, int32_t p1, TColorRef start, TColorRef target, uint8_t steps)
{
    // Passes run downwards, so p0 below p1 has no positions. The return also keeps TColorRun from
    // dividing by zero. Example: h = 2 with centre 1 makes the second pass run from 2 to 3, which
    // is empty.
    if (p0 < p1) return;  // an empty pass (a centre at the far end)
    // One step per position, so the colour reaches the target at p1.
    TColorRun run(start, target, p0 - p1 + 1);
    // Linear and diagonal bands use scale 255; box rings use 256.
    const int32_t minBand = MinBand(steps, 255);
    int32_t p = p0;
    while (p >= p1) {
        const int32_t bandStart = p;
        const TColor color = run.Current();
        // The do-while always takes at least one position, so every band is at least one pixel
        // wide.
        do {
            run.Step();
            --p;
        } while (!((run.Current() != color && bandStart - p >= minBand) || p < p1));
        // The rectangle spans from p to bandStart, so position k paints pixel k - 1, and a pass
        // from extent to 1 covers pixels extent - 1 down to 0.
        FillSolid(c, alongX ? TRect{p, 0, bandStart, 8} : TRect{0, p, 8, bandStart}, color);
    }
}

// Negative Centre: one pass from the far end (B) to the near end (A); otherwise B at Centre
// falling to A at both ends.
void FillLinearGradient(TCanvas& c, bool alongX, int32_t centre, int32_t extent, TColorRef a, TColorRef b,
                        uint8_t steps)
{
    // B lands on pixel extent - 1 and A on pixel 0.
    if (centre < 0) {
        LinearPass(c, alongX, extent, 1, b, a, steps);
        return;
    }
    // Example with extent 10 and centre 5: pixels 5 to 0 run from B to A here, and pixels 9 to 6
    // run from A to B in the next pass. B sits only on pixel 5.
    LinearPass(c, alongX, centre + 1, 1, b, a, steps);
    // This pass starts with A at the far edge and ends next to the centre band.
    LinearPass(c, alongX, extent, centre + 2, a, b, steps);
}

// Copies the filled strip onto itself, doubling the covered width and height in turn.
void ReplicateStrip(HDC dc, int32_t totalW, int32_t totalH, int32_t stripW, int32_t stripH)
{
    // The covered area starts as the filled strip, clipped to the bitmap.
    int32_t w = std::min(stripW, totalW), h = std::min(stripH, totalH);
    // Each round doubles the covered width, then the height. An 8-pixel strip covers 1000 columns
    // in seven copies: 16, 32, 64, 128, 256, 512, then 1000.
    while (w < totalW || h < totalH) {
        if (w < totalW) {
            // The copy width is cut to what remains, so the last copy stays inside the bitmap.
            BitBlt(dc, w, 0, std::min(w, totalW - w), h, dc, 0, 0, SRCCOPY);
            w = std::min(2 * w, totalW);
        }
        if (h < totalH) {
            // This copy uses the width already widened in this round, so the full covered width is
            // duplicated.
            BitBlt(dc, 0, h, w, std::min(h, totalH - h), dc, 0, 0, SRCCOPY);
            h = std::min(2 * h, totalH);
        }
    }
}

// The top-left quadrant, centre row and column included, mirrored into the other three.
void MirrorQuadrants(HDC dc, int32_t w, int32_t h)
{
    // hw and hh are the halves rounded down. The left w - hw columns and top h - hh rows hold the
    // painted quadrant, centre row and column included. Example: w = 7 gives hw = 3, so columns 0
    // to 3 are painted.
    const int32_t hw = static_cast<int32_t>(static_cast<uint32_t>(w) >> 1);
    const int32_t hh = static_cast<int32_t>(static_cast<uint32_t>(h) >> 1);
    // A negative destination height makes StretchBlt flip vertically: the top hh rows land upside
    // down in rows h - 1 up to h - hh. The centre row of an odd height is not overwritten.
    StretchBlt(dc, 0, h - 1, w - hw, -hh, dc, 0, 0, w - hw, hh, SRCCOPY);
    // This runs after the vertical mirror so that it copies full-height left columns; the negative
    // width mirrors them into columns w - 1 down to w - hw.
    StretchBlt(dc, w - 1, 0, -hw, h, dc, 0, 0, hw, h, SRCCOPY);
}

// Rectangular rings in the top-left quadrant, from B on the centre block out towards A.
void FillBoxGradient(TCanvas& c, int32_t w, int32_t h, int32_t xInset, int32_t yInset, TColorRef a, TColorRef b,
                     uint8_t steps)
{
    // With equal colours, or a side under 5 pixels, the whole area becomes A and no rings are
    // drawn.
    if (a == b || w < 5 || h < 5) {
        FillSolid(c, TRect{0, 0, w + 1, h + 1}, static_cast<TColor>(a));
        return;
    }
    // cx and cy are the centre column and row: w = 9 gives cx = 4, and w = 10 gives cx = 4 too.
    const int32_t cx = static_cast<int32_t>(static_cast<uint32_t>(w - 1) >> 1);
    const int32_t cy = static_cast<int32_t>(static_cast<uint32_t>(h - 1) >> 1);
    // dx and dy are the distances from the centre to the inset. n steps make the colour reach A as
    // x and y reach zero together along the longer side.
    const int32_t dx = cx - xInset, dy = cy - yInset, n = std::max(dx, dy) + 1;
    TColorRun run(b, a, n);
    // x and y are the ring's left and top edges in 16.16. Because they start at the inset distance
    // rather than at the centre, a larger inset widens the B centre block.
    int64_t x = int64_t{dx} << 16, y = int64_t{dy} << 16;
    // Both edges shrink in n equal steps, so a wide rectangle gets wider rings than rows.
    const int64_t stepX = (int64_t{dx} << 16) / n, stepY = (int64_t{dy} << 16) / n;
    const int32_t minBand = MinBand(steps, 256);
    // left and top are the edges of the ring drawn last. Starting them past the centre makes the
    // first band the centre block.
    int32_t left = cx + 1, top = cy + 1;
    for (;;) {
        // The loop ends on the step where both edges go negative, and that band is not drawn. The
        // caller's solid A fill shows through there.
        const TColor color = run.Current();
        int32_t length = 0;
        do {
            run.Step();
            x -= stepX;
            y -= stepY;
            ++length;
        } while (!((run.Current() != color && length >= minBand) || (x < 0 && y < 0)));
        if (x < 0 && y < 0) break;
        const int32_t xi = IntPart(x), yi = IntPart(y);
        c.Brush().SetColor(color);
        // Each ring is an L shape. This is its top bar, from the new left edge to the centre
        // column and from the new top down to the previous top.
        if (xi < cx + 1 && yi < top) c.FillRect(TRect{xi, yi, cx + 1, top});
        // This is the ring's left bar, between the new and previous left edges, from the previous
        // top down to the centre row.
        if (xi < left && top < cy + 1) c.FillRect(TRect{xi, top, left, cy + 1});
        left = xi;
        top = yi;
        if (xi < 0 && yi < 0) break;
    }
}

// Bands across the diagonal: the triangle of the starting corner first, then the other.
// aw > 0 starts at the bottom-left corner, aw < 0 at the bottom-right.
void FillDiagonalGradient(TCanvas& c, int32_t aw, int32_t ah, TColorRef from, TColorRef to, uint8_t steps)
{
    // w is the width without sign. The sign of aw only chooses which corner X measures from.
    const int32_t w = std::abs(aw);
    // n is the diagonal length plus one. Example: 100 x 100 gives 141 + 1 = 142 steps, split as 71
    // per triangle.
    const int32_t n = static_cast<int32_t>(std::sqrt(static_cast<double>(aw) * aw + static_cast<double>(ah) * ah)) + 1;
    // The colour run is not restarted between triangles, so both halves together run from from to
    // to.
    const int32_t half = std::max(n / 2, 1);
    TColorRun run(from, to, n);
    // During each triangle the band ends walk along its two edges and cover w and ah in half
    // steps.
    const int64_t stepX = (int64_t{w} << 16) / half, stepY = (int64_t{ah} << 16) / half;
    const int32_t minBand = MinBand(steps, 255);
    // Device x of a distance from the starting corner's vertical edge.
    auto X = [&](int32_t d) { return aw > 0 ? d : w - d; };
    // The pen is clear, so each polygon is filled without an outline.
    auto band = [&](const std::vector<TPoint>& pts, TColor color) {
        c.Brush().SetColor(color);
        c.Polygon(pts);
    };
    // The first triangle sweeps from the starting corner to the diagonal. Its band ends lie on the
    // corner's vertical edge at height ah - y and on the bottom edge at x. The second triangle
    // sweeps from the diagonal to the opposite corner, along the top and far edges.
    for (int half2 = 0; half2 < 2; ++half2) {
        int64_t px = 0, py = 0;
        int32_t taken = 0;
        // taken counts steps within the current triangle; it is reset for the second one.
        while (taken < half) {
            const TColor color = run.Current();
            const int32_t x0 = IntPart(px), y0 = IntPart(py);
            int32_t length = 0;
            do {
                run.Step();
                px += stepX;
                py += stepY;
                ++length;
                ++taken;
            } while (!((run.Current() != color && length >= minBand) || taken >= half));
            // The band runs from the edge points of the previous step to these new ones.
            const int32_t x1 = IntPart(px), y1 = IntPart(py);
            // With x0 and y0 both zero, the first band of the second triangle starts exactly on
            // the diagonal where the first triangle ended.
            if (half2 == 0)
                band({{X(0), ah - y0}, {X(x0), ah}, {X(x1), ah}, {X(0), ah - y1}}, color);
            else
                band({{X(x0), 0}, {X(w), ah - y0}, {X(w), ah - y1}, {X(x1), 0}}, color);
            // Truncated steps can leave the last band short of the triangle's end. The closing
            // polygon paints up to the diagonal, or up to the far corner in the second triangle.
            if (taken >= half) {
                // Close the triangle at its far corner with the last band's colour.
                if (half2 == 0)
                    band({{X(0), ah - y1}, {X(x1), ah}, {X(w), ah}, {X(0), 0}}, color);
                else
                    band({{X(x1), 0}, {X(w), ah - y1}, {X(w), 0}}, color);
            }
        }
    }
}

}  // namespace

void FillGradientRect(TCanvas& Canvas, const TRect& Bounds, TGradientDirection Direction, TColor ColorA,
                      TColor ColorB, uint8_t Steps)
{
    // System colours are resolved first, so the equality tests below compare real RGB values.
    const TColorRef a = ColorToRGB(ColorA), b = ColorToRGB(ColorB);
    // Bounds given right-to-left or bottom-to-top still give a positive size; the result is drawn
    // at Bounds.Left, Bounds.Top.
    const int32_t w = std::abs(Bounds.Right - Bounds.Left), h = std::abs(Bounds.Bottom - Bounds.Top);
    // A zero width or height draws nothing and creates no bitmap.
    if (w == 0 || h == 0) return;
    TBitmap work;
    work.SetSize(w, h);
    TCanvas& c = work.Canvas();
    // A clear pen keeps the diagonal polygons from getting outlines.
    c.Pen().SetWidth(1);
    c.Pen().SetStyle(psClear);
    c.Pen().SetMode(pmCopy);
    c.Brush().SetStyle(bsSolid);
    const TColor solidA = static_cast<TColor>(a);
    switch (Direction) {
    case gdHorizontalEnd:
    case gdHorizontalCenter:
        // Horizontal shapes vary down the rows. Only an 8-pixel-wide column is painted here; the
        // centre is the middle row h / 2.
        FillLinearGradient(c, false, Direction == gdHorizontalEnd ? -1 : h / 2, h, a, b, Steps);
        // The strip's height is already h, so only the width is doubled out.
        ReplicateStrip(c.Handle(), w, h, 8, h);
        break;
    case gdVerticalEnd:
    case gdVerticalCenter:
        // Vertical shapes paint an 8-row strip of columns and double it downwards.
        FillLinearGradient(c, true, Direction == gdVerticalEnd ? -1 : w / 2, w, a, b, Steps);
        ReplicateStrip(c.Handle(), w, h, w, 8);
        break;
    case gdDiagonalUp:
    case gdDiagonalDown:
        // Equal colours are filled solid, and neither diagonal pass runs.
        if (a == b)
            FillSolid(c, TRect{0, 0, w, h}, solidA);
        else if (Direction == gdDiagonalUp)
            FillDiagonalGradient(c, w, h, a, b, Steps);
        else
            FillDiagonalGradient(c, -w, h, b, a, Steps);
        break;
    // The remaining directions are the four box shapes. xInset applies to HorizontalBox and
    // BigSquareBox, yInset to VerticalBox and BigSquareBox; SquareBox has neither.
    default: {
        const bool xInset = Direction == gdHorizontalBox || Direction == gdBigSquareBox;
        const bool yInset = Direction == gdVerticalBox || Direction == gdBigSquareBox;
        // A is painted over the whole bitmap first, because the rings stop before the edges.
        FillSolid(c, TRect{0, 0, w, h}, solidA);
        FillBoxGradient(c, w, h, xInset ? w / 4 : 0, yInset ? h / 4 : 0, a, b, Steps);
        // Mirroring runs after the quadrant is complete, so both halves come out symmetric.
        MirrorQuadrants(c.Handle(), w, h);
        break;
    }
    }
    Canvas.Draw(Bounds.Left, Bounds.Top, &work);
}

void DrawGradientRing(TCanvas& Canvas, const TRect& Bounds, TGradientDirection Direction, TColor ColorA,
                      TColor ColorB)
{
    // On a palette display nothing is drawn and the clip region is left untouched.
    if (!DisplayHasFullColor) return;
    HDC dc = Canvas.Handle();
    // Excluding the inner rectangle leaves only a 2-pixel frame that can be drawn.
    ExcludeClipRect(dc, Bounds.Left + 2, Bounds.Top + 2, Bounds.Right - 2, Bounds.Bottom - 2);
    // The gradient is computed for the full bounds, so the ring's colours match the same gradient
    // filled solid.
    FillGradientRect(Canvas, Bounds, Direction, ColorA, ColorB, 1);
    // The whole clip region is removed, not restored, so a clip the caller had set is lost too.
    SelectClipRgn(Canvas.Handle(), nullptr);
}
