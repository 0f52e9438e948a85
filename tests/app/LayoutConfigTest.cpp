// The real program's configuration: read in its current folder at start and written back
// there at its end, the old file kept as the backup; a file of another kind is left alone.
#include "tests/app/ConfigBytes.h"
#include "tests/app/LayoutRun.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

TEST(LayoutConfig, AHeaderOnlyFileIsWrittenWholeWithTheDefaultsAtTheEnd) {
    TempDir dir;
    WriteFile(dir / "Layout.Cnf", ConfigHeader);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(run.Started()) << LayoutProgram;
    ASSERT_EQ(run.Close(), 0);

    ExpectDefaultsWrittenAfter(ReadFile(dir / "Layout.Cnf"), ExampleBoard);
    EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), ConfigHeader);
}

TEST(LayoutConfig, AFileOfAnotherKindIsLeftAsItWas) {
    TempDir dir;
    const std::string other =
        "Layout Configuration (Ver. 4.30 P97)\r\n\x1A" + std::string(900, 'x');
    WriteFile(dir / "Layout.Cnf", other);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(run.Started());
    // The error panel waits for a key; the end request answers it.
    ASSERT_EQ(run.Close(), 0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), other);
    EXPECT_FALSE(std::filesystem::exists(dir / "Layout.Cn$"));
}

} // namespace
} // namespace pcb::test
