// Pour Copper on the board editor: the segments a pour lays on small fixtures, the seeds
// it starts from, the outline's diagonals, the workspace errors and a store near its
// capacity. Every pour leaves no isolation violation and is undone by one step.
#include "routing/Pouring.h"

#include "board/copper/Connect.h"
#include "editing/PourSettings.h"
#include "routing/Lee.h"
#include "routing/RBitmap.h"
#include "routing/Routing.h"
#include "tests/editing/EditOpsFixture.h"
#include "tests/support/IsolationCount.h"
#include "tests/support/RouterCorridor.h"

#include <algorithm>
#include <iterator>

namespace pcb::test {
namespace {

using TLines = std::vector<std::vector<int32_t>>;

struct TShown {
    std::string Text;
    uint16_t Help;
    bool operator==(const TShown&) const = default;
};

// The window of the small fixtures: 11 by 7 cells of 50 from (1000, 1000), whose inner
// cells reach from (1050, 1050) to (1450, 1250).
constexpr TBox SmallWindow{1000, 1000, 1500, 1300};

class PourCopperTest : public EditOpsTest {
protected:
    PourCopperTest() {
        ResetRouting();
        ResetPourSettings();
        Pouring.Reset();
        Routing.Editor = &board;
        Routing.Hooks.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back({text, help});
        };
        Routing.Hooks.ShowBusy = [this](const std::string& text) { Busy.push_back(text); };
        Routing.Hooks.EndBusy = [] {};
        GridStep = 50;
        board.DefaultLayer = 9;
        BoardSetup.PourLineType = Thin;
    }
    ~PourCopperTest() override {
        FreeWorkspace();
        RBitmapState.Reset();
        LeeState.Reset();
        RouterState.Reset();
        ResetRouting();
        ResetPourSettings();
        Pouring.Reset();
    }

    // Enter in Pour Copper with the element of handle H (or none) under the cursor at P:
    // one undo step, as a key gives it. Returns the lines the pour added.
    TLines Pour(int32_t h, TPoint p, const TBox& window = SmallWindow) {
        board.Sort();
        board.LastWindow = window;
        Point(h, p.X, p.Y);
        MarkUndoCommand(board);
        MarkUndoStep(board);
        before = BoardDump();
        const TLines old = Lines();
        PourCopper();
        const TLines now = Lines();
        TLines added;
        std::set_difference(now.begin(), now.end(), old.begin(), old.end(),
                            std::back_inserter(added));
        return added;
    }
    // No violation, a consistent store, and Undo One Step gives the board back.
    void ExpectSoundAndUndone() {
        EXPECT_EQ(Violations(board), 0);
        board.CheckConsistency();
        EXPECT_TRUE(Findings.empty()) << Findings.front();
        UndoStep();
        EXPECT_EQ(BoardDump(), before);
    }
    // Handles of the elements joined by copper to H, H included.
    std::vector<int32_t> CopperOf(int32_t h) {
        board.ClearVisited();
        std::vector<int32_t> found;
        FloodConnected(
            board, board.PositionOf(h), [&](int32_t p) { found.push_back(board.HandleAt(p)); },
            false);
        board.ClearVisited();
        std::sort(found.begin(), found.end());
        return found;
    }
    bool Joined(int32_t a, int32_t b) {
        const std::vector<int32_t> copper = CopperOf(a);
        return std::binary_search(copper.begin(), copper.end(), b);
    }
    static bool AllOnLayer(const TLines& lines, int layer) {
        return std::all_of(lines.begin(), lines.end(),
                           [&](const std::vector<int32_t>& l) { return l[4] == layer; });
    }

    std::vector<TShown> Errors;
    std::vector<std::string> Busy;
    int parts = 0;
};

std::vector<int32_t> Seg(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {x1, y1, x2, y2, 9, Thin};
}

// Lines between grid points of 50 along the inner cells, sorted.
TLines Rows(int32_t y1, int32_t y2, int32_t x1, int32_t x2) {
    TLines lines;
    for (int32_t y = y1; y <= y2; y += 50)
        lines.push_back(Seg(x1, y, x2, y));
    return lines;
}
TLines Steps(int32_t x, int32_t y1, int32_t y2) {
    TLines lines;
    for (int32_t y = y1; y < y2; y += 50)
        lines.push_back(Seg(x, y, x, y + 50));
    return lines;
}
TLines Sorted(std::initializer_list<TLines> parts) {
    TLines all;
    for (const TLines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    return all;
}

// A free rectangle: the rows every Spacing Y, the columns every Spacing X, and the outline
// at the inner cells' edge; the clean-up splits the lines where others end on them.
TEST_F(PourCopperTest, AFreeRectangleGetsItsHatchAndOutline) {
    struct TCase {
        int32_t SpacingX, SpacingY;
        TLines Expected;
    };
    TLines columns;
    for (int32_t x = 1100; x <= 1400; x += 100)
        columns.push_back(Seg(x, 1050, x, 1250));
    TLines pieces;
    for (int32_t x : {1050, 1100, 1200, 1300, 1400})
        for (int32_t y : {1050, 1250})
            pieces.push_back(Seg(x, y, x == 1050 ? 1100 : Min(x + 100, 1450), y));
    const TCase cases[] = {
        // The defaults: a line on every row, the sides split where the rows end.
        {0, 50,
         Sorted({Rows(1050, 1250, 1050, 1450), Steps(1050, 1050, 1250), Steps(1450, 1050, 1250)})},
        {0, 0,
         Sorted({Rows(1050, 1050, 1050, 1450),
                 Rows(1250, 1250, 1050, 1450),
                 {Seg(1050, 1050, 1050, 1250), Seg(1450, 1050, 1450, 1250)}})},
        // Every second column; the edges split where the columns end.
        {100, 0,
         Sorted({columns, pieces, {Seg(1050, 1050, 1050, 1250), Seg(1450, 1050, 1450, 1250)}})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.SpacingX) + " " + std::to_string(c.SpacingY));
        BoardSetup.PourSpacingX = c.SpacingX;
        BoardSetup.PourSpacingY = c.SpacingY;
        EXPECT_EQ(Pour(0, {1200, 1150}), c.Expected);
        EXPECT_EQ(Busy, (std::vector<std::string>{"Setting up the obstacles . . . ",
                                                  "Pouring copper . . . "}));
        Busy.clear();
        EXPECT_TRUE(Errors.empty());
        ExpectSoundAndUndone();
    }
}

} // namespace
} // namespace pcb::test
