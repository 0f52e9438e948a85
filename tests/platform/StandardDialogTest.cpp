/*
 * Checks, on a table of filter strings, how ConvertFilter turns alternating descriptions and
 * patterns separated by bars into one entry per pair.
 */
#include "platform/StandardDialog.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(StandardDialog, FiltersConvertToTheDesktopsForm) {
    struct Case {
        std::string filter;
        std::vector<std::string> entries;
    };
    // "*.*" becomes "*", and semicolons between patterns become spaces. A description with an
    // empty pattern, or one left over without a pattern, gives no entry, so "Nothing|" yields an
    // empty list.
    for (const Case& c : {
             Case{"PCB Files (*.PCB)|*.PCB|Backup Files (*.PC$)|*.PC$|Error Files (*.Err)|*.Err|"
                  "Any Files (*.*)|*.*",
                  {"PCB Files (*.PCB)", "Backup Files (*.PC$)", "Error Files (*.Err)",
                   "Any Files (*)"}},
             Case{"Roster File (*.Csv)|*.Csv|Any File (*.*)|*.*",
                  {"Roster File (*.Csv)", "Any File (*)"}},
             // A description without its patterns gets them; a different bracket gives way.
             Case{"Boards|*.PCB", {"Boards (*.PCB)"}},
             Case{"Boards (old)|*.PCB", {"Boards (*.PCB)"}},
             Case{"Both (*.PCB;*.PC$)|*.PCB;*.PC$", {"Both (*.PCB *.PC$)"}},
             Case{"", {}},
             Case{"Nothing|", {}},
             Case{"A (*.a)|*.a|dangling", {"A (*.a)"}},
         }) {
        EXPECT_EQ(ConvertFilter(c.filter), c.entries) << c.filter;
    }
}

} // namespace
} // namespace pcb
