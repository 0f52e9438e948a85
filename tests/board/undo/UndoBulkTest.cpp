/*
 * Checks when undo and redo switch from restoring element by element to restoring in bulk, which
 * shows a busy message and redraws the board once. The switch comes at 400 records up to the
 * marker that ends the restore, or when those records run past the newest buffer. Each test loads
 * elements outside the history, deletes them in logged keys, clears the recorded calls and then
 * reads from those calls which way was taken.
 */
#include "board/undo/UndoRedo.h"
#include "tests/board/undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pcb {
namespace {

using test::Boxed;
using test::Dump;
using test::Segment;

class UndoBulk : public test::UndoTest {
protected:
    UndoBulk() : UndoTest(5000, 10) {}

    // Loaded as a board is, so that only the deletions are history.
    void Load(int count, int textLength = 0) {
        // Logging is off during the insertions, and the command marker comes after logging is on
        // again, so the deletions that follow start a history of their own. Elements stand 100 to
        // a row: number 250 lands at (500, 20).
        StopUndo();
        for (int i = 0; i < count; ++i)
            store.Insert(textLength
                             ? Boxed(etText, 10 * (i % 100), 10 * (i / 100), 10 * (i % 100) + 5,
                                     10 * (i / 100) + 5, std::string(std::size_t(textLength), 'q'))
                                   .elem()
                             : Segment(etVertical, 10 * (i % 100), 10 * (i / 100), 5).elem());
        StartUndo();
        MarkUndoCommand(store);
    }
    void DeleteAll() {
        // Takes the last position each time, which stays valid as the list shrinks.
        while (store.Count() > 0)
            store.Delete(store.Count());
    }
    bool DrewElements() const {
        return std::any_of(store.Drawn.begin(), store.Drawn.end(), [](const std::string& s) {
            return s.rfind("draw ", 0) == 0 || s.rfind("erase ", 0) == 0;
        });
    }
    // The busy message is given once for each bulk restore, so its count tells how many there were
    // since the calls were last cleared.
    int Busy() const {
        return int(
            std::count(shell.Calls.begin(), shell.Calls.end(), "busy Restoring elements . . . "));
    }
};

TEST_F(UndoBulk, FourHundredRecordsRestoreUnsortedAndRedrawOnce) {
    Load(400);
    const std::string loaded = Dump(store);
    Key([&] { DeleteAll(); });
    // Drops what the deletions drew, so that the exact lists below describe the undo alone.
    store.Drawn.clear();
    shell.Calls.clear();
    Key([&] { UndoStep(); });
    EXPECT_EQ(Dump(store), loaded);
    EXPECT_TRUE(store.Sorted());
    EXPECT_CONSISTENT(store);
    EXPECT_FALSE(DrewElements());
    EXPECT_EQ(store.Drawn,
              (std::vector<std::string>{"clear damage", "redraw all", "window frame"}));
    EXPECT_EQ(shell.Calls, (std::vector<std::string>{"busy Restoring elements . . . ", "hide menus",
                                                     "refresh menus"}));

    // Redo takes them out in bulk as well.
    shell.Calls.clear();
    Key([&] { RedoStep(); });
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(Busy(), 1);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoBulk, FewerRecordsRestoreElementByElement) {
    // One record short of the limit, so together with the 400 above this pins down where the
    // switch happens.
    Load(399);
    const std::string loaded = Dump(store);
    Key([&] { DeleteAll(); });
    store.Drawn.clear();
    shell.Calls.clear();
    Key([&] { UndoStep(); });
    EXPECT_EQ(Dump(store), loaded);
    EXPECT_EQ(Busy(), 0);
    EXPECT_TRUE(DrewElements());
    EXPECT_EQ(store.Drawn.back(), "window frame");
    // Restoring singly repairs the damaged area at the end in place of redrawing everything.
    EXPECT_EQ(store.Drawn[store.Drawn.size() - 2], "repair damage");
}

TEST_F(UndoBulk, RecordsRunningPastTheNewestBufferRestoreInBulk) {
    // The count of 300 lies below the limit, so only the change of buffer can cause the bulk
    // restore here.
    Load(300, 200); // 300 images of some 230 bytes: more than one buffer holds
    const std::string loaded = Dump(store);
    Key([&] { DeleteAll(); });
    shell.Calls.clear();
    Key([&] { UndoStep(); });
    EXPECT_EQ(Busy(), 1);
    EXPECT_EQ(Dump(store), loaded);
    EXPECT_CONSISTENT(store);
}

TEST_F(UndoBulk, TheCountStopsAtTheMarkerThatEndsTheRestore) {
    Load(600);
    // Two keys make two steps of 300 records within one command. Counted together they would pass
    // 400, so the count has to stop at the marker that ends the restore.
    Key([&] {
        for (int i = 0; i < 300; ++i)
            store.Delete(store.Count());
    });
    Key([&] {
        for (int i = 0; i < 300; ++i)
            store.Delete(store.Count());
    });
    shell.Calls.clear();
    Key([&] { UndoStep(); });
    EXPECT_EQ(Busy(), 0) << "one step of 300 records";
    EXPECT_EQ(store.Count(), 300);
    Key([&] { UndoCommand(); });
    EXPECT_EQ(Busy(), 0) << "the command holds 300 more";
    Key([&] { RedoCommand(); });
    // The calls were not cleared since the first undo, so this 1 covers all three restores. Only
    // the redo, with 600 records in one go, went in bulk.
    EXPECT_EQ(Busy(), 1) << "redoing both steps at once";
    EXPECT_EQ(store.Count(), 0);
}

} // namespace
} // namespace pcb
