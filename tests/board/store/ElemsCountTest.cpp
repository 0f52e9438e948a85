/*
 * Checks what the store reports about layers and types in use: the layer mask of a single element,
 * and tallies of pad types and line types over the whole store. Both tests fill a small store,
 * then compare the results with what was put in. The fixture supplies the pad dimensions that
 * decide which layers a pad occupies.
 */
#include "board/store/Elems.h"
#include "tests/support/board/DimensFixture.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

using ElemCounts = DefaultDimensions;

TEST_F(ElemCounts, LayerMaskOfEachKind) {
    test::CheckedStore<TElemList> store(16);
    int32_t surface = store.AddPad(10, 10, 13 | PadTurned);
    int32_t via = store.AddPad(20, 20, 0);
    int32_t line = store.AddLine(0, 0, 10, 0, 0, 3);
    int32_t text = store.AddText(500, 500, 4, 0, 0, 22, "X");
    TCompBuffer b;
    TElem& c = b.elem();
    c.SetType(etComponent);
    c.SetPinCount(1);
    c.SetCount(5);
    // Only slots 0, 3 and 4 are filled, so the mask has to pass over the gap between them. The via
    // stays out, since its mask alone would cover all layers and hide a missed member.
    c.SetHandleAt(0, text);
    c.SetHandleAt(3, surface);
    c.SetHandleAt(4, line);
    int32_t comp = store.Insert(c);

    EXPECT_EQ(store.LayerMaskOf(surface), (1u << 14) | (1u << 15));
    EXPECT_EQ(store.LayerMaskOf(via), AllLayersMask);
    EXPECT_EQ(store.LayerMaskOf(line), 1u << 3);
    EXPECT_EQ(store.LayerMaskOf(text), 1u << 22);
    EXPECT_EQ(store.LayerMaskOf(comp), (1u << 3) | (1u << 14) | (1u << 15) | (1u << 22));
    // Handle 0 and a handle not in use give an empty mask.
    EXPECT_EQ(store.LayerMaskOf(0), 0u);
    EXPECT_EQ(store.LayerMaskOf(15), 0u);
}

TEST_F(ElemCounts, PadAndLineTypesInUse) {
    test::CheckedStore<TElemList> store(32);
    store.AddPad(10, 10, 17);
    store.AddPad(20, 10, 17 | PadTurned);
    int32_t marked = store.AddPad(30, 10, 0);
    store.AddPad(40, 10, 255);
    ChangeFlags(*store.Elem(marked), FlagOperand(efMarked));
    ChangeFlags(*store.Elem(store.AddPad(50, 10, 17)), FlagOperand(efMarked | efHidden));

    store.AddLine(0, 0, 10, 0, 2, 9);                    // straight
    store.AddLine(0, 0, 10, 3, 2, 9);                    // free angle
    store.AddArc(100, 100, 10, 1, 2, 9);                 // arc
    store.AddText(500, 500, 4, 0, 31, 23, "X");          // text
    store.AddLine(0, 0, 0, 10, 2, 14);                   // another layer
    store.Insert(test::Boxed(etBox, 0, 0, 5, 5).elem()); // boxes have no line type

    TPadTypeCounts pads;
    // Starting from -1 shows that counting clears the array first.
    pads.fill(-1);
    store.CountPadTypes(pads);
    // The turned pad counts under plain 17, and so does the marked, hidden one.
    EXPECT_EQ(pads[17], 3);
    EXPECT_EQ(pads[0], 1);
    EXPECT_EQ(pads[255], 1);
    EXPECT_EQ(pads[1], 0);
    store.CountMarkedPadTypes(pads);
    EXPECT_EQ(pads[0], 1);
    EXPECT_EQ(pads[17], 1);
    EXPECT_EQ(pads[255], 0);

    TLineTypeCounts lines;
    for (auto& row : lines)
        row.fill(-1);
    store.CountLineTypes(lines);
    int total = 0;
    for (const auto& row : lines)
        for (int32_t n : row)
            total += n;
    // The sum catches stray counts and any -1 left behind: three on layer 9, one on 14 and the
    // text make five, with the box left out.
    EXPECT_EQ(total, 5);
    EXPECT_EQ(lines[2][9], 3);
    EXPECT_EQ(lines[2][14], 1);
    EXPECT_EQ(lines[31][23], 1);
}

} // namespace
} // namespace pcb
