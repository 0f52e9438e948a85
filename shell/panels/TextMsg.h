// How the program talks to the user on the main window: the one-line messages, the macro
// line, error panels and question and input panels. Panels are child surfaces of the main
// window painted by this module; their buttons push keys into MacroSystem and their key
// loops read from it, so a typed-ahead key or a playing macro answers a question without
// the panel ever being drawn.
#pragma once

#include "board/fileio/ErrorPanel.h"
#include "board/fileio/QuestionPanel.h"
#include "platform/Canvas.h"
#include "shell/keys/KbdForm.h"
#include "shell/keys/MessageSink.h"
#include "shell/panels/Help.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

// System colours of the panels.
constexpr TColor clMenuText = RGBColor(0, 0, 0);
constexpr TColor clBtnFace = RGBColor(240, 240, 240);
constexpr TColor clBtnShadow = RGBColor(160, 160, 160);
constexpr TColor clBtnHighlight = RGBColor(255, 255, 255);
constexpr TColor clWindow = RGBColor(255, 255, 255);
constexpr TColor clHighlight = RGBColor(0, 120, 215);
constexpr TColor clHighlightText = RGBColor(255, 255, 255);

constexpr TColor clPanelTitle = RGBColor(0, 0, 255);  // questions
constexpr TColor clErrorTitle = RGBColor(255, 0, 0);  // " ERROR: "
constexpr TColor clInputPrompt = RGBColor(0, 0, 128); // input lines

constexpr int MessageKindCount = 7;
using TMessageColors = std::array<TColor, MessageKindCount>;
// [0] Monochrome, [1] Colored.
extern const std::array<TMessageColors, 2> MessageColors;

// The main window's two message labels; the main window implements them.
class TMessageLabels {
public:
    virtual ~TMessageLabels() = default;
    // Sets the bottom line and makes it visible.
    virtual void ShowBottomLine(const std::string& text, TColor color, bool italic) = 0;
    virtual void HideBottomLine() = 0;
    virtual bool BottomLineVisible() const = 0;
    virtual void RepaintBottomLine() = 0;
    // The macro line is visible exactly while its text is not empty.
    virtual void ShowMacroLine(const std::string& text, TColor color) = 0;
};

// The menu system's (MenuSyst.h): shows the open menus again when they are hidden.
void RefreshMenus();

// What the panels ask of the help, prompt and menu modules: their own operations unless a
// test records them.
struct TPanelHooks {
    std::function<void(uint16_t help)> ShowHelp = pcb::ShowHelp;
    std::function<void(uint16_t help)> ShowPrompt = pcb::ShowPrompt;
    std::function<void()> ClearPrompt = pcb::ClearPrompt;
    // Any message but a prompt makes the prompt module forget the prompt it showed last.
    std::function<void()> ForgetPrompt = ForgetLastPrompt;
    std::function<void()> RefreshMenus = pcb::RefreshMenus;
};

struct TTextMsgState {
    TKbdForm* Form = nullptr; // the main window; the panels' owner
    TMessageLabels* Labels = nullptr;
    TPanelHooks Hooks;
    // The option Text Windows, owned by the Options menu (a folder above this one).
    uint8_t TextWindowsColored = 1;
    // Set by Ctrl+Home and by a click on the board while a panel shows: every menu loop,
    // question panel and input line returns at once as cancelled. The menu system clears it.
    bool ClosingAll = false;

    void Reset() { *this = TTextMsgState{}; }
};
extern TTextMsgState TextMsg;

// Shows the program's messages on this main window: the board layer's errors and the
// document layer's questions then come as panels. Null detaches them again.
void AttachPanels(TKbdForm* form, TMessageLabels* labels);

TColor MessageColor(int kind);

void ShowMessageLine(int kind, const std::string& text);
void ClearMessageLine();
void ShowBusy(const std::string& text);
void EndBusy();
void ShowError(const std::string& text, uint16_t help);

enum TQuestionAnswer : int { anCancel = 0, anNo = 1, anYes = 2, anAll = 3, anRename = 4 };
// A set of answers, bit n for answer n.
using TAnswerSet = uint8_t;
constexpr TAnswerSet AnswerBit(TQuestionAnswer a) {
    return TAnswerSet(1u << a);
}

int AskQuestion(const std::string& line1, const std::string& line2, uint16_t help, uint8_t buttons,
                TAnswerSet answers);
int AskYesNoCancel(const std::string& line1, const std::string& line2, uint16_t help);
int AskYesNoAllRename(const std::string& line1, const std::string& line2, uint16_t help);
bool AskYesNo(const std::string& line1, const std::string& line2, uint16_t help);

// Button kinds in the order a panel shows them; a button set has bit (kind - 1) for kind.
enum TButtonKind : int {
    bkOK = 1,
    bkYes,
    bkAll,
    bkNo,
    bkRename,
    bkCancel,
    bkHelp,
    bkAbort,
};
constexpr int ButtonKindCount = 8;
constexpr uint8_t ButtonBit(TButtonKind kind) {
    return uint8_t(1u << (kind - 1));
}

struct TButtonOrderRow {
    TButtonKind Kind;
    const char* Caption;
    TKeyCode Key;
};
extern const std::array<TButtonOrderRow, ButtonKindCount> ButtonOrder;

class TDialogPanel;

class TDialogBtn {
public:
    TDialogBtn(TDialogPanel& panel, const TScreenRect& position, TKeyCode key, TButtonKind kind);
    TDialogBtn(const TDialogBtn&) = delete;
    TDialogBtn& operator=(const TDialogBtn&) = delete;

    // Puts the mouse pointer 5 pixels inside the button's lower right corner.
    void SetMouse();
    void Paint(TCanvas& canvas) const;

    TKeyCode Key;
    TButtonKind Kind;
    TScreenRect Position; // in the panel's client pixels
    TSurface& Surface() const { return *surface_; }

private:
    void MouseDown(TMouseButton button, TShiftState shift);
    void MouseUp(TMouseButton button, int x, int y);

    TDialogPanel& panel_;
    std::unique_ptr<TSurface> surface_;
    bool pressed_ = false;
};

// A text placed on a panel.
struct TPanelLabel {
    std::string Text;
    TFont Font;
    TColor Color = clMenuText;
    TScreenRect Bounds;
};

class TDialogPanel {
public:
    // Create: a hidden panel on the main window; it takes over the window's cursor and
    // mouse-down handler until it is destroyed.
    explicit TDialogPanel(TKbdForm& owner);
    virtual ~TDialogPanel();
    TDialogPanel(const TDialogPanel&) = delete;
    TDialogPanel& operator=(const TDialogPanel&) = delete;

    void CreatePanel(TColor color, const std::string& line1, const std::string& line2,
                     uint8_t buttons);
    void ShowDialog();
    void Center();
    void Paint(TCanvas& canvas);

    TKbdForm& Owner() const { return owner_; }
    TSurface& Surface() const { return *surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const TPanelLabel& Line1() const { return line1_; }
    const TPanelLabel& Line2() const { return line2_; }
    const TScreenRect& Frame() const { return frame_; }
    const TScreenRect& ButtonBox() const { return buttonBox_; }
    // The button of a kind, nullptr when the panel has none.
    TDialogBtn* Button(TButtonKind kind) const { return buttons_[kind - 1].get(); }
    bool HasButton(TButtonKind kind) const { return Button(kind) != nullptr; }

protected:
    void CreateLines(TColor color, const std::string& line1, const std::string& line2);
    void CreateButtons(uint8_t buttons);
    virtual void CreateLine2(const std::string& text);
    virtual int Line2ExtraWidth() const { return 0; }
    virtual int Line2ExtraHeight() const;
    virtual void PaintLine2(TCanvas& canvas);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    TTextSize TextSize(const TPanelLabel& label) const;

    TPanelLabel line2_;

private:
    TKbdForm& owner_;
    std::unique_ptr<TSurface> surface_;
    TCursorShape savedCursor_;
    decltype(TSurface::OnMouseDown) savedMouseDown_;
    TPanelLabel line1_;
    TScreenRect frame_, buttonBox_;
    std::array<std::unique_ptr<TDialogBtn>, ButtonKindCount> buttons_;
    int width_ = 0, height_ = 0;
};

// A dialog panel whose second line is an entry field, with a status field for the line
// editor's mode.
class TInputPanel : public TDialogPanel {
public:
    explicit TInputPanel(TKbdForm& owner) : TDialogPanel(owner) {}

    void CreatePanel(TColor color, const std::string& prompt, int width);

    // What the line editor shows.
    void SetEntry(const std::string& text, bool unedited, int caret, bool caretVisible);
    void SetMode(const std::string& text);
    // The column a click on the entry chose since the last call, -1 when none.
    int TakeClickedColumn();

    const TScreenRect& EntryFrame() const { return entryFrame_; }
    const TScreenRect& EntryLabel() const { return entryLabel_; }
    const TScreenRect& StatusField() const { return status_; }
    const std::string& Mode() const { return mode_; }
    int CellWidth() const { return cell_; }
    // The caret's left edge in panel pixels.
    int CaretX() const;

protected:
    void CreateLine2(const std::string& text) override;
    int Line2ExtraWidth() const override;
    int Line2ExtraHeight() const override;
    void PaintLine2(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int entryWidth_ = 0;
    int cell_ = 0;
    TScreenRect entryFrame_, entryLabel_, status_;
    std::string entry_, mode_;
    bool unedited_ = false;
    int caret_ = 0;
    bool caretVisible_ = false;
    int clickedColumn_ = -1;
};

// The main window's message sink and the board layer's error and question panels, shown by
// this module.
class TPanelMessages : public TMessageSink {
public:
    void ShowMessageLine(int kind, const std::string& text) override;
};

class TPanelErrors : public ErrorPanel {
public:
    void ShowError(const std::string& text, uint16_t helpNumber) override;
};

// Prompts go to the bottom line as kind-4 messages.
class TPanelPrompts : public TPromptDisplay {
public:
    void ShowPromptLine(const std::string& text) override;
    void ClearMessageLine() override;
    void ShowError(const std::string& text, uint16_t helpNumber) override;
};

class TPanelQuestions : public TQuestionPanel {
public:
    bool AskYesNo(const std::string& line1, const std::string& line2, uint16_t help) override;
    TAnswer AskYesNoCancel(const std::string& line1, const std::string& line2,
                           uint16_t help) override;
    void ShowBusy(const std::string& text) override;
    void EndBusy() override;
};

} // namespace pcb
