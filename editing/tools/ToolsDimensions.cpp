// The window rectangle's tools and the dimension annotations: both change the board
// directly, each as one undo command.
#include "board/base/IntMath.h"
#include "board/undo/UndoRedo.h"
#include "editing/tools/Tools.h"
#include "shell/panels/History.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

namespace pcb {

namespace {

// Draws lines and texts from the editor's window rectangle and its marked straight segments, and
// reshapes that rectangle. FrameWindow and InsertDimensions put their additions between two
// MarkUndoCommand calls and report store errors once, after the last addition. StretchWindow and
// SetWindowAroundMarked change LastWindow alone and finish in ShowLastWindow, which redraws the
// rubber rectangle and, in cmWindowFirst, the size. InsertDimensions works in two passes: it
// copies the measures of the segments first, then AddDimension draws from the copies.
void ShowLastWindow(TElemEditor& editor) {
    HideRubberRect();
    ShowRubberRect(editor.LastWindow);
    if (editor.Mode == cmWindowFirst) {
        const TBox& w = editor.LastWindow;
        editor.ShowWindowSize(w.X2 - w.X1, w.Y2 - w.Y1);
    }
}

struct TMeasured {
    int32_t X, Y, Length;
    uint8_t Layer;
    bool Vertical;
};

// With h = 10 and w = 20, a horizontal segment from (100, 500) of length 400 gets its text at
// (300, 570). The arrow strokes run from (100, 500) to (160, 520) and (160, 480), and are mirrored
// at (500, 500). A vertical segment has the text on the side of smaller X.
void AddDimension(TElemEditor& editor, const TMeasured& m, int32_t h, int32_t w) {
    const TToolsState& t = Tools;
    const int32_t l3 = 3 * w, x = m.X, y = m.Y, len = m.Length;
    const std::string text = DimensionText(len * MMPerUnit(), t.DimFormat);
    const auto arrow = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        editor.AddLine(x1, y1, x2, y2, t.DimArrowLineType, m.Layer);
    };
    if (!m.Vertical) {
        editor.AddText(x + len / 2, y + 7 * h, h, 0, t.DimTextLineType, m.Layer, text);
        arrow(x, y, x + l3, y + w);
        arrow(x, y, x + l3, y - w);
        arrow(x + len, y, x + len - l3, y + w);
        arrow(x + len, y, x + len - l3, y - w);
    } else {
        editor.AddText(x - 7 * h, y + len / 2, h, 1, t.DimTextLineType, m.Layer, text);
        arrow(x, y, x + w, y + l3);
        arrow(x, y, x - w, y + l3);
        arrow(x, y + len, x + w, y + len - l3);
        arrow(x, y + len, x - w, y + len - l3);
    }
}

} // namespace

// F is limited to the table. 2.54 by format 6 gives "2.5 mm".
std::string DimensionText(double mm, int32_t f) {
    // "%1.Nf" and a suffix.
    const char* format = DimFormats[Limit(f, 0, 9)];
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, mm, std::chars_format::fixed,
                                 format[3] - '0');
    return std::string(buffer, r.ptr) + (format + 5);
}

void FrameWindow() {
    TElemEditor& editor = *CurrentEditor;
    CloseAllMenus();
    editor.CancelPendingOperation();
    MarkUndoCommand(editor);
    const TBox& w = editor.LastWindow;
    const int lineType = editor.LineType, layer = editor.DefaultLayer;
    editor.AddLine(w.X1, w.Y1, w.X2, w.Y1, lineType, layer);
    editor.AddLine(w.X1, w.Y2, w.X2, w.Y2, lineType, layer);
    editor.AddLine(w.X1, w.Y1, w.X1, w.Y2, lineType, layer);
    editor.AddLine(w.X2, w.Y1, w.X2, w.Y2, lineType, layer);
    editor.ReportStoreError();
    editor.RedrawPending = true;
    editor.Cleanup();
    MarkUndoCommand(editor);
}

void StretchWindow() {
    TElemEditor& editor = *CurrentEditor;
    TBox& w = editor.LastWindow;
    ShowRubberRect(w);
    TDimValidator input;
    bool ok = false;
    // A working copy: a cancelled input leaves the stored dilatation as it was.
    int32_t value = Tools.WindowDilatation;
    // In 64 bits: a window read from a board file may span more than the board.
    const int64_t side = std::max<int64_t>(0, std::min(int64_t(w.X2) - w.X1, int64_t(w.Y2) - w.Y1));
    // The lower limit stops a shrink at half the shorter side, so the edges cannot cross: a 100 by
    // 40 window allows -20 at the least. An inverted window has side 0 and can only grow.
    input.Init(" Enter Window Dilatation: ", -int32_t(std::min<int64_t>(side / 2, INT32_MAX)),
               toolrange::MaxDilatation, value, ok);
    if (!ok) {
        editor.ShowWindowFrame();
        return;
    }
    Tools.WindowDilatation = value;
    HideRubberRect();
    GrowBox(w, value);
    ShowLastWindow(editor);
}

void SetWindowAroundMarked() {
    TElemEditor& editor = *CurrentEditor;
    CloseAllMenus();
    TBox box;
    for (int32_t p = 1; p <= editor.Count(); ++p) {
        const TElem& e = *editor.ElemAt(p);
        if (!e.Has(efMarked)) continue;
        TBox b;
        ElemBox(e, b);
        UnionBox(box, b);
    }
    // With nothing marked the old window stays in place.
    if (IsEmptyBox(box)) return;
    HideRubberRect();
    editor.LastWindow = box;
    ShowLastWindow(editor);
}

void InsertDimensions() {
    TElemEditor& editor = *CurrentEditor;
    CloseAllMenus();
    MarkUndoCommand(editor);
    // Rounding to a multiple of the divisor first makes the division exact. The default sizes of
    // 60 give h = 10 and w = 20.
    const int32_t h = RoundToGrid(Tools.DimTextSize, 6) / 6;
    const int32_t w = RoundToGrid(Tools.DimArrowSize, 3) / 3;
    // Keeps room for the text and arrows near the board's edge: with h = 10 and w = 20 the margin
    // is 300 units.
    const int32_t margin = Max(30 * h, 10 * w);
    const TBox area{BoardMin + margin, BoardMin + margin, BoardMax - margin, BoardMax - margin};
    // Taken first: the insertions move the sorted positions.
    std::vector<TMeasured> measured;
    for (const int type : {etHorizontal, etVertical}) {
        // Sorted, the type's bucket holds all of them, in the same order.
        const TPosRange r = editor.Sorted() ? editor.Range(type) : TPosRange{1, editor.Count()};
        // In an unsorted store both passes scan all the elements, and the type test keeps each
        // segment to one of them.
        for (int32_t p = r.From; p <= r.To; ++p) {
            const TElem& e = *editor.ElemAt(p);
            if (e.Type() != type || !e.Has(efMarked) || !ElemMeetsBox(e, area)) continue;
            measured.push_back({e.X(), e.Y(), e.Length(), e.Layer(), type == etVertical});
        }
    }
    for (const TMeasured& m : measured)
        AddDimension(editor, m, h, w);
    editor.ReportStoreError();
    editor.RedrawPending = true;
    editor.Cleanup();
    MarkUndoCommand(editor);
}

} // namespace pcb
