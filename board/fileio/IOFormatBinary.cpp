/*
 * Reads and writes the binary byte code of the token stream. The first byte of a token tells its
 * kind and often its value: below 0x80 an integer in two bytes, 0x80 to 0xCF a string with its
 * length, 0xD0 to 0xDF a small integer, 0xE0 to 0xEF a keyword, 0xFD and 0xFE the brackets, 0xFF
 * the end. The reader keeps one byte ahead in look_, so that Peek can answer before NextToken
 * decodes.
 */
#include "board/fileio/IOFormat.h"

#include "board/base/Assertions.h"
#include "board/fileio/FileIO.h"

namespace pcb {

TBinTokenReader::TBinTokenReader(std::string name, uint32_t bufSize, std::string signature)
    : TTokenReader(std::move(name), bufSize, std::move(signature)) {
    // A negative number makes ParseError leave out the line.
    lineNo_ = -1;
}

bool TBinTokenReader::Seek(int64_t position) {
    bool ok = TTokenReader::Seek(position);
    lineNo_ = -1;
    peekChar_ = 0;
    held_ = false;
    return ok;
}

int64_t TBinTokenReader::Position() {
    // The byte held in look_ has been read from the file but not yet used.
    return TTokenReader::Position() - (held_ ? 1 : 0);
}

void TBinTokenReader::Fetch() {
    held_ = ReadByte(look_);
    if (!held_ || look_ == 0xFF)
        peekChar_ = '\r';
    else if (look_ == 0xFD)
        peekChar_ = '(';
    else if (look_ == 0xFE)
        peekChar_ = ')';
    else if (look_ >= 0x80 && look_ < 0xD0)
        peekChar_ = '"';
    else
        peekChar_ = ' ';
}

char TBinTokenReader::Peek() {
    if (peekChar_ == 0) Fetch();
    lastChar_ = peekChar_;
    return lastChar_;
}

uint8_t TBinTokenReader::NextToken() {
    // Peek leaves a bracket in lastChar_, where the parser looks for it after tkChar.
    lastChar_ = Peek();
    if (!held_) return kind_ = tkError;
    uint8_t b = look_;
    // Nothing after the end token is read.
    if (b == 0xFF) return kind_ = tkEnd;
    if (b < 0x80) {
        uint8_t low;
        kind_ = tkError;
        if (ReadByte(low)) {
            // High byte first: 0x01 0x2C gives 1 * 256 + 44 = 300.
            value_ = b * 256 + low;
            kind_ = tkInteger;
        }
    } else if (b < 0xD0) {
        text_.assign(b - 0x80u, '\0');
        kind_ = Read(text_.data(), text_.size()) ? tkString : tkError;
    } else if (b < 0xE0) {
        value_ = b - 0xD0;
        kind_ = tkInteger;
    } else if (b < 0xF0) {
        keywordNo_ = b - 0xE0;
        text_ = Keywords[keywordNo_];
        kind_ = tkIdent;
    } else if (b < 0xFD) {
        kind_ = tkError;
    } else {
        kind_ = tkChar;
    }
    Fetch();
    return kind_;
}

TBinTokenWriter::TBinTokenWriter(std::string name, uint32_t bufSize, std::string signature)
    : TTokenWriter(std::move(name), bufSize, std::move(signature)) {}

void TBinTokenWriter::Keyword(uint8_t keyword) {
    Assert(keyword < KeywordCount, "IOFormat", __LINE__);
    Byte(static_cast<uint8_t>(0xE0 + keyword));
}

void TBinTokenWriter::Integer(int32_t value) {
    if (value < 0 || value > BinIntegerMax) {
        SetError(ioNumberNotStorable);
    } else if (value <= 15) {
        Byte(static_cast<uint8_t>(0xD0 + value));
    } else {
        // BinIntegerMax keeps the first byte below 0x80, so the reader cannot take it for another
        // kind.
        uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        Write(bytes, 2);
    }
}

void TBinTokenWriter::String(const std::string& text) {
    if (text.size() > BinStringMax) {
        SetError(ioStringNotStorable);
        return;
    }
    Byte(static_cast<uint8_t>(0x80 + text.size()));
    Write(text.data(), text.size());
}

} // namespace pcb
