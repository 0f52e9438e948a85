/*
 * Turns key, character and wheel events into key codes, queues them in a ring for the loops that
 * read keys, and converts codes to and from text. A surface's handlers call the Do methods, which
 * push through PushKey; readers pump the application through Poll and take codes from the other
 * end. Changes of Shift, Ctrl and Alt travel through the same ring, so ReadKey updates the
 * modifier flags in step with the keys around them. NoKey from ReadKey therefore tells the caller
 * to look again, not that input has ended.
 */
#include "shell/keys/Keyboard.h"

#include "platform/VirtualKeys.h"

#include <tuple>
#include <utility>

namespace pcb {

// Codes up to 123 are bare virtual keys, to which TextToKey adds SpecialBit or the modifiers. The
// last four names already contain the Ctrl and Alt bits: WAIT is 0x600 + 0x41.
const std::array<TKeyName, 37> KeyNames = {{
    {"BackSp", 8},       {"Tab", 9},      {"Enter", 13},      {"Esc", 27},
    {"Space", 32},       {"PgUp", 33},    {"PgDn", 34},       {"End", 35},
    {"Home", 36},        {"LArr", 37},    {"UArr", 38},       {"RArr", 39},
    {"DArr", 40},        {"Ins", 45},     {"Del", 46},        {"*", 106},
    {"+", 107},          {"-", 109},      {"/", 111},         {"F1", 112},
    {"F2", 113},         {"F3", 114},     {"F4", 115},        {"F5", 116},
    {"F6", 117},         {"F7", 118},     {"F8", 119},        {"F9", 120},
    {"F10", 121},        {"F11", 122},    {"F12", 123},       {"WheelUp", 0x100A},
    {"WheelDn", 0x100B}, {"WAIT", 0x641}, {"STARTUP", 0x653}, {"EDITCOMP", 0x645},
    {"WRITEWND", 0x657},
}};

namespace {

bool IsDigitOrUpper(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

TKeyCode ModifierBitsOf(TShiftState shift) {
    return (shift & ssShift ? ShiftBit : 0) | (shift & ssCtrl ? CtrlBit : 0) |
           (shift & ssAlt ? AltBit : 0);
}

const TKeyName* FindKeyName(std::string_view name) {
    for (const TKeyName& row : KeyNames)
        if (name == row.Name) return &row;
    return nullptr;
}

} // namespace

std::string KeyToText(TKeyCode key) {
    std::string prefix;
    if (key & ShiftBit) prefix += "Shift-";
    if (key & CtrlBit) prefix += "Ctrl-";
    if (key & AltBit) prefix += "Alt-";
    const int low = key & 0xFF;
    std::string name;
    // Typed characters and modified capitals or digits stand for themselves: 0x241 gives
    // "<Ctrl-A>". WAIT takes this branch too, since its low byte is 'A'; it is written
    // "<Ctrl-Alt-A>", which TextToKey reads back as 0x641.
    if (key < 256 || IsDigitOrUpper(low)) {
        name = key == 32 ? std::string("Space") : std::string(1, char(low));
    } else {
        const TKeyCode base = key & ~(ModifierBits | SpecialBit);
        for (const TKeyName& row : KeyNames)
            if (row.Code == base) {
                name = row.Name;
                break;
            }
        if (name.empty()) return "?";
    }
    return "<" + prefix + name + ">";
}

TKeyCode TextToKey(std::string_view text) {
    if (text.size() == 1) {
        const uint8_t c = uint8_t(text[0]);
        return c < 32 || c == 127 ? InvalidKey : TKeyCode(c);
    }
    TKeyCode flags = 0;
    // Repeats until no prefix matches, so their order is free: "Alt-Ctrl-F1" and "Ctrl-Alt-F1"
    // both give 0x670.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (auto [prefix, bit] : {std::pair{std::string_view("Shift-"), ShiftBit},
                                   std::pair{std::string_view("Ctrl-"), CtrlBit},
                                   std::pair{std::string_view("Alt-"), AltBit}})
            if (text.starts_with(prefix)) {
                text.remove_prefix(prefix.size());
                flags |= bit;
                stripped = true;
            }
    }
    // Unmodified names need SpecialBit to stay clear of the characters below 256: "Home" is 0x800
    // | 36 = 0x824.
    if (flags == 0) flags = SpecialBit;
    TKeyCode key;
    if (text.size() == 1 && IsDigitOrUpper(uint8_t(text[0]))) {
        key = flags | uint8_t(text[0]);
    } else if (text.size() == 1 &&
               std::string_view("*+-/").find(text[0]) == std::string_view::npos) {
        // After a prefix, a single character must be a digit, a capital or one of * + - /, so
        // "Ctrl-a" is rejected while "Ctrl-+" gives 0x26B.
        return InvalidKey;
    } else {
        const TKeyName* row = FindKeyName(text);
        if (!row) return InvalidKey;
        key = flags | row->Code;
    }
    if (key == (SpecialBit | 32)) return 32;
    // Names with modifier bits of their own got SpecialBit above: "WAIT" is 0xE41 at this point
    // and leaves as 0x641.
    if (key & ModifierBits) key &= ~SpecialBit;
    return key;
}

std::vector<TKeyCode> ParseKeys(std::string_view text, std::vector<std::string>& unknown) {
    std::vector<TKeyCode> keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t') continue;
        // A '<' without a closing '>' ends up as a plain character.
        const std::size_t end = text[i] == '<' ? text.find('>', i + 1) : std::string_view::npos;
        if (end == std::string_view::npos) {
            keys.push_back(TKeyCode(uint8_t(text[i])));
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        const TKeyCode key = TextToKey(name);
        if (key == InvalidKey)
            unknown.emplace_back(name);
        else
            keys.push_back(key);
        i = end;
    }
    return keys;
}

TKeyCode MaskKeyModifiers(TKeyCode key, TKeyCode mask) {
    if (key < 256) return key;
    key &= ~mask;
    // A key stripped of its last modifier gets SpecialBit, or it would read as a typed character:
    // 0x224 with CtrlBit masked becomes 0x24, then HomeKey 0x824.
    return key < 256 ? key | SpecialBit : key;
}

TKeyCode UpKey(TKeyCode key) {
    return key >= 'a' && key <= 'z' ? key - ('a' - 'A') : key;
}

TKeyCode KeyDownToKey(int virtualKey, TShiftState shift) {
    const TKeyCode m = ModifierBitsOf(shift);
    if (m == ModifierBits) return 0;
    const TKeyCode special = m | virtualKey | (m == 0 ? SpecialBit : 0);
    // Keys that also type a character get a code here just with Ctrl or Alt. Otherwise the result
    // is 0 and DoKeyPress delivers the character; a code from both events would queue the key
    // twice.
    const TKeyCode withCtrlOrAlt = m & (CtrlBit | AltBit) ? m | virtualKey : 0;
    switch (virtualKey) {
    case vkCancel: return m == CtrlBit ? CtrlBreakKey : 0;
    case vkEqual: return m == CtrlBit ? CtrlEqualKey : 0;
    case vkBack:
    case vkTab:
    case vkReturn:
    case vkEscape:
    case vkPrior:
    case vkNext:
    case vkEnd:
    case vkHome:
    case vkLeft:
    case vkUp:
    case vkRight:
    case vkDown:
    case vkInsert:
    case vkDelete: return special;
    case vkMultiply:
    case vkAdd:
    case vkSubtract:
    case vkDivide: return withCtrlOrAlt;
    }
    if (virtualKey >= vkF1 && virtualKey <= vkF12) return special;
    if (IsDigitOrUpper(virtualKey)) return withCtrlOrAlt;
    return 0;
}

void SoundBeep(TApplication& app) {
    app.Beep(TBeepKind::Simple);
}

TKeyboard::TKeyboard(TApplication& app, TSurface& form) : app_(app), form_(form) {
    AttachForm(form);
}

// The handlers hold a plain pointer to this keyboard, so it has to outlive the events the surface
// delivers.
void TKeyboard::AttachForm(TSurface& form) {
    form.OnKeyDown = [this](int vk, TShiftState shift) { return DoKeyDown(vk, shift); };
    form.OnKeyPress = [this](uint8_t ch) { DoKeyPress(ch); };
    form.OnKeyUp = [this](int, TShiftState shift) { DoKeyUp(shift); };
    form.OnWheelUp = [this](TShiftState shift) { return DoWheelUp(shift); };
    form.OnWheelDown = [this](TShiftState shift) { return DoWheelDown(shift); };
}

void TKeyboard::PushKey(TKeyCode key) {
    // Ctrl+Break discards what is queued and so stands at the head of the ring, where
    // CtrlBreakPressed looks for it.
    if (key == CtrlBreakKey) read_ = write_ = 0;
    const int next = (write_ + 1) % RingSize;
    // One slot stays free to tell a full ring from an empty one, so 63 keys fit. A key beyond that
    // is dropped with a beep, yet OnKeyPushed still fires.
    if (next == read_) {
        SoundBeep(app_);
    } else {
        ring_[write_] = key;
        write_ = next;
    }
    if (OnKeyPushed) OnKeyPushed();
}

// A wait for a key on an empty ring. The first one since a key was taken handles only
// what is pending and then tells that no key came, which is when a loop shows what it
// shows while idle; the next one sleeps until an event comes. So a loop that has nothing
// to do wakes for nothing, and no timer has to end its waits. A loop run from within a
// poll (by an event's handler or by OnKeyWait) is told on its own level.
bool TKeyboard::Poll(bool wait) {
    const bool keyWait = wait && read_ == write_;
    // The level and the waiting flag come back also when a pump throws (a test desktop
    // whose script has ended).
    struct TLevel {
        TKeyboard& k;
        bool outer;
        ~TLevel() {
            k.waiting_ = outer;
            --k.depth_;
        }
    } level{*this, waiting_};
    ++depth_;
    // Blocking while a key already waits would only delay it, and so would blocking after
    // the wait's handler acted for the loop: nothing may come to end the wait.
    bool block = keyWait && idleDepth_ == depth_;
    if (keyWait && OnKeyWait && OnKeyWait()) block = false;
    waiting_ = keyWait;
    app_.Pump(block);
    // With idleDepth_ at 0, the first wait on level 1 does not block and stores 1 here; the second
    // finds its own level and blocks. A wait nested on level 2 gets a first round of its own.
    if (keyWait) idleDepth_ = depth_;
    return read_ != write_;
}

bool TKeyboard::KeyPressed(bool wait) {
    return Poll(wait);
}

TKeyCode TKeyboard::ReadKey() {
    if (!Poll(true)) return NoKey;
    const TKeyCode key = ring_[read_];
    read_ = (read_ + 1) % RingSize;
    // A taken key ends the idle state, so the next wait on an empty ring again returns once
    // without sleeping.
    idleDepth_ = 0;
    // Modifier codes change the flags in queue order: ShiftDown tells the state as of the last
    // code read, while lastShift_ holds the state last pushed.
    switch (key) {
    case ShiftPressedKey: shiftDown_ = true; return NoKey;
    case ShiftReleasedKey: shiftDown_ = false; return NoKey;
    case CtrlPressedKey: ctrlDown_ = true; return NoKey;
    case CtrlReleasedKey: ctrlDown_ = false; return NoKey;
    case AltPressedKey: altDown_ = true; return NoKey;
    case AltReleasedKey: altDown_ = false; return NoKey;
    default: return key;
    }
}

TKeyCode TKeyboard::PeekKey() const {
    return read_ == write_ ? NoKey : ring_[read_];
}

void TKeyboard::FlushKeys() {
    // Pending events are turned into keys first, so that they are dropped too.
    app_.Pump(false);
    read_ = write_ = 0;
    // What comes next (an error panel) is told at once that no key came.
    idleDepth_ = 0;
}

bool TKeyboard::EscPressed() {
    // Only the ring: a playing macro keeps the keys it has not served yet.
    bool esc = false;
    // This drains the ring, so other keys typed meanwhile are lost.
    while (Poll(false)) {
        const TKeyCode key = TKeyboard::ReadKey();
        if (key == EscKey) esc = true;
        if (key == CtrlBreakKey) CtrlBreakRead();
    }
    return esc;
}

bool TKeyboard::CtrlBreakPressed() {
    // Looking at the head is enough, because PushKey emptied the ring before it stored the code.
    // Keys typed after the break are dropped with it.
    if (!Poll(false) || PeekKey() != CtrlBreakKey) return false;
    read_ = write_ = 0;
    return true;
}

void TKeyboard::TrackModifiers(TShiftState shift) {
    shift &= ssModifiers;
    // Repeated events with unchanged modifiers push nothing. A change from Shift to Ctrl pushes
    // ShiftReleasedKey, then CtrlPressedKey.
    if (shift == lastShift_) return;
    for (auto [bit, pressed, released] : {std::tuple{ssShift, ShiftPressedKey, ShiftReleasedKey},
                                          std::tuple{ssCtrl, CtrlPressedKey, CtrlReleasedKey},
                                          std::tuple{ssAlt, AltPressedKey, AltReleasedKey}}) {
        if ((shift & bit) && !(lastShift_ & bit)) PushKey(pressed);
        if (!(shift & bit) && (lastShift_ & bit)) PushKey(released);
    }
    lastShift_ = shift;
}

bool TKeyboard::DoKeyDown(int virtualKey, TShiftState shift) {
    const TKeyCode key = KeyDownToKey(virtualKey, shift);
    if (key) PushKey(key);
    TrackModifiers(shift);
    return key != 0;
}

void TKeyboard::DoKeyPress(uint8_t ch) {
    // Control characters and 127 are dropped here: Enter, Tab, Esc and Backspace get their codes
    // from DoKeyDown.
    if (ch >= 32 && ch != 127) PushKey(ch);
}

void TKeyboard::DoKeyUp(TShiftState shift) {
    TrackModifiers(shift);
}

bool TKeyboard::DoWheelUp(TShiftState shift) {
    return PushWheel(shift & ssCtrl ? CtrlWheelUpKey : WheelUpKey, shift);
}

bool TKeyboard::DoWheelDown(TShiftState shift) {
    return PushWheel(shift & ssCtrl ? CtrlWheelDownKey : WheelDownKey, shift);
}

bool TKeyboard::PushWheel(TKeyCode key, TShiftState shift) {
    PushKey(key);
    TrackModifiers(shift);
    return true;
}

} // namespace pcb
