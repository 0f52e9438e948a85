/*
 * Exercises the helpers with which section readers take keywords, brackets, numbers and strings
 * from a board file. The helpers are given no reader: they work on the global CurrentReader and
 * share the parser's state and failure flags, so a reader must be installed through the fixture
 * before any of them is called. Tests then check the values stored, the messages the panel
 * recorded and the place where the reader stopped. Once a helper has failed, the later ones read
 * nothing and report nothing, which lets a section reader run on without testing each call.
 */
#include "board/fileio/Parser.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/FileIO.h"

#include "tests/board/fileio/SignatureSupport.h"
#include "tests/support/PathNames.h"
#include "tests/support/TestFiles.h"

#include <functional>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::Sig;
using test::TempDir;
using test::WriteFile;

// The fixture owns the reader and CurrentReader only points to it, so a reader lasts until the
// next Begin or the end of the test.
class ParserTest : public testing::Test {
protected:
    // Runs before the members are destroyed, so the global state is reset while the reader still
    // exists.
    void TearDown() override { ResetAllModules(); }

    // Starts a file from a clean state, so a table can call it once per row. The assignment
    // destroys the former reader while CurrentReader may still point to it, so no helper may run
    // before the pointer is set again. An error left from the last file would otherwise silence
    // the helpers, and old messages would be compared again.
    TTokenReader& Begin(std::unique_ptr<TTokenReader> reader) {
        reader_ = std::move(reader);
        EXPECT_TRUE(reader_->Open());
        ParserState.Reset();
        CurrentReader = reader_.get();
        panel_.shown.clear();
        return *reader_;
    }
    TTokenReader& Text(const std::string& bytes) {
        WriteFile(dir_ / "t.PCB", bytes);
        return Begin(std::make_unique<TTokenReader>(dir_ / "t.PCB", 16, ""));
    }
    TTokenReader& Binary(const std::string& bytes) {
        WriteFile(dir_ / "b.PCB", Sig + bytes);
        return Begin(std::make_unique<TBinTokenReader>(dir_ / "b.PCB", 16, Sig));
    }
    // The messages shown, without the "File <name>," line.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : panel_.shown) {
            EXPECT_EQ(e.help, SyntaxErrorHelp);
            // The 2 skips the CR LF itself; the blank before "Line" stays and is part of the
            // expected texts.
            out.push_back(e.text.substr(e.text.find("\r\n") + 2));
        }
        return out;
    }

    TempDir dir_;
    test::RecordingPanel panel_;
    std::unique_ptr<TTokenReader> reader_;
};

// A section of records of two integers, read the way every body reader reads.
int ReadPairs() {
    int records = 0;
    ReadKeyword(1u << kwSetup);
    ExpectOpen();
    // After an error MoreItems gives false, so the loop ends even though the closing bracket was
    // never found. The record that failed is still counted, as the count rises after its last
    // helper.
    while (MoreItems()) {
        int32_t a, b;
        ExpectOpen();
        ReadInt(0, 100, a);
        ReadInt(0, 100, b);
        ExpectClose();
        ++records;
    }
    ExpectClose();
    return records;
}

TEST_F(ParserTest, OnlyTheFirstErrorIsReportedWithItsLine) {
    std::string name = PCB_TEST_DATA_DIR "/fixtures/two_errors.PCB";
    Begin(std::make_unique<TTokenReader>(name, 2048, ""));
    EXPECT_EQ(ReadPairs(), 2);
    ASSERT_EQ(panel_.shown.size(), 1u);
    EXPECT_EQ(panel_.shown[0].text, "File " + name + ",\r\n Line 3: Integer number expected");
    // Messages() compares with SyntaxErrorHelp; here the number itself is fixed.
    EXPECT_EQ(panel_.shown[0].help, 665);
    EXPECT_TRUE(ParseFailed);
    EXPECT_TRUE(ReadFailed);
}

TEST_F(ParserTest, BinaryMessagesHaveNoLine) {
    // The second number, 01 2C, is 300 and exceeds the limit of 100 in ReadPairs. A binary reader
    // knows no line, so the message has neither the line number nor the blank before it.
    Binary("\xE4\xFD\xFD\xD4\x01\x2C\xFE\xFE\xFF");
    EXPECT_EQ(ReadPairs(), 1);
    ASSERT_EQ(panel_.shown.size(), 1u);
    EXPECT_EQ(panel_.shown[0].text, "File " + (dir_ / "b.PCB") + ",\r\nValue out of range");
}

// The message names the file in the code page of texts, whatever bytes its name holds.
TEST_F(ParserTest, TheMessageShowsTheFileNameAsText) {
    const std::string name = dir_ / (test::UmlautName + test::Latin1Name + ".PCB");
    // The single x is no known keyword, so the first helper of ReadPairs fails and brings up a
    // message with the name.
    WriteFile(name, "x");
    Begin(std::make_unique<TTokenReader>(name, 16, ""));
    ReadPairs();
    ASSERT_EQ(panel_.shown.size(), 1u);
    EXPECT_EQ(panel_.shown[0].text, "File " + PathText(dir_.Path()) + "/" + test::UmlautText +
                                        test::Latin1Text + ".PCB,\r\n Line 1: Unknown keyword");
}

TEST_F(ParserTest, Helpers) {
    struct Case {
        std::string text;
        std::function<std::string()> read; // the value read, as text
        std::string value, message;
    };
    auto keyword = [](TKeywordSet allowed) {
        // The returned function runs after this one has ended, so it keeps its own copy of the
        // argument.
        return [allowed] { return std::to_string(ReadKeyword(allowed)); };
    };
    auto readInt = [](int32_t min, int32_t max) {
        return [min, max] {
            // 77 lies outside the ranges used below, so a value left untouched would be noticed.
            // On failure ReadInt stores the minimum: 11 in 0 to 10 gives 0, and -6 in -5 to 10
            // gives -5.
            int32_t v = 77;
            ReadInt(min, max, v);
            return std::to_string(v);
        };
    };
    auto optInt = [] {
        int32_t v = 7;
        // If no number comes next, the variable keeps its value and no error is raised.
        ReadOptInt(0, 10, v);
        return std::to_string(v);
    };
    auto byteValue = [] {
        uint8_t b = 9;
        ReadByteValue(0, 255, b);
        return std::to_string(b);
    };
    auto boolean = [] {
        uint8_t b = 9;
        ReadBool(b);
        return std::to_string(b);
    };
    auto string = [] {
        std::string s = "old";
        // Up to 5 characters are accepted but only 3 are kept: "abcde" gives abc without a
        // message, while "abcdef" is an error and gives an empty string.
        ReadString(5, s, 3);
        return s;
    };
    auto keyName = [] {
        std::string s = "old";
        ReadKeyName(s, 20);
        return s;
    };
    auto setting = [] {
        int32_t i = 1;
        uint8_t b = 1;
        // With "6 3" the first setting fails and falls to its minimum -5. The second then reads
        // nothing and keeps 1, although 3 would have been allowed.
        ReadIntSetting({-5, 5, &i});
        ReadByteSetting({2, 3, &b});
        return std::to_string(i) + "," + std::to_string(b);
    };
    auto open = [] { return std::to_string(ExpectOpen()); };
    auto close = [] { return std::to_string(ExpectClose()); };
    TKeywordSet pads = 1u << kwPads;
    // The number ReadKeyword returns does not tell success from failure: pads and Lines give 15
    // and 6 together with an error, and a token that is no keyword gives 0, which is also the
    // number of Dimensions.
    for (const Case& c : {
             Case{"Pads", keyword(pads), "5", ""},
             Case{"pads", keyword(pads), "15", "Unknown keyword"},
             Case{"5", keyword(pads), "0", "Keyword expected"},
             Case{"Lines", keyword(pads), "6", "Keyword not allowed here"},
             Case{"(", open, "1", ""},
             Case{")", open, "0", "Left bracket \"(\" expected"},
             Case{")", close, "1", ""},
             Case{"x", close, "0", "Right bracket \")\" expected"},
             Case{"10", readInt(0, 10), "10", ""},
             Case{"11", readInt(0, 10), "0", "Value out of range"},
             Case{"-6", readInt(-5, 10), "-5", "Value out of range"},
             Case{"a", readInt(0, 10), "0", "Integer number expected"},
             Case{")", readInt(3, 10), "3", "Integer number expected"},
             Case{")", optInt, "7", ""},
             Case{"3)", optInt, "3", ""},
             Case{"200", byteValue, "200", ""},
             Case{"300", byteValue, "9", "Value out of range"},
             Case{"1", boolean, "1", ""},
             Case{"2", boolean, "9", "Value out of range"},
             Case{"\"abcde\"", string, "abc", ""},
             Case{"\"abcdef\"", string, "", "String too long"},
             Case{"5", string, "", "String expected"},
             Case{"\"open", string, "", "String expected"},
             Case{"<Shift-F1>", keyName, "Shift-F1", ""},
             Case{"\"F1\"", keyName, "", "Key name expected"},
             Case{"<F1", keyName, "", "Key name expected"},
             Case{"-5 3", setting, "-5,3", ""},
             Case{"6 3", setting, "-5,1", "Value out of range"},
         }) {
        Text(c.text);
        EXPECT_EQ(c.read(), c.value) << c.text;
        std::vector<std::string> expected;
        if (!c.message.empty()) expected.push_back(" Line 1: " + c.message);
        EXPECT_EQ(Messages(), expected) << c.text;
    }
}

TEST_F(ParserTest, AfterAnErrorHelpersOnlySetDefaults) {
    Text("x 5 \"s\" ( Pads");
    int32_t v;
    // Fails on x and uses it up; the 5 behind it must stay unread to the end of the test.
    ReadInt(0, 9, v);
    ASSERT_TRUE(ParseFailed);
    ReadInt(2, 9, v);
    EXPECT_EQ(v, 2);
    // An optional value keeps what the previous record left, even before another value.
    int32_t opt = 7;
    ReadOptInt(2, 9, opt);
    EXPECT_EQ(opt, 7);
    uint8_t b = 9;
    ReadByteValue(0, 9, b);
    EXPECT_EQ(b, 9);
    std::string s = "old";
    ReadString(10, s, 10);
    EXPECT_EQ(s, "");
    EXPECT_FALSE(ExpectOpen());
    EXPECT_EQ(ReadKeyword(1u << kwPads), 0);
    // False here is what ends the loops of the section readers after an error.
    EXPECT_FALSE(MoreItems());
    SkipList();
    EXPECT_EQ(Messages().size(), 1u);
    // Nothing was read after the failed token.
    EXPECT_EQ(CurrentReader->NextToken(), tkInteger);
}

TEST_F(ParserTest, SkippingGroups) {
    Text("(a (b \"c\" 1) <k> \"open\r\n) 9 (1 (2 3) x) 4");
    // Takes the whole group with its nested one; the unclosed string ends with its line, so the
    // bracket on the next line still closes the group.
    SkipList();
    int32_t v;
    ReadInt(0, 100, v);
    EXPECT_EQ(v, 9);
    ExpectOpen();
    // Stops before the bracket that closes the current group, passing over the inner (2 3), so
    // ExpectClose still finds it.
    SkipToClose();
    ExpectClose();
    ReadInt(0, 100, v);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(ParserTest, SkipsEndWhereTheReaderStops) {
    struct Case {
        std::string text;
        std::string message;
    };
    // In the second text the comment hides both closing brackets, so the group never ends.
    // SkipToClose reports the problem, and SkipList after it must add no second message.
    for (const Case& c : {
             Case{"(a (b", " Line 1: Unexpected end of file"},
             Case{"(a {b) c) }", " Line 1: Unexpected end of file"},
             // Outside a group too, or the skip would wait for a ")" forever.
             Case{"1 2 3", " Line 1: Unexpected end of file"},
             Case{"(a\r\n" + std::string(300, 'b') + "\r\n)", " Line 2: Line too long"},
         }) {
        Text(c.text);
        SkipToClose();
        SkipList();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.text;
    }
}

TEST_F(ParserTest, ABinaryFileCutInAGroupIsReportedOnce) {
    // The data ends right after the string, with neither closing brackets nor the end token. The
    // literal is split because "ab" would otherwise be read as part of the hex escape.
    TTokenReader& r = Binary("\xE2\xFD\xFD\xD1\x82"
                             "ab");
    ReadKeyword(1u << kwComponents);
    SkipList();
    SkipList();
    EXPECT_TRUE(ParseFailed);
    // The file error is the one message; its document shows it.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    std::string text;
    r.ErrorText(text);
    EXPECT_EQ(text, "Unexpected end of file " + (dir_ / "b.PCB"));
}

TEST_F(ParserTest, ALineTooLongFailsTheHelperThatExpectedAToken) {
    // The second line has 256 characters, 255 digits and the bracket. A helper waiting for a
    // number reports that the number is missing, whereas the skipping functions name the long line
    // itself.
    Text("(1\r\n" + std::string(255, '2') + ")");
    int32_t a, b;
    ExpectOpen();
    ReadInt(0, 9, a);
    ReadInt(0, 9, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{" Line 2: Integer number expected"});
}

} // namespace
} // namespace pcb
