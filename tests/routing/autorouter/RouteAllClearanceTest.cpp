// Route All on boards of fine-pitch packages off the router grid: no piece of copper it
// lays comes closer to other copper than the gaps, as the isolation check measures them.
#include "routing/autorouter/Routing.h"

#include "tests/routing/autorouter/AutorouterFixture.h"
#include "tests/support/routing/IsolationCount.h"
#include "tests/support/routing/RouterBoardGen.h"

namespace pcb::test {
namespace {

using RouteAllClearanceTest = AutorouterFixture;

// Half-grid offsets and fine pitches make jogs to the pins, runs between two pins off the
// grid and diagonals past pad corners; the gaps and the track width of a fine-pitch board
// (6 and 8) let tracks pass closely.
TEST_F(RouteAllClearanceTest, RouteAllOffTheGridLaysNothingCloserThanTheGaps) {
    TBoardSpec spec;
    spec.OffGrid = true;
    spec.Width = 2800;
    spec.Height = 1800;
    spec.Links = 400;
    spec.SideBPercent = 50;
    spec.Seed = 3;
    for (TLayerGaps& gaps : LayerGaps)
        gaps = {6, 6, 6};
    board.LineType = 2;
    ASSERT_EQ(LineTypes[2][9], 8);
    ASSERT_EQ(GenerateBoard(board, spec).size(), 400u);
    ASSERT_EQ(Violations(board), 0);
    BoardEditorState.NetlistState = 0;
    AutorouterMenuHook(0);
    ASSERT_TRUE(Routing.WorkspaceOk);
    RouteAll();
    // Pins whose nearest grid point lies in a neighbour's clearance cannot be reached.
    EXPECT_GT(Routing.RouteCompleted, 400 * 75 / 100);
    EXPECT_EQ(Violations(board), 0);
    AutorouterMenuHook(2);
}

} // namespace
} // namespace pcb::test
