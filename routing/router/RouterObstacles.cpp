// The grid as each seeding needs it. The literal mode clears all wave codes and redraws
// every obstacle. The fast mode gives the same grid with less work:
// 1. waves write only inside their route window, so only the last windows are cleared;
// 2. each element's drawing is remembered with the start of its record and the cells it
//    touched; an element whose record start differs (moved, split, flags changed,
//    inserted or deleted, also by an undo) has its old cells cleared, unless its new
//    drawing holds the old one (only flags changed, and they turned nothing into a
//    drawing, a via zone into its whole pad or rippable copper into fixed copper);
// 3. the cleared cells, and those the rip-up search drew over, get back the drawing of
//    every element that reaches them, and the changed elements are drawn anew.
// Drawing only ORs bits in, so drawing an element again where it was drawn changes nothing,
// and nor does drawing over an element a drawing that holds its own.
#include "routing/grid/RBitmap.h"
#include "routing/router/Router.h"

#include <algorithm>
#include <cstring>

namespace pcb {

namespace {

// How an element is drawn by a rebuild of the whole grid.
enum TDrawMode : uint8_t { dmNone, dmPad, dmViaZone, dmLine };

TDrawMode ModeOf(const TElem& e) {
    static constexpr TBox board{BoardMin, BoardMin, BoardMax, BoardMax};
    const int type = e.Type();
    if (type == etPad) {
        if (!XYInBox(e.X(), e.Y(), board)) return dmNone;
        if (!e.Has(efVisited)) return dmPad;
        return ViasAtPadsEnabled ? dmNone : dmViaZone;
    }
    if (type > etArc3 || e.Has(efVisited) || e.Layer() < FirstConductiveLayer ||
        e.Layer() > LastConductiveLayer || !ElemMeetsBox(e, board))
        return dmNone;
    return dmLine;
}

void Draw(const TElem& e, TDrawMode mode) {
    switch (mode) {
    case dmPad: RasterPad(e, false); break;
    case dmViaZone: RasterPadViaZone(e, false); break;
    case dmLine: RasterElement(e, IsRippable(e)); break;
    case dmNone: break;
    }
}

std::size_t HeadSize(const TElem& e) {
    return std::min(ElemSize(e), sizeof(TDrawnElem::Head));
}

// Every record holds at least the head and one more field; the type in the flags decides
// the rest of the size, so equal starts mean records of one size class (16 or 20 bytes and
// more).
constexpr std::size_t ShortestRecord = 16;
static_assert(sizeof(TDrawnElem::Head) == ShortestRecord + 4);

template <class T> T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool Unchanged(const TDrawnElem& d, const TElem& e) {
    const uint8_t* b = e.Bytes();
    if (d.Size == 0 || Load<uint64_t>(d.Head) != Load<uint64_t>(b) ||
        Load<uint64_t>(d.Head + 8) != Load<uint64_t>(b + 8))
        return false;
    return d.Size == ShortestRecord ||
           Load<uint32_t>(d.Head + ShortestRecord) == Load<uint32_t>(b + ShortestRecord);
}

// What a changed record asks of the grid: nothing but its new start remembered, its new
// drawing over the old one, or its old cells cleared first.
enum TRedraw { rdNone, rdHead, rdOver, rdReplace };

TRedraw RedrawOf(const TDrawnElem& d, const TElem& e) {
    if (Unchanged(d, e)) return rdNone;
    if (d.Size == 0 || d.Mode == dmNone) return rdOver;
    const uint16_t was = Load<uint16_t>(d.Head);
    if (d.Size != HeadSize(e) || ((was ^ e.Flags()) & efTypeMask) != 0 ||
        std::memcmp(d.Head + 2, e.Bytes() + 2, d.Size - 2) != 0)
        return rdReplace;
    const TDrawMode mode = ModeOf(e);
    if (mode == dmLine && d.Mode == dmLine) {
        const bool rippable = IsRippable(e);
        if (rippable == IsRippableFlags(was)) return rdHead;
        return rippable ? rdReplace : rdOver;
    }
    if (mode == d.Mode) return rdHead;
    return d.Mode == dmViaZone && mode == dmPad ? rdOver : rdReplace;
}

// Draws the element under Handle as a rebuild would and remembers how.
void DrawAnew(int32_t handle, TDrawnElem& d) {
    d = TDrawnElem{};
    const TElem* e = RouterStore().Elem(handle);
    if (e == nullptr) return;
    d.Size = uint8_t(HeadSize(*e));
    std::memcpy(d.Head, e->Bytes(), d.Size);
    d.Mode = ModeOf(*e);
    if (d.Mode == dmNone) return;
    RBitmapState.Reach = &d.Reach;
    Draw(*e, TDrawMode(d.Mode));
    RBitmapState.Reach = nullptr;
}

void ClearCells(TBox box) {
    box.X1 = std::max(box.X1, 0);
    box.Y1 = std::max(box.Y1, 0);
    box.X2 = std::min(box.X2, MaxColumn);
    box.Y2 = std::min(box.Y2, MaxRow);
    for (int32_t y = box.Y1; y <= box.Y2; ++y)
        for (int32_t x = box.X1; x <= box.X2; ++x)
            GridRows[y][x] &= 0x000F000F;
}

// Tiles of the grid that hold cleared cells.
class TTileMap {
public:
    void Mark(const TBox& box) {
        ForTiles(box, [&](std::size_t i) { tiles_[i] = 1; });
    }
    bool Meets(const TBox& box) const {
        bool meets = false;
        ForTiles(box, [&](std::size_t i) { meets = meets || tiles_[i] != 0; });
        return meets;
    }

private:
    static constexpr int32_t Shift = 4;
    template <class Fn> void ForTiles(const TBox& box, Fn fn) const {
        const int32_t x1 = std::max(box.X1, 0) >> Shift, x2 = std::min(box.X2, MaxColumn) >> Shift;
        const int32_t y1 = std::max(box.Y1, 0) >> Shift, y2 = std::min(box.Y2, MaxRow) >> Shift;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                fn(std::size_t(y) * std::size_t(columns_) + std::size_t(x));
    }
    int32_t columns_ = (MaxColumn >> Shift) + 1;
    std::vector<uint8_t> tiles_ =
        std::vector<uint8_t>(std::size_t(columns_) * std::size_t((MaxRow >> Shift) + 1), 0);
};

void RebuildAll() {
    TElemList& store = RouterStore();
    std::vector<TDrawnElem>& drawn = RouterState.Drawn;
    drawn.assign(std::size_t(store.Capacity()) + 1, TDrawnElem{});
    RouterState.DrawnHandles.clear();
    ClearObstacles(TBox{0, 0, MaxColumn, MaxRow});
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const int32_t h = store.HandleAt(p);
        DrawAnew(h, drawn[std::size_t(h)]);
        RouterState.DrawnHandles.push_back(h);
    }
    RouterState.DrawnGeneration = GridGeneration;
}

// What changed since the elements were drawn: the elements to draw anew (marked Changed),
// and the cells to clear first, where changed and deleted elements were drawn and where
// the rip-up search drew. DrawnHandles holds every handle drawn (Size not 0), so the store
// lost some of them exactly when it holds fewer of them than the list.
struct TChanges {
    std::vector<int32_t> Changed;
    std::vector<TBox> Cleared;
};

TChanges FindChanges() {
    TElemList& store = RouterStore();
    std::vector<TDrawnElem>& drawn = RouterState.Drawn;
    std::vector<int32_t>& handles = RouterState.DrawnHandles;
    TChanges c;
    c.Cleared.swap(RouterState.Scratched);
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const int32_t h = store.HandleAt(p);
        TDrawnElem& d = drawn[std::size_t(h)];
        const TElem& e = *store.Elem(h);
        const TRedraw redraw = RedrawOf(d, e);
        if (redraw == rdNone) continue;
        if (redraw == rdHead) {
            std::memcpy(d.Head, e.Bytes(), d.Size);
            continue;
        }
        if (d.Size == 0) handles.push_back(h);
        if (redraw == rdReplace && !IsEmptyBox(d.Reach)) c.Cleared.push_back(d.Reach);
        d.Changed = true;
        c.Changed.push_back(h);
    }
    if (handles.size() != std::size_t(store.Count()))
        std::erase_if(handles, [&](int32_t h) {
            if (store.Elem(h) != nullptr) return false;
            TDrawnElem& d = drawn[std::size_t(h)];
            if (!IsEmptyBox(d.Reach)) c.Cleared.push_back(d.Reach);
            d = TDrawnElem{};
            return true;
        });
    return c;
}

void RedrawChanged() {
    TElemList& store = RouterStore();
    std::vector<TDrawnElem>& drawn = RouterState.Drawn;
    const TChanges c = FindChanges();
    if (!c.Cleared.empty()) {
        TTileMap tiles;
        TBox bounds;
        for (const TBox& box : c.Cleared) {
            ClearCells(box);
            tiles.Mark(box);
            UnionBox(bounds, box);
        }
        for (int32_t h : RouterState.DrawnHandles) {
            const TDrawnElem& d = drawn[std::size_t(h)];
            if (!d.Changed && d.Mode != dmNone && BoxesMeet(d.Reach, bounds) &&
                tiles.Meets(d.Reach))
                Draw(*store.Elem(h), TDrawMode(d.Mode));
        }
    }
    for (int32_t h : c.Changed)
        DrawAnew(h, drawn[std::size_t(h)]);
}

} // namespace

void ClearSeedingWaves(const TBox& window) {
    if (LiteralMode || RouterState.DrawnGeneration != GridGeneration)
        ClearAllWaveCodes();
    else if (!IsEmptyBox(RouterState.WaveBox))
        ClearWaveCodes(RouterState.WaveBox);
    // The seeding and the wave that follows write only inside the route window.
    RouterState.WaveBox = window;
}

void DrawSeedingObstacles() {
    if (LiteralMode) {
        RouterState.Scratched.clear();
        RebuildObstacles();
        return;
    }
    if (RouterState.DrawnGeneration != GridGeneration ||
        RouterState.Drawn.size() != std::size_t(RouterStore().Capacity()) + 1)
        RebuildAll();
    else
        RedrawChanged();
    RouterState.Scratched.clear();
    // The grid leaves out the copper being routed, as a rebuild would, but nothing
    // outside the router may take it for the whole board.
    ObstaclesValid = false;
}

} // namespace pcb
