/*
 * Builds the artwork and drill output menus and runs the commands behind them. The builders work
 * from the last item to the first, handing each new item the chain that follows it, so the calls
 * read in the reverse of the menu order. Items are tied to the fields of the global equipments,
 * and the submenu hooks mark the configuration as modified once an item has been executed. Rules
 * are closures that look at the equipment when they are asked, so one set of menus serves whatever
 * driver is loaded. Entering a menu makes its equipment current, and the Go commands supply a job
 * panel before they start the output.
 */
#include "output/AWMenu.h"

#include "board/fileio/ErrorPanel.h"
#include "board/fileio/IOFile.h"
#include "board/fileio/ProgramVariant.h"
#include "output/EquipMenus.h"
#include "shell/app/Config.h"
#include "shell/keys/MacroLow.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace pcb {

TAWMenuState AWMenu;

// The shell panel keeps nothing between jobs.
void ResetAWMenu() {}

namespace {

constexpr const char* PadsModeChoices = ">Flash|>Draw Axis|>Emulate";

// The set is built on the first call and then shared. The counter is an int because a char could
// not reach 256 to end the loop, and character 0 is left out.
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
// The rows follow the screen columns, not the plane numbers. The table of planes below must keep
// the same order.
constexpr std::array<const char*, 4> RgbiPatterns = {
    ">Red|>75% Red 2x2|>50% Red 2x2|>25% Red 2x2|75>% Red 4x2|5>0% Red 2x2|25% Red 4>x2|25% Red "
    "4x>4|>12% Red 4x4|Blac>k (None)",
    ">Green|>75% Green 2x2|>50% Green 2x2|>25% Green 2x2|75>% Green 4x2|5>0% Green 2x2|25% "
    "Green 4x>2|25% Green 4x>4|>12% Green 4x4|Blac>k (None)",
    ">Blue|>75% Blue 2x2|>50% Blue 2x2|>25% Blue 2x2|75>% Blue 4x2|5>0% Blue 2x2|25% Blue "
    "4>x2|25% Blue 4x>4|>12% Blue 4x4|Blac>k (None)",
    ">Intensified|>75% Int. 2x2|>50% Int. 2x2|>25% Int. 2x2|75>% Int. 4x2|5>0% Int. 2x2|25% "
    "Int. 4>x2|25% Int. 4x>4|>12% Int. 4x4|Blac>k (None)"};
// Plane of each column for the letters "BGRI": red is shown first but is plane 2, green is 1, blue
// is 0 and intensified is 3.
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
// Cyan, magenta and yellow are planes 1 to 3. Black is shown last but is plane 0.
constexpr std::array<int, 4> CmykPlanes = {1, 2, 3, 0};

// The ranges of the number items of one equipment, alive while its menus are.
struct TEquipmentSettings {
    // These are bare ranges because the descriptor fields they limit are reached through
    // accessors. The settings on the next line pair a range with the address of the field.
    TSettingRange Units{1, 30000}, Distance{1, 1000}, Limit{-10000, 10000};
    TIntSetting Dividend, Divisor, AX, AY, BX, BY, BufferSize, Increment, Plus, Minus, Reduction;
};

// Returns the static settings of the equipment, pointing them at its fields again on each call,
// which writes the same values every time. Any equipment other than ArtworkEquipment gets the
// drill set, so a third one would need a set of its own or it would redirect the drill items to
// its fields.
TEquipmentSettings& SettingsOf(TDriverEquipment& e) {
    static TEquipmentSettings artwork, drill;
    TEquipmentSettings& s = &e == &ArtworkEquipment ? artwork : drill;
    // Both factors start at 1, which keeps zero out of the divisor.
    s.Dividend = {{1, 1000}, &e.Dividend};
    s.Divisor = {{1, 1000}, &e.Divisor};
    s.AX = {{-1000, 1000}, &e.SideAOffsetX};
    s.AY = {{-1000, 1000}, &e.SideAOffsetY};
    s.BX = {{-1000, 1000}, &e.SideBOffsetX};
    s.BY = {{-1000, 1000}, &e.SideBOffsetY};
    s.BufferSize = {{100, 2000}, &e.BufferSize};
    s.Increment = {{-5000, 5000}, &e.Increment};
    s.Plus = {{0, 1000}, &e.PlusTolerance};
    // The lower tolerance is held as zero or a negative number, so code that uses it adds it to a
    // size instead of subtracting it.
    s.Minus = {{-1000, 0}, &e.MinusTolerance};
    s.Reduction = {{0, 1000}, &e.Reduction};
    return s;
}

// The hook of an option submenu: every executed item changes the configuration.
TMenuAction Marks(TDriverEquipment& e) {
    return [&e](int code) {
        if (code == 1) e.MarkModified();
    };
}

// L, T, B, P, O, W, H and T2 of the menus' tables.
struct TRules {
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
    // This rule does not ask whether a driver is loaded. The Options submenus that use it are
    // themselves under the Loaded rule.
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

// A field of the descriptor copy, which is packed: read and written byte-wise.
TMenuEntry* DescrNumber(std::string_view caption, uint16_t help, TSettingRange& range,
                        TDriverEquipment& e, std::size_t offset, TMenuEntry* next) {
    auto* bytes = reinterpret_cast<char*>(&e.Descr) + offset;
    return new TAccessorNumber(
        caption, help, range,
        [bytes] {
            int32_t v = 0;
            std::memcpy(&v, bytes, sizeof v);
            return v;
        },
        [bytes](int32_t v) { std::memcpy(bytes, &v, sizeof v); }, next);
}

// Edits the scale and the limits in the equipment's own copy of the driver descriptor. Units and
// distance have ranges that begin at 1, because they form a ratio: for example, 1000 units per 25
// mm is 40 units per mm.
TSubMenu* Scaling(TDriverEquipment& e, TMenuEntry* next) {
    TEquipmentSettings& s = SettingsOf(e);
    TMenuEntry* items =
        DescrNumber("M>aximum Y (mm)", 598, s.Limit, e, offsetof(TDriverDescr, MaxY), nullptr);
    items = DescrNumber(">Maximum X (mm)", 597, s.Limit, e, offsetof(TDriverDescr, MaxX), items);
    items = DescrNumber("Mi>nimum Y (mm)", 596, s.Limit, e, offsetof(TDriverDescr, MinY), items);
    items = DescrNumber("M>inimum X (mm)", 595, s.Limit, e, offsetof(TDriverDescr, MinX), items);
    items = DescrNumber("... per >Distance (mm)|", 594, s.Distance, e,
                        offsetof(TDriverDescr, Distance), items);
    items = DescrNumber("Equipment Units >Y ...", 593, s.Units, e, offsetof(TDriverDescr, UnitsY),
                        items);
    items = DescrNumber("Equipment Units >X ...", 592, s.Units, e, offsetof(TDriverDescr, UnitsX),
                        items);
    return new TRuled<TSubMenu>(TRules{e}.Loaded(), ">Equipment Scaling", ScalingHelp, Marks(e),
                                items, next);
}

TSubMenu* ArtworkTransformations(TMenuEntry* next) {
    TArtworkEquipment& e = ArtworkEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    // Artwork takes a pair of offsets for each board side. The drill menu below offers the side A
    // pair alone.
    TMenuEntry* items = SideItems(e, {&s.AX, &s.AY, &s.BX, &s.BY}, nullptr);
    // This item has a rule of its own on top of the submenu's, because a loaded driver may still
    // be unable to limit the output to a window.
    items = new TRuled<TMenuChoice>(TRules{e}.Window(), ">Window Only|", uint16_t(605),
                                    e.WindowOnly, ">No|>Yes", items);
    items = new TMenuChoice("Artwork >Mirroring|", 603, e.Mirroring, MirrorChoices, items);
    items = new TMenuChoice("Artwork >Rotation", 602, e.Rotation, OffOn, items);
    items = new TMenuNumber("Scale >Divisor", 601, s.Divisor, items);
    items = new TMenuNumber(">Scale Dividend", 600, s.Dividend, items);
    return new TRuled<TSubMenu>(TRules{e}.Loaded(), ">Transformations", ArtworkTransformHelp,
                                Marks(e), items, next);
}

// Holes go through the whole board, so one pair of offsets is enough, and it is stored in the side
// A fields.
TSubMenu* DrillTransformations(TMenuEntry* next) {
    TDrillEquipment& e = DrillEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    TMenuEntry* items = new TMenuNumber("Offset >Y (mm)", 647, s.AY, nullptr);
    items = new TMenuNumber("Offset >X (mm)", 647, s.AX, items);
    items = new TMenuChoice("Board >Mirroring|", 646, e.Mirroring, MirrorChoices, items);
    items = new TMenuChoice("Board >Rotation", 602, e.Rotation, OffOn, items);
    items = new TMenuNumber("Scale >Divisor", 601, s.Divisor, items);
    items = new TMenuNumber(">Scale Dividend", 600, s.Dividend, items);
    return new TRuled<TSubMenu>(TRules{e}.Loaded(), ">Transformations", DrillTransformHelp,
                                Marks(e), items, next);
}

// The optimisation items both Options menus begin with.
TMenuEntry* OptimizeItems(TDriverEquipment& e, TMenuEntry* next) {
    const TRules r{e};
    TMenuEntry* items = new TRuled<TMenuNumber>(r.Optimisable(), ">Buffer Size|", uint16_t(622),
                                                SettingsOf(e).BufferSize, next);
    return new TRuled<TMenuChoice>(r.Optimisable(), ">Optimize", uint16_t(621), e.Optimize,
                                   ">No|>Yes", items);
}

// Tolerances and pad modes depend on a driver with a tool list, and the hole items on one that can
// mark holes. The remaining items need no more than the loaded driver that the submenu itself asks
// for.
TSubMenu* ArtworkOptions(TMenuEntry* next) {
    TArtworkEquipment& e = ArtworkEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    const TRules r{e};
    TMenuEntry* items = new TMenuChoice(">Text Labels", 632, e.TextsOutput, OutputChoices, nullptr);
    items = new TMenuChoice(">Lines and Arcs", 631, e.LinesOutput, OutputChoices, items);
    items = new TRuled<TMenuNumber>(r.Holes(), "R>eduction (\xB5m)|", uint16_t(630), s.Reduction,
                                    items);
    items = new TRuled<TMenuChoice>(r.Holes(), ">Hole in Pads", uint16_t(629), e.HoleInPads,
                                    ">Disabled|>Enabled", items);
    // Modes count from 1: Flash.
    static TRangeChoiceVar round, square;
    // The lowest value is 1, so the first choice is stored as 1 and the third, Emulate, as 3.
    round = {1, 3, &e.RoundPadsMode};
    square = {1, 3, &e.SquarePadsMode};
    items = new TRuled<TRangeChoice>(r.ToolList(), ">Square Pads Mode|", uint16_t(628), square,
                                     PadsModeChoices, items);
    items = new TRuled<TRangeChoice>(r.ToolList(), ">Round Pads Mode", uint16_t(627), round,
                                     PadsModeChoices, items);
    items = new TRuled<TMenuNumber>(r.ToolList(), ">- Tolerance (\xB5m)", uint16_t(626), s.Minus,
                                    items);
    items =
        new TRuled<TMenuNumber>(r.ToolList(), ">+ Tolerance (\xB5m)", uint16_t(625), s.Plus, items);
    items = new TMenuNumber(">Increment (\xB5m)", 624, s.Increment, items);
    items = new TMenuChoice(">Pads", 623, e.PadsOutput, OutputChoices, items);
    items = OptimizeItems(e, items);
    return new TRuled<TSubMenu>(r.Loaded(), ">Options", OutputOptionsHelp, Marks(e), items, next);
}

TSubMenu* DrillOptions(TMenuEntry* next) {
    TDrillEquipment& e = DrillEquipment;
    TEquipmentSettings& s = SettingsOf(e);
    TMenuEntry* items = new TMenuNumber(">- Tolerance (\xB5m)", 651, s.Minus, nullptr);
    items = new TMenuNumber(">+ Tolerance (\xB5m)", 650, s.Plus, items);
    items = new TMenuNumber(">Increment (\xB5m)", 649, s.Increment, items);
    items = OptimizeItems(e, items);
    return new TRuled<TSubMenu>(TRules{e}.Loaded(), ">Options", OutputOptionsHelp, Marks(e), items,
                                next);
}

TSubMenu* SidesAndExtensions(TMenuEntry* next) {
    TArtworkEquipment& e = ArtworkEquipment;
    // Owned by the menu's hook, so it lives as long as the items that show its texts.
    auto c = std::make_shared<TLayerCaptions>(false);
    TMenuEntry* items = nullptr;
    // The index is unsigned, so it is tested before it is decremented: the body sees LayerCount -
    // 1 down to 0. For each layer the extension is made first and the side is then put in front of
    // it, which keeps the pair together for the two columns set below.
    for (std::size_t n = LayerCount; n-- > 0;) {
        items = c->Show(new TMenuString(c->Marks[n], LayerExtensionHelp, e.LayerExtensions[n],
                                        uint8_t(MaxExtensionLength), ExtensionCharSet(), items),
                        c->Marks[n]);
        items = c->Show(
            new TMenuChoice(c->Names[n], SideChoiceHelp, e.LayerSides[n], SideChoices, items),
            c->Names[n]);
    }
    auto* menu = new TRuled<TSubMenu>(
        TRules{e}.Loaded(), std::string_view(">Sides & Extensions\x07\xBB"), SidesHelp,
        [c](int code) {
            // The items are built once, but their captions are refreshed at each code 0, so texts
            // that have changed since are picked up.
            if (code == 0) c->Rebuild();
            if (code == 1) ArtworkEquipment.MarkModified();
        },
        items, next);
    menu->Columns = 2;
    return menu;
}

TMenuEntry* Command(std::function<bool()> rule, std::string_view caption, uint16_t help,
                    TMenuProc proc, TMenuEntry* next) {
    return new TMenuRuleCommand(caption, help, std::move(rule), std::move(proc), next);
}

// The items both menus begin and end with: Read Configuration and Load Driver; Go and
// Write Configuration.
TMenuEntry* Head(TDriverEquipment& e, TMenuEntry* next) {
    TMenuEntry* items = new TMenuCommand(
        ">Load Driver|", DriverNameHelp, [&e] { e.LoadDriverCommand(); }, next);
    return new TMenuCommand(
        ">Read Configuration", ReadConfigHelp, [&e] { e.ReadConfigCommand(); }, items);
}

// The Go action is passed in because each menu has its own checks and job. Both items need a
// loaded driver, unlike the two in Head, through which a driver gets loaded in the first place.
TMenuEntry* Tail(TDriverEquipment& e, TMenuProc go) {
    const TRules r{e};
    TMenuEntry* items = Command(
        r.Loaded(), ">Write Configuration", WriteConfigHelp, [&e] { e.WriteConfigCommand(); },
        nullptr);
    return Command(r.Loaded(), ">Go !", OutputGoHelp, std::move(go), items);
}

TMenuEntry* ParametersItem(TDriverEquipment& e, TMenuEntry* next) {
    return Command(
        TRules{e}.Params(), std::string_view(">Driver Parameters\x07\xBB"), DriverParamsHelp,
        [&e] { e.EditParameters(); }, next);
}

// Returns true after telling the user that the viewer cannot write output. The caller must then
// stop before it touches any job state.
bool ViewerRefuses() {
    if (!ViewerProgram()) return false;
    CurrentErrorPanel().ShowError("The viewer does not write output files", OutputGoHelp);
    return true;
}

// A panel that is already installed is kept. The shell's own panel is a fallback for a job started
// from the menu.
void UseShellPanel() {
    if (!DrawPCB.Panel) DrawPCB.Panel = &AWMenu.ShellPanel;
}

} // namespace

int TShellJobPanel::AskYesNoAllRename(const std::string& line1, const std::string& line2,
                                      uint16_t help) {
    // The qualification is essential: inside the class the plain name finds this method, which
    // would then call itself without end. The same holds for ShowBusy and EndBusy below.
    return pcb::AskYesNoAllRename(line1, line2, help);
}

// The free dialog reports through a flag, which is turned into the result here. The flag starts as
// false, so a dialog that leaves it alone counts as cancelled.
bool TShellJobPanel::SaveFileDialog(const std::string& title, uint16_t help, std::string& name) {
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

// Without a macro system there is nothing to ask, and the job simply runs on.
bool TShellJobPanel::CtrlBreakWaiting() {
    return MacroSystem && MacroSystem->CtrlBreakPressed();
}

void ArtworkMenuEnter() {
    // The pending operation is cancelled first, while the equipment it may belong to is still
    // current. The hook is optional, hence the test.
    if (AWDriver.CancelPendingOperation) AWDriver.CancelPendingOperation();
    SetCurrentEquipment(&ArtworkEquipment);
}

void DrillMenuEnter() {
    if (AWDriver.CancelPendingOperation) AWDriver.CancelPendingOperation();
    SetCurrentEquipment(&DrillEquipment);
}

// The order matters: the viewer is turned away before anything changes, and the panel is in place
// before the job starts and may want to report.
void ArtworkGoCommand() {
    if (ViewerRefuses()) return;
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
    // The dialog works on a copy, so cancelling leaves the equipment's extension alone. The
    // configuration is marked as modified when SetExtension has accepted the text, not merely when
    // the dialog was confirmed.
    std::string text = e.DrillExtension;
    bool ok = false;
    TValidator input;
    input.Init(" Enter target file extension: ", DrillExtensionHelp, ExtensionCharSet(),
               int(MaxExtensionLength), text, MaxExtensionLength, ok);
    if (ok && SetExtension(e.DrillExtension, text)) e.MarkModified();
}

// The menu is built anew for each call because its number of columns depends on the planes of the
// current driver. The captions are declared before the menu and so are destroyed after it, which
// keeps the texts valid while Execute runs.
void LayerColorsCommand() {
    TArtworkEquipment& e = ArtworkEquipment;
    // HighestPlane counts from 0: a value of 0 gives one column with the gray patterns, and 3
    // gives four columns. The tables hold four entries, so it must not exceed 3.
    const int columns = e.HighestPlane + 1;
    // Letters other than "BGRI" select the CMYK tables when there are several columns.
    const bool rgbi = e.PlaneLetters == "BGRI";
    const TLayerCaptions c(false);
    TMenuEntry* items = nullptr;
    for (std::size_t n = LayerCount; n-- > 0;) {
        for (int col = columns; col-- > 0;) {
            // Translates the screen column into the plane whose pattern is edited. With RGBI,
            // column 0 edits plane 2, red; with CMYK, column 3 edits plane 0, black. A single
            // column is plane 0.
            const int plane = columns == 1 ? 0 : (rgbi ? RgbiPlanes : CmykPlanes)[std::size_t(col)];
            const char* choices = columns == 1
                                      ? GrayPatterns
                                      : (rgbi ? RgbiPatterns : CmykPatterns)[std::size_t(col)];
            // The layer's name stands in the first column and the later columns carry just its
            // mark. With one column there is no second item for the mark, so a caption of its own
            // is used.
            const std::string_view caption =
                col > 0 ? c.Marks[n] : (columns == 1 ? c.Marked[n] : c.Names[n]);
            items = new TMenuChoice(caption, PatternHelp, e.LayerPatterns[n][std::size_t(plane)],
                                    choices, items);
        }
    }
    TSubMenu menu(std::string_view("Layer >Colors|\x07\xBB"), LayerColorsHelp, Marks(e), items,
                  nullptr);
    menu.Columns = columns;
    menu.Execute();
}

// Read from the bottom up, the calls give the menu from Read Configuration to Write Configuration.
// An item is moved by moving its call, and each call must pass on the current chain or the items
// after it are lost.
TSubMenu* BuildArtworkMenu(std::string_view caption, uint16_t help, TMenuEntry* next) {
    TArtworkEquipment& e = ArtworkEquipment;
    const TRules r{e};
    TMenuEntry* items = Tail(e, ArtworkGoCommand);
    items = Command(r.Bitmap(), std::string_view("Layer >Colors|\x07\xBB"), LayerColorsHelp,
                    LayerColorsCommand, items);
    items = SidesAndExtensions(items);
    items = ParametersItem(e, items);
    items = ArtworkOptions(items);
    items = Command(r.Tools(), std::string_view("L>ine Tools\x07\xBB"), LineToolsHelp,
                    LineToolsCommand, items);
    items = Command(r.Tools(), std::string_view(">Pad Tools\x07\xBB"), PadToolsHelp,
                    PadToolsCommand, items);
    items = ArtworkTransformations(items);
    items = Scaling(e, items);
    items = Head(e, items);
    // The enter hook makes the artwork equipment current before its items are used. Commands such
    // as PadToolsCommand take no equipment argument.
    return EquipmentMenu(caption, help, ArtworkMenuEnter, items, next);
}

// Built like the artwork menu, but drilling has a single file extension in place of the sides and
// extensions of the layers, one tool list and no layer colours.
TSubMenu* BuildDrillMenu(std::string_view caption, uint16_t help, TMenuEntry* next) {
    TDrillEquipment& e = DrillEquipment;
    const TRules r{e};
    TMenuEntry* items = Tail(e, DrillGoCommand);
    items =
        Command(r.Loaded(), ">File Extension|", DrillExtensionHelp, DrillExtensionCommand, items);
    items = ParametersItem(e, items);
    items = DrillOptions(items);
    items = Command(r.Tools(), std::string_view(">Pad Tools\x07\xBB"), DrillToolsHelp,
                    DrillToolsCommand, items);
    items = DrillTransformations(items);
    items = Scaling(e, items);
    items = Head(e, items);
    return EquipmentMenu(caption, help, DrillMenuEnter, items, next);
}

// Binds just the driver path and the configuration name of each equipment. The settings edited in
// the menus are not among these blocks.
void BindOutputConfigBlocks() {
    const auto bind = BindConfigBlock;
    bind(cbArtworkDriverPath, ConfigString(ArtworkEquipment.DriverPath, 256));
    bind(cbArtworkConfigName, ConfigString(ArtworkEquipment.ConfigDocument.Name, 256));
    bind(cbDrillDriverPath, ConfigString(DrillEquipment.DriverPath, 256));
    bind(cbDrillConfigName, ConfigString(DrillEquipment.ConfigDocument.Name, 256));
}

} // namespace pcb
