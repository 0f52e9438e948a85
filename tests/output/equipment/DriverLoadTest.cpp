/*
 * Loads drivers into the artwork and drill equipments and checks what is left in them. Failed
 * loads must leave no driver, one error and no pointer into a library; good ones give a copied
 * descriptor, entry points, a tool list, colour planes and options the driver supports. The later
 * tests go through the commands around loading: the question about unsaved changes, the file
 * dialog, entering a menu and saving both configurations. The equipments are global objects, as
 * are the current-equipment pointers the menus move.
 */
#include "tests/support/output/EquipmentTestSupport.h"

#include "board/fileio/FileIO.h"

#include <cstring>

namespace pcb::test {
namespace {

using DriverLoadTest = EquipmentTest;

// Each library here fails at a different stage: not found, found but not loadable, or loaded and
// then refused for its entry points or descriptor. The message and the help number tell the stages
// apart.
TEST_F(DriverLoadTest, LibrariesThatCannotServeLeaveNoDriver) {
    TempDir dir;
    WriteFile(dir / "Text.so", "not a library\n");
    // A driver cut short, which the loader would map past the file's end.
    WriteFile(dir / "Cut.so",
              ReadFile(std::string(PCB_PROGRAM_DIR) + "/Inkpage.so").substr(0, 20000));
    struct Case {
        std::string path;
        const char* message;
        uint16_t help;
    };
    // The cases keep bare pointers into these two strings, so the strings must be declared first
    // and stay unchanged while the cases are used.
    const std::string improper = "Improper DLL driver",
                      missing = "Missing entry point in the DLL driver";
    // Code 2 stands for a path that does not exist. Code 8 covers things that exist but are no
    // usable library: a folder, a text file and a truncated driver.
    const Case cases[] = {
        {dir / "Missing.so", "Cannot load DLL driver (Error code 2)", CannotLoadHelp},
        {dir.Path(), "Cannot load DLL driver (Error code 8)", CannotLoadHelp},
        {dir / "Text.so", "Cannot load DLL driver (Error code 8)", CannotLoadHelp},
        {dir / "Cut.so", "Cannot load DLL driver (Error code 8)", CannotLoadHelp},
        {PluginPath("BadNoClose"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadNoFlash"), missing.c_str(), MissingEntryHelp},
        {PluginPath("BadNoArc"), missing.c_str(), MissingEntryHelp},
        {PluginPath("BadColors"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr1"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr2"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr3"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr4"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr5"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr6"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr7"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr8"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr9"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr10"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr11"), improper.c_str(), ImproperDriverHelp},
        {PluginPath("BadDescr12"), improper.c_str(), ImproperDriverHelp},
    };
    TArtworkEquipment& eq = ArtworkEquipment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A working driver first: a failed load takes it away as well.
        Load(eq, "RecVector");
        ASSERT_TRUE(eq.IsLoaded());
        // Cleared after the good load, so the single error and the single busy message counted
        // below belong to the failing one.
        errors.shown.clear();
        questions.busy.clear();
        eq.DriverPath = c.path;
        eq.LoadDriver();
        EXPECT_FALSE(eq.IsLoaded());
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, c.message);
        EXPECT_EQ(errors.shown[0].help, c.help);
        EXPECT_EQ(questions.busy, std::vector<std::string>{"Loading DLL driver . . . "});
        // The busy message must be taken down on the failing path as well; a depth of 0 shows that
        // each one shown was ended.
        EXPECT_EQ(questions.busyDepth, 0);
        // Nothing points into a library any more.
        EXPECT_EQ(eq.Entries.GetDescrPtr440, nullptr);
        // Entry points and the aperture pointers in the copied descriptor lead into the driver's
        // memory. Once the library is released they would dangle, so they have to be null.
        EXPECT_EQ(eq.Entries.CloseEquip, nullptr);
        EXPECT_EQ(+eq.Descr.Apertures, nullptr);
        EXPECT_EQ(+eq.Descr.PredefinedApertures, nullptr);
        // Asking for a name without a table gives an empty string instead of reading through the
        // null pointer.
        EXPECT_EQ(eq.ApertureName(0), "");
    }
}

TEST_F(DriverLoadTest, ANamedDriverComesOnlyFromTheProgramsFolder) {
    std::string dir;
    ProgramDir(dir);
    // Names with a path in them, the parent folder and the empty name are refused before a load is
    // tried, so no busy message appears. The driver loaded beforehand is gone all the same.
    for (const char* name : {"../bin/Inkpage", "/tmp/Inkpage", "..", ""}) {
        SCOPED_TRACE(name);
        Load(ArtworkEquipment, "RecVector");
        errors.shown.clear();
        questions.busy.clear();
        ArtworkEquipment.LoadNamedDriver(name);
        EXPECT_FALSE(ArtworkEquipment.IsLoaded());
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Cannot load DLL driver (Error code 2)"});
        EXPECT_TRUE(questions.busy.empty()); // nothing was looked for
    }
    errors.shown.clear();
    // A plain name passes and is turned into a path, folder plus name plus .so. This file does not
    // exist, so the error is the same as above, but one busy message shows that the load was
    // tried.
    ArtworkEquipment.LoadNamedDriver("Plotix");
    // The name is appended directly, so ProgramDir has to deliver the folder with its closing
    // separator.
    EXPECT_EQ(ArtworkEquipment.DriverPath, dir + "Plotix.so");
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Cannot load DLL driver (Error code 2)"});
    EXPECT_EQ(questions.busy.size(), 1u);
}

TEST_F(DriverLoadTest, ColourPlanesFromGetColorsOrOneBlackPlane) {
    TArtworkEquipment& eq = ArtworkEquipment;
    Load(eq, "RecBitmap");
    ASSERT_TRUE(eq.IsLoaded());
    // This is the highest index and not the number of planes: 3 goes with the four letters BGRI, 0
    // with the single K.
    EXPECT_EQ(eq.HighestPlane, 3);
    EXPECT_EQ(eq.PlaneLetters, "BGRI");
    EXPECT_NE(eq.Entries.OutputBitmap, nullptr);
    // A bitmap driver counts as loaded without DrawLine, so code that draws must not take this
    // entry point for granted.
    EXPECT_EQ(eq.Entries.DrawLine, nullptr);
    // Loaded over the bitmap driver without unloading it first, so its four planes must be
    // replaced and not kept.
    Load(eq, "RecVector");
    ASSERT_TRUE(eq.IsLoaded());
    EXPECT_EQ(eq.HighestPlane, 0);
    EXPECT_EQ(eq.PlaneLetters, "K");
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(DriverLoadTest, TheDescriptorIsCopiedWholeAndTheToolListBuilt) {
    TArtworkEquipment& eq = ArtworkEquipment;
    const TDriverLog log(PluginPath("RecVector"));
    Load(eq, "RecVector");
    ASSERT_TRUE(eq.IsLoaded());
    const TDriverDescr* driver = eq.Entries.GetDescrPtr440();
    // The bytes are equal including the pointers, so the equipment and the driver refer to the
    // same aperture table after loading.
    EXPECT_EQ(std::memcmp(&eq.Descr, driver, sizeof(TDriverDescr)), 0);
    // The size is odd although the descriptor holds pointers, so it has no padding. Driver and
    // program must agree on this layout byte for byte.
    EXPECT_EQ(sizeof eq.Descr, 103u);
    EXPECT_EQ(eq.Descr.ShortName.View(), "Recorder");
    EXPECT_EQ(+eq.Descr.ApertureCount, 3);
    EXPECT_EQ(eq.ApertureName(0), "- >Rejected -");
    EXPECT_EQ(eq.ApertureName(1), "Round 500");
    // Round and square apertures of a tool list are as high as they are wide.
    EXPECT_EQ(+eq.ApertureAt(1)->Height, 500);
    EXPECT_EQ(+eq.ApertureAt(2)->Height, 1000);
    EXPECT_EQ(+eq.ApertureAt(3)->Height, 1);
    // The count is 3, so 3 is the last valid index and the next one gives null.
    EXPECT_EQ(eq.ApertureAt(4), nullptr);
    EXPECT_NE(eq.Entries.DrawArc, nullptr);
    EXPECT_TRUE(eq.UsesToolList());
}

// Loading clears an option the new driver lacks and leaves a supported one as it was. Holes in
// pads and the reduction go together: both stay, 1 and 100, or both become 0.
TEST_F(DriverLoadTest, UnsupportedOptionsAreCleared) {
    struct Case {
        const char* driver;
        uint8_t optimize, windowOnly, holes;
        int32_t reduction;
    };
    const Case cases[] = {
        {"RecVector", 0, 0, 0, 0}, {"RecOptimise", 1, 0, 0, 0}, {"RecWindow", 0, 1, 0, 0},
        {"RecAuto", 0, 0, 1, 100}, {"RecBitmap", 0, 1, 1, 100},
    };
    TArtworkEquipment& eq = ArtworkEquipment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        // Options cleared for one driver stay cleared, so each case has to start from the defaults
        // again, or the next driver would seem not to support them.
        eq.SetDefaults();
        // Set by hand so that a 0 after loading shows that it was cleared.
        eq.WindowOnly = 1;
        Load(eq, c.driver);
        ASSERT_TRUE(eq.IsLoaded());
        EXPECT_EQ(eq.Optimize, c.optimize);
        EXPECT_EQ(eq.WindowOnly, c.windowOnly);
        EXPECT_EQ(eq.HoleInPads, c.holes);
        EXPECT_EQ(eq.Reduction, c.reduction);
    }
    // Automatic numbering starts with the rejected entry only.
    Load(eq, "RecAuto");
    EXPECT_EQ(+eq.Descr.ApertureCount, 1);
    EXPECT_FALSE(eq.UsesToolList());
}

TEST_F(DriverLoadTest, TheProgramsDriversLoadAsSpecified) {
    TArtworkEquipment& art = ArtworkEquipment;
    art.DriverPath = ProgramPlugin("Inkpage");
    art.LoadDriver();
    // The text is evaluated when the assertion fails, so at(0) is not reached after a successful
    // load with no error.
    ASSERT_TRUE(art.IsLoaded()) << ErrorTexts().at(0);
    EXPECT_EQ(art.Descr.ShortName.View(), "Inkpage");
    EXPECT_EQ(+art.Descr.ParamCount, 29);
    EXPECT_NE(art.Entries.DrawArc, nullptr);
    EXPECT_NE(art.Entries.FlashPad, nullptr);
    EXPECT_EQ(art.Entries.GetColors, nullptr);
    EXPECT_EQ(art.PlaneLetters, "K");
    EXPECT_EQ(+art.Descr.ApertureCount, 1); // automatic numbering
    EXPECT_EQ(art.ApertureName(0), "- >Rejected -");
    EXPECT_EQ(art.Optimize, 0);
    EXPECT_EQ(art.HoleInPads, 0);

    TDrillEquipment& drill = DrillEquipment;
    drill.DriverPath = ProgramPlugin("Holetape");
    drill.LoadDriver();
    ASSERT_TRUE(drill.IsLoaded());
    EXPECT_EQ(drill.Descr.ShortName.View(), "Holetape");
    EXPECT_EQ(+drill.Descr.ParamCount, 9);
    EXPECT_NE(drill.Entries.DrillHole, nullptr);
    EXPECT_EQ(+drill.Descr.ApertureCount, 14);
    EXPECT_EQ(drill.Optimize, 1);
    for (int i = 1; i <= 14; ++i) {
        const TAperture& a = *drill.ApertureAt(i);
        // The predefined list counts from 0 and the tool table from 1, after the rejected entry,
        // hence the index one lower.
        const TAperture& predefined = drill.Descr.PredefinedApertures[i - 1];
        EXPECT_EQ(a.Name.View(), predefined.Name.View());
        EXPECT_EQ(+a.Width, +predefined.Width);
        // Shapes up to ApertureRectangle take their width as height whatever the predefined entry
        // says; the others keep the height given there.
        EXPECT_EQ(+a.Height, +(a.Shape <= ApertureRectangle ? a.Width : predefined.Height));
    }
    EXPECT_TRUE(errors.shown.empty());
    // Holetape has no vector entry points, so it is no artwork driver.
    art.DriverPath = ProgramPlugin("Holetape");
    // The library itself loads, since the drill is using it. What refuses it here is the set of
    // entry points that artwork needs.
    art.LoadDriver();
    EXPECT_FALSE(art.IsLoaded());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Missing entry point in the DLL driver"});
}

TEST_F(DriverLoadTest, ALibraryInBothEquipmentsStaysUntilBothReleaseIt) {
    Load(ArtworkEquipment, "RecNul");
    Load(DrillEquipment, "RecNul");
    ASSERT_TRUE(ArtworkEquipment.IsLoaded() && DrillEquipment.IsLoaded());
    // Both equipments hold the same library. If the first release unmapped it, the call through
    // the drill's entry point below would jump into memory that is gone.
    ArtworkEquipment.UnloadDriver();
    EXPECT_FALSE(ArtworkEquipment.IsLoaded());
    // The drill's copy still works: its descriptor and its table are alive.
    EXPECT_EQ(DrillEquipment.Entries.GetDescrPtr440()->ShortName.View(), "Recorder");
    EXPECT_EQ(DrillEquipment.ApertureName(0), "- >Rejected -");
    EXPECT_EQ(DrillEquipment.Descr.DefaultExt.View(), "NUL");
}

TEST_F(DriverLoadTest, LoadDriverCommandAsksFirstAndTakesTheDriversDefaults) {
    ScriptedDialogs dialogs;
    TDrillEquipment& eq = DrillEquipment;
    eq.ConfigDocument.ModifiedFlag = true;
    // Cancel must stop the command before the dialog opens, and leave the changes marked as
    // unsaved.
    questions.answers = {ansCancel};
    eq.LoadDriverCommand();
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_TRUE(eq.ConfigDocument.ModifiedFlag);

    questions.answers = {ansNo};
    dialogs.Choose(PluginPath("RecNul"));
    // A value that differs from the default, so the 1 after loading shows that the settings were
    // reset.
    eq.Dividend = 7;
    eq.LoadDriverCommand();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].Title, " Enter driver name: ");
    EXPECT_EQ(dialogs.requests[0].HelpContext, DriverNameHelp);
    EXPECT_EQ(dialogs.requests[0].Filter, "Dynamic Link Libraries (*.so)|*.so");
    EXPECT_EQ(dialogs.requests[0].FileName, "Holetape.so");
    ASSERT_TRUE(eq.IsLoaded());
    EXPECT_EQ(eq.DriverPath, PluginPath("RecNul"));
    EXPECT_FALSE(eq.ConfigDocument.ModifiedFlag);
    // The configuration is named after the short name in the driver's descriptor, Recorder, and
    // not after the file RecNul.
    EXPECT_EQ(eq.ConfigDocument.Name, "Recorder.Cfg");
    EXPECT_EQ(eq.Dividend, 1);
    EXPECT_EQ(eq.DrillExtension, "NUL");

    // A cancelled dialog keeps the driver.
    dialogs.Cancel();
    // The flag is clear by now, so no answer is queued for the question about changes; the dialog
    // alone decides.
    eq.LoadDriverCommand();
    EXPECT_TRUE(eq.IsLoaded());
}

TEST_F(DriverLoadTest, DefaultExtensionsFollowTheDriver) {
    EXPECT_EQ(ArtworkEquipment.LayerExtensions[12], ".L12");
    EXPECT_EQ(DrillEquipment.DrillExtension, ".Drl");
    Load(ArtworkEquipment, "RecVector");
    // Loading is followed by this call, which replaces the extensions numbered by layer with the
    // one extension of the driver.
    ArtworkEquipment.SetDefaultExtensions();
    EXPECT_EQ(ArtworkEquipment.LayerExtensions[0], ".Rec");
    EXPECT_EQ(ArtworkEquipment.LayerExtensions[23], ".Rec");
}

TEST_F(DriverLoadTest, TheCurrentEquipmentGivesTheTextMacrosTheirScale) {
    ArtworkEquipment.Dividend = 3;
    ArtworkMenuEnter();
    EXPECT_EQ(AWDriver.CurrentEquipment, &ArtworkEquipment);
    EXPECT_EQ(SpecText.CurrentEquipment->ScaleDividend(), 3);
    int cancelled = 0;
    // Installed after the artwork menu was entered, so the count of 1 comes from the change to the
    // drill menu alone.
    AWDriver.CancelPendingOperation = [&cancelled] { ++cancelled; };
    DrillMenuEnter();
    EXPECT_EQ(SpecText.CurrentEquipment, &DrillEquipment);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(DriverLoadTest, SavingTheConfigurationsStopsAtCancel) {
    ArtworkEquipment.ConfigDocument.ModifiedFlag = true;
    DrillEquipment.ConfigDocument.ModifiedFlag = true;
    questions.answers = {ansCancel};
    // The artwork is asked about first. Cancel there ends the run, so the drill is not asked about
    // and the artwork stays the current equipment.
    EXPECT_FALSE(SaveOutputConfigsIfChanged());
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(AWDriver.CurrentEquipment, &ArtworkEquipment);
    questions.answers = {ansNo, ansNo};
    EXPECT_TRUE(SaveOutputConfigsIfChanged());
    // The list of questions was not cleared: one from the cancelled run and two from this one make
    // 3.
    EXPECT_EQ(questions.asked.size(), 3u);
    EXPECT_EQ(AWDriver.CurrentEquipment, &DrillEquipment);
}

} // namespace
} // namespace pcb::test
