/*
 * Gives menu rows their values: picks from a '|'-separated list, whole numbers, millimetre
 * dimensions, strings and colours. The base rows hold the shared stepping, range and text logic
 * and reach storage through GetValue and SetValue, which derived rows override for settings kept
 * elsewhere. Typed entry passes through EnterMenuValue, then for numbers through ParseDimension
 * and a range check before it is stored. Stepping goes through ChangeTo, which also calls Changed,
 * while Execute stores directly and reports through its return value.
 */
#include "board/base/IntMath.h"
#include "board/store/Dimens.h"
#include "shell/panels/MenuSyst.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace pcb {

namespace {

constexpr std::size_t MaxValueText = 255;
// Character cells added to the value width of a colour row, as the panel draws the swatch inside
// that width.
constexpr int SwatchRoom = 3;
const char* const EnterValuePrompt = " Enter new value: ";

// N bars give N + 1 pieces, empty ones included, so the result has at least one element: "A||B"
// gives "A", "" and "B". The pieces are views into the argument, which must outlive them.
std::vector<std::string_view> SplitChoices(std::string_view choices) {
    std::vector<std::string_view> out;
    for (std::size_t from = 0;;) {
        const std::size_t bar = choices.find('|', from);
        out.push_back(choices.substr(from, bar == std::string_view::npos ? bar : bar - from));
        if (bar == std::string_view::npos) return out;
        from = bar + 1;
    }
}

// A '>' only marks a hot letter, so it must count neither in the measured width nor in the value
// shown.
std::string WithoutMarks(std::string_view choice) {
    std::string s(choice);
    std::erase(s, '>');
    return s;
}

// The board-unit reading of a dimension: TIntValidator's own, so both agree on every text.
class TDimensionParser : public TIntValidator {
public:
    using TIntValidator::Parse;
};

// Reads the hexadecimal digits after the first '='. With no '=' or no readable digits the value
// stays 0, which is black; anything above 24 bits is masked off.
TColor ColorOfText(const std::string& text) {
    const std::size_t eq = text.find('=');
    unsigned value = 0;
    if (eq != std::string::npos)
        std::from_chars(text.data() + eq + 1, text.data() + text.size(), value, 16);
    return TColor(value & 0xFFFFFF);
}

// Keeps the part before '=' and replaces the rest with six digits: "A=123456" and colour 0xFF give
// "A=0000FF". Text without '=' is kept whole as the key. The final resize only shortens.
std::string TextOfColor(const std::string& old, TColor color) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", unsigned(color & 0xFFFFFF));
    std::string text = old.substr(0, old.find('=')) + "=" + hex;
    text.resize(std::min(text.size(), std::size_t(CustomColorTextLength)));
    return text;
}

} // namespace

// The validator works on a copy, so the caller's text changes only when ok comes back true.
bool EnterMenuValue(TMenuEntry& item, const TCharSet& charSet, int width, std::size_t maxLen,
                    std::string& text) {
    std::string entry = text;
    bool ok = false;
    TValidator validator;
    validator.Init(EnterValuePrompt, item.Help, charSet, width, entry, maxLen, ok);
    if (ok) text = entry;
    return ok;
}

void FormatDimensionMM(int32_t value, std::string& text) {
    FormatMM(value, text);
}

// The flag is the reverse of Parse's result, and callers must look at it before they use value.
void ParseDimension(const std::string& text, int64_t& value, bool& error) {
    TDimensionParser parser;
    error = !parser.Parse(text, value);
}

void ClampSetting(TIntSetting& setting) {
    *setting.Var = Limit(*setting.Var, setting.Min, setting.Max);
}

// Narrowing to a byte keeps the limited value only if Min and Max lie within 0 to 255.
void ClampSetting(TByteSetting& setting) {
    *setting.Var = uint8_t(Limit(*setting.Var, setting.Min, setting.Max));
}

TMenuChoice::TMenuChoice(std::string_view caption, uint16_t help, uint8_t& var,
                         std::string_view choices, TMenuEntry* next)
    : TMenuChoice(caption, help, choices, next) {
    var_ = &var;
}

// Leaves var_ unbound, so a class that builds on this constructor has to override GetValue and
// SetValue, as TRangeChoice and TCountedChoice do. ChoiceWidth becomes the longest choice without
// its marks.
TMenuChoice::TMenuChoice(std::string_view caption, uint16_t help, std::string_view choices,
                         TMenuEntry* next)
    : TMenuEntry(caption, help, next), Choices(choices), ChoiceWidth(0) {
    for (std::string_view choice : SplitChoices(choices))
        ChoiceWidth = uint8_t(std::max<std::size_t>(ChoiceWidth, WithoutMarks(choice).size()));
}

// The number of bars is also the index of the last choice: "A|B|C" has two bars and indices 0 to
// 2.
int32_t TMenuChoice::MaxIndex() {
    return int32_t(std::count(Choices.begin(), Choices.end(), '|'));
}

int32_t TMenuChoice::GetValue() {
    return *var_;
}

void TMenuChoice::SetValue(int32_t value) {
    *var_ = uint8_t(value);
}

// A stored value outside the list is read as the nearest valid index, so drawing and stepping
// still work. The inner max covers a derived MaxIndex that is negative.
int32_t TMenuChoice::ChoiceIndex() {
    return Limit(GetValue(), 0, std::max(MaxIndex(), 0));
}

int TMenuChoice::ValueWidth() {
    return ChoiceWidth + 2;
}

std::string TMenuChoice::ValueText() {
    const std::vector<std::string_view> choices = SplitChoices(Choices);
    // A derived MaxIndex may exceed the number of choices in the text, so the index is limited
    // again before it is used on the vector.
    const int32_t index = std::min(ChoiceIndex(), int32_t(choices.size()) - 1);
    return " " + WithoutMarks(choices[std::size_t(index)]) + " ";
}

// Below the threshold a choice advances and wraps: with three choices, index 2 becomes (2 + 1) % 3
// = 0. From the threshold up, a list opens and the value changes only if a row was chosen.
bool TMenuChoice::Execute() {
    const int32_t count = std::max(MaxIndex(), 0) + 1;
    bool result;
    if (count < MenuSyst.ChoiceThreshold.Value) {
        SetValue((ChoiceIndex() + 1) % count);
        result = true;
    } else {
        // Each row keeps its '>' mark, so each choice keeps its hot letter.
        const std::string copy(Choices);
        std::vector<std::string_view> rows = SplitChoices(copy);
        // Drops the choices beyond a derived MaxIndex; min keeps resize from adding empty rows
        // when the text has fewer choices than count.
        rows.resize(std::min(rows.size(), std::size_t(count)));
        TMenuEntry* first = nullptr;
        // Each row takes its successor in the constructor, so building from the last choice to the
        // first leaves the chain in the original order.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            first = new TMenuEntry(*row, Help, first);
        TListMenu list(CaptionText, Help, NoMenuAction, first, nullptr);
        int32_t index = std::min(ChoiceIndex(), int32_t(rows.size()) - 1);
        list.Choose(index, result);
        if (result) SetValue(index);
    }
    Highlight(true);
    return result;
}

// The value is stored first, so Changed runs with the new one in place.
void TMenuChoice::ChangeTo(int32_t value) {
    SetValue(value);
    Changed();
}

void TMenuChoice::SetMax() {
    ChangeTo(std::max(MaxIndex(), 0));
}

void TMenuChoice::SetMin() {
    ChangeTo(0);
}

// Stops at the last choice where Execute would wrap, and does not call Changed there. Stepping
// starts from the limited index, so an out-of-range value is first brought to the nearest choice.
void TMenuChoice::Increment() {
    if (const int32_t v = ChoiceIndex(); v < MaxIndex()) ChangeTo(v + 1);
}

void TMenuChoice::Decrement() {
    if (const int32_t v = ChoiceIndex(); v > 0) ChangeTo(v - 1);
}

TRangeChoice::TRangeChoice(std::string_view caption, uint16_t help, TRangeChoiceVar& var,
                           std::string_view choices, TMenuEntry* next)
    : TMenuChoice(caption, help, choices, next), var_(var) {}

// The variable holds the index plus Base: with Base 2 and Max 5 the indices run from 0 to 3, and a
// stored 4 is index 2. SetValue must add the same Base back.
int32_t TRangeChoice::GetValue() {
    return int32_t(*var_.Var) - var_.Base;
}

void TRangeChoice::SetValue(int32_t value) {
    *var_.Var = uint8_t(value + var_.Base);
}

int32_t TRangeChoice::MaxIndex() {
    return var_.Max - var_.Base;
}

TCountedChoice::TCountedChoice(std::string_view caption, uint16_t help, TCountedChoiceVar& var,
                               std::string_view choices, TMenuEntry* next)
    : TMenuChoice(caption, help, choices, next), var_(var) {}

int32_t TCountedChoice::GetValue() {
    return var_.Value;
}

void TCountedChoice::SetValue(int32_t value) {
    var_.Value = uint8_t(value);
}

// The limit comes from the setting and not from the bars, so a row can offer fewer choices than
// its text lists.
int32_t TCountedChoice::MaxIndex() {
    return var_.MaxIndex;
}

TMenuNumber::TMenuNumber(std::string_view caption, uint16_t help, TIntSetting& setting,
                         TMenuEntry* next)
    : TMenuEntry(caption, help, next), Setting(setting) {}

TMenuNumber::TMenuNumber(std::string_view caption, uint16_t help, TSettingRange& setting,
                         TMenuEntry* next)
    : TMenuEntry(caption, help, next), Setting(setting) {}

// This cast is valid only for rows built from a TIntSetting. Classes that use the TSettingRange
// constructor keep their value elsewhere and must override both accessors.
int32_t TMenuNumber::GetValue() {
    return *static_cast<TIntSetting&>(Setting).Var;
}

void TMenuNumber::SetValue(int32_t value) {
    *static_cast<TIntSetting&>(Setting).Var = value;
}

// Either limit can be the longer text, because of a minus sign. From -50 to 1000 the longest has
// four characters, and the two spaces around it make 6.
int TMenuNumber::ValueWidth() {
    return int(std::max(std::to_string(Setting.Min).size(), std::to_string(Setting.Max).size())) +
           2;
}

std::string TMenuNumber::ValueText() {
    return " " + std::to_string(GetValue()) + " ";
}

// The result says whether the entry was accepted in the prompt, not whether a value was stored:
// text that cannot be read sounds the bell, keeps the old value and still returns true.
bool TMenuNumber::EnterValue(const TCharSet& charSet, std::string text, bool dimension) {
    const bool accepted = EnterMenuValue(*this, charSet, ValueWidth() - 2, MaxValueText, text);
    if (accepted) {
        int64_t value = 0;
        bool error;
        ParseDimension(text, value, error);
        // The parser is shared with dimensions, so a row for whole numbers has to turn down a
        // decimal point itself.
        if (!dimension && text.find('.') != std::string::npos) error = true;
        if (error) {
            InfoBell();
        } else {
            // The comparison is made in 64 bits, before narrowing, so a huge entry cannot wrap
            // into the range. With Max 100, typing 250 sounds the bell and stores 100.
            if (value < Setting.Min || value > Setting.Max) {
                InfoBell();
                value = std::clamp<int64_t>(value, Setting.Min, Setting.Max);
            }
            SetValue(int32_t(value));
        }
    }
    Highlight(true);
    return accepted;
}

bool TMenuNumber::Execute() {
    return EnterValue(SignedIntChars, std::to_string(GetValue()), false);
}

void TMenuNumber::ChangeTo(int32_t value) {
    SetValue(value);
    Changed();
}

void TMenuNumber::SetMax() {
    ChangeTo(Setting.Max);
}

void TMenuNumber::SetMin() {
    ChangeTo(Setting.Min);
}

void TMenuNumber::Increment() {
    if (const int32_t v = GetValue(); v < Setting.Max) ChangeTo(v + 1);
}

void TMenuNumber::Decrement() {
    if (const int32_t v = GetValue(); v > Setting.Min) ChangeTo(v - 1);
}

TInlineNumber::TInlineNumber(std::string_view caption, uint16_t help, TInlineSetting& setting,
                             TMenuEntry* next)
    : TMenuNumber(caption, help, static_cast<TSettingRange&>(setting), next) {}

int32_t TInlineNumber::GetValue() {
    return static_cast<TInlineSetting&>(Setting).Value;
}

void TInlineNumber::SetValue(int32_t value) {
    static_cast<TInlineSetting&>(Setting).Value = value;
}

TByteNumber::TByteNumber(std::string_view caption, uint16_t help, TByteSetting& setting,
                         TMenuEntry* next)
    : TMenuNumber(caption, help, static_cast<TSettingRange&>(setting), next) {}

int32_t TByteNumber::GetValue() {
    return *static_cast<TByteSetting&>(Setting).Var;
}

// A byte holds 0 to 255, so the limits of the setting must lie in that range.
void TByteNumber::SetValue(int32_t value) {
    *static_cast<TByteSetting&>(Setting).Var = uint8_t(value);
}

bool TMenuCounter::Enabled() {
    return false;
}

// The order is plain disabled, plain enabled, highlighted disabled, highlighted enabled. Both
// halves of each pair are equal, so this permanently disabled row does not look disabled.
void TMenuCounter::GetColors(TMenuColors& colors) {
    const TColorPair plain{clMenuValue, clMenu}, highlighted{clMenuText, clHighlight};
    colors = {plain, plain, highlighted, highlighted};
}

std::string TMenuFloat::ValueText() {
    if (!History.DimensionsShown) return TMenuNumber::ValueText();
    std::string mm;
    FormatDimensionMM(GetValue(), mm);
    return " " + mm + " ";
}

// Measures the limits in both notations and takes the wider, so the row has room whether or not
// DimensionsShown is set.
int TMenuFloat::ValueWidth() {
    std::string low, high;
    FormatDimensionMM(Setting.Min, low);
    FormatDimensionMM(Setting.Max, high);
    return std::max(int(std::max(low.size(), high.size())) + 2, TMenuNumber::ValueWidth());
}

// Editing starts from the notation on show, and the last argument lets a decimal point through.
bool TMenuFloat::Execute() {
    std::string text = std::to_string(GetValue());
    if (History.DimensionsShown) FormatDimensionMM(GetValue(), text);
    return EnterValue(DimensionChars, text, true);
}

// Keeps pointers to var and charSet, so both must outlive the row.
TMenuString::TMenuString(std::string_view caption, uint16_t help, std::string& var, uint8_t width,
                         const TCharSet& charSet, TMenuEntry* next)
    : TMenuEntry(caption, help, next), Var(&var), FieldWidth(width), CharSet(&charSet) {}

bool TMenuString::Execute() {
    const bool accepted = EnterMenuValue(*this, *CharSet, FieldWidth, MaxValueText, *Var);
    Highlight(true);
    return accepted;
}

int TMenuString::ValueWidth() {
    return FieldWidth + 2;
}

std::string TMenuString::ValueText() {
    return " " + *Var + " ";
}

TMenuColor::TMenuColor(std::string_view caption, uint16_t help, TColor& colorVar, TMenuEntry* next)
    : TMenuCommand(caption, help, nullptr, next), ColorVar(&colorVar) {}

int TMenuColor::ValueWidth() {
    return TMenuEntry::ValueWidth() + SwatchRoom;
}

int64_t TMenuColor::Color() {
    return *ColorVar;
}

// Hook for derived rows, called once the new colour is stored and the menus are refreshed.
void TMenuColor::AfterChange() {}

// Returns false on every path, even after a new colour was picked, so the result does not tell
// whether anything changed.
bool TMenuColor::Execute() {
    if (!MenuSyst.Dialogs) return false;
    std::array<TColor, CustomColorCount> custom;
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = ColorOfText(MenuSyst.CustomColors[i]);
    // The dialog gets a copy, so the variable stays as it was unless the dialog returns true.
    TColor color = *ColorVar;
    if (MenuSyst.Dialogs->RunColorDialog(color, Help, custom)) {
        *ColorVar = color;
        RefreshMenus();
        AfterChange();
    }
    // Colours the user defined in the dialog are there the next time it opens.
    for (std::size_t i = 0; i < custom.size(); ++i)
        MenuSyst.CustomColors[i] = TextOfColor(MenuSyst.CustomColors[i], custom[i]);
    return false;
}

} // namespace pcb
