// Parse helpers over the current token reader. Only the first syntax error of a read is
// reported; after it every helper leaves its value at the default and every list loop ends,
// so a body reader runs to its end without further messages.
#pragma once

#include "board/fileio/IOFormat.h"

#include <cstdint>
#include <string>

namespace pcb {

constexpr uint16_t SyntaxErrorHelp = 665;

// What the message of an error adds while a document is read: where a complete copy of
// its file lies. The document's read provides it; it is looked for when a message needs it.
class TCopyNote {
public:
    virtual std::string Text() = 0;

protected:
    ~TCopyNote() = default;
};

// The module's state: the reader being parsed and what went wrong.
struct TParserState {
    TTokenReader* CurrentReader = nullptr;
    bool ParseFailed = false;
    // The read as a whole failed: set with ParseFailed, and by body readers after store
    // errors.
    bool ReadFailed = false;
    // The note of the read in progress, if any.
    TCopyNote* CopyNote = nullptr;

    void Reset() { *this = TParserState{}; }
};
extern TParserState ParserState;

inline auto& CurrentReader = ParserState.CurrentReader;
inline auto& ParseFailed = ParserState.ParseFailed;
inline auto& ReadFailed = ParserState.ReadFailed;

// Shows "File <name>," CR LF " Line <n>: <message>" and the copy note unless an error was
// reported already or the reader has a file error, which its document reports itself.
void ParseError(const std::string& msg);

uint8_t ReadKeyword(TKeywordSet allowed);
bool ExpectOpen();
bool ExpectClose();
bool NextCharIs(char ch);
// The loop condition of every list reader.
bool MoreItems();
// The loop condition of a configuration's sections: true after an error and at the end of
// the file; anything else after the last line is an error.
bool AtFileEnd();
// V is Min after any error.
void ReadInt(int32_t min, int32_t max, int32_t& v);
// An absent value (the record closes) or an earlier error leaves V as it was.
void ReadOptInt(int32_t min, int32_t max, int32_t& v);
void ReadByteValue(int32_t min, int32_t max, uint8_t& b);
void ReadBool(uint8_t& b);

// The setting descriptors of the configuration readers: a range and the variable it fills.
struct TIntDescriptor {
    int32_t Min, Max;
    int32_t* Target;
};
struct TByteDescriptor {
    int32_t Min, Max;
    uint8_t* Target;
};
void ReadIntSetting(const TIntDescriptor& d);
void ReadByteSetting(const TByteDescriptor& d);

// A text longer than MaxLen is an error; a shorter one is cut to Size.
void ReadString(std::size_t maxLen, std::string& s, std::size_t size);
void ReadKeyName(std::string& s, std::size_t size);
// Skips one token, or a whole bracketed group.
void SkipList();
// Skips items up to the closing bracket, which is left unread.
void SkipToClose();

} // namespace pcb
