// The panel, bevels and labels as Qt widgets.
#pragma once

#include "platform/Controls.h"

#include <QWidget>

namespace pcb {

// A panel widget on Parent; the parent deletes it with itself.
std::unique_ptr<TPanel> CreateQtPanel(QWidget* parent, const TScreenRect& bounds);

} // namespace pcb
