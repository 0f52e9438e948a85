/*
 * Builds small windows that float above the program without taking the keyboard, and the check
 * boxes and labels on them. The kit makes a TQtWindow and changes its flags; controls are then
 * created as child widgets of such a window, placed and shown at once by their shared base. Each
 * control keeps the caller's string beside the converted one that Qt displays, so Text gives back
 * exactly what was set.
 */
#include "platform/qt/QtToolWindow.h"

#include "platform/qt/QtControlOf.h"
#include "platform/qt/QtWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

namespace pcb {

namespace {

// The cast is unchecked, so the window must be a TQtWindow.
QWidget* WidgetOf(TWindow& window) {
    return static_cast<TQtWindow&>(window).Widget();
}

// A tool window's control is placed and shown when it is made.
template <class Base, class Widget> class TQtToolControl : public TQtControlOf<Base, Widget> {
public:
    TQtToolControl(Widget* widget, const TScreenRect& bounds) : TQtControlOf<Base, Widget>(widget) {
        TQtToolControl::SetBounds(bounds);
        // Raised above earlier siblings and shown explicitly, since Qt leaves a child added to a
        // visible parent hidden.
        widget->raise();
        widget->show();
    }
};

class TQtCheckBox : public TQtToolControl<TCheckBox, QCheckBox> {
public:
    TQtCheckBox(QWidget* parent, const TScreenRect& bounds, const std::string& text)
        : TQtToolControl(new QCheckBox(ToQt(text), parent), bounds), text_(text) {
        // Only the user's clicks, not SetChecked.
        QObject::connect(W(), &QCheckBox::clicked, [this] {
            if (OnClick) OnClick();
        });
    }
    void SetChecked(bool checked) override { W()->setChecked(checked); }
    bool Checked() const override { return W()->isChecked(); }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

class TQtStatusText : public TQtToolControl<TStatusText, QLabel> {
public:
    TQtStatusText(QWidget* parent, const TScreenRect& bounds)
        : TQtToolControl(new QLabel(parent), bounds) {
        // Qt would otherwise guess, and could take a text with tags for rich text.
        W()->setTextFormat(Qt::PlainText);
        W()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Without this a label leaves the Window colour set below unpainted.
        W()->setAutoFillBackground(true);
        W()->setIndent(2);
        QPalette p = W()->palette();
        p.setColor(QPalette::Window, QColor(240, 240, 240));
        p.setColor(QPalette::WindowText, Qt::black);
        W()->setPalette(p);
    }
    void SetText(const std::string& text) override {
        text_ = text;
        W()->setText(ToQt(text));
    }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

} // namespace

std::unique_ptr<TWindow> TQtToolWindowKit::CreateToolWindow() {
    auto window = std::make_unique<TQtWindow>();
    QWidget* w = window->Widget();
    // These replace the flags from the constructor, and Qt hides a window whose flags change, so
    // they are set before it is first shown.
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                      Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                      Qt::WindowDoesNotAcceptFocus);
    // Showing it leaves the main window active and the keyboard with it.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    // A surface without a parent starts with StrongFocus.
    w->setFocusPolicy(Qt::NoFocus);
    return window;
}

std::unique_ptr<TCheckBox> TQtToolWindowKit::CreateCheckBox(TWindow& window,
                                                            const TScreenRect& bounds,
                                                            const std::string& text) {
    return std::make_unique<TQtCheckBox>(WidgetOf(window), bounds, text);
}

std::unique_ptr<TStatusText> TQtToolWindowKit::CreateStatusText(TWindow& window,
                                                                const TScreenRect& bounds) {
    return std::make_unique<TQtStatusText>(WidgetOf(window), bounds);
}

} // namespace pcb
