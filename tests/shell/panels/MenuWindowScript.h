// Scripted save dialogs and question answers for the window text file. TextMsg.h and the
// document layer's QuestionPanel.h both name an answer type TAnswer, so the scripts live
// in a unit of their own that sees only the document layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::test {

struct TWindowQuestion {
    std::string Line1, Line2;
    uint16_t Help;
};

// Installed while alive: each save dialog chooses the next file, each question takes the
// next answer (0 Cancel, 1 No, 2 Yes).
class TWindowScript {
public:
    TWindowScript();
    ~TWindowScript();
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;

    void Choose(const std::string& file);
    void Answer(int answer);
    std::vector<TWindowQuestion> Questions() const;
    std::vector<std::string> Filters() const;
    void ClearQuestions();

private:
    struct TState;
    TState* state_;
};

} // namespace pcb::test
