/*
 * Builds the Print submenu from tables of rows whose items edit PrinterEquipment, the layer sides
 * and the print colours in place. A submenu's hook receives a code: code 1 marks the configuration
 * as modified, and code 0 makes the layer menu renew its captions. Commands that set many colours
 * at once mark the configuration themselves. Reading and writing go to PrntMenu.ConfigFile, and
 * printing goes to PrintBoard.
 */
#include "output/equipment/EquipMenus.h"
#include "output/print/PrntMenu.h"
#include "shell/app/Config.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuTable.h"

#include <memory>

namespace pcb {

namespace {

// Help numbers of the Print menu.
constexpr uint16_t PrintPadsHelp = 572, PrintIncrementHelp = 573, PrintHolesHelp = 574;
constexpr uint16_t PrintHoleReductionHelp = 575, PrintHoleDiameterHelp = 576;
constexpr uint16_t CircledHolesHelp = 577, PrintLinesHelp = 578, PrintTextsHelp = 579;
constexpr uint16_t GetScreenColorsHelp = 580, BlackOnWhiteHelp = 581, WhiteOnBlackHelp = 582;
constexpr uint16_t OpaqueColorsHelp = 583;

// The number items' ranges, pointing at the equipment while the menus exist.
struct TPrintSettings {
    TIntSetting Dividend, Divisor, AX, AY, BX, BY, Increment, Reduction, Diameter;
};

// The object is static, so rows made from its members stay valid after the table functions have
// returned. Both table functions call this, and the second call assigns the same ranges and
// pointers again, which leaves the rows of the first intact.
TPrintSettings& Settings() {
    static TPrintSettings s;
    TPrinterEquipment& e = PrinterEquipment;
    // The initialisers follow the member order of TPrintSettings, so a new item must take the same
    // place in both lists. Increment may be negative, while Reduction and Diameter start at 0.
    s = {{{1, 1000}, &e.Dividend},         {{1, 1000}, &e.Divisor},
         {{-1000, 1000}, &e.SideAOffsetX}, {{-1000, 1000}, &e.SideAOffsetY},
         {{-1000, 1000}, &e.SideBOffsetX}, {{-1000, 1000}, &e.SideBOffsetY},
         {{-5000, 5000}, &e.Increment},    {{0, 1000}, &e.HoleReduction},
         {{0, 2000}, &e.HoleDiameter}};
    return s;
}

// Codes other than 1 are ignored, so hooks can pass on whatever they receive.
void Modified(int code) {
    if (code == 1) PrinterEquipment.MarkModified();
}

void SetAllColors(TColor layers, TColor background) {
    PrintColor.fill(layers);
    PrintBackground = background;
    PrinterEquipment.MarkModified();
}

// The layers take over the screen's colours, but the background becomes white whatever the screen
// shows, as paper is.
void GetScreenColors() {
    for (int n = 0; n < LayerCount; ++n)
        PrintColor[std::size_t(n)] = ScreenColors.Layers[n].Color;
    PrintBackground = 0xFFFFFF;
    PrinterEquipment.MarkModified();
}

// Condition of the two scale rows: a scale entered by hand counts while FitInPage is 0, since
// fitting works out its own.
bool NotFitted() {
    return PrinterEquipment.FitInPage == 0;
}

// Switching FitInPage changes the answer of NotFitted, so the open menus are refreshed after the
// change has been marked.
void RefreshOnChange(int code) {
    Modified(code);
    if (code == 1) RefreshMenus();
}

TMenuTable TransformationRows() {
    TPrinterEquipment& e = PrinterEquipment;
    TPrintSettings& s = Settings();
    TMenuTable rows = {
        {">Scale Dividend", ScaleDividendHelp, Number(s.Dividend), NotFitted},
        {"Scale >Divisor", ScaleDivisorHelp, Number(s.Divisor), NotFitted},
        {"Artwork >Rotation", RotationHelp, Choice(e.Rotation, OffOn)},
        {"Artwork >Mirroring|", ArtworkMirroringHelp, Choice(e.Mirroring, MirrorChoices)},
        {"Fit in >Page", FitInPageHelp, Choice(e.FitInPage, OffOn)},
        {">Window Only|", WindowOnlyHelp, Choice(e.WindowOnly, ">No|>Yes")},
    };
    // The side offsets are appended in the order AX, AY, BX, BY; the pointers lead into the static
    // settings, not into this function's locals.
    AddSideRows(rows, e, {&s.AX, &s.AY, &s.BX, &s.BY});
    return rows;
}

// The texts of the Holes choice stand in the order of phDisabled, phActual and phUnified, 0 to 2.
// The value picks the row that applies: 1 enables Reduction, 2 enables Diameter, and 0 neither.
TMenuTable OptionRows() {
    TPrinterEquipment& e = PrinterEquipment;
    TPrintSettings& s = Settings();
    return {
        {">Pads", PrintPadsHelp, Choice(e.PadsOutput, OutputChoices)},
        {">Increment (\xB5m)|", PrintIncrementHelp, Number(s.Increment)},
        {">Holes", PrintHolesHelp, Choice(e.PrintHoles, ">Disabled|>Actual|>Unified")},
        {">Reduction (\xB5m)", PrintHoleReductionHelp, Number(s.Reduction),
         [] { return PrinterEquipment.PrintHoles == phActual; }},
        {">Diameter (\xB5m)", PrintHoleDiameterHelp, Number(s.Diameter),
         [] { return PrinterEquipment.PrintHoles == phUnified; }},
        {">Circled Holes|", CircledHolesHelp, Choice(e.CircledHoles, OffOn)},
        {">Lines and Arcs", PrintLinesHelp, Choice(e.LinesOutput, OutputChoices)},
        {">Text Labels|", PrintTextsHelp, Choice(e.TextsOutput, OutputChoices)},
        {">Get Screen Colors", GetScreenColorsHelp, Command(GetScreenColors)},
        {"Set >Black on White", BlackOnWhiteHelp, Command([] { SetAllColors(0, 0xFFFFFF); })},
        {"Set >White on Black", WhiteOnBlackHelp, Command([] { SetAllColors(0xFFFFFF, 0); })},
        {">Opaque Colors", OpaqueColorsHelp, Choice(e.OpaqueColors, OffOn)},
    };
}

// Two columns: each layer's colour beside its side, the background last; the captions
// follow the layer pair and the copper range each time the menu opens.
TMenuKind LayerColors() {
    return [](const TMenuRow& row, TMenuEntry* next) {
        // Owned by the menu's hook, so it lives as long as the items that show its texts.
        auto c = std::make_shared<TLayerCaptions>(true);
        TMenuTable rows;
        // Each layer must add exactly two rows, colour then side, or the two columns fall out of
        // step for the layers after it.
        for (std::size_t n = 0; n < std::size_t(LayerCount); ++n) {
            rows.push_back(c->Row(c->Names[n], PrintLayerColorHelp, Color(PrintColor[n])));
            rows.push_back(
                c->Row(c->Marks[n], PrintSideHelp, Choice(LayerPrintSide[n], SideChoices)));
        }
        rows.push_back({"Back>ground", PrintLayerColorHelp, Color(PrintBackground)});
        // The captured pointer shares ownership of the captions. Code 0 does nothing in Modified,
        // so the hook can call it unconditionally.
        const TMenuAction hook = [c](int code) {
            if (code == 0) c->Rebuild();
            Modified(code);
        };
        return Columns(2, Submenu(rows, hook))(row, next);
    };
}

void WriteConfiguration() {
    bool ok = false;
    PrntMenu.ConfigFile.SaveAs(ok);
}

void ReadConfiguration() {
    bool ok = false, isNew = false;
    PrntMenu.ConfigFile.Open(ok, isNew);
}

} // namespace

// The transformation and option tables are made during this call, whereas LayerColors hands over a
// function that makes its rows when the item itself is built.
TSubMenu* BuildPrintMenu(std::string_view caption, uint16_t help, TMenuEntry* next) {
    TMenuEntry* items = BuildMenuItems({
        {">Read Configuration|", ReadPrinterConfigHelp, Command(ReadConfiguration)},
        {">Transformations", PrintTransformationsHelp,
         Submenu(TransformationRows(), RefreshOnChange)},
        {">Options", PrintOptionsHelp, Submenu(OptionRows(), Modified)},
        {">Layer Colors & Sides|", PrintLayersHelp, LayerColors()},
        {">Go !", PrintGoHelp, Command(PrintBoard)},
        {">Write Configuration", WritePrinterConfigHelp, Command(WriteConfiguration)},
    });
    return EquipmentMenu(caption, help, PrintMenuEnter, items, next);
}

void BindPrinterConfigBlocks() {
    BindConfigBlock(cbPrinterConfigName, ConfigString(PrntMenu.ConfigFile.Name, 256));
}

} // namespace pcb
