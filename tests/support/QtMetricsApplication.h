// The test desktop with Qt's text metrics, so that texts drawn on a Qt canvas fit the
// cells that the layout measured for them.
#pragma once

#include "board/base/CodePage.h"
#include "platform/qt/QtFonts.h"
#include "tests/support/TestPlatform.h"

#include <QFontMetrics>
#include <QString>

namespace pcb::test {

class TQtMetricsApplication : public TTestApplication {
public:
    TTextSize TextExtent(const TFont& font, const std::string& text) const override {
        const QFontMetrics metrics(ToQFont(font));
        const QString s = QString::fromStdString(Cp1250ToUtf8(text));
        return {metrics.horizontalAdvance(s), metrics.height()};
    }
};

} // namespace pcb::test
