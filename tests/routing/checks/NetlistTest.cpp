/*
 * Runs the netlist comparison on small built boards and checks the links it finds, their order,
 * the short counts, the marked pins and the warnings. Most tests run twice, with
 * Netlist.LiteralMode on and off, because the literal and the fast path must agree. Each test
 * places pins, groups them with Net, joins some with Copper, compares, and then reads the global
 * Netlist, which the next comparison overwrites. The last two tests use no expected values: the
 * literal result is the reference for the fast one.
 */
#include "tests/routing/checks/NetlistFixture.h"

#include <algorithm>
#include <random>

namespace pcb::test {
namespace {

using NetlistTest = NetlistFixture;

// Puts the smaller handle first, so that a link compares equal whichever end it was found from.
TLinkEntry Unordered(TLinkEntry l) {
    if (l.From > l.To) std::swap(l.From, l.To);
    return l;
}

TEST_F(NetlistTest, TwoUnconnectedPinsGiveOneLinkFromTheFirstPinOfTheRing) {
    for (bool literal : {true, false}) {
        SCOPED_TRACE(literal);
        Netlist.LiteralMode = literal;
        board.Clear();
        const int32_t a = Pin(1000, 1000), b = Pin(1500, 1000);
        Net({a, b});
        Compare();
        // The pad bucket starts the ring at the first pin in key order.
        board.Sort();
        // Range gives positions in the sorted board, not handles, so the board must be sorted
        // before the first pad is looked up.
        const int32_t first = board.HandleAt(board.Range(etPad).From);
        EXPECT_EQ(Links(), (std::vector<TLinkEntry>{{first, first == a ? b : a}}));
        EXPECT_EQ(Netlist.TotalLinks, 1);
        EXPECT_EQ(state, nsCompared);
        EXPECT_EQ(Busy, std::vector<std::string>{"Comparing the netlist . . ."});
        // Messages pile up in the fixture, so without this the second pass would find two.
        Busy.clear();
        EXPECT_TRUE(Errors.empty());
    }
}

TEST_F(NetlistTest, LinkTables) {
    struct Case {
        const char* name;
        std::function<std::vector<TLinkEntry>()> build; // the expected links
    };
    const Case cases[] = {
        {"all joined by copper",
         [this] {
             const int32_t a = Pin(1000, 1000), b = Pin(1200, 1000), c = Pin(1200, 1400);
             Net({a, b, c});
             Copper(a, b);
             Copper(b, c);
             return std::vector<TLinkEntry>{};
         }},
        {"three in a row: the near pair first",
         [this] {
             // The gaps are 100 for a-b, 200 for b-c and 300 for a-c. The net lists c first, so
             // the expected order comes from the distances and not from the list.
             const int32_t a = Pin(1000, 1000), b = Pin(1100, 1000), c = Pin(1300, 1000);
             Net({c, a, b});
             return std::vector<TLinkEntry>{{a, b}, {b, c}};
         }},
        {"two islands joined at their nearest pins",
         [this] {
             const int32_t a = Pin(1000, 1000), b = Pin(1000, 1500), c = Pin(2000, 1600),
                           d = Pin(1400, 1600);
             // The copper leaves the islands a-b and c-d, so one link is enough. From b to d is
             // 400 across and 100 up; a to d is 400 and 600, b to c 1000 and 100, and a to c is
             // longer still.
             Net({a, b, c, d});
             Copper(a, b);
             Copper(c, d);
             return std::vector<TLinkEntry>{{b, d}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool lit : {true, false}) {
            board.Clear();
            Netlist.LiteralMode = lit;
            // The board is built anew for each path, after the clear, so the expected handles
            // belong to the board being compared.
            std::vector<TLinkEntry> expected = c.build();
            Compare();
            std::vector<TLinkEntry> links = Links();
            // Just the two ends within a link are put in order; the sequence of the links stays as
            // found and is part of the check.
            std::transform(links.begin(), links.end(), links.begin(), Unordered);
            std::transform(expected.begin(), expected.end(), expected.begin(), Unordered);
            EXPECT_EQ(links, expected) << (lit ? "literal" : "fast");
            EXPECT_EQ(Netlist.ShortTracks, 0);
        }
    }
}

TEST_F(NetlistTest, TiesInASquareFollowThePinListOrder) {
    // Ring a b c d, every side 100: a's nearest is b (first in order), so a-b; a's nearest
    // is then d, and a comes first among the pins at 100, so a-d; then b-c.
    Netlist.LiteralMode = true;
    const int32_t a = Pin(1000, 1000), b = Pin(1100, 1000), c = Pin(1100, 1100),
                  d = Pin(1000, 1100);
    Net({a, b, c, d});
    board.Sort();
    // The expected links hold only if the ring starts at a. The last one is a tie as well: c is
    // 100 from both b and d, and b comes earlier.
    ASSERT_EQ(board.HandleAt(board.Range(etPad).From), a);
    CompareNetlist(board, false, &state);
    EXPECT_EQ(Links(), (std::vector<TLinkEntry>{{a, b}, {a, d}, {b, c}}));
}

TEST_F(NetlistTest, APadOfTheRingThatNoFloodAssignsIsJoinedOnce) {
    for (bool literal : {true, false}) {
        SCOPED_TRACE(literal);
        Netlist.LiteralMode = literal;
        board.Clear();
        const int32_t a = Pin(1000, 1000), b = Pin(1600, 1000);
        // The pad lies between the pins, 200 from a and 400 from b, while a and b are 600 apart.
        // Two links through it join all three; a third would mean that the pad was taken twice.
        const int32_t via = board.AddPad(1200, 1000, 1); // no component pin
        Net({a, via, b});
        Compare();
        std::vector<TLinkEntry> links = Links();
        std::transform(links.begin(), links.end(), links.begin(), Unordered);
        // The order in which the two links are found is left open here, so both lists are sorted.
        std::sort(links.begin(), links.end(), [](auto x, auto y) { return x.From < y.From; });
        std::vector<TLinkEntry> expected{Unordered({a, via}), Unordered({via, b})};
        std::sort(expected.begin(), expected.end(), [](auto x, auto y) { return x.From < y.From; });
        EXPECT_EQ(links, expected);
    }
}

TEST_F(NetlistTest, OnePinOfNetAOnCopperWithTwoOfNetBIsTheWrongSideSeenFromBoth) {
    for (bool literal : {true, false}) {
        SCOPED_TRACE(literal);
        Netlist.LiteralMode = literal;
        board.Clear();
        Errors.clear();
        const int32_t a1 = Pin(1000, 1000), a2 = Pin(3000, 3000);
        const int32_t b1 = Pin(1200, 1000), b2 = Pin(1400, 1000);
        Net({a1, a2});
        Net({b1, b2});
        Copper(a1, b1);
        Copper(b1, b2);
        Compare(true);
        // The copper holds one pin of the first net and two of the second, so a1 is the minority.
        // The short is counted once from each net, giving 2, and each time with one pin, giving 2
        // again; only a1 is marked.
        EXPECT_EQ(Netlist.ShortTracks, 2);
        EXPECT_EQ(Netlist.ShortPins, 2);
        EXPECT_TRUE(Marked(a1));
        EXPECT_FALSE(Marked(b1) || Marked(b2) || Marked(a2));
        EXPECT_EQ(Errors,
                  (std::vector<TShownError>{{"WARNING: Short circuits found (2 / 2)", 671}}));
        // The copper already joins b1 and b2, so the link left is the one between a1 and a2.
        EXPECT_EQ(Netlist.LinkCount, 1);
    }
}

TEST_F(NetlistTest, OnEqualCountsTheSideHoldingTheSmallerHandleIsCounted) {
    for (bool literal : {true, false}) {
        SCOPED_TRACE(literal);
        Netlist.LiteralMode = literal;
        board.Clear();
        // Two pins stand against two, so the handles decide. These pins are made first but their
        // net is added second, which shows that the order of the nets does not matter. The side's
        // 2 pins are counted from both nets, which gives 4.
        const int32_t b1 = Pin(1000, 1000), b2 = Pin(1200, 1000); // the smaller handles
        const int32_t a1 = Pin(1400, 1000), a2 = Pin(1600, 1000);
        Net({a1, a2});
        Net({b1, b2});
        Copper(b1, b2);
        Copper(b2, a1);
        Copper(a1, a2);
        Compare(true);
        EXPECT_EQ(Netlist.ShortTracks, 2);
        EXPECT_EQ(Netlist.ShortPins, 4);
        EXPECT_TRUE(Marked(b1) && Marked(b2));
        EXPECT_FALSE(Marked(a1) || Marked(a2));
    }
}

TEST_F(NetlistTest, WithoutMarkingShortsNothingIsMarked) {
    const int32_t a1 = Pin(1000, 1000), b1 = Pin(1200, 1000), b2 = Pin(1400, 1000);
    Net({b1, b2});
    Copper(a1, b1);
    Copper(b1, b2);
    // The argument turns off the marks but not the counting.
    Compare(false);
    EXPECT_EQ(Netlist.ShortTracks, 2); // the single pin a1 is compared too
    EXPECT_FALSE(Marked(a1));
}

TEST_F(NetlistTest, MoreThanTenThousandLinksAreCutWithAWarning) {
    // 10001 nets of two pins each, 500 pins per component.
    std::vector<TPoint> points;
    std::vector<int32_t> pins;
    for (int32_t i = 0; i < 2 * 10001; ++i) {
        points.push_back({100 + (i % 200) * 150, 100 + (i / 200) * 150});
        // The second condition flushes the rest: 20002 points fill 40 parts of 500 and leave 2
        // over.
        if (points.size() == 500 || i == 2 * 10001 - 1) {
            const std::vector<int32_t> added = Part(points);
            pins.insert(pins.end(), added.begin(), added.end());
            points.clear();
        }
    }
    // Pins of a pair lie side by side in one row, 150 apart, and each pair needs exactly one link,
    // so 10001 links are missing.
    for (std::size_t i = 0; i + 1 < pins.size(); i += 2)
        Net({pins[i], pins[i + 1]});
    Compare();
    EXPECT_EQ(Netlist.TotalLinks, 10001);
    // Links past the limit are counted but not stored, so loops over LinkList must stop at
    // LinkCount, not at TotalLinks.
    EXPECT_EQ(Netlist.LinkCount, MaxLinks);
    EXPECT_EQ(Errors, (std::vector<TShownError>{{"WARNING: Too many missing links (10001)", 670}}));
    std::vector<std::string> lines;
    StatisticsLines(board, lines);
    EXPECT_EQ(lines[3], "Number of Missing Links:  10001");
}

TEST_F(NetlistTest, ANetOfMorePinsThanTheListKnowsItsOwnPinsBeyondTheList) {
    // 10001 pins in one ring, 10 components of 1000 slots at most.
    std::vector<int32_t> pins;
    std::vector<TPoint> points;
    for (int32_t i = 0; i < 10001; ++i) {
        points.push_back({100 + (i % 100) * 300, 100 + (i / 100) * 300});
        if (points.size() == 999 || i == 10000) {
            const std::vector<int32_t> added = Part(points);
            pins.insert(pins.end(), added.begin(), added.end());
            points.clear();
        }
    }
    Net(pins);
    // A chain of copper through every pin leaves nothing to join. Pins past the end of the list
    // must still be known as the net's own, or they would be reported as shorts.
    for (std::size_t i = 1; i < pins.size(); ++i)
        Copper(pins[i - 1], pins[i]);
    Compare(true);
    EXPECT_EQ(Netlist.ShortTracks, 0);
    EXPECT_EQ(Netlist.ShortPins, 0);
    EXPECT_EQ(Netlist.LinkCount, 0);
    for (int32_t h : pins)
        ASSERT_FALSE(Marked(h));

    // Without copper the first 10000 pins are joined, and the last is compared once.
    board.Clear();
    pins.clear();
    std::mt19937 rng(10001);
    for (int32_t i = 0; i < 10001; ++i) {
        // Each pin moves by 0 to 199 within its 300 step, so neighbours stay at least 101 apart
        // along the row or column and no two pads coincide. The fixed seed repeats the same board
        // on every run, and the braces make x take its number before y.
        points.push_back({100 + (i % 100) * 300 + int32_t(rng() % 200),
                          100 + (i / 100) * 300 + int32_t(rng() % 200)});
        if (points.size() == 999 || i == 10000) {
            const std::vector<int32_t> added = Part(points);
            pins.insert(pins.end(), added.begin(), added.end());
            points.clear();
        }
    }
    Net(pins);
    Compare();
    // Joining n separate pins takes n - 1 links, so this is the count for a full list without the
    // last pin.
    EXPECT_EQ(Netlist.LinkCount, MaxNetPins - 1);
    EXPECT_EQ(Netlist.ShortTracks, 0);
}

// Random boards with pins on a coarse grid (many equal distances), nets of random pins and
// some free pads, and random copper between pins and pads: both paths give the same links,
// counts and marks.
TEST_F(NetlistTest, TheFastPathGivesTheLiteralResultsOnRandomBoards) {
    std::mt19937 rng(39);
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        board.Clear();
        RandomBoard(rng);
        board.Sort();
        auto run = [&](bool literal) {
            Netlist.LiteralMode = literal;
            // Marks stay on the elements after a comparison, so those of the first run are cleared
            // or they would show up in the second.
            board.ChangeAllFlags(FlagOperand(0, efMarked));
            CompareNetlist(board, true, &state);
            std::vector<int32_t> marked;
            // Handles start at 1, and an unused one has no element, hence the null test.
            for (int32_t h = 1; h <= board.Capacity(); ++h)
                if (board.Elem(h) && board.Elem(h)->Has(efMarked)) marked.push_back(h);
            // The tuple copies the counters, so the literal result survives the fast run that
            // overwrites Netlist.
            return std::make_tuple(Links(), Netlist.TotalLinks, Netlist.ShortTracks,
                                   Netlist.ShortPins, marked);
        };
        const auto literal = run(true);
        EXPECT_EQ(run(false), literal);
    }
}

// Nets large enough for the fast path's grid and queue: pins on a lattice (every distance
// ties with others), two nets with copper inside and across them.
TEST_F(NetlistTest, TheFastJoinsGiveTheLiteralLinksOnLargeNets) {
    std::mt19937 rng(107);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        board.Clear();
        std::vector<TPoint> points;
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                points.push_back({1000 + 50 * x, 1000 + 50 * y});
        std::shuffle(points.begin(), points.end(), rng);
        // Leaves 120 to 359 pins. The split below gives the first net 20 to 80 percent of them, so
        // the larger net has at least half: 60 or more.
        points.resize(std::size_t(120 + rng() % 240)); // one net has over 48 pins
        const std::vector<int32_t> pins = Part(points);
        const std::size_t split = pins.size() * (2 + rng() % 7) / 10;
        Net({pins.begin(), pins.begin() + std::ptrdiff_t(split)});
        Net({pins.begin() + std::ptrdiff_t(split), pins.end()});
        for (int k = int(rng() % 40); k > 0; --k) {
            const int32_t a = pins[rng() % pins.size()], b = pins[rng() % pins.size()];
            // A pin drawn twice would give a track of no length, so it is skipped. Tracks between
            // the two nets are kept, as they make the shorts to compare.
            if (a != b) Copper(a, b);
        }
        board.Sort();
        auto run = [&](bool literal) {
            Netlist.LiteralMode = literal;
            board.ChangeAllFlags(FlagOperand(0, efMarked));
            CompareNetlist(board, true, &state);
            return std::make_tuple(Links(), Netlist.ShortTracks, Netlist.ShortPins);
        };
        const auto literal = run(true);
        EXPECT_EQ(run(false), literal);
    }
}

} // namespace
} // namespace pcb::test
