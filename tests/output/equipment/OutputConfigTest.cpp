/*
 * Writes the settings of the artwork and drill equipment to configuration files, reads them back
 * through the same ConfigDocument, and compares values and whole files. A Python script serves as
 * a second reader, so an error that writer and reader share would still show. The equipment
 * objects are globals: ResetAllModules between a write and a read makes sure that the values
 * checked afterwards came from the file. Other tests feed damaged files, or answer dialogs and
 * questions from a script, and check what the equipment, its driver and its document keep.
 * Messages gather in errors.shown, so a test that counts them clears the list first or starts with
 * it empty.
 */
#include "board/fileio/Parser.h"

#include "board/base/ModuleReset.h"
#include "tests/support/output/EquipmentTestSupport.h"

#include <cstdio>
#include <memory>

namespace pcb::test {
namespace {

// The program's folder holds the drivers the configurations name (see tests/CMakeLists.txt):
// Inkpage, Holetape, Recorder (the tool-list recorder) and Pbm (the four-plane bitmap).
class OutputConfigTest : public EquipmentTest {
protected:
    // Points the document at the new file and leaves it there, so a test that depends on
    // ConfigDocument.Name must set it again afterwards. The bytes returned let two writes be
    // compared as strings.
    std::string Write(TDriverEquipment& eq, const std::string& name) {
        eq.ConfigDocument.Name = dir / name;
        bool ok = false;
        eq.ConfigDocument.Write(ok);
        EXPECT_TRUE(ok) << name;
        return ReadFile(dir / name);
    }
    // Reports failure through its result alone and leaves the messages in errors.shown. The
    // document keeps the name given here even when the read fails.
    bool Read(TDriverEquipment& eq, const std::string& name) {
        bool ok = false, isNew = false;
        eq.ConfigDocument.ReadNamed(dir / name, ok, isNew);
        return ok;
    }
    // The text goes to in.Cfg, which the next call overwrites, and the document is named in.Cfg
    // afterwards.
    bool ReadText(TDriverEquipment& eq, const std::string& text) {
        WriteFile(dir / "in.Cfg", text);
        return Read(eq, "in.Cfg");
    }
    // The lines the outside reader finds: "<section> <line> <values>".
    std::vector<std::string> Outside(const std::string& name) {
        const std::string command = "python3 " + std::string(PCB_SOURCE_DIR) +
                                    "/tests/output/read_config.py " + (dir / name);
        std::vector<std::string> lines;
        FILE* pipe = popen(command.c_str(), "r");
        // An empty list makes the expectations that look for a line fail, so a script that could
        // not be started does not go unnoticed there.
        if (!pipe) return lines;
        char buf[1024];
        while (fgets(buf, sizeof buf, pipe)) {
            std::string line = buf;
            // Has compares with text that has no line end. A last line that lacks one is kept as
            // it is.
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        pclose(pipe);
        return lines;
    }
    // The whole line must be equal, so section, line number, quotes and spacing all count.
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    TempDir dir;
    // References to the program's own global equipment, not copies: a change made through them
    // lasts until a reset or a read replaces it.
    TArtworkEquipment& art = ArtworkEquipment;
    TDrillEquipment& drill = DrillEquipment;
};

// Four rounds, one per driver, follow the same path: set values, write, check the file from
// outside, reset, read, write under a second name. Equal bytes in both files show that the read
// lost nothing that the writer puts out, including values with no expectation of their own.
TEST_F(OutputConfigTest, WriteReadAndWriteAgainGiveTheSameBytes) {
    struct Case {
        TDriverEquipment* eq;
        const char* driver;
        std::vector<std::string> found; // what the outside reader must find
    };
    // Chosen values in every section the equipment writes.
    art.LoadNamedDriver("Inkpage");
    ASSERT_TRUE(art.IsLoaded());
    art.Dividend = 3;
    art.SideBOffsetY = -7;
    art.LayerSides[3] = 2;
    art.LayerExtensions[3] = ".TOP";
    art.Entries.SetParamValue(0, 1);
    const std::string inkpage = Write(art, "ink.Cfg");
    std::vector<std::string> inkLines = Outside("ink.Cfg");
    EXPECT_TRUE(Has(inkLines, "Setup 0 \"Inkpage\""));
    EXPECT_TRUE(Has(inkLines, "Layers 3 2 0 \".TOP\"")) << testing::PrintToString(inkLines);
    EXPECT_FALSE(Has(inkLines, "Tools")); // automatic numbering writes no tools
    // Without this the checks below would pass on values still in memory, even if the read did
    // nothing.
    ResetAllModules();
    ASSERT_TRUE(Read(art, "ink.Cfg"));
    EXPECT_EQ(art.Dividend, 3);
    EXPECT_EQ(art.LayerExtensions[3], ".TOP");
    EXPECT_EQ(Write(art, "ink2.Cfg"), inkpage);

    drill.LoadNamedDriver("Holetape");
    ASSERT_TRUE(drill.IsLoaded());
    drill.SideAOffsetX = 12;
    drill.Increment = 50;
    // AllLayers is written as -1, so this change appears in the file as ( 4 -1 2 ).
    drill.DrillChanges.Insert({4, AllLayers, 2});
    const std::string holetape = Write(drill, "hole.Cfg");
    const std::vector<std::string> holeLines = Outside("hole.Cfg");
    EXPECT_TRUE(Has(holeLines, "Layers 0 \".Drl\""));
    EXPECT_TRUE(Has(holeLines, "Pads 0 ( 4 -1 2 )")) << testing::PrintToString(holeLines);
    // The file holds one Tools line for each aperture the driver describes. The unary plus passes
    // EXPECT_EQ a plain value, as the macro would otherwise bind a reference to the field itself.
    EXPECT_EQ(std::count_if(holeLines.begin(), holeLines.end(),
                            [](const std::string& l) { return l.starts_with("Tools "); }),
              +drill.Descr.ApertureCount);
    ResetAllModules();
    ASSERT_TRUE(Read(drill, "hole.Cfg"));
    EXPECT_EQ(drill.SideAOffsetX, 12);
    EXPECT_EQ(Entries(drill.DrillChanges), (std::vector<TToolChange>{{4, AllLayers, 2}}));
    EXPECT_EQ(Write(drill, "hole2.Cfg"), holetape);

    art.LoadNamedDriver("Recorder");
    ASSERT_TRUE(art.IsLoaded());
    // Apertures count from 1 but lines of the file from 0, so aperture 2 is looked for as "Tools
    // 1". Its code, 77, is the last number of that line.
    art.Descr.Apertures[2].Name.Assign("Square 1016");
    art.Descr.Apertures[2].Code = 77;
    art.PadChanges.Insert({1, 9, 3});
    art.LineChanges.Insert({2, AllLayers, 1});
    art.Entries.SetParamValue(0, 0);
    art.Entries.SetParamValue(1, 55);
    const std::string recorder = Write(art, "rec.Cfg");
    const std::vector<std::string> recLines = Outside("rec.Cfg");
    EXPECT_TRUE(Has(recLines, "Tools 1 ( \"Square 1016\" 1 1000 1000 2 77 )"))
        << testing::PrintToString(recLines);
    EXPECT_TRUE(Has(recLines, "Pads 0 ( 1 9 3 )"));
    EXPECT_TRUE(Has(recLines, "Lines 0 ( 2 -1 1 )"));
    EXPECT_TRUE(Has(recLines, "Setup 5 0 55"));
    ResetAllModules();
    // With the entry points emptied, the GetParamPtr call below works because the read has loaded
    // the driver and filled them again.
    art.Entries = {};
    ASSERT_TRUE(Read(art, "rec.Cfg"));
    EXPECT_EQ(art.ApertureName(2), "Square 1016");
    EXPECT_EQ(+art.Entries.GetParamPtr(1)->Value, 55);
    EXPECT_EQ(Write(art, "rec2.Cfg"), recorder);

    art.LoadNamedDriver("Pbm");
    ASSERT_TRUE(art.IsLoaded());
    // Planes count from 0, so a highest plane of 3 means four patterns in a layer's line. Layer 9
    // below is written as side 1, patterns 1 2 3 4 and its extension.
    ASSERT_EQ(art.HighestPlane, 3);
    art.LayerPatterns[9] = {1, 2, 3, 4};
    const std::string pbm = Write(art, "pbm.Cfg");
    const std::vector<std::string> pbmLines = Outside("pbm.Cfg");
    EXPECT_TRUE(Has(pbmLines, "Layers 9 1 1 2 3 4 \".L9\"")) << testing::PrintToString(pbmLines);
    ResetAllModules();
    ASSERT_TRUE(Read(art, "pbm.Cfg"));
    EXPECT_EQ(art.LayerPatterns[9], (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(Write(art, "pbm2.Cfg"), pbm);
    EXPECT_TRUE(errors.shown.empty());
}

// A configuration of the recorder with one line of Setup options changed by Edit.
std::string RecorderConfig(const std::string& layers, const std::string& rest = "") {
    std::string layerLines;
    for (int n = 0; n < LayerCount; ++n)
        layerLines += n == 5 ? layers + "\n" : "0 \".L" + std::to_string(n) + "\"\n";
    return "Setup (\n\"Recorder\"\n100 100 1 0 0 500 500\n2 1 0 0\n20 20 2 20 20 0\n"
           "1 500 0 1 0 5 -5 3 3 0 0 1 1\n1 10\n)\nLayers (\n" +
           layerLines + ")\n" + rest + "\x1A";
}

// The files fail at different depths, from the driver's name to a section after Layers. In each
// case the settings must be those from before the read, which means that values already parsed may
// not reach the equipment until the whole file has proved good.
TEST_F(OutputConfigTest, AReadThatStopsKeepsEverySettingAndLeavesNoDriver) {
    struct Case {
        const char* name;
        std::string text;
        const char* message; // the end of the one error shown
    };
    // Two limits have their accepted neighbour elsewhere in these tests: "Recorder" has eight
    // characters and loads while "Recorder9" is refused, and ".ABCDEFG" is an extension while
    // ".ABCDEFGH", with nine characters counting the dot, is not.
    const Case cases[] = {
        {"missing driver", "Setup (\n\"Nodriver\"\n1 1 1 0 0 1 1\n)\n",
         "Cannot load DLL driver (Error code 2)"},
        {"name with a folder", "Setup (\n\"../x\"\n)\n", "Improper driver name"},
        {"name with a slash", "Setup (\n\"a/b\"\n)\n", "Improper driver name"},
        {"name too long", "Setup (\n\"Recorder9\"\n)\n", "Improper driver name"},
        {"nine characters", RecorderConfig("1 \".ABCDEFGH\""), "Extension too long"},
        {"extension with a slash", RecorderConfig("1 \"./x\""), "Improper file extension"},
        {"no extension", RecorderConfig("1 0 9 9 9 9"), "String expected"},
        {"layer 24 in Pads", RecorderConfig("0 \".L5\"", "Pads (\n( 1 24 1 )\n)\n"),
         "Value out of range"},
        {"tool name too long",
         RecorderConfig("0 \".L5\"",
                        "Tools (\n( \"0123456789012345678901234567890\" 0 1 1 1 1 )\n)\n"),
         "Tool name too long"},
        {"another section", RecorderConfig("0 \".L5\"", "Gaps (\n)\n"), "Keyword not allowed here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed case leaves the equipment without a driver, so the next one starts afresh and
        // loads its own.
        ResetAllModules();
        Load(art, "RecVector");
        ASSERT_TRUE(art.IsLoaded());
        art.Dividend = 7;
        art.LayerSides[5] = 2;
        art.LayerExtensions[5] = ".OLD";
        art.PadChanges.Insert({3, 9, 1});
        art.ConfigDocument.Name = "before.Cfg";
        art.ConfigDocument.ModifiedFlag = true;
        // Cleared after the load, so the count below belongs to the read.
        errors.shown.clear();
        EXPECT_FALSE(ReadText(art, c.text));
        // An assertion rather than an expectation, because the next line indexes the list.
        ASSERT_EQ(errors.shown.size(), 1u);
        // Only the end is compared, as the message begins with the file and line.
        EXPECT_TRUE(errors.shown[0].text.ends_with(c.message)) << errors.shown[0].text;
        // The settings survive but the driver does not, even where the file was refused at the
        // driver's name and no other driver could have replaced it.
        EXPECT_FALSE(art.IsLoaded());
        EXPECT_EQ(art.Dividend, 7);
        EXPECT_EQ(art.LayerSides[5], 2);
        EXPECT_EQ(art.LayerExtensions[5], ".OLD");
        EXPECT_EQ(Entries(art.PadChanges), (std::vector<TToolChange>{{3, 9, 1}}));
        EXPECT_TRUE(art.ConfigDocument.BodyFailed);
    }
    // The drill equipment has no line tools.
    ResetAllModules();
    errors.shown.clear();
    drill.LoadNamedDriver("Holetape");
    const std::string written = Write(drill, "hole.Cfg");
    // The last byte of a written file is the end mark. It is cut off, the Lines section added and
    // the mark put back, so that the section stands inside the file and is the one thing in it to
    // refuse.
    EXPECT_FALSE(
        ReadText(drill, written.substr(0, written.size() - 1) + "Lines (\n( 1 -1 1 )\n)\n\x1A"));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_TRUE(errors.shown[0].text.ends_with("Line tool changes not allowed here"))
        << errors.shown[0].text;
    EXPECT_FALSE(drill.IsLoaded());
}

TEST_F(OutputConfigTest, WhatAWholeReadTakes) {
    // Eight characters are an extension; fewer than four patterns leave the others as at
    // start (plane 0 black, the others empty).
    ASSERT_TRUE(ReadText(art, RecorderConfig("1 \".ABCDEFG\"")));
    EXPECT_EQ(art.LayerExtensions[5], ".ABCDEFG");
    EXPECT_EQ(art.LayerPatterns[5], (std::array<uint8_t, 4>{0, 9, 9, 9}));
    EXPECT_EQ(art.Dividend, 2);
    EXPECT_EQ(+art.Entries.GetParamPtr(1)->Value, 10);
    // Side 2 and pattern 4 for plane 0. The file gives no more patterns, so the other planes get
    // the empty pattern 9.
    ASSERT_TRUE(ReadText(art, RecorderConfig("2 4 \".x\"")));
    EXPECT_EQ(art.LayerPatterns[5], (std::array<uint8_t, 4>{4, 9, 9, 9}));
    EXPECT_EQ(art.LayerSides[5], 2);
    // Under automatic numbering the Tools, Pads and Lines sections are skipped whole.
    ResetAllModules();
    art.LoadNamedDriver("Inkpage");
    ASSERT_TRUE(art.IsLoaded());
    const int32_t count = art.Descr.ApertureCount;
    const std::string written = Write(art, "ink.Cfg");
    // The numbers in these sections would be refused if they were parsed, such as layer 99 where
    // 24 is already out of range. A read without an error therefore shows that the sections were
    // passed over.
    const std::string skipped = written.substr(0, written.size() - 1) +
                                "Tools (\n( \"x\" 9 9 9 9 9 )\n)\nPads (\n( 999 99 99 )\n)\n\x1A";
    ASSERT_TRUE(ReadText(art, skipped));
    EXPECT_EQ(+art.Descr.ApertureCount, count);
    EXPECT_EQ(art.PadChanges.Count, 0);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(OutputConfigTest, ToolsBeyondTheTableAreTooMany) {
    // The table's size comes from the description of the loaded driver, so the load precedes the
    // loop.
    Load(art, "RecVector");
    std::string tools = "Tools (\n";
    // The loop includes its upper bound and so makes HighestAperture + 1 lines. As apertures count
    // from 1, that is one more than the table takes: with a highest aperture of 3 it would write
    // four.
    for (int i = 0; i <= art.Descr.HighestAperture; ++i)
        tools += "( \"t\" 0 10 10 1 1 )\n";
    EXPECT_FALSE(ReadText(art, RecorderConfig("0 \".L5\"", tools + ")\n")));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_TRUE(errors.shown[0].text.ends_with("Too many tools"));
}

// Unlike ReadNamed, which leaves the document with the name it was given, the command puts the
// earlier name back when the read fails. A later save then goes to the file the settings belong
// to, not over the bad one.
TEST_F(OutputConfigTest, TheCommandsKeepTheNameOfAFailedRead) {
    ScriptedDialogs dialogs;
    Load(art, "RecVector");
    art.ConfigDocument.Name = dir / "kept.Cfg";
    WriteFile(dir / "bad.Cfg", "Setup (\n\"Nodriver\"\n)\n\x1A");
    dialogs.Choose(dir / "bad.Cfg");
    art.ReadConfigCommand();
    EXPECT_EQ(art.ConfigDocument.Name, dir / "kept.Cfg");
    EXPECT_FALSE(art.ConfigDocument.Modified());
    // A good one is read, and becomes the name.
    art.LoadNamedDriver("Recorder");
    dialogs.Choose(dir / "good.Cfg");
    art.WriteConfigCommand();
    ASSERT_FALSE(ReadFile(dir / "good.Cfg").empty());
    art.Dividend = 9;
    art.MarkModified();
    // The changes just marked make the command ask before it reads over them. No lets it go on
    // without saving.
    questions.answers = {ansNo};
    dialogs.Choose(dir / "good.Cfg");
    art.ReadConfigCommand();
    EXPECT_EQ(art.ConfigDocument.Name, dir / "good.Cfg");
    // The file was written before Dividend became 9, so the read brings back the 1 it held then.
    EXPECT_EQ(art.Dividend, 1);
    EXPECT_TRUE(art.IsLoaded());
    // Requests are kept in order, so the first belongs to the failed read. The filter is made of
    // pairs, a description and its pattern, separated by bars.
    EXPECT_EQ(dialogs.requests[0].Filter, "Configuration Files (*.Cfg)|*.Cfg|Any Files (*.*)|*.*");
}

TEST_F(OutputConfigTest, AChangedConfigurationLeftWithoutDriverIsSavedAndReadAgain) {
    // A hold of our own keeps the driver's values between its loads, and gives its calls.
    TDriverLog log{PluginPath("RecVector")};
    // A read that failed keeps the flag of the changes before it, but leaves no driver.
    art.LoadNamedDriver("Recorder");
    art.Entries.SetParamValue(1, 21);
    art.Dividend = 5;
    art.MarkModified();
    art.ConfigDocument.Name = dir / "kept.Cfg";
    EXPECT_FALSE(ReadText(art, "Setup (\n\"Nodriver\"\n)\n\x1A"));
    // ReadText named the document in.Cfg. The name and the flag of earlier changes are put back by
    // hand here, since the read did not go through ReadConfigCommand.
    art.ConfigDocument.Name = dir / "kept.Cfg";
    art.ConfigDocument.ModifiedFlag = art.ConfigDocument.ModifiedBeforeRead;
    ASSERT_FALSE(art.IsLoaded());
    questions.answers = {ansYes};
    EXPECT_TRUE(SaveOutputConfigsIfChanged());
    // Without the driver the file still holds its values as they were before the failed read;
    // reading it gives them back to the driver.
    ResetAllModules();
    art.LoadNamedDriver("Recorder");
    // The driver now holds 33, so the 21 expected below can come only from the file.
    art.Entries.SetParamValue(1, 33);
    // Drops the calls logged so far, among them the one that set 21 at the start, which the search
    // below would otherwise find.
    log.Take();
    ASSERT_TRUE(Read(art, "kept.Cfg"));
    EXPECT_NE(log.Take().find("SetParamValue 1 21"), std::string::npos);
    EXPECT_EQ(art.Dividend, 5);
    EXPECT_EQ(+art.Entries.GetParamPtr(1)->Value, 21);
    EXPECT_EQ(errors.shown.size(), 1u); // the failed read's only
}

// A configuration the program writes reads back to the same bytes, whatever reads came
// before: a good one, one naming a missing driver, one with no Setup, and one that fails
// after loading another driver leave the configuration of the good one, written whole.
TEST_F(OutputConfigTest, WrittenConfigurationsRoundTripAfterFailedReads) {
    // The second driver of a case differs from the first in planes or tools, so anything its load
    // leaves behind would change the layout of the next file written.
    struct Case {
        TDriverEquipment* eq;
        const char* driver;
        const char* other; // a driver with other colour planes or tools
        std::string noSetup;
    };
    std::string artLayers;
    for (int n = 0; n < LayerCount; ++n)
        artLayers += (n == 3 ? "2 \".TOP\"" : "0 \".L" + std::to_string(n) + "\"") + "\n";
    const Case cases[] = {
        {&art, "Inkpage", "Pbm", "Layers (\n" + artLayers + ")\n\x1A"},
        {&drill, "Holetape", "Recorder", "Layers (\n\".HOL\"\n)\n\x1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        TDriverEquipment& eq = *c.eq;
        ResetAllModules();
        eq.LoadNamedDriver(c.driver);
        ASSERT_TRUE(eq.IsLoaded());
        // For Inkpage this value turns on automatic numbering, so its file has no Tools section
        // while that of the drill has one. The check on "Tools" below relies on it.
        eq.Entries.SetParamValue(0, 1);
        eq.Entries.SetParamValue(1, 4);
        eq.Dividend = 3;
        if (&eq == &drill) drill.DrillChanges.Insert({4, AllLayers, 2});
        Write(eq, "good.Cfg");
        WriteFile(dir / "missing.Cfg", "Setup (\n\"Nodriver\"\n)\n\x1A");
        WriteFile(dir / "nosetup.Cfg", c.noSetup);
        // The driver's name is good and its driver is loaded, then "x" stands where a number
        // belongs. The read has to undo a load, which the missing driver never demands.
        WriteFile(dir / "other.Cfg",
                  std::string("Setup (\n\"") + c.other +
                      "\"\n1 x\n)\n\x1A"); // fails after the load
        // The configuration each sequence leaves, as its good reads alone give it.
        const auto after = [&](const std::vector<std::string>& reads) {
            ResetAllModules();
            for (const std::string& name : reads)
                Read(eq, name);
            return Write(eq, "after.Cfg");
        };
        const std::string good = after({"good.Cfg"});
        // The file without Setup replaces the layers or the extension and leaves scale, parameters
        // and driver as good.Cfg set them.
        const std::string goodLayers = after({"good.Cfg", "nosetup.Cfg"});
        EXPECT_EQ(good.find("Tools") != std::string::npos, &eq == &drill);
        // A failed read must leave no trace, so a sequence is expected to end as it would without
        // its failed members. For example good, missing, nosetup has to equal good, nosetup.
        const std::pair<std::vector<std::string>, const std::string*> sequences[] = {
            {{"good.Cfg", "missing.Cfg"}, &good},
            {{"good.Cfg", "other.Cfg"}, &good},
            {{"good.Cfg", "missing.Cfg", "nosetup.Cfg"}, &goodLayers},
            {{"good.Cfg", "nosetup.Cfg", "missing.Cfg"}, &goodLayers},
            {{"good.Cfg", "other.Cfg", "missing.Cfg", "nosetup.Cfg"}, &goodLayers},
        };
        for (const auto& [reads, expected] : sequences) {
            SCOPED_TRACE(testing::PrintToString(reads));
            EXPECT_EQ(after(reads), *expected);
            WriteFile(dir / "written.Cfg", *expected);
            // Read again after any earlier read, and written again.
            for (const std::vector<std::string>& before :
                 {std::vector<std::string>{}, {"missing.Cfg"}, {"other.Cfg"}, {"good.Cfg"}}) {
                SCOPED_TRACE("then after " + testing::PrintToString(before));
                std::vector<std::string> again = before;
                again.emplace_back("written.Cfg");
                EXPECT_EQ(after(again), *expected);
            }
        }
    }
}

// No driver was ever loaded: the file names none, reads back whole, and its read keeps the
// driver that is loaded then.
TEST_F(OutputConfigTest, AConfigurationWrittenWithoutAnyDriverReadsBack) {
    // An empty short name is how the equipment shows that no driver has been described yet. The
    // test needs this state, since a driver's name would bring a Setup section into the file.
    ASSERT_TRUE(art.Descr.ShortName.View().empty());
    art.LayerSides[3] = 2;
    art.LayerExtensions[3] = ".TOP";
    drill.DrillExtension = ".HOL";
    const std::string artwork = Write(art, "art.Cfg");
    const std::string holes = Write(drill, "drill.Cfg");
    for (const char* name : {"art.Cfg", "drill.Cfg"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = Outside(name);
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("Setup");
        })) << testing::PrintToString(lines);
    }
    EXPECT_TRUE(Has(Outside("art.Cfg"), "Layers 3 2 0 \".TOP\""));
    EXPECT_TRUE(Has(Outside("drill.Cfg"), "Layers 0 \".HOL\""));

    ResetAllModules();
    ASSERT_TRUE(Read(art, "art.Cfg"));
    ASSERT_TRUE(Read(drill, "drill.Cfg"));
    EXPECT_FALSE(art.IsLoaded() || drill.IsLoaded());
    EXPECT_EQ(art.LayerSides[3], 2);
    EXPECT_EQ(art.LayerExtensions[3], ".TOP");
    EXPECT_EQ(drill.DrillExtension, ".HOL");
    EXPECT_EQ(Write(art, "art2.Cfg"), artwork);
    EXPECT_EQ(Write(drill, "drill2.Cfg"), holes);

    art.LoadNamedDriver("Inkpage");
    // The scale belongs to Setup, which art.Cfg lacks. The read therefore has to leave this 4
    // alone, along with the loaded driver.
    art.Dividend = 4;
    ASSERT_TRUE(Read(art, "art.Cfg"));
    EXPECT_TRUE(art.IsLoaded());
    EXPECT_EQ(art.Dividend, 4);
    EXPECT_TRUE(errors.shown.empty());
}

// Cancel gives false, which tells the caller not to quit, and keeps the changes marked so that the
// next attempt asks again.
TEST_F(OutputConfigTest, QuitAsksForAChangedConfigurationAndCancelStops) {
    art.MarkModified();
    questions.answers = {ansCancel};
    EXPECT_FALSE(SaveOutputConfigsIfChanged());
    ASSERT_EQ(questions.asked.size(), 1u);
    // No name was set in this test, so the question shows the one the document starts with.
    EXPECT_EQ(questions.asked[0].line2, " Save Plotix.Cfg? ");
    EXPECT_TRUE(art.ConfigDocument.Modified());
    // No drops the changes, and the unchanged drill configuration asks nothing.
    questions.answers = {ansNo};
    EXPECT_TRUE(SaveOutputConfigsIfChanged());
    // One question from the cancelled attempt and one from this. A third would mean that the
    // unchanged drill configuration had asked as well.
    EXPECT_EQ(questions.asked.size(), 2u);
    // The equipments take their turn as the current one, and after No the walk goes on to the
    // drill, where it ends. Cancel would have stopped it earlier.
    EXPECT_EQ(AWDriver.CurrentEquipment, &drill);
}

} // namespace
} // namespace pcb::test
