/*
 * Draws single board elements and pad stacks on a recording canvas and compares the text of the
 * resulting pen, brush and shape calls. The drawing code takes its scale, origin and flags from
 * the global Scr and its colours, intensities and pad shapes from other globals, so a test sets
 * these first, then draws, and they are reset after each test. An intensity changed in
 * DisplaySettings is followed by another Detail call before the next drawing. At scale 100 one
 * board unit is one pixel, and board row y lies on screen row 299 - y.
 */
#include "shell/draw/DrawElement.h"

#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "board/store/Elems.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/board/StoreTestSupport.h"
#include "tests/support/board/TestBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace pcb {
namespace {

using test::TRecordingCanvas;
using Calls = std::vector<std::string>;

class DrawElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<test::TTestWindow>(canvas, 400, 300);
        SetDrawWindows(window.get(), nullptr, nullptr);
        UseMainWindow(); // light background
        Detail(100);
    }
    void TearDown() override { ResetAllModules(); }
    // SetDrawDetail sets the flag word anew for the scale, which also clears the extras of an
    // earlier call; extra must therefore be added after it.
    void Detail(int32_t scale, uint16_t extra = 0) {
        Scr.Scale = scale, Scr.X0 = 0, Scr.Y0 = 0;
        SetDrawDetail(Scr.Flags);
        Scr.Flags |= extra;
    }
    const TElem& Elem(int32_t handle) { return *board.Elem(handle); }
    void Mark(int32_t handle) { board.Elem(handle)->SetFlags(Elem(handle).Flags() | efMarked); }
    Calls Draw(int32_t handle) {
        canvas.Clear();
        DrawElement(Elem(handle));
        return canvas.Calls;
    }
    // Matches at the start of a call only, so "Arc" counts arcs whatever their coordinates.
    static int Count(const Calls& calls, const std::string& prefix) {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    // Declared before window, which is built on it, so that the canvas is destroyed after the
    // window.
    TRecordingCanvas canvas;
    std::unique_ptr<test::TTestWindow> window;
    test::CheckedStore<TElemList> board{50};
};

TEST_F(DrawElementTest, PenModeFollowsTheDetailWord) {
    int32_t line = board.AddLine(10, 10, 50, 10, 4, 9);
    struct Case {
        uint16_t flags;
        TRasterMode mode;
    };
    // The last case has both flags set: XOR wins over erase. The modes are those for a light
    // background.
    const Case cases[] = {
        {0, TRasterMode::Mask},
        {dfErase, TRasterMode::MergeNotPen},
        {dfXor, TRasterMode::NotXor},
        {dfXor | dfErase, TRasterMode::NotXor},
    };
    for (const Case& c : cases) {
        Detail(100, c.flags);
        EXPECT_EQ(Draw(line).front(), "Pen 0000A0 0 " + std::to_string(int(c.mode)));
    }
}

TEST_F(DrawElementTest, SkipsWhatIsNotShown) {
    int32_t hidden = board.AddLine(10, 10, 50, 10, 4, 9);
    board.Elem(hidden)->SetFlags(Elem(hidden).Flags() | efHidden);
    int32_t offLayer = board.AddLine(10, 20, 50, 20, 4, 8);
    int32_t blackLayer = board.AddLine(10, 30, 50, 30, 4, 2);
    // A layer of colour 0 counts as not shown, even for an element that is not hidden itself.
    ScreenColors.Layers[2].Color = 0;
    TElemBuffer box;
    box.elem().SetType(etBox);
    box.elem().SetX2(100);
    box.elem().SetY2(100);
    for (int32_t h : {hidden, offLayer, blackLayer})
        EXPECT_TRUE(Draw(h).empty()) << h;
    // The box is not in the store, so it is drawn directly; the last Draw above has already left
    // the canvas record empty.
    DrawElement(box.elem());
    EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(DrawElementTest, LinesAreFilledOutlinedOrThin) {
    int32_t line = board.AddLine(10, 10, 50, 50, 8, 9); // width 32
    // The ends lie at 10,289 and 50,249. The outline reaches 16 pixels beyond them, half of width
    // 32, with straight parts of 6 to each side: 10 - 6 = 4 and 289 + 16 = 305 give the first
    // corner.
    const std::string filled = "Polygon 4,305 16,305 66,255 66,243 56,233 44,233 -6,283 -6,295";
    Detail(100);
    EXPECT_EQ(Draw(line), (Calls{"Pen 0000A0 0 2", "Brush 0000A0", filled}));
    Detail(200);
    Calls calls = Draw(line);
    // 75 % of channel A0 (160) is 120, hex 78; the pen keeps the full colour for the rim.
    EXPECT_EQ(calls[1], "Brush 000078") << "the inside at the line intensity";
    EXPECT_EQ(Count(calls, "Polygon"), 1);
    Detail(200, dfXor);
    EXPECT_EQ(Count(Draw(line), "Polyline"), 1) << "XOR contours are outlines";
    DisplaySettings.FillXored = 1;
    EXPECT_EQ(Count(Draw(line), "Polygon"), 1);
    // Puts scale 100 below the limit for thick lines, so a single pixel line is drawn. Its extra
    // LineTo sets the last pixel, which LineTo leaves out.
    DisplaySettings.ThickLinesScale = 801;
    Detail(100);
    EXPECT_EQ(Draw(line), (Calls{"Pen 0000A0 0 2", "Brush 0000A0", "MoveTo 10,289", "LineTo 50,249",
                                 "LineTo 50,250"}));
    Mark(line);
    EXPECT_EQ(Draw(line).front(), "Pen 0000F0 0 2") << "marked is highlighted";
}

TEST_F(DrawElementTest, ThickArcsAreBandsWithClosedEnds) {
    int32_t arc = board.AddArc(100, 100, 30, 0, 6, 10); // width 20, halves 10, straight 3
    Detail(100);
    // At this scale the band is one arc along the centre line, with a pen of 2 * 10 + 1 = 21
    // pixels. At 200 the inner and outer contours and the two end caps come first, then the fill
    // with a pen of 41 in the dimmed colour.
    EXPECT_EQ(Draw(arc), (Calls{"Pen 0080A0 0 2", "Brush 0080A0", "Pen 0080A0 21 2",
                                "Arc 70,169 131,230 from 130,199 to 101,169"}));
    Detail(200);
    // Centre (200, 99), radius 60; halves 20, straight 8: inner 40, outer 80.
    EXPECT_EQ(
        Draw(arc),
        (Calls{"Pen 0080A0 0 2", "Brush 006078", "Arc 160,59 241,140 from 240,99 to 201,59",
               "Arc 120,19 281,180 from 280,99 to 201,19",
               "Polyline 280,99 280,107 268,119 252,119 240,107 240,98",
               "Polyline 200,19 192,19 180,31 180,47 192,59 201,59", "Pen 006078 0 2",
               "Brush 006078", "Pen 006078 41 2", "Arc 140,39 261,160 from 260,99 to 201,39"}));
    DisplaySettings.LineIntensityPct = 0;
    Detail(200);
    EXPECT_EQ(Count(Draw(arc), "Arc"), 2) << "no fill at intensity 0";
}

// The caps of each quarter lie beyond its ends; opposite quarters are half a turn apart.
TEST_F(DrawElementTest, ThickArcCapsLieBeyondEveryQuarter) {
    Detail(200); // centre (200, 99), inner radius 40, outer 80, halves 20, straight 8
    auto caps = [&](int quadrant) {
        Calls out;
        for (const std::string& c : Draw(board.AddArc(100, 100, 30, quadrant, 6, 10)))
            if (c.rfind("Polyline", 0) == 0) out.push_back(c);
        return out;
    };
    // Turns a cap about the centre (200, 99), so 200,19 becomes 200,179. Parsing starts after the
    // 8 letters of "Polyline"; %n stores the characters read but is not counted in the result, so
    // 2 means one full pair.
    auto halfTurn = [](const Calls& calls) {
        Calls out;
        for (const std::string& c : calls) {
            std::string s = "Polyline";
            int x, y, n;
            for (const char* p = c.c_str() + 8; std::sscanf(p, " %d,%d%n", &x, &y, &n) == 2; p += n)
                s += " " + std::to_string(400 - x) + "," + std::to_string(198 - y);
            out.push_back(s);
        }
        return out;
    };
    const Calls q2 = {"Polyline 200,19 208,19 220,31 220,47 208,59 199,59",
                      "Polyline 120,99 120,107 132,119 148,119 160,107 160,98"};
    EXPECT_EQ(caps(1), q2);
    EXPECT_EQ(caps(2), halfTurn(caps(0)));
    EXPECT_EQ(caps(3), halfTurn(q2));
}

TEST_F(DrawElementTest, SmallTextsAreTheirBox) {
    int32_t text = board.AddText(100, 100, 1, 0, 0, 3, "AB"); // 6 units high
    int32_t flat = board.AddText(100, 150, 1, 0, 0, 3, "AB");
    board.Elem(flat)->SetHeight(0);
    // The 6 units become 3 pixels, too low for strokes, so rows 248 to 251 are outlined instead.
    // With height 0 only pen and brush are set.
    Detail(50);
    EXPECT_EQ(Draw(text), (Calls{"Pen 50B0E0 0 2", "Brush 50B0E0",
                                 "Polyline 47,248 52,248 52,251 47,251 47,248"}));
    EXPECT_EQ(Draw(flat), (Calls{"Pen 50B0E0 0 2", "Brush 50B0E0"}));
    Detail(100);
    Calls strokes = Draw(text);
    EXPECT_GT(Count(strokes, "Polygon"), 4) << "strokes at 6 pixels";
    EXPECT_EQ(Count(strokes, "Polyline"), 0);
    Detail(100, dfXor);
    DisplaySettings.FillXored = 1;
    strokes = Draw(text);
    EXPECT_EQ(Count(strokes, "Polygon"), 0) << "XOR strokes are always outlines";
    EXPECT_GT(Count(strokes, "Polyline"), 4);
}

// Pads refer to type 200 by number, so a change made through Type() also shows in a pad that is
// already on the board.
class PadTest : public DrawElementTest {
protected:
    void SetUp() override {
        DrawElementTest::SetUp();
        test::FreshPadType(200);
    }
    TPadType& Type() { return PadTypes[200]; }
};

TEST_F(PadTest, PadWithAllLayersHiddenShowsItsHoleAndNumber) {
    Type().Layers[8] = {psRound, 40, 40};
    // Layer 8 is hidden, so the hole is all there is to show and is drawn even at this scale: 20
    // units at 50 % give radius 5 around 50,249. Marking raises 0060FF by half to 0090FF, where
    // the full channel stays at FF.
    Type().Hole = 20;
    int32_t pin = board.AddPin({100, 100}, 200, 7);
    Mark(pin);
    Detail(50); // no holes at this scale, pin numbers on
    Calls calls = Draw(pin);
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "Pen 0090FF 0 2") << "the hole colour, highlighted";
    EXPECT_EQ(calls[2], "Arc 45,244 56,255 from 45,249 to 45,249");
    EXPECT_EQ(calls[3], "Pen 00FFFF 0 2");
    EXPECT_GT(Count(calls, "LineTo"), 2) << "the pin number's strokes";

    Type().Hole = 0;
    EXPECT_TRUE(Draw(pin).empty()) << "nothing drawn, so no number either";
}

TEST_F(PadTest, LayerStandingForAHiddenLayerShowsItInItsColour) {
    // The pad is 20 by 10 and turned, hence 10 wide and 20 high. Layers 13 and 14 both stand for
    // it, yet it is drawn once.
    Type().Layers[8] = {psSquare, 20, 10};
    Type().Layers[13] = {psSameAs, 8, 0};
    Type().Layers[14] = {psSameAs, 8, 0};
    int32_t pad = board.AddPad(100, 100, 200 | PadTurned);
    EXPECT_EQ(Draw(pad), (Calls{"Pen 9090A0 0 2", "Brush 9090A0", "Rectangle 95,189 106,210"}));
}

TEST_F(PadTest, ContoursDependOnIntensityAndXor) {
    Type().Layers[9] = {psRound, 40, 40};
    Type().Layers[14] = {psRound, 60, 20};
    int32_t pad = board.AddPad(100, 100, 200);
    Detail(150); // contours at 75 %
    // Layer 14 comes first: 60 by 20 units at 150 % reach 45 and 15 pixels from the centre
    // 150,149. Layer 9 then covers its middle.
    EXPECT_EQ(Draw(pad),
              (Calls{"Pen 909000 0 2", "Brush 6C6C00", "RoundRect 105,134 196,165 31,31",
                     "Pen 0000A0 0 2", "Brush 000078", "RoundRect 120,119 181,180 61,61"}));
    DisplaySettings.PadIntensityPct = 100;
    Detail(150);
    // At 100 % the pads are bare outlines. The brush is cleared for the RoundRect and put back
    // afterwards, while the circle is an Arc and needs no clearing.
    EXPECT_EQ(Draw(pad), (Calls{"Pen 909000 0 2", "Brush 909000", "Brush clear",
                                "RoundRect 105,134 196,165 31,31", "Brush 909000", "Pen 0000A0 0 2",
                                "Brush 0000A0", "Arc 120,119 181,180 from 120,149 to 120,149"}));
    DisplaySettings.PadIntensityPct = 75;
    Detail(150, dfXor);
    EXPECT_EQ(Count(Draw(pad), "Brush clear"), 1) << "XOR pads are contours";
    EXPECT_EQ(Count(canvas.Calls, "Arc"), 1);
}

TEST_F(PadTest, RingsAndThermals) {
    // Inner diameter 40 and ring width 10: the pen runs at radius 20 + 5 = 25, hence columns 75 to
    // 125 and a far edge of 126.
    Type().Layers[9] = {psAnnulus, 40, 10};
    int32_t ring = board.AddPad(100, 100, 200);
    Detail(100);
    EXPECT_EQ(Draw(ring), (Calls{"Pen 0000A0 0 2", "Brush 0000A0", "Pen 0000A0 11 2",
                                 "Arc 75,174 126,225 from 75,199 to 75,199"}));
    Detail(150, dfXor);
    EXPECT_EQ(Count(Draw(ring), "Arc"), 2) << "inner and outer circle";

    // Spokes as wide as the pad leave bars of no length: octagon dots.
    Type().Layers[9] = {psThermal, 20, 20};
    Detail(100);
    Calls calls = Draw(ring);
    EXPECT_EQ(Count(calls, "Polygon"), 4);
    EXPECT_EQ(calls[2], "Polygon 96,189 104,189 110,183 110,175 104,169 96,169 90,175 90,183");
}

TEST_F(PadTest, PadStackTopViewResolvesLayersAndShowsHiddenOnes) {
    Type().Layers[8] = {psSquare, 20, 10};
    Type().Layers[9] = {psSameAs, 8, 0};
    Type().Hole = 8;
    TElemBuffer buffer;
    TElem& pad = buffer.elem();
    pad.SetType(etPad);
    pad.SetPadType(200 | PadTurned);
    pad.SetX(100);
    pad.SetY(100);
    Detail(100);
    // Replaces the flags chosen by Detail, so that contours and hole are drawn at scale 100 too.
    Scr.Flags = dfPadContours | dfPadHoles;
    Scr.PadIntensity = 75;
    canvas.Clear();
    DrawPadStack(pad, false);
    EXPECT_EQ(
        canvas.Calls,
        (Calls{"Pen 0000A0 0 2", "Brush 000078", "Polyline 95,189 105,189 105,209 95,209 95,189",
               "Pen 0060FF 0 2", "Brush 0060FF", "Arc 96,195 105,204 from 96,199 to 96,199"}));
    canvas.Clear();
    DrawPadStack(pad, true);
    EXPECT_EQ(canvas.Calls[0], "Pen 0090A0 0 2") << "hidden layer 8 with layer 9's colour";
}

TEST_F(PadTest, PadStackSideShowsLayersRingAndDrill) {
    Type().Layers[9] = {psRound, 40, 40};
    Type().Layers[14] = {psAnnulus, 20, 10};
    Type().Hole = 10;
    TElemBuffer buffer;
    TElem& pad = buffer.elem();
    pad.SetType(etPad);
    pad.SetPadType(200);
    pad.SetX(100);
    Detail(100); // bottom row 299, pad at column 100, hole radius 5
    canvas.Clear();
    DrawPadStackSide(pad);
    // The hole spans columns 95 to 105. Layer 14 needs no plating, since its ring starts at radius
    // 10, outside the hole; layer 9 reaches into the hole and gets a darker piece across it. Right
    // and lower edges of a Rectangle lie one pixel past the last one set.
    const Calls expected = {
        "Pen 505050 0 0", "Brush 505050", "MoveTo 0,286", "LineTo 400,286", "MoveTo 0,149",
        "LineTo 400,149",
        // Board body and conductive range, open at the hole.
        "Pen 505050 0 0", "Brush 505050", "Rectangle -109,149 96,287", "Rectangle 105,149 310,287",
        "Pen 606060 0 0", "Brush 606060", "Rectangle -109,203 96,233", "Rectangle 105,203 310,233",
        // Layer 14: the ring between radius 10 and 20 on both sides.
        "Pen 909000 0 0", "Brush 909000", "Rectangle 81,201 90,205", "Rectangle 111,201 120,205",
        // Layer 9: copper out to 20, plated across the hole.
        "Pen 0000A0 0 0", "Brush 0000A0", "Rectangle 80,231 96,235", "Rectangle 105,231 121,235",
        "Pen 000060 0 0", "Brush 000060", "Rectangle 95,231 106,235",
        // Drill walls.
        "Pen 0060FF 0 0", "Brush 0060FF", "MoveTo 95,286", "LineTo 95,148", "MoveTo 105,286",
        "LineTo 105,148"};
    EXPECT_EQ(canvas.Calls, expected);
}

} // namespace
} // namespace pcb
