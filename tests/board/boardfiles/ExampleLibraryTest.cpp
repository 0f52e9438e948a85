// The example library put beside the program: it reads without a message and holds the
// packages it describes, their pins numbered with the pad types meant for them.
#include "LibraryTestSupport.h"

namespace pcb::test {
namespace {

const std::string ExampleLibrary = std::string(PCB_SOURCE_DIR) + "/examples/lib/Packages.PCB";

class ExampleLibraryTest : public LibraryTest {};

TEST_F(ExampleLibraryTest, HoldsThePackagesItDescribes) {
    LibraryList.Add(ExampleLibrary);
    ASSERT_TRUE(LibraryList.Refresh(1)) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(LibraryList.Entry(1).GridUnit, 0);
    const TCompList& lib = *LibraryList.Entry(1).Store;
    EXPECT_CONSISTENT(lib);

    constexpr uint16_t soic = 84 | PadTurned;
    const std::vector<std::pair<std::string, std::vector<uint16_t>>> packages = {
        {"C0.2", {4, 4}},
        {"DIP8", {15, 4, 4, 4, 4, 4, 4, 4}},
        {"HDR1X4", {15, 4, 4, 4}},
        {"R0.4", {4, 4}},
        {"SOIC8", {soic, soic, soic, soic, soic, soic, soic, soic}},
    };
    TCatalog c;
    c.AddLibrary(1);
    c.Sort();
    ASSERT_EQ(c.Count, int32_t(packages.size()));
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const auto& [name, pads] = packages[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(c.Items[i].Name, name);
        const TElem& comp = *lib.Elem(c.Items[i].ElemNo);
        ASSERT_EQ(comp.PinCount(), int32_t(pads.size()));
        for (int32_t pin = 1; pin <= comp.PinCount(); ++pin)
            EXPECT_EQ(lib.Elem(comp.HandleAt(PinSlot(pin)))->PadType(), pads[std::size_t(pin - 1)])
                << pin;
        // An outline on the component side's print.
        const TElem* outline = lib.Elem(comp.HandleAt(PinSlot(comp.PinCount()) + 1));
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->Layer(), 21);
    }
    // The small-outline pads are surface pads of side A, narrow enough for their 50 mil.
    EXPECT_EQ(PadTypes[84].Hole, 0);
    EXPECT_EQ(PadTypes[84].Opposite, 83);
    TPadLayer copper;
    GetPadLayer(soic, 9, copper);
    EXPECT_EQ(copper.A, 16);
    EXPECT_EQ(copper.B, 64);
    EXPECT_LE(copper.A + LayerGaps[9].PadToPad, 50);
}

} // namespace
} // namespace pcb::test
