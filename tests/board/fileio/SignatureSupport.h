// The board file's signature, which the tests write before the tokens of a binary file.
#pragma once

#include "board/fileio/IOFormat.h"

#include <string>

namespace pcb::test {

inline const std::string Sig(BoardSignature);

} // namespace pcb::test
