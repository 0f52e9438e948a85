// One layer's check on small fixtures, in the reference sweep and in the fast path: which
// pairs count, what the minimums show, the selection modes and a full item buffer.
#include "IsolateTestSupport.h"

namespace pcb::test {
namespace {

constexpr int Top = 9;
constexpr int Thin = 2; // 8 units wide

// The layer line's columns: violations and minimum text of a class.
struct TColumn {
    int32_t Count;
    std::string Minimum; // empty for none
};

TColumn Column(int gapClass) {
    const double minimum = Isolate.Current.Minimum[std::size_t(gapClass)];
    std::string text;
    if (minimum != NoGapMinimum) RealToStr3(0, text, minimum * MMPerUnit());
    return {Isolate.Current.Count[std::size_t(gapClass)], text};
}

class IsolateLayerTest : public IsolateTest {
protected:
    // The layer's line of the report and the layer's own results.
    std::string CheckTop() {
        std::vector<std::string> lines = Report(TLayerMask(1) << Top);
        return lines[1];
    }
    void CheckLayerOnly(int layer) {
        SelectGapItems(editor);
        CheckLayerGaps(editor, layer);
        ClearGapSelection(editor);
    }
};

TEST_P(IsolateLayerTest, CopperOfOneGroupIsNotCheckedAgainstItself) {
    // Two tracks 2 units apart, joined at their left ends.
    board.AddLine(100, 100, 300, 100, Thin, Top);
    board.AddLine(100, 110, 300, 110, Thin, Top);
    board.AddLine(100, 100, 100, 110, Thin, Top);
    CheckLayerOnly(Top);
    EXPECT_EQ(Isolate.ItemsCollected, 3);
    EXPECT_EQ(Isolate.PairsMeasured, 0);
    EXPECT_EQ(Column(gcLineToLine).Count, 0);
    EXPECT_EQ(Column(gcLineToLine).Minimum, "");
    EXPECT_TRUE(editor.Marked().empty());
}

TEST_P(IsolateLayerTest, PadsWithAThermalOnALayerAreOneGroup) {
    AddFixturePadTypes();
    // Thermals on layer 9 far apart, each with a track; the tracks run 2 apart.
    board.AddPad(100, 100, ThermalPad);
    board.AddPad(900, 500, ThermalPad);
    board.AddLine(100, 100, 100, 300, Thin, Top);
    board.AddLine(900, 500, 900, 310, Thin, Top);
    board.AddLine(900, 310, 110, 310, Thin, Top);
    CheckLayerOnly(Top);
    EXPECT_EQ(Isolate.ItemsCollected, 5);
    EXPECT_TRUE(editor.Marked().empty());
    // A round pad joins no thermal.
    board.AddPad(2000, 100, 0);
    board.AddLine(2000, 100, 2000, 300, Thin, Top);
    board.AddLine(2010, 300, 2010, 500, Thin, Top);
    CheckLayerOnly(Top);
    EXPECT_EQ(editor.Marked().size(), 2u);
}

TEST_P(IsolateLayerTest, ExactlyAtTheGapIsNoViolationAndShowsAsTheMinimum) {
    // End to end 20 apart on a slant: 12 edge to edge, and the grown boxes come nearer than
    // the gap, so the pair is measured.
    board.AddLine(100, 100, 300, 100, Thin, Top);
    board.AddLine(312, 116, 500, 116, Thin, Top);
    CheckLayerOnly(Top);
    EXPECT_EQ(Column(gcLineToLine).Count, 0);
    EXPECT_EQ(Column(gcLineToLine).Minimum, "0.305");
    EXPECT_TRUE(editor.Marked().empty());
    // One unit nearer.
    const int32_t c = board.AddLine(100, 300, 300, 300, Thin, Top);
    const int32_t d = board.AddLine(100, 319, 300, 319, Thin, Top);
    CheckLayerOnly(Top);
    EXPECT_EQ(Column(gcLineToLine).Count, 1);
    EXPECT_EQ(Column(gcLineToLine).Minimum, "0.279");
    EXPECT_EQ(editor.Marked(), (std::set<int32_t>{c, d}));
}

TEST_P(IsolateLayerTest, PadsAndLinesCountInTheirClasses) {
    LayerGaps[Top] = {20, 15, 10};
    // Pad type 0: round 32. Pad to pad 18 apart, pad to line 14, line to line 9.
    const int32_t p1 = board.AddPad(100, 100, 0);
    const int32_t p2 = board.AddPad(150, 100, 0);
    const int32_t line = board.AddLine(80, 134, 170, 134, Thin, Top);
    const int32_t far = board.AddLine(80, 151, 170, 151, Thin, Top);
    CheckLayerOnly(Top);
    EXPECT_EQ(Column(gcPadToPad).Count, 1);
    EXPECT_EQ(Column(gcPadToLine).Count, 2);
    EXPECT_EQ(Column(gcLineToLine).Count, 1);
    EXPECT_EQ(Column(gcPadToPad).Minimum, "0.457");
    EXPECT_EQ(Column(gcPadToLine).Minimum, "0.356");
    EXPECT_EQ(Column(gcLineToLine).Minimum, "0.229");
    EXPECT_EQ(editor.Marked(), (std::set<int32_t>{p1, p2, line, far}));
}

TEST_P(IsolateLayerTest, AViaInsideASurfacePadIsAShort) {
    // Pad type 42: 120 x 112 on layer 9; the via of pad type 47 is a round of 24.
    const int32_t pad = board.AddPad(1000, 1000, 42);
    const int32_t via = board.AddPad(1000, 1000 + 2, 47);
    // A round pad in a text's box keeps the distance to the nearest side.
    board.AddText(3000, 1000, 10, 0, Thin, Top, "TEXT");
    board.AddPad(3000, 1000, 47);
    CheckLayerOnly(Top);
    EXPECT_EQ(Column(gcPadToPad).Count, 1);
    EXPECT_EQ(Column(gcPadToPad).Minimum, "-1.676"); // -(56 - 2) - 12
    EXPECT_EQ(Column(gcPadToLine).Count, 0);
    EXPECT_EQ(editor.Marked(), (std::set<int32_t>{pad, via}));
}

TEST_P(IsolateLayerTest, OverlappingTextsCountOnlyWithTextToTextOn) {
    board.AddText(200, 200, 4, 0, Thin, Top, "AB");
    board.AddText(210, 205, 4, 0, Thin, Top, "CD");
    board.AddText(600, 600, 0, 0, Thin, Top, "height 0");
    for (uint8_t on : {0, 1}) {
        SCOPED_TRACE(int(on));
        TextToText = on;
        board.ChangeAllFlags(FlagOperand(0, efMarked));
        CheckLayerOnly(Top);
        EXPECT_EQ(Isolate.ItemsCollected, 2);
        EXPECT_EQ(Column(gcLineToLine).Count, on);
        EXPECT_EQ(editor.Marked().size(), on ? 2u : 0u);
    }
}

// Two violating pairs far apart; a marked window around the first.
struct TTwoPairs {
    int32_t A, B, C, D;
    explicit TTwoPairs(TElemList& board)
        : A(board.AddLine(100, 100, 300, 100, Thin, Top)),
          B(board.AddLine(100, 110, 300, 110, Thin, Top)),
          C(board.AddLine(2000, 100, 2200, 100, Thin, Top)),
          D(board.AddLine(2000, 110, 2200, 110, Thin, Top)) {}
};

TEST_P(IsolateLayerTest, WindowOnlyChecksWhatMeetsTheWindow) {
    TTwoPairs pairs(board);
    CheckMode = cmWindowOnly;
    editor.Window = {50, 50, 400, 400};
    CheckLayerOnly(Top);
    EXPECT_EQ(Isolate.ItemsCollected, 2);
    EXPECT_EQ(editor.Marked(), (std::set<int32_t>{pairs.A, pairs.B}));
}

TEST_P(IsolateLayerTest, MarkedModesLeaveOnlyTheViolatorsMarked) {
    {
        SCOPED_TRACE("Marked Only");
        TTwoPairs pairs(board);
        const int32_t lone = board.AddLine(5000, 5000, 5100, 5000, Thin, Top);
        editor.Mark(pairs.A), editor.Mark(pairs.B), editor.Mark(lone);
        CheckMode = cmMarkedOnly;
        Report();
        EXPECT_EQ(editor.Marked(), (std::set<int32_t>{pairs.A, pairs.B}));
        EXPECT_GE(editor.Flagged, 1);
        EXPECT_EQ(editor.Redrawn, 1);
        board.Clear();
    }
    {
        SCOPED_TRACE("Two Parts");
        // A marked against an unmarked track is measured; pairs within one part are not.
        TTwoPairs pairs(board);
        const int32_t e = board.AddLine(4000, 100, 4200, 100, Thin, Top);
        const int32_t f = board.AddLine(4000, 110, 4200, 110, Thin, Top);
        editor.Mark(pairs.A), editor.Mark(e), editor.Mark(f);
        CheckMode = cmTwoParts;
        Isolate.PairsMeasured = 0;
        Report();
        EXPECT_EQ(editor.Marked(), (std::set<int32_t>{pairs.A, pairs.B}));
        EXPECT_EQ(Isolate.PairsMeasured, 1);
    }
    for (int32_t p = 1; p <= board.Count(); ++p)
        EXPECT_FALSE(board.ElemAt(p)->Has(efGapSelected));
}

TEST_P(IsolateLayerTest, ALayerWithoutItemsGivesZeroCountsAndBlankMinimums) {
    board.AddLine(100, 100, 300, 100, Thin, Top);
    std::vector<std::string> lines = Report(TLayerMask(1) << 10);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  10        0                 0                  0                  0 ");
    EXPECT_EQ(editor.Redrawn, 0);
}

TEST_P(IsolateLayerTest, AFullItemBufferStopsCollectingAndFlagsTheLine) {
    for (int i = 0; i < 4; ++i)
        board.AddLine(100, 100 + 10 * i, 300, 100 + 10 * i, Thin, Top);
    Isolate.ItemLimit = 3;
    const std::string line = CheckTop();
    EXPECT_EQ(line.back(), 'E');
    EXPECT_EQ(Isolate.ItemsCollected, 3);
    EXPECT_EQ(editor.Marked().size(), 3u);
    Isolate.ItemLimit = 4;
    EXPECT_EQ(CheckTop().back(), ' ');
    EXPECT_EQ(editor.Marked().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Modes, IsolateLayerTest, testing::Bool(), ModeName);

} // namespace
} // namespace pcb::test
