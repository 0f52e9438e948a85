// The netlist check against an independent script (tests/tools/netlist_check.py) that
// reads the saved text board: the same links in the same order and the same short counts
// on the fixtures, random boards and the router's generated boards.
#include "board/boardfiles/RdWrElem.h"
#include "tests/routing/checks/NetlistFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/routing/RouterBoardGen.h"
#include "tests/support/routing/RouterDriver.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace pcb::test {
namespace {

const std::string Script = std::string(PCB_TEST_DATA_DIR) + "/../tools/netlist_check.py";
// The system's interpreter when there is one: a version manager's shim costs seconds a run.
const std::string Python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";

class NetlistScriptTest : public NetlistFixture {
protected:
    ~NetlistScriptTest() override { BoardFile.Store = nullptr; }

    void Save(TCompList& store, const std::string& name) {
        RdWrElem.FileFormat = ffText;
        BoardFile.Store = &store;
        BoardFile.Name = name;
        bool ok = false;
        BoardFile.Write(ok);
        ASSERT_TRUE(ok);
    }
    bool Load(TCompList& store, const std::string& name) {
        BoardFile.Store = &store;
        BoardFile.Name = name;
        bool ok = false, isNew = false;
        BoardFile.Read(ok, isNew);
        return ok;
    }
    static std::string Run(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buf[4096];
            while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
                out.append(buf, n);
            pclose(pipe);
        }
        return out;
    }
    // The script's report on a board file.
    static std::string RunScript(const std::string& board) {
        std::string command = Python;
        command.append(" ").append(Script).append(" ").append(board);
        return Run(command);
    }
    static std::string PinName(const TCompList& store, int32_t handle) {
        int32_t comp = 0, pin = 0;
        if (!FindNumberedPin(store, handle, comp, pin)) return "?";
        std::string name;
        store.GetName(*store.Elem(comp), name);
        return name + "/" + std::to_string(pin);
    }

    // The comparison's links and counts as the script prints them.
    static std::string Compared(TUndoList& store) {
        CompareNetlist(store, false);
        std::string out;
        for (int32_t i = 0; i < Netlist.LinkCount; ++i)
            out += PinName(store, Netlist.LinkList[std::size_t(i)].From) + " " +
                   PinName(store, Netlist.LinkList[std::size_t(i)].To) + "\n";
        out += "TOTAL " + std::to_string(Netlist.TotalLinks) + "\n";
        out += "SHORTS " + std::to_string(Netlist.ShortTracks) + " " +
               std::to_string(Netlist.ShortPins) + "\n";
        return out;
    }
    // Saves Source, reads it back (which cleans the copper up), saves that and compares
    // the check of what was read again with the script's reading of the same file.
    void ExpectSameAsScript(TCompList& source) {
        source.Sort();
        Save(source, dir / "first.PCB");
        auto cleaned = std::make_unique<TUndoList>(60000, 2000);
        ASSERT_TRUE(Load(*cleaned, dir / "first.PCB"));
        Save(*cleaned, dir / "board.PCB");
        auto store = std::make_unique<TUndoList>(60000, 2000);
        ASSERT_TRUE(Load(*store, dir / "board.PCB"));
        EXPECT_EQ(RunScript(dir / "board.PCB"), Compared(*store));
    }

    TempDir dir;
    RecordingPanel panel;
};

TEST_F(NetlistScriptTest, FixturesAndRandomBoards) {
    if (Run(Python + " -c 'print(1)'") != "1\n") GTEST_SKIP() << "no python3";
    {
        SCOPED_TRACE("shorts");
        const int32_t a1 = Pin(1000, 1000), a2 = Pin(3000, 3000);
        const int32_t b1 = Pin(1200, 1000), b2 = Pin(1400, 1000);
        const int32_t c1 = Pin(2000, 2000), c2 = Pin(2200, 2000), d1 = Pin(2400, 2000),
                      d2 = Pin(2600, 2000);
        Net({a1, a2});
        Net({b1, b2});
        Net({c1, c2});
        Net({d1, d2});
        Copper(a1, b1);
        Copper(b1, b2);
        Copper(c1, c2);
        Copper(c2, d1);
        Copper(d1, d2);
        ExpectSameAsScript(board);
        EXPECT_EQ(Netlist.ShortTracks, 4);
    }
    {
        SCOPED_TRACE("joins and their ties");
        board.Clear();
        // Three in a row, a square of equal sides, two islands joined at their nearest pins.
        const int32_t r1 = Pin(1000, 1000), r2 = Pin(1100, 1000), r3 = Pin(1300, 1000);
        Net({r3, r1, r2});
        Net({Pin(2000, 2000), Pin(2100, 2000), Pin(2100, 2100), Pin(2000, 2100)});
        const int32_t i1 = Pin(3000, 1000), i2 = Pin(3000, 1500), i3 = Pin(4000, 1600),
                      i4 = Pin(3400, 1600);
        Net({i1, i2, i3, i4});
        Copper(i1, i2);
        Copper(i3, i4);
        ExpectSameAsScript(board);
        EXPECT_EQ(Netlist.TotalLinks, 2 + 3 + 1);
    }
    std::mt19937 rng(4107);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        board.Clear();
        RandomBoard(rng);
        ExpectSameAsScript(board);
    }
    EXPECT_TRUE(panel.shown.empty());
}

// Boards written by hand, read as they are: pad types of the built-in table, drilled ones
// whose shapes lie off the copper layers, pins named by file numbers, a line on the layer
// of the text before it; and the example board, whose tracks join every net.
TEST_F(NetlistScriptTest, HandWrittenBoardsGiveTheSameLinksInBothPathsAndTheScript) {
    if (Run(Python + " -c 'print(1)'") != "1\n") GTEST_SKIP() << "no python3";
    const std::string fixture =
        std::string(PCB_TEST_DATA_DIR) +
        "/fixtures/pads_join_by_built_in_drilled_and_file_numbered_types.PCB";
    const std::string example = std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB";
    const std::pair<std::string, std::string> cases[] = {
        {fixture, "U1/2 U2/2\nTOTAL 1\nSHORTS 0 0\n"},
        {example, "TOTAL 0\nSHORTS 0 0\n"},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        // The reader starts from the editor's pad type and layer, as the program starts.
        BoardSetup.Reset();
        auto store = std::make_unique<TUndoList>(60000, 2000);
        ASSERT_TRUE(Load(*store, file));
        for (bool literal : {true, false}) {
            Netlist.LiteralMode = literal;
            EXPECT_EQ(Compared(*store), expected) << "literal " << literal;
        }
        EXPECT_EQ(RunScript(file), expected);
    }
    EXPECT_TRUE(panel.shown.empty());
}

TEST_F(NetlistScriptTest, TheRoutersGeneratedBoardsUnroutedAndRouted) {
    if (Run(Python + " -c 'print(1)'") != "1\n") GTEST_SKIP() << "no python3";
    BoardSetup.RouterGridStep = 25;
    for (int32_t links : {1500, 300}) {
        SCOPED_TRACE(links);
        auto source = std::make_unique<TRoutingBoard>(60000, 2000);
        TBoardSpec spec;
        spec.Links = links;
        const std::vector<TLink> list = GenerateBoard(source->Store, spec);
        if (links == 300) {
            // Routed at depth 0: most links laid, some left.
            UndoRedo.Reset();
            UndoBufferSetting = MinUndoBuffers;
            AllocUndoBuffers();
            ASSERT_TRUE(SetupRouting(*source, false));
            RouteLinks(*source, list, 0);
            FreeWorkspace();
            RouterBoard = nullptr;
            SetUndoShell(nullptr);
            UndoRedo.Reset();
            UndoRecording = false;
        }
        ExpectSameAsScript(source->Store);
        if (links == 1500)
            EXPECT_EQ(Netlist.TotalLinks, 1500);
        else
            EXPECT_LT(Netlist.TotalLinks, 300);
    }
}

} // namespace
} // namespace pcb::test
