/*
 * Checks bitmap output from single spans of pixels up to whole artwork jobs. The fill tests draw
 * into a small band of the global BitMap and look at its bytes. The job tests load a driver, run
 * ArtworkGo and then either decode the PBM file it wrote or search the log of driver calls. Sizes
 * have to be in BitMap before AllocBands, and a test that runs several jobs calls ResetJob between
 * them. The last test needs no job: it covers the file extensions and the default layer settings.
 */
#include "tests/output/jobs/JobTestSupport.h"

#include "board/base/ModuleReset.h"
#include "tests/drivers/OutsideTool.h"

#include <cstdio>
#include <sstream>

namespace pcb::test {
namespace {

// One plane of 16 x 16 pixels in one band, patterns of the first plane solid.
class FillTest : public ::testing::Test {
protected:
    FillTest() {
        BitMap.PlaneCount = 1;
        BitMap.BytesPerRow = 2;
        BitMap.TotalRows = 16;
        // AllocBands works from the sizes set above, so it comes after them. EXPECT is used
        // because ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(AllocBands(1));
        ClearBand();
    }
    ~FillTest() override { ResetAllModules(); }
    // Each row as "first..last" of its set pixels, "" when none; the top row first.
    std::vector<std::string> Spans() const {
        std::vector<std::string> rows;
        // Row 0 is the lowest one, so counting down makes the result read like the picture.
        for (int32_t y = 15; y >= 0; --y) {
            // The leftmost pixel is the highest bit: pixel 0 is 0x80 of byte 0, pixel 10 is 0x20
            // of byte 1.
            const uint8_t* row = BitMap.Planes[0][std::size_t(y)];
            int first = -1, last = -1;
            for (int x = 0; x < 16; ++x)
                if (row[x / 8] & (0x80 >> (x % 8))) {
                    if (first < 0) first = x;
                    // Just the outermost pixels are kept, which is enough for convex shapes.
                    last = x;
                }
            rows.push_back(first < 0 ? "" : std::to_string(first) + ".." + std::to_string(last));
        }
        return rows;
    }
    // Builds the expected result in the order of Spans. Rows not named stay empty, and row 4, say,
    // goes to index 11.
    static std::vector<std::string> Rows(std::initializer_list<std::pair<int, std::string>> set) {
        std::vector<std::string> rows(16);
        for (const auto& [y, span] : set)
            rows[std::size_t(15 - y)] = span;
        return rows;
    }
};

TEST_F(FillTest, ConvexPolygonsByHand) {
    struct Case {
        const char* name;
        std::vector<TPoint> points;
        std::vector<std::string> rows;
    };
    // Edges belong to the shape: from 2 to 10 gives nine pixels, and the rows of both flat edges
    // are filled as well.
    const Case cases[] = {
        {"flat edges",
         {{2, 2}, {10, 2}, {10, 5}, {2, 5}},
         Rows({{5, "2..10"}, {4, "2..10"}, {3, "2..10"}, {2, "2..10"}})},
        // Row y holds 0 .. 6 - y.
        {"45-degree edge",
         {{0, 0}, {6, 0}, {0, 6}},
         Rows({{6, "0..0"},
               {5, "0..1"},
               {4, "0..2"},
               {3, "0..3"},
               {2, "0..4"},
               {1, "0..5"},
               {0, "0..6"}})},
        // OctagonPoints of 10 x 10 about (8, 8): e = f = round(1.91) = 2.
        {"octagon",
         {{6, 3}, {10, 3}, {13, 6}, {13, 10}, {10, 13}, {6, 13}, {3, 10}, {3, 6}},
         Rows({{13, "6..10"},
               {12, "5..11"},
               {11, "4..12"},
               {10, "3..13"},
               {9, "3..13"},
               {8, "3..13"},
               {7, "3..13"},
               {6, "3..13"},
               {5, "4..12"},
               {4, "5..11"},
               {3, "6..10"}})},
        // Beyond the band and the row: clipped.
        {"clipped", {{-5, 14}, {20, 14}, {20, 20}, {-5, 20}}, Rows({{15, "0..15"}, {14, "0..15"}})},
    };
    for (const Case& c : cases) {
        // The cases share one band, so the pixels of the case before must go first.
        ClearBand();
        FillConvex(c.points, fmDraw);
        EXPECT_EQ(Spans(), c.rows) << c.name;
    }
}

TEST_F(FillTest, PatternsAndErasing) {
    // Pattern 9 sets no pixel, which is how a plane is left out of a drawing.
    BitMap.Patterns = {9, 9, 9, 9};
    FillSpan(0, 15, 4, fmDraw);
    EXPECT_EQ(Spans(), Rows({}));
    BitMap.Patterns = {2, 9, 9, 9}; // 55 AA 55 AA
    FillSpan(0, 15, 4, fmDraw);
    FillSpan(0, 15, 5, fmDraw);
    // The pattern depends on the row number: row 4 gets 55 and row 5 gets AA, so neighbouring rows
    // are offset by one pixel.
    EXPECT_EQ(BitMap.Planes[0][4][0], 0x55);
    EXPECT_EQ(BitMap.Planes[0][5][1], 0xAA);
    BitMap.Patterns = {0, 9, 9, 9};
    FillSpan(3, 12, 6, fmDraw);
    // Erasing 5 to 9 out of 3 to 12 leaves 3, 4 and 10 to 12, across the byte boundary at pixel 8.
    FillSpan(5, 9, 6, fmErase);
    EXPECT_EQ(BitMap.Planes[0][6][0], 0x18); // pixels 3, 4
    EXPECT_EQ(BitMap.Planes[0][6][1], 0x38); // pixels 10, 11, 12
    EXPECT_EQ(MulDivRound(5, 1, 2), 3);
    // Halves are rounded away from zero: 2.5 gives 3, -2.5 gives -3, and 21 / -2 = -10.5 gives
    // -11. A divisor of 0 gives 0 instead of a trap.
    EXPECT_EQ(MulDivRound(-5, 1, 2), -3);
    EXPECT_EQ(MulDivRound(7, 3, -2), -11);
    EXPECT_EQ(MulDivRound(7, 3, 0), 0);
}

TEST_F(FillTest, BandsShortOfOneGranuleEndTheJob) {
    // Drops the fixture's 16 x 16 band before other sizes are set.
    BitMap.Reset();
    BitMap.PlaneCount = 4;
    BitMap.BytesPerRow = 100;
    BitMap.TotalRows = 5008;
    EXPECT_TRUE(AllocBands(8));
    // One row takes 4 planes x 100 bytes = 400 bytes. The plot has 5008 rows, but a band stops at
    // 2048.
    EXPECT_EQ(BitMap.RowsPerBand, 2048);
    // Room for 7 rows, one less than the granule of 8, so no band can be made.
    BitMap.MemoryLimit = std::size_t(7) * 400;
    EXPECT_FALSE(AllocBands(8));
    // Room for 13 rows, which is cut down to the next multiple of 8.
    BitMap.MemoryLimit = std::size_t(13) * 400;
    EXPECT_TRUE(AllocBands(8));
    EXPECT_EQ(BitMap.RowsPerBand, 8);
}

// PBM images: width, height and the rows of each plane.
struct TPbm {
    int Width = 0, Height = 0;
    std::vector<std::string> Planes;
    bool Pixel(std::size_t plane, int x, int y) const {
        // Rows are padded to whole bytes: a width of 17 takes (17 + 7) / 8 = 3 bytes.
        const std::size_t bytes = std::size_t(Width + 7) / 8;
        return uint8_t(Planes[plane][std::size_t(y) * bytes + std::size_t(x / 8)]) &
               (0x80 >> (x % 8));
    }
    // Counts bits over whole bytes, padding at the row ends included, so it serves to tell many
    // pixels from none.
    int Count(std::size_t plane) const {
        int n = 0;
        for (unsigned char c : Planes[plane])
            n += __builtin_popcount(c);
        return n;
    }
};

// A raw PBM file may hold several images in a row, each with its own header. Each image becomes
// one plane here, and reading stops where no header follows.
TPbm ReadPbm(const std::string& bytes) {
    TPbm pbm;
    std::size_t at = 0;
    while (at < bytes.size()) {
        int w = 0, h = 0, used = 0;
        if (std::sscanf(bytes.c_str() + at, "P4\n%d %d\n%n", &w, &h, &used) != 2) break;
        at += std::size_t(used);
        const std::size_t size = std::size_t(h) * std::size_t((w + 7) / 8);
        // The size is kept once for all planes, so the images of a file are expected to be equally
        // large.
        pbm.Width = w;
        pbm.Height = h;
        pbm.Planes.push_back(bytes.substr(at, size));
        at += size;
    }
    return pbm;
}

class BitmapJobTest : public JobTest {
protected:
    BitmapJobTest() {
        DefineJobFixture(store);
        // A thick line over the drilled pad at (500, 100), drawn before the pad.
        LineTypes[3][9] = 40;
        store.AddLine(450, 100, 550, 100, 3, 9);
    }
    // Runs one artwork job for layer 9 alone and returns the decoded file. The settings are made
    // after Load and before ArtworkGo, which uses them.
    TPbm Run(const std::string& driver) {
        Load(ArtworkEquipment, driver);
        ArtworkEquipment.LayerSides.fill(0);
        ArtworkEquipment.LayerSides[9] = 1;
        ArtworkEquipment.LayerExtensions[9] = ".pbm";
        ArtworkEquipment.SideAOffsetX = ArtworkEquipment.SideAOffsetY = 0;
        // A test may run two jobs with the same file name. Without this the image of the first
        // could be taken for that of the second.
        std::filesystem::remove(dir / "board.pbm");
        ArtworkGo();
        EXPECT_TRUE(errors.shown.empty()) << (errors.shown.empty() ? "" : ErrorTexts().front());
        return ReadPbm(ReadFile(dir / "board.pbm"));
    }
    // The pixel of a board point in the image (top row first).
    std::pair<int, int> PixelOf(int32_t x, int32_t y) const {
        int32_t px, py;
        // Uses the transformation of the last job, so call it after Run and before the settings
        // change again.
        ArtworkEquipment.TransformPoint(x, y, px, py);
        return {px, py};
    }
};

TEST_F(BitmapJobTest, PlanesPatternsAndHoles) {
    const TPbm pbm = Run("PbmFour");
    ASSERT_EQ(pbm.Planes.size(), 4u);
    EXPECT_GT(pbm.Count(0), 1000);
    // The drawing goes to the first plane; the other three are written too but stay empty.
    for (std::size_t p = 1; p < 4; ++p)
        EXPECT_EQ(pbm.Count(p), 0) << p;
    // The hole is white through the line drawn before the pad; the line's copper beside it.
    const auto [hx, hy] = PixelOf(500, 100);
    EXPECT_FALSE(pbm.Pixel(0, hx, hy));
    // 470 lies on the line from 450 to 550 but outside the hole at 500.
    const auto [lx, ly] = PixelOf(470, 100);
    EXPECT_TRUE(pbm.Pixel(0, lx, ly));
    // Line type 2 is 0 wide on this layer: its line at y 300 leaves no pixel.
    const auto [zx, zy] = PixelOf(200, 300);
    EXPECT_FALSE(pbm.Pixel(0, zx, zy));
    // One plane without colours.
    ResetJob();
    EXPECT_EQ(Run("PbmOne").Planes.size(), 1u);
}

TEST_F(BitmapJobTest, MirroringTurnsTheImageUpsideDown) {
    const TPbm plain = Run("PbmOne");
    // Taken before ResetJob and the new mirroring, while the equipment still maps points as it did
    // for the first image.
    const auto [x, y] = PixelOf(470, 100);
    ResetJob();
    // Set before Run, so the test relies on Load leaving the mirroring as it is.
    ArtworkEquipment.Mirroring = 0;
    ArtworkEquipment.SideAMirroring = 0;
    const TPbm flat = Run("PbmOne");
    const auto [fx, fy] = PixelOf(470, 100);
    EXPECT_EQ(plain.Height, flat.Height);
    EXPECT_TRUE(flat.Pixel(0, fx, fy));
    // Without mirroring the board's top is the first row: a point low on the board is low.
    EXPECT_GT(fy, flat.Height / 2);
    EXPECT_LT(y, plain.Height / 2);
    (void)x;
}

TEST_F(BitmapJobTest, NetpbmReadsEveryImage) {
    // Without the outside tool there is nothing to compare with, so the test is skipped and does
    // not fail.
    if (!ToolInstalled("pnmfile")) GTEST_SKIP() << "netpbm (pnmfile) is not installed";
    for (const char* driver : {"PbmOne", "PbmFour"}) {
        ResetJob();
        Run(driver);
        // Without -allimages pnmfile would look at the first image only, and PbmFour writes four.
        const TToolRun run = RunTool({"pnmfile", "-allimages", dir / "board.pbm"});
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find("PBM raw"), std::string::npos) << run.Output;
    }
}

TEST_F(BitmapJobTest, ThreeBandsOfATallPlot) {
    // 2000 board units of 2.5 pixels with the margins: OutYMax 5000.
    store.Clear();
    store.AddLine(80, 80, 80, 1920, 1, 9);
    Load(ArtworkEquipment, "RecBitmap");
    ArtworkEquipment.LayerSides.fill(0);
    ArtworkEquipment.LayerSides[9] = 1;
    ArtworkEquipment.SideAOffsetX = ArtworkEquipment.SideAOffsetY = 0;
    TDriverLog log(PluginPath("RecBitmap"));
    ArtworkGo();
    ASSERT_EQ(ArtworkEquipment.OutYMax, 5000);
    // Rows 0 to 5000 are 5001 rows, rounded up to a multiple of 8.
    EXPECT_EQ(BitMap.TotalRows, 5008);
    const std::string calls = log.Take();
    EXPECT_NE(calls.find("OpenEquip 0 0 " + std::to_string(ArtworkEquipment.OutXMax) + " 5000\n"),
              std::string::npos)
        << calls;
    int bands = 0;
    std::istringstream in(calls);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("OutputBitmap", 0) == 0) {
            ++bands;
            // The 2048 is expected in the call for the last band too, although just 912 rows are
            // left for it.
            EXPECT_NE(line.find(" 2048 4"), std::string::npos) << line;
        }
    // 5008 rows make two bands of 2048 and one for the remaining 912.
    EXPECT_EQ(bands, 3);
    // The text is 11 characters long with its line end, so this compares the very end of the log:
    // closing is the last call.
    EXPECT_EQ(calls.substr(calls.size() - 11), "CloseEquip\n");
}

} // namespace
} // namespace pcb::test

namespace pcb::test {
namespace {

TEST_F(BitmapJobTest, TooLittleMemoryForOneBandEndsTheJob) {
    Load(ArtworkEquipment, "RecBitmap");
    ArtworkEquipment.LayerSides.fill(0);
    ArtworkEquipment.LayerSides[9] = 1;
    // Far less than one granule of rows needs, so AllocBands fails inside the job.
    BitMap.MemoryLimit = 100;
    TDriverLog log(PluginPath("RecBitmap"));
    ArtworkGo();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text, "Not enough memory for the bitmap");
    const std::string calls = log.Take();
    EXPECT_EQ(calls.find("OutputBitmap"), std::string::npos) << calls;
    // The driver was opened before the failure and must still be closed, though it got no bitmap.
    EXPECT_NE(calls.find("CloseEquip"), std::string::npos) << calls;
    // A failed job must not end with the message that reports success.
    EXPECT_NE(panel.Log.back(), "message 2 Target file(s) written.");
}

TEST(LayerSettings, ExtensionsOfEightExtensionChars) {
    struct Case {
        const char* value;
        bool taken;
        const char* result;
    };
    // Up to eight characters are taken and letters become capitals, so .gbr is stored as .GBR.
    // Nine characters, a blank or a slash are refused, while an empty value is accepted and clears
    // the extension.
    const Case cases[] = {
        {".gbr", true, ".GBR"},         {"PRN", true, "PRN"},
        {".L12", true, ".L12"},         {"!#$%&'()", true, "!#$%&'()"},
        {"*-.:;?@[", true, "*-.:;?@["}, {"\\]^_`{}~", true, "\\]^_`{}~"},
        {"123456789", false, "old"},    {"A B", false, "old"},
        {"a/b", false, "old"},          {"", true, ""},
    };
    for (const Case& c : cases) {
        // Starting from a known text shows that a refused value leaves the extension untouched.
        std::string ext = "old";
        EXPECT_EQ(SetExtension(ext, c.value), c.taken) << c.value;
        EXPECT_EQ(ext, c.result) << c.value;
    }
    // There is no fixture here, so the global equipment is reset by hand before its defaults are
    // read.
    ArtworkEquipment.Reset();
    EXPECT_EQ(ArtworkEquipment.LayerSides[9], 1);
    // The value is the board side a layer is output with: 9 goes with side 1, 14 with side 2, and
    // 0 with neither.
    EXPECT_EQ(ArtworkEquipment.LayerSides[14], 2);
    EXPECT_EQ(ArtworkEquipment.LayerSides[0], 0);
    // The first plane is solid and the other three draw nothing.
    EXPECT_EQ(ArtworkEquipment.LayerPatterns[3], (std::array<uint8_t, 4>{0, 9, 9, 9}));
    EXPECT_EQ(ArtworkEquipment.LayerExtensions[3], ".L3");
}

} // namespace
} // namespace pcb::test
