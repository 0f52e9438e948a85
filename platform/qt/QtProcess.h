// Programs started as detached processes of Qt.
#pragma once

#include "platform/Process.h"

namespace pcb {

class TQtProcessStarter : public TProcessStarter {
public:
    bool Start(const std::vector<std::string>& arguments, const std::string& folder,
               std::string& error) override;
};

} // namespace pcb
