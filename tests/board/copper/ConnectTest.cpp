/*
 * Exercises the copper connection routines on small boards laid out by hand, so that expected
 * handles and coordinates can be worked out from the drawing calls. The fixture owns one store per
 * test, and its helpers turn the index positions the routines report into handles, which still
 * name the same element after the index has changed. Floods and walks mark what they reach, so the
 * helpers clear those marks before starting. The tests go from point look-ups through splitting,
 * removing duplicates and joining to floods, track walks, full stores and cutting at a window.
 */
#include "board/copper/Connect.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/board/DimensFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace pcb {
namespace {

constexpr TLayerMask Layer9 = TLayerMask(1) << 9;

class Connect : public DefaultDimensions {
protected:
    // The first argument is the element capacity. The largest board below holds 5000 pads, so this
    // store does not fill up; the test of a full store makes its own.
    test::CheckedStore<TCompList> store{20000, 10};

    // The line type is fixed at 2, because a differing type would by itself keep segments from
    // counting as duplicates.
    int32_t Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer = 9) {
        return store.AddLine(x1, y1, x2, y2, 2, layer);
    }
    // Keeps the order in which CollectTouching reports, so an expected vector checks that order as
    // well as the elements.
    std::vector<int32_t> Touching(int32_t x, int32_t y, TLayerMask mask = Layer9) {
        TNeighbours list;
        CollectTouching(store, x, y, mask, list);
        std::vector<int32_t> handles;
        for (int32_t p : list)
            handles.push_back(store.HandleAt(p));
        return handles;
    }
    // Handles reached from an element, in visiting order.
    std::vector<int32_t> Flood(int32_t handle, bool throughNets = false) {
        // Elements still marked from an earlier flood in the same test would be taken as already
        // reached and be missing from the result.
        store.ClearVisited();
        std::vector<int32_t> reached;
        FloodConnected(
            store, store.PositionOf(handle),
            [&](int32_t p) { reached.push_back(store.HandleAt(p)); }, throughNets);
        return reached;
    }
    std::set<int32_t> FloodSet(int32_t handle, bool throughNets = false) {
        auto reached = Flood(handle, throughNets);
        return {reached.begin(), reached.end()};
    }
    // The straight segments of the store as (x1, y1, x2, y2), sorted.
    std::vector<std::array<int32_t, 4>> Segments() {
        std::vector<std::array<int32_t, 4>> segments;
        for (int32_t p = 1; p <= store.Count(); ++p) {
            const TElem& e = *store.ElemAt(p);
            // Free-angle segments are listed too, while arcs, pads and texts are left out. Tests
            // that add a free-angle segment must allow for it in their counts.
            if (!IsStraightSegment(e.Type()) && !IsFreeSegment(e.Type())) continue;
            int32_t x1, y1, x2, y2;
            ElemEnds(e, x1, y1, x2, y2);
            segments.push_back({x1, y1, x2, y2});
        }
        std::sort(segments.begin(), segments.end());
        return segments;
    }
    static constexpr TBox Everything{0, 0, 32000, 32000};
};

// Right passes through (250,100) but has no end there, so only Up touches that point. Other lies
// on layer 14 and is reached from Left through the pad, which has copper on both layers. The text
// at (200,100) is never reported.
TEST_F(Connect, TouchingMeansExactlyCoincidentPoints) {
    int32_t left = Line(100, 100, 200, 100);
    int32_t right = Line(200, 100, 300, 100);
    int32_t up = Line(250, 100, 250, 200); // ends on the middle of Right
    int32_t pad = store.AddPad(200, 100, 0);
    int32_t other = Line(200, 100, 200, 50, 14);
    int32_t diagonal = Line(200, 100, 300, 200);
    int32_t arc = store.AddArc(100, 100, 100, 0, 2, 9); // ends at (200, 100), (100, 200)
    store.AddText(200, 100, 10, 0, 0, 9, "T");
    EXPECT_EQ(Touching(200, 100), (std::vector<int32_t>{pad, left, right, diagonal, arc}));
    EXPECT_EQ(Touching(200, 100, TLayerMask(1) << 14), (std::vector<int32_t>{pad, other}));
    EXPECT_EQ(Touching(250, 100), (std::vector<int32_t>{up}));
    EXPECT_EQ(Touching(201, 100), (std::vector<int32_t>{}));
    EXPECT_EQ(FloodSet(left), (std::set<int32_t>{left, right, pad, other, diagonal, arc}));
    EXPECT_EQ(FloodSet(up), (std::set<int32_t>{up})) << "a T junction is no connection";
    CleanupCopper(store, Everything);
    // The seven connected elements are Left, the two halves of Right, the pad, Other, the diagonal
    // and the arc; Up itself makes eight. Left and Right stay separate because more than two
    // elements meet at (200,100).
    EXPECT_EQ(FloodSet(up).size(), 8u) << "until the clean-up splits the segment";
    EXPECT_CONSISTENT(store);
}

TEST_F(Connect, PadLookUps) {
    FreshPadType(200).Layers[14] = {psRound, 20, 20};
    // The layer masks are derived from the pad types, so they must be recalculated after a type is
    // edited and before a look-up uses them.
    CalcPadLayerMasks();
    int32_t via = store.AddPad(500, 500, 200);
    int32_t comp = test::AddComp(store, "U1", 400, 400, {{1, 500, 500, 0}});
    int32_t pin = test::PinHandle(store, comp, 1);
    // The look-ups return an index position, or 0 when nothing is found; 0 is passed on because it
    // names no element.
    auto handle = [&](int32_t p) { return p ? store.HandleAt(p) : 0; };
    EXPECT_EQ(handle(FindPadAt(store, 500, 500)), pin) << "the newer comes first";
    EXPECT_EQ(handle(FindPadOnLayerAt(store, 500, 500, 9)), pin);
    EXPECT_EQ(handle(FindPinAt(store, 500, 500)), pin);
    EXPECT_EQ(handle(FindFreePadAt(store, 500, 500)), via);
    EXPECT_EQ(FindPadAt(store, 501, 500), 0);
}

// A segment and a pad centre strictly between its ends, which is where a split is due.
struct SplitCase {
    const char* what;
    int32_t x1, y1, x2, y2, px, py;
};

constexpr SplitCase SplitCases[] = {
    {"horizontal", 100, 100, 300, 100, 150, 100},
    {"45 degrees", 100, 100, 300, 300, 220, 220},
    {"vertical", 100, 100, 100, 300, 100, 101},
    {"135 degrees", 300, 100, 100, 300, 250, 150},
};

TEST_F(Connect, CleanupSplitsAtPadCentresInEveryDirection) {
    for (const SplitCase& c : SplitCases) {
        store.Clear();
        Line(c.x1, c.y1, c.x2, c.y2);
        store.AddPad(c.px, c.py, 0);
        // The pad that causes the split also keeps the halves apart: with it, three elements meet
        // at the cut, so joining leaves them alone.
        CleanupCopper(store, Everything);
        auto segments = Segments();
        ASSERT_EQ(segments.size(), 2u) << c.what;
        // Counts segment ends on the pad centre. The horizontal case gives 100..150 and 150..300,
        // one end from each, hence 2.
        int ends = 0;
        for (const auto& seg : segments)
            ends += (seg[0] == c.px && seg[1] == c.py) + (seg[2] == c.px && seg[3] == c.py);
        EXPECT_EQ(ends, 2) << c.what << ": both pieces end at the pad centre";
        EXPECT_EQ(Touching(c.px, c.py).size(), 3u) << c.what;
        EXPECT_CONSISTENT(store);
    }
}

// A hidden segment is copper too, also when it is the only one on its line.
TEST_F(Connect, CleanupSplitsAHiddenSegmentAloneOnItsLine) {
    for (const SplitCase& c : SplitCases) {
        store.Clear();
        // The flag is set on the record already in the store, so the segment is hidden before the
        // clean-up first looks at it.
        ChangeFlags(*store.Elem(Line(c.x1, c.y1, c.x2, c.y2)), FlagOperand(efHidden));
        store.AddPad(c.px, c.py, 0);
        CleanupCopper(store, Everything);
        EXPECT_EQ(Segments().size(), 2u) << c.what;
        EXPECT_EQ(Touching(c.px, c.py).size(), 3u) << c.what;
        EXPECT_CONSISTENT(store);
    }
}

// From the shortest segment with a point inside to one far longer than a board, as a file
// could hold it: a pad one unit from either end splits it.
TEST_F(Connect, CleanupSplitsASegmentOfAnyLength) {
    // At length 2 the only inner point is x = 101, so both pads sit there, one on each line. The
    // longest segment ends at x = 300100, which is why this test passes a wider window than
    // Everything.
    for (int32_t length : {2, 255, 256, 257, 600, 300000}) {
        store.Clear();
        Line(100, 100, 100 + length, 100);
        Line(100, 200, 100 + length, 200);
        store.AddPad(101, 100, 0);
        store.AddPad(100 + length - 1, 200, 0);
        CleanupCopper(store, {0, 0, 400000, 32000});
        EXPECT_EQ(Segments().size(), 4u) << length;
        EXPECT_CONSISTENT(store);
    }
}

TEST_F(Connect, CleanupSplitsOnlyInsideTheWindowAndOnSharedLayers) {
    Line(0, 100, 400, 100);
    Line(100, 100, 100, 200); // T junction at (100, 100)
    Line(300, 100, 300, 200); // outside the window below
    Line(200, 100, 200, 200, 14);
    // Of the ends lying on the long line, only (100,100) is within x 50..150. The line is
    // therefore cut once, and its right piece runs on uncut past the window to x = 400.
    CleanupCopper(store, {50, 50, 150, 250});
    EXPECT_EQ(Segments(), (std::vector<std::array<int32_t, 4>>{{0, 100, 100, 100},
                                                               {100, 100, 100, 200},
                                                               {100, 100, 400, 100},
                                                               {200, 100, 200, 200},
                                                               {300, 100, 300, 200}}));
}

TEST_F(Connect, DuplicatesGoUnlessTheyDiffer) {
    for (int i = 0; i < 3; ++i) {
        Line(100, 100, 200, 100);
        Line(100, 100, 150, 130); // free angle
        store.AddArc(500, 500, 50, 1, 2, 9);
    }
    int32_t marked = Line(100, 300, 200, 300);
    int32_t plain = Line(100, 300, 200, 300);
    ChangeFlags(*store.Elem(marked), FlagOperand(efMarked));
    Line(100, 400, 200, 400);
    store.AddLine(100, 400, 200, 400, 3, 9); // another line type
    Line(100, 500, 200, 500);
    int32_t visited = Line(100, 500, 200, 500);                // the newer comes first in the index
    ChangeFlags(*store.Elem(visited), FlagOperand(efVisited)); // not a difference
    // Called on its own, so neither splitting nor joining can change the count checked below.
    RemoveDuplicates(store, Everything);
    // Three kinds in triplicate leave 3, the marked and unmarked pair stays at 2, the two line
    // types stay at 2, and the pair differing only in the visited flag leaves 1.
    EXPECT_EQ(store.Count(), 3 + 2 + 2 + 1);
    EXPECT_NE(store.Elem(marked), nullptr);
    EXPECT_NE(store.Elem(plain), nullptr);
    EXPECT_NE(store.Elem(visited), nullptr) << "the first of equal elements stays";
    EXPECT_CONSISTENT(store);
}

// The two pieces run from point 1 to point m and from m to point 2, all on one line.
struct JoinCase {
    const char* what;
    int32_t x1, y1, xm, ym, x2, y2;
};

TEST_F(Connect, CollinearNeighboursJoinUnlessAThirdElementMeetsThem) {
    const JoinCase cases[] = {
        {"horizontal", 100, 100, 150, 100, 300, 100},
        {"45 degrees", 100, 100, 130, 130, 200, 200},
        {"vertical", 100, 100, 100, 170, 100, 300},
        {"135 degrees", 300, 100, 250, 150, 100, 300},
    };
    for (const JoinCase& c : cases) {
        for (int third = 0; third < 3; ++third) {
            store.Clear();
            Line(c.xm, c.ym, c.x2, c.y2); // later in its bucket
            Line(c.x1, c.y1, c.xm, c.ym);
            if (third == 1) store.AddPad(c.xm, c.ym, 0);
            // An offset of (7,3) follows none of the four straight directions, so this segment can
            // meet the pieces but not merge with them.
            if (third == 2) Line(c.xm, c.ym, c.xm + 7, c.ym + 3);
            CleanupCopper(store, Everything);
            auto segments = Segments();
            // Segments also returns the free-angle third element, which is taken off to count the
            // straight pieces alone.
            size_t straight = third == 2 ? segments.size() - 1 : segments.size();
            EXPECT_EQ(straight, third == 0 ? 1u : 2u) << c.what << " with " << third;
            if (third == 0) {
                std::array<int32_t, 4> joined{c.x1, c.y1, c.x2, c.y2};
                EXPECT_EQ(segments[0], joined) << c.what;
            }
            EXPECT_CONSISTENT(store);
        }
    }
}

// Together the pieces cover 100..400 without a gap: the first two overlap in 150..200, the third
// starts where the second ends, and the last lies wholly within the first. Nothing else touches
// the line, so no joint has to stay.
TEST_F(Connect, OverlappingAndChainedPiecesBecomeOne) {
    Line(100, 100, 200, 100);
    Line(150, 100, 250, 100);
    Line(250, 100, 400, 100);
    Line(120, 100, 140, 100);
    CleanupCopper(store, Everything);
    EXPECT_EQ(Segments(), (std::vector<std::array<int32_t, 4>>{{100, 100, 400, 100}}));
    EXPECT_CONSISTENT(store);
}

TEST_F(Connect, ChangesGoThroughTheChangeProtocol) {
    test::HookLog log(100, 5);
    int32_t seg = log.AddLine(100, 100, 300, 100, 2, 9);
    log.AddPad(200, 100, 0);
    log.Log.clear();
    // The last argument is a distance along the segment, not a coordinate: 100 from the end at x =
    // 100 cuts at x = 200, on the pad.
    int32_t piece = SplitSegment(log, log.PositionOf(seg), 100);
    std::string s = std::to_string(seg), n = std::to_string(piece);
    // The old picture is hidden between the before and after calls, and both pieces are shown once
    // the change is complete. The shortened segment keeps its handle, so only the new piece
    // appears under a new one.
    EXPECT_EQ(log.Log, (std::vector<std::string>{"before " + s, "hide " + s, "after " + s,
                                                 "show " + s, "show " + n}));
    log.Log.clear();
    JoinSegments(log, Everything);
    EXPECT_TRUE(log.Log.empty()) << "the pad keeps the pieces apart";
    // The pad is the only one in the store, so the start of the pad range is its position. With it
    // gone, just two elements meet at x = 200 and the pieces can join.
    log.Delete(log.PositionOf(log.HandleAt(log.Range(etPad).From)));
    JoinSegments(log, Everything);
    // The original segment grows back and goes through the full protocol, while the absorbed piece
    // is only hidden before its handle stops resolving.
    EXPECT_EQ(log.Log, (std::vector<std::string>{"before " + s, "hide " + s, "hide " + n,
                                                 "after " + s, "show " + s}));
    EXPECT_EQ(log.Elem(piece), nullptr);
}

// Pads a and b lie far apart with no track between them; a thermal on layer 10 in both types
// connects them. The thermal of c is on layer 11, so it joins neither.
TEST_F(Connect, FloodIsBreadthFirstAndFollowsThermalsAndNets) {
    FreshPadType(200).Layers[9] = {psRound, 40, 40};
    PadTypes[200].Layers[10] = {psThermal, 40, 10};
    FreshPadType(201).Layers[10] = {psThermal, 30, 10};
    FreshPadType(202).Layers[11] = {psThermal, 30, 10};
    CalcPadLayerMasks();
    int32_t a = store.AddPad(1000, 1000, 200);
    int32_t b = store.AddPad(5000, 5000, 201);
    int32_t c = store.AddPad(9000, 1000, 202);
    int32_t seg1 = Line(1000, 1000, 1000, 2000);
    int32_t seg2 = Line(1000, 2000, 1100, 2000);
    int32_t far = store.AddPad(20000, 20000, 0);
    // The elements form a chain, so breadth-first order is order of distance from seg2: first
    // seg1, then the pad at its other end, then the pad reached through the thermal.
    EXPECT_EQ(Flood(seg2), (std::vector<int32_t>{seg2, seg1, a, b}));
    EXPECT_EQ(FloodSet(c), (std::set<int32_t>{c})) << "a thermal on another layer";
    store.JoinNets(b, far);
    EXPECT_EQ(FloodSet(a), (std::set<int32_t>{a, b, seg1, seg2}));
    // Pad far shares only a net with b, not copper, so it turns up only when the flood may pass
    // through nets.
    EXPECT_EQ(FloodSet(a, true), (std::set<int32_t>{a, b, seg1, seg2, far}));
}

// The track runs from the pin at (100,0) over s0 to the via at (100,100), then over s1, s2 and s3
// to the T junction at (300,400). A walk goes on past a point where two elements meet and ends
// where there are three.
TEST_F(Connect, WalkTrackStopsAtJunctionsAndPins) {
    int32_t s1 = Line(100, 100, 200, 100);
    int32_t s2 = Line(200, 100, 300, 200);
    int32_t s3 = Line(300, 200, 300, 400);
    int32_t t1 = Line(300, 400, 400, 400); // T junction at (300, 400)
    Line(300, 400, 200, 400);
    int32_t via = store.AddPad(100, 100, 0);
    int32_t s0 = Line(100, 100, 100, 0);
    int32_t comp = test::AddComp(store, "U1", 50, -100, {{1, 100, 0, 0}});
    int32_t pin = test::PinHandle(store, comp, 1);
    int32_t beyond = Line(100, 0, 0, 0);
    auto walk = [&](int32_t start) {
        store.ClearVisited();
        std::set<int32_t> reached;
        WalkTrack(store, store.PositionOf(start),
                  [&](int32_t p) { reached.insert(store.HandleAt(p)); });
        return reached;
    };
    // Three elements meet at the via and at the T junction: the walk stops at both.
    EXPECT_EQ(walk(s2), (std::set<int32_t>{s1, s2, s3}));
    EXPECT_EQ(walk(t1), (std::set<int32_t>{t1}));
    // Starting on the via is different from arriving there: its two tracks are both followed. The
    // walk ends at (100,0), where s0, the pin and the line beyond meet, so the last two are not
    // reached.
    EXPECT_EQ(walk(via), (std::set<int32_t>{via, s0, s1, s2, s3})) << "through the via";
    EXPECT_EQ(walk(pin), (std::set<int32_t>{pin, s0, beyond})) << "out along every track";
    Line(100, 100, 0, 100); // the via becomes a junction of three lines
    // With three lines at its centre the via no longer lies along one track, so a walk from it
    // reaches nothing but itself.
    EXPECT_EQ(walk(via), (std::set<int32_t>{via}));
}

TEST_F(Connect, ViasAndNetPins) {
    TPadType& type = FreshPadType(200);
    type.Layers[9] = {psRound, 40, 40};
    type.Layers[14] = {psRound, 40, 40};
    type.Layers[12] = {psThermal, 40, 10};
    type.Hole = 20;
    CalcPadLayerMasks();
    int32_t via = store.AddPad(1000, 1000, 0);
    Line(1000, 1000, 2000, 1000);
    EXPECT_TRUE(IsViaRedundant(store, store.PositionOf(via)));
    EXPECT_TRUE(IsConnectedPad(store, *store.Elem(via)));
    Line(1000, 1000, 1000, 2000, 14);
    // The via now links copper on layers 9 and 14; before, its only track was on layer 9 and
    // removing it would have cut nothing.
    EXPECT_FALSE(IsViaRedundant(store, store.PositionOf(via)));
    int32_t thermal = store.AddPad(3000, 1000, 200);
    Line(3000, 1000, 3000, 2000);
    // There is a single track on layer 9 here as well, but the pad type has a thermal on layer 12,
    // so the pad still makes a connection.
    EXPECT_FALSE(IsViaRedundant(store, store.PositionOf(thermal)));
    int32_t lonely = store.AddPad(5000, 5000, 0);
    EXPECT_FALSE(IsConnectedPad(store, *store.Elem(lonely)));

    // Each pin sits on the free end of one of the via's two tracks, so U1 and U2 are connected
    // through the via across layers 9 and 14.
    int32_t u1 = test::AddComp(store, "U1", 1900, 900, {{1, 2000, 1000, 0}});
    int32_t u2 = test::AddComp(store, "U2", 900, 1900, {{1, 1000, 2000, 0}});
    EXPECT_EQ(FindNetPinAt(store, {1500, 1000}, Layer9), 0) << "nothing touches the point";
    EXPECT_EQ(FindNetPinAt(store, {1000, 1000}, Layer9), 0) << "no pin is in a net";
    store.ConnectPins(*store.Elem(u1), *store.Elem(u2), 1, 1);
    EXPECT_NE(FindNetPinAt(store, {1000, 1000}, Layer9), 0);
    // U1's own pin is at the starting point, yet the result is U2's: the search goes on over the
    // first track, the via and the layer 14 track, and the last net pin it meets is returned.
    EXPECT_EQ(FindNetPinAt(store, {2000, 1000}, Layer9), test::PinHandle(store, u2, 1))
        << "the last pin reached";
    EXPECT_EQ(CopperLayersOf(store, *store.Elem(u1)),
              PadLayerMasks[0] | TLayerMask(1) << 8 | Layer9);
}

TEST_F(Connect, WalksAreNotBoundedByFixedBuffers) {
    // 5000 thermal pads are pending in the flood at once.
    FreshPadType(200).Layers[10] = {psThermal, 30, 10};
    CalcPadLayerMasks();
    constexpr int Thermals = 5000;
    int32_t first = 0;
    for (int i = 0; i < Thermals; ++i) {
        // Rows of 500 pads at a spacing of 40, so no two centres coincide and the thermal alone
        // connects them.
        int32_t h = store.AddPad(100 + 40 * (i % 500), 100 + 40 * (i / 500), 200);
        if (i == 0) first = h;
    }
    EXPECT_EQ(Flood(first).size(), size_t(Thermals));

    // A pin with 4200 tracks: more touching elements than a list of a thousand and more
    // stacked positions than a stack of 4096 would hold.
    store.Clear();
    constexpr int Spokes = 4200;
    int32_t comp = test::AddComp(store, "U1", 100, 100, {{1, 16000, 16000, 0}});
    for (int i = 0; i < Spokes; ++i) {
        // Each round of eight directions is 10 longer than the one before, so no two spokes are
        // equal. The last, i = 4199, is 10 * 525 = 5250 long.
        int32_t length = 10 * (i / 8 + 1);
        Line(16000, 16000, 16000 + length * DirDX[i % 8], 16000 + length * DirDY[i % 8]);
    }
    EXPECT_EQ(Touching(16000, 16000).size(), size_t(Spokes) + 1);
    store.ClearVisited();
    int32_t reached = 0;
    WalkTrack(store, store.PositionOf(test::PinHandle(store, comp, 1)),
              [&](int32_t) { ++reached; });
    EXPECT_EQ(reached, Spokes + 1) << "every track and the pin";
}

TEST_F(Connect, AFullStoreKeepsTheCopperItCannotCut) {
    // Capacity for three elements, all taken below, so a cut finds no room for its second piece.
    test::CheckedStore<TCompList> full(3, 1);
    int32_t seg = full.AddLine(0, 500, 1000, 500, 2, 9);
    full.AddPad(500, 500, 0);
    int32_t free = full.AddLine(300, 900, 700, 1100, 2, 9);
    ASSERT_EQ(full.Count(), full.Capacity());
    auto ends = [&](int32_t h) {
        int32_t x1, y1, x2, y2;
        ElemEnds(*full.Elem(h), x1, y1, x2, y2);
        return std::array<int32_t, 4>{x1, y1, x2, y2};
    };
    SplitAtWindow(full, {200, 1000, 800, 1200}, Layer9);
    EXPECT_EQ(full.Status, lsTooManyElements);
    ASSERT_NE(full.Elem(free), nullptr);
    EXPECT_EQ(ends(free), (std::array<int32_t, 4>{300, 900, 700, 1100}));
    // Reset so that the next check proves the clean-up reports the full store itself, not the
    // earlier window split.
    full.Status = lsNone;
    CleanupCopper(full, Everything);
    EXPECT_EQ(full.Status, lsTooManyElements);
    // The segment must keep its full length when the cut fails: shortened without its second
    // piece, it would lose the copper from x = 500 to 1000.
    EXPECT_EQ(ends(seg), (std::array<int32_t, 4>{0, 500, 1000, 500}));
    EXPECT_EQ(full.Count(), 3);
    EXPECT_CONSISTENT(full);
}

// The long horizontal line is cut at x = 200 and 800, giving three pieces. The vertical one on the
// left edge is cut at y = 300 only, as it ends at the top edge. The 45 degree line is cut at
// (300,300), where it enters the window, and the free-angle one at y = 1000, halfway along, so x =
// 300 + 400 / 2 = 500. The line on layer 14 is outside the mask and stays whole.
TEST_F(Connect, SplitAtWindowCutsAtTheEdges) {
    int32_t h = Line(0, 500, 1000, 500);
    Line(200, 0, 200, 1000);     // lies on the left edge
    Line(100, 100, 600, 600);    // 45 degrees through the bottom-left corner
    Line(300, 900, 700, 1100);   // free angle across the top edge
    Line(900, 0, 900, 1000, 14); // another layer
    SplitAtWindow(store, {200, 300, 800, 1000}, Layer9);
    // The original handle survives the cuts and goes on naming one of the three pieces.
    EXPECT_NE(store.Elem(h), nullptr);
    EXPECT_EQ(Segments(), (std::vector<std::array<int32_t, 4>>{
                              {0, 500, 200, 500},
                              {100, 100, 300, 300},
                              {200, 0, 200, 300},
                              {200, 300, 200, 1000},
                              {200, 500, 800, 500},
                              {300, 300, 600, 600},
                              {300, 900, 500, 1000},
                              {500, 1000, 700, 1100},
                              {800, 500, 1000, 500},
                              {900, 0, 900, 1000},
                          }));
    EXPECT_CONSISTENT(store);
}

} // namespace
} // namespace pcb
