// A message sink that keeps every message line shown, for tests of the shell.
#pragma once

#include "shell/keys/MessageSink.h"

#include <string>
#include <vector>

namespace pcb {

class TRecordingMessages : public TMessageSink {
public:
    struct TLine {
        int Kind;
        std::string Text;
        friend bool operator==(const TLine&, const TLine&) = default;
    };

    void ShowMessageLine(int kind, const std::string& text) override {
        Lines.push_back({kind, text});
    }
    // The text shown last with Kind, empty when none.
    std::string Last(int kind) const {
        for (auto it = Lines.rbegin(); it != Lines.rend(); ++it)
            if (it->Kind == kind) return it->Text;
        return "";
    }

    std::vector<TLine> Lines;
};

} // namespace pcb
