// A help window that records the file name of every page shown, with its notice.
#pragma once

#include "platform/HelpWindow.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pcb::test {

struct RecordingHelpWindow : THelpWindow {
    std::vector<std::pair<std::string, std::string>> shown;
    bool visible = false;
    void ShowPage(const std::string& page, const std::string& notice) override {
        shown.emplace_back(std::filesystem::path(page).filename().string(), notice);
        visible = true;
    }
    bool IsVisible() const override { return visible; }
    void Close() override { visible = false; }
};

} // namespace pcb::test
