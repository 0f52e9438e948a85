// The free transforms of the floating group and the conversions into segments.
#include "board/base/IntMath.h"
#include "board/store/ElemsText.h"
#include "editing/tools/Tools.h"
#include "shell/panels/History.h"

#include <cmath>
#include <numbers>

namespace pcb {

namespace {

// Transforms the elements of FloatGroup and turns its arcs and texts into line segments. A
// transform command goes through RunTransform, which leaves the centre and matrix in Tools for
// ToolTransformPoint and ToolScaleLength to read, and then calls TransformFloatGroup. Elements
// that shrink to nothing are marked with Scratch on the way and deleted at the end. The
// conversions go through ConvertFloating, which swaps an element for its segments, and
// FloatAsCopiedGroup then sets a mode that can place the result.
constexpr uint16_t Scratch = efCompared;
constexpr long double Radian = std::numbers::pi_v<long double> / 180;

long double Determinant() {
    const TToolMatrix& m = Tools.ToolMatrix;
    return m.A * m.D - m.B * m.C;
}

void TransformElement(int32_t handle, int kind) {
    TElem& e = *FloatGroup.Elem(handle);
    const int type = e.Type();
    if (IsStraightSegment(type) || IsFreeSegment(type)) {
        TPoint a, b;
        ElemEndPoints(e, a, b);
        // After a successful rebuild the record may have moved, so e is used again only on
        // failure, when the record is unchanged.
        if (!RebuildSegment(FloatGroup, handle, ToolTransformPoint(a.X, a.Y),
                            ToolTransformPoint(b.X, b.Y)))
            e.SetFlags(e.Flags() | Scratch);
    } else if (IsArc(type)) {
        TPoint moved;
        // Scaling transforms the arc's own point. Rotation and slant shift it by as much as the
        // centre moves, which keeps the offset between the two; the arc's type does not change.
        if (kind == 1) {
            moved = ToolTransformPoint(e.X(), e.Y());
        } else {
            int32_t cx = 0, cy = 0;
            ArcCentre(e, cx, cy);
            const TPoint c = ToolTransformPoint(cx, cy);
            moved = {e.X() + c.X - cx, e.Y() + c.Y - cy};
        }
        e.SetX(moved.X);
        e.SetY(moved.Y);
        e.SetRadius(ToolScaleLength(e.Radius()));
        // A radius of 4 scaled to 10 percent rounds from 0.4 to 0, and the arc is dropped.
        if (e.Radius() == 0) e.SetFlags(e.Flags() | Scratch);
    } else if (type == etPad) {
        const TPoint c = ToolTransformPoint(e.X(), e.Y());
        e.SetX(c.X);
        e.SetY(c.Y);
    } else if (type == etText) {
        int32_t cx = 0, cy = 0;
        BoxCentre(e, cx, cy);
        const TPoint c = ToolTransformPoint(cx, cy);
        // The height is set before PlaceTextBox, so that the box is laid around the new centre at
        // the new size.
        e.SetHeight(Min(ToolScaleLength(e.Height()), toolrange::MaxTextHeight));
        PlaceTextBox(c.X, c.Y, e);
    } else if (type == etComponent) {
        int32_t cx = 0, cy = 0;
        BoxCentre(e, cx, cy);
        const TPoint c = ToolTransformPoint(cx, cy);
        // The box alone: the members move by their own transforms.
        e.SetX(e.X() + c.X - cx);
        e.SetY(e.Y() + c.Y - cy);
        e.SetX2(e.X2() + c.X - cx);
        e.SetY2(e.Y2() + c.Y - cy);
    }
}

// The floating group's elements that existed when a conversion began, each replaced by
// what Convert adds when it takes it: in unsorted mode a deletion moves the last element
// into the freed position, which is one of the new ones, or an old one still to visit.
template <class Take, class Convert> void ConvertFloating(Take take, Convert convert) {
    FloatGroup.ClearSorted();
    int32_t end = FloatGroup.Count();
    for (int32_t p = 1; p <= end;) {
        // Convert adds to the same group, which may move its records, so it works from a copy.
        TElemBuffer copy;
        const TElem& e = *FloatGroup.ElemAt(p);
        // Members stay: their component refers to them by handle.
        if (e.Has(efMember) || !take(e)) {
            ++p;
            continue;
        }
        CopyElem(e, copy.elem());
        const int32_t before = FloatGroup.Count();
        convert(copy.elem());
        const bool added = FloatGroup.Count() > before;
        FloatGroup.Delete(p);
        // If the first of 3 elements becomes 32 lines, the count is 35 and the deletion moves the
        // last new line into position 1. That line needs no visit, so the scan goes on.
        if (added) {
            ++p;
        } else {
            --end;
        }
    }
}

// The converted group is placed like a copied one.
void FloatAsCopiedGroup() {
    TElemEditor& editor = *CurrentEditor;
    if (editor.Mode != cmCopyGroupPlace && editor.Mode != cmCopyWindowPlace)
        editor.Mode = cmCopyGroupPlace;
    editor.RefreshStatus();
}

bool CheckModes(TModeSet modes, const char* message) {
    if (CurrentEditor && InModes(modes, CurrentEditor->Mode)) return true;
    Tools.ShowError(message, 0);
    return false;
}

// Setting is a reference to the field in Tools, filled by the input before matrix is called; the
// scale commands rely on this, as they ignore the argument and read ScalePercent through
// ScaleFactor. A cancelled input returns before the group is touched.
void RunTransform(const char* prompt, int32_t& setting, TSettingRange range, int kind,
                  TToolMatrix (*matrix)(long double value)) {
    if (!CheckTransformMode()) return;
    TIntValidator input;
    bool ok = false;
    input.Init(prompt, 0, range.Min, range.Max, setting, ok);
    if (!ok) return;
    CloseAllMenus();
    FloatGroup.ClearSorted();
    Tools.ToolCentreX = CurrentEditor->CursorX;
    Tools.ToolCentreY = CurrentEditor->CursorY;
    Tools.ToolMatrix = matrix(setting);
    TransformFloatGroup(kind);
}

long double ScaleFactor() {
    return Tools.ScalePercent / 100.0L;
}

} // namespace

// The offset from the centre is transformed and rounded, then the centre is added. About (100,
// 100), a rotation by 90 degrees takes (110, 100) to (100, 110).
TPoint ToolTransformPoint(int32_t x, int32_t y) {
    const TToolMatrix& m = Tools.ToolMatrix;
    const long double cx = Tools.ToolCentreX, cy = Tools.ToolCentreY;
    const long double dx = x - cx, dy = y - cy;
    return {int32_t(cx) + RoundHalfEven(dx * m.A + dy * m.B),
            int32_t(cy) + RoundHalfEven(dx * m.C + dy * m.D)};
}

// The root of the determinant is the mean scale of the two axes. Rotation and slant have
// determinant 1 and keep lengths; 400 percent along X alone gives 4, so radii and text heights
// double. The determinant must not be negative.
int32_t ToolScaleLength(int32_t length) {
    return RoundHalfEven(std::sqrt(Determinant()) * length);
}

// Starting from a copy of the old record keeps the fields that SegmentRecord does not write, and
// leaves the store untouched when it fails. After a replacement, references to the old record must
// not be used; the handle stays the way to reach it.
bool RebuildSegment(TElemList& store, int32_t handle, const TPoint& p1, const TPoint& p2) {
    TElem& old = *store.Elem(handle);
    TElemBuffer b;
    CopyElem(old, b.elem());
    if (!SegmentRecord(p1.X, p1.Y, p2.X, p2.Y, b.elem())) return false;
    if (ElemSize(b.elem()) == ElemSize(old))
        CopyElem(b.elem(), old);
    else
        store.ReplaceRecord(handle, b.elem());
    return true;
}

void DropFlaggedMembers(TCompList& store, TElem& comp, uint16_t flag) {
    for (int32_t i = 0; i < comp.Count(); ++i) {
        TElem* member = store.Elem(comp.HandleAt(i));
        if (!member || !member->Has(flag)) continue;
        // The entry is zeroed, not removed, so the other entries keep their indices.
        comp.SetHandleAt(i, 0);
        member->SetFlags(member->Flags() & ~efMember);
    }
}

// Scratch is cleared first, or a leftover bit would delete a sound element. Components follow once
// their members have moved, so CompBounds sees the final positions. The deletion comes last
// because DropFlaggedMembers still has to find the flagged members by handle.
void TransformFloatGroup(int kind) {
    FloatGroup.ChangeAllFlags(FlagOperand(0, Scratch));
    // Records may be reallocated: each is fetched by its handle.
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
        TransformElement(FloatGroup.HandleAt(p), kind);
    FloatGroup.ForEachComponent([](int32_t p) {
        TElem& comp = *FloatGroup.ElemAt(p);
        DropFlaggedMembers(FloatGroup, comp, Scratch);
        FloatGroup.CompBounds(comp);
        return true;
    });
    FloatGroup.DeleteFlagged(Scratch);
}

bool CheckTransformMode() {
    return CheckModes(Modes({cmPlaceComponent, cmCopyGroupPlace, cmCopyWindowPlace}),
                      "Cursor must be in the\r\n  Place Component,\r\n  Copy Group (Place),\r\n  "
                      "or Copy Window (Place) Mode");
}

void RotateCommand() {
    RunTransform("Enter Rotation Angle:", Tools.RotationAngle, toolrange::RotationAngle, 0,
                 [](long double angle) {
                     const long double c = std::cos(angle * Radian), s = std::sin(angle * Radian);
                     return TToolMatrix{c, -s, s, c};
                 });
}

void ScaleCommand() {
    RunTransform("Enter Scale (%):", Tools.ScalePercent, toolrange::ScalePercent, 1,
                 [](long double) {
                     return TToolMatrix{ScaleFactor(), 0, 0, ScaleFactor()};
                 });
}

void ScaleXCommand() {
    RunTransform("Enter Scale (%):", Tools.ScalePercent, toolrange::ScalePercent, 1,
                 [](long double) {
                     // Arcs stay circular: at 200 percent a radius of 100 becomes 141, by the root
                     // of 2.
                     return TToolMatrix{ScaleFactor(), 0, 0, 1};
                 });
}

void ScaleYCommand() {
    RunTransform("Enter Scale (%):", Tools.ScalePercent, toolrange::ScalePercent, 1,
                 [](long double) {
                     return TToolMatrix{1, 0, 0, ScaleFactor()};
                 });
}

void SlantCommand() {
    // A shear by the sine of the angle.
    RunTransform("Enter Slant Angle:", Tools.SlantAngle, toolrange::SlantAngle, 2,
                 [](long double angle) {
                     // X moves by the sine times the distance in Y from the centre: at 30 degrees
                     // a point 100 away in Y shifts by 50, and its Y stays.
                     return TToolMatrix{1, std::sin(angle * Radian), 0, 1};
                 });
}

// N segments need n + 1 points, and n must be at least 1. From 0 to 90 degrees with n = 3 and
// radius 100, the points about the centre are (100, 0), (87, 50), (50, 87) and (0, 100). Each
// angle is computed from start, so rounding does not build up.
void ArcToSegments(const TPoint& centre, int32_t radius, long double start, long double end,
                   uint16_t layerType, int32_t n) {
    TPoint last;
    for (int32_t k = 0; k <= n; ++k) {
        const long double angle = (start + k * (end - start) / n) * Radian;
        const TPoint p{RoundHalfEven(std::cos(angle) * radius) + centre.X,
                       RoundHalfEven(std::sin(angle) * radius) + centre.Y};
        if (k > 0) FloatGroup.AddLinePts(last, p, layerType);
        last = p;
    }
}

void QuadrantToSegments() {
    if (!CheckModes(Modes({cmPlaceArc, cmPlaceCircle, cmCopyGroupPlace, cmCopyWindowPlace}),
                    "Cursor must be in the\r\n  Copy Group (Place),\r\n  Copy Window (Place),\r\n  "
                    "Place Arc,\r\n  or Place Circle Mode"))
        return;
    CloseAllMenus();
    ConvertFloating([](const TElem& e) { return IsArc(e.Type()); },
                    [](const TElem& arc) {
                        TPoint c;
                        ArcCentre(arc, c.X, c.Y);
                        // The four arc types are consecutive: q = 1 spans 90 to 180 degrees.
                        // ArcSegments counts per quadrant, so a circle of four arcs gets 128 lines
                        // at the default 32.
                        const int q = arc.Type() - etArc0;
                        ArcToSegments(c, arc.Radius(), q * 90, (q + 1) * 90, arc.LayerType(),
                                      Tools.ArcSegments);
                    });
    FloatAsCopiedGroup();
}

void TextToSegments() {
    if (!CheckModes(Modes({cmPlaceText, cmCopyGroupPlace, cmCopyWindowPlace}),
                    "Cursor must be in the\r\n  Copy Group (Place),\r\n  Copy Window (Place),\r\n  "
                    "or Place Text Mode"))
        return;
    CloseAllMenus();
    ConvertFloating([](const TElem& e) { return e.Type() == etText && e.Height() > 0; },
                    [](const TElem& text) {
                        int32_t cx = 0, cy = 0;
                        BoxCentre(text, cx, cy);
                        // NextTextStroke continues what BeginTextStrokes began, giving strokes
                        // relative to the text's centre until it returns false.
                        BeginTextStrokes(text, 1);
                        int32_t x1, y1, x2, y2;
                        while (NextTextStroke(x1, y1, x2, y2))
                            FloatGroup.AddLineXY(cx + x1, cy + y1, cx + x2, cy + y2,
                                                 text.LayerType());
                    });
    FloatAsCopiedGroup();
}

void PlaceArbitraryArc() {
    TElemEditor& editor = *CurrentEditor;
    CloseAllMenus();
    editor.CancelPendingOperation();
    // The arc floats alone: whatever the mode had floating would be pasted with it.
    ClearFloatGroup();
    FloatGroup.DragPointCount = 0;
    const TToolsState& t = Tools;
    // The layer goes into the low byte and the line type above it: layer 2 with type 3 gives 770.
    ArcToSegments({editor.CursorX, editor.CursorY}, t.ArcRadius, t.ArcStartAngle, t.ArcEndAngle,
                  uint16_t(editor.DefaultLayer | editor.LineType << 8), t.ArcSegments);
    editor.Mode = cmCopyGroupPlace;
    editor.RefreshStatus();
}

} // namespace pcb
