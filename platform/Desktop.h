// The desktop's own services that the program hands work to: a web address opens in the
// user's browser.
#pragma once

#include <string>

namespace pcb {

class TDesktop {
public:
    virtual ~TDesktop() = default;
    // False when the desktop has no handler for the address or refused it.
    virtual bool OpenWebAddress(const std::string& address) = 0;
};

} // namespace pcb
