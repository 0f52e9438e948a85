/*
 * Holds the document layer's scripted dialogs and questions behind a pointer, so that the header
 * needs none of their types. Replies are queued before the code under test runs, and the getters
 * afterwards copy what was asked into plain structs.
 */
#include "tests/shell/panels/MenuWindowScript.h"

#include "tests/board/fileio/DocumentTestSupport.h"

namespace pcb::test {

struct TWindowScript::TState {
    ScriptedDialogs dialogs;
    ScriptedQuestions questions;
};

TWindowScript::TWindowScript() : state_(new TState) {}

TWindowScript::~TWindowScript() {
    delete state_;
}

void TWindowScript::Choose(const std::string& file) {
    state_->dialogs.Choose(file);
}

void TWindowScript::Answer(int answer) {
    // The cast checks no range, so the caller must keep to the values named in the header.
    state_->questions.answers.push_back(TAnswer(answer));
}

std::vector<TWindowQuestion> TWindowScript::Questions() const {
    std::vector<TWindowQuestion> out;
    for (const AskedQuestion& q : state_->questions.asked)
        out.push_back({q.line1, q.line2, q.help});
    return out;
}

std::vector<std::string> TWindowScript::Filters() const {
    std::vector<std::string> out;
    for (const TFileDialogRequest& r : state_->dialogs.requests)
        out.push_back(r.Filter);
    return out;
}

// Forgets what was asked but keeps the answers still queued.
void TWindowScript::ClearQuestions() {
    state_->questions.asked.clear();
}

} // namespace pcb::test
