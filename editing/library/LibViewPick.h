// The package preview beside the catalogue's pick lists: the preview window shown 10
// pixels right of the list at the highlighted package, unless the user closed it during
// this list, and its caption following the board-file commands' Show Full Path.
#pragma once

#include "editing/library/LibCorePick.h"
#include "shell/view/LibView.h"

namespace pcb {

class TComponentPreview : public TPackagePreview {
public:
    // Becomes the catalogue's preview for its lifetime.
    explicit TComponentPreview(TComponentView& view);
    ~TComponentPreview() override;
    TComponentPreview(const TComponentPreview&) = delete;
    TComponentPreview& operator=(const TComponentPreview&) = delete;

    void ListOpened() override;
    void Show(TSubMenu& list, const TCatalogEntry& entry) override;
    void Hide() override;

private:
    TComponentView& view_;
};

} // namespace pcb
