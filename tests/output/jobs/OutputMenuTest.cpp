/*
 * Drives the artwork and drill menus with scripted keys and checks their captions, help numbers,
 * enabled items and the effect of a choice on the equipment, files and messages. Execute holds the
 * test until the menu closes, so keys are pushed beforehand, and whatever must be read from an
 * open menu goes into a callback queued with app.Then, which also pushes the closing Escapes. The
 * fixture builds both menus before a test body loads a driver, so whatever depends on the driver
 * has to be worked out when they open. The equipments and AWDriver are shared state, which
 * ResetJob clears between the cases of one test.
 */
#include "output/jobs/AWMenu.h"
#include "output/print/PrntMenu.h"
#include "shell/panels/MenuSyst.h"
#include "shell/view/Layers.h"

#include "tests/output/jobs/JobTestSupport.h"
#include "tests/support/ViewerRun.h"
#include "tests/support/output/MenuItemsSupport.h"
#include "tests/support/shell/MenuFixture.h"

#include <memory>

namespace pcb::test {
namespace {

// Feeds the failure message of the line count check; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// Puts the job fixture on top of MenuTest, so that a test has the recording panel and the scratch
// folder beside the key queue and the idle script.
class OutputMenuTest : public TJobFixture<MenuTest> {
protected:
    // The captions of the items enabled in the innermost open menu, the menus opened and
    // closed by keys: Depth of them.
    std::vector<std::string> EnabledWhileOpen(TSubMenu& menu, int depth = 1) {
        // The depth must equal the number of menus open when the callback runs, the executed one
        // included: 1 for the artwork menu alone, 2 once a pushed 'o' has opened Options. With too
        // few Escapes a menu would stay open and Execute would go on waiting.
        std::vector<std::string> enabled;
        app.Idle(100);
        app.Then([&] {
            for (TMenuEntry* e : Items(*MenuSyst.OpenMenuChain))
                if (e->Enabled()) enabled.emplace_back(e->CaptionText);
            for (int i = 0; i < depth; ++i)
                keys.PushKey(EscKey);
        });
        menu.Execute();
        return enabled;
    }
    // The lines of the submenu the keys open, read while it is open.
    std::vector<std::string> LinesOf(TSubMenu& menu, std::initializer_list<TKeyCode> open) {
        // Two Escapes are fixed here, one for the submenu and one for the menu itself, so the
        // given keys must lead exactly one level down.
        std::vector<std::string> lines;
        Push(open);
        app.Idle(100);
        app.Then([&] {
            lines = MenuWindowLines(*MenuSyst.OpenMenuChain);
            keys.PushKey(EscKey);
            keys.PushKey(EscKey);
        });
        menu.Execute();
        return lines;
    }

    std::unique_ptr<TSubMenu> artwork{BuildArtworkMenu(">Artwork", ArtworkMenuHelp, nullptr)};
    std::unique_ptr<TSubMenu> drillMenu{BuildDrillMenu(">NC Drill", DrillMenuHelp, nullptr)};
};

// An expected string is a caption followed by its help number. The '>' stands before the letter
// that picks the item, which is why 'c' opens "Layer >Colors". A hex escape swallows every hex
// digit after it: \xB5 ends properly here because 'm' is not one, and a caption going on with a to
// f would need a split literal.
TEST_F(OutputMenuTest, ItemsInOrderWithTheirHelp) {
    CheckMenuTree(*artwork);
    CheckMenuTree(*drillMenu);
    EXPECT_EQ(
        Captions(*artwork),
        (std::vector<std::string>{
            ">Read Configuration 589", ">Load Driver| 590", ">Equipment Scaling 591",
            ">Transformations 599", ">Pad Tools\x07\xBB 608", "L>ine Tools\x07\xBB 609",
            ">Options 620", ">Driver Parameters\x07\xBB 633", ">Sides & Extensions\x07\xBB 635",
            "Layer >Colors|\x07\xBB 637", ">Go ! 641", ">Write Configuration 643"}));
    EXPECT_EQ(Captions(*drillMenu),
              (std::vector<std::string>{">Read Configuration 589", ">Load Driver| 590",
                                        ">Equipment Scaling 591", ">Transformations 645",
                                        ">Pad Tools\x07\xBB 648", ">Options 620",
                                        ">Driver Parameters\x07\xBB 633", ">File Extension| 652",
                                        ">Go ! 641", ">Write Configuration 643"}));
    // The index counts from 0 in the caption lists above, so 2 is Equipment Scaling in the artwork
    // menu. The cast is unchecked: the index must name an item that opens a submenu. An index past
    // the end throws from at().
    const auto sub = [](TSubMenu& m, int i) {
        return Captions(*static_cast<TSubMenu*>(Items(m).at(std::size_t(i))));
    };
    EXPECT_EQ(sub(*artwork, 2),
              (std::vector<std::string>{"Equipment Units >X ... 592", "Equipment Units >Y ... 593",
                                        "... per >Distance (mm)| 594", "M>inimum X (mm) 595",
                                        "Mi>nimum Y (mm) 596", ">Maximum X (mm) 597",
                                        "M>aximum Y (mm) 598"}));
    EXPECT_EQ(sub(*artwork, 3),
              (std::vector<std::string>{">Scale Dividend 600", "Scale >Divisor 601",
                                        "Artwork >Rotation 602", "Artwork >Mirroring| 603",
                                        ">Window Only| 605", "Side A Offset >X (mm) 606",
                                        "Side A Offset >Y (mm) 606", "Side >A Mirroring| 607",
                                        "Side B >Offset X (mm) 606", "Side B O>ffset Y (mm) 606",
                                        "Side >B Mirroring 607"}));
    EXPECT_EQ(sub(*artwork, 6),
              (std::vector<std::string>{
                  ">Optimize 621", ">Buffer Size| 622", ">Pads 623", ">Increment (\xB5m) 624",
                  ">+ Tolerance (\xB5m) 625", ">- Tolerance (\xB5m) 626", ">Round Pads Mode 627",
                  ">Square Pads Mode| 628", ">Hole in Pads 629", "R>eduction (\xB5m)| 630",
                  ">Lines and Arcs 631", ">Text Labels 632"}));
    EXPECT_EQ(sub(*drillMenu, 3),
              (std::vector<std::string>{">Scale Dividend 600", "Scale >Divisor 601",
                                        "Board >Rotation 602", "Board >Mirroring| 646",
                                        "Offset >X (mm) 647", "Offset >Y (mm) 647"}));
    EXPECT_EQ(
        sub(*drillMenu, 5),
        (std::vector<std::string>{">Optimize 621", ">Buffer Size| 622", ">Increment (\xB5m) 649",
                                  ">+ Tolerance (\xB5m) 650", ">- Tolerance (\xB5m) 651"}));
    // Each layer has a row of two cells, so layer n owns items 2n and 2n + 1. The two cells of a
    // row differ in their help number, as the first row shows.
    auto* sides = static_cast<TSubMenu*>(Items(*artwork)[8]);
    EXPECT_EQ(sides->Columns, 2);
    ASSERT_EQ(Items(*sides).size(), 2u * LayerCount);
    EXPECT_EQ(Items(*sides)[0]->Help, 636);
    EXPECT_EQ(Items(*sides)[1]->Help, 640);
}

// Compares the full list of enabled captions in menu order, so an item wrongly enabled fails the
// test just as a missing one does.
TEST_F(OutputMenuTest, ItemsAreEnabledByTheDriver) {
    struct Case {
        const char* driver; // none when empty
        std::vector<std::string> artwork, options;
    };
    const std::vector<std::string> noDriver = {">Read Configuration", ">Load Driver|"};
    const std::vector<std::string> always = {">Pads", ">Increment (\xB5m)", ">Lines and Arcs",
                                             ">Text Labels"};
    const std::vector<std::string> loaded = {">Read Configuration",
                                             ">Load Driver|",
                                             ">Equipment Scaling",
                                             ">Transformations",
                                             ">Options",
                                             ">Sides & Extensions\x07\xBB",
                                             ">Go !",
                                             ">Write Configuration"};
    // Works on a copy, so the base list stays as it is for the next case. Positions count the
    // entries already inserted: tools put in at 4 and 5 move Options to 6 and Sides to 7, so
    // Driver Parameters goes in at 7, between those two. Without the tools the same place is 5.
    auto with = [](std::vector<std::string> v, std::initializer_list<std::string> more,
                   std::size_t at) {
        v.insert(v.begin() + std::ptrdiff_t(at), more);
        return v;
    };
    const Case cases[] = {
        {"", noDriver, {}},
        {"RecVector",
         with(with(loaded, {">Pad Tools\x07\xBB", "L>ine Tools\x07\xBB"}, 4),
              {">Driver Parameters\x07\xBB"}, 7),
         {">Pads", ">Increment (\xB5m)", ">+ Tolerance (\xB5m)", ">- Tolerance (\xB5m)",
          ">Round Pads Mode", ">Square Pads Mode|", ">Lines and Arcs", ">Text Labels"}},
        {"RecAuto",
         with(loaded, {">Driver Parameters\x07\xBB"}, 5),
         {">Pads", ">Increment (\xB5m)", ">Hole in Pads", "R>eduction (\xB5m)|", ">Lines and Arcs",
          ">Text Labels"}},
        {"PbmFour",
         with(loaded, {"Layer >Colors|\x07\xBB"}, 6),
         {">Pads", ">Increment (\xB5m)", ">Hole in Pads", "R>eduction (\xB5m)|", ">Lines and Arcs",
          ">Text Labels"}},
        {"RecOptimise",
         with(with(loaded, {">Pad Tools\x07\xBB", "L>ine Tools\x07\xBB"}, 4),
              {">Driver Parameters\x07\xBB"}, 7),
         {">Optimize", ">Buffer Size|", ">Pads", ">Increment (\xB5m)", ">+ Tolerance (\xB5m)",
          ">- Tolerance (\xB5m)", ">Round Pads Mode", ">Square Pads Mode|", ">Lines and Arcs",
          ">Text Labels"}},
    };
    // The reset comes first in each round, so that the driver of the case before cannot enable
    // anything. An empty name loads nothing, and the options are then not looked at, because
    // Options itself is disabled without a driver.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        ResetJob();
        if (*c.driver) Load(ArtworkEquipment, c.driver);
        EXPECT_EQ(EnabledWhileOpen(*artwork), c.artwork);
        if (*c.driver) {
            // The key waits in the queue until Execute runs inside the helper, so Options is the
            // innermost menu when the callback reads it.
            Push({'o'});
            EXPECT_EQ(EnabledWhileOpen(*artwork, 2), c.options);
        }
    }
    // Go is no command without a driver: its letter does nothing.
    ResetJob();
    Push({'g', EscKey});
    artwork->Execute();
    EXPECT_TRUE(panel.Log.empty());
    EXPECT_TRUE(errors.shown.empty());
    // Opening the menu makes its equipment the current one even when no driver is loaded.
    EXPECT_EQ(AWDriver.CurrentEquipment, &ArtworkEquipment);
}

// A row has one cell per colour plane of the driver, so the number of expected cells also fixes
// the expected size of the whole table.
TEST_F(OutputMenuTest, LayerColorsNameThePatternsOfEachPlane) {
    struct Case {
        const char* driver;
        std::vector<std::string> layer9; // the cells of layer 9's row
    };
    const Case cases[] = {
        {"PbmOne", {"Black"}},
        {"PbmFour", {"Black (None)", "Black (None)", "Blue", "Black (None)"}},
        {"PbmCmyk", {"White (None)", "White (None)", "White (None)", "Black"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        ResetJob();
        Load(ArtworkEquipment, c.driver);
        const std::vector<std::string> lines = LinesOf(*artwork, {'c'});
        ASSERT_EQ(lines.size(), 1 + c.layer9.size() * LayerCount) << Joined(lines);
        EXPECT_NE(lines[0].find("Layer Colors"), std::string::npos);
        for (std::size_t i = 0; i < c.layer9.size(); ++i) {
            const std::string& cell = lines[1 + 9 * c.layer9.size() + i];
            EXPECT_TRUE(cell.ends_with(c.layer9[i])) << cell;
        }
    }
    // A change marks the configuration.
    ResetJob();
    Load(ArtworkEquipment, "PbmFour");
    // 'c' opens the colour table, Enter opens its first cell, Home and Enter take the first
    // choice, and the two Escapes close the table and the artwork menu.
    Push({'c', EnterKey, HomeKey, EnterKey, EscKey, EscKey});
    artwork->Execute();
    EXPECT_EQ(ArtworkEquipment.LayerPatterns[0][2], 0); // red in full
    EXPECT_TRUE(ArtworkEquipment.ConfigDocument.Modified());
}

TEST_F(OutputMenuTest, LayerCaptionsFollowTheConductiveLayersWhenTheMenuOpens) {
    Load(ArtworkEquipment, "RecVector");
    std::unique_ptr<TSubMenu> print{BuildPrintMenu(">Print", PrintMenuHelp, nullptr)};
    // The conductive range changes after the menus were built: other layers get the marks,
    // and their captions other lengths.
    FirstConductiveLayer = 3;
    LastConductiveLayer = 20;
    // The expected names and marks are made after the range has changed, so a menu that kept the
    // captions of its construction would not match them.
    TLayerNames names;
    BuildLayerNames(names, true);
    TLayerMarks marks;
    GetLayerSeparators(marks);
    struct Case {
        TSubMenu* menu;
        TKeyCode key;
        int item;     // the menu's layer submenu
        int nameCell; // the cell of each row that shows the layer's name
    };
    // The same check runs on both menus that show a table of layers, each reached by its own
    // letter.
    for (const Case& c : {Case{artwork.get(), 's', 8, 0}, Case{print.get(), 'l', 3, 0}}) {
        std::vector<std::string> captions;
        Push({c.key});
        app.Idle(100);
        app.Then([&] {
            for (TMenuEntry* e : Items(*MenuSyst.OpenMenuChain))
                captions.emplace_back(e->CaptionText);
            keys.PushKey(EscKey);
            keys.PushKey(EscKey);
        });
        c.menu->Execute();
        // Guards the indexing below, where cells 2n and 2n + 1 are the row of layer n: layer 3 is
        // read from captions 6 and 7. The loop stops before the last layer.
        ASSERT_GE(captions.size(), 2u * LayerCount);
        for (int n = 0; n < LayerCount - 1; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(captions[std::size_t(2 * n)], names[std::size_t(n)]);
            EXPECT_EQ(captions[std::size_t(2 * n + 1)], marks[std::size_t(n)]);
        }
    }
}

TEST_F(OutputMenuTest, ExtensionsAreTypedInUpperCase) {
    // 's' opens the table, the right arrow moves to the extension cell and Enter starts the input.
    // Ctrl+Y comes before the typing so that nothing of the old extension is left in front of the
    // new one. Two Escapes follow, for the table and for the menu.
    Load(ArtworkEquipment, "RecVector");
    // The second cell of the first row: layer 0's extension.
    Push({'s', RArrKey, EnterKey, CtrlBit | 'Y'});
    Type(".gbr");
    Push({EnterKey, EscKey, EscKey});
    artwork->Execute();
    EXPECT_EQ(ArtworkEquipment.LayerExtensions[0], ".GBR");
    EXPECT_TRUE(ArtworkEquipment.ConfigDocument.Modified());

    Load(DrillEquipment, "RecVector");
    // The drill extension is an item of the menu itself, so its letter starts the input at once
    // and one Escape is enough at the end.
    Push({'f', CtrlBit | 'Y'});
    Type("drl/x");
    Push({EnterKey, EscKey});
    drillMenu->Execute();
    // No dot is added either: what was typed without one is stored without one.
    EXPECT_EQ(DrillEquipment.DrillExtension, "DRLX"); // '/' is no extension character
    EXPECT_TRUE(DrillEquipment.ConfigDocument.Modified());
    EXPECT_EQ(AWDriver.CurrentEquipment, &DrillEquipment);
}

TEST_F(OutputMenuTest, TheViewerWritesNoOutputFiles) {
    // The object is named so that it lives to the end of the test and spans both Go commands.
    const TViewerRun viewer;
    Load(ArtworkEquipment, "RecVector");
    Load(DrillEquipment, "RecVector");
    // With elements on the board, the empty folder checked below cannot come from having nothing
    // to draw.
    DefineJobFixture(store);
    Push({'g', EscKey});
    artwork->Execute();
    Push({'g', EscKey});
    drillMenu->Execute();
    // One message for each of the two Go commands. The empty panel log shows that the refusal
    // comes before any question, busy text or closing message.
    EXPECT_EQ(ErrorTexts(),
              (std::vector<std::string>(2, "The viewer does not write output files")));
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(panel.Log.empty());
}

TEST_F(OutputMenuTest, EnteringCancelsThePendingOperation) {
    int cancelled = 0;
    // Counts the calls: opening either menu must cancel exactly once, even when it is left at once
    // with Escape, which makes 2 in all.
    AWDriver.CancelPendingOperation = [&] { ++cancelled; };
    Push({EscKey});
    artwork->Execute();
    EXPECT_EQ(AWDriver.CurrentEquipment, &ArtworkEquipment);
    Push({EscKey});
    drillMenu->Execute();
    EXPECT_EQ(AWDriver.CurrentEquipment, &DrillEquipment);
    EXPECT_EQ(cancelled, 2);
}

} // namespace
} // namespace pcb::test
