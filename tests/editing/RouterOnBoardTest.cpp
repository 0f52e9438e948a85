// The router on the board editor, through the editor's own lifting and erasing, lays the
// same board as on the plain store of the router's tests.
#include "routing/EditorRouter.h"
#include "tests/editing/EditOpsFixture.h"
#include "tests/support/RouterBoardGen.h"
#include "tests/support/RouterDriver.h"

namespace pcb::test {
namespace {

// A pin in a part of its own.
int32_t AddPinPart(TUndoList& b, TPoint p, int& parts) {
    TCompBuffer buf;
    TElem& c = buf.elem();
    InitCompRecord(c);
    c.SetHandleAt(NameSlot, b.AddText(p.X, p.Y + 80, 30, 0, 1, 21, "P" + std::to_string(++parts)));
    const int32_t pin = b.AddPin(p, GenDipPad, 1);
    SetBuilderPin(c, 1, pin);
    b.InsertComp(c);
    return pin;
}

TLink AddNet(TUndoList& b, TPoint from, TPoint to, int& parts) {
    const TLink link{AddPinPart(b, from, parts), AddPinPart(b, to, parts)};
    b.JoinNets(link.first, link.second);
    return link;
}

// A walled corridor on layer A with the net's pins at its ends, crossed by a marked track
// of another net in three pieces: routing it takes that track up.
TLink BuildCorridor(TUndoList& b) {
    int parts = 0;
    b.AddLine(400, 400, 2600, 400, 2, 21);
    b.AddLine(400, 1600, 2600, 1600, 2, 21);
    for (int32_t y : {900, 1100})
        b.AddLine(800, y, 2200, y, 4, 9);
    for (int32_t x : {800, 2200})
        b.AddLine(x, 900, x, 1100, 4, 9);
    const TLink link = AddNet(b, {1000, 1000}, {2000, 1000}, parts);
    AddNet(b, {1500, 600}, {1500, 1400}, parts);
    for (auto [y1, y2] : {std::pair{600, 850}, {850, 1150}, {1150, 1400}})
        ChangeFlags(*b.Elem(b.AddLine(1500, y1, 1500, y2, 4, 9)), FlagOperand(efMarked));
    b.Sort();
    return link;
}

class RouterOnBoardTest : public EditOpsTest {
protected:
    void SetUp() override {
        BoardSetup.RouterGridStep = 25;
        BoardSetup.FirstCosts = TSetupCosts{10, 10, 15, 0, 0, 0, 0, 0, 0, 2, 20};
    }
    void TearDown() override {
        FreeWorkspace();
        RBitmapState.Reset();
        LeeState.Reset();
        RouterState.Reset();
    }
    static RouterStats Route(TLink link) {
        RouterOptions options;
        options.Depth = 1;
        options.Mark = true;
        options.SecondaryTargets = true;
        RouterStats stats;
        EXPECT_EQ(
            RouteConnection(link.first, link.second, TBox{0, 0, MaxColumn, MaxRow}, options, stats),
            RouteDone);
        return stats;
    }
};

TEST_F(RouterOnBoardTest, TheRouterOnTheBoardLaysWhatItLaysOnThePlainStore) {
    UndoRecording = false;
    TRoutingBoard plain(4000, 200);
    const TLink plainLink = BuildCorridor(plain.Store);
    ASSERT_TRUE(SetupRouting(plain, false));
    const RouterStats plainStats = Route(plainLink);
    FreeWorkspace();
    ASSERT_EQ(plainStats.RippedUp, 1);

    SetUndoShell(&undoShell);
    UndoRecording = true;
    const TLink link = BuildCorridor(board);
    Begin();
    TEditorRouter router(board);
    ASSERT_TRUE(SetupRoutingOn(router, router, board, false));
    EXPECT_EQ(Route(link), plainStats);
    plain.Store.ChangeAllFlags(FlagOperand(0, efVisited | efWork | efSavedVisited));
    EXPECT_EQ(BoardDump(), Dump(plain.Store));
    ExpectUndoneToBefore();
}

} // namespace
} // namespace pcb::test
