/*
 * Exercises a component store from outside: building components out of free elements, naming them,
 * wiring pins into nets, and taking all of it apart again. A component is a record whose slots
 * hold member handles, texts first, then pins, then body elements, and the name index and the net
 * rings have to follow each change to it. Elements are addressed by handle or by position, and the
 * tests convert with PositionOf where a call wants a position. Most tests change a store, compare
 * counts, rings or hook logs, and then run the consistency check. Others break the store by hand
 * and compare the exact findings.
 */
#include "board/store/Comps.h"
#include "board/base/Assertions.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/board/DimensFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace pcb {
namespace {

using test::AddComp;
using test::CheckedStore;
using test::HookLog;
using test::Pad;
using test::PinHandle;
using test::Ring;
using test::Segment;

// Reads the names in index order, not in storage order. Places run from 1 to NameCount(), and each
// place yields a component handle that still has to be resolved to its record before the name can
// be read.
std::vector<std::string> IndexNames(const TCompList& store) {
    std::vector<std::string> names;
    for (int32_t place = 1; place <= store.NameCount(); ++place) {
        std::string name;
        store.GetName(*store.Elem(store.NameAt(place)), name);
        names.push_back(name);
    }
    return names;
}

TEST(Comps, InsertCompPacksFlagsAndIndexesTheMembers) {
    // The first argument limits the elements, members and component records together. The second
    // limits the entries in the name index. The tests for full stores below depend on these two
    // limits being separate.
    test::CheckedStore<TCompList> store(100, 10);
    int32_t free = store.Insert(Pad(5, 5).elem());
    // Pin 2 is left out on purpose of the case: PinCount() is the highest pin number, so it gives
    // 3, and the slot for pin 2 exists but holds handle 0. Code that walks the slots has to skip
    // such zeros, as the loop below does.
    int32_t u1 = AddComp(store, "U1", 100, 100, {{1, 100, 200}, {3, 300, 200}});
    ASSERT_NE(u1, 0);
    const TElem& comp = *store.Elem(u1);
    EXPECT_EQ(comp.PinCount(), 3);
    EXPECT_EQ(comp.Count(), 3 + 3 + 1) << "three texts, three pin slots, one body element";
    EXPECT_EQ(comp.HandleAt(PinSlot(2)), 0);
    EXPECT_EQ(store.Elem(comp.HandleAt(PinSlot(3)))->Pin(), 3);
    // Slots 0 to 2 are texts and slots 3 to 5 are pins 1 to 3, so the single body element is at 3
    // + 3 = 6.
    EXPECT_TRUE(store.Elem(comp.HandleAt(6))->Type() == etHorizontal);
    for (int32_t i = 0; i < comp.Count(); ++i)
        if (int32_t m = comp.HandleAt(i)) {
            EXPECT_TRUE(store.Elem(m)->Has(efMember)) << i;
        }
    EXPECT_FALSE(store.Elem(free)->Has(efMember));
    EXPECT_EQ((TBox{comp.X(), comp.Y(), comp.X2(), comp.Y2()}), (TBox{100, 90, 300, 200}));
    TBox body;
    store.BodyBounds(comp, body);
    EXPECT_EQ(body, (TBox{100, 90, 300, 200}));
    EXPECT_EQ(store.NameCount(), 1);
    EXPECT_EQ(store.PinTotal(), 3);
    int32_t owner, index;
    store.FindOwner(comp.HandleAt(PinSlot(3)), owner, index);
    EXPECT_EQ(owner, u1);
    EXPECT_EQ(index, PinSlot(3));
    // A free element gives owner 0 and index INT32_MAX, so both outputs are written even when
    // there is no owner. An element flagged as member but lacking an owner is a different case and
    // ends in an assertion.
    store.FindOwner(free, owner, index);
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(index, INT32_MAX);
    EXPECT_CONSISTENT(store);
}

TEST(Comps, NameIndexKeepsNaturalOrder) {
    test::CheckedStore<TCompList> store(200, 10);
    for (const char* name : {"R10", "C01", "R2", "U1", "C2", "R1"})
        ASSERT_NE(AddComp(store, name, 100, 100, {}), 0);
    // The order is not plain text order, since R2 comes before R10. Nor is it purely numeric: C2
    // precedes C01 although 01 is the smaller number, so leading zeros matter to the comparison.
    EXPECT_EQ(IndexNames(store), (std::vector<std::string>{"C2", "C01", "R1", "R2", "R10", "U1"}));
    EXPECT_EQ(store.FindName("R2"), 4);
    // For a missing name FindName returns the place where it would be inserted. R3 would go to
    // place 5, where R10 stands now, and Z to 7, one past the six entries. A result alone
    // therefore does not show that the name is there, which is what NameExists answers.
    EXPECT_EQ(store.FindName("R3"), 5);
    EXPECT_EQ(store.FindName("Z"), 7);
    EXPECT_TRUE(store.NameExists("R10"));
    EXPECT_FALSE(store.NameExists("R3"));
    EXPECT_CONSISTENT(store);
}

TEST(Comps, DeletingAComponentTakesMembersAndLeavesNetsAsRings) {
    test::CheckedStore<TCompList> store(100, 10);
    int32_t a = AddComp(store, "A1", 100, 100, {{1, 100, 200}, {2, 200, 200}});
    int32_t b = AddComp(store, "B1", 500, 100, {{1, 500, 200}});
    int32_t via1 = store.Insert(Pad(300, 300).elem());
    int32_t via2 = store.Insert(Pad(400, 300).elem());
    // After these joins one ring holds pin 1 of A1, via1 and pin 1 of B1, and a second holds pin 2
    // of A1 and via2. Deleting A1 thus has to shorten one ring and reduce the other to a single
    // pad.
    store.JoinNets(PinHandle(store, a, 1), via1);
    store.JoinNets(via1, PinHandle(store, b, 1));
    store.JoinNets(PinHandle(store, a, 2), via2);
    int32_t before = store.Count();
    store.Delete(store.PositionOf(a));
    // Seven elements go: three texts, two pins, one body element and the component record itself.
    EXPECT_EQ(store.Count(), before - 7);
    EXPECT_EQ(store.NameCount(), 1);
    EXPECT_EQ(Ring(store, via1).size(), 2u);
    // A pad without a net forms a ring of one, so its ring lists just the pad itself and is not
    // empty.
    EXPECT_EQ(Ring(store, via2), (std::vector<int32_t>{via2}));
    EXPECT_CONSISTENT(store);
    store.Clear();
    EXPECT_EQ(store.NameCount(), 0);
    EXPECT_EQ(store.PinTotal(), 0);
    EXPECT_CONSISTENT(store);
}

TEST(Comps, FullNameIndexRefusesTheWholeComponent) {
    // Room for 100 elements but only one name, so that the index is what runs out, not the element
    // storage.
    test::CheckedStore<TCompList> store(100, 1);
    ASSERT_NE(AddComp(store, "U1", 100, 100, {{1, 100, 200}}), 0);
    int32_t count = store.Count();
    EXPECT_EQ(AddComp(store, "U2", 300, 100, {{1, 300, 200}}), 0);
    // The status stays set until the test resets it to lsNone. While it is set the store refuses
    // further insertions, so each following section has to clear it first.
    EXPECT_EQ(store.Status, lsTooManyComponents);
    EXPECT_EQ(store.Count(), count) << "the members were taken out again";
    EXPECT_CONSISTENT(store);

    // A copy entered afterwards stays in the store without a name entry, so the caller's
    // handle stays valid.
    store.Status = lsNone;
    test::CheckedStore<TCompList> source(100, 5);
    int32_t original = AddComp(source, "U9", 100, 100, {{1, 100, 200}});
    // InsertCopy brings over the record and its members but makes no name entry, so it succeeds
    // even with a full index. The entry is a separate step, and AddName is the call that reports
    // the lack of room.
    int32_t copy = store.InsertCopy(source, *source.Elem(original));
    ASSERT_NE(copy, 0);
    store.AddName(copy);
    EXPECT_EQ(store.Status, lsTooManyComponents);
    ASSERT_NE(store.Elem(copy), nullptr);
    EXPECT_EQ(store.NameCount(), 1);
    // The finding gives the components in the store first and the index entries second: U1 and the
    // copy make 2, with only U1 indexed.
    EXPECT_EQ(test::Findings(store),
              std::vector<std::string>{"Inconsistent number of components (2 <> 1)"});
    store.Delete(store.PositionOf(copy));
    EXPECT_EQ(store.Count(), count);

    // The full index refuses a component without a name text as well.
    store.Status = lsNone;
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    SetBuilderPin(builder.elem(), 1, store.Insert(Pad(500, 500, 1, 1).elem()));
    EXPECT_EQ(store.InsertComp(builder.elem()), 0);
    EXPECT_EQ(store.Status, lsTooManyComponents);
    // The pad was inserted before InsertComp was called, yet the count is back at its old value. A
    // refusal because of the full index takes the members out of the store as well.
    EXPECT_EQ(store.Count(), count);
}

TEST(Comps, RefusedComponentRecordLeavesItsMembersFree) {
    // Three texts, two pins and one body element fill the six places, so the record would be the
    // seventh. Unlike a refusal by the name index, this one leaves the members in the store as
    // free elements, without the member flag.
    TCompList store(6, 5); // room for the members but not for the record
    EXPECT_EQ(AddComp(store, "U1", 100, 100, {{1, 100, 200}, {2, 200, 200}}), 0);
    EXPECT_EQ(store.Status, lsTooManyElements);
    EXPECT_EQ(store.Count(), 6);
    EXPECT_EQ(store.NameCount(), 0);
    for (int32_t p = 1; p <= store.Count(); ++p)
        EXPECT_FALSE(store.ElemAt(p)->Has(efMember)) << p;
    // The pins keep their numbers, which the editor's check clears on free pads.
    EXPECT_EQ(test::Findings(store),
              std::vector<std::string>{"Improper pin numbers in free pads (2 times)"});
}

TEST(Comps, ComponentWithoutMembersHasNoBox) {
    test::CheckedStore<TCompList> store(10, 5);
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    // A record with no handles is accepted and gets a valid handle, so the geometry code has to
    // cope with a component that has an empty box.
    int32_t empty = store.InsertComp(builder.elem());
    ASSERT_NE(empty, 0);
    TElem& comp = *store.Elem(empty);
    EXPECT_TRUE(IsEmptyBox({comp.X(), comp.Y(), comp.X2(), comp.Y2()}));
    // The empty box must not count towards the largest extent of its type or the bounds of the
    // store.
    EXPECT_EQ(store.MaxExtent(etComponent).W, 0);
    EXPECT_EQ(store.MaxExtent(etComponent).H, 0);
    TBox bounds;
    store.GetBounds(bounds);
    EXPECT_TRUE(IsEmptyBox(bounds));
    EXPECT_EQ(store.PositionOf(empty), 1);
    int where = heNone;
    EXPECT_EQ(store.FindNearest(100, 100, 10, AllLayersMask, TypeBit(etComponent), where), 0);
    // Moving or turning an empty box must leave it empty. If the coordinates were shifted like
    // ordinary ones, the component could gain a box made of nothing.
    store.MoveElem(comp, 100, 100);
    store.TransformElem(comp, 500, 500, 1);
    EXPECT_TRUE(IsEmptyBox({comp.X(), comp.Y(), comp.X2(), comp.Y2()})) << "still no box";
    store.Resort();
    int32_t x = 0, y = 0;
    // With neither pins nor other members to take a point from, the origin is reported as (0, 0)
    // and both outputs are still written.
    store.CompOrigin(comp, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Without a name text it never enters the name index.
    EXPECT_EQ(test::Findings(store),
              std::vector<std::string>{"Inconsistent number of components (1 <> 0)"});
    store.Delete(store.PositionOf(empty));
    EXPECT_EQ(store.Count(), 0);
}

TEST(Comps, RenameWorksInAFullStore) {
    // The component needs exactly seven places: three texts, two pins, one body element and the
    // record. A rename that needed a spare element, even briefly, would fail here.
    test::CheckedStore<TCompList> store(7, 5);
    int32_t u1 = AddComp(store, "U1", 100, 100, {{1, 100, 200}, {2, 200, 200}});
    ASSERT_NE(u1, 0);
    ASSERT_EQ(store.Count(), store.Capacity());
    // The index is sorted by name, so the entry leaves under the old name before the text changes
    // and comes back under the new one. Renaming in between keeps the index from holding an entry
    // that sits in the wrong place.
    store.RemoveName(u1);
    store.Rename(u1, "U22");
    store.AddName(u1);
    EXPECT_EQ(store.Status, lsNone);
    std::string name;
    store.GetName(*store.Elem(u1), name);
    EXPECT_EQ(name, "U22");
    EXPECT_CONSISTENT(store);

    // A store that already refuses insertions keeps the old name.
    store.Status = lsTooManyElements;
    // With the status set, Rename changes nothing, but the calls around it still have to balance:
    // AddName puts the entry back, or the final check would find one component and no name.
    store.RemoveName(u1);
    store.Rename(u1, "U3");
    store.AddName(u1);
    store.GetName(*store.Elem(u1), name);
    EXPECT_EQ(name, "U22");
    store.Status = lsNone;
    EXPECT_CONSISTENT(store);
}

TEST(Comps, BuilderRefusesSlotsOutsideItsRoom) {
    TCompBuffer buffer;
    TElem& b = buffer.elem();
    InitCompRecord(b);
    // While a component is being built, its body elements start at a fixed slot beyond the room
    // for the highest pin number. Pins and body elements can then be added in either order without
    // moving each other, and PackCompRecord closes the gap later.
    EXPECT_EQ(b.Count(), BuilderBodySlot);
    EXPECT_FALSE(SetBuilderPin(b, 0, 7));
    EXPECT_FALSE(SetBuilderPin(b, MaxPinNumber + 1, 7));
    // Setting just the highest pin raises PinCount() to MaxPinNumber, with the pins below it left
    // as empty slots. The valid range is 1 to MaxPinNumber, and both neighbours of that range are
    // refused above.
    EXPECT_TRUE(SetBuilderPin(b, MaxPinNumber, 7));
    EXPECT_EQ(b.PinCount(), MaxPinNumber);
    int32_t added = 0;
    while (AddBuilderBody(b, 100 + added))
        ++added;
    // The body elements get the slots from BuilderBodySlot up to the limit. AddBuilderBody returns
    // false once these are used up, which is what ends the loop.
    EXPECT_EQ(added, MaxComponentHandles - BuilderBodySlot);
    EXPECT_EQ(b.Count(), MaxComponentHandles);
    // With the highest pin in use there is no gap to close, so packing has to leave the count and
    // the last handles as they are.
    TCompList::PackCompRecord(b);
    EXPECT_EQ(b.Count(), MaxComponentHandles);
    EXPECT_EQ(b.HandleAt(PinSlot(MaxPinNumber)), 7);
    EXPECT_EQ(b.HandleAt(MaxComponentHandles - 1), 100 + added - 1);

    InitCompRecord(b);
    SetBuilderPin(b, 2, 5);
    AddBuilderBody(b, 8);
    TCompList::PackCompRecord(b);
    // Three texts, two pin slots and one body element make 6. Pin 1 was not set, but its slot
    // still counts, so the body handle moves down to index 3 + 2 = 5.
    EXPECT_EQ(b.Count(), 6);
    EXPECT_EQ(b.HandleAt(5), 8) << "the body follows the last pin slot";
}

TEST(Comps, MemberWithoutOwnerStopsFindOwner) {
    TCompList store(10, 2);
    int32_t pad = store.Insert(Pad(10, 10).elem());
    // The first operand of FlagOperand sets flags and the second clears them. Here a free pad is
    // marked as a member with no component holding its handle, a state the store's own insertions
    // do not produce.
    ChangeFlags(*store.Elem(pad), FlagOperand(efMember));
    // Has to exist before FindOwner is called, since it is what turns the failed assertion into an
    // exception that the test can catch.
    ThrowingAssertions throwing;
    int32_t comp, index;
    try {
        store.FindOwner(pad, comp, index);
        FAIL() << "no assertion";
    } catch (const AssertionFailure& failure) {
        EXPECT_STREQ(failure.module(), "Comps");
        // Module and line are compared exactly, so the test also fails if the same assertion is
        // reported under another number.
        EXPECT_EQ(failure.line(), 680);
    }
    EXPECT_FALSE(test::Findings(store).empty());
}

TEST(Comps, ConsistencyCheckNamesBrokenInvariants) {
    TCompList store(100, 10);
    int32_t u1 = AddComp(store, "U1", 100, 100, {{1, 100, 200}});
    int32_t pin = PinHandle(store, u1, 1);
    store.Elem(pin)->SetPin(4);
    int32_t pad = store.Insert(Pad(10, 10).elem());
    store.Elem(pad)->SetPin(2);
    // A pad alone in its net is its own successor. The pin is therefore reached twice now, from
    // itself and from the free pad, which is the broken ring the third finding names.
    store.Elem(pad)->SetNextInNet(pin);
    auto findings = test::Findings(store);
    // Captures findings by reference, so the same helper searches the new list after findings is
    // assigned again below.
    auto has = [&](const std::string& text) {
        return std::find(findings.begin(), findings.end(), text) != findings.end();
    };
    // The number that the slot stands for comes first and the number stored in the pad second.
    EXPECT_TRUE(has("Inconsistent pin number 1 <> 4"));
    EXPECT_TRUE(has("Improper pin numbers in free pads (1 times)"));
    EXPECT_TRUE(has("pad " + std::to_string(pin) + " follows two pads of a net"));
    ChangeFlags(*store.Elem(store.Elem(u1)->HandleAt(NameSlot)), FlagOperand(0, efMember));
    findings = test::Findings(store);
    // The value printed after "i =" is the handle of the element, not its slot index.
    EXPECT_TRUE(has("Unflagged element (i = " + std::to_string(store.Elem(u1)->HandleAt(0)) +
                    ") of component U1"));
}

// Every kind of finding the check can reach from outside the store, in the order the check
// gives them: the index by bucket and position, then the components, the elements by
// position, the free pads, the name index.
TEST(Comps, ConsistencyFindingsComeInTheirOrder) {
    TCompList store(100, 10);
    const int32_t u1 = AddComp(store, "U1", 1000, 1000, {{1, 1000, 900}, {2, 1100, 900}});
    const int32_t u2 = AddComp(store, "U2", 2000, 1000, {{1, 2000, 900}});
    const int32_t u3 = AddComp(store, "U3", 3000, 1000, {{1, 3000, 900}});
    int32_t lines[4];
    for (int32_t i = 0; i < 4; ++i)
        lines[i] = store.Insert(Segment(etHorizontal, 100 * (i + 1), 5000, 50).elem());
    const int32_t freePad = store.Insert(Pad(4000, 4000, 1).elem());
    const int32_t loosePad = store.Insert(Pad(4100, 4000, 1).elem());
    const int32_t stray = store.Insert(Segment(etVertical, 6000, 6000, 50).elem());
    // The positions in the expected list depend on bucket order, so the test stops here if the
    // store is not sorted. The edits that follow write straight to the elements and leave the
    // buckets as they are.
    ASSERT_TRUE(store.Sorted());
    const TPosRange horizontal = store.Range(etHorizontal);
    store.ElemAt(horizontal.From)->SetType(etVertical);
    store.Elem(lines[1])->SetType(etVertical);
    store.Elem(lines[2])->SetX(50);
    store.Elem(lines[3])->SetLength(20000);
    // The horizontal bucket starts as the three component bodies followed by the four lines, at
    // positions 1 to 7. Freeing the body of U3 further down closes position 3, so lines[1] is
    // reported at position 4 and this last element at position 6.
    store.ElemAt(horizontal.To)->SetType(etVertical);
    store.Elem(PinHandle(store, u1, 2))->SetPin(7);
    store.Elem(freePad)->SetPin(5);
    // The net link leads to a segment instead of a pad, which gives the finding that the net is
    // linked to no pad.
    store.Elem(loosePad)->SetNextInNet(stray);
    ChangeFlags(*store.Elem(stray), FlagOperand(efMember));
    const int32_t valueText = store.Elem(u2)->HandleAt(ValueSlot);
    ChangeFlags(*store.Elem(valueText), FlagOperand(0, efMember));
    // U3 has a single pin, so the slot after PinSlot(1) is its first body slot. The handle is read
    // before the element is freed because the expected text needs it.
    const int32_t u3Body = store.Elem(u3)->HandleAt(PinSlot(1) + 1);
    // Frees the element alone. The record of U3 keeps the handle, which now leads nowhere and is
    // reported as a missing element.
    store.FreeAt(store.PositionOf(u3Body));
    // Renamed without RemoveName, so the index ends up with two entries called U1. It also
    // explains why the unflagged value text of u2 is reported under the name U1.
    store.Rename(u2, "U1");
    store.RemoveName(u3);

    const auto h = [](int32_t handle) { return std::to_string(handle); };
    const std::vector<std::string> expected = {
        "Bad section origin: 0; ii = 1",
        "element at position 1 is larger than its bucket's extent",
        "Bad element order in section 0; ii = 2",
        "position 4 of bucket 0 holds type 2",
        "Bad element order in section 0; ii = 4",
        "element at position 4 is larger than its bucket's extent",
        "Bad section end: 0; ii = 6",
        "Bad element order in section 0; ii = 6",
        "element at position 6 is larger than its bucket's extent",
        "Inconsistent pin number 2 <> 7",
        "Unflagged element (i = " + h(valueText) + ") of component U1",
        "Missing element (i = " + h(u3Body) + ") of component U3",
        "Inconsistent number of components (3 <> 2)",
        "element " + h(stray) + " is flagged as member but has no owner",
        "pad " + h(loosePad) + " links its net to no pad",
        "Improper pin numbers in free pads (1 times)",
        "Duplicate component name: U1",
    };
    EXPECT_EQ(test::Findings(store), expected);
}

// UniqueName adds start to the last number in the name and counts up from there until the name is
// free. U1 with 6 starts at U7, finds U7 and U8 taken and gives U9. Without digits the number is
// appended: GND with 1 meets GND1 and becomes GND2. Text after the digits is kept, so R12A moves
// past R13A to R14A.
TEST(Comps, UniqueNameCountsOnFromTheLastDigitRun) {
    test::CheckedStore<TCompList> store(400, 40);
    for (const char* name : {"U7", "U8", "R13A", "GND1", "X", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1"})
        AddComp(store, name, 100, 100, {});
    // The start value may be negative, and the result then too: 3 - 5 turns U3 into U-2. Leading
    // zeros are not kept, so C007 with 1 gives C8.
    struct Case {
        const char* name;
        int32_t start;
        const char* expected;
    } cases[] = {
        {"U7", 0, "U9"},
        {"U6", 0, "U6"},
        {"U1", 6, "U9"},
        {"R12A", 1, "R14A"},
        {"GND", 1, "GND2"},
        {"GND", 0, "GND0"},
        {"X", 0, "X0"},
        {"U7", -7, "U0"},
        {"U3", -5, "U-2"},
        {"C007", 1, "C8"},
        {"2R", 1, "3R"},
        // The cut candidate is the one tested: no duplicate, and the number is kept whole.
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA9", 1, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAA10"},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA0", 1, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA2"},
    };
    for (const Case& c : cases) {
        std::string out;
        store.UniqueName(c.name, c.start, out);
        EXPECT_EQ(out, c.expected) << c.name << " + " << c.start;
        // The limit holds for the finished name. Where 9 + 1 grows to two digits, the letters in
        // front give way by one so that the number stays complete.
        EXPECT_LE(out.size(), MaxCompNameLength);
        EXPECT_FALSE(store.NameExists(out));
    }
}

std::vector<int32_t> FivePadsInARow(TCompList& store) {
    std::vector<int32_t> pads(5);
    for (int i = 0; i < 5; ++i)
        pads[std::size_t(i)] = store.Insert(Pad(10 * i, 0).elem());
    return pads;
}

TEST(Comps, JoinAndDetachKeepRings) {
    CheckedStore<HookLog> store(100, 10);
    const std::vector<int32_t> pads = FivePadsInARow(store);
    store.JoinNets(pads[0], pads[1]);
    store.JoinNets(pads[1], pads[2]);
    store.JoinNets(pads[3], pads[4]);
    EXPECT_EQ(Ring(store, pads[0]).size(), 3u);
    store.Log.clear();
    store.JoinNets(pads[2], pads[0]);
    EXPECT_TRUE(store.Log.empty()) << "pads of one ring are not joined again";
    // Joins the ring of pads 3 and 4 to the ring of pads 0, 1 and 2. Only the two pads named in
    // the call get hooks, one before and one after each, so the log has 4 entries although the
    // ring has 5 pads.
    store.JoinNets(pads[4], pads[1]);
    EXPECT_EQ(Ring(store, pads[0]).size(), 5u);
    EXPECT_EQ(store.Log.size(), 4u);
    EXPECT_TRUE(store.IsConnected(pads[3]));
    EXPECT_TRUE(store.AnyConnection());
    int32_t nets, single, largest;
    store.CountNets(nets, single, largest);
    EXPECT_EQ(nets, 1);
    EXPECT_EQ(single, 0);
    EXPECT_EQ(largest, 5);
    store.ClearNets();
    EXPECT_FALSE(store.AnyConnection());
    EXPECT_CONSISTENT(store);
}

// The nets taken, changed by joins, a clear and a pad added and joined, then put back: the
// rings exactly as taken, the new pad alone, hooks only on the pads that differ.
TEST(Comps, NetLinksPutTheNetsBackAsTheyWere) {
    CheckedStore<HookLog> store(100, 10);
    const std::vector<int32_t> pads = FivePadsInARow(store);
    store.JoinNets(pads[0], pads[1]);
    store.JoinNets(pads[1], pads[2]);
    const TCompList::TNetLinks links = store.NetLinks();
    // Only pads that are connected are recorded, which is 3 of the 5. A pad missing from the links
    // counts as being alone when the nets are put back.
    EXPECT_EQ(links.size(), 3u);
    const std::vector<int32_t> ring = Ring(store, pads[0]);

    store.ClearNets();
    store.JoinNets(pads[0], pads[3]);
    const int32_t added = store.Insert(Pad(99, 0).elem());
    store.JoinNets(added, pads[4]);
    store.Log.clear();
    store.RestoreNets(links);
    // Compares the handles in ring order, so a ring with the right pads linked in another order
    // would fail.
    EXPECT_EQ(Ring(store, pads[0]), ring);
    for (int32_t alone : {pads[3], pads[4], added})
        EXPECT_FALSE(store.IsConnected(alone)) << alone;
    // Pads 0, 1 and 2 back into their ring, 3, 4 and the new one out of theirs.
    EXPECT_EQ(store.Log.size(), 12u);
    store.Log.clear();
    // Nothing differs the second time, so no pad is touched and no hook is called. Restoring
    // writes only the links that have changed.
    store.RestoreNets(links);
    EXPECT_TRUE(store.Log.empty());
    EXPECT_CONSISTENT(store);
}

TEST(Comps, DetachPinAndTransferNets) {
    CheckedStore<HookLog> store(100, 10);
    int32_t a = AddComp(store, "A1", 100, 100, {{1, 100, 200}, {2, 200, 200}});
    int32_t b = AddComp(store, "B1", 500, 100, {{1, 500, 200}, {2, 600, 200}});
    int32_t via = store.Insert(Pad(300, 300).elem());
    store.Log.clear();
    store.DetachPin(*store.Elem(a), 1);
    // The component has just two pins, so pin 7 does not exist. Detaching it does nothing, just
    // like detaching a pin that is alone.
    store.DetachPin(*store.Elem(a), 7);
    EXPECT_TRUE(store.Log.empty()) << "a pin alone in its net is left alone";
    store.ConnectPins(*store.Elem(a), *store.Elem(b), 1, 2);
    store.JoinNets(via, PinHandle(store, b, 2));
    EXPECT_EQ(Ring(store, via).size(), 3u);

    int32_t c = AddComp(store, "C1", 900, 100, {{1, 900, 200}, {2, 950, 200}});
    // Joins the pins of C1 to the nets of the pins with the same number on A1. A1 stays connected
    // meanwhile, so the ring grows from 3 to 4 and falls back to 3 only when A1 is deleted.
    store.TransferNets(*store.Elem(a), *store.Elem(c));
    EXPECT_EQ(Ring(store, via).size(), 4u);
    store.Delete(store.PositionOf(a));
    auto ring = Ring(store, via);
    EXPECT_EQ(ring.size(), 3u);
    EXPECT_NE(std::find(ring.begin(), ring.end(), PinHandle(store, c, 1)), ring.end());
    EXPECT_CONSISTENT(store);

    store.Log.clear();
    store.DetachPin(*store.Elem(c), 1);
    EXPECT_EQ(Ring(store, via).size(), 2u);
    EXPECT_EQ(Ring(store, PinHandle(store, c, 1)).size(), 1u);
    // Detaching relinks the pad in front of the pin and the pin itself, which makes two before and
    // two after calls however long the ring is.
    EXPECT_EQ(store.Log.size(), 4u);
    store.DetachPin(*store.Elem(b), 2);
    int32_t nets, single, largest;
    store.CountNets(nets, single, largest);
    EXPECT_EQ(nets, 0);
    EXPECT_EQ(largest, 1);
    EXPECT_CONSISTENT(store);
}

// Also records the deletions, so that their order among the hooks shows.
class DeleteLog : public HookLog {
public:
    using HookLog::HookLog;
    void Delete(int32_t position) override {
        // The handle is read before the base class deletes the element, since afterwards the
        // position no longer belongs to it.
        Log.push_back("delete " + std::to_string(HandleAt(position)));
        HookLog::Delete(position);
    }
};

TEST(Comps, NetAndComponentChangesCallTheirHooksInOrder) {
    auto hook = [](const char* what, int32_t h) {
        return what + std::string(" ") + std::to_string(h);
    };
    // Both ways of removing a component run on the same layout, each with a new store, so that
    // their hook sequences can be compared step by step.
    for (bool explode : {false, true}) {
        DeleteLog store(100, 10);
        int32_t a = AddComp(store, "A1", 100, 100, {{1, 100, 200}, {2, 200, 200}});
        int32_t pin1 = PinHandle(store, a, 1);
        int32_t via = store.Insert(Pad(300, 300).elem()),
                other = store.Insert(Pad(400, 300).elem());
        store.Log.clear();
        store.JoinNets(pin1, via);
        EXPECT_EQ(store.Log, (std::vector<std::string>{hook("before", pin1), hook("before", via),
                                                       hook("after", pin1), hook("after", via)}));
        store.JoinNets(other, via);
        store.Log.clear();
        store.DetachPin(*store.Elem(a), 1);
        // The ring runs pin1, via, other: other comes before the pin.
        EXPECT_EQ(store.Log, (std::vector<std::string>{hook("before", other), hook("before", pin1),
                                                       hook("after", other), hook("after", pin1)}));
        store.JoinNets(pin1, via);

        const TElem& comp = *store.Elem(a);
        // The handles are copied out now because the record is gone once the component is removed.
        // Both pins are present, so no slot is empty and each handle stands for a real member.
        std::vector<int32_t> members(std::size_t(comp.Count()));
        for (int32_t i = 0; i < comp.Count(); ++i)
            members[std::size_t(i)] = comp.HandleAt(i);
        std::vector<std::string> expected;
        if (explode) {
            for (const char* what : {"before", "after"})
                for (int32_t m : members)
                    expected.push_back(hook(what, m));
        } else {
            expected.push_back(hook("delete", a));
        }
        // Ring starts at pin1, so its last entry is the pad whose link leads to pin1. That link
        // has to be bent when the pin leaves. Pin 2 is alone in its net and adds no calls.
        int32_t before = Ring(store, pin1).back();
        for (const char* what : {"before", "after"}) {
            expected.push_back(hook(what, before));
            expected.push_back(hook(what, pin1));
        }
        // Explode calls a before hook for the component but no after hook, because the record no
        // longer exists by then. The log has no delete entry either, so the record goes without a
        // call of the virtual Delete. Delete removes the record first, then detaches the pins and
        // then deletes the members one by one.
        if (explode)
            expected.push_back(hook("before", a));
        else
            for (int32_t m : members)
                expected.push_back(hook("delete", m));
        store.Log.clear();
        if (explode)
            store.Explode(store.PositionOf(a));
        else
            store.Delete(store.PositionOf(a));
        EXPECT_EQ(store.Log, expected) << (explode ? "Explode" : "Delete");
        EXPECT_CONSISTENT(store);
    }
}

TEST(Comps, ExplodeLeavesFreeElements) {
    test::CheckedStore<TCompList> store(100, 10);
    int32_t a = AddComp(store, "A1", 100, 100, {{1, 100, 200}, {2, 200, 200}});
    int32_t pin1 = PinHandle(store, a, 1), pin2 = PinHandle(store, a, 2);
    int32_t via = store.Insert(Pad(300, 300).elem());
    store.JoinNets(pin1, via);
    int32_t count = store.Count();
    store.Explode(store.PositionOf(a));
    EXPECT_EQ(store.Count(), count - 1);
    EXPECT_EQ(store.NameCount(), 0);
    EXPECT_EQ(store.PinTotal(), 0);
    for (int32_t pin : {pin1, pin2}) {
        EXPECT_FALSE(store.Elem(pin)->Has(efMember));
        // Exploding also clears the pin numbers. A free pad that kept its number would be reported
        // by the consistency check.
        EXPECT_EQ(store.Elem(pin)->Pin(), 0);
    }
    EXPECT_FALSE(store.IsConnected(via));
    EXPECT_CONSISTENT(store);
}

TEST(Comps, DeleteHiddenPurgesComponentsAndFreeElements) {
    test::CheckedStore<TCompList> store(200, 10);
    std::vector<int32_t> comps;
    for (const char* name : {"A1", "A2", "A3"})
        comps.push_back(AddComp(store, name, 100, 100, {{1, 100, 200}}));
    int32_t seg = store.Insert(Segment(etVertical, 0, 0, 10).elem());
    int32_t keep = store.Insert(Segment(etVertical, 50, 0, 10).elem());
    store.ChangeCompFlags(*store.Elem(comps[0]), FlagOperand(efHidden));
    store.ChangeCompFlags(*store.Elem(comps[2]), FlagOperand(efHidden));
    ChangeFlags(*store.Elem(seg), FlagOperand(efHidden));
    store.DeleteHidden();
    // Each component takes 6 elements here: three texts, one pin, one body element and the record.
    // A2 and the visible segment remain.
    EXPECT_EQ(store.Count(), 6 + 1) << "one component and one segment are left";
    EXPECT_EQ(IndexNames(store), (std::vector<std::string>{"A2"}));
    EXPECT_NE(store.Elem(keep), nullptr);
    EXPECT_CONSISTENT(store);
}

TEST(Comps, FixedBitChangesOnceWithHooks) {
    CheckedStore<HookLog> store(100, 10);
    int32_t a = AddComp(store, "A1", 100, 100, {});
    store.Log.clear();
    store.SetFixed(store.PositionOf(a));
    // The second call finds the bit set already and must not call the hooks again, so the log
    // still has just one pair.
    store.SetFixed(store.PositionOf(a));
    EXPECT_TRUE(store.Elem(a)->Attributes() & CompFixed);
    EXPECT_EQ(store.Log, (std::vector<std::string>{"before " + std::to_string(a),
                                                   "after " + std::to_string(a)}));
    store.ClearFixed(store.PositionOf(a));
    EXPECT_FALSE(store.Elem(a)->Attributes() & CompFixed);
    EXPECT_EQ(store.Log.size(), 4u);
}

TEST(Comps, ReferencePointsAndUnitScale) {
    test::CheckedStore<TCompList> store(100, 10);
    int32_t a = AddComp(store, "A1", 1000, 1000, {{2, 1100, 1200}, {3, 1300, 1250}});
    int32_t x, y;
    // There is no pin 1, so the origin comes from pin 2, the lowest pin present. PinsCentre
    // instead gives the point midway between both pins: (1100 + 1300) / 2 = 1200 and (1200 + 1250)
    // / 2 = 1225.
    store.CompOrigin(*store.Elem(a), x, y);
    EXPECT_EQ(x, 1100);
    EXPECT_EQ(y, 1200);
    store.PinsCentre(*store.Elem(a), x, y);
    EXPECT_EQ(x, 1200);
    EXPECT_EQ(y, 1225);
    int32_t bare = AddComp(store, "B1", 2000, 2000, {});
    store.CompOrigin(*store.Elem(bare), x, y);
    EXPECT_EQ(x, 2020);
    EXPECT_EQ(y, 2020);

    // Scales by 254 / 250 about the origin at pin 2, so that pin stays in place. The offset of pin
    // 3 goes from 200 to 203 and from 50 to 50, because the fractions are cut off.
    store.ChangeUnitScale(*store.Elem(a), false, true);
    const TElem& comp = *store.Elem(a);
    const TElem& pin3 = *store.Elem(PinHandle(store, a, 3));
    EXPECT_EQ(pin3.X(), 1100 + 200 * 254 / 250);
    EXPECT_EQ(pin3.Y(), 1200 + 50 * 254 / 250);
    const TElem& body = *store.Elem(comp.HandleAt(comp.Count() - 1));
    EXPECT_EQ(body.X(), 1100 - 100 * 254 / 250);
    // The length is 41, not the 40 that scaling it directly would give. The ends lie 100 and 60
    // left of the origin and scale to 101 and 60, which puts them at 999 and 1040.
    EXPECT_EQ(body.Length(), 40 * 254 / 250 + 1);
    const TElem& name = *store.Elem(comp.HandleAt(NameSlot));
    EXPECT_EQ(name.X2() - name.X(), 40) << "texts move but keep their size";
    EXPECT_EQ(comp.X(), body.X());
    // The elements were changed where they stand, so the buckets have to be sorted again before
    // the store can pass the check.
    store.Resort();
    EXPECT_CONSISTENT(store);
}

} // namespace
} // namespace pcb

namespace pcb {
namespace {

// Runs whole sequences on components made with the store's own builder calls, with the dimension
// tables supplied by the base fixture.
class CompLifecycle : public DefaultDimensions {
protected:
    test::CheckedStore<TCompList> board{500, 20};

    // A two-pin package built with the store's builders.
    int32_t Build(TCompList& store, const std::string& name, int32_t x, int32_t y) {
        // The members are inserted into the store first and only their handles go into the buffer.
        // InsertComp then packs the record and returns its handle, or 0 if it is refused. The
        // third text slot stays empty, so there are six members: two texts, two pins, a line and
        // an arc.
        TCompBuffer buffer;
        TElem& b = buffer.elem();
        InitCompRecord(b);
        b.SetHandleAt(NameSlot, store.AddText(x, y + 60, 8, 0, 0, 9, name));
        b.SetHandleAt(ValueSlot, store.AddText(x, y + 90, 8, 0, 0, 9, "10k"));
        SetBuilderPin(b, 1, store.AddPin({x, y}, 0, 1));
        SetBuilderPin(b, 2, store.AddPin({x + 100, y}, 0, 2));
        AddBuilderBody(b, store.AddLine(x - 20, y + 30, x + 120, y + 30, 1, 8));
        AddBuilderBody(b, store.AddArc(x + 50, y + 30, 20, 0, 1, 8));
        return store.InsertComp(b);
    }
};

TEST_F(CompLifecycle, EveryStepKeepsTheInvariants) {
    int32_t r1 = Build(board, "R1", 1000, 1000);
    int32_t r2 = Build(board, "R2", 2000, 1000);
    ASSERT_TRUE(r1 && r2);
    board.ConnectPins(*board.Elem(r1), *board.Elem(r2), 2, 1);
    EXPECT_CONSISTENT(board);

    board.RemoveName(r1);
    board.Rename(r1, "R10");
    board.AddName(r1);
    EXPECT_EQ(IndexNames(board), (std::vector<std::string>{"R2", "R10"}));
    EXPECT_TRUE(board.Elem(board.Elem(r1)->HandleAt(NameSlot))->Has(efMember));
    EXPECT_CONSISTENT(board);

    test::CheckedStore<TCompList> group(500, 20);
    // The copy is edited in a second store, as its name is still taken on the board. It gets a new
    // name there before it comes back.
    int32_t picked = group.InsertCopy(board, *board.Elem(r2));
    group.AddName(picked);
    EXPECT_CONSISTENT(group);
    std::string name;
    // Asked of the board, not of the group, because the name has to be free where the copy will
    // end up. R2 with 100 gives R102.
    board.UniqueName("R2", 100, name);
    group.RemoveName(picked);
    group.Rename(picked, name);
    group.AddName(picked);
    TElem& copy = *group.Elem(picked);
    group.MoveElem(copy, 3000, 2000);
    group.TransformElem(copy, 5000, 3000, 1);
    group.FlipElem(copy);
    group.TransformElem(copy, 5000, 3000, 4);
    group.CompBounds(copy);
    group.Resort();
    EXPECT_CONSISTENT(group);
    int32_t pasted = board.InsertCopy(group, copy);
    board.AddName(pasted);
    EXPECT_EQ(IndexNames(board), (std::vector<std::string>{"R2", "R10", "R102"}));
    const TElem& placed = *board.Elem(pasted);
    EXPECT_EQ(board.Elem(placed.HandleAt(PinSlot(1)))->Layer(), 0) << "pads keep no layer";
    // The slot before the last holds the line, the last one the arc. The line was drawn on layer
    // 8, and the flip mirrors it to 23 - 8 = 15.
    EXPECT_EQ(board.Elem(placed.HandleAt(placed.Count() - 2))->Layer(), 23 - 8);
    int32_t owner, index;
    // The copied record must refer to the handles its members got on the board, not to those they
    // had in the group.
    board.FindOwner(placed.HandleAt(PinSlot(2)), owner, index);
    EXPECT_EQ(owner, pasted);
    EXPECT_EQ(index, PinSlot(2));
    EXPECT_CONSISTENT(board);

    int32_t pastedPin = placed.HandleAt(PinSlot(1));
    board.JoinNets(pastedPin, PinHandle(board, r1, 1));
    board.JoinNets(pastedPin, PinHandle(board, r2, 2));
    EXPECT_EQ(Ring(board, pastedPin).size(), 3u);
    EXPECT_EQ(Ring(board, PinHandle(board, r1, 2)).size(), 2u);
    // R2 is in both nets, with pin 2 in the ring of three and pin 1 in the ring of two. Deleting
    // it shortens both by one pad.
    board.Delete(board.PositionOf(r2));
    EXPECT_EQ(Ring(board, pastedPin).size(), 2u);
    EXPECT_EQ(Ring(board, PinHandle(board, r1, 2)).size(), 1u);
    EXPECT_CONSISTENT(board);
    board.Explode(board.PositionOf(r1));
    EXPECT_FALSE(board.IsConnected(pastedPin));
    EXPECT_CONSISTENT(board);
    board.Delete(board.PositionOf(pasted));
    EXPECT_EQ(board.NameCount(), 0);
    EXPECT_EQ(board.Count(), 6) << "the exploded elements stay";
    EXPECT_CONSISTENT(board);
}

TEST_F(CompLifecycle, RenameKeepsTheIndexPlaceAndOrder) {
    test::CheckedStore<TCompList> group(100, 5);
    // Turns bucket order off, so positions follow the order of insertion. A rename must not move
    // the text in that case, which the two position checks below confirm.
    group.ClearSorted();
    int32_t other = group.AddPad(10, 10, 0);
    int32_t c = Build(group, "U1", 1000, 1000);
    int32_t before = group.PositionOf(group.Elem(c)->HandleAt(NameSlot));
    group.RemoveName(c);
    group.Rename(c, "U1234567890");
    group.AddName(c);
    const TElem& comp = *group.Elem(c);
    EXPECT_EQ(group.PositionOf(comp.HandleAt(NameSlot)), before);
    EXPECT_EQ(group.PositionOf(other), 1);
    // The new name has 11 characters at size 8, so the text reaches 8 * 32 = 256 units to the left
    // of 1000 and the box starts at 744.
    EXPECT_EQ(comp.X(), 1000 - 8 * (3 * 11 - 1)) << "the box grew with the longer name";
    EXPECT_CONSISTENT(group);

    // Sorted, the component moves in its bucket when its box corner moves.
    int32_t a = Build(board, "A1", 1000, 1000);
    int32_t b = Build(board, "B1", 975, 1000);
    // Components are ordered by the left edge of their box, and B1 was built 25 units further
    // left. The long name then widens the box of A1 to the left until it comes first.
    EXPECT_LT(board.PositionOf(b), board.PositionOf(a));
    board.RemoveName(a);
    board.Rename(a, "A_VERY_LONG_NAME");
    board.AddName(a);
    EXPECT_LT(board.PositionOf(a), board.PositionOf(b));
    EXPECT_CONSISTENT(board);
    std::string name;
    board.GetName(*board.Elem(a), name);
    EXPECT_EQ(name, "A_VERY_LONG_NAME");
}

} // namespace
} // namespace pcb
