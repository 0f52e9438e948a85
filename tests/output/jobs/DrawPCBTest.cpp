/*
 * Runs the artwork and drill jobs with recording drivers and checks what they leave behind: the
 * driver's call log, the panel's lines, the errors shown and the files in the test's folder.
 * DrawPCBTest loads an equipment, runs a whole Go and returns the log; TargetTest does the same
 * from inside the folder, reducing the log to layers per target. ElementTest skips Go: it prepares
 * one side itself, then calls the output functions for single pads and arcs, and NoArcTest repeats
 * that with another driver. Equipment, panel and error list are shared state, so tests that loop
 * over cases reset what the previous case left.
 */
#include "tests/output/jobs/JobTestSupport.h"

#include "board/fileio/FileIO.h"
#include "tests/support/Golden.h"
#include "tests/support/PathNames.h"

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace pcb::test {
namespace {

// The search resumes one character after each hit, not after its end, so overlapping hits would
// count separately. The words counted here, such as DrawLine, cannot overlap themselves.
int CountOf(const std::string& log, const std::string& what) {
    int n = 0;
    for (std::size_t p = log.find(what); p != std::string::npos; p = log.find(what, p + 1))
        ++n;
    return n;
}

class DrawPCBTest : public JobTest {
protected:
    DrawPCBTest() { DefineJobFixture(store); }

    // The driver's calls and the panel's lines of one Artwork Go.
    // Both sides into one target, written anew.
    std::string Artwork(const std::string& driver) {
        // The driver is loaded before the extensions are set, so that the values for layers 9 and
        // 14 are the ones in force when Go runs.
        Load(ArtworkEquipment, driver);
        ArtworkEquipment.LayerExtensions[9] = ArtworkEquipment.LayerExtensions[14] = ".Rec";
        // A file left by an earlier run would bring up the overwrite question and change the
        // panel's lines.
        std::filesystem::remove(dir / "board.Rec");
        TDriverLog log(PluginPath(driver));
        ArtworkGo();
        return log.Take();
    }
    // Unlike Artwork, this sets no extension and leaves an earlier target in place.
    std::string Drill(const std::string& driver) {
        Load(DrillEquipment, driver);
        TDriverLog log(PluginPath(driver));
        DrillGo();
        return log.Take();
    }
    std::string PanelLog() const {
        std::string s;
        // Each line is copied, so the replacement leaves panel.Log itself unchanged. Only the
        // first occurrence of the folder in a line is replaced; without that the golden files
        // would depend on where the test's folder lies.
        for (std::string line : panel.Log) {
            if (const std::size_t p = line.find(dir.Path()); p != std::string::npos)
                line.replace(p, dir.Path().size(), "<dir>");
            s += line + "\n";
        }
        return s;
    }
};

TEST_F(DrawPCBTest, GoldenCallLogsOfBothSides) {
    struct Case {
        const char* driver;
        const char* golden;
        bool drill;
    };
    const Case cases[] = {
        {"RecVector", "artwork-arcs.log", false},
        {"RecNoArc", "artwork-no-arcs.log", false},
        {"RecOptimise", "artwork-optimised.log", false},
        {"RecAuto", "artwork-auto.log", false},
        {"RecVector", "drill.log", true},
        {"RecAuto", "drill-auto.log", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Every case starts from a reset job, so settings of the driver loaded before do not reach
        // the next golden log.
        ResetJob();
        const std::string log = c.drill ? Drill(c.driver) : Artwork(c.driver);
        EXPECT_TRUE(errors.shown.empty()) << (errors.shown.empty() ? "" : ErrorTexts().front());
        // The golden file holds the driver's calls first, then a line "--", then the panel's
        // lines, so a change in either part fails the case.
        ExpectGolden(c.golden, log + "--\n" + PanelLog());
    }
}

// Compares the two logs as sorted lists of lines. Repeated lines stay in the lists, so a stroke
// drawn twice in one run and once in the other is still a difference.
TEST_F(DrawPCBTest, OptimisationChangesOnlyTheOrder) {
    // Lines with their ends in one order.
    auto sorted = [](const std::string& log) {
        std::vector<std::string> lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind;
            std::array<int32_t, 5> v{};
            words >> kind;
            if (kind == "DrawLine" && words >> v[0] >> v[1] >> v[2] >> v[3] >> v[4]) {
                // A stroke may be drawn from either end, so the end with the smaller X, then the
                // smaller Y, goes first: "DrawLine 300 700 100 700 1" becomes "DrawLine 100 700
                // 300 700 1". The fifth number stays last, so a change of aperture still shows.
                // Lines of other kinds are kept as they are.
                if (std::pair(v[2], v[3]) < std::pair(v[0], v[1])) {
                    std::swap(v[0], v[2]);
                    std::swap(v[1], v[3]);
                }
                line = kind;
                for (int32_t x : v)
                    line += " " + std::to_string(x);
            }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::string plain = Artwork("RecOptimise");
    ResetJob();
    // Set before Artwork loads the driver again, so the test relies on that load leaving Optimize
    // alone.
    ArtworkEquipment.Optimize = 0;
    const std::string unoptimised = Artwork("RecOptimise");
    // Without this check the comparison below would also pass if Optimize had no effect at all.
    EXPECT_NE(plain, unoptimised);
    EXPECT_EQ(sorted(plain), sorted(unoptimised));
}

// Targets of layers 1 and 14 and the overwrite questions.
class TargetTest : public DrawPCBTest {
protected:
    // Targets without a dot are named as they are, in the current folder.
    void SetUp() override {
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        Load(ArtworkEquipment, "RecVector");
        // All layers are switched off first; each test then turns on layers 1 and 14 as it needs
        // them. The line added next gives layer 1 something to output.
        ArtworkEquipment.LayerSides.fill(0);
        store.AddLine(100, 700, 300, 700, 1, 1);
    }
    // The current folder belongs to the whole process, so later tests would inherit the change if
    // it were not undone here.
    void TearDown() override { EXPECT_EQ(chdir(cwd), 0); }
    char cwd[4096] = {};
    // The OpenLayer calls of each target, ";" after each.
    std::string Targets() {
        TDriverLog log(PluginPath("RecVector"));
        ArtworkGo();
        std::string out, calls = log.Take();
        std::istringstream in(calls);
        for (std::string line; std::getline(in, line);) {
            // Cutting the nine letters of "OpenLayer" keeps the space before the numbers. The
            // calls "OpenLayer 1 0", "OpenLayer 14 0" and "CloseEquip" thus give " 1 0 14 0;", one
            // target with two layers.
            if (line.rfind("OpenLayer", 0) == 0) out += line.substr(9);
            if (line == "CloseEquip") out += ";";
        }
        return out;
    }
};

TEST_F(TargetTest, LayersGroupByExtensionAndSide) {
    struct Case {
        // 0 leaves the layer out, 1 and 2 put it on one side or the other.
        uint8_t side1, side14;
        const char *ext1, *ext14;
        const char* targets;
        // Compared in order, by byte value: capitals come first, so "board.GBR" stands before
        // "board.gbr". The case with both needs a file system that tells them apart.
        std::vector<std::string> files;
    };
    const Case cases[] = {
        // A dot joins both sides into one file named after the board.
        {1, 2, ".GBR", ".GBR", " 1 0 14 0;", {"board.GBR", "board.pcb"}},
        // No dot: two targets of the same name, one per side, the second asked about.
        {1, 2, "TOP", "TOP", " 1 0; 14 0;", {"TOP", "board.pcb"}},
        {1, 1, "TOP", "TOP", " 1 0 14 0;", {"TOP", "board.pcb"}},
        {1, 2, ".A", ".B", " 1 0; 14 0;", {"board.A", "board.B", "board.pcb"}},
        // A rejected layer gives nothing even with the same extension; case counts.
        {0, 2, ".GBR", ".GBR", " 14 0;", {"board.GBR", "board.pcb"}},
        {1, 2, ".gbr", ".GBR", " 1 0; 14 0;", {"board.GBR", "board.gbr", "board.pcb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ext1) + " " + c.ext14);
        // Targets of the previous case would raise questions of their own and appear in the list
        // of files. The board file is kept and written again, as every expected list contains it.
        for (const std::string& f : Files())
            if (f != "board.pcb") std::filesystem::remove(dir / f);
        WriteFile(file.Name, "");
        ArtworkEquipment.LayerSides[1] = c.side1;
        ArtworkEquipment.LayerSides[14] = c.side14;
        ArtworkEquipment.LayerExtensions[1] = c.ext1;
        ArtworkEquipment.LayerExtensions[14] = c.ext14;
        // One answer is enough: only two targets of the same name meet an existing file, when the
        // second is opened. Assigning the queue also drops an answer the previous case did not
        // use.
        panel.Answers = {anYes};
        panel.Log.clear();
        EXPECT_EQ(Targets(), c.targets);
        EXPECT_EQ(Files(), c.files);
        EXPECT_EQ(panel.Log.back(), "message 2 Target file(s) written.");
    }
}

TEST_F(TargetTest, OverwriteAnswers) {
    ArtworkEquipment.LayerSides[1] = 1;
    ArtworkEquipment.LayerSides[14] = 2;
    ArtworkEquipment.LayerExtensions[1] = ".A";
    ArtworkEquipment.LayerExtensions[14] = ".B";
    struct Case {
        std::deque<int> answers;
        std::string renamed;
        const char* targets;
        int questions;
        bool done;
    };
    // Yes and No settle one target and the job goes on, All settles the rest with a single
    // question. Rename writes under the new name, but with an empty name it ends the job as Cancel
    // does, with nothing written and no closing message.
    const Case cases[] = {
        {{anYes, anYes}, "", " 1 0; 14 0;", 2, true},
        {{anAll}, "", " 1 0; 14 0;", 1, true},
        {{anNo, anYes}, "", " 14 0;", 2, true},
        {{anRename, anNo}, "renamed.A", " 1 0;", 2, true},
        {{anRename}, "", "", 1, false},
        {{anCancel}, "", "", 1, false},
    };
    for (const Case& c : cases) {
        // Both targets are written anew for each case, so both questions are due again and "old"
        // at the end can only come from the last case.
        WriteFile(dir / "board.A", "old");
        WriteFile(dir / "board.B", "old");
        panel.Answers = c.answers;
        // An empty name has to stay empty; joined to the folder it would no longer stand for a
        // rename without a name.
        panel.Renamed = c.renamed.empty() ? "" : dir / c.renamed;
        panel.Log.clear();
        EXPECT_EQ(Targets(), c.targets);
        const auto asked =
            std::count_if(panel.Log.begin(), panel.Log.end(),
                          [](const std::string& l) { return l.rfind("ask", 0) == 0; });
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(panel.Log.back() == "message 2 Target file(s) written.", c.done);
    }
    // The log and files seen here are those of the last case, Cancel at the first question:
    // board.A was asked about and board.B was never touched.
    EXPECT_EQ(panel.Log.front(),
              "ask File already exists: | Overwrite file " + dir / "board.A" + "? |642");
    EXPECT_EQ(ReadFile(dir / "board.B"), "old");
}

// The overwrite question and the busy line name the target as the code page's text; the
// target written is the file of the name's own bytes.
TEST_F(TargetTest, ANonAsciiTargetIsNamedAsText) {
    ArtworkEquipment.LayerSides[1] = 1;
    ArtworkEquipment.LayerExtensions[1] = ".A";
    for (const auto& [name, text] : {std::pair{UmlautName, UmlautText}, {Latin1Name, Latin1Text}}) {
        SCOPED_TRACE(text);
        file.Name = dir / (name + ".pcb");
        WriteFile(dir / (name + ".A"), "old");
        panel.Answers = {anYes};
        panel.Log.clear();
        EXPECT_EQ(Targets(), " 1 0;");
        const std::string shown = PathText(dir.Path()) + "/" + text + ".A";
        // Stops the test before the two lines are indexed.
        ASSERT_GE(panel.Log.size(), 2u);
        EXPECT_EQ(panel.Log[0], "ask File already exists: | Overwrite file " + shown + "? |642");
        EXPECT_EQ(panel.Log[1], "busy Writing file " + shown + " . . . ");
        EXPECT_NE(ReadFile(dir / (name + ".A")), "old");
    }
}

TEST_F(TargetTest, NulAndPrnAskNothing) {
    ArtworkEquipment.LayerSides[1] = 1;
    ArtworkEquipment.LayerExtensions[1] = ".A";
    ResetJob();
    Load(ArtworkEquipment, "RecNul");
    ArtworkEquipment.LayerSides.fill(0);
    ArtworkEquipment.LayerSides[1] = 1;
    WriteFile(dir / "board.NUL", "old");
    TDriverLog log(PluginPath("RecNul"));
    // The run reaches CloseEquip although board.NUL exists: its content stays "old" and the
    // panel's first line is the busy line, not a question.
    ArtworkGo();
    EXPECT_NE(log.Take().find("CloseEquip"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "board.NUL"), "old");
    EXPECT_EQ(panel.Log.front().rfind("busy", 0), 0u);
    // The same result, 2, comes once from the driver with an ordinary name and once from the name
    // PRN with an ordinary driver, so either alone is enough.
    EXPECT_EQ(ConfirmTargetFile(ArtworkEquipment, file.Name), 2);
    std::string prn = "PRN";
    ResetJob();
    Load(ArtworkEquipment, "RecVector");
    EXPECT_EQ(ConfirmTargetFile(ArtworkEquipment, prn), 2);
}

TEST(DrawPCBGeometry, AnglesAndChords) {
    EXPECT_EQ(AngleOf(5, 0), 0);
    // The sign of X decides before Y is looked at, so a Y of 3 does not matter here. With X at 0 a
    // positive Y gives 90, and the zero vector falls in with the negative ones at 270.
    EXPECT_EQ(AngleOf(-5, 3), 180);
    EXPECT_EQ(AngleOf(0, -5), 270);
    EXPECT_EQ(AngleOf(0, 0), 270);
    EXPECT_EQ(AngleOf(0, 5), 90);
    struct Case {
        // The radius is in device units and scale is device units per board unit: 1000 at 2.5 is
        // 400 board units, which gives the same 12 chords as 400 at 1.0.
        int32_t radius, start, end;
        double scale;
        int32_t chords;
    };
    // For a radius of 400 the angle is the one at which the middle of a chord lies one board unit
    // inside the arc: sqrt(2 * 400 - 1) over 400 - 1. A chord spans it twice, so 90 degrees take
    // 1.571 / 0.1415 = 11.1 chords. The results are the nearest even numbers, 12 for 11.1 and 44
    // for 44.4, and an empty sweep still gets two.
    const Case cases[] = {
        {1, 0, 90, 2.0, 2},     // within one board unit: two chords
        {400, 0, 90, 1.0, 12},  // atan(sqrt(799) / 399) = 0.0707: 11.1, to 12
        {400, 0, 360, 1.0, 44}, // 44.4
        {100, 0, 180, 1.0, 12}, // 0.1415: 11.1
        {1000, 270, 360, 2.5, 12}, {10, 0, 0, 1.0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArcChordCount(c.radius, c.start, c.end, c.scale), c.chords) << c.radius;
    // Layers 0 and 11 change places, while 12 keeps its number.
    EXPECT_EQ(LayerOrder(0), 11);
    EXPECT_EQ(LayerOrder(11), 0);
    EXPECT_EQ(LayerOrder(12), 12);
}

// Single elements through the recording driver, one scale: 2.5 device units a board unit.
class ElementTest : public DrawPCBTest {
protected:
    void SetUp() override {
        Load(ArtworkEquipment, GetDriver());
        // The output functions take no equipment as an argument; they work on the one set here.
        DrawPCB.Equipment = &ArtworkEquipment;
        bool ok = false;
        // The side is prepared without mirroring or offsets, before any point is transformed; At
        // and the output functions need the same transformation.
        ArtworkEquipment.PrepareSide(0, 0, 0, ok);
        ASSERT_TRUE(ok);
        log = std::make_unique<TDriverLog>(PluginPath(GetDriver()));
    }
    // Called from SetUp rather than from a constructor, where the override of a derived fixture
    // would not yet be reached.
    virtual std::string GetDriver() const { return "RecVector"; }
    std::string Take() { return log->Take(); }
    // Expected calls are built from the transformed centre, so they hold wherever the
    // transformation puts the board's origin.
    TPoint At(int32_t x, int32_t y) const {
        TPoint p;
        ArtworkEquipment.TransformPoint(x, y, p.X, p.Y);
        return p;
    }
    std::unique_ptr<TDriverLog> log;
};

TEST_F(ElementTest, QuarterArcFrom270To0GoesTo360) {
    const TPoint c = At(400, 100);
    // The start lies straight below the centre, 270 degrees, and the end to its right, 0 degrees.
    // The end is given as 360 so that it stays above the start. The radius is 40 board units * 2.5
    // = 100.
    OutputQuarterArc(1, 20, 400, 100, 400, 60, 440, 100);
    EXPECT_EQ(Take(),
              "DrawArc " + std::to_string(c.X) + " " + std::to_string(c.Y) + " 100 270 360 1\n");
    OutputQuarterArc(1, 20, 400, 100, 440, 100, 400, 140);
    EXPECT_EQ(Take(),
              "DrawArc " + std::to_string(c.X) + " " + std::to_string(c.Y) + " 100 0 90 1\n");
    // Aperture 0 draws nothing.
    OutputQuarterArc(0, 20, 400, 100, 440, 100, 400, 140);
    EXPECT_EQ(Take(), "");
}

TEST_F(ElementTest, EmulatedOutlines) {
    struct Case {
        int32_t a, b;
        uint8_t shape;
        // A diamond or square ring takes four strokes, a hexagon six. Each further ring is 20
        // units smaller, so 60 x 60 has rings of 60 and 40, 8 strokes in all.
        int strokes;
    };
    // Tool 1 is 500 micrometres: g = 10 units.
    const Case cases[] = {
        {60, 60, psRound, 8},  // a diamond and one smaller diamond inside
        {90, 90, psRound, 16}, // 90, 70, 50, 30
        {60, 30, psRound, 6},  // a hexagon; 40 >= 30 ends it
        {30, 60, psRound, 6},  {60, 60, psSquare, 8},
    };
    for (const Case& c : cases) {
        OutputPad(1, c.a, c.b, c.shape, tmEmulate, 0, 0, false);
        EXPECT_EQ(CountOf(Take(), "DrawLine"), c.strokes) << c.a << "x" << c.b;
    }
    // The diamond through (X +- gx, Y) and (X, Y +- gy), gx = gy = 20 units = 50 device units.
    OutputPad(1, 60, 60, psRound, tmEmulate, 0, 0, false);
    const TPoint o = At(0, 0);
    const std::string first = Take().substr(0, 60);
    EXPECT_EQ(first.substr(0, first.find('\n')),
              "DrawLine " + std::to_string(o.X + 50) + " " + std::to_string(o.Y) + " " +
                  std::to_string(o.X) + " " + std::to_string(o.Y + 50) + " 1");
}

TEST_F(ElementTest, ATinyApertureOutlinesOnce) {
    // 1 micrometre: round(2g) is 0, the outline could never shrink.
    ArtworkEquipment.Descr.Apertures[3].Width = 1;
    OutputPad(3, 60, 60, psRound, tmEmulate, 0, 0, false);
    EXPECT_EQ(CountOf(Take(), "DrawLine"), 4);
}

TEST_F(ElementTest, DrawnPads) {
    const TPoint c = At(0, 0);
    auto S = [](int32_t v) { return std::to_string(v); };
    // A pad as narrow as the tool is a single stroke, its ends drawn in by half the tool: 30 - 10
    // = 20 units, 50 device units to either side of the centre.
    OutputPad(1, 60, 20, psRound, tmDraw, 0, 0, false); // along x: o = 30 - 10
    EXPECT_EQ(Take(),
              "DrawLine " + S(c.X + 50) + " " + S(c.Y) + " " + S(c.X - 50) + " " + S(c.Y) + " 1\n");
    OutputPad(1, 20, 60, psSquare, tmDraw, 0, 0, false);
    EXPECT_EQ(Take(),
              "DrawLine " + S(c.X) + " " + S(c.Y + 50) + " " + S(c.X) + " " + S(c.Y - 50) + " 1\n");
    // The circle runs along the middle of the ring: 32 / 2 + 8 / 2 = 20 units, a radius of 50
    // device units.
    OutputPad(1, 32, 8, psAnnulus, tmDraw, 0, 0, false);
    EXPECT_EQ(Take(), "DrawArc " + S(c.X) + " " + S(c.Y) + " 50 0 360 1\n");
    OutputPad(1, 40, 12, psThermal, tmDraw, 0, 0, false);
    EXPECT_EQ(CountOf(Take(), "DrawLine"), 4);
    OutputPad(2, 40, 40, psSquare, tmFlash, 0, 0, false);
    EXPECT_EQ(Take(), "FlashPad " + S(c.X) + " " + S(c.Y) + " 2\n");
}

class NoArcTest : public ElementTest {
protected:
    std::string GetDriver() const override { return "RecNoArc"; }
};

TEST_F(NoArcTest, ArcsBecomeChordsFromStartToEnd) {
    OutputQuarterArc(1, 20, 0, 0, 40, 0, 0, 40);
    const std::string calls = Take();
    const int32_t n = ArcChordCount(100, 0, 90, ArtworkEquipment.ScaleX);
    // The expected count comes from the function itself, called with the radius in device units,
    // 40 * 2.5 = 100; its values are checked on their own in AnglesAndChords.
    EXPECT_EQ(CountOf(calls, "DrawLine"), n);
    const TPoint c = At(0, 0);
    // The first chord has to begin exactly at the arc's start and, below, one has to end exactly
    // at its end. Rounding in between must not open a gap to the lines that join there.
    EXPECT_EQ(
        calls.substr(0, calls.find('\n'))
            .rfind("DrawLine " + std::to_string(c.X + 100) + " " + std::to_string(c.Y) + " ", 0),
        0u);
    EXPECT_NE(calls.find(" " + std::to_string(c.X) + " " + std::to_string(c.Y + 100) + " 1\n"),
              std::string::npos);
}

TEST_F(DrawPCBTest, UndefinedAperturesWriteNothing) {
    struct Case {
        bool pad;
        const char* text;
        uint16_t help;
    };
    const Case cases[] = {
        {true, "Undefined pad aperture(s) on Layer 9", 683},
        {false, "Undefined line aperture(s) on Layer 9", 684},
    };
    for (const Case& c : cases) {
        ResetJob();
        errors.shown.clear();
        if (c.pad) {
            // Smaller than every aperture of the driver's.
            DefinePadType(4, {{9, {psRound, 10, 10}}}, 0);
            store.AddPad(800, 100, 4);
        } else {
            LineTypes[3][9] = 200;
            store.AddLine(800, 300, 900, 300, 3, 9);
        }
        const std::string calls = Artwork("RecVector");
        ASSERT_EQ(errors.shown.size(), 1u);
        EXPECT_EQ(errors.shown[0].text, c.text);
        EXPECT_EQ(errors.shown[0].help, c.help);
        // The apertures are checked before anything is opened, so a single undefined one leaves
        // neither a file nor an OpenEquip call.
        EXPECT_EQ(Files(), std::vector<std::string>{});
        EXPECT_EQ(calls.find("OpenEquip"), std::string::npos);
        // Without a fresh board the pad of the first case would still be there and be reported
        // again in the second.
        store.Clear();
        DefineJobFixture(store);
    }
}

TEST_F(DrawPCBTest, ABoundaryExceededWritesNothing) {
    store.AddLine(100, 100, 30000, 100, 1, 9);
    Load(ArtworkEquipment, "RecVector");
    TDriverLog log(PluginPath("RecVector"));
    ArtworkGo();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].help, 682);
    EXPECT_EQ(log.Take().find("OpenEquip"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(DrawPCBTest, AFullDeviceStopsTheLoops) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    Load(DrillEquipment, "RecWriter");
    // More holes than one buffer of 4096 bytes holds.
    for (int i = 0; i < 1000; ++i)
        store.AddPad(100 + i % 40 * 10, 100 + i / 40 * 10, 1);
    // With an empty extension the target is /dev/full itself. It exists, so the overwrite question
    // comes up and needs the answer Yes.
    file.Name = "/dev/full.pcb";
    DrillEquipment.DrillExtension = "";
    panel.Answers = {anYes};
    TDriverLog log(PluginPath("RecWriter"));
    DrillGo();
    const std::string calls = log.Take();
    EXPECT_EQ(calls.find("CloseEquip"), std::string::npos);
    const int holes = CountOf(calls, "DrillHole");
    EXPECT_GT(holes, 100);
    EXPECT_LT(holes, 400);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].help, 686);
    EXPECT_FALSE(errors.shown[0].text.empty());
    // The busy line is taken down on the failing path too.
    EXPECT_EQ(panel.Log.back(), "end busy");
}

TEST_F(DrawPCBTest, CtrlBreakAndNothingToOutput) {
    Load(ArtworkEquipment, "RecVector");
    panel.CtrlBreak = true;
    ArtworkGo();
    // The abort message is the last line but one; one more panel line follows it.
    EXPECT_EQ(panel.Log.end()[-2], "message 2 Aborted by Ctrl-Break");
    panel.Log.clear();
    // The value 2 switches off each of the three kinds of output. The job then ends with an error
    // before it writes a panel line or calls the driver.
    ArtworkEquipment.PadsOutput = ArtworkEquipment.LinesOutput = ArtworkEquipment.TextsOutput = 2;
    TDriverLog log(PluginPath("RecVector"));
    ArtworkGo();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "Nothing to output");
    EXPECT_EQ(errors.shown[0].help, 682);
    EXPECT_TRUE(panel.Log.empty());
    EXPECT_EQ(log.Take(), "");
    // Here pads are switched on again but the board is empty, which leads to a second error in the
    // same list.
    store.Clear();
    ArtworkEquipment.PadsOutput = 1;
    ArtworkGo();
    EXPECT_EQ(errors.shown.size(), 2u);
}

TEST_F(DrawPCBTest, DrillWithoutTools) {
    // A hole of 100, for which the driver has no tool; the job reports it and writes no file.
    DefinePadType(5, {{9, {psRound, 200, 200}}}, 100);
    store.AddPad(900, 100, 5);
    Load(DrillEquipment, "RecVector");
    DrillGo();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "Undefined pad tool(s)");
    EXPECT_EQ(errors.shown[0].help, 685);
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

} // namespace
} // namespace pcb::test
