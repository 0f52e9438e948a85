#include "platform/qt/QtDesktop.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace pcb {

bool TQtDesktop::OpenWebAddress(const std::string& address) {
    // Strict parsing: a malformed address is refused, never guessed into another one.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace pcb
