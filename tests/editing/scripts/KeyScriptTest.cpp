// Every keystroke script of this folder, each from its fixture board to its expected board.
#include "tests/support/KeyScript.h"
#include "tests/support/TestFiles.h"
#include "tests/support/editing/EditorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pcb::test {
namespace {

// The parameter is the path of one script, so each script runs on its own editor fixture and
// passes or fails by itself.
class KeyScriptTest : public EditorTest,
                      public ::testing::WithParamInterface<std::filesystem::path> {};

TEST_P(KeyScriptTest, EndsAsItsExpectedBoard) {
    // Nothing is asserted in this body, so what a failing script reports has to come from Run.
    TKeyScriptRun(app, screen, board).Run(ReadKeyScript(GetParam()));
}

TEST(KeyScriptFile, ReadsInputsAndExpectationsAndNamesItsFaultsByLine) {
    TempDir dir;
    const std::string file = dir / "t.keys";
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the reader opens it.
    std::ofstream(file) << "# a comment\n"
                           "board other.PCB\n"
                           "keys <Space> e<Shift-Enter>\n"
                           "at 100 -20\n"
                           "expect mode 7\n"
                           "expect bells badkey info\n"
                           "expect message Pin 3 already exists\n"
                           "keys <Nope>\n"
                           "expect bells loud\n"
                           "at 5\n"
                           "press x\n"
                           "expect links 2\n"
                           "expect violations many\n"
                           "claim page.html\n";
    const TKeyScript script = ReadKeyScript(file);
    EXPECT_EQ(script.Board, std::filesystem::path(dir.Path()) / "other.PCB");
    EXPECT_EQ(script.Expected, std::filesystem::path(dir.Path()) / "t.expected.PCB");
    // Stops the test before the indexes 0 to 6 below could run past the end: three keys, one
    // pointer move and three expectations make seven steps.
    ASSERT_GE(script.Steps.size(), 7u);
    EXPECT_EQ(script.Steps[0].Key, 32);
    EXPECT_EQ(script.Steps[1].Key, 'e');
    EXPECT_EQ(script.Steps[2].Key, 0x10D);
    EXPECT_EQ(script.Steps[2].Line, 3);
    EXPECT_EQ(script.Steps[3].Kind, TScriptStep::PointerInput);
    EXPECT_EQ(script.Steps[3].Y, -20);
    EXPECT_EQ(script.Steps[4].Mode, 7);
    EXPECT_EQ(script.Steps[5].Bells,
              (std::vector<TBeepKind>{TBeepKind::Simple, TBeepKind::Information}));
    EXPECT_EQ(script.Steps[6].Text, "Pin 3 already exists");
    const TScriptStep& links = script.Steps[script.Steps.size() - 3];
    EXPECT_EQ(links.Kind, TScriptStep::LinksExpected);
    EXPECT_EQ(links.Mode, 2);
    EXPECT_EQ(script.Errors,
              (std::vector<std::string>{
                  "line 8: no key is called <Nope>", "line 9: no bell is called loud",
                  "line 10: at needs X and Y", "line 11: no line starts with press",
                  "line 13: violations needs a count", "line 14: claim needs a page and a text"}));
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeyScriptTest,
                         ::testing::ValuesIn(FindKeyScripts(PCB_TEST_DATA_DIR)),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "a-b.keys" becomes "a_b". Two scripts whose stems differ only in
                             // the replaced characters would clash.
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(KeyScriptFile, AHelpPageIsReadAsItsText) {
    TempDir dir;
    const std::string page = dir / "p.html";
    std::ofstream(page) << "<html><body><h1>Keys</h1>\n<p><b>Ctrl+Tab</b> turns &amp;\n"
                           "  flips,&nbsp;<i>Esc</i>&lt;back&gt;</p></body></html>\n";
    // A run of blanks, line ends and block tags gives one space, while inline tags give none:
    // "Esc" meets "<back>" directly. The space after the last paragraph stays.
    EXPECT_EQ(HelpPageText(page), "Keys Ctrl+Tab turns & flips, Esc<back> ");
}

} // namespace
} // namespace pcb::test
