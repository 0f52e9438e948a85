// The window that is the source of all keys: it owns MacroSystem, turns its mouse events
// into keys and keeps a warning readable for the message pause.
#pragma once

#include "platform/Application.h"
#include "shell/keys/MacroLow.h"

#include <memory>

namespace pcb {

constexpr int PauseMs = 3000;
constexpr int PauseEndingMove = 9; // pixels, |dx| + |dy|

// The key a mouse button gives, 0 for none.
TKeyCode MouseButtonToKey(TShiftState shift);

class TKbdForm {
public:
    TKbdForm(TApplication& app, TMessageSink& messages);
    virtual ~TKbdForm();
    TKbdForm(const TKbdForm&) = delete;
    TKbdForm& operator=(const TKbdForm&) = delete;

    TWindow& Window() const { return *window_; }
    TMacroSystem& Macros() { return macros_; }
    bool IsForeground() const { return window_->IsForeground(); }

    void StartPause();
    void EndPause();
    bool PauseOver() const { return pauseOver_; }

    // X, Y are client pixels of Sender: panels hand their own moves here.
    void MouseMoved(const TSurface& sender, TShiftState shift, int x, int y);
    // Moves the system pointer without ending a pause.
    void SetPointer(const TScreenPoint& screen);
    void MouseDownToKey(TMouseButton button, TShiftState shift, int x, int y);
    // The mouse-down handler while a dialog panel is shown: a click cancels it.
    void CloseAllMouseDown(TMouseButton button, TShiftState shift, int x, int y);

private:
    TApplication& app_;
    std::unique_ptr<TWindow> window_;
    TMacroSystem macros_;
    // No tick bounds the waits: each thing that is due wakes a wait by an event of its
    // own (an input event, a paint, the pause timer), and a pass of a loop that nothing
    // woke has nothing to do.
    std::unique_ptr<TTimer> pauseTimer_;
    TScreenPoint lastPointer_;
    bool pauseOver_ = true;
};

} // namespace pcb
