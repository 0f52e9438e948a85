/*
 * Builds the Options menu from tables of rows and ties the editor's settings to configuration
 * blocks. A Choice or Number row changes the variable it is bound to directly. The cursor grid and
 * the relative zero are different: their rows edit copies in Options, which GridMenuHook takes
 * when the menu opens and compares with the live values after a command, so that a change goes
 * through the editor's own methods. BindEditorConfigBlocks works apart from the menu, yet its
 * counts of alternatives have to agree with the rows.
 */
#include "editing/options/Options.h"

#include "board/base/ModuleReset.h"
#include "editing/place/Place.h"

#include "editing/dimensions/DimMenu.h"
#include "editing/editor/PourSettings.h"
#include "editing/files/PCBFiles.h"
#include "editing/tools/Tools.h"
#include "shell/app/Config.h"
#include "shell/app/TextView.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/Help.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"

#include <initializer_list>
#include <utility>

namespace pcb {

TOptionsState Options;
const TModuleReset OptionsReset{Options};

namespace {

// Help numbers of the Options menu.
constexpr uint16_t CursorGridHelp = 462, RelativeCoordinatesHelp = 463, GridOffsetHelp = 464;
constexpr uint16_t InternalCoordinatesHelp = 465, MetricCoordinatesHelp = 466;
constexpr uint16_t DimensionsShownHelp = 467;
constexpr uint16_t PanningMenuHelp = 468, MouseAutoPanHelp = 469, PanningQualifierHelp = 470;
constexpr uint16_t PanningModeHelp = 471, PanningStepHelp = 472, RedrawImmediatelyHelp = 473;
constexpr uint16_t ReverseWheelZoomHelp = 474;
constexpr uint16_t DetectionMenuHelp = 475, DetectionRangeHelp = 476;
constexpr uint16_t DimensionsConsideredHelp = 477, DetectOnAnyLayerHelp = 478;
constexpr uint16_t DetectComponentsHelp = 479, SmartIdentificationHelp = 480;
constexpr uint16_t HandPointCursorHelp = 481, SnapToElementsHelp = 482;
constexpr uint16_t StopAtIsolationHelp = 483;
constexpr uint16_t EditorMenuHelp = 484, SpecialEditorKeysHelp = 485, SmartDraggingHelp = 486;
constexpr uint16_t TabMirrorsHelp = 487, MoveSeparatelyHelp = 488;
constexpr uint16_t EscapeBreaksPlacementHelp = 489, UppercaseNamesHelp = 490;
constexpr uint16_t MenuSystemMenuHelp = 491, TextWindowsHelp = 492, MenuPromptsHelp = 493;
constexpr uint16_t HintsHelp = 494, SubmenuArrowsHelp = 495, ChoiceThresholdHelp = 496;
constexpr uint16_t TextCursorModeHelp = 497, ErrorBellHelp = 498, BadOperandBellHelp = 499;
constexpr uint16_t BadKeyBellHelp = 500;
constexpr uint16_t MiscellaneousMenuHelp = 501, OpenRecentAtStartHelp = 502;
constexpr uint16_t InitDimsFromLibraryHelp = 503, ShowFullPathHelp = 503;
constexpr uint16_t UseNotepadHelp = 504, AssociateFileTypesHelp = 505;
constexpr uint16_t LoadConfigurationHelp = 506, SaveConfigurationHelp = 507;
constexpr uint16_t SaveOnExitHelp = 508;

// The bars separate the alternatives, and their number has to match the count bound in
// BindEditorConfigBlocks: 2 for InternalCoordinates and MetricCoordinates, 3 for SnapToElements.
// Reordering them changes what a stored value means.
constexpr const char* CursorOrGrid = "of >Cursor|of >Grid";
constexpr const char* WhereSnapped = ">Never|On >Default Layer|On >Any Layer";

// Edits the working copy instead of GridStep, so that GridMenuHook still sees the old step beside
// the new one and can pass the change to SetGridStep. TOptionsState::Reset assigns into the same
// object, which keeps this pointer valid.
TIntSetting CursorGridSetting{{1, 4000}, &Options.CursorGridItem};
TIntSetting PanStepSetting{{10, 90}, &BoardViewState.PanStepPct};
TIntSetting DetectionRangeSetting{editrange::DetectionRange, &EditorSettings.DetectionRange};

// Two rows edit copies in Options; the others write live variables. Grid Offset is one of the live
// ones, so by the time the hook runs GridRelative already has its new value, and GridRelativePrev
// is what still tells the old one.
TMenuTable GridCoordinatesRows() {
    TEditorSettings& e = EditorSettings;
    return {
        {">Cursor Grid", CursorGridHelp, Dimension(CursorGridSetting)},
        {">Relative Coordinates", RelativeCoordinatesHelp,
         Choice(Options.RelCoordsItem, OnOffChoices)},
        {">Grid Offset|", GridOffsetHelp, Choice(GridRelative, OnOffChoices)},
        {">Internal Coordinates", InternalCoordinatesHelp,
         Choice(e.InternalCoordinates, CursorOrGrid)},
        {">Metric Coordinates", MetricCoordinatesHelp, Choice(e.MetricCoordinates, CursorOrGrid)},
        {">Dimensions Shown", DimensionsShownHelp,
         Choice(History.DimensionsShown, "in >Units|as >Metric")},
    };
}

TMenuTable PanningRows() {
    return {
        {">Mouse Auto Pan", MouseAutoPanHelp, Choice(AutoPanMode, ">Never|>If Active|Alwa>ys")},
        {"Panning >Qualifier", PanningQualifierHelp,
         Choice(PanQualifier, ">None|>Shift Pressed|>Ctrl Pressed|>Alt Pressed|Shift "
                              ">Released|C>trl Released|A>lt Released")},
        {">Panning Mode", PanningModeHelp, Choice(PanBothAxes, ">One Axis|>Both Axes")},
        {"Panning >Step (%)|", PanningStepHelp, Number(PanStepSetting)},
        {">Redraw Immediately", RedrawImmediatelyHelp, Choice(RedrawImmediately, OnOffChoices)},
        {"Reverse Wheel >Zoom", ReverseWheelZoomHelp,
         Choice(EditorSettings.ReverseWheelZoom, OnOffChoices)},
    };
}

TMenuTable DetectionRows() {
    TEditorSettings& e = EditorSettings;
    return {
        {"Detection >Range (px)", DetectionRangeHelp, Number(DetectionRangeSetting)},
        {">Dimensions Considered", DimensionsConsideredHelp,
         Choice(e.DimensionsConsidered, OnOffChoices)},
        {"Detect on >Any Layer", DetectOnAnyLayerHelp, Choice(e.DetectOnAnyLayer, OnOffChoices)},
        {"Detect >Components", DetectComponentsHelp, Choice(e.DetectComponents, OnOffChoices)},
        {">Smart Identification", SmartIdentificationHelp,
         Choice(e.SmartIdentification, OnOffChoices)},
        {">Hand Point Cursor|", HandPointCursorHelp,
         Choice(e.HandPointCursor, ">Never|When >Snapped|When >Detected")},
        {"Snap to >Elements", SnapToElementsHelp, Choice(e.SnapToElements, WhereSnapped)},
        {"Stop at >Isolation Distance   ", StopAtIsolationHelp,
         Choice(e.StopAtIsolationDistance, ">Never|On >Conductive Layers|On >Any Layer")},
    };
}

// Move Component Elements Separately lists On before Off, so its first value means on, whereas
// nonzero stands for on in a row with OnOffChoices, as GridMenuHook reads RelCoordsItem. Code that
// tests MoveSeparately must not treat it like its neighbours.
TMenuTable EditorOptionsRows() {
    TEditorSettings& e = EditorSettings;
    return {
        {">Special Editor Keys", SpecialEditorKeysHelp, Choice(e.SpecialEditorKeys, OnOffChoices)},
        {"Smart >Dragging", SmartDraggingHelp, Choice(e.SmartDragging, OnOffChoices)},
        {">Move Component Elements Separately", MoveSeparatelyHelp,
         Choice(e.MoveSeparately, ">On|O>ff")},
        {"Edit >Invisible Elements of Window", NoHelp, Choice(e.EditInvisible, OnOffChoices)},
        {">Tab Mirrors When Rotating", TabMirrorsHelp, Choice(e.TabMirrors, OnOffChoices)},
        {">Escape Breaks Placement", EscapeBreaksPlacementHelp,
         Choice(e.EscapeBreaksPlacement, OnOffChoices)},
        {">Uppercase in Component Names", UppercaseNamesHelp,
         Choice(History.UppercaseNames, OnOffChoices)},
    };
}

// These settings live in TextMsg, Help, MenuSyst and History, not in EditorSettings, and
// BindEditorConfigBlocks binds none of them. Prompts and hints share PromptItemEnabled, so the two
// rows become available or unavailable together.
TMenuTable MenuSystemRows() {
    THistoryState& h = History;
    return {
        {">Text Windows", TextWindowsHelp,
         Choice(TextMsg.TextWindowsColored, ">Monochrome|>Colored")},
        {"Menu >Prompts", MenuPromptsHelp, FlagChoice(Help.Settings.MenuPromptsOn),
         PromptItemEnabled},
        {">Hints", HintsHelp, FlagChoice(Help.Settings.HintsOn), PromptItemEnabled},
        {">Submenu Arrows", SubmenuArrowsHelp, Choice(MenuSyst.SubmenuArrowsOn, OnOffChoices)},
        {">Choice Threshold", ChoiceThresholdHelp, InlineNumber(MenuSyst.ChoiceThreshold)},
        {"Text Cursor >Mode|", TextCursorModeHelp,
         Choice(h.TextCursorMode, ">Overwrite|>Insert|>Previous")},
        {">Error Bell", ErrorBellHelp, Choice(h.ErrorBellOn, OnOffChoices)},
        {">Bad Operand Bell", BadOperandBellHelp, Choice(h.BadOperandBellOn, OnOffChoices)},
        {"Bad >Key Bell", BadKeyBellHelp, Choice(h.BadKeyBellOn, OnOffChoices)},
    };
}

// Show Full Path writes the field whose address TComponentPreview hands to LibView, so the package
// preview needs no notice of a change here.
TMenuTable MiscellaneousRows() {
    TPCBFilesSettings& f = PCBFiles.Settings;
    return {
        {">Open Most Recent Board at Start", OpenRecentAtStartHelp,
         Choice(f.OpenRecentAtStart, OnOffChoices)},
        {">Initialize Dimensions from Library", InitDimsFromLibraryHelp,
         Choice(f.InitDimsFromLibrary, OnOffChoices)},
        {">Show Full Path", ShowFullPathHelp, Choice(f.ShowFullPath, OnOffChoices)},
        {">Use Notepad to View Text Files|", UseNotepadHelp,
         Choice(TextView.UseNotepad, OnOffChoices)},
        {">Associate File Types", AssociateFileTypesHelp, Command(AssociateFileTypes)},
    };
}

} // namespace

// The two comparisons form one chain, so a call applies one difference, relative zero before grid
// step; that fits a call after each command. Without a current editor nothing is copied or
// applied, and closing the menu needs no work because the changes were applied as they were made.
void GridMenuHook(int code) {
    TElemEditor* editor = CurrentEditor;
    TOptionsState& o = Options;
    if (!editor || code == 2) return;
    if (code == 0) {
        // Taken anew at each opening, because GridStep and RelZeroOn also change elsewhere, for
        // example through SetRelModule and SetRelOrigin. A stale copy would look like an edit
        // after the next command and put the old value back.
        o.CursorGridItem = GridStep;
        o.RelCoordsItem = editor->RelZeroOn ? 1 : 0;
        o.GridRelativePrev = GridRelative;
        return;
    }
    // Compared as truth values, since the copy is a number. With the copy at 1 and RelZeroOn
    // false, RelZeroOn is set first, so that ApplyRelativeZero works from the new state.
    if ((o.RelCoordsItem != 0) != editor->RelZeroOn) {
        editor->RelZeroOn = o.RelCoordsItem != 0;
        editor->ApplyRelativeZero();
    } else if (o.CursorGridItem != GridStep) {
        // With GridStep at 50 and 100 typed, the editor gets 100. SetDrawDetail comes before the
        // test below, which reads Scr.Flags. A full redraw is requested when visible grid dots or
        // the histogram depend on the step; otherwise refreshing the status is enough.
        editor->SetGridStep(o.CursorGridItem);
        SetDrawDetail(Scr.Flags);
        // The histogram's bins follow the grid step.
        if (((Scr.Flags & dfGridDots) != 0 && ScreenColors.GridDotsColor.Visible) ||
            BoardEditorState.NetlistState == nsHistogram)
            editor->RequestRedraw();
        else
            editor->RefreshStatus();
    }
    if ((editor->RelZeroOn && o.GridRelativePrev != 0) != (GridRelative != 0))
        editor->RequestRedraw();
    // Carried forward so that the next command in the same opening is compared with this value and
    // not with the one found when the menu opened.
    o.GridRelativePrev = GridRelative;
}

// Grid & Coordinates alone gets a hook, because its table alone edits working copies. Another
// table that starts using copies needs a hook too, or its edits stay in the copies.
TMenuEntry* CreateOptionsMenu() {
    return BuildMenuItems({
        {">Grid & Coordinates", GridMenuHelp, Submenu(GridCoordinatesRows(), GridMenuHook)},
        {">Panning", PanningMenuHelp, Submenu(PanningRows())},
        {">Detection", DetectionMenuHelp, Submenu(DetectionRows())},
        {">Editor", EditorMenuHelp, Submenu(EditorOptionsRows())},
        {">Menu System & Sound", MenuSystemMenuHelp, Submenu(MenuSystemRows())},
        {"M>iscellaneous|", MiscellaneousMenuHelp, Submenu(MiscellaneousRows())},
        {">Load Configuration", LoadConfigurationHelp, Command(LoadConfiguration)},
        {">Save Configuration", SaveConfigurationHelp, Command(SaveConfiguration)},
        {"Save >on Exit", SaveOnExitHelp, Choice(SaveOnExit, ">No|>Yes")},
    });
}

// The bindings refer to the variables themselves, so board has to outlive their use. The number
// given to ConfigChoice is the count of alternatives, 3 for a setting with the values 0 to 2. A
// new alternative in a menu string needs its count raised here.
void BindEditorConfigBlocks(TBoardEditor& board) {
    TEditorSettings& e = EditorSettings;
    TPlaceSettings& s = PlaceSettings;
    TPlaceState& p = PlaceState;
    const auto bind = BindConfigBlock;
    bind(cbSegmentAngle, ConfigChoice(s.SegmentAngle, 3));
    bind(cbFlippedSegments, ConfigChoice(s.FlippedSegments, 2));
    bind(cbReplaceMode, ConfigChoice(s.ReplaceMode, 2));
    bind(cbTextMirroring, ConfigChoice(s.TextMirroring, 3));
    bind(cbTextString, ConfigString(s.TextString, placerange::TextStringLength + 1));
    bind(cbTextSize, ConfigInt(TextSize, placerange::TextSize));
    bind(cbPourWholeNet, ConfigChoice(PourSettings.PourWholeNet, 2));
    bind(cbPourMarkedElements, ConfigChoice(PourSettings.PourMarkedElements, 2));
    bind(cbPinNumber, ConfigInt(s.PinNumber, placerange::PinNumber));
    bind(cbRowPinCount, ConfigInt(s.RowPinCount, placerange::RowPinCount));
    bind(cbRowIncrement, ConfigInt(s.RowIncrement, placerange::RowIncrement));
    bind(cbRowSpacingX, ConfigInt(s.RowSpacingX, placerange::RowSpacing));
    bind(cbRowSpacingY, ConfigInt(s.RowSpacingY, placerange::RowSpacing));
    bind(cbCopyNameStep, ConfigInt(e.CopyNameStep, editrange::CopyNameStep));
    bind(cbRelOriginX, ConfigInt(p.RelOriginX, placerange::RelOrigin));
    bind(cbRelOriginY, ConfigInt(p.RelOriginY, placerange::RelOrigin));
    // 0 until the menu first opens, as the program starts.
    bind(cbRelModule, ConfigInt(p.RelModule, {0, placerange::RelModule.Max}));
    // Kept by the editor object and not by a settings record, which is why the function needs
    // board at all.
    bind(cbRelZeroOn, ConfigChoice(board.RelZeroOn, 2));
    bind(cbInternalCoordinates, ConfigChoice(e.InternalCoordinates, 2));
    bind(cbMetricCoordinates, ConfigChoice(e.MetricCoordinates, 2));
    bind(cbReverseWheelZoom, ConfigChoice(e.ReverseWheelZoom, 2));
    bind(cbDetectionRange, ConfigInt(e.DetectionRange, editrange::DetectionRange));
    bind(cbDimensionsConsidered, ConfigChoice(e.DimensionsConsidered, 2));
    bind(cbDetectOnAnyLayer, ConfigChoice(e.DetectOnAnyLayer, 2));
    bind(cbDetectComponents, ConfigChoice(e.DetectComponents, 2));
    bind(cbSmartIdentification, ConfigChoice(e.SmartIdentification, 2));
    bind(cbHandPointCursor, ConfigChoice(e.HandPointCursor, 3));
    bind(cbSnapToElements, ConfigChoice(e.SnapToElements, 3));
    bind(cbStopAtIsolationDistance, ConfigChoice(e.StopAtIsolationDistance, 3));
    bind(cbSpecialEditorKeys, ConfigChoice(e.SpecialEditorKeys, 2));
    bind(cbSmartDragging, ConfigChoice(e.SmartDragging, 2));
    bind(cbMoveSeparately, ConfigChoice(e.MoveSeparately, 2));
    bind(cbTabMirrors, ConfigChoice(e.TabMirrors, 2));
    bind(cbEscapeBreaksPlacement, ConfigChoice(e.EscapeBreaksPlacement, 2));
    bind(cbEditInvisible, ConfigChoice(e.EditInvisible, 2));
    bind(cbSortPadTable, ConfigChoice(SortPadTable, 2));
    // Read values are taken into their ranges, so that no item or format goes past them.
    TToolsState& t = Tools;
    // Blocks are numbered by position in the list: ArcRadius gets cbArcRadius, DimFormat, the
    // fifth, gets cbArcRadius + 4, and DimArrowSize, the ninth, cbArcRadius + 8. The order must
    // therefore follow the block numbers; an entry inserted in the middle would move those after
    // it to other blocks.
    int32_t block = cbArcRadius;
    for (const auto& [var, range] : std::initializer_list<std::pair<int32_t*, TSettingRange>>{
             {&t.ArcRadius, toolrange::ArcRadius},
             {&t.ArcStartAngle, toolrange::ArcStartAngle},
             {&t.ArcEndAngle, toolrange::ArcEndAngle},
             {&t.ArcSegments, toolrange::ArcSegments},
             {&t.DimFormat, toolrange::DimFormat},
             {&t.DimTextLineType, toolrange::DimLineType},
             {&t.DimArrowLineType, toolrange::DimLineType},
             {&t.DimTextSize, toolrange::DimSize},
             {&t.DimArrowSize, toolrange::DimSize}})
        bind(block++, ConfigClampedInt(*var, range));
}

} // namespace pcb
