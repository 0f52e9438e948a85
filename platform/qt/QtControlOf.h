// A platform control over a Qt widget: its bounds, visibility and hint are the widget's.
#pragma once

#include "board/base/CodePage.h"
#include "platform/Canvas.h"
#include "platform/Window.h"
#include "platform/qt/QtHints.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

namespace pcb {

// Texts of the code page as Qt's.
inline QString ToQt(const std::string& text) {
    return QString::fromStdString(Cp1250ToUtf8(text));
}

inline QColor ToQColor(TColor c) {
    return QColor(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c)));
}

// The parent widget deletes its children, so a widget may be gone before its control.
template <class Base, class Widget> class TQtControlOf : public Base {
public:
    explicit TQtControlOf(Widget* widget) : widget_(widget) { widget->setFocusPolicy(Qt::NoFocus); }
    ~TQtControlOf() override { delete widget_.data(); }

    TScreenRect Bounds() const override {
        const QRect g = widget_->geometry();
        return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    void SetBounds(const TScreenRect& b) override {
        widget_->setGeometry(b.left, b.top, b.Width(), b.Height());
    }
    void Show() override { widget_->show(); }
    void Hide() override { widget_->hide(); }
    // Shown by itself, whether or not its window is shown yet.
    bool IsVisible() const override { return !widget_->isHidden(); }
    void SetHint(const std::string& hint) override {
        hint_ = hint;
        SetQtHint(*widget_, hint);
    }
    std::string Hint() const override { return hint_; }

    Widget* W() const { return widget_; }

private:
    QPointer<Widget> widget_;
    std::string hint_;
};

} // namespace pcb
