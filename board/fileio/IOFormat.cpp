/*
 * Splits text files into tokens and writes such tokens back within the limits the reader sets. The
 * reader holds one line at a time, always ended by an appended CR; NextToken, Peek and NextChar
 * share its position, and NextLine refills it until a stop kind is set. In the writer every piece
 * goes through Emit, which places indentation and blanks and counts the line's width. The section
 * and pending-value helpers build the nested, shortened layout on top of it.
 */
#include "board/fileio/IOFormat.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/fileio/FileIO.h"

#include <algorithm>
#include <charconv>

namespace pcb {

// The position of a word is its keyword code, for reading and writing alike, so the order must
// match the codes.
const std::array<std::string_view, KeywordCount> Keywords = {
    "Dimensions", "Layout", "Components", "Netlist", "Setup", "Pads",   "Lines", "Gaps",
    "Arcs",       "Text",   "Pins",       "Layers",  "Tools", "Macros", "Show",  ""};

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// A '}' counts as blank, which is how the end of a comment is skipped.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '}';
}

} // namespace

TTokenReader::TTokenReader(std::string name, uint32_t bufSize, std::string signature)
    : TBufReader(std::move(name), bufSize, std::move(signature)) {}

bool TTokenReader::Seek(int64_t position) {
    bool ok = TBufReader::Seek(position);
    // An empty line marked as already given makes the next call read from the new position. Past
    // the start the line number is unknown, so it becomes -1 and NextLine stops counting.
    line_ = "\r";
    linePos_ = 0;
    stopKind_ = 0;
    lineEndGiven_ = true;
    lineNo_ = position > 0 ? -1 : 0;
    return ok;
}

void TTokenReader::NextLine() {
    linePos_ = 0;
    lineEndGiven_ = false;
    line_ = "\r";
    // A stop is final until Seek: the line stays empty and nothing more is read.
    if (stopKind_) return;
    std::string s;
    bool atEnd;
    if (!ReadLine(s, atEnd)) {
        stopKind_ = tkError;
        return;
    }
    if (atEnd) {
        stopKind_ = tkEnd;
        return;
    }
    if (lineNo_ >= 0) ++lineNo_;
    // Nothing of a line past the limit is read: the reader stops there.
    if (s.size() > TokenLineLimit) {
        stopKind_ = tkTooLong;
        return;
    }
    line_ = s + '\r';
}

// Lines hold no CR but the one appended, so a CR is always the end of the line.
char TTokenReader::SkipBlanks() {
    // Returns CR only when the reader has stopped. Comments may span lines and do not nest; one
    // left open runs to the stop.
    for (;;) {
        char c = line_[linePos_];
        if (c == '\r') {
            if (stopKind_) return c;
            NextLine();
        } else if (IsBlank(c)) {
            ++linePos_;
        } else if (c == '{') {
            // The closing '}' is left for the blank test.
            while (line_[linePos_] != '}') {
                if (line_[linePos_] != '\r')
                    ++linePos_;
                else if (stopKind_)
                    return '\r';
                else
                    NextLine();
            }
        } else {
            return c;
        }
    }
}

void TTokenReader::ScanInteger() {
    std::size_t p = linePos_;
    bool negative = line_[p] == '-';
    if (line_[p] == '+' || line_[p] == '-') {
        // The index p + 1 is valid because the CR follows at the latest. A sign without a digit
        // becomes a tkChar token.
        if (!IsDigit(line_[p + 1])) {
            ++linePos_;
            kind_ = tkChar;
            return;
        }
        ++p;
    }
    // Too many digits saturate, so that every range test refuses the value.
    int64_t v = 0;
    for (; IsDigit(line_[p]); ++p)
        v = std::min<int64_t>(v * 10 + (line_[p] - '0'), int64_t(INT32_MAX) + 1);
    if (negative) v = -v;
    // Capped at 2147483648, "99999999999" gives 2147483647, while "-2147483648" keeps its exact
    // value.
    value_ = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
    linePos_ = p;
    kind_ = tkInteger;
}

void TTokenReader::ScanDelimited(char close, uint8_t kind) {
    std::size_t end = line_.find(close, linePos_ + 1);
    if (end == std::string::npos) {
        // For a line of '"ab' and its CR the size is 4, so 4 - 0 - 2 = 2 characters are taken and
        // the position rests on the CR. Delimited text never crosses a line.
        text_ = line_.substr(linePos_ + 1, line_.size() - linePos_ - 2);
        linePos_ = line_.size() - 1;
        kind_ = tkUnclosed;
        return;
    }
    text_ = line_.substr(linePos_ + 1, end - linePos_ - 1);
    linePos_ = end + 1;
    kind_ = kind;
}

uint8_t TTokenReader::NextToken() {
    char c = SkipBlanks();
    lastChar_ = c;
    if (c == '\r') {
        kind_ = stopKind_;
    } else if (IsLetter(c)) {
        std::size_t p = linePos_;
        while (IsLetter(line_[p]) || IsDigit(line_[p]))
            ++p;
        text_ = line_.substr(linePos_, p - linePos_);
        linePos_ = p;
        kind_ = tkIdent;
    } else if (IsDigit(c) || c == '+' || c == '-') {
        ScanInteger();
    } else if (c == '"') {
        ScanDelimited('"', tkString);
    } else if (c == '<') {
        ScanDelimited('>', tkKeyName);
    } else {
        ++linePos_;
        kind_ = tkChar;
    }
    return kind_;
}

// Gives raw characters, blanks and comments included. Each line end comes once as CR: after "ab"
// come 'a', 'b', CR, then the next line. Once stopped, it returns CR on every call.
char TTokenReader::NextChar() {
    if (AtLineEnd()) {
        if (!lineEndGiven_ || stopKind_) {
            lineEndGiven_ = true;
            return '\r';
        }
        NextLine();
        if (AtLineEnd()) {
            lineEndGiven_ = true;
            return '\r';
        }
    }
    return line_[linePos_++];
}

char TTokenReader::Peek() {
    lastChar_ = SkipBlanks();
    return lastChar_;
}

// Meaningful only right after a tkIdent, because numbers and single characters leave text_ as it
// was. The comparison is case-sensitive.
uint8_t TTokenReader::Keyword() {
    for (uint8_t k = 0; k < kwUnknown; ++k)
        if (Keywords[k] == text_) return k;
    return kwUnknown;
}

TTokenWriter::TTokenWriter(std::string name, uint32_t bufSize)
    : TBufWriter(std::move(name), bufSize, "") {}

TTokenWriter::TTokenWriter(std::string name, uint32_t bufSize, std::string signature)
    : TBufWriter(std::move(name), bufSize, std::move(signature)) {}

// Visible is false for the line end and Ctrl-Z, which the reader does not count.
void TTokenWriter::Emit(std::string_view text, bool visible) {
    if (Failed()) return;
    std::string out;
    if (atLineStart_)
        out.assign(static_cast<std::size_t>(Limit(indent_, 0, 16)), ' ');
    else if (blankPending_)
        out = " ";
    // The width includes indentation and the separating blank and is tested before anything is
    // written, so a piece that would pass the limit is left out whole. After an error nothing more
    // is emitted.
    std::size_t width = column_ + out.size() + (visible ? text.size() : 0);
    if (width > TokenLineLimit) {
        SetError(ioLineTooLong);
        return;
    }
    out += text;
    Write(out.data(), out.size());
    column_ = width;
    atLineStart_ = false;
    blankPending_ = true;
}

void TTokenWriter::Keyword(uint8_t keyword) {
    Assert(keyword < KeywordCount, "IOFormat", __LINE__);
    Emit(Keywords[keyword]);
}

void TTokenWriter::Integer(int32_t value) {
    // The longest value, "-2147483648", takes 11 characters; to_chars adds no terminating zero.
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Emit(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void TTokenWriter::String(const std::string& text) {
    // The reader ends a string at '"' and a line at CR or LF, and drops Ctrl-Z.
    if (text.find_first_of("\"\r\n\x1A") != std::string::npos) {
        SetError(ioStringNotStorable);
        return;
    }
    Emit('"' + text + '"');
}

void TTokenWriter::OpenBracket() {
    Emit("(");
    blankPending_ = false;
}

// Clearing the pending blank on the inner side of both brackets gives "(5 7)" rather than "( 5 7
// )".
void TTokenWriter::CloseBracket() {
    blankPending_ = false;
    Emit(")");
}

void TTokenWriter::NewLine() {
    Emit("\r\n", false);
    column_ = 0;
    atLineStart_ = true;
    blankPending_ = false;
}

void TTokenWriter::EndFile() {
    Emit("\x1A", false);
}

void BeginSection(TTokenWriter& w, uint8_t keyword) {
    w.Keyword(keyword);
    w.OpenBracket();
    w.NewLine();
    w.Indent();
}

void EndSection(TTokenWriter& w) {
    // Must come before the bracket, so that ')' stands at the indentation of the section's
    // keyword.
    w.Unindent();
    w.CloseBracket();
    w.NewLine();
}

// Values are handed over from last to first, so those at the end of a record that equal the
// previous record's are dropped. For 10 20 8 after 10 15 8, the 8 is skipped, 20 is kept, and then
// 10 is kept too because count is no longer 0; FlushPending writes 10 20.
int PendValue(TTokenWriter& w, int32_t value, int32_t previous, int count) {
    if (count == 0 && value == previous) return 0;
    Assert(count < int(w.Pending.size()), "IOFormat", __LINE__);
    w.Pending[static_cast<std::size_t>(count)] = value;
    return count + 1;
}

int PendValueVar(TTokenWriter& w, int32_t value, int32_t& previous, int count) {
    count = PendValue(w, value, previous, count);
    previous = value;
    return count;
}

// Runs backwards to restore the order of the record.
void FlushPending(TTokenWriter& w, int count) {
    for (int i = count - 1; i >= 0; --i)
        w.Integer(w.Pending[static_cast<std::size_t>(i)]);
}

} // namespace pcb
