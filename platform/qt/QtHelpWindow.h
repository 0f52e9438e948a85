// The help window: a top-level window of its own with a notice line over a page browser,
// captioned with the name of the program that runs, which the pages show where they name
// it. It stands beside the window that asked for help (the active one), or where it was
// last, and never opens over that window's open panels and menus, nor under the program's
// other windows (clear of them, else on top of them); Esc closes it and gives the focus back to
// that window.
#pragma once

#include "platform/HelpWindow.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QTextBrowser;

namespace pcb {

// Where a help window of Size goes on a screen's free area Screen, beside the window Owner
// (its frame): clear of Owner where a wide enough strip beside it (or a high enough one
// above or below it) is free, else likewise clear of the owner's open panels (their frames),
// else at the screen's right edge.
QRect HelpWindowPlace(const QRect& screen, const QRect& owner, const std::vector<QRect>& panels,
                      QSize size);

// Its widgets are made when the first page is shown: a start-up does not wait for them.
class TQtHelpWindow : public THelpWindow {
public:
    // Program: the name of the program that runs ("Layout", "Boardview").
    explicit TQtHelpWindow(std::string program);
    ~TQtHelpWindow() override;
    TQtHelpWindow(const TQtHelpWindow&) = delete;
    TQtHelpWindow& operator=(const TQtHelpWindow&) = delete;

    void ShowPage(const std::string& page, const std::string& notice) override;
    bool IsVisible() const override;
    void Close() override;

    // For tests: the file shown, the notice above it and the window itself.
    std::string CurrentPage() const;
    std::string Notice() const;
    QWidget* Window() const { return window_; }

private:
    void Make();
    void Place();

    std::string program_;
    QPointer<QWidget> window_;
    QPointer<QWidget> owner_; // the window that asked last
    bool placed_ = false;
    QLabel* notice_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

} // namespace pcb
