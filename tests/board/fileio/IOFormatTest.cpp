/*
 * Drives the token readers and writers of board files, in the text and the binary format, against
 * literal bytes. For reading, the bytes go into a temporary file and the tokens are folded into
 * one string of short codes, so a whole file is compared at once. For writing, a function issues
 * calls on a writer and the resulting file is compared byte by byte. The binary classes are used
 * through the same interface as the text ones, so one function can be written in both formats.
 */
#include "board/fileio/IOFormat.h"

#include "board/fileio/FileIO.h"

#include "tests/board/fileio/SignatureSupport.h"
#include "tests/support/TestFiles.h"

#include <functional>
#include <gtest/gtest.h>

namespace pcb {
namespace {

using test::ReadFile;
using test::Sig;
using test::TempDir;
using test::WriteFile;

// Text, value and keyword number are taken from the reader's state for its latest token, so this
// must run before the next NextToken. An identifier shows its keyword number after "#": Pads gives
// IPads#5, an unknown word ends in #15.
std::string Describe(TTokenReader& r, uint8_t kind) {
    switch (kind) {
    case tkChar: return std::string("C") + r.LastChar();
    case tkIdent: return "I" + r.Text() + "#" + std::to_string(r.Keyword());
    case tkInteger: return "N" + std::to_string(r.Value());
    case tkString: return "S" + r.Text();
    case tkKeyName: return "K" + r.Text();
    case tkEnd: return "E";
    case tkError: return "X";
    case tkTooLong: return "L";
    case tkUnclosed: return "U" + r.Text();
    }
    return "?";
}

// The tokens of a file up to the first that stops the reader.
std::string Lex(TTokenReader& r) {
    std::string out;
    // The bound of 100 tokens ends the loop even if a reader never moves on. An error token stops
    // it only when the reader itself has failed; a byte without meaning gives X and reading
    // continues. A line that is too long stops it because the reader does not get past it.
    for (int i = 0; i < 100; ++i) {
        uint8_t kind = r.NextToken();
        out += (out.empty() ? "" : " ") + Describe(r, kind);
        if (kind == tkEnd || kind == tkTooLong || (kind == tkError && r.Failed())) break;
    }
    return out;
}

std::string LexText(const std::string& bytes) {
    TempDir dir;
    WriteFile(dir / "t.PCB", bytes);
    // Declared after the folder, so the reader is destroyed before the folder is.
    TTokenReader r(dir / "t.PCB", 7, "");
    EXPECT_TRUE(r.Open());
    return Lex(r);
}

std::string LexBinary(const std::string& bytes) {
    TempDir dir;
    WriteFile(dir / "b.PCB", Sig + bytes);
    // The signature is put before the bytes and also handed to the reader, which delivers no token
    // for it.
    TBinTokenReader r(dir / "b.PCB", 7, Sig);
    EXPECT_TRUE(r.Open());
    return Lex(r);
}

TEST(IOFormat, TextLexer) {
    struct Case {
        std::string bytes, tokens;
    };
    // Keywords depend on case: Pads is number 5, pads an unknown word. A sign belongs to a number
    // only when a digit follows at once, so "- 5" gives a character and a number but "-5" one
    // number. Numbers beyond 32 bits stop at the nearest limit. A comment without an end swallows
    // the rest of the file, a stray "}" is skipped, and an unclosed string ends with its line, so
    // reading goes on with the 4 below it.
    for (const Case& c : {
             Case{"Pads(", "IPads#5 C( E"},
             Case{"pads Dimensions Show Shows", "Ipads#15 IDimensions#0 IShow#14 IShows#15 E"},
             Case{"- 5 -5 +7 +x", "C- N5 N-5 N7 C+ Ix#15 E"},
             Case{"} 1 } 2", "N1 N2 E"},
             Case{"{ a\r\n b } 3", "N3 E"},
             Case{"1 { never closed\r\n 2 3", "N1 E"},
             Case{"\"a b\" <Shift-F1> \"\"", "Sa b KShift-F1 S E"},
             Case{"\"a{b}\"", "Sa{b} E"},
             Case{"\"open\r\n4", "Uopen N4 E"},
             Case{"<open\r\n4", "Uopen N4 E"},
             Case{"99999999999 -99999999999 2147483647 -2147483648 007",
                  "N2147483647 N-2147483648 N2147483647 N-2147483648 N7 E"},
             Case{"\tA_1\f(\x1A)", "IA_1#15 C( C) E"},
             Case{"_x9 9x", "I_x9#15 N9 Ix#15 E"},
             Case{"a\nb\rc\r\nd", "Ia#15 Ib#15 Ic#15 Id#15 E"},
             Case{"#\xE9", "C# C\xE9 E"},
             Case{"", "E"},
         })
        EXPECT_EQ(LexText(c.bytes), c.tokens) << testing::PrintToString(c.bytes);
}

TEST(IOFormat, TextLineLimit) {
    // A line may hold exactly TokenLineLimit characters, not counting its CR LF; one more makes it
    // too long. The tokens of the lines before it are still delivered.
    std::string longest(TokenLineLimit, 'a');
    EXPECT_EQ(LexText(longest + "\r\n1"), "I" + longest + "#15 N1 E");
    EXPECT_EQ(LexText("1\r\n" + longest + "a\r\n2"), "N1 L");

    TempDir dir;
    WriteFile(dir / "t.PCB", "(\r\n" + std::string(300, 'b') + "\r\n)");
    TTokenReader r(dir / "t.PCB", 64, "");
    ASSERT_TRUE(r.Open());
    EXPECT_EQ(r.NextToken(), tkChar);
    // Nothing past the long line is read: the reader stays there.
    EXPECT_EQ(r.NextToken(), tkTooLong);
    EXPECT_EQ(r.LineNo(), 2);
    EXPECT_EQ(r.Peek(), '\r');
    // Asking again gives the same answer, so a loop that waits only for tkEnd would never finish.
    EXPECT_EQ(r.NextToken(), tkTooLong);
}

TEST(IOFormat, TextLineNumbersAndSeek) {
    TempDir dir;
    WriteFile(dir / "t.PCB", "1\r\n\r\n  2 {c\r\nc} 3\n4");
    TTokenReader r(dir / "t.PCB", 2048, "");
    ASSERT_TRUE(r.Open());
    std::vector<int32_t> lines;
    while (r.NextToken() == tkInteger)
        lines.push_back(r.LineNo());
    EXPECT_EQ(lines, (std::vector<int32_t>{1, 3, 4, 5}));
    ASSERT_TRUE(r.Seek(0));
    EXPECT_EQ(r.NextToken(), tkInteger);
    EXPECT_EQ(r.Value(), 1);
    EXPECT_EQ(r.LineNo(), 1);
    // Offset 3 is the CR of the empty second line, so the next number is 2. The line ends before
    // that offset were not read, so the line number is unknown and comes out negative. Going back
    // to offset 0 makes it known again.
    ASSERT_TRUE(r.Seek(3));
    EXPECT_EQ(r.NextToken(), tkInteger);
    EXPECT_EQ(r.Value(), 2);
    EXPECT_LT(r.LineNo(), 0);
}

TEST(IOFormat, NextCharGivesEachLineEndOnce) {
    TempDir dir;
    WriteFile(dir / "t.txt", "a{\r\n\r\nc");
    TTokenReader r(dir / "t.txt", 2048, "");
    ASSERT_TRUE(r.Open());
    std::string chars;
    // Characters are given raw, so "{" starts no comment. Each CR LF arrives as one CR, and the
    // last two of the seven calls are past the end of the file, where CR is given again and again.
    for (int i = 0; i < 7; ++i)
        chars += r.NextChar();
    EXPECT_EQ(chars, "a{\r\rc\r\r");
}

TEST(IOFormat, BinaryReader) {
    struct Case {
        std::string bytes, tokens;
    };
    for (const Case& c : {
             // The length is passed because the bytes contain zeros, which would end a plain
             // literal. Two bytes form a number with the high one first: 01 2C is 256 + 44 = 300.
             // One byte from D0 to DF holds 0 to 15, yet 5 is also accepted in the long form 00
             // 05.
             Case{std::string("\x01\x2C\xDF\x00\x10\x00\x05\x7F\xFF\xD0\xFF", 11),
                  "N300 N15 N16 N5 N32767 N0 E"},
             Case{"\x82"
                  "ab\x80\xFF",
                  "Sab S E"},
             Case{"\xE5\xE0\xEE\xEF\xFF", "IPads#5 IDimensions#0 IShow#14 I#15 E"},
             Case{"\xFD\xFE\xFF", "C( C) E"},
             Case{"\xF0\xFC\xD1\xFF", "X X N1 E"},
             Case{"\xFF\xD1", "E"},
         })
        EXPECT_EQ(LexBinary(c.bytes), c.tokens) << testing::PrintToString(c.bytes);

    // Without the end token the file is cut short: a read error.
    struct Cut {
        std::string bytes, tokens;
    };
    // The cuts fall after a whole token, inside a number, inside a string that announces five
    // characters but has two, and right after the signature. The literal "\x85" is closed before
    // "ab", as a and b are hex digits and would extend the escape.
    for (const Cut& c : {Cut{"\xD1", "N1 X"}, Cut{"\x01", "X"},
                         Cut{"\x85"
                             "ab",
                             "X"},
                         Cut{"", "X"}}) {
        TempDir dir;
        WriteFile(dir / "b.PCB", Sig + c.bytes);
        TBinTokenReader r(dir / "b.PCB", 2048, Sig);
        ASSERT_TRUE(r.Open());
        EXPECT_EQ(Lex(r), c.tokens) << testing::PrintToString(c.bytes);
        EXPECT_EQ(r.Error(), ioReadPastEnd);
        EXPECT_EQ(r.Peek(), '\r');
    }
}

TEST(IOFormat, BinaryPeekAndPosition) {
    TempDir dir;
    WriteFile(dir / "b.PCB", Sig + "\xFD\x82xy\xD3\xFE\xFF");
    TBinTokenReader r(dir / "b.PCB", 2048, Sig);
    ASSERT_TRUE(r.Open());
    // Positions count from the start of the file, so the first token stands at 30, behind the
    // signature. The string's length byte is then at 31 and its two characters end before 34.
    EXPECT_EQ(r.Position(), 30);
    std::string peeks;
    for (int i = 0; i < 5; ++i) {
        // Peek shows what kind of token comes next without taking it: a quote for a string, a
        // blank for a number, CR at the end.
        peeks += r.Peek();
        r.NextToken();
    }
    EXPECT_EQ(peeks, "(\" )\r");
    EXPECT_LT(r.LineNo(), 0);
    ASSERT_TRUE(r.Seek(31));
    EXPECT_EQ(r.NextToken(), tkString);
    EXPECT_EQ(r.Text(), "xy");
    EXPECT_EQ(r.Position(), 34);
}

// Writes one token stream with W into a file and returns its bytes.
std::string Written(const std::function<void(TTokenWriter&)>& body, bool binary,
                    uint16_t* error = nullptr) {
    TempDir dir;
    std::unique_ptr<TTokenWriter> w;
    if (binary)
        w = std::make_unique<TBinTokenWriter>(dir / "w.PCB", 16, Sig);
    else
        w = std::make_unique<TTokenWriter>(dir / "w.PCB", 16);
    EXPECT_TRUE(w->Open());
    body(*w);
    // Error and bytes are taken after Close, when the writer is done with the file.
    w->Close();
    if (error) *error = w->Error();
    std::string bytes = ReadFile(dir / "w.PCB");
    // The signature is cut off so that the cases list only their own bytes. A refused write leaves
    // an empty text, on which substr with the signature's length would throw; hence the test for
    // the prefix.
    return binary && bytes.starts_with(Sig) ? bytes.substr(Sig.size()) : bytes;
}

TEST(IOFormat, BinaryWriterByteCodes) {
    struct Case {
        std::function<void(TTokenWriter&)> body;
        std::string bytes;
    };
    // The writer picks the shortest form: 15 is the single byte DF, 16 needs the two bytes 00 10.
    // The largest number, 32767, gives 7F FF, so the first byte of a pair stays below 80 and
    // cannot be taken for a string, keyword or bracket code.
    for (const Case& c : {
             Case{[](TTokenWriter& w) { w.Integer(300); }, "\x01\x2C"},
             Case{[](TTokenWriter& w) { w.Integer(15); }, "\xDF"},
             Case{[](TTokenWriter& w) { w.Integer(16); }, std::string("\x00\x10", 2)},
             Case{[](TTokenWriter& w) { w.Integer(0); }, "\xD0"},
             Case{[](TTokenWriter& w) { w.Integer(32767); }, "\x7F\xFF"},
             Case{[](TTokenWriter& w) { w.String("ab"); }, "\x82"
                                                           "ab"},
             Case{[](TTokenWriter& w) { w.String(""); }, "\x80"},
             Case{[](TTokenWriter& w) { w.Keyword(kwPads); }, "\xE5"},
             Case{[](TTokenWriter& w) { w.Keyword(kwUnknown); }, "\xEF"},
             Case{[](TTokenWriter& w) {
                      // Indentation and line ends have no binary form: of these six calls only the
                      // brackets and the end of the file leave a byte.
                      w.OpenBracket();
                      w.Indent();
                      w.NewLine();
                      w.Unindent();
                      w.CloseBracket();
                      w.EndFile();
                  },
                  "\xFD\xFE\xFF"},
         })
        EXPECT_EQ(Written(c.body, true), c.bytes);
}

void SetupExample(TTokenWriter& w) {
    BeginSection(w, kwSetup);
    w.OpenBracket();
    w.Integer(4);
    w.Integer(40);
    w.CloseBracket();
    w.NewLine();
    EndSection(w);
    w.EndFile();
}

TEST(IOFormat, SetupExampleByteForByte) {
    EXPECT_EQ(Written(SetupExample, false), "Setup (\r\n  (4 40) \r\n) \r\n\x1A");
    // BeginSection and EndSection supply the keyword and the outer pair of brackets. 4 fits into
    // D4, while 40 becomes 00 28; that zero byte is why the length 9 is given.
    EXPECT_EQ(Written(SetupExample, true), std::string("\xE4\xFD\xFD\xD4\x00\x28\xFE\xFE\xFF", 9));
}

TEST(IOFormat, TextIndentationStopsAtSixteenBlanks) {
    // One level is two blanks, so ten levels would be 20, but only 16 are written. After ten
    // Unindents the next line starts at the left edge again. The unknown keyword has no name to
    // write, which leaves just the blank before the bracket.
    auto body = [](TTokenWriter& w) {
        for (int i = 0; i < 10; ++i)
            w.Indent();
        w.Integer(-1);
        w.String("s");
        w.NewLine();
        for (int i = 0; i < 10; ++i)
            w.Unindent();
        w.Keyword(kwUnknown);
        w.OpenBracket();
        w.CloseBracket();
    };
    EXPECT_EQ(Written(body, false), std::string(16, ' ') + "-1 \"s\" \r\n ()");
}

// Records X Y [A [B]]: A and B are dropped from the end while they repeat.
void WriteRecords(TTokenWriter& w) {
    struct Rec {
        int32_t x, y, a, b;
    };
    int32_t prevA = 0, prevB = 0;
    BeginSection(w, kwPads);
    for (const Rec& r : {Rec{10, 20, 3, 7}, Rec{30, 40, 3, 7}, Rec{50, 60, 4, 7}, Rec{70, 80, 4, 8},
                         Rec{90, 100, 4, 8}}) {
        w.OpenBracket();
        w.Integer(r.x);
        w.Integer(r.y);
        // Values are pended from the last field to the first, since a field may be left out only
        // if all behind it are. In the record 70 80 4 8, B changed from 7 to 8, so A is written
        // too although it is still 4. FlushPending then writes them in reverse, A before B.
        int count = PendValueVar(w, r.b, prevB, 0);
        count = PendValueVar(w, r.a, prevA, count);
        FlushPending(w, count);
        w.CloseBracket();
        w.NewLine();
    }
    EndSection(w);
}

TEST(IOFormat, TrailingRepeatsAreDropped) {
    EXPECT_EQ(Written(WriteRecords, false), "Pads (\r\n"
                                            "  (10 20 3 7) \r\n"
                                            "  (30 40) \r\n"
                                            "  (50 60 4) \r\n"
                                            "  (70 80 4 8) \r\n"
                                            "  (90 100) \r\n"
                                            ") \r\n");
    TempDir dir;
    TTokenWriter w(dir / "w", 16);
    // The arguments are value, previous value and number already pending. An equal value is
    // dropped only while nothing is pending: 5 after 5 gives 0, but with one value waiting it is
    // stored as the second.
    EXPECT_EQ(PendValue(w, 5, 5, 0), 0);
    EXPECT_EQ(PendValue(w, 5, 6, 0), 1);
    EXPECT_EQ(PendValue(w, 5, 5, 1), 2);
    EXPECT_EQ(w.Pending[1], 5);
}

TEST(IOFormat, WritersRefuseWhatTheirReaderCannotReadBack) {
    // The two quotes count towards the line, so this is the longest string that fits on a line of
    // its own.
    std::string limit(TokenLineLimit - 2, 's');
    struct Case {
        const char* what;
        bool binary;
        std::function<void(TTokenWriter&)> body;
        uint16_t error;
    };
    // Binary numbers run from 0 to 32767 and binary strings up to 79 characters. Text takes any
    // 32-bit number, but a string holding a quote, CR, LF or Ctrl-Z could not be read back as the
    // same string.
    for (const Case& c : {
             Case{"negative", true, [](TTokenWriter& w) { w.Integer(-1); }, ioNumberNotStorable},
             Case{"too big", true, [](TTokenWriter& w) { w.Integer(32768); }, ioNumberNotStorable},
             Case{"80 characters", true, [](TTokenWriter& w) { w.String(std::string(80, 'x')); },
                  ioStringNotStorable},
             Case{"79 characters", true, [](TTokenWriter& w) { w.String(std::string(79, 'x')); },
                  0},
             Case{"quote", false, [](TTokenWriter& w) { w.String("a\"b"); }, ioStringNotStorable},
             Case{"CR", false, [](TTokenWriter& w) { w.String("a\rb"); }, ioStringNotStorable},
             Case{"LF", false, [](TTokenWriter& w) { w.String("a\nb"); }, ioStringNotStorable},
             Case{"Ctrl-Z", false, [](TTokenWriter& w) { w.String("a\x1A"); }, ioStringNotStorable},
             Case{"longest line", false, [&](TTokenWriter& w) { w.String(limit); }, 0},
             Case{"line too long", false, [&](TTokenWriter& w) { w.String(limit + "s"); },
                  ioLineTooLong},
             Case{"long line of numbers", false,
                  [](TTokenWriter& w) {
                      // Without a NewLine the numbers 0 to 99 share one line: 190 digits and the
                      // blanks between them.
                      for (int i = 0; i < 100; ++i)
                          w.Integer(i);
                  },
                  ioLineTooLong},
             Case{"any number as text", false,
                  [](TTokenWriter& w) {
                      w.Integer(INT32_MIN);
                      w.Integer(INT32_MAX);
                  },
                  0},
         }) {
        uint16_t error;
        std::string bytes = Written(c.body, c.binary, &error);
        EXPECT_EQ(error, c.error) << c.what;
        // A refused write creates no file.
        if (c.error) {
            EXPECT_EQ(bytes, "") << c.what;
        }
    }
    std::string text;
    IOErrorText(ioLineTooLong, "a.PCB", text);
    EXPECT_EQ(text, "Line too long for file a.PCB");

    // The writer's limit must agree with the reader's: the longest string that is accepted comes
    // back whole.
    EXPECT_EQ(LexText(Written([&](TTokenWriter& w) { w.String(limit); }, false)),
              "S" + limit + " E");
}

} // namespace
} // namespace pcb
