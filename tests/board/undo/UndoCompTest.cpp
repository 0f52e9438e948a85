/*
 * Checks that undo and redo restore whole components: the component element, its members, its
 * entry among the names and the net links of its pins. The fixture builds two joined components
 * and a via and closes that with a command marker. Each test changes them in logged keys and
 * compares full dumps of the store taken before and after. Comparing dumps shows that a restore is
 * exact and not merely plausible.
 */
#include "board/undo/UndoRedo.h"
#include "tests/board/undo/UndoTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::AddComp;
using test::Dump;
using test::Pad;
using test::PinHandle;
using test::Ring;

class UndoComponents : public test::UndoTest {
protected:
    // Two components and a free via; U1 pin 1 is in a net with U2 pin 1 and the via, U1
    // pin 2 with U2 pin 2.
    void SetUp() override {
        UndoTest::SetUp();
        u1 = AddComp(store, "U1", 100, 100, {{1, 100, 200}, {2, 200, 200}});
        u2 = AddComp(store, "U2", 1000, 100, {{1, 1000, 200}, {2, 1100, 200}});
        via = store.Insert(Pad(500, 500).elem());
        // The first two joins overlap at U2 pin 1 and so make one net of three, not two nets of
        // two. The third join keeps the second pins in a net of their own.
        store.JoinNets(PinHandle(store, u1, 1), PinHandle(store, u2, 1));
        store.JoinNets(PinHandle(store, u2, 1), via);
        store.JoinNets(PinHandle(store, u1, 2), PinHandle(store, u2, 2));
        // Ends the construction as a command of its own, so undoing a command in a test stops at
        // the finished fixture.
        MarkUndoCommand(store);
    }
    int32_t u1 = 0, u2 = 0, via = 0;
};

TEST_F(UndoComponents, UndoingADeletionRestoresComponentMembersNameAndNets) {
    const std::string before = Dump(store);
    // Fetched while the component still exists. The handle is used again after the undo, because
    // restored elements come back under their old handles.
    const int32_t pin1 = PinHandle(store, u1, 1);
    Key([&] { store.Delete(store.PositionOf(u1)); });
    ASSERT_EQ(store.Elem(u1), nullptr);
    EXPECT_EQ(store.NameCount(), 1);
    // Only U1's pin leaves the ring; the links of the other two are closed around the gap.
    EXPECT_EQ(Ring(store, via).size(), 2u) << "U2 pin 1 and the via stay joined";
    EXPECT_CONSISTENT(store);
    const std::string after = Dump(store);

    Key([&] { UndoStep(); });
    EXPECT_EQ(Dump(store), before);
    EXPECT_EQ(Ring(store, pin1).size(), 3u);
    EXPECT_TRUE(store.NameExists("U1"));
    EXPECT_CONSISTENT(store);

    Key([&] { RedoStep(); });
    EXPECT_EQ(Dump(store), after);
    EXPECT_CONSISTENT(store);
    // The redo logged the deletion afresh, so this second undo checks those new records rather
    // than the first ones.
    Key([&] { UndoStep(); });
    EXPECT_EQ(Dump(store), before);
}

TEST_F(UndoComponents, NetChangesAndExplodingUndoExactly) {
    const std::string before = Dump(store);
    // Three keys give three steps but no command marker, so the single UndoCommand below has to
    // take back all of them, in reverse order.
    Key([&] { store.DetachPin(*store.Elem(u2), 1); });
    Key([&] { store.ClearNets(); });
    // Exploding dissolves the component and removes its name, which leaves U1 as the one name
    // counted below.
    Key([&] { store.Explode(store.PositionOf(u2)); });
    EXPECT_EQ(store.NameCount(), 1);
    EXPECT_CONSISTENT(store);
    const std::string exploded = Dump(store);
    ASSERT_TRUE(CanUndoCommand());
    Key([&] { UndoCommand(); });
    EXPECT_EQ(Dump(store), before);
    EXPECT_CONSISTENT(store);
    Key([&] { RedoCommand(); });
    EXPECT_EQ(Dump(store), exploded);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoComponents, AnInsertedComponentGoesWithItsNameEntryAndComesBack) {
    const std::string before = Dump(store);
    int32_t u3 = 0;
    Key([&] { u3 = AddComp(store, "U3", 2000, 2000, {{1, 2000, 2100}}); });
    ASSERT_NE(u3, 0);
    const std::string with = Dump(store);
    Key([&] { UndoStep(); });
    // Undoing the insertion has to remove the pin and the name along with the component, or the
    // dump would differ.
    EXPECT_EQ(Dump(store), before);
    EXPECT_FALSE(store.NameExists("U3"));
    Key([&] { RedoStep(); });
    EXPECT_EQ(Dump(store), with);
    EXPECT_TRUE(store.NameExists("U3"));
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoComponents, TheLastRestoredPointOfAComponentIsItsOrigin) {
    Key([&] { store.Delete(store.PositionOf(u2)); });
    Key([&] { UndoStep(); });
    // The step restores several elements, yet the point left over is U2's first pin at (1000,
    // 200), not the (1000, 100) that U2 was placed with.
    EXPECT_EQ(store.LastRestoredX, 1000) << "the centre of its first pin";
    EXPECT_EQ(store.LastRestoredY, 200);
}

} // namespace
} // namespace pcb
