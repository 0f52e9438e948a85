// The package preview: a stay-on-top window that draws one package of a library (or of
// the board) scaled to fit, while a pick list highlights it, with the scale and the
// library's unit in its status bar.
#pragma once

#include "board/boardfiles/LibCore.h"
#include "board/store/ElemsGeometry.h"
#include "platform/ToolWindow.h"
#include "shell/draw/ScrGraph.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pcb {

constexpr TScreenRect ComponentViewBounds{802, 78, 802 + 399, 78 + 640};
constexpr int32_t ComponentViewMinWidth = 200, ComponentViewMinHeight = 300;
constexpr int32_t ComponentViewStatusHeight = 19;
// Board units around the package's box.
constexpr int32_t PreviewMargin = 100;
inline constexpr const char* ComponentViewCaption = "ComponentView";

class TComponentView;

// The window size that the configuration keeps, and what the caption reads.
struct TLibViewState {
    int32_t PreviewWidth = ComponentViewBounds.Width();
    int32_t PreviewHeight = ComponentViewBounds.Height();
    // Created at start-up; none in programs without a screen.
    TComponentView* ComponentView = nullptr;
    // The board-file commands' Show Full Path option, bound by the editor; none shows
    // file names.
    const uint8_t* ShowFullPath = nullptr;

    void Reset() { *this = TLibViewState{}; }
};
extern TLibViewState LibView;

inline auto& PreviewWidth = LibView.PreviewWidth;
inline auto& PreviewHeight = LibView.PreviewHeight;

// The scale that fits Box into a target of Width x Height pixels, before the snap to a
// preferred scale; at least 1.
int32_t PreviewScale(const TBox& box, int32_t width, int32_t height);
// The board point at the left and bottom edge of the target Left..Right x Top..Bottom that
// puts Box's centre in its middle at Scale; divisions truncate toward zero.
TPoint PreviewOrigin(const TBox& box, const TScreenRect& target, int32_t scale);
// "Scale 40%  " + bullet + "  Imperial" (GridUnit 0) or "  Metric".
std::string PreviewStatusText(int32_t scale, uint8_t gridUnit);
// The caption for a package of library entry LibIndex.
std::string PackageCaption(int32_t libIndex, int32_t elemNo);

class TComponentView : public TDrawWindow {
public:
    // Creates the hidden form (FormCreate) and makes it the package drawing target.
    explicit TComponentView(TToolWindowKit& kit);
    ~TComponentView() override;
    TComponentView(const TComponentView&) = delete;
    TComponentView& operator=(const TComponentView&) = delete;

    int32_t LibIndex = BoardLibrary;
    // The shown component's handle in its library's store; 0 shows nothing.
    int32_t ElemNo = 0;
    // Set when the user closed the window; the next pick list clears it.
    bool ClosedByUser = false;

    std::unique_ptr<TWindow> Form;
    std::unique_ptr<TStatusText> StatusBar;

    void ShowPackage(int32_t libIndex, int32_t elemNo);
    void UpdateCaption();
    void Show() { Form->Show(); }
    void Hide() { Form->Hide(); }
    bool Visible() const { return Form->IsVisible(); }

    void FormCreate();
    void FormPaint();
    void FormResize();
    void FormClose();

    // The drawing target: the form's back buffer above the status bar.
    TCanvas& DrawingCanvas() override { return Form->Canvas(); }
    int32_t ClientWidth() const override { return Form->ClientWidth(); }
    int32_t ClientHeight() const override { return Form->ClientHeight(); }
    int32_t TopPanelHeight() const override { return 0; }
    int32_t StatusBarHeight() const override { return ComponentViewStatusHeight; }
    void SetWindowColor(TColor color) override;

private:
    TToolWindowKit& kit_;
};

// The configuration's copy of the form's size.
void SaveComponentViewSize();
void RestoreComponentViewSize();

} // namespace pcb
