// The component editor and the main loop: package editing with its own undo history, the
// package built back into FloatGroup, and the replacement of board components by it.
#include "board/base/ModuleReset.h"
#include "editing/files/PCBFiles.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace pcb::test {
namespace {

// Points the global Editors at the fixture's board and collects error messages in Errors. Tests
// work on a package in two ways. Steps queued with EditWith run inside EditPackage or RunEditors,
// so the real main loop and its quitting are tested. OpenPackage and ClosePackage do the loading
// and the building directly, with no loop and no undo records. Either way the built package ends
// up in FloatGroup, where Package() finds it.
class ComponentEditorTest : public EditOpsTest {
protected:
    ComponentEditorTest() {
        Editors.Board = &board;
        Editors.ShowError = [this](const std::string& text, uint16_t) { Errors.push_back(text); };
    }
    // The body of a destructor runs before members and bases are destroyed, so the modules are
    // reset while the board and Errors, which Editors refers to, still exist.
    ~ComponentEditorTest() override { ResetAllModules(); }

    // A two-pin component of Package with its pins on the board's pin pad type.
    int32_t Resistor(const std::string& name, int32_t x, int32_t y,
                     const std::string& package = "R0.4") {
        // Pin 1 lies on (x, y) and pin 2 400 to the right. The component takes seven elements: its
        // record, three texts, two pins and one body element. The tests of a full board count on
        // that number.
        return AddComp(board, name, x, y, {{1, x, y, PinPad}, {2, x + 400, y, PinPad}}, package);
    }
    // Runs Body once the package editor waits for its first key, then the editing goes on
    // until one of the commands that end it.
    void EditWith(const std::function<void(TComponentEditor&)>& body) {
        // The step is only queued here, so whatever the body captures by reference must live until
        // the editing call has returned. A failed ASSERT leaves just this step: the body is
        // skipped and the test goes on.
        app.Then([body] {
            ASSERT_TRUE(Editors.ComponentEditor);
            ASSERT_EQ(CurrentEditor, Editors.ComponentEditor.get());
            body(*Editors.ComponentEditor);
        });
    }
    // The component editor on its own, loaded as package editing loads it.
    TComponentEditor& OpenPackage() {
        // Editors.EditedPackageHandle must be set before this call: a board component's handle
        // loads its package, 0 starts a new one. Recording stays off until ClosePackage turns it
        // on again, so the two calls belong together.
        UndoRecording = false;
        Editors.ComponentEditor = std::make_unique<TComponentEditor>();
        TComponentEditor& package = *Editors.ComponentEditor;
        package.Init(board);
        SetCurrentEditor(&package);
        package.LoadPackage();
        return package;
    }
    void ClosePackage() {
        // Finish builds the package into FloatGroup and needs the editor's elements, so it comes
        // first. The board becomes the current editor before the reset, or CurrentEditor would
        // point to a destroyed object.
        Editors.ComponentEditor->Finish(board);
        SetCurrentEditor(&board);
        Editors.ComponentEditor.reset();
        UndoRecording = true;
    }
    // The last component of FloatGroup: the built package.
    const TElem* Package() const {
        // Positions run from 1 to Count(). Searching from the end makes the first hit the last
        // component. The result is null if the group holds none, which callers check before they
        // use it.
        for (int32_t p = FloatGroup.Count(); p >= 1; --p)
            if (FloatGroup.ElemAt(p)->Type() == etComponent) return FloatGroup.ElemAt(p);
        return nullptr;
    }
    // The names come in the order of the board's sorted name list, not in order of insertion, so
    // expected lists are written sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int32_t place = 1; place <= board.NameCount(); ++place) {
            std::string name;
            board.GetName(*board.Elem(board.NameAt(place)), name);
            names.push_back(name);
        }
        return names;
    }
    // Looks the component up by name because a replaced component is a new element, and a handle
    // taken before the replacement need not lead to it.
    const TElem& Comp(const std::string& name) const {
        for (int32_t place = 1; place <= board.NameCount(); ++place) {
            std::string s;
            board.GetName(*board.Elem(board.NameAt(place)), s);
            if (s == name) return *board.Elem(board.NameAt(place));
        }
        // ADD_FAILURE does not leave the function, and a reference has to be returned. The first
        // named component stands in, so the board must hold at least one name.
        ADD_FAILURE() << "no component " << name;
        return *board.Elem(board.NameAt(1));
    }
    // A record lists its handles as three texts, then the pin slots, then the body. A resistor as
    // built above has 6 handles: 6 - 3 - 2 = 1 body element.
    int32_t BodyCount(const TElem& comp) const {
        return comp.Count() - FirstPinSlot - comp.PinCount();
    }
    // Edit Component of Comp with five lines added to its body (six elements); the floating
    // group's count once the package is built.
    int32_t EditWithFiveLinesMore(int32_t comp) {
        PickBoardComponent(comp);
        Editors.EditedPackageHandle = comp;
        TComponentEditor& package = OpenPackage();
        // The lines lie 10 apart, at y 15900 to 15940. The package then takes 12 elements: its
        // record, three texts, two pins and six body elements, against 7 for the old component.
        for (int32_t i = 0; i < 5; ++i)
            package.AddLine(15900, 15900 + 10 * i, 16300, 15900 + 10 * i, Thin, 21);
        ClosePackage();
        return FloatGroup.Count();
    }
    // The board filled with pads until Room elements are free; its count then.
    int32_t FillBoardUpTo(int32_t room) {
        // Each pad takes one element, so the loop ends with exactly Room free. If fewer are free
        // already, it adds nothing. The count in x keeps the pads from lying on each other.
        while (board.Capacity() - board.Count() > room)
            board.AddPad(10000 + board.Count(), 10000, PinPad);
        return board.Count();
    }
    // After a refused replacement the edited package floats on, as built, to be placed.
    void ExpectThePackageFloatsAsBuilt(int32_t built) const {
        EXPECT_EQ(board.Mode, cmPlaceComponent);
        EXPECT_EQ(FloatGroup.Count(), built);
        // Guards the dereference below. It ends this helper only, not the test that called it.
        ASSERT_NE(Package(), nullptr);
        EXPECT_EQ(BodyCount(*Package()), 6);
    }

    // The texts passed to ShowError, in order, so that a test can check both what was reported and
    // how often.
    std::vector<std::string> Errors;
};

TEST_F(ComponentEditorTest, UndoInThePackageStopsAtTheBarrierAndTheBoardKeepsItsHistory) {
    // Two commands are recorded on the board, the component and then the line. The Undo at the end
    // must take back the second alone, whatever was done in the package meanwhile.
    MarkUndoCommand(board);
    const int32_t r1 = Resistor("R1", 1000, 1000);
    MarkUndoCommand(board);
    const int32_t line = board.AddLine(500, 500, 900, 500, Thin, 9);
    PickBoardComponent(r1);
    Editors.EditedPackageHandle = r1;
    Editors.EditPackageAsked = true;

    int32_t pin2 = 0;
    // Queued now, run inside EditPackage below. pin2 gets its value there and is used by later
    // steps of the same body.
    EditWith([&](TComponentEditor& package) {
        const TElem& record = *package.Elem(package.PackageRecord);
        pin2 = record.HandleAt(PinSlot(2));
        ASSERT_NE(package.Elem(pin2), nullptr);
        EXPECT_EQ(package.Title, " - Component R1 - Package R0.4");
        // A deleted pin leaves its slot; Undo puts it back into the slot.
        MarkUndoCommand(package);
        package.Delete(package.PositionOf(pin2));
        EXPECT_EQ(package.Elem(package.PackageRecord)->HandleAt(PinSlot(2)), 0);
        MarkUndoCommand(package);
        package.AddPad(16100, 16100, PinPad);
        // One pin fewer and one pad more than loaded, so the count equals the loaded one. After
        // both undos it must be the same again.
        const int32_t count = package.Count();
        // The first Undo removes the pad, the second brings back the pin. The pin must return
        // under its old handle, since the record's slot refers to it by handle.
        UndoCommand();
        UndoCommand();
        EXPECT_EQ(package.Count(), count);
        EXPECT_EQ(package.Elem(package.PackageRecord)->HandleAt(PinSlot(2)), pin2);
        EXPECT_TRUE(package.Elem(pin2));
        // The loaded package is below the barrier: nothing more to undo.
        EXPECT_FALSE(CanUndoCommand());
        // Undo at the barrier must do nothing, rather than take elements of the loaded package
        // away.
        UndoCommand();
        EXPECT_EQ(package.Count(), count);
        MarkUndoCommand(package);
        package.AddLine(15800, 15800, 16200, 15800, Thin, 21);
        QuitAndPlace();
    });
    EditPackage(board);

    // EditPackage has to leave everything as the board needs it: the board current, the package
    // editor destroyed and recording on, although loading and building may not be recorded as
    // board commands.
    EXPECT_EQ(CurrentEditor, &board);
    EXPECT_FALSE(Editors.ComponentEditor);
    EXPECT_TRUE(UndoRecording);
    ASSERT_NE(Package(), nullptr);
    EXPECT_EQ(Package()->PinCount(), 2);
    EXPECT_EQ(BodyCount(*Package()), 2) << "the old body and the new line, not the undone pad";
    // The board's last command is the line; the package's records went with the editor.
    board.SetCursorMode(cmMarkElement);
    UndoCommand();
    EXPECT_FALSE(board.Elem(line));
    EXPECT_TRUE(board.Elem(r1));
    EXPECT_EQ(board.NameCount(), 1);
}

TEST_F(ComponentEditorTest, APackageTooLargeForAComponentStaysInTheEditorUntilItFits) {
    Editors.EditedPackageHandle = 0;
    Editors.EditPackageAsked = true;
    std::vector<int32_t> body;
    EditWith([&](TComponentEditor& package) {
        EXPECT_EQ(package.Title, NewComponentTitle);
        // One pin is enough to use up the pin slots: slots are placed by number, so a pin numbered
        // MaxPinNumber makes the built record reserve all 999. That leaves 1999 handles for the
        // body.
        const int32_t pin = package.AddPin({16000, 16000}, PinPad, MaxPinNumber);
        package.Elem(package.PackageRecord)->SetHandleAt(PinSlot(MaxPinNumber), pin);
        // 2100 lines are 101 more than the body can hold. The handles are kept so that the surplus
        // can be deleted in the next step.
        for (int32_t i = 0; i < 2100; ++i)
            body.push_back(package.AddLine(15000, 15000 + 2 * i, 15010, 15000 + 2 * i, Thin, 21));
        // Quit ends the editing as Quit & Place; the refusal calls the Quit off.
        PCBFiles.Hooks.QuitAndPlace = QuitAndPlace;
        EXPECT_FALSE(QuitProgram());
    });
    int32_t countWhenRefused = 0;
    // This second step runs in the same editing, after the refusal. EditWith's own checks prove
    // that the package editor is still open and current.
    EditWith([&](TComponentEditor& package) {
        EXPECT_FALSE(PCBFiles.QuitAfterPackage);
        EXPECT_EQ(Errors, std::vector<std::string>{TooComplexText});
        countWhenRefused = package.Count();
        EXPECT_TRUE(std::all_of(body.begin(), body.end(),
                                [&](int32_t h) { return package.Elem(h) != nullptr; }));
        // 3 texts + 999 pin slots + 1999 body elements fill a component record.
        for (std::size_t i = 1999; i < body.size(); ++i)
            package.Delete(package.PositionOf(body[i]));
        QuitAndPlace();
    });
    EditPackage(board);

    EXPECT_EQ(countWhenRefused, 2 + 2100) << "the package record, the pin and the body";
    // Still the one message from the first attempt: the second build went through without a
    // report.
    EXPECT_EQ(Errors.size(), 1u);
    ASSERT_NE(Package(), nullptr);
    EXPECT_EQ(Package()->PinCount(), MaxPinNumber);
    // Filled to the last handle: 3 + 999 + 1999 = 3001. The limit itself is allowed, one more is
    // not.
    EXPECT_EQ(Package()->Count(), MaxComponentHandles);
}

TEST_F(ComponentEditorTest, ANewPackageGetsABlankNameAtItsCentreAndItsFreePadsAsBody) {
    Editors.EditedPackageHandle = 0;
    TComponentEditor& package = OpenPackage();
    EXPECT_EQ(PlaceSettings.PinNumber, 1);
    EXPECT_TRUE(package.RelZeroOn);
    EXPECT_EQ(package.CursorX, PackageOrigin);
    // Adding a pin does not enter it in the record. Its slot has to be set as well, which is what
    // tells it from the free pad below, which becomes body.
    const int32_t pin = package.AddPin({16200, 16000}, PinPad, 1);
    package.Elem(package.PackageRecord)->SetHandleAt(PinSlot(1), pin);
    package.AddPad(16000, 16000, PinPad);
    // Set before ClosePackage, because building puts the package's origin on the board's cursor.
    board.CursorX = 3000;
    board.CursorY = 2000;
    ClosePackage();

    const TElem* comp = Package();
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->PinCount(), 1);
    ASSERT_EQ(BodyCount(*comp), 1);
    // With one pin the body begins one slot after FirstPinSlot.
    const TElem& pad = *FloatGroup.Elem(comp->HandleAt(FirstPinSlot + 1));
    EXPECT_EQ(pad.Type(), etPad);
    // The origin, pin 1, lies on the board's cursor.
    const TElem& pin1 = *FloatGroup.Elem(comp->HandleAt(PinSlot(1)));
    // Building moved everything by (-13200, -14000): pin 1 from (16200, 16000) to (3000, 2000),
    // and the pad from (16000, 16000) to (2800, 2000).
    EXPECT_EQ(std::make_pair(pin1.X(), pin1.Y()), std::make_pair(3000, 2000));
    EXPECT_EQ(std::make_pair(pad.X(), pad.Y()), std::make_pair(2800, 2000));
    const TElem& name = *FloatGroup.Elem(comp->HandleAt(NameSlot));
    EXPECT_EQ(name.Text(), " ");
    EXPECT_EQ(name.Height(), 10);
    EXPECT_EQ(name.Layer(), 21);
    EXPECT_EQ(name.LineType(), 1);
    int32_t cx = 0, cy = 0;
    // The name's box is centred between the two pads: (2800 + 3000) / 2 = 2900.
    BoxCentre(name, cx, cy);
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(2900, 2000));
    // The other two texts must exist as elements too, with height 0, so that no text slot of the
    // new component is left empty.
    for (int32_t slot : {ValueSlot, PackageSlot}) {
        const TElem& text = *FloatGroup.Elem(comp->HandleAt(slot));
        EXPECT_EQ(text.Height(), 0);
        EXPECT_EQ(text.Layer(), 21);
    }
}

TEST_F(ComponentEditorTest, TheCursorPartIsDescribedBySlot) {
    OpenPackage();
    TComponentEditor& package = *Editors.ComponentEditor;
    // Pairs a slot of the package record with its description. The pin's number is worked out from
    // the slot, so PinSlot(12) reads as pin 12. INT32_MAX stands for no part.
    const struct {
        int32_t part;
        const char* text;
    } cases[] = {{NameSlot, "  \x95  Comp. Name"},
                 {ValueSlot, "  \x95  Comp. Value"},
                 {PackageSlot, "  \x95  Comp. Package"},
                 {PinSlot(12), "  \x95  Pin 12"},
                 {INT32_MAX, ""}};
    for (const auto& c : cases) {
        package.CursorPart = c.part;
        // Starts with other text, so the last case proves that the description is cleared and not
        // just left alone.
        std::string text = "stale";
        package.DescribeCursorPart(text);
        EXPECT_EQ(text, c.text) << c.part;
    }
    EXPECT_EQ(package.CursorComponent(), package.Elem(package.PackageRecord));
}

// Each orientation a board component can have is reproduced by the turning; bit 3, which
// no turn gives, leaves the others as they were.
TEST_F(ComponentEditorTest, ReplaceThisKeepsOrientationOriginAndNets) {
    // The low three bits take all eight values. The last case, 13, adds bit 3 to orientation 5 and
    // must come out as 5.
    for (uint16_t bits : {0, 1, 2, 3, 4, 5, 6, 7, 8 | 5}) {
        SCOPED_TRACE(bits);
        // Each orientation starts from an empty board and an empty floating group, so no component
        // or package of the round before can be found.
        board.Clear();
        board.ClearSorted();
        ClearFloatGroup();
        const int32_t r1 = Resistor("R1", 1000, 1000);
        const int32_t r2 = Resistor("R2", 3000, 3000);
        // One net joins R1's pin 2 to R2's pin 1. Replacing R2 must hand that net over to the new
        // pin.
        board.JoinNets(PinHandle(board, r1, 2), PinHandle(board, r2, 1));
        PickBoardComponent(r1);
        Editors.EditedPackageHandle = r1;
        OpenPackage();
        ClosePackage();
        // The package copy stays unturned; the old one only says how it is turned.
        TElem& old = *board.Elem(r2);
        // Clears the low four bits and sets those of this round, keeping the other attributes. The
        // pins are not moved, so R2's origin stays at (3000, 3000).
        old.SetAttributes(uint16_t((old.Attributes() & ~0xF) | bits));
        // The package was built from R1, but R2 is now named as the edited component, so R2 is the
        // one replaced.
        Editors.EditedPackageHandle = r2;
        ReplaceEditedComponent(board);

        const TElem& placed = Comp("R2");
        EXPECT_EQ(placed.Attributes() & 7, bits & 7);
        int32_t x = 0, y = 0;
        board.CompOrigin(placed, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(3000, 3000));
        // Starts at R1, which was not replaced. Two members, the second being the new R2's pin 1,
        // mean that the net neither broke nor kept a removed pin.
        const std::vector<int32_t> net = Ring(board, PinHandle(board, r1, 2));
        ASSERT_EQ(net.size(), 2u);
        EXPECT_EQ(net[1], placed.HandleAt(PinSlot(1)));
        EXPECT_EQ(board.NameCount(), 2);
    }
}

TEST_F(ComponentEditorTest, ReplaceAllKeepsEveryNameAndReplacesEachComponentOnce) {
    Resistor("A", 1000, 1000);
    const int32_t b = Resistor("B", 2000, 2000);
    Resistor("C", 3000, 3000, "OTHER");
    PickBoardComponent(b);
    Editors.EditedPackageHandle = b;
    TComponentEditor& package = OpenPackage();
    // The edited one renamed to a name the board does not have, a line added to the body.
    const TElem& record = *package.Elem(package.PackageRecord);
    package.ReplaceText(record.HandleAt(NameSlot), "Z");
    package.AddLine(15900, 15900, 16300, 15900, Thin, 21);
    ClosePackage();
    Editors.EditedPackageHandle = b;
    ReplaceAllOfPackage(board, false);

    // B took the package's new name because the board had no Z. A keeps its own name although it
    // was given the same package.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "Z"}));
    EXPECT_EQ(BodyCount(Comp("A")), 2) << "A was replaced";
    EXPECT_EQ(BodyCount(Comp("Z")), 2);
    EXPECT_EQ(BodyCount(Comp("C")), 1) << "another package";
    EXPECT_EQ(board.Mode, cmMarkElement);
    // One command: Undo brings both old components back.
    UndoCommand();
    // The rename is undone along with the bodies, and the name list is back in its old order.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(BodyCount(Comp("A")), 1);
    EXPECT_EQ(BodyCount(Comp("B")), 1);
}

// Each replacement starts from the package as built: a component without a value text
// gets the package's, not the value that the component replaced before it kept.
TEST_F(ComponentEditorTest, ReplaceAllGivesAComponentWithoutValueTextThePackagesValue) {
    const int32_t a = Resistor("A", 1000, 1000);
    // Builds B by hand because Resistor gives its component a value text. ValueSlot is never set
    // here, while the package text is the same R0.4, so B belongs to the components replaced.
    TCompBuffer builder;
    TElem& b = builder.elem();
    InitCompRecord(b);
    b.SetHandleAt(NameSlot, board.Insert(Text(2000, 2000, 2040, 2010, "B").elem()));
    b.SetHandleAt(PackageSlot, board.Insert(Text(2000, 2040, 2040, 2050, "R0.4").elem()));
    SetBuilderPin(b, 1, board.AddPin({2000, 2000}, PinPad, 1));
    SetBuilderPin(b, 2, board.AddPin({2400, 2000}, PinPad, 2));
    // InsertComp returns 0 when the board refuses the component. The rest of the test would then
    // mean nothing.
    ASSERT_NE(board.InsertComp(b), 0);
    PickBoardComponent(a);
    Editors.EditedPackageHandle = a;
    TComponentEditor& package = OpenPackage();
    package.ReplaceText(package.Elem(package.PackageRecord)->HandleAt(ValueSlot), "NEW");
    ClosePackage();
    Editors.EditedPackageHandle = a;
    ReplaceAllOfPackage(board, false);

    std::string value;
    // A comes before B in the name order. Had A's "1k" been written into the package itself, B
    // would receive "1k" instead of "NEW".
    board.GetValue(Comp("A"), value);
    EXPECT_EQ(value, "1k") << "kept";
    board.GetValue(Comp("B"), value);
    EXPECT_EQ(value, "NEW");
    const TElem& text = *board.Elem(Comp("B").HandleAt(ValueSlot));
    int32_t cx = 0, cy = 0;
    BoxCentre(text, cx, cy);
    // The package's value text is centred 20 right of and 25 above or below its origin, pin 1. B's
    // pin 1 is at (2000, 2000), which gives (2020, 2025).
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(2000 + 20, 2000 + 25))
        << "where the package has it, not at A's value";
}

TEST_F(ComponentEditorTest, AFullBoardStopsReplaceAllAndLosesNoComponentOrNet) {
    const int32_t r1 = Resistor("R1", 1000, 1000);
    const int32_t r2 = Resistor("R2", 2000, 1000);
    const int32_t r3 = Resistor("R3", 3000, 1000);
    // R2 sits in the middle of two nets, so keeping it while R1 is exchanged tests a net with one
    // new end and a net with none.
    board.JoinNets(PinHandle(board, r1, 2), PinHandle(board, r2, 1));
    board.JoinNets(PinHandle(board, r2, 2), PinHandle(board, r3, 1));
    const int32_t built = EditWithFiveLinesMore(r1);
    // Room for one copy of the larger package (12 elements) beside the old component.
    const int32_t fill = FillBoardUpTo(13);
    TextMsg.Form = nullptr; // the store error goes unseen
    ReplaceAllOfPackage(board, false);

    EXPECT_EQ(board.Status, lsNone) << "reported";
    ExpectThePackageFloatsAsBuilt(built);
    EXPECT_EQ(Names(), (std::vector<std::string>{"R1", "R2", "R3"}));
    EXPECT_EQ(BodyCount(Comp("R1")), 6) << "replaced";
    EXPECT_EQ(BodyCount(Comp("R2")), 1) << "kept";
    EXPECT_EQ(BodyCount(Comp("R3")), 1) << "not tried";
    // One replacement went through: 12 elements came and 7 went. Nothing of R2's refused copy may
    // remain.
    EXPECT_EQ(board.Count(), fill + 5);
    // The nets run on through the new R1 and the kept R2.
    const std::vector<int32_t> net = Ring(board, PinHandle(board, r2, 1));
    EXPECT_EQ(net.size(), 2u);
    EXPECT_EQ(Ring(board, PinHandle(board, r2, 2)).size(), 2u);
    // R1 is first in the name order, and its handle is read afresh because the new R1 is another
    // element than r1.
    EXPECT_EQ(net[1], PinHandle(board, board.NameAt(1), 2));
    // The check writes what it finds to Findings, so an empty list means that the board's
    // structure held through the refusal.
    board.CheckConsistency();
    EXPECT_TRUE(Findings.empty());
}

TEST_F(ComponentEditorTest, AReplaceThisTheBoardRefusesKeepsTheOldComponentAndThePackage) {
    const int32_t built = EditWithFiveLinesMore(Resistor("R1", 1000, 1000));
    // No room for the larger copy beside the old component.
    const int32_t fill = FillBoardUpTo(5);
    TextMsg.Form = nullptr; // the store error goes unseen
    ReplaceEditedComponent(board);

    // The same count as before the attempt: no part of the copy stayed behind.
    EXPECT_EQ(board.Count(), fill);
    EXPECT_EQ(BodyCount(Comp("R1")), 1) << "kept";
    ExpectThePackageFloatsAsBuilt(built);
    board.CheckConsistency();
    EXPECT_TRUE(Findings.empty());
}

TEST_F(ComponentEditorTest, TheReplaceMenuCountsThePackageAndOffersOnlyWhatCanBeReplaced) {
    const int32_t r1 = Resistor("R1", 1000, 1000);
    const int32_t r2 = Resistor("R2", 2000, 1000);
    Resistor("U1", 3000, 1000, "DIP");
    const int32_t blank = Resistor("X1", 4000, 1000, "  ");
    const std::unique_ptr<TSubMenu> menu(CreateReplaceMenu());
    // Finds an entry by its hot letter, independent of its place in the menu. The cast on the null
    // result is needed because both returns of a lambda must have the same type.
    const auto item = [&](char hot) {
        for (TMenuEntry* e = menu->FirstItem; e; e = e->Next)
            if (e->HotLetter() == TKeyCode(hot)) return e;
        return static_cast<TMenuEntry*>(nullptr);
    };
    // The count follows the package text: R1 and R2 share one, U1 has another. X1's blank package
    // counts itself, yet nothing is offered for it. Without an edited component both counts are 0.
    const struct {
        int32_t edited;
        bool markR2;
        const char* all;
        const char* marked;
        bool allOn, markedOn;
    } cases[] = {
        {r1, false, "Replace >All Components     \x07(2)", "Replace >Marked Ones     \x07(0)", true,
         false},
        {r1, true, "Replace >All Components     \x07(2)", "Replace >Marked Ones     \x07(1)", true,
         true},
        {blank, false, "Replace >All Components     \x07(1)", "Replace >Marked Ones     \x07(0)",
         false, false},
        {0, false, "Replace >All Components     \x07(0)", "Replace >Marked Ones     \x07(0)", false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.all);
        Editors.EditedPackageHandle = c.edited;
        // Sets or clears the mark in each row, so a mark from the row before cannot change the
        // count.
        board.ChangeCompFlags(*board.Elem(r2),
                              c.markR2 ? FlagOperand(efMarked) : FlagOperand(0, efMarked));
        // Counts anew and sets captions and enabling, as when the menu opens. It must come before
        // the items are read.
        ReplaceMenuHook(0);
        std::string text;
        int hot = 0;
        bool separator = false;
        item('A')->Caption(text, hot, separator);
        EXPECT_EQ(item('A')->CaptionText, c.all);
        EXPECT_EQ(item('M')->CaptionText, std::string_view(c.marked));
        EXPECT_LE(item('A')->CaptionText.size(), ReplaceCaptionLength);
        EXPECT_EQ(item('A')->Enabled(), c.allOn);
        EXPECT_EQ(item('M')->Enabled(), c.markedOn);
    }
    item('C')->Execute();
    // Adding the five settings up checks them together: 0 after C, 5 after K.
    EXPECT_EQ(Editors.KeepTextPosition + Editors.KeepTextSize + Editors.KeepTextLayer +
                  Editors.KeepTextType + Editors.KeepValues,
              0);
    item('K')->Execute();
    EXPECT_EQ(Editors.KeepTextPosition + Editors.KeepTextSize + Editors.KeepTextLayer +
                  Editors.KeepTextType + Editors.KeepValues,
              5);
}

TEST_F(ComponentEditorTest, AChangeOfTheElementsMakesTheNetlistStaleAChangeOfTheFileDoesNot) {
    // The netlist check's hook, as it makes its state stale.
    int stale = 0;
    BoardEditorState.MakeNetlistStale = [&stale] {
        ++stale;
        BoardEditorState.NetlistState = nsStale;
    };
    // Goes through the netlist states in order. The first is already stale, and the hook must be
    // called once even then.
    for (uint8_t state = nsStale; state <= nsHistogram; ++state) {
        SCOPED_TRACE(int(state));
        BoardEditorState.NetlistState = state;
        stale = 0;
        // Cleared first, so that the check below proves Changed(false) marks the file although it
        // leaves the netlist state alone.
        BoardFile.ModifiedFlag = false;
        board.Changed(false);
        EXPECT_EQ(BoardEditorState.NetlistState, state) << "the file only";
        EXPECT_EQ(stale, 0);
        EXPECT_TRUE(BoardFile.ModifiedFlag);
        board.Changed(true);
        EXPECT_EQ(BoardEditorState.NetlistState, nsStale);
        EXPECT_EQ(stale, 1);
    }
}

TEST_F(ComponentEditorTest, QuitInThePackageEditorPlacesThePackageFirstThenAsksTheBoards) {
    std::vector<std::string> order;
    PCBFiles.Board = &board;
    // Called when the board's own quitting begins. It notes whether the package editor is gone and
    // the package floats on the board by then. Returning true lets the quitting go on.
    PCBFiles.Hooks.SaveMacrosIfChanged = [&] {
        order.push_back(CurrentEditor == &board && !Editors.ComponentEditor &&
                                board.Mode == cmPlaceComponent && Package()
                            ? "asked with the package floating"
                            : "asked too early");
        return true;
    };
    // The order of queueing matters: this step opens the package editor from the main loop, and
    // the next one runs inside it. RunEditors then works off both.
    app.Then([] { CreatePackage(); });
    EditWith([&](TComponentEditor& package) {
        package.AddPad(16000, 16000, PinPad);
        // Quit is put off, not refused: it returns false, and QuitAfterPackage remembers to go on
        // once the package is built.
        EXPECT_FALSE(QuitProgram());
        EXPECT_TRUE(PCBFiles.QuitAfterPackage);
        order.push_back("package quit");
    });
    RunEditors(board);
    EXPECT_EQ(order, (std::vector<std::string>{"package quit", "asked with the package floating"}));
    // RunEditors returned because the quitting went through, and the remembered request was used
    // up on the way.
    EXPECT_TRUE(PCBFiles.Quitting);
    EXPECT_FALSE(PCBFiles.QuitAfterPackage);
}

} // namespace
} // namespace pcb::test
