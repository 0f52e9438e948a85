// Broken files: one located message each, what was read before the error kept in a
// consistent store, and the board renamed so that Save cannot overwrite the file.
#include "BoardFileTestSupport.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb::test {
namespace {

// Feeds damaged, empty or oversized board files to the reader and checks what is left behind.
// Input goes in as bytes through LoadBytes or as a file through Load. The results are read from
// three places: the messages gathered in panel.shown, the name now in BoardFile, and the store
// that was read into. Many tests run a table of cases over the one board of the fixture, so each
// case empties panel.shown before it loads. Tests about copies put those files beside the board
// before the load, because the message of the failed read is where they are named.
class BrokenFileTest : public BoardFileTest {
protected:
    TCompList board{TestCapacity, TestComponents};
};

const std::string GoodComponent = "  ((\"R1\" 100 100 10) (\"1k\" 100 200) (\"0805\")\r\n"
                                  "    Pins ((1 100 50 4) (2 200 50)))\r\n";

// The message is the bare text without the file and line in front of it. The line counts from 1
// within the body.
struct TBrokenCase {
    const char* what;
    std::string body;
    std::string message;
    int line;
};

TEST_F(BrokenFileTest, EachGivesOneMessageWithItsLine) {
    const TBrokenCase cases[] = {
        {"duplicate name",
         "Components (\r\n" + GoodComponent + "  ((\"R1\" 300 300) (\"\") (\"\")))",
         "Duplicate component name R1", 4},
        {"redefined pin",
         "Components (\r\n  ((\"U1\" 100 100 10) (\"\") (\"\")\r\n    Pins ((5 10 10)\r\n"
         "      (5 20 20))))",
         "Pin 5 redefined", 4},
        {"32-character name",
         "Components (\r\n  ((\"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\" 100 100) (\"\") (\"\")))",
         "Component name too long", 2},
        {"empty name", "Components (\r\n  ((\"\" 100 100) (\"\") (\"\")))",
         "Improper component name syntax", 2},
        {"coordinate out of range", "Layout (Pads (\r\n  (100 100)\r\n  (32001 100)))",
         "Value out of range", 3},
        {"pad type out of range", "Layout (Pads ((100 100 512)))", "Value out of range", 1},
        {"layer out of range", "Layout (Lines ((0 0 100 0 4 24)))", "Value out of range", 1},
        {"shape out of range", "Dimensions (0 Pads ((7 (9 5 40) 0)))", "Value out of range", 1},
        {"unknown component in the netlist",
         "Components (\r\n" + GoodComponent + ")\r\nNetlist ((\"R1\" 1\r\n  \"X9\" 1))",
         "Component X9 not found", 6},
        {"pin the component lacks",
         "Components (\r\n" + GoodComponent + ")\r\nNetlist ((\"R1\" 1 \"R1\" 3))",
         "Improper pin number (R1/3)", 5},
        {"unknown keyword", "Layout (Wires ())", "Unknown keyword", 1},
        {"section not allowed", "Pins ()", "Keyword not allowed here", 1},
        {"cut short", "Layout (Lines ((0 0 100 0)", "Left bracket \"(\" expected", 1},
        {"line too long in a list", "Layout (Pads (\r\n" + std::string(300, ' ') + "(1 1)))",
         "Left bracket \"(\" expected", 2},
        {"line too long between sections", "Layout ()\r\n" + std::string(300, ' '), "Line too long",
         2},
    };
    for (const TBrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the messages of the earlier cases would still be counted, and the check for
        // exactly one would fail from the second case on.
        panel.shown.clear();
        EXPECT_FALSE(LoadBytes(board, c.body, "B.PCB"));
        // An ASSERT, since the lines below index the first message and must not run when there is
        // none.
        ASSERT_EQ(panel.shown.size(), 1u) << ::testing::PrintToString(Messages());
        EXPECT_EQ(panel.shown[0].text, "File " + dir / "B.PCB" + ",\r\n Line " +
                                           std::to_string(c.line) + ": " + c.message);
        EXPECT_EQ(panel.shown[0].help, SyntaxErrorHelp);
        // The loaded name is given afresh as B.PCB in each case, so the ending is added once and
        // does not pile up.
        EXPECT_EQ(BoardFile.Name, dir / "B-Err.PCB");
        // A failed read still has to leave a store whose links agree, whatever point it stopped
        // at.
        EXPECT_CONSISTENT(board);
    }
}

// A binary file has no lines, so the message names the file alone. Comparing the whole list also
// proves that no second message follows.
TEST_F(BrokenFileTest, ABinaryFileCutShortIsReportedOnceAsAFileError) {
    EXPECT_FALSE(
        LoadBytes(board, std::string(BoardSignature) + "\xE1\xFD\xE6\xFD\xFD\xD1\xD2", "B.PCB"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Unexpected end of file " + dir / "B.PCB"});
    EXPECT_EQ(BoardFile.Name, dir / "B-Err.PCB");
}

// A save that rewrites a board in place keeps a complete copy beside it until the rewrite
// is complete, and the board starts with a zero byte until then: the read of what a kill
// left names the copy, else the backup, after the message of the error.
TEST_F(BrokenFileTest, ABrokenBoardsMessageNamesACompleteCopyBesideIt) {
    const std::string binaryCut = std::string(BoardSignature) + "\xE1\xFD\xE6\xFD\xFD\xD1\xD2";
    // The zero byte is added as a string of its own because a literal that began with it would end
    // there when turned into a std::string. It stands where the S of Setup was.
    const std::string inPlaceCut = std::string(1, '\0') + "etup (\r\n  (4 40";
    const std::string cutMessage = "Unexpected end of file " + dir / "B.PCB",
                      zeroMessage = "File " + dir / "B.PCB" + ",\r\n Line 1: Keyword expected";
    const std::string note = "\r\n Complete copy of the previous version: ";
    // The copies are file names within the test folder, written before the load and removed after
    // it. The message is the complete text, with the note when a copy should be named.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> copies;
        std::string message;
    };
    const Case cases[] = {
        {"a binary board cut short, the rewrite's copy",
         binaryCut,
         {".B.PCB.intact~"},
         cutMessage + note + dir / ".B.PCB.intact~"},
        {"a board rewritten up to its first byte, the backup",
         inPlaceCut,
         {"B.PC$"},
         zeroMessage + note + dir / "B.PC$"},
        {"the rewrite's copy before the backup",
         inPlaceCut,
         {"B.PC$", ".B.PCB.intact~"},
         zeroMessage + note + dir / ".B.PCB.intact~"},
        {"no copy", inPlaceCut, {}, zeroMessage},
        {"another board's copy", inPlaceCut, {".A.PCB.intact~", "A.PC$"}, zeroMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copies must lie in the folder before the load, as the failing read looks for them.
        for (const std::string& copy : c.copies)
            WriteFile(dir / copy, "Layout ()");
        panel.shown.clear();
        EXPECT_FALSE(LoadBytes(board, c.bytes, "B.PCB"));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(BoardFile.Name, dir / "B-Err.PCB");
        // A copy left here would be found by the next case; "no copy" runs right after a case that
        // wrote two.
        for (const std::string& copy : c.copies)
            std::remove((dir / copy).c_str());
    }
    // A board that reads names nothing.
    WriteFile(dir / "B.PC$", "Layout ()");
    panel.shown.clear();
    // The backup exists this time, so the empty panel shows that only a failed read speaks of it.
    EXPECT_TRUE(LoadBytes(board, "Layout ()", "B.PCB"));
    EXPECT_TRUE(panel.shown.empty());
}

const std::string CopyNote = "\r\n Complete copy of the previous version: ";
// What a rewrite in place that was killed after its first byte leaves.
const std::string InPlaceCut = std::string(1, '\0') + "etup (\r\n  (4 40";

// Dates a file back so that the order of two copies is certain without waiting between the writes.
// The ASSERT leaves only this helper when it fails; the calling test goes on with the failure
// recorded.
void WrittenAgo(const std::string& name, int seconds) {
    // The first entry is the access time and the second the modification time; both are set alike.
    const struct timespec ago[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), ago, 0), 0);
}

// A save through any name of a board keeps its copy beside that name: a read under another
// name in the folder names it too, and of two copies the one written last.
TEST_F(BrokenFileTest, TheCopyIsNamedUnderEveryNameOfTheBoard) {
    struct Case {
        const char* what;
        // The number is the age in seconds: of 100 and 0, the file with 0 is the newer one.
        std::vector<std::pair<std::string, int>> copies; // written so many seconds ago
        std::string named;
    };
    const Case cases[] = {
        {"the rewrite's copy of the other name", {{".X.PCB.intact~", 0}}, ".X.PCB.intact~"},
        {"the backup of the other name", {{"X.PC$", 0}}, "X.PC$"},
        {"its own copy, older than the other name's",
         {{".Y.PCB.intact~", 100}, {".X.PCB.intact~", 0}},
         ".X.PCB.intact~"},
        {"its own copy, newer than the other name's",
         {{".Y.PCB.intact~", 0}, {".X.PCB.intact~", 100}},
         ".Y.PCB.intact~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, because link and symlink fail when the name already exists and
        // older copies would compete with the new ones.
        TempDir folder;
        WriteFile(folder / "X.PCB", InPlaceCut);
        // X.PCB and Y.PCB are now two names of one file, neither of them the original. Z.PCB is a
        // symbolic link, and its relative target is looked up in the folder that holds it.
        ASSERT_EQ(::link((folder / "X.PCB").c_str(), (folder / "Y.PCB").c_str()), 0);
        ASSERT_EQ(symlink("Y.PCB", (folder / "Z.PCB").c_str()), 0);
        for (const auto& [copy, ago] : c.copies) {
            WriteFile(folder / copy, "Layout ()");
            WrittenAgo(folder / copy, ago);
        }
        // The expected copy is the same for all three names, even for Z.PCB, which has no copy
        // under its own name in any case.
        for (const char* name : {"X.PCB", "Y.PCB", "Z.PCB"}) {
            SCOPED_TRACE(name);
            panel.shown.clear();
            EXPECT_FALSE(Load(board, folder / name));
            ASSERT_EQ(panel.shown.size(), 1u);
            // Only the end is compared, which leaves open how the front of the message spells the
            // board's name.
            EXPECT_TRUE(panel.shown[0].text.ends_with(CopyNote + folder / c.named))
                << panel.shown[0].text;
        }
    }
}

// A backup or a hidden copy that does not read as a whole board is no copy to take back;
// of several, the newest whole one is named.
TEST_F(BrokenFileTest, OnlyACopyThatReadsWholeIsNamed) {
    // A fixed seed gives the same noise in every run, since the standard defines the sequence of
    // this generator.
    std::mt19937 random(66);
    std::string noise(3000, '\0');
    for (char& b : noise)
        b = char(random());
    // The whole binary board is saved in a folder of its own, so that it does not lie beside B.PCB
    // during the reads.
    TempDir other;
    BuildRichBoard(board);
    ASSERT_TRUE(Save(board, other / "binary.PCB", ffBinary));
    const std::string binary = ReadFile(other / "binary.PCB");
    struct Case {
        const char* what;
        std::string bytes;
        // True when the bytes read as a whole board and the backup made of them may be named.
        bool named;
    };
    for (const Case& c : {
             Case{"3,000 random bytes", noise, false},
             Case{"an empty file", "", false},
             Case{"the binary signature alone", std::string(BoardSignature), false},
             Case{"a rewrite cut short", InPlaceCut, false},
             Case{"a text board cut inside a list", "Layout (Pads ((1 1) (2 2)", false},
             Case{"a binary board cut short", binary.substr(0, binary.size() / 2), false},
             Case{"a text word that is no section", "Layout () Wires ()", false},
             Case{"a text board", "Setup ((4 40)) Layout (Pads ((1 1)))\r\n\x1A", true},
             Case{"a binary board", binary, true},
         }) {
        SCOPED_TRACE(c.what);
        // Each content is tried twice. Alone, a broken backup must yield no note; beside an older
        // whole copy, the reader must pass over the newer broken file and name the older one.
        for (const bool older : {false, true}) {
            SCOPED_TRACE(older ? "beside an older whole copy" : "alone");
            WriteFile(dir / "B.PC$", c.bytes);
            if (older) {
                WriteFile(dir / ".B.PCB.intact~", "Layout ()");
                // Dated 100 seconds back so that B.PC$ is the newer of the two; a whole backup is
                // then named in both rounds.
                WrittenAgo(dir / ".B.PCB.intact~", 100);
            }
            panel.shown.clear();
            EXPECT_FALSE(LoadBytes(board, InPlaceCut, "B.PCB"));
            const std::string refused = "File " + dir / "B.PCB" + ",\r\n Line 1: Keyword expected";
            // Random bytes, for example, give no note when alone and .B.PCB.intact~ in the second
            // round, while a text board gives B.PC$ in both.
            const std::string named = c.named ? CopyNote + dir / "B.PC$"
                                      : older ? CopyNote + dir / ".B.PCB.intact~"
                                              : "";
            EXPECT_EQ(Messages(), std::vector<std::string>{refused + named});
            // Clears the way for the next content's first round, which must find the backup alone.
            // In a first round there is nothing to remove, and the result is ignored.
            std::remove((dir / ".B.PCB.intact~").c_str());
        }
    }
}

// The copy is named as it lies, however long its folder's name.
TEST_F(BrokenFileTest, ACopyInALongFolderIsNamedWhole) {
    // The folder's own name has 120 characters, so a message cut to a fixed length would lose the
    // end that is compared below.
    const std::string folder = dir / std::string(120, 'f');
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/B.PCB", InPlaceCut);
    WriteFile(folder + "/B.PC$", "Layout ()");
    EXPECT_FALSE(Load(board, folder + "/B.PCB"));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_TRUE(panel.shown[0].text.ends_with(CopyNote + folder + "/B.PC$")) << panel.shown[0].text;
}

// An empty board file is what a plain overwrite that was cut short leaves: it is refused,
// in either form, and the board that was read is named so that Save cannot overwrite it.
TEST_F(BrokenFileTest, AnEmptyBoardFileIsRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // What counts as empty is a file without any section. "Layout ()" has a section without
    // entries and reads well in the tests above.
    for (const Case& c : {
             Case{"no byte", ""},
             Case{"line ends and the end mark", "\r\n  \r\n\x1A"},
             Case{"the binary signature", std::string(BoardSignature)},
             Case{"the binary signature and the end", std::string(BoardSignature) + "\xFF"},
         }) {
        SCOPED_TRACE(c.what);
        panel.shown.clear();
        EXPECT_FALSE(LoadBytes(board, c.bytes, "B.PCB"));
        EXPECT_EQ(Messages(), std::vector<std::string>{"Unexpected end of file " + dir / "B.PCB"});
        EXPECT_EQ(BoardFile.Name, dir / "B-Err.PCB");
    }
}

TEST_F(BrokenFileTest, WhatWasReadBeforeTheErrorStays) {
    // The third pad breaks at its second coordinate, so the two complete ones before it must
    // remain.
    EXPECT_FALSE(LoadBytes(board, "Layout (Pads ((100 100) (200 100) (300 x)))"));
    int32_t pads = 0;
    // Elements are numbered from 1, so the last one is Count itself.
    for (int32_t p = 1; p <= board.Count(); ++p)
        pads += board.ElemAt(p)->Type() == etPad;
    EXPECT_EQ(pads, 2);
    // A component cut short leaves none of its members behind.
    board.Clear();
    // R2 defines pin 1 twice and fails after its texts and first pin were read.
    EXPECT_FALSE(
        LoadBytes(board, "Components (\r\n" + GoodComponent +
                             "  ((\"R2\" 100 100) (\"\") (\"\") Pins ((1 5 5) (1 6 6))))"));
    EXPECT_EQ(board.NameCount(), 1);
    // Six is R1 alone: the component, its three texts and its two pins. Anything left of R2 would
    // raise the count.
    EXPECT_EQ(board.Count(), 6);
    EXPECT_CONSISTENT(board);
}

TEST_F(BrokenFileTest, AComponentBodyBeyondTheBuilderIsRefused) {
    std::string body = "Components (((\"BIG\" 100 100) (\"\") (\"\") Lines (\r\n";
    // The x coordinate runs from 10 to 2009, which keeps the lines apart and gives the last record
    // a start that can be searched for.
    for (int i = 0; i < 2000; ++i)
        body += "(" + std::to_string(10 + i) + " 10 " + std::to_string(10 + i) + " 20 4 9)\r\n";
    body += ")))";
    EXPECT_FALSE(LoadBytes(board, body));
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_NE(panel.shown[0].text.find("Component too complex"), std::string::npos);
    // The refusal takes the whole component back, including the lines that still had room.
    EXPECT_EQ(board.Count(), 0);
    // The builder's full room is taken: 1999 body elements read.
    body.replace(body.rfind("(2009"), body.size() - body.rfind("(2009"), ")))");
    panel.shown.clear();
    EXPECT_TRUE(LoadBytes(board, body)) << ::testing::PrintToString(Messages());
    EXPECT_EQ(board.NameCount(), 1);
}

// The store has room for five elements and the file brings seven pads. The sixth is refused, the
// five before it stay, and the message is the store's own, without file or line.
TEST_F(BrokenFileTest, StoreRefusalsFailTheReadWithTheStoreMessage) {
    TCompList small(5, 5);
    EXPECT_FALSE(LoadBytes(small, "Layout (Pads ((1 1) (2 2) (3 3) (4 4) (5 5) (6 6) (7 7)))"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Too many elements"});
    // The refusal must not stay in the store's status, where a later operation could take it for
    // its own.
    EXPECT_EQ(small.Status, lsNone);
    EXPECT_EQ(small.Count(), 5);
    EXPECT_EQ(BoardFile.Name, dir / "t-Err.PCB");
}

// The ending goes before the last dot of the file name, so "board.rev2.PCB" keeps its first dot. A
// dot in a folder name does not count: "/x.y/board" has no extension and gets the ending at its
// end.
TEST_F(BrokenFileTest, ErrNames) {
    EXPECT_EQ(ErrName("B.PCB"), "B-Err.PCB");
    EXPECT_EQ(ErrName("/x/board.rev2.PCB"), "/x/board.rev2-Err.PCB");
    EXPECT_EQ(ErrName("/x.y/board"), "/x.y/board-Err");
}

} // namespace
} // namespace pcb::test
