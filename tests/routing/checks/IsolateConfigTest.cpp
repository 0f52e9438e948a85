// The isolation check's choices in the configuration file.
#include "routing/checks/IsolateMenu.h"
#include "tests/support/shell/ConfigFixture.h"

namespace pcb::test {
namespace {

using IsolateConfigTest = ConfigTest;

TEST_F(IsolateConfigTest, TheChoicesLieInTheirBlocksAndAreReadBack) {
    BindIsolateConfigBlocks();
    CheckMode = cmMarkedOnly;
    TextToText = 0;
    const std::string file = Written();
    EXPECT_EQ(Block(file, cbIsolationMode), "\x02");
    // The length is given because the value is a zero byte: the literal "\0" would become an empty
    // string.
    EXPECT_EQ(Block(file, cbIsolationTextToText), std::string(1, '\0'));

    // Both choices are moved off the written values, so the last two expectations hold only if
    // ReadAtStart takes them from the file.
    CheckMode = cmTwoParts;
    TextToText = 1;
    ReadAtStart(file);
    EXPECT_EQ(CheckMode, cmMarkedOnly);
    EXPECT_EQ(TextToText, 0);
}

} // namespace
} // namespace pcb::test
