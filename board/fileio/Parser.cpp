/*
 * Turns the tokens of CurrentReader into checked values and reports the first error. List loops
 * run on MoreItems, which only peeks, so the closing bracket stays there for ExpectClose.
 * ParseError sets ParseFailed, and the reading helpers test it before they ask for a token, so
 * nothing more is consumed after an error.
 */
#include "board/fileio/Parser.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"

namespace pcb {

// Reset assigns to this same object, so the references CurrentReader, ParseFailed and ReadFailed
// stay bound to it.
constinit TParserState ParserState;
const TModuleReset ParserStateReset{ParserState};

namespace {

bool NextTokenIs(char ch) {
    return CurrentReader->NextToken() == tkChar && CurrentReader->LastChar() == ch;
}

} // namespace

void ParseError(const std::string& msg) {
    if (ParseFailed) return;
    if (!CurrentReader->Failed()) {
        std::string text = "File " + PathText(CurrentReader->GetName()) + ",\r\n";
        if (CurrentReader->LineNo() >= 0)
            text += " Line " + std::to_string(CurrentReader->LineNo()) + ": ";
        text += msg;
        if (ParserState.CopyNote) text += ParserState.CopyNote->Text();
        CurrentErrorPanel().ShowError(text, SyntaxErrorHelp);
    }
    // Set for a file error too, so that the helpers stop although no message was shown here.
    ParseFailed = true;
    ReadFailed = true;
}

uint8_t ReadKeyword(TKeywordSet allowed) {
    if (ParseFailed) return 0;
    if (CurrentReader->NextToken() != tkIdent) {
        ParseError("Keyword expected");
        return 0;
    }
    uint8_t k = CurrentReader->Keyword();
    if (k == kwUnknown)
        ParseError("Unknown keyword");
    else if ((allowed & (1u << k)) == 0)
        ParseError("Keyword not allowed here");
    // After either error k is still returned, and the early exits give 0, which is also
    // kwDimensions; the result counts only while ParseFailed is false.
    return k;
}

bool ExpectOpen() {
    if (ParseFailed) return false;
    if (!NextTokenIs('(')) ParseError("Left bracket \"(\" expected");
    return !ParseFailed;
}

bool ExpectClose() {
    if (ParseFailed) return false;
    if (!NextTokenIs(')')) ParseError("Right bracket \")\" expected");
    return !ParseFailed;
}

bool NextCharIs(char ch) {
    return CurrentReader->Peek() == ch;
}

bool MoreItems() {
    return !ParseFailed && !NextCharIs(')');
}

bool AtFileEnd() {
    if (ParseFailed) return true;
    if (!NextCharIs('\r')) return false;
    // Peek gives CR both at the end and after a reader error; only the token tells them apart.
    if (CurrentReader->NextToken() != tkEnd) ParseError("Unexpected end of file");
    return true;
}

void ReadInt(int32_t min, int32_t max, int32_t& v) {
    v = min;
    if (ParseFailed) return;
    if (CurrentReader->NextToken() != tkInteger)
        ParseError("Integer number expected");
    else if (CurrentReader->Value() < min || CurrentReader->Value() > max)
        ParseError("Value out of range");
    else
        v = CurrentReader->Value();
}

void ReadOptInt(int32_t min, int32_t max, int32_t& v) {
    if (!ParseFailed && !NextCharIs(')')) ReadInt(min, max, v);
}

void ReadByteValue(int32_t min, int32_t max, uint8_t& b) {
    int32_t v;
    ReadInt(min, max, v);
    // ReadInt sets its value to min after an error, but b keeps what it held.
    if (!ParseFailed) b = static_cast<uint8_t>(v);
}

void ReadBool(uint8_t& b) {
    ReadByteValue(0, 1, b);
}

void ReadIntSetting(const TIntDescriptor& d) {
    ReadInt(d.Min, d.Max, *d.Target);
}

void ReadByteSetting(const TByteDescriptor& d) {
    ReadByteValue(d.Min, d.Max, *d.Target);
}

void ReadString(std::size_t maxLen, std::string& s, std::size_t size) {
    s.clear();
    if (ParseFailed) return;
    if (CurrentReader->NextToken() != tkString)
        ParseError("String expected");
    else if (CurrentReader->Text().size() > maxLen)
        ParseError("String too long");
    else
        s = CurrentReader->Text().substr(0, size);
}

void ReadKeyName(std::string& s, std::size_t size) {
    s.clear();
    if (ParseFailed) return;
    if (CurrentReader->NextToken() != tkKeyName)
        ParseError("Key name expected");
    else
        s = CurrentReader->Text().substr(0, size);
}

// Every token that stops the reader ends the skip with an error, also outside a group:
// otherwise SkipToClose would wait for a ")" that never comes.
void SkipList() {
    if (ParseFailed) return;
    // In "( 5 ( 7 ) )" the depth runs 1, 1, 2, 2, 1, 0 and the loop ends; a single value leaves it
    // at 0 and ends after one pass.
    int depth = 0;
    do {
        switch (CurrentReader->NextToken()) {
        case tkEnd: ParseError("Unexpected end of file"); return;
        case tkTooLong: ParseError("Line too long"); return;
        case tkError:
            // Without a file error this is an invalid byte of the binary form, which is passed
            // over like an ordinary token.
            if (CurrentReader->Failed()) {
                ParseError("Unexpected end of file");
                return;
            }
            break;
        case tkChar:
            if (CurrentReader->LastChar() == '(') ++depth;
            if (CurrentReader->LastChar() == ')') --depth;
            break;
        default: break;
        }
    } while (depth > 0);
}

void SkipToClose() {
    while (MoreItems())
        SkipList();
}

} // namespace pcb
