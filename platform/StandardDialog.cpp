/*
 * Turns the program's filter string into the desktop's entries. ConvertFilter splits it at '|'
 * into description and pattern pairs, splits each pattern list at ';', and rebuilds both as one
 * text.
 */
#include "platform/StandardDialog.h"

#include <string_view>

namespace pcb {

namespace {

// The parts are views into text, which must outlive them. Empty parts are kept, so that
// descriptions and patterns stay paired.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::vector<std::string> ConvertFilter(const std::string& filter) {
    std::vector<std::string> entries;
    if (filter.empty()) return entries;
    const std::vector<std::string_view> parts = Split(filter, '|');
    // A last description without a pattern part is ignored.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns;
        for (std::string_view p : Split(parts[i + 1], ';')) {
            p = Trimmed(p);
            if (p.empty()) continue;
            if (!patterns.empty()) patterns += ' ';
            patterns += p == "*.*" ? std::string_view("*") : p;
        }
        if (patterns.empty()) continue;
        std::string_view description = Trimmed(parts[i]);
        if (description.ends_with(')')) {
            std::size_t open = description.rfind('(');
            if (open != std::string_view::npos) description = Trimmed(description.substr(0, open));
        }
        // For example "Boards (*.PCB)|*.PCB; *.*" gives "Boards (*.PCB *)".
        entries.push_back(std::string(description) + " (" + patterns + ")");
    }
    return entries;
}

} // namespace pcb
