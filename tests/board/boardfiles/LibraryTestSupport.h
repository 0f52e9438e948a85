// Library files written by tests and the names a catalogue lists.
#pragma once

#include "BoardFileTestSupport.h"
#include "board/boardfiles/LibCore.h"

#include <string>
#include <vector>

namespace pcb::test {

// A library of one-pin packages with these names, in the given grid unit.
inline std::string LibraryText(const std::vector<std::string>& packages, int gridUnit = 0) {
    std::string text = "Dimensions (" + std::to_string(gridUnit) + ")\r\nComponents (\r\n";
    int32_t x = 100;
    for (const std::string& name : packages) {
        const std::string at = std::to_string(x) + " 100";
        text.append("  ((\"").append(name).append("\" ").append(at);
        text.append(") (\"\") (\"\") Pins ((1 ").append(at).append(" 4)))\r\n");
        x += 200;
    }
    return text + ")\r\n";
}

// "Name/LibIndex" for each entry in use.
inline std::vector<std::string> Listed(const TCatalog& c) {
    std::vector<std::string> names;
    names.reserve(std::size_t(c.Count));
    for (int32_t i = 0; i < c.Count; ++i)
        names.push_back(c.Items[std::size_t(i)].Name + "/" +
                        std::to_string(c.Items[std::size_t(i)].LibIndex));
    return names;
}

// Every package of the listed libraries, refreshed, sorted.
inline std::vector<std::string> CatalogueOfAll() {
    LibraryList.RefreshAll();
    TCatalog c;
    c.AddAllLibraries();
    c.Sort();
    return Listed(c);
}

class LibraryTest : public BoardFileTest {
protected:
    // Writes the library Name into the test folder and gives its path.
    std::string Library(const std::string& name, const std::vector<std::string>& packages,
                        int gridUnit = 0) {
        WriteFile(dir / name, LibraryText(packages, gridUnit));
        return dir / name;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (int32_t a = 1; a <= LibraryList.Count(); ++a)
            paths.push_back(LibraryList.Entry(a).Path.substr(dir.Path().size() + 1));
        return paths;
    }
};

} // namespace pcb::test
