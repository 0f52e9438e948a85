/*
 * Checks a list of recent texts kept in a fixed byte buffer, where an entry is a length byte
 * followed by its characters, the newest comes first and a zero length ends the list. The tests
 * lay entries into a zeroed buffer by hand or through Remember, then look at them through a
 * THistoryList. A list writes its entries back into the buffer, so what one list leaves behind is
 * what the next one reads.
 */
#include "shell/panels/History.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace pcb {
namespace {

using TBuffer = std::array<uint8_t, HistorySize>;

// Appends one entry at pos and moves pos behind it. The text may have at most 255 bytes, the limit
// of its length byte, and must fit in the rest of the buffer. The end mark comes from the zeroed
// buffer.
void Put(TBuffer& b, std::size_t& pos, const std::string& s) {
    b[pos] = uint8_t(s.size());
    std::copy(s.begin(), s.end(), b.begin() + long(pos) + 1);
    pos += 1 + s.size();
}

std::vector<std::string> Items(const THistoryList& list) {
    std::vector<std::string> out;
    out.reserve(std::size_t(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.Item(i));
    return out;
}

std::vector<std::string> Read(TBuffer& b) {
    THistoryList list(b.data(), int32_t(b.size()));
    return Items(list);
}

TEST(HistoryList, ReadsEntriesUpToTheZeroLength) {
    TBuffer b{};
    std::size_t pos = 0;
    for (const char* s : {"new", "mid", "old"})
        Put(b, pos, s);
    b[pos + 1] = 5; // behind the end mark: ignored
    EXPECT_EQ(Read(b), (std::vector<std::string>{"new", "mid", "old"}));
}

TEST(HistoryList, AnEntryRunningPastTheBufferEndIsNotRead) {
    TBuffer b{};
    std::size_t pos = 0;
    Put(b, pos, "kept");
    for (char c : std::string("abcd"))
        Put(b, pos, std::string(250, c));
    ASSERT_EQ(pos, 1009u);
    b[pos] = 200; // claims 200 bytes where 14 remain
    EXPECT_EQ(Read(b).size(), 5u);
    // Written back, the buffer holds the whole entries and ends with a zero byte.
    EXPECT_EQ(b[pos], 0);
    EXPECT_EQ(Read(b).size(), 5u);
}

TEST(HistoryList, EntriesFillingTheWholeBufferEndAtItsEnd) {
    TBuffer b{};
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i)
        Put(b, pos, std::string(255, char('a' + i)));
    // Four times 1 + 255 bytes leave no byte for an end mark, so reading has to stop at the buffer
    // size.
    ASSERT_EQ(pos, HistorySize);
    THistoryList list(b.data(), int32_t(b.size()));
    EXPECT_EQ(list.Count(), 4);
}

TEST(HistoryList, WritingBackKeepsOnlyTheNewestThatLeaveRoomForTheEnd) {
    struct Case {
        std::vector<std::size_t> lengths; // newest first
        int kept;
    };
    // Entries and end mark share 1024 bytes: 3 * 256 + 255 + 1 just fits, a fourth 255 does not.
    // The lone 1 would still fit behind three entries, but the first entry without room ends the
    // writing.
    for (const Case& c : {Case{{255, 255, 255, 254}, 4}, Case{{255, 255, 255, 255}, 3},
                          Case{{255, 255, 255, 255, 1}, 3}, Case{{100, 255, 255, 255, 255}, 4}}) {
        SCOPED_TRACE(testing::PrintToString(c.lengths));
        TBuffer b;
        b.fill(0);
        {
            THistoryList list(b.data(), int32_t(b.size()));
            // Oldest first, so that lengths[0] is remembered last; the differing letters keep the
            // entries from being equal.
            for (std::size_t i = c.lengths.size(); i-- > 0;)
                list.Remember(std::string(c.lengths[i], char('a' + i)));
        }
        const std::vector<std::string> items = Read(b);
        ASSERT_EQ(int(items.size()), c.kept);
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i], std::string(c.lengths[i], char('a' + i)));
    }
}

TEST(HistoryList, RememberPutsTheNewestFirstAndDropsEqualOnes) {
    TBuffer b{};
    THistoryList list(b.data(), int32_t(b.size()));
    for (const char* s : {"r1", "c5", "", "R1"})
        list.Remember(s);
    // "R1" displaces "r1", as case does not count, and the empty text is not remembered.
    EXPECT_EQ(Items(list), (std::vector<std::string>{"R1", "c5"}));
}

TEST(HistoryList, OlderAndNewerWalkFromTheNewest) {
    TBuffer b{};
    THistoryList list(b.data(), int32_t(b.size()));
    for (const char* s : {"a", "b", "c"})
        list.Remember(s);
    std::string t;
    EXPECT_FALSE(list.Newer(t));
    EXPECT_TRUE(list.Older(t));
    EXPECT_EQ(t, "c");
    EXPECT_TRUE(list.Older(t));
    EXPECT_TRUE(list.Older(t));
    EXPECT_EQ(t, "a");
    EXPECT_FALSE(list.Older(t));
    EXPECT_EQ(list.Cursor, 2);
    EXPECT_TRUE(list.Newer(t));
    EXPECT_EQ(t, "b");
    EXPECT_TRUE(list.Newer(t));
    EXPECT_EQ(t, "c");
    // Stepping past the newest entry fails but returns the cursor to -1, the start of a walk.
    EXPECT_FALSE(list.Newer(t));
    EXPECT_EQ(list.Cursor, -1);
}

} // namespace
} // namespace pcb
