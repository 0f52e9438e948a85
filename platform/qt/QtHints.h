// The hints (tooltips) of every widget: one background colour, one time they stay up.
#pragma once

#include "platform/Canvas.h"

#include <string>

class QWidget;

namespace pcb {

struct TQtHintsState {
    int HidePauseMs = -1; // Qt's own, by the length of the text
    void Reset() { *this = TQtHintsState{}; }
};
extern TQtHintsState QtHints;

// For the widgets there are and those still to come.
void SetQtHintStyle(TColor color, int hidePauseMs);
// Text in the single-byte code page; empty for none.
void SetQtHint(QWidget& widget, const std::string& text);

} // namespace pcb
