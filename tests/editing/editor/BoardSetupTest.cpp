// The board's view, layers and types travel with its file: a read board opens at its saved
// zoom and cursor, and a saved one takes the view as it is at the save.
#include "board/base/ModuleReset.h"
#include "tests/support/TestFiles.h"
#include "tests/support/editing/EditorFixture.h"

#include <filesystem>

namespace pcb::test {
namespace {

// Saves a board and reads it back to see that its view, layers and current types survive. The
// constructor points RdWrElem and BoardFile at the fixture's own host and board and copies an
// example board into a temporary directory, so the write goes to the copy. Read clears the board
// and resets BoardSetup first, so what the test sees afterwards comes from the file. The
// destructor resets the modules, which would otherwise keep pointers to destroyed members.
class BoardSetupTest : public EditorTest {
protected:
    BoardSetupTest() {
        RdWrElem.Host = &host;
        BoardFile.Store = &board;
        std::filesystem::copy_file(std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB", name);
    }
    ~BoardSetupTest() override { ResetAllModules(); }
    void Read() {
        board.Clear();
        BoardSetup.Reset();
        BoardFile.Name = name;
        bool ok = false, isNew = false;
        BoardFile.Read(ok, isNew);
        ASSERT_TRUE(ok);
    }

    TEditorFileHost host{board};
    TempDir dir;
    // Declared after dir because its initializer uses it; both exist before the constructor body
    // copies the file.
    std::string name = dir / "Board.PCB";
};

TEST_F(BoardSetupTest, ABoardZoomedAndSavedReopensAtTheNewViewWithItsTypes) {
    Read();
    EXPECT_EQ(board.Zoom, 60);
    EXPECT_EQ(Pt(board.CursorX, board.CursorY), Pt(1800, 1150));
    EXPECT_EQ(board.LayerA, 9);
    EXPECT_EQ(board.LayerB, 14);
    EXPECT_EQ(board.ViaType, 2);

    board.ZoomAtCursor(120);
    board.SetCursor(2000, 1300);
    board.LayerA = 10;
    board.LayerB = 13;
    board.SetCurrentLayer(13);
    board.PadType = 7;
    board.ViaType = 3;
    board.LineType = 6;
    board.TextLineType = 2;
    TextSize = 120;
    board.LastWindow = TBox{100, 200, 900, 800};
    GridStep = 25;
    bool ok = false;
    BoardFile.Write(ok);
    ASSERT_TRUE(ok);

    // The grid and the view are moved off their saved values, so 25 and 120 below can come only
    // from the file.
    GridStep = 50;
    board.ChangeView(20, 0, 0);
    Read();
    EXPECT_EQ(board.Zoom, 120);
    EXPECT_EQ(Pt(board.CursorX, board.CursorY), Pt(2000, 1300));
    EXPECT_EQ(GridStep, 25);
    EXPECT_EQ(board.LastWindow, (TBox{100, 200, 900, 800}));
    EXPECT_EQ(board.LayerA, 10);
    EXPECT_EQ(board.LayerB, 13);
    EXPECT_EQ(board.DefaultLayer, 13);
    EXPECT_EQ(board.PadType, 7);
    EXPECT_EQ(board.ViaType, 3);
    EXPECT_EQ(board.LineType, 6);
    EXPECT_EQ(board.TextLineType, 2);
    EXPECT_EQ(TextSize, 120);
}

TEST_F(BoardSetupTest, AStoreErrorOfTheReadGoesToTheEditorsReport) {
    board.Status = lsTooManyElements;
    // Both keys must be queued before the report starts: Alt-H asks for the message's help,
    // context 667, and Return closes it.
    app.Press(window(), 'H', ssAlt);
    app.Press(window(), vkReturn);
    host.ReportStoreError(board);
    EXPECT_EQ(Helps, (std::vector<uint16_t>{667}));
    EXPECT_EQ(board.Status, lsNone);
}

} // namespace
} // namespace pcb::test
