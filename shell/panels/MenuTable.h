// Menus written as tables: one row an item, in menu order, with its caption, its help number,
// its kind with what the item acts on (a procedure, a setting, the rows of a submenu) and
// its enabling rule; BuildMenuItems turns the rows into the linked items of a menu.
//
//     BuildMenuItems({
//         {"Zoom >In", ZoomInHelp, Command(ZoomIn), CanZoomIn},
//         {">Cursor Grid", CursorGridHelp, Dimension(CursorGridSetting)},
//         {">Panning", PanningHelp, Submenu(PanningRows())},
//     });
#pragma once

#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace pcb {

// The help number of an item that has no help page.
constexpr uint16_t NoHelp = 0;

// Whether an item is enabled now: a Boolean function of the item's module.
using TMenuRule = std::function<bool()>;

// An item of any kind that is enabled only while a rule of its module holds.
template <class Item> class TRuled : public Item {
public:
    template <class... Args>
    explicit TRuled(TMenuRule rule, Args&&... args)
        : Item(std::forward<Args>(args)...), rule_(std::move(rule)) {}
    bool Enabled() override { return rule_() && Item::Enabled(); }

private:
    TMenuRule rule_;
};

struct TMenuRow;
// Makes the item of a row, followed by Next.
using TMenuKind = std::function<TMenuEntry*(const TMenuRow& row, TMenuEntry* next)>;

struct TMenuRow {
    std::string_view Caption; // not copied: a text that outlives the menu
    uint16_t Help = NoHelp;
    TMenuKind Kind;
    TMenuRule Rule = {}; // none: enabled as its kind is
};
using TMenuTable = std::vector<TMenuRow>;

// The rows' items in table order, the last one followed by Next; Next for no rows.
TMenuEntry* BuildMenuItems(const TMenuTable& rows, TMenuEntry* next = nullptr);

// The kind of an item of class Item, made as Item(caption, help, args..., next), or as
// TRuled<Item> when its row has a rule. Arguments are kept by value: std::ref keeps a
// reference.
template <class Item, class... Args> TMenuKind Kind(Args... args) {
    return [args...](const TMenuRow& row, TMenuEntry* next) -> TMenuEntry* {
        if (row.Rule) return new TRuled<Item>(row.Rule, row.Caption, row.Help, args..., next);
        return new Item(row.Caption, row.Help, args..., next);
    };
}

// The kinds of the menu system.
TMenuKind Command(TMenuProc proc);
TMenuKind Submenu(TMenuTable rows, TMenuAction onAction = NoMenuAction);
// A submenu on the items that its module makes.
TMenuKind Submenu(TMenuEntry* (*items)(), TMenuAction onAction = NoMenuAction);
TMenuKind Choice(uint8_t& var, std::string_view choices);
TMenuKind FlagChoice(bool& flag);
TMenuKind RangeChoice(TRangeChoiceVar& var, std::string_view choices);
TMenuKind CountedChoice(TCountedChoiceVar& var, std::string_view choices);
TMenuKind Number(TIntSetting& setting);
TMenuKind InlineNumber(TInlineSetting& setting);
TMenuKind ByteNumber(TByteSetting& setting);
TMenuKind Counter(TIntSetting& setting);
TMenuKind Dimension(TIntSetting& setting);
TMenuKind String(std::string& var, uint8_t width, const TCharSet& charSet);
TMenuKind Color(TColor& color);

// A submenu kind laid out in Columns columns.
TMenuKind Columns(int32_t columns, TMenuKind submenu);
// An item that another module makes whole, put in the row's place under the row's caption
// and help; it takes no rule.
TMenuKind Built(std::function<TMenuEntry*()> make);

} // namespace pcb
