// The isolation check's commands on the editor that has the keyboard: they read its store
// and layers, and the pair they mark shows on its view.
#include "board/base/ModuleReset.h"
#include "routing/checks/IsolateMenu.h"
#include "tests/support/editing/EditorFixture.h"

#include <memory>

namespace pcb::test {
namespace {

class IsolateOnEditorTest : public EditorTest {
protected:
    IsolateOnEditorTest() { Isolate.Editor = &current; }
    ~IsolateOnEditorTest() override { ResetAllModules(); }

    TCurrentGapEditor current;
};

// Pad type 0 has a hole of 16 and the hole gap is 10: two such pads 20 apart are too close.
TEST_F(IsolateOnEditorTest, HolesDistanceMarksTheCurrentBoardAndFlagsItsRedraw) {
    const int32_t p = board.AddPad(1000, 1000, 0);
    const int32_t q = board.AddPad(1020, 1000, 0);
    const int32_t far = board.AddPad(2000, 1000, 0);
    board.RedrawPending = false;
    CheckHoles();
    EXPECT_TRUE(board.Elem(p)->Has(efMarked));
    EXPECT_TRUE(board.Elem(q)->Has(efMarked));
    EXPECT_FALSE(board.Elem(far)->Has(efMarked));
    EXPECT_TRUE(board.RedrawPending);
    for (int32_t h : {p, q, far})
        EXPECT_FALSE(board.Elem(h)->Has(efGapSelected));
}

TEST_F(IsolateOnEditorTest, TheLayerCommandsFollowTheCurrentEditorsLayers) {
    const std::unique_ptr<TSubMenu> menu(NewCheckViolationsMenu(NoMenuAction, nullptr));
    TMenuEntry* layersAB = menu->FirstItem->Next;
    TMenuEntry* defaultLayer = layersAB->Next;
    board.LayerA = 9, board.LayerB = 14, board.DefaultLayer = 9;
    EXPECT_TRUE(layersAB->Enabled());
    EXPECT_TRUE(defaultLayer->Enabled());
    board.LayerB = LastConductiveLayer + 1;
    board.DefaultLayer = FirstConductiveLayer - 1;
    EXPECT_FALSE(layersAB->Enabled());
    EXPECT_FALSE(defaultLayer->Enabled());
    EXPECT_EQ(&current.Store(), static_cast<TElemList*>(&board));
}

} // namespace
} // namespace pcb::test
