// The level of the element-store family that shows a store in the main window: the view
// (zoom, origin, visible rectangle), the cursor in board units and the mouse point in
// pixels, the grid and its offset, the damage that erased elements leave, the cursor
// marker and cross, and the key loop that every editor runs.
//
// Everything is drawn from our own code into the main window's persistent back buffer
// (the drawing target of ScrGraph); the window shows the parts drawn on at the next pump,
// and its paint only copies them to the screen, so a full repaint is asked for by
// RequestRedraw, never by a paint event. A pass of the loop that draws nothing asks for
// no paint, and the loop sleeps in the wait for the next event.
#pragma once

#include "board/undo/UndoRedo.h"
#include "platform/Window.h"
#include "shell/draw/ScrGraph.h"
#include "shell/keys/KbdForm.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pcb {

constexpr int32_t MinZoom = 1, MaxZoom = 800;

// MarkerDir: 0..7 an arrow counter-clockwise from east, 8 a cross mark, anything else none.
constexpr int32_t CrossMarkDir = 8;
constexpr int32_t NoMarkerDir = -1;

enum TAutoPanMode : uint8_t { apNever = 0, apIfActive = 1, apAlways = 2 };
enum TPanQualifier : uint8_t {
    pqNone = 0,
    pqShiftPressed = 1,
    pqCtrlPressed = 2,
    pqAltPressed = 3,
    pqShiftReleased = 4,
    pqCtrlReleased = 5,
    pqAltReleased = 6,
};

struct TBoardViewState {
    // Settings kept in the configuration.
    int32_t GridStep = 50; // board units
    uint8_t GridRelative = 0;
    uint8_t AutoPanMode = apAlways;
    uint8_t PanQualifier = pqCtrlPressed;
    uint8_t PanBothAxes = 0;
    int32_t PanStepPct = 30;
    uint8_t RedrawImmediately = 1;
    int32_t MarkerArrowDistance = 7; // pixels

    // The main window: the pointer, the message pause and the foreground test; its
    // window shows the back buffer.
    TKbdForm* Form = nullptr;

    // The real pointer (screen pixels) where it was last seen or set, and whether the
    // desktop refused the last move of it: hover then acts only on real moves.
    TScreenPoint LastPointer;
    bool PointerKnown = false;
    bool WarpRefused = false;
    // The pointer was to go onto the mouse point while the main window was not foreground
    // (a slow desktop activates it only after the board is loaded).
    bool PointerOwed = false;

    void Reset() { *this = TBoardViewState{}; }
};
extern TBoardViewState BoardViewState;

inline auto& GridStep = BoardViewState.GridStep;
inline auto& GridRelative = BoardViewState.GridRelative;
inline auto& AutoPanMode = BoardViewState.AutoPanMode;
inline auto& PanQualifier = BoardViewState.PanQualifier;
inline auto& PanBothAxes = BoardViewState.PanBothAxes;
inline auto& PanStepPct = BoardViewState.PanStepPct;
inline auto& RedrawImmediately = BoardViewState.RedrawImmediately;
inline auto& MarkerArrowDistance = BoardViewState.MarkerArrowDistance;

// The main window's client area as the view's drawing target: the window's persistent
// back buffer, whose rows below the status panel are the drawing area. The window's paint
// only copies the buffer. A new size gives a new, empty buffer that the drawing state must
// target before anything more is drawn: the window's resize action is RequestRedraw.
class TBoardSurface : public TDrawWindow {
public:
    TBoardSurface(TSurface& window, int32_t statusPanelHeight)
        : window_(window), top_(statusPanelHeight) {}
    TCanvas& DrawingCanvas() override { return window_.Canvas(); }
    int32_t ClientWidth() const override { return window_.ClientWidth(); }
    int32_t ClientHeight() const override { return window_.ClientHeight(); }
    int32_t TopPanelHeight() const override { return top_; }
    int32_t StatusBarHeight() const override { return 0; }
    // The buffer is cleared to the ground colour by the view itself.
    void SetWindowColor(TColor) override {}

private:
    TSurface& window_;
    int32_t top_;
};

class TBoardView : public TUndoList {
public:
    TBoardView(int32_t elementCapacity, int32_t componentCapacity);

    TBox GridLimits; // the limits shrunk to grid points; cursor targets stay inside
    int32_t X0 = 0;  // board point at the window's left edge
    int32_t Y0 = 0;  // and at its bottom row
    int32_t VisibleWidth = 0, VisibleHeight = 0;
    int32_t MaxX0 = 0, MaxY0 = 0; // the largest origins that keep the limits' upper edges in view
    int32_t GridOffsetX = 0, GridOffsetY = 0;
    int32_t RelZeroX = 0, RelZeroY = 0;
    bool RelZeroOn = false;
    TBox VisibleRect;     // 2 pixels inside the window edges, within the limits
    TBox VisibleGridRect; // VisibleRect shrunk to grid points
    int32_t Zoom = 20;    // pixels per 100 board units
    int32_t PrevZoom = 50, PrevX0 = 0, PrevY0 = 0;
    int32_t MouseX = 0, MouseY = 0;   // window pixels
    int32_t CursorX = 0, CursorY = 0; // board units
    TBox WindowRect, LastWindow;
    bool WindowPending = false; // the marker shows the rubber rectangle from WindowRect's corner
    bool CrossShown = false;
    bool MarkerShown = false;
    bool RedrawPending = false; // a full redraw is due: single elements are not drawn
    bool LeaveLoop = false;
    TBox Damage; // erased since the last repair; empty when X2 < X1
    // While repairs are held (a command that changes the board step after step), the
    // damage of each repair waits here for the next release.
    bool RepairsHeld = false;
    std::vector<TBox> HeldDamage;
    int32_t MarkerDir = NoMarkerDir;
    int32_t PendingDir = NoMarkerDir;

    // This level's own drawing.
    virtual void RedrawRect(const TBox& rect);
    // The rectangles at once: an element in more than one is drawn once.
    void RedrawRects(std::span<const TBox> rects);
    virtual void DrawOverlays() {}
    // Hooks of the editor levels. The board target of the mouse point is, here, the
    // nearest grid point.
    virtual void SnapCursor(int32_t& x, int32_t& y);
    virtual void DrawFloatGroup(uint16_t /*detail*/) {}
    virtual void TrackCursor(int32_t /*dx*/, int32_t /*dy*/) {}
    virtual void ShowCoordinates() {}
    virtual void RefreshStatus() {}
    virtual bool InSecondStep() { return false; }
    virtual void OpenEditorMenu() {}
    virtual void HandleKey(TKeyCode /*key*/) {}
    virtual void PollModifiers() {}
    virtual void ForgetCursorElement(bool /*move*/) {}

    // Draw what the store's callers announce; nothing while a full redraw is due.
    void ShowElement(int32_t handle) override;
    void HideElement(int32_t handle) override;

    void InitView();
    void SetView(int32_t zoom, int32_t x0, int32_t y0);
    void ChangeView(int32_t zoom, int32_t x0, int32_t y0);
    void RecomputeView();
    void RememberView();
    void GoToView(int32_t zoom, int32_t x0, int32_t y0);
    // Origins that centre (X, Y) at the current zoom, in whole pixels.
    void CenterOrigin(int32_t x, int32_t y, int32_t& x0, int32_t& y0) const;
    void ZoomAt(int32_t zoom, int32_t x, int32_t y);
    void ZoomToRect(const TBox& rect);
    void ZoomAtCursor(int32_t zoom);
    void CenterOnCursor();
    void UpdateGridOffset();
    void SetGridStep(int32_t step);

    void MoveCursor(int32_t x, int32_t y);
    void SetCursor(int32_t x, int32_t y);
    void StepCursor(int32_t dx, int32_t dy);
    void AutoPan();
    void KeepCursorVisible();
    void MouseToBoard(int32_t& x, int32_t& y) const;
    void MouseMovedTo(int32_t sx, int32_t sy, bool force);
    void FollowMouse();
    bool AutoPanActive();
    void PointerToCursor();
    void PointerToCursorIfActive();

    // The marker and the cross are drawn in XOR: drawing them twice removes them.
    void ToggleCursorCross();
    void ShowCursorCross();
    void HideCursorCross();
    void ToggleCursorMarker();
    void ShowCursorMarker();
    void HideCursorMarker();

    // With dfErase in the detail word the element's box joins the damage.
    void DrawWithMembers(const TElem& elem);
    void ClearDamage() override;
    void AddDamage(const TElem& elem);
    void RepairDamage() override;
    // Drawing merges into the screen, so one redraw of the held damage leaves the picture
    // that the repairs one by one would have left.
    void HoldRepairs();
    void ReleaseRepairs();
    void EndHeldRepairs();
    void RepaintGround(const TBox& rect);
    void RedrawAll() override;
    void RedrawNow();
    void RequestRedraw();
    // Repaints the whole back buffer from the store (nothing clips drawing into it),
    // keeping the marker, cross and rubber shapes as they were shown.
    void PaintClip();

    void EditLoop();

private:
    void ShrinkToGrid(const TBox& box, TBox& grid) const;
    // Whole pixels at the current zoom, in board units.
    int32_t PixelUnits() const;
    int32_t PanAxis(int32_t c, int32_t origin, int32_t size, int32_t lo, int32_t hi,
                    int32_t limitLo, int32_t limitHi) const;
    void DrawMarkerLines();
};

} // namespace pcb
