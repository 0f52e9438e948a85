/*
 * Drives menu items that carry a value, along with list and text windows, through the menu code
 * itself. Keys are queued first and then consumed by Execute, either of the item alone or of a
 * one-item menu built by InMenu. The tests then compare the bound variable, the value text, the
 * bells and the result, which tells whether something counted as executed. MenuSyst, MetricGrid
 * and History are shared settings that decide how an item behaves, so they are set before the item
 * runs.
 */
#include "board/store/Dimens.h"
#include "shell/draw/ScrGraph.h"
#include "tests/support/shell/MenuFixture.h"

namespace pcb::test {
namespace {

class MenuItemsTest : public MenuTest {
protected:
    // Runs Item in a menu of its own with Keys queued; the menu's result.
    bool InMenu(TMenuEntry* item, std::initializer_list<TKeyCode> keys) {
        // The menu takes the item as its only entry, so callers pass a fresh one for each run. The
        // keys have to end with EscKey, since changing a value leaves this menu open.
        TSubMenu menu("Values", 1, NoMenuAction, item, nullptr);
        Push(keys);
        return menu.Execute();
    }
};

TEST_F(MenuItemsTest, ChoicesToggleBelowTheThresholdAndPopUpAListFromIt) {
    uint8_t hints = 0;
    // A '>' marks the letter behind it as hot, so "O>ff" answers to F and leaves O to "On".
    TMenuChoice onOff(">Hints", 7, hints, "O>ff|>On", nullptr);
    EXPECT_EQ(onOff.ValueText(), " Off ");
    // The longest text, "Off", with a blank on either side.
    EXPECT_EQ(onOff.ValueWidth(), 3 + 2);
    EXPECT_EQ(onOff.MaxIndex(), 1);
    // Two choices are below the default threshold, so Execute steps to the other one without
    // reading a key.
    EXPECT_TRUE(onOff.Execute());
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(onOff.ValueText(), " On ");
    EXPECT_TRUE(onOff.Execute());
    EXPECT_EQ(hints, 0);

    // At the threshold of 2 the two choices become a list: a hot letter chooses its row,
    // Esc chooses nothing, and the list starts on the current value.
    MenuSyst.ChoiceThreshold.Value = 2;
    Push({'o'});
    EXPECT_TRUE(onOff.Execute());
    EXPECT_EQ(hints, 1);
    Push({EscKey});
    EXPECT_FALSE(onOff.Execute());
    EXPECT_EQ(hints, 1);
    // The list starts on "On", row 1, so one step up reaches row 0.
    Push({UArrKey, EnterKey});
    EXPECT_TRUE(onOff.Execute());
    EXPECT_EQ(hints, 0);
    Push({EndKey, EnterKey});
    EXPECT_TRUE(onOff.Execute());
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
}

TEST_F(MenuItemsTest, ThreeChoicesCycleAndTheValueKeysStopAtTheEnds) {
    // A threshold above the three choices makes Enter step through them in place: from 1 to 2,
    // then round to 0.
    MenuSyst.ChoiceThreshold.Value = 4;
    uint8_t v = 1;
    EXPECT_TRUE(InMenu(new TMenuChoice(">Mode", 2, v, ">Lines|>Dots|>Cross", nullptr),
                       {EnterKey, EnterKey, EscKey}));
    EXPECT_EQ(v, 0);
    // Ctrl+Down on the last choice does nothing and counts as nothing.
    v = 2;
    EXPECT_FALSE(InMenu(new TMenuChoice(">Mode", 2, v, ">Lines|>Dots|>Cross", nullptr),
                        {CtrlWheelDownKey, 0x228, EscKey}));
    EXPECT_EQ(v, 2);
    struct Case {
        TKeyCode key;
        uint8_t from, to;
    };
    // 0x226 and 0x228 step one choice down or up and stop at the ends, where Enter would go round;
    // 0x222 and 0x221 jump to the last and the first choice.
    const Case cases[] = {
        {0x226, 2, 1}, {0x226, 0, 0}, {0x228, 0, 1}, {0x222, 0, 2}, {0x221, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.key << " from " << int(c.from));
        v = c.from;
        const bool executed =
            InMenu(new TMenuChoice(">Mode", 2, v, ">Lines|>Dots|>Cross", nullptr), {c.key, EscKey});
        EXPECT_EQ(v, c.to);
        // A jump counts as executed whatever the value was, a step only if the value moved. The
        // row with 0x226 from 0 is thus the one that expects false.
        EXPECT_EQ(executed, c.key == 0x222 || c.key == 0x221 || c.from != c.to);
    }
}

TEST_F(MenuItemsTest, AStoredChoiceOutsideItsRangeShowsTheNearestChoice) {
    uint8_t v = 7;
    TMenuChoice choice(">Mode", 2, v, ">Lines|>Dots|>Cross", nullptr);
    EXPECT_EQ(choice.ValueText(), " Cross ");
    // The step starts from the choice shown, 2, and not from the stored 7, which would give 6.
    choice.Decrement();
    EXPECT_EQ(v, 1);
    // Three choices reach the default threshold: the list starts on the nearest choice.
    v = 9;
    Push({EnterKey});
    EXPECT_TRUE(choice.Execute());
    EXPECT_EQ(v, 2);

    // A range choice stores Base + index; a byte below Base shows the first choice.
    uint8_t layer = 11;
    // The first two numbers are the lowest and highest stored byte, so 11 is index 11 - 10 = 1 and
    // the highest index is 12 - 10 = 2.
    TRangeChoiceVar range{10, 12, &layer};
    TRangeChoice ranged(">Side", 3, range, "A|B|Inner", nullptr);
    EXPECT_EQ(ranged.GetValue(), 1);
    EXPECT_EQ(ranged.ValueText(), " B ");
    EXPECT_EQ(ranged.MaxIndex(), 2);
    layer = 3;
    EXPECT_EQ(ranged.ValueText(), " A ");
    // The stored 3 counts as index 0; one step up gives index 1, stored as 10 + 1.
    ranged.Increment();
    EXPECT_EQ(layer, 11);

    // A counted choice whose count outruns its texts shows the last text.
    TCountedChoiceVar counted{5, 4};
    TCountedChoice many(">Pass", 4, counted, "One|Two", nullptr);
    EXPECT_EQ(many.MaxIndex(), 5);
    EXPECT_EQ(many.ValueText(), " Two ");
    // Six choices would open a list at the default threshold. With 10 Execute steps in place, from
    // 4 to 5, although neither index has a text of its own.
    MenuSyst.ChoiceThreshold.Value = 10;
    EXPECT_TRUE(many.Execute());
    EXPECT_EQ(counted.Value, 5);
}

TEST_F(MenuItemsTest, NumbersParseClampAndRing) {
    int32_t value = 50;
    TIntSetting setting{{10, 90}, &value};
    TMenuNumber number(">Count", 5, setting, nullptr);
    EXPECT_EQ(number.ValueWidth(), 4);
    EXPECT_EQ(number.ValueText(), " 50 ");
    struct Case {
        TIntSetting* setting;
        const char* typed;
        int32_t value;
        int bells;
    };
    // The entry is as wide as the longer end of the range.
    int32_t wide = 50;
    TIntSetting big{{-1000000000, 2000000000}, &wide};
    TMenuNumber large(">Large", 5, big, nullptr);
    // A number outside the range is stored as the nearer end and rings; an empty or unreadable
    // entry keeps the 50 and rings too. "-5" is a readable number below 10, hence 10, while "+-"
    // is none. "99999999999" does not fit in 32 bits and must still end at 2000000000 instead of
    // wrapping. Texts longer than two characters use the big setting, because the entry of the
    // small one is only as wide as "90".
    const Case cases[] = {
        {&setting, "42", 42, 0},
        {&setting, "95", 90, 1},
        {&setting, "+-", 50, 1},
        {&setting, "-5", 10, 1},
        {&setting, "7", 10, 1},
        {&setting, "", 50, 1},
        {&big, " 33 ", 33, 0},
        {&big, "+20", 20, 0},
        {&big, "99999999999", 2000000000, 1},
        {&big, "-9999999999", -1000000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        *c.setting->Var = 50;
        app.Beeps.clear();
        // This matters most for the "" case: with the proposed 50 left in place, Enter would
        // accept it without a bell.
        Push({CtrlBit | 'Y'}); // clears the proposal
        Type(c.typed);
        Push({EnterKey});
        // A clamped or rejected entry still counts as executed; the bell alone tells it from a
        // good one.
        EXPECT_TRUE((c.setting == &setting ? number : large).Execute());
        EXPECT_EQ(*c.setting->Var, c.value);
        EXPECT_EQ(Bells(TBeepKind::Information), c.bells);
    }
    Push({'7', EscKey});
    EXPECT_FALSE(number.Execute());
    EXPECT_EQ(value, 50);

    // Inline and byte records, and the clamp of a pointer record.
    TInlineSetting inlined{{2, 99}, 3};
    TInlineNumber threshold(">Threshold", 6, inlined, nullptr);
    // The first digit typed replaces the proposed 3, so the entry reads 12 and not 312.
    Push({'1', '2', EnterKey});
    threshold.Execute();
    EXPECT_EQ(inlined.Value, 12);
    uint8_t b = 200;
    TByteSetting bytes{{0, 255}, &b};
    TByteNumber byte(">Byte", 7, bytes, nullptr);
    byte.SetMax();
    EXPECT_EQ(b, 255);
    value = 1000;
    ClampSetting(setting);
    EXPECT_EQ(value, 90);
    b = 200;
    TByteSetting low{{0, 100}, &b};
    ClampSetting(low);
    EXPECT_EQ(b, 100);
}

TEST_F(MenuItemsTest, NumberValueKeys) {
    int32_t value = 89;
    TIntSetting setting{{10, 90}, &value};
    // The first key reaches 90 and the second finds the end of the range; one change is enough for
    // the menu to return true.
    EXPECT_TRUE(InMenu(new TMenuNumber(">N", 1, setting, nullptr), {0x228, 0x228, EscKey}));
    EXPECT_EQ(value, 90);
    EXPECT_TRUE(InMenu(new TMenuNumber(">N", 1, setting, nullptr), {0x221, EscKey}));
    EXPECT_EQ(value, 10);
    // The value already stands at the lower end, so nothing changes and nothing counts.
    EXPECT_FALSE(InMenu(new TMenuNumber(">N", 1, setting, nullptr), {0x226, EscKey}));
    EXPECT_EQ(value, 10);
}

TEST_F(MenuItemsTest, DimensionsOnAMilAndAMetricBoard) {
    int32_t value = 100;
    TIntSetting setting{{0, 32000}, &value};
    TMenuFloat width(">Width", 8, setting, nullptr);
    struct Case {
        uint8_t metric;
        const char* typed;
        int32_t value;
        const char* shown;
    };
    // Without a decimal point the entry is in board units, with one it is in millimetres. A unit
    // is 0.0254 mm on the mil board and 0.025 mm on the metric one: "12.0" is 12 / 0.0254 = 472.4
    // units on the first, stored as 472 and shown as 11.989, but exactly 12 * 40 = 480 on the
    // second. "999." would be 39960 units and is clamped to 32000.
    const Case cases[] = {
        {0, "12", 12, " 0.305 "},        {0, "12.0", 472, " 11.989 "}, {0, "0.0254", 1, " 0.025 "},
        {1, "12", 12, " 0.300 "},        {1, "12.0", 480, " 12.000 "}, {1, "1.0", 40, " 1.000 "},
        {1, "999.", 32000, " 800.000 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.metric) << " " << c.typed);
        MetricGrid = c.metric;
        value = 100;
        Push({CtrlBit | 'Y'});
        Type(c.typed);
        Push({EnterKey});
        EXPECT_TRUE(width.Execute());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(width.ValueText(), c.shown);
    }
    MetricGrid = 0;
    // The width holds the millimetres of both ends and the integers.
    EXPECT_EQ(width.ValueWidth(), 7 + 2);
    // The value is still the 32000 of the last case; with dimensions switched off it shows as the
    // bare integer.
    History.DimensionsShown = 0;
    EXPECT_EQ(width.ValueText(), " 32000 ");

    int64_t parsed;
    bool error;
    // A second decimal point is an error, whereas blanks around a number are not.
    ParseDimension("1.2.3", parsed, error);
    EXPECT_TRUE(error);
    ParseDimension(" -7 ", parsed, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(parsed, -7);
    std::string text;
    // The board is back on mil units, so this is -40 * 0.0254.
    FormatDimensionMM(-40, text);
    EXPECT_EQ(text, "-1.016");
}

TEST_F(MenuItemsTest, CountersAreReadOnly) {
    int32_t count = 17;
    TIntSetting setting{{0, 1000}, &count};
    TMenuCounter counter("Elements", 9, setting, nullptr);
    EXPECT_FALSE(counter.Enabled());
    TMenuColors colors;
    counter.GetColors(colors);
    EXPECT_EQ(colors[0], (TColorPair{RGBColor(0, 0, 224), clMenu}));
    EXPECT_EQ(colors[2], (TColorPair{clMenuText, clHighlight}));
    // The five keys before Esc are each refused with a simple bell, and none of them counts as
    // executed.
    EXPECT_FALSE(InMenu(new TMenuCounter("Elements", 9, setting, nullptr),
                        {EnterKey, 0x222, 0x221, 0x228, 0x226, EscKey}));
    EXPECT_EQ(count, 17);
    EXPECT_EQ(Bells(TBeepKind::Simple), 5);
}

TEST_F(MenuItemsTest, StringsEditTheVariableOnlyWhenAccepted) {
    std::string name = "U1";
    TMenuString item(">Name", 3, name, 8, CompNameChars, nullptr);
    EXPECT_EQ(item.ValueWidth(), 10);
    EXPECT_EQ(item.ValueText(), " U1 ");
    // Typing replaces the proposed "U1" rather than adding to it, and the variable keeps its text
    // until Enter.
    Push({'R', '5', EscKey});
    EXPECT_FALSE(item.Execute());
    EXPECT_EQ(name, "U1");
    Push({'R', '5', EnterKey});
    EXPECT_TRUE(item.Execute());
    EXPECT_EQ(name, "R5");
}

// What the colour dialog was shown, and how it answers.
struct TColorScript {
    bool Accept = false;
    TColor Chosen = 0;
    std::array<TColor, CustomColorCount> Seen{};
    TColor SeenColor = 0;
};

// A colour dialog that answers as told and meanwhile defines a custom colour.
class TScriptedColorDialog : public TColorDialog {
public:
    TScriptedColorDialog(TWindow* owner, TColorScript& script) : owner_(owner), script_(script) {}
    TWindow* Owner() const override { return owner_; }
    bool Execute() override {
        // Recorded before slot 3 is overwritten, so that Seen holds what the caller handed in. The
        // custom colour is defined even when the answer is a cancel; Color changes only when the
        // script accepts.
        script_.Seen = CustomColors;
        script_.SeenColor = Color;
        CustomColors[3] = RGBColor(0x12, 0x34, 0x56);
        if (script_.Accept) Color = script_.Chosen;
        return script_.Accept;
    }
    void Cancel() override {}

private:
    TWindow* owner_;
    TColorScript& script_;
};

// The dialogs it hands out refer to its Script, so the factory has to outlive them. Through Script
// a test sets the next answer and reads what the last dialog was given.
class TColorFactory : public TDialogFactory {
public:
    std::unique_ptr<TFileDialog> CreateFileDialog(TWindow*) override { return nullptr; }
    std::unique_ptr<TColorDialog> CreateColorDialog(TWindow* owner) override {
        return std::make_unique<TScriptedColorDialog>(owner, Script);
    }
    TColorScript Script;
};

TEST_F(MenuItemsTest, AColourDialogCancelledKeepsTheColourAndTheCustomColours) {
    TColorFactory factory;
    TMacroDialogRunner runner(factory, &window, keys);
    MenuSyst.Dialogs = &runner;
    TColor color = RGBColor(1, 2, 3);
    // Counts the AfterChange calls, which are expected for an accepted colour but not for a
    // cancelled dialog.
    struct TAfter : TMenuColor {
        using TMenuColor::TMenuColor;
        void AfterChange() override { ++Changes; }
        int Changes = 0;
    } item("Back>ground\x07    ", 12, color, nullptr);
    EXPECT_EQ(item.Color(), int64_t(RGBColor(1, 2, 3)));
    EXPECT_EQ(item.ValueWidth(), 6 + 3);

    EXPECT_FALSE(item.Execute());
    EXPECT_EQ(color, RGBColor(1, 2, 3));
    EXPECT_EQ(item.Changes, 0);
    // The dialog saw the program's colours, "ColorA=FF6000" being 0x00FF6000.
    EXPECT_EQ(factory.Script.SeenColor, RGBColor(1, 2, 3));
    EXPECT_EQ(factory.Script.Seen[0], 0xFF6000u);
    EXPECT_EQ(factory.Script.Seen[15], 0x009000u);
    // The cancelled dialog left the item's colour alone, but its custom colour is kept. Red is the
    // lowest byte, so 12, 34, 56 is written as 563412, and the letter gives the slot, D for 3.
    EXPECT_EQ(MenuSyst.CustomColors[3], "ColorD=563412");
    EXPECT_EQ(MenuSyst.CustomColors[0], "ColorA=FF6000");

    factory.Script.Accept = true;
    factory.Script.Chosen = RGBColor(9, 8, 7);
    EXPECT_FALSE(item.Execute()); // the menu stays open, nothing counts as executed
    EXPECT_EQ(color, RGBColor(9, 8, 7));
    EXPECT_EQ(item.Changes, 1);
    // The second dialog was given slot 3 as the first one had left it, read back from the stored
    // text.
    EXPECT_EQ(factory.Script.Seen[3], RGBColor(0x12, 0x34, 0x56));
}

TEST_F(MenuItemsTest, ListsReturnTheChosenRow) {
    const std::vector<std::string> files{"one.pcb", "two.pcb", "three.pcb"};
    TListMenu list("Recent", 4, files, nullptr);
    int32_t index = 1;
    bool chosen = false;
    // The index passed in chooses the starting row, so one step down from 1 gives 2.
    Push({DArrKey, EnterKey});
    list.Choose(index, chosen);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(index, 2);
    Push({EscKey});
    // Esc leaves the index untouched, so only chosen tells a cancel from a choice.
    list.Choose(index, chosen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(index, 2);
    list.AddRow(files[0]);
    EXPECT_EQ(list.Tail->CaptionText, "one.pcb");
    EXPECT_EQ(list.Tail->Help, 4);

    // Text windows copy and cut their lines; literal ones show '>', '|' and '&' as they are.
    TTextWindow report("Statistics", 5);
    report.AddLine(std::string(80, 'x'));
    report.AddLine("Pads|");
    EXPECT_EQ(report.FirstItem->CaptionText.size(), 76u);
    std::string text;
    int hot;
    bool separator;
    report.Tail->Caption(text, hot, separator);
    EXPECT_TRUE(separator);
    EXPECT_EQ(report.RowFont(), (TFont{TFontFace::Fixed, 13, true, false}));
    TLiteralTextWindow literal("File", 6);
    // The string is in two pieces because \x takes every hex digit that follows and would swallow
    // the e.
    literal.AddLine("a>b|c & d\x07"
                    "e");
    literal.FirstItem->Caption(text, hot, separator);
    std::string shown;
    std::vector<int> marks;
    CaptionShown(text, shown, marks);
    // The line comes back whole between its two blanks. In an ordinary caption the part behind
    // \x07 would be split off as the value.
    EXPECT_EQ(shown, " a>b|c & d\x07"
                     "e ");
    EXPECT_EQ(hot, -1);
    EXPECT_FALSE(separator);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(literal.FirstItem->ValueText(), "");
    report.Done();
    EXPECT_EQ(report.FirstItem, nullptr);
}

TEST_F(MenuItemsTest, LayerRowsShowTheirScreenColours) {
    const std::vector<std::string> names{"Top", "Inner", "Bottom"};
    TLayerPickList list("Layer", 7, names, nullptr);
    std::vector<int64_t> colors;
    // The rows follow the order of the names, so row i has to carry the screen colour of layer i.
    for (TMenuEntry* row = list.FirstItem; row; row = row->Next) {
        colors.push_back(row->Color());
        EXPECT_EQ(row->ValueWidth(), 5);
    }
    EXPECT_EQ(colors,
              (std::vector<int64_t>{ScreenColors.Layers[0].Color, ScreenColors.Layers[1].Color,
                                    ScreenColors.Layers[2].Color}));
}

} // namespace
} // namespace pcb::test
