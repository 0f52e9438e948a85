/*
 * Drives the zoom menu by typed keys and checks the zoom, the view's origin and the list of
 * preferred scales that result. The list runs from the largest scale to the smallest and its Count
 * says how many entries are in use; stepping, choosing, adding, deleting and the enabling of items
 * all read it. A test first sets the list and the zoom, then runs the menu or asks for its enabled
 * items. Most runs also check that no menu is left open.
 */
#include "board/base/IntMath.h"
#include "shell/draw/GraphDrv.h"
#include "tests/shell/view/MenuViewFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace pcb::test {
namespace {

// The values are row positions in the menu and index the result of Enabled(). The jump to 8 passes
// over rows 5 to 7, whose enabling is not looked at here.
enum TZoomItem { ziIn, ziOut, ziAll, ziWindow, ziMarked, ziChoose = 8, ziEnter, ziAdd, ziDelete };

class ZoomMenuTest : public MenuViewFixture {
protected:
    // The list must fit into the record, at most MaxPreferredScales entries, and be given in
    // falling order. Entries behind the new Count keep their old values.
    void SetScales(std::initializer_list<int32_t> scales) {
        PreferredScales.Count = int32_t(scales.size());
        std::copy(scales.begin(), scales.end(), PreferredScales.Scales);
    }
    std::vector<int32_t> Scales() const {
        return {PreferredScales.Scales, PreferredScales.Scales + PreferredScales.Count};
    }
    bool RunZoom(std::initializer_list<TKeyCode> keys) {
        return Run(CreateZoomMenu(), keys, ZoomMenuHelp, ZoomMenuAction);
    }
    void ZoomTo(int32_t zoom) { editor.ChangeView(zoom, 0, 0); }
    // The enabling of the menu's items, in menu order, as the menu would find it open.
    std::vector<bool> Enabled() {
        // A menu built afresh for each call, so the flags belong to the present zoom and list and
        // not to an earlier run.
        TSubMenu zoom(">Zoom", ZoomMenuHelp, ZoomMenuAction, CreateZoomMenu(), nullptr);
        ZoomMenuAction(0);
        std::vector<bool> out;
        for (TMenuEntry* e = zoom.FirstItem; e; e = e->Next)
            out.push_back(e->Enabled());
        return out;
    }
    // What ZoomToRect makes of a box on the 800 x 552 drawing area.
    static int32_t FittingZoom(const TBox& b) {
        // The tighter side decides, and both divisions round down so that the box still fits. A
        // box 0 wide and 200 high gives 79900 / 1 and 55100 / 200 = 275, so 275. Taking a side as
        // at least 1 avoids a division by zero.
        return Limit(Min(799 * 100 / Max(b.X2 - b.X1, 1), 551 * 100 / Max(b.Y2 - b.Y1, 1)), MinZoom,
                     MaxZoom);
    }
};

TEST_F(ZoomMenuTest, InAndOutStepThroughThePreferredScalesOrDoubleAndHalveWithoutThem) {
    struct Case {
        bool noScales;
        int32_t from;
        TKeyCode key;
        int32_t to;
    };
    // With scales, a zoom between two entries goes to the neighbour on that side: 250 to 300 or
    // 200. Without them it doubles or halves within the limits: 3 / 2 rounds down to 1, and 600 x
    // 2 = 1200 is held at 800.
    const Case cases[] = {
        {false, 700, 'i', 800}, {false, 2, 'o', 1},     {false, 100, 'i', 150},
        {false, 100, 'o', 50},  {false, 250, 'i', 300}, {false, 250, 'o', 200},
        {true, 100, 'i', 200},  {true, 100, 'o', 50},   {true, 3, 'o', 1},
        {true, 600, 'i', 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.from << " " << char(c.key) << (c.noScales ? " without scales" : ""));
        GrphMenu.Reset();
        if (c.noScales) PreferredScales.Count = 0;
        ZoomTo(c.from);
        RunZoom({c.key});
        EXPECT_EQ(editor.Zoom, c.to);
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
        // The one key did all the work: none is left waiting for the view.
        EXPECT_FALSE(form.Macros().KeyPressed(false));
    }
}

TEST_F(ZoomMenuTest, EnablingTable) {
    struct Case {
        const char* name;
        int scales; // 0 none, 14 the built-in list, 40 a full list without 250
        int32_t zoom;
        bool in, out, choose, add, remove;
    };
    // In and Out depend on the limits 800 and 1, not on the list: with the full list Out stays
    // enabled at 250 although no scale lies below. Add needs a zoom that is not listed yet and a
    // free place.
    const Case cases[] = {
        {"at the top", 14, 800, false, true, true, false, true},
        {"at the bottom", 14, 1, true, false, true, false, true},
        {"between scales", 14, 250, true, true, true, true, true},
        {"on a scale", 14, 200, true, true, true, false, true},
        {"without scales", 0, 100, true, true, false, true, false},
        {"with a full list", 40, 250, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrphMenu.Reset();
        PreferredScales.Count = c.scales ? c.scales : 0;
        // Fills all 40 places with 800 down to 410, so 250 is missing and only the lack of room
        // can disable Add Scale.
        if (c.scales == 40)
            for (int32_t i = 0; i < 40; ++i)
                PreferredScales.Scales[i] = 800 - 10 * i;
        ZoomTo(c.zoom);
        const std::vector<bool> on = Enabled();
        EXPECT_EQ(on[ziIn], c.in);
        EXPECT_EQ(on[ziOut], c.out);
        EXPECT_EQ(on[ziChoose], c.choose);
        EXPECT_EQ(on[ziAdd], c.add);
        EXPECT_EQ(on[ziDelete], c.remove);
        EXPECT_TRUE(on[ziAll] && on[ziEnter]);
    }
}

TEST_F(ZoomMenuTest, AddScaleKeepsTheOrderAndClosesTheMenus) {
    struct Case {
        std::initializer_list<int32_t> scales;
        int32_t zoom;
        std::vector<int32_t> after;
    };
    // A new scale goes between its neighbours, to the front or to the end, as its size demands; an
    // empty list simply takes it.
    const Case cases[] = {
        {{800, 600, 400, 300, 200, 150}, 250, {800, 600, 400, 300, 250, 200, 150}},
        {{600, 400}, 700, {700, 600, 400}},
        {{600, 400}, 100, {600, 400, 100}},
        {{}, 42, {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        SetScales(c.scales);
        ZoomTo(c.zoom);
        RunZoom({'s'});
        EXPECT_EQ(Scales(), c.after);
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    }
}

TEST_F(ZoomMenuTest, DeleteScaleRemovesTheChosenRowUntilNoneIsLeft) {
    // Enter deletes 300, the row the list opens on; the menu itself stays open, which is why an
    // Esc follows.
    ZoomTo(250);
    // The list starts on the last scale not below the zoom, 300.
    RunZoom({'d', EnterKey, EscKey});
    EXPECT_EQ(Scales(),
              (std::vector<int32_t>{800, 600, 400, 200, 150, 100, 50, 30, 20, 10, 5, 2, 1}));
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);

    // Thirteen deletions for the thirteen scales left. A digit picks the first row starting with
    // it, and the letters are given out anew after each deletion: the three 1 keys after 150 is
    // gone take 100, 10 and 1. The last d finds its item disabled and rings.
    RunZoom({'d', '8', 'd', '6', 'd', '4', 'd', '2', 'd', '1', 'd', '5', 'd', '3',
             'd', '2', 'd', '1', 'd', '1', 'd', '5', 'd', '2', 'd', '1', 'd', EscKey});
    EXPECT_EQ(PreferredScales.Count, 0);
    EXPECT_EQ(Bells(TBeepKind::Simple), 1) << "Delete Scale is disabled once the list is empty";
    const std::vector<bool> on = Enabled();
    EXPECT_FALSE(on[ziChoose]);
    EXPECT_FALSE(on[ziDelete]);
    ZoomTo(100);
    RunZoom({'i'});
    EXPECT_EQ(editor.Zoom, 200);
}

TEST_F(ZoomMenuTest, ChooseScaleZoomsToTheChosenRow) {
    struct Case {
        int32_t zoom;
        std::initializer_list<TKeyCode> keys;
        int32_t to;
    };
    // The 5 belongs to 50, which comes before 5 in the list, and the 0 to 10. Two Escs leave first
    // the list, then the menu, with the zoom unchanged.
    const Case cases[] = {
        {250, {'c', '5'}, 50}, {250, {'c', EnterKey}, 300},       {900, {'c', EnterKey}, 800},
        {250, {'c', '0'}, 10}, {250, {'c', EscKey, EscKey}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zoom << " " << std::hex << *(c.keys.begin() + 1));
        ZoomTo(c.zoom);
        RunZoom(c.keys);
        EXPECT_EQ(editor.Zoom, c.to);
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    }
}

TEST_F(ZoomMenuTest, TheScaleListGivesEachLeadingDigitOnceAndTheLastFreeZeroTheZero) {
    std::vector<std::string> texts;
    BuildScaleTexts(texts);
    EXPECT_EQ(texts,
              (std::vector<std::string>{">800%", ">600%", ">400%", ">300%", ">200%", ">150%",
                                        "100%", ">50%", "30%", "20%", "1>0%", "5%", "2%", "1%"}));
    struct Case {
        std::initializer_list<int32_t> scales;
        std::vector<std::string> texts;
    };
    // The sign > stands before the key letter. In 250, 205, 25, 20 the first row takes the 2; of
    // the rows without a letter 20 is the last with a zero, so it gets the 0 and 205 gets nothing.
    const Case cases[] = {
        {{300, 30, 3}, {">300%", "3>0%", "3%"}},
        {{800, 400, 100, 50}, {">800%", ">400%", ">100%", ">50%"}},
        {{250, 205, 25, 20}, {">250%", "205%", "25%", "2>0%"}},
        {{700, 70, 7, 1}, {">700%", "7>0%", "7%", ">1%"}},
    };
    for (const Case& c : cases) {
        SetScales(c.scales);
        BuildScaleTexts(texts);
        EXPECT_EQ(texts, c.texts);
    }
    // Edited lists: every letter on one row at most.
    for (int32_t step : {1, 7, 10, 25, 50}) {
        SCOPED_TRACE(step);
        PreferredScales.Count = 40;
        // The larger steps run below 1 and are held there, so these lists also contain the same
        // scale several times.
        for (int32_t i = 0; i < 40; ++i)
            PreferredScales.Scales[i] = Max(1, 800 - step * i);
        BuildScaleTexts(texts);
        std::set<char> letters;
        for (const std::string& t : texts)
            if (const std::size_t mark = t.rfind('>'); mark != std::string::npos) {
                EXPECT_TRUE(letters.insert(t[mark + 1]).second) << t;
            }
    }
}

TEST_F(ZoomMenuTest, ScaleIndexAndSnappingFollowTheListOrder) {
    struct Case {
        int32_t zoom, index;
    };
    // The index is that of the last scale not below the zoom: 250 gives 300 at index 3, and 3
    // gives 5 at index 11.
    for (const Case& c : {Case{250, 3}, Case{800, 0}, Case{1, 13}, Case{3, 11}, Case{150, 5}}) {
        ZoomTo(c.zoom);
        EXPECT_EQ(CurrentScaleIndex(), c.index) << c.zoom;
    }
    struct Snap {
        int32_t scale, snapped;
    };
    // Snapping goes the other way, to the largest scale not above the given one: 260 becomes 200,
    // while CurrentScaleIndex would point at 300.
    for (const Snap& s : {Snap{260, 200}, Snap{1000, 800}, Snap{150, 150}, Snap{1, 1}}) {
        Scr.Scale = s.scale;
        SnapScaleToPreferred();
        EXPECT_EQ(Scr.Scale, s.snapped) << s.scale;
    }
    SetScales({800, 600});
    ZoomTo(100);
    // All scales lie above 100, so the last of them, 600, is the current one.
    EXPECT_EQ(CurrentScaleIndex(), 1);
    Scr.Scale = 300;
    SnapScaleToPreferred();
    EXPECT_EQ(Scr.Scale, 300) << "no scale at or below: unchanged";
    PreferredScales.Count = 0;
    EXPECT_EQ(CurrentScaleIndex(), -1);
}

TEST_F(ZoomMenuTest, ACountOutsideTheRecordReadsAsTheNearestCountItHolds) {
    std::vector<std::string> texts;
    PreferredScales.Count = 1000; // as a damaged configuration might bring it
    BuildScaleTexts(texts);
    EXPECT_EQ(texts.size(), std::size_t(MaxPreferredScales));
    ZoomTo(1);
    EXPECT_LT(CurrentScaleIndex(), MaxPreferredScales);
    EXPECT_FALSE(Enabled()[ziAdd]);
    // A negative count reads as an empty list, so zooming in doubles 100 to 200.
    PreferredScales.Count = -5;
    BuildScaleTexts(texts);
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(Enabled()[ziChoose]);
    ZoomTo(100);
    RunZoom({'i'});
    EXPECT_EQ(editor.Zoom, 200);
}

TEST_F(ZoomMenuTest, ZoomAllShowsTheWholeBoardOrTheOriginAtTwentyWhenEmpty) {
    editor.ChangeView(100, 1000, 2000);
    RunZoom({'a'});
    EXPECT_EQ(editor.Zoom, 20);
    EXPECT_EQ(editor.X0, 0);
    EXPECT_EQ(editor.Y0, 0);

    editor.AddLine(10000, 10000, 14000, 10000, 4, 9);
    editor.AddPad(12000, 11000, 1);
    editor.ChangeView(100, 1000, 2000);
    RunZoom({'a'});
    TBox bounds;
    editor.GetBounds(bounds);
    // The expected zoom comes from GetBounds, since the extent of the pad counts as well as the
    // end points of the line.
    EXPECT_EQ(editor.Zoom, FittingZoom(bounds));
    EXPECT_EQ(editor.PrevZoom, 100);
    const TBox& v = editor.VisibleRect;
    EXPECT_TRUE(v.X1 <= editor.CursorX && editor.CursorX <= v.X2 && v.Y1 <= editor.CursorY &&
                editor.CursorY <= v.Y2)
        << "the cursor is kept in view";
}

TEST_F(ZoomMenuTest, ZoomWindowAndZoomMarkedAreEnabledExactlyWhenTheirRectanglesExist) {
    struct Case {
        TBox window;
        bool enabled;
        int32_t zoom;
    };
    // For the full board 79900 / 32000 = 2 and 55100 / 32000 = 1, so the height decides. A
    // rectangle exists as long as neither second corner value is below the first; one unit less
    // disables the item.
    const Case cases[] = {
        {{0, 0, 32000, 32000}, true, 1},
        {{5000, 5000, 5000, 5200}, true, 275}, // a zero width counts as one unit
        {{5000, 5000, 4999, 5200}, false, 0},
        {{5000, 5000, 5400, 4999}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.X2 << ", " << c.window.Y2);
        editor.LastWindow = c.window;
        EXPECT_EQ(Enabled()[ziWindow], c.enabled);
        if (!c.enabled) continue;
        ZoomTo(100);
        RunZoom({'w'});
        EXPECT_EQ(editor.Zoom, c.zoom);
    }

    const int32_t marked = editor.AddLine(3000, 3000, 3400, 3100, 4, 9);
    const int32_t hidden = editor.AddLine(9000, 9000, 9400, 9000, 4, 9);
    EXPECT_FALSE(Enabled()[ziMarked]);
    // Marked and hidden at once, so the item must look at both flags.
    editor.Elem(hidden)->SetFlags(editor.Elem(hidden)->Flags() | efMarked | efHidden);
    EXPECT_FALSE(Enabled()[ziMarked]) << "a deleted element is no marked one";
    editor.Elem(marked)->SetFlags(editor.Elem(marked)->Flags() | efMarked);
    EXPECT_TRUE(Enabled()[ziMarked]);
    ZoomTo(20);
    RunZoom({'m'});
    TBox box;
    ElemBox(*editor.Elem(marked), box);
    EXPECT_EQ(editor.Zoom, FittingZoom(box));
    EXPECT_LE(editor.X0, box.X1);
    EXPECT_GE(editor.X0 + editor.VisibleWidth, box.X2);
}

TEST_F(ZoomMenuTest, PreviousScaleAndPreviousZoomReturnToTheViewBeforeTheLastZoom) {
    editor.SetCursor(16000, 16000);
    editor.ChangeView(100, 15000, 15000);
    RunZoom({'i'});
    EXPECT_EQ(editor.Zoom, 150);
    EXPECT_EQ(editor.PrevZoom, 100);
    RunZoom({'p'});
    // Going back swaps the two views: 100 is current again and 150 becomes the previous one.
    EXPECT_EQ(editor.Zoom, 100);
    EXPECT_EQ(editor.PrevZoom, 150);
    const int32_t x0 = editor.X0, y0 = editor.Y0;
    RunZoom({'i'});
    // Only moves the view at the same zoom. Previous Zoom must still return to the origin saved
    // before the zoom to 150, not to the one before this move.
    editor.ChangeView(editor.Zoom, editor.X0 + 500, editor.Y0);
    RunZoom({'z'});
    EXPECT_EQ(editor.Zoom, 100);
    EXPECT_EQ(editor.X0, x0);
    EXPECT_EQ(editor.Y0, y0);
    EXPECT_EQ(editor.PrevZoom, 150);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
}

TEST_F(ZoomMenuTest, RedrawScreenRemembersTheViewAndRedrawsAlsoWhenItStaysCentred) {
    editor.SetCursor(16000, 16000);
    // Centred beforehand, so the command has no movement to make and the pending redraw can only
    // come from the command itself.
    editor.CenterOnCursor();
    editor.RedrawPending = false;
    RunZoom({'r'});
    EXPECT_TRUE(editor.RedrawPending);
    EXPECT_EQ(editor.PrevZoom, editor.Zoom);
    EXPECT_EQ(editor.PrevX0, editor.X0);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
}

// Opening the menu is enough to load the zoom into the value, even when Esc follows. In the second
// run Home goes to row 0 and nine steps down reach row 9, ziEnter.
TEST_F(ZoomMenuTest, EnterScaleStartsAtTheZoomAndZoomsToItsValue) {
    ZoomTo(150);
    RunZoom({EscKey});
    EXPECT_EQ(EnterScaleValue, 150);
    // Ctrl+PgDn on Enter Scale sets its maximum.
    RunZoom({HomeKey, DArrKey, DArrKey, DArrKey, DArrKey, DArrKey, DArrKey, DArrKey, DArrKey,
             DArrKey, 0x222});
    EXPECT_EQ(EnterScaleValue, 800);
    EXPECT_EQ(editor.Zoom, 800);
    EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
}

} // namespace
} // namespace pcb::test
