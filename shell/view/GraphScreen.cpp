/*
 * Builds the main window with its status panel, keeps the right-anchored controls fitted to the
 * client width, and decides when a close may run Quit. A close goes through DoCloseQuery, which
 * either calls RunQuit or sets closeHeld_ for ServeHeldClose to find at a later wait for a key.
 * Termination requests take the same path, but a second one can end the program without Quit.
 * These methods share the close flags, so the order of setting and testing them matters.
 */
#include "shell/view/GraphScreen.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/ChangeInProgress.h"

#include <algorithm>

namespace pcb {

// MainWindowRect and MainWindowState in the header are references into this object; Reset assigns
// over the fields, so they stay bound.
TGraphScreenState GraphScreenState;
const TModuleReset GraphScreenStateReset{GraphScreenState};

namespace {

TScreenRect RectAt(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

void Widen(TControl& control, int d) {
    TScreenRect b = control.Bounds();
    b.right += d;
    control.SetBounds(b);
}

void MoveRight(TControl& control, int d) {
    TScreenRect b = control.Bounds();
    b.left += d;
    b.right += d;
    control.SetBounds(b);
}

std::unique_ptr<TLabel> HintedLabel(TPanel& panel, const TBevel& bevel, int offset, int width,
                                    const char* hint) {
    auto label = CreateLabelIn(panel, bevel, offset, width);
    if (hint) label->SetHint(hint);
    return label;
}

} // namespace

std::unique_ptr<TBevel> CreateBevelAt(TPanel& parent, int left, int top, int width) {
    return parent.CreateBevel(RectAt(left, top, width, BevelHeight));
}

// In a bevel 290 wide at x 2, offset 155 with ToBevelEnd gives a width of 290 - 155 - 4 = 131,
// from x 159 to 290, where the bevel ends at 292.
std::unique_ptr<TLabel> CreateLabelIn(TPanel& parent, const TBevel& bevel, int offset, int width) {
    const TScreenRect b = bevel.Bounds();
    const int w = std::min(width, b.Width() - offset - 4);
    return parent.CreateLabel(RectAt(b.left + 2 + offset, b.top + 1, w, LabelHeight), FormFont);
}

TGraphScreen::TGraphScreen(TApplication& app, TMessageSink& messages) : TKbdForm(app, messages) {
    TWindow& w = Window();
    w.SetNormalBounds(DesignedBounds);
    w.CenterOnScreen();
    w.SetMinimumSize(MinWindowWidth, MinWindowHeight);
    w.SetCaption(ProgramCaption());
    w.OnCloseQuery = [this] { return DoCloseQuery(); };
    // The window shows its back buffer only with a paint handler; the buffer already holds
    // what the view drew.
    w.OnPaint = [](TSurface&, const TScreenRect&) {};
    w.OnResize = [this](TSurface&) { DoResize(); };
    Macros().OnKeyWait = [this] { return ServeHeldClose(); };
    Macros().CloseWaiting = [this] { return closeHeld_; };

    const int width = w.ClientWidth();
    anchoredWidth_ = width;
    Panel = w.CreatePanel(RectAt(0, 0, width, StatusPanelHeight));
    TPanel& p = *Panel;
    CoordsBevel = CreateBevelAt(p, 2, 3, 290);
    CursorModeBevel = CreateBevelAt(p, 300, 3, 155);
    AdditionalBevel = CreateBevelAt(p, 463, 3, width - 465);
    BottomBevel = CreateBevelAt(p, 2, 25, width - 4);

    LayerLbl = HintedLabel(p, *CoordsBevel, -1, 30, "Default Layer");
    LayerLbl->SetAlignment(TAlignment::Center);
    GridCoordsLbl = HintedLabel(p, *CoordsBevel, 40, 105, "Cursor Coordinates [Grid Units]");
    MouseCoordsLbl = HintedLabel(p, *CoordsBevel, 155, ToBevelEnd, "Cursor Coordinates [mm]");
    CursorModeLbl = HintedLabel(p, *CursorModeBevel, 0, ToBevelEnd, "Cursor Mode");
    AdditionalLbl = HintedLabel(p, *AdditionalBevel, 0, 205, "Pin Number");
    AdditionalLbl->SetTransparent(true);
    ElemTypeLbl = HintedLabel(p, *AdditionalBevel, 60, 30, "Pad Type");
    ElemTypeLbl->SetTransparent(true);
    ElemDescrLbl = HintedLabel(p, *AdditionalBevel, 90, ToBevelEnd, "Pad Shape and Size [mm]");
    ViaTypeLbl = HintedLabel(p, *AdditionalBevel, 150, 30, "Via Type");
    ViaDescrLbl = HintedLabel(p, *AdditionalBevel, 180, ToBevelEnd,
                              "Via Shape and Size (on Default Layer) [mm]");
    AngleLbl = HintedLabel(p, *AdditionalBevel, 180, ToBevelEnd,
                           "Distance and Angle to Relative Zero [mm]");
    AngleLbl->SetTransparent(true);
    AngleLbl->SetAlignment(TAlignment::Right);
    BottomLine = HintedLabel(p, *BottomBevel, 0, ToBevelEnd, nullptr);
    // Shares BottomLine's rectangle, with its text at the right end, and stays hidden until
    // ShowMacroLine gets a text that is not empty.
    MacroMsgLine = HintedLabel(p, *BottomBevel, 0, ToBevelEnd, nullptr);
    MacroMsgLine->SetAlignment(TAlignment::Right);
    MacroMsgLine->Hide();
}

// The hooks capture this, so they are cut before the members are destroyed; a later resize would
// otherwise set the bounds of controls that are gone.
TGraphScreen::~TGraphScreen() {
    Window().OnCloseQuery = nullptr;
    Window().OnPaint = nullptr;
    Window().OnResize = nullptr;
    Macros().OnKeyWait = nullptr;
    Macros().CloseWaiting = nullptr;
}

bool TGraphScreen::RunQuit() {
    // While this is set DoCloseQuery refuses and ServeHeldClose serves no held close, so the key
    // loops of Quit's questions cannot start Quit a second time.
    answeringClose_ = true;
    if (Window().State() == TWindowState::Minimized) Window().SetState(TWindowState::Normal);
    const bool quitting = GraphScreenState.QuitProgram && GraphScreenState.QuitProgram();
    answeringClose_ = false;
    // Quit answered Cancel: the user keeps the program, and a later request is a first one.
    if (!quitting && !secondRequest_) terminationRequested_ = false;
    return quitting;
}

bool TGraphScreen::DoCloseQuery() {
    if (answeringClose_) return false;
    // Quit's questions run key loops of their own: only where a loop waits for a key is
    // it safe to start them, and only where no command has the board half changed.
    if (!Macros().WaitingForKey() || ChangeInProgress()) {
        // ServeHeldClose acts on this later and then hides the window itself, since this query has
        // already answered no.
        closeHeld_ = true;
        // That command's messages and questions end at once, so it finishes or puts the
        // board back before Quit asks.
        if (ChangeInProgress()) TextMsg.ClosingAll = true;
        return false;
    }
    return RunQuit();
}

void TGraphScreen::RequestTermination() {
    // The old value must be read before it is overwritten: the first request leaves secondRequest_
    // false, and the next finds terminationRequested_ set and makes it true.
    secondRequest_ = terminationRequested_;
    terminationRequested_ = true;
    if (Macros().WaitingForKey()) ServeSecondRequest();
    if (DoCloseQuery()) Window().Hide();
}

void TGraphScreen::ServeSecondRequest() {
    if (secondRequest_ && !ChangeInProgress() && GraphScreenState.EndOnSecondRequest)
        GraphScreenState.EndOnSecondRequest();
}

bool TGraphScreen::ServeHeldClose() {
    // Comes before the test of answeringClose_, so a second request can end the program even while
    // one of Quit's own questions waits for a key.
    ServeSecondRequest();
    if (!closeHeld_ || answeringClose_) return false;
    // A command with the board half changed waits for a key: its waits end first, once.
    if (ChangeInProgress()) {
        // closeHeld_ stays set through this branch, so Quit still gets its turn at a wait after
        // the change is over.
        if (TextMsg.ClosingAll) return false;
        TextMsg.ClosingAll = true;
        return true;
    }
    // Cleared before Quit asks, so a Cancel drops the held close instead of bringing the question
    // back at the next wait.
    closeHeld_ = false;
    if (RunQuit()) Window().Hide();
    return true;
}

void TGraphScreen::DoResize() {
    const int width = Window().ClientWidth();
    Panel->SetBounds(RectAt(0, 0, width, StatusPanelHeight));
    if (Window().IsVisible()) FollowWidth(width - anchoredWidth_);
    anchoredWidth_ = width;
    // The new size gives a new back buffer that the drawing state must target.
    if (TBoardView* editor = GraphScreenState.CurrentEditor) editor->RequestRedraw();
}

// AngleLbl and MacroMsgLine move without widening, which keeps their right-aligned text at the
// bevel's end. When the client width goes from 800 to 1000, d is 200 and BottomBevel grows from
// 2..798 to 2..998; a narrower window gives a negative d.
void TGraphScreen::FollowWidth(int d) {
    if (d == 0) return;
    Widen(*AdditionalBevel, d);
    Widen(*BottomBevel, d);
    Widen(*BottomLine, d);
    MoveRight(*AngleLbl, d);
    MoveRight(*MacroMsgLine, d);
}

void TGraphScreen::SaveWindowPlacement() {
    MainWindowRect = Window().NormalBounds();
    MainWindowState = Window().State();
}

void TGraphScreen::RestoreWindowPlacement() {
    TWindow& w = Window();
    // Read before the bounds change, because the difference is what the anchored controls must
    // follow. On a visible window DoResize would apply the same change too and move them twice.
    const int previous = w.NormalBounds().Width();
    w.SetNormalBounds(MainWindowRect);
    FollowWidth(MainWindowRect.Width() - previous);
    anchoredWidth_ = w.ClientWidth();
    w.SetState(MainWindowState);
}

void TGraphScreen::ShowBottomLine(const std::string& text, TColor color, bool italic) {
    TFont font = FormFont;
    font.Italic = italic;
    BottomLine->SetFont(font);
    BottomLine->SetTextColor(color);
    BottomLine->SetText(text);
    BottomLine->Show();
}

void TGraphScreen::HideBottomLine() {
    BottomLine->Hide();
}

bool TGraphScreen::BottomLineVisible() const {
    return BottomLine->IsVisible();
}

void TGraphScreen::RepaintBottomLine() {
    BottomLine->Repaint();
}

void TGraphScreen::ShowMacroLine(const std::string& text, TColor color) {
    MacroMsgLine->SetTextColor(color);
    MacroMsgLine->SetText(text);
    if (text.empty())
        MacroMsgLine->Hide();
    else
        MacroMsgLine->Show();
}

} // namespace pcb
