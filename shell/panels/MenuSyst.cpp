/*
 * Runs menus as nested modal loops over chains of heap-allocated items. TSubMenu::Execute opens a
 * panel, handles keys until Close or TextMsg.ClosingAll is set, and takes the panel down again; an
 * item that is itself a menu runs the same loop inside its parent's. MenuSyst.OpenMenuChain points
 * at the innermost open menu and Parent leads outwards, which is how repainting and hiding find
 * their panels. Items and Panel exist only between Open and CloseDown. While a menu is open,
 * SetCurrent selects, ScrollToRow scrolls, and PointAtCurrent brings pointer, hint and prompt into
 * line.
 */
#include "shell/panels/MenuSyst.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/IOFile.h"
#include "shell/keys/KbdForm.h"
#include "shell/panels/Help.h"
#include "shell/panels/MenuSystShared.h"

#include <algorithm>
#include <typeinfo>

namespace pcb {

// Must stay above MenuSyst: that object copies these strings while it is constructed, and objects
// in one source file are initialised in the order of their definitions.
const TCustomColorTexts DefaultCustomColors = {
    "ColorA=FF6000", "ColorB=F0B000", "ColorC=E0FF00", "ColorD=B0A0A0",
    "ColorE=00E0FF", "ColorF=0060FF", "ColorG=70B0F0", "ColorH=00D068",
    "ColorI=900000", "ColorJ=C00000", "ColorK=909000", "ColorL=900090",
    "ColorM=000090", "ColorN=0000A0", "ColorO=0080A0", "ColorP=009000",
};

TMenuSystState MenuSyst;
const TModuleReset MenuSystReset{MenuSyst};

void NoMenuAction(int) {}

namespace {

constexpr TKeyCode CtrlPgUpKey = 0x221, CtrlPgDnKey = 0x222;
constexpr TKeyCode CtrlUpKey = 0x226, CtrlDownKey = 0x228;
constexpr TKeyCode CtrlInsKey = 0x22D, AltHKey = AltBit | 'H';
constexpr int DoubleShortcutLine = 1403;

void Act(TSubMenu& menu, int code) {
    if (menu.OnAction) menu.OnAction(code);
}

// The open menu whose rows hold Item.
TSubMenu* OpenMenuOf(const TMenuEntry& item) {
    // Items is filled only while a menu is open, so an entry of a closed menu is not found and the
    // result is null.
    for (TSubMenu* m = MenuSyst.OpenMenuChain; m; m = m->Parent)
        if (std::find(m->Items.begin(), m->Items.end(), &item) != m->Items.end()) return m;
    return nullptr;
}

// The panel's hint becomes the item's prompt, which the bottom line shows too.
void ShowItemPrompt(TSurface& panel, uint16_t help) {
    panel.CancelHint();
    std::string prompt;
    GetPrompt(help, prompt);
    panel.SetHint(pcb::Help.Settings.HintsOn ? prompt : std::string());
    ShowPrompt(help);
}

} // namespace

TMenuEntry::TMenuEntry(std::string_view caption, uint16_t help, TMenuEntry* next)
    : CaptionText(caption), Help(help), Next(next) {}

bool TMenuEntry::Enabled() {
    return true;
}

bool TMenuEntry::Execute() {
    return false;
}

int TMenuEntry::ValueWidth() {
    return int(ValueText().size());
}

std::string TMenuEntry::ValueText() {
    const std::size_t mark = CaptionText.find(ValueMark);
    if (mark == std::string_view::npos) return {};
    const std::string_view value = CaptionText.substr(mark + 1);
    // A submenu marker vanishes together with its blanks when arrows are switched off, so it takes
    // no width in ValueWidth either.
    if (!value.empty() && value[0] == SubmenuMarker && !MenuSyst.SubmenuArrowsShown) return {};
    return " " + std::string(value) + " ";
}

int32_t TMenuEntry::GetValue() {
    return 0;
}

void TMenuEntry::SetValue(int32_t) {}
void TMenuEntry::SetMax() {}
void TMenuEntry::SetMin() {}
void TMenuEntry::Increment() {}
void TMenuEntry::Decrement() {}

void TMenuEntry::GetColors(TMenuColors& colors) {
    colors = {{{clGrayText, clMenu},
               {clMenuText, clMenu},
               {clGrayText, clHighlight},
               {clHighlightText, clHighlight}}};
}

int64_t TMenuEntry::Color() {
    return NoSwatch;
}

// Builds the text in one pass over the part before ValueMark. "Cu>t|" becomes " Cu&t " with hotPos
// 4, the index of 't', and separator true; a second '|' would be kept as a character.
void TMenuEntry::Caption(std::string& text, int& hotPos, bool& separator) {
    const std::string_view proper = CaptionText.substr(0, CaptionText.find(ValueMark));
    text = " ";
    hotPos = -1;
    separator = false;
    bool ampersandDoubled = false;
    for (char c : proper) {
        if (c == '&' && !ampersandDoubled) {
            text += "&&";
            ampersandDoubled = true;
        } else if (c == '>') {
            text += '&';
            // The size after adding '&' is the index the next character will get; a later mark
            // overwrites it.
            hotPos = int(text.size());
        } else if (c == '|' && !separator) {
            separator = true;
        } else {
            text += c;
        }
    }
    // A mark at the very end underlines nothing.
    if (hotPos >= int(text.size())) {
        text.pop_back();
        hotPos = -1;
    }
    // Added after the test above, since otherwise this blank would pass for the hot letter of a
    // caption ending in '>'.
    text += ' ';
}

void TMenuEntry::Done() {}

// Appends at the end of the chain that starts here; item may bring a chain of its own, which stays
// attached.
void TMenuEntry::Link(TMenuEntry* item) {
    TMenuEntry* last = this;
    while (last->Next)
        last = last->Next;
    last->Next = item;
}

void TMenuEntry::Changed() {
    TSubMenu* menu = OpenMenuOf(*this);
    // A value may also be changed while its menu is closed; then there is nothing to repaint or
    // report.
    if (!menu) return;
    Highlight(true);
    menu->Executed = true;
    Act(*menu, 1);
    menu->PointAtCurrent();
}

TKeyCode TMenuEntry::HotLetter() {
    std::string text;
    int hot;
    bool separator;
    Caption(text, hot, separator);
    // Going through uint8_t keeps characters above 127 from turning into negative key codes.
    return hot < 0 ? 0 : UpKey(uint8_t(text[std::size_t(hot)]));
}

TMenuCommand::TMenuCommand(std::string_view caption, uint16_t help, TMenuProc proc,
                           TMenuEntry* next)
    : TMenuEntry(caption, help, next), Proc(std::move(proc)) {}

// Returns false, so running a command does not by itself mark the menu as executed. Repainting is
// skipped while MacroSystem has a key waiting.
bool TMenuCommand::Execute() {
    if (Proc) Proc();
    if (!MacroSystem || !MacroSystem->KeyPressed(false)) RefreshMenus();
    return false;
}

TSubMenu::TSubMenu(std::string_view caption, uint16_t help, TMenuAction onAction,
                   TMenuEntry* firstItem, TMenuEntry* next)
    : TMenuEntry(caption, help, next), FirstItem(firstItem), OnAction(std::move(onAction)) {}

TSubMenu::~TSubMenu() {
    // A destructor no longer reaches overrides in derived classes, so their Done has to run before
    // deletion, as the loop in Done does for nested menus.
    TSubMenu::Done();
}

int TSubMenu::ValueWidth() {
    return MenuSyst.SubmenuArrowsShown ? 3 : 0;
}

std::string TSubMenu::ValueText() {
    return MenuSyst.SubmenuArrowsShown ? std::string(" ") + SubmenuMarker + " " : std::string();
}

void TSubMenu::Done() {
    // FirstItem moves on before the item is deleted, because Next lies in the freed memory. It
    // ends null, so calling Done again, as the destructor does, has no effect.
    while (TMenuEntry* item = FirstItem) {
        FirstItem = item->Next;
        item->Done();
        delete item;
    }
}

void TSubMenu::Placed() {}

void TSubMenu::SetCurrent(int32_t index) {
    // Needs Items filled and Count at least 1. Limiting here also repairs an index kept from an
    // earlier run when the list has since become shorter.
    CurrentIndex = Limit(index, 0, Count - 1);
    CurrentItem = Items[std::size_t(CurrentIndex)];
    // While the panel is hidden the callback is held back; Execute calls it once when the panel
    // first appears.
    if (OnChange && Panel && Panel->Showing()) OnChange(CurrentIndex);
}

void TSubMenu::ExecuteCurrent() {
    if (CurrentItem->Execute()) {
        Executed = true;
        Act(*this, 1);
    }
    // The item may have opened panels or moved the pointer, so pointer and prompt are set again.
    PointAtCurrent();
}

TFont TSubMenu::TitleFont() {
    return {TFontFace::Sans, 13, true, false};
}

TFont TSubMenu::RowFont() {
    return {TFontFace::Sans, 13, false, false};
}

bool TSubMenu::HotLetterExecutes() {
    return true;
}

bool TSubMenu::Execute() {
    Executed = false;
    Close = false;
    TextMsg.ClosingAll = false;
    // Runs before the test for an empty chain, so the action can build the items on opening. If
    // the menu still has none, no panel opens and the closing action is not called.
    Act(*this, 0);
    if (!FirstItem || !TextMsg.Form) return false;
    TMacroSystem& keys = TextMsg.Form->Macros();
    Open();
    while (!Close && !TextMsg.ClosingAll) {
        // The panel appears only once no key is waiting, so a typed-ahead sequence can pass
        // through the menu without painting it.
        if (!Panel->Showing() && !keys.KeyPressed(true)) {
            RefreshMenus();
            PointAtCurrent();
            if (OnChange) OnChange(CurrentIndex);
        }
        HandleKey(keys.ReadKey());
        // Skipped once closing has begun, so a pointer resting elsewhere cannot change the chosen
        // row.
        if (!Close && !TextMsg.ClosingAll) Hover();
    }
    CloseDown();
    return Executed;
}

void TSubMenu::Open() {
    TKbdForm& form = *TextMsg.Form;
    // Latched by the outermost menu alone, so a change of the option cannot alter widths in menus
    // already open.
    if (!MenuSyst.OpenMenuChain) MenuSyst.SubmenuArrowsShown = MenuSyst.SubmenuArrowsOn != 0;
    Parent = MenuSyst.OpenMenuChain;
    MenuSyst.OpenMenuChain = this;
    Items.clear();
    for (TMenuEntry* e = FirstItem; e && int32_t(Items.size()) < MaxMenuItems; e = e->Next)
        Items.push_back(e);
    Count = int32_t(Items.size());

    // A click outside the innermost menu closes them all.
    TSurface& owner = Parent ? Parent->Panel->Surface() : static_cast<TSurface&>(form.Window());
    savedCursor_ = owner.Cursor();
    savedMouseDown_ = owner.OnMouseDown;
    owner.SetCursor(TCursorShape::NoEntry);
    owner.OnMouseDown = [&form](TMouseButton button, TShiftState shift, int x, int y) {
        form.CloseAllMouseDown(button, shift, x, y);
    };

    Panel = std::make_unique<TMenuPanel>(form, *this);
    Layout();
    Place();
    Placed();
    // The index has to be limited before the row arithmetic below uses it.
    SetCurrent(CurrentIndex);
    // Puts the current row last in view: in one column with 10 visible rows, index 25 gives first
    // row 16. The number of rows that fit is measured anew at that position, and if it is smaller
    // the list moves one row further.
    ScrollToRow(std::max(CurrentIndex / Columns - VisibleRows + 1, 0));
    if (CurrentIndex > LastVisible) ScrollToRow(FirstRow + 1);
}

void TSubMenu::CloseDown() {
    // The closing action runs first, while Items, Panel and the current item can still be used.
    Act(*this, 2);
    TKbdForm& form = *TextMsg.Form;
    // Has to be read before the panel is destroyed; a menu that was never shown leaves nothing to
    // repaint.
    const bool shown = Panel->Showing();
    Panel.reset();
    TSurface& owner = Parent ? Parent->Panel->Surface() : static_cast<TSurface&>(form.Window());
    owner.SetCursor(savedCursor_);
    owner.OnMouseDown = std::move(savedMouseDown_);
    savedMouseDown_ = nullptr;
    if (shown) form.Window().Invalidate();
    Items.clear();
    MenuSyst.OpenMenuChain = Parent;
}

void TSubMenu::HandleKey(TKeyCode key) {
    // With fewer items than columns the single row is only Count wide, and the wrapping below must
    // use that width.
    const int32_t c = std::min(Columns, Count);
    const int32_t current = CurrentIndex;
    if (key >= 32 && key <= 126) {
        HotLetterSearch(key);
        return;
    }
    switch (key) {
    case EnterKey:
        if (CurrentItem->Enabled())
            ExecuteCurrent();
        else
            BadKeyBell();
        break;
    case EscKey: Close = true; break;
    case CtrlHomeKey: TextMsg.ClosingAll = true; break;
    case UArrKey:
    case WheelUpKey: {
        // From the top row, Up goes to the bottom of the column to the left. With 10 items in 3
        // columns, item 1 gives 9; item 2 gives 10, which is past the end and drops by one row to
        // 7.
        int32_t index = current >= c ? current - c : (Count / c) * c + current - 1;
        if (index >= Count) index -= c;
        GoToItem(index, FirstRow);
        break;
    }
    case DArrKey:
    case WheelDownKey:
        // The reverse of Up: with 10 items in 3 columns, 9 has nothing below it and goes to (9 +
        // 1) % 3 = 1, the top of the next column.
        GoToItem(current + c < Count ? current + c : (current + 1) % c, FirstRow);
        break;
    case LArrKey: GoToItem(current == 0 ? Count - 1 : current - 1, FirstRow); break;
    case RArrKey: GoToItem(current == Count - 1 ? 0 : current + 1, FirstRow); break;
    case HomeKey: GoToItem(0, FirstRow); break;
    case EndKey: GoToItem(Count - 1, FirstRow); break;
    case PgUpKey: PageUp(); break;
    case PgDnKey: PageDown(); break;
    case CtrlPgDnKey: ValueKey(&TMenuEntry::SetMax); break;
    case CtrlPgUpKey: ValueKey(&TMenuEntry::SetMin); break;
    case CtrlDownKey:
    case CtrlWheelDownKey: ValueKey(&TMenuEntry::Increment); break;
    case CtrlUpKey:
    case CtrlWheelUpKey: ValueKey(&TMenuEntry::Decrement); break;
    case AltHKey: ShowHelp(CurrentItem->Help); break;
    case CtrlInsKey: CopyWindowText(); break;
    case WriteWndKey: WriteWindowText(*this); break;
    case NoKey: break;
    default: BadKeyBell(); break;
    }
}

// Disabled items are passed over. Where letters only move the selection, starting after the
// current item lets a repeated letter step through the rows that share it.
void TSubMenu::HotLetterSearch(TKeyCode key) {
    const TKeyCode letter = UpKey(key);
    // From the item after the current one round to the current one; the first match wins.
    for (int32_t n = 1; n <= Count; ++n) {
        const int32_t i = (CurrentIndex + n) % Count;
        TMenuEntry& item = *Items[std::size_t(i)];
        if (item.HotLetter() != letter || !item.Enabled()) continue;
        GoToItem(i, FirstRow);
        if (HotLetterExecutes()) ExecuteCurrent();
        return;
    }
    BadKeyBell();
}

// The call through the member pointer is still virtual, so the item's own kind decides what
// changes; on an item without a value the base versions do nothing.
void TSubMenu::ValueKey(void (TMenuEntry::*change)()) {
    if (CurrentItem->Enabled())
        (CurrentItem->*change)();
    else
        BadKeyBell();
}

void TSubMenu::PageUp() {
    const int32_t row = CurrentIndex / Columns, column = CurrentIndex % Columns;
    // Moves one row less than a page, so a row of the old page stays in view. With 10 visible
    // rows, row 25 and first row 20 become 16 and 11.
    const int32_t target = std::max(row - (VisibleRows - 1), 0);
    MoveTo(target * Columns + column, std::max(FirstRow - (row - target), 0));
}

void TSubMenu::PageDown() {
    const int32_t row = CurrentIndex / Columns, column = CurrentIndex % Columns;
    const int32_t lastRow = (Count - 1) / Columns;
    int32_t target = std::min(row + (VisibleRows - 1), lastRow);
    // The last row may be too short for this column: with 10 items in 3 columns, column 2 of row 3
    // would be index 11, so row 2 and index 8 are taken.
    if (target * Columns + column >= Count) --target;
    const int32_t lastFirstRow = std::max(lastRow - VisibleRows + 1, 0);
    MoveTo(target * Columns + column, std::min(FirstRow + (target - row), lastFirstRow));
}

void TSubMenu::MoveTo(int32_t index, int32_t firstRow) {
    // With the scroll position unchanged, GoToItem can repaint just two cells; otherwise all rows
    // are redrawn.
    if (firstRow == FirstRow) {
        GoToItem(index, firstRow);
        return;
    }
    ScrollToRow(firstRow);
    if (index > LastVisible) ScrollToRow(FirstRow + 1);
    SetCurrent(index);
    PointAtCurrent();
    Panel->InvalidateItems();
}

void TSubMenu::GoToItem(int32_t index, int32_t topRowHint) {
    if (index < FirstVisible || index > LastVisible) {
        const int32_t row = index / Columns;
        // Scrolls no further than needed from the hint: with 10 visible rows and hint 0, row 10
        // gives a first row of 1.
        ScrollToRow(std::max(Limit(topRowHint, row - VisibleRows + 1, row), 0));
        if (index > LastVisible) ScrollToRow(FirstRow + 1);
        SetCurrent(index);
        PointAtCurrent();
        Panel->InvalidateItems();
        return;
    }
    // The old item is repainted before SetCurrent replaces CurrentItem, and the new one after it,
    // because Highlight shows a prompt only for the current item.
    CurrentItem->Highlight(false);
    SetCurrent(index);
    CurrentItem->Highlight(true);
    PointAtCurrent();
}

// Recomputes everything that depends on the scroll position: the first row, the visible index
// range and the scroll bar. The items keep their unscrolled Y, and shift moves them for measuring
// only.
void TSubMenu::ScrollToRow(int32_t row) {
    const int32_t lastRow = (Count - 1) / Columns;
    FirstRow = Limit(row, 0, lastRow);
    FirstVisible = FirstRow * Columns;
    // Rows fit while their cells end 7 pixels above the panel's bottom.
    const int32_t shift = Items[0]->Y - Items[std::size_t(FirstVisible)]->Y;
    int32_t rows = 0;
    for (int32_t r = FirstRow; r <= lastRow && rows < MaxRows; ++r, ++rows) {
        int32_t bottom = 0;
        for (int32_t i = r * Columns; i < std::min((r + 1) * Columns, Count); ++i)
            bottom = std::max(bottom, Items[std::size_t(i)]->Y + shift + MenuRowHeight);
        if (bottom + 7 > Panel->Height()) break;
    }
    // At least one row counts as visible even in a panel too low for it, so the page arithmetic
    // never works with zero rows.
    VisibleRows = std::max(rows, 1);
    // The last row may be incomplete: 10 items in 3 columns with 3 rows from row 2 would end at
    // 14, but the result is 9.
    LastVisible = std::min((FirstRow + VisibleRows) * Columns, Count) - 1;
    Panel->ScrollBar().SetParams(lastRow, VisibleRows, FirstRow);
}

void TSubMenu::PointAtCurrent() {
    if (!Panel || !Panel->Showing() || TextMsg.ClosingAll) return;
    TKbdForm& form = *TextMsg.Form;
    TScreenRect cell;
    MenuItemRect(*CurrentItem, *this, cell);
    form.SetPointer(Panel->Surface().ClientToScreen({cell.right - 5, cell.bottom - 3}));
    // The desktop may refuse to move the pointer: what counts is where it really is.
    MenuSyst.HoverPointer = form.Macros().App().PointerPos();
    ShowItemPrompt(Panel->Surface(), CurrentItem->Help);
}

void TSubMenu::Hover() {
    TKbdForm& form = *TextMsg.Form;
    if (form.Macros().Busy() || !Panel->Showing() || !form.IsForeground()) return;
    const TScreenPoint pointer = form.Macros().App().PointerPos();
    // Without this test a pointer at rest would pull the selection back after each arrow key.
    if (pointer == MenuSyst.HoverPointer) return;
    MenuSyst.HoverPointer = pointer;
    const TScreenPoint p = Panel->Surface().ScreenToClient(pointer);
    for (int32_t i = FirstVisible; i <= LastVisible; ++i) {
        TScreenRect cell;
        MenuItemRect(*Items[std::size_t(i)], *this, cell);
        // The cell's edges do not count, so a pointer exactly on a border selects nothing.
        if (p.x <= cell.left || p.x >= cell.right || p.y <= cell.top || p.y >= cell.bottom)
            continue;
        if (i != CurrentIndex) {
            CurrentItem->Highlight(false);
            SetCurrent(i);
            CurrentItem->Highlight(true);
        }
        return;
    }
}

void TSubMenu::Choose(int32_t& index, bool& chosen) {
    CurrentIndex = index;
    Execute();
    chosen = Executed;
    // When nothing was chosen the caller keeps its old index, although CurrentIndex may have
    // moved.
    if (chosen) index = CurrentIndex;
}

// Keeps no state of its own; it asks for the cell to be painted again and, for the current item of
// a visible panel, updates hint and prompt.
void TMenuEntry::Highlight(bool on) {
    TSubMenu* menu = OpenMenuOf(*this);
    if (!menu || !menu->Panel) return;
    menu->Panel->InvalidateItem(*this);
    if (on && menu->Panel->Showing() && menu->CurrentItem == this) {
        // The hint and the prompt follow the item without moving the pointer.
        ShowItemPrompt(menu->Panel->Surface(), Help);
    }
}

void SetMenuLayout(TSubMenu& menu, int32_t columns, int32_t minColumnWidth, int32_t reserved,
                   int32_t minRows, int32_t maxRows) {
    // Row and column arithmetic divides by Columns, so it must never be 0.
    menu.Columns = std::max(columns, 1);
    menu.MinColumnWidth = minColumnWidth;
    menu.ReservedWidth = reserved;
    menu.MinRows = minRows;
    menu.MaxRows = maxRows;
}

TSubMenu* SetMenuColumns(int32_t columns, TSubMenu* menu) {
    menu->Columns = std::max(columns, 1);
    return menu;
}

void SetMenuCurrent(TSubMenu& menu, int32_t index) {
    // Stored unchecked, since the number of items is not known until the menu opens; SetCurrent
    // limits it then.
    menu.CurrentIndex = index;
}

bool ExecuteHotKey(TSubMenu& menu, TKeyCode key) {
    TextMsg.ClosingAll = false;
    const TKeyCode letter = UpKey(key);
    // HotLetter returns 0 for an item without a hot letter, so a key of 0 would match the first
    // such item.
    if (letter == 0) return false;
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next) {
        if (item->HotLetter() != letter) continue;
        if (item->Enabled())
            item->Execute();
        else
            BadKeyBell();
        // A disabled match rings the bell and still counts as handled; later items with the same
        // letter are not tried.
        return true;
    }
    return false;
}

void RefreshMenus() {
    TSubMenu* menu = MenuSyst.OpenMenuChain;
    if (!menu || !menu->Panel) return;
    if (menu->Panel->Showing())
        menu->Panel->InvalidateItems();
    else
        ShowMenuChain(*menu);
}

void ShowMenuChain(TSubMenu& menu) {
    // Parents are shown first, so the panels appear from the outermost to the innermost.
    if (menu.Parent) ShowMenuChain(*menu.Parent);
    if (!menu.Panel || menu.Panel->Showing() || menu.Close || TextMsg.ClosingAll) return;
    menu.Panel->Surface().Show();
    menu.Panel->Surface().Invalidate();
}

void HideMenus() {
    for (TSubMenu* m = MenuSyst.OpenMenuChain; m; m = m->Parent)
        if (m->Panel) m->Panel->Surface().Hide();
    if (!TextMsg.Form) return;
    TextMsg.Form->Window().Invalidate();
    App().Pump(false);
}

void CloseCurrentMenu() {
    // Sets a flag only; the menu's loop ends when the key being handled is done, and CloseDown
    // then cleans up.
    if (MenuSyst.OpenMenuChain) MenuSyst.OpenMenuChain->Close = true;
}

void CloseAllMenus() {
    // Set before hiding, because ShowMenuChain and PointAtCurrent do nothing from then on and so
    // cannot bring a panel back.
    TextMsg.ClosingAll = true;
    HideMenus();
}

void GetMenuBounds(const TSubMenu& menu, TScreenRect& rect) {
    rect = menu.Panel ? menu.Panel->Surface().Bounds() : TScreenRect{};
}

void MenuItemRect(const TMenuEntry& item, const TSubMenu& menu, TScreenRect& rect) {
    // Shifts the list so that the first visible item takes the place of item 0. With rows at Y 25,
    // 42 and 59 and item 1 first, the shift is -17 and item 2 lands at 42.
    const int32_t shift =
        menu.Items.empty() ? 0 : menu.Items[0]->Y - menu.Items[std::size_t(menu.FirstVisible)]->Y;
    rect.left = item.X;
    rect.top = item.Y + shift;
    rect.right = item.X + item.Width;
    rect.bottom = rect.top + MenuRowHeight;
}

void CheckHotLetters(TSubMenu& menu) {
    // Where letters only move the selection, several rows may share one.
    if (!menu.HotLetterExecutes()) return;
    std::vector<TKeyCode> seen;
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next) {
        const TKeyCode letter = item->HotLetter();
        if (letter == 0) continue;
        if (std::find(seen.begin(), seen.end(), letter) != seen.end()) {
            std::string text, shown;
            int hot;
            bool separator;
            std::vector<int> marks;
            menu.Caption(text, hot, separator);
            CaptionShown(text, shown, marks);
            AssertionFailed("MenuSyst", DoubleShortcutLine,
                            "Menu " + shown + ": Double shortcuts (\"" +
                                std::string(1, char(letter)) + "\")\r\n");
        }
        seen.push_back(letter);
    }
}

void CheckMenuTree(TSubMenu& menu) {
    CheckHotLetters(menu);
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next)
        if (typeid(*item) == typeid(TSubMenu)) CheckMenuTree(static_cast<TSubMenu&>(*item));
}

std::vector<std::string> MenuWindowLines(TSubMenu& menu) {
    std::string text, shown;
    int hot;
    bool separator;
    std::vector<int> marks;
    const auto captionOf = [&](TMenuEntry& e) {
        e.Caption(text, hot, separator);
        CaptionShown(text, shown, marks);
        // Drops the leading blank and keeps the trailing one, which separates the longest caption
        // from its value; the title loses it below.
        return shown.substr(1);
    };
    std::vector<std::string> lines;
    const std::string title = captionOf(menu);
    lines.push_back(title.substr(0, title.size() - 1));
    // The values line up one blank after the longest caption.
    std::vector<std::string> captions;
    std::size_t width = 0;
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next) {
        captions.push_back(captionOf(*item));
        width = std::max(width, captions.back().size());
    }
    std::size_t k = 0;
    for (TMenuEntry* item = menu.FirstItem; item; item = item->Next) {
        std::string line = captions[k++];
        // Next to "Grid snap " with 10 characters, "Cut " is padded to 10 as well, so both value
        // texts start in the same column.
        line.resize(width, ' ');
        line += item->ValueText();
        // For a line of blanks alone the search yields npos, and npos + 1 is 0, so the whole line
        // is emptied.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

void CopyWindowText() {
    TSubMenu* menu = MenuSyst.OpenMenuChain;
    if (!menu || !TextMsg.Form) return;
    std::string text;
    for (const std::string& line : MenuWindowLines(*menu))
        text += line + "\r\n";
    if (!App().SetClipboardText(text)) BadKeyBell();
}

void WriteWindowText(TSubMenu& menu) {
    WindowFile.Lines = MenuWindowLines(menu);
    bool ok;
    WindowFile.SaveAs(ok);
    // WindowFile is shared, so the lines are not left behind; the prompt is then restored in case
    // saving replaced it.
    WindowFile.Lines.clear();
    if (menu.CurrentItem) ShowPrompt(menu.CurrentItem->Help);
}

} // namespace pcb
