/*
 * Previews a pad type in its own window, as the stack seen from above with a side view in a strip
 * below it. ShowPadType stores the pad word and invalidates the form; FormPaint builds a temporary
 * pad from that word, fits it and draws it with the shared drawing state, which it restores
 * afterwards. The check boxes and a left click change the display flags or the stored word and
 * invalidate again. The window helpers at the end, for placing, filling and sizing, also work on
 * other tool windows.
 */
#include "shell/view/PadView.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"
#include "shell/draw/DrawElement.h"
#include "shell/keys/MacroLow.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"
#include "shell/view/GrphMenu.h"

#include <string>

namespace pcb {

TPadViewState PadViewState;
const TModuleReset PadViewStateReset{PadViewState};

namespace {

constexpr TScreenRect AllLayersBoxBounds{8, 6, 146, 22};
constexpr TScreenRect GridBoxBounds{8, 26, 146, 42};
constexpr TPoint PadCentre{10000, 10000};

// A pad of the shown type at the fixed centre, and the box the scale fits.
void BuildPreviewPad(uint16_t word, TElemBuffer& buffer, TBox& box) {
    TElem& pad = buffer.elem();
    pad.SetType(etPad);
    pad.SetPadType(word);
    pad.SetX(PadCentre.X);
    pad.SetY(PadCentre.Y);
    pad.SetPin(0);
    TPadLayer extent;
    GetPadExtent(word, extent);
    // Half the larger side plus 5 units of margin. An extent of 60 x 100 gives 55, so the box runs
    // from 9945 to 10055 both ways. Being square, it gives the same scale if the two sides change
    // places.
    const int32_t d = Max(extent.A, extent.B) / 2 + 5;
    MakeBox(PadCentre.X - d, PadCentre.Y - d, PadCentre.X + d, PadCentre.Y + d, box);
}

} // namespace

TPadStackView::TPadStackView(TToolWindowKit& kit) : Form(kit.CreateToolWindow()), kit_(kit) {
    FormCreate();
}

TPadStackView::~TPadStackView() {
    // Each pointer is cleared only if it still means this window, so a newer view keeps its
    // registration.
    if (ScrGraphState.PadStackView == this) ScrGraphState.PadStackView = nullptr;
    if (PadViewState.PadStackView == this) PadViewState.PadStackView = nullptr;
}

void TPadStackView::FormCreate() {
    Form->SetCaption(PadStackViewCaption);
    Form->SetMinimumSize(PadStackViewMinWidth, PadStackViewMinHeight);
    // Starts at the minimum size; RestorePadStackViewSize can only keep or enlarge it.
    Form->SetBounds({0, 0, PadStackViewMinWidth, PadStackViewMinHeight});
    TopPanel = Form->CreatePanel({0, 0, PadStackViewMinWidth, PadStackTopPanelHeight});
    AllLayersBox = kit_.CreateCheckBox(*Form, AllLayersBoxBounds, "Show All Layers");
    GridBox = kit_.CreateCheckBox(*Form, GridBoxBounds, "Show Grid");
    StatusBar = kit_.CreateStatusText(*Form, {0, PadStackViewMinHeight - PadStackStatusHeight,
                                              PadStackViewMinWidth, PadStackViewMinHeight});
    AllLayersBox->OnClick = [this] { AllLayersBoxClick(); };
    GridBox->OnClick = [this] { GridBoxClick(); };
    Form->OnPaint = [this](TSurface&, const TScreenRect&) { FormPaint(); };
    Form->OnResize = [this](TSurface&) { FormResize(); };
    Form->OnMouseDown = [this](TMouseButton button, TShiftState, int, int) {
        if (button == TMouseButton::Left) FormClick();
    };
    Form->OnCloseQuery = [this] {
        FormClose();
        return true;
    };
    // Keys typed while the preview has the focus still reach the editor.
    if (MacroSystem) MacroSystem->AttachForm(*Form);
    ScrGraphState.PadStackView = this;
    PadViewState.PadStackView = this;
}

// A negative word means no pad: the caption falls back to the plain title and FormPaint draws
// nothing.
void TPadStackView::ShowPadType(int32_t word) {
    ShownPadType = word;
    Form->Invalidate();
    UpdateCaption();
}

void TPadStackView::UpdateCaption() {
    if (ShownPadType < 0) {
        Form->SetCaption(PadStackViewCaption);
        return;
    }
    std::string text;
    // Only the low byte names the type, so 0x0105 is captioned as type 5.
    PadTypeText(uint8_t(ShownPadType & 0xFF), text);
    Form->SetCaption(text);
}

void TPadStackView::Show() {
    // The boxes are set before the window appears, so that they show the current flags from the
    // start.
    FormShow();
    Form->Show();
}

void TPadStackView::Hide() {
    Form->Hide();
}

// The flags are kept outside the window and may have changed while it was hidden.
void TPadStackView::FormShow() {
    AllLayersBox->SetChecked(ShowAllPadLayers != 0);
    GridBox->SetChecked(ShowPadGrid != 0);
}

void TPadStackView::AllLayersBoxClick() {
    ShowAllPadLayers = AllLayersBox->Checked() ? 1 : 0;
    Form->Invalidate();
}

void TPadStackView::GridBoxClick() {
    ShowPadGrid = GridBox->Checked() ? 1 : 0;
    Form->Invalidate();
}

void TPadStackView::FormClick() {
    // Exclusive or, so a second click turns the pad back. The test keeps a click from altering the
    // negative "no pad" value.
    if (ShownPadType >= 0) ShownPadType ^= PadTurned;
    Form->Invalidate();
}

void TPadStackView::FormClose() {
    UserClosed = true;
}

void TPadStackView::FormResize() {
    const int32_t w = Form->ClientWidth(), h = Form->ClientHeight();
    TopPanel->SetBounds({0, 0, w, PadStackTopPanelHeight});
    StatusBar->SetBounds({0, h - PadStackStatusHeight, w, h});
    Form->Invalidate();
}

void TPadStackView::SetWindowColor(TColor color) {
    FillWindow(*Form, color);
}

void TPadStackView::FormPaint() {
    // Must come before the conversion to uint16_t below, which would turn a negative word into a
    // pad type.
    if (ShownPadType < 0) return;
    const TGraphDrvState saved = GraphDrvState;
    UsePadStackView();
    TElemBuffer buffer;
    TBox box;
    BuildPreviewPad(uint16_t(ShownPadType), buffer, box);
    const int32_t boxW = Max(box.X2 - box.X1, 1), boxH = Max(box.Y2 - box.Y1, 1);
    // Keeps PadStackSideHeight pixels at the bottom free for the side view; the pad is fitted into
    // the part above.
    const int32_t upperBottom = Scr.Bottom - PadStackSideHeight;
    // The tighter direction decides. With a box of 110 units and 220 x 330 pixels the fits are 200
    // and 300, so the scale is 200.
    Scr.Scale = Min((Scr.Right - Scr.Left) * 100 / boxW, (upperBottom - Scr.Top) * 100 / boxH);
    // A pad larger than the window must not give scale 0, by which the transform divides.
    Scr.Scale = Max(Scr.Scale, 1);
    SnapScaleToPreferred();
    // The snap may change the value, so the lower limit is applied again before the divisions
    // below.
    Scr.Scale = Max(Scr.Scale, 1);
    // Contours and holes are shown at every scale here, regardless of the thresholds for the main
    // view.
    Scr.Flags = dfPadContours | dfPadHoles;
    Scr.PadIntensity = DisplaySettings.PadIntensityPct;
    const int32_t cx = (box.X1 + box.X2) / 2, cy = (box.Y1 + box.Y2) / 2;
    // X0 is the board position of pixel 0. With edges 0 and 220 at scale 200, the middle pixel 110
    // lies 55 units in, so a centre of 10000 gives 9945.
    Scr.X0 = cx - MulDivTrunc((Scr.Left + Scr.Right) / 2, 100, Scr.Scale);
    // Measured upward from the bottom edge to the middle of the upper part. With Top 0,
    // upperBottom 330 and Bottom 400 that is 400 - 165 = 235 pixels, or 117 units at scale 200.
    Scr.Y0 = cy - MulDivTrunc(Scr.Bottom - (Scr.Top + upperBottom) / 2, 100, Scr.Scale);
    const TElem& pad = buffer.elem();
    DrawPadStack(pad, ShowAllPadLayers != 0);
    DrawPadStackSide(pad);
    // Comes after the pad, so the dots lie over it.
    if (ShowPadGrid) DrawGridDots(GridStep);
    StatusBar->SetText("Scale " + std::to_string(Scr.Scale) + "%");
    // Has to be the last step, since drawing and the status text both use the preview's Scr.
    GraphDrvState = saved;
}

void ShowBesideList(TWindow& form, const TSubMenu& list, const std::function<void()>& show) {
    // A window already on screen stays where the user put it, and without a panel there is no
    // corner to place it by.
    if (form.IsVisible() || !list.Panel) return;
    const TScreenPoint corner = list.Panel->Surface().ClientToScreen({list.Panel->Width(), 0});
    const TScreenRect b = form.Bounds();
    // Placed before it is shown, so it does not appear elsewhere first: 10 pixels right of the
    // list, tops level, size unchanged.
    form.SetBounds({corner.x + 10, corner.y, corner.x + 10 + b.Width(), corner.y + b.Height()});
    show();
    // Showing the form may take the keyboard, so the text window is activated again afterwards.
    if (TextMsg.Form) TextMsg.Form->Window().Activate();
}

void FillWindow(TWindow& form, TColor color) {
    TCanvas& canvas = form.Canvas();
    // Pen and brush share the colour, so the rectangle has no visible outline.
    canvas.SetPen(color, 0, TRasterMode::Copy);
    canvas.SetBrush(color);
    canvas.Rectangle(0, 0, form.ClientWidth(), form.ClientHeight());
}

void SaveWindowSize(const TWindow& form, int32_t& width, int32_t& height) {
    // The outer size, matching the SetBounds in RestoreWindowSize. Saving the client size would
    // shrink the window with each round.
    width = form.Bounds().Width();
    height = form.Bounds().Height();
}

void RestoreWindowSize(TWindow& form, int32_t width, int32_t height, int32_t minWidth,
                       int32_t minHeight) {
    const TScreenRect b = form.Bounds();
    // The top left corner stays. A stored size below the minimum is raised to it: width 150 with
    // minimum 200 gives 200.
    form.SetBounds({b.left, b.top, b.left + Max(width, minWidth), b.top + Max(height, minHeight)});
}

// Without a window the stored values are left alone.
void SavePadStackViewSize() {
    if (PadViewState.PadStackView)
        SaveWindowSize(*PadViewState.PadStackView->Form, PadStackViewWidth, PadStackViewHeight);
}

void RestorePadStackViewSize() {
    if (PadViewState.PadStackView)
        RestoreWindowSize(*PadViewState.PadStackView->Form, PadStackViewWidth, PadStackViewHeight,
                          PadStackViewMinWidth, PadStackViewMinHeight);
}

} // namespace pcb
