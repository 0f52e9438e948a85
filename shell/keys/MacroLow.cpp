/*
 * Plays, records and lists keyboard macros on top of the TKeyboard queue. The table has a fixed
 * slot for each key that can hold a macro; recording appends to a slot, and playback keeps a stack
 * of slots and positions. ReadKey takes a key from the ring or from the top of the stack, and
 * replaces a key that has a macro by that macro's first key. Ctrl+Break, a waiting close and
 * errors stop both playback and recording. ExecuteDialog lets the next key decide whether a dialog
 * is shown, and may suspend playback meanwhile.
 */
#include "shell/keys/MacroLow.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "platform/VirtualKeys.h"

#include <string_view>

namespace pcb {

constinit TMacroLowState MacroLowState;
const TModuleReset MacroLowStateReset{MacroLowState};

TMacroSystem::TMacroSystem(TApplication& app, TSurface& form, TMessageSink& messages)
    : TKeyboard(app, form), messages_(messages) {
    SetDefaultMacros();
}

void TMacroSystem::SetDefaultMacros() {
    StopPlayback();
    StopRecording();
    int slot = 0;
    const auto add = [&](TKeyCode key, std::vector<TKeyCode> keys = {}) {
        table_[slot++] = TMacroRec{key, {}, std::move(keys)};
    };
    // H is left out, so Alt+H gets no slot. Alt+F plays Ctrl+Home and then the character F.
    for (char letter : std::string_view("ABCDEFGIJKLMNOPQRSTUVWXYZ"))
        add(AltBit | letter, {CtrlHomeKey, letter});
    for (TKeyCode f = 0; f < 12; ++f)
        for (TKeyCode m : {SpecialBit, CtrlBit, AltBit, ShiftBit, ShiftBit | CtrlBit,
                           ShiftBit | AltBit, CtrlBit | AltBit})
            add(m | (vkF1 + f));
    for (TKeyCode digit = '0'; digit <= '9'; ++digit)
        for (TKeyCode m : {CtrlBit, AltBit, ShiftBit | CtrlBit, ShiftBit | AltBit})
            add(m | digit);
    for (TKeyCode letter = 'A'; letter <= 'Z'; ++letter)
        for (TKeyCode m : {CtrlBit, ShiftBit | CtrlBit, ShiftBit | AltBit})
            add(m | letter);
    add(StartupKey);
    add(EditCompKey);
    // 25 letters, 12 * 7 function keys, 10 * 4 digits, 26 * 3 letters and 2 automatic macros make
    // 229 slots.
    Assert(slot == MacroSlotCount, "MacroLow", 167);
}

bool TMacroSystem::KeyPressed(bool wait) {
    return Playing() || TKeyboard::KeyPressed(wait);
}

TKeyCode TMacroSystem::ReadKey() {
    // This polls even while a macro plays, which lets the user's Ctrl+Break in between two played
    // keys.
    if (CtrlBreakPressed()) CtrlBreakRead();
    TKeyCode key;
    bool played = false;
    if (!Playing() || suspended_) {
        key = TKeyboard::ReadKey();
        // Ctrl+= or the macro's own key ends recording and is not recorded; the caller gets the
        // key after it.
        if (recording_ && (key == CtrlEqualKey || key == table_[recordingSlot_].Key)) {
            StopRecording();
            key = TKeyboard::ReadKey();
        }
        if (key == CtrlBreakKey) {
            // Arrived while the read waited: it ends playback and recording all the same.
            CtrlBreakRead();
        } else if (key != NoKey && recording_ && !suspended_) {
            std::string message;
            if (!RecordKey(key, message)) Abort(message);
        }
    } else {
        key = NextPlaybackKey();
        played = true;
    }
    // A macro that ends with a macro key is gone before that key plays, so macros that
    // call each other last never fill the stack. Within one read, more starts than there
    // are slots can only be such a cycle.
    int starts = 0;
    while (HasMacro(key)) {
        if (suspended_) StopPlayback();
        // A waiting close ends playback like Ctrl+Break, but is asked about just for keys that
        // came from a macro.
        if (played && CloseWaiting && CloseWaiting()) {
            CtrlBreakRead();
            key = TKeyboard::ReadKey();
            played = false;
        } else if (depth_ == MaxMacroDepth || starts == MacroSlotCount) {
            Abort("Macro recursion stack overflown");
            key = TKeyboard::ReadKey();
            starts = 0;
            played = false;
        } else {
            // If A ends in B, NextPlaybackKey popped A as it returned B, so B takes A's place and
            // the stack does not grow. starts counts such chains, which the depth limit cannot
            // see.
            playbackStack_[depth_++] = TPlayback{FindMacro(key), 0};
            ++starts;
            key = NextPlaybackKey();
            played = true;
        }
    }
    return key;
}

void TMacroSystem::CtrlBreakRead() {
    StopPlayback();
    StopRecording();
}

void TMacroSystem::PopFinished() {
    while (depth_ > 0) {
        const TPlayback& top = playbackStack_[depth_ - 1];
        if (std::size_t(top.Position) < table_[top.Slot].Keys.size()) break;
        --depth_;
    }
}

TKeyCode TMacroSystem::NextPlaybackKey() {
    PopFinished(); // a slot changed under a playing macro may have shrunk
    if (depth_ == 0) return NoKey;
    TPlayback& top = playbackStack_[depth_ - 1];
    const TKeyCode key = table_[top.Slot].Keys[top.Position++];
    // A macro leaves the stack as its last key is handed out, not at the next read; ReadKey relies
    // on this for macros that end with a macro key.
    PopFinished();
    return key;
}

void TMacroSystem::StopPlayback() {
    // Cleared before Suspend, which may show the recording line again: CurrentTitle prefers a
    // playing macro and would otherwise name that one instead of the one being recorded.
    depth_ = 0;
    Suspend(false);
}

void TMacroSystem::StopRecording() {
    if (!recording_) return;
    recording_ = false;
    messages_.ShowMessageLine(mkMacro, "");
    TMacroRec& rec = table_[recordingSlot_];
    if (rec.Keys.empty()) rec.Name.clear();
}

void TMacroSystem::Suspend(bool on) {
    if (on) {
        messages_.ShowMessageLine(mkMacro, "Macro " + CurrentTitle() +
                                               " suspended.  Press <Enter> to resume");
    } else if (suspended_) {
        if (recording_)
            ShowRecordingMessage();
        else
            messages_.ShowMessageLine(mkMacro, "");
    }
    suspended_ = on;
}

void TMacroSystem::ResumeAfterInput(bool cancelled) {
    if (!suspended_) return;
    if (cancelled)
        StopPlayback();
    else
        Suspend(false);
}

int TMacroSystem::FindMacro(TKeyCode key) const {
    for (int slot = 0; slot < MacroSlotCount; ++slot)
        if (table_[slot].Key == key) return slot;
    return -1;
}

bool TMacroSystem::HasMacro(TKeyCode key) const {
    const int slot = FindMacro(key);
    return slot >= 0 && !table_[slot].Keys.empty();
}

void TMacroSystem::SetMacro(int slot, const std::string& name, const std::vector<TKeyCode>& keys) {
    table_[slot].Name = name;
    table_[slot].Keys = keys;
}

void TMacroSystem::ClearSlot(int slot) {
    table_[slot].Name.clear();
    table_[slot].Keys.clear();
}

void TMacroSystem::DeleteMacroKey(TKeyCode key) {
    // Both are stopped before the slot is emptied, since either may be using it.
    StopPlayback();
    StopRecording();
    const int slot = FindMacro(key);
    if (slot >= 0) ClearSlot(slot);
}

void TMacroSystem::StartRecording(TKeyCode key, const std::string& name) {
    StopPlayback();
    StopRecording();
    const int slot = FindMacro(key);
    // A key without a slot starts nothing and leaves recording off.
    if (slot < 0) return;
    ClearSlot(slot);
    table_[slot].Name = name;
    recording_ = true;
    recordingSlot_ = slot;
}

bool TMacroSystem::RecordKey(TKeyCode key, std::string& message) {
    // This does not ask whether recording is on, so StartRecording must have found a slot first.
    TMacroRec& rec = table_[recordingSlot_];
    if (rec.Keys.size() >= MaxMacroKeys) {
        message = "Macro too long.  Recording aborted";
        return false;
    }
    // Catches a macro that contains its own key; cycles through other macros show up when ReadKey
    // plays them.
    if (key == rec.Key) {
        message = "Recursive macro definition.  Recording aborted";
        return false;
    }
    rec.Keys.push_back(key);
    return true;
}

void TMacroSystem::ShowRecordingMessage() {
    messages_.ShowMessageLine(mkMacro,
                              "Defining macro key " + CurrentTitle() + ".  Press <Ctrl-=> to end");
}

std::string TMacroSystem::CurrentTitle() const {
    int slot;
    if (Playing())
        slot = playbackStack_[0].Slot;
    else if (recording_)
        slot = recordingSlot_;
    else
        return "";
    return KeyToText(table_[slot].Key) + " (" + table_[slot].Name + ")";
}

void TMacroSystem::Abort(const std::string& text) {
    StopPlayback();
    StopRecording();
    messages_.ShowMessageLine(mkWarning, text);
}

TKeyCode TMacroSystem::WaitRealKey() {
    for (;;) {
        if (RealKeyWaitEnded && RealKeyWaitEnded()) return NoKey;
        // The base ReadKey bypasses playback, so a playing macro loses no key. A NoKey, as from a
        // modifier change, just goes round again.
        if (const TKeyCode key = TKeyboard::ReadKey(); key != NoKey) return key;
    }
}

std::string TMacroSystem::GetMacroName(TKeyCode key) const {
    const int slot = FindMacro(key);
    return slot < 0 ? std::string() : table_[slot].Name;
}

std::string TMacroSystem::StartListing(TKeyCode key) {
    // One cursor serves the listing, so a new call abandons the previous one. For a key without a
    // slot it is -1, and NextListedKey gives NoKey at once.
    listSlot_ = FindMacro(key);
    listIndex_ = 0;
    return GetMacroName(key);
}

TKeyCode TMacroSystem::NextListedKey() {
    if (listSlot_ < 0 || listIndex_ >= table_[listSlot_].Keys.size()) return NoKey;
    return table_[listSlot_].Keys[listIndex_++];
}

bool TMacroSystem::NextListedKeyText(std::string& text) {
    const TKeyCode key = NextListedKey();
    if (key == NoKey) return false;
    text = KeyToText(key);
    return true;
}

bool TMacroSystem::ExecuteDialog(TStandardDialog& dialog) {
    // Only a playing macro's key is waited for; without one the key is one already typed,
    // if any: nothing else may come before the user acts on the dialog.
    const bool keyWaits = (Playing() && !suspended_) || TKeyboard::KeyPressed(false);
    const TKeyCode key = keyWaits ? ReadKey() : NoKey;
    // A key other than WAIT or Enter is used up here: it stops a playing macro, and the dialog is
    // shown, as it is for NoKey.
    if (key == WaitKey)
        Suspend(true);
    else if (key == EnterKey)
        return true; // the dialog's preset values count as accepted
    else
        StopPlayback();
    if (TWindow* owner = dialog.Owner()) owner->Activate();
    shownDialog_ = &dialog;
    const bool accepted = dialog.Execute();
    shownDialog_ = nullptr;
    // Cancelling ends a suspended macro; accepting lets it go on with its next key.
    ResumeAfterInput(!accepted);
    return accepted;
}

bool TMacroSystem::ServeEventsWhileBusy() {
    TKeyboard::KeyPressed(false);
    // False tells the caller that a close is waiting. Keys that arrive during the poll stay in the
    // ring.
    return !(CloseWaiting && CloseWaiting());
}

bool ServeWhileLoading() {
    return !MacroSystem || MacroSystem->ServeEventsWhileBusy();
}

void TMacroSystem::CancelDialog() {
    if (shownDialog_) shownDialog_->Cancel();
}

} // namespace pcb
