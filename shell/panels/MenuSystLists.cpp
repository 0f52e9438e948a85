/*
 * Builds submenus that serve as pick lists and text windows, with rows made from strings. AddRow
 * gets each row from the virtual CreateRow and links it at Tail, so a derived list changes its
 * rows by overriding CreateRow alone. Picking a row marks the list as executed and closes it; what
 * the pick means is left to the caller.
 */
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuSyst.h"

#include <cstring>

namespace pcb {

namespace {

// A row whose hot letter is its first character and which draws no separator.
class TLetterRow : public TMenuEntry {
public:
    using TMenuEntry::TMenuEntry;
    // Position 1 skips the leading character of the caption. A text of two characters or fewer has
    // no hot letter.
    void Caption(std::string& text, int& hotPos, bool& separator) override {
        TMenuEntry::Caption(text, hotPos, separator);
        hotPos = text.size() > 2 ? 1 : -1;
        separator = false;
    }
};

// A row shown as it is.
class TLiteralRow : public TMenuEntry {
public:
    using TMenuEntry::TMenuEntry;
    int ValueWidth() override { return 0; }
    std::string ValueText() override { return {}; }
    // A single '&' would be taken as an underline mark when the panel draws the caption, so each
    // one is doubled: "A&B" becomes " A&&B " and appears as " A&B ".
    void Caption(std::string& text, int& hotPos, bool& separator) override {
        std::string shown(1, ' ');
        shown.reserve(CaptionText.size() * 2 + 2);
        for (char c : CaptionText)
            shown.append(c == '&' ? 2 : 1, c);
        shown.push_back(' ');
        text = std::move(shown);
        hotPos = -1;
        separator = false;
    }
};

constexpr int ScreenColorCount = int(sizeof(TScreenColors) / sizeof(TScreenColor));

// A layer row: the colour of its screen-colour entry as a swatch, no value of its own.
class TLayerRow : public TMenuEntry {
public:
    TLayerRow(std::string_view caption, uint16_t help, int entry)
        : TMenuEntry(caption, help, nullptr), entry_(entry) {}
    int ValueWidth() override { return 2 + 3; }
    std::string ValueText() override { return {}; }
    int64_t Color() override {
        // Rows past the end of the colour table show no swatch, so the read below stays within it.
        if (entry_ >= ScreenColorCount) return NoSwatch;
        TScreenColor c;
        // Treats TScreenColors as an unbroken run of TScreenColor entries, so the order of its
        // fields decides which colour a row gets.
        std::memcpy(&c, reinterpret_cast<const char*>(&ScreenColors) + entry_ * sizeof c, sizeof c);
        return c.Color;
    }

private:
    int entry_;
};

} // namespace

TListMenu::TListMenu(std::string_view caption, uint16_t help, TMenuAction onAction,
                     TMenuEntry* firstRow, TMenuEntry* next)
    : TSubMenu(caption, help, std::move(onAction), firstRow, next) {
    // Finds the last row of a ready-made chain for AddRow to append to. With no rows Tail stays
    // null, and AddRow then sets FirstItem.
    for (Tail = firstRow; Tail && Tail->Next; Tail = Tail->Next) {}
}

// During this constructor CreateRow resolves to TListMenu's own version. Derived lists therefore
// pass no strings here and repeat the loop in their own constructors, where their override is in
// effect.
TListMenu::TListMenu(std::string_view caption, uint16_t help, std::span<const std::string> strings,
                     TMenuEntry* next)
    : TListMenu(caption, help, NoMenuAction, nullptr, next) {
    for (const std::string& s : strings)
        AddRow(s);
}

void TListMenu::ExecuteCurrent() {
    Executed = true;
    Close = true;
}

void TListMenu::Done() {
    TSubMenu::Done();
    // With Tail null, the next AddRow starts a new chain at FirstItem and does not link to an old
    // row.
    Tail = nullptr;
}

TMenuEntry* TListMenu::CreateRow(std::string_view text, uint16_t help) {
    return new TMenuEntry(text, help, nullptr);
}

void TListMenu::AddRow(std::string_view text) {
    TMenuEntry* row = CreateRow(text, Help);
    if (Tail)
        Tail->Next = row;
    else
        FirstItem = row;
    Tail = row;
}

TLetterListMenu::TLetterListMenu(std::string_view caption, uint16_t help,
                                 std::span<const std::string> strings, TMenuEntry* next)
    : TListMenu(caption, help, NoMenuAction, nullptr, next) {
    for (const std::string& s : strings)
        AddRow(s);
}

TMenuEntry* TLetterListMenu::CreateRow(std::string_view text, uint16_t help) {
    return new TLetterRow(text, help, nullptr);
}

bool TLetterListMenu::HotLetterExecutes() {
    return false;
}

TTextWindow::TTextWindow(std::string_view caption, uint16_t help)
    : TListMenu(caption, help, NoMenuAction, nullptr, nullptr) {}

// The row is made from the stored, shortened copy and not from the caller's text.
void TTextWindow::AddLine(std::string_view text) {
    lines_.emplace_back(text.substr(0, TextWindowLineLength));
    AddRow(lines_.back());
}

// The rows are finished first, while the strings they were made from still exist.
void TTextWindow::Done() {
    TListMenu::Done();
    lines_.clear();
}

TFont TTextWindow::RowFont() {
    return {TFontFace::Fixed, 13, true, false};
}

TMenuEntry* TLiteralTextWindow::CreateRow(std::string_view text, uint16_t help) {
    return new TLiteralRow(text, help, nullptr);
}

TLayerPickList::TLayerPickList(std::string_view caption, uint16_t help,
                               std::span<const std::string> names, TMenuEntry* next)
    : TListMenu(caption, help, NoMenuAction, nullptr, next) {
    for (const std::string& name : names)
        AddRow(name);
}

// The counter advances with each row, so names must be added in the order of the screen-colour
// entries.
TMenuEntry* TLayerPickList::CreateRow(std::string_view text, uint16_t help) {
    return new TLayerRow(text, help, layer_++);
}

} // namespace pcb
