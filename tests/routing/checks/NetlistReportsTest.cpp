/*
 * Checks what a netlist comparison lets the user read and see: the text lines for missing links
 * and statistics, and the lines drawn over the board view. The text tests build a board, run
 * Compare and then ask for the lines, which come from the results kept in the global Netlist, so a
 * changed board has to be compared before it is reported. The overlay tests draw into a recording
 * canvas and follow the view's state as displays and changes alternate.
 */
#include "editing/editor/ElemEdit.h"
#include "shell/view/BoardView.h"
#include "tests/routing/checks/NetlistFixture.h"
#include "tests/support/RecordingCanvas.h"

namespace pcb::test {
namespace {

using NetlistReportsTest = NetlistFixture;

TEST_F(NetlistReportsTest, MissingLinksAndStatisticsRead) {
    std::vector<std::string> lines;
    MissingLinkLines(board, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"\xBB\xBB\xBB No missing links."});

    // U1 / 1 lies 300 from U1 / 2 and 400 from U2 / 1, while those two are 500 apart, so the two
    // shorter links join the net. Both run along an axis, so either length is 300 + 400 = 700
    // units, 17.780 mm at 0.0254 mm a unit. The second pin of U2 is in no net and is the one
    // single pin.
    const std::vector<int32_t> u1 = Part({{1000, 1000}, {1300, 1000}});
    const std::vector<int32_t> u2 = Part({{1000, 1400}, {5000, 5000}});
    Net({u1[0], u1[1], u2[0]});
    Compare();
    // The vector still holds the line of the first call; the exact match below needs this call to
    // replace it.
    MissingLinkLines(board, lines);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"U1 / 1     to   U1 / 2", "U1 / 1     to   U2 / 1"}));
    StatisticsLines(board, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Number of Nets:               1",
                         "Number of Single Pins:        1",
                         "Pins in the Widest Net: |      3",
                         "Number of Missing Links:      2",
                         "Manhattan Length:     17.780 mm",
                         "Real Length:     |     17.780 mm",
                         "Short-Circuited Tracks:       0",
                         "Short-Circuited Pins:         0",
                     }));
}

TEST_F(NetlistReportsTest, NamesWithCaptionMarksStayInTheirRows) {
    const std::vector<int32_t> a = Part({{1000, 1000}});
    TCompBuffer buf;
    InitCompRecord(buf.elem());
    // The component is built by hand because its name must hold > and |, characters that also
    // occur in a menu caption and in the statistics rows.
    buf.elem().SetHandleAt(NameSlot, board.AddText(2000, 2200, 40, 0, 1, 21, "Q>1|"));
    SetBuilderPin(buf.elem(), 1, board.AddPin({2000, 2000}, 1, 1));
    const int32_t q = board.InsertComp(buf.elem());
    Net({a[0], PinHandle(board, q, 1)});
    Compare();
    std::vector<std::string> lines;
    MissingLinkLines(board, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Q>1| / 1"), std::string::npos) << lines[0];
}

class NetlistOverlayTest : public NetlistFixture {
protected:
    NetlistOverlayTest() {
        SetDrawWindows(&window, nullptr, nullptr);
        view.SetView(100, 900, 900);
        Netlist.Editor = &view;
    }
    // The drawing code was given the address of the window member, which is destroyed after this
    // body, so it has to let go here.
    ~NetlistOverlayTest() override { SetDrawWindows(nullptr, nullptr, nullptr); }

    int Lines() const {
        int n = 0;
        for (const std::string& c : canvas.Shapes())
            n += c.rfind("LineTo", 0) == 0;
        return n;
    }

    TRecordingCanvas canvas;
    TTestWindow window{canvas, 800, 600, 48};
    TNetlistView view;
};

TEST_F(NetlistOverlayTest, TheRatsNestComparesAStaleBoardAndAChangeMakesItStaleAgain) {
    ShowRatsNest();
    EXPECT_EQ(view.state, nsRatsNest);
    EXPECT_EQ(Lines(), 0);
    // One busy message stands for one comparison: the stale view was compared before it was drawn.
    EXPECT_EQ(Busy.size(), 1u);

    const int32_t a = view.AddPin({1000, 1000}, 1, 1), b = view.AddPin({1300, 1100}, 1, 2);
    TCompBuffer buf;
    InitCompRecord(buf.elem());
    buf.elem().SetHandleAt(NameSlot, view.AddText(1000, 1200, 40, 0, 1, 21, "U1"));
    SetBuilderPin(buf.elem(), 1, a);
    SetBuilderPin(buf.elem(), 2, b);
    view.InsertComp(buf.elem());
    view.Sort();
    view.JoinNets(a, b); // a change: stale again
    EXPECT_EQ(view.state, nsStale);
    canvas.Clear();
    ShowRatsNest();
    EXPECT_EQ(view.state, nsRatsNest);
    EXPECT_EQ(Netlist.LinkCount, 1);
    EXPECT_GE(Lines(), 1);

    canvas.Clear();
    ShowHistogram();
    EXPECT_EQ(view.state, nsHistogram);
    EXPECT_GE(Lines(), 2); // one column bar and one row bar at least
}

// Connect Pins and Disconnect Pin enter their modes as the editor's mode items, which close
// the menus; the other items are commands.
TEST(NetlistMenuTest, ConnectAndDisconnectAreModeItems) {
    const TSubMenu menu(">Netlist", NetlistMenuHelp, NoMenuAction, CreateNetlistMenu(), nullptr);
    std::vector<int> modes;
    // The cast gives null for entries that are no mode item. The list keeps menu order, so the
    // order of the two modes is checked too.
    for (TMenuEntry* e = menu.FirstItem; e; e = e->Next)
        if (auto* item = dynamic_cast<TModeItem*>(e)) modes.push_back(int(item->Mode));
    EXPECT_EQ(modes, (std::vector<int>{45, 44}));
}

} // namespace
} // namespace pcb::test
