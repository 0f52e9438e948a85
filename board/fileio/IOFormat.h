// The keyword token syntax in its two forms: the text form people read and edit, and the
// binary byte code of the same token stream.
#pragma once

#include "board/fileio/BinFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

enum : uint8_t {
    kwDimensions,
    kwLayout,
    kwComponents,
    kwNetlist,
    kwSetup,
    kwPads,
    kwLines,
    kwGaps,
    kwArcs,
    kwText,
    kwPins,
    kwLayers,
    kwTools,
    kwMacros,
    kwShow,
    kwUnknown,
};
constexpr int KeywordCount = 16;
extern const std::array<std::string_view, KeywordCount> Keywords;
// Bit n stands for keyword n.
using TKeywordSet = uint16_t;

// Token kinds of NextToken.
enum : uint8_t {
    tkChar,  // any other single character, brackets among them
    tkIdent, // identifier or keyword
    tkInteger,
    tkString,   // without its quotes
    tkKeyName,  // without its angle brackets
    tkEnd,      // end of file
    tkError,    // I/O error, or an invalid byte of the binary form
    tkTooLong,  // text line too long
    tkUnclosed, // string or key name not closed on its line
};

// Starts a binary token file; the text form has no header.
constexpr std::string_view BoardSignature{"Tavrino PCB File (Ver. 1.0)\r\n\x1A", 30};
// The longest text line the reader takes, without its line end.
constexpr std::size_t TokenLineLimit = 254;
// What the binary form can hold.
constexpr int32_t BinIntegerMax = 32767;
constexpr std::size_t BinStringMax = 79;

class TTokenReader : public TBufReader {
public:
    TTokenReader(std::string name, uint32_t bufSize, std::string signature);
    // Line numbers are known again only from the start of the file.
    bool Seek(int64_t position) override;

    virtual uint8_t NextToken();
    // The next character without skipping; each line end comes once as CR.
    virtual char NextChar();
    // The next significant character, not consumed; CR at the end and after an error.
    virtual char Peek();
    virtual uint8_t Keyword();

    uint8_t Kind() const { return kind_; }
    char LastChar() const { return lastChar_; }
    int32_t Value() const { return value_; }
    const std::string& Text() const { return text_; }
    // Negative while line numbers are unknown.
    int32_t LineNo() const { return lineNo_; }

protected:
    uint8_t kind_ = tkChar;
    char lastChar_ = 0;
    int32_t value_ = 0;
    std::string text_;
    int32_t lineNo_ = 0;

private:
    void NextLine();
    bool AtLineEnd() const { return linePos_ + 1 >= line_.size(); }
    char SkipBlanks();
    void ScanInteger();
    void ScanDelimited(char close, uint8_t kind);
    std::string line_ = "\r";
    std::size_t linePos_ = 0;
    // tkEnd, tkError or tkTooLong once the reader can go no further.
    uint8_t stopKind_ = 0;
    bool lineEndGiven_ = true;
};

class TBinTokenReader : public TTokenReader {
public:
    TBinTokenReader(std::string name, uint32_t bufSize, std::string signature);
    bool Seek(int64_t position) override;
    int64_t Position() override;
    uint8_t NextToken() override;
    // The binary form has no characters to give.
    char NextChar() override { return '\r'; }
    char Peek() override;
    uint8_t Keyword() override { return keywordNo_; }

private:
    void Fetch();
    uint8_t look_ = 0;
    char peekChar_ = 0; // 0 before the first byte is read
    bool held_ = false;
    uint8_t keywordNo_ = kwUnknown;
};

class TTokenWriter : public TBufWriter {
public:
    TTokenWriter(std::string name, uint32_t bufSize);

    virtual void Keyword(uint8_t keyword);
    virtual void Integer(int32_t value);
    virtual void String(const std::string& text);
    // A token's text as it stands, such as a key name with its angle brackets.
    void Token(std::string_view text) { Emit(text); }
    virtual void OpenBracket();
    virtual void CloseBracket();
    virtual void NewLine();
    virtual void EndFile();
    virtual void Indent() { indent_ += 2; }
    virtual void Unindent() { indent_ -= 2; }

    // Trailing values of a record waiting to be written, last field first.
    std::array<int32_t, 10> Pending{};

protected:
    TTokenWriter(std::string name, uint32_t bufSize, std::string signature);

private:
    void Emit(std::string_view text, bool visible = true);
    int32_t indent_ = 0;
    bool atLineStart_ = true;
    bool blankPending_ = false;
    std::size_t column_ = 0;
};

class TBinTokenWriter : public TTokenWriter {
public:
    TBinTokenWriter(std::string name, uint32_t bufSize, std::string signature);
    void Keyword(uint8_t keyword) override;
    void Integer(int32_t value) override;
    void String(const std::string& text) override;
    void OpenBracket() override { Byte(0xFD); }
    void CloseBracket() override { Byte(0xFE); }
    void NewLine() override {}
    void EndFile() override { Byte(0xFF); }
    void Indent() override {}
    void Unindent() override {}

private:
    void Byte(uint8_t b) { Write(&b, 1); }
};

void BeginSection(TTokenWriter& w, uint8_t keyword);
void EndSection(TTokenWriter& w);
// Offers one trailing value, the last field first: a run of values equal to the previous
// record's is dropped until the first value that has to be written.
int PendValue(TTokenWriter& w, int32_t value, int32_t previous, int count);
int PendValueVar(TTokenWriter& w, int32_t value, int32_t& previous, int count);
// Writes the kept values in field order.
void FlushPending(TTokenWriter& w, int count);

} // namespace pcb
