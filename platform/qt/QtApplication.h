// The desktop application on Qt. Our loops pump its events; QApplication::exec never runs.
#pragma once

#include "platform/Application.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QApplication;
class QSocketNotifier;

namespace pcb {

class TQtApplication : public TApplication {
public:
    // Argc and Argv must outlive the application.
    TQtApplication(int& argc, char** argv);
    ~TQtApplication() override;

    void SetTitle(const std::string& title) override;
    void Pump(bool wait) override;
    int64_t Now() const override { return clock_.elapsed(); }
    std::unique_ptr<TTimer> CreateTimer() override;
    std::unique_ptr<TWindow> CreateWindow() override;
    std::unique_ptr<TDialogForm> CreateDialogForm() override;
    TScreenPoint PointerPos() const override;
    void SetPointerPos(const TScreenPoint& p) override;
    void Beep(TBeepKind kind) override;
    bool ClipboardText(std::string& text) override;
    bool SetClipboardText(const std::string& text) override;
    TTextSize TextExtent(const TFont& font, const std::string& text) const override;
    // Enough of the rectangle lies on one of the screens to take hold of the window.
    bool OnAScreen(const TScreenRect& rect) const;
    void SetHintStyle(TColor color, int hidePauseMs) override;
    void EndModalLoops() override;

private:
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QSocketNotifier> terminate_;
    QElapsedTimer clock_;
    QString title_;
};

} // namespace pcb
