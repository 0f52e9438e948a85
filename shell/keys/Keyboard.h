// Key codes and the key queue that every loop of the program reads.
#pragma once

#include "platform/Application.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

// Below 256: a typed character. From 256: a virtual key in the low byte with the bits below.
using TKeyCode = int32_t;

constexpr TKeyCode ShiftBit = 0x100, CtrlBit = 0x200, AltBit = 0x400;
constexpr TKeyCode ModifierBits = ShiftBit | CtrlBit | AltBit;
constexpr TKeyCode SpecialBit = 0x800; // a special key without modifiers

constexpr TKeyCode NoKey = 0x1800;
constexpr TKeyCode ShiftPressedKey = 0x1801, ShiftReleasedKey = 0x1802;
constexpr TKeyCode CtrlPressedKey = 0x1803, CtrlReleasedKey = 0x1804;
constexpr TKeyCode AltPressedKey = 0x1805, AltReleasedKey = 0x1806;
constexpr TKeyCode WheelUpKey = 0x180A, WheelDownKey = 0x180B;
constexpr TKeyCode CtrlWheelUpKey = 0x120A, CtrlWheelDownKey = 0x120B;
constexpr TKeyCode InvalidKey = 0x1863;

constexpr TKeyCode CtrlBreakKey = 0x643, CtrlEqualKey = 0x2BB, CtrlHomeKey = 0x224;
constexpr TKeyCode WaitKey = 0x641, EditCompKey = 0x645, StartupKey = 0x653, WriteWndKey = 0x657;

constexpr TKeyCode BackSpKey = 0x808, TabKey = 0x809, EnterKey = 0x80D, EscKey = 0x81B;
constexpr TKeyCode PgUpKey = 0x821, PgDnKey = 0x822, EndKey = 0x823, HomeKey = 0x824;
constexpr TKeyCode LArrKey = 0x825, UArrKey = 0x826, RArrKey = 0x827, DArrKey = 0x828;
constexpr TKeyCode InsKey = 0x82D, DelKey = 0x82E, F1Key = 0x870;

struct TKeyName {
    const char* Name;
    TKeyCode Code;
};
extern const std::array<TKeyName, 37> KeyNames;

// "<Ctrl-A>", "<Enter>", "<a>"; "?" for a code without a name.
std::string KeyToText(TKeyCode key);
// The text between the angle brackets; InvalidKey when it names no key.
TKeyCode TextToKey(std::string_view text);
// Keys as the macro file writes them: "<Name>" for a named key, a plain character for
// itself; blanks between them only separate, the space key is "<Space>". Names that name
// no key are skipped and listed in Unknown.
std::vector<TKeyCode> ParseKeys(std::string_view text, std::vector<std::string>& unknown);
TKeyCode MaskKeyModifiers(TKeyCode key, TKeyCode mask);
TKeyCode UpKey(TKeyCode key);

// The code a key-down event gives, 0 when it gives none (then the character event
// delivers the key, if any).
TKeyCode KeyDownToKey(int virtualKey, TShiftState shift);

void SoundBeep(TApplication& app);

class TKeyboard {
public:
    TKeyboard(TApplication& app, TSurface& form);
    virtual ~TKeyboard() = default;
    TKeyboard(const TKeyboard&) = delete;
    TKeyboard& operator=(const TKeyboard&) = delete;

    // Routes the surface's key and wheel events into this queue.
    void AttachForm(TSurface& form);

    void PushKey(TKeyCode key);
    virtual bool KeyPressed(bool wait);
    virtual TKeyCode ReadKey();
    TKeyCode PeekKey() const;
    void FlushKeys();
    bool Poll(bool wait);
    bool EscPressed();
    bool CtrlBreakPressed();
    void TrackModifiers(TShiftState shift);

    bool ShiftDown() const { return shiftDown_; }
    bool CtrlDown() const { return ctrlDown_; }
    bool AltDown() const { return altDown_; }

    TApplication& App() const { return app_; }
    TSurface& Form() const { return form_; }

    // The form's click event, fired after every pushed key.
    std::function<void()> OnKeyPushed;
    // A loop is about to wait for a key: the ring is empty and nothing plays. True when
    // the handler acted for the loop (ran Quit), which then looks again before it waits.
    std::function<bool()> OnKeyWait;
    // True while the innermost pump is such a wait (whether it blocks or not).
    bool WaitingForKey() const { return waiting_; }

    bool DoKeyDown(int virtualKey, TShiftState shift);
    void DoKeyPress(uint8_t ch);
    void DoKeyUp(TShiftState shift);
    bool DoWheelUp(TShiftState shift);
    bool DoWheelDown(TShiftState shift);

protected:
    // A read took Ctrl+Break from the ring.
    virtual void CtrlBreakRead() {}

private:
    static constexpr int RingSize = 64;

    bool PushWheel(TKeyCode key, TShiftState shift);

    TApplication& app_;
    TSurface& form_;
    std::array<TKeyCode, RingSize> ring_{};
    int read_ = 0, write_ = 0;
    TShiftState lastShift_ = 0;
    bool shiftDown_ = false, ctrlDown_ = false, altDown_ = false;
    bool waiting_ = false;
    int depth_ = 0; // polls running, this one included
    // The level of polls on which a wait told that no key came, with no key taken since;
    // 0 for none.
    int idleDepth_ = 0;
};

} // namespace pcb
