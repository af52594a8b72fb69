/*
 * Draws the framework's cursors at run time rather than loading images: each shape is painted on a
 * 32 by 32 colour bitmap and a matching mask, then joined with a hotspot into a cursor by
 * CreateIconIndirect. Build makes one cursor, and Shared keeps one per shape in a mutex-guarded
 * cache that is never emptied, so every later request gets the same handle. LoadCursor (by id or
 * by name) and StandardCursor map their input to a shape and go through Shared. DestroyCursor
 * leaves cached handles alone and passes any other handle to DestroyIcon.
 */
#include "platform/ui/cursors.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {
// The drawable shapes; Paint, Hotspot and the cache all key on these values.
enum TShape : uint8_t {
    shArrow, shIBeam, shWait, shCross, shUpArrow, shSizeNWSE, shSizeNESW, shSizeWE, shSizeNS, shSizeAll, shNo,
    shHand, shAppStart, shHelp, shDrag, shMultiDrag, shHSplit, shVSplit, shZoomIn, shZoomOut, shCrossPlus,
    shCrossMinus, shEraser, shPen, shRot1, shRot2, shRot3, shRot4, shCrossDot
};

// Draws one cursor twice: in colour (white body, black outline) and as its mask (black
// wherever the cursor covers the screen).
class TCursorPainter {
public:
    // Mask selects the pass: in the mask pass every stroke and fill turns black, so the mask
    // covers exactly the pixels the colour pass draws.
    TCursorPainter(TCanvas& Canvas, bool Mask) : C(Canvas), FMask(Mask) {}

    // A 3-pixel white stroke under a 1-pixel black one gives a black line with a white halo; in
    // the mask both strokes are black, so the mask covers the full 3-pixel width.
    void Line(int x1, int y1, int x2, int y2)
    {
        Stroke(x1, y1, x2, y2, 3, clWhite);
        Stroke(x1, y1, x2, y2, 1, clBlack);
    }
    // A filled polygon with a black outline, white in the colour pass and black in the mask; it
    // fills only while the brush style is solid, which Ring restores.
    void Shape(const std::vector<TPoint>& Points)
    {
        C.Pen().SetColor(clBlack);
        C.Pen().SetWidth(1);
        C.Brush().SetColor(FMask ? clBlack : clWhite);
        C.Polygon(Points);
    }
    // The brush is cleared so the ellipse stays hollow, then set back to bsSolid so later Shape
    // and Box calls fill again.
    void Ring(int l, int t, int r, int b)
    {
        C.Brush().SetStyle(bsClear);
        C.Pen().SetWidth(3);
        C.Pen().SetColor(FMask ? clBlack : clWhite);
        C.Ellipse(l, t, r, b);
        C.Pen().SetWidth(1);
        C.Pen().SetColor(clBlack);
        C.Ellipse(l, t, r, b);
        C.Brush().SetStyle(bsSolid);
    }
    void Box(int l, int t, int r, int b)
    {
        C.Pen().SetWidth(1);
        C.Pen().SetColor(clBlack);
        C.Brush().SetColor(FMask ? clBlack : clWhite);
        C.Rectangle(l, t, r, b);
    }
    // (px, py) is (dx, dy) turned a quarter turn; the base lies 4 units behind the tip and spreads
    // 3 units to each side. For (15, 2, 0, -1), px is 1 and py is 0, giving (15,2), (18,6) and
    // (12,6): a triangle pointing up.
    void Arrowhead(int x, int y, int dx, int dy)
    {
        // A small filled triangle pointing along (dx, dy) with its tip at (x, y).
        const int px = -dy, py = dx;
        Shape({Point(x, y), Point(x - 4 * dx + 3 * px, y - 4 * dy + 3 * py), Point(x - 4 * dx - 3 * px, y - 4 * dy - 3 * py)});
    }

private:
    // In the mask pass the colour argument is ignored and everything is black.
    void Stroke(int x1, int y1, int x2, int y2, int width, TColor color)
    {
        C.Pen().SetWidth(width);
        C.Pen().SetColor(FMask ? clBlack : color);
        C.MoveTo(x1, y1);
        C.LineTo(x2, y2);
        C.SetPixels(x2, y2, FMask ? clBlack : color);  // the line leaves out its end point
    }

    TCanvas& C;
    bool FMask;
};

// The standard pointer outline with its tip at (dx, dy); every caller uses the defaults, so the
// tip sits at (0, 0), which matches the hotspot Hotspot gives arrow-based shapes.
void DrawArrow(TCursorPainter& p, int dx = 0, int dy = 0)
{
    p.Shape({Point(dx, dy), Point(dx, dy + 16), Point(dx + 4, dy + 12), Point(dx + 7, dy + 18), Point(dx + 9, dy + 17),
             Point(dx + 6, dy + 11), Point(dx + 11, dy + 11)});
}

// A lens ring with a handle toward the lower right; the horizontal bar alone reads as minus, and
// plus adds the vertical bar. The lens centre is near (9, 9), the hotspot for both zoom shapes.
void DrawMagnifier(TCursorPainter& p, bool plus)
{
    p.Ring(2, 2, 17, 17);
    p.Line(15, 15, 24, 24);
    p.Line(6, 9, 13, 9);
    if (plus) p.Line(9, 6, 9, 13);
}

// sx and sy are the signs per quadrant: 1 gives (1,-1), 2 gives (1,1), 3 gives (-1,1), and 4 or
// any other value gives (-1,-1). For quadrant 2 the loop draws eight one-step segments from
// (25,15) to (17,23), and the arrowhead tip lands at (17,25), pointing left.
void DrawRotation(TCursorPainter& p, int quadrant)
{
    // A quarter arc around the centre with an arrowhead, turned into each quadrant.
    const int sx = (quadrant == 1 || quadrant == 2) ? 1 : -1;
    const int sy = (quadrant == 2 || quadrant == 3) ? 1 : -1;
    const int cx = 15, cy = 15;
    for (int i = 0; i < 8; ++i) p.Line(cx + sx * (10 - i), cy + sy * i, cx + sx * (9 - i), cy + sy * (i + 1));
    p.Arrowhead(cx + sx * 2, cy + sy * 10, -sx, 0);
}

// Called once per pass with the same shape, so the colour image and the mask always come from
// identical drawing calls.
void Paint(TShape shape, TCursorPainter& p)
{
    switch (shape) {
    case shArrow: DrawArrow(p); break;
    case shIBeam: p.Line(15, 4, 15, 26); p.Line(12, 4, 18, 4); p.Line(12, 26, 18, 26); break;
    case shWait:
        p.Shape({Point(8, 3), Point(22, 3), Point(15, 15)});
        p.Shape({Point(8, 27), Point(22, 27), Point(15, 15)});
        break;
    case shCross: p.Line(15, 3, 15, 27); p.Line(3, 15, 27, 15); break;
    case shCrossDot: p.Line(15, 3, 15, 12); p.Line(15, 18, 15, 27); p.Line(3, 15, 12, 15); p.Line(18, 15, 27, 15); break;
    case shCrossPlus: p.Line(15, 3, 15, 27); p.Line(3, 15, 27, 15); p.Line(24, 20, 24, 28); p.Line(20, 24, 28, 24); break;
    case shCrossMinus: p.Line(15, 3, 15, 27); p.Line(3, 15, 27, 15); p.Line(20, 24, 28, 24); break;
    case shUpArrow: p.Line(15, 6, 15, 27); p.Arrowhead(15, 2, 0, -1); break;
    // The split shapes reuse the double arrow and add a crossbar across its middle.
    case shSizeNS: case shVSplit:
        p.Line(15, 5, 15, 25); p.Arrowhead(15, 2, 0, -1); p.Arrowhead(15, 28, 0, 1);
        if (shape == shVSplit) p.Line(8, 15, 22, 15);
        break;
    case shSizeWE: case shHSplit:
        p.Line(5, 15, 25, 15); p.Arrowhead(2, 15, -1, 0); p.Arrowhead(28, 15, 1, 0);
        if (shape == shHSplit) p.Line(15, 8, 15, 22);
        break;
    case shSizeNWSE: p.Line(6, 6, 24, 24); p.Arrowhead(4, 4, -1, -1); p.Arrowhead(26, 26, 1, 1); break;
    case shSizeNESW: p.Line(24, 6, 6, 24); p.Arrowhead(26, 4, 1, -1); p.Arrowhead(4, 26, -1, 1); break;
    case shSizeAll:
        p.Line(15, 5, 15, 25); p.Line(5, 15, 25, 15);
        p.Arrowhead(15, 2, 0, -1); p.Arrowhead(15, 28, 0, 1); p.Arrowhead(2, 15, -1, 0); p.Arrowhead(28, 15, 1, 0);
        break;
    case shNo: p.Ring(5, 5, 26, 26); p.Line(8, 8, 22, 22); break;
    case shHand:
        p.Box(10, 2, 15, 16);
        p.Box(6, 14, 24, 28);
        break;
    // Two small triangles meeting at (21, 20) form an hourglass beside the arrow.
    case shAppStart: DrawArrow(p); p.Shape({Point(16, 14), Point(26, 14), Point(21, 20)}); p.Shape({Point(16, 26), Point(26, 26), Point(21, 20)}); break;
    case shHelp: DrawArrow(p); p.Ring(16, 4, 26, 12); p.Line(21, 12, 21, 16); p.Line(21, 19, 21, 20); break;
    case shDrag: DrawArrow(p); p.Box(10, 20, 22, 28); break;
    case shMultiDrag: DrawArrow(p); p.Box(12, 18, 24, 26); p.Box(8, 22, 20, 30); break;
    case shZoomIn: DrawMagnifier(p, true); break;
    case shZoomOut: DrawMagnifier(p, false); break;
    case shEraser: p.Shape({Point(4, 20), Point(16, 8), Point(26, 18), Point(14, 30)}); break;
    case shPen: p.Line(4, 27, 24, 7); p.Shape({Point(4, 27), Point(3, 22), Point(9, 26)}); break;
    case shRot1: DrawRotation(p, 1); break;
    case shRot2: DrawRotation(p, 2); break;
    case shRot3: DrawRotation(p, 3); break;
    case shRot4: DrawRotation(p, 4); break;
    }
}

// The click point in bitmap pixels: arrow-based shapes click at the tip, and shapes without a
// case, such as the crosses and sizing arrows, click at the centre (15, 15).
TPoint Hotspot(TShape shape)
{
    switch (shape) {
    case shArrow: case shAppStart: case shHelp: case shDrag: case shMultiDrag: return Point(0, 0);
    case shHand: return Point(12, 2);
    case shUpArrow: return Point(15, 2);
    case shZoomIn: case shZoomOut: return Point(9, 9);
    case shPen: return Point(3, 28);
    case shEraser: return Point(5, 20);
    default: return Point(15, 15);
    }
}

// The mask is filled white first so only the pixels the mask pass covers end up black; it is drawn
// at 24 bits and reduced to 1 bit only after painting.
HCURSOR Build(TShape shape)
{
    TBitmap color, mask;
    color.SetPixelFormat(pf24bit);
    color.SetSize(32, 32);
    mask.SetPixelFormat(pf24bit);
    mask.SetSize(32, 32);
    mask.Canvas().Brush().SetColor(clWhite);
    mask.Canvas().FillRect(Rect(0, 0, 32, 32));
    TCursorPainter colour(color.Canvas(), false), masked(mask.Canvas(), true);
    Paint(shape, colour);
    Paint(shape, masked);
    mask.SetPixelFormat(pf1bit);
    ICONINFO info;
    info.fIcon = false;
    info.xHotspot = static_cast<uint32_t>(Hotspot(shape).X);
    info.yHotspot = static_cast<uint32_t>(Hotspot(shape).Y);
    info.hbmMask = mask.Handle();
    info.hbmColor = color.Handle();
    return CreateIconIndirect(&info);
}

// Shapes maps each shape to its built handle; Shared holds the same handles as a set so
// DestroyCursor can recognise a cached handle without searching the map's values.
struct TCursorCache {
    std::mutex Lock;
    std::map<TShape, HCURSOR> Shapes;
    std::set<HCURSOR> Shared;
};

TCursorCache& Cache()
{
    static TCursorCache* cache = new TCursorCache();  // lives until exit
    return *cache;
}

// The lock is held across Build, so two threads asking for the same new shape build it only once.
HCURSOR Shared(TShape shape)
{
    TCursorCache& c = Cache();
    std::lock_guard<std::mutex> lock(c.Lock);
    auto it = c.Shapes.find(shape);
    if (it != c.Shapes.end()) return it->second;
    HCURSOR cursor = Build(shape);
    c.Shapes[shape] = cursor;
    c.Shared.insert(cursor);
    return cursor;
}

// Names accepted by the string overload of LoadCursor; several names map to one shape (for example
// "CROCE" and "CROCE2" both give shCross) and so return the same handle. Lookup is an exact,
// case-sensitive string match.
const std::map<std::string, TShape>& Names()
{
    static const std::map<std::string, TShape> names{
        {"ZOOMMENO", shZoomOut}, {"ZOOMPIU", shZoomIn}, {"CROCE", shCross}, {"CROCE1", shCrossDot},
        {"CROCE2", shCross}, {"CROCE2+", shCrossPlus}, {"CROCE2-", shCrossMinus}, {"CROCE3", shCrossDot},
        {"CROCE3+", shCrossPlus}, {"CROCE3-", shCrossMinus}, {"GOMMA", shEraser}, {"MANO", shHand},
        {"PENNA", shPen}, {"MOVE", shSizeAll}, {"MOVE1", shSizeNWSE}, {"MOVE2", shSizeNESW}, {"MOVEX", shSizeWE},
        {"MOVEY", shSizeNS}, {"ROT1", shRot1}, {"ROT2", shRot2}, {"ROT3", shRot3}, {"ROT4", shRot4},
        {"1795", shSizeNWSE}, {"1796", shSizeNESW}, {"1797", shSizeWE}, {"1798", shSizeNS},
        {"1799", shSizeAll}, {"1800", shCrossPlus}, {"1801", shCrossMinus}, {"1802", shCrossDot},
        {"1803", shCross}, {"1805", shHSplit}, {"1806", shVSplit}, {"1807", shDrag}, {"1808", shMultiDrag},
        {"SCCOMMON_HANDCURSOR", shHand},
    };
    return names;
}
}  // namespace

// Only a nil Module is served from the built-in set; any other module, or an id not listed, gives
// nullptr.
HCURSOR LoadCursor(const void* Module, int32_t Id)
{
    if (Module != nullptr) return nullptr;
    switch (Id) {
    case IDC_ARROW: return Shared(shArrow);
    case IDC_IBEAM: return Shared(shIBeam);
    case IDC_WAIT: return Shared(shWait);
    case IDC_CROSS: return Shared(shCross);
    case IDC_UPARROW: return Shared(shUpArrow);
    case IDC_SIZENWSE: return Shared(shSizeNWSE);
    case IDC_SIZENESW: return Shared(shSizeNESW);
    case IDC_SIZEWE: return Shared(shSizeWE);
    case IDC_SIZENS: return Shared(shSizeNS);
    case IDC_SIZEALL: return Shared(shSizeAll);
    case IDC_NO: return Shared(shNo);
    case IDC_HAND: return Shared(shHand);
    case IDC_APPSTARTING: return Shared(shAppStart);
    case IDC_HELP: return Shared(shHelp);
    default: return nullptr;
    }
}

// The module argument is ignored; an unknown name gives nullptr.
HCURSOR LoadCursor(const void*, const std::string& Name)
{
    auto it = Names().find(Name);
    return it == Names().end() ? nullptr : Shared(it->second);
}

// Values with no case, such as crNone and any positive id, give nullptr.
HCURSOR StandardCursor(TCursor Cursor)
{
    switch (Cursor) {
    case crDefault: case crArrow: return Shared(shArrow);
    case crCross: return Shared(shCross);
    case crIBeam: return Shared(shIBeam);
    case crSize: case crSizeAll: return Shared(shSizeAll);
    case crSizeNESW: return Shared(shSizeNESW);
    case crSizeNS: return Shared(shSizeNS);
    case crSizeNWSE: return Shared(shSizeNWSE);
    case crSizeWE: return Shared(shSizeWE);
    case crUpArrow: return Shared(shUpArrow);
    case crHourGlass: case crSQLWait: return Shared(shWait);
    case crDrag: return Shared(shDrag);
    case crNoDrop: case crNo: return Shared(shNo);
    case crHSplit: return Shared(shHSplit);
    case crVSplit: return Shared(shVSplit);
    case crMultiDrag: return Shared(shMultiDrag);
    case crAppStart: return Shared(shAppStart);
    case crHelp: return Shared(shHelp);
    case crHandPoint: return Shared(shHand);
    default: return nullptr;
    }
}

// Cached handles report success without being destroyed, since Shared would otherwise hand a dead
// handle to the next caller; nullptr returns false.
bool DestroyCursor(HCURSOR Cursor)
{
    if (Cursor == nullptr) return false;
    {
        TCursorCache& c = Cache();
        std::lock_guard<std::mutex> lock(c.Lock);
        if (c.Shared.count(Cursor) != 0) return true;
    }
    return DestroyIcon(Cursor);
}
