// The help window: a top-level window of its own with a notice line over a page browser.
#pragma once

#include "platform/HelpWindow.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTextBrowser;

namespace pcb {

// Its widgets are made when the first page is shown: a start-up does not wait for them.
class TQtHelpWindow : public THelpWindow {
public:
    TQtHelpWindow() = default;
    ~TQtHelpWindow() override;
    TQtHelpWindow(const TQtHelpWindow&) = delete;
    TQtHelpWindow& operator=(const TQtHelpWindow&) = delete;

    void ShowPage(const std::string& page, const std::string& notice) override;
    bool IsVisible() const override;
    void Close() override;

    // For tests: the file shown and the notice above it.
    std::string CurrentPage() const;
    std::string Notice() const;

private:
    void Make();

    QPointer<QWidget> window_;
    QLabel* notice_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

} // namespace pcb
