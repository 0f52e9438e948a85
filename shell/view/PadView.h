// The pad-stack preview: a small stay-on-top window that shows one pad type, its shape on
// every layer drawn over each other at a scale that fits, and a side view with one row per
// layer below. The pad-type pick list shows it and passes it the highlighted type.
#pragma once

#include "platform/ToolWindow.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuSyst.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pcb {

constexpr int32_t PadStackViewMinWidth = 150, PadStackViewMinHeight = 372;
constexpr int32_t PadStackTopPanelHeight = 49;
constexpr int32_t PadStackStatusHeight = 19;
// The lowest rows of the drawing area hold the side view.
constexpr int32_t PadStackSideHeight = 160;
inline constexpr const char* PadStackViewCaption = "PadStackView";

class TPadStackView;

// The options and the window size that the configuration keeps.
struct TPadViewState {
    uint8_t ShowAllPadLayers = 0;
    uint8_t ShowPadGrid = 0;
    int32_t PadStackViewWidth = PadStackViewMinWidth;
    int32_t PadStackViewHeight = PadStackViewMinHeight;
    // Created at start-up; none in programs without a screen.
    TPadStackView* PadStackView = nullptr;

    void Reset() { *this = TPadViewState{}; }
};
extern TPadViewState PadViewState;

inline auto& ShowAllPadLayers = PadViewState.ShowAllPadLayers;
inline auto& ShowPadGrid = PadViewState.ShowPadGrid;
inline auto& PadStackViewWidth = PadViewState.PadStackViewWidth;
inline auto& PadStackViewHeight = PadViewState.PadStackViewHeight;

class TPadStackView : public TDrawWindow {
public:
    // Creates the hidden form (FormCreate) and makes it the pad-stack drawing target.
    explicit TPadStackView(TToolWindowKit& kit);
    ~TPadStackView() override;
    TPadStackView(const TPadStackView&) = delete;
    TPadStackView& operator=(const TPadStackView&) = delete;

    // Low byte the pad type, 0x100 seen from the other side; negative shows nothing.
    int32_t ShownPadType = -1;
    // Set when the user closed the window; the pick list clears it when it starts.
    bool UserClosed = false;

    std::unique_ptr<TWindow> Form;
    std::unique_ptr<TPanel> TopPanel;
    std::unique_ptr<TCheckBox> AllLayersBox, GridBox;
    std::unique_ptr<TStatusText> StatusBar;

    void ShowPadType(int32_t word);
    void UpdateCaption();
    // Shows the form (FormShow first) and hides it.
    void Show();
    void Hide();
    bool Visible() const { return Form->IsVisible(); }

    void FormCreate();
    void FormResize();
    void FormPaint();
    void FormShow();
    void AllLayersBoxClick();
    void GridBoxClick();
    void FormClick();
    void FormClose();

    // The drawing target: the form's back buffer between the top panel and the status bar.
    TCanvas& DrawingCanvas() override { return Form->Canvas(); }
    int32_t ClientWidth() const override { return Form->ClientWidth(); }
    int32_t ClientHeight() const override { return Form->ClientHeight(); }
    int32_t TopPanelHeight() const override { return PadStackTopPanelHeight; }
    int32_t StatusBarHeight() const override { return PadStackStatusHeight; }
    void SetWindowColor(TColor color) override;

private:
    TToolWindowKit& kit_;
};

// A hidden preview window goes 10 pixels right of a pick list's panel, at the panel's top,
// keeping its size, and Show shows it; the keyboard stays with the main window. Nothing
// while it is visible or the list has no panel.
void ShowBesideList(TWindow& form, const TSubMenu& list, const std::function<void()>& show);

// Both previews' forms: painted all in one colour, and their size kept for the
// configuration and given back, at least the minimum.
void FillWindow(TWindow& form, TColor color);
void SaveWindowSize(const TWindow& form, int32_t& width, int32_t& height);
void RestoreWindowSize(TWindow& form, int32_t width, int32_t height, int32_t minWidth,
                       int32_t minHeight);

// The configuration's copy of the form's size.
void SavePadStackViewSize();
void RestorePadStackViewSize();

} // namespace pcb
