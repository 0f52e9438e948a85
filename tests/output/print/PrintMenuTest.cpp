/*
 * Builds the Print menu and checks its captions, help numbers, enabling rules and the effect of
 * running its commands. Each test gets a freshly built tree and finds entries by position, so a
 * new or moved item shifts the indices used here. Entries act on the global print settings: a test
 * either changes those and then queries an entry, or executes an entry and then looks at the
 * settings.
 */
#include "shell/panels/MenuSyst.h"

#include "tests/support/output/MenuItemsSupport.h"
#include "tests/support/output/PrintTestSupport.h"

#include <memory>

namespace pcb::test {
namespace {

class PrintMenuTest : public PrintTest {
protected:
    std::unique_ptr<TSubMenu> menu{BuildPrintMenu(">Print", PrintMenuHelp, nullptr)};
    // The cast is unchecked, so i must name an entry that opens a submenu, such as 1, 2 or 3 here.
    TSubMenu& Sub(int i) { return *static_cast<TSubMenu*>(Items(*menu).at(std::size_t(i))); }
};

TEST_F(PrintMenuTest, ItemsInOrderWithTheirHelp) {
    EXPECT_EQ(Captions(*menu),
              (std::vector<std::string>{">Read Configuration| 569", ">Transformations 570",
                                        ">Options 571", ">Layer Colors & Sides| 584", ">Go ! 586",
                                        ">Write Configuration 587"}));
    EXPECT_EQ(Captions(Sub(1)),
              (std::vector<std::string>{">Scale Dividend 600", "Scale >Divisor 601",
                                        "Artwork >Rotation 602", "Artwork >Mirroring| 603",
                                        "Fit in >Page 604", ">Window Only| 605",
                                        "Side A Offset >X (mm) 606", "Side A Offset >Y (mm) 606",
                                        "Side >A Mirroring| 607", "Side B >Offset X (mm) 606",
                                        "Side B O>ffset Y (mm) 606", "Side >B Mirroring 607"}));
    // In "\xB5m" the hex escape ends at m, which is not a hex digit. That leaves the single byte
    // B5, the micro sign in Latin-1.
    EXPECT_EQ(Captions(Sub(2)),
              (std::vector<std::string>{
                  ">Pads 572", ">Increment (\xB5m)| 573", ">Holes 574", ">Reduction (\xB5m) 575",
                  ">Diameter (\xB5m) 576", ">Circled Holes| 577", ">Lines and Arcs 578",
                  ">Text Labels| 579", ">Get Screen Colors 580", "Set >Black on White 581",
                  "Set >White on Black 582", ">Opaque Colors 583"}));
    const std::vector<TMenuEntry*> layers = Items(Sub(3));
    // Layer n has its colour at index 2n and its side at 2n + 1; the background comes last,
    // without a side.
    ASSERT_EQ(layers.size(), 2u * LayerCount + 1);
    EXPECT_EQ(Sub(3).Columns, 2);
    EXPECT_EQ(layers.back()->CaptionText, "Back>ground");
    EXPECT_EQ(layers[1]->Help, PrintSideHelp);
    EXPECT_EQ(layers[0]->Help, PrintLayerColorHelp);
    // The last layer's name and mark end in a separator.
    EXPECT_TRUE(layers[2 * LayerCount - 2]->CaptionText.ends_with("|"));
    EXPECT_TRUE(layers[2 * LayerCount - 1]->CaptionText.ends_with("|"));
}

TEST_F(PrintMenuTest, NumbersAreEnabledByTheirRules) {
    const auto transformations = Items(Sub(1));
    const auto options = Items(Sub(2));
    struct Case {
        uint8_t fit, holes;
        bool scale, reduction, diameter;
    };
    // Scaling by hand is open only while fitting is off. Reduction goes with actual holes and
    // Diameter with unified ones, so disabled holes leave neither.
    const Case cases[] = {{0, phActual, true, true, false},
                          {1, phUnified, false, false, true},
                          {0, phDisabled, true, false, false}};
    for (const Case& c : cases) {
        // The menu is not rebuilt between cases, so Enabled has to consult the settings at each
        // call.
        PrinterEquipment.FitInPage = c.fit;
        PrinterEquipment.PrintHoles = c.holes;
        EXPECT_EQ(transformations[0]->Enabled(), c.scale);
        EXPECT_EQ(transformations[1]->Enabled(), c.scale);
        EXPECT_EQ(options[3]->Enabled(), c.reduction);
        EXPECT_EQ(options[4]->Enabled(), c.diameter);
    }
}

TEST_F(PrintMenuTest, ColourCommandsSetEveryLayerAndMarkModified) {
    const auto options = Items(Sub(2));
    options[10]->Execute(); // white on black
    EXPECT_EQ(PrintColor[0], 0xFFFFFFu);
    EXPECT_EQ(PrintColor[23], 0xFFFFFFu);
    EXPECT_EQ(PrintBackground, 0u);
    EXPECT_TRUE(PrntMenu.ConfigFile.Modified());
    // Running the opposite command next shows that it replaces colours already set, and the
    // background with them.
    options[9]->Execute(); // black on white
    EXPECT_EQ(PrintColor[5], 0u);
    EXPECT_EQ(PrintBackground, 0xFFFFFFu);
}

TEST_F(PrintMenuTest, EnteringMakesThePrinterTheCurrentEquipment) {
    int cancelled = 0;
    AWDriver.CancelPendingOperation = [&] { ++cancelled; };
    PrintMenuEnter();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(AWDriver.CurrentEquipment, &PrinterEquipment);
}

} // namespace
} // namespace pcb::test
