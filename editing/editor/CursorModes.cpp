/*
 * Holds the fixed table that tells the editor how its cursor modes behave, one row per mode. The
 * rows are built as a compile-time constant, checked to stand in mode order, and then published as
 * CursorModes. Readers index the table directly with the mode number: ModeHas tests a row's flags,
 * EffectiveMode reads its Ctrl column and StepBack its Esc column. Nothing searches for a row, so
 * a row in the wrong place would give one mode the behaviour of another. The table is never
 * written after it is built.
 */
#include "editing/editor/CursorModes.h"
#include "editing/editor/EditShared.h"

namespace pcb {

namespace {

// Values for the Smart column, the types to be identified first. Lines takes in the four arc types
// as well as the straight segments. Rows that leave the column out get 0, which prefers nothing.
constexpr TTypeSet Pads = TypeBit(etPad), Lines = edit::LineTypesSet;
// What the placing modes share, and what the second corner of a window does.
constexpr uint32_t Placing = mfFloating | mfSecondStep | mfPurge | mfEscBreaks;
// Through mfCorner, SetCursorMode stores the cursor in WindowRect.X1 and Y1 on entry, so these
// modes must be entered while the cursor is still on the first corner. The value is 2 + 8 + 32 =
// 42. The plain window and mark window modes spell out their flags instead, because they leave out
// mfPurge.
constexpr uint32_t SecondCorner = mfSecondStep | mfPurge | mfCorner;

// Ctrl is followed for one step only, since the stored mode does not change: Mark (Identify) acts
// as Mark Link while Ctrl is held, not as Mark Track. The second-corner modes and their Ctrl
// variants carry equal flags, so Ctrl changes the action there but not the properties. Esc in a
// window's place mode goes back to the first corner, because the second-corner mode would need a
// first corner again. Move Element and Move Component lack mfUnhide, as SetCursorMode puts their
// element back by its handle.
constexpr std::array<TModeRow, CursorModeCount> Rows = {{
    {cmMarkElement, "Mark (Identify)", 60, cmMarkLink, EscToMenu, 0},
    {cmMarkLink, "Mark Link     ", 61, cmMarkTrack, EscToMenu, mfPurge, Lines},
    {cmMarkTrack, "Mark Track    ", 62, cmMarkNet, EscToMenu, mfPurge},
    {cmMarkNet, "Mark Net      ", 63, cmMarkNet, EscToMenu, mfPurge},
    {cmWindowFirst, "Window (1st)  ", 64, cmWindowFirst, EscToMenu, 0},
    {cmWindowSecond, "Window (2nd)  ", 65, cmMarkWindowSecond, cmWindowFirst,
     mfSecondStep | mfCorner},
    {cmDrawFirst, "Draw (First)  ", 66, cmDrawFirst, EscToMenu,
     mfPurge | mfStepsLineType | mfShowsLine | mfShowsVia},
    {cmDrawNext, "Draw (Next)   ", 67, cmRouteTheRest, cmDrawFirst,
     mfSecondStep | mfPurge | mfStepsLineType | mfShowsLine | mfShowsVia | mfTracksFirst |
         mfTabLayer},
    {cmPlaceComponent, "Place Component", 78, cmPlaceComponent, EscToMenu, Placing},
    {cmPlacePad, "Place Pad     ", 69, cmPlacePad, EscToMenu, Placing | mfPlacesPads},
    {cmPlacePin, "Place Pin     ", 81, cmPlacePin, EscToMenu, Placing | mfPlacesPads},
    {cmPlaceRow, "Place Row     ", 82, cmPlaceRow, EscToMenu, Placing | mfPlacesPads},
    {cmArcCenter, "Arc Center    ", 70, cmArcVertex, EscToMenu,
     mfPurge | mfStepsLineType | mfShowsLine},
    {cmPlaceArc, "Place Arc     ", 72, cmPlaceArc, cmArcCenter,
     mfSecondStep | mfPurge | mfStepsLineType | mfShowsLine | mfTabLayer},
    {cmCircleCenter, "Circle Center ", 73, cmCirclePerimeter, EscToMenu,
     mfPurge | mfStepsLineType | mfShowsLine},
    {cmPlaceCircle, "Place Circle  ", 75, cmPlaceCircle, cmCircleCenter,
     mfSecondStep | mfPurge | mfStepsLineType | mfShowsLine | mfTabLayer},
    {cmPlaceText, "Place Text    ", 76, cmPlaceText, EscToMenu, Placing | mfPlacesText},
    {cmPlaceName, "Place Name    ", 83, cmPlaceName, EscToMenu, Placing | mfPlacesText},
    {cmPlaceValue, "Place Value   ", 84, cmPlaceValue, EscToMenu, Placing | mfPlacesText},
    {cmPlacePackage, "Place Package ", 85, cmPlacePackage, EscToMenu, Placing | mfPlacesText},
    {cmEraseWindowFirst, "Erase Window (1st)", 99, cmEraseWindowFirst, EscToMenu, 0},
    {cmEraseWindowSecond, "Erase Window (2nd)", 100, cmEraseLayerSecond, cmEraseWindowFirst,
     SecondCorner},
    {cmMovePick, "Move (Pick)   ", 86, cmMovePick, EscToMenu, mfPurge},
    {cmMoveElement, "Move Element  ", 88, cmMoveElement, EscToReturnMode,
     mfFloating | mfSecondStep | mfPending | mfLayerMovesGroup},
    {cmMoveComponent, "Move Component", 89, cmMoveComponent, EscToReturnMode,
     mfFloating | mfSecondStep | mfPending},
    {cmMoveGroupPick, "Move Group (Pick)", 106, cmMoveGroupPick, EscToMenu, 0},
    {cmMoveGroupPlace, "Move Group (Place)", 107, cmMoveGroupPlace, cmMoveGroupPick,
     mfFloating | mfSecondStep | mfPending | mfUnhide | mfLayerMovesGroup},
    {cmMoveWindowFirst, "Move Window (1st)", 95, cmMoveWindowFirst, EscToMenu, 0},
    {cmMoveWindowSecond, "Move Window (2nd)", 96, cmMoveLayerSecond, cmMoveWindowFirst,
     SecondCorner},
    {cmMoveWindowPlace, "Move Window (Place)", 98, cmMoveWindowPlace, cmMoveWindowFirst,
     mfFloating | mfSecondStep | mfPending | mfPurge | mfUnhide | mfLayerMovesGroup},
    {cmDragPick, "Drag (Pick)   ", 90, cmInsertVertex, EscToMenu,
     mfPurge | mfShowsLine | mfShowsVia},
    {cmInsertVertex, "Insert Vertex ", 91, cmInsertVertex, EscToMenu,
     mfPurge | mfShowsLine | mfShowsVia, Lines},
    {cmDragVertex, "Drag Vertex   ", 92, cmDragVertex, EscToReturnMode,
     mfSecondStep | mfPending | mfUnhide | mfShowsLine | mfShowsVia | mfTracksFirst | mfTabLayer},
    {cmDragSegment, "Drag Segment  ", 93, cmDragSegment, EscToReturnMode,
     mfSecondStep | mfPending | mfUnhide | mfShowsLine | mfShowsVia | mfTracksFirst | mfTabLayer},
    {cmDragComponent, "Drag Component", 94, cmDragComponent, EscToReturnMode,
     mfFloating | mfSecondStep | mfPending | mfUnhide | mfTracksFirst},
    {cmDragGroupPick, "Drag Group (Pick)", 108, cmDragGroupPick, EscToMenu, 0},
    {cmDragGroupPlace, "Drag Group (Place)", 109, cmDragGroupPlace, cmDragGroupPick,
     mfFloating | mfSecondStep | mfPending | mfUnhide | mfTracksFirst},
    {cmCopyGroupPick, "Copy Group (Pick)", 110, cmCopyGroupPick, EscToMenu, mfPurge},
    {cmCopyGroupPlace, "Copy Group (Place)", 111, cmCopyGroupPlace, cmCopyGroupPick,
     mfFloating | mfSecondStep | mfPending | mfPurge | mfUnhide | mfLayerMovesGroup},
    {cmCopyWindowFirst, "Copy Window (1st)", 102, cmCopyWindowFirst, EscToMenu, 0},
    {cmCopyWindowSecond, "Copy Window (2nd)", 103, cmCopyLayerSecond, cmCopyWindowFirst,
     SecondCorner},
    {cmCopyWindowPlace, "Copy Window (Place)", 105, cmCopyWindowPlace, cmCopyWindowFirst,
     mfFloating | mfSecondStep | mfPending | mfPurge | mfUnhide | mfLayerMovesGroup},
    {cmEditText, "Edit Text     ", 112, cmEditText, EscToMenu, mfSecondStep, TypeBit(etText)},
    {cmDeleteElement, "Delete Element", 113, cmDeleteLink, EscToMenu, mfSecondStep | mfPurge},
    {cmDisconnect, "Disconnect    ", 118, cmDisconnect, EscToMenu, mfSecondStep | mfPurge, Pads},
    {cmConnectFirst, "Connect (First Pin)", 116, cmConnectFirst, EscToMenu, mfPurge, Pads},
    {cmConnectNext, "Connect (Next Pin)", 117, cmConnectNext, cmConnectFirst,
     mfSecondStep | mfPending | mfPurge, Pads},
    {cmRouteFirst, "Route (First) ", 0, cmRouteFirst, EscToMenu, mfShowsLine | mfShowsVia, Pads},
    {cmRouteNext, "Route (Next)  ", 0, cmRouteNext, EscToMenu,
     mfSecondStep | mfShowsLine | mfShowsVia, Pads},
    {cmPourCopper, "Pour Copper   ", 77, cmPourCopper, EscToMenu, 0, Lines},
    {cmDeleteLink, "Delete Link   ", 115, cmDeleteLink, EscToMenu, mfSecondStep | mfPurge, Lines},
    {cmArcVertex, "Arc Vertex    ", 71, cmArcVertex, EscToMenu, mfPurge | mfShowsLine},
    {cmCirclePerimeter, "Circle Perimeter", 74, cmCirclePerimeter, EscToMenu,
     mfPurge | mfShowsLine},
    {cmEraseLayerSecond, "Erase Layer (2nd)", 101, cmEraseLayerSecond, cmEraseWindowFirst,
     SecondCorner},
    {cmMoveLayerSecond, "Move Layer (2nd)", 97, cmMoveLayerSecond, cmMoveWindowFirst, SecondCorner},
    {cmCopyLayerSecond, "Copy Layer (2nd)", 104, cmCopyLayerSecond, cmCopyWindowFirst,
     SecondCorner},
    {cmMarkWindowSecond, "Mark Window (2nd)", 0, cmMarkWindowSecond, cmWindowFirst,
     mfSecondStep | mfCorner},
    {cmRectangleFirst, "Rectangle (1st)", 0, cmRectangleFirst, EscToMenu, 0},
    {cmRectangleSecond, "Rectangle (2nd)", 0, cmRectangleSecond, EscToMenu, 0},
    {cmRouteTheRest, "Route the Rest", 68, cmRouteTheRest, EscToMenu,
     mfSecondStep | mfPurge | mfShowsLine | mfShowsVia | mfTracksFirst},
}};

// Evaluated by the compiler, so a misplaced row stops the build rather than showing up while
// editing. It also catches a forgotten row: the array always has CursorModeCount entries and
// unfilled ones get Mode 0, so without the last row entry 59 would hold 0 and the comparison 0 !=
// 59 fails.
constexpr bool InModeOrder() {
    for (std::size_t m = 0; m < Rows.size(); ++m)
        if (Rows[m].Mode != m) return false;
    return true;
}
// A new mode needs its enum value, a higher CursorModeCount and a row at the matching index, all
// in the same change, or this fails.
static_assert(InModeOrder(), "row m is mode m");

} // namespace

// The extern declaration in the header gives this const array external linkage. Its initialiser is
// a constant expression, so the table is ready before any dynamic initialiser in the program runs.
const std::array<TModeRow, CursorModeCount> CursorModes = Rows;

} // namespace pcb
