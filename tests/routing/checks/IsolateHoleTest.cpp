// Hole to hole gaps: stacked holes, holes at the gap and one unit nearer, a board without
// drilled pads, and the two parts.
#include "IsolateTestSupport.h"

namespace pcb::test {
namespace {

class IsolateHoleTest : public IsolateTest {
protected:
    // Runs the hole check alone, without a report. The items have to be selected before they are
    // measured. The column is formatted from the results, which outlast the clearing of the
    // selection.
    std::string CheckHoleLine() {
        SelectGapItems(editor);
        CheckHoleGaps(editor);
        ClearGapSelection(editor);
        return FormatGapColumn(gcHoleToHole);
    }
};

// Pad type 0 has a hole of 16, pad type 13 none; the hole gap is 10.
TEST_P(IsolateHoleTest, HolesCountBelowTheGapOnly) {
    // The gap is the distance between centres less two radii of 8: 26 - 16 = 10 units, shown as
    // 0.254 mm, is just enough, while 25 - 16 = 9 counts. Stacked holes give 0 - 16 = -16, or
    // -0.406 mm. The diagonal offset 24, 10 is also 26 long.
    struct TCase {
        const char* Name;
        int32_t Dx, Dy;
        std::string Column;
        bool Violation;
    } cases[] = {
        {"stacked", 0, 0, "    1  ( -0.406)  ", true},
        {"at the gap", 26, 0, "    0  (  0.254)  ", false},
        {"one unit nearer", 0, 25, "    1  (  0.229)  ", true},
        {"diagonal at the gap", 24, 10, "    0  (  0.254)  ", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        board.Clear();
        const int32_t p = board.AddPad(1000, 1000, 0);
        const int32_t q = board.AddPad(1000 + c.Dx, 1000 + c.Dy, 0);
        board.AddPad(1000, 1010, 13); // no hole
        EXPECT_EQ(CheckHoleLine(), c.Column);
        const std::set<int32_t> violators =
            c.Violation ? std::set<int32_t>{p, q} : std::set<int32_t>{};
        EXPECT_EQ(editor.Marked(), violators);
    }
}

TEST_P(IsolateHoleTest, ABoardWithoutDrilledPadsHasNoMinimum) {
    board.AddPad(1000, 1000, 13);
    board.AddPad(1000, 1000, 14);
    board.AddLine(900, 1000, 1100, 1000, 2, 9);
    // Without a pair of holes there is no minimum, and 13 blanks stand in for its text, so the
    // column keeps its width.
    EXPECT_EQ(CheckHoleLine(), "    0" + std::string(13, ' '));
    const std::vector<std::string> lines = Report();
    EXPECT_EQ(lines.back(), "Hole to Hole:     0" + std::string(13, ' '));
}

// Each of the three pairs is 20 apart, 4 units (0.102 mm) from hole to hole. Only a and b lie in
// different parts, one marked and one not; c and d are both unmarked, e and f both marked.
TEST_P(IsolateHoleTest, TwoPartsMeasureAcrossThePartsOnly) {
    const int32_t a = board.AddPad(1000, 1000, 0);
    const int32_t b = board.AddPad(1020, 1000, 0);
    const int32_t c = board.AddPad(3000, 1000, 0);
    const int32_t d = board.AddPad(3020, 1000, 0);
    const int32_t e = board.AddPad(5000, 1000, 0);
    const int32_t f = board.AddPad(5020, 1000, 0);
    editor.Mark(a), editor.Mark(e), editor.Mark(f);
    CheckMode = cmTwoParts;
    EXPECT_EQ(CheckHoleLine(), "    1  (  0.102)  ");
    // The marks now show violators instead of parts: b has gained one, e and f have lost theirs.
    EXPECT_EQ(editor.Marked(), (std::set<int32_t>{a, b}));
    (void)c, (void)d;
}

INSTANTIATE_TEST_SUITE_P(Modes, IsolateHoleTest, testing::Bool(), ModeName);

} // namespace
} // namespace pcb::test
