/*
 * Builds the shell menus for the two output equipments, artwork and drill, and carries out their
 * commands. The rows work on the fields of ArtworkEquipment and DrillEquipment themselves, so an
 * edit changes the live settings, and the submenu hooks then mark the configuration as modified.
 * Conditions attached to the rows ask the equipment for its state, such as whether a driver is
 * loaded. Entering a menu makes its equipment the current one; the Go commands then make sure a
 * job panel is set and start the output. The panel methods pass a job's questions and messages on
 * to the shell.
 */
#include "output/jobs/AWMenu.h"

#include "board/fileio/ErrorPanel.h"
#include "board/fileio/IOFile.h"
#include "board/fileio/ProgramVariant.h"
#include "output/equipment/EquipMenus.h"
#include "shell/app/Config.h"
#include "shell/keys/MacroLow.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace pcb {

// The shell panel keeps nothing between jobs: the module has no state to reset.
TAWMenuState AWMenu;

namespace {

// Help numbers of the Artwork and NC Drill menus.
constexpr uint16_t UnitsXHelp = 592, UnitsYHelp = 593, UnitsDistanceHelp = 594;
constexpr uint16_t MinimumXHelp = 595, MinimumYHelp = 596, MaximumXHelp = 597;
constexpr uint16_t MaximumYHelp = 598;
// The drill options use the Optimize and Buffer Size numbers too; their increment and tolerances
// have numbers of their own below.
constexpr uint16_t OptimizeOrderHelp = 621, BufferSizeHelp = 622, PadsOutputHelp = 623;
constexpr uint16_t ApertureIncrementHelp = 624, PlusToleranceHelp = 625;
constexpr uint16_t MinusToleranceHelp = 626, RoundPadsModeHelp = 627, SquarePadsModeHelp = 628;
constexpr uint16_t HoleInPadsHelp = 629, HoleReductionHelp = 630, LinesOutputHelp = 631;
constexpr uint16_t TextsOutputHelp = 632;
constexpr uint16_t DrillMirroringHelp = 646, DrillOffsetHelp = 647, DrillIncrementHelp = 649;
constexpr uint16_t DrillPlusToleranceHelp = 650, DrillMinusToleranceHelp = 651;

// Three choices for the modes 1 to 3; ArtworkOptionRows sets that range, and the two must agree in
// number.
constexpr const char* PadsModeChoices = ">Flash|>Draw Axis|>Emulate";

// The set is built on the first call and shared afterwards. The loop starts at 1 to leave out the
// terminating zero, and counts in an int because a char could not reach 256.
const TCharSet& ExtensionCharSet() {
    static const TCharSet set = [] {
        TCharSet s;
        for (int c = 1; c < 256; ++c)
            if (IsExtensionChar(char(c))) s.set(std::size_t(c));
        return s;
    }();
    return set;
}

// The choice texts of one colour plane: the pattern numbers 0 to 9.
constexpr const char* GrayPatterns =
    ">Black|>75% Gray (2 x 2)|>50% Gray (2 x 2)|25% >Gray (2 x 2)|75>% Gray (4 x 2)|5>0% Gray "
    "(2 x 2)|25% Gray (4 x >2)|25% Gray (4 x >4)|>12% Gray (4 x 4)|>White (Empty)";
// One entry for each menu column, in the order red, green, blue, intensity. Within an entry the
// position of a choice is the pattern number, so the choices of a column can't be reordered
// without changing what stored patterns mean.
constexpr std::array<const char*, 4> RgbiPatterns = {
    ">Red|>75% Red 2x2|>50% Red 2x2|>25% Red 2x2|75>% Red 4x2|5>0% Red 2x2|25% Red 4>x2|25% Red "
    "4x>4|>12% Red 4x4|Blac>k (None)",
    ">Green|>75% Green 2x2|>50% Green 2x2|>25% Green 2x2|75>% Green 4x2|5>0% Green 2x2|25% "
    "Green 4x>2|25% Green 4x>4|>12% Green 4x4|Blac>k (None)",
    ">Blue|>75% Blue 2x2|>50% Blue 2x2|>25% Blue 2x2|75>% Blue 4x2|5>0% Blue 2x2|25% Blue "
    "4>x2|25% Blue 4x>4|>12% Blue 4x4|Blac>k (None)",
    ">Intensified|>75% Int. 2x2|>50% Int. 2x2|>25% Int. 2x2|75>% Int. 4x2|5>0% Int. 2x2|25% "
    "Int. 4>x2|25% Int. 4x>4|>12% Int. 4x4|Blac>k (None)"};
// The plane behind each RGBI column. The driver's planes run B, G, R, I, so the first column, red,
// is plane 2 and the third, blue, is plane 0.
constexpr std::array<int, 4> RgbiPlanes = {2, 1, 0, 3};
constexpr std::array<const char*, 4> CmykPatterns = {
    ">Cyan|>75% Cyan 2x2|>50% Cyan 2x2|>25% Cyan 2x2|75>% Cyan 4x2|5>0% Cyan 2x2|25% Cyan "
    "4>x2|25% Cyan 4x>4|>12% Cyan 4x4|>White (None)",
    ">Magenta|>75% Mgnt 2x2|>50% Mgnt 2x2|>25% Mgnt 2x2|75>% Mgnt 4x2|5>0% Mgnt 2x2|25% Mgnt "
    "4>x2|25% Mgnt 4x>4|>12% Mgnt 4x4|>White (None)",
    ">Yellow|>75% Yellow 2x2|>50% Yellow 2x2|>25% Yellow 2x2|75>% Yellow 4x2|5>0% Yellow "
    "2x2|25% Yellow 4>x2|25% Yellow 4x>4|>12% Yellow 4x4|>White (None)",
    ">Black|>75% Gray 2x2|>50% Gray 2x2|25% >Gray 2x2|75>% Gray 4x2|5>0% Gray 2x2|25% Gray "
    "4>x2|25% Gray 4x>4|>12% Gray 4x4|>White (None)"};
// The plane behind each CMYK column: black is shown last but is plane 0, so cyan, magenta and
// yellow are planes 1 to 3.
constexpr std::array<int, 4> CmykPlanes = {1, 2, 3, 0};

// The ranges of the number items of one equipment, alive while its menus are.
struct TEquipmentSettings {
    // These three ranges serve several rows each: Units for X and Y, Limit for all four edges of
    // the output area. They belong to no single field, unlike the settings below, which carry a
    // pointer to theirs.
    TSettingRange Units{1, 30000}, Distance{1, 1000}, Limit{-10000, 10000};
    TIntSetting Dividend, Divisor, AX, AY, BX, BY, BufferSize, Increment, Plus, Minus, Reduction;
};

// The settings are static because the menu items built from them are used long after this call.
// Artwork and drill need separate sets, or building the second menu would point the first one's
// items at the wrong equipment. Repeated calls for one equipment are harmless: they store the same
// ranges and field addresses again.
TEquipmentSettings& SettingsOf(TDriverEquipment& e) {
    static TEquipmentSettings artwork, drill;
    TEquipmentSettings& s = &e == &ArtworkEquipment ? artwork : drill;
    s.Dividend = {{1, 1000}, &e.Dividend};
    s.Divisor = {{1, 1000}, &e.Divisor};
    s.AX = {{-1000, 1000}, &e.SideAOffsetX};
    s.AY = {{-1000, 1000}, &e.SideAOffsetY};
    s.BX = {{-1000, 1000}, &e.SideBOffsetX};
    s.BY = {{-1000, 1000}, &e.SideBOffsetY};
    s.BufferSize = {{100, 2000}, &e.BufferSize};
    s.Increment = {{-5000, 5000}, &e.Increment};
    // The plus tolerance can't go below zero and the minus tolerance can't go above it, so the
    // minus value is entered with its sign.
    s.Plus = {{0, 1000}, &e.PlusTolerance};
    s.Minus = {{-1000, 0}, &e.MinusTolerance};
    s.Reduction = {{0, 1000}, &e.Reduction};
    return s;
}

// The hook of an option submenu: every executed item changes the configuration.
TMenuAction Marks(TDriverEquipment& e) {
    // Code 1 reports an executed item; other codes, such as the 0 sent when a menu opens, leave
    // the configuration unmarked. The equipment is held by reference and must outlive the menu.
    return [&e](int code) {
        if (code == 1) e.MarkModified();
    };
}

// L, T, B, P, O, W, H and T2 of the menus' tables.
struct TRules {
    // The conditions capture the equipment that E refers to, not this object, so a temporary such
    // as TRules{e}.Loaded() may vanish while its condition stays in use. Each condition is worked
    // out when it is called, so it follows a driver loaded after the menu was built.
    TDriverEquipment& E;
    std::function<bool()> Loaded() const {
        return [&e = E] { return e.IsLoaded(); };
    }
    std::function<bool()> Tools() const {
        return [&e = E] { return e.IsLoaded() && e.UsesToolList(); };
    }
    std::function<bool()> Bitmap() const {
        return [&e = E] { return e.IsLoaded() && e.IsBitmapDriver(); };
    }
    std::function<bool()> Params() const {
        return [&e = E] { return e.IsLoaded() && e.Descr.ParamCount > 0; };
    }
    // This condition and the three below don't ask whether a driver is loaded. They are used only
    // inside submenus whose own row already requires one; a row placed directly in a main menu
    // needs Loaded, Tools or Bitmap instead.
    std::function<bool()> Optimisable() const {
        return [&e = E] { return (e.Descr.DriverFlags & DriverOptimisable) != 0; };
    }
    std::function<bool()> Window() const {
        return [&e = E] { return e.CanLimitToWindow(); };
    }
    std::function<bool()> Holes() const {
        return [&e = E] { return e.CanMarkHoles(); };
    }
    std::function<bool()> ToolList() const {
        return [&e = E] { return e.UsesToolList(); };
    }
};

// A number on a field of the descriptor copy, which is packed: read and written byte-wise.
TMenuKind DescrNumber(TSettingRange& range, TDriverEquipment& e, std::size_t offset) {
    // The address is inside the equipment's own descriptor, so the item shows whatever the
    // descriptor holds at the time, not the values from when the menu was built.
    auto* bytes = reinterpret_cast<char*>(&e.Descr) + offset;
    const auto get = [bytes] {
        int32_t v = 0;
        std::memcpy(&v, bytes, sizeof v);
        return v;
    };
    const auto set = [bytes](int32_t v) { std::memcpy(bytes, &v, sizeof v); };
    return Kind<TAccessorNumber>(std::ref(range), std::function<int32_t()>(get),
                                 std::function<void(int32_t)>(set));
}

// Both menus use these rows, each with its own equipment. Units and distance start at 1, so none
// of them can be entered as zero.
TMenuTable ScalingRows(TDriverEquipment& e) {
    TEquipmentSettings& s = SettingsOf(e);
    return {
        {"Equipment Units >X ...", UnitsXHelp,
         DescrNumber(s.Units, e, offsetof(TDriverDescr, UnitsX))},
        {"Equipment Units >Y ...", UnitsYHelp,
         DescrNumber(s.Units, e, offsetof(TDriverDescr, UnitsY))},
        {"... per >Distance (mm)|", UnitsDistanceHelp,
         DescrNumber(s.Distance, e, offsetof(TDriverDescr, Distance))},
        {"M>inimum X (mm)", MinimumXHelp, DescrNumber(s.Limit, e, offsetof(TDriverDescr, MinX))},
        {"Mi>nimum Y (mm)", MinimumYHelp, DescrNumber(s.Limit, e, offsetof(TDriverDescr, MinY))},
        {">Maximum X (mm)", MaximumXHelp, DescrNumber(s.Limit, e, offsetof(TDriverDescr, MaxX))},
        {"M>aximum Y (mm)", MaximumYHelp, DescrNumber(s.Limit, e, offsetof(TDriverDescr, MaxY))},
    };
}

TMenuTable ArtworkTransformationRows() {
    TArtworkEquipment& e = ArtworkEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    TMenuTable rows = {
        {">Scale Dividend", ScaleDividendHelp, Number(s.Dividend)},
        {"Scale >Divisor", ScaleDivisorHelp, Number(s.Divisor)},
        {"Artwork >Rotation", RotationHelp, Choice(e.Rotation, OffOn)},
        {"Artwork >Mirroring|", ArtworkMirroringHelp, Choice(e.Mirroring, MirrorChoices)},
        {">Window Only|", WindowOnlyHelp, Choice(e.WindowOnly, ">No|>Yes"), TRules{e}.Window()},
    };
    // The offsets of both sides come last. AddSideRows gets the addresses of the settings, which
    // stay valid because SettingsOf keeps them static.
    AddSideRows(rows, e, {&s.AX, &s.AY, &s.BX, &s.BY});
    return rows;
}

// Drill output has a single pair of offsets, kept in the side A fields; the side B settings get no
// row here.
TMenuTable DrillTransformationRows() {
    TDrillEquipment& e = DrillEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    return {
        {">Scale Dividend", ScaleDividendHelp, Number(s.Dividend)},
        {"Scale >Divisor", ScaleDivisorHelp, Number(s.Divisor)},
        {"Board >Rotation", RotationHelp, Choice(e.Rotation, OffOn)},
        {"Board >Mirroring|", DrillMirroringHelp, Choice(e.Mirroring, MirrorChoices)},
        {"Offset >X (mm)", DrillOffsetHelp, Number(s.AX)},
        {"Offset >Y (mm)", DrillOffsetHelp, Number(s.AY)},
    };
}

TMenuTable ArtworkOptionRows() {
    TArtworkEquipment& e = ArtworkEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    const TRules r{e};
    // Modes count from 1: Flash.
    static TRangeChoiceVar round, square;
    // The stored mode is the choice's position plus 1, so Emulate, the third choice, is stored as
    // 3. The variables are static to remain valid after the return, and each call binds them to
    // the same fields again.
    round = {1, 3, &e.RoundPadsMode};
    square = {1, 3, &e.SquarePadsMode};
    return {
        {">Optimize", OptimizeOrderHelp, Choice(e.Optimize, ">No|>Yes"), r.Optimisable()},
        {">Buffer Size|", BufferSizeHelp, Number(s.BufferSize), r.Optimisable()},
        {">Pads", PadsOutputHelp, Choice(e.PadsOutput, OutputChoices)},
        {">Increment (\xB5m)", ApertureIncrementHelp, Number(s.Increment)},
        {">+ Tolerance (\xB5m)", PlusToleranceHelp, Number(s.Plus), r.ToolList()},
        {">- Tolerance (\xB5m)", MinusToleranceHelp, Number(s.Minus), r.ToolList()},
        {">Round Pads Mode", RoundPadsModeHelp, RangeChoice(round, PadsModeChoices), r.ToolList()},
        {">Square Pads Mode|", SquarePadsModeHelp, RangeChoice(square, PadsModeChoices),
         r.ToolList()},
        {">Hole in Pads", HoleInPadsHelp, Choice(e.HoleInPads, ">Disabled|>Enabled"), r.Holes()},
        {"R>eduction (\xB5m)|", HoleReductionHelp, Number(s.Reduction), r.Holes()},
        {">Lines and Arcs", LinesOutputHelp, Choice(e.LinesOutput, OutputChoices)},
        {">Text Labels", TextsOutputHelp, Choice(e.TextsOutput, OutputChoices)},
    };
}

// Unlike in the artwork options, the tolerances here have no tool list condition, so they are
// offered for any loaded drill driver.
TMenuTable DrillOptionRows() {
    TDrillEquipment& e = DrillEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    const TRules r{e};
    return {
        {">Optimize", OptimizeOrderHelp, Choice(e.Optimize, ">No|>Yes"), r.Optimisable()},
        {">Buffer Size|", BufferSizeHelp, Number(s.BufferSize), r.Optimisable()},
        {">Increment (\xB5m)", DrillIncrementHelp, Number(s.Increment)},
        {">+ Tolerance (\xB5m)", DrillPlusToleranceHelp, Number(s.Plus)},
        {">- Tolerance (\xB5m)", DrillMinusToleranceHelp, Number(s.Minus)},
    };
}

// Two columns: each layer's side beside its file extension; the captions follow the layer
// pair and the copper range each time the menu opens.
TMenuKind SidesAndExtensions() {
    return [](const TMenuRow& row, TMenuEntry* next) {
        TArtworkEquipment& e = ArtworkEquipment;
        // Owned by the menu's hook, so it lives as long as the items that show its texts.
        auto c = std::make_shared<TLayerCaptions>(false);
        TMenuTable rows;
        for (std::size_t n = 0; n < std::size_t(LayerCount); ++n) {
            // The side and the extension of a layer are added in turn, which is what puts them
            // next to each other in the two columns. A row added for one column only would shift
            // all that follow.
            rows.push_back(
                c->Row(c->Names[n], SideChoiceHelp, Choice(e.LayerSides[n], SideChoices)));
            rows.push_back(c->Row(
                c->Marks[n], LayerExtensionHelp,
                String(e.LayerExtensions[n], uint8_t(MaxExtensionLength), ExtensionCharSet())));
        }
        // Marks can't serve here because the hook has a second task: code 0 comes when the menu
        // opens and rebuilds the captions, while code 1 reports a changed side or extension.
        const TMenuAction hook = [c](int code) {
            if (code == 0) c->Rebuild();
            if (code == 1) ArtworkEquipment.MarkModified();
        };
        return Columns(2, Submenu(rows, hook))(row, next);
    };
}

// The rows both menus begin and end with: Read Configuration and Load Driver; Go and
// Write Configuration.
TMenuRow ReadConfigRow(TDriverEquipment& e) {
    return {">Read Configuration", ReadConfigHelp, Command([&e] { e.ReadConfigCommand(); })};
}

TMenuRow LoadDriverRow(TDriverEquipment& e) {
    return {">Load Driver|", DriverNameHelp, Command([&e] { e.LoadDriverCommand(); })};
}

TMenuRow GoRow(TDriverEquipment& e, TMenuProc go) {
    return {">Go !", OutputGoHelp, Command(std::move(go)), TRules{e}.Loaded()};
}

TMenuRow WriteConfigRow(TDriverEquipment& e) {
    return {">Write Configuration", WriteConfigHelp, Command([&e] { e.WriteConfigCommand(); }),
            TRules{e}.Loaded()};
}

// The row needs a loaded driver that has at least one parameter, as there is nothing to edit
// otherwise.
TMenuRow ParametersRow(TDriverEquipment& e) {
    return {">Driver Parameters\x07\xBB", DriverParamsHelp, Command([&e] { e.EditParameters(); }),
            TRules{e}.Params()};
}

// Returns true when the output must not start, after telling the user why. The Go commands ask
// this before they touch anything else.
bool ViewerRefuses() {
    if (!ViewerProgram()) return false;
    CurrentErrorPanel().ShowError("The viewer does not write output files", OutputGoHelp);
    return true;
}

// A panel that is already set is kept, so a caller can put its own in place before a Go command.
// The shell's panel is part of the global AWMenu, so the pointer stays valid between jobs.
void UseShellPanel() {
    if (!DrawPCB.Panel) DrawPCB.Panel = &AWMenu.ShellPanel;
}

} // namespace

int TShellJobPanel::AskYesNoAllRename(const std::string& line1, const std::string& line2,
                                      uint16_t help) {
    // The pcb:: prefix is needed: without it the name would mean this method, which would call
    // itself without end. The same holds for ShowBusy and EndBusy below.
    return pcb::AskYesNoAllRename(line1, line2, help);
}

bool TShellJobPanel::SaveFileDialog(const std::string& title, uint16_t help, std::string& name) {
    // ok starts as false, so the dialog has to confirm a name before this reports success.
    bool ok = false;
    pcb::SaveFileDialog(title, help, "", ok, name, "");
    return ok;
}

void TShellJobPanel::ShowBusy(const std::string& text) {
    pcb::ShowBusy(text);
}

void TShellJobPanel::EndBusy() {
    pcb::EndBusy();
}

void TShellJobPanel::ShowMessage(int kind, const std::string& text) {
    ShowMessageLine(kind, text);
}

bool TShellJobPanel::CtrlBreakWaiting() {
    // With no macro system there is no break to report, and the job simply goes on.
    return MacroSystem && MacroSystem->CtrlBreakPressed();
}

void ArtworkMenuEnter() {
    // The pending operation is cancelled before the switch, while the equipment it was started
    // with is still the current one. The hook is optional and may be empty.
    if (AWDriver.CancelPendingOperation) AWDriver.CancelPendingOperation();
    SetCurrentEquipment(&ArtworkEquipment);
}

void DrillMenuEnter() {
    // The same order as in ArtworkMenuEnter: cancel first, then switch the equipment.
    if (AWDriver.CancelPendingOperation) AWDriver.CancelPendingOperation();
    SetCurrentEquipment(&DrillEquipment);
}

void ArtworkGoCommand() {
    if (ViewerRefuses()) return;
    // The panel has to be in place before the job starts, as the job's questions and messages go
    // through it.
    UseShellPanel();
    ArtworkGo();
}

void DrillGoCommand() {
    if (ViewerRefuses()) return;
    UseShellPanel();
    DrillGo();
}

void DrillExtensionCommand() {
    TDrillEquipment& e = DrillEquipment;
    // The input works on a copy, so a cancelled entry leaves the extension as it was. The
    // configuration is marked only when the user confirms and SetExtension returns true.
    std::string text = e.DrillExtension;
    bool ok = false;
    TValidator input;
    input.Init(" Enter target file extension: ", DrillExtensionHelp, ExtensionCharSet(),
               int(MaxExtensionLength), text, MaxExtensionLength, ok);
    if (ok && SetExtension(e.DrillExtension, text)) e.MarkModified();
}

// The menu is built anew on each call because its columns depend on the loaded driver: one plane
// gives a single gray column, more planes give one column each. The colour tables have four
// entries, so HighestPlane must not exceed 3.
void LayerColorsCommand() {
    TArtworkEquipment& e = ArtworkEquipment;
    const int columns = e.HighestPlane + 1;
    const bool rgbi = e.PlaneLetters == "BGRI";
    const TLayerCaptions c(false);
    TMenuTable rows;
    for (std::size_t n = 0; n < std::size_t(LayerCount); ++n) {
        for (int col = 0; col < columns; ++col) {
            // The column is what the user sees, the plane is where the pattern is stored. On a
            // BGRI driver column 0 offers the red patterns and changes plane 2; on other colour
            // drivers it offers cyan and changes plane 1.
            const int plane = columns == 1 ? 0 : (rgbi ? RgbiPlanes : CmykPlanes)[std::size_t(col)];
            const char* choices = columns == 1
                                      ? GrayPatterns
                                      : (rgbi ? RgbiPatterns : CmykPatterns)[std::size_t(col)];
            // Only the first column carries the layer's name; the further ones show its mark, and
            // a single column shows the two combined. The texts belong to c, which is declared
            // before the menu and so outlives it.
            const std::string_view caption =
                col > 0 ? c.Marks[n] : (columns == 1 ? c.Marked[n] : c.Names[n]);
            rows.push_back(
                {caption, PatternHelp, Choice(e.LayerPatterns[n][std::size_t(plane)], choices)});
        }
    }
    TSubMenu menu(std::string_view("Layer >Colors|\x07\xBB"), LayerColorsHelp, Marks(e),
                  BuildMenuItems(rows), nullptr);
    // The rows were added layer by layer with one item for each column, so this must be the same
    // count as in the loop above.
    menu.Columns = columns;
    menu.Execute();
}

// Reading a configuration and loading a driver are open at all times, since they are the way to
// get a driver; the other rows wait for one. Layer Colors is a command and not a ready submenu
// because its columns are known only once a driver is loaded.
TSubMenu* BuildArtworkMenu(std::string_view caption, uint16_t help, TMenuEntry* next) {
    TArtworkEquipment& e = ArtworkEquipment;
    const TRules r{e};
    TMenuEntry* items = BuildMenuItems({
        ReadConfigRow(e),
        LoadDriverRow(e),
        {">Equipment Scaling", ScalingHelp, Submenu(ScalingRows(e), Marks(e)), r.Loaded()},
        {">Transformations", ArtworkTransformHelp, Submenu(ArtworkTransformationRows(), Marks(e)),
         r.Loaded()},
        {">Pad Tools\x07\xBB", PadToolsHelp, Command(PadToolsCommand), r.Tools()},
        {"L>ine Tools\x07\xBB", LineToolsHelp, Command(LineToolsCommand), r.Tools()},
        {">Options", OutputOptionsHelp, Submenu(ArtworkOptionRows(), Marks(e)), r.Loaded()},
        ParametersRow(e),
        {">Sides & Extensions\x07\xBB", SidesHelp, SidesAndExtensions(), r.Loaded()},
        {"Layer >Colors|\x07\xBB", LayerColorsHelp, Command(LayerColorsCommand), r.Bitmap()},
        GoRow(e, ArtworkGoCommand),
        WriteConfigRow(e),
    });
    return EquipmentMenu(caption, help, ArtworkMenuEnter, items, next);
}

// Follows the artwork menu but has one file extension for the whole output in place of the sides
// and extensions of the layers, and no rows for line tools or colours.
TSubMenu* BuildDrillMenu(std::string_view caption, uint16_t help, TMenuEntry* next) {
    TDrillEquipment& e = DrillEquipment;
    const TRules r{e};
    TMenuEntry* items = BuildMenuItems({
        ReadConfigRow(e),
        LoadDriverRow(e),
        {">Equipment Scaling", ScalingHelp, Submenu(ScalingRows(e), Marks(e)), r.Loaded()},
        {">Transformations", DrillTransformHelp, Submenu(DrillTransformationRows(), Marks(e)),
         r.Loaded()},
        {">Pad Tools\x07\xBB", DrillToolsHelp, Command(DrillToolsCommand), r.Tools()},
        {">Options", OutputOptionsHelp, Submenu(DrillOptionRows(), Marks(e)), r.Loaded()},
        ParametersRow(e),
        {">File Extension|", DrillExtensionHelp, Command(DrillExtensionCommand), r.Loaded()},
        GoRow(e, DrillGoCommand),
        WriteConfigRow(e),
    });
    return EquipmentMenu(caption, help, DrillMenuEnter, items, next);
}

// Ties the driver path and configuration name of each equipment to configuration blocks, with 256
// as the size of each string. The other output settings are not bound here.
void BindOutputConfigBlocks() {
    const auto bind = BindConfigBlock;
    bind(cbArtworkDriverPath, ConfigString(ArtworkEquipment.DriverPath, 256));
    bind(cbArtworkConfigName, ConfigString(ArtworkEquipment.ConfigDocument.Name, 256));
    bind(cbDrillDriverPath, ConfigString(DrillEquipment.DriverPath, 256));
    bind(cbDrillConfigName, ConfigString(DrillEquipment.ConfigDocument.Name, 256));
}

} // namespace pcb
