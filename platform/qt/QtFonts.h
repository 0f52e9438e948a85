// The program's two font faces as Qt fonts.
#pragma once

#include "platform/Canvas.h"

#include <QFont>

namespace pcb {

QFont ToQFont(const TFont& font);

} // namespace pcb
