#include "routing/grid/Queue.h"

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
        q.Push(i, 0, 0, 2, 5);
    // The last entry sinks to the top and stays there: c before b.
    EXPECT_EQ(PopOrder(q), "acb");

    const int64_t costs[] = {3, 1, 3, 1, 2};
    for (int i = 0; i < 5; ++i)
        q.Push(i, 0, 0, 2, costs[i]);
    EXPECT_EQ(PopOrder(q), "bdeca");

    // Pushes between pops.
    q.Push(0, 0, 0, 4, 7);
    q.Push(1, 0, 0, 4, 7);
    q.Push(2, 0, 0, 4, 7);
    q.Push(3, 0, 0, 4, 7);
    int32_t x, y;
    int layer, dir;
    int64_t cost;
    q.Pop(x, y, layer, dir, cost);
    EXPECT_EQ(x, 0);
    q.Push(4, 0, 0, 4, 7);
    q.Push(5, 0, 0, 4, 6);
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

} // namespace
} // namespace pcb
