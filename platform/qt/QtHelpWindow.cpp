#include "platform/qt/QtHelpWindow.h"

#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace pcb {

void TQtHelpWindow::Make() {
    window_ = new QWidget;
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
    if (!window_) Make();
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
    return window_ ? browser_->source().toLocalFile().toStdString() : std::string();
}

std::string TQtHelpWindow::Notice() const {
    return window_ ? notice_->text().toStdString() : std::string();
}

} // namespace pcb
