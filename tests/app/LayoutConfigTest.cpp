// The real program's configuration: read in its current folder at start and written back
// there at its end, the old file kept as the backup; a file of another kind is left alone.
#include "tests/app/LayoutRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace pcb::test {
namespace {

const std::string Header{"Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39};

int32_t IntAt(const std::string& file, std::size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(file[offset + std::size_t(i)]);
    return int32_t(v);
}

std::string TextAt(const std::string& file, std::size_t offset) {
    return file.substr(offset + 1, uint8_t(file[offset]));
}

TEST(LayoutConfig, AHeaderOnlyFileIsWrittenWholeWithTheDefaultsAtTheEnd) {
    TempDir dir;
    WriteFile(dir / "Layout.Cnf", Header);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(run.Started()) << LayoutProgram;
    ASSERT_EQ(run.Close(), 0);

    const std::string file = ReadFile(dir / "Layout.Cnf");
    ASSERT_EQ(file.size(), 34763u);
    EXPECT_EQ(file.substr(0, 39), Header);
    EXPECT_EQ(IntAt(file, 39), 150);  // the pad contours' scale
    EXPECT_EQ(IntAt(file, 243), 14);  // preferred scales
    EXPECT_EQ(IntAt(file, 568), 2);   // detection range
    EXPECT_EQ(file[577], 1);          // snap to elements on the default layer
    EXPECT_EQ(IntAt(file, 9150), 50); // undo buffers
    EXPECT_EQ(IntAt(file, 9155), 50); // cursor grid
    EXPECT_EQ(TextAt(file, 5310), ExampleBoard);
    EXPECT_EQ(IntAt(file, 9159), 1); // the library beside the program
    EXPECT_EQ(ReadFile(dir / "Layout.Cn$"), Header);
}

TEST(LayoutConfig, AFileOfAnotherKindIsLeftAsItWas) {
    TempDir dir;
    const std::string other =
        "Layout Configuration (Ver. 4.30 P97)\r\n\x1A" + std::string(900, 'x');
    WriteFile(dir / "Layout.Cnf", other);
    TLayoutRun run(dir, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(run.Started());
    // The error panel waits for a key; the end request answers it.
    SleepMs(300);
    ASSERT_EQ(run.Close(), 0);
    EXPECT_EQ(ReadFile(dir / "Layout.Cnf"), other);
    EXPECT_FALSE(std::filesystem::exists(dir / "Layout.Cn$"));
}

} // namespace
} // namespace pcb::test
