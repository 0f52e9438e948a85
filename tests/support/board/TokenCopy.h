// Copies a token stream from any reader to any writer in the layout the writers give
// sections and records, so that a file in that layout comes out byte for byte.
#pragma once

#include "board/fileio/IOFormat.h"

#include <vector>

namespace pcb::test {

// A keyword and "(" at the outer level or inside a section open a section; any other
// group is a record, which ends its line when it closes at section level. False for a
// token that the writers cannot carry, or when the writer failed.
inline bool CopyTokens(TTokenReader& r, TTokenWriter& w) {
    std::vector<bool> sections; // per open bracket: whether it opened a section
    bool afterKeyword = false;
    for (int tokens = 0; !w.Failed(); ++tokens) {
        uint8_t kind = r.NextToken();
        bool keyword = false;
        if (kind == tkEnd) {
            w.EndFile();
            return sections.empty() && !w.Failed();
        }
        if (kind == tkIdent && r.Keyword() != kwUnknown) {
            w.Keyword(r.Keyword());
            keyword = true;
        } else if (kind == tkInteger) {
            w.Integer(r.Value());
        } else if (kind == tkString) {
            w.String(r.Text());
        } else if (kind == tkChar && r.LastChar() == '(') {
            bool section = afterKeyword && (sections.empty() || sections.back());
            sections.push_back(section);
            w.OpenBracket();
            if (section) {
                w.NewLine();
                w.Indent();
            }
        } else if (kind == tkChar && r.LastChar() == ')' && !sections.empty()) {
            bool section = sections.back();
            sections.pop_back();
            if (section) {
                EndSection(w);
            } else {
                w.CloseBracket();
                if (sections.empty() || sections.back()) w.NewLine();
            }
        } else {
            return false;
        }
        afterKeyword = keyword;
    }
    return false;
}

} // namespace pcb::test
