/*
 * Runs the dialogue in which the user views the tools and overrides them. A command picks a layer,
 * builds the tool table with its changes, shows the types in use and opens the Modify menu for the
 * chosen row. The choice travels through the shared Modify state, which must be filled before that
 * menu opens, because the menu's items read type, layer and tool from it. After the menu closes,
 * the view is built afresh, so a change shows at once.
 */
#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/QuestionPanel.h"
#include "output/equipment/AWDriver.h"
#include "output/equipment/Modify.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/Layers.h"

#include <algorithm>

namespace pcb {

// Turns the chooser's result flag into a return value, the form that Modify.SelectLayer holds.
bool ShellSelectLayer(int& layer) {
    bool ok = false;
    SelectLayer(layer, ok);
    return ok;
}

namespace {

// A Modify menu: Rows, then the items that every Modify menu ends with.
void RunModifyMenu(const std::string& caption, TToolChangeList& list, TMenuTable rows) {
    // Passed as functions, not as values, because the list can change while the menu exists:
    // Preset All Tools empties it without closing the menu.
    const auto listed = [&list] { return list.Count > 0; };
    const auto modified = [&list] {
        return list.Find(uint8_t(Modify.ToolListType), int8_t(Modify.ToolListLayer));
    };
    const TMenuTable common = {
        {">Cancel Modification|", CancelModificationHelp,
         Command([&list] { list.CancelModification(); }), modified},
        {">Preset All Tools", PresetToolsHelp, Command([&list] { list.PresetAllTools(); }), listed},
        {">View Modified Tools", ViewModifiedHelp, Command([&list] { list.ViewModifiedTools(); }),
         listed},
    };
    rows.insert(rows.end(), common.begin(), common.end());
    TSubMenu menu(caption, NoHelp, NoMenuAction, BuildMenuItems(rows), nullptr);
    menu.Execute();
}

// The Modify menu of pad and line changes: on the viewed layer or on all layers.
void LayerModifyMenu(TToolChangeList& list, const std::string& caption) {
    // Held in a local because a menu item keeps only a view of its caption; the text must live
    // until RunModifyMenu returns.
    const std::string onLayer = ">Modify on Layer " + IntStr(Modify.ToolListLayer);
    RunModifyMenu(caption, list,
                  {
                      {onLayer, ModifyOnLayerHelp,
                       Command([&list] { list.ModifyTool(int8_t(Modify.ToolListLayer)); })},
                      {"Modify on >All Layers", ModifyAllLayersHelp,
                       Command([&list] { list.ModifyTool(AllLayers); })},
                  });
}

const TOutputBoard& Board() {
    Assert(AWDriver.Board != nullptr, "Modify", __LINE__);
    return *AWDriver.Board;
}

// The list of a tool view, or the message when no type is in use: the chosen row's type or
// -1.
int ChooseTool(const std::vector<std::string>& rows, const std::vector<int>& types,
               const char* noneMessage, uint16_t noneHelp, const char* title, int layer,
               int32_t& lastRow) {
    if (rows.empty()) {
        CurrentErrorPanel().ShowError(noneMessage, noneHelp);
        return -1;
    }
    const std::string caption = title + IntStr(layer); // the menu keeps a view of it
    TListMenu list(caption, ToolListHelp, rows, nullptr);
    // The remembered row may come from a layer with more types in use: row 12 becomes row 4 in a
    // list of five. The limits are valid because an empty list has returned above.
    int32_t row = std::clamp<int32_t>(lastRow, 0, int32_t(rows.size()) - 1);
    bool chosen = false;
    list.Choose(row, chosen);
    if (!chosen) return -1;
    // Remembered only after a choice, so leaving the list keeps the earlier position.
    lastRow = row;
    return types[std::size_t(row)];
}

std::string ToolText(const TDriverEquipment& eq, const TToolAssignment& tool) {
    return ToolUndefined(eq, tool) ? std::string("UNDEFINED") : eq.ApertureName(tool.Tool);
}

std::string Cut(std::string row) {
    // Long aperture names could make a row wider than ToolRowLength, so the end of the row is
    // dropped.
    if (row.size() > std::size_t(ToolRowLength)) row.resize(std::size_t(ToolRowLength));
    return row;
}

// Views the tools until no row is chosen or all menus close; ViewOnce shows them once and
// opens the Modify menu of the chosen row, false when none was chosen.
void ViewTools(const std::function<bool(int layer)>& viewOnce, int layer) {
    // Each pass shows the view before testing ClosingAll, so closing everything from the Modify
    // menu ends the loop without another view.
    while (viewOnce(layer) && !TextMsg.ClosingAll) {}
}

// The views of every layer the user picks, starting on the board's current layer.
void LayerToolViews(TToolChangeList& list, const std::function<bool(int layer)>& viewOnce) {
    Modify.CurrentChangeList = &list;
    Modify.ToolListLayer = Board().CurrentLayer();
    // The chooser gets this variable by reference, and it keeps the last choice, so the next round
    // starts on the layer just viewed.
    int layer = Modify.ToolListLayer;
    while (!TextMsg.ClosingAll && Modify.SelectLayer(layer)) {
        Modify.ToolListLayer = layer;
        ViewTools(viewOnce, layer);
    }
}

// Remembers the chosen type and its tool for the Modify menu.
void ChooseType(int type, const TToolAssignment& tool) {
    // Must run before ModifyMenu: the menu's conditions look up this type, and ModifyTool starts
    // its selection from this tool.
    Modify.ToolListType = type;
    Modify.ToolListTool = tool.Tool;
}

} // namespace

void TToolChangeList::ModifyTool(int8_t layer) {
    int32_t tool = Modify.ToolListTool;
    // Leaving the tool selection changes nothing and keeps the Modify menu open.
    if (!Owner.SelectTool(tool)) return;
    const TToolChange change{uint8_t(Modify.ToolListType), layer, tool};
    // Removing the old entry first keeps the key unique and frees its place, so an existing change
    // can still be replaced when all MaxToolChanges entries are taken. Only a new key can meet the
    // full list, and then nothing has been removed.
    Delete(change);
    if (Count >= MaxToolChanges) {
        CurrentErrorPanel().ShowError("List of changes full", ChangesFullHelp);
    } else {
        Insert(change);
        Owner.MarkModified();
    }
    // Closing the menu returns to the tool view, which builds its table again.
    CloseCurrentMenu();
}

void TToolChangeList::CancelModification() {
    // Removes one entry, trying the viewed layer before all layers, since the layer's own entry is
    // the one in effect. If both exist, the first cancellation brings the all-layers tool back
    // into force and a second removes that too. Drill changes are stored for all layers and so are
    // reached by the second attempt. The tool given here is ignored, as Delete compares only type
    // and layer.
    if (!Delete({uint8_t(Modify.ToolListType), int8_t(Modify.ToolListLayer), 0}))
        Delete({uint8_t(Modify.ToolListType), AllLayers, 0});
    Owner.MarkModified();
    CloseCurrentMenu();
}

void TToolChangeList::PresetAllTools() {
    if (!CurrentQuestionPanel().AskYesNo(" All tool changes will be lost ", " Continue anyway? ",
                                         PresetQuestionHelp))
        return;
    // The entries stay in the array, but none is live once Count is 0. The menu remains open.
    Count = 0;
    Owner.MarkModified();
}

void TToolChangeList::ViewModifiedTools() {
    TTextWindow window("Modified Tools", ModifiedToolsHelp);
    int32_t at = -1;
    for (int32_t i = 0; i < Count; ++i) {
        const TToolChange& c = Items[std::size_t(i)];
        // Opens the window on the first entry of the chosen type, then moves on to the entry for
        // the viewed layer if there is one. With entries for all layers, layer 2 and layer 3,
        // viewing layer 3 ends on the third of them.
        if (c.Type == Modify.ToolListType && (at < 0 || c.Layer == Modify.ToolListLayer)) at = i;
        std::string row;
        RowText(i, row);
        window.AddLine(row);
    }
    bool chosen = false;
    // Falls back to the first row when the type has no change. The row chosen in the window is not
    // used, so this is for viewing only.
    at = std::max(at, int32_t(0));
    window.Choose(at, chosen);
}

void TPadChangeList::ModifyMenu(const std::string& caption) {
    LayerModifyMenu(*this, caption);
}

void TLineChangeList::ModifyMenu(const std::string& caption) {
    LayerModifyMenu(*this, caption);
}

void TDrillChangeList::ModifyMenu(const std::string& caption) {
    // Offers no choice of layer, because DrillToolsCommand applies only the changes stored for all
    // layers.
    RunModifyMenu(caption, *this,
                  {{">Modify Tool", ModifyToolHelp, Command([this] { ModifyTool(AllLayers); })}});
}

void PadToolRows(const TDriverEquipment& eq, int layer, const TPadToolTable& table,
                 const TPadTypeCounts& use, std::vector<std::string>& rows,
                 std::vector<int>& types) {
    // Rows and types are filled in step, so a row's index finds its type even though unused types
    // are left out: if only types 0, 3 and 7 occur, row 1 is type 3.
    rows.clear();
    types.clear();
    for (int t = 0; t < PadTypeCount; ++t) {
        if (use[std::size_t(t)] <= 0) continue;
        const TToolAssignment& tool = table[std::size_t(t)];
        std::string size, padded;
        PadLayerHoleTabText(uint8_t(t), layer, size);
        PadRight(size, 18, padded);
        rows.push_back(Cut("Type #\t" + TypeNumberText(t) + "\t(" + IntStr(use[std::size_t(t)]) +
                           ")\t    " + padded + "\t" + MethodName(tool.Method) + " \t" +
                           ToolText(eq, tool)));
        types.push_back(t);
    }
}

void LineToolRows(const TDriverEquipment& eq, int layer, const TLineToolTable& table,
                  const TLineTypeCounts& use, std::vector<std::string>& rows,
                  std::vector<int>& types) {
    rows.clear();
    types.clear();
    for (int t = 0; t < LineTypeCount; ++t) {
        // Line use is counted for each layer, so a type used only elsewhere on the board does not
        // appear.
        const int32_t count = use[std::size_t(t)][std::size_t(layer)];
        if (count <= 0) continue;
        const TToolAssignment& tool = table[std::size_t(t)];
        std::string width;
        LineWidthText(t, layer, width);
        rows.push_back(Cut("Type #\t" + IntStrWidth(t, 2) + "\t(" + IntStr(count) + ")  \t" +
                           width + "   \t" + MethodName(tool.Method) + "   \t" +
                           ToolText(eq, tool)));
        types.push_back(t);
    }
}

int ShowPadTools(const TDriverEquipment& eq, int layer, const TPadToolTable& table) {
    // Starts from zero, so types the count does not touch are left out of the rows. Pads are
    // counted by type alone; the layer serves for the size text and the title.
    TPadTypeCounts use{};
    Board().Store().CountPadTypes(use);
    std::vector<std::string> rows;
    std::vector<int> types;
    PadToolRows(eq, layer, table, use, rows, types);
    return ChooseTool(rows, types, "No pads used", NoPadsHelp, "Pad Tools on Layer ", layer,
                      Modify.PadToolsRow);
}

int ShowLineTools(const TDriverEquipment& eq, int layer, const TLineToolTable& table) {
    TLineTypeCounts use{};
    Board().Store().CountLineTypes(use);
    std::vector<std::string> rows;
    std::vector<int> types;
    LineToolRows(eq, layer, table, use, rows, types);
    // Line views remember their row apart from pad views, so switching between the two keeps both
    // positions.
    return ChooseTool(rows, types, "No lines used on this layer", NoLinesHelp,
                      "Line Tools on Layer ", layer, Modify.LineToolsRow);
}

void PadToolsCommand() {
    LayerToolViews(ArtworkEquipment.PadChanges, [](int layer) {
        TArtworkEquipment& eq = ArtworkEquipment;
        TPadToolTable table;
        // Built again on each pass, so the table includes a change just made in the Modify menu.
        ApplyPadToolChanges(eq, layer, eq.PadChanges, table);
        const int type = ShowPadTools(eq, layer, table);
        // Returning false ends the views of this layer and leads back to the layer chooser.
        if (type < 0) return false;
        ChooseType(type, table[std::size_t(type)]);
        std::string size;
        PadLayerText(uint8_t(type), layer, size);
        eq.PadChanges.ModifyMenu("Pad " + IntStr(type) + "  (" + size + ")");
        return true;
    });
}

void LineToolsCommand() {
    LayerToolViews(ArtworkEquipment.LineChanges, [](int layer) {
        TArtworkEquipment& eq = ArtworkEquipment;
        TLineToolTable table;
        // Each command passes its own change list, so a line type and a pad type of the same
        // number cannot pick up each other's tools.
        ApplyLineToolChanges(eq, layer, eq.LineChanges, table);
        const int type = ShowLineTools(eq, layer, table);
        if (type < 0) return false;
        ChooseType(type, table[std::size_t(type)]);
        std::string width;
        LineWidthText(type, layer, width);
        eq.LineChanges.ModifyMenu("Line " + IntStr(type) + "  (" + width + ")");
        return true;
    });
}

void DrillToolsCommand() {
    Modify.CurrentChangeList = &DrillEquipment.DrillChanges;
    // Drilling is not chosen by layer. The board's current layer only supplies the sizes shown and
    // the title.
    Modify.ToolListLayer = Board().CurrentLayer();
    ViewTools(
        [](int layer) {
            TDrillEquipment& eq = DrillEquipment;
            TPadToolTable table;
            // With AllLayers as the layer, only entries stored for all layers match, which is how
            // the drill menu stores them.
            ApplyPadToolChanges(eq, AllLayers, eq.DrillChanges, table);
            const int type = ShowPadTools(eq, layer, table);
            if (type < 0) return false;
            ChooseType(type, table[std::size_t(type)]);
            std::string size;
            PadTypeText(uint8_t(type), size);
            eq.DrillChanges.ModifyMenu("Pad " + IntStr(type) + "  (" + size + ")");
            return true;
        },
        Modify.ToolListLayer);
}

} // namespace pcb
