/*
 * Feeds mouse clicks to the macro system as keys and tracks the message pause. StartPause opens
 * the pause; a pushed key, the timer or a large enough pointer move closes it through EndPause.
 */
#include "shell/keys/KbdForm.h"

#include <cstdlib>

namespace pcb {

TKeyCode MouseButtonToKey(TShiftState shift) {
    const TKeyCode m = (shift & ssShift ? ShiftBit : 0) | (shift & ssCtrl ? CtrlBit : 0);
    // A modified key keeps only the low byte of its plain code; an unmodified one is returned
    // whole.
    const auto withModifiers = [m](TKeyCode plain) { return m ? m | (plain & 0xFF) : plain; };
    if (shift & ssLeft) return withModifiers(EnterKey);
    if (shift & ssRight) return EscKey;
    if (shift & ssMiddle) return withModifiers(TabKey);
    return 0;
}

// macros_ is built on *window_, so window_ must stay declared before it.
TKbdForm::TKbdForm(TApplication& app, TMessageSink& messages)
    : app_(app), window_(app.CreateWindow()), macros_(app, *window_, messages),
      pauseTimer_(app.CreateTimer()), lastPointer_(app.PointerPos()) {
    MacroSystem = &macros_;
    macros_.OnKeyPushed = [this] { EndPause(); };
    window_->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        MouseDownToKey(button, shift, x, y);
    };
    window_->OnMouseMove = [this](TShiftState shift, int x, int y) {
        MouseMoved(*window_, shift, x, y);
    };
    pauseTimer_->OnTimer = [this] { EndPause(); };
}

TKbdForm::~TKbdForm() {
    // Another form may have taken over MacroSystem since, and its pointer must survive.
    if (MacroSystem == &macros_) MacroSystem = nullptr;
}

void TKbdForm::StartPause() {
    pauseOver_ = false;
    pauseTimer_->Start(PauseMs);
}

void TKbdForm::EndPause() {
    pauseTimer_->Stop();
    pauseOver_ = true;
}

void TKbdForm::MouseMoved(const TSurface& sender, TShiftState shift, int x, int y) {
    const TScreenPoint p = sender.ClientToScreen({x, y});
    // lastPointer_ moves only when the limit is reached, so small moves add up: two steps of 5
    // pixels the same way end the pause.
    if (std::abs(p.x - lastPointer_.x) + std::abs(p.y - lastPointer_.y) >= PauseEndingMove) {
        EndPause();
        lastPointer_ = p;
    }
    macros_.TrackModifiers(shift);
}

void TKbdForm::SetPointer(const TScreenPoint& screen) {
    app_.SetPointerPos(screen);
    // Makes the move event that follows measure no distance.
    lastPointer_ = screen;
}

void TKbdForm::MouseDownToKey(TMouseButton, TShiftState shift, int, int) {
    // The button is read from shift, so shift must include it.
    if (const TKeyCode key = MouseButtonToKey(shift)) macros_.PushKey(key);
    macros_.TrackModifiers(shift);
}

void TKbdForm::CloseAllMouseDown(TMouseButton, TShiftState shift, int, int) {
    macros_.PushKey(CtrlHomeKey);
    macros_.TrackModifiers(shift);
}

} // namespace pcb
