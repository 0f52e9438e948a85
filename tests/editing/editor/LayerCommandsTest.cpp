// The shell's layer commands act on the board editor that has the keyboard: its layer pair
// and current layer are the board's Setup values, its cursor element decides Pick Default
// Layer.
#include "shell/view/Layers.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/editing/EditorFixture.h"

namespace pcb::test {
namespace {

using LayerCommandsTest = EditorTest;

TEST_F(LayerCommandsTest, TheBoardIsTheLayerEditorOfTheView) {
    ASSERT_EQ(CurrentLayerEditor(), static_cast<TLayerEditor*>(&board));
    BoardSetup.LayerA = 3;
    BoardSetup.LayerB = 5;
    TLayerNames names;
    BuildLayerNames(names, false);
    EXPECT_EQ(names[3], "Layer  >3 >A");
    EXPECT_EQ(names[5], "Layer  >5 >B");

    CurrentLayerEditor()->ToggleLayer(false);
    EXPECT_EQ(BoardSetup.DefaultLayer, 3);
    CurrentLayerEditor()->SetCurrentLayer(12);
    EXPECT_EQ(board.DefaultLayer, 12);
}

TEST_F(LayerCommandsTest, PickDefaultLayerFollowsTheBoardsCursorElement) {
    const int32_t line = board.AddLine(100, 100, 200, 100, 4, 7);
    const int32_t comp = AddComp(board, "U1", 500, 300, {{1, 520, 250}});
    board.CursorPos = 0;
    EXPECT_FALSE(PickDefaultLayerEnabled());
    board.CursorPos = board.PositionOf(line);
    EXPECT_TRUE(PickDefaultLayerEnabled());
    board.CursorPos = board.PositionOf(PinHandle(board, comp, 1));
    EXPECT_FALSE(PickDefaultLayerEnabled());
}

} // namespace
} // namespace pcb::test
