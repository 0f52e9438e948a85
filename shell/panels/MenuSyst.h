// The program's own menus: trees of item objects built once, opened as panels drawn over
// the board, each run by a modal key loop on MacroSystem until an item closes it, Esc or
// all menus are closed. Nothing is painted while keys wait, so typed-ahead keys and
// macros run through menus unseen.
//
// Caption syntax: '>' marks the next character as the hot letter (the last mark decides,
// every mark is underlined); the first '|' draws a separator below the item; chr(7) starts
// the value text shown right-aligned and bold; chr(7) chr(187) is the submenu marker of a
// command that opens a list; '&' shows as itself.
#pragma once

#include "board/base/SettingRange.h"
#include "platform/Canvas.h"
#include "platform/ScrollBar.h"
#include "platform/StandardDialog.h"
#include "platform/Window.h"
#include "shell/keys/Keyboard.h"
#include "shell/keys/MacroDialogs.h"
#include "shell/panels/History.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

class TKbdForm;
class TSubMenu;
class TMenuPanel;

constexpr TColor clMenu = RGBColor(240, 240, 240);
constexpr TColor clGrayText = RGBColor(109, 109, 109);
constexpr TColor cl3DDkShadow = RGBColor(105, 105, 105);
// Values " On ", the submenu marker and counters in the Colored scheme.
constexpr TColor clMenuValue = RGBColor(0, 0, 224);

constexpr char ValueMark = '\x07';
constexpr char SubmenuMarker = '\xBB';

// Layout in pixels; column widths count in characters of 7 pixels.
constexpr int MenuRowHeight = 17;
constexpr int MenuSeparatorHeight = 10;
constexpr int MenuFirstRowTop = 25;
constexpr int MenuFirstColumnLeft = 3;
constexpr int MenuCharWidth = 7;
constexpr int MenuMargin = 5;
constexpr int SubmenuOffsetX = 24, SubmenuOffsetY = 10;
constexpr int32_t MaxMenuItems = 30000;
constexpr int MenuScrollLargeChange = 5;
constexpr int DefaultTopPanelHeight = 48;
constexpr std::size_t TextWindowLineLength = 76;
constexpr int CustomColorTextLength = 13;

constexpr int64_t NoSwatch = -1;
constexpr uint16_t WindowFileHelp = 145;

// {text, background}, indexed by 2 x highlighted + enabled.
struct TColorPair {
    TColor Text = 0, Background = 0;
    bool operator==(const TColorPair&) const = default;
};
using TMenuColors = std::array<TColorPair, 4>;

using TMenuProc = std::function<void()>;
// Called with 0 when the menu opens, 1 after each executed item, 2 when it closes.
using TMenuAction = std::function<void(int code)>;
void NoMenuAction(int code);

class TMenuEntry {
public:
    TMenuEntry(std::string_view caption, uint16_t help, TMenuEntry* next);
    virtual ~TMenuEntry() = default;
    TMenuEntry(const TMenuEntry&) = delete;
    TMenuEntry& operator=(const TMenuEntry&) = delete;

    std::string_view CaptionText; // not owned
    uint16_t Help;
    // The cell in its menu's panel; Y counts from the top of the unscrolled item list.
    int32_t X = 0, Y = 0, Width = 0;
    TMenuEntry* Next; // owned by the menu that holds the chain

    virtual bool Enabled();
    // True when the item did something that counts as executed.
    virtual bool Execute();
    virtual int ValueWidth();
    virtual std::string ValueText();
    virtual int32_t GetValue();
    virtual void SetValue(int32_t value);
    virtual void SetMax();
    virtual void SetMin();
    virtual void Increment();
    virtual void Decrement();
    virtual void GetColors(TMenuColors& colors);
    // The swatch colour, NoSwatch for none.
    virtual int64_t Color();
    // Text: " " + the caption proper + " " with the first '&' doubled and every '>' turned
    // into '&'; HotPos: the index in Text of the hot letter, -1 for none.
    virtual void Caption(std::string& text, int& hotPos, bool& separator);
    virtual void Done();

    void Link(TMenuEntry* item);
    // After a value changed: repaint highlighted, count as executed, point at it again.
    void Changed();
    void Highlight(bool on);
    // The upper-cased hot letter, 0 for none.
    TKeyCode HotLetter();
};

class TMenuCommand : public TMenuEntry {
public:
    TMenuCommand(std::string_view caption, uint16_t help, TMenuProc proc, TMenuEntry* next);
    bool Execute() override;

    TMenuProc Proc;
};

class TSubMenu : public TMenuEntry {
public:
    TSubMenu(std::string_view caption, uint16_t help, TMenuAction onAction, TMenuEntry* firstItem,
             TMenuEntry* next);
    ~TSubMenu() override;

    TSubMenu* Parent = nullptr; // while open
    int32_t Count = 0, CurrentIndex = 0;
    int32_t Columns = 1, MinColumnWidth = 0, ReservedWidth = 78, MinRows = 1, MaxRows = 40;
    int32_t FirstRow = 0, VisibleRows = 0, FirstVisible = 0, LastVisible = -1;
    std::unique_ptr<TMenuPanel> Panel;
    TMenuEntry* FirstItem;
    std::vector<TMenuEntry*> Items; // while open
    TMenuAction OnAction;
    bool Executed = false, Close = false;
    std::function<void(int32_t index)> OnChange;
    TMenuEntry* CurrentItem = nullptr;

    // The modal run: true when an item was executed.
    bool Execute() override;
    int ValueWidth() override;
    std::string ValueText() override;
    // Each item's Done, then its memory, in chain order.
    void Done() override;

    virtual void Placed();
    virtual void SetCurrent(int32_t index);
    virtual void ExecuteCurrent();
    virtual TFont TitleFont();
    virtual TFont RowFont();
    virtual bool HotLetterExecutes();

    void PointAtCurrent();
    void ScrollToRow(int32_t row);
    void GoToItem(int32_t index, int32_t topRowHint);
    // Runs the menu from Index; Chosen tells whether a row was executed, Index then its row.
    void Choose(int32_t& index, bool& chosen);

private:
    void Open();
    void Layout();
    void Place();
    void CloseDown();
    void HandleKey(TKeyCode key);
    void HotLetterSearch(TKeyCode key);
    void ValueKey(void (TMenuEntry::*change)());
    void PageUp();
    void PageDown();
    // GoToItem, or a scroll to FirstRow first when that differs.
    void MoveTo(int32_t index, int32_t firstRow);
    void Hover();

    TCursorShape savedCursor_ = TCursorShape::Normal;
    decltype(TSurface::OnMouseDown) savedMouseDown_;
};

void SetMenuLayout(TSubMenu& menu, int32_t columns, int32_t minColumnWidth, int32_t reserved,
                   int32_t minRows, int32_t maxRows);
TSubMenu* SetMenuColumns(int32_t columns, TSubMenu* menu);
void SetMenuCurrent(TSubMenu& menu, int32_t index);

// For keys that are no editor command: executes the first item of the menu's chain whose
// hot letter is the key, without opening the menu. True when an item matched.
bool ExecuteHotKey(TSubMenu& menu, TKeyCode key);
void RefreshMenus();
void CloseCurrentMenu();
void CloseAllMenus();
void HideMenus();
void ShowMenuChain(TSubMenu& menu);
void GetMenuBounds(const TSubMenu& menu, TScreenRect& rect);
void MenuItemRect(const TMenuEntry& item, const TSubMenu& menu, TScreenRect& rect);
// For menus the program builds: duplicate hot letters stop the program.
void CheckHotLetters(TSubMenu& menu);
void CheckMenuTree(TSubMenu& menu);
// The innermost menu as text: its caption, then every item with its value.
std::vector<std::string> MenuWindowLines(TSubMenu& menu);
void CopyWindowText();
void WriteWindowText(TSubMenu& menu);

// The drawn form of a caption text: '&' marks removed, "&&" as '&'; Marks lists the
// indexes in Shown of the underlined characters.
void CaptionShown(const std::string& text, std::string& shown, std::vector<int>& marks);

// The panel that shows an open menu: a child surface of the main window painted here.
class TMenuPanel {
public:
    TMenuPanel(TKbdForm& owner, TSubMenu& menu);
    ~TMenuPanel();
    TMenuPanel(const TMenuPanel&) = delete;
    TMenuPanel& operator=(const TMenuPanel&) = delete;

    TSubMenu& Menu;

    TSurface& Surface() const { return *surface_; }
    TScrollBar& ScrollBar() const { return *scrollBar_; }
    bool ScrollBarShown() const { return scrollBar_->IsVisible(); }
    bool Showing() const { return surface_->IsVisible(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);

    void Paint(TCanvas& canvas);
    void PaintItems(TCanvas& canvas);
    void PaintItem(TCanvas& canvas, TMenuEntry& item, bool highlighted);
    void ScrollBarScroll(int32_t position);
    // Asks for the rows or one cell to be painted again.
    void InvalidateItems();
    void InvalidateItem(TMenuEntry& item);

private:
    TKbdForm& owner_;
    std::unique_ptr<TSurface> surface_;
    std::unique_ptr<TScrollBar> scrollBar_;
    int width_ = 0, height_ = 0;
};

// Where the menus are placed: the main window's client size and its top panel.
class TMenuMetrics {
public:
    virtual ~TMenuMetrics() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual int TopPanelHeight() const = 0;
};

// Setting records, shared with the modules that own the settings.
struct TIntSetting : TSettingRange {
    int32_t* Var = nullptr;
};
struct TByteSetting : TSettingRange {
    uint8_t* Var = nullptr;
};
// Kept as raw bytes by the configuration.
struct TInlineSetting : TSettingRange {
    int32_t Value = 0;
};
static_assert(sizeof(TInlineSetting) == 12);

struct TRangeChoiceVar {
    int32_t Base = 0, Max = 0;
    uint8_t* Var = nullptr;
};
struct TCountedChoiceVar {
    uint8_t MaxIndex = 0, Value = 0;
};
static_assert(sizeof(TCountedChoiceVar) == 2);

void ClampSetting(TIntSetting& setting);
void ClampSetting(TByteSetting& setting);

// "ColorA=FF6000": the program's 16 custom colours as the colour dialog keeps them.
using TCustomColorTexts = std::array<std::string, CustomColorCount>;
extern const TCustomColorTexts DefaultCustomColors;

struct TMenuSystState {
    TSubMenu* OpenMenuChain = nullptr; // the innermost open menu
    // Latched from the option when an outermost menu opens.
    bool SubmenuArrowsShown = true;
    // Options kept in the configuration.
    uint8_t SubmenuArrowsOn = 1;
    TInlineSetting ChoiceThreshold{{2, 99}, 3};
    TCustomColorTexts CustomColors = DefaultCustomColors;
    // Fixed metrics for tests; the main window's client and DefaultTopPanelHeight when null.
    TMenuMetrics* Metrics = nullptr;
    // Runs the colour dialog through the macro system.
    TMacroDialogRunner* Dialogs = nullptr;
    // The pointer where the menus last saw or put it: hover acts only when it moved.
    TScreenPoint HoverPointer;

    void Reset() { *this = TMenuSystState{}; }
};
extern TMenuSystState MenuSyst;

// Item kinds with values.

class TMenuChoice : public TMenuEntry {
public:
    TMenuChoice(std::string_view caption, uint16_t help, uint8_t& var, std::string_view choices,
                TMenuEntry* next);

    std::string_view Choices; // "a|b|c" with '>' marks
    uint8_t ChoiceWidth;      // the longest choice without its marks

    bool Execute() override;
    int ValueWidth() override;
    std::string ValueText() override;
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
    void SetMax() override;
    void SetMin() override;
    void Increment() override;
    void Decrement() override;
    virtual int32_t MaxIndex();

protected:
    TMenuChoice(std::string_view caption, uint16_t help, std::string_view choices,
                TMenuEntry* next);
    // The value as an index into the choices: the nearest one when it lies outside.
    int32_t ChoiceIndex();
    void ChangeTo(int32_t value);

private:
    uint8_t* var_ = nullptr;
};

// The choices of an Off/On setting.
inline constexpr std::string_view OnOffChoices = "O>ff|>On";

// A Boolean setting shown as an Off/On choice.
class TFlagChoice : public TMenuChoice {
public:
    TFlagChoice(std::string_view caption, uint16_t help, bool& flag, TMenuEntry* next)
        : TMenuChoice(caption, help, OnOffChoices, next), flag_(flag) {}
    int32_t GetValue() override { return flag_ ? 1 : 0; }
    void SetValue(int32_t value) override { flag_ = value != 0; }

private:
    bool& flag_;
};

class TRangeChoice : public TMenuChoice {
public:
    TRangeChoice(std::string_view caption, uint16_t help, TRangeChoiceVar& var,
                 std::string_view choices, TMenuEntry* next);
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
    int32_t MaxIndex() override;

private:
    TRangeChoiceVar& var_;
};

class TCountedChoice : public TMenuChoice {
public:
    TCountedChoice(std::string_view caption, uint16_t help, TCountedChoiceVar& var,
                   std::string_view choices, TMenuEntry* next);
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
    int32_t MaxIndex() override;

private:
    TCountedChoiceVar& var_;
};

class TMenuNumber : public TMenuEntry {
public:
    TMenuNumber(std::string_view caption, uint16_t help, TIntSetting& setting, TMenuEntry* next);

    TSettingRange& Setting;

    bool Execute() override;
    int ValueWidth() override;
    std::string ValueText() override;
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
    void SetMax() override;
    void SetMin() override;
    void Increment() override;
    void Decrement() override;

protected:
    TMenuNumber(std::string_view caption, uint16_t help, TSettingRange& setting, TMenuEntry* next);
    void ChangeTo(int32_t value);
    // Shows Text for editing with CharSet; stores a valid entry, rings for a bad one.
    bool EnterValue(const TCharSet& charSet, std::string text, bool dimension);
};

class TInlineNumber : public TMenuNumber {
public:
    TInlineNumber(std::string_view caption, uint16_t help, TInlineSetting& setting,
                  TMenuEntry* next);
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
};

class TByteNumber : public TMenuNumber {
public:
    TByteNumber(std::string_view caption, uint16_t help, TByteSetting& setting, TMenuEntry* next);
    int32_t GetValue() override;
    void SetValue(int32_t value) override;
};

// A read-only number.
class TMenuCounter : public TMenuNumber {
public:
    using TMenuNumber::TMenuNumber;
    bool Enabled() override;
    void GetColors(TMenuColors& colors) override;
};

// A dimension in board units, shown in millimetres while Dimensions Shown is metric.
class TMenuFloat : public TMenuNumber {
public:
    using TMenuNumber::TMenuNumber;
    bool Execute() override;
    int ValueWidth() override;
    std::string ValueText() override;
};

class TMenuString : public TMenuEntry {
public:
    TMenuString(std::string_view caption, uint16_t help, std::string& var, uint8_t width,
                const TCharSet& charSet, TMenuEntry* next);

    std::string* Var;
    uint8_t FieldWidth;
    const TCharSet* CharSet;

    bool Execute() override;
    int ValueWidth() override;
    std::string ValueText() override;
};

class TMenuColor : public TMenuCommand {
public:
    TMenuColor(std::string_view caption, uint16_t help, TColor& colorVar, TMenuEntry* next);

    TColor* ColorVar;

    bool Execute() override;
    int ValueWidth() override;
    int64_t Color() override;
    virtual void AfterChange();
};

// Lists: choosing a row ends the list.

class TListMenu : public TSubMenu {
public:
    TListMenu(std::string_view caption, uint16_t help, TMenuAction onAction, TMenuEntry* firstRow,
              TMenuEntry* next);
    // A list with NoMenuAction whose rows are Strings (not copied).
    TListMenu(std::string_view caption, uint16_t help, std::span<const std::string> strings,
              TMenuEntry* next);

    TMenuEntry* Tail = nullptr;

    void ExecuteCurrent() override;
    void Done() override;
    // A row on Text (not copied).
    virtual TMenuEntry* CreateRow(std::string_view text, uint16_t help);
    void AddRow(std::string_view text);
};

// Each row's hot letter is its first character; a letter moves, never chooses.
class TLetterListMenu : public TListMenu {
public:
    using TListMenu::TListMenu;
    TLetterListMenu(std::string_view caption, uint16_t help, std::span<const std::string> strings,
                    TMenuEntry* next);
    TMenuEntry* CreateRow(std::string_view text, uint16_t help) override;
    bool HotLetterExecutes() override;
};

// Lines of text in a fixed-pitch face; '>' and '|' in a line act as in captions.
class TTextWindow : public TListMenu {
public:
    TTextWindow(std::string_view caption, uint16_t help);

    // A copy of the line, cut to TextWindowLineLength characters.
    void AddLine(std::string_view text);
    void Done() override;
    TFont RowFont() override;

protected:
    std::deque<std::string> lines_;
};

// Lines shown as they are: no hot letter, no separator.
class TLiteralTextWindow : public TTextWindow {
public:
    using TTextWindow::TTextWindow;
    TMenuEntry* CreateRow(std::string_view text, uint16_t help) override;
};

// One row per layer name with the layer's screen colour as a swatch.
class TLayerPickList : public TListMenu {
public:
    TLayerPickList(std::string_view caption, uint16_t help, std::span<const std::string> names,
                   TMenuEntry* next);
    TMenuEntry* CreateRow(std::string_view text, uint16_t help) override;

private:
    int layer_ = 0; // the colour entry of the next row
};

// The input panel " Enter new value: " on Text; true when accepted (Text then holds the
// entry).
bool EnterMenuValue(TMenuEntry& item, const TCharSet& charSet, int width, std::size_t maxLen,
                    std::string& text);
void FormatDimensionMM(int32_t value, std::string& text);
// Without '.' an integer of board units, with '.' millimetres rounded to board units; far
// too large values come back large, never wrapped, for the caller to limit.
void ParseDimension(const std::string& text, int64_t& value, bool& error);

} // namespace pcb
