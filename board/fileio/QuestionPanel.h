// Where the document layer asks the user and shows that it is busy: the shell plugs in its
// question panels and bottom line, tests a recorder with scripted answers.
#pragma once

#include <cstdint>
#include <string>

namespace pcb {

// The answers of the question panels, as the panels number them.
enum TAnswer : uint8_t { ansCancel = 0, ansNo = 1, ansYes = 2 };

class TQuestionPanel {
public:
    virtual ~TQuestionPanel() = default;
    // No and Cancel both give false.
    virtual bool AskYesNo(const std::string& line1, const std::string& line2, uint16_t help) = 0;
    virtual TAnswer AskYesNoCancel(const std::string& line1, const std::string& line2,
                                   uint16_t help) = 0;
    virtual void ShowBusy(const std::string& text) = 0;
    virtual void EndBusy() = 0;
};

// Returns the previous panel; nullptr restores the default, which answers every question
// with Cancel and shows nothing.
TQuestionPanel* SetQuestionPanel(TQuestionPanel* panel);
TQuestionPanel& CurrentQuestionPanel();

} // namespace pcb
