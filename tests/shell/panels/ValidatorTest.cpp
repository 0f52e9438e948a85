/*
 * The tests queue keys, let a validator's Init read them as an edited line, and check the value or
 * name, the ok flag and the bells. Integer and dimension fields come first, then component names
 * checked against a small store. MetricGrid and History are shared state that changes how text is
 * shown, read or proposed. Where an error or question panel opens in between, the later keys go
 * into the app script, because an error panel discards what is already queued.
 */
#include "board/store/Dimens.h"
#include "platform/VirtualKeys.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/shell/PanelFixture.h"

namespace pcb::test {
namespace {

class ValidatorTest : public PanelTest {
protected:
    // MetricGrid outlives a test, so it is reset before and after each one and no test inherits
    // millimetres from another.
    ValidatorTest() { MetricGrid = 0; }
    ~ValidatorTest() override { MetricGrid = 0; }

    void Type(const std::vector<TKeyCode>& typed) {
        for (TKeyCode k : typed)
            keys.PushKey(k);
    }
    // With clear set, CtrlY first empties the line of its proposal: Line("7") gives CtrlY, '7',
    // EnterKey. Without it the characters are typed straight onto the proposal.
    static std::vector<TKeyCode> Line(const std::string& s, bool clear = true) {
        std::vector<TKeyCode> k;
        if (clear) k.push_back(CtrlY);
        k.insert(k.end(), s.begin(), s.end());
        k.push_back(EnterKey);
        return k;
    }
    int InfoBells() const {
        return int(std::count(app.Beeps.begin(), app.Beeps.end(), TBeepKind::Information));
    }
};

// Exposes the edited text so that numbers no line could hold can be checked.
struct TIntProbe : TIntValidator {
    using TIntValidator::Text;
};

TEST_F(ValidatorTest, AnOutOfRangeNumberIsClampedAndASecondEnterTakesIt) {
    Type(Line("1000"));
    // The first Enter only turns 1000 into 500 and rings once; the field stays open until this
    // one.
    Type({EnterKey});
    int32_t value = 20;
    bool ok = false;
    TIntValidator v;
    v.Init(" Width: ", 33, 0, 500, value, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 500);
    EXPECT_EQ(InfoBells(), 1);
}

// Joins key sequences so that a table row can add an Enter or Esc after a line, or a second line
// after a refused one.
std::vector<TKeyCode> operator+(std::vector<TKeyCode> a, const std::vector<TKeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ValidatorTest, IntegerTable) {
    struct Case {
        const char* name;
        int32_t min, max, start;
        std::vector<TKeyCode> keys;
        bool ok;
        int32_t value;
        int infoBells;
    };
    const Case cases[] = {
        {"in range", 0, 500, 20, Line("250"), true, 250, 0},
        {"proposal kept", 0, 500, 20, {EnterKey}, true, 20, 0},
        {"below the minimum", -10, 10, 0, Line("-50") + std::vector<TKeyCode>{EnterKey}, true, -10,
         1},
        {"a parse error changes nothing", 0, 500, 20, Line("1 2") + Line("7"), true, 7, 1},
        {"a lone sign is a parse error", -10, 10, 0, Line("-") + Line("3"), true, 3, 1},
        {"cancelled", 0, 500, 20, {'9', EscKey}, false, 20, 0},
        {"cancelled after a clamp", 0, 500, 20, Line("999") + std::vector<TKeyCode>{EscKey}, false,
         20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.Beeps.clear();
        Type(c.keys);
        int32_t value = c.start;
        // Starts as the opposite of the expected result, so the check passes only if Init really
        // sets it.
        bool ok = !c.ok;
        TIntValidator v;
        v.Init(" N: ", 33, c.min, c.max, value, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(InfoBells(), c.infoBells);
        // Every key must have been used; a leftover would be read by the next case.
        EXPECT_EQ(keys.PeekKey(), NoKey);
    }
}

TEST_F(ValidatorTest, NumbersBeyond32BitsAreOutOfRangeNotWrapped) {
    struct Case {
        std::string text;
        int32_t value;
    };
    // Cut to 32 bits, 4294967296 would become 0, which lies within -500 to 500 and would be
    // accepted. 2147483648 would turn negative and be clamped to -500 instead of 500.
    for (const Case& c :
         {Case{"4294967296", 500}, Case{"99999999999999999999999", 500}, Case{"-4294967296", -500},
          Case{"2147483648", 500}, Case{"99999999999999999999.5", 500}}) {
        SCOPED_TRACE(c.text);
        app.Beeps.clear();
        TIntProbe v;
        v.Min = -500;
        v.Max = 500;
        std::string text = c.text;
        // Text points to the string being edited, so Valid can write the clamped number back into
        // it. The field is set up by hand here, without Init.
        v.Text = &text;
        // A clamp still counts as invalid, although Value and the text already hold the limit.
        // This is what makes a second Enter necessary.
        EXPECT_FALSE(v.Valid());
        EXPECT_EQ(v.Value, c.value);
        EXPECT_EQ(text, std::to_string(c.value));
        EXPECT_EQ(InfoBells(), 1);
    }
}

TEST_F(ValidatorTest, DimensionsShowMillimetresAndTakeRelativeValues) {
    MetricGrid = 1; // 0.025 mm a unit
    struct Case {
        const char* name;
        bool relative;
        std::vector<TKeyCode> keys;
        int32_t value;
    };
    // A decimal sign, comma or point, marks millimetres: 1,5 / 0.025 = 60 units. A relative -0.5
    // is 20 units down from the start of 100, giving 80, and +5000 gives 5100, clamped to 1000.
    const Case cases[] = {
        {"absolute units", false, Line("300"), 300},
        {"absolute millimetres", false, Line("1,5"), 60},
        {"a plus sign raises", true, Line("+100", false), 200},
        {"a minus sign with millimetres lowers", true, Line("-0.5", false), 80},
        {"relative and clamped", true, Line("+5000", false), 1000},
        {"a plus sign is no relative value for a plain dimension", false, Line("+100", false), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts.clear();
        Type(c.keys);
        // The clamped case is recognised by its result, the maximum, so a new row expecting 1000
        // also gets this extra Enter.
        if (c.value == 1000) Type({EnterKey}); // after the clamp
        int32_t value = 100;
        bool ok = false;
        if (c.relative) {
            TRelDimValidator v;
            v.Init(" Move by: ", 0, 1000, value, ok);
        } else {
            TDimValidator v;
            v.Init(" Size: ", 0, 1000, value, ok);
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(ValidatorTest, ARelativeFieldTakesItsOwnNegativeValueAsItIs) {
    History.DimensionsShown = 0;
    struct Case {
        const char* name;
        int32_t min, start;
        std::vector<TKeyCode> keys;
        int32_t value;
        int infoBells;
    };
    // A proposal of -100 begins with a sign, yet an Enter on it must not be read as a move, which
    // would give -200. The same holds for a clamped -10. Typed anew, -5 does move: -100 - 5 =
    // -105.
    const Case cases[] = {
        {"the proposal kept", -1000, -100, {EnterKey}, -100, 0},
        {"a second Enter takes the clamped value", -10, 0,
         Line("-50", false) + std::vector<TKeyCode>{EnterKey}, -10, 1},
        {"a typed sign still moves", -1000, -100, Line("-5"), -105, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.Beeps.clear();
        Type(c.keys);
        Type({EscKey}); // ends the input should the value never be accepted
        int32_t value = c.start;
        bool ok = false;
        TRelDimValidator v;
        // The range is symmetric, so the minimum must be negative.
        v.Init(" Move by: ", c.min, -c.min, value, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(InfoBells(), c.infoBells);
        // Removes the spare Esc, which would otherwise cancel the next case.
        keys.FlushKeys();
    }
}

TEST_F(ValidatorTest, DimensionsStartAsTheirText) {
    MetricGrid = 1;
    struct TDimProbe : TDimValidator {
        using TDimValidator::Format;
    } v;
    // 100 units of 0.025 mm are 2.5 mm, shown with three decimals and a leading blank. With
    // DimensionsShown at 0 the same value is shown as plain units.
    v.Value = 100;
    std::string s;
    v.Format(s);
    EXPECT_EQ(s, " 2.500");
    History.DimensionsShown = 0;
    v.Format(s);
    EXPECT_EQ(s, "100");
}

class CompNameTest : public ValidatorTest {
protected:
    CompNameTest() {
        // R1 has two pins and R2 one. With both names taken, R3 is the first free name of that
        // letter, which several tests expect.
        r1 = AddComp(store, "R1", 1000, 1000, {{1, 1000, 1000}, {2, 1100, 1000}});
        AddComp(store, "R2", 2000, 1000, {{1, 2000, 1000}});
    }
    TCompList store{200, 20};
    int32_t r1 = 0;
};

TEST_F(CompNameTest, ProposesTheFirstFreeNameAfterTheLastOne) {
    // Counting on from R0 passes the taken R1 and R2 and stops at R3.
    History.LastCompName = "R0";
    Type({EnterKey});
    std::string name;
    bool ok;
    TCompNameValidator(store).Init(name, ok, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, "R3");
    EXPECT_EQ(History.LastCompName, "R3");
}

TEST_F(CompNameTest, ADuplicateNameIsReportedAndReplacedByAFreeOne) {
    // The lower case r1 counts as a duplicate of R1.
    Type(Line("r1"));
    app.Idle(200);
    app.Type(window, "x"); // closes the error panel, which discarded the keys before it
    app.Idle(200);
    // Takes the free name proposed once the error panel is closed.
    app.Press(window, vkReturn);
    std::string name = "C1";
    bool ok;
    TCompNameValidator(store).Init(name, ok, false);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, "R3");
}

TEST_F(CompNameTest, AnEmptyNameIsASyntaxError) {
    Type(Line("  "));
    app.Type(window, "x");
    // After the error the name is asked for again, so Esc is needed to leave; LastCompName must
    // not change.
    app.Press(window, vkEscape);
    std::string name = "C1";
    bool ok = true;
    TCompNameValidator(store).Init(name, ok, false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(History.LastCompName, "U0");
}

class CursorAt : public TCursorSite {
public:
    int32_t Element = 0;
    TPoint Point;
    int32_t ElementUnderCursor() const override { return Element; }
    TPoint CursorPoint() const override { return Point; }
};

TEST_F(CompNameTest, ANewNameProposesTheComponentUnderTheCursor) {
    CursorAt cursor;
    struct Case {
        const char* name;
        int32_t element;
        TPoint at;
        std::string proposed;
    };
    const int32_t pin2 = PinHandle(store, r1, 2);
    // The third case still reports r1 as the element, but the point at y 5000 is outside its box,
    // so the name after U0 is proposed.
    const Case cases[] = {
        {"the component itself", r1, {1050, 1000}, "R1"},
        {"a member names its owner", pin2, {1100, 1000}, "R1"},
        {"outside the body box", r1, {1050, 5000}, "U1"},
        {"nothing under the cursor", 0, {1050, 1000}, "U1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor.Element = c.element;
        cursor.Point = c.at;
        // Esc at once leaves the bare proposal in name, while comp must keep its -1.
        Type({EscKey});
        std::string name;
        bool ok;
        int32_t comp = -1;
        TNewCompNameValidator(store, cursor).Init(name, ok, comp);
        EXPECT_EQ(name, c.proposed);
        EXPECT_FALSE(ok);
        EXPECT_EQ(comp, -1);
    }
}

TEST_F(CompNameTest, AnExistingNameAsksWhetherToReplaceIt) {
    CursorAt cursor;
    struct Case {
        const char* name;
        char answer;
        bool ok;
        std::string result;
        int32_t comp;
    };
    const Case cases[] = {
        {"Yes replaces that component", 'y', true, "R2", 0},
        {"No proposes a free name", 'n', true, "R3", 0},
        {"Esc goes back to the name", 0, true, "Q1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t r2 = store.NameAt(store.FindName("R2"));
        // Only the name goes into the key queue; the answer to the question it raises comes from
        // the script.
        Type(Line("R2"));
        app.Idle(200);
        if (c.answer)
            app.Type(window, std::string(1, c.answer));
        else
            app.Press(window, vkEscape);
        app.Idle(200);
        // Yes ends the entry at once. No leaves R3 proposed, to be confirmed with Return, and Esc
        // leaves R2 in the line, to be cleared with Ctrl+Y before Q1 is typed.
        if (c.answer == 'n') {
            app.Press(window, vkReturn);
        } else if (!c.answer) {
            app.Press(window, 'Y', ssCtrl);
            app.Type(window, "Q1");
            app.Press(window, vkReturn);
        }
        std::string name;
        bool ok;
        int32_t comp = -1;
        TNewCompNameValidator(store, cursor).Init(name, ok, comp);
        EXPECT_TRUE(app.ScriptDone());
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(name, c.result);
        // A replacement returns the handle of the existing R2; a new name returns 0.
        EXPECT_EQ(comp, c.answer == 'y' ? r2 : 0);
        EXPECT_EQ(History.LastCompName, c.result);
    }
}

} // namespace
} // namespace pcb::test
