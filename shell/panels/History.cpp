/*
 * Runs the key loops behind input lines, messages and questions. Keys come from the macro system
 * of the panel's owner, so a macro can answer a panel as a user would. EditLine builds a
 * THistoryList from the shared buffer in History, lets the arrow keys and the wheel walk through
 * it, and has it written back on return. TextMsg.ClosingAll ends the loops: once it is set, an
 * edit or a question finishes as cancelled. The bells sound only if their setting in History is on
 * and a MacroSystem exists.
 */
#include "shell/panels/History.h"

#include "board/base/ModuleReset.h"
#include "platform/VirtualKeys.h"
#include "shell/keys/MacroLow.h"

#include <algorithm>
#include <cctype>

namespace pcb {

THistoryState History;
const TModuleReset HistoryReset{History};

namespace {

// The cast to uint8_t keeps characters above 127 from becoming negative indexes where char is
// signed.
TCharSet CharsOf(std::string_view chars) {
    TCharSet set;
    for (char c : chars)
        set.set(uint8_t(c));
    return set;
}

// Printable ASCII, 32 to 126, without the double quote, '>' and '|'.
TCharSet NameChars() {
    TCharSet set;
    for (int c = 32; c <= 126; ++c)
        set.set(std::size_t(c));
    for (char c : {'"', '>', '|'})
        set.reset(uint8_t(c));
    return set;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The form of std::equal with both ends also compares lengths, so "U1" does not match "U12".
    // The casts are needed because toupper is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y));
    });
}

void Ring(uint8_t on, TBeepKind kind) {
    if (on && MacroSystem) MacroSystem->App().Beep(kind);
}

template <class F, class... A> void CallHook(const F& hook, A... args) {
    if (hook) hook(args...);
}

} // namespace

const TCharSet UnsignedIntChars = CharsOf(" 0123456789");
const TCharSet SignedIntChars = CharsOf(" +-0123456789");
const TCharSet DimensionChars = CharsOf(" +-.0123456789");
const TCharSet CompNameChars = NameChars();

void NameCharSet(const TCharSet& source, TCharSet& dest) {
    dest = source;
    // With 'a' to 'z' gone, Filter no longer accepts a small letter as it is and tries its capital
    // instead.
    if (History.UppercaseNames)
        for (int c = 'a'; c <= 'z'; ++c)
            dest.reset(std::size_t(c));
}

void InfoBell() {
    Ring(History.ErrorBellOn, TBeepKind::Information);
}

void WarningBell() {
    Ring(History.BadOperandBellOn, TBeepKind::Warning);
}

void BadKeyBell() {
    Ring(History.BadKeyBellOn, TBeepKind::Simple);
}

THistoryList::THistoryList(uint8_t* buffer, int32_t size) : Buffer(buffer), Size(size) {
    // An entry that would run past the end (a damaged block) ends the list.
    int32_t pos = 0;
    // The bytes 3 U 1 2 2 R 5 0 give "U12" and "R5", with pos going from 0 to 4 to 7. An entry may
    // end exactly at Size, without a closing zero.
    while (pos < Size && Buffer[pos] != 0 && pos + 1 + Buffer[pos] <= Size) {
        items_.emplace_back(reinterpret_cast<const char*>(Buffer + pos + 1), Buffer[pos]);
        pos += 1 + Buffer[pos];
    }
    ResetCursor();
}

THistoryList::~THistoryList() {
    if (Size <= 0) return;
    int32_t pos = 0;
    for (const std::string& item : items_) {
        // Length byte, characters and still room for the closing zero.
        const int32_t length = int32_t(std::min<std::size_t>(item.size(), 255));
        // Items run from newest to oldest, so a full buffer loses the oldest. The break keeps pos
        // below Size, which leaves a byte for the closing zero. The length is one byte, hence the
        // cut at 255.
        if (pos + 1 + length + 1 > Size) break;
        Buffer[pos] = uint8_t(length);
        std::copy_n(item.begin(), length, Buffer + pos + 1);
        pos += 1 + length;
    }
    Buffer[pos] = 0;
}

void THistoryList::Remember(const std::string& text) {
    // An empty entry would be stored as length zero and end the list when it is read back.
    if (text.empty()) return;
    // Removing the old spelling first moves a repeated entry to the front: "r2" added to "U1",
    // "R2" gives "r2", "U1". Text must not be a reference got from Item, since the erase would
    // alter it.
    std::erase_if(items_, [&](const std::string& item) { return SameIgnoringCase(item, text); });
    items_.insert(items_.begin(), text);
}

bool THistoryList::Older(std::string& text) {
    // From -1 the first step gives the newest entry, index 0. At the oldest one the cursor and
    // text stay unchanged.
    if (Cursor >= Count() - 1) return false;
    text = items_[std::size_t(++Cursor)];
    return true;
}

bool THistoryList::Newer(std::string& text) {
    // Stepping past the newest entry returns to -1 and leaves text alone; EditLine then puts its
    // starting text back.
    if (Cursor < 1) {
        ResetCursor();
        return false;
    }
    text = items_[std::size_t(--Cursor)];
    return true;
}

namespace {

// A typed character as the set takes it: upper-cased and ',' as '.' when not a member.
bool Filter(uint8_t& ch, const TCharSet& set) {
    // The character is tried unchanged first, so a set that holds small letters or ',' keeps them.
    // With DimensionChars ',' becomes '.'. On false ch may already be altered, so callers must not
    // use it.
    if (set[ch]) return true;
    ch = uint8_t(std::toupper(ch));
    if (ch == ',') ch = '.';
    return set[ch];
}

// Edited is false while the line still holds a loaded text untouched. Caret stays between 0 and
// Line.size(), which the insert and erase calls rely on.
struct TLineEditor {
    std::string Line;
    std::size_t Caret = 0;
    bool Edited = false;

    void Load(const std::string& text, std::size_t maxLen) {
        Line = text.substr(0, maxLen);
        Caret = Line.size();
        Edited = false;
    }
    // The first character typed or pasted over an untouched text replaces it all. The caller's
    // loop sets Edited afterwards.
    void StartTyping() {
        if (Edited) return;
        Line.clear();
        Caret = 0;
    }
};

} // namespace

// Each pass draws the line, reads one key and applies it. Width limits typing and pasting, while
// maxLen limits loaded text and the result. The caller's text is changed only by Enter; every
// other way out leaves it alone with ok false.
void EditLine(uint16_t help, bool& ok, std::size_t maxLen, std::string& text, int width,
              const TCharSet& charSet, TInputPanel& panel) {
    TMacroSystem& macros = panel.Owner().Macros();
    TApplication& app = macros.App();
    const TPanelHooks& hooks = TextMsg.Hooks;
    const std::size_t limit = std::size_t(std::max(width, 0));
    const std::string start = text;
    TLineEditor ed;
    ed.Load(start, maxLen);
    // Any mode but tcPrevious resets insert or overwrite for each new line; tcPrevious keeps what
    // the Ins key last chose.
    if (History.TextCursorMode != tcPrevious) History.InsertMode = History.TextCursorMode;
    // Lives until the function returns, when its destructor rewrites the shared buffer, so the
    // Remember at the end is included.
    THistoryList history(History.HistoryBuffer.data(), int32_t(HistorySize));
    ok = false;
    bool caretShown = false;
    while (!TextMsg.ClosingAll) {
        if (const int column = panel.TakeClickedColumn(); column >= 0) {
            ed.Caret = std::min(std::size_t(column), ed.Line.size());
            // Marks the offered text as edited, so the next character goes in at the click instead
            // of replacing the line.
            ed.Edited = true;
        }
        panel.SetEntry(ed.Line, !ed.Edited, int(ed.Caret), caretShown);
        panel.SetMode(History.InsertMode ? "Insert" : "");
        const TKeyCode key = macros.ReadKey();
        // The panel, prompt and caret are asked for only here, so keys that arrive without a NoKey
        // between them are handled without these steps.
        if (key == NoKey) {
            panel.ShowDialog();
            CallHook(hooks.ShowPrompt, help);
            caretShown = true;
            continue;
        }
        bool loaded = false, leave = false;
        std::string entry;
        if (key < 256 && key >= 32 && key != 127) {
            uint8_t ch = uint8_t(key);
            if (!Filter(ch, charSet)) {
                BadKeyBell();
            } else {
                ed.StartTyping();
                // Overwriting works even in a full line, as the length stays the same; at the
                // line's end it becomes an insert. With width 3 and the caret at 1 in an edited
                // "ABC", X gives "AXC" when overwriting and a bell when inserting.
                if (!History.InsertMode && ed.Caret < ed.Line.size()) {
                    ed.Line[ed.Caret++] = char(ch);
                } else if (ed.Line.size() < limit) {
                    ed.Line.insert(ed.Caret++, 1, char(ch));
                } else {
                    BadKeyBell();
                }
            }
        } else {
            switch (key) {
            case ShiftBit | vkInsert: {
                std::string clip;
                if (!app.ClipboardText(clip)) {
                    BadKeyBell();
                    break;
                }
                std::string pasted;
                // A refused character becomes '_' where the set has it and is dropped otherwise:
                // "A|B" turns into "A_B" for CompNameChars, and "1x2" into "12" for
                // UnsignedIntChars.
                for (char c : clip.substr(0, limit)) {
                    uint8_t ch = uint8_t(c);
                    if (Filter(ch, charSet))
                        pasted += char(ch);
                    else if (charSet['_'])
                        pasted += '_';
                }
                ed.StartTyping();
                // Pasting inserts in both modes and pushes the tail out past the limit. With limit
                // 5 and the caret at 2 in an edited "ABCD", "XYZ" gives "ABXYZ" and caret 5.
                ed.Line.insert(ed.Caret, pasted);
                if (ed.Line.size() > limit) ed.Line.resize(limit);
                ed.Caret = std::min(ed.Caret + pasted.size(), limit);
                break;
            }
            case CtrlBit | vkBack:
            case CtrlBit | vkDelete:
            case CtrlBit | 'Y':
                ed.Line.clear();
                ed.Caret = 0;
                break;
            case CtrlBit | vkEnd:
            case CtrlBit | 'T': ed.Line.erase(ed.Caret); break;
            case CtrlHomeKey:
                // The flag is shared, so the other loops that test it end as well.
                TextMsg.ClosingAll = true;
                leave = true;
                break;
            case CtrlBit | vkInsert:
                if (!app.SetClipboardText(ed.Line)) BadKeyBell();
                break;
            case CtrlBit | 'R':
                ed.Load(start, maxLen);
                // The text counts as untouched again, so the next character replaces it.
                loaded = true;
                break;
            case AltBit | 'H': CallHook(hooks.ShowHelp, help); break;
            // Pausing needs a macro that plays or records and is not yet suspended. The suspension
            // is lifted when this line is finished.
            case WaitKey:
                // The user types this value by hand while the macro waits.
                if ((macros.Playing() || macros.Recording()) && !macros.Suspended())
                    macros.Suspend(true);
                else
                    BadKeyBell();
                break;
            case BackSpKey:
                if (ed.Caret == 0)
                    BadKeyBell();
                else
                    ed.Line.erase(--ed.Caret, 1);
                break;
            case EnterKey:
                // Typing is held to width, not maxLen, so the result is cut here.
                text = ed.Line.substr(0, maxLen);
                ok = true;
                leave = true;
                break;
            case EscKey: leave = true; break;
            case EndKey: ed.Caret = ed.Line.size(); break;
            case HomeKey: ed.Caret = 0; break;
            case LArrKey:
                if (ed.Caret == 0)
                    BadKeyBell();
                else
                    --ed.Caret;
                break;
            case RArrKey:
                if (ed.Caret >= ed.Line.size())
                    BadKeyBell();
                else
                    ++ed.Caret;
                break;
            case UArrKey:
            case WheelUpKey:
                // Up moves towards newer entries and, past the newest, back to the starting text.
                ed.Load(history.Newer(entry) ? entry : start, maxLen);
                loaded = true;
                break;
            case DArrKey:
            case WheelDownKey: {
                bool found = history.Older(entry);
                // Steps over an entry equal to the line on show, as when the offered text is also
                // the newest entry; otherwise the key would seem to do nothing.
                if (found && entry == ed.Line) found = history.Older(entry);
                if (found) {
                    ed.Load(entry, maxLen);
                } else if (key == DArrKey) {
                    BadKeyBell();
                }
                loaded = true; // nothing else changes when there is none
                break;
            }
            case InsKey: History.InsertMode = History.InsertMode ? 0 : 1; break;
            case DelKey:
                if (ed.Caret < ed.Line.size()) ed.Line.erase(ed.Caret, 1);
                break;
            default: BadKeyBell(); break;
            }
        }
        if (leave) break;
        // Keys that load no text, even a plain caret move, mark the line edited, so later typing
        // adds to the offered text. They also send the next Down back to the newest entry.
        if (!loaded) {
            ed.Edited = true;
            history.ResetCursor();
        }
    }
    panel.SetEntry(ed.Line, !ed.Edited, int(ed.Caret), false);
    CallHook(hooks.ClearPrompt);
    // Runs after a cancel too, so a suspension does not outlast this value; the argument tells
    // whether the user cancelled.
    if (macros.Suspended()) macros.ResumeAfterInput(!ok);
    if (ok) history.Remember(text);
}

// Alt+H and NoKey are handled here and the wait goes on; any other key but Ctrl+Home is returned
// to the caller.
TKeyCode WaitDialogKey(uint16_t help, TDialogPanel& panel) {
    TMacroSystem& macros = panel.Owner().Macros();
    TKeyCode key = EscKey;
    while (!TextMsg.ClosingAll) {
        key = macros.ReadKey();
        if (key == CtrlHomeKey) {
            TextMsg.ClosingAll = true;
        } else if (key == (AltBit | 'H')) {
            CallHook(TextMsg.Hooks.ShowHelp, help);
        } else if (key == NoKey) {
            panel.ShowDialog();
            CallHook(TextMsg.Hooks.ShowPrompt, help);
        } else {
            break;
        }
    }
    CallHook(TextMsg.Hooks.ClearPrompt);
    // When closing, the last key may be Ctrl+Home or NoKey, so Esc is returned in its place.
    return TextMsg.ClosingAll ? EscKey : key;
}

int WaitAnswer(uint16_t help, TAnswerSet answers, TDialogPanel& panel) {
    for (;;) {
        TKeyCode key = WaitDialogKey(help, panel);
        // Only character codes may go through toupper, which is undefined for larger key codes.
        if (key < 256) key = std::toupper(key);
        if (key == 'Y' || key == EnterKey) return anYes;
        if (key == 'N') return anNo;
        // All and Rename count only if the question offers them; otherwise their letters ring the
        // bell. Yes, No and Esc are accepted whatever answers holds, so the Esc returned on
        // closing ends this loop as a cancel.
        if (key == 'A' && (answers & AnswerBit(anAll))) return anAll;
        if (key == 'R' && (answers & AnswerBit(anRename))) return anRename;
        if (key == EscKey) return anCancel;
        BadKeyBell();
    }
}

} // namespace pcb
