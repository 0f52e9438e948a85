// The clean-up on seeded random boards gives exactly the stores and change calls of the
// reviewed golden runs: every record under its handle, the index order, the buckets and
// every hook call in order.
#include "board/copper/Connect.h"
#include "tests/support/Golden.h"
#include "tests/support/board/DimensFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace pcb {
namespace {

// Logs every hook call, the calls an undo log and the drawing follow.
class TLoggingStore : public TElemList {
public:
    using TElemList::TElemList;
    std::string log;

    int32_t Insert(const TElem& e) override {
        int32_t handle = TElemList::Insert(e);
        Note('I', handle);
        return handle;
    }
    void Delete(int32_t position) override {
        Note('D', HandleAt(position));
        TElemList::Delete(position);
    }
    void BeforeChange(int32_t handle) override { Note('B', handle); }
    void AfterChange(int32_t handle) override { Note('A', handle); }
    void ShowElement(int32_t handle) override { Note('S', handle); }
    void HideElement(int32_t handle) override { Note('H', handle); }

private:
    void Note(char what, int32_t handle) { log += what + std::to_string(handle) + " "; }
};

uint64_t Fnv(const std::string& s) {
    uint64_t hash = 1469598103934665603u;
    for (unsigned char c : s)
        hash = (hash ^ c) * 1099511628211u;
    return hash;
}

// The index in order with each record's bytes, the buckets, then the hook calls.
std::string Dump(const TLoggingStore& store) {
    std::ostringstream out;
    out << std::hex;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        out << store.HandleAt(p) << ':';
        for (std::size_t i = 0; i < ElemSize(e); ++i)
            out << int(e.Bytes()[i]) << '.';
        out << '\n';
    }
    for (int t = 0; t < ElemTypeCount; ++t)
        out << store.Range(t).From << '-' << store.Range(t).To << ' ' << store.MaxExtent(t).W << 'x'
            << store.MaxExtent(t).H << '\n';
    out << store.Status << '\n' << store.log;
    return out.str();
}

// Copper on a grid of Step over Tiles by Tiles tiles: straight segments of every type, free-angle
// segments, arcs, pads and vias, copies now and then marked or hidden, and a few component members.
void RandomBoard(TElemList& store, std::mt19937& rng, int count, int32_t step, int tiles) {
    std::uniform_int_distribution<int32_t> grid(1, 30), len(1, 9), kind(0, 21), any(0, 999);
    constexpr int layers[] = {9, 14};
    for (int i = 0; i < count; ++i) {
        // One draw per statement, so that every build draws in the same order.
        int32_t x = step * grid(rng);
        x += step * 30 * (any(rng) % tiles);
        int32_t y = step * grid(rng);
        y += step * 30 * (any(rng) % tiles);
        int32_t l = step * len(rng);
        int layer = layers[any(rng) % 2];
        int lineType = 2 + any(rng) % 2;
        int k = kind(rng);
        if (k < 12) {
            int d = k % 4;
            store.AddLine(x, y, x + DirDX[d] * l, y + DirDY[d] * l, lineType, layer);
        } else if (k < 14) {
            store.AddLine(x, y, x + 2 * l, y + (k == 12 ? l : -l), lineType, layer);
        } else if (k < 15) {
            store.AddArc(x, y, l, any(rng) % 4, lineType, layer);
        } else if (k < 18) {
            store.AddPad(x, y, k == 17 ? 13 : 0);
        } else if (store.Count() > 0) {
            TElemBuffer copy;
            CopyElem(*store.ElemAt(1 + any(rng) % store.Count()), copy.elem());
            int change = any(rng) % 8;
            if (change == 0) ChangeFlags(copy.elem(), FlagOperand(efMarked));
            if (change == 1) ChangeFlags(copy.elem(), FlagOperand(efHidden));
            if (change == 2) ChangeFlags(copy.elem(), FlagOperand(efMember));
            store.Insert(copy.elem());
        }
    }
}

struct Case {
    int seed, count;
    int32_t step;
    int tiles;
    int32_t capacity;
    TBox window;
};

class CleanupGolden : public DefaultDimensions {};

TEST_F(CleanupGolden, GivesTheReviewedStoresAndCalls) {
    std::vector<Case> cases;
    for (int seed = 1; seed <= 120; ++seed) {
        int32_t step = seed % 3 == 0 ? 100 : 200;
        TBox window = seed % 4 == 0 ? TBox{1500, 1200, 4800, 5200} : TBox{0, 0, 32000, 32000};
        cases.push_back({seed, 40 + seed * 3, step, 1 + seed % 2, 1500, window});
    }
    // Beyond the junction table's fill limit; one with a store that fills up.
    cases.push_back({1001, 9000, 50, 8, 40000, {0, 0, 32000, 32000}});
    cases.push_back({1002, 6000, 100, 6, 6100, {0, 0, 32000, 32000}});
    std::vector<std::string> expected;
    if (!test::UpdatingGolden()) {
        std::ifstream in(test::GoldenPath("cleanup_random.txt"));
        ASSERT_TRUE(in) << "missing golden file";
        for (std::string line; std::getline(in, line);)
            expected.push_back(line);
        ASSERT_EQ(expected.size(), cases.size());
    }
    std::string golden;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        std::mt19937 rng(uint32_t(c.seed));
        TLoggingStore store(c.capacity);
        RandomBoard(store, rng, c.count, c.step, c.tiles);
        store.Sort();
        // Now and then a record moved in place, so that its bucket is out of order.
        if (c.seed % 10 == 7 && store.Count() > 0) {
            TElem& e = *store.ElemAt(store.Range(etHorizontal).From);
            e.SetX(e.X() + 3000);
        }
        store.log.clear();
        CleanupCopper(store, c.window);
        std::string line = std::to_string(c.seed) + " " + std::to_string(Fnv(Dump(store)));
        if (!expected.empty()) {
            EXPECT_EQ(line, expected[i]);
        }
        golden += line + "\n";
    }
    if (test::UpdatingGolden()) test::ExpectGolden("cleanup_random.txt", golden);
}

} // namespace
} // namespace pcb
