// The window that shows help pages. The shell decides which page a help context opens;
// the window only shows an HTML file and a one-line notice above it.
#pragma once

#include <string>

namespace pcb {

class THelpWindow {
public:
    virtual ~THelpWindow() = default;
    // Shows Page (an HTML file) and brings the window forward; Notice, when not empty,
    // stands above the page (for example why another page than the asked one is shown).
    virtual void ShowPage(const std::string& page, const std::string& notice) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Close() = 0;
};

} // namespace pcb
