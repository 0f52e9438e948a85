// The one list of module resets. Each module registers the Reset of its state with a
// TModuleReset beside the state's definition, in the same .cpp: the registrar is linked
// exactly when the state is, so a program resets all the state it holds and nothing else
// has to know the module. ResetAllModules() runs them; the program's start-up and every test
// call it.
#pragma once

#include <cstdint>

namespace pcb {

// Most resets restore their own state only and run first, in the order they registered
// (the program's static initialisation, fixed by its link); as none reads another module's
// state, that order changes nothing. A reset that derives a default from other modules'
// state (a caption of the board's current types) runs after all of those; such resets
// never read one another.
enum class TResetOrder : uint8_t { Own, AfterOthers };

class TModuleReset {
public:
    // State's Reset() restores every default of the module.
    template <class TState>
    explicit TModuleReset(TState& state, TResetOrder order = TResetOrder::Own)
        : TModuleReset(
              &state, [](void* s) { static_cast<TState*>(s)->Reset(); }, order) {}
    TModuleReset(const TModuleReset&) = delete;
    TModuleReset& operator=(const TModuleReset&) = delete;

private:
    TModuleReset(void* state, void (*reset)(void*), TResetOrder order);
    friend void ResetAllModules();

    void* state_;
    void (*reset_)(void*);
    TResetOrder order_;
    TModuleReset* next_ = nullptr;
};

// Every registered module's state back at its defaults.
void ResetAllModules();

} // namespace pcb
