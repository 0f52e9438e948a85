// Saves that rewrite a board in place, killed at random moments: no name ever holds parts
// of two saves. Each kill of a save of a board with a second hard link leaves the old or a
// newer board complete, or a board the reader refuses with a message that names a complete
// copy of the old one beside it; a save that writes into the board itself, with no room
// for a copy, leaves a board complete or refused. PCB_KILL_TRIALS sets the number of kills
// for each backup setting and each form.
#include "BoardFileTestSupport.h"
#include "tests/support/board/ForcedCalls.h"
#include "tests/support/board/SaveKiller.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace pcb::test {
namespace {

// Over 90 KB of text, so that every copy of a board takes more than one block.
constexpr int TextsPerBoard = 1200;

int KillTrials() {
    const char* trials = std::getenv("PCB_KILL_TRIALS");
    return trials ? std::atoi(trials) : KillCount(40);
}

// Board number Seq: every text of its Layout, one a line, carries the number.
void BuildNumberedBoard(TCompList& board, int seq) {
    board.Clear();
    for (int i = 0; i < TextsPerBoard; ++i) {
        char text[80];
        std::snprintf(text, sizeof text, "G%06d L%04d %s", seq, i, std::string(40, 'x').c_str());
        board.AddText(200 + i % 30 * 1000, 200 + i / 30 * 700, 50, 0, 1, 9, text);
    }
}

// The board numbers that bytes hold, in either form.
std::set<int> NumbersIn(const std::string& bytes) {
    std::set<int> numbers;
    for (std::size_t at = bytes.find('G'); at != std::string::npos; at = bytes.find('G', at + 1)) {
        if (at + 9 > bytes.size() || bytes.compare(at + 7, 2, " L") != 0) continue;
        const std::string digits = bytes.substr(at + 1, 6);
        if (digits.find_first_not_of("0123456789") == std::string::npos)
            numbers.insert(std::stoi(digits));
    }
    return numbers;
}

class KilledRewriteTest : public BoardFileTest {
protected:
    KilledRewriteTest() { BoardFile.Backup = true; }
    ~KilledRewriteTest() override { BoardFile.Backup = true; }

    // The number of the board that Name reads as without a message, whole; -1 for none.
    int ReadNumber(const std::string& name) {
        TCompList read(TestCapacity, TestComponents);
        panel.shown.clear();
        if (!Load(read, name) || !panel.shown.empty()) return -1;
        std::string texts;
        int count = 0;
        for (int32_t p = 1; p <= read.Count(); ++p)
            if (read.ElemAt(p)->Type() == etText) {
                texts += read.ElemAt(p)->Text();
                ++count;
            }
        const std::set<int> numbers = NumbersIn(texts);
        return count == TextsPerBoard && numbers.size() == 1 ? *numbers.begin() : -1;
    }
    bool SaveNumbered(TCompList& board, const std::string& name, int seq,
                      TFileFormat format = ffText) {
        BuildNumberedBoard(board, seq);
        return Save(board, name, format);
    }

    TCompList board{TestCapacity, TestComponents};
};

struct TTally {
    int whole = 0, refused = 0, mixed = 0, silent = 0;
};

TEST_F(KilledRewriteTest, NoNameEverHoldsPartsOfTwoSaves) {
    const int trials = KillTrials();
    for (bool backups : {true, false}) {
        SCOPED_TRACE(backups ? "backups on" : "backups off");
        TempDir fast(FastFolder());
        const std::string name = fast / "X.PCB", link = fast / "Y.PCB", backup = fast / "X.PC$";
        const std::string copy = backups ? backup : fast / ".X.PCB.intact~";
        BoardFile.Backup = backups;
        int seq = 1;
        ASSERT_TRUE(SaveNumbered(board, name, seq));
        ASSERT_EQ(::link(name.c_str(), link.c_str()), 0);
        ASSERT_TRUE(SaveNumbered(board, name, ++seq));
        const std::vector<std::string> files =
            backups ? std::vector<std::string>{"X.PC$", "X.PCB", "Y.PCB"}
                    : std::vector<std::string>{"X.PCB", "Y.PCB"};
        SaveKiller killer(std::chrono::microseconds{2000});
        TTally tally;
        for (int kill = 0; kill < trials; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            ASSERT_NO_FATAL_FAILURE(killer.KillSavingChild(
                seq + 1, [&](int next) { SaveNumbered(board, name, next); }));

            // Both names are one file, which holds parts of one save at most.
            struct stat a, b;
            ASSERT_EQ(stat(name.c_str(), &a), 0);
            ASSERT_EQ(stat(link.c_str(), &b), 0);
            ASSERT_EQ(a.st_ino, b.st_ino);
            const std::set<int> numbers = NumbersIn(ReadFile(name));
            if (numbers.size() > 1) ++tally.mixed;
            EXPECT_LE(numbers.size(), 1u) << "a board mixed of two saves";
            if (backups) {
                EXPECT_GE(ReadNumber(backup), seq - 1);
            }
            const int now = ReadNumber(name);
            if (now >= 0) {
                ASSERT_GE(now, seq);
                ++tally.whole;
                seq = now;
            } else {
                // Refused: the message names the complete copy of the board it replaced,
                // which the user takes back.
                const std::string note = "\r\n Complete copy of the previous version: " + copy;
                ASSERT_EQ(panel.shown.size(), 1u) << "cut short without a message";
                EXPECT_TRUE(panel.shown[0].text.ends_with(note)) << panel.shown[0].text;
                // Under its other name too.
                EXPECT_EQ(ReadNumber(link), -1);
                ASSERT_EQ(panel.shown.size(), 1u);
                EXPECT_TRUE(panel.shown[0].text.ends_with(note)) << panel.shown[0].text;
                const int kept = ReadNumber(copy);
                ASSERT_GE(kept, seq);
                ++tally.refused;
                seq = kept;
                WriteFile(name, ReadFile(copy));
            }
            // The next save goes through and removes what the killed one left.
            ASSERT_TRUE(killer.Timed([&] { return SaveNumbered(board, name, ++seq); }));
            ASSERT_EQ(ReadNumber(link), seq);
            ASSERT_EQ(fast.Files(), files);
        }
        std::printf("%s: %d kills, %d boards whole, %d refused beside a complete copy, %d mixed\n",
                    backups ? "backups on" : "backups off", trials, tally.whole, tally.refused,
                    tally.mixed);
    }
}

// Without backups, in a folder that takes no new file, a save writes into the board itself
// and keeps no copy of the old one anywhere: what a kill leaves reads as the old or a newer
// board, or is refused with a message, and never reads without one as an empty board or a
// board cut short. The folder refuses new files through the file calls, which holds also
// for root, whom its permission bits would not stop.
TEST_F(KilledRewriteTest, ABoardWrittenIntoItselfIsWholeOrRefused) {
    const int trials = KillTrials();
    BoardFile.Backup = false;
    for (TFileFormat format : {ffText, ffBinary}) {
        const char* form = format == ffText ? "text" : "binary";
        SCOPED_TRACE(form);
        TempDir fast(FastFolder());
        const std::string name = fast / "X.PCB";
        int seq = 1;
        ASSERT_TRUE(SaveNumbered(board, name, seq, format));
        ForcedCalls forced;
        forced.NoNewFiles();
        SaveKiller killer(std::chrono::microseconds{2000});
        TTally tally;
        for (int kill = 0; kill < trials; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            ASSERT_NO_FATAL_FAILURE(killer.KillSavingChild(
                seq + 1, [&](int next) { SaveNumbered(board, name, next, format); }));
            if (NumbersIn(ReadFile(name)).size() > 1) ++tally.mixed;
            const int now = ReadNumber(name);
            if (now >= 0) {
                ASSERT_GE(now, seq);
                ++tally.whole;
                seq = now;
            } else if (panel.shown.empty()) {
                ++tally.silent;
            } else {
                ++tally.refused;
                ASSERT_EQ(panel.shown.size(), 1u);
                EXPECT_EQ(panel.shown[0].text.find("Complete copy"), std::string::npos)
                    << panel.shown[0].text;
            }
            ASSERT_TRUE(killer.Timed([&] { return SaveNumbered(board, name, ++seq, format); }));
            ASSERT_EQ(ReadNumber(name), seq);
            ASSERT_EQ(fast.Files(), std::vector<std::string>{"X.PCB"});
        }
        std::printf("%s, written into itself: %d kills, %d boards whole, %d refused, %d mixed, "
                    "%d read without a message as neither\n",
                    form, trials, tally.whole, tally.refused, tally.mixed, tally.silent);
        EXPECT_EQ(tally.silent, 0) << "boards that read as neither the old nor a new one";
        EXPECT_EQ(tally.mixed, 0);
    }
}

} // namespace
} // namespace pcb::test
