// The editor's keys: each key and modifier to its action, with the special editor keys on
// and off, and the key sequences of drawing, moving, turning, erasing and deleting, each
// ending with no consistency finding.
#include "editing/editor/EditShared.h"
#include "editing/place/Place.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <sstream>

namespace pcb::test {
namespace {

// The editor's top menu: opening it is counted, its one item 'Q' runs a command.
class TCountingMenu : public TSubMenu {
public:
    // The command's action counts through a reference to hot, so the counter must outlive the
    // menu; the fixture declares hot before menu for the same reason.
    explicit TCountingMenu(int& hot)
        : TSubMenu("Main Menu", 0, NoMenuAction,
                   new TMenuCommand(
                       ">Quick", 0, [&hot] { ++hot; }, nullptr),
                   nullptr) {}
    // Returns at once without reading a key, so an opened menu leaves queued answers alone and
    // cannot hold up a test.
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
    void HideBottomLine() override { visible_ = false; }
    bool BottomLineVisible() const override { return visible_; }
    void RepaintBottomLine() override {}
    void ShowMacroLine(const std::string&, TColor) override {}
    // Searches the whole history for an exact match, so a line still counts after the key's end
    // has hidden it. Nothing empties Texts: a line from an earlier step of the same test also
    // matches.
    bool Shown(const std::string& text) const {
        return std::find(Texts.begin(), Texts.end(), text) != Texts.end();
    }
    std::vector<std::string> Texts;

private:
    bool visible_ = false;
};

class EditorKeysTest : public EditOpsTest {
protected:
    // Keys left in the queue would be taken as answers by the first question, so they are flushed
    // before a test starts.
    EditorKeysTest() {
        board.EditorMenu = &menu;
        MacroSystem->FlushKeys();
        TextMsg.Labels = &lines;
    }
    // The menu is destroyed with this class, so the board must let go of it first.
    ~EditorKeysTest() override { board.EditorMenu = nullptr; }

    // A pointer move to a board point, snapped as the edit loop does it.
    void Move(int32_t x, int32_t y) {
        const TPoint p = SnapAt(x, y);
        board.MoveCursor(p.X, p.Y);
    }
    // A key as the edit loop hands it on.
    void Key(TKeyCode key) {
        // HandleKey ends with the consistency check, which is what fills Findings. Forgetting the
        // cursor's element afterwards means that an element set by Point does not carry over to
        // the next key. A test that expects a finding has to call HandleKey itself, as this helper
        // fails on one.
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
        // Call this before the key that raises the question: the question reads from the queue
        // while that key is still being handled. The keys are read in the order given.
        for (TKeyCode k : keys)
            MacroSystem->PushKey(k);
    }
    // Counts since the start of the test, so callers compare against an earlier count or add to
    // it.
    std::size_t Bells(TBeepKind kind) const {
        return std::size_t(std::count(app.Beeps.begin(), app.Beeps.end(), kind));
    }

    int hot = 0;
    TCountingMenu menu{hot};
    TShownLines lines;
};

// Key table

struct KeyRow {
    const char* Name;
    TKeyCode Key;
    // The value given to EditorSettings.SpecialEditorKeys; several keys have a row for on and
    // another for off.
    bool Special;
    TCursorMode Mode;
    // What the key changed, as KeyTableTest::Changes writes it.
    const char* Action;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyRow.
// Without it a failed row would be printed as raw bytes.
void PrintTo(const KeyRow& row, std::ostream* os) {
    *os << row.Name << (row.Special ? "" : " (special keys off)");
}

class KeyTableTest : public EditorKeysTest, public ::testing::WithParamInterface<KeyRow> {
protected:
    // A snapshot of plain numbers, taken before and after a key. Something a key can change but
    // that is missing here would go unnoticed by the table.
    struct TSeen {
        int Mode, Click, Shift, Ctrl, Layer, LineType, ViaType, Zoom, Orientation, Marked, Elements,
            Menus, Hot;
        std::size_t Simple, Warning, Helps;
    };
    TSeen Seen() const {
        int marked = 0;
        for (int32_t p = 1; p <= board.Count(); ++p)
            marked += board.ElemAt(p)->Has(efMarked);
        // The members are filled by position, so this order must match TSeen's; two swapped ints
        // would still compile and report under the wrong name.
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
    // Writes the differences in one fixed order, since a row's Action is compared as a whole
    // string. Shift-Enter, for instance, changes the click mode, the Shift state and the number of
    // marked elements, which gives "ClickMode=0 ShiftHeld=1 marked=1". A key without effect gives
    // an empty string.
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
        // Zoom gives its direction alone, and bells and menus just the fact, so a row does not
        // depend on the size of a zoom step or the number of bells.
        if (b.Zoom != a.Zoom) s << (b.Zoom > a.Zoom ? "zoom in " : "zoom out ");
        if (b.Menus != a.Menus) s << "menu ";
        if (b.Hot != a.Hot) s << "hot ";
        if (b.Helps != a.Helps) s << "help " << b.Helps << " ";
        if (b.Simple != a.Simple) s << "bell ";
        if (b.Warning != a.Warning) s << "warning ";
        std::string text = s.str();
        // Drops the blank after the last entry. The test for empty is needed because pop_back on
        // an empty string is undefined.
        if (!text.empty()) text.pop_back();
        return text;
    }
};

// Modifier bits are joined to the character code by OR, so ShiftEnter | CtrlBit in the table is
// Enter with both.
constexpr TKeyCode Enter = EnterKey, ShiftEnter = ShiftBit | 0x0D, CtrlEnter = CtrlBit | 0x0D;
constexpr TKeyCode Tab = TabKey, ShiftTab = ShiftBit | 0x09, CtrlTab = CtrlBit | 0x09;
constexpr TKeyCode ShiftBackSp = ShiftBit | 0x08, CtrlBackSp = CtrlBit | 0x08;

// Actions are relative to the setup in EachKeyRunsItsAction: layer 9 with LayerB 10, two lines on
// the board, the cursor on the first. So Tab gives layer 10, and "elements=1" means that one line
// went, the pointed one by Del and the last added by BackSp. Mode and ClickMode appear as the
// numbers of TCursorMode. With special keys off, Shift and Ctrl no longer alter Enter, and the
// type steps ring the bell.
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
    {"F1, a macro key", SpecialBit | vkF1, true, cmDrawFirst, "bell"},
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

TEST_P(KeyTableTest, EachKeyRunsItsAction) {
    const KeyRow& row = GetParam();
    EditorSettings.SpecialEditorKeys = row.Special;
    // Gives Tab a known layer to change to; its row expects 10.
    board.LayerB = 10;
    const int32_t h = board.AddLine(100, 100, 300, 100, Thin, 9);
    // One logged change for the undo keys.
    MarkUndoCommand(board);
    // Comes after the undo mark, so BackSp takes back this line and leaves the first.
    board.AddLine(100, 500, 300, 500, Thin, 9);
    board.SetCursorMode(row.Mode);
    Point(h, 200, 100);
    // A click mode that the Enter keys do not produce, so that setting it to 0 or 1 shows up as a
    // change.
    board.ClickMode = cmRouteFirst;
    // Taken after the setup, so that entering the mode and pointing at the line are not counted as
    // the key's work.
    const TSeen before = Seen();
    board.HandleKey(row.Key);
    EXPECT_EQ(Changes(before, Seen()), row.Action);
    EXPECT_EQ(Findings, std::vector<std::string>{});
    EXPECT_FALSE(TextMsg.ClosingAll);
}

// Each row becomes a test with its own fixture, so one key's changes cannot leak into the next
// row.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(KeyRows));

TEST_F(EditorKeysTest, TheWheelZoomsTheOtherWayWhenReversed) {
    // The table's WheelUp row, which runs without this setting, expects the opposite direction.
    EditorSettings.ReverseWheelZoom = 1;
    const int32_t zoom = board.Zoom;
    board.HandleKey(WheelUpKey);
    EXPECT_LT(board.Zoom, zoom);
}

TEST_F(EditorKeysTest, EveryKeyEndsWithTheConsistencyCheck) {
    // A free pad with a pin number is a finding that the check also repairs.
    const int32_t pad = board.AddPad(100, 100, PinPad);
    board.Elem(pad)->SetPin(7);
    // NoKey does nothing itself, which shows that the check runs regardless of what the key did.
    // HandleKey is called directly because Key would fail on the expected finding.
    board.HandleKey(NoKey);
    EXPECT_EQ(Findings, std::vector<std::string>{"Improper pin numbers in free pads (1 times)"});
    EXPECT_EQ(board.Elem(pad)->Pin(), 0);
}

TEST_F(EditorKeysTest, ModifiersCountOnlyWithTheSpecialKeysInTheForegroundWindow) {
    MacroSystem->TrackModifiers(ssShift | ssCtrl);
    // Tracking the modifiers also queues key events. They are read off so that what remains is the
    // held state, which the next line confirms.
    while (MacroSystem->KeyPressed(false))
        MacroSystem->ReadKey();
    ASSERT_TRUE(MacroSystem->CtrlDown());
    struct Case {
        bool Special, Foreground, Held;
    };
    // The last case repeats the first to show that the held state returns after being switched
    // off, although Shift and Ctrl stayed down throughout.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                         Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.Special) + std::to_string(c.Foreground));
        EditorSettings.SpecialEditorKeys = c.Special;
        window().Foreground = c.Foreground;
        board.PollModifiers();
        EXPECT_EQ(ElemEdit.ShiftHeld, c.Held);
        EXPECT_EQ(board.CtrlVariant, c.Held);
        EXPECT_EQ(board.EffectiveMode(), c.Held ? cmMarkLink : cmMarkElement);
    }
}

TEST_F(EditorKeysTest, EscInAPlacingModeLeavesItOrOpensTheMenu) {
    // With the setting on, Esc leaves for Mark and the menu stays shut; with it off, the mode
    // stays and the menu opens once.
    for (const uint8_t breaks : {1, 0}) {
        EditorSettings.EscapeBreaksPlacement = breaks;
        board.SetCursorMode(cmPlaceText);
        const int opened = menu.Opened;
        Key(EscKey);
        EXPECT_EQ(board.Mode, breaks ? cmMarkElement : cmPlaceText);
        EXPECT_EQ(menu.Opened, opened + (breaks ? 0 : 1));
    }
}

// Placing pins and rows in a package

class PackageKeysTest : public EditorKeysTest {
protected:
    PackageKeysTest() { StartPackageEditor(package); }
    // The package is destroyed with this class, so the board is made the current editor again
    // before that.
    ~PackageKeysTest() override { SetCurrentEditor(&board); }

    // Reads the pin slots of the package record from 1 to MaxPinNumber, skips empty ones and
    // checks that a pad's own number agrees with its slot. The numbers come out ascending,
    // whatever the order of placing.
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
    void PackageKey(TKeyCode key) {
        package.HandleKey(key);
        EXPECT_EQ(Findings, std::vector<std::string>{}) << KeyToText(key);
    }

    TPackageEditor package{3002, 2};
};

// Eight pins from 1 in steps of 2 end at 1 + 7 * 2 = 15. The next start is 2, not 17, so that the
// second row fills the gaps with 2 to 16. After it the start has moved on by one again, to 3.
TEST_F(PackageKeysTest, ARowOfEightInStepsOfTwoLaysTheOddPinsAndTheNextRowStartsAtTwo) {
    PlaceSettings.PinNumber = 1;
    PlaceSettings.RowPinCount = 8;
    PlaceSettings.RowIncrement = 2;
    package.CursorX = package.CursorY = 1000;
    package.SetCursorMode(cmPlaceRow);
    PackageKey(EnterKey);
    EXPECT_EQ(Pins(), (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 13, 15}));
    EXPECT_EQ(PlaceSettings.PinNumber, 2);
    // The next row already floats at the cursor with its new numbers before anything is placed.
    ASSERT_EQ(FloatGroup.Count(), 8);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Pin(), 2);
    EXPECT_EQ(FloatGroup.ElemAt(8)->Pin(), 16);
    package.MoveCursor(1000, 1100);
    PackageKey(EnterKey);
    EXPECT_EQ(Pins().size(), 16u);
    EXPECT_EQ(PlaceSettings.PinNumber, 3);
}

TEST_F(PackageKeysTest, PinNumbersStopAt999AndAnExistingNumberPlacesNothing) {
    // 999 is the highest number: after placing it, both the setting and the pin that floats next
    // stay at 999 instead of going on to 1000.
    PlaceSettings.PinNumber = 999;
    package.CursorX = package.CursorY = 1000;
    package.SetCursorMode(cmPlacePin);
    PackageKey(EnterKey);
    EXPECT_EQ(Pins(), std::vector<int32_t>{999});
    EXPECT_EQ(PlaceSettings.PinNumber, 999);
    EXPECT_EQ(FloatGroup.ElemAt(1)->Pin(), 999);

    // The number has to be set before the mode is entered, as entering it makes the floating pin.
    PlaceSettings.PinNumber = 3;
    package.SetCursorMode(cmPlacePin);
    PackageKey(EnterKey);
    const int32_t count = package.Count();
    package.MoveCursor(1200, 1000);
    // Set back to 3 so that the floating pin collides with the one just placed.
    PlaceSettings.PinNumber = 3;
    package.SetCursorMode(cmPlacePin);
    PackageKey(EnterKey);
    EXPECT_EQ(package.Count(), count);
    EXPECT_TRUE(lines.Shown("Pin 3 already exists"));
    EXPECT_EQ(Pins(), (std::vector<int32_t>{3, 999}));

    // A row whose third number exists is refused as a whole.
    PlaceSettings.PinNumber = 1;
    // The row would be 1, 2, 3, 4. Pin 3 exists, so 1, 2 and 4 are not placed either and the count
    // stays.
    PlaceSettings.RowPinCount = 4;
    PlaceSettings.RowIncrement = 1;
    package.SetCursorMode(cmPlaceRow);
    PackageKey(EnterKey);
    EXPECT_EQ(package.Count(), count);
    EXPECT_EQ(Pins(), (std::vector<int32_t>{3, 999}));
}

// Key sequences

constexpr TKeyCode ShiftEnterKey = ShiftBit | 0x0D;

// Handles of the free lines in view: hidden ones are lifted by a drag or move, and members belong
// to a component. They are sorted because a store position says nothing about a handle's value.
std::vector<int32_t> VisibleLines(const TCompList& store) {
    std::vector<int32_t> handles;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (IsStraightSegment(e.Type()) && !e.Has(efHidden) && !e.Has(efMember))
            handles.push_back(store.HandleAt(p));
    }
    std::sort(handles.begin(), handles.end());
    return handles;
}

using TLines = std::vector<std::vector<int32_t>>;

TEST_F(EditorKeysTest, ATrackBendsByShiftAndBackSpTakesBackOneSegmentThatRedoBringsAgain) {
    board.SetCursorMode(cmDrawFirst);
    Move(100, 100);
    Key(EnterKey);
    ASSERT_EQ(board.Mode, cmDrawNext);
    Move(300, 200);
    Key(EnterKey);
    // From (100, 100) to (300, 200) is 200 across and 100 up. The diagonal uses up the 100 to
    // reach (200, 200), and the straight part covers the other 100.
    const TLines two{{100, 100, 200, 200, 9, Thin}, {200, 200, 300, 200, 9, Thin}};
    EXPECT_EQ(Lines(), two) << "diagonal first";
    Move(500, 300);
    Key(ShiftEnterKey);
    // From (300, 200) to (500, 300) the straight part now comes first, up to (400, 200). It
    // continues the last segment, so the two become one line from 200 to 400, followed by the
    // diagonal.
    const TLines three{{100, 100, 200, 200, 9, Thin},
                       {200, 200, 400, 200, 9, Thin},
                       {400, 200, 500, 300, 9, Thin}};
    EXPECT_EQ(Lines(), three) << "Shift: straight first, joined to the last one";
    // Kept besides the geometry because a redo that made new elements would give the same lines
    // under other handles.
    const std::vector<int32_t> handles = VisibleLines(board);
    // The joined line also has to shrink back to its end at 300, and drawing goes on from there.
    Key(BackSpKey);
    EXPECT_EQ(Lines(), two);
    EXPECT_EQ(board.Mode, cmDrawNext);
    Key(ShiftBit | 0x08);
    EXPECT_EQ(Lines(), three);
    EXPECT_EQ(VisibleLines(board), handles) << "the same handles";
    // Esc ends the track but keeps the segments already placed.
    Key(EscKey);
    EXPECT_EQ(board.Mode, cmDrawFirst);
    EXPECT_EQ(Lines(), three);
}

TEST_F(EditorKeysTest, CtrlEnterWithAKnownNetHintRoutesTheRestAndStartsAgain) {
    const int32_t u1 = AddComp(board, "U1", 200, 300, {{1, 200, 200, PinPad}});
    const int32_t u9 = AddComp(board, "U9", 600, 300, {{1, 600, 200, PinPad}});
    board.ConnectPins(*board.Elem(u1), *board.Elem(u9), 1, 1);
    std::vector<std::pair<int32_t, int32_t>> routed;
    // Replaces the router with a recorder, so the test sees which two pins it is asked to join and
    // no track is laid beyond the drawn one.
    ElemEdit.RouteSingleConnection = [&](int32_t from, int32_t to) {
        routed.push_back({from, to});
    };
    board.SetCursorMode(cmDrawFirst);
    Move(200, 200);
    Key(EnterKey);
    // Starting on a pin that has a connection sets the hint to the pin at its other end;
    // Ctrl-Enter needs it to know where the rest should go.
    ASSERT_EQ(board.NetHintTo, PinHandle(board, u9, 1));
    Move(300, 200);
    // Places the piece from 200 to 300, then hands the connection over by its pins and returns to
    // the first step.
    Key(CtrlBit | 0x0D);
    EXPECT_EQ(routed, (std::vector<std::pair<int32_t, int32_t>>{
                          {PinHandle(board, u1, 1), PinHandle(board, u9, 1)}}));
    EXPECT_EQ(board.Mode, cmDrawFirst);
    EXPECT_EQ(Lines(), (TLines{{200, 200, 300, 200, 9, Thin}}));
}

TEST_F(EditorKeysTest, AMoveLeftWithEscChangesNothingAndOnePlacedIsOneBackSp) {
    board.AddLine(100, 100, 300, 100, Thin, 9);
    // Comparing whole dumps catches changes that a list of lines would miss, such as a flag left
    // on the moved element.
    const std::string start = BoardDump();
    board.SetCursorMode(cmMovePick);
    Move(200, 100);
    Key(EnterKey);
    ASSERT_EQ(board.Mode, cmMoveElement);
    Move(200, 300);
    Key(EscKey);
    EXPECT_EQ(board.Mode, cmMovePick);
    EXPECT_EQ(BoardDump(), start);
    // Esc went back to picking with the cursor still at Y 300, so it must return to the line for
    // the second pick.
    Move(200, 100);
    Key(EnterKey);
    Move(200, 300);
    Key(EnterKey);
    EXPECT_EQ(board.Mode, cmMovePick);
    EXPECT_EQ(Lines(), (TLines{{100, 300, 300, 300, 9, Thin}}));
    Key(BackSpKey);
    EXPECT_EQ(BoardDump(), start);
}

TEST_F(EditorKeysTest, BackSpWhileAGroupFloatsPutsItBackThenUndoes) {
    const int32_t a = board.AddLine(100, 100, 300, 100, Thin, 9);
    // The marking comes before the undo mark, so the BackSp below reaches just the line added
    // after it.
    board.ChangeCompFlags(*board.Elem(a), FlagOperand(efMarked));
    MarkUndoCommand(board);
    board.AddLine(100, 500, 300, 500, Thin, 9);
    board.SetCursorMode(cmMoveGroupPick);
    Move(100, 100);
    Key(EnterKey);
    ASSERT_EQ(board.Mode, cmMoveGroupPlace);
    EXPECT_TRUE(board.Elem(a)->Has(efHidden));
    Move(400, 400);
    // One key does two things here: the lifted line returns unhidden to its old place, and the
    // line at Y 500 disappears through the undo.
    Key(BackSpKey);
    EXPECT_EQ(board.Mode, cmMoveGroupPick);
    EXPECT_EQ(Lines(), (TLines{{100, 100, 300, 100, 9, Thin}}));
}

TEST_F(EditorKeysTest, EightTabsTurnAComponentThroughBothSidesAndBackByteForByte) {
    // The mode and cursor come first; the component is then built into the floating group with pin
    // 1 at the cursor.
    board.SetCursorMode(cmPlaceComponent);
    PutCursor(400, 300);
    AddComp(FloatGroup, "U1", 400, 400, {{1, 400, 300, PinPad}, {2, 500, 300, PinPad}});
    const std::string start = Dump(FloatGroup);
    // The layer of the first text in the group, or -1 if there is none. It serves as the sign of
    // which side the component is on.
    const auto nameLayer = [] {
        for (int32_t p = 1; p <= FloatGroup.Count(); ++p)
            if (FloatGroup.ElemAt(p)->Type() == etText) return int(FloatGroup.ElemAt(p)->Layer());
        return -1;
    };
    std::vector<int32_t> orientations, layers;
    for (int i = 0; i < 8; ++i) {
        Key(TabKey);
        orientations.push_back(board.Orientation);
        layers.push_back(nameLayer());
    }
    // Seven is followed by 0. The layer changes from 9 to 14 at the fourth turn and back at the
    // eighth.
    EXPECT_EQ(orientations, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(layers, (std::vector<int32_t>{9, 9, 9, 14, 14, 14, 14, 9})) << "the fourth mirrors";
    // Equal dumps show that the turns and mirrors add up without any rounding drift in the
    // coordinates.
    EXPECT_EQ(Dump(FloatGroup), start);
}

TEST_F(EditorKeysTest, PlacingOverAnExistingNameReplacesItOnlyWhenThePlacingSucceeds) {
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside the limits" : "inside");
        // Leaves the placing mode of the previous round before the board is emptied under it.
        board.SetCursorMode(cmMarkElement);
        board.Clear();
        const int32_t u1 = AddComp(board, "U1", 200, 300, {{1, 200, 200, PinPad}});
        const int32_t u9 = AddComp(board, "U9", 600, 300, {{1, 600, 200, PinPad}});
        board.ConnectPins(*board.Elem(u1), *board.Elem(u9), 1, 1);
        // At 31980 the component reaches past the board's limit, so the placing fails after the
        // name has been agreed.
        const int32_t x = outside ? 31980 : 1000;
        board.SetCursorMode(cmPlaceComponent);
        PutCursor(x, 1000);
        AddComp(FloatGroup, "N", x, 1100, {{1, x, 1000, PinPad}});
        const std::string start = BoardDump();
        // Four BackSp clear the offered name, U1 and Enter give the new one, and Y agrees to
        // replace the existing component.
        Answer({BackSpKey, BackSpKey, BackSpKey, BackSpKey, 'U', '1', EnterKey, 'Y'});
        Key(EnterKey);
        EXPECT_EQ(board.Mode, cmPlaceComponent);
        if (outside) {
            EXPECT_TRUE(lines.Shown("Element exceeds boundaries"));
            EXPECT_EQ(BoardDump(), start) << "the old component keeps its place and its net";
            continue;
        }
        EXPECT_EQ(board.Elem(u1), nullptr);
        // The replacement is a new element with its own handle, so the old u1 cannot be used to
        // reach it.
        const int32_t fresh = ElemEdit.LastPlacedComp;
        ASSERT_NE(board.Elem(fresh), nullptr);
        std::string name;
        board.GetName(*board.Elem(fresh), name);
        EXPECT_EQ(name, "U1");
        // The ring holds the new pin and U9's pin, so the connection of the old U1 was carried
        // over before that component went.
        EXPECT_EQ(Ring(board, PinHandle(board, fresh, 1)).size(), 2u) << "the net passed on";
        EXPECT_EQ(board.NameCount(), 2);
        // Deleting the old component and placing the new one count as one step, so a single BackSp
        // restores the start.
        Key(BackSpKey);
        EXPECT_EQ(BoardDump(), start);
    }
}

TEST_F(EditorKeysTest, ACopiedComponentIsNamedOnByTheStepAtEachPaste) {
    const int32_t u1 = AddComp(board, "U1", 100, 200, {{1, 100, 100, PinPad}});
    board.ChangeCompFlags(*board.Elem(u1), FlagOperand(efMarked));
    EditorSettings.CopyNameStep = 100;
    board.SetCursorMode(cmCopyGroupPick);
    Move(100, 100);
    Key(EnterKey);
    ASSERT_EQ(board.Mode, cmCopyGroupPlace);
    // U1 with a step of 100 becomes U101, and the next paste goes on from there to U201. The mode
    // stays the same, so the group can be pasted again without a new pick.
    for (const char* name : {"U101", "U201"}) {
        Move(board.CursorX + 200, 100);
        Key(EnterKey);
        EXPECT_TRUE(board.NameExists(name)) << name;
    }
    EXPECT_EQ(board.Mode, cmCopyGroupPlace);
}

TEST_F(EditorKeysTest, ADraggedComponentTakesItsLinesAlongAndBackSpPutsAllBack) {
    const int32_t u1 = AddComp(board, "U1", 200, 260, {{1, 200, 200, PinPad}});
    board.AddLine(200, 200, 400, 200, Thin, 9);
    const std::string start = BoardDump();
    board.SetCursorMode(cmDragPick);
    // Points at the component itself, away from its pin at (200, 200), so that the whole component
    // is dragged.
    Point(u1, 210, 265);
    board.HandleKey(EnterKey);
    ASSERT_EQ(board.Mode, cmDragComponent);
    // Measured from the cursor's present position, so the component moves by exactly 100 and the
    // pin goes from Y 200 to 300.
    Move(board.CursorX, board.CursorY + 100);
    Key(EnterKey);
    EXPECT_EQ(board.Mode, cmDragPick);
    const TElem& pin = *board.Elem(PinHandle(board, u1, 1));
    EXPECT_EQ((TPoint{pin.X(), pin.Y()}), (TPoint{200, 300}));
    int where = heNone;
    // Looks for a line on layer 9 at the pin's new place; a result of 0 would mean that the line
    // stayed behind.
    EXPECT_NE(board.FindAt(200, 300, 0, edit::LayerBit(9), edit::LineTypesSet, where), 0)
        << "a line ends on the moved pin";
    Key(BackSpKey);
    EXPECT_EQ(BoardDump(), start);
}

TEST_F(EditorKeysTest, EraseWindowTakesTheTrackInsideAndLeavesTheComponent) {
    const int32_t u1 =
        AddComp(board, "U1", 200, 500, {{1, 200, 200, PinPad}, {2, 300, 200, PinPad}});
    board.AddPad(250, 400, ViaPad);
    board.AddLine(0, 300, 500, 300, Thin, 9);
    const std::string start = BoardDump();
    board.SetCursorMode(cmEraseWindowFirst);
    // The window spans X 150 to 350 and Y 150 to 450. The line at Y 300 is cut at both sides,
    // leaving 0 to 150 and 350 to 500. The free pad at (250, 400) goes, while the component's two
    // pins stay although they lie inside.
    Move(150, 150);
    Key(EnterKey);
    Move(350, 450);
    Key(EnterKey);
    EXPECT_EQ(board.Mode, cmEraseWindowFirst);
    EXPECT_EQ(Lines(), (TLines{{0, 300, 150, 300, 9, Thin}, {350, 300, 500, 300, 9, Thin}}));
    EXPECT_NE(board.Elem(PinHandle(board, u1, 2)), nullptr);
    EXPECT_EQ(CountOfType(etPad), 2) << "only the free pad went";
    Key(BackSpKey);
    EXPECT_EQ(BoardDump(), start);
}

TEST_F(EditorKeysTest, DelOnAComponentAsksAndBackSpBringsItBackWithItsNet) {
    const int32_t u1 = AddComp(board, "U1", 200, 300, {{1, 200, 200, PinPad}});
    const int32_t u9 = AddComp(board, "U9", 600, 300, {{1, 600, 200, PinPad}});
    board.ConnectPins(*board.Elem(u1), *board.Elem(u9), 1, 1);
    const std::string start = BoardDump();
    Point(u1, 210, 305);
    // Refusing must leave the board exactly as it was, including the connection.
    Answer({'N'});
    board.HandleKey(DelKey);
    EXPECT_EQ(BoardDump(), start);
    Point(u1, 210, 305);
    Answer({'Y'});
    board.HandleKey(DelKey);
    EXPECT_EQ(board.Elem(u1), nullptr);
    // Deleting U1 also takes its pin out of the net, which leaves U9's pin unconnected; the undo
    // has to rebuild both.
    EXPECT_FALSE(board.IsConnected(PinHandle(board, u9, 1)));
    board.HandleKey(BackSpKey);
    EXPECT_EQ(BoardDump(), start);
    EXPECT_EQ(Findings, std::vector<std::string>{});
}

TEST_F(EditorKeysTest, TypeStepsStopAtTheEndsOfTheirRanges) {
    struct Case {
        TCursorMode Mode;
        TKeyCode Key;
        // Points at the variable the key steps, so one loop can cover fields of the board,
        // TextSize and BoardSetup.
        int32_t* Value;
        int32_t From, To;
    };
    // Rows with equal From and To start at an end of the range and must stay there. Text size 5998
    // goes to 6000: a step that would pass the limit stops on it.
    const Case cases[] = {
        {cmDrawFirst, '+', &board.LineType, 31, 31},
        {cmDrawFirst, '-', &board.LineType, 0, 0},
        {cmPlacePad, '+', &board.PadType, 255, 255},
        {cmPlacePad, '-', &board.PadType, 0, 0},
        {cmPlaceText, '+', &board.TextLineType, 31, 31},
        {cmPlaceText, '-', &board.TextLineType, 0, 0},
        {cmDrawNext, AltBit | 0x6B, &board.ViaType, 255, 255},
        {cmDrawNext, AltBit | 0x6D, &board.ViaType, 0, 0},
        {cmPlaceText, AltBit | 0x6B, &TextSize, 5998, 6000},
        {cmPlaceText, AltBit | 0x6D, &TextSize, 6, 6},
        {cmPourCopper, '-', &BoardSetup.PourLineType, 0, 0},
        {cmMarkElement, CtrlBit | 0x6B, &board.DefaultLayer, 23, 23},
        {cmMarkElement, CtrlBit | 0x6D, &board.DefaultLayer, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CursorModes[c.Mode].Name) + " " + KeyToText(c.Key));
        // The mode is entered before the starting value is written, so that entering it cannot
        // disturb that value.
        board.SetCursorMode(c.Mode);
        *c.Value = c.From;
        Key(c.Key);
        EXPECT_EQ(*c.Value, c.To);
    }
    // Counted after the loop, so that bells from the steps above do not matter.
    const std::size_t bells = Bells(TBeepKind::Simple);
    board.SetCursorMode(cmMarkElement);
    Key('+');
    EXPECT_EQ(Bells(TBeepKind::Simple), bells + 1) << "no type steps in Mark";
}

TEST_F(EditorKeysTest, PickingAPinAsksWhetherItMovesAloneAndAFixedComponentStays) {
    const int32_t u1 = AddComp(board, "U1", 200, 300, {{1, 200, 200, PinPad}});
    const int32_t pin = PinHandle(board, u1, 1);
    EditorSettings.MoveSeparately = 0;
    struct Case {
        TKeyCode Answer;
        TCursorMode Mode;
    };
    // Y takes the pin alone, N its whole component, and Esc answers the question without picking,
    // so the mode stays at cmMovePick.
    for (const Case c :
         {Case{'Y', cmMoveElement}, Case{'N', cmMoveComponent}, Case{EscKey, cmMovePick}}) {
        SCOPED_TRACE(KeyToText(c.Answer));
        board.SetCursorMode(cmMovePick);
        Point(pin, 200, 200);
        Answer({c.Answer});
        board.HandleKey(EnterKey);
        EXPECT_EQ(board.Mode, c.Mode);
        EXPECT_EQ(board.MovedHandle, c.Mode == cmMoveElement     ? pin
                                     : c.Mode == cmMoveComponent ? u1
                                                                 : board.MovedHandle);
        // Gives up the move before the next answer. After the Esc case nothing is held, and the
        // key merely opens the counting menu.
        board.HandleKey(EscKey);
        EXPECT_EQ(board.Mode, cmMovePick);
    }
    // With 1 there is no question, so no answer is queued, and pointing at the pin picks its
    // component.
    EditorSettings.MoveSeparately = 1;
    Point(pin, 200, 200);
    board.HandleKey(EnterKey);
    EXPECT_EQ(board.Mode, cmMoveComponent) << "off: the whole component";
    board.HandleKey(EscKey);

    // SetFixed takes a position, not a handle. The same pick is now refused with a message and the
    // mode stays.
    board.SetFixed(board.PositionOf(u1));
    Point(pin, 200, 200);
    board.HandleKey(EnterKey);
    EXPECT_EQ(board.Mode, cmMovePick);
    EXPECT_TRUE(lines.Shown("Attempt to move (or drag) a fixed component"));
    // Taken after the refused pick, so the bell counted next belongs to the empty spot at (900,
    // 900).
    const std::size_t warnings = Bells(TBeepKind::Warning);
    Point(0, 900, 900);
    board.HandleKey(EnterKey);
    EXPECT_EQ(Bells(TBeepKind::Warning), warnings + 1) << "nothing to pick";
    EXPECT_EQ(Findings, std::vector<std::string>{});
}

TEST_F(EditorKeysTest, InsertVertexSplitsTheSegmentAndDragsTheNewCorner) {
    board.AddLine(100, 100, 300, 100, Thin, 9);
    board.SetCursorMode(cmDragPick);
    Move(200, 100);
    // Ctrl turns the pick into an insertion: the line from 100 to 300 is split at the cursor and
    // the new corner is dragged at once.
    board.CtrlVariant = true;
    Key(CtrlBit | 0x0D);
    ASSERT_EQ(board.Mode, cmDragVertex);
    // Ctrl is let go before the second Enter, which then places the corner instead of inserting
    // another.
    board.CtrlVariant = false;
    Move(200, 200);
    Key(EnterKey);
    EXPECT_EQ(board.Mode, cmDragPick);
    // Both halves end on the corner, which moved from (200, 100) to (200, 200).
    EXPECT_EQ(Lines(), (TLines{{100, 100, 200, 200, 9, Thin}, {300, 100, 200, 200, 9, Thin}}));
}

TEST_F(EditorKeysTest, ConnectJoinsTwoPinsAndTheSecondStartsTheNext) {
    const int32_t u1 = AddComp(board, "U1", 200, 300, {{1, 200, 200, PinPad}});
    const int32_t u9 = AddComp(board, "U9", 600, 300, {{1, 600, 200, PinPad}});
    board.SetCursorMode(cmConnectFirst);
    Point(PinHandle(board, u1, 1), 200, 200);
    board.HandleKey(EnterKey);
    ASSERT_EQ(board.Mode, cmConnectNext);
    Point(PinHandle(board, u9, 1), 600, 200);
    board.HandleKey(EnterKey);
    EXPECT_TRUE(board.IsConnected(PinHandle(board, u1, 1)));
    // The second pin's component is now the start of the next connection, so a chain of pins needs
    // no return to cmConnectFirst.
    EXPECT_EQ(board.ConnectComp, u9);
    EXPECT_EQ(board.Mode, cmConnectNext);
    EXPECT_EQ(Findings, std::vector<std::string>{});
}

} // namespace
} // namespace pcb::test
