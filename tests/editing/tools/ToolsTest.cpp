/*
 * Tests the commands that transform the floating group, turn arcs and texts into segments, combine
 * flags with marks, shape the last window and draw dimensions. Their numbers live in the shared
 * Tools settings: a test stores a value there, sets the cursor mode and position the command
 * depends on, and lets Enter accept what the input line offers. Results in the floating group are
 * compared as text, those on the board as coordinates, flags or texts. Refusals land in a list of
 * the fixture instead of on the screen. As the settings outlast a test, the fixture resets all
 * modules when it goes.
 */
#include "editing/tools/Tools.h"
#include "board/base/ModuleReset.h"
#include "editing/editor/EditShared.h"
#include "editing/place/Place.h"
#include "tests/support/editing/EditOpsFixture.h"

#include <cmath>
#include <functional>
#include <sstream>

namespace pcb::test {
namespace {

// Each element of a store as its geometry, in position order.
std::string Geometry(const TCompList& store) {
    // Every entry starts with the type number and ends with a semicolon: a segment of type 0 reads
    // "0 1000,1000-1200,1000;". The order of the elements is part of the string, so a transform
    // that reorders the store shows as a difference.
    std::ostringstream out;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        const int t = e.Type();
        out << t;
        if (IsStraightSegment(t) || IsFreeSegment(t)) {
            TPoint a, b;
            ElemEndPoints(e, a, b);
            out << " " << a.X << "," << a.Y << "-" << b.X << "," << b.Y;
        } else if (IsArc(t)) {
            int32_t cx = 0, cy = 0;
            ArcCentre(e, cx, cy);
            out << " c" << cx << "," << cy << " r" << e.Radius();
        } else if (t == etPad) {
            out << " " << e.X() << "," << e.Y();
        } else if (t == etText) {
            int32_t cx = 0, cy = 0;
            BoxCentre(e, cx, cy);
            out << " c" << cx << "," << cy << " h" << e.Height() << " o" << e.Orientation() << " '"
                << e.Text() << "'";
        } else if (t == etComponent) {
            // Only the number of handles is given for a component; its members appear as entries
            // of their own with " m" at the end.
            out << " n" << e.Count();
        }
        out << (e.Has(efMember) ? " m" : "") << ";";
    }
    return out.str();
}

class ToolsTest : public EditOpsTest {
protected:
    ToolsTest() {
        // Replaces the error panel, which would wait for a key. The help number is appended, hence
        // the " /0" at the end of the expected messages. The function holds this fixture's
        // address.
        Tools.ShowError = [this](const std::string& text, uint16_t help) {
            Errors.push_back(text + " /" + std::to_string(help));
        };
        // FrameWindow and PlaceArbitraryArc are given neither width nor layer, so what they draw
        // takes these two.
        board.LineType = Thin;
        board.DefaultLayer = 9;
    }
    ~ToolsTest() override { ResetAllModules(); }

    // The floating group in Mode with the cursor at (X, Y); an input line answered by Enter.
    void Floating(TCursorMode mode, int32_t x, int32_t y) {
        // Assigned directly on purpose: going through SetCursorMode may load the floating group
        // afresh, as the paste and arc tests use it to do, and the group built by the test would
        // be lost.
        board.Mode = mode;
        PutCursor(x, y);
    }
    void Run(const std::function<void()>& command, bool answer = true) {
        // Closing the menus the command closed is the menu loop's, which tests have not.
        TextMsg.ClosingAll = false;
        // Enter accepts the setting as it stands. A command that refuses its mode opens no input,
        // so it is run without an answer and leaves no key behind.
        if (answer) app.Press(window(), vkReturn);
        command();
    }

    std::vector<std::string> Errors;
};

constexpr const char* TransformModeError =
    "Cursor must be in the\r\n  Place Component,\r\n  Copy Group (Place),\r\n  or Copy Window "
    "(Place) Mode /0";

struct TTransformRow {
    const char* Name;
    void (*Command)();
    // Names the setting this command reads, so one loop can serve commands with different
    // settings.
    int32_t TToolsState::*Setting;
    int32_t Value;
    std::function<void()> Build;
    // Checked ahead of the command, so a fault in building the group is not taken for one of the
    // transform.
    const char* Before;
    const char* After;
};

TEST_F(ToolsTest, TransformsChangeTheFloatingGroupAboutTheCursor) {
    const auto text = [](int32_t cx, int32_t cy, int32_t h) {
        FloatGroup.AddText(cx, cy, h, 0, Thin, 9, "A");
    };
    // Rotating turns a horizontal segment (type 0) by 90 degrees into a vertical one (type 2). At
    // 30 degrees the end at distance 200 goes to 200 * 0.866 = 173 across and 200 * 0.5 = 100 up,
    // which fits no straight type and gives a free segment of type 6.
    const TTransformRow rows[] = {
        {"rotate 90", RotateCommand, &TToolsState::RotationAngle, 90,
         [] { FloatGroup.AddLine(1000, 1000, 1200, 1000, Thin, 9); }, "0 1000,1000-1200,1000;",
         "2 1000,1000-1000,1200;"},
        {"rotate 30", RotateCommand, &TToolsState::RotationAngle, 30,
         [] { FloatGroup.AddLine(1000, 1000, 1200, 1000, Thin, 9); }, "0 1000,1000-1200,1000;",
         "6 1000,1000-1173,1100;"},
        {"rotate 360", RotateCommand, &TToolsState::RotationAngle, 360,
         [&] {
             // A full turn has to return every coordinate exactly, with no rounding left over, for
             // a free segment, an arc off the centre, a pad and a text.
             FloatGroup.AddLine(1000, 1000, 1200, 1100, Thin, 9);
             FloatGroup.AddArc(1100, 1100, 50, 1, Thin, 9);
             FloatGroup.AddPad(900, 1300, PinPad);
             text(1400, 1000, 60);
         },
         "6 1000,1000-1200,1100;9 c1100,1100 r50;4 900,1300;5 c1400,1000 h60 o0 'A';",
         "6 1000,1000-1200,1100;9 c1100,1100 r50;4 900,1300;5 c1400,1000 h60 o0 'A';"},
        {"scale 50", ScaleCommand, &TToolsState::ScalePercent, 50,
         [] {
             // Half of 101 is 50.5 and half of 103 is 51.5; they become 50 and 52, so a half goes
             // to the even neighbour.
             FloatGroup.AddArc(1000, 1000, 101, 0, Thin, 9);
             FloatGroup.AddArc(1000, 1000, 103, 2, Thin, 9);
         },
         "8 c1000,1000 r101;10 c1000,1000 r103;", "8 c1000,1000 r50;10 c1000,1000 r52;"},
        {"scale X 400", ScaleXCommand, &TToolsState::ScalePercent, 400,
         [&] {
             // The centre's distance of 100 from the cursor grows by the full factor 4. Radius and
             // text height have no direction and grow by its square root instead, 50 to 100 and 60
             // to 120.
             FloatGroup.AddArc(1100, 1000, 50, 0, Thin, 9);
             text(1000, 1100, 60);
         },
         "8 c1100,1000 r50;5 c1000,1100 h60 o0 'A';",
         "8 c1400,1000 r100;5 c1000,1100 h120 o0 'A';"},
        {"scale Y 200", ScaleYCommand, &TToolsState::ScalePercent, 200,
         [] { FloatGroup.AddPad(1100, 1100, PinPad); }, "4 1100,1100;", "4 1100,1200;"},
        {"slant 30", SlantCommand, &TToolsState::SlantAngle, 30,
         [] {
             // A point 100 above the cursor shifts by 100 * sin 30 = 50 and keeps its height, so
             // the upright segment becomes a free one.
             FloatGroup.AddPad(1000, 1100, PinPad);
             FloatGroup.AddLine(1000, 1000, 1000, 1100, Thin, 9);
         },
         "4 1000,1100;2 1000,1000-1000,1100;", "4 1050,1100;6 1000,1000-1050,1100;"},
        {"collapsed segment", ScaleCommand, &TToolsState::ScalePercent, 10,
         [] {
             // A length of 4 shrinks to 0.4 and rounds to nothing, so the segment is removed while
             // the pad on the cursor stays. In the last row a height of 200 * 10 = 2000 is cut to
             // 1000.
             FloatGroup.AddLine(1000, 1000, 1004, 1000, Thin, 9);
             FloatGroup.AddPad(1000, 1000, PinPad);
         },
         "0 1000,1000-1004,1000;4 1000,1000;", "4 1000,1000;"},
        {"text height limit", ScaleCommand, &TToolsState::ScalePercent, 1000,
         [&] { text(1000, 1000, 200); }, "5 c1000,1000 h200 o0 'A';", "5 c1000,1000 h1000 o0 'A';"},
    };
    for (const TTransformRow& row : rows) {
        SCOPED_TRACE(row.Name);
        ClearFloatGroup();
        row.Build();
        EXPECT_EQ(Geometry(FloatGroup), row.Before);
        // The dot binds tighter than the pointer-to-member operator, so this reads as
        // Tools.*(row.Setting).
        Tools.*row.Setting = row.Value;
        Floating(cmCopyGroupPlace, 1000, 1000);
        Run(row.Command);
        EXPECT_EQ(Geometry(FloatGroup), row.After);
        // Changed coordinates no longer match the sorted order, so the group must not claim to be
        // sorted.
        EXPECT_FALSE(FloatGroup.Sorted());
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ToolsTest, ACollapsedMemberLeavesItsComponentsHandleList) {
    TCompBuffer builder;
    TElem& b = builder.elem();
    InitCompRecord(b);
    // Members go into the group first, because the builder records their handles; InsertComp then
    // makes the component from the finished record.
    SetBuilderPin(b, 1, FloatGroup.AddPin({1100, 1000}, PinPad, 1));
    const int32_t small = FloatGroup.AddLine(1000, 1000, 1002, 1000, Thin, 9);
    const int32_t large = FloatGroup.AddLine(1000, 1100, 1200, 1100, Thin, 9);
    AddBuilderBody(b, small);
    AddBuilderBody(b, large);
    const int32_t comp = FloatGroup.InsertComp(b);
    // A handle of 0 means that nothing was inserted.
    ASSERT_NE(comp, 0);
    Tools.ScalePercent = 10;
    Floating(cmPlaceComponent, 1000, 1000);
    Run(ScaleCommand);
    // A length of 2 scaled to 10 percent rounds to 0, so this segment goes, and its handle must
    // leave the component as well. A handle left behind would point at no element.
    EXPECT_EQ(FloatGroup.Elem(small), nullptr);
    const TElem& c = *FloatGroup.Elem(comp);
    for (int32_t i = 0; i < c.Count(); ++i)
        EXPECT_NE(c.HandleAt(i), small) << i;
    TBox box;
    ElemBox(*FloatGroup.Elem(large), box);
    EXPECT_EQ(box, (TBox{1000, 1010, 1020, 1010}));
    // The extent follows the scaled members: the large segment now runs from 1000 to 1020, and the
    // pin at 1010 lies within it.
    EXPECT_EQ(c.X(), 1000);
    EXPECT_EQ(c.X2(), 1020);
}

TEST_F(ToolsTest, AGroupTransformedPastTheEdgeIsNotPastedAndKeepsFloating) {
    board.AddLine(31000, 1000, 31900, 1000, Thin, 9);
    board.ChangeAllFlags(FlagOperand(efMarked));
    PutCursor(31000, 1000);
    // Entering this mode through SetCursorMode copies the marked segment into the floating group,
    // with the cursor as the fixed point.
    board.SetCursorMode(cmCopyGroupPlace);
    ASSERT_EQ(FloatGroup.Count(), 1);
    Tools.ScalePercent = 200;
    // The far end lies 900 from the cursor and goes to 31000 + 1800 = 32800. The transform itself
    // accepts that; the limit is applied on pasting.
    Run(ScaleCommand);
    const int32_t count = board.Count();
    board.PasteGroup();
    EXPECT_EQ(Label(screen.BottomLine), "Group to be placed exceeds boundaries");
    EXPECT_EQ(board.Count(), count);
    // Mode and group survive the refusal, so the group can still be changed and pasted again.
    EXPECT_EQ(board.Mode, cmCopyGroupPlace);
    EXPECT_EQ(Geometry(FloatGroup), "0 31000,1000-32800,1000;");
}

TEST_F(ToolsTest, TransformsAndConversionsRefuseOtherModesAndEscChangesNothing) {
    FloatGroup.AddLine(1000, 1000, 1200, 1000, Thin, 9);
    const std::string group = Geometry(FloatGroup);
    // A group is floating, so it is the mode alone that makes the commands refuse.
    Floating(cmMarkElement, 1000, 1000);
    for (auto command : {RotateCommand, ScaleCommand, ScaleXCommand, ScaleYCommand, SlantCommand})
        Run(command, false);
    QuadrantToSegments();
    TextToSegments();
    const std::string quadrantError = "Cursor must be in the\r\n  Copy Group (Place),\r\n  "
                                      "Copy Window (Place),\r\n  Place Arc,\r\n  or Place "
                                      "Circle Mode /0";
    const std::string textError = "Cursor must be in the\r\n  Copy Group (Place),\r\n  Copy "
                                  "Window (Place),\r\n  or Place Text Mode /0";
    // The five transforms share one message, and the conversions have their own, since each of
    // those allows other modes.
    std::vector<std::string> expected(5, TransformModeError);
    expected.push_back(quadrantError);
    expected.push_back(textError);
    EXPECT_EQ(Errors, expected);
    board.Mode = cmCopyGroupPlace;
    app.Press(window(), vkEscape);
    RotateCommand();
    EXPECT_EQ(Geometry(FloatGroup), group);
    // Nothing in this test sets the angle, so 30 is the value it started with; Esc must not store
    // another.
    EXPECT_EQ(Tools.RotationAngle, 30);
}

TEST_F(ToolsTest, QuadrantToSegmentsTurnsAFullCircleIntoSegments) {
    Tools.ArcSegments = 8;
    // One pad comes before the arcs and one after, so replacing the arcs has to spare what stands
    // on either side.
    FloatGroup.AddPad(500, 500, PinPad);
    for (int q = 0; q < 4; ++q)
        FloatGroup.AddArc(1000, 1000, 200, q, Thin, 9);
    FloatGroup.AddPad(700, 500, PinPad);
    Floating(cmPlaceCircle, 1000, 1000);
    QuadrantToSegments();
    int32_t segments = 0, pads = 0;
    for (int32_t p = 1; p <= FloatGroup.Count(); ++p) {
        const TElem& e = *FloatGroup.ElemAt(p);
        EXPECT_FALSE(IsArc(e.Type()));
        // Truth values are added as 0 or 1, which counts the segments; the pads are counted
        // likewise.
        segments += IsStraightSegment(e.Type()) || IsFreeSegment(e.Type());
        pads += e.Type() == etPad;
        TPoint a, b;
        ElemEndPoints(e, a, b);
        if (e.Type() == etPad) continue;
        for (const TPoint& pt : {a, b}) {
            // Rounding to whole coordinates moves a point by at most about 0.71, so every segment
            // end lies within 1 of the circle.
            EXPECT_NEAR(std::hypot(pt.X - 1000.0, pt.Y - 1000.0), 200, 1);
        }
    }
    // ArcSegments applies to each quadrant, not to the full circle, giving 32.
    EXPECT_EQ(segments, 4 * 8);
    EXPECT_EQ(pads, 2);
    // The group is no longer a circle, so the command moves on to the mode for placing any group.
    EXPECT_EQ(board.Mode, cmCopyGroupPlace);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ToolsTest, TextToSegmentsStrokesTextsAndLeavesAnEmptyHeight) {
    // A text without height has no strokes to give and must come through unchanged, still in the
    // first position.
    FloatGroup.AddText(1000, 1000, 0, 0, Thin, 9, "L");
    TBox textBox;
    // The box is taken now, because the conversion replaces this text with its strokes.
    ElemBox(*FloatGroup.Elem(FloatGroup.AddText(1000, 1000, 100, 0, Thin, 9, "L")), textBox);
    Floating(cmPlaceText, 1000, 1000);
    TextToSegments();
    EXPECT_EQ(board.Mode, cmCopyGroupPlace);
    // The empty text and at least two strokes of the L.
    ASSERT_GE(FloatGroup.Count(), 3);
    EXPECT_EQ(Geometry(FloatGroup).substr(0, 22), "5 c1000,1000 h0 o0 'L'");
    for (int32_t p = 2; p <= FloatGroup.Count(); ++p) {
        const TElem& e = *FloatGroup.ElemAt(p);
        EXPECT_TRUE(IsStraightSegment(e.Type()) || IsFreeSegment(e.Type())) << p;
        // The line type sits above the low byte that holds the layer, so one comparison checks
        // both were passed from the text to its strokes.
        EXPECT_EQ(e.LayerType(), 9 | Thin << 8);
        TBox box;
        ElemBox(e, box);
        EXPECT_TRUE(edit::BoxInside(box, textBox)) << Geometry(FloatGroup);
    }
}

TEST_F(ToolsTest, ArbitraryArcFromPlaceTextFloatsTheArcAlone) {
    Tools.ArcRadius = 100;
    Tools.ArcStartAngle = 0;
    Tools.ArcEndAngle = 90;
    Tools.ArcSegments = 3;
    PlaceSettings.TextString = "T";
    PutCursor(1000, 1000);
    // Puts the text T into the floating group, so the arc meets a group that is not empty and has
    // to replace it.
    board.SetCursorMode(cmPlaceText);
    ASSERT_EQ(FloatGroup.Count(), 1);
    // Three segments over 90 degrees are 30 degrees apart. Round the cursor at (1000, 1000) the
    // points are (1100, 1000), (1087, 1050), (1050, 1087) and (1000, 1100), as 100 * cos 30 rounds
    // to 87.
    PlaceArbitraryArc();
    EXPECT_EQ(board.Mode, cmCopyGroupPlace);
    EXPECT_EQ(Geometry(FloatGroup),
              "7 1100,1000-1087,1050;3 1087,1050-1050,1087;7 1050,1087-1000,1100;");
}

TEST_F(ToolsTest, FlagCommandsFollowTheirTruthTable) {
    // Four elements with (F, H) = (0, 0), (0, 1), (1, 0), (1, 1).
    std::vector<int32_t> h;
    for (int i = 0; i < 4; ++i) {
        h.push_back(board.AddPad(1000 + 100 * i, 1000, PinPad));
        // Bit 1 of the index gives F and bit 0 gives H, so the four elements cover all
        // combinations in the order of the table's columns.
        board.Elem(h.back())->SetFlags(board.Elem(h.back())->Flags() | (i & 2 ? efUserB : 0) |
                                       (i & 1 ? efMarked : 0));
    }
    TSubMenu tools(">Tools", 0, NoMenuAction, CreateToolsItems(nullptr), nullptr);
    // The first entry of Tools is the user flag menu, and the second entry there is flag B.
    auto* flagB = static_cast<TSubMenu*>(static_cast<TSubMenu*>(tools.FirstItem)->FirstItem->Next);
    ASSERT_EQ(flagB->CaptionText, "Flag >B");
    struct TRow {
        int Item;
        const char* FH; // F then H of the four elements after the command
    };
    // Items 0 to 7 change F: to H, or, and, and-not and exclusive-or with H, then set, clear and
    // invert. Item 8 exchanges F and H. Items 9 to 13 change H by F in the same way as the first
    // five. Row 4 reads: (1, 1) gives "01", since F xor H is 0 and H stays.
    const TRow rows[] = {
        {0, "00 11 00 11"},  {1, "00 11 10 11"},  {2, "00 01 00 11"},  {3, "00 01 10 01"},
        {4, "00 11 10 01"},  {5, "10 11 10 11"},  {6, "00 01 00 01"},  {7, "10 11 00 01"},
        {8, "00 10 01 11"},  {9, "00 00 11 11"},  {10, "00 01 11 11"}, {11, "00 00 10 11"},
        {12, "00 01 10 10"}, {13, "00 01 11 10"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Item);
        // Each command starts from the full table again, as the one before it has altered the
        // flags.
        for (int i = 0; i < 4; ++i) {
            TElem& e = *board.Elem(h[std::size_t(i)]);
            e.SetFlags(uint16_t((e.Flags() & ~(efUserB | efMarked)) | (i & 2 ? efUserB : 0) |
                                (i & 1 ? efMarked : 0)));
        }
        // Opening the submenu makes flag B the current one and counts its bearers, here the
        // elements 2 and 3.
        flagB->OnAction(0);
        EXPECT_EQ(Tools.CurrentUserFlag, efUserB);
        EXPECT_EQ(Tools.UserFlagCount, 2);
        TMenuEntry* item = flagB->FirstItem;
        for (int i = 0; i < row.Item; ++i)
            item = item->Next;
        item->Execute();
        std::string fh;
        int flagged = 0;
        for (int i = 0; i < 4; ++i) {
            const TElem& e = *board.Elem(h[std::size_t(i)]);
            fh += std::string(i ? " " : "") + (e.Has(efUserB) ? "1" : "0") +
                  (e.Has(efMarked) ? "1" : "0");
            flagged += e.Has(efUserB);
        }
        EXPECT_EQ(fh, row.FH);
        // The count has to follow the items that change F alone; after the others it is not
        // compared.
        if (row.Item < 8) {
            EXPECT_EQ(Tools.UserFlagCount, flagged);
        }
    }
    // Net Color: a working copy, written back on closing.
    flagB->OnAction(0);
    EXPECT_EQ(Tools.FlagColor, 0xFF0000u);
    // Changes the working copy alone, as the stored colour checked next is still the old one.
    // Action 2, the closing, then writes it back and makes the flag visible.
    Tools.FlagColor = 0x123456;
    EXPECT_EQ(FlagColors[1].Color, 0xFF0000u);
    flagB->OnAction(2);
    EXPECT_EQ(FlagColors[1].Color, 0x123456u);
    EXPECT_EQ(FlagColors[1].Visible, 1);
    ScrGraphState.Reset();
}

// The menu in its order; its submenus clamp their settings on opening.
TEST_F(ToolsTest, TheMenuHoldsItsItemsInOrderAndItsSubmenusClampTheirSettings) {
    TSubMenu tools(">Tools", 0, NoMenuAction, CreateToolsItems(nullptr), nullptr);
    const auto captions = [](TMenuEntry* e) {
        std::vector<std::string> list;
        for (; e; e = e->Next)
            list.emplace_back(e->CaptionText);
        return list;
    };
    EXPECT_EQ(captions(tools.FirstItem),
              (std::vector<std::string>{"User >Flags|", ">Rotate", ">Scale", "Scale >X", "Scale >Y",
                                        "S>lant|", ">Quadrant to Segments", ">Text to Segments|",
                                        ">Arbitrary Arc|", ">Window|", ">Dimensioning|"}));
    EXPECT_NO_THROW(CheckMenuTree(tools));
    TMenuEntry* item = tools.FirstItem;
    // Eight steps from the first entry lead to the ninth, Arbitrary Arc. The casts below are
    // unchecked and rest on the order compared above, so a new menu entry means adjusting this
    // count.
    for (int i = 0; i < 8; ++i)
        item = item->Next;
    auto& arc = static_cast<TSubMenu&>(*item);
    auto& window = static_cast<TSubMenu&>(*arc.Next);
    auto& dims = static_cast<TSubMenu&>(*window.Next);
    EXPECT_EQ(captions(arc.FirstItem),
              (std::vector<std::string>{">Radius", ">Start Angle", ">End Angle",
                                        ">No. of Segments|", ">Place"}));
    EXPECT_EQ(
        captions(window.FirstItem),
        (std::vector<std::string>{">Frame Window", ">Stretch Window|", "Set around >Marked|"}));
    EXPECT_EQ(captions(dims.FirstItem),
              (std::vector<std::string>{">Format    |", ">Text Line Type", ">Arrow Line Type|",
                                        "Text >Size", "A>rrow Size|", ">Insert Dimensions"}));
    // Values outside their ranges, put in behind the menu's back; opening raises the radius to 5
    // and the segments to 3 and lowers the angle to 720.
    Tools.ArcRadius = 1;
    Tools.ArcEndAngle = 900;
    Tools.ArcSegments = 0;
    arc.OnAction(0);
    EXPECT_EQ(Tools.ArcRadius, 5);
    EXPECT_EQ(Tools.ArcEndAngle, 720);
    EXPECT_EQ(Tools.ArcSegments, 3);
    Tools.DimTextLineType = 40;
    Tools.DimArrowSize = 1;
    dims.OnAction(0);
    EXPECT_EQ(Tools.DimTextLineType, 31);
    EXPECT_EQ(Tools.DimArrowSize, 6);
    EXPECT_NE(dims.FirstItem->ValueText().find("123.4"), std::string::npos)
        << dims.FirstItem->ValueText();

    TMenuEntry* aroundMarked = window.FirstItem->Next->Next;
    board.AddPad(1000, 1000, PinPad);
    // The entry is enabled or disabled when the submenu opens, so marking elements has no effect
    // on it until the action runs again.
    window.OnAction(0);
    EXPECT_FALSE(aroundMarked->Enabled());
    board.ChangeAllFlags(FlagOperand(efMarked));
    window.OnAction(0);
    EXPECT_TRUE(aroundMarked->Enabled());
}

TEST_F(ToolsTest, FrameWindowIsOneUndoCommand) {
    board.AddLine(0, 0, 50, 0, Thin, 9);
    // The frame follows the window's four edges, from 100 to 500 across and 200 to 400 up. The
    // older segment must stay, and a single undo takes all four sides away.
    board.LastWindow = TBox{100, 200, 500, 400};
    Begin();
    FrameWindow();
    EXPECT_EQ(Lines(), (std::vector<std::vector<int32_t>>{{0, 0, 50, 0, 9, Thin},
                                                          {100, 200, 100, 400, 9, Thin},
                                                          {100, 200, 500, 200, 9, Thin},
                                                          {100, 400, 500, 400, 9, Thin},
                                                          {500, 200, 500, 400, 9, Thin}}));
    ExpectUndoneToBefore();
}

TEST_F(ToolsTest, StretchWindowAndSetAroundMarked) {
    board.LastWindow = TBox{100, 200, 500, 300};
    // The window is 100 high, so each side can move inward by 50 at most: Y goes from 200 and 300
    // to 250 at both ends, and X from 100 and 500 to 150 and 450.
    app.Type(window(), "-50");
    app.Press(window(), vkReturn);
    StretchWindow();
    EXPECT_EQ(board.LastWindow, (TBox{150, 250, 450, 250})) << "the smallest dilatation";
    EXPECT_EQ(Tools.WindowDilatation, -50);
    app.Press(window(), vkEscape);
    StretchWindow();
    EXPECT_EQ(board.LastWindow, (TBox{150, 250, 450, 250}));

    const int32_t a = board.AddLine(1000, 1000, 1300, 1000, Thin, 9);
    const int32_t b = board.AddPad(2000, 800, PinPad);
    board.AddPad(5000, 5000, PinPad);
    for (int32_t h : {a, b})
        board.Elem(h)->SetFlags(board.Elem(h)->Flags() | efMarked);
    board.Mode = cmWindowFirst;
    SetWindowAroundMarked();
    // The pad counts by its centre and not its size, so the box ends exactly at 2000 and 800. The
    // unmarked pad at (5000, 5000) has no influence.
    EXPECT_EQ(board.LastWindow, (TBox{1000, 800, 2000, 1000}));
}

TEST_F(ToolsTest, InsertDimensionsAnnotatesMarkedHorizontalAndVerticalSegments) {
    MetricGrid = 0;
    // Format 7 gives two decimals with the unit, so a length of 1000 reads "25.40 mm" and one of
    // 500 "12.70 mm".
    Tools.DimFormat = 7;
    const int32_t hx = board.AddLine(5000, 5000, 6000, 5000, Thin, 9);
    const int32_t vx = board.AddLine(8000, 5000, 8000, 5500, Thin, 14);
    for (int32_t h : {hx, vx})
        board.Elem(h)->SetFlags(board.Elem(h)->Flags() | efMarked);
    Begin();
    InsertDimensions();
    // H = 10, W = 20, L3 = 60.
    std::vector<std::string> texts;
    for (int32_t p = 1; p <= board.Count(); ++p) {
        const TElem& e = *board.ElemAt(p);
        if (e.Type() != etText) continue;
        int32_t cx = 0, cy = 0;
        // Each text is centred along its segment and stands 70 away from it: above the horizontal
        // one at 5000 + 70, left of the vertical one at 8000 - 70 and turned to orientation 1. It
        // takes the layer of its segment.
        BoxCentre(e, cx, cy);
        texts.push_back(e.Text() + " " + std::to_string(cx) + "," + std::to_string(cy) + " h" +
                        std::to_string(e.Height()) + " o" + std::to_string(e.Orientation()) + " t" +
                        std::to_string(e.LineType()) + " l" + std::to_string(e.Layer()));
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"12.70 mm 7930,5250 h10 o1 t27 l14",
                                               "25.40 mm 5500,5070 h10 o0 t27 l9"}));
    std::vector<std::vector<int32_t>> arrows;
    for (int32_t p = 1; p <= board.Count(); ++p) {
        const TElem& e = *board.ElemAt(p);
        // Arrow lines are told from the measured segments by their line type, 28; the texts use
        // 27.
        if (e.LineType() != 28 || e.Type() == etText) continue;
        TPoint a, b;
        ElemEndPoints(e, a, b);
        // Puts the ends in a fixed order, so the comparison does not depend on the direction in
        // which a line was stored.
        if (std::pair(b.X, b.Y) < std::pair(a.X, a.Y)) std::swap(a, b);
        arrows.push_back({a.X, a.Y, b.X, b.Y, e.Layer()});
    }
    std::sort(arrows.begin(), arrows.end());
    // Two lines start at each end of a segment, running 60 inward and 20 to either side, which
    // makes four per segment and eight in all.
    EXPECT_EQ(arrows, (std::vector<std::vector<int32_t>>{{5000, 5000, 5060, 4980, 9},
                                                         {5000, 5000, 5060, 5020, 9},
                                                         {5940, 4980, 6000, 5000, 9},
                                                         {5940, 5020, 6000, 5000, 9},
                                                         {7980, 5060, 8000, 5000, 14},
                                                         {7980, 5440, 8000, 5500, 14},
                                                         {8000, 5000, 8020, 5060, 14},
                                                         {8000, 5500, 8020, 5440, 14}}));
    ExpectUndoneToBefore();
}

TEST_F(ToolsTest, InsertDimensionsWithNothingMarkedOnlyCleansUp) {
    board.AddLine(1000, 1000, 1200, 1000, Thin, 9);
    board.AddLine(1000, 1000, 1200, 1000, Thin, 9);
    InsertDimensions();
    // The cleaning up of equal elements does not depend on any marks, so one of the two segments
    // goes although no dimension is drawn.
    EXPECT_EQ(board.Count(), 1) << "the duplicate went";
    EXPECT_EQ(CountOfType(etText), 0);
}

TEST_F(ToolsTest, DimensionFormatsIgnoreTheLocale) {
    // The format number modulo 5 is the count of decimals, and formats from 5 on add the unit:
    // format 7 gives two decimals and " mm".
    const char* expected[] = {"25",    "25.4",    "25.40",    "25.400",    "25.4000",
                              "25 mm", "25.4 mm", "25.40 mm", "25.400 mm", "25.4000 mm"};
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(DimensionText(25.4, f), expected[f]) << f;
    // The last digit is rounded, not cut off: 10.16 with one decimal becomes 10.2.
    EXPECT_EQ(DimensionText(10.16, 1), "10.2");
}

} // namespace
} // namespace pcb::test
