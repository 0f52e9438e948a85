// Walking the strokes of a text: one text at a time, through a module-wide iterator.
#pragma once

#include "board/store/ElemsRecord.h"

#include <cstdint>

namespace pcb {

// Starts a walk over Text with font 0 or 1 and makes the text's orientation about (0, 0)
// the current transformation.
void BeginTextStrokes(const TElem& text, int fontIndex);
// The next line of the walk, relative to the text centre; false once the text is done.
bool NextTextStroke(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

} // namespace pcb
