// A menu item that is enabled only while a rule of its module holds.
#pragma once

#include "shell/panels/MenuSyst.h"

#include <utility>

namespace pcb {

template <class Item> class TRuled : public Item {
public:
    template <class... Args>
    explicit TRuled(bool (*rule)(), Args&&... args)
        : Item(std::forward<Args>(args)...), rule_(rule) {}
    bool Enabled() override { return rule_() && Item::Enabled(); }

private:
    bool (*rule_)();
};

} // namespace pcb
