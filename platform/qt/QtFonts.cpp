#include "platform/qt/QtFonts.h"

namespace pcb {

QFont ToQFont(const TFont& font) {
    const bool fixed = font.Face == TFontFace::Fixed;
    QFont f(fixed ? "DejaVu Sans Mono" : "DejaVu Sans");
    f.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    f.setFixedPitch(fixed);
    f.setPixelSize(font.Height);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    // Texts are drawn on the pixel grid like the rest of the canvas.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

} // namespace pcb
