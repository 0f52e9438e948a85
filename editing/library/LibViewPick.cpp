/*
 * Registers itself as the catalogue's preview while it lives and drives the one preview window.
 * Once the user closes that window, Show does nothing until ListOpened clears the mark.
 */
#include "editing/library/LibViewPick.h"

#include "editing/files/PCBFiles.h"
#include "shell/view/PadView.h"

namespace pcb {

TComponentPreview::TComponentPreview(TComponentView& view) : view_(view) {
    LibPick.Preview = this;
    LibView.ShowFullPath = &PCBFiles.Settings.ShowFullPath;
}

TComponentPreview::~TComponentPreview() {
    // Another preview may have taken the slot since, so only its own registration is withdrawn.
    if (LibPick.Preview == this) LibPick.Preview = nullptr;
    LibView.ShowFullPath = nullptr;
}

void TComponentPreview::ListOpened() {
    view_.ClosedByUser = false;
}

void TComponentPreview::Show(TSubMenu& list, const TCatalogEntry& entry) {
    if (view_.ClosedByUser) return;
    ShowBesideList(*view_.Form, list, [this] { view_.Show(); });
    view_.ShowPackage(entry.LibIndex, entry.ElemNo);
}

void TComponentPreview::Hide() {
    view_.Hide();
}

} // namespace pcb
