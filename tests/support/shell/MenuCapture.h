// Menus painted offscreen for golden images: a menu whose panel paints on a Qt canvas of
// its own, the open menus put together over a white board, outermost first, and the test
// desktop with Qt's text metrics that the menus open on.
#pragma once

#include "board/base/ModuleReset.h"
#include "platform/qt/QtCanvas.h"
#include "shell/keys/KbdForm.h"
#include "shell/panels/Help.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/QtApp.h"
#include "tests/support/QtMetricsApplication.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/shell/MenuFixture.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <string>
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

// A main window of Width by Height on the test desktop, the panels' state reset around it.
class TMenuDesktop {
public:
    TMenuDesktop(int width, int height) : width_(width), height_(height) {
        TextMsg.Form = &form;
        TextMsg.Labels = &labels;
        form.Window().SetBounds({0, 0, width, height});
        form.Window().Show();
    }
    ~TMenuDesktop() {
        MenuCanvases.clear();
        ResetAllModules();
    }
    TMenuDesktop(const TMenuDesktop&) = delete;
    TMenuDesktop& operator=(const TMenuDesktop&) = delete;

    // Once the open menus have painted, their image is compared with the golden one.
    void ExpectPainted(const std::string& golden) {
        app.Idle(150);
        app.Then([] {}); // its pump paints the panel
        app.Idle(50);
        app.Then([this, golden] { ExpectGoldenImage(OpenMenusImage(width_, height_), golden); });
    }

private:
    // Qt before the desktop that measures texts with it.
    TQtApplication& qt_ = QtApp();
    int width_, height_;

public:
    TQtMetricsApplication app;
    TPanelMessages sink;
    TKbdForm form{app, sink};
    TNoLabels labels;
};

} // namespace pcb::test
