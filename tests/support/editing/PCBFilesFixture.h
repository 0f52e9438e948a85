// The board-file commands on the test desktop's board editor: board files in a temporary
// folder, scripted questions and file dialogs, recorded error panels and report lines, and
// the module state reset when a test ends.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "board/fileio/FileIO.h"
#include "editing/files/PCBFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/editing/EditorFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pcb::test {

class PCBFilesTest : public EditorTest {
protected:
    PCBFilesTest() {
        PCBFiles.Board = &board;
        PCBFiles.App = &app;
        PCBFiles.Hooks.ReportLine = [this](const std::string& window, const std::string& line) {
            Reports.emplace_back(window, line);
        };
        RdWrElem.Host = &host;
        UndoRecording = true;
    }
    ~PCBFilesTest() override { ResetAllModules(); }

    // Store written as the text board file Name in the folder; its path.
    std::string WriteBoard(TCompList& store, const std::string& name) {
        TBoardFile doc;
        doc.Store = &store;
        doc.Name = dir / name;
        bool ok = false;
        doc.Write(ok);
        EXPECT_TRUE(ok) << name;
        return doc.Name;
    }
    // A board file of one pad at X (and Y).
    std::string MakeBoard(const std::string& name, int32_t x = 1000, int32_t y = 1000) {
        TCompList store(100, 10);
        store.AddPad(x, y, 4);
        store.Sort();
        return WriteBoard(store, name);
    }
    // The X of the board's first pad, -1 without one.
    int32_t PadX() const {
        for (int32_t p = 1; p <= board.Count(); ++p)
            if (board.ElemAt(p)->Type() == etPad) return board.ElemAt(p)->X();
        return -1;
    }
    std::vector<std::string> Recent() const {
        return {PCBFiles.RecentFiles.begin(), PCBFiles.RecentFiles.begin() + RecentEntries()};
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const ShownError& e : errors.shown)
            texts.push_back(e.text);
        return texts;
    }

    TempDir dir;
    TEditorFileHost host{board};
    ScriptedQuestions questions;
    ScriptedDialogs dialogs;
    RecordingPanel errors;
    std::vector<std::pair<std::string, std::string>> Reports;
};

} // namespace pcb::test
