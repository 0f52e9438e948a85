/*
 * Shows the message line and the dialog panels, and lets other units reach them through the
 * interfaces that AttachPanels registers. The free functions share TextMsg, whose form and labels
 * may be null, so they test them before use. A dialog panel is laid out by CreatePanel, and then
 * the functions that wait for a key or an answer take it over. Its buttons push key codes into the
 * macro system, so a click and a key press arrive by the same path. TInputPanel reuses the layout
 * and replaces the second line with an entry field.
 */
#include "shell/panels/TextMsg.h"

#include "board/base/ModuleReset.h"
#include "shell/panels/History.h"
#include "shell/panels/PanelDraw.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace pcb {

// The first row serves uncoloured text windows and the second coloured ones; the column is the
// message kind, which MessageColor uses as an index without a range check.
const std::array<TMessageColors, 2> MessageColors = {{
    {clMenuText, clMenuText, clMenuText, clMenuText, clMenuText, clMenuText, clMenuText},
    {RGBColor(0, 128, 0), RGBColor(0, 0, 128), RGBColor(255, 0, 0), RGBColor(0, 0, 255),
     RGBColor(0, 128, 0), RGBColor(0, 0, 255), RGBColor(255, 0, 0)},
}};

// Panels place their buttons from left to right in this order. Paint also finds a caption at index
// Kind - 1, so a row may not be moved without renumbering the kinds.
const std::array<TButtonOrderRow, ButtonKindCount> ButtonOrder = {{
    {bkOK, "OK", EnterKey},
    {bkYes, "&Yes", EnterKey},
    {bkAll, "&All", 'A'},
    {bkNo, "&No", 'N'},
    {bkRename, "&Rename", 'R'},
    {bkCancel, "Cancel", EscKey},
    {bkHelp, "Help", AltBit | 'H'},
    {bkAbort, "Abort", CtrlBreakKey},
}};

TTextMsgState TextMsg;
const TModuleReset TextMsgReset{TextMsg};

// The three objects are static because the registered pointers stay in use after this call
// returns. A null form withdraws all three, and a later call with a form registers the same
// objects again.
void AttachPanels(TKbdForm* form, TMessageLabels* labels) {
    static TPanelErrors errors;
    static TPanelQuestions questions;
    static TPanelPrompts prompts;
    TextMsg.Form = form;
    TextMsg.Labels = labels;
    SetErrorPanel(form ? &errors : nullptr);
    SetQuestionPanel(form ? &questions : nullptr);
    SetPromptDisplay(form ? &prompts : nullptr);
}

namespace {

constexpr TFont LabelFont{TFontFace::Sans, 13, false, false};
constexpr TFont TitleFont{TFontFace::Sans, 13, true, false};
constexpr TFont EntryFont{TFontFace::Fixed, 13, true, false};

// The step is the button width plus a gap of 8; CreateButtons relies on this when it subtracts 8
// for the last button.
constexpr int ButtonWidth = 80, ButtonHeight = 25, ButtonStep = 88;
constexpr int MinPanelWidth = 180;
constexpr int StatusWidth = 45, StatusHeight = 20;
constexpr int EntryBorder = 2; // single border and lowered bevel of the entry frame
constexpr int CaretWidth = 2;

template <class F> void CallHook(const F& hook) {
    if (hook) hook();
}

void ForgetPrompt() {
    CallHook(TextMsg.Hooks.ForgetPrompt);
}

void ShowMainWindow(TKbdForm& form) {
    if (!form.Window().IsVisible()) form.Window().Show();
}

TScreenRect RectAt(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

// The right and bottom edges lie outside, so two rectangles that touch never both contain the same
// point.
bool Contains(const TScreenRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A lowered etched frame: a shadow outline with a highlight outline one pixel inside.
void EtchedFrame(TCanvas& c, const TScreenRect& r) {
    // With a filling brush the second rectangle would paint over the inside of the first.
    c.SetClearBrush();
    c.SetPen(clBtnShadow, 1, TRasterMode::Copy);
    c.Rectangle(r.left, r.top, r.right - 1, r.bottom - 1);
    c.SetPen(clBtnHighlight, 1, TRasterMode::Copy);
    c.Rectangle(r.left + 1, r.top + 1, r.right, r.bottom);
}

// A label breaks at its line ends (CR LF or LF), as a syntax error's file and line do.
std::vector<std::string> LabelRows(const std::string& text) {
    std::vector<std::string> rows;
    // There is at least one row, even for an empty text, so PaintLabel can divide by the number of
    // rows. "a\r\nb" gives "a" and "b"; a text that ends in a line end gives a last empty row.
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        std::string row = text.substr(from, end == std::string::npos ? end : end - from);
        if (end != std::string::npos && !row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(std::move(row));
        if (end == std::string::npos) return rows;
        from = end + 1;
    }
}

void PaintLabel(TCanvas& c, const TPanelLabel& label, TColor background) {
    FillRect(c, label.Bounds, background);
    const std::vector<std::string> rows = LabelRows(label.Text);
    // TextSize added up the heights of the rows to get the height of the bounds, so the division
    // gives back the height of one row.
    const int rowHeight = label.Bounds.Height() / int(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        c.TextOut(label.Bounds.left, label.Bounds.top + int(i) * rowHeight, rows[i], label.Font,
                  label.Color);
}

constexpr int GlyphSize = 11, GlyphGap = 4;
constexpr TColor clGlyphGreen = RGBColor(0, 128, 0), clGlyphRed = RGBColor(192, 0, 0);
constexpr TColor clGlyphBlue = RGBColor(0, 0, 128);

// Each line is given as start x, start y, end x, end y, counted from (x, y).
void GlyphLines(TCanvas& c, TColor color, int x, int y,
                std::initializer_list<std::array<int, 4>> lines) {
    c.SetPen(color, 2, TRasterMode::Copy);
    for (const auto& l : lines) {
        c.MoveTo(x + l[0], y + l[1]);
        c.LineTo(x + l[2], y + l[3]);
    }
}

// The kind's small picture in front of its caption, in an 11-pixel square at (X, Y).
void PaintGlyph(TCanvas& c, TButtonKind kind, int x, int y) {
    switch (kind) {
    case bkOK:
    case bkYes: GlyphLines(c, clGlyphGreen, x, y, {{0, 6, 4, 10}, {4, 10, 11, 2}}); break;
    case bkAll:
        GlyphLines(c, clGlyphGreen, x, y,
                   {{0, 4, 3, 7}, {3, 7, 8, 1}, {3, 7, 6, 10}, {6, 10, 11, 4}});
        break;
    case bkCancel: GlyphLines(c, clGlyphRed, x, y, {{1, 1, 10, 10}, {10, 1, 1, 10}}); break;
    case bkNo:
    case bkAbort:
        c.SetPen(clGlyphRed, 2, TRasterMode::Copy);
        c.SetClearBrush();
        c.Ellipse(x, y, x + GlyphSize, y + GlyphSize);
        GlyphLines(c, clGlyphRed, x, y,
                   kind == bkNo
                       ? std::initializer_list<std::array<int, 4>>{{2, 9, 9, 2}}
                       : std::initializer_list<std::array<int, 4>>{{3, 3, 8, 8}, {8, 3, 3, 8}});
        break;
    case bkRename:
        c.SetPen(clGlyphGreen, 2, TRasterMode::Copy);
        c.Arc(x, y, x + GlyphSize, y + GlyphSize, x + GlyphSize, y, x + GlyphSize, y + 6);
        GlyphLines(c, clGlyphGreen, x, y, {{10, 6, 7, 4}, {10, 6, 11, 2}});
        break;
    case bkHelp: c.TextOut(x + 2, y - 3, "?", TitleFont, clGlyphBlue); break;
    }
}

} // namespace

TColor MessageColor(int kind) {
    return MessageColors[TextMsg.TextWindowsColored ? 1 : 0][std::size_t(kind)];
}

void ShowMessageLine(int kind, const std::string& text) {
    TKbdForm* form = TextMsg.Form;
    if (form) {
        // A warning shown earlier stays readable until its pause ends.
        while (!form->PauseOver())
            form->Macros().App().Pump(true);
    }
    // Any other message takes the place of a prompt, so the prompt is dropped first; a prompt
    // itself must not trigger this.
    if (kind != mkPrompt) ForgetPrompt();
    if (kind == mkWarning) {
        InfoBell();
        // The pause is only started here. It is the next ShowMessageLine that waits for it,
        // whatever kind of message that brings.
        if (form) form->StartPause();
    }
    // The bell, the pause and the forgetting of the prompt happen even with no labels attached;
    // only the text is lost.
    if (!TextMsg.Labels) return;
    if (kind == mkMacro)
        TextMsg.Labels->ShowMacroLine(text, MessageColor(kind));
    else
        TextMsg.Labels->ShowBottomLine(text, MessageColor(kind), kind == mkBusy);
}

void ClearMessageLine() {
    // Only the bottom line is cleared, not the macro line. The prompt is forgotten even when no
    // line is visible.
    if (TextMsg.Labels && TextMsg.Labels->BottomLineVisible()) {
        TextMsg.Labels->HideBottomLine();
        TextMsg.Labels->RepaintBottomLine();
        if (TextMsg.Form) TextMsg.Form->Window().SetCursor(TCursorShape::Normal);
    }
    ForgetPrompt();
}

void ShowBusy(const std::string& text) {
    ShowMessageLine(mkBusy, text);
    // Repainted here and not left to a later paint event, so that the text is on the screen before
    // the caller starts its work.
    if (TextMsg.Labels) TextMsg.Labels->RepaintBottomLine();
    if (TextMsg.Form) TextMsg.Form->Window().SetCursor(TCursorShape::Hourglass);
}

void EndBusy() {
    ClearMessageLine();
    // ClearMessageLine resets the cursor only if the bottom line was visible, so the hourglass has
    // to be removed here as well.
    if (TextMsg.Form) TextMsg.Form->Window().SetCursor(TCursorShape::Normal);
}

// With no form attached the error is dropped without a bell. The panel adds a space before the
// text and ". " after it, so a caller passes "File not found" without a full stop.
void ShowError(const std::string& text, uint16_t help) {
    TKbdForm* form = TextMsg.Form;
    if (!form) return;
    ShowMainWindow(*form);
    // No macro or queued key may answer an error.
    form->Macros().StopPlayback();
    form->Macros().FlushKeys();
    InfoBell();
    TDialogPanel panel(*form);
    panel.CreatePanel(clErrorTitle, " ERROR: ", " " + text + ". ",
                      ButtonBit(bkOK) | ButtonBit(bkHelp));
    panel.ShowDialog();
    WaitDialogKey(help, panel);
}

// The answer is anCancel, with nothing shown, while everything is closing or when no form is
// attached, so callers must treat cancel as a normal result. The buttons to draw and the answers
// to accept are separate sets and have to be kept in step. Unlike ShowError, this does not stop
// playback or flush the queued keys.
int AskQuestion(const std::string& line1, const std::string& line2, uint16_t help, uint8_t buttons,
                TAnswerSet answers) {
    TKbdForm* form = TextMsg.Form;
    if (TextMsg.ClosingAll || !form) return anCancel;
    ShowMainWindow(*form);
    TDialogPanel panel(*form);
    panel.CreatePanel(clPanelTitle, line1, line2, buttons);
    return WaitAnswer(help, answers, panel);
}

int AskYesNoCancel(const std::string& line1, const std::string& line2, uint16_t help) {
    return AskQuestion(line1, line2, help, ButtonBit(bkYes) | ButtonBit(bkNo) | ButtonBit(bkCancel),
                       AnswerBit(anCancel) | AnswerBit(anNo) | AnswerBit(anYes));
}

int AskYesNoAllRename(const std::string& line1, const std::string& line2, uint16_t help) {
    return AskQuestion(line1, line2, help,
                       ButtonBit(bkYes) | ButtonBit(bkAll) | ButtonBit(bkNo) | ButtonBit(bkRename) |
                           ButtonBit(bkCancel),
                       AnswerBit(anCancel) | AnswerBit(anAll) | AnswerBit(anNo) |
                           AnswerBit(anRename) | AnswerBit(anYes));
}

// No and cancel both give false; a caller that must tell them apart needs AskYesNoCancel.
bool AskYesNo(const std::string& line1, const std::string& line2, uint16_t help) {
    return AskYesNoCancel(line1, line2, help) == anYes;
}

TDialogBtn::TDialogBtn(TDialogPanel& panel, const TScreenRect& position, TKeyCode key,
                       TButtonKind kind)
    : Key(key), Kind(kind), Position(position), panel_(panel),
      surface_(panel.Surface().CreateChild(position)) {
    // The handlers capture this, so a button must stay at one address; the panel holds it by
    // unique_ptr.
    surface_->OnPaint = [this](TSurface& s, const TScreenRect&) { Paint(s.Canvas()); };
    surface_->OnMouseDown = [this](TMouseButton button, TShiftState shift, int, int) {
        MouseDown(button, shift);
    };
    surface_->OnMouseUp = [this](TMouseButton button, TShiftState, int x, int y) {
        MouseUp(button, x, y);
    };
    surface_->OnMouseMove = [this](TShiftState shift, int x, int y) {
        panel_.Owner().MouseMoved(*surface_, shift, x, y);
    };
    surface_->Show();
}

// Puts the pointer 5 pixels inside the lower right corner, at (75, 20) on a button of 80 by 25,
// where it leaves the caption readable.
void TDialogBtn::SetMouse() {
    panel_.Owner().SetPointer(
        surface_->ClientToScreen({Position.Width() - 5, Position.Height() - 5}));
}

void TDialogBtn::MouseDown(TMouseButton button, TShiftState shift) {
    TMacroSystem& macros = panel_.Owner().Macros();
    // For the first three kinds the mouse button decides the key: left gives the button's own key,
    // middle gives 'N' and any other gives Esc, even on OK. The remaining kinds are only armed by
    // a left press and act in MouseUp.
    switch (Kind) {
    case bkOK:
    case bkCancel:
    case bkAbort:
        // These react at once, and to every button.
        macros.PushKey(button == TMouseButton::Left     ? Key
                       : button == TMouseButton::Middle ? TKeyCode('N')
                                                        : EscKey);
        break;
    default: pressed_ = button == TMouseButton::Left; break;
    }
    macros.TrackModifiers(shift);
}

// The key is pushed only if the left button was pressed on this button and is released inside it,
// so dragging away before release calls the click off.
void TDialogBtn::MouseUp(TMouseButton button, int x, int y) {
    if (button != TMouseButton::Left || !pressed_) return;
    pressed_ = false;
    if (x >= 0 && y >= 0 && x < Position.Width() && y < Position.Height())
        panel_.Owner().Macros().PushKey(Key);
}

void TDialogBtn::Paint(TCanvas& c) const {
    const TScreenRect r{0, 0, Position.Width(), Position.Height()};
    FillRect(c, r, clBtnFace);
    Bevel(c, r, clBtnHighlight, clMenuText);
    Bevel(c, {1, 1, r.right - 1, r.bottom - 1}, clBtnFace, clBtnShadow);
    // The caption's '&' underlines the letter after it.
    std::string caption = ButtonOrder[std::size_t(Kind - 1)].Caption;
    // For "&Yes" amp is 0 and the caption becomes "Yes". After the erase, amp is the index of the
    // letter to underline.
    const std::size_t amp = caption.find('&');
    if (amp != std::string::npos) caption.erase(amp, 1);
    const TApplication& app = panel_.Owner().Macros().App();
    const TTextSize size = app.TextExtent(LabelFont, caption);
    // The glyph and the caption are centred together.
    const int left = (r.right - (GlyphSize + GlyphGap + size.Width)) / 2;
    // With a caption 20 pixels wide, the group takes 11 + 4 + 20 = 35 of the 80 pixels, so the
    // glyph starts at 22 and the text at 37.
    PaintGlyph(c, Kind, left, (r.bottom - GlyphSize) / 2);
    const int x = left + GlyphSize + GlyphGap, y = (r.bottom - size.Height) / 2;
    c.TextOut(x, y, caption, LabelFont, clMenuText);
    if (amp != std::string::npos) {
        // Both ends are measured from the text before the letter and the text including it, since
        // letters of this font differ in width.
        const int from = x + app.TextExtent(LabelFont, caption.substr(0, amp)).Width;
        const int to = x + app.TextExtent(LabelFont, caption.substr(0, amp + 1)).Width;
        c.SetPen(clMenuText, 1, TRasterMode::Copy);
        c.MoveTo(from, y + size.Height - 2);
        c.LineTo(to, y + size.Height - 2);
    }
}

// The surface starts far outside the window, and Center gives it its real bounds later. The
// constructor takes over the window's cursor and mouse handler and the destructor puts them back,
// so nested panels must be destroyed in reverse order of creation. The owner must outlive the
// panel.
TDialogPanel::TDialogPanel(TKbdForm& owner)
    : owner_(owner), surface_(owner.Window().CreateChild({-10000, -10000, -9000, -9000})) {
    TWindow& window = owner.Window();
    savedCursor_ = window.Cursor();
    savedMouseDown_ = window.OnMouseDown;
    window.SetCursor(TCursorShape::NoEntry);
    // A click on the board cancels the panel (and every open menu).
    window.OnMouseDown = [&owner](TMouseButton button, TShiftState shift, int x, int y) {
        owner.CloseAllMouseDown(button, shift, x, y);
    };
    surface_->OnPaint = [this](TSurface& s, const TScreenRect&) { Paint(s.Canvas()); };
    surface_->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        MouseDown(button, shift, x, y);
    };
    surface_->OnMouseMove = [this](TShiftState shift, int x, int y) {
        owner_.MouseMoved(*surface_, shift, x, y);
    };
}

// Visibility is read while the surface still exists, and the buttons go before the surface because
// theirs are its children. The repaint at the end removes the picture of the panel from the window
// at once.
TDialogPanel::~TDialogPanel() {
    TWindow& window = owner_.Window();
    window.SetCursor(savedCursor_);
    window.OnMouseDown = savedMouseDown_;
    const bool visible = surface_->IsVisible();
    for (auto& button : buttons_)
        button.reset();
    surface_.reset();
    if (visible) {
        window.Invalidate();
        window.Repaint();
    }
}

// The order matters: the lines set a first width, the buttons may widen it and set the height, and
// Center needs both.
void TDialogPanel::CreatePanel(TColor color, const std::string& line1, const std::string& line2,
                               uint8_t buttons) {
    CreateLines(color, line1, line2);
    CreateButtons(buttons);
    Center();
}

// The width is that of the widest row and the height is the sum of all rows.
TTextSize TDialogPanel::TextSize(const TPanelLabel& label) const {
    TTextSize size{0, 0};
    for (const std::string& row : LabelRows(label.Text)) {
        const TTextSize rowSize = owner_.Macros().App().TextExtent(label.Font, row);
        size.Width = std::max(size.Width, rowSize.Width);
        size.Height += rowSize.Height;
    }
    return size;
}

void TDialogPanel::CreateLines(TColor color, const std::string& line1, const std::string& line2) {
    line1_ = TPanelLabel{line1, TitleFont, color, {}};
    const TTextSize size1 = TextSize(line1_);
    line1_.Bounds = RectAt(20, 8, size1.Width, size1.Height);
    // This comes before the width and the frame are worked out, since a derived panel computes its
    // extra width and height from rectangles set in its own CreateLine2.
    CreateLine2(line2);
    // Lines at most 100 pixels wide with no extra need 140, so the minimum of 180 applies.
    width_ = std::max(std::max(size1.Width, Line2ExtraWidth() + line2_.Bounds.Width()) + 40,
                      MinPanelWidth);
    // The frame's top edge runs through Line1, which reads as its title.
    frame_ = RectAt(10, 15, width_ - 20, Line2ExtraHeight() + 38);
}

void TDialogPanel::CreateLine2(const std::string& text) {
    line2_ = TPanelLabel{text, LabelFont, clMenuText, {}};
    const TTextSize size = TextSize(line2_);
    line2_.Bounds = RectAt(20, 28, size.Width, size.Height);
}

// The layout allows for one text row of 13 pixels, and this is what the second line takes beyond
// that: 0 for a height of 13, 13 for a height of 26.
int TDialogPanel::Line2ExtraHeight() const {
    return line2_.Bounds.Height() - 13;
}

void TDialogPanel::CreateButtons(uint8_t buttons) {
    const int n = std::popcount(buttons);
    // Without buttons the height is fixed and buttonBox_ is not set; Paint draws the box only if
    // it has a width.
    if (n == 0) {
        height_ = 70;
        return;
    }
    width_ = std::max(width_, ButtonStep * n + 24);
    // Aligns the row to the right with a margin of 16. Three buttons span 256 pixels: in a panel
    // 288 wide they start at 16 and end at 272, in one 400 wide they start at 128 and end at 384.
    const int x = std::max(width_ - (ButtonStep * n - 8) - 32, 0) + 16;
    const int y = Line2ExtraHeight() + 70;
    buttonBox_ = RectAt(x - 6, y - 6, ButtonStep * n + 4, 37);
    int i = 0;
    for (const TButtonOrderRow& row : ButtonOrder) {
        // The position counter i moves on only for buttons that are present, so a kind left out
        // makes no gap.
        if (!(buttons & ButtonBit(row.Kind))) continue;
        buttons_[row.Kind - 1] = std::make_unique<TDialogBtn>(
            *this, RectAt(x + ButtonStep * i++, y, ButtonWidth, ButtonHeight), row.Key, row.Kind);
    }
    height_ = y + ButtonHeight + 16;
}

void TDialogPanel::Center() {
    TWindow& window = owner_.Window();
    const int left = (window.ClientWidth() - width_) / 2;
    const int top = (window.ClientHeight() - height_) / 2;
    surface_->SetBounds(RectAt(left, top, width_, height_));
}

// A second call on a visible panel does nothing. The pointer jumps to OK or, failing that, to Yes;
// with neither button it stays where it is.
void TDialogPanel::ShowDialog() {
    if (surface_->IsVisible()) return;
    CallHook(TextMsg.Hooks.RefreshMenus);
    surface_->Show();
    surface_->Invalidate();
    if (TDialogBtn* b = Button(bkOK) ? Button(bkOK) : Button(bkYes)) b->SetMouse();
}

void TDialogPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    owner_.MouseDownToKey(button, shift, x, y);
}

void TDialogPanel::Paint(TCanvas& c) {
    const TScreenRect all{0, 0, width_, height_};
    FillRect(c, all, clBtnFace);
    Bevel(c, all, clBtnHighlight, clBtnShadow, PanelBevel);
    EtchedFrame(c, frame_);
    // Drawn after the frame, because the label's background has to cut the frame's top edge behind
    // the title.
    PaintLabel(c, line1_, clBtnFace);
    PaintLine2(c);
    // The light and dark colours are swapped, which makes the box look lowered.
    if (buttonBox_.Width() > 0) Bevel(c, buttonBox_, clBtnShadow, clBtnHighlight);
}

void TDialogPanel::PaintLine2(TCanvas& c) {
    PaintLabel(c, line2_, clBtnFace);
}

void TInputPanel::CreatePanel(TColor color, const std::string& prompt, int width) {
    // Counted in characters, not pixels, and set before CreateLines, which reaches CreateLine2 and
    // reads it there.
    entryWidth_ = width;
    CreateLines(color, prompt, "");
    CreateButtons(ButtonBit(bkOK));
    // Placed after the buttons, as the status box shares its bottom edge with the button box.
    status_ = RectAt(Frame().left, ButtonBox().bottom - StatusHeight, StatusWidth, StatusHeight);
    Center();
}

void TInputPanel::CreateLine2(const std::string&) {
    const TApplication& app = Owner().Macros().App();
    // The entry font is fixed, so the width of "W" serves for every character, for the caret and
    // for clicks.
    cell_ = app.TextExtent(EntryFont, "W").Width;
    const int labelHeight = app.TextExtent(EntryFont, "W").Height;
    // With 10 characters of 8 pixels the frame is 80 + 6 + 4 = 90 wide and runs from 20 to 110.
    // The text runs from 25 to 105, which leaves 5 pixels on either side.
    entryFrame_ = RectAt(20, 28, entryWidth_ * cell_ + 6 + 2 * EntryBorder,
                         labelHeight + 4 + 2 * EntryBorder);
    entryLabel_ = RectAt(entryFrame_.left + EntryBorder + 3, entryFrame_.top + EntryBorder + 2,
                         entryWidth_ * cell_, labelHeight);
    line2_ = TPanelLabel{"", EntryFont, clMenuText, entryLabel_};
}

int TInputPanel::Line2ExtraWidth() const {
    return entryFrame_.Width() - entryLabel_.Width();
}

int TInputPanel::Line2ExtraHeight() const {
    return entryFrame_.Height() - entryLabel_.Height();
}

void TInputPanel::SetEntry(const std::string& text, bool unedited, int caret, bool caretVisible) {
    // An unchanged state causes no repaint, so this can be called repeatedly without cost to the
    // screen.
    if (text == entry_ && unedited == unedited_ && caret == caret_ && caretVisible == caretVisible_)
        return;
    entry_ = text;
    unedited_ = unedited;
    caret_ = caret;
    caretVisible_ = caretVisible;
    Surface().Invalidate(entryFrame_);
}

void TInputPanel::SetMode(const std::string& text) {
    if (text == mode_) return;
    mode_ = text;
    Surface().Invalidate(status_);
}

// Taking the column clears it, so each click is reported once at most; -1 means that there is no
// new click. A later click replaces one not yet taken.
int TInputPanel::TakeClickedColumn() {
    const int column = clickedColumn_;
    clickedColumn_ = -1;
    return column;
}

// The caret starts one pixel before its cell: with the text at 25 and cells of 8, column 3 puts it
// at 48.
int TInputPanel::CaretX() const {
    return entryLabel_.left - 1 + caret_ * cell_;
}

void TInputPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Half a cell is added to round to the nearest gap between characters: with cells of 8, an
    // offset of 3 gives column 0 and an offset of 4 gives column 1. The column can lie past the
    // end of the entry. A click on the border of the frame is ignored, and one outside it goes to
    // the base class.
    if (Contains(entryLabel_, x, y))
        clickedColumn_ = (x - entryLabel_.left + cell_ / 2) / cell_;
    else if (!Contains(entryFrame_, x, y))
        TDialogPanel::MouseDown(button, shift, x, y);
}

void TInputPanel::PaintLine2(TCanvas& c) {
    FillRect(c, entryFrame_, clWindow);
    Bevel(c, entryFrame_, clMenuText, clMenuText);
    Bevel(
        c,
        {entryFrame_.left + 1, entryFrame_.top + 1, entryFrame_.right - 1, entryFrame_.bottom - 1},
        clBtnShadow, clBtnHighlight);
    // An unedited line is highlighted: the first typed character replaces it.
    const bool highlighted = unedited_ && !entry_.empty();
    const TPanelLabel entry{entry_, EntryFont, highlighted ? clHighlightText : clMenuText,
                            entryLabel_};
    PaintLabel(c, entry, highlighted ? clHighlight : clWindow);
    // Painted after the text, whose background would otherwise cover the caret.
    if (caretVisible_)
        FillRect(c, RectAt(CaretX(), entryLabel_.top, CaretWidth, entryLabel_.Height()),
                 clMenuText);
    FillRect(c, status_, clBtnFace);
    Bevel(c, status_, clBtnShadow, clBtnHighlight);
    c.TextOut(status_.left + 3, status_.top + 2, mode_, LabelFont, clMenuText);
}

void TPanelMessages::ShowMessageLine(int kind, const std::string& text) {
    // The qualifier is needed here and in the methods below: a bare name would find the member
    // itself and call it without end.
    pcb::ShowMessageLine(kind, text);
}

void TPanelErrors::ShowError(const std::string& text, uint16_t helpNumber) {
    pcb::ShowError(text, helpNumber);
}

void TPanelPrompts::ShowPromptLine(const std::string& text) {
    pcb::ShowMessageLine(mkPrompt, text);
}

void TPanelPrompts::ClearMessageLine() {
    pcb::ClearMessageLine();
}

void TPanelPrompts::ShowError(const std::string& text, uint16_t helpNumber) {
    pcb::ShowError(text, helpNumber);
}

bool TPanelQuestions::AskYesNo(const std::string& line1, const std::string& line2, uint16_t help) {
    return pcb::AskYesNo(line1, line2, help);
}

TAnswer TPanelQuestions::AskYesNoCancel(const std::string& line1, const std::string& line2,
                                        uint16_t help) {
    return TAnswer(pcb::AskYesNoCancel(line1, line2, help));
}

void TPanelQuestions::ShowBusy(const std::string& text) {
    pcb::ShowBusy(text);
}

void TPanelQuestions::EndBusy() {
    pcb::EndBusy();
}

} // namespace pcb
