// The single-byte code page of board texts (Windows-1250) and UTF-8, converted only where
// text leaves or enters the program (window captions, typed characters, the clipboard, in
// platform/qt/) and where a path, which is UTF-8, is shown as a text (PathText).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

// Bytes without a character of their own map to the control code point of the same value,
// so every byte survives a round trip.
char32_t Cp1250ToCodePoint(uint8_t byte);
// -1 when the code page has no byte for the code point.
int Cp1250FromCodePoint(char32_t codePoint);

std::string Cp1250ToUtf8(std::string_view text);
// Characters without a byte and malformed sequences become '?'.
std::string Utf8ToCp1250(std::string_view text);

} // namespace pcb
