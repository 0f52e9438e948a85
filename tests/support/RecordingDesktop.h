// Stand-ins of the desktop for tests: a program starter and a web-address opener that keep
// what they were asked.
#pragma once

#include "platform/Desktop.h"
#include "platform/Process.h"

#include <string>
#include <vector>

namespace pcb::test {

class TRecordingStarter : public TProcessStarter {
public:
    bool Start(const std::vector<std::string>& arguments, const std::string& folder,
               std::string& error) override {
        Arguments = arguments;
        Folder = folder;
        ++Starts;
        if (!Result) error = "No such file or directory";
        return Result;
    }
    bool Result = true;
    std::vector<std::string> Arguments;
    std::string Folder = "unset";
    int Starts = 0;
};

// A desktop that keeps the web addresses it was asked to open; Refuse makes it fail.
class TRecordingDesktop : public TDesktop {
public:
    bool OpenWebAddress(const std::string& address) override {
        Opened.push_back(address);
        return !Refuse;
    }
    std::vector<std::string> Opened;
    bool Refuse = false;
};

} // namespace pcb::test
