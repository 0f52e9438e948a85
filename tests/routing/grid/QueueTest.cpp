#include "routing/grid/Queue.h"
#include "routing/grid/RBitmap.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace pcb {
namespace {

// Pops everything; each entry's X names it.
std::string PopOrder(TQueue& q) {
    std::string order;
    while (!q.IsEmpty()) {
        int32_t x, y;
        int layer, dir;
        int64_t cost;
        q.Pop(x, y, layer, dir, cost);
        order += char('a' + x);
    }
    return order;
}

TEST(Queue, EqualCostsFollowTheSiftRules) {
    TQueue q;
    EXPECT_TRUE(q.IsEmpty());
    for (int i = 0; i < 3; ++i)
        q.Push(i, 0, 0, DirSeed, 5);
    // The last entry sinks to the top and stays there: c before b.
    EXPECT_EQ(PopOrder(q), "acb");

    const int64_t costs[] = {3, 1, 3, 1, 2};
    for (int i = 0; i < 5; ++i)
        q.Push(i, 0, 0, DirSeed, costs[i]);
    EXPECT_EQ(PopOrder(q), "bdeca");

    // Pushes between pops.
    q.Push(0, 0, 0, DirWest, 7);
    q.Push(1, 0, 0, DirWest, 7);
    q.Push(2, 0, 0, DirWest, 7);
    q.Push(3, 0, 0, DirWest, 7);
    int32_t x, y;
    int layer, dir;
    int64_t cost;
    q.Pop(x, y, layer, dir, cost);
    EXPECT_EQ(x, 0);
    q.Push(4, 0, 0, DirWest, 7);
    q.Push(5, 0, 0, DirWest, 6);
    EXPECT_EQ(PopOrder(q), "fbecd");
}

TEST(Queue, KeepsEveryFieldAndOrdersByCost) {
    std::mt19937 rng(7);
    TQueue q;
    std::multiset<int64_t> live;
    int64_t last = INT64_MIN;
    for (int i = 0; i < 200000; ++i) {
        if (q.IsEmpty() || rng() % 3 != 0) {
            const int32_t x = int32_t(rng() % 16384), y = int32_t(rng() % 8192);
            const int layer = int(rng() % 2), dir = int(rng() % 16);
            // Costs beyond 32 bits, as rip-up penalties add up.
            const int64_t cost = int64_t(rng() % 1000) * 3000000000LL + (x ^ y);
            q.Push(x, y, layer, dir, cost);
            live.insert(cost);
            last = INT64_MIN;
            ASSERT_EQ(q.Count(), live.size());
            // The entry pushed is the one popped when it is the only one.
            if (q.Count() == 1) {
                int32_t px, py;
                int pl, pd;
                int64_t pc;
                q.Pop(px, py, pl, pd, pc);
                EXPECT_EQ(px, x);
                EXPECT_EQ(py, y);
                EXPECT_EQ(pl, layer);
                EXPECT_EQ(pd, dir);
                EXPECT_EQ(pc, cost);
                live.clear();
            }
        } else {
            int32_t x, y;
            int layer, dir;
            int64_t cost;
            q.Pop(x, y, layer, dir, cost);
            ASSERT_EQ(cost, *live.begin());
            ASSERT_GE(cost, last);
            last = cost;
            live.erase(live.begin());
        }
    }
}

// The heap as its sift rules read: the last entry sinks from the top while a child is
// strictly cheaper, the right child taken only when strictly cheaper than the left.
class TReferenceHeap {
public:
    void Push(int64_t cost, int32_t name) {
        heap_.push_back({cost, name});
        for (std::size_t pos = heap_.size() - 1; pos > 1 && cost < heap_[pos / 2].first; pos /= 2)
            std::swap(heap_[pos], heap_[pos / 2]);
    }
    int32_t Pop() {
        const int32_t name = heap_[1].second;
        const std::size_t count = heap_.size() - 1;
        const auto last = heap_[count];
        std::size_t pos = 1;
        while (pos * 2 <= count) {
            std::size_t child = pos * 2;
            if (child + 1 <= count && heap_[child + 1].first < heap_[child].first) ++child;
            if (!(heap_[child].first < last.first)) break;
            heap_[pos] = heap_[child];
            pos = child;
        }
        heap_[pos] = last;
        heap_.pop_back();
        return name;
    }
    bool IsEmpty() const { return heap_.size() == 1; }

private:
    std::vector<std::pair<int64_t, int32_t>> heap_{{0, 0}};
};

// Which of equal-cost entries comes first decides which of equal paths is laid: the queue
// pops in the order of the sift rules under many ties and any mix of pushes and pops, also
// after costs grow past 32 bits with entries queued (from the step Later on, every cost
// pushed is Raise more).
TEST(Queue, PopsInTheOrderOfTheSiftRules) {
    struct TCase {
        int64_t Spread;
        int Later = 0;
        int64_t Raise = 0;
    };
    for (const TCase& t : {TCase{1}, TCase{3}, TCase{50}, TCase{100000}, TCase{3, 50000, 1LL << 32},
                           TCase{50, 60000, 5000000000}, TCase{6000000000}}) {
        const int64_t spread = t.Spread;
        std::mt19937 rng{unsigned(spread)};
        TQueue q;
        TReferenceHeap reference;
        int32_t name = 0;
        for (int i = 0; i < 100000; ++i) {
            if (reference.IsEmpty() || rng() % 5 < 3) {
                const int64_t cost = int64_t(rng() % std::uint64_t(spread)) +
                                     (t.Later != 0 && i >= t.Later ? t.Raise : 0);
                q.Push(name % 16384, name / 16384 % 8192, 0, DirWest, cost);
                reference.Push(cost, name % (16384 * 8192));
                ++name;
                continue;
            }
            int32_t x, y;
            int layer, dir;
            int64_t cost;
            q.Pop(x, y, layer, dir, cost);
            ASSERT_EQ(y * 16384 + x, reference.Pop())
                << "spread " << spread << ", raised at " << t.Later << ", step " << i;
        }
    }
}

} // namespace
} // namespace pcb
