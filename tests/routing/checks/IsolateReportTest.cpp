// The report of whole boards: a fixture board against its golden text, the example board
// without a violation, and the fast path against the reference sweep on random and
// generated boards, report and flags alike.
#include "IsolateTestSupport.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "shell/panels/TextMsg.h"
#include "tests/support/Golden.h"
#include "tests/support/TestFiles.h"
#include "tests/support/routing/IsolationBoards.h"

#include <random>

namespace pcb::test {
namespace {

// Ends every line with a newline, the last one too, which the golden text has to match. An empty
// report gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Pads of four shapes, tracks, an arc, a text and a via on both copper layers, with one
// violation of each class and a pair of holes too near.
void BuildReportFixture(TElemList& b) {
    AddFixturePadTypes();
    b.AddPad(100, 100, 0);
    b.AddPad(150, 100, 0); // 18 apart: clear
    b.AddPad(300, 100, 15);
    b.AddPad(400, 100, 17 | PadTurned);
    b.AddLine(150, 100, 150, 300, 2, 9);
    b.AddLine(170, 300, 400, 300, 2, 9); // 12 beyond its end, not measured
    b.AddLine(300, 100, 300, 200, 2, 14);
    // Beside the track above from y 140 to 200: the centre lines are 18 apart, less two half
    // widths of 4 gives 10.
    b.AddLine(318, 140, 318, 260, 2, 14); // line to line 10, pad to line 10
    b.AddArc(500, 300, 60, 0, 3, 14);
    b.AddPad(585, 300, ThermalPad); // its hole on layer 14: 85 - 60 - 5 - 18 = 2 from the arc
    b.AddText(600, 500, 4, 0, 1, 9, "IC1");
    b.AddPad(700, 100, 47);
    b.AddPad(720, 100, 47); // holes of 24, 20 apart: -4 on every copper layer and as holes
}

// Both modes are compared with the same golden text, so they must agree to the character. A change
// in the report's layout or in the fixture board needs a new golden file.
TEST_P(IsolateTest, TheReportOfAFixtureBoardIsGolden) {
    BuildReportFixture(board);
    const std::vector<std::string> lines = Report(ConductiveLayerMask());
    ExpectGolden("isolation_report.txt", Joined(lines));
    EXPECT_EQ(editor.Redrawn, 1);
    for (int32_t p = 1; p <= board.Count(); ++p)
        EXPECT_FALSE(board.ElemAt(p)->Has(efGapSelected));
}

TEST_P(IsolateTest, TheExampleBoardHasNoViolation) {
    RecordingPanel panel;
    BoardFile.Store = &board;
    BoardFile.Name = std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB";
    bool ok = false, isNew = false;
    BoardFile.Read(ok, isNew);
    // The store is a global pointer to this test's board, so it is taken back as soon as the file
    // is read.
    BoardFile.Store = nullptr;
    ASSERT_TRUE(ok);
    const std::vector<std::string> lines = Report(ConductiveLayerMask());
    // One line for each of the six conductive layers, 9 to 14, and the three lines that frame a
    // report of any length.
    EXPECT_EQ(lines.size(), 9u) << Joined(lines);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Isolate.Current.Count[std::size_t(c)], 0) << Joined(lines);
    // Guards against a pass for the wrong reason: a board read as empty would have no violations
    // either.
    EXPECT_GT(Isolate.TotalItems, 20);
    EXPECT_TRUE(editor.Marked().empty()) << Joined(lines);
    RdWrElem.Reset();
}

// The bottom line's busy texts, in order.
class TBusyLabels : public TMessageLabels {
public:
    void ShowBottomLine(const std::string& text, TColor, bool italic) override {
        // Only the italic texts are recorded, as the busy messages are shown that way; any other
        // text still makes the line visible.
        if (italic) Shown.push_back(text);
        visible_ = true;
    }
    void HideBottomLine() override { visible_ = false; }
    bool BottomLineVisible() const override { return visible_; }
    void RepaintBottomLine() override {}
    void ShowMacroLine(const std::string&, TColor) override {}

    std::vector<std::string> Shown;

private:
    bool visible_ = false;
};

// Nothing is placed on the board, yet each layer asked for is announced, in ascending order, and
// the hole check after them. The layers between 9 and 14 are not in the mask and must not appear.
TEST_P(IsolateTest, TellsWhichLayerIsBeingChecked) {
    TBusyLabels labels;
    TextMsg.Labels = &labels;
    Report((TLayerMask(1) << 9) | (TLayerMask(1) << 14));
    // The labels live on this test's stack, so the global pointer is cleared before they go.
    TextMsg.Labels = nullptr;
    EXPECT_EQ(labels.Shown, (std::vector<std::string>{"Checking isolation gaps on layer 9 . . . ",
                                                      "Checking isolation gaps on layer 14 . . . ",
                                                      "Checking hole to hole gaps . . . "}));
    // The busy line has to be taken down again when the check ends.
    EXPECT_FALSE(labels.BottomLineVisible());
}

INSTANTIATE_TEST_SUITE_P(Modes, IsolateTest, testing::Bool(), ModeName);

// A random board: every element kind and pad shape, close together on two layers.
void BuildRandomBoard(TCompList& b, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> coord(100, 1500), len(1, 200), pick(0, 99);
    const uint16_t pads[] = {0,  1,  15, 17,         18,      17 | PadTurned,
                             44, 46, 47, AnnulusPad, OvalPad, ThermalPad};
    // Gives 40 to 238 rounds. A round may add nothing, so the board can hold fewer elements.
    const int count = 40 + pick(rng) * 2;
    for (int i = 0; i < count; ++i) {
        const int32_t x = coord(rng), y = coord(rng);
        const int layer = pick(rng) < 50 ? 9 : 14;
        const int lineType = pick(rng) < 10 ? 16 : pick(rng) % 8; // 16: width 0
        // Stays 0 when a round adds no element, which the marking at the end of the loop tests
        // for.
        int32_t h = 0;
        switch (pick(rng) % 7) {
        case 0: h = b.AddPad(x, y, pads[std::size_t(pick(rng)) % std::size(pads)]); break;
        case 1: h = b.AddLine(x, y, x + len(rng), y, lineType, layer); break;
        case 2: h = b.AddLine(x, y, x, y + len(rng), lineType, layer); break;
        case 3: h = b.AddLine(x, y, x + len(rng), y + len(rng), lineType, layer); break;
        // Radii run from 10 to 60, and the third argument from 0 to 3.
        case 4: h = b.AddArc(x, y, 10 + len(rng) / 4, pick(rng) % 4, lineType, layer); break;
        // Heights run from 0 to 3; a text of height 0 is one the check does not collect.
        case 5: h = b.AddText(x, y, pick(rng) % 4, 0, lineType, layer, "T1"); break;
        default: {
            // A track joined to the element before it.
            const TElem* last = b.Count() ? b.ElemAt(b.Count()) : nullptr;
            // The first round has no element before it, and texts and components are passed over,
            // so nothing is added then.
            if (last && last->Type() != etText && last->Type() != etComponent) {
                int32_t x1, y1, x2, y2;
                ElemEnds(*last, x1, y1, x2, y2);
                // Starts at the second end of the last element, so that copper groups arise, whose
                // members are not checked against each other. The layer is drawn anew and may
                // differ from that element's.
                h = b.AddLine(x2, y2, x, y, lineType, layer);
            }
        }
        }
        // About three elements in ten are marked, which gives the marked and two-part modes
        // something to choose from.
        if (h && pick(rng) < 30) ChangeFlags(*b.Elem(h), FlagOperand(efMarked));
    }
}

// Compares the two modes with each other instead of with fixed results, so any board and any
// settings will do. The settings are globals, which TearDown resets for the next test.
class IsolateDifferentialTest : public DefaultDimensions {
protected:
    void SetUp() override { AddFixturePadTypes(); }
    void TearDown() override { ResetAllModules(); }

    // The check in both modes on two copies of one board.
    template <class Build> void ExpectSameResults(const Build& build, TLayerMask layers) {
        // Index 0 holds the fast path's results, index 1 those of the reference sweep.
        std::vector<std::string> report[2];
        std::vector<uint16_t> flags[2];
        int64_t pairs[2];
        for (int sweep = 0; sweep < 2; ++sweep) {
            // Each run gets a fresh editor, because the check changes the marks that some modes
            // take as input. The build function is therefore called twice and must make the same
            // board both times.
            TTestGapEditor editor(20000);
            build(editor);
            // The caller's choices are saved across the reset and put back, so both runs start
            // with clean results but the same settings.
            const uint8_t mode = CheckMode, text = TextToText;
            const int32_t limit = Isolate.ItemLimit;
            Isolate.Reset();
            CheckMode = mode, TextToText = text, Isolate.ItemLimit = limit;
            // Set after the reset, so that the reset cannot undo it.
            Isolate.ReferenceSweep = sweep == 1;
            CollectIsolationReport(editor, layers, report[sweep]);
            flags[sweep] = editor.Flags();
            pairs[sweep] = Isolate.PairsMeasured;
        }
        EXPECT_EQ(report[0], report[1]);
        EXPECT_EQ(flags[0], flags[1]);
        // The same number of pairs has to be measured: a pair wrongly skipped can leave report and
        // flags unchanged.
        EXPECT_EQ(pairs[0], pairs[1]);
    }
};

TEST_F(IsolateDifferentialTest, TheFastPathReportsAsTheSweepOnRandomBoards) {
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        // The settings have a generator of their own, so drawing one more of them leaves the board
        // of a seed as it was.
        std::mt19937 setup(seed);
        CheckMode = uint8_t(setup() % 4);
        TextToText = uint8_t(setup() % 2);
        // One seed in five gets a limit of 10 to 49 items, low enough to fill the buffer on many
        // boards; both modes must then stop at the same item.
        Isolate.ItemLimit = setup() % 5 == 0 ? int32_t(10 + setup() % 40) : 0;
        for (int layer : {9, 14})
            LayerGaps[std::size_t(layer)] =
                setup() % 6 == 0 ? TLayerGaps{}
                                 : TLayerGaps{int32_t(setup() % 30), int32_t(setup() % 30),
                                              int32_t(setup() % 30)};
        HoleGap = int32_t(setup() % 40);
        ExpectSameResults(
            [&](TTestGapEditor& editor) {
                // Seeded inside the function, since it runs once for each mode. A generator kept
                // outside would go on from where the first run left it and give the second another
                // board.
                std::mt19937 rng(seed);
                BuildRandomBoard(editor.Board, rng);
                // The middle of the area the coordinates are drawn from, 100 to 1500, so elements
                // fall inside, outside and across the window.
                editor.Window = {400, 400, 1000, 1000};
            },
            ConductiveLayerMask());
    }
}

// The two boards are built from fixed arguments, plain and hatched, and the check's settings stay
// at their defaults.
TEST_F(IsolateDifferentialTest, TheFastPathReportsAsTheSweepOnGeneratedBoards) {
    for (bool hatched : {false, true}) {
        SCOPED_TRACE(hatched);
        ExpectSameResults(
            [&](TTestGapEditor& editor) { BuildGapBoard(editor.Board, 4000, hatched); },
            ConductiveLayerMask());
    }
}

} // namespace
} // namespace pcb::test
