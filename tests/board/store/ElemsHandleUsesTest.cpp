#include "board/store/Elems.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pcb {
namespace {

using test::Segment;

// A store of Capacity handles with Used in use, the rover last at Rover, a free handle.
struct TTable {
    int32_t Capacity;
    std::vector<int32_t> Used;
    int32_t Rover;
};

void Fill(TElemList& store, const TTable& t) {
    auto seg = Segment(etHorizontal, 0, 0, 10);
    for (int32_t h = 1; h <= t.Capacity; ++h)
        store.Insert(seg.elem());
    for (int32_t h = 1; h <= t.Capacity; ++h)
        if (std::find(t.Used.begin(), t.Used.end(), h) == t.Used.end())
            store.Delete(store.PositionOf(h));
    // Handles given out and taken back until the rover stands at Rover.
    for (int32_t h = 0; h != t.Rover;) {
        h = store.Insert(seg.elem());
        ASSERT_NE(h, 0);
        store.Delete(store.PositionOf(h));
    }
}

// A run that leaves the same handles in use: two segments laid, a segment of the table
// split off and put back as undo does, the laid ones taken up.
void TakenBackRun(TElemList& store, int32_t splitHandle) {
    auto seg = Segment(etVertical, 5, 5, 20);
    const int32_t a = store.Insert(seg.elem());
    const int32_t b = store.Insert(seg.elem());
    TElemBuffer image;
    CopyElem(*store.Elem(splitHandle), image.elem());
    store.Delete(store.PositionOf(splitHandle));
    const int32_t c = store.Insert(seg.elem());
    for (int32_t h : {c, b, a})
        store.Delete(store.PositionOf(h));
    store.PutAt(image.elem(), splitHandle);
}

// Replayed on a twin, the uses leave its rover where the run leaves it, wherever the
// rover stands and however the free handles lie, so the next handle given is the same.
TEST(ElemsHandleUses, ReplayLeavesTheRoverWhereTheRunLeavesIt) {
    // The last table has two free handles: the run gives out the segment's own handle,
    // freed meanwhile, as its third.
    for (const TTable& t : {TTable{10, {1, 2, 3}, 5}, TTable{10, {2, 4, 6, 8}, 9},
                            TTable{6, {1, 2, 3}, 6}, TTable{8, {1, 3, 4, 5, 6, 7}, 8}}) {
        test::CheckedStore<TElemList> run(t.Capacity), twin(t.Capacity);
        Fill(run, t);
        Fill(twin, t);
        std::vector<THandleEvent> uses;
        run.TraceHandles(&uses);
        TakenBackRun(run, t.Used[0]);
        run.TraceHandles(nullptr);
        ASSERT_TRUE(twin.ReplayHandleUses(RelativeHandleUses(uses)));
        auto seg = Segment(etHorizontal, 0, 0, 10);
        EXPECT_EQ(twin.Insert(seg.elem()), run.Insert(seg.elem())) << "rover " << t.Rover;
        EXPECT_CONSISTENT(twin);
    }
}

TEST(ElemsHandleUses, RelativeUsesNameHandlesGivenByTheirPlace) {
    const std::vector<THandleEvent> raw = {{THandleUse::Given, 7}, {THandleUse::Freed, 3},
                                           {THandleUse::Given, 3}, {THandleUse::Freed, 7},
                                           {THandleUse::Freed, 3}, {THandleUse::Stored, 3}};
    const std::vector<THandleEvent> relative = {{THandleUse::Given, 0},  {THandleUse::Freed, 3},
                                                {THandleUse::Given, 0},  {THandleUse::Freed, -1},
                                                {THandleUse::Freed, -2}, {THandleUse::Stored, -2}};
    EXPECT_EQ(RelativeHandleUses(raw), relative);
}

// A run that would find no free handle, or would not leave the same handles in use, is not
// replayed: the twin is left as it was.
TEST(ElemsHandleUses, ReplayRefusesWhatTheRunCouldNotDo) {
    test::CheckedStore<TElemList> full(3);
    auto seg = Segment(etHorizontal, 0, 0, 10);
    for (int i = 0; i < 3; ++i)
        full.Insert(seg.elem());
    EXPECT_FALSE(full.ReplayHandleUses({{THandleUse::Given, 0}, {THandleUse::Freed, -1}}));
    test::CheckedStore<TElemList> store(5);
    Fill(store, {5, {1, 2}, 3});
    EXPECT_FALSE(store.ReplayHandleUses({{THandleUse::Given, 0}}));
    EXPECT_FALSE(store.ReplayHandleUses({{THandleUse::Freed, 4}}));
    EXPECT_FALSE(store.ReplayHandleUses({{THandleUse::Stored, 1}}));
    EXPECT_EQ(store.Insert(seg.elem()), 4);
}

} // namespace
} // namespace pcb
