/*
 * Builds panels that hold bevels, labels and pictures, each a control wrapped round a Qt widget.
 * CreateQtPanel is the way in; the panel then makes its children with its own widget as their
 * parent. The setters of labels and pictures keep the value given and hand Qt a converted form, so
 * their getters answer from the kept copy. A control deletes its widget when destroyed, unless the
 * parent widget did so first.
 */
#include "platform/qt/QtControls.h"

#include "platform/qt/QtControlOf.h"
#include "platform/qt/QtFonts.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace pcb {

namespace {

constexpr QColor ButtonFace(240, 240, 240);

class TQtBevel : public TQtControlOf<TBevel, QFrame> {
public:
    explicit TQtBevel(QWidget* parent) : TQtControlOf(new QFrame(parent)) {
        W()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        W()->setLineWidth(1);
        // The frame is decoration: the mouse sees whatever lies under it, as if the frame were not
        // there.
        W()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

class TQtLabel : public TQtControlOf<TLabel, QLabel> {
public:
    TQtLabel(QWidget* parent, const TFont& font) : TQtControlOf(new QLabel(parent)) {
        // Without this QLabel guesses the format, and a text that looks like markup would be shown
        // as rich text.
        W()->setTextFormat(Qt::PlainText);
        W()->setMargin(0);
        SetFont(font);
        SetTransparent(false);
        SetAlignment(TAlignment::Left);
    }

    void SetText(const std::string& text) override {
        // Kept in the code page as given, so that Text needs no conversion back from Qt's string.
        text_ = text;
        W()->setText(ToQt(text));
    }
    std::string Text() const override { return text_; }
    void SetFont(const TFont& font) override {
        font_ = font;
        W()->setFont(ToQFont(font));
    }
    TFont Font() const override { return font_; }
    void SetTextColor(TColor color) override {
        textColor_ = color;
        UpdatePalette();
    }
    TColor TextColor() const override { return textColor_; }
    void SetTransparent(bool transparent) override {
        transparent_ = transparent;
        // The background colour is painted only while this is on; one set on a transparent label
        // is kept and appears once the label turns opaque.
        W()->setAutoFillBackground(!transparent);
    }
    bool Transparent() const override { return transparent_; }
    void SetBackground(TColor color) override {
        background_ = color;
        UpdatePalette();
    }
    TColor Background() const override { return background_; }
    void SetAlignment(TAlignment alignment) override {
        alignment_ = alignment;
        // Whatever is neither Left nor Right is centred; vertically the text stays at the top.
        const Qt::Alignment h = alignment == TAlignment::Left    ? Qt::AlignLeft
                                : alignment == TAlignment::Right ? Qt::AlignRight
                                                                 : Qt::AlignHCenter;
        W()->setAlignment(h | Qt::AlignTop);
    }
    TAlignment Alignment() const override { return alignment_; }
    void Repaint() override { W()->repaint(); }

private:
    // Writes both colours from the fields into a copy of the widget's palette, so the two setters
    // may come in either order and the other palette roles stay as they are.
    void UpdatePalette() {
        QPalette p = W()->palette();
        p.setColor(QPalette::WindowText, ToQColor(textColor_));
        p.setColor(QPalette::Window, ToQColor(background_));
        W()->setPalette(p);
    }

    std::string text_;
    TFont font_;
    TColor textColor_ = 0;
    TColor background_ = RGBColor(240, 240, 240);
    bool transparent_ = false;
    TAlignment alignment_ = TAlignment::Left;
};

class TQtImage : public TQtControlOf<TImage, QLabel> {
public:
    explicit TQtImage(QWidget* parent) : TQtControlOf(new QLabel(parent)) {
        // The picture is stretched to the control's bounds, whatever its own size.
        W()->setScaledContents(true);
    }
    void SetPicture(const TPicture& picture) override {
        picture_ = picture;
        QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
        // Pixels holds the rows one after another from the top, so it needs at least Width *
        // Height entries: in a picture 4 wide, the pixel at x 1, y 2 is entry 2 * 4 + 1 = 9. A
        // picture of no size skips the loops.
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x)
                image.setPixel(x, y,
                               ToQColor(picture.Pixels[std::size_t(y) * std::size_t(picture.Width) +
                                                       std::size_t(x)])
                                   .rgb());
        W()->setPixmap(QPixmap::fromImage(image));
    }
    const TPicture& Picture() const override { return picture_; }

private:
    TPicture picture_;
};

class TQtPanel : public TQtControlOf<TPanel, QWidget> {
public:
    explicit TQtPanel(QWidget* parent) : TQtControlOf(new QWidget(parent)) {
        QPalette p = W()->palette();
        p.setColor(QPalette::Window, ButtonFace);
        W()->setPalette(p);
        W()->setAutoFillBackground(true);
        // Clicks on the panel are not clicks on the window's drawing.
        W()->setAttribute(Qt::WA_NoMousePropagation);
    }

    std::unique_ptr<TBevel> CreateBevel(const TScreenRect& bounds) override {
        auto bevel = std::make_unique<TQtBevel>(W());
        bevel->SetBounds(bounds);
        // A child made after its parent is shown stays hidden until shown itself; the bounds come
        // first so that it appears in place.
        bevel->Show();
        return bevel;
    }
    std::unique_ptr<TLabel> CreateLabel(const TScreenRect& bounds, const TFont& font) override {
        auto label = std::make_unique<TQtLabel>(W(), font);
        label->SetBounds(bounds);
        label->Show();
        return label;
    }
    std::unique_ptr<TImage> CreateImage(const TScreenRect& bounds) override {
        auto image = std::make_unique<TQtImage>(W());
        image->SetBounds(bounds);
        image->Show();
        return image;
    }
};

} // namespace

std::unique_ptr<TPanel> CreateQtPanel(QWidget* parent, const TScreenRect& bounds) {
    auto panel = std::make_unique<TQtPanel>(parent);
    panel->SetBounds(bounds);
    panel->Show();
    return panel;
}

} // namespace pcb
