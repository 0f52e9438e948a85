/*
 * Checks and corrects numbers, dimensions and component names typed into an input panel.
 * TValidator::Init shows the panel and edits one text repeatedly until Valid accepts it or the
 * edit is abandoned. Valid may rewrite that text, so a rejected entry can come back limited or
 * replaced by a proposal. The numeric kinds go through InitWith, which edits a private text and
 * hands the number back on success, while the name kinds edit the caller's string directly.
 */
#include "board/base/IntMath.h"
#include "board/store/Dimens.h"
#include "shell/panels/History.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pcb {

namespace {

constexpr uint16_t DimensionHelp = 45;
constexpr uint16_t CompNameHelp = 79;
constexpr uint16_t ReplaceCompHelp = 80;
constexpr uint16_t NameSyntaxHelp = 660;
constexpr uint16_t DuplicateNameHelp = 661;
constexpr int IntWidth = 6, DimWidth = 7, RelDimWidth = 8;
constexpr std::size_t MaxNumberText = 255;
const char* const CompNamePrompt = " Enter component name: ";

// Far outside every 32-bit range, so a clamp catches it; never wraps.
constexpr int64_t Huge = int64_t(1) << 40;

// Takes one optional sign and then digits alone; an empty text, a lone sign or a second sign fails
// and leaves value untouched.
bool ParseInteger(std::string_view s, int64_t& value) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        // Limiting after each digit keeps v at most 2^40, so the next v * 10 + 9 still fits in 64
        // bits however long the text is.
        v = std::min(v * 10 + (c - '0'), Huge);
    }
    value = negative ? -v : v;
    return true;
}

bool ParseMillimetres(std::string_view s, int64_t& value) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // from_chars reads a minus itself, so a second sign, as in "--2.5", has to be refused here.
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    double mm = 0;
    const auto [end, error] =
        std::from_chars(s.data(), s.data() + s.size(), mm, std::chars_format::fixed);
    if (error != std::errc() || end != s.data() + s.size()) return false;
    const double units = std::round(mm / MMPerUnit());
    // Converting a double beyond the int64_t range is undefined, so the limit is applied before
    // the cast.
    value = units >= double(Huge) ? Huge : int64_t(units);
    if (negative) value = -value;
    return true;
}

} // namespace

void TValidator::Init(const std::string& prompt, uint16_t help, const TCharSet& charSet, int width,
                      std::string& text, std::size_t maxLen, bool& ok) {
    ok = false;
    if (!TextMsg.Form) return;
    Text = &text;
    TInputPanel panel(*TextMsg.Form);
    panel.CreatePanel(clInputPrompt, prompt, width);
    // A false ok from EditLine ends the loop without calling Valid; a refused entry is edited
    // again from whatever Valid left in text.
    do {
        EditLine(help, ok, maxLen, text, width, charSet, panel);
    } while (ok && !Valid());
}

bool TIntValidator::Parse(const std::string& text, int64_t& value) const {
    std::string s;
    TrimBlanks(text, s);
    // The point alone picks the unit: "25" is 25 board units, "25.0" is 25 millimetres.
    if (s.find('.') == std::string::npos) return ParseInteger(s, value);
    return ParseMillimetres(s, value);
}

// Stores the limited value and writes it back to the text before judging it: with a range of 0 to
// 100, 250 becomes 100, the bell rings and the panel reopens on 100.
bool TIntValidator::Check(int64_t value) {
    Value = int32_t(std::clamp<int64_t>(value, Min, Max));
    Format(*Text);
    if (Value == value) return true;
    InfoBell();
    return false;
}

bool TIntValidator::Valid() {
    int64_t value;
    if (!Parse(*Text, value)) {
        InfoBell();
        return false;
    }
    return Check(value);
}

void TIntValidator::Format(std::string& s) {
    s = std::to_string(Value);
}

void TIntValidator::InitWith(const std::string& prompt, uint16_t help, const TCharSet& charSet,
                             int width, int32_t min, int32_t max, int32_t& value, bool& ok) {
    // Valid reads these fields, so they are set before the panel runs; the caller's value is
    // written only after an accepted entry.
    Min = min;
    Max = max;
    Value = value;
    std::string text;
    Text = &text;
    Format(text);
    TValidator::Init(prompt, help, charSet, width, text, MaxNumberText, ok);
    if (ok) value = Value;
}

void TIntValidator::Init(const std::string& prompt, uint16_t help, int32_t min, int32_t max,
                         int32_t& value, bool& ok) {
    InitWith(prompt, help, min >= 0 ? UnsignedIntChars : SignedIntChars, IntWidth, min, max, value,
             ok);
}

void TDimValidator::Format(std::string& s) {
    if (History.DimensionsShown)
        FormatMM6(Value, s);
    else
        TIntValidator::Format(s);
}

void TDimValidator::Init(const std::string& prompt, int32_t min, int32_t max, int32_t& value,
                         bool& ok) {
    InitWith(prompt, DimensionHelp, DimensionChars, DimWidth, min, max, value, ok);
}

bool TRelDimValidator::Valid() {
    int64_t value;
    if (!Parse(*Text, value)) {
        InfoBell();
        return false;
    }
    // A sign anywhere makes the entry an offset from Value. With Value 90 and Max 100, "+20" gives
    // 110, which Check cuts to 100; a following "-5" counts from 100 and gives 95.
    if (Text->find_first_of("+-") != std::string::npos) value += Value;
    return Check(value);
}

void TRelDimValidator::Init(const std::string& prompt, int32_t min, int32_t max, int32_t& value,
                            bool& ok) {
    InitWith(prompt, DimensionHelp, DimensionChars, RelDimWidth, min, max, value, ok);
}

bool TCompNameValidator::Valid() {
    std::string name;
    TrimBlanks(*Text, name);
    *Text = name;
    if (name.empty()) {
        ShowError("Improper component name syntax", NameSyntaxHelp);
        return false;
    }
    if (!store_.NameExists(name)) return true;
    ShowError("Duplicate component name", DuplicateNameHelp);
    store_.UniqueName(name, 1, *Text);
    return false;
}

void TCompNameValidator::Init(std::string& name, bool& ok, bool propose) {
    if (propose) store_.UniqueName(History.LastCompName, 1, name);
    TCharSet chars;
    NameCharSet(CompNameChars, chars);
    TValidator::Init(CompNamePrompt, CompNameHelp, chars, int(MaxCompNameLength), name,
                     MaxCompNameLength, ok);
    if (ok) History.LastCompName = name;
}

bool TNewCompNameValidator::Valid() {
    std::string name;
    TrimBlanks(*Text, name);
    *Text = name;
    // Cleared on every attempt, so 0 stands for a name that replaces nothing.
    component_ = 0;
    if (name.empty()) {
        ShowError("Improper component name syntax", NameSyntaxHelp);
        return false;
    }
    if (!store_.NameExists(name)) return true;
    switch (
        AskYesNoCancel(" Component " + name + " already exists ", " Replace? ", ReplaceCompHelp)) {
    // Yes accepts the name and remembers the component to replace; No proposes another name, and
    // any other answer reopens the panel on the same one.
    case anYes: component_ = store_.NameAt(store_.FindName(name)); return true;
    case anNo: store_.UniqueName(name, 1, *Text); return false;
    default: return false;
    }
}

void TNewCompNameValidator::Init(std::string& name, bool& ok, int32_t& component) {
    int32_t comp = 0;
    if (const int32_t handle = cursor_.ElementUnderCursor()) {
        int32_t index;
        if (store_.Elem(handle)->Type() == etComponent)
            comp = handle;
        else
            store_.FindOwner(handle, comp, index);
    }
    TBox body;
    if (comp) store_.BodyBounds(*store_.Elem(comp), body);
    // Over a component's body its own name is offered, which can lead to the replace question in
    // Valid; elsewhere a new name is proposed.
    if (comp && PtInBox(cursor_.CursorPoint(), body))
        store_.GetName(*store_.Elem(comp), name);
    else
        store_.UniqueName(History.LastCompName, 1, name);
    TCharSet chars;
    NameCharSet(CompNameChars, chars);
    TValidator::Init(CompNamePrompt, CompNameHelp, chars, int(MaxCompNameLength), name,
                     MaxCompNameLength, ok);
    if (ok) {
        History.LastCompName = name;
        component = component_;
    }
}

} // namespace pcb
