/*
 * Builds the menu for printing the board and ties its items to the global PrinterEquipment, the
 * print colours and the printer configuration file. As in the other equipment menus, items are
 * chained from the last to the first. The submenu hooks mark the configuration as modified, and
 * rules that read the equipment at each call decide which number items apply to the present
 * choices.
 */
#include "output/EquipMenus.h"
#include "output/PrntMenu.h"
#include "shell/app/Config.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuSyst.h"

#include <memory>

namespace pcb {

namespace {

// The number items' ranges, pointing at the equipment while the menus exist.
struct TPrintSettings {
    TIntSetting Dividend, Divisor, AX, AY, BX, BY, Increment, Reduction, Diameter;
};

// The object is static, so its address stays the same, and each call fills it again with the same
// ranges and pointers. The initialisers are positional and must follow the order of the members.
TPrintSettings& Settings() {
    static TPrintSettings s;
    TPrinterEquipment& e = PrinterEquipment;
    s = {{{1, 1000}, &e.Dividend},         {{1, 1000}, &e.Divisor},
         {{-1000, 1000}, &e.SideAOffsetX}, {{-1000, 1000}, &e.SideAOffsetY},
         {{-1000, 1000}, &e.SideBOffsetX}, {{-1000, 1000}, &e.SideBOffsetY},
         {{-5000, 5000}, &e.Increment},    {{0, 1000}, &e.HoleReduction},
         {{0, 2000}, &e.HoleDiameter}};
    return s;
}

void Modified(int code) {
    if (code == 1) PrinterEquipment.MarkModified();
}

// The mark is set here too, so the colour change is recorded whatever menu the command is called
// from.
void SetAllColors(TColor layers, TColor background) {
    PrintColor.fill(layers);
    PrintBackground = background;
    PrinterEquipment.MarkModified();
}

void GetScreenColors() {
    for (int n = 0; n < LayerCount; ++n)
        PrintColor[std::size_t(n)] = ScreenColors.Layers[n].Color;
    // The screen's background is not taken over. Printing starts from white, the same value that
    // Set Black on White uses.
    PrintBackground = 0xFFFFFF;
    PrinterEquipment.MarkModified();
}

TSubMenu* Transformations(TMenuEntry* next) {
    TPrinterEquipment& e = PrinterEquipment;
    TPrintSettings& s = Settings();
    // Fitting to the page makes the scale factors irrelevant, so the two scale items apply just
    // while FitInPage is 0.
    auto notFitted = [] { return PrinterEquipment.FitInPage == 0; };
    TMenuEntry* items = SideItems(e, {&s.AX, &s.AY, &s.BX, &s.BY}, nullptr);
    items = new TMenuChoice(">Window Only|", 605, e.WindowOnly, ">No|>Yes", items);
    items = new TMenuChoice("Fit in >Page", 604, e.FitInPage, OffOn, items);
    items = new TMenuChoice("Artwork >Mirroring|", 603, e.Mirroring, MirrorChoices, items);
    items = new TMenuChoice("Artwork >Rotation", 602, e.Rotation, OffOn, items);
    items = new TRuled<TMenuNumber>(notFitted, "Scale >Divisor", uint16_t(601), s.Divisor, items);
    items = new TRuled<TMenuNumber>(notFitted, ">Scale Dividend", uint16_t(600), s.Dividend, items);
    return new TSubMenu(
        ">Transformations", PrintTransformationsHelp,
        [](int code) {
            Modified(code);
            // Changing Fit in Page alters the rule of the scale items, so the menus are refreshed
            // to show their new state.
            if (code == 1) RefreshMenus();
        },
        items, next);
}

TSubMenu* Options(TMenuEntry* next) {
    TPrinterEquipment& e = PrinterEquipment;
    TPrintSettings& s = Settings();
    TMenuEntry* items = new TMenuChoice(">Opaque Colors", 583, e.OpaqueColors, OffOn, nullptr);
    // The layer colour comes first and the background second, so white on black is 0xFFFFFF, 0.
    items = new TMenuCommand(
        "Set >White on Black", 582, [] { SetAllColors(0xFFFFFF, 0); }, items);
    items = new TMenuCommand(
        "Set >Black on White", 581, [] { SetAllColors(0, 0xFFFFFF); }, items);
    items = new TMenuCommand(">Get Screen Colors", 580, GetScreenColors, items);
    items = new TMenuChoice(">Text Labels|", 579, e.TextsOutput, OutputChoices, items);
    items = new TMenuChoice(">Lines and Arcs", 578, e.LinesOutput, OutputChoices, items);
    items = new TMenuChoice(">Circled Holes|", 577, e.CircledHoles, OffOn, items);
    // Diameter applies when all holes are printed at one size, Reduction when they keep their
    // actual size. At most one of the two items is available, and neither is when holes are
    // disabled.
    items = new TRuled<TMenuNumber>([] { return PrinterEquipment.PrintHoles == phUnified; },
                                    ">Diameter (\xB5m)", uint16_t(576), s.Diameter, items);
    items = new TRuled<TMenuNumber>([] { return PrinterEquipment.PrintHoles == phActual; },
                                    ">Reduction (\xB5m)", uint16_t(575), s.Reduction, items);
    // The order of the texts must match the values of the ph constants that the two rules compare
    // with.
    items = new TMenuChoice(">Holes", 574, e.PrintHoles, ">Disabled|>Actual|>Unified", items);
    items = new TMenuNumber(">Increment (\xB5m)|", 573, s.Increment, items);
    items = new TMenuChoice(">Pads", 572, e.PadsOutput, OutputChoices, items);
    return new TSubMenu(">Options", PrintOptionsHelp, Modified, items, next);
}

TSubMenu* LayerColors(TMenuEntry* next) {
    // Owned by the menu's hook, so it lives as long as the items that show its texts.
    auto c = std::make_shared<TLayerCaptions>(true);
    // The background is made first and therefore ends the menu, after the colour and side of the
    // last layer.
    TMenuEntry* items =
        new TMenuColor("Back>ground", PrintLayerColorHelp, PrintBackground, nullptr);
    for (std::size_t n = LayerCount; n-- > 0;) {
        items = c->Show(
            new TMenuChoice(c->Marks[n], PrintSideHelp, LayerPrintSide[n], SideChoices, items),
            c->Marks[n]);
        // The colour is put in front of the side just made, so each layer contributes a colour and
        // side pair for the two columns.
        items = c->Show(new TMenuColor(c->Names[n], PrintLayerColorHelp, PrintColor[n], items),
                        c->Names[n]);
    }
    auto* menu = new TSubMenu(
        ">Layer Colors & Sides|", PrintLayersHelp,
        [c](int code) {
            // Code 0 refreshes the captions and then passes through Modified without effect, as
            // that reacts to code 1 alone.
            if (code == 0) c->Rebuild();
            Modified(code);
        },
        items, next);
    menu->Columns = 2;
    return menu;
}

} // namespace

// The order is again reversed: Write Configuration is made first and comes last. No item here
// waits for a loaded driver, unlike in the artwork and drill menus.
TSubMenu* BuildPrintMenu(std::string_view caption, uint16_t help, TMenuEntry* next) {
    TMenuEntry* items = new TMenuCommand(
        ">Write Configuration", WritePrinterConfigHelp,
        [] {
            // SaveAs needs a flag to report through, but nothing follows here that depends on it.
            // The same goes for both flags of Open below.
            bool ok = false;
            PrntMenu.ConfigFile.SaveAs(ok);
        },
        nullptr);
    items = new TMenuCommand(">Go !", PrintGoHelp, PrintBoard, items);
    items = LayerColors(items);
    items = Options(items);
    items = Transformations(items);
    items = new TMenuCommand(
        ">Read Configuration|", ReadPrinterConfigHelp,
        [] {
            bool ok = false, isNew = false;
            PrntMenu.ConfigFile.Open(ok, isNew);
        },
        items);
    return EquipmentMenu(caption, help, PrintMenuEnter, items, next);
}

void BindPrinterConfigBlocks() {
    // The name of the configuration file is all that is bound here, not the print settings
    // themselves.
    BindConfigBlock(cbPrinterConfigName, ConfigString(PrntMenu.ConfigFile.Name, 256));
}

} // namespace pcb
