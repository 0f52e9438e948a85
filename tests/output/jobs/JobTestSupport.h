// The output jobs around a test: the equipments reset, a job panel with scripted answers
// that records what the job showed, a board file name in a scratch folder, and a small
// board with every element kind on both sides.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "output/jobs/BitMap.h"
#include "output/jobs/DrawPCB.h"
#include "shell/panels/TextMsg.h"

#include "tests/support/board/TestBoard.h"
#include "tests/support/output/EquipmentTestSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace pcb::test {

class RecordingJobPanel : public TJobPanel {
public:
    int AskYesNoAllRename(const std::string& line1, const std::string& line2,
                          uint16_t help) override {
        Log.push_back("ask" + line1 + "|" + line2 + "|" + std::to_string(help));
        if (Answers.empty()) return anCancel;
        const int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    bool SaveFileDialog(const std::string& title, uint16_t help, std::string& name) override {
        Log.push_back("dialog " + title + "|" + std::to_string(help) + "|" + name);
        if (Renamed.empty()) return false;
        name = Renamed;
        return true;
    }
    void ShowBusy(const std::string& text) override { Log.push_back("busy " + text); }
    void EndBusy() override { Log.push_back("end busy"); }
    void ShowMessage(int kind, const std::string& text) override {
        Log.push_back("message " + std::to_string(kind) + " " + text);
    }
    bool CtrlBreakWaiting() override { return CtrlBreak; }

    std::deque<int> Answers;
    std::string Renamed;
    bool CtrlBreak = false;
    std::vector<std::string> Log;
};

class TestBoardFile : public TDocumentInfo {
public:
    std::string Path() const override { return Name; }
    bool Modified() const override { return false; }
    std::string Name;
};

// Board units of 25 micrometres: the recording driver's round 500 is 20 units, its square
// 1000 is 40.
inline void DefineJobFixture(TElemList& store) {
    MetricGrid = 1;
    for (int layer = 0; layer < LayerCount; ++layer) {
        LineTypes[1][std::size_t(layer)] = 20;
        LineTypes[2][std::size_t(layer)] = 0;
    }
    DefinePadType(1, {{9, {psRound, 20, 20}}, {14, {psSquare, 40, 40}}}, 20);
    DefinePadType(2, {{9, {psRound, 60, 60}}, {14, {psRound, 60, 28}}}, 0);
    DefinePadType(3, {{9, {psAnnulus, 32, 10}}, {14, {psThermal, 40, 20}}}, 20);
    for (int layer : {9, 14}) {
        const int32_t y = layer == 9 ? 0 : 400;
        store.AddLine(100, y + 100, 300, y + 100, 1, layer);
        store.AddLine(100, y + 150, 180, y + 190, 1, layer);
        store.AddArc(400, y + 100, 40, 3, 1, layer);
        store.AddText(200, y + 250, 40, 0, 1, layer, "A1");
        store.AddLine(100, y + 300, 300, y + 300, 2, layer);
    }
    store.AddPad(500, 100, 1);
    store.AddPad(600, 100, 2);
    store.AddPad(700, 100, 3);
    store.AddPad(500, 500, 1);
    CalcMaxPadExtent();
}

template <class Base> class TJobFixture : public TEquipmentFixture<Base> {
protected:
    TJobFixture() {
        DrawPCB.Panel = &panel;
        file.Name = dir / "board.pcb";
        SpecText.BoardFile = &file;
    }
    ~TJobFixture() override { ResetAllModules(); }

    // Both equipments and the job as at start; the tables and the board stay.
    void ResetJob() {
        ArtworkEquipment.Reset();
        DrillEquipment.Reset();
        AWDriver.Reset();
        SpecText.CurrentEquipment = nullptr;
        Modify.Reset();
        ApertureState.Reset();
        AWDriver.Board = &this->board;
        DrawPCB.Reset();
        DrawPCB.Panel = &panel;
        panel.Log.clear();
    }
    std::vector<std::string> Files() const { return dir.Files(); }

    TempDir dir;
    TestBoardFile file;
    RecordingJobPanel panel;
};

using JobTest = TJobFixture<::testing::Test>;

} // namespace pcb::test
