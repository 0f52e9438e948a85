// The interactive editor level of the element-store family: the cursor mode and its
// tables, the current layer and tool types, the element under the cursor, the floating
// group, snapping and cursor tracking, and the status read-outs of the main window.
//
// SetCursorMode is the only way to change the mode: it ends the old mode, enters the new
// one and preloads FloatGroup for it. The operations of marking, dragging and the floating
// group's edits that modes call are virtual here; what their later levels add is noted
// at each of them.
//
// Records are held by handle or sorted position and fetched again after any store change:
// CursorElem and MovedElem look their record up each time.
#pragma once

#include "board/boardfiles/BoardSetup.h"
#include "board/copper/ClearanceCuts.h"
#include "board/copper/Connect.h"
#include "editing/editor/CursorModes.h"
#include "platform/Application.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/MenuTable.h"
#include "shell/view/BoardView.h"
#include "shell/view/Layers.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

class TGraphScreen;

// The information line's item mark; byte 0x95 of the single-byte code page is the bullet.
constexpr const char* Bullet = "  \x95  ";

// Orientation names of the floating group (six characters each) and of components.
extern const char* const FloatOrientationNames[8];
extern const char* const CompOrientationNames[8];

// The transformation code of each floating-group orientation.
constexpr int TurnCodes[8] = {0, 1, 2, 3, 6, 5, 4, 7};

// One moving line end of a drag, or the drawn track (start = last placed point).
struct TDragPoint {
    int32_t X1 = 0, Y1 = 0; // fixed start
    int32_t X2 = 0, Y2 = 0; // moving end
    uint16_t LayerType = 0; // layer in the low byte, line type in the high byte
    uint8_t Kind = 0;       // bend rule: 0 by the Line settings, 1..4 fixed bends
};
constexpr int32_t MaxDragPoints = 2000;

// The store type of the floating group.
class TGroupList : public TCompList {
public:
    using TCompList::TCompList;

    TDragPoint DragPoints[MaxDragPoints];
    int32_t DragPointCount = 0;
    int32_t PickedHandle = 0; // the copy of the lifted element in the group
    bool GroupLayerMoved = false;
    // Handles in the editor's store of the picked group's elements and their members, so
    // that placing moves exactly what was picked whatever changes the visited flags since.
    std::vector<int32_t> Picked;

    // Elements, status, sorted flag and the picked handles.
    void ClearElements();
    // Empty, without drag points: as built.
    void Reset();
};

// As large as the board, so that the whole board can float.
constexpr int32_t BoardElements = 200000, BoardComponents = 16000;
extern TGroupList FloatGroup;
// Elements, status and sorted flag: the group stays unsorted, so positions follow
// insertion order.
void ClearFloatGroup();

// The editor settings, kept in the configuration; the placing settings are PlaceSettings.
struct TEditorSettings {
    uint8_t InternalCoordinates = 1; // 0 of the mouse point, 1 of the snapped cursor
    uint8_t MetricCoordinates = 1;
    int32_t DetectionRange = 2; // pixels
    uint8_t DimensionsConsidered = 1;
    uint8_t DetectOnAnyLayer = 1;
    uint8_t DetectComponents = 1;
    uint8_t SmartIdentification = 1;
    uint8_t HandPointCursor = 1;         // 0 never, 1 when snapped, 2 when detected
    uint8_t SnapToElements = 1;          // 0 never, 1 on the default layer, 2 on any layer
    uint8_t StopAtIsolationDistance = 1; // 0 never, 1 on conductive layers, 2 on any layer
    uint8_t SmartDragging = 1;
    int32_t CopyNameStep = 100;
    uint8_t TabMirrors = 1;
    uint8_t MoveSeparately = 1; // 0 on, 1 off
    uint8_t EscapeBreaksPlacement = 1;
    uint8_t SpecialEditorKeys = 1;
    uint8_t ReverseWheelZoom = 0;
    uint8_t EditInvisible = 0;
};

// The ranges the menus keep the numbers in.
namespace editrange {
constexpr TSettingRange DetectionRange{0, 50}, CopyNameStep{-10000, 10000};
} // namespace editrange

class TElemEditor;

// A finding of the consistency check in an error panel.
void ReportFinding(const std::string& text);

// Module state of the editor unit, shared by both editors.
struct TElemEditState {
    TEditorSettings Settings;
    bool ShiftHeld = false;
    bool LayerChanged = false;
    int32_t LastPlacedComp = 0;
    bool MarkOn = false;
    int32_t FoundPin = 0;
    TBox GroupBox; // of the picked group
    // The editor with the keyboard.
    TElemEditor* CurrentEditor = nullptr;
    // The main window whose caption and labels the read-outs write; none in store tests.
    TGraphScreen* Screen = nullptr;
    // Routes one connection between two pins; filled by the autorouter.
    std::function<void(int32_t from, int32_t to)> RouteSingleConnection;
    // Enter in Pour Copper; filled by the pouring. Without it Enter rings the warning bell.
    std::function<void()> PourCopper;
    // Handle of the package editor's component record in the current editor's store, whose
    // slots placing a pin, a row or a part text fills; 0 outside package editing.
    int32_t PackageRecord = 0;
    // Where the consistency check's findings go: error panels in the program.
    std::function<void(const std::string&)> ConsistencySink = ReportFinding;

    void Reset() { *this = TElemEditState{}; }
};
extern TElemEditState ElemEdit;

// The application's hints as the editor shows them: light yellow, up for four seconds.
constexpr TColor EditorHintColor = 0xBBECFF;
constexpr int EditorHintHidePauseMs = 4000;
// The editor unit's start-up on the application.
void InitElemEdit(TApplication& app);

inline auto& EditorSettings = ElemEdit.Settings;
inline TElemEditor*& CurrentEditor = ElemEdit.CurrentEditor;
// Also the view the main window paints and resizes.
void SetCurrentEditor(TElemEditor* editor);

// Where the store keeps the editor's layers and types: the board binds its Setup values.
struct TEditorTypes {
    int32_t& LayerA;
    int32_t& LayerB;
    int32_t& DefaultLayer;
    int32_t& PadType;
    int32_t& ViaType;
    int32_t& LineType;
    int32_t& TextLineType;
};
TEditorTypes SetupTypes(TBoardSetup& setup);

class TElemEditor : public TBoardView, public TCursorSite, public TLayerEditor {
public:
    TElemEditor(int32_t elementCapacity, int32_t componentCapacity, const TEditorTypes& types);

    std::string Title;
    int32_t CursorPos = 0;
    uint8_t CursorEnd = heNone;
    int32_t CursorComp = 0;
    int32_t CursorPart = INT32_MAX;
    TCursorMode Mode = cmMarkElement;
    bool CtrlVariant = false;
    int32_t& PadType;
    int32_t& ViaType;
    int32_t& LineType;
    int32_t& TextLineType;
    TSubMenu* EditorMenu = nullptr;
    int32_t NetHintFrom = 0, NetHintTo = 0;
    TCursorMode ReturnMode = cmMarkElement;
    int32_t MovedHandle = 0;
    int32_t MovedOwner = 0;
    int32_t PickX = 0, PickY = 0;
    TCursorMode ClickMode = cmMarkElement;
    int32_t Orientation = 0;
    int32_t DragLayer = 0, DragLineType = 0;
    int32_t DragCurrentLayer = 0;
    int32_t DragEndPad1 = 0, DragEndPad2 = 0;
    int32_t DragFirst = 0;
    int32_t ConnectComp = 0, ConnectPart = 0, ConnectX = 0, ConnectY = 0;

    // The records of CursorPos and MovedHandle; none when they are gone.
    TElem* CursorElem() const;
    TElem* MovedElem() const { return Elem(MovedHandle); }
    // In Move Element the floating copy of the lifted element, which Enter places: the
    // type steps change it, so the read-outs and the isolation stop read it.
    TElem* FloatingCopy() const;

    // Hooks of the view.
    void SnapCursor(int32_t& x, int32_t& y) override;
    void DrawFloatGroup(uint16_t detail) override;
    void TrackCursor(int32_t dx, int32_t dy) override;
    void ShowCoordinates() override;
    void RefreshStatus() override;
    bool InSecondStep() override;
    // Every key the edit loop does not take itself: one undo step, then the consistency
    // check.
    void HandleKey(TKeyCode key) override;
    void PollModifiers() override;
    void ForgetCursorElement(bool move) override;
    void ShowWindowFrame() override;
    void CancelPendingOperation() override;

    // The new-name validator's view of the cursor.
    int32_t ElementUnderCursor() const override;
    TPoint CursorPoint() const override { return {CursorX, CursorY}; }

    // Asserts that an element is under the cursor; fills CursorComp and CursorPart.
    virtual TElem& ElemUnderCursor();
    virtual void DescribeCursorPart(std::string& text);
    // Moves every element of FloatGroup that is no member (components take theirs along).
    virtual void MoveFloatGroup(int32_t dx, int32_t dy);
    // After a drag: a via left at (X, Y) that joins copper on fewer than two layers goes.
    virtual void RemoveRedundantVia(int32_t x, int32_t y);
    virtual TElem* CursorComponent();

    // Modes.
    TCursorMode EffectiveMode() const;
    void SetCursorMode(TCursorMode newMode);
    void EndWindow(TCursorMode nextMode);
    // Esc: back to the step before, or the editor menu.
    void StepBack();
    void ReportStoreError();
    void SetCurrentLayer(int32_t layer) override;
    void ToggleLayer(bool otherSide) override;
    const TElem* CursorElement() override { return CursorElem(); }
    bool CursorOnPin();
    void ApplyRelativeZero();
    // The grid offset, the grid and axes redrawn when they show, and the status.
    void RefreshRelativeGrid();
    void SetDefaultTypes();
    // The store's consistency test with the editor's repairs: a misordered element is
    // marked and drawn, free pads lose their pin numbers; every finding goes to the sink.
    void CheckConsistency();
    using TCompList::CheckConsistency;

    // Marking: the clicked element decides whether the action marks or unmarks.
    void MarkElement();
    void MarkLink();
    void MarkTrack(bool wholeNet);
    void MarkNetPins();
    void MarkVisit(int32_t position);
    void MarkWindowInside();
    void MarkWindowTouching();

    // Drag points.
    void DragPointsAt(int32_t x, int32_t y, int32_t& padPos, uint16_t word);
    void AddDragLines(const TNeighbours& list, bool smart, int32_t x, int32_t y);
    void AddFixedDragPoint(int32_t x, int32_t y, uint16_t word);
    void DragPointsOfPad(int32_t position);
    void MarkEndPad();
    void PlaceVertex();
    void PlaceSegment();
    // After a place: Mode is set first, so that leaving it puts nothing back.
    void ReturnToMode(TCursorMode mode);

    // Placing the floating group and editing the store.
    bool PlaceFloatGroup();
    bool GroupInLimits();
    void ReplaceOverlapped();
    void MoveAndTurn(TElem& e);
    void PlaceMovedElement();
    void PlaceMovedComponent();
    bool PlaceGroup();
    void PasteGroup();
    void NothingPicked();
    void ExcludeProtected(uint16_t flag);
    void EraseFlagged(uint16_t flag, bool join);
    void DeleteElement();
    void DeleteLink();
    void EditText();
    void EnterNextText();
    void Cleanup();
    // Enter in Erase Window (2nd): the parts inside the window go, components stay whole.
    void EraseWindow();

    // Lifting and the floating group.
    void LiftElement(int32_t handle);
    void ShowHidden();
    void PutBack(int32_t handle);
    void LiftForMove();
    // Flag 64 marks, 128 the work flag of window operations.
    void FlagWindow(uint16_t flag);
    // Without drag points here; the marking level adds them (DragPointsOfGroup).
    virtual void PickGroup(uint16_t flag, bool lift, bool withDragPoints);
    // Entering Drag Vertex, Drag Segment and Drag Component: the drag points, which the
    // marking level collects; here nothing is collected.
    void PickVertex();
    void PickSegment();
    void DragPointsOfComponent();
    void DragPointsOfGroup();
    // The mode's rubber lines, drawn with the floating group in XOR.
    void DrawRubberLines();
    void RubberToNearest(int32_t start, int32_t x, int32_t y);
    void DrawComponentLinks();
    void RubberToPinOfNet(int32_t pin, const TElem& from, uint16_t skipFlags);
    // The editor's top menu, run modally.
    void OpenEditorMenu() override;

    // The mode actions of Enter, Tab and Esc, and the type-stepping keys.
    void ClickAction(bool shift, bool ctrl);
    void MiddleAction(bool shift, bool ctrl);
    void TypeStep(bool up);
    void ViaOrHeightStep(bool up);
    void LayerStep(bool up);
    // Turns every non-member of FloatGroup about (X, Y) one step through the orientations.
    void TurnFloatGroup(int32_t x, int32_t y, bool mirror, bool reverse);
    // Enter in Move (Pick), Drag (Pick) and Insert Vertex: the mode by what is hit.
    void PickForMove();
    void RememberConnectPin();
    // The drawn track, arc or circle starts at the cursor.
    void StartTrackAt();

    // Snapping and tracking.
    void FindCursorElement();
    // Detection radius in board units at the current zoom.
    int32_t DetectionRadius() const;
    void FindNetHint();
    // The flood's visit: the work mark, and FoundPin when a pin of a net is reached.
    void NetHintVisit(int32_t position);
    void RouteTheRest();
    int32_t NearestUnreachedPin(int32_t start, int32_t x, int32_t y, uint16_t skipFlags);
    // The bend of drag point i.
    TPoint ComputeBend(int32_t i) const;
    void AddRubberLine(int32_t i, int layer);

    // Read-outs.
    void UpdateCaption();
    void ShowToolParameters(TCursorMode mode);
    void ShowRouterGrid(int32_t grid);
    void ShowWindowSize(int32_t dx, int32_t dy);
    void ShowRadius();
    void ShowOrientation();
    void ShowInfoLine();
    void ShowModePrompt();

protected:
    // The text of the element under the cursor for the information line; empty for none.
    std::string DescribeCursorElement();

private:
    void RunClick(TCursorMode mode);
    // Place, then the replacing of the lines it overlaps.
    void PlaceWithReplace();
    void PlaceComponent();
    void PlacePin();
    void PlaceRow();
    void PlaceText();
    // The first of Count pin numbers from First in steps of Step that the package has
    // already, with its message; false when none.
    bool PinExists(int32_t first, int32_t count, int32_t step);
    void InsertVertexInto(int32_t position);
    bool MayMove(const TElem& comp);
    void MoveWholeComponent();
    // The status and the floating group after a changed type.
    void Retrack();
    // The action between ClearDamage and RepairDamage.
    void WithDamage(void (TElemEditor::*action)());
    // A copy of a group element in the store; a component also enters the name index or
    // goes again. False when the store took nothing.
    bool InsertFromGroup(const TElem& e, int32_t& handle);
    // The placed group drawn, the ground repainted and the copper cleaned up under it.
    void ShowPlacedGroup();
    // Placing a pin, a row or a part text fills its slot of the package record; Pin counts
    // the numbers of a row.
    void FillPackageSlot(TCursorMode mode, int32_t handle, int32_t& pin);
    void MoveAndTurnBox(TBox& box) const;
    void MarkMisordered();
    // Change out of the sorted index, between the undo log's two images.
    void Reindexed(int32_t handle, const std::function<void(TElem&)>& change);
    void PreloadFloatGroup(TCursorMode mode);
    int32_t DetectWith(TTypeSet types, int& where);
    void StopAtIsolation(int32_t& x, int32_t& y);
    void CollectLineCuts(int32_t lineType, uint16_t skipFlags, int32_t x, int32_t y, TCut& cutX,
                         TCut& cutY);
    void CollectPadCuts(uint16_t padWord, uint16_t skipFlags, int32_t x, int32_t y, TCut& cutX,
                        TCut& cutY);
    void CollectCuts(int layer, int32_t lineGrow, int32_t padGrow, uint16_t skipFlags, int32_t x,
                     int32_t y, TCut& cutX, TCut& cutY);
    void ChooseFree(int32_t& x, int32_t& y, TCut& cutX, TCut& cutY);
    void TrackDrawnTrack();
    void TrackArc();
    void TrackCircle();
    void TrackDragVertex();
    void TrackDragSegment(int32_t dx, int32_t dy);
    // Each drag point's end moves; its rubber line is rebuilt on its own layer.
    void MoveDragEnds(int32_t dx, int32_t dy);
    void TrackDraggedGroup(int32_t dx, int32_t dy);
    void LayoutToolLabels();

    bool scaleShown_ = false; // the element-type label shows the screen scale
};

// A board's editor is current, not a component's.
inline bool OnBoardEditor() {
    return CurrentEditor && !CurrentEditor->IsComponentEditor();
}

// The bend of a track from S to E: straight first, then 45 degrees when DiagonalLast.
TPoint Bend45(const TPoint& s, const TPoint& e, bool diagonalLast);
// Counter-clockwise from +X: 0..7 and 0..3.
int Octant(int32_t dx, int32_t dy);
inline int Quadrant(int32_t dx, int32_t dy) {
    return Octant(dx, dy) / 2;
}
// Fixed notation with Decimals places, right-aligned in Width, whatever the locale.
std::string FixedText(double x, int decimals, int width = 0);
// The read-out of a point DX, DY from the relative zero: its distance in millimetres and
// its angle in degrees, each right-aligned in its field.
void ZeroDistanceText(int32_t dx, int32_t dy, std::string& distance, std::string& angle);

// The current editor enters Mode as one undo command, every menu closed.
void StartPlacing(TCursorMode mode);

// A menu item that switches the current editor to a mode.
class TModeItem : public TMenuEntry {
public:
    TModeItem(std::string_view caption, uint16_t help, TCursorMode mode, TMenuEntry* next);
    bool Execute() override;

    TCursorMode Mode;
};

// The kind of a menu row that switches the current editor to Mode.
TMenuKind EnterMode(TCursorMode mode);

} // namespace pcb
