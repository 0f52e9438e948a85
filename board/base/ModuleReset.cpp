#include "board/base/ModuleReset.h"

#include <initializer_list>

namespace pcb {

namespace {

// Registrars are built during static initialisation, in any order of the program's files:
// the list is a chain of the registrars themselves from a head that needs no constructor.
constinit TModuleReset* FirstRegistrar = nullptr;
constinit TModuleReset** ChainEnd = &FirstRegistrar;

} // namespace

TModuleReset::TModuleReset(void* state, void (*reset)(void*), TResetOrder order)
    : state_(state), reset_(reset), order_(order) {
    *ChainEnd = this;
    ChainEnd = &next_;
}

void ResetAllModules() {
    for (const TResetOrder order : {TResetOrder::Own, TResetOrder::AfterOthers})
        for (TModuleReset* r = FirstRegistrar; r; r = r->next_)
            if (r->order_ == order) r->reset_(r->state_);
}

} // namespace pcb
