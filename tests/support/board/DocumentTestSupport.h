// Scripted question panels and file dialogs for the document layer, and a document whose
// body is a plain string.
#pragma once

#include "board/fileio/DialogRunner.h"
#include "board/fileio/IOFile.h"
#include "board/fileio/QuestionPanel.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pcb::test {

struct AskedQuestion {
    std::string line1, line2;
    uint16_t help;
    friend bool operator==(const AskedQuestion&, const AskedQuestion&) = default;
};

// Installed while alive; answers in order, Cancel once the script is used up.
class ScriptedQuestions : public TQuestionPanel {
public:
    ScriptedQuestions() : previous_(SetQuestionPanel(this)) {}
    ~ScriptedQuestions() override { SetQuestionPanel(previous_); }

    bool AskYesNo(const std::string& line1, const std::string& line2, uint16_t help) override {
        return AskYesNoCancel(line1, line2, help) == ansYes;
    }
    TAnswer AskYesNoCancel(const std::string& line1, const std::string& line2,
                           uint16_t help) override {
        asked.push_back({line1, line2, help});
        if (answers.empty()) return ansCancel;
        TAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowBusy(const std::string& text) override {
        busy.push_back(text);
        ++busyDepth;
    }
    void EndBusy() override { --busyDepth; }

    std::deque<TAnswer> answers;
    std::vector<AskedQuestion> asked;
    std::vector<std::string> busy;
    int busyDepth = 0;

private:
    TQuestionPanel* previous_;
};

// Installed while alive; each dialog takes the next answer: the chosen names, or nullopt to
// cancel (also once the script is used up).
class ScriptedDialogs : public TDialogRunner {
public:
    ScriptedDialogs() : previous_(SetDialogRunner(this)) {}
    ~ScriptedDialogs() override { SetDialogRunner(previous_); }

    bool RunFileDialog(const TFileDialogRequest& request,
                       std::vector<std::string>& files) override {
        requests.push_back(request);
        if (answers.empty() || !answers.front()) {
            if (!answers.empty()) answers.pop_front();
            return false;
        }
        files = *answers.front();
        answers.pop_front();
        return true;
    }
    void Choose(std::string name) { answers.push_back(std::vector<std::string>{std::move(name)}); }
    void Cancel() { answers.push_back(std::nullopt); }

    std::deque<std::optional<std::vector<std::string>>> answers;
    std::vector<TFileDialogRequest> requests;

private:
    TDialogRunner* previous_;
};

// The board's kind of document, its body one string; the body fails on request.
class StringDocument : public TIOFile {
public:
    StringDocument() : TIOFile(DocumentSpecs[dkBoard]) {}

    bool ReadBody() override {
        ++bodyReads;
        auto* reader = static_cast<TBufReader*>(Reader.get());
        contents.clear();
        uint8_t b;
        while (reader->Position() < reader->Size() && reader->ReadByte(b))
            contents += char(b);
        return !failBody && !reader->Failed();
    }
    bool WriteBody() override {
        if (writeError != 0) Writer->SetError(writeError);
        return Writer->Write(contents.data(), contents.size());
    }
    void AfterWrite() override { ++afterWrites; }

    std::string contents;
    bool failBody = false;
    uint16_t writeError = 0;
    int bodyReads = 0;
    int afterWrites = 0;
};

} // namespace pcb::test
