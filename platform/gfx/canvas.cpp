/*
 * Pen, brush and font objects count their changes, notify through OnChange, and rebuild their
 * handle only when the count has moved since the handle was made. A canvas owns one of each plus a
 * device context over a surface. Before each drawing call it copies into the context state only
 * the objects whose counts moved, then forwards to the matching free drawing function between
 * Changing and Changed. A record taken through SetHandle is stored in custom_ and overrides the
 * separate fields until a setter that resets it runs.
 */
#include "platform/gfx/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/text.h"

// Handle and TCanvas::RequireState both compare against this count, so any change that bypasses
// Changed leaves the cached handle and the context state stale.
void TGraphicsObject::Changed() {
    ++changes_;
    if (OnChange) OnChange(this);
}

// TPen ------------------------------------------------------------------------------

TPen::~TPen() {
    if (handle_) DeleteObject(handle_);
}

void TPen::SetColor(TColor v) {
    // The early return is skipped while a custom record is held, so setting the current value
    // still drops custom_ and bumps the count, making LogPen rebuild from the fields.
    if (v == color_ && !custom_) return;
    color_ = v;
    custom_.reset();
    Changed();
}

void TPen::SetWidth(int32_t v) {
    if (v == width_ && !custom_) return;
    width_ = v;
    custom_.reset();
    Changed();
}

void TPen::SetStyle(TPenStyle v) {
    if (v == style_ && !custom_) return;
    style_ = v;
    custom_.reset();
    Changed();
}

void TPen::SetMode(TPenMode v) {
    // Mode is not part of the log pen, so custom_ survives; only Rop2 reads mode_.
    if (v == mode_) return;
    mode_ = v;
    Changed();
}

TLogPen TPen::LogPen() const {
    if (custom_) return *custom_;
    TLogPen p;
    // style_ indexes this table directly, so the table's order is the mapping from style value to
    // PS_ constant.
    static const int32_t styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    p.Style = styles[style_];
    p.Width = width_;
    p.Color = ColorToRGB(color_);
    return p;
}

int32_t TPen::Rop2() const {
    // mode_ indexes these sixteen entries directly; their order is the mapping from pen mode to
    // R2_ code.
    static const int32_t rops[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                                   R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                   R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                                   R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
    return rops[mode_];
}

HPEN TPen::Handle() {
    // handleFor_ records the count the handle was built for. Any later Changed, including SetMode,
    // deletes and recreates it, so a handle fetched earlier must not be kept across changes.
    if (!handle_ || handleFor_ != ChangeCount()) {
        if (handle_) DeleteObject(handle_);
        handle_ = CreatePenIndirect(LogPen());
        handleFor_ = ChangeCount();
    }
    return handle_;
}

void TPen::SetHandle(HPEN pen) {
    if (!pen) return;
    // Only color_ and width_ are mirrored from the record so their getters agree; style_ keeps its
    // old value while LogPen returns custom_.
    custom_ = pen->Pen;
    color_ = static_cast<TColor>(pen->Pen.Color);
    width_ = pen->Pen.Width;
    Changed();
}

void TPen::Assign(const TPersistent* Source) {
    if (const auto* same = dynamic_cast<const TPen*>(Source))
        Assign(*same);
    else
        TPersistent::Assign(Source);
}

void TPen::Assign(const TPen& source) {
    color_ = source.color_;
    width_ = source.width_;
    style_ = source.style_;
    mode_ = source.mode_;
    // custom_ is copied too, so a copy of a handle-set pen yields the same record.
    custom_ = source.custom_;
    Changed();
}

// TBrush ----------------------------------------------------------------------------

TBrush::TBrush() = default;

TBrush::~TBrush() {
    if (handle_) DeleteObject(handle_);
}

void TBrush::SetColor(TColor v) {
    if (v == color_ && !custom_) return;
    color_ = v;
    custom_.reset();
    // A colour set on a clear brush makes it solid again, as in the framework.
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
    if (v == style_ && !custom_) return;
    style_ = v;
    custom_.reset();
    Changed();
}

void TBrush::SetBitmap(TBitmap* v) {
    bitmap_ = v;
    custom_.reset();
    Changed();
}

TLogBrush TBrush::LogBrush() const {
    if (custom_) return *custom_;
    TLogBrush b;
    b.Color = ColorToRGB(color_);
    // A non-empty bitmap wins over style_; an empty or absent one falls back to the style switch.
    if (bitmap_ && !bitmap_->Empty()) {
        b.Style = BS_PATTERN;
        // The pattern is copied: the brush must not see later changes of the bitmap.
        b.Pattern = std::make_shared<TSurface>(bitmap_->Surface());
        return b;
    }
    switch (style_) {
        case bsSolid: b.Style = BS_SOLID; break;
        case bsClear: b.Style = BS_NULL; break;
        default:
            b.Style = BS_HATCHED;
            // Hatch styles are counted from bsHorizontal, so bsHorizontal gives hatch 0 and each
            // later style the next index.
            b.Hatch = style_ - bsHorizontal;
            break;
    }
    return b;
}

HBRUSH TBrush::Handle() {
    if (!handle_ || handleFor_ != ChangeCount()) {
        if (handle_) DeleteObject(handle_);
        handle_ = CreateBrushIndirect(LogBrush());
        handleFor_ = ChangeCount();
    }
    return handle_;
}

void TBrush::SetHandle(HBRUSH brush) {
    if (!brush) return;
    custom_ = brush->Brush;
    color_ = static_cast<TColor>(brush->Brush.Color);
    Changed();
}

void TBrush::Assign(const TPersistent* Source) {
    if (const auto* same = dynamic_cast<const TBrush*>(Source))
        Assign(*same);
    else
        TPersistent::Assign(Source);
}

void TBrush::Assign(const TBrush& source) {
    color_ = source.color_;
    style_ = source.style_;
    bitmap_ = source.bitmap_;
    custom_ = source.custom_;
    Changed();
}

// TFont -----------------------------------------------------------------------------

TFont::TFont() = default;

TFont::~TFont() {
    if (handle_) DeleteObject(handle_);
}

// Same rule as the pen setters: an unchanged value returns early only when no custom record is
// held.
#define FONT_SETTER(Name, field, Type) \
    void TFont::Set##Name(Type v) {    \
        if (v == field && !custom_) return; \
        field = v;                     \
        custom_.reset();               \
        Changed();                     \
    }
FONT_SETTER(Name, name_, const std::string&)
FONT_SETTER(Height, height_, int32_t)
FONT_SETTER(Style, style_, TFontStyles)
FONT_SETTER(Charset, charset_, TFontCharset)
FONT_SETTER(Pitch, pitch_, TFontPitch)
FONT_SETTER(Orientation, orientation_, int32_t)
#undef FONT_SETTER

void TFont::SetColor(TColor v) {
    // Colour is not in the log font, so custom_ is kept; RequireState reads it into TextColor.
    if (v == color_) return;
    color_ = v;
    Changed();
}

// Rounds half away from zero. Example: height -16 at 96 per inch gives n = 1152 and (1152 + 48) /
// 96 = 12 points. A positive height gives a negative size.
int32_t TFont::Size() const {
    // -Height x 72 / PixelsPerInch, rounded.
    const int64_t n = -static_cast<int64_t>(height_) * 72;
    const int64_t d = PixelsPerInch;
    return static_cast<int32_t>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

void TFont::SetSize(int32_t points) {
    // Inverse of Size, adding 36 (half of 72) to round. Example: 12 points at 96 per inch gives n
    // = 1152, (1152 + 36) / 72 = 16, so the height becomes -16.
    const int64_t n = static_cast<int64_t>(points) * PixelsPerInch;
    SetHeight(static_cast<int32_t>(-(n >= 0 ? (n + 36) / 72 : -((-n + 36) / 72))));
}

TLogFont TFont::LogFont() const {
    if (custom_) return *custom_;
    TLogFont f;
    f.Height = height_;
    f.Escapement = orientation_;
    f.Orientation = orientation_;
    f.Weight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    f.Italic = (style_ & fsItalic) ? 1 : 0;
    f.Underline = (style_ & fsUnderline) ? 1 : 0;
    f.StrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
    f.CharSet = charset_;
    f.PitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    f.FaceName = name_;
    return f;
}

HFONT TFont::Handle() {
    if (!handle_ || handleFor_ != ChangeCount()) {
        if (handle_) DeleteObject(handle_);
        handle_ = CreateFontIndirect(LogFont());
        handleFor_ = ChangeCount();
    }
    return handle_;
}

void TFont::SetHandle(HFONT font) {
    if (!font) return;
    const TLogFont& f = font->Font;
    custom_ = f;
    name_ = f.FaceName;
    height_ = f.Height;
    // Any weight of 600 or more counts as bold. pitch_ is not taken from the record.
    style_ = static_cast<TFontStyles>((f.Weight >= 600 ? fsBold : 0) | (f.Italic ? fsItalic : 0) |
                                      (f.Underline ? fsUnderline : 0) | (f.StrikeOut ? fsStrikeOut : 0));
    charset_ = f.CharSet;
    // orientation_ takes Escapement; LogFont writes it back to both Escapement and Orientation.
    orientation_ = f.Escapement;
    Changed();
}

void TFont::Assign(const TPersistent* Source) {
    if (const auto* same = dynamic_cast<const TFont*>(Source))
        Assign(*same);
    else
        TPersistent::Assign(Source);
}

void TFont::Assign(const TFont& source) {
    name_ = source.name_;
    height_ = source.height_;
    style_ = source.style_;
    color_ = source.color_;
    charset_ = source.charset_;
    pitch_ = source.pitch_;
    orientation_ = source.orientation_;
    custom_ = source.custom_;
    // PixelsPerInch is copied so Size and SetSize convert the same way on the copy.
    PixelsPerInch = source.PixelsPerInch;
    Changed();
}

// TCanvas ---------------------------------------------------------------------------

TCanvas::TCanvas(TSurface* surface) { dc_.SelectSurface(surface); }

TCanvas::~TCanvas() = default;

// Each object is applied only when its count differs from the one last applied. Each block also
// calls that object's Handle, so the context's handle and log record describe the same settings.
void TCanvas::RequireState() {
    TDCState& s = dc_.state;
    if (penApplied_ != pen_.ChangeCount()) {
        s.Pen = pen_.LogPen();
        s.PenHandle = pen_.Handle();
        s.Rop2 = pen_.Rop2();
        penApplied_ = pen_.ChangeCount();
    }
    if (brushApplied_ != brush_.ChangeCount()) {
        s.Brush = brush_.LogBrush();
        s.BrushHandle = brush_.Handle();
        // The background of text, hatches and styled lines follows the brush.
        if (brush_.Style() == bsClear && !brush_.Bitmap()) {
            s.BkMode = TRANSPARENT;
        } else {
            s.BkMode = OPAQUE;
            s.BkColor = ColorToRGB(brush_.Color());
        }
        brushApplied_ = brush_.ChangeCount();
    }
    if (fontApplied_ != font_.ChangeCount()) {
        s.Font = font_.LogFont();
        s.FontHandle = font_.Handle();
        s.TextColor = ColorToRGB(font_.Color());
        fontApplied_ = font_.ChangeCount();
    }
}

// Every drawing method obtains the context here, so the pen, brush and font state is current
// before the call. The pointer refers to dc_ and lives as long as the canvas.
HDC TCanvas::Handle() {
    RequireState();
    return &dc_;
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

TRect TCanvas::ClipRect() {
    TRect r;
    ::GetClipBox(Handle(), &r);
    return r;
}

TColor TCanvas::Pixels(int32_t x, int32_t y) {
    const TColorRef c = ::GetPixel(Handle(), x, y);
    return static_cast<TColor>(c);
}

void TCanvas::SetPixels(int32_t x, int32_t y, TColor color) {
    Changing();
    ::SetPixel(Handle(), x, y, ColorToRGB(color));
    Changed();
}

// Moving the pen draws nothing, so no Changing or Changed is raised.
void TCanvas::MoveTo(int32_t x, int32_t y) { ::MoveToEx(Handle(), x, y, nullptr); }

void TCanvas::LineTo(int32_t x, int32_t y) {
    Changing();
    ::LineTo(Handle(), x, y);
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Changing();
    ::Polyline(Handle(), points.data(), static_cast<int32_t>(points.size()));
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Changing();
    ::Polygon(Handle(), points.data(), static_cast<int32_t>(points.size()));
    Changed();
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Changing();
    ::Rectangle(Handle(), x1, y1, x2, y2);
    Changed();
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Changing();
    ::Ellipse(Handle(), x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    Changing();
    ::RoundRect(Handle(), x1, y1, x2, y2, x3, y3);
    Changed();
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
    Changing();
    ::Arc(Handle(), x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::FillRect(const TRect& r) {
    Changing();
    ::FillRect(Handle(), &r, brush_.Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    ::FrameRect(Handle(), &r, brush_.Handle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    ::DrawFocusRect(Handle(), &r);
    Changed();
}

void TCanvas::Draw(int32_t x, int32_t y, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    // The target rectangle takes the graphic's own width and height, so the graphic is drawn
    // unscaled at x, y.
    Changing();
    graphic->Draw(*this, Rect(x, y, x + graphic->Width(), y + graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    Changing();
    graphic->Draw(*this, r);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
    if (!canvas) return;
    // Both rectangles become origin plus extent, with copyMode_ as the raster operation. Both
    // canvases refresh their state through Handle. Copying within one canvas reads from a
    // snapshot, because the blit sees the source and destination as the same surface.
    Changing();
    ::StretchBlt(Handle(), dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top, canvas->Handle(),
                 source.Left, source.Top, source.Right - source.Left, source.Bottom - source.Top, copyMode_);
    Changed();
}

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    Changing();
    HDC dc = Handle();
    ::ExtTextOut(dc, x, y, 0, nullptr, text);
    Changed();
}

void TCanvas::TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text) {
    Changing();
    HDC dc = Handle();
    uint32_t options = ETO_CLIPPED;
    // With an opaque option r is filled with the background colour, which RequireState set from
    // the brush colour. A clear brush only clips.
    if (brush_.Style() != bsClear) options |= ETO_OPAQUE;
    ::ExtTextOut(dc, x, y, options, &r, text);
    Changed();
}

TSize TCanvas::TextExtent(const std::string& text) {
    TSize s;
    // Zeroed first, so a failed measurement returns an empty size.
    s.cx = s.cy = 0;
    ::GetTextExtentPoint32(Handle(), text, &s);
    return s;
}
