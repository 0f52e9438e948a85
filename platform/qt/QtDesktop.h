// The desktop services through Qt: the handler the desktop registered for web addresses.
#pragma once

#include "platform/Desktop.h"

namespace pcb {

class TQtDesktop : public TDesktop {
public:
    bool OpenWebAddress(const std::string& address) override;
};

} // namespace pcb
