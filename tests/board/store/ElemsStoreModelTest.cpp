// Long random sequences of store operations against a plain model of the store.
#include "board/base/IntMath.h"
#include "board/store/Elems.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace pcb {
namespace {

using test::Image;

// The expected state of a store without its index order: the handles in use, the bytes of each
// record, and the handle given out last. The rover moves on successful inserts only; deletes and
// moves in place leave it alone.
struct Model {
    int32_t capacity;
    int32_t rover = 0;
    std::map<int32_t, std::vector<unsigned char>> elems;

    // Searches from the handle after the rover, wraps past the capacity and tries the rover's own
    // handle last; 0 means full. With capacity 5 and rover 3 the order is 4, 5, 1, 2, 3.
    int32_t NextHandle() const {
        for (int32_t i = 1; i <= capacity; ++i) {
            int32_t h = (rover + i - 1) % capacity + 1;
            if (!elems.count(h)) return h;
        }
        return 0;
    }
};

class Generator {
public:
    // The seed fixes the draws, so the seed shown in a failure's trace repeats the run with the
    // same build and standard library.
    explicit Generator(unsigned seed) : rng_(seed) {}

    int32_t Coord() { return Uniform(0, 32000); }
    int32_t Uniform(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
    }

    TElemBuffer Element() {
        int32_t x = Coord(), y = Coord();
        switch (Uniform(0, 6)) {
        case 0: return test::Segment(Uniform(0, 3), x, y, Uniform(1, 2000));
        case 1: return test::Pad(x, y, uint16_t(Uniform(0, 511)));
        case 2: return test::Arc(Uniform(0, 3), x, y, Uniform(1, 500));
        case 3:
            return test::Boxed(etText, x, y, x + Uniform(0, 800), y + Uniform(0, 300),
                               std::string(std::size_t(Uniform(1, 12)), 'A'));
        case 4: return test::Boxed(etFreeRising, x, y, x + Uniform(1, 900), y + Uniform(1, 900));
        case 5: return test::Boxed(etFreeFalling, x, y, x + Uniform(1, 90), y + Uniform(1, 90));
        default: {
            // Many elements on a few rows and diagonals give equal and adjacent keys.
            int type = Uniform(0, 3);
            // There are only 36 anchors for 4 segment types, so a long run keeps storing keys it
            // already holds.
            return test::Segment(type, Uniform(0, 5) * 1000, Uniform(0, 5) * 1000, Uniform(1, 10));
        }
        }
    }

    TBox Window() {
        // Windows are clipped to the board, as every caller's are.
        int32_t x = Uniform(0, 32000), y = Uniform(0, 32000);
        // With x = 31000 and a drawn width of 4000 the right edge becomes 32000, not 35000.
        return {x, y, Min(x + Uniform(0, 4000), 32000), Min(y + Uniform(0, 4000), 32000)};
    }

private:
    std::mt19937 rng_;
};

// Equal counts plus a hit for each modelled handle prove that both sides hold the same handles.
// The last check ties the index to its inverse. A failed ASSERT leaves only this helper, so the
// caller runs on.
void ExpectSameAsModel(const TElemList& store, const Model& model) {
    ASSERT_EQ(store.Count(), int32_t(model.elems.size()));
    for (const auto& [handle, image] : model.elems) {
        const TElem* e = store.Elem(handle);
        ASSERT_NE(e, nullptr) << "handle " << handle;
        ASSERT_EQ(Image(*e), image) << "handle " << handle;
        ASSERT_EQ(store.HandleAt(store.PositionOf(handle)), handle);
    }
}

// Diagonal segments meet a window only when their line passes between its corners.
bool MeetsWindow(const TElem& e, const TBox& w) {
    if (!ElemMeetsBox(e, w)) return false;
    // Y - X is constant along such a line. Over a window of 100..200 both ways it spans -100..100,
    // so a line with Y - X = 105 passes outside the corner (100, 200).
    if (e.Type() == etDiagonal45)
        return e.Y() - e.X() >= w.Y1 - w.X2 && e.Y() - e.X() <= w.Y2 - w.X1;
    if (e.Type() == etDiagonal135)
        return e.X() + e.Y() >= w.X1 + w.Y1 && e.X() + e.Y() <= w.X2 + w.Y2;
    return true;
}

// Every element that meets the window lies in its type's candidate range.
void ExpectWindowFindsAll(TElemList& store, const TBox& window) {
    TPosRange ranges[ElemTypeCount];
    // Has to come before the loop: the search sorts an index left unsorted, and that changes which
    // element a position names.
    store.SearchRect(window, ranges);
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (!MeetsWindow(e, window) || e.Type() >= 13) continue;
        TPosRange r = ranges[e.Type()];
        // The check is one-sided: a range may hold elements that miss the window, but may not
        // leave out one that meets it.
        ASSERT_TRUE(p >= r.From && p <= r.To)
            << "type " << e.Type() << " at (" << e.X() << ", " << e.Y() << ") missed by window ("
            << window.X1 << ", " << window.Y1 << ", " << window.X2 << ", " << window.Y2 << ")";
    }
}

TEST(ElemStoreModel, RandomOperationsMatchTheModel) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Generator gen(seed);
        // Inserts are drawn 45 times in 100 and deletes 30 times, about 450 net over 3000 steps,
        // so both sizes are likely to fill up and reach the refusal below.
        const int32_t capacity = seed % 2 ? 300 : 60;
        test::CheckedStore<TElemList> store(capacity);
        Model model{capacity, 0, {}};
        for (int step = 0; step < 3000; ++step) {
            // On an empty store the draws 45 to 89 fall through to ClearSorted, because deleting
            // and moving need a position to pick.
            int op = gen.Uniform(0, 99);
            if (op < 45) {
                TElemBuffer b = gen.Element();
                int32_t expected = model.NextHandle();
                int32_t handle = store.Insert(b.elem());
                ASSERT_EQ(handle, expected);
                if (handle == 0) {
                    ASSERT_EQ(store.Status, lsTooManyElements);
                    // Without this reset the store would go on refusing inserts even after a
                    // delete made room.
                    store.Status = lsNone;
                    continue;
                }
                // The store links a lone pad to itself, so the local record needs the same link
                // before its bytes become the expected ones.
                if (b.elem().Type() == etPad) b.elem().SetNextInNet(handle);
                model.rover = handle;
                model.elems[handle] = Image(b.elem());
            } else if (op < 75 && store.Count() > 0) {
                int32_t position = gen.Uniform(1, store.Count());
                // The handle has to be read before the delete; afterwards the position names
                // another element or none.
                model.elems.erase(store.HandleAt(position));
                store.Delete(position);
            } else if (op < 90 && store.Count() > 0) {
                // Move an element in place through the index.
                int32_t position = gen.Uniform(1, store.Count());
                // The record keeps its handle and stays reachable while it is out of the index.
                // Changing X or Y while indexed would leave it at a position that its key no
                // longer fits.
                int32_t handle = store.IndexRemove(position);
                TElem& e = *store.Elem(handle);
                int32_t dx = gen.Uniform(-50, 50), dy = gen.Uniform(-50, 50);
                e.SetX(e.X() + dx), e.SetY(e.Y() + dy);
                if (e.Type() == etText || IsFreeSegment(e.Type()))
                    e.SetX2(e.X2() + dx), e.SetY2(e.Y2() + dy);
                store.IndexAdd(handle);
                model.elems[handle] = Image(e);
            } else if (op < 93) {
                store.ClearSorted();
            } else {
                ExpectWindowFindsAll(store, gen.Window());
            }
            auto findings = test::Findings(store);
            // The streamed message is evaluated only on failure, so front() is not called on an
            // empty list.
            ASSERT_TRUE(findings.empty()) << "step " << step << ": " << findings.front();
            if (step % 100 == 0) ExpectSameAsModel(store, model);
        }
        ExpectSameAsModel(store, model);
        for (int i = 0; i < 50; ++i)
            ExpectWindowFindsAll(store, gen.Window());
    }
}

} // namespace
} // namespace pcb
