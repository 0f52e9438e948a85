// One small fixture per rasteriser, its planes of layer A kept as a PGM image.
#include "RouterTestSupport.h"

#include <functional>

namespace pcb::test {
namespace {

// Each case puts one element into the board's store, and the test body turns the store into
// obstacle planes and compares their image with a golden file. A case's function may also change
// pad types or layer gaps, so it runs after the grid is made and before the clearances are set up
// and the obstacles rebuilt.
struct GoldenCase {
    const char* name;
    // Returns the handle of the added element; zero fails the test before anything is compared.
    std::function<int32_t(TElemList&)> add;
};

class Golden : public GridTest, public testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, PlanesOfLayerA) {
    MakeGrid(24, 20, 10, 0, 0, 1, 1);
    const int32_t h = GetParam().add(Board.Store);
    ASSERT_NE(h, 0);
    SetupClearances(LayerA, LayerB, 1, 1); // the fixture may have changed the tables
    ASSERT_TRUE(RebuildObstacles());
    ExpectGolden(std::string(GetParam().name) + ".pgm", PlaneImage(CellTrack, CellCorner, CellVia));
}

// A case's name serves as both test suffix and image file name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rasterisers, Golden,
    testing::Values(
        GoldenCase{"pad_round", [](TElemList& s) { return s.AddPad(115, 95, 1); }},
        GoldenCase{"pad_rect_turned",
                   [](TElemList& s) {
                       FreshPadType(150);
                       // The sides differ, 20 against 70, so a turned pad gives a different image
                       // from an unturned one.
                       PadTypes[150].Layers[LayerA] = {psSquare, 20, 70};
                       return s.AddPad(117, 102, uint16_t(150 | PadTurned));
                   }},
        GoldenCase{"segment_horizontal",
                   [](TElemList& s) { return s.AddLine(50, 93, 170, 93, 1, LayerA); }},
        GoldenCase{"segment_diagonal_thin",
                   [](TElemList& s) {
                       LayerGaps[LayerA] = {2, 2, 2};
                       return s.AddLine(40, 33, 180, 173, 0, LayerA);
                   }},
        GoldenCase{"segment_free",
                   [](TElemList& s) { return s.AddLine(40, 50, 190, 130, 1, LayerA); }},
        GoldenCase{"text",
                   [](TElemList& s) { return s.AddText(120, 100, 10, 0, 0, LayerA, "AB"); }},
        GoldenCase{"arc", [](TElemList& s) { return s.AddArc(60, 40, 110, 0, 1, LayerA); }}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace pcb::test
