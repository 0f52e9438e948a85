// Waiting for a condition with a generous limit, so that no test decides by time alone.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace pcb::test {

// Asks Done every PollMs until it holds or TimeoutMs have passed: whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

} // namespace pcb::test
