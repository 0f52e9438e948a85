// The editor's keys: each key and modifier to its action, with the special editor keys on
// and off, and the key sequences of drawing, moving, turning, erasing and deleting, each
// ending with no consistency finding.
#include "tests/editing/EditOpsFixture.h"

#include <sstream>

namespace pcb::test {
namespace {

// The editor's top menu: opening it is counted, its one item 'Q' runs a command.
class TCountingMenu : public TSubMenu {
public:
    // The command's lambda captures the caller's integer through this reference, so that integer
    // must outlive the menu.
    explicit TCountingMenu(int& hot)
        : TSubMenu("Main Menu", 0, NoMenuAction,
                   new TMenuCommand(
                       ">Quick", 0, [&hot] { ++hot; }, nullptr),
                   nullptr) {}
    // Does not call the base Execute, so a key that opens the menu returns at once and leaves only
    // a higher count.
    bool Execute() override {
        ++Opened;
        return false;
    }
    int Opened = 0;
};

// Every bottom line shown, which the end of each key clears again.
class TShownLines : public TMessageLabels {
public:
    void ShowBottomLine(const std::string& text, TColor, bool) override {
        Texts.push_back(text);
        visible_ = true;
    }
    // Clears the flag alone. The text stays in Texts, which is how a test can still ask for it
    // after the key has ended.
    void HideBottomLine() override { visible_ = false; }
    bool BottomLineVisible() const override { return visible_; }
    void RepaintBottomLine() override {}
    void ShowMacroLine(const std::string&, TColor) override {}
    // Compares whole texts and looks through the full list, so a line shown by an earlier key of
    // the same test is found too.
    bool Shown(const std::string& text) const {
        return std::find(Texts.begin(), Texts.end(), text) != Texts.end();
    }
    std::vector<std::string> Texts;

private:
    bool visible_ = false;
};

// Shared base of the key tests: it hooks a counting menu and a recording message line into the
// editor, and offers helpers that drive the board as the edit loop would. The package tests below
// reuse the hooks but send their keys to an editor of their own.
class EditorKeysTest : public EditOpsTest {
protected:
    // The board and the message system get plain pointers to members of this fixture, which are
    // already built when this body runs.
    EditorKeysTest() {
        board.EditorMenu = &menu;
        MacroSystem->FlushKeys();
        TextMsg.Labels = &lines;
    }
    // Runs before the members are destroyed, so the board does not keep a pointer to a menu that
    // is gone.
    ~EditorKeysTest() override { board.EditorMenu = nullptr; }

    // A pointer move to a board point, snapped as the edit loop does it.
    void Move(int32_t x, int32_t y) {
        const TPoint p = SnapAt(x, y);
        board.MoveCursor(p.X, p.Y);
    }
    // A key as the edit loop hands it on.
    void Key(TKeyCode key) {
        // The step after HandleKey drops the remembered element under the cursor, so the next key
        // looks it up afresh. Any consistency finding then fails the test with the key's name;
        // nothing here empties Findings, so an earlier finding is reported again.
        board.HandleKey(key);
        board.ForgetCursorElement(true);
        EXPECT_EQ(Findings, std::vector<std::string>{}) << KeyToText(key);
    }
    void Keys(std::initializer_list<TKeyCode> keys) {
        for (TKeyCode k : keys)
            Key(k);
    }
    // Keys that a question or an input line will read.
    void Answer(std::initializer_list<TKeyCode> keys) {
        // Queue the answers before sending the key that asks, because HandleKey runs the question
        // to its end before it returns.
        for (TKeyCode k : keys)
            MacroSystem->PushKey(k);
    }
    // Counts since the list began, so a caller interested in one key has to compare the number
    // before and after it.
    std::size_t Bells(TBeepKind kind) const {
        return std::size_t(std::count(app.Beeps.begin(), app.Beeps.end(), kind));
    }

    // Declared ahead of menu, which binds to it: members are built in this order and destroyed in
    // reverse.
    int hot = 0;
    TCountingMenu menu{hot};
    TShownLines lines;
};

// Key table

struct KeyRow {
    // May occur twice in the table, once for each state of the special keys; PrintTo tells the two
    // apart.
    const char* Name;
    TKeyCode Key;
    bool Special;
    // Cursor mode the board is put in before the key is sent.
    TCursorMode Mode;
    // What the key changed, as KeyTableTest::Changes writes it.
    const char* Action;
};

// GoogleTest finds this overload by the argument's namespace and uses it to print the row in its
// messages.
void PrintTo(const KeyRow& row, std::ostream* os) {
    *os << row.Name << (row.Special ? "" : " (special keys off)");
}

// Runs one table row per test: it takes a snapshot of the editor before and after a key and writes
// the difference as text, which the row spells out in full. A side effect the row does not list
// therefore fails the test as well.
class KeyTableTest : public EditorKeysTest, public ::testing::WithParamInterface<KeyRow> {
protected:
    // Menus, Hot, Simple and Warning are running counts, while Helps is the last help context, not
    // a number of calls. Seen fills the fields by position, so their order here and there must
    // agree.
    struct TSeen {
        int Mode, Click, Shift, Ctrl, Layer, LineType, ViaType, Zoom, Orientation, Marked, Elements,
            Menus, Hot;
        std::size_t Simple, Warning, Helps;
    };
    TSeen Seen() const {
        int marked = 0;
        // Store positions run from 1 to Count inclusive.
        for (int32_t p = 1; p <= board.Count(); ++p)
            marked += board.ElemAt(p)->Has(efMarked);
        return {board.Mode,
                board.ClickMode,
                ElemEdit.ShiftHeld,
                board.CtrlVariant,
                board.DefaultLayer,
                board.LineType,
                board.ViaType,
                board.Zoom,
                board.Orientation,
                marked,
                board.Count(),
                menu.Opened,
                hot,
                Bells(TBeepKind::Simple),
                Bells(TBeepKind::Warning),
                LastHelpContext()};
    }
    // Only fields that differ are written, in the fixed order below, so a table row must list its
    // changes in that order. A mark set and ClickMode brought to 0 give "ClickMode=0 marked=1 ",
    // and the last blank is cut off. No change gives an empty string.
    std::string Changes(const TSeen& a, const TSeen& b) const {
        std::ostringstream s;
        const auto field = [&](const char* name, int before, int after) {
            if (before != after) s << name << "=" << after << " ";
        };
        field("Mode", a.Mode, b.Mode);
        field("ClickMode", a.Click, b.Click);
        field("ShiftHeld", a.Shift, b.Shift);
        field("CtrlVariant", a.Ctrl, b.Ctrl);
        field("DefaultLayer", a.Layer, b.Layer);
        field("LineType", a.LineType, b.LineType);
        field("ViaType", a.ViaType, b.ViaType);
        field("Orientation", a.Orientation, b.Orientation);
        field("marked", a.Marked, b.Marked);
        field("elements", a.Elements, b.Elements);
        // Only the direction is kept, so the rows do not depend on the size of a zoom step. A
        // larger Zoom counts as zooming in.
        if (b.Zoom != a.Zoom) s << (b.Zoom > a.Zoom ? "zoom in " : "zoom out ");
        if (b.Menus != a.Menus) s << "menu ";
        if (b.Hot != a.Hot) s << "hot ";
        // Writes the context itself, as in "help 66"; asking for the same context as before the
        // key would leave no trace.
        if (b.Helps != a.Helps) s << "help " << b.Helps << " ";
        // Says that the count changed, not by how much: two bells read the same as one.
        if (b.Simple != a.Simple) s << "bell ";
        if (b.Warning != a.Warning) s << "warning ";
        std::string text = s.str();
        if (!text.empty()) text.pop_back();
        return text;
    }
};

// Modifiers are bits joined to the plain key code, so the table can add another one, as in
// ShiftEnter | CtrlBit.
constexpr TKeyCode Enter = EnterKey, ShiftEnter = ShiftBit | 0x0D, CtrlEnter = CtrlBit | 0x0D;
constexpr TKeyCode Tab = TabKey, ShiftTab = ShiftBit | 0x09, CtrlTab = CtrlBit | 0x09;
constexpr TKeyCode ShiftBackSp = ShiftBit | 0x08, CtrlBackSp = CtrlBit | 0x08;

// The expected texts depend on the board that EachKeyRunsItsAction sets up. It holds two lines, so
// both Del, which deletes, and BackSp, which undoes, read "elements=1". An empty text means that
// none of the watched values may change. The second block repeats keys with the special keys off,
// where many only ring the bell and Shift-Enter and Ctrl-Enter act like plain Enter.
const KeyRow KeyRows[] = {
    {"Space", ' ', true, cmMarkElement, "menu"},
    {"*", '*', true, cmMarkElement, "marked=1"},
    {"+", '+', true, cmDrawFirst, "LineType=5"},
    {"-", '-', true, cmDrawFirst, "LineType=3"},
    {"Enter", Enter, true, cmMarkElement, "ClickMode=0 marked=1"},
    {"Shift-Enter", ShiftEnter, true, cmMarkElement, "ClickMode=0 ShiftHeld=1 marked=1"},
    {"Ctrl-Enter", CtrlEnter, true, cmMarkElement, "ClickMode=1 CtrlVariant=1 marked=1"},
    {"Shift-Ctrl-Enter", ShiftEnter | CtrlBit, true, cmMarkElement,
     "ClickMode=1 ShiftHeld=1 CtrlVariant=1 marked=1"},
    {"Tab", Tab, true, cmMarkElement, "DefaultLayer=10"},
    {"Ctrl-Tab", CtrlTab, true, cmMarkElement, "DefaultLayer=14"},
    {"Tab floating", Tab, true, cmPlacePad, "Orientation=1"},
    {"Shift-Tab floating", ShiftTab, true, cmPlacePad, "Orientation=7"},
    {"Esc in a second step", EscKey, true, cmWindowSecond, "Mode=4"},
    {"Esc in a first step", EscKey, true, cmMarkElement, "menu"},
    {"Del", DelKey, true, cmMarkElement, "elements=1"},
    {"Ctrl-Del", CtrlBit | 0x2E, true, cmMarkElement, "elements=1"},
    {"BackSp", BackSpKey, true, cmMarkElement, "elements=1"},
    {"Ctrl-BackSp", CtrlBackSp, true, cmMarkElement, "elements=1"},
    {"Shift-BackSp without redo", ShiftBackSp, true, cmMarkElement, "bell"},
    {"Shift-Ctrl-BackSp without redo", ShiftBackSp | CtrlBit, true, cmMarkElement, "bell"},
    {"Ctrl-keypad *", CtrlBit | 0x6A, true, cmMarkElement, "marked=1"},
    {"Ctrl-keypad +", CtrlBit | 0x6B, true, cmMarkElement, "DefaultLayer=10"},
    {"Ctrl-keypad -", CtrlBit | 0x6D, true, cmMarkElement, "DefaultLayer=8"},
    {"Alt-keypad +", AltBit | 0x6B, true, cmDrawFirst, "ViaType=62"},
    {"Alt-keypad -", AltBit | 0x6D, true, cmDrawFirst, "ViaType=60"},
    {"Alt-H", AltBit | 'H', true, cmDrawFirst, "help 66"},
    {"WheelUp", WheelUpKey, true, cmMarkElement, "zoom in"},
    {"WheelDn", WheelDownKey, true, cmMarkElement, "zoom out"},
    {"Ctrl-Home", CtrlHomeKey, true, cmMarkElement, ""},
    {"NoKey", NoKey, true, cmMarkElement, ""},
    {"Shift pressed", ShiftPressedKey, true, cmMarkElement, ""},
    {"Alt released", AltReleasedKey, true, cmMarkElement, ""},
    {"hot letter", 'q', true, cmMarkElement, "hot"},
    {"no hot letter", 'z', true, cmMarkElement, "bell"},
    {"Ctrl-WheelUp", CtrlWheelUpKey, true, cmMarkElement, "bell"},

    {"Space", ' ', false, cmMarkElement, "menu"},
    {"Enter", Enter, false, cmMarkElement, "ClickMode=0 marked=1"},
    {"Shift-Enter", ShiftEnter, false, cmMarkElement, "ClickMode=0 marked=1"},
    {"Ctrl-Enter", CtrlEnter, false, cmMarkElement, "ClickMode=0 marked=1"},
    {"Ctrl-Tab", CtrlTab, false, cmMarkElement, "DefaultLayer=14"},
    {"Shift-Tab floating", ShiftTab, false, cmPlacePad, "Orientation=7"},
    {"Esc", EscKey, false, cmWindowSecond, "Mode=4"},
    {"*", '*', false, cmMarkElement, "bell"},
    {"+", '+', false, cmDrawFirst, "bell"},
    {"-", '-', false, cmDrawFirst, "bell"},
    {"Del", DelKey, false, cmMarkElement, "bell"},
    {"Ctrl-Del", CtrlBit | 0x2E, false, cmMarkElement, "bell"},
    {"BackSp", BackSpKey, false, cmMarkElement, "bell"},
    {"Ctrl-keypad +", CtrlBit | 0x6B, false, cmMarkElement, "bell"},
    {"Alt-keypad +", AltBit | 0x6B, false, cmDrawFirst, "bell"},
    {"WheelUp", WheelUpKey, false, cmMarkElement, "bell"},
    {"hot letter", 'q', false, cmMarkElement, "hot"},
};

// Builds the same small board for each row, sends a single key and compares the written difference
// with the row.
TEST_P(KeyTableTest, EachKeyRunsItsAction) {
    const KeyRow& row = GetParam();
    EditorSettings.SpecialEditorKeys = row.Special;
    // The source of "DefaultLayer=10" in the Tab row.
    board.LayerB = 10;
    // The element under the cursor for each row: Point below names it at x = 200, halfway between
    // 100 and 300.
    const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
    // One logged change for the undo keys.
    MarkUndoCommand(board);
    board.AddLine(100, 500, 300, 500, Thin, 9);
    board.SetCursorMode(row.Mode);
    Point(h, 200, 100);
    // A start value that is neither 0 nor 1, so that Enter's "ClickMode=0" and Ctrl-Enter's
    // "ClickMode=1" both show up as changes.
    board.ClickMode = cmRouteFirst;
    // Taken after the mode and the cursor are set, so that the preparation is not counted as the
    // key's work.
    const TSeen before = Seen();
    board.HandleKey(row.Key);
    EXPECT_EQ(Changes(before, Seen()), row.Action);
    EXPECT_EQ(Findings, std::vector<std::string>{});
    EXPECT_FALSE(TextMsg.ClosingAll);
}

// The tests are numbered by position in KeyRows, from 0, so inserting a row renumbers the ones
// after it.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(KeyRows));

// Counterpart of the WheelUp row, which expects "zoom in", a larger Zoom; with the setting
// reversed the same key must lower it.
TEST_F(EditorKeysTest, TheWheelZoomsTheOtherWayWhenReversed) {
    EditorSettings.ReverseWheelZoom = 1;
    const int32_t zoom = board.Zoom;
    board.HandleKey(WheelUpKey);
    EXPECT_LT(board.Zoom, zoom);
}

TEST_F(EditorKeysTest, EveryKeyEndsWithTheConsistencyCheck) {
    // A free pad with a pin number is a finding that the check also repairs.
    const int32_t pad = board.AddPad(100, 100, PinPad);
    board.Elem(pad)->SetPin(7);
    // NoKey changes none of the values watched in the key table, so the finding comes from the
    // check that ends the key and not from an action.
    board.HandleKey(NoKey);
    EXPECT_EQ(Findings, std::vector<std::string>{"Improper pin numbers in free pads (1 times)"});
    // The repair has taken the number 7 away again, leaving the pad with pin 0.
    EXPECT_EQ(board.Elem(pad)->Pin(), 0);
}

// Placing pins and rows in a package

// The package editor's view of its store: parts carry no member flag, the package
// record lists them by slot.
class TPackageEditor : public TBoardEditor {
public:
    using TBoardEditor::TBoardEditor;
    bool IsComponentEditor() const override { return true; }
};

// Makes a package editor the current one for the length of a test and gives it a package record to
// fill. Keys have to go through PackageKey, since the inherited Key drives the board.
class PackageKeysTest : public EditorKeysTest {
protected:
    PackageKeysTest() {
        SetCurrentEditor(&package);
        package.SetDefaultTypes();
        package.InitView();
        package.ChangeView(100, 0, 0);
        package.ViaType = ViaPad;
        package.PadType = PinPad;
        // The record is sized for the highest pin number before it is inserted, because Pins looks
        // at the slot of every number up to MaxPinNumber.
        TCompBuffer builder;
        InitCompRecord(builder.elem());
        builder.elem().SetPinCount(MaxPinNumber);
        builder.elem().SetCount(MaxComponentHandles);
        // The handle returned is what ties the record to the editing code and to Pins, which both
        // reach it through ElemEdit.
        ElemEdit.PackageRecord = package.InsertComp(builder.elem());
        ChangeFlags(*package.Elem(ElemEdit.PackageRecord), FlagOperand(efMember));
    }
    // Puts the board back before package is destroyed, so the current editor does not refer to a
    // dead object.
    ~PackageKeysTest() override { SetCurrentEditor(&board); }

    // Reads the pins from the record's slots and not from the store, so the result is in rising
    // order however they were placed. A slot without an element is skipped, and a pad must carry
    // the number of the slot that lists it.
    std::vector<int32_t> Pins() const {
        std::vector<int32_t> pins;
        const TElem& record = *package.Elem(ElemEdit.PackageRecord);
        for (int32_t n = 1; n <= MaxPinNumber; ++n)
            if (const TElem* pad = package.Elem(record.HandleAt(PinSlot(n)))) {
                EXPECT_EQ(pad->Pin(), n);
                pins.push_back(n);
            }
        return pins;
    }
    // Like Key, it fails on any finding and names the key, but it leaves the remembered cursor
    // element alone.
    void PackageKey(TKeyCode key) {
        package.HandleKey(key);
        EXPECT_EQ(Findings, std::vector<std::string>{}) << KeyToText(key);
    }

    TPackageEditor package{3002, 2};
};

TEST_F(PackageKeysTest, ARowOfEightInStepsOfTwoLaysTheOddPinsAndTheNextRowStartsAtTwo) {
    // The row settings are made before the mode is set, an order the other placing steps keep too.
    EditorSettings.PinNumber = 1;
    EditorSettings.RowPinCount = 8;
    EditorSettings.RowIncrement = 2;
    package.CursorX = package.CursorY = 1000;
    package.SetCursorMode(cmPlaceRow);
    PackageKey(EnterKey);
    // Eight pins from 1 in steps of 2 end at 1 + 7 * 2 = 15.
    EXPECT_EQ(Pins(), (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 13, 15}));
    // The next row starts one above the last start, which fills the gaps: 2 + 7 * 2 = 16.
    EXPECT_EQ(EditorSettings.PinNumber, 2);
    // Stops the test on a short group, so that element 8 is not asked for when it does not exist.
    ASSERT_EQ(FloatGroup.Count(), 8);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Pin(), 2);
    EXPECT_EQ(FloatGroup.ElemAt(8)->Pin(), 16);
    package.MoveCursor(1000, 1100);
    PackageKey(EnterKey);
    EXPECT_EQ(Pins().size(), 16u);
    // Again one above the last start, although pin 3 is already placed: the number is not a search
    // for the first free one.
    EXPECT_EQ(EditorSettings.PinNumber, 3);
}

// Covers the upper end of the numbering and two refusals, one for a single pin and one for a row,
// all in the same package, so each part relies on the pins placed before it.
TEST_F(PackageKeysTest, PinNumbersStopAt999AndAnExistingNumberPlacesNothing) {
    EditorSettings.PinNumber = 999;
    package.CursorX = package.CursorY = 1000;
    package.SetCursorMode(cmPlacePin);
    PackageKey(EnterKey);
    EXPECT_EQ(Pins(), std::vector<int32_t>{999});
    // After the highest number the setting stays where it is instead of going on to 1000, and the
    // next floating pin carries 999 as well.
    EXPECT_EQ(EditorSettings.PinNumber, 999);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Pin(), 999);

    EditorSettings.PinNumber = 3;
    package.SetCursorMode(cmPlacePin);
    PackageKey(EnterKey);
    // Taken once pins 999 and 3 are both in; each refusal below must leave the store at this
    // count.
    const int32_t count = package.Count();
    package.MoveCursor(1200, 1000);
    // Asks for 3 again, now with the cursor at another place, so it is the number that is refused
    // and not the position.
    EditorSettings.PinNumber = 3;
    package.SetCursorMode(cmPlacePin);
    PackageKey(EnterKey);
    EXPECT_EQ(package.Count(), count);
    EXPECT_TRUE(lines.Shown("Pin 3 already exists"));
    EXPECT_EQ(Pins(), (std::vector<int32_t>{3, 999}));

    // A row whose third number exists is refused as a whole.
    EditorSettings.PinNumber = 1;
    // Four pins from 1 in steps of 1 would be 1, 2, 3 and 4, and 3 is taken.
    EditorSettings.RowPinCount = 4;
    EditorSettings.RowIncrement = 1;
    package.SetCursorMode(cmPlaceRow);
    PackageKey(EnterKey);
    // An equal count shows that the free numbers 1 and 2, which come before the clash, were not
    // left behind.
    EXPECT_EQ(package.Count(), count);
    EXPECT_EQ(Pins(), (std::vector<int32_t>{3, 999}));
}

} // namespace
} // namespace pcb::test
