// The page driver's hole marks as Ghostscript inks them at 2400 dpi: surface-mount pads of
// every shape beside drilled ones, through the artwork job and Inkpage. A pad without a hole
// stays inked whole; a drilled pad's white mark sits at its hole and leaves a ring of copper.
#include "tests/output/jobs/JobTestSupport.h"

#include "tests/drivers/OutsideTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace pcb::test {
namespace {

constexpr int HoleDiameterParam = 28;
constexpr int Dpi = 2400;
constexpr double MinRing = 100; // micrometres the driver leaves on either side of a mark

// Sizes in mils (the board's units here).
struct TFixturePad {
    uint8_t Shape;
    int32_t A, B, Hole;
};
const TFixturePad FixturePads[] = {
    // Surface-mount pads from 254 to 1016 micrometres across their narrower side.
    {psRound, 10, 10, 0},
    {psRound, 12, 12, 0},
    {psRound, 16, 16, 0},
    {psRound, 24, 24, 0},
    {psRound, 40, 40, 0},
    {psRound, 10, 30, 0},
    {psRound, 12, 40, 0},
    {psRound, 40, 24, 0},
    {psRound, 40, 80, 0},
    {psSquare, 10, 10, 0},
    {psSquare, 12, 30, 0},
    {psSquare, 16, 16, 0},
    {psSquare, 24, 60, 0},
    {psSquare, 40, 40, 0},
    {psSquare, 50, 24, 0},
    // Drilled pads with holes of 0.81 to 3.2 mm.
    {psRound, 60, 60, 32},
    {psRound, 80, 80, 48},
    {psRound, 160, 160, 126},
    {psRound, 60, 100, 40},
    {psRound, 140, 90, 80},
    {psSquare, 60, 60, 32},
    {psSquare, 150, 150, 126},
};
constexpr uint8_t FirstPadType = 100;
constexpr int32_t Pitch = 250, Columns = 6;

// A pad on the page, in micrometres.
struct TPagePad {
    bool Round, Drilled;
    double X, Y, W, H;
    double MarkDot; // the host's hole mark on layer 24, 0 without one
};

class HoleMarkPixelsTest : public JobTest {
protected:
    HoleMarkPixelsTest() {
        MetricGrid = 0;
        for (std::size_t i = 0; i < std::size(FixturePads); ++i)
            AddPad(FixturePads[i], 9, int32_t(i % Columns) * Pitch + 200,
                   int32_t(i / Columns) * Pitch + 200);
        TArtworkEquipment& eq = ArtworkEquipment;
        eq.DriverPath = ProgramPlugin("Inkpage");
        eq.LoadDriver();
        eq.LayerSides.fill(0);
        eq.LayerSides[9] = 1;
        eq.LayerExtensions[9] = ".PS";
    }

    // A pad of a type of its own with copper on Layer only.
    void AddPad(const TFixturePad& p, int layer, int32_t x, int32_t y) {
        const uint8_t type = DefinePadType(uint8_t(FirstPadType + placed.size()),
                                           {{layer, {p.Shape, p.A, p.B}}}, p.Hole);
        placed.push_back({p, layer});
        store.AddPad(x, y, type);
    }

    // The fixture's pads where the job puts them on the page: layer 9 on side A, 14 on B.
    std::vector<TPagePad> PagePads() {
        TArtworkEquipment& eq = ArtworkEquipment;
        DrawPCB.Equipment = &eq;
        std::vector<TPagePad> pads;
        for (const int layer : {9, 14}) {
            bool ok = false;
            if (layer == 9)
                eq.PrepareSide(CombineMirroring(eq, eq.SideAMirroring), eq.SideAOffsetX,
                               eq.SideAOffsetY, ok);
            else
                eq.PrepareSide(CombineMirroring(eq, eq.SideBMirroring), eq.SideBOffsetX,
                               eq.SideBOffsetY, ok);
            EXPECT_TRUE(ok);
            for (int32_t pos = 1; pos <= store.Count(); ++pos) {
                const TElem& e = *store.ElemAt(pos);
                const auto& [p, padLayer] = placed[std::size_t(e.PadType() - FirstPadType)];
                if (padLayer != layer) continue;
                int32_t x, y;
                eq.TransformPoint(e.X(), e.Y(), x, y);
                const int32_t dot = p.Hole - MicronsToUnits(eq.Reduction);
                pads.push_back({p.Shape == psRound, p.Hole > 0, double(x), double(y),
                                std::round(p.A * eq.ScaleX), std::round(p.B * eq.ScaleY),
                                eq.HoleInPads && dot > 0 ? std::round(dot * eq.ScaleX) : 0});
            }
        }
        return pads;
    }

    std::vector<std::pair<TFixturePad, int>> placed; // by pad type from FirstPadType
    // The page of the fixture with Hole Diameter and Hole in Pads as given, rendered around
    // its pads.
    bool RenderFixture(int32_t holeDiameter, bool holeInPads, std::vector<TPagePad>& pads,
                       TPageRaster& raster, std::string& output) {
        TArtworkEquipment& eq = ArtworkEquipment;
        // The driver takes no host marks, so its load switched them off; the job still sends
        // them when the option is on.
        eq.HoleInPads = holeInPads;
        eq.Reduction = holeInPads ? 100 : 0;
        eq.Entries.SetParamValue(HoleDiameterParam, holeDiameter);
        const std::string page = dir / "board.PS";
        std::filesystem::remove(page);
        ArtworkGo();
        if (!errors.shown.empty()) {
            output = ErrorTexts().front();
            return false;
        }
        pads = PagePads();
        std::array<double, 4> window{1e9, 1e9, -1e9, -1e9};
        for (const TPagePad& p : pads) {
            window[0] = std::min(window[0], p.X - p.W);
            window[1] = std::min(window[1], p.Y - p.H);
            window[2] = std::max(window[2], p.X + p.W);
            window[3] = std::max(window[3], p.Y + p.H);
        }
        return RenderPage(page, Dpi, window, raster, output);
    }
};

// How far the point (dx, dy) from a pad's centre lies inside its copper (negative outside).
double Inside(const TPagePad& p, double dx, double dy) {
    if (!p.Round) return std::min(p.W / 2 - std::abs(dx), p.H / 2 - std::abs(dy));
    const double r = std::min(p.W, p.H) / 2;
    const double ex = std::max(std::abs(dx) - (p.W / 2 - r), 0.0);
    const double ey = std::max(std::abs(dy) - (p.H / 2 - r), 0.0);
    return r - std::hypot(ex, ey);
}

// The white pixels more than a pixel and a half inside a pad's edge: their count, the
// centre they share (from the pad's) and the distance of the farthest.
struct TWhite {
    int Count = 0;
    double CentreX = 0, CentreY = 0, Reach = 0;
};

TWhite WhiteOf(const TPageRaster& raster, const TPagePad& p) {
    const double px = raster.PixelMicrons;
    TWhite w;
    const int c0 = std::max(int((p.X - p.W / 2 - raster.X0) / px), 0);
    const int c1 = std::min(int((p.X + p.W / 2 - raster.X0) / px) + 1, raster.Columns - 1);
    const int r0 = std::max(raster.Rows - 1 - int((p.Y + p.H / 2 - raster.Y0) / px), 0);
    const int r1 =
        std::min(raster.Rows - 1 - int((p.Y - p.H / 2 - raster.Y0) / px) + 1, raster.Rows - 1);
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const double dx = raster.X(col) - p.X, dy = raster.Y(row) - p.Y;
            if (Inside(p, dx, dy) < 1.5 * px || raster.Inked(col, row)) continue;
            ++w.Count;
            w.CentreX += dx;
            w.CentreY += dy;
            w.Reach = std::max(w.Reach, std::hypot(dx, dy));
        }
    if (w.Count > 0) {
        w.CentreX /= w.Count;
        w.CentreY /= w.Count;
    }
    return w;
}

// Every pad without a hole inked whole; every drilled pad's mark at its centre, leaving the
// ring, and, where no other pad lies near (Apart), drawn as the driver's rule draws it.
void CheckPage(const TPageRaster& raster, const std::vector<TPagePad>& pads, int32_t holeDiameter,
               bool apart) {
    const double px = raster.PixelMicrons, mark = std::abs(holeDiameter);
    int marked = 0;
    for (const TPagePad& p : pads) {
        SCOPED_TRACE(testing::Message() << (p.Round ? "round " : "rectangle ") << p.W << " x "
                                        << p.H << " at " << p.X << ", " << p.Y);
        const TWhite w = WhiteOf(raster, p);
        if (!p.Drilled) {
            EXPECT_EQ(w.Count, 0) << "white pixels on a pad without a hole";
            continue;
        }
        const double narrow = std::min(p.W, p.H);
        const bool ownMark =
            (holeDiameter < 0 || (p.Round && p.W == p.H)) && narrow - mark >= 2 * MinRing;
        const bool hostMark = p.MarkDot > 0 && p.MarkDot - mark >= 2 * MinRing;
        if (apart && p.MarkDot == 0) {
            EXPECT_EQ(w.Count > 0, ownMark);
        }
        if (apart && hostMark) {
            EXPECT_GT(w.Count, 0);
        }
        if (w.Count == 0) continue;
        ++marked;
        EXPECT_NEAR(w.CentreX, 0, px);
        EXPECT_NEAR(w.CentreY, 0, px);
        EXPECT_GE(narrow / 2 - w.Reach, MinRing - px) << "ring left";
    }
    if (holeDiameter == 300) {
        EXPECT_GT(marked, 0);
    }
}

TEST_F(HoleMarkPixelsTest, OnlyDrilledPadsAreMarkedAndEachKeepsARing) {
    if (!ToolInstalled("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    ASSERT_TRUE(ArtworkEquipment.IsLoaded());
    for (const bool holeInPads : {false, true})
        for (const int32_t holeDiameter : {300, -300, 2000}) {
            SCOPED_TRACE(testing::Message() << "Hole Diameter " << holeDiameter << ", Hole in Pads "
                                            << (holeInPads ? "on" : "off"));
            std::vector<TPagePad> pads;
            TPageRaster raster;
            std::string output;
            ASSERT_TRUE(RenderFixture(holeDiameter, holeInPads, pads, raster, output)) << output;
            ASSERT_EQ(pads.size(), std::size(FixturePads));
            CheckPage(raster, pads, holeDiameter, true);
        }
}

// A page of both sides, not mirrored against each other: a drilled pad of side B lies over
// each surface-mount pad of side A, a little off its centre. Its mark would void that pad.
TEST_F(HoleMarkPixelsTest, OneSidesHolesLeaveTheOtherSidesPadsWhole) {
    if (!ToolInstalled("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    ASSERT_TRUE(ArtworkEquipment.IsLoaded());
    TArtworkEquipment& eq = ArtworkEquipment;
    eq.SideAMirroring = eq.SideBMirroring = 0;
    eq.LayerSides[14] = 2;
    eq.LayerExtensions[14] = ".PS";
    for (std::size_t i = 0; i < std::size(FixturePads); ++i)
        if (FixturePads[i].Hole == 0)
            AddPad({psRound, 60, 60, 32}, 14, int32_t(i % Columns) * Pitch + 205,
                   int32_t(i / Columns) * Pitch + 200);
    for (const int32_t holeDiameter : {300, -300, 2000}) {
        SCOPED_TRACE(testing::Message() << "Hole Diameter " << holeDiameter);
        std::vector<TPagePad> pads;
        TPageRaster raster;
        std::string output;
        ASSERT_TRUE(RenderFixture(holeDiameter, false, pads, raster, output)) << output;
        CheckPage(raster, pads, holeDiameter, false);
    }
}

} // namespace
} // namespace pcb::test
