// A menu item that is enabled only while a rule of its module holds. One template for every
// module: two of one name would break the program that links both.
#pragma once

#include "shell/panels/MenuSyst.h"

#include <functional>
#include <utility>

namespace pcb {

template <class Item> class TRuled : public Item {
public:
    template <class... Args>
    explicit TRuled(std::function<bool()> rule, Args&&... args)
        : Item(std::forward<Args>(args)...), rule_(std::move(rule)) {}
    bool Enabled() override { return rule_() && Item::Enabled(); }

private:
    std::function<bool()> rule_;
};

} // namespace pcb
