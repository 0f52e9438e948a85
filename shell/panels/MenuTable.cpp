/*
 * Makes linked chains of menu items from table rows. Each function here that returns a kind only
 * packs its arguments into a closure; the item itself is made when BuildMenuItems calls that
 * closure with a row and the item that follows it. Submenus nest the same way, as their closures
 * build the inner chain first. The items are made with new and handed out as plain pointers.
 */
#include "shell/panels/MenuTable.h"

#include "board/base/Assertions.h"

namespace pcb {

TMenuEntry* BuildMenuItems(const TMenuTable& rows, TMenuEntry* next) {
    // Last row first, so that each item is made with its follower.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        next = row->Kind(*row, next);
    return next;
}

TMenuKind Command(TMenuProc proc) {
    return Kind<TMenuCommand>(std::move(proc));
}

TMenuKind Submenu(TMenuTable rows, TMenuAction onAction) {
    return [rows = std::move(rows), onAction = std::move(onAction)](const TMenuRow& row,
                                                                    TMenuEntry* next) {
        // The inner rows get a chain of their own that ends in null; next follows the submenu item
        // itself. A kind called twice builds two separate inner chains.
        return Kind<TSubMenu>(onAction, BuildMenuItems(rows))(row, next);
    };
}

TMenuKind Submenu(TMenuEntry* (*items)(), TMenuAction onAction) {
    return [items, onAction = std::move(onAction)](const TMenuRow& row, TMenuEntry* next) {
        return Kind<TSubMenu>(onAction, items())(row, next);
    };
}

// Without std::ref the closure would keep a copy, and the item would never reach the caller's
// variable. The variable and the text of choices must outlive the kind, which owns neither.
TMenuKind Choice(uint8_t& var, std::string_view choices) {
    return Kind<TMenuChoice>(std::ref(var), choices);
}

TMenuKind FlagChoice(bool& flag) {
    return Kind<TFlagChoice>(std::ref(flag));
}

TMenuKind RangeChoice(TRangeChoiceVar& var, std::string_view choices) {
    return Kind<TRangeChoice>(std::ref(var), choices);
}

TMenuKind CountedChoice(TCountedChoiceVar& var, std::string_view choices) {
    return Kind<TCountedChoice>(std::ref(var), choices);
}

TMenuKind Number(TIntSetting& setting) {
    return Kind<TMenuNumber>(std::ref(setting));
}

TMenuKind InlineNumber(TInlineSetting& setting) {
    return Kind<TInlineNumber>(std::ref(setting));
}

TMenuKind ByteNumber(TByteSetting& setting) {
    return Kind<TByteNumber>(std::ref(setting));
}

TMenuKind Counter(TIntSetting& setting) {
    return Kind<TMenuCounter>(std::ref(setting));
}

TMenuKind Dimension(TIntSetting& setting) {
    return Kind<TMenuFloat>(std::ref(setting));
}

TMenuKind String(std::string& var, uint8_t width, const TCharSet& charSet) {
    return Kind<TMenuString>(std::ref(var), width, std::cref(charSet));
}

TMenuKind Color(TColor& color) {
    return Kind<TMenuColor>(std::ref(color));
}

TMenuKind Columns(int32_t columns, TMenuKind submenu) {
    return [columns, submenu = std::move(submenu)](const TMenuRow& row, TMenuEntry* next) {
        // A submenu row with a rule passes too, since TRuled<TSubMenu> derives from TSubMenu. The
        // kind of a plain command gives null here and fails the assertion.
        auto* menu = dynamic_cast<TSubMenu*>(submenu(row, next));
        Assert(menu != nullptr, "MenuTable", __LINE__);
        return SetMenuColumns(columns, menu);
    };
}

TMenuKind Built(std::function<TMenuEntry*()> make) {
    return [make = std::move(make)](const TMenuRow& row, TMenuEntry* next) {
        // The item is already made, so it can't be wrapped in TRuled and a rule would be silently
        // lost.
        Assert(!row.Rule, "MenuTable", __LINE__);
        TMenuEntry* item = make();
        item->CaptionText = row.Caption;
        item->Help = row.Help;
        // This replaces a follower that make had set, so make should return a single item and not
        // a chain.
        item->Next = next;
        return item;
    };
}

} // namespace pcb
