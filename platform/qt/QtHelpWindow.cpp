#include "platform/qt/QtHelpWindow.h"

#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace pcb {

TQtHelpWindow::TQtHelpWindow() : window_(new QWidget) {
    window_->setWindowTitle("Layout Help");
    window_->resize(640, 560);
    auto* layout = new QVBoxLayout(window_);
    notice_ = new QLabel(window_);
    notice_->setWordWrap(true);
    notice_->hide();
    browser_ = new QTextBrowser(window_);
    // Pages link only to each other; nothing leaves the help folder.
    browser_->setOpenExternalLinks(false);
    layout->addWidget(notice_);
    layout->addWidget(browser_);
}

TQtHelpWindow::~TQtHelpWindow() {
    delete window_;
}

void TQtHelpWindow::ShowPage(const std::string& page, const std::string& notice) {
    notice_->setText(QString::fromStdString(notice));
    notice_->setVisible(!notice.empty());
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool TQtHelpWindow::IsVisible() const {
    return window_ && window_->isVisible();
}

void TQtHelpWindow::Close() {
    if (window_) window_->close();
}

std::string TQtHelpWindow::CurrentPage() const {
    return browser_->source().toLocalFile().toStdString();
}

std::string TQtHelpWindow::Notice() const {
    return notice_->text().toStdString();
}

} // namespace pcb
