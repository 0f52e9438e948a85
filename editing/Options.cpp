/*
 * Builds the Options menu and ties the settings of the editor and its tools to the configuration.
 * Most items edit the variables of other modules in place. The grid step and relative zero items
 * work on copies in the Options state instead, which GridMenuHook loads when the submenu opens and
 * later carries over to the current editor. BindEditorConfigBlocks stands apart from the menu: it
 * pairs configuration blocks with variables and the values they may take, so a change in the
 * number of choices of a bound item must be made in both places.
 */
#include "editing/Options.h"
#include "editing/Place.h"

#include "editing/DimMenu.h"
#include "editing/PCBFiles.h"
#include "editing/PourSettings.h"
#include "editing/Tools.h"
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

namespace {

// Menu Prompts and Hints need the prompt text.
class TPromptChoice : public TFlagChoice {
public:
    using TFlagChoice::TFlagChoice;
    bool Enabled() override { return PromptItemEnabled(); }
};

// The cursor grid item edits a copy in Options, as a new step has to go through SetGridStep; the
// pan step and the detection range are written directly.
TIntSetting CursorGridSetting{{1, 4000}, &Options.CursorGridItem};
TIntSetting PanStepSetting{{10, 90}, &BoardViewState.PanStepPct};
TIntSetting DetectionRangeSetting{editrange::DetectionRange, &EditorSettings.DetectionRange};

// Each constructor takes the entry that follows it as its last argument, so the nesting reads from
// top to bottom as the menu does, and nullptr ends the chain. The next passed in is the entry
// after this submenu in the Options menu. To insert an item, wrap the one that is to follow it.
TMenuEntry* GridMenu(TMenuEntry* next) {
    TEditorSettings& e = EditorSettings;
    return new TSubMenu(
        ">Grid & Coordinates", GridMenuHelp, GridMenuHook,
        new TMenuFloat(
            ">Cursor Grid", 462, CursorGridSetting,
            new TMenuChoice(
                ">Relative Coordinates", 463, Options.RelCoordsItem, OnOffChoices,
                new TMenuChoice(
                    ">Grid Offset|", 464, GridRelative, OnOffChoices,
                    new TMenuChoice(
                        ">Internal Coordinates", 465, e.InternalCoordinates, "of >Cursor|of >Grid",
                        new TMenuChoice(
                            ">Metric Coordinates", 466, e.MetricCoordinates, "of >Cursor|of >Grid",
                            new TMenuChoice(">Dimensions Shown", 467, History.DimensionsShown,
                                            "in >Units|as >Metric", nullptr)))))),
        next);
}

// A choice item stores the index of the chosen text, so the order of the texts is part of the
// setting: the qualifier runs from 0 for None to 6 for Alt Released. A text put in the middle
// would shift the meaning of the values after it.
TMenuEntry* PanningMenu(TMenuEntry* next) {
    return new TSubMenu(
        ">Panning", 468, nullptr,
        new TMenuChoice(
            ">Mouse Auto Pan", 469, AutoPanMode, ">Never|>If Active|Alwa>ys",
            new TMenuChoice(
                "Panning >Qualifier", 470, PanQualifier,
                ">None|>Shift Pressed|>Ctrl Pressed|>Alt Pressed|Shift >Released|C>trl "
                "Released|A>lt Released",
                new TMenuChoice(
                    ">Panning Mode", 471, PanBothAxes, ">One Axis|>Both Axes",
                    new TMenuNumber("Panning >Step (%)|", 472, PanStepSetting,
                                    new TMenuChoice(">Redraw Immediately", 473, RedrawImmediately,
                                                    OnOffChoices,
                                                    new TMenuChoice("Reverse Wheel >Zoom", 474,
                                                                    EditorSettings.ReverseWheelZoom,
                                                                    OnOffChoices, nullptr)))))),
        next);
}

// The items that offer Never have three texts, indexes 0 to 2, and BindEditorConfigBlocks gives
// the matching count of 3 for them. A choice added here needs a higher count there. The range
// number takes editrange::DetectionRange in both places.
TMenuEntry* DetectionMenu(TMenuEntry* next) {
    TEditorSettings& e = EditorSettings;
    return new TSubMenu(
        ">Detection", 475, nullptr,
        new TMenuNumber(
            "Detection >Range (px)", 476, DetectionRangeSetting,
            new TMenuChoice(
                ">Dimensions Considered", 477, e.DimensionsConsidered, OnOffChoices,
                new TMenuChoice(
                    "Detect on >Any Layer", 478, e.DetectOnAnyLayer, OnOffChoices,
                    new TMenuChoice(
                        "Detect >Components", 479, e.DetectComponents, OnOffChoices,
                        new TMenuChoice(
                            ">Smart Identification", 480, e.SmartIdentification, OnOffChoices,
                            new TMenuChoice(
                                ">Hand Point Cursor|", 481, e.HandPointCursor,
                                ">Never|When >Snapped|When >Detected",
                                new TMenuChoice(
                                    "Snap to >Elements", 482, e.SnapToElements,
                                    ">Never|On >Default Layer|On >Any Layer",
                                    new TMenuChoice("Stop at >Isolation Distance   ", 483,
                                                    e.StopAtIsolationDistance,
                                                    ">Never|On >Conductive Layers|On >Any Layer",
                                                    nullptr)))))))),
        next);
}

// The item for moving component elements separately spells out its own texts with On first, so
// there index 0 shows as On. Putting the texts in another order would turn stored values round.
TMenuEntry* EditorMenu(TMenuEntry* next) {
    TEditorSettings& e = EditorSettings;
    return new TSubMenu(
        ">Editor", 484, nullptr,
        new TMenuChoice(
            ">Special Editor Keys", 485, e.SpecialEditorKeys, OnOffChoices,
            new TMenuChoice(
                "Smart >Dragging", 486, e.SmartDragging, OnOffChoices,
                new TMenuChoice(
                    ">Move Component Elements Separately", 488, e.MoveSeparately, ">On|O>ff",
                    new TMenuChoice(
                        "Edit >Invisible Elements of Window", 0, e.EditInvisible, OnOffChoices,
                        new TMenuChoice(
                            ">Tab Mirrors When Rotating", 487, e.TabMirrors, OnOffChoices,
                            new TMenuChoice(">Escape Breaks Placement", 489,
                                            e.EscapeBreaksPlacement, OnOffChoices,
                                            new TMenuChoice(">Uppercase in Component Names", 490,
                                                            History.UppercaseNames, OnOffChoices,
                                                            nullptr))))))),
        next);
}

// Prompts and hints are TPromptChoice items, so these two can be disabled while the other entries
// stay open. The settings are spread over TextMsg, Help, MenuSyst and History.
TMenuEntry* MenuSystemMenu(TMenuEntry* next) {
    THistoryState& h = History;
    return new TSubMenu(
        ">Menu System & Sound", 491, nullptr,
        new TMenuChoice(
            ">Text Windows", 492, TextMsg.TextWindowsColored, ">Monochrome|>Colored",
            new TPromptChoice(
                "Menu >Prompts", 493, Help.Settings.MenuPromptsOn,
                new TPromptChoice(
                    ">Hints", 494, Help.Settings.HintsOn,
                    new TMenuChoice(
                        ">Submenu Arrows", 495, MenuSyst.SubmenuArrowsOn, OnOffChoices,
                        new TInlineNumber(
                            ">Choice Threshold", 496, MenuSyst.ChoiceThreshold,
                            new TMenuChoice(
                                "Text Cursor >Mode|", 497, h.TextCursorMode,
                                ">Overwrite|>Insert|>Previous",
                                new TMenuChoice(
                                    ">Error Bell", 498, h.ErrorBellOn, OnOffChoices,
                                    new TMenuChoice(
                                        ">Bad Operand Bell", 499, h.BadOperandBellOn, OnOffChoices,
                                        new TMenuChoice("Bad >Key Bell", 500, h.BadKeyBellOn,
                                                        OnOffChoices, nullptr))))))))),
        next);
}

TMenuEntry* MiscellaneousMenu(TMenuEntry* next) {
    TPCBFilesSettings& f = PCBFiles.Settings;
    return new TSubMenu(
        "M>iscellaneous|", 501, nullptr,
        new TMenuChoice(
            ">Open Most Recent Board at Start", 502, f.OpenRecentAtStart, OnOffChoices,
            new TMenuChoice(
                ">Initialize Dimensions from Library", 503, f.InitDimsFromLibrary, OnOffChoices,
                new TMenuChoice(">Show Full Path", 503, f.ShowFullPath, OnOffChoices,
                                new TMenuChoice(">Use Notepad to View Text Files|", 504,
                                                TextView.UseNotepad, OnOffChoices,
                                                new TMenuCommand(">Associate File Types", 505,
                                                                 AssociateFileTypes, nullptr))))),
        next);
}

} // namespace

// Code 0 fills the items from the editor, code 2 does nothing, and another code carries an edit
// over. Comparing the copies with the live values shows which item was edited, so the items need
// not report it. Without a current editor there is nothing to load or change.
void GridMenuHook(int code) {
    TElemEditor* editor = CurrentEditor;
    TOptionsState& o = Options;
    if (!editor || code == 2) return;
    if (code == 0) {
        o.CursorGridItem = GridStep;
        o.RelCoordsItem = editor->RelZeroOn ? 1 : 0;
        // The Grid Offset item writes GridRelative directly, so its old value has to be kept here
        // for the comparison in a later call.
        o.GridRelativePrev = GridRelative;
        return;
    }
    // One call applies either the relative zero or the grid step, not both. The flag is set before
    // ApplyRelativeZero, which is given no argument to tell it the new state.
    if ((o.RelCoordsItem != 0) != editor->RelZeroOn) {
        editor->RelZeroOn = o.RelCoordsItem != 0;
        editor->ApplyRelativeZero();
    } else if (o.CursorGridItem != GridStep) {
        // With GridStep at 100 when the submenu opened and 250 entered since, the copy differs and
        // the editor is given 250.
        editor->SetGridStep(o.CursorGridItem);
        // The step shows in the picture through visible grid dots or the histogram; with neither,
        // RefreshStatus spares a full redraw. The flags go to SetDrawDetail before the test reads
        // them.
        SetDrawDetail(Scr.Flags);
        // The histogram's bins follow the grid step.
        if (((Scr.Flags & dfGridDots) != 0 && ScreenColors.GridDotsColor.Visible) ||
            Editors.NetlistState == 3)
            editor->RequestRedraw();
        else
            editor->RefreshStatus();
    }
    if ((editor->RelZeroOn && o.GridRelativePrev != 0) != (GridRelative != 0))
        editor->RequestRedraw();
    // Kept up to date here because another edit can follow without a new call with code 0.
    o.GridRelativePrev = GridRelative;
}

// Built from the inside out: the three configuration items come first, and each submenu then takes
// the chain so far as its next. On the menu, Grid & Coordinates stands first and Save on Exit
// last. The caller gets the first entry, which leads to the others through Next.
TMenuEntry* CreateOptionsMenu() {
    return GridMenu(PanningMenu(DetectionMenu(EditorMenu(MenuSystemMenu(MiscellaneousMenu(
        new TMenuCommand(">Load Configuration", 506, LoadConfiguration,
                         new TMenuCommand(">Save Configuration", 507, SaveConfiguration,
                                          new TMenuChoice("Save >on Exit", 508, SaveOnExit,
                                                          ">No|>Yes", nullptr)))))))));
}

// The number given to ConfigChoice is a count, not the highest value: 3 for SegmentAngle stands
// for the indexes 0 to 2 that its menu item offers. Numbers are bound with a range instead, taken
// from the named range constants, so that a changed limit is edited in one place.
void BindEditorConfigBlocks(TBoardEditor& board) {
    TEditorSettings& e = EditorSettings;
    TPlaceState& p = PlaceState;
    const auto bind = BindConfigBlock;
    bind(cbSegmentAngle, ConfigChoice(p.SegmentAngle, 3));
    bind(cbFlippedSegments, ConfigChoice(p.FlippedSegments, 2));
    bind(cbReplaceMode, ConfigChoice(p.ReplaceMode, 2));
    bind(cbTextMirroring, ConfigChoice(p.TextMirroring, 3));
    bind(cbTextString, ConfigString(p.TextString, placerange::TextStringLength + 1));
    bind(cbTextSize, ConfigInt(TextSize, placerange::TextSize));
    bind(cbPourWholeNet, ConfigChoice(PourSettings.PourWholeNet, 2));
    bind(cbPourMarkedElements, ConfigChoice(PourSettings.PourMarkedElements, 2));
    bind(cbPinNumber, ConfigInt(p.PinNumber, placerange::PinNumber));
    bind(cbRowPinCount, ConfigInt(p.RowPinCount, placerange::RowPinCount));
    bind(cbRowIncrement, ConfigInt(p.RowIncrement, placerange::RowIncrement));
    bind(cbRowSpacingX, ConfigInt(p.RowSpacingX, placerange::RowSpacing));
    bind(cbRowSpacingY, ConfigInt(p.RowSpacingY, placerange::RowSpacing));
    bind(cbCopyNameStep, ConfigInt(e.CopyNameStep, editrange::CopyNameStep));
    bind(cbRelOriginX, ConfigInt(p.RelOriginX, placerange::RelOrigin));
    bind(cbRelOriginY, ConfigInt(p.RelOriginY, placerange::RelOrigin));
    // 0 until the menu first opens, as the program starts.
    bind(cbRelModule, ConfigInt(p.RelModule, {0, placerange::RelModule.Max}));
    // The relative zero switch belongs to the board editor object and not to a global settings
    // state, which is why the function takes the board. GridMenuHook changes the same kind of
    // flag, but on whichever editor is current.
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
    // Block ids are counted up from cbArcRadius, so the nine entries must stand in the order of
    // their ids without gaps: ArcStartAngle gets cbArcRadius + 1 and DimArrowSize, the last,
    // cbArcRadius + 8. An entry inserted without an id at the same place would bind the variables
    // after it to the wrong blocks.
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
