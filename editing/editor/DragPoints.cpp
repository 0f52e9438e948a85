// Drag points: every line end that moves with the cursor, collected at a point, a pad, a
// component's pins or a picked group's ends; the drags of a vertex and of a segment; and
// the rubber lines of the floating display.
#include "editing/editor/EditShared.h"
#include "editing/editor/ElemEdit.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

using edit::Dist2;

namespace {

// The direction class of a straight segment: 0 horizontal, 2 vertical, 1 diagonal.
int Direction(int type) {
    // Every type that is neither horizontal nor vertical counts as diagonal, the free-angle
    // segments included.
    return type == etHorizontal ? 0 : type == etVertical ? 2 : 1;
}

// The end of E that is not (X, Y).
TPoint FarEnd(const TElem& e, int32_t x, int32_t y) {
    TPoint p1, p2;
    ElemEndPoints(e, p1, p2);
    // When neither end is at (X, Y) the first end is returned. For a line from (0, 0) to (10, 0)
    // the point (10, 0) gives (0, 0).
    return p1 == TPoint{x, y} ? p2 : p1;
}

// Adds D unless the list is full or holds the same points, word and kind.
bool AddDragPoint(const TDragPoint& d) {
    TGroupList& g = FloatGroup;
    // The full list is tested before the duplicates, so once the list is full even a point it
    // already holds returns false.
    if (g.DragPointCount >= MaxDragPoints) return false;
    for (int32_t i = 0; i < g.DragPointCount; ++i) {
        const TDragPoint& o = g.DragPoints[i];
        // The ends are compared in order, so the same line with its ends swapped counts as a
        // different drag point.
        if (o.X1 == d.X1 && o.Y1 == d.Y1 && o.X2 == d.X2 && o.Y2 == d.Y2 &&
            o.LayerType == d.LayerType && o.Kind == d.Kind)
            return true;
    }
    g.DragPoints[g.DragPointCount++] = d;
    return true;
}

} // namespace

// Turns the elements found at (x, y) into drag points whose first end stays and whose second end
// moves. Component members are passed over. Free pads are lifted but give no drag point, and lines
// already marked visited give none either, so callers set up the visited marks beforehand.
void TElemEditor::AddDragLines(const TNeighbours& list, bool smart, int32_t x, int32_t y) {
    for (const int32_t p : list) {
        TElem& e = *ElemAt(p);
        const int type = e.Type();
        if (e.Has(efMember)) continue;
        const bool line = edit::IsLineType(type);
        // A line past the last drag point stays in place: lifting it would delete it.
        if (line && !e.Has(efVisited) && FloatGroup.DragPointCount >= MaxDragPoints) continue;
        // Arcs are not lifted here, only their drag point is recorded.
        if (!IsArc(type)) LiftElement(HandleAt(p));
        if (!line || e.Has(efVisited)) continue;
        TDragPoint d;
        const TPoint start = FarEnd(e, x, y);
        d.X1 = start.X;
        d.Y1 = start.Y;
        d.X2 = x;
        d.Y2 = y;
        d.LayerType = e.LayerType();
        if (smart && IsStraightSegment(type)) {
            TNeighbours there;
            // Smart dragging frees the corner at the line's far end as well. This works only if
            // exactly two elements touch there, the line itself and one straight neighbour of the
            // same layer and line type; with a third element the corner stays where it is.
            CollectTouching(*this, start.X, start.Y, LayerBit(e.Layer()), there);
            if (there.size() == 2) {
                const int32_t q = there[0] == p ? there[1] : there[0];
                const TElem& n = *ElemAt(q);
                if (IsStraightSegment(n.Type()) && n.LayerType() == e.LayerType() &&
                    !n.Has(efMember) && !n.Has(efVisited)) {
                    LiftElement(HandleAt(q));
                    // The neighbour is lifted too, and the drag point now starts at its far end.
                    // Dragging (10, 0)-(20, 0) at (20, 0) with a vertical neighbour (10, 0)-(10,
                    // 30) gives a start of (10, 30) and Kind 2.
                    const TPoint far = FarEnd(n, start.X, start.Y);
                    d.X1 = far.X;
                    d.Y1 = far.Y;
                    d.Kind = 3;
                    // A diagonal dragged line keeps Kind 3 whatever its neighbour is. For a
                    // horizontal or vertical one the neighbour decides: 1 for horizontal, 2 for
                    // vertical, 4 for diagonal.
                    if (Direction(type) != 1) {
                        const int dir = Direction(n.Type());
                        d.Kind = dir == 0 ? 1 : dir == 2 ? 2 : 4;
                    }
                }
            }
        }
        // An arc's drag point starts with both ends on the moved point, not at the arc's far end.
        if (IsArc(type)) {
            d.X1 = x;
            d.Y1 = y;
        }
        // There is room for this point, because the full list was ruled out before the line was
        // lifted.
        AddDragPoint(d);
    }
}

void TElemEditor::AddFixedDragPoint(int32_t x, int32_t y, uint16_t word) {
    TDragPoint d;
    d.X1 = d.X2 = x;
    d.Y1 = d.Y2 = y;
    d.LayerType = word;
    AddDragPoint(d);
}

// Collects what moves at one point. PadPos receives the position of the free pad there or 0, and
// word holds the layer in its low byte and the line type in its high byte.
void TElemEditor::DragPointsAt(int32_t x, int32_t y, int32_t& padPos, uint16_t word) {
    padPos = FindFreePadAt(*this, x, y);
    TNeighbours list;
    if (padPos != 0) {
        int32_t first = 0;
        CollectNeighbours(*this, *ElemAt(padPos), list, first);
    } else {
        const int layer = word & 0xFF;
        CollectTouching(*this, x, y, LayerBit(layer), list);
        // There is a pad on the layer but no free one. The lines collected there are left in
        // place, and one zero-length drag point of the given word starts from the pad instead.
        if (FindPadOnLayerAt(*this, x, y, layer) != 0) {
            AddFixedDragPoint(x, y, word);
            return;
        }
    }
    // Shift reverses the setting: with smart dragging on it turns it off, and with it off it turns
    // it on. Inserting a vertex never drags smartly.
    const bool smart =
        (EditorSettings.SmartDragging != 0) != ElemEdit.ShiftHeld && ClickMode != cmInsertVertex;
    AddDragLines(list, smart, x, y);
}

void TElemEditor::DragPointsOfPad(int32_t position) {
    const TElem& pad = *ElemAt(position);
    const int32_t x = pad.X(), y = pad.Y();
    TNeighbours list;
    int32_t first = 0;
    CollectNeighbours(*this, pad, list, first);
    // While a component is dragged Shift does not reverse the setting, because there it shifts the
    // moving ends instead, as DragPointsOfComponent does.
    const bool smart = (EditorSettings.SmartDragging != 0) !=
                       (ElemEdit.ShiftHeld && EffectiveMode() != cmDragComponent);
    AddDragLines(list, smart, x, y);
}

void TElemEditor::DragPointsOfComponent() {
    const TElem* comp = MovedElem();
    if (!comp || comp->Type() != etComponent) return;
    // Old marks must go first, since AddDragLines makes no drag point for a visited line. The
    // component is then marked before its pins are searched.
    ClearVisited();
    ChangeCompFlags(*Elem(MovedHandle), FlagOperand(efVisited));
    // Positions count from 1, so this is the place of the next element added to the floating
    // group.
    DragFirst = FloatGroup.Count() + 1;
    FloatGroup.DragPointCount = 0;
    DragLayer = DefaultLayer;
    for (int32_t n = 1; n <= comp->PinCount(); ++n)
        if (HasPin(*comp, n)) DragPointsOfPad(PositionOf(comp->HandleAt(PinSlot(n))));
    if (ElemEdit.ShiftHeld)
        for (int32_t i = 0; i < FloatGroup.DragPointCount; ++i) {
            // Only the moving ends shift, by the way the cursor has gone since the pick. Picked at
            // (100, 50) with the cursor at (130, 50), X2 grows by 30 and X1 stays.
            FloatGroup.DragPoints[i].X2 += CursorX - PickX;
            FloatGroup.DragPoints[i].Y2 += CursorY - PickY;
        }
    TrackCursor(0, 0);
}

// Works from the visited marks as they stand on entry and does not clear them. Handles that no
// longer name an element and component members are skipped.
void TElemEditor::DragPointsOfGroup() {
    DragFirst = FloatGroup.Count() + 1;
    FloatGroup.DragPointCount = 0;
    DragLayer = DefaultLayer;
    for (const int32_t h : FloatGroup.Picked) {
        const TElem* e = Elem(h);
        if (!e || e->Has(efMember)) continue;
        if (e->Type() == etPad) {
            DragPointsOfPad(PositionOf(h));
            continue;
        }
        if (!edit::IsLineType(e->Type())) continue;
        TPoint ends[2];
        ElemEndPoints(*e, ends[0], ends[1]);
        const uint16_t word = e->LayerType();
        for (const TPoint& end : ends) {
            const int32_t pad = FindPadOnLayerAt(*this, end.X, end.Y, e->Layer());
            // An end on a visited pad gets no drag points of its own.
            if (pad != 0 && ElemAt(pad)->Has(efVisited)) continue;
            int32_t padPos = 0;
            DragPointsAt(end.X, end.Y, padPos, word);
        }
    }
    TrackCursor(0, 0);
}

// Extends the marks from lines to the pads at their ends, on the line's own layer. Component pins
// and hidden pads stay unmarked. A pad shared by two marked lines is changed only once, because
// the second line finds it marked already.
void TElemEditor::MarkEndPad() {
    for (int32_t p = 1; p <= Count(); ++p) {
        const TElem& e = *ElemAt(p);
        if (!edit::IsLineType(e.Type()) || !e.Has(efMarked) || e.Has(efMember) || e.Has(efHidden))
            continue;
        TPoint ends[2];
        ElemEndPoints(e, ends[0], ends[1]);
        for (const TPoint& end : ends) {
            const int32_t q = FindPadOnLayerAt(*this, end.X, end.Y, e.Layer());
            if (q == 0) continue;
            TElem& pad = *ElemAt(q);
            if (pad.Has(efMember) || pad.Has(efHidden) || pad.Has(efMarked)) continue;
            BeforeChange(HandleAt(q));
            ChangeFlags(pad, FlagOperand(efMarked));
            AfterChange(HandleAt(q));
        }
    }
}

void TElemEditor::PickVertex() {
    const TElem* e = CursorElem();
    if (!e) return;
    ClearVisited();
    // The word and the pad test are read from the element before DragPointsAt lifts anything.
    const uint16_t word = e->LayerType();
    const bool via = e->Type() == etPad;
    DragLayer = word & 0xFF;
    DragLineType = word >> 8;
    DragCurrentLayer = DragLayer;
    FloatGroup.DragPointCount = 0;
    int32_t padPos = 0;
    DragPointsAt(CursorX, CursorY, padPos, word);
    MovedHandle = padPos != 0 ? HandleAt(padPos) : 0;
    // A free pad with no lines on it also ends here, and the editor goes back to the mode the drag
    // came from.
    if (FloatGroup.DragPointCount == 0) {
        ShowMessageLine(2, "Nothing to move");
        SetCursorMode(ReturnMode);
        return;
    }
    // A pad word holds no layer: a via's drag takes its first line's layer and type.
    if (via) {
        // Entry 0 exists, since an empty list has already returned above.
        DragLayer = FloatGroup.DragPoints[0].LayerType & 0xFF;
        DragLineType = FloatGroup.DragPoints[0].LayerType >> 8;
        DragCurrentLayer = DragLayer;
    }
    TrackCursor(0, 0);
}

void TElemEditor::PickSegment() {
    const TElem* seg = CursorElem();
    if (!seg) return;
    MovedHandle = HandleAt(CursorPos);
    ClearVisited();
    // The segment touches both of its own ends, so without this mark it would be collected there
    // as a line to drag along.
    ChangeFlags(*Elem(MovedHandle), FlagOperand(efVisited));
    const uint16_t word = seg->LayerType();
    DragLayer = seg->Layer();
    DragLineType = seg->LineType();
    DragCurrentLayer = DragLayer;
    PickX = CursorX;
    PickY = CursorY;
    FloatGroup.DragPointCount = 0;
    TPoint e1, e2;
    ElemEndPoints(*seg, e1, e2);
    // Both calls add to the same list, and each stores the free pad at its end, or 0.
    DragPointsAt(e1.X, e1.Y, DragEndPad1, word);
    DragPointsAt(e2.X, e2.Y, DragEndPad2, word);
    // The mark kept the segment out of its own drag points; its image stays as it was.
    ChangeFlags(*Elem(MovedHandle), FlagOperand(0, efVisited));
    LiftElement(MovedHandle);
    TrackCursor(0, 0);
    // RemoveRedundantVia looks at vias away from pins only when this flag is set, so a segment on
    // another layer than the default gets its end vias checked on placing.
    if (DragLayer != DefaultLayer) ElemEdit.LayerChanged = true;
}

// The vias are judged after the lines stand in their new places. The drag points must be read
// before ReturnToMode, which clears the floating group.
void TElemEditor::PlaceVertex() {
    DeleteHidden();
    PlaceFloatGroup();
    for (int32_t i = 0; i < FloatGroup.DragPointCount; ++i)
        RemoveRedundantVia(FloatGroup.DragPoints[i].X1, FloatGroup.DragPoints[i].Y1);
    RemoveRedundantVia(CursorX, CursorY);
    ReturnToMode(ReturnMode);
}

void TElemEditor::PlaceSegment() {
    const TElem* seg = MovedElem();
    if (!seg || !GroupInLimits()) return;
    TPoint e1, e2;
    // The ends are read before DeleteHidden, which may remove the lifted original that seg points
    // to.
    ElemEndPoints(*seg, e1, e2);
    DeleteHidden();
    PlaceFloatGroup();
    // The segment's ends move as far as the cursor has since the pick: an end at (10, 10), picked
    // at (15, 10) and placed at (15, 30), lands on (10, 30).
    RemoveRedundantVia(CursorX + e1.X - PickX, CursorY + e1.Y - PickY);
    RemoveRedundantVia(CursorX + e2.X - PickX, CursorY + e2.Y - PickY);
    ReturnToMode(ReturnMode);
}

// A free pad on a component pin goes in any case. Elsewhere it goes only if the layer changed
// during the operation and IsViaRedundant agrees. The component editor keeps its pads.
void TElemEditor::RemoveRedundantVia(int32_t x, int32_t y) {
    if (IsComponentEditor()) return;
    const bool onPin = FindPinAt(*this, x, y) != 0;
    if (!ElemEdit.LayerChanged && !onPin) return;
    const int32_t via = FindFreePadAt(*this, x, y);
    if (via != 0 && (onPin || IsViaRedundant(*this, via))) LiftElement(HandleAt(via));
}

// The floating display's rubber lines

void TElemEditor::DrawRubberLines() {
    switch (Mode) {
    case cmDrawNext:
        if (ElemEdit.FoundPin != 0 && Elem(ElemEdit.FoundPin))
            RubberToNearest(ElemEdit.FoundPin, CursorX, CursorY);
        break;
    // Links a floating text to the centre of its owner's pins; a text without an owner draws
    // nothing.
    case cmMoveElement: {
        const TElem* owner = Elem(MovedOwner);
        const TElem* text = FloatGroup.Elem(FloatGroup.PickedHandle);
        if (!owner || !text || text->Type() != etText) break;
        int32_t px = 0, py = 0, tx = 0, ty = 0;
        PinsCentre(*owner, px, py);
        BoxCentre(*text, tx, ty);
        DrawRubberLink(px, py, tx, ty, 0);
        break;
    }
    case cmMoveComponent:
    case cmDragComponent: DrawComponentLinks(); break;
    case cmConnectNext: DrawRubberLink(ConnectX, ConnectY, CursorX, CursorY, 0); break;
    default: break;
    }
}

// Draws a line from (x, y) to the nearest point of the net that is not yet visited. It walks the
// ring of pins from start, and each unvisited pin opens an island whose line ends and pads are
// compared. NetHintTo gets the pin that opened the nearest island, or 0 if there is none, and
// EffectiveMode needs it for Route the Rest.
void TElemEditor::RubberToNearest(int32_t start, int32_t x, int32_t y) {
    int64_t best = INT64_MAX;
    TPoint bestPoint;
    int32_t islandPin = 0;
    NetHintTo = 0;
    bool saved = false;
    const auto consider = [&](int32_t px, int32_t py) {
        const int64_t d = Dist2(px, py, x, y);
        // On equal distances the point found first stays.
        if (d < best) {
            best = d;
            bestPoint = {px, py};
            NetHintTo = islandPin;
        }
    };
    const auto visit = [&](int32_t p) {
        const TElem& e = *ElemAt(p);
        if (edit::IsLineType(e.Type())) {
            TPoint p1, p2;
            ElemEndPoints(e, p1, p2);
            consider(p1.X, p1.Y);
            consider(p2.X, p2.Y);
        } else {
            consider(e.X(), e.Y());
        }
    };
    int32_t h = start;
    do {
        TElem* pin = Elem(h);
        if (!pin) break;
        if (!pin->Has(efVisited)) {
            if (!saved) {
                // The search uses efVisited itself, so the caller's marks are copied to
                // efSavedVisited before the first island. Elements without the mark have the copy
                // cleared, which removes leftovers.
                for (int32_t p = 1; p <= Count(); ++p) {
                    TElem& e = *ElemAt(p);
                    ChangeFlags(e, e.Has(efVisited) ? FlagOperand(efSavedVisited)
                                                    : FlagOperand(0, efSavedVisited));
                }
                saved = true;
            }
            islandPin = h;
            const int32_t position = PositionOf(h);
            // Above 20000 elements the island is not followed, and only the pin itself is
            // measured.
            if (Count() <= 20000) {
                FloodConnected(*this, position, visit, false);
            } else {
                ChangeFlags(*pin, FlagOperand(efVisited));
                visit(position);
            }
        }
        h = pin->NextInNet();
    } while (h != start);
    if (!saved) return;
    DrawRubberLink(x, y, bestPoint.X, bestPoint.Y, 0);
    // Gives back the caller's visited marks and drops the copies.
    for (int32_t p = 1; p <= Count(); ++p) {
        TElem& e = *ElemAt(p);
        ChangeFlags(e, e.Has(efSavedVisited) ? FlagOperand(efVisited, efSavedVisited)
                                             : FlagOperand(0, efVisited));
    }
}

// Pairs the pins of the component on the board with those of its floating copy by number. The net
// is looked up through the board's pin, while the line starts at the copy's pin. Hidden pins are
// skipped as targets.
void TElemEditor::DrawComponentLinks() {
    const TElem* comp = MovedElem();
    const TElem* copy = FloatGroup.Elem(FloatGroup.PickedHandle);
    if (!comp || !copy || comp->Type() != etComponent || copy->Type() != etComponent) return;
    for (int32_t n = 1; n <= comp->PinCount(); ++n) {
        if (!HasPin(*comp, n) || !HasPin(*copy, n)) continue;
        if (const TElem* from = FloatGroup.Elem(copy->HandleAt(PinSlot(n))))
            RubberToPinOfNet(comp->HandleAt(PinSlot(n)), *from, efHidden);
    }
}

void TElemEditor::RubberToPinOfNet(int32_t pin, const TElem& from, uint16_t skipFlags) {
    const TElem* own = Elem(pin);
    if (!own) return;
    const int32_t best = NearestUnreachedPin(pin, from.X(), from.Y(), skipFlags);
    const TElem* to = Elem(best);
    if (!to) return;
    // The flags of both pins are joined, so a flag set on either one reaches the drawing.
    DrawRubberLink(from.X(), from.Y(), to->X(), to->Y(), uint16_t(own->Flags() | to->Flags()));
}

} // namespace pcb
