// The real program offscreen on the example board, driven by its start-up macro: cursor
// steps that walk out of the view and pan it, a key it does not know yet, then a pause
// before it is asked to end. Its back buffer is compared with a golden image;
// PCB_UPDATE_GOLDEN=1 rewrites the image.
#include "tests/app/LayoutRun.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

std::string Repeat(const std::string& key, int count) {
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += key;
    return keys;
}

TEST(LayoutOffscreen, CursorStepsOnTheExampleBoardGiveTheGoldenBackBuffer) {
    TempDir dir;
    const std::string keys = Repeat("<RArr>", 30) + "x" + Repeat("<DArr>", 3) + "<PgUp>";
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen", "PCB_STARTUP_KEYS=" + keys});
    ASSERT_TRUE(run.Started()) << LayoutProgram;
    SleepMs(300);
    ASSERT_EQ(run.Close(), 0);

    const QImage shown = run.BackBuffer();
    ASSERT_EQ(shown.size(), QSize(800, 600));
    ExpectGoldenImage(shown, "indicator_steps");
}

TEST(LayoutOffscreen, TheStartUpKeysChangeWhatTheProgramShows) {
    TempDir dir;
    TLayoutRun plain(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(plain.Started());
    ASSERT_EQ(plain.Close(), 0);
    const QImage first = plain.BackBuffer();

    TLayoutRun stepped(dir,
                       {"QT_QPA_PLATFORM=offscreen", "PCB_STARTUP_KEYS=" + Repeat("<RArr>", 18)});
    ASSERT_TRUE(stepped.Started());
    ASSERT_EQ(stepped.Close(), 0);
    EXPECT_NE(first, stepped.BackBuffer());
}

} // namespace
} // namespace pcb::test
