/*
 * Keeps the mapping between board units and window pixels, the cursor and the mouse point in step
 * with one another. View changes funnel through SetView, which loads Scr and derives the visible
 * and grid rectangles, then puts the mouse point back on the cursor. Mouse movement runs from
 * FollowMouse through MouseMovedTo to MoveCursor, while arrow keys go through StepCursor and
 * SetCursor; a cursor that leaves VisibleRect makes AutoPan change the view. ChangeView only marks
 * a redraw as due, and EditLoop carries it out on its next pass. The real pointer's last position
 * is shared in BoardViewState, so that the program's own pointer moves are not taken for the
 * user's.
 */
#include "shell/view/BoardView.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/TextMsg.h"

namespace pcb {

// The header's GridStep, AutoPanMode and the other settings are references into this object. Reset
// assigns to it in place, so they stay valid.
TBoardViewState BoardViewState;
const TModuleReset BoardViewStateReset{BoardViewState};

namespace {

// Also false while no main window is attached, so callers that get true may use Form.
bool MainWindowForeground() {
    return BoardViewState.Form && BoardViewState.Form->IsForeground();
}

} // namespace

TBoardView::TBoardView(int32_t elementCapacity, int32_t componentCapacity)
    : TUndoList(elementCapacity, componentCapacity) {}

void TBoardView::SnapCursor(int32_t& x, int32_t& y) {
    MouseToBoard(x, y);
}

// View

void TBoardView::ShrinkToGrid(const TBox& box, TBox& grid) const {
    // Lower sides round up and upper sides down, so the result never leaves the box. The offset
    // comes off first and goes back afterwards: with step 50 and offset 20, a box from 30 to 130
    // shrinks to 70..120. A box holding no grid point comes out with its lower side above its
    // upper one.
    grid.X1 = RoundUp(box.X1 - GridOffsetX, GridStep) + GridOffsetX;
    grid.Y1 = RoundUp(box.Y1 - GridOffsetY, GridStep) + GridOffsetY;
    grid.X2 = RoundDown(box.X2 - GridOffsetX, GridStep) + GridOffsetX;
    grid.Y2 = RoundDown(box.Y2 - GridOffsetY, GridStep) + GridOffsetY;
}

int32_t TBoardView::PixelUnits() const {
    // Zoom is pixels per 100 units: zoom 20 gives 5 units a pixel. Above zoom 100 the division
    // gives 0, so 1 is the floor and the result can serve as a rounding step.
    return Max(100 / Zoom, 1);
}

void TBoardView::InitView() {
    ChangeView(20, 0, 0);
    PrevZoom = 50;
    PrevX0 = PrevY0 = 0;
    CrossShown = MarkerShown = false;
    // Needs the scale and origin that ChangeView has just set, because the pixel position is
    // turned into a board position.
    MouseMovedTo((Scr.Left + Scr.Right) / 2, (Scr.Top + Scr.Bottom) / 2, false);
    WindowPending = false;
    LastWindow = WindowRect = TBox{BoardMin, BoardMin, BoardMax, BoardMax};
}

void TBoardView::SetView(int32_t zoom, int32_t x0, int32_t y0) {
    // The order matters: the window must be current before Scr is used, and the grid offset must
    // be known before the limits are shrunk to grid points.
    UseMainWindow();
    UpdateGridOffset();
    ShrinkToGrid(Limits, GridLimits);

    X0 = x0;
    Y0 = y0;
    Zoom = Limit(zoom, MinZoom, MaxZoom);
    // Every conversion below reads Scr, so it must hold the new view before sizes and rectangles
    // are derived.
    Scr.Scale = Zoom;
    Scr.X0 = X0;
    Scr.Y0 = Y0;

    VisibleWidth = ScreenToBoardX(Scr.Right) - ScreenToBoardX(Scr.Left);
    VisibleHeight = ScreenToBoardY(Scr.Top) - ScreenToBoardY(Scr.Bottom);
    // Negative when the view is wider than the board. An origin of 0 then counts as both scroll
    // limits, and both board edges are opened to the cursor below.
    MaxX0 = Limits.X2 - VisibleWidth;
    MaxY0 = Limits.Y2 - VisibleHeight;

    TBox& v = VisibleRect;
    v.X1 = Limit(ScreenToBoardX(Scr.Left + 2), Limits.X1, Limits.X2);
    // Board Y grows upwards and screen Y downwards, so the window's bottom gives the lower side.
    v.Y1 = Limit(ScreenToBoardY(Scr.Bottom - 2), Limits.Y1, Limits.Y2);
    v.X2 = Limit(ScreenToBoardX(Scr.Right - 2), Limits.X1, Limits.X2);
    v.Y2 = Limit(ScreenToBoardY(Scr.Top + 2), Limits.Y1, Limits.Y2);
    // Truncation may put a side just outside the 2-pixel margin.
    if (BoardToScreenX(v.X1) < Scr.Left + 2) ++v.X1;
    if (BoardToScreenY(v.Y1) > Scr.Bottom - 2) ++v.Y1;
    if (BoardToScreenY(v.Y2) < Scr.Top + 2) --v.Y2;
    // Taken before the sides are widened to the board edge, so these grid points keep to the
    // margin even at a scroll limit.
    ShrinkToGrid(v, VisibleGridRect);

    // At a scroll limit the cursor may reach the board edge itself.
    if (X0 <= 0) v.X1 = Limits.X1;
    if (X0 >= MaxX0) v.X2 = Limits.X2;
    if (Y0 <= 0) v.Y1 = Limits.Y1;
    if (Y0 >= MaxY0) v.Y2 = Limits.Y2;

    // The cross sits on the mouse point, so it goes before the point moves.
    HideCursorCross();
    // The cursor keeps its board position through a view change, and the mouse point moves to
    // wherever that now lies on the screen.
    MouseX = BoardToScreenX(CursorX);
    MouseY = BoardToScreenY(CursorY);
}

void TBoardView::ChangeView(int32_t zoom, int32_t x0, int32_t y0) {
    SetView(zoom, x0, y0);
    PointerToCursorIfActive();
    RedrawPending = true;
}

void TBoardView::RecomputeView() {
    // Neither marks a redraw as due nor moves the real pointer; a caller that needs those uses
    // ChangeView.
    SetView(Zoom, X0, Y0);
}

void TBoardView::RememberView() {
    PrevZoom = Zoom;
    PrevX0 = X0;
    PrevY0 = Y0;
}

void TBoardView::GoToView(int32_t zoom, int32_t x0, int32_t y0) {
    RememberView();
    ChangeView(zoom, x0, y0);
}

void TBoardView::CenterOrigin(int32_t x, int32_t y, int32_t& x0, int32_t& y0) const {
    const auto axis = [this](int32_t c, int32_t size, int32_t lo, int32_t hi) {
        // A board that fits entirely is shown from origin 0. Otherwise half the visible size is
        // taken off: for centre 3001, size 4000, upper limit 10000 and 5 units a pixel, 1001 is
        // within 0..6000 and rounds down to 1000.
        if (size >= hi - lo) return 0;
        return RoundDown(Limit(c - size / 2, 0, hi - size), PixelUnits());
    };
    x0 = axis(x, VisibleWidth, Limits.X1, Limits.X2);
    y0 = axis(y, VisibleHeight, Limits.Y1, Limits.Y2);
}

void TBoardView::ZoomAt(int32_t zoom, int32_t x, int32_t y) {
    // Must come first, since both view changes below overwrite the view to be remembered.
    RememberView();
    // The visible size at the new zoom decides the origins.
    ChangeView(zoom, 0, 0);
    int32_t x0, y0;
    CenterOrigin(x, y, x0, y0);
    ChangeView(zoom, x0, y0);
}

void TBoardView::ZoomToRect(const TBox& rect) {
    UseMainWindow();
    // The smaller ratio lets both sides fit: 1000 by 600 pixels for 4000 by 3000 units gives 25
    // and 20, so 20 is used. Max keeps a rectangle without width or height from dividing by zero,
    // and SetView limits the result to the zoom range.
    const int32_t zoom = Min((Scr.Right - Scr.Left) * 100 / Max(rect.X2 - rect.X1, 1),
                             (Scr.Bottom - Scr.Top) * 100 / Max(rect.Y2 - rect.Y1, 1));
    ZoomAt(zoom, (rect.X1 + rect.X2) / 2, (rect.Y1 + rect.Y2) / 2);
}

void TBoardView::ZoomAtCursor(int32_t zoom) {
    ZoomAt(zoom, CursorX, CursorY);
}

void TBoardView::CenterOnCursor() {
    int32_t x0, y0;
    CenterOrigin(CursorX, CursorY, x0, y0);
    // An unchanged origin is left alone, which saves a full redraw.
    if (x0 != X0 || y0 != Y0) ChangeView(Zoom, x0, y0);
}

void TBoardView::UpdateGridOffset() {
    const bool relative = GridRelative && RelZeroOn;
    // Only the remainder counts, because the grid repeats at each step: a relative zero at 130
    // with step 50 shifts the grid by 30.
    GridOffsetX = relative ? RelZeroX % GridStep : 0;
    GridOffsetY = relative ? RelZeroY % GridStep : 0;
}

void TBoardView::SetGridStep(int32_t step) {
    GridStep = step;
    // The offset and both grid rectangles depend on the step and would otherwise stay those of the
    // old grid.
    RecomputeView();
}

// Cursor and mouse

void TBoardView::MoveCursor(int32_t x, int32_t y) {
    // The marker is removed by drawing it again, so this must happen while the cursor is still
    // where it was drawn.
    HideCursorMarker();
    const int32_t dx = x - CursorX, dy = y - CursorY;
    CursorX = x;
    CursorY = y;
    TrackCursor(dx, dy);
    ShowCoordinates();
    if (!XYInBox(CursorX, CursorY, VisibleRect)) AutoPan();
}

void TBoardView::SetCursor(int32_t x, int32_t y) {
    MoveCursor(x, y);
    // MoveCursor leaves the mouse point alone unless the view pans. The cross is taken off at the
    // old point before the point is set onto the cursor.
    HideCursorCross();
    MouseX = BoardToScreenX(CursorX);
    MouseY = BoardToScreenY(CursorY);
    ShowCoordinates();
    PointerToCursorIfActive();
}

void TBoardView::StepCursor(int32_t dx, int32_t dy) {
    ClearMessageLine();
    SetCursor(Limit(CursorX + dx, GridLimits.X1, GridLimits.X2),
              Limit(CursorY + dy, GridLimits.Y1, GridLimits.Y2));
    ForgetCursorElement(false);
}

int32_t TBoardView::PanAxis(int32_t c, int32_t origin, int32_t size, int32_t lo, int32_t hi,
                            int32_t limitLo, int32_t limitHi) const {
    // With the whole axis in view there is nothing to pan.
    if (size >= limitHi - limitLo) return 0;
    const int32_t step = MulDivTrunc(size, PanStepPct, 100);
    int32_t o = origin;
    // At or past a side the origin moves by PanStepPct of the visible size: 30 percent of 4000 is
    // 1200, so origin 1000 panned downwards gives -200 and is limited to 0. Inside the view the
    // axis stays put, unless PanBothAxes centres it along with the other one.
    if (c <= lo)
        o = origin - step;
    else if (c >= hi)
        o = origin + step;
    else if (PanBothAxes)
        o = c - size / 2;
    if (o != 0) o = RoundDown(Limit(o, 0, limitHi - size), PixelUnits());
    return o;
}

void TBoardView::AutoPan() {
    // Both origins are worked out before ChangeView, which replaces the sizes and rectangle they
    // are computed from.
    const int32_t x0 =
        PanAxis(CursorX, X0, VisibleWidth, VisibleRect.X1, VisibleRect.X2, Limits.X1, Limits.X2);
    const int32_t y0 =
        PanAxis(CursorY, Y0, VisibleHeight, VisibleRect.Y1, VisibleRect.Y2, Limits.Y1, Limits.Y2);
    if (x0 != X0 || y0 != Y0) ChangeView(Zoom, x0, y0);
    // One step may not reach a cursor that jumped far away, so the view is then centred on it.
    if (!XYInBox(CursorX, CursorY, VisibleRect)) CenterOnCursor();
}

void TBoardView::KeepCursorVisible() {
    if (XYInBox(CursorX, CursorY, VisibleRect)) return;
    // The reverse of AutoPan: the view stays and the cursor is brought into it.
    SetCursor((VisibleGridRect.X1 + VisibleGridRect.X2) / 2,
              (VisibleGridRect.Y1 + VisibleGridRect.Y2) / 2);
}

void TBoardView::MouseToBoard(int32_t& x, int32_t& y) const {
    // Rounding is done relative to the grid offset: with step 50 and offset 20, board position 98
    // becomes 78, rounds to 100 and ends at 120.
    x = RoundToGrid(ScreenToBoardX(MouseX) - GridOffsetX, GridStep) + GridOffsetX;
    y = RoundToGrid(ScreenToBoardY(MouseY) - GridOffsetY, GridStep) + GridOffsetY;
    x = Limit(x, GridLimits.X1, GridLimits.X2);
    y = Limit(y, GridLimits.Y1, GridLimits.Y2);
}

void TBoardView::MouseMovedTo(int32_t sx, int32_t sy, bool force) {
    sx = Limit(sx, BoardToScreenX(Limits.X1), BoardToScreenX(Limits.X2));
    sy = Limit(sy, BoardToScreenY(Limits.Y2), BoardToScreenY(Limits.Y1));
    // Compared after limiting, so pushing further past the board edge does nothing, and neither
    // does a pointer the program itself put on the mouse point.
    if (sx == MouseX && sy == MouseY) return;

    HideCursorCross();
    MouseX = sx;
    MouseY = sy;
    int32_t x = CursorX, y = CursorY;
    SnapCursor(x, y);

    // At the window edge the target lies one grid step beyond the view, so that moving
    // there pans.
    if (force || AutoPanActive()) {
        // The origin tests stop this at a scroll limit. The target lies outside VisibleRect, so
        // MoveCursor pans, and the view change sets the mouse point back onto the cursor, away
        // from the edge.
        if (sx < Scr.Left + 2 && X0 > 0) x = Max(VisibleGridRect.X1 - GridStep, Limits.X1);
        if (sx > Scr.Right - 2 && X0 < MaxX0) x = Min(VisibleGridRect.X2 + GridStep, Limits.X2);
        if (sy > Scr.Bottom - 2 && Y0 > 0) y = Max(VisibleGridRect.Y1 - GridStep, Limits.Y1);
        if (sy < Scr.Top + 2 && Y0 < MaxY0) y = Min(VisibleGridRect.Y2 + GridStep, Limits.Y2);
    }

    if (x == CursorX && y == CursorY)
        ShowCoordinates();
    else
        MoveCursor(x, y);
}

void TBoardView::FollowMouse() {
    TMacroSystem* keys = MacroSystem;
    // While the key source is busy or another window is in front, the pointer has no say over the
    // cursor.
    if (!keys || keys->Busy() || !MainWindowForeground()) return;
    TBoardViewState& s = BoardViewState;
    const TScreenPoint pointer = keys->App().PointerPos();
    // A pointer still resting where it was when the window could not take it along is no
    // move of it: it goes onto the cursor now, as it would have then.
    if (s.PointerOwed) {
        s.PointerOwed = false;
        if (pointer == s.LastPointer) {
            PointerToCursor();
            return;
        }
    }
    // A pointer that the desktop would not move stands where it was left; only a real
    // move of it may take the cursor away from where the keys put it.
    if (s.WarpRefused && s.PointerKnown && pointer == s.LastPointer) return;
    s.LastPointer = pointer;
    s.PointerKnown = true;

    const TScreenPoint p = s.Form->Window().ScreenToClient(pointer);
    int32_t sx = p.x, sy = p.y;
    if (!AutoPanActive()) {
        // Without auto-pan the mouse point is held inside the visible rectangle, so hovering at
        // the edge cannot scroll the view.
        sx = Limit(sx, BoardToScreenX(VisibleRect.X1), BoardToScreenX(VisibleRect.X2));
        sy = Limit(sy, BoardToScreenY(VisibleRect.Y2), BoardToScreenY(VisibleRect.Y1));
    }
    MouseMovedTo(sx, sy, false);
}

bool TBoardView::AutoPanActive() {
    // The mode and the qualifier must both agree: with the defaults apAlways and pqCtrlPressed,
    // panning happens only while Ctrl is down.
    const bool mode = AutoPanMode == apAlways || (AutoPanMode == apIfActive && InSecondStep());
    const TMacroSystem* keys = MacroSystem;
    if (!mode || !keys) return false;
    switch (PanQualifier) {
    case pqNone: return true;
    case pqShiftPressed: return keys->ShiftDown();
    case pqCtrlPressed: return keys->CtrlDown();
    case pqAltPressed: return keys->AltDown();
    case pqShiftReleased: return !keys->ShiftDown();
    case pqCtrlReleased: return !keys->CtrlDown();
    case pqAltReleased: return !keys->AltDown();
    default: return false;
    }
}

void TBoardView::PointerToCursor() {
    TBoardViewState& s = BoardViewState;
    if (!s.Form) return;
    const TScreenPoint target = s.Form->Window().ClientToScreen({MouseX, MouseY});
    s.Form->SetPointer(target);
    s.PointerOwed = false;
    // Some desktops never move the pointer for a program; then it stays where it is.
    s.LastPointer = s.Form->Macros().App().PointerPos();
    s.PointerKnown = true;
    s.WarpRefused = s.LastPointer != target;
}

void TBoardView::PointerToCursorIfActive() {
    TBoardViewState& s = BoardViewState;
    if (MainWindowForeground()) {
        PointerToCursor();
    } else if (s.Form) {
        // The pointer is left alone while another window is in front. Its position is noted so
        // that FollowMouse can tell whether it has moved since, and settle the owed move if it has
        // not.
        s.LastPointer = s.Form->Macros().App().PointerPos();
        s.PointerKnown = true;
        s.PointerOwed = true;
    }
}

// The edit loop

void TBoardView::EditLoop() {
    Assert(MacroSystem != nullptr, "BoardView", __LINE__, "No key source for the edit loop");
    TMacroSystem& keys = *MacroSystem;
    LeaveLoop = false;
    while (!LeaveLoop) {
        // Done before the cross and marker are shown, so they are drawn over the finished picture.
        if (RedrawPending) RedrawNow();
        FollowMouse();
        ShowCursorCross();
        ShowCursorMarker();
        if (!keys.KeyPressed(true)) continue;

        // At least one pixel, in whole grid steps.
        const int32_t step = RoundUp(Max(100 / Zoom, 1), GridStep);
        const TKeyCode key = UpKey(keys.ReadKey());
        switch (MaskKeyModifiers(key, ShiftBit)) {
        // Digits move the mouse point by one pixel, laid out as on a numeric keypad, and force
        // panning at the edge whatever the auto-pan settings. The cursor follows only when the
        // snapped target changes.
        case '1': MouseMovedTo(MouseX - 1, MouseY + 1, true); break;
        case '2': MouseMovedTo(MouseX, MouseY + 1, true); break;
        case '3': MouseMovedTo(MouseX + 1, MouseY + 1, true); break;
        case '4': MouseMovedTo(MouseX - 1, MouseY, true); break;
        case '6': MouseMovedTo(MouseX + 1, MouseY, true); break;
        case '7': MouseMovedTo(MouseX - 1, MouseY - 1, true); break;
        case '8': MouseMovedTo(MouseX, MouseY - 1, true); break;
        case '9': MouseMovedTo(MouseX + 1, MouseY - 1, true); break;
        case PgUpKey: StepCursor(step, step); break;
        case PgDnKey: StepCursor(step, -step); break;
        case EndKey: StepCursor(-step, -step); break;
        case HomeKey: StepCursor(-step, step); break;
        case LArrKey: StepCursor(-step, 0); break;
        case UArrKey: StepCursor(0, step); break;
        case RArrKey: StepCursor(step, 0); break;
        case DArrKey: StepCursor(0, -step); break;
        case NoKey: break;
        default:
            HandleKey(key);
            ForgetCursorElement(true);
            break;
        }

        PollModifiers();
        // Holds back the next key until the message pause has run out, while still handling window
        // events.
        if (TKbdForm* form = BoardViewState.Form)
            while (!form->PauseOver())
                keys.App().Pump(true);
        // Brings the pointer to where the key left the mouse point; otherwise the next FollowMouse
        // would pull the cursor back to the old pointer position.
        PointerToCursorIfActive();
    }
}

} // namespace pcb
