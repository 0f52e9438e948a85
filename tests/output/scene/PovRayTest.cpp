// The 3-D scene: the objects of each element kind, the frame around them, the file beside
// the board, and scenes that POV-Ray itself parses and renders.
#include "output/scene/PovRay.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/store/Dimens.h"
#include "editing/component/Editors.h"
#include "tests/support/Golden.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/board/TestBoard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace pcb::test {
namespace {

const std::string ExamplePath = std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB";

class PovRayTest : public ::testing::Test {
protected:
    // The body runs before the fixture's members are destroyed, so the modules are reset while the
    // store, panel and folder they may point to still exist. Locals of a test body are already
    // gone by then.
    ~PovRayTest() override { ResetAllModules(); }

    // What one writer call puts into the scene.
    template <class Write> std::string Written(Write write) {
        // Each call writes the same file name, so a test can call this repeatedly and compare one
        // writer's output at a time.
        const std::string name = dir / "part.pov";
        {
            TBufWriter scene(name, 4096, "");
            EXPECT_TRUE(scene.Open());
            // The writers take no stream argument; they find the file and the board through these
            // two fields, which must be set before write() runs.
            PovRay.Scene = &scene;
            PovRay.Store = &store;
            write();
            EXPECT_TRUE(scene.Close());
            // Reset comes while the writer is still alive, because PovRay.Scene holds the address
            // of this block's local. The file is read after the block, once the writer is closed
            // and gone.
            PovRay.Reset();
        }
        return ReadFile(name);
    }
    static int Lines(const std::string& text) {
        int n = 0;
        // The step of 2 skips the whole "\r\n" pair. Text after the last pair is not counted, so
        // "a\r\nb" gives 1.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2))
            ++n;
        return n;
    }
    // A board with every object kind: pads round, oval both ways and rectangular, lines in
    // every direction and of width 0, arcs, a text on the silkscreen.
    void BuildSceneBoard() {
        DefinePadType(60, {{14, {psRound, 20, 60}}, {9, {psRound, 60, 20}}}, 12);
        DefinePadType(61, {{14, {psSquare, 40, 30}}, {9, {psAnnulus, 40, 10}}});
        // The first index is the line type, the second the layer: type 1 is 10 wide on layer 14,
        // 20 on layer 9 and 8 on layer 23.
        LineTypes[1][14] = 10, LineTypes[1][9] = 20, LineTypes[1][23] = 8;
        store.AddPad(1000, 1000, 0);
        store.AddPad(1200, 1000, 60);
        store.AddPad(1400, 1000, 61 | PadTurned);
        store.AddLine(0, 0, 1000, 0, 1, 14);
        store.AddLine(1000, 0, 1000, 500, 1, 9);
        store.AddLine(1000, 500, 1300, 800, 1, 14);
        store.AddLine(1300, 800, 1200, 1300, 1, 9);
        store.AddLine(0, 100, 500, 100, 16, 14);
        store.AddArc(500, 500, 100, 1, 1, 14);
        store.AddText(600, 1200, 60, 0, 1, 23, "R1");
        store.Sort();
    }

    TempDir dir;
    RecordingPanel panel;
    ScriptedQuestions questions;
    TElemList store{1000};
};

// Coordinates are in thousandths of an inch and the scene is in millimetres: 1000 becomes
// 25.400000. Copper is 0.100 thick, from -0.100 to 0 for layer 14 and from 1.000 to 1.100 for
// layer 9. The default pad's radius of 0.406400 is 16 units.
TEST_F(PovRayTest, ObjectsOfTheElements) {
    LineTypes[1][14] = 10;
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string scene;
    };
    const TPoint centre{1000, 1000};
    const Case cases[] = {
        {"default pad on layer 14", [&] { PovPad(centre, 0, 14); },
         "   cylinder{<0,0,0><0,0,0.100>0.406400 translate<25.400000,25.400000,-0.100>}\r\n"},
        {"default pad on layer 9", [&] { PovPad(centre, 0, 9); },
         "   cylinder{<0,0,0><0,0,0.100>0.406400 translate<25.400000,25.400000,1.000>}\r\n"},
        {"default pad where it has no copper", [&] { PovPad(centre, 0, 23); }, ""},
        {"horizontal segment of width 10",
         [&] {
             // The high byte is the line type and the low byte the layer, so 0x0100 | 14 is type 1
             // on layer 14. Its width of 10 gives a half width of 5 * 0.0254 = 0.127 for the box
             // and the round ends.
             PovSegment({0, 0}, {1000, 0}, 0x0100 | 14);
         },
         "   box{<0,-0.127000,0><25.400000,0.127000,0.100>translate<0.000000,0.000000,-0.100>}\r\n"
         "   cylinder{<0,0,0><0,0,0.100>0.127000 translate<0.000000,0.000000,-0.100>}\r\n"
         "   cylinder{<0,0,0><0,0,0.100>0.127000 translate<25.400000,0.000000,-0.100>}\r\n"},
        {"width 0 writes nothing",
         [&] {
             // 0x1000 selects line type 16, which this test gives no width.
             PovSegment({0, 0}, {1000, 0}, 0x1000 | 14);
         },
         ""},
        {"a free segment runs from its left end",
         [&] {
             // The ends are passed right to left, yet the box is placed at (0,0) and turned by 45
             // degrees. Its length is 1414.21 * 0.0254 = 35.921.
             PovSegment({1000, 1000}, {0, 0}, 0x0100 | 14);
         },
         "   box{<0,-0.127000,0><35.921024,0.127000,0.100>rotate<0,0,45.000000>translate<0.000000,"
         "0.000000,-0.100>}\r\n"
         "   cylinder{<0,0,0><0,0,0.100>0.127000 translate<0.000000,0.000000,-0.100>}\r\n"
         "   cylinder{<0,0,0><0,0,0.100>0.127000 translate<25.400000,25.400000,-0.100>}\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write), c.scene);
    }
}

TEST_F(PovRayTest, HolesOfDrilledPadsOnly) {
    store.AddPad(1000, 1000, 0);
    // This pad type is defined without the drill argument, so the pad at 2000 must add no
    // cylinder.
    store.AddPad(2000, 1000, DefinePadType(62, {{14, {psRound, 30, 30}}}));
    store.Sort();
    // The hole runs from -0.101 to 1.101, which is 0.001 beyond the outer copper faces at -0.100
    // and 1.100.
    EXPECT_EQ(Written(PovHoles),
              "   cylinder{<0,0,-0.101><0,0,1.101>0.203200 translate<25.400000,25.400000,0>}\r\n");
}

TEST_F(PovRayTest, ArcsBecomeChordsByRadius) {
    LineTypes[1][14] = 10;
    // Every chord is a box and two round ends.
    for (const auto& [r, chords] : {std::pair{100, 9}, {10, 4}, {20, 5}, {0, 4}}) {
        // A plain variable for the lambda to capture, since some compilers reject capturing a
        // structured binding.
        const int32_t radius = r;
        SCOPED_TRACE(radius);
        // For a quarter turn, radius 100 gives 9 chords and so 27 lines. Radii 10 and 0 both give
        // 4, so a tiny arc is not reduced further.
        EXPECT_EQ(Lines(Written([&] { PovArc(0, 0, radius, 0x0100 | 14, 0, 90); })), 3 * chords);
    }
    // Radius 0 still draws, but a negative radius writes nothing at all.
    EXPECT_EQ(Written([&] { PovArc(0, 0, -100, 0x0100 | 14, 0, 90); }), "");
}

TEST_F(PovRayTest, TheSceneOfAMilBoard) {
    BuildSceneBoard();
    const std::string name = dir / "scene.pov";
    ASSERT_TRUE(WriteScene(store, name));
    const std::string scene = ReadFile(name);
    ExpectGolden("scene.pov", scene);
    EXPECT_NE(scene.find(" angle 18.293363}"), std::string::npos);
    // The camera looks at the point K of the way along the board's width and height.
    TBox b;
    store.GetBounds(b);
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(scene.c_str() + scene.find("look_at <"), "look_at <%lf, %lf", &x, &y), 2);
    // The same fraction holds for both axes. On a board from 0 to 1000, for example, x would be
    // 25.4 * 0.477589 = 12.130761. The tolerance is half a unit of the constant's last digit.
    EXPECT_NEAR((x - PovMM(b.X1)) / PovMM(b.X2 - b.X1), 0.477589, 5e-7);
    EXPECT_NEAR((y - PovMM(b.Y1)) / PovMM(b.Y2 - b.Y1), 0.477589, 5e-7);
    EXPECT_TRUE(panel.shown.empty());
}

TEST_F(PovRayTest, NumbersIgnoreADecimalCommaLocale) {
    BuildSceneBoard();
    // The name is copied because a later setlocale call may overwrite the string it returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    char probe[16];
    // Proves that the locale really prints a comma; otherwise the comparison below would pass
    // without testing anything.
    std::snprintf(probe, sizeof probe, "%1.1f", 0.5);
    EXPECT_STREQ(probe, "0,5");
    const std::string name = dir / "scene.pov";
    const bool ok = WriteScene(store, name);
    // The locale belongs to the whole process, so it is restored before the first assertion that
    // can leave the test.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_TRUE(ok);
    // The same golden file as for the plain board: the locale must not change a single byte.
    ExpectGolden("scene.pov", ReadFile(name));
}

TEST_F(PovRayTest, TheSceneGoesBesideTheBoardOfTheCurrentEditor) {
    TBoardEditor editor(1000, 100);
    editor.AddPad(1000, 1000, 0);
    editor.Sort();
    CurrentEditor = &editor;
    // Just the name is set and no board file is written, so the folder must end up holding the
    // scene alone.
    BoardFile.Name = dir / "NewBoard.PCB";
    ExportPovRay();
    ElemEdit.Reset();
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"NewBoard.pov"});
    // The pad exists in the editor and not in the fixture's store, so finding it shows that the
    // export took its board from CurrentEditor.
    EXPECT_NE(ReadFile(dir / "NewBoard.pov").find("translate<25.400000,25.400000,-0.100>"),
              std::string::npos);
    const std::unique_ptr<TMenuCommand> item(NewPovRayItem(nullptr));
    EXPECT_EQ(item->CaptionText, ">POV-Ray Export");
    EXPECT_EQ(item->Help, 0);
}

TEST_F(PovRayTest, AnEmptyBoardGivesNothingToOutput) {
    EXPECT_FALSE(WriteScene(store, dir / "scene.pov"));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_EQ(panel.shown[0].text, "Nothing to output");
    EXPECT_TRUE(dir.Files().empty());
}

TEST_F(PovRayTest, AnIOErrorIsShownAndAnOlderSceneStays) {
    store.AddPad(1000, 1000, 0);
    store.Sort();
    const std::string name = dir / "scene.pov";
    WriteFile(name, "older");
    chmod(name.c_str(), 0444);
    EXPECT_FALSE(WriteScene(store, name));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_NE(panel.shown[0].text.find("scene.pov"), std::string::npos) << panel.shown[0].text;
    EXPECT_EQ(ReadFile(name), "older");

    // The missing folder adds a second message; the panel keeps the first, hence the count of 2.
    EXPECT_FALSE(WriteScene(store, dir / "no/such/folder/scene.pov"));
    EXPECT_EQ(panel.shown.size(), 2u);
}

// POV-Ray parses and renders the scene: a run at a small size with no parse error.
void ExpectRenders(const TElemList& store, const TempDir& dir) {
    // GTEST_SKIP returns from this helper alone but marks the calling test as skipped, so callers
    // should have nothing left to do after it.
    if (std::system("command -v povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "no povray";
    const std::string scene = dir / "board.pov";
    ASSERT_TRUE(WriteScene(store, scene));
    const std::string log = dir / "povray.log";
    // The cd lets the input and the picture go by their bare names inside the temporary folder. -D
    // turns the display off, and the quotes keep a path with spaces whole.
    const std::string command = "cd '" + dir.Path() + "' && povray -D +V +W64 +H48 +Iboard.pov " +
                                "+Oboard.png >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFile(log);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Parse Error"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(dir / "board.png")) << output;
}

TEST_F(PovRayTest, POVRayRendersTheExampleBoard) {
    TCompList board(20000, 1000);
    BoardFile.Store = &board;
    BoardFile.Name = ExamplePath;
    bool ok = false, isNew = false;
    BoardFile.Read(ok, isNew);
    // The board is a local, so the global pointer is cleared before the assertion can leave the
    // test.
    BoardFile.Store = nullptr;
    ASSERT_TRUE(ok);
    ExpectRenders(board, dir);
}

TEST_F(PovRayTest, POVRayRendersAGeneratedBoard) {
    // The fixed seed repeats the same board from run to run with the same build, so a failure can
    // be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(100, 3000), len(20, 400);
    for (int i = 0; i < 150; ++i) {
        const int32_t x = coord(rng), y = coord(rng);
        const int layer = std::array{9, 14, 23}[rng() % 3];
        // Lines of case 1 rise by none, half or all of a random length: for 100 that is 0, 50 or
        // 100. This mixes horizontal and free directions, while the default case adds vertical
        // ones.
        switch (rng() % 5) {
        case 0: store.AddPad(x, y, uint16_t(1 + rng() % 3)); break;
        case 1:
            store.AddLine(x, y, x + len(rng), y + len(rng) * int32_t(rng() % 3) / 2, 2, layer);
            break;
        case 2: store.AddArc(x, y, len(rng), int(rng() % 4), 2, layer); break;
        case 3:
            store.AddText(x, y, 60, uint16_t(rng() % 4), 2, layer, "U" + std::to_string(i));
            break;
        default: store.AddLine(x, y, x, y + len(rng), 3, layer); break;
        }
    }
    store.Sort();
    ExpectRenders(store, dir);
}

TEST_F(PovRayTest, POVRayRendersABoardWithoutSilkscreenAndHoles) {
    LineTypes[1][14] = 10;
    store.AddLine(0, 0, 1000, 0, 1, 14);
    // A pad without a drill and a line on layer 14 leave the holes and the silkscreen without
    // objects; the scene must still parse.
    store.AddPad(500, 500, DefinePadType(62, {{14, {psRound, 30, 30}}}));
    store.Sort();
    ExpectRenders(store, dir);
}

} // namespace
} // namespace pcb::test
