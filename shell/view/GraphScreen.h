// The main window: a status panel of bevels and labels over the board's drawing area, the
// message and macro lines of the panels module, the close and resize handlers and the
// window placement that the configuration keeps.
//
// The labels sit in the panel at fixed places derived from their bevels; those anchored to
// the right follow the client width while the window is shown. A hidden window's resize
// moves nothing (as with the framework's anchors), so RestoreWindowPlacement applies the
// width change itself.
#pragma once

#include "board/fileio/ProgramVariant.h"
#include "platform/Controls.h"
#include "shell/keys/KbdForm.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"

#include <functional>
#include <memory>

namespace pcb {

inline constexpr const char* MainWindowCaption = "Tavrino 4.40 Layout";
inline constexpr const char* ViewerWindowCaption = "Tavrino 4.40 Boardview";
// The caption before the editor's title: the viewer names itself.
inline const char* ProgramCaption() {
    return ViewerProgram() ? ViewerWindowCaption : MainWindowCaption;
}
constexpr TScreenRect DesignedBounds{100, 100, 900, 700};
constexpr int MinWindowWidth = 640, MinWindowHeight = 480;
constexpr int StatusPanelHeight = 48;
constexpr int BevelHeight = 19, LabelHeight = 17;
constexpr int ToBevelEnd = 9999; // a label width: to the end of its bevel
// The form's font, that the panel's labels take.
constexpr TFont FormFont{TFontFace::Sans, 13, true, false};

struct TGraphScreenState {
    // The placement kept in the configuration.
    TScreenRect MainWindowRect = DesignedBounds;
    TWindowState MainWindowState = TWindowState::Normal;
    // The view of the editor that has the keyboard; none before start-up sets it.
    TBoardView* CurrentEditor = nullptr;
    // The Quit command: runs it and tells whether the program is quitting now.
    std::function<bool()> QuitProgram;
    // Saves the board for a second termination request and ends the program.
    std::function<void()> EndOnSecondRequest;

    void Reset() { *this = TGraphScreenState{}; }
};
extern TGraphScreenState GraphScreenState;

inline auto& MainWindowRect = GraphScreenState.MainWindowRect;
inline auto& MainWindowState = GraphScreenState.MainWindowState;

// A bevel of the status panel, BevelHeight high.
std::unique_ptr<TBevel> CreateBevelAt(TPanel& parent, int left, int top, int width);
// A label in the bevel's row, 2 + Offset pixels right of its left edge, as wide as Width
// but not past the bevel's end less 2 pixels.
std::unique_ptr<TLabel> CreateLabelIn(TPanel& parent, const TBevel& bevel, int offset, int width);

class TGraphScreen : public TKbdForm, public TMessageLabels {
public:
    TGraphScreen(TApplication& app, TMessageSink& messages);
    ~TGraphScreen() override;

    std::unique_ptr<TPanel> Panel;
    std::unique_ptr<TBevel> CoordsBevel, CursorModeBevel, AdditionalBevel, BottomBevel;
    std::unique_ptr<TLabel> LayerLbl, GridCoordsLbl, MouseCoordsLbl, CursorModeLbl;
    std::unique_ptr<TLabel> AdditionalLbl, ElemTypeLbl, ElemDescrLbl, ViaTypeLbl, ViaDescrLbl;
    std::unique_ptr<TLabel> AngleLbl, BottomLine, MacroMsgLine;

    // True when the window may close. A close that comes while a loop waits for a key
    // runs Quit at once; one that comes during a long operation or a dialog, or while a
    // command has the board half changed (ChangeInProgress), is held until the next wait
    // for a key after it; one that comes while Quit asks its questions is ignored.
    bool DoCloseQuery();
    // The back buffer keeps what the view drew, so a paint only shows it; a new size
    // needs a full redraw (at once or at the next pass, by the view's setting).
    void DoResize();

    void SaveWindowPlacement();
    // While the window is still hidden.
    void RestoreWindowPlacement();

    // A termination request of the system. The first is a close; every later one is the
    // second, wherever the first is still held (a read's change in progress, a message, a
    // question, a dialog): the desktop's kill follows it, so the board is crash-saved and
    // the program ends at the first wait for a key with no change in progress, at once when
    // the request comes at one.
    void RequestTermination();

    bool CloseHeld() const { return closeHeld_; }

    void ShowBottomLine(const std::string& text, TColor color, bool italic) override;
    void HideBottomLine() override;
    bool BottomLineVisible() const override;
    void RepaintBottomLine() override;
    void ShowMacroLine(const std::string& text, TColor color) override;

private:
    bool RunQuit();
    // At a wait for a key: ends the program when a second request waits and no change is
    // in progress.
    void ServeSecondRequest();
    // True when it acted for the waiting loop: it served a held close, or ended the waits
    // of the change in progress that holds it.
    bool ServeHeldClose();
    // What the anchors do when the client width grows by D.
    void FollowWidth(int d);

    int anchoredWidth_ = 0; // the client width the anchored controls fit
    bool closeHeld_ = false;
    bool answeringClose_ = false;
    bool terminationRequested_ = false;
    bool secondRequest_ = false;
};

} // namespace pcb
