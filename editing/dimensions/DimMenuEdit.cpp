/*
 * Runs the editing menus for pad types, line widths and isolation gaps, and builds the Dimensions
 * menu that leads to them. The three editors loop: pick a type or layer, point the settings in
 * DimMenu at its table entry, run a short-lived menu, then pick again until the user cancels or
 * TextMsg.ClosingAll is set. Commands find their target through EditedPadType and EditedLayer, so
 * these must be set before a menu runs. Hooks get code 0 on opening and code 1 after a change.
 * Commands in the type menus leave the follow-up to their hook, while the Tools commands call
 * AfterDimensionEdit themselves.
 */
#include "board/base/IntMath.h"
#include "editing/dimensions/DimMenu.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/Layers.h"

#include <memory>
#include <vector>

namespace pcb {

namespace {

// Help numbers of the dimension editors and the Dimensions menu.
constexpr uint16_t BasicGridHelp = 362, PadShapesHelp = 363, PadLayersHelp = 365;
constexpr uint16_t PadShapeHelp = 367, PadWidthHelp = 368, PadHeightHelp = 369;
constexpr uint16_t HoleHelp = 370, OppositeTypeHelp = 371, GetPadDimensionsHelp = 372;
constexpr uint16_t SetAllPadLayersHelp = 373, IncrementPadTypeHelp = 374, RotatePadHelp = 375;
constexpr uint16_t MirrorPadHelp = 376, LineWidthsHelp = 377, LineWidthHelp = 379;
constexpr uint16_t GetLineDimensionsHelp = 380, SetAllLineLayersHelp = 381;
constexpr uint16_t IncrementLineTypeHelp = 382, IsolationGapsHelp = 383, PadToPadHelp = 384;
constexpr uint16_t PadToLineHelp = 385, LineToLineHelp = 386, GetGapsHelp = 387;
constexpr uint16_t IncrementGapsHelp = 388, HoleToHoleHelp = 389, DimensionToolsHelp = 390;
constexpr uint16_t InitializeDimensionsHelp = 391, AssignPadDimensionsHelp = 393;
constexpr uint16_t AssignPadsWithHoleHelp = 394, AssignLineDimensionsHelp = 395;
constexpr uint16_t CreateAnnulusesHelp = 396, IncrementPadsOnLayerHelp = 397;
constexpr uint16_t IncrementLinesOnLayerHelp = 398, StatisticsMenuHelp = 401;
constexpr uint16_t DimensionStatisticsHelp = 402, TextStatisticsHelp = 403;
constexpr uint16_t RelativeCoordinatesStatisticsHelp = 404;

// The order is part of the data format: the index chosen here is stored as the shape number, and
// the layer entries follow the five shapes from index 5 on. PadLayerHook relies on this when it
// limits the list for layer 3 to index 7, which is Layer 2, the highest layer below it.
constexpr const char* ShapeChoices =
    ">No Pad|>Round|>Square|>Annulus|>Thermal|Layer >0|Layer >1|Layer >2|Layer >3|Layer >4|"
    "Layer >5|Layer >6|Layer >7|Layer >8|Layer >9|Layer 10|Layer 11|Layer 12|Layer 13|Layer 14|"
    "Layer 15|Layer 16|Layer 17|Layer 18|Layer 19|Layer 20|Layer 21|Layer 22";

// Runs a menu built for one command once and releases it.
void RunOnce(TSubMenu& menu) {
    menu.Execute();
    menu.Done();
}

// Callers act only on true, so a prompt that leaves ok false changes nothing. Negative increments
// are accepted as far as -MaxDimension, which lets the same command shrink dimensions.
bool AskIncrement(int32_t& increment) {
    increment = 0;
    bool ok = false;
    TIntValidator v;
    v.Init(" Enter increment: ", 0, -MaxDimension, MaxDimension, increment, ok);
    return ok;
}

// Both choices start from EditedLayer, which itself stays as it was. After a false return changed
// may already hold a new layer, so callers must drop both values.
bool ChooseTwoLayers(int32_t& changed, int32_t& source) {
    bool ok = false;
    changed = source = EditedLayer;
    ChooseLayer("Layer to Change:", 399, changed, ok);
    if (!ok) return false;
    ChooseLayer("Source Layer:", 400, source, ok);
    return ok;
}

bool ChooseChangedLayer(int32_t& layer) {
    bool ok = false;
    layer = EditedLayer;
    ChooseLayer("Layer to Change:", 399, layer, ok);
    return ok;
}

// This is where a change made by an item or command of a pad type or line type menu takes effect
// on the board. A new command in those menus therefore needs no AfterDimensionEdit of its own.
void AfterCommand(int code) {
    if (code == 1) AfterDimensionEdit();
}

// Overwrites the whole edited type, hole and opposite type included, with a copy of another. A
// type that is its own opposite must stay so after copying: type 5 with opposite 5 copied onto
// type 9 gives opposite 9, while type 5 with opposite 6 gives opposite 6. The copied layers are
// normalised because the source type, unlike the edited one, has not been through
// NormalisePadReferences here.
void GetPadDimensions() {
    int32_t t = CurrentEditor ? CurrentEditor->PadType & 0xFF : 0;
    bool chosen = false;
    SelectPadType(t, chosen);
    if (!chosen) return;
    TPadType& edited = PadTypes[std::size_t(EditedPadType)];
    const bool ownOpposite = PadTypes[std::size_t(t)].Opposite == t;
    edited = PadTypes[std::size_t(t)];
    if (ownOpposite) edited.Opposite = uint8_t(EditedPadType);
    NormalisePadReferences(EditedPadType);
}

void SetAllLayersCommand() {
    int32_t source = EditedLayer;
    bool chosen = false;
    ChoosePadLayer("Source Layer:", source, chosen);
    if (chosen) SetAllPadLayers(EditedPadType, source);
}

void IncrementCommand() {
    int32_t increment = 0;
    if (AskIncrement(increment)) IncrementPadType(EditedPadType, increment);
}

// Only round and square layers hold a width and height that can change places. In a "same as"
// layer A is the number of the target layer, so swapping {A 3, B 0} would silently redirect it to
// layer 0. Such layers follow the rotation through their target instead.
void RotatePad() {
    for (TPadLayer& p : PadTypes[std::size_t(EditedPadType)].Layers)
        if (p.Shape == psRound || p.Shape == psSquare) std::swap(p.A, p.B);
}

// Hole and Opposite have no variable until they are bound here, so the binding has to come before
// the menu runs. They point straight into PadTypes, which means an edit changes the table at once,
// unlike the layer sizes that go through PadLayerBuffer.
void RunPadTypeMenu() {
    TPadType& type = PadTypes[std::size_t(EditedPadType)];
    DimMenu.Hole.Var = &type.Hole;
    DimMenu.Opposite.Var = &type.Opposite;
    const std::string title = "Pad Type " + IntStr(EditedPadType);
    TMenuEntry* items = BuildMenuItems({
        {">Layers\x07\xBB", PadLayersHelp, Command(EditPadLayer)},
        {">Hole", HoleHelp, Dimension(DimMenu.Hole)},
        {">Opposite Type|", OppositeTypeHelp, ByteNumber(DimMenu.Opposite)},
        {">Get Dimensions\x07\xBB", GetPadDimensionsHelp, Command(GetPadDimensions)},
        {">Set All Layers\x07\xBB", SetAllPadLayersHelp, Command(SetAllLayersCommand)},
        {">Increment", IncrementPadTypeHelp, Command(IncrementCommand)},
        {">Rotate Pad", RotatePadHelp, Command(RotatePad)},
        {">Mirror Pad", MirrorPadHelp, Command([] { MirrorPad(EditedPadType); })},
    });
    TSubMenu menu(title, NoHelp, AfterCommand, items, nullptr);
    RunOnce(menu);
}

// Turns the Shape choice back into a table entry: a value below psSameAs is a shape with the
// buffer's sizes, and a higher one becomes a reference to layer value - psSameAs. No Pad keeps the
// sizes in the entry as well.
void StoreLayerBuffer(int32_t layer) {
    TPadLayer& p = PadTypes[std::size_t(EditedPadType)].Layers[std::size_t(layer)];
    const uint8_t value = DimMenu.ShapeChoice.Value;
    if (value < psSameAs)
        p = {value, DimMenu.PadLayerBuffer.A, DimMenu.PadLayerBuffer.B};
    else
        p = {psSameAs, value - psSameAs, 0};
    // The new entry may point at a reference, or higher layers may point at a layer that has just
    // become one. If layer 5 is set to layer 3, which is the same as layer 1, layer 5 ends up
    // referring to 1, and so does a layer 7 that referred to 5.
    ResolvePadReferences(EditedPadType);
}

} // namespace

// Looks at the choice being edited and not at the stored layer, so No Pad and the "Layer n"
// choices disable the size items.
bool PadSizeEnabled() {
    return DimMenu.ShapeChoice.Value >= psRound && DimMenu.ShapeChoice.Value <= psThermal;
}

// Code 0 loads the layer into the buffer and any other code writes the buffer back, so closing the
// menu stores too. The type must already be normalised, as EditPadShapes does, because a reference
// is followed one step only.
void PadLayerHook(int code) {
    const int32_t layer = EditedLayer;
    TPadLayer& p = PadTypes[std::size_t(EditedPadType)].Layers[std::size_t(layer)];
    if (code == 0) {
        DimMenu.PadLayerBuffer = p;
        // The last choice offered is the layer just below this one, which keeps references
        // pointing downwards. Layer 0 gets index 4, Thermal, and thus no reference at all.
        DimMenu.ShapeChoice.MaxIndex = uint8_t(layer + 4);
        if (p.Shape == psSameAs) {
            DimMenu.ShapeChoice.Value = uint8_t(psSameAs + p.A);
            // A reference has no sizes of its own, so the buffer takes those of its target. If the
            // user then picks Round or Square, the layer starts from the dimensions it had in
            // effect.
            const TPadLayer& target = PadTypes[std::size_t(EditedPadType)].Layers[std::size_t(p.A)];
            DimMenu.PadLayerBuffer.A = target.A;
            DimMenu.PadLayerBuffer.B = target.B;
        } else {
            DimMenu.ShapeChoice.Value = p.Shape;
        }
        return;
    }
    StoreLayerBuffer(layer);
    if (code == 1) {
        RefreshMenus();
        AfterDimensionEdit();
    }
}

// Lists the layers of EditedPadType with their present dimensions. The name part is cut at 23
// characters and the whole row at 50, so long names cannot push the text out of its column or the
// panel. The incoming layer is limited to the table before it is highlighted, and it changes only
// when a choice is made.
void ChoosePadLayer(std::string_view prompt, int32_t& layer, bool& chosen) {
    TLayerNames names;
    BuildLayerNames(names, true);
    std::vector<std::string> rows(LayerCount);
    for (int32_t n = 0; n < LayerCount; ++n) {
        std::string row = names[std::size_t(n)] + "      \t";
        if (row.size() > 23) row.resize(23);
        std::string text;
        PadLayerTextShort(uint8_t(EditedPadType), n, text);
        row += text;
        const TPadLayer& p = PadTypes[std::size_t(EditedPadType)].Layers[std::size_t(n)];
        if (p.Shape == psSameAs) row += " (= Layer " + IntStr(p.A) + ")";
        if (row.size() > 50) row.resize(50);
        rows[std::size_t(n)] = row;
    }
    TListMenu list(prompt, ChoosePadLayerHelp, rows, nullptr);
    int32_t index = Limit(layer, 0, LayerCount - 1);
    list.Choose(index, chosen);
    if (chosen) layer = index;
}

// The layer list is rebuilt on each pass, so it shows what the last menu stored. The menu's items
// edit PadLayerBuffer and ShapeChoice; PadLayerHook moves them from and to the table.
void EditPadLayer() {
    for (;;) {
        bool chosen = false;
        ChoosePadLayer("Layer to Change:", EditedLayer, chosen);
        if (!chosen || TextMsg.ClosingAll) return;
        const std::string title = "Dimensions on Layer " + IntStr(EditedLayer);
        TMenuEntry* items = BuildMenuItems({
            {">Shape", PadShapeHelp, CountedChoice(DimMenu.ShapeChoice, ShapeChoices)},
            {">Width", PadWidthHelp, Dimension(DimMenu.PadWidth), PadSizeEnabled},
            {">Height", PadHeightHelp, Dimension(DimMenu.PadHeight), PadSizeEnabled},
        });
        TSubMenu menu(title, NoHelp, PadLayerHook, items, nullptr);
        RunOnce(menu);
        if (TextMsg.ClosingAll) return;
    }
}

// With allTypes false, types without a hole are left alone. Each type is normalised before
// AssignPadLayer, since types not opened in the editor may still hold references that break the
// rule. Equal layers return early, so the board is not marked modified for nothing.
void AssignPadDimensions(bool allTypes) {
    int32_t changed = 0, source = 0;
    if (!ChooseTwoLayers(changed, source) || changed == source) return;
    for (int32_t t = 0; t < PadTypeCount; ++t) {
        if (!allTypes && PadTypes[std::size_t(t)].Hole <= 0) continue;
        NormalisePadReferences(t);
        AssignPadLayer(t, changed, source);
    }
    AfterDimensionEdit();
}

// The loop is left with break, not return, so that CalcMaxPadExtent runs after a cancel as well as
// when all menus are closing.
void EditPadShapes() {
    EditedPadType = CurrentEditor ? CurrentEditor->PadType & 0xFF : 0;
    for (;;) {
        bool chosen = false;
        SelectPadType(EditedPadType, chosen);
        if (!chosen || TextMsg.ClosingAll) break;
        NormalisePadReferences(EditedPadType);
        RunPadTypeMenu();
        if (TextMsg.ClosingAll) break;
    }
    CalcMaxPadExtent();
}

// EditedPadType holds a line type number while this runs, and the commands below index LineTypes
// with it. They are lambdas without captures, which is why they read the shared state instead of
// the local widths reference.
void EditLineWidths() {
    EditedPadType = CurrentEditor ? CurrentEditor->LineType : 0;
    for (;;) {
        bool chosen = false;
        SelectLineType(EditedPadType, chosen);
        if (!chosen || TextMsg.ClosingAll) break;
        TLineType& widths = LineTypes[std::size_t(EditedPadType)];
        TLayerNames names;
        BuildLayerNames(names, true);
        names[LayerCount - 1] += "|";
        const auto getDimensions = [] {
            int32_t t = CurrentEditor ? CurrentEditor->LineType : 0;
            bool ok = false;
            SelectLineType(t, ok);
            if (ok) LineTypes[std::size_t(EditedPadType)] = LineTypes[std::size_t(t)];
        };
        const auto setAll = [] {
            // The prompt starts from this type's width on the editor's default layer, and the
            // layers are filled only once it is confirmed.
            TLineType& w = LineTypes[std::size_t(EditedPadType)];
            int32_t width = w[std::size_t(CurrentEditor ? CurrentEditor->DefaultLayer : 0)];
            bool ok = false;
            TDimValidator v;
            v.Init(" Enter width : ", 0, MaxDimension, width, ok);
            if (ok) w.fill(width);
        };
        const auto increment = [] {
            int32_t i = 0;
            if (AskIncrement(i)) IncrementLineType(EditedPadType, i);
        };
        TMenuTable rows;
        for (std::size_t n = 0; n < std::size_t(LayerCount); ++n) {
            DimMenu.LineWidths[n] = {{0, MaxDimension}, &widths[n]};
            rows.push_back({names[n], LineWidthHelp, Dimension(DimMenu.LineWidths[n])});
        }
        rows.push_back({">Get Dimensions\x07\xBB", GetLineDimensionsHelp, Command(getDimensions)});
        rows.push_back({">Set All Layers", SetAllLineLayersHelp, Command(setAll)});
        rows.push_back({">Increment", IncrementLineTypeHelp, Command(increment)});
        const std::string title = "Line Type " + IntStr(EditedPadType);
        TSubMenu menu(title, NoHelp, AfterCommand, BuildMenuItems(rows), nullptr);
        // The layer rows come first and in layer order, so a layer number is also its row index;
        // rows added before them would break this.
        SetMenuCurrent(menu, EditedLayer);
        RunOnce(menu);
        if (TextMsg.ClosingAll) break;
    }
    CalcMaxPadExtent();
}

// The three layer gaps are bound anew for the chosen layer, but Hole to Hole is one setting for
// the whole board and shows the same value whichever layer is open.
void EditIsolationGaps() {
    for (;;) {
        bool chosen = false;
        SelectLayer(EditedLayer, chosen);
        if (!chosen || TextMsg.ClosingAll) return;
        TLayerGaps& gaps = LayerGaps[std::size_t(EditedLayer)];
        DimMenu.Gaps = {TIntSetting{{0, MaxDimension}, &gaps.PadToPad},
                        TIntSetting{{0, MaxDimension}, &gaps.PadToLine},
                        TIntSetting{{0, MaxDimension}, &gaps.LineToLine}};
        const auto getDimensions = [] {
            int32_t layer = EditedLayer;
            bool ok = false;
            SelectLayer(layer, ok);
            if (ok) LayerGaps[std::size_t(EditedLayer)] = LayerGaps[std::size_t(layer)];
        };
        const auto increment = [] {
            int32_t i = 0;
            if (!AskIncrement(i)) return;
            // The three gaps are limited one by one: with an increment of 20 a gap of 990 stops at
            // 1000 while one of 8 becomes 28, so the differences between them may shrink. Hole to
            // Hole is not included.
            TLayerGaps& g = LayerGaps[std::size_t(EditedLayer)];
            for (int32_t* v : {&g.PadToPad, &g.PadToLine, &g.LineToLine})
                *v = Limit(*v + i, 0, MaxDimension);
        };
        // Gap changes only mark the board modified and skip AfterDimensionEdit.
        const auto modified = [](int code) {
            if (code == 1) MarkBoardModified();
        };
        const std::string title = "Gaps on Layer " + IntStr(EditedLayer);
        TMenuEntry* items = BuildMenuItems({
            {">Pad to Pad", PadToPadHelp, Dimension(DimMenu.Gaps[0])},
            {"P>ad to Line", PadToLineHelp, Dimension(DimMenu.Gaps[1])},
            {">Line to Line|", LineToLineHelp, Dimension(DimMenu.Gaps[2])},
            {">Get Dimensions\x07\xBB", GetGapsHelp, Command(getDimensions)},
            {">Increment|", IncrementGapsHelp, Command(increment)},
            {">Hole to Hole", HoleToHoleHelp, Dimension(DimMenu.HoleToHole)},
        });
        TSubMenu menu(title, NoHelp, modified, items, nullptr);
        RunOnce(menu);
        if (TextMsg.ClosingAll) return;
    }
}

} // namespace pcb

namespace pcb {

namespace {

void InitializeDimensionsCommand() {
    if (!AskYesNo(" Any dimension changes will be lost ", " Really set the initial dimensions? ",
                  392))
        return;
    InitDimensions();
    AfterDimensionEdit();
}

void AssignLineDimensionsCommand() {
    int32_t changed = 0, source = 0;
    if (!ChooseTwoLayers(changed, source)) return;
    AssignLineLayer(changed, source);
    AfterDimensionEdit();
}

void CreateAnnulusesCommand() {
    int32_t layer = 0;
    if (!ChooseChangedLayer(layer)) return;
    int32_t increment = 12, thickness = 12;
    bool ok = false;
    TDimValidator v;
    v.Init(" Increment to Hole Diameter: ", 0, MaxDimension, increment, ok);
    if (!ok) return;
    TDimValidator w;
    w.Init(" Annulus Thickness: ", 0, MaxDimension, thickness, ok);
    if (!ok) return;
    CreateAnnuluses(layer, increment, thickness);
    AfterDimensionEdit();
}

// Taking the operation as a template argument yields a plain function without parameters for
// Command. Cancelling the layer choice skips the increment prompt.
template <void (*Apply)(int32_t, int32_t)> void IncrementOnLayerCommand() {
    int32_t layer = 0, increment = 0;
    if (!ChooseChangedLayer(layer) || !AskIncrement(increment)) return;
    Apply(layer, increment);
    AfterDimensionEdit();
}

// The Basic Grid item writes MetricGrid directly, so a change is found by comparing it on closing
// with the value saved on opening; switching it there and back does not mark the board. Opening
// also sets EditedLayer to the default layer, where the layer prompts of the Tools commands start.
// The pad layer masks are recalculated on closing whether or not anything was edited.
void DimensionsHook(int code) {
    if (code == 0) {
        DimMenu.OpenedMetricGrid = MetricGrid;
        EditedLayer = CurrentEditor ? CurrentEditor->DefaultLayer : 0;
    } else if (code == 1) {
        if (CurrentEditor) CurrentEditor->RefreshStatus();
    } else {
        CalcPadLayerMasks();
        if (MetricGrid != DimMenu.OpenedMetricGrid) MarkBoardModified();
    }
}

TMenuTable DimensionToolsRows() {
    return {
        {">Initialize Dimensions|", InitializeDimensionsHelp, Command(InitializeDimensionsCommand)},
        {"Assign >Pad Dimensions\x07\xBB", AssignPadDimensionsHelp,
         Command([] { AssignPadDimensions(true); })},
        {"Assign Pads with >Hole\x07\xBB", AssignPadsWithHoleHelp,
         Command([] { AssignPadDimensions(false); })},
        {"Assign >Line Dimensions|\x07\xBB", AssignLineDimensionsHelp,
         Command(AssignLineDimensionsCommand)},
        {">Create Annuluses|\x07\xBB", CreateAnnulusesHelp, Command(CreateAnnulusesCommand)},
        {"Increment P>ads on Layer\x07\xBB", IncrementPadsOnLayerHelp,
         Command(IncrementOnLayerCommand<IncrementPadsOnLayer>)},
        {"Increment Li>nes on Layer|\x07\xBB", IncrementLinesOnLayerHelp,
         Command(IncrementOnLayerCommand<IncrementLinesOnLayer>)},
        {">Sort Pad Table        ", NoHelp, Choice(SortPadTable, "by >Number|by >Size")},
    };
}

TMenuTable DimensionStatisticsRows() {
    return {
        {">Dimension Statistics", DimensionStatisticsHelp, Command(ShowDimensionStatistics)},
        {">Text Statistics|", TextStatisticsHelp, Command(ShowTextStatistics)},
        {">Relative Coordinates", RelativeCoordinatesStatisticsHelp,
         Command(ShowRelativeCoordinates)},
    };
}

} // namespace

void CancelOnOpenHook(int code) {
    if (code == 0 && CurrentEditor) CurrentEditor->CancelPendingOperation();
}

TSubMenu* CreateDimensionsMenu(TSubMenu* checkViolations) {
    if (!checkViolations)
        checkViolations = new TSubMenu(">Check Violations", CheckViolationsHelp, CancelOnOpenHook,
                                       nullptr, nullptr);
    TMenuEntry* items = BuildMenuItems(
        {
            {">Basic Grid", BasicGridHelp, Choice(MetricGrid, "0.00>1\"|0.025 >mm")},
            {">Pad Shapes\x07\xBB", PadShapesHelp, Command(EditPadShapes)},
            {">Line Widths\x07\xBB", LineWidthsHelp, Command(EditLineWidths)},
            {">Isolation Gaps|\x07\xBB", IsolationGapsHelp, Command(EditIsolationGaps)},
            {">Tools", DimensionToolsHelp, Submenu(DimensionToolsRows())},
            {">Statistics", StatisticsMenuHelp,
             Submenu(DimensionStatisticsRows(), CancelOnOpenHook)},
        },
        checkViolations);
    return new TSubMenu(">Dimensions", DimensionsMenuHelp, DimensionsHook, items, nullptr);
}

} // namespace pcb
