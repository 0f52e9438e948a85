// A vertical scroll bar on a surface. The base keeps the range and position itself, so a
// desktop without its own bar (the test desktop) still scrolls by the same numbers; the
// desktop's bar derives from it and shows them.
#pragma once

#include "platform/Window.h"

#include <algorithm>
#include <functional>

namespace pcb {

class TScrollBar {
public:
    virtual ~TScrollBar() = default;

    // The bar's width in pixels on this desktop.
    virtual int BarWidth() const { return 16; }
    virtual void SetBounds(const TScreenRect& bounds) { bounds_ = bounds; }
    // Position runs 0 .. max(Max - PageSize + 1, 0).
    virtual void SetParams(int max, int pageSize, int position) {
        max_ = std::max(max, 0);
        pageSize_ = std::max(pageSize, 1);
        position_ = std::clamp(position, 0, std::max(max_ - pageSize_ + 1, 0));
    }
    virtual void SetLargeChange(int rows) { largeChange_ = rows; }
    virtual void Show() { visible_ = true; }
    virtual void Hide() { visible_ = false; }

    const TScreenRect& Bounds() const { return bounds_; }
    int Max() const { return max_; }
    int PageSize() const { return pageSize_; }
    int Position() const { return position_; }
    bool IsVisible() const { return visible_; }

    // The user moved the bar to Position.
    std::function<void(int position)> OnScroll;

protected:
    TScreenRect bounds_;
    int max_ = 0, pageSize_ = 1, position_ = 0, largeChange_ = 1;
    bool visible_ = false;
};

} // namespace pcb
