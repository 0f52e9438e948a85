/*
 * Sizes, positions and paints the panel of a submenu. Layout measures the captions and sets each
 * item's place and the panel size; Place needs that size to fit the panel beside its parent and
 * inside the window; painting then reads the same positions. Items fill the grid row by row, so
 * item i is in row i / Columns and column i % Columns. Measuring and drawing both take captions
 * through CaptionShown, so the widths agree.
 */
#include "board/base/IntMath.h"
#include "shell/keys/KbdForm.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/MenuSystShared.h"
#include "shell/panels/PanelDraw.h"

#include <algorithm>

namespace pcb {

namespace {

constexpr int SwatchWidth = 14;
constexpr TScreenRect TitleRect{2, 5, 300, 30};

void HLine(TCanvas& c, int left, int right, int y, TColor color) {
    c.SetPen(color, 1, TRasterMode::Copy);
    c.MoveTo(left, y);
    c.LineTo(right, y);
}

// The hot position is dropped here, as underlines are drawn from the '&' marks.
void ShownCaption(TMenuEntry& item, std::string& shown, std::vector<int>& marks, bool& separator) {
    std::string text;
    int hot;
    item.Caption(text, hot, separator);
    CaptionShown(text, shown, marks);
}

int TextWidth(const TFont& font, const std::string& text) {
    return App().TextExtent(font, text).Width;
}

struct TPlacement {
    int ClientWidth, ClientHeight, TopPanelHeight;
};

// A metrics object, when set, takes precedence over the form's real window, and only it can supply
// a top panel height other than the default.
TPlacement Placement() {
    if (const TMenuMetrics* m = MenuSyst.Metrics)
        return {m->ClientWidth(), m->ClientHeight(), m->TopPanelHeight()};
    const TWindow& window = TextMsg.Form->Window();
    return {window.ClientWidth(), window.ClientHeight(), DefaultTopPanelHeight};
}

} // namespace

// A single '&' marks the character after it, "&&" stands for one '&', and a lone '&' at the end
// vanishes. "&Save && E&xit" gives "Save & Exit" with marks 0 and 8, which are positions in the
// shown text.
void CaptionShown(const std::string& text, std::string& shown, std::vector<int>& marks) {
    shown.clear();
    marks.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown += '&';
            ++i;
        } else if (i + 1 < text.size()) {
            marks.push_back(int(shown.size()));
        }
    }
}

// Needs at least one item, since Items[0] is read for the smallest height, and must run before
// Place.
void TSubMenu::Layout() {
    std::string shown;
    std::vector<int> marks;
    bool separator;
    ShownCaption(*this, shown, marks, separator);
    const int titleWidth = TextWidth(TitleFont(), shown);
    const int minWidth = std::max(titleWidth, Columns * MenuCharWidth * MinColumnWidth);
    const TFont rowFont = RowFont();
    int x = MenuFirstColumnLeft;
    for (int32_t c = 0; c < Columns; ++c) {
        int colWidth = MenuCharWidth * MinColumnWidth;
        if (Columns == 1) colWidth = std::max(minWidth, colWidth);
        int separators = 0;
        // Walks down one column: with three columns, column 1 holds items 1, 4 and 7.
        for (int32_t i = c; i < Count; i += Columns) {
            TMenuEntry& item = *Items[std::size_t(i)];
            item.X = x;
            item.Y =
                (i / Columns) * MenuRowHeight + MenuSeparatorHeight * separators + MenuFirstRowTop;
            ShownCaption(item, shown, marks, separator);
            colWidth =
                std::max(colWidth, TextWidth(rowFont, shown) + MenuCharWidth * item.ValueWidth());
            // Counted after the item is placed, so a separator moves only the rows below it, and
            // only in its own column.
            if (separator) ++separators;
        }
        // Takes a second pass because the column width is final only after its last item has been
        // measured.
        for (int32_t i = c; i < Count; i += Columns)
            Items[std::size_t(i)]->Width = colWidth;
        x += colWidth;
    }

    int width = std::max(x + 1, minWidth) + 4;
    const TPlacement place = Placement();
    // The panel first gets the full height available, and ScrollToRow runs against that. The
    // visible range then shows how much height is needed, and the panel is set again to fit.
    int height = place.ClientHeight - place.TopPanelHeight - MenuMargin;
    Panel->SetSize(width, height);
    ScrollToRow(0);
    int lastBottom = 0;
    // Starts at the first item of the last visible row: LastVisible 7 with three columns gives 6.
    // The largest Y is taken because separators can push one column lower than another.
    for (int32_t i = (LastVisible / Columns) * Columns; i <= LastVisible; ++i)
        lastBottom = std::max(lastBottom, Items[std::size_t(i)]->Y);
    height = Limit(lastBottom + 24, Items[0]->Y + MenuRowHeight * MinRows + 7, height);
    Panel->SetSize(width, height);

    TScrollBar& bar = Panel->ScrollBar();
    // Items remain below the visible ones, so a scroll bar is needed. Its range ends at the last
    // row index: ten items in three columns give 9 / 3 = 3. The panel is widened for the bar, so
    // its size has to be set once more.
    if (LastVisible < Count - 1) {
        bar.SetParams((Count - 1) / Columns, VisibleRows, FirstRow);
        width += bar.BarWidth() + 4;
        const int left = width - bar.BarWidth() - 6;
        bar.SetBounds({left, 5, left + bar.BarWidth(), 5 + height - 12});
        bar.Show();
        Panel->SetSize(width, height);
    }
}

// A menu without a parent goes to the margin below the top panel. A submenu is placed from its
// parent's surface bounds, so the parent has to be placed first.
void TSubMenu::Place() {
    const auto [clientWidth, clientHeight, topPanel] = Placement();
    const int width = Panel->Width(), height = Panel->Height();
    int left = MenuMargin, top = topPanel + MenuMargin;
    if (Parent) {
        const TScreenRect parent = Parent->Panel->Surface().Bounds();
        // A submenu wider than its parent starts from the parent's left edge, any other lines up
        // with the right edge. For a parent from 100 to 300, a width of 250 starts at 100 and a
        // width of 150 at 150, each plus the offset.
        left = parent.Width() < width ? parent.left + SubmenuOffsetX
                                      : parent.right - width + SubmenuOffsetX;
        // Past the right edge the panel is pushed back. If it is wider than the window, the margin
        // wins and the overflow falls on the right, so the start of the captions stays in view.
        if (left + width > clientWidth - MenuMargin)
            left = std::max(clientWidth - width - MenuMargin, MenuMargin);
        top = parent.top + SubmenuOffsetY;
        if (top + height > clientHeight - MenuMargin)
            top = std::max(clientHeight - height - MenuMargin, topPanel + MenuMargin);
    }
    Panel->Surface().SetBounds({left, top, left + width, top + height});
}

// The surface starts as a tiny rectangle far off screen and gets its real bounds in Place. The
// scroll bar is created from the surface, so surface_ must be declared before scrollBar_ in the
// class.
TMenuPanel::TMenuPanel(TKbdForm& owner, TSubMenu& menu)
    : Menu(menu), owner_(owner),
      surface_(owner.Window().CreateChild({-10000, -10000, -9999, -9999})),
      scrollBar_(surface_->CreateScrollBar()) {
    // The handlers capture this, so the panel must not be moved or copied while its surface is
    // alive.
    surface_->OnPaint = [this](TSurface& s, const TScreenRect&) { Paint(s.Canvas()); };
    surface_->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        owner_.MouseDownToKey(button, shift, x, y);
    };
    surface_->OnMouseMove = [this](TShiftState shift, int x, int y) {
        owner_.MouseMoved(*surface_, shift, x, y);
    };
    scrollBar_->SetLargeChange(MenuScrollLargeChange);
    scrollBar_->OnScroll = [this](int position) { ScrollBarScroll(position); };
}

// The scroll bar was created on the surface, so it goes first.
TMenuPanel::~TMenuPanel() {
    scrollBar_.reset();
    surface_.reset();
}

// Only records the size, so Layout can call it several times; the surface itself changes when
// Place sets its bounds.
void TMenuPanel::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void TMenuPanel::InvalidateItems() {
    if (surface_->IsVisible()) surface_->Invalidate();
}

void TMenuPanel::InvalidateItem(TMenuEntry& item) {
    if (!surface_->IsVisible()) return;
    TScreenRect cell;
    MenuItemRect(item, Menu, cell);
    surface_->Invalidate(cell);
}

void TMenuPanel::Paint(TCanvas& c) {
    const TScreenRect all{0, 0, width_, height_};
    FillRect(c, all, clMenu);
    Bevel(c, all, clBtnHighlight, clBtnShadow, PanelBevel);
    std::string shown;
    std::vector<int> marks;
    bool separator;
    ShownCaption(Menu, shown, marks, separator);
    c.TextOut(TitleRect.left, TitleRect.top, shown, Menu.TitleFont(), clMenuText);
    PaintItems(c);
}

void TMenuPanel::PaintItems(TCanvas& c) {
    if (Menu.Count == 0) return;
    for (int32_t i = Menu.FirstVisible; i <= Menu.LastVisible; ++i) {
        TMenuEntry& item = *Menu.Items[std::size_t(i)];
        PaintItem(c, item, &item == Menu.CurrentItem);
    }
    const int32_t columns = Menu.Columns;
    const int32_t rowStart = (Menu.LastVisible / columns) * columns;
    TScreenRect lastCell;
    MenuItemRect(*Menu.Items[std::size_t(rowStart)], Menu, lastCell);
    // When the last visible row is not full, its empty cells are cleared with the position and
    // width of the items in the top row. With three columns and LastVisible 6, k runs over 1 and
    // 2. The limit of Count keeps k valid when there are fewer items than columns.
    for (int32_t k = Menu.LastVisible - rowStart + 1; k < std::min(columns, Menu.Count); ++k) {
        const TMenuEntry& top = *Menu.Items[std::size_t(k)];
        FillRect(c, {top.X, lastCell.top, top.X + top.Width, lastCell.bottom}, clMenu);
    }
    // Clears the strip between the last row and the lower bevel, stopping at the scroll bar. The
    // lowest cell edge is used, as columns can end at different heights.
    if (ScrollBarShown()) {
        int bottom = 0;
        for (int32_t i = rowStart; i <= Menu.LastVisible; ++i) {
            TScreenRect cell;
            MenuItemRect(*Menu.Items[std::size_t(i)], Menu, cell);
            bottom = std::max(bottom, cell.bottom);
        }
        FillRect(c, {PanelBevel, bottom, scrollBar_->Bounds().left, height_ - PanelBevel}, clMenu);
    }
}

void TMenuPanel::PaintItem(TCanvas& c, TMenuEntry& item, bool highlighted) {
    TScreenRect cell;
    MenuItemRect(item, Menu, cell);
    TMenuColors colors;
    item.GetColors(colors);
    const bool enabled = item.Enabled();
    // Index 0 is plain disabled, 1 plain enabled, 2 highlighted disabled and 3 highlighted
    // enabled; GetColors has to fill the array in this order.
    const TColorPair pair = colors[std::size_t(2 * highlighted + enabled)];
    FillRect(c, cell, pair.Background);

    std::string shown;
    std::vector<int> marks;
    bool separator;
    ShownCaption(item, shown, marks, separator);
    const TFont font = Menu.RowFont();
    const TTextSize size = App().TextExtent(font, shown);
    const int y = cell.top + (MenuRowHeight - size.Height) / 2;
    c.TextOut(cell.left, y, shown, font, pair.Text);
    for (int m : marks) {
        // The underline runs between the widths of the text before and through the marked
        // character, so it also fits a proportional font.
        const int from = cell.left + TextWidth(font, shown.substr(0, std::size_t(m)));
        const int to = cell.left + TextWidth(font, shown.substr(0, std::size_t(m) + 1));
        HLine(c, from, to, y + size.Height - 2, pair.Text);
    }

    const std::string value = item.ValueText();
    if (!value.empty()) {
        // The submenu marker is a value with a special meaning, so it is compared with its spaces
        // included and drawn as a plain arrow.
        const bool marker = value == std::string(" ") + SubmenuMarker + " ";
        const std::string drawn = marker ? " > " : value;
        TFont bold = font;
        bold.Bold = true;
        TColor color = pair.Text;
        if ((value == " On " || marker) && TextMsg.TextWindowsColored && enabled && !highlighted)
            color = clMenuValue;
        // The value is drawn in bold, so it has to be measured in bold to end at the right edge of
        // the cell.
        c.TextOut(cell.right - TextWidth(bold, drawn), y, drawn, bold, color);
    }

    if (const int64_t swatch = item.Color(); swatch != NoSwatch) {
        // The swatch starts where the item's value room begins, so ValueWidth must leave space for
        // it even if the value text is empty.
        const int left = cell.right - MenuCharWidth * item.ValueWidth();
        const TScreenRect r{left, cell.top + 1, left + SwatchWidth, cell.top + 16};
        FillRect(c, r, TColor(swatch));
        Bevel(c, r, cl3DDkShadow, clBtnHighlight, 1);
    }

    const auto at = std::find(Menu.Items.begin(), Menu.Items.end(), &item);
    const int32_t row = int32_t(at - Menu.Items.begin()) / Menu.Columns;
    // The separator lies below the cell, outside the item's own rectangle, and is left out under
    // the last visible row.
    if (separator && row != Menu.LastVisible / Menu.Columns) {
        FillRect(c, {cell.left, cell.bottom, cell.right, cell.bottom + MenuSeparatorHeight},
                 clMenu);
        HLine(c, cell.left, cell.right, cell.top + 21, clBtnShadow);
        HLine(c, cell.left, cell.right, cell.top + 22, clBtnHighlight);
    }
}

void TMenuPanel::ScrollBarScroll(int32_t position) {
    const int32_t columns = Menu.Columns;
    // The highest first row still fills the panel: ten items in three columns have last row 3, so
    // two visible rows allow at most 3 - 2 + 1 = 2. The outer max gives 0 when all rows fit.
    position = std::max(std::min(position, (Menu.Count - 1) / columns - Menu.VisibleRows + 1), 0);
    if (position == Menu.FirstRow) return;
    const int32_t column = Menu.CurrentIndex % columns;
    int32_t row = Menu.CurrentIndex / columns;
    // Scrolling has to come before the limit below, which reads the new FirstRow.
    Menu.ScrollToRow(position);
    // The current item moves into the visible rows and keeps its column.
    row = Limit(row, Menu.FirstRow, Menu.FirstRow + Menu.VisibleRows - 1);
    int32_t index = row * columns + column;
    // The last row may be short, so the same column one row up is used: of ten items in three
    // columns, row 3 and column 2 give 11, which becomes 8.
    if (index >= Menu.Count) index -= columns;
    Menu.SetCurrent(index);
    InvalidateItems();
}

} // namespace pcb
