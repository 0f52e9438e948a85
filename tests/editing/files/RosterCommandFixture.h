// The part-list command on the test desktop: the board editor holding the part-list
// fixture with its relative zero, a board file name in a scratch folder, and the dialogs,
// questions and error panels scripted or recorded.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/boardfiles/Roster.h"
#include "editing/files/RosterCommand.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/editing/EditorFixture.h"
#include "tests/support/editing/RosterFixture.h"

namespace pcb::test {

class RosterCommandTest : public EditorTest {
protected:
    RosterCommandTest() {
        BoardFile.Name = dir / "Board.PCB";
        board.RelZeroOn = true;
        board.RelZeroX = 1000;
        board.RelZeroY = 1000;
    }
    ~RosterCommandTest() override { ResetAllModules(); }
    // Runs Command with the Save As dialog answered by the proposed name.
    template <class Command> std::string Export(Command command) {
        dialogs.Choose(CsvName());
        command();
        return ReadFile(CsvName());
    }
    std::string CsvName() const { return dir / "Board.Csv"; }

    TempDir dir;
    RecordingPanel panel;
    ScriptedQuestions questions;
    ScriptedDialogs dialogs;
};

} // namespace pcb::test
