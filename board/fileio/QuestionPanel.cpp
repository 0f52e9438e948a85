#include "board/fileio/QuestionPanel.h"

namespace pcb {

namespace {

// Without a shell nobody can answer, so nothing is overwritten or dropped.
class SilentPanel : public TQuestionPanel {
public:
    bool AskYesNo(const std::string&, const std::string&, uint16_t) override { return false; }
    TAnswer AskYesNoCancel(const std::string&, const std::string&, uint16_t) override {
        return ansCancel;
    }
    void ShowBusy(const std::string&) override {}
    void EndBusy() override {}
};

SilentPanel silentPanel;
TQuestionPanel* currentPanel = nullptr;

} // namespace

TQuestionPanel* SetQuestionPanel(TQuestionPanel* panel) {
    TQuestionPanel* previous = currentPanel;
    currentPanel = panel;
    return previous;
}

TQuestionPanel& CurrentQuestionPanel() {
    return currentPanel ? *currentPanel : silentPanel;
}

} // namespace pcb
