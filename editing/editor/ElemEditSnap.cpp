// Snapping the cursor to elements and to the isolation distance, and tracking: the
// floating group follows the cursor, the drawn track keeps its bend.
#include "board/base/IntMath.h"
#include "board/copper/Connect.h"
#include "board/store/Dimens.h"
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/History.h"

#include <cmath>
#include <cstdlib>

namespace pcb {

using edit::AllTypes;
using edit::CopperTypes;
using edit::Dist2;
using edit::LineTypesSet;
using edit::VisibleLayerMask;

namespace {

// The buckets the isolation stop looks at: segments, pads and texts.
constexpr int IsolationBuckets = etText + 1;
// Beyond the outline size, the search box reaches this far around the cursor.
constexpr int32_t IsolationMargin = 500;

// Centre offsets and quadrants of an arc whose start point is one of its ends, by octant.
constexpr int ArcCentreX[8] = {0, 1, -1, 0, 0, -1, 1, 0};
constexpr int ArcCentreY[8] = {1, 0, 0, -1, -1, 0, 0, 1};
constexpr int ArcQuadrant[8] = {3, 1, 0, 2, 1, 3, 2, 0};

// The radius rounded to the nearest board unit, then to the grid.
int32_t GridRadius(int32_t vx, int32_t vy) {
    const auto r = int32_t(std::lround(std::sqrt(double(Dist2(vx, vy, 0, 0)))));
    return RoundToGrid(r, GridStep);
}

void SetPointerShape(TCursorShape shape) {
    if (TKbdForm* form = BoardViewState.Form; form && form->Window().Cursor() != shape)
        form->Window().SetCursor(shape);
}

} // namespace

// Joins s to e with one straight and one diagonal leg; the shorter axis distance is the length of
// the diagonal. From (0,0) to (10,4) the bend is (6,0) with the diagonal last and (4,4) with it
// first. If both points share an X or a Y, the bend falls on one of them and one leg has no
// length.
TPoint Bend45(const TPoint& s, const TPoint& e, bool diagonalLast) {
    const int32_t dx = e.X - s.X, dy = e.Y - s.Y;
    const int32_t d = Min(std::abs(dx), std::abs(dy));
    const int32_t sx = Sign(dx), sy = Sign(dy);
    if (diagonalLast) return {e.X - d * sx, e.Y - d * sy};
    return {s.X + d * sx, s.Y + d * sy};
}

int Octant(int32_t dx, int32_t dy) {
    int base = 0;
    // Directions with negative Y, and the negative X axis, are turned by half a circle and get 4
    // added: (-5,-2) becomes (5,2) and gives 4. Two equal points also go this way and end as 7.
    if (dy < 0 || (dy == 0 && dx <= 0)) {
        dx = -dx;
        dy = -dy;
        base = 4;
    }
    if (dy >= 0 && dy < dx) return base;
    if (dx > 0 && dy >= dx) return base + 1;
    if (dx <= 0 && -dx >= dy) return base + 3;
    return base + 2;
}

// Snapping

void TElemEditor::SnapCursor(int32_t& x, int32_t& y) {
    const TEditorSettings& s = EditorSettings;
    // The order decides: an element that offers a snap point wins, else the isolation stop may
    // shift the point, and the visible area limits the result last.
    MouseToBoard(x, y);
    FindCursorElement();

    bool snapped = false;
    const TElem* e = CursorElem();
    if (e && (s.SnapToElements == 2 ||
              (s.SnapToElements == 1 && (CopperLayersOf(*this, *e) & LayerBit(DefaultLayer))))) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ElemEnds(*e, x1, y1, x2, y2);
        const int type = e->Type();
        const bool line = IsStraightSegment(type) || IsFreeSegment(type) || IsArc(type);
        snapped = true;
        if (type == etPad) {
            x = e->X();
            y = e->Y();
        } else if (line && CursorEnd == heStart) {
            x = x1;
            y = y1;
        } else if (line && CursorEnd == heEnd) {
            x = x2;
            y = y2;
        } else if (type == etHorizontal) {
            x = Limit(x, Min(x1, x2), Max(x1, x2));
            y = y1;
        } else if (type == etVertical) {
            x = x1;
            y = Limit(y, Min(y1, y2), Max(y1, y2));
        } else if (type == etDiagonal45 || type == etDiagonal135) {
            // Of the two points on the line, p1 keeps the cursor's x and p2 its y, as far as the
            // ends allow. On a tie p2 wins: between (0,0) and (10,10) a cursor at (7,3) is 4 away
            // from both (7,7) and (3,3) and goes to (3,3).
            const int32_t slope = type == etDiagonal45 ? 1 : -1;
            const int32_t px = Limit(x, Min(x1, x2), Max(x1, x2));
            const TPoint p1{px, y1 + slope * (px - x1)};
            const int32_t qy = Limit(y, Min(y1, y2), Max(y1, y2));
            const TPoint p2{x1 + slope * (qy - y1), qy};
            const int64_t d1 = std::llabs(int64_t(p1.X) - x) + std::llabs(int64_t(p1.Y) - y);
            const int64_t d2 = std::llabs(int64_t(p2.X) - x) + std::llabs(int64_t(p2.Y) - y);
            const TPoint& p = d1 < d2 ? p1 : p2;
            x = p.X;
            y = p.Y;
        } else {
            snapped = false;
        }
    }

    const bool hand =
        (s.HandPointCursor == 1 && snapped) || (s.HandPointCursor == 2 && e != nullptr);
    SetPointerShape(hand ? TCursorShape::Hand : TCursorShape::Normal);

    // Cleared before each search for a stop, because ChooseFree takes a value below zero as no
    // stop chosen and ComputeBend would read a leftover direction as a choice of bend.
    PendingDir = NoMarkerDir;
    if (!snapped) StopAtIsolation(x, y);
    x = Limit(x, VisibleRect.X1, VisibleRect.X2);
    y = Limit(y, VisibleRect.Y1, VisibleRect.Y2);
}

// Turns the detection range into board units. While 100 / Zoom is at or above the range, the
// radius is the range times 100 / Zoom; zoomed in further, the factor rises towards twice the
// range. A range of 5 gives 50 units at Zoom 10 and 16 at Zoom 50, where q is 2. Zoom must not be
// zero.
int32_t TElemEditor::DetectionRadius() const {
    const int32_t d = EditorSettings.DetectionRange;
    const int32_t q = 100 / Zoom;
    return q >= d ? d * 100 / Zoom : (2 * d - q) * 100 / Zoom;
}

// Searches at the mouse position, not at the snapped cursor. The current layer goes first and the
// other visible layers count only if nothing was found there, so an element on the current layer
// wins even when another lies nearer. A hidden current layer gives an empty mask and no hit.
int32_t TElemEditor::DetectWith(TTypeSet types, int& where) {
    const int32_t r = DetectionRadius();
    const int32_t mx = ScreenToBoardX(MouseX), my = ScreenToBoardY(MouseY);
    const TLayerMask visible = VisibleLayerMask();
    const auto find = [&](TLayerMask mask) {
        where = heNone;
        if (mask == 0) return 0;
        return EditorSettings.DimensionsConsidered ? FindNearest(mx, my, r, mask, types, where)
                                                   : FindAt(mx, my, r, mask, types, where);
    };
    int32_t found = find(LayerBit(DefaultLayer) & visible);
    if (found == 0 && EditorSettings.DetectOnAnyLayer) found = find(visible);
    return found;
}

void TElemEditor::FindCursorElement() {
    const TEditorSettings& s = EditorSettings;
    int where = heNone;
    int32_t found = 0;
    const TTypeSet smart = s.SmartIdentification ? CursorModes[EffectiveMode()].Smart : 0;
    if (smart != 0) found = DetectWith(smart, where);
    if (found == 0)
        found = DetectWith(
            s.DetectComponents ? AllTypes : TTypeSet(AllTypes & ~TypeBit(etComponent)), where);
    // The component and part under the cursor are worked out again only when the element or the
    // end changes. ForgetCursorElement sets CursorPos to 0 to force this.
    if (found != CursorPos || where != CursorEnd) {
        CursorPos = found;
        CursorEnd = uint8_t(where);
        CursorComp = 0;
        CursorPart = INT32_MAX;
        if (found != 0) ElemUnderCursor();
        ShowInfoLine();
    } else if (found == 0) {
        ShowInfoLine();
    }
}

void TElemEditor::ForgetCursorElement(bool move) {
    CursorPos = 0;
    CursorComp = 0;
    CursorPart = INT32_MAX;
    int32_t x = CursorX, y = CursorY;
    SnapCursor(x, y);
    if (move && (x != CursorX || y != CursorY)) MoveCursor(x, y);
}

// The isolation stop

void TElemEditor::StopAtIsolation(int32_t& x, int32_t& y) {
    const uint8_t stop = EditorSettings.StopAtIsolationDistance;
    if (stop != 2 && !(stop == 1 && IsConductive(DefaultLayer))) return;
    // The cuts grow as needed: an outline that did not fit could let the cursor in unseen.
    TCut cutX(true), cutY(true);
    switch (EffectiveMode()) {
    case cmDrawFirst:
    // NetHintVisit puts efWork on the copper that FindNetHint reached, so the track may come close
    // to copper it is connected to.
    case cmDrawNext: CollectLineCuts(LineType, efWork, x, y, cutX, cutY); break;
    case cmPlacePad:
        if (PadIsRound(uint16_t(PadType))) CollectPadCuts(uint16_t(PadType), 0, x, y, cutX, cutY);
        break;
    case cmMoveElement:
        if (const TElem* moved = FloatingCopy();
            moved && moved->Type() == etPad && PadIsRound(moved->PadType()))
            CollectPadCuts(moved->PadType(), 0, x, y, cutX, cutY);
        break;
    case cmDragVertex:
        CollectLineCuts(DragLineType, 0, x, y, cutX, cutY);
        if (const TElem* via = MovedElem();
            via && via->Type() == etPad && PadIsRound(via->PadType()))
            CollectPadCuts(via->PadType(), 0, x, y, cutX, cutY);
        break;
    case cmDragSegment: CollectLineCuts(DragLineType, 0, x, y, cutX, cutY); break;
    default: break;
    }
    ChooseFree(x, y, cutX, cutY);
}

namespace {

// A moving piece of copper of Size keeps the layer's gap of its pair's class, of which Pads
// are pads, on either side.
int32_t GapGrow(int layer, int32_t size, int pads) {
    // The gap counts on both sides: size 20 with a gap of 12 gives 44.
    return size + 2 * ClassGap(LayerGaps[std::size_t(layer)], PadsGapClass(pads));
}

} // namespace

void TElemEditor::CollectLineCuts(int32_t lineType, uint16_t skipFlags, int32_t x, int32_t y,
                                  TCut& cutX, TCut& cutY) {
    const int l = DefaultLayer;
    const int32_t w = LineTypes[std::size_t(lineType)][std::size_t(l)];
    CollectCuts(l, GapGrow(l, w, 0), GapGrow(l, w, 1), skipFlags, x, y, cutX, cutY);
}

void TElemEditor::CollectPadCuts(uint16_t padWord, uint16_t skipFlags, int32_t x, int32_t y,
                                 TCut& cutX, TCut& cutY) {
    for (int l = FirstConductiveLayer; l <= LastConductiveLayer; ++l) {
        // The conductive layers where the pad has copper all add to the same two cuts, so the
        // cursor stops at the outlines found on each of them. pad.A alone serves as the size
        // because the callers pass only round pads.
        if ((PadLayerMasks[padWord & 0xFF] & LayerBit(l)) == 0) continue;
        TPadLayer pad;
        GetPadLayer(padWord, l, pad);
        CollectCuts(l, GapGrow(l, pad.A, 1), GapGrow(l, pad.A, 2), skipFlags, x, y, cutX, cutY);
    }
}

// The box covers the cursor before this move and the new point, so that a jump of the
// pointer cannot land inside an outline that lay outside the box of either alone.
void TElemEditor::CollectCuts(int layer, int32_t lineGrow, int32_t padGrow, uint16_t skipFlags,
                              int32_t x, int32_t y, TCut& cutX, TCut& cutY) {
    TBox box{Min(CursorX, x), Min(CursorY, y), Max(CursorX, x), Max(CursorY, y)};
    GrowBox(box, Max(lineGrow, padGrow) + IsolationMargin);
    TPosRange ranges[ElemTypeCount];
    SearchRect(box, ranges);
    for (int t = 0; t < IsolationBuckets; ++t)
        for (int32_t p = ranges[t].From; p <= ranges[t].To; ++p) {
            const TElem& e = *ElemAt(p);
            // Hidden originals are skipped, else a moved element would be stopped by the place it
            // came from.
            if ((e.Flags() & (skipFlags | efHidden)) != 0) continue;
            AddClearanceCuts(e, layer, lineGrow, padGrow, x, y, cutX, cutY);
        }
}

// Compares three points by their distance from the mouse: x moved to its free place, y moved to
// its free place, and the point as it is. With the mouse at (10,10) and the point at (14,10) the
// squared distance is 16; a free x of 8 gives 4 and is taken if y offers nothing as near. A cut
// without a free place counts as Far, and equal distances go to y.
void TElemEditor::ChooseFree(int32_t& x, int32_t& y, TCut& cutX, TCut& cutY) {
    const int32_t mx = ScreenToBoardX(MouseX), my = ScreenToBoardY(MouseY);
    constexpr int64_t Far = int64_t(INT32_MAX) * INT32_MAX;
    int32_t fx = 0, kx = 0, fy = 0, ky = 0;
    const int64_t dx = cutX.NearestFree(mx, fx, kx) ? Dist2(mx, my, fx, y) : Far;
    const int64_t dy = cutY.NearestFree(my, fy, ky) ? Dist2(mx, my, x, fy) : Far;
    const int64_t dc = Dist2(mx, my, x, y);
    if (dx < dy) {
        if (dx <= dc) {
            x = fx;
            PendingDir = kx;
        }
    } else if (dy <= dc) {
        y = fy;
        PendingDir = ky;
    }
    // No stop was taken although x lies inside a cut, so the cross mark is used in place of a
    // direction.
    if (PendingDir < 0 && cutX.Covered(x)) PendingDir = CrossMarkDir;
}

// Tracking

TPoint TElemEditor::ComputeBend(int32_t i) const {
    const TDragPoint& d = FloatGroup.DragPoints[i];
    const TPoint s{d.X1, d.Y1}, e{d.X2, d.Y2};
    const bool shift = ElemEdit.ShiftHeld;
    const TPlaceSettings& set = PlaceSettings;
    switch (d.Kind) {
    case 0:
        if (set.SegmentAngle == 1) {
            // A direction of 0 to 7 from the isolation stop overrides FlippedSegments, and odd
            // ones put the diagonal last; Shift reverses either choice.
            const bool pending = PendingDir >= 0 && PendingDir < 8;
            const bool a = pending ? (PendingDir & 1) != 0 : set.FlippedSegments != 0;
            return Bend45(s, e, shift != a);
        }
        if (set.SegmentAngle == 2)
            return (set.FlippedSegments != 0) != shift ? TPoint{e.X, s.Y} : TPoint{s.X, e.Y};
        // With the bend on the start point the first leg has no length and the track runs
        // straight.
        return s;
    case 1: return {e.X, s.Y};
    case 2: return {s.X, e.Y};
    case 3: return Bend45(s, e, !shift);
    default: return Bend45(s, e, shift);
    }
}

// The high byte of LayerType is the line type and the low byte the layer, so 0x0302 is type 3 on
// layer 2. The layer comes as a parameter, because a drag can show the line on another layer than
// the stored one.
void TElemEditor::AddRubberLine(int32_t i, int layer) {
    const TDragPoint& d = FloatGroup.DragPoints[i];
    const TPoint bend = ComputeBend(i);
    const int lineType = d.LayerType >> 8;
    FloatGroup.AddLine(d.X1, d.Y1, bend.X, bend.Y, lineType, layer);
    FloatGroup.AddLine(bend.X, bend.Y, d.X2, d.Y2, lineType, layer);
}

// dx and dy are the cursor's last step, used by groups that move as a whole and by dragged ends;
// the other trackers rebuild from CursorX and CursorY. A call with zeros brings the group up to
// date in place after a setting has changed.
void TElemEditor::TrackCursor(int32_t dx, int32_t dy) {
    switch (EffectiveMode()) {
    case cmDrawNext:
    case cmRouteTheRest: TrackDrawnTrack(); break;
    case cmPlaceComponent:
    case cmPlacePad:
    case cmPlacePin:
    case cmPlaceRow:
    case cmPlaceText:
    case cmPlaceName:
    case cmPlaceValue:
    case cmPlacePackage:
    case cmMoveElement:
    case cmMoveComponent:
    case cmMoveGroupPlace:
    case cmMoveWindowPlace:
    case cmCopyGroupPlace:
    case cmCopyWindowPlace: MoveFloatGroup(dx, dy); break;
    case cmPlaceArc: TrackArc(); break;
    case cmPlaceCircle: TrackCircle(); break;
    case cmDragVertex: TrackDragVertex(); break;
    case cmDragSegment: TrackDragSegment(dx, dy); break;
    case cmDragComponent:
    case cmDragGroupPlace: TrackDraggedGroup(dx, dy); break;
    default: break;
    }
}

void TElemEditor::TrackDrawnTrack() {
    ClearFloatGroup();
    TDragPoint& d = FloatGroup.DragPoints[0];
    d.X2 = CursorX;
    d.Y2 = CursorY;
    // The low byte keeps the layer on which the track began; when it differs from the current one,
    // a via is added at the start unless a pad is there.
    d.LayerType = uint16_t((d.LayerType & 0xFF) | (LineType << 8));
    if ((d.LayerType & 0xFF) != DefaultLayer && FindPadAt(*this, d.X1, d.Y1) == 0)
        FloatGroup.AddPad(d.X1, d.Y1, uint16_t(ViaType));
    AddRubberLine(0, DefaultLayer);
}

void TElemEditor::TrackArc() {
    ClearFloatGroup();
    const TDragPoint& d = FloatGroup.DragPoints[0];
    const int32_t vx = CursorX - d.X1, vy = CursorY - d.Y1;
    if (ReturnMode == cmArcCenter) {
        FloatGroup.AddArc(d.X1, d.Y1, GridRadius(vx, vy), Quadrant(vx, vy), LineType, DefaultLayer);
    } else if (ReturnMode == cmArcVertex) {
        const int32_t h = Max(std::abs(vx), std::abs(vy));
        const int o = Octant(vx, vy);
        FloatGroup.AddArc(d.X1 + h * ArcCentreX[o], d.Y1 + h * ArcCentreY[o], h, ArcQuadrant[o],
                          LineType, DefaultLayer);
    }
}

void TElemEditor::TrackCircle() {
    ClearFloatGroup();
    const TDragPoint& d = FloatGroup.DragPoints[0];
    const int32_t vx = CursorX - d.X1, vy = CursorY - d.Y1;
    int32_t cx = d.X1, cy = d.Y1, r = 0;
    if (ReturnMode == cmCircleCenter) {
        r = GridRadius(vx, vy);
    } else if (ReturnMode == cmCirclePerimeter) {
        r = Max(std::abs(vx), std::abs(vy)) / 2;
        const int o = Octant(vx, vy) ^ 1;
        cx += r * ArcCentreX[o];
        cy += r * ArcCentreY[o];
    } else {
        return;
    }
    for (int q = 0; q < 4; ++q)
        FloatGroup.AddArc(cx, cy, r, q, LineType, DefaultLayer);
}

void TElemEditor::TrackDragVertex() {
    ClearFloatGroup();
    if (const TElem* via = MovedElem()) FloatGroup.AddPad(CursorX, CursorY, via->PadType());
    for (int32_t i = 0; i < FloatGroup.DragPointCount; ++i) {
        TDragPoint& d = FloatGroup.DragPoints[i];
        d.X2 = CursorX;
        d.Y2 = CursorY;
        int layer = d.LayerType & 0xFF;
        // The dragged vertex has changed layer: lines on DragLayer go to DragCurrentLayer and the
        // others go to DragLayer. A fixed end without a pad gets a via, so that it still meets the
        // track that stays behind.
        if (DragCurrentLayer != DragLayer) {
            layer = layer == DragLayer ? DragCurrentLayer : DragLayer;
            if (FindPadAt(*this, d.X1, d.Y1) == 0) FloatGroup.AddPad(d.X1, d.Y1, uint16_t(ViaType));
        }
        AddRubberLine(i, layer);
    }
}

void TElemEditor::TrackDragSegment(int32_t dx, int32_t dy) {
    ClearFloatGroup();
    const TElem* moved = MovedElem();
    if (!moved) return;
    // A fresh copy is taken from the original each time and moved by the whole distance from the
    // pick point, so single steps do not add up in it. MoveDragEnds, in contrast, adds just the
    // last step to the drag points.
    const int32_t copy = FloatGroup.InsertCopy(*this, *moved);
    if (TElem* c = FloatGroup.Elem(copy)) {
        ChangeFlags(*c, FlagOperand(0, efHidden | efVisited));
        FloatGroup.MoveElem(*c, CursorX - PickX, CursorY - PickY);
        c->SetLayer(uint8_t(DragCurrentLayer));
        TPoint ends[2];
        ElemEndPoints(*c, ends[0], ends[1]);
        const int32_t endPads[2] = {DragEndPad1, DragEndPad2};
        const bool layerChanged = DragCurrentLayer != DragLayer;
        for (int k = 0; k < 2; ++k) {
            const TElem* pad =
                endPads[k] > 0 && endPads[k] <= Count() ? ElemAt(endPads[k]) : nullptr;
            if (layerChanged || pad)
                FloatGroup.AddPadPt(ends[k], pad ? pad->PadType() : uint16_t(ViaType));
        }
    }
    MoveDragEnds(dx, dy);
}

void TElemEditor::TrackDraggedGroup(int32_t dx, int32_t dy) {
    // Entries from DragFirst on are the rubber lines of the last step, deleted from the end so
    // that the positions still to come stay valid. The lifted copies before them are kept and only
    // moved.
    for (int32_t p = FloatGroup.Count(); p >= Max(DragFirst, 1); --p)
        FloatGroup.Delete(p);
    MoveFloatGroup(dx, dy);
    MoveDragEnds(dx, dy);
}

void TElemEditor::MoveDragEnds(int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < FloatGroup.DragPointCount; ++i) {
        TDragPoint& d = FloatGroup.DragPoints[i];
        d.X2 += dx;
        d.Y2 += dy;
        AddRubberLine(i, d.LayerType & 0xFF);
    }
}

// The net hint

void TElemEditor::NetHintVisit(int32_t position) {
    TElem& e = *ElemAt(position);
    ChangeFlags(e, FlagOperand(efWork));
    const int32_t h = HandleAt(position);
    // A later pin overwrites an earlier one, which does not matter to the search, since
    // NearestUnreachedPin walks the whole ring from whichever pin it gets.
    if (e.Type() == etPad && e.Has(efMember) && IsConnected(h)) ElemEdit.FoundPin = h;
}

void TElemEditor::FindNetHint() {
    ElemEdit.FoundPin = 0;
    int where = heNone;
    const int32_t start = FindAt(CursorX, CursorY, 0, LayerBit(DefaultLayer), CopperTypes, where);
    if (start != 0) {
        ChangeAllFlags(FlagOperand(0, efVisited | efWork));
        FloodConnected(
            *this, start, [this](int32_t p) { NetHintVisit(p); }, false);
    }
    NetHintFrom = ElemEdit.FoundPin;
    NetHintTo =
        NetHintFrom != 0 ? NearestUnreachedPin(NetHintFrom, CursorX, CursorY, efVisited) : 0;
}

// NextInNet links the pins of a net in a ring, so the walk ends back at start. A handle without an
// element ends it early, and 0 comes back when each pin was skipped. The first of equally near
// pins wins.
int32_t TElemEditor::NearestUnreachedPin(int32_t start, int32_t x, int32_t y, uint16_t skipFlags) {
    int32_t best = 0;
    int64_t bestDist = INT64_MAX;
    int32_t h = start;
    do {
        const TElem* pin = Elem(h);
        if (!pin) break;
        if ((pin->Flags() & skipFlags) == 0) {
            const int64_t d = Dist2(pin->X(), pin->Y(), x, y);
            if (d < bestDist) {
                bestDist = d;
                best = h;
            }
        }
        h = pin->NextInNet();
    } while (h != start);
    return best;
}

void TElemEditor::RouteTheRest() {
    if (NetHintFrom != 0 && NetHintTo != 0 && ElemEdit.RouteSingleConnection)
        ElemEdit.RouteSingleConnection(NetHintFrom, NetHintTo);
    else
        WarningBell();
}

} // namespace pcb
