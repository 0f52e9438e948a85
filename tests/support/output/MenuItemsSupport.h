// The items of a built menu and their captions with help numbers, for the menu tests.
#pragma once

#include "shell/panels/MenuSyst.h"

#include <string>
#include <vector>

namespace pcb::test {

inline std::vector<TMenuEntry*> Items(const TSubMenu& menu) {
    std::vector<TMenuEntry*> items;
    for (TMenuEntry* e = menu.FirstItem; e; e = e->Next)
        items.push_back(e);
    return items;
}

inline std::vector<std::string> Captions(const TSubMenu& menu) {
    std::vector<std::string> captions;
    for (TMenuEntry* e : Items(menu))
        captions.push_back(std::string(e->CaptionText) + " " + std::to_string(e->Help));
    return captions;
}

} // namespace pcb::test
