#include "board/base/IntMath.h"
#include "board/store/Dimens.h"
#include "shell/draw/DrawElement.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"

#include <algorithm>

namespace pcb {

namespace {

constexpr int32_t CrossHalf = 12;        // pixels each way from the mouse point
constexpr int32_t MarkerGap = 18;        // the marker's lines start this far off the cursor
constexpr int32_t ArrowLines = 9;        // the direction arrow's size
constexpr int32_t ArrowDiagonalLen = 11; // and that of a diagonal one
constexpr int32_t CrossMarkInner = 3, CrossMarkArm = 5;
// Types 0..11: the elements the painter draws itself.
constexpr int DrawnTypes = 12;
constexpr int32_t PrefetchAhead = 8;

} // namespace

// Marker and cross

void TBoardView::ToggleCursorCross() {
    const TScreenColor& c = ScreenColors.SmallCrossColor;
    if (!CrossShown && !c.Visible && !(MacroSystem && MacroSystem->Busy())) return;
    SetPen(dmXor, c.Color, 100);
    DrawScreenLine(MouseX - CrossHalf, MouseY, MouseX + CrossHalf, MouseY);
    DrawScreenLine(MouseX, MouseY - CrossHalf, MouseX, MouseY + CrossHalf);
    CrossShown = !CrossShown;
}

void TBoardView::ShowCursorCross() {
    if (!CrossShown) ToggleCursorCross();
}

void TBoardView::HideCursorCross() {
    if (CrossShown) ToggleCursorCross();
}

void TBoardView::DrawMarkerLines() {
    SetPen(dmXor, ScreenColors.CursorColor.Color, 100);
    const int32_t a = BoardToScreenX(CursorX), b = BoardToScreenY(CursorY);
    MoveToScreen(a - MarkerGap, b);
    LineToScreen(Scr.Left - 1, b);
    MoveToScreen(a + MarkerGap, b);
    LineToScreen(Scr.Right + 1, b);
    MoveToScreen(a, b - MarkerGap);
    LineToScreen(a, Scr.Top - 1);
    MoveToScreen(a, b + MarkerGap);
    LineToScreen(a, Scr.Bottom + 1);

    if (MarkerDir >= 0 && MarkerDir < 8) {
        const int32_t d = MarkerArrowDistance;
        DrawArrowHead(a + DirDX[MarkerDir] * d, b - DirDY[MarkerDir] * d, ArrowLines, MarkerDir,
                      ArrowDiagonalLen);
    } else if (MarkerDir == CrossMarkDir) {
        // Only the brush shows: a pen that leaves the screen as it is under XOR.
        const TColor unchanged = Scr.LightBackground ? 0xFFFFFF : 0x000000;
        DrawTarget().SetPen(unchanged, 0, RasterModeOf(dmXor, Scr.LightBackground));
        DrawCrossMark(a, b, CrossMarkInner, CrossMarkArm);
    }
}

void TBoardView::ToggleCursorMarker() {
    if (ScreenColors.CursorColor.Visible) DrawMarkerLines();
    if (WindowPending) {
        TBox rubber{WindowRect.X1, WindowRect.Y1, CursorX, CursorY};
        NormalizeBox(rubber);
        DrawXorRect(rubber);
    }
    DrawFloatGroup(FloatGroupDetail);
    MarkerShown = !MarkerShown;
}

void TBoardView::ShowCursorMarker() {
    if (MarkerShown) return;
    MarkerDir = PendingDir;
    ToggleCursorMarker();
}

void TBoardView::HideCursorMarker() {
    if (MarkerShown) ToggleCursorMarker();
}

// Elements

void TBoardView::ShowElement(int32_t handle) {
    const TElem* e = Elem(handle);
    if (RedrawPending || !e) return;
    // The marker is XOR: anything drawn over it would stay when it goes.
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    DrawElement(*e);
}

void TBoardView::HideElement(int32_t handle) {
    const TElem* e = Elem(handle);
    if (RedrawPending || !e) return;
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    Scr.Flags |= dfErase;
    DrawElement(*e);
    AddDamage(*e);
}

void TBoardView::DrawWithMembers(const TElem& elem) {
    DrawElement(elem);
    if (elem.Type() == etComponent)
        for (int32_t i = 0; i < elem.Count(); ++i)
            if (const TElem* member = Elem(elem.HandleAt(i))) DrawElement(*member);
    if (Scr.Flags & dfErase) AddDamage(elem);
}

void TBoardView::ClearDamage() {
    EmptyBox(Damage);
}

void TBoardView::AddDamage(const TElem& elem) {
    TBox box;
    ElemBox(elem, box);
    UnionBox(Damage, box);
}

void TBoardView::RepairDamage() {
    if (RepairsHeld && !IsEmptyBox(Damage))
        HeldDamage.push_back(Damage);
    else if (!IsEmptyBox(Damage))
        RedrawRect(Damage);
    ClearDamage();
}

void TBoardView::HoldRepairs() {
    RepairsHeld = true;
    HeldDamage.clear();
}

void TBoardView::ReleaseRepairs() {
    if (HeldDamage.empty()) return;
    // The rubber shapes are XOR: off before the redraw, on again after it.
    RedrawRubberRect();
    RedrawRubberLine();
    RedrawRects(HeldDamage);
    RedrawRubberRect();
    RedrawRubberLine();
    HeldDamage.clear();
}

void TBoardView::EndHeldRepairs() {
    ReleaseRepairs();
    RepairsHeld = false;
}

// Redrawing

void TBoardView::RedrawRect(const TBox& rect) {
    RedrawRects({&rect, 1});
}

void TBoardView::RedrawRects(std::span<const TBox> rects) {
    std::vector<TBox> boxes;
    TBox all;
    for (const TBox& rect : rects) {
        TBox r = rect;
        IntersectBox(r, VisibleRect);
        // Wide lines and pads reach into the rectangle from elements outside it.
        GrowBox(r, 2 * MaxPadExtent);
        boxes.push_back(r);
        UnionBox(all, r);
    }
    TPosRange ranges[ElemTypeCount];
    SearchRect(all, ranges);
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    const auto meets = [&boxes](const TElem& e) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&e](const TBox& r) { return ElemMeetsBox(e, r); });
    };
    for (int type = 0; type < DrawnTypes; ++type) {
        const TPosRange range = ranges[type];
        for (int32_t p = range.From; p <= range.To; ++p) {
            // Records lie scattered on the heap: ask for the next ones early.
            if (p + PrefetchAhead <= range.To) __builtin_prefetch(ElemAt(p + PrefetchAhead));
            const TElem& e = *ElemAt(p);
            if (meets(e)) DrawElement(e);
        }
    }
    for (const TBox& r : boxes)
        DrawGround(r, GridStep, {RelZeroOn, RelZeroX, RelZeroY, GridRelative != 0});
}

void TBoardView::RepaintGround(const TBox& rect) {
    TBox r = rect;
    GrowBox(r, MaxPadExtent);
    IntersectBox(r, VisibleGridRect);
    HideCursorMarker();
    SetDrawDetail(Scr.Flags);
    DrawGround(r, GridStep, {RelZeroOn, RelZeroX, RelZeroY, GridRelative != 0});
}

void TBoardView::RedrawAll() {
    if (TMacroSystem* keys = MacroSystem) keys->App().Pump(false);
    HideCursorMarker();
    // Clearing takes the cross off without its flag knowing.
    HideCursorCross();
    ClearMainWindow();
    ShowBusy("Drawing . . . ");
    CalcMaxPadExtent();
    RecomputeView();
    RedrawRect(VisibleRect);
    DrawOverlays();
    RedrawRubberRect();
    RedrawRubberLine();
    ClearMessageLine();
    RefreshStatus();
    RedrawPending = false;
}

void TBoardView::RedrawNow() {
    HideMenus();
    RedrawAll();
    ForgetCursorElement(false);
}

void TBoardView::RequestRedraw() {
    RecomputeView();
    if (RedrawImmediately) {
        RefreshStatus();
        PaintClip();
    } else {
        RedrawPending = true;
    }
}

void TBoardView::PaintClip() {
    if (TextMsg.ClosingAll && RedrawPending) return;
    // Clearing the window takes every XOR shape off; they are drawn again at the end.
    const bool marker = MarkerShown, cross = CrossShown;
    MarkerShown = CrossShown = false;
    ClearMainWindow();
    CalcMaxPadExtent();
    // The whole buffer is the clip: (left, bottom + 1, right + 1, top) in board units.
    const int32_t right = Scr.Right + 1, bottom = Scr.Bottom + 1;
    RedrawRect(TBox{ScreenToBoardX(0), ScreenToBoardY(bottom + 1), ScreenToBoardX(right + 1),
                    ScreenToBoardY(0)});
    DrawOverlays();
    RedrawRubberRect();
    RedrawRubberLine();
    if (marker) ShowCursorMarker();
    if (cross) ShowCursorCross();
}

} // namespace pcb
