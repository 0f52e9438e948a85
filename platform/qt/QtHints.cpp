/*
 * Keeps one tooltip colour and one display time for the whole program: setting the style updates
 * the widgets that exist, and each later hint takes the time from QtHints.
 */
#include "platform/qt/QtHints.h"

#include "board/base/CodePage.h"
#include "board/base/ModuleReset.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace pcb {

TQtHintsState QtHints;
const TModuleReset QtHintsReset{QtHints};

void SetQtHintStyle(TColor color, int hidePauseMs) {
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    QToolTip::setPalette(palette);
    QtHints.HidePauseMs = hidePauseMs;
    // Widgets made after this loop get the time in SetQtHint.
    for (QWidget* widget : QApplication::allWidgets())
        widget->setToolTipDuration(hidePauseMs);
}

void SetQtHint(QWidget& widget, const std::string& text) {
    widget.setToolTip(QString::fromStdString(Cp1250ToUtf8(text)));
    widget.setToolTipDuration(QtHints.HidePauseMs);
}

} // namespace pcb
