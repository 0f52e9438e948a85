// Raw printer jobs through a private scheduler: the target "PRN" of both kinds of driver.
#include "tests/output/jobs/JobTestSupport.h"

#include "tests/support/output/PrivateCups.h"

namespace pcb::test {
namespace {

class SpoolerTest : public JobTest {
protected:
    void SetUp() override {
        std::string why;
        if (!cups.Start(why)) GTEST_SKIP() << "no private print scheduler: " << why;
        ASSERT_TRUE(cups.AddRawQueue("raw", out)) << cups.LastOutput;
        // A small plot: the job's bytes are compared whole.
        DefineJobFixture(store);
        store.Clear();
        store.AddLine(100, 100, 300, 200, 1, 14);
    }
    // A bitmap target on side B named "PRN".
    void PrintSideB() {
        Load(ArtworkEquipment, "PbmOne");
        ArtworkEquipment.LayerSides.fill(0);
        ArtworkEquipment.LayerSides[14] = 2;
        ArtworkEquipment.LayerExtensions[14] = "PRN";
        ArtworkGo();
    }

    TPrivateCups cups;
    std::string out;
};

TEST_F(SpoolerTest, ARawJobArrivesByteForByteWithItsTitle) {
    PrintSideB();
    ASSERT_TRUE(errors.shown.empty()) << ErrorTexts().front();
    EXPECT_EQ(panel.Log.back(), "message 2 Target file(s) written.");
    // The same job into a file.
    ResetJob();
    ArtworkEquipment.LayerSides.fill(0);
    Load(ArtworkEquipment, "PbmOne");
    ArtworkEquipment.LayerSides[14] = 2;
    ArtworkEquipment.LayerExtensions[14] = ".pbm";
    ArtworkGo();
    const std::string expected = ReadFile(dir / "board.pbm");
    ASSERT_FALSE(expected.empty());
    // The scheduler finishes the job on its own time.
    std::vector<TPrivateCups::TJob> jobs;
    for (int i = 0; i < 400 && (jobs.empty() || !jobs[0].Completed); ++i) {
        usleep(25000);
        jobs = cups.Jobs("raw");
    }
    ASSERT_EQ(jobs.size(), 1u) << cups.ErrorLog();
    EXPECT_TRUE(jobs[0].Completed);
    EXPECT_EQ(jobs[0].Title, "board [Side B]");
    const std::string printed = cups.Document(jobs[0].Id);
    EXPECT_TRUE(printed == expected) << printed.size() << " of " << expected.size() << " bytes\n"
                                     << cups.ErrorLog();
}

TEST_F(SpoolerTest, AStoppedQueueGivesTheError) {
    ASSERT_TRUE(cups.Stop("raw")) << cups.LastOutput;
    PrintSideB();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].help, 686);
    EXPECT_NE(errors.shown[0].text.find("stopped"), std::string::npos) << errors.shown[0].text;
    EXPECT_NE(panel.Log.back(), "message 2 Target file(s) written.");
}

} // namespace
} // namespace pcb::test
