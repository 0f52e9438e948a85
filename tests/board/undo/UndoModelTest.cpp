/*
 * Drives a logging store with seeded random edits, undos, redos and menu commands, and compares
 * each restored state with a model made of two step stacks. An edit key that logs something pushes
 * the state before it on the undo model and empties the redo model. An undo or redo key moves
 * steps from one model stack to the other, swapping the state kept in each, then restores the
 * store and compares hashes. At the end everything still on offer is undone, then redone.
 */
#include "board/base/Assertions.h"
#include "board/undo/UndoRedo.h"
#include "tests/board/undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace pcb {
namespace {

using test::AddComp;
using test::Boxed;
using test::Pad;
using test::PinSpec;
using test::Segment;

struct ModelCase {
    uint32_t seed;
    int32_t buffers; // the smallest setting loses history on the way
    bool perElement; // restore element by element instead of letting large restores bulk
};
void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.buffers << " buffers"
        << (c.perElement ? ", per element" : "");
}

// Random edit keys mixed with undo and redo keys, checked against a model that keeps the
// store's state before every step: each undo must give the state before the newest step,
// each redo the state after it.
class UndoModel : public test::UndoTest, public testing::WithParamInterface<ModelCase> {
protected:
    UndoModel() : UndoTest(6000, 400), rng(GetParam().seed) {}

    struct Step {
        uint64_t state;    // hash of the dump before (undo model) or after (redo model)
        bool commandBelow; // a command marker lies below the step's records
    };

    uint64_t State() const { return test::Fingerprint(store); }
    bool CommandOnTop() const { return TopWord(usUndo) == CommandMarker; }
    int32_t Random(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng); }
    int32_t Coord() { return 100 + Random(30000); }

    // Deleting leaves no ring pointing at the element: free pads in nets are kept.
    bool Deletable(int32_t p) const {
        const TElem& e = *store.ElemAt(p);
        return !e.Has(efMember) && !(e.Type() == etPad && store.IsConnected(store.HandleAt(p)));
    }
    // A random element that is no member, or 0.
    int32_t FreeElement(bool componentsToo) {
        // Gives up after 20 draws, so 0 can also come back while free elements exist. Callers
        // treat 0 as nothing to do.
        for (int tries = 0; tries < 20 && store.Count() > 0; ++tries) {
            int32_t p = 1 + Random(store.Count());
            const TElem& e = *store.ElemAt(p);
            if (!e.Has(efMember) && (componentsToo || e.Type() != etComponent))
                return store.HandleAt(p);
        }
        return 0;
    }
    int32_t RandomOfType(int type) {
        // Range bounds are inclusive: From 5 and To 7 draw Random(3), giving positions 5 to 7. To
        // below From means no element of that type.
        TPosRange r = store.Range(type);
        return r.To < r.From ? 0 : store.HandleAt(r.From + Random(r.To - r.From + 1));
    }
    void InsertRandom() {
        switch (Random(5)) {
        case 0: store.Insert(Segment(Random(4), Coord(), Coord(), 1 + Random(500)).elem()); break;
        case 1: store.Insert(Pad(Coord(), Coord(), uint16_t(1 + Random(8))).elem()); break;
        case 2: {
            int32_t x = Coord(), y = Coord();
            store.Insert(
                Boxed(etText, x, y, x + 60, y + 60, std::string(1 + Random(40), 'x')).elem());
            break;
        }
        case 3: {
            int32_t x = Coord(), y = Coord();
            store.Insert(Boxed(etFreeRising + Random(2), x, y, x + 50, y + 70).elem());
            break;
        }
        default: store.Insert(test::Arc(Random(4), Coord(), Coord(), 1 + Random(300)).elem());
        }
    }

    // One edit key's change; some keys change nothing.
    void Edit() {
        // Leaves space for the largest key: with a capacity of 6000 the last count with room is
        // 5299, and 450 insertions take it to 5749.
        const bool room = store.Count() < store.Capacity() - 700;
        switch (Random(12)) {
        case 0:
        case 1:
            if (room) InsertRandom();
            break;
        case 2:
            if (int32_t h = FreeElement(true); h && Deletable(store.PositionOf(h)))
                store.Delete(store.PositionOf(h));
            break;
        case 3:
            if (int32_t h = FreeElement(false)) MoveBy(h, Random(100) - 50, Random(100) - 50);
            break;
        case 4:
            if (int32_t h = FreeElement(false)) {
                store.BeforeChange(h);
                ChangeFlags(*store.Elem(h), FlagOperand(0, 0, efUserA));
                store.AfterChange(h);
            }
            break;
        case 5:
            if (room && store.NameCount() < store.ComponentCapacity()) {
                std::vector<PinSpec> pins;
                int32_t x = Coord(), y = Coord();
                // Pin n becomes n or n + 4, so the numbers stay within 1 to 8. Three pins may come
                // out as 3, 6, 1 and are then sorted to 1, 3, 6.
                for (int32_t n = 1 + Random(4); n > 0; --n)
                    pins.push_back({n + Random(2) * 4, x + 50 * n, y + 100});
                std::sort(pins.begin(), pins.end(),
                          [](const PinSpec& a, const PinSpec& b) { return a.pin < b.pin; });
                pins.erase(
                    std::unique(pins.begin(), pins.end(),
                                [](const PinSpec& a, const PinSpec& b) { return a.pin == b.pin; }),
                    pins.end());
                // An undo does not turn the counter back, so a component restored later can't meet
                // a new one of the same name.
                AddComp(store, "U" + std::to_string(++names), x, y, pins);
            }
            break;
        case 6:
        case 7: {
            int32_t a = RandomOfType(etPad), b = RandomOfType(etPad);
            if (a && b) store.JoinNets(a, b);
            break;
        }
        case 8:
            if (int32_t c = RandomOfType(etComponent))
                store.DetachPin(*store.Elem(c), 1 + Random(8));
            break;
        case 9:
            if (int32_t c = RandomOfType(etComponent)) {
                if (Random(2))
                    store.Explode(store.PositionOf(c));
                else
                    store.ClearNets();
            }
            break;
        default: BulkEdit(room); break;
        }
    }
    // More records than the bulk restore's threshold in one key.
    void BulkEdit(bool room) {
        if (room && Random(2)) {
            for (int i = 0; i < 450; ++i)
                InsertRandom();
            return;
        }
        // Handles are collected first because deletions shift positions. A listed element may be
        // gone by its turn, hence the Elem check before PositionOf.
        std::vector<int32_t> doomed;
        for (int32_t p = 1; p <= store.Count(); ++p)
            if (Random(3) == 0) doomed.push_back(store.HandleAt(p));
        for (int32_t h : doomed)
            if (store.Elem(h) && Deletable(store.PositionOf(h))) store.Delete(store.PositionOf(h));
    }

    // Calls the restore routines directly so that the parameter can choose the path; both must
    // reach the same states.
    void Restore(TUndoStack from, TUndoWord stop) {
        if (GetParam().perElement)
            RestoreUndo(store, from, stop);
        else
            RestoreFromLog(store, from, stop);
    }

    // The key handler's undo key: the step marker first, then the undo, if one is offered.
    bool UndoKey(bool command) {
        // An ASSERT in the lambda leaves only the lambda, so done stays false and the undo-all
        // loop ends. The script loop finds the failure through HasFatalFailure.
        bool done = false;
        Key([&] {
            if (!(command ? CanUndoCommand() : CanUndoStep())) return;
            ASSERT_FALSE(undo.empty()) << "undo offered beyond the model";
            // A command marker on top of the undo log lies below the step that would be redone
            // next. It has to be noted before the undo goes past it, or the model's next redo
            // command would run on too far.
            if (!redo.empty()) redo.back().commandBelow |= CommandOnTop();
            uint64_t current = State();
            // Take states A, B, C with a marker below the first step: undo holds {A, true}, {B,
            // false}. An undo command from C pushes {C, false}, then {B, true} on redo and ends at
            // A, because the step popped last has the flag. A single-step undo ends after one
            // round, at B.
            for (;;) {
                Step s = undo.back();
                undo.pop_back();
                redo.push_back({current, s.commandBelow});
                current = s.state;
                if (!command || s.commandBelow || undo.empty()) break;
            }
            Restore(usUndo, command ? CommandMarker : StepMarker);
            ASSERT_EQ(State(), current);
            done = true;
        });
        return done;
    }
    bool RedoKey(bool command) {
        bool done = false;
        Key([&] {
            if (!(command ? CanRedoCommand() : CanRedoStep())) return;
            ASSERT_FALSE(redo.empty()) << "redo offered beyond the model";
            // The mirror of UndoKey: a marker on top now lies under the step about to be redone,
            // so that step carries the flag into the undo model.
            redo.back().commandBelow |= CommandOnTop();
            uint64_t current = State();
            for (;;) {
                Step s = redo.back();
                redo.pop_back();
                undo.push_back({current, s.commandBelow});
                current = s.state;
                // A flag on the next step means that it begins another command, so the loop stops
                // before it. The flag of the step just popped does not count.
                if (!command || redo.empty() || redo.back().commandBelow) break;
            }
            Restore(usRedo, command ? CommandMarker : StepMarker);
            ASSERT_EQ(State(), current);
            done = true;
        });
        return done;
    }
    void EditKey() {
        Key([&] {
            // Both values must be read before Edit, which may bury the marker and change the
            // state.
            const bool commandBelow = CommandOnTop();
            const uint64_t before = State();
            Edit();
            // A key that logged nothing adds no step and leaves the pending redo steps valid.
            if (!HasUndoRecords()) return;
            undo.push_back({before, commandBelow});
            redo.clear();
        });
    }
    void CheckOffers() const {
        if (GetParam().buffers != DefaultUndoBuffers) return; // history may have been lost
        ASSERT_EQ(CanUndoStep(), !undo.empty());
        ASSERT_EQ(CanUndoCommand(), !undo.empty());
        ASSERT_EQ(CanRedoStep(), !redo.empty());
        ASSERT_EQ(CanRedoCommand(), !redo.empty());
    }

    std::mt19937 rng;
    // The back of each is the step to undo or redo next.
    std::vector<Step> undo, redo;
    int names = 0;
};

TEST_P(UndoModel, RandomEditsUndoAndRedoToTheModelsStates) {
    ThrowingAssertions throwing;
    UndoBufferSetting = GetParam().buffers;
    AllocUndoBuffers();
    const uint64_t initial = State();
    // The small log overflows many times over in the longer script.
    const int keys = GetParam().buffers == DefaultUndoBuffers ? 500 : 1500;
    for (int key = 0; key < keys; ++key) {
        SCOPED_TRACE(key);
        // Of ten draws one undoes, two redo, six edit, and one splits evenly between a menu
        // command and another edit.
        switch (Random(10)) {
        case 0: UndoKey(Random(3) == 0); break;
        case 1:
        case 2: RedoKey(Random(3) == 0); break;
        case 3:
            if (Random(2)) {
                // No model entry is needed here; the next key finds the marker through
                // CommandOnTop.
                MarkUndoCommand(store); // a menu command
                break;
            }
            [[fallthrough]];
        default: EditKey(); break;
        }
        ASSERT_NO_FATAL_FAILURE(CheckOffers());
        if (key % 25 == 0) EXPECT_CONSISTENT(store);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_CONSISTENT(store);

    // Redo-all reaches the newest state, the one before any pending redo.
    const uint64_t final = redo.empty() ? State() : redo.front().state;
    while (UndoKey(false))
        ASSERT_FALSE(HasFatalFailure());
    EXPECT_CONSISTENT(store);
    if (GetParam().buffers == DefaultUndoBuffers) {
        EXPECT_EQ(State(), initial) << "undo-all reaches the first state";
        EXPECT_TRUE(undo.empty());
    } else {
        EXPECT_FALSE(undo.empty()) << "the small log lost its oldest steps on the way";
    }
    while (RedoKey(false))
        ASSERT_FALSE(HasFatalFailure());
    EXPECT_CONSISTENT(store);
    if (GetParam().buffers == DefaultUndoBuffers) {
        EXPECT_EQ(State(), final) << "redo-all reaches the final state";
    }
    if (!GetParam().perElement) {
        EXPECT_NE(
            std::find(shell.Calls.begin(), shell.Calls.end(), "busy Restoring elements . . . "),
            shell.Calls.end())
            << "some restores took the bulk path";
    }
}

std::vector<ModelCase> ModelCases() {
    // 4 seeds, 2 buffer settings and 2 restore paths give 16 cases.
    std::vector<ModelCase> cases;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (int32_t buffers : {DefaultUndoBuffers, MinUndoBuffers})
            for (bool perElement : {false, true})
                cases.push_back({seed, buffers, perElement});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoModel, testing::ValuesIn(ModelCases()),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // such as seed1_buffers10_perElement for 10 buffers.
                             return "seed" + std::to_string(info.param.seed) + "_buffers" +
                                    std::to_string(info.param.buffers) +
                                    (info.param.perElement ? "_perElement" : "_bulk");
                         });

} // namespace
} // namespace pcb
