// Replaying what a run of store operations did with handles, without the run: where the
// rover would stand after it, so that the handles given out later are those the run would
// have left to be given.
#include "board/store/Elems.h"

#include <unordered_map>

namespace pcb {

std::vector<THandleEvent> RelativeHandleUses(const std::vector<THandleEvent>& uses) {
    std::vector<THandleEvent> relative;
    relative.reserve(uses.size());
    std::unordered_map<int32_t, int32_t> given; // handle -> its place among those given
    int32_t places = 0;
    for (const THandleEvent& u : uses) {
        if (u.Use == THandleUse::Given) {
            given[u.Handle] = places++;
            relative.push_back({THandleUse::Given, 0});
            continue;
        }
        const auto g = given.find(u.Handle);
        relative.push_back({u.Use, g == given.end() ? u.Handle : -(g->second + 1)});
    }
    return relative;
}

// The handle table is read through the uses made so far; the rover searches as PutFree
// does.
bool TElemList::ReplayHandleUses(const std::vector<THandleEvent>& uses) {
    std::unordered_map<int32_t, bool> inUse;
    std::vector<int32_t> given;
    auto used = [&](int32_t h) {
        const auto u = inUse.find(h);
        return u != inUse.end() ? u->second : handles_[std::size_t(h)] != nullptr;
    };
    int32_t rover = rover_;
    for (const THandleEvent& u : uses) {
        if (u.Use == THandleUse::Given) {
            int32_t handle = 0;
            for (int32_t i = 1; i <= capacity_ && handle == 0; ++i) {
                const int32_t h = (rover + i - 1) % capacity_ + 1;
                if (!used(h)) handle = h;
            }
            if (handle == 0) return false;
            rover = handle;
            inUse[handle] = true;
            given.push_back(handle);
            continue;
        }
        if (u.Handle < 0 && std::size_t(-u.Handle) > given.size()) return false;
        const int32_t h = u.Handle < 0 ? given[std::size_t(-u.Handle - 1)] : u.Handle;
        if (h <= 0 || h > capacity_ || used(h) != (u.Use == THandleUse::Freed)) return false;
        inUse[h] = u.Use == THandleUse::Stored;
    }
    for (const auto& [h, u] : inUse)
        if (u != (handles_[std::size_t(h)] != nullptr)) return false;
    rover_ = rover;
    return true;
}

} // namespace pcb
