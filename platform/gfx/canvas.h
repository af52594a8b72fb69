// The drawing objects of the framework layer (TPen, TBrush, TFont) and TCanvas, which
// draws with them through a device context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/dc.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/types.h"

class TGraphic;
class TBitmap;

// Shared base of TPen, TBrush and TFont: a change counter and the change event.
class TGraphicsObject : public TPersistent {
public:
    TGraphicsObject() = default;
    TGraphicsObject(const TGraphicsObject&) = delete;
    TGraphicsObject& operator=(const TGraphicsObject&) = delete;
    virtual ~TGraphicsObject() = default;
    std::function<void(TGraphicsObject* Sender)> OnChange;
    // Raised by every property change; the canvas re-selects the object afterwards.
    uint64_t ChangeCount() const { return changes_; }

protected:
    void Changed();

private:
    uint64_t changes_ = 1;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : uint8_t { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                          pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };

class TPen : public TGraphicsObject {
public:
    TPen() = default;
    ~TPen() override;
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    int32_t Width() const { return width_; }
    void SetWidth(int32_t v);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle v);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode v);
    // A pen handle made from the properties; SetHandle takes over the logical pen of
    // another handle (a geometric pen, say) until a property changes.
    HPEN Handle();
    void SetHandle(HPEN pen);
    void Assign(const TPen& source);
    void Assign(const TPersistent* Source) override;

    TLogPen LogPen() const;
    int32_t Rop2() const;

private:
    TColor color_ = clBlack;
    int32_t width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
    std::optional<TLogPen> custom_;
    HPEN handle_ = nullptr;
    uint64_t handleFor_ = 0;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                             bsDiagCross };

class TBrush : public TGraphicsObject {
public:
    TBrush();
    ~TBrush() override;
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle v);
    // A pattern bitmap (tiled from the brush origin); nil returns to Style and Color.
    TBitmap* Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap* v);
    HBRUSH Handle();
    void SetHandle(HBRUSH brush);
    void Assign(const TBrush& source);
    void Assign(const TPersistent* Source) override;

    TLogBrush LogBrush() const;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    TBitmap* bitmap_ = nullptr;
    std::optional<TLogBrush> custom_;
    HBRUSH handle_ = nullptr;
    uint64_t handleFor_ = 0;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;  // a set of TFontStyle bits
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;

class TFont : public TGraphicsObject {
public:
    TFont();
    ~TFont() override;
    std::string Name() const { return name_; }
    void SetName(const std::string& v);
    // Negative: character height in pixels; positive: cell height.
    int32_t Height() const { return height_; }
    void SetHeight(int32_t v);
    // Points at 96 pixels per inch.
    int32_t Size() const;
    void SetSize(int32_t points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset v);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch v);
    // Tenths of a degree, counterclockwise.
    int32_t Orientation() const { return orientation_; }
    void SetOrientation(int32_t v);
    int32_t PixelsPerInch = 96;

    HFONT Handle();
    // Takes the logical font of a handle (escapement, quality, weight ...).
    void SetHandle(HFONT font);
    void Assign(const TFont& source);
    void Assign(const TPersistent* Source) override;

    TLogFont LogFont() const;

private:
    std::string name_ = "Tahoma";
    int32_t height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = fpDefault;
    int32_t orientation_ = 0;
    std::optional<TLogFont> custom_;
    HFONT handle_ = nullptr;
    uint64_t handleFor_ = 0;
};

class TCanvas {
public:
    // A canvas drawing into the given surface (nil: an unbound canvas until
    // SelectSurface).
    explicit TCanvas(TSurface* surface = nullptr);
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void SelectSurface(TSurface* surface) { dc_.SelectSurface(surface); }
    // The device context with the canvas's pen, brush and font selected.
    HDC Handle();

    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    TFont& Font() { return font_; }
    void SetPen(const TPen& v) { pen_.Assign(v); }
    void SetBrush(const TBrush& v) { brush_.Assign(v); }
    void SetFont(const TFont& v) { font_.Assign(v); }

    uint32_t CopyMode() const { return copyMode_; }
    void SetCopyMode(uint32_t rop) { copyMode_ = rop; }
    TPoint PenPos() const { return dc_.state.PenPos; }
    void SetPenPos(const TPoint& p) { dc_.state.PenPos = p; }
    // The drawable part in canvas coordinates.
    TRect ClipRect();

    TColor Pixels(int32_t x, int32_t y);
    void SetPixels(int32_t x, int32_t y, TColor color);

    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    // Fills with the brush; the right column and bottom row of the rectangle stay.
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void DrawFocusRect(const TRect& r);

    // Graphics: Draw at (x, y) in the graphic's own size, StretchDraw into a rectangle.
    void Draw(int32_t x, int32_t y, TGraphic* graphic);
    void StretchDraw(const TRect& r, TGraphic* graphic);
    // Copies a rectangle of another canvas (or of this one) with CopyMode.
    void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

    // Text in the font, with the brush behind it unless the brush is bsClear.
    void TextOut(int32_t x, int32_t y, const std::string& text);
    void TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text);
    TSize TextExtent(const std::string& text);
    int32_t TextWidth(const std::string& text) { return TextExtent(text).cx; }
    int32_t TextHeight(const std::string& text) { return TextExtent(text).cy; }

    // The canvas lock of the framework (a counter; drawing does not check it).
    void Lock() { ++lockCount_; }
    void Unlock() { if (lockCount_ > 0) --lockCount_; }
    bool TryLock() { if (lockCount_ > 0) return false; ++lockCount_; return true; }
    int32_t LockCount() const { return lockCount_; }

    std::function<void(TCanvas* Sender)> OnChange;
    std::function<void(TCanvas* Sender)> OnChanging;

protected:
    void Changing();
    void Changed();

private:
    void RequireState();

    TDeviceContext dc_;
    TPen pen_;
    TBrush brush_;
    TFont font_;
    uint64_t penApplied_ = 0, brushApplied_ = 0, fontApplied_ = 0;
    uint32_t copyMode_ = SRCCOPY;
    int32_t lockCount_ = 0;
};
