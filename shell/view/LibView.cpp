/*
 * Shows one package in a window of its own by borrowing the shared drawing state for the length of
 * a paint. ShowPackage only stores a library index and an element handle and invalidates the form.
 * FormPaint then looks the component up, fits and centres it, draws its members and puts the
 * drawing state back. The caption is built separately from the same two numbers. No element
 * pointer is kept between calls, so a handle that no longer leads to a component gives an empty
 * window and the plain caption.
 */
#include "shell/view/LibView.h"

#include "board/base/FileMask.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/FileIO.h"
#include "shell/draw/DrawElement.h"
#include "shell/keys/MacroLow.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/PadView.h"

#include <algorithm>

namespace pcb {

TLibViewState LibView;
const TModuleReset LibViewReset{LibView};

namespace {

const TElem* ShownComponent(int32_t libIndex, int32_t elemNo) {
    // The index is checked before it reaches LibraryList; both ends of the range are valid
    // entries.
    if (libIndex < BoardLibrary || libIndex > MaxLibraries || elemNo == 0) return nullptr;
    const TCompList* store = LibraryList.Entry(libIndex).Store;
    const TElem* comp = store ? store->Elem(elemNo) : nullptr;
    // A handle may lead to another kind of element, which counts as nothing to show.
    return comp && comp->Type() == etComponent ? comp : nullptr;
}

// The file part of the caption: the path, or its name without ".PCB" in any case.
std::string LibraryFileText(const std::string& path) {
    // Two levels of "off": no option bound at all, or the bound option being 0. Both give the bare
    // file name.
    if (LibView.ShowFullPath && *LibView.ShowFullPath) return PathText(path);
    std::string dir, name;
    SplitPath(path, dir, name);
    // Only the last four characters are matched, so "dip.pcb" becomes "dip" and a name without
    // that ending stays whole.
    if (name.size() >= 4 && TFileMask("*.PCB").Matches(name.substr(name.size() - 4)))
        name.resize(name.size() - 4);
    return PathText(name);
}

} // namespace

int32_t PreviewScale(const TBox& box, int32_t width, int32_t height) {
    // An empty box counts as 1 unit wide or high, which avoids a division by zero. For a box of
    // 500 x 2000 in 400 x 600 pixels the fits are 80 and 30, and the smaller one wins.
    const int64_t w = Max(box.X2 - box.X1, 1), h = Max(box.Y2 - box.Y1, 1);
    // A package from a file can be too large for scale 1, and the transform divides by it.
    return int32_t(
        std::max<int64_t>(std::min(width * int64_t(100) / w, height * int64_t(100) / h), 1));
}

TPoint PreviewOrigin(const TBox& box, const TScreenRect& target, int32_t scale) {
    // ScreenToBoardX and ScreenToBoardY with the origin at 0.
    const int32_t left = MulDivTrunc(target.left, 100, scale);
    // For a target from 0 to 400 at scale 40 the right edge is 1000 units. A box from 600 to 1000
    // then gives (1600 - 1000) / 2 = 300, so the window shows 300 to 1300 around the box's centre,
    // 800.
    const int32_t right = MulDivTrunc(target.right, 100, scale);
    // Board Y grows upward from the bottom edge, so only the target's height matters.
    const int32_t bottom = 0, top = MulDivTrunc(target.bottom - target.top, 100, scale);
    return {int32_t((int64_t(box.X1) + box.X2 + left - right) / 2),
            int32_t((int64_t(box.Y1) + box.Y2 + bottom - top) / 2)};
}

std::string PreviewStatusText(int32_t scale, uint8_t gridUnit) {
    return "Scale " + std::to_string(scale) + "%  \x95  " + (gridUnit ? "Metric" : "Imperial");
}

std::string PackageCaption(int32_t libIndex, int32_t elemNo) {
    const TElem* comp = ShownComponent(libIndex, elemNo);
    if (!comp) return ComponentViewCaption;
    const TLibraryEntry& entry = LibraryList.Entry(libIndex);
    std::string text;
    entry.Store->GetName(*comp, text);
    // Entries up to OpenedLibrary add value and package in brackets; later ones show the name
    // alone. The board gets no file part.
    if (libIndex <= OpenedLibrary) {
        std::string value, package;
        entry.Store->GetValue(*comp, value);
        entry.Store->GetPackage(*comp, package);
        text += " (" + value + ", " + package + ")";
    }
    if (libIndex == BoardLibrary) return text;
    return text + " - [" + LibraryFileText(entry.Path) + "]";
}

TComponentView::TComponentView(TToolWindowKit& kit) : Form(kit.CreateToolWindow()), kit_(kit) {
    FormCreate();
}

TComponentView::~TComponentView() {
    // Cleared only if the pointer still means this window, so destroying an old view cannot unhook
    // a newer one.
    if (ScrGraphState.ComponentView == this) ScrGraphState.ComponentView = nullptr;
    if (LibView.ComponentView == this) LibView.ComponentView = nullptr;
}

void TComponentView::FormCreate() {
    Form->SetCaption(ComponentViewCaption);
    Form->SetMinimumSize(ComponentViewMinWidth, ComponentViewMinHeight);
    Form->SetBounds(ComponentViewBounds);
    const int32_t w = ComponentViewBounds.Width(), h = ComponentViewBounds.Height();
    StatusBar = kit_.CreateStatusText(*Form, {0, h - ComponentViewStatusHeight, w, h});
    Form->OnPaint = [this](TSurface&, const TScreenRect&) { FormPaint(); };
    Form->OnResize = [this](TSurface&) { FormResize(); };
    // Closing is only noted in ClosedByUser; the object and its registrations stay.
    Form->OnCloseQuery = [this] {
        FormClose();
        return true;
    };
    // Keys and the wheel over the preview still reach the editor.
    if (MacroSystem) MacroSystem->AttachForm(*Form);
    ScrGraphState.ComponentView = this;
    LibView.ComponentView = this;
}

// Draws nothing itself: the picture follows with the next paint, while the caption changes at
// once.
void TComponentView::ShowPackage(int32_t libIndex, int32_t elemNo) {
    LibIndex = libIndex;
    ElemNo = elemNo;
    Form->Invalidate();
    UpdateCaption();
}

void TComponentView::UpdateCaption() {
    Form->SetCaption(PackageCaption(LibIndex, ElemNo));
}

void TComponentView::FormClose() {
    ClosedByUser = true;
}

void TComponentView::FormResize() {
    const int32_t w = Form->ClientWidth(), h = Form->ClientHeight();
    StatusBar->SetBounds({0, h - ComponentViewStatusHeight, w, h});
    // The scale depends on the window size, so the whole picture must be drawn again.
    Form->Invalidate();
}

void TComponentView::SetWindowColor(TColor color) {
    FillWindow(*Form, color);
}

void TComponentView::FormPaint() {
    const TElem* comp = ShownComponent(LibIndex, ElemNo);
    if (!comp) {
        // Leaves before the drawing state is touched, so there is nothing to restore on this path.
        SetWindowColor(0);
        return;
    }
    // The main view draws with the same state. Each exit below this point must restore it, or the
    // board would next be drawn with the preview's scale and origin.
    const TGraphDrvState saved = GraphDrvState;
    // The floating group's holes follow the main view's scale, not the preview's.
    const uint16_t floatDetail = FloatGroupDetail;
    // Must come after the save and before the edges in Scr are read.
    UseComponentView();
    TBox box;
    ElemBox(*comp, box);
    // Grown without the board's limits, so that a package at the edge stays centred.
    MakeBox(box.X1 - PreviewMargin, box.Y1 - PreviewMargin, box.X2 + PreviewMargin,
            box.Y2 + PreviewMargin, box);
    // The edges in Scr are inclusive, hence the + 1 for width and height.
    Scr.Scale = PreviewScale(box, Scr.Right - Scr.Left + 1, Scr.Bottom - Scr.Top + 1);
    SnapScaleToPreferred();
    // Repeated after the snap, because PreviewOrigin divides by the scale.
    Scr.Scale = Max(Scr.Scale, 1);
    SetDrawDetail(Scr.Flags);
    // Depends on the final scale, so it cannot move above the snap.
    const TPoint origin = PreviewOrigin(box, {Scr.Left, Scr.Top, Scr.Right, Scr.Bottom}, Scr.Scale);
    Scr.X0 = origin.X;
    Scr.Y0 = origin.Y;
    const TLibraryEntry& entry = LibraryList.Entry(LibIndex);
    // Handles that lead to no element are skipped. The members come from the same store as the
    // component.
    for (int32_t i = 0; i < comp->Count(); ++i)
        if (const TElem* member = entry.Store->Elem(comp->HandleAt(i))) DrawElement(*member);
    // Must precede the restore below, which ends the preview's use of Scr.Scale.
    StatusBar->SetText(PreviewStatusText(Scr.Scale, entry.GridUnit));
    FloatGroupDetail = floatDetail;
    GraphDrvState = saved;
}

// Without a window the stored size stays as it was, so a run without a screen does not overwrite
// it.
void SaveComponentViewSize() {
    if (LibView.ComponentView)
        SaveWindowSize(*LibView.ComponentView->Form, PreviewWidth, PreviewHeight);
}

void RestoreComponentViewSize() {
    if (LibView.ComponentView)
        RestoreWindowSize(*LibView.ComponentView->Form, PreviewWidth, PreviewHeight,
                          ComponentViewMinWidth, ComponentViewMinHeight);
}

} // namespace pcb
