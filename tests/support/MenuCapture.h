// Menus painted offscreen for golden images: a menu whose panel paints on a Qt canvas of
// its own, and the open menus put together over a white board, outermost first.
#pragma once

#include "platform/qt/QtCanvas.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"
#include "tests/support/TestPlatform.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <vector>

namespace pcb::test {

class TNoLabels : public TMessageLabels {
public:
    void ShowBottomLine(const std::string&, TColor, bool) override {}
    void HideBottomLine() override {}
    bool BottomLineVisible() const override { return false; }
    void RepaintBottomLine() override {}
    void ShowMacroLine(const std::string&, TColor) override {}
};

// The canvases of the captured panels, by surface; tests clear it at their end.
inline std::map<const TSurface*, std::unique_ptr<TQtCanvas>> MenuCanvases;

class TCapturedMenu : public TSubMenu {
public:
    using TSubMenu::TSubMenu;
    void Placed() override {
        auto& surface = static_cast<TTestSurface&>(Panel->Surface());
        auto& canvas = MenuCanvases[&surface];
        canvas = std::make_unique<TQtCanvas>(Panel->Width(), Panel->Height());
        surface.PaintCanvas = canvas.get();
    }
};

inline QImage OpenMenusImage(int width, int height) {
    std::vector<const TSubMenu*> chain;
    for (const TSubMenu* m = MenuSyst.OpenMenuChain; m; m = m->Parent)
        chain.insert(chain.begin(), m);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const TSubMenu* m : chain) {
        const TScreenRect b = m->Panel->Surface().Bounds();
        painter.drawImage(b.left, b.top, MenuCanvases.at(&m->Panel->Surface())->Image());
    }
    return image;
}

} // namespace pcb::test
