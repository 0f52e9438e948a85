// Keyboard macros: every key the program reads passes through MacroSystem, which records
// keys into a slot and plays a slot's keys back in place of its key.
#pragma once

#include "platform/StandardDialog.h"
#include "shell/keys/Keyboard.h"
#include "shell/keys/MessageSink.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pcb {

struct TMacroRec {
    TKeyCode Key = NoKey;
    std::string Name;
    std::vector<TKeyCode> Keys; // empty: no macro
};

constexpr int MacroSlotCount = 229;
constexpr int BuiltInMacroCount = 25; // slots 0-24: Alt+letter
constexpr int MaxMacroDepth = 30;
constexpr std::size_t MaxMacroKeys = 10000;

using TTableOfMacros = std::array<TMacroRec, MacroSlotCount>;

class TMacroSystem : public TKeyboard {
public:
    TMacroSystem(TApplication& app, TSurface& form, TMessageSink& messages);

    void SetDefaultMacros();
    bool KeyPressed(bool wait) override;
    TKeyCode ReadKey() override;

    bool Playing() const { return depth_ > 0; }
    bool Busy() const { return (Playing() || recording_) && !suspended_; }
    bool Recording() const { return recording_; }
    bool Suspended() const { return suspended_; }
    int Depth() const { return depth_; }

    void StopPlayback();
    void StopRecording();
    void Suspend(bool on);
    void ResumeAfterInput(bool cancelled);

    int FindMacro(TKeyCode key) const;
    TKeyCode KeyOfSlot(int slot) const { return table_[slot].Key; }
    const TMacroRec& Slot(int slot) const { return table_[slot]; }
    bool IsUserKey(TKeyCode key) const { return FindMacro(key) >= BuiltInMacroCount; }
    bool HasMacro(TKeyCode key) const;
    void SetMacro(int slot, const std::string& name, const std::vector<TKeyCode>& keys);
    void ClearSlot(int slot);
    void DeleteMacroKey(TKeyCode key);

    void StartRecording(TKeyCode key, const std::string& name);
    bool RecordKey(TKeyCode key, std::string& message);
    void ShowRecordingMessage();
    std::string CurrentTitle() const;
    void Abort(const std::string& text);
    // NoKey once RealKeyWaitEnded says so (the menus or the run are closing).
    TKeyCode WaitRealKey();
    std::function<bool()> RealKeyWaitEnded;
    // True while a close of the program waits to be acted on. A macro that playback itself
    // starts then ends playback as Ctrl+Break does, so macros that call one another cannot
    // hold the close for ever; a macro that calls none plays to its end first.
    std::function<bool()> CloseWaiting;
    // For a wait on something other than a key: handles the pending events, so that the
    // window is repainted and a close is taken, and tells false once a close waits. A key
    // typed meanwhile stays queued.
    bool ServeEventsWhileBusy();

    std::string GetMacroName(TKeyCode key) const;
    std::string StartListing(TKeyCode key);
    TKeyCode NextListedKey();
    bool NextListedKeyText(std::string& text);

    bool ExecuteDialog(TStandardDialog& dialog);
    // Cancels the dialog ExecuteDialog shows, if any (a termination request came).
    void CancelDialog();

protected:
    void CtrlBreakRead() override;

private:
    struct TPlayback {
        int Slot;
        int Position; // index of the next key in the slot's keys
    };

    TKeyCode NextPlaybackKey();
    void PopFinished();

    TMessageSink& messages_;
    TTableOfMacros table_;
    std::array<TPlayback, MaxMacroDepth> playbackStack_{}; // [0] is the outermost macro
    int depth_ = 0;
    bool recording_ = false;
    int recordingSlot_ = 0;
    int listSlot_ = -1;
    std::size_t listIndex_ = 0;
    bool suspended_ = false;
    TStandardDialog* shownDialog_ = nullptr;
};

// The module's state: the key source of every loop, set while the main window exists.
struct TMacroLowState {
    TMacroSystem* MacroSystem = nullptr;

    void Reset() { *this = TMacroLowState{}; }
};
extern TMacroLowState MacroLowState;

inline auto& MacroSystem = MacroLowState.MacroSystem;

// What a plug-in's load serves while the plug-in is probed (LoadLibraryFile's
// WhileProbing): the events through MacroSystem, while there is one.
bool ServeWhileLoading();

} // namespace pcb
