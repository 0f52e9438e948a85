#include "routing/checks/Isolate.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/base/QuickSort.h"
#include "board/copper/Connect.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace pcb {

TIsolateState Isolate;
const TModuleReset IsolateReset{Isolate};

void TIsolateState::Reset() {
    *this = TIsolateState{};
}

namespace {

constexpr const char* ReportHeader =
    "Layer   Pad to Pad  (mm)  Pad to Line (mm)  Line to Line (mm)   Tested";

bool Selected(const TElem& e) {
    return e.Has(efGapSelected);
}

void FlagMarksChanged(TGapEditor& editor) {
    editor.FlagRedraw();
    Isolate.RedrawFlagged = true;
}

// Each pair that comes too close is marked at both ends.
void MarkPair(TGapEditor& editor, TElem& a, TElem& b) {
    ChangeFlags(a, FlagOperand(efMarked));
    ChangeFlags(b, FlagOperand(efMarked));
    FlagMarksChanged(editor);
}

void SetVisited(TElem& e, bool visited) {
    ChangeFlags(e, visited ? FlagOperand(efVisited) : FlagOperand(0, efVisited));
}

// A pad, or a line, text, free segment or arc on a copper layer, starts a group.
bool StartsGroup(const TElem& e) {
    const int type = e.Type();
    if (type == etPad) return true;
    return type <= etArc3 && IsConductive(e.Layer());
}

// The items of one layer, collected as the grouping flood reports the elements.
class TGapCollector {
public:
    TGapCollector(TElemList& store, int layer, std::vector<TGapItem>& items)
        : store_(store), layer_(layer), items_(items),
          limit_(Isolate.ItemLimit > 0 ? Isolate.ItemLimit : store.Capacity()) {}

    bool Overflow() const { return overflow_; }
    int32_t OverflowGroup() const { return overflowGroup_; }

    void CollectGapItem(int32_t position, int32_t group) {
        const TElem& e = *store_.ElemAt(position);
        int32_t size;
        if (!(CheckMode == cmTwoParts || Selected(e)) || !GapItemSize(e, layer_, size)) return;
        if (int32_t(items_.size()) >= limit_) {
            if (!overflow_) overflowGroup_ = group;
            overflow_ = true;
            return;
        }
        TGapItem item;
        item.Box = GapItemBox(e, size);
        if (CheckMode == cmTwoParts)
            item.Group = e.Flags() & efGapSelected; // only pairs across the parts
        else
            item.Group = e.Type() == etText && !TextToText ? 0 : group;
        item.Handle = store_.HandleAt(position);
        items_.push_back(item);
    }

private:
    TElemList& store_;
    int layer_;
    std::vector<TGapItem>& items_;
    int32_t limit_;
    bool overflow_ = false;
    int32_t overflowGroup_ = 0;
};

// The grouping flood: from every start not reached yet, in sorted order, a copper flood
// numbers its group; Visit(position, group) sees each element reached. Stops after the
// group at which More() turns false.
template <class Visit, class More>
void FloodGroups(TElemList& store, const Visit& visit, const More& more) {
    store.ChangeAllFlags(FlagOperand(0, efVisited));
    int32_t group = 0;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (e.Has(efVisited) || !StartsGroup(e)) continue;
        ++group;
        FloodConnected(
            store, p, [&](int32_t position) { visit(position, group); }, false);
        if (!more()) break;
    }
}

void RecordGroups(TElemList& store, std::vector<TGroupedElem>& groups) {
    groups.clear();
    FloodGroups(
        store,
        [&](int32_t position, int32_t group) {
            groups.push_back({position, group});
        },
        [] { return true; });
}

// The flood recorded once for all layers and replayed for one; the visited marks are left
// as the layer's own flood would leave them.
void CollectFromGroups(TElemList& store, TGapCollector& collector) {
    std::vector<TGroupedElem>& groups = Isolate.Groups;
    if (!Isolate.FloodValid) RecordGroups(store, groups);
    Isolate.FloodValid = Isolate.GroupsValid;
    for (const TGroupedElem& g : groups) {
        if (collector.Overflow() && g.Group != collector.OverflowGroup()) break;
        collector.CollectGapItem(g.Position, g.Group);
    }
    const int32_t reached = collector.Overflow() ? collector.OverflowGroup() : INT32_MAX;
    for (const TGroupedElem& g : groups)
        SetVisited(*store.ElemAt(g.Position), g.Group <= reached);
}

// The same groups as the flood's, from the points where copper meets: items at one point
// join when their copper layers meet (a pad's restricted to the copper layers), and pads
// with a thermal on a copper layer all join. Labels[p] is a position of p's group, 0 for
// elements that start no group.
void LabelGroups(TElemList& store, std::vector<int32_t>& labels) {
    struct TJoint {
        int32_t X, Y;
        TLayerMask Mask;
        int32_t Position;
    };
    const int32_t n = store.Count();
    std::vector<int32_t> parent(std::size_t(n) + 1, 0);
    auto find = [&](int32_t p) {
        while (parent[std::size_t(p)] != p)
            p = parent[std::size_t(p)] = parent[std::size_t(parent[std::size_t(p)])];
        return p;
    };
    auto join = [&](int32_t p, int32_t q) {
        p = find(p), q = find(q);
        if (p != q) parent[std::size_t(std::max(p, q))] = std::min(p, q);
    };
    const TLayerMask copper = ConductiveLayerMask();
    std::vector<TJoint> joints;
    std::array<int32_t, LayerCount> thermal{};
    for (int32_t p = 1; p <= n; ++p) {
        const TElem& e = *store.ElemAt(p);
        if (!StartsGroup(e)) continue;
        parent[std::size_t(p)] = p;
        if (e.Type() == etPad) {
            const uint8_t type = uint8_t(e.PadType());
            joints.push_back({e.X(), e.Y(), PadLayerMasks[type] & copper, p});
            for (int c = FirstConductiveLayer; c <= LastConductiveLayer; ++c) {
                if (PadShapeOf(type, c) != psThermal) continue;
                int32_t& first = thermal[std::size_t(c)];
                first ? join(first, p) : void(first = p);
            }
        } else if (e.Type() != etText) {
            int32_t x1, y1, x2, y2;
            ElemEnds(e, x1, y1, x2, y2);
            const TLayerMask bit = TLayerMask(1) << e.Layer();
            joints.push_back({x1, y1, bit, p});
            joints.push_back({x2, y2, bit, p});
        }
    }
    std::sort(joints.begin(), joints.end(),
              [](const TJoint& a, const TJoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    for (std::size_t i = 0; i < joints.size();) {
        std::size_t end = i;
        std::array<int32_t, LayerCount> first{};
        for (; end < joints.size() && joints[end].X == joints[i].X && joints[end].Y == joints[i].Y;
             ++end)
            for (TLayerMask m = joints[end].Mask; m; m &= m - 1) {
                int32_t& f = first[std::size_t(std::countr_zero(m))];
                f ? join(f, joints[end].Position) : void(f = joints[end].Position);
            }
        i = end;
    }
    labels.assign(std::size_t(n) + 1, 0);
    for (int32_t p = 1; p <= n; ++p)
        if (parent[std::size_t(p)]) labels[std::size_t(p)] = find(p);
}

// Collects the layer's items; true when the buffer overflowed. While the reach is positive
// the order of the items changes no measured pair, so the fast path takes the groups from
// the labels; at reach 0, where the order of items with one left edge decides, and on a
// full buffer, which the flood's order fills, it replays the flood.
bool CollectItems(TElemList& store, int layer, int32_t reach, std::vector<TGapItem>& items) {
    if (!Isolate.ReferenceSweep && reach > 0) {
        std::vector<int32_t>& labels = Isolate.Labels;
        if (!Isolate.LabelsValid) LabelGroups(store, labels);
        Isolate.LabelsValid = Isolate.GroupsValid;
        TGapCollector collector(store, layer, items);
        for (int32_t p = 1; p <= store.Count(); ++p)
            if (labels[std::size_t(p)]) collector.CollectGapItem(p, labels[std::size_t(p)]);
        if (!collector.Overflow()) {
            // As the layer's flood leaves them.
            for (int32_t p = 1; p <= store.Count(); ++p)
                SetVisited(*store.ElemAt(p), labels[std::size_t(p)] != 0);
            return false;
        }
        items.clear();
    }
    TGapCollector collector(store, layer, items);
    if (Isolate.ReferenceSweep)
        FloodGroups(
            store,
            [&](int32_t position, int32_t group) { collector.CollectGapItem(position, group); },
            [&] { return !collector.Overflow(); });
    else
        CollectFromGroups(store, collector);
    return collector.Overflow();
}

// Measures the pairs of one layer's items sorted by their left edge.
class TPairCheck {
public:
    TPairCheck(TGapEditor& editor, int layer, const std::vector<TGapItem>& items)
        : editor_(editor), store_(editor.Store()), layer_(layer), items_(items),
          gaps_(LayerGaps[std::size_t(layer)]), reach_(LayerReach(layer)) {}

    // Q comes before I in the sorted order: the sweep would reach I from Q.
    bool Reaches(const TGapItem& q, const TGapItem& i) const {
        return i.Box.X1 < q.Box.X2 + reach_;
    }
    // The sweep's cheap tests beyond the left-edge order.
    bool Near(const TGapItem& q, const TGapItem& i) const {
        return i.Box.Y1 < q.Box.Y2 + reach_ && q.Box.Y1 < i.Box.Y2 + reach_ && i.Group != q.Group;
    }

    void Measure(const TGapItem& q, const TGapItem& i) {
        TElem& eq = *store_.Elem(q.Handle);
        TElem& ei = *store_.Elem(i.Handle);
        TGapShape a, b;
        BuildGapShape(store_, q.Handle, layer_, a);
        BuildGapShape(store_, i.Handle, layer_, b);
        const TGapClass gapClass = PairGapClass(eq, ei);
        const int32_t gap = ClassGap(gaps_, gapClass);
        const double d = ShapeDistance(a, b);
        ++Isolate.PairsMeasured;
        double& minimum = Isolate.Current.Minimum[std::size_t(gapClass)];
        minimum = std::min(minimum, d);
        if (d < gap) {
            MarkPair(editor_, eq, ei);
            ++Isolate.Current.Count[std::size_t(gapClass)];
        }
    }

    // The reference: each item against the later ones up to its right edge plus the gap.
    void Sweep() {
        const std::size_t n = items_.size();
        for (std::size_t qi = 0; qi < n; ++qi)
            for (std::size_t ii = qi + 1; ii < n && Reaches(items_[qi], items_[ii]); ++ii)
                if (Near(items_[qi], items_[ii])) Measure(items_[qi], items_[ii]);
    }

    void Grid();

private:
    TGapEditor& editor_;
    TElemList& store_;
    int layer_;
    const std::vector<TGapItem>& items_;
    TLayerGaps gaps_;
    int32_t reach_;
};

// Candidates from a grid of cells: each item is entered in the cells that its box grown by
// the reach to the right and upwards covers, in sorted order, so that every pair the sweep
// measures shares a cell; a pair is taken only in the cell of the lower-left corner where
// the two grown boxes meet, and measured with the earlier item first as the sweep does.
void TPairCheck::Grid() {
    const std::size_t n = items_.size();
    if (n < 2) return;
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (const TGapItem& item : items_) {
        x0 = std::min<int64_t>(x0, item.Box.X1), y0 = std::min<int64_t>(y0, item.Box.Y1);
        x1 = std::max<int64_t>(x1, item.Box.X2 + reach_);
        y1 = std::max<int64_t>(y1, item.Box.Y2 + reach_);
    }
    const double area = double(x1 - x0 + 1) * double(y1 - y0 + 1);
    const int64_t cell = std::max<int64_t>(8, int64_t(std::sqrt(area / double(n))) + 1);
    const int64_t columns = (x1 - x0) / cell + 1, rows = (y1 - y0) / cell + 1;
    auto column = [&](int64_t x) { return (x - x0) / cell; };
    auto row = [&](int64_t y) { return (y - y0) / cell; };
    std::vector<int32_t> start(std::size_t(columns * rows + 1), 0);
    auto forCells = [&](const TGapItem& item, const auto& visit) {
        for (int64_t r = row(item.Box.Y1); r <= row(int64_t(item.Box.Y2) + reach_); ++r)
            for (int64_t c = column(item.Box.X1); c <= column(int64_t(item.Box.X2) + reach_); ++c)
                visit(std::size_t(r * columns + c));
    };
    for (const TGapItem& item : items_)
        forCells(item, [&](std::size_t k) { ++start[k + 1]; });
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    std::vector<int32_t> entries(std::size_t(start.back()));
    for (std::size_t i = 0; i < n; ++i)
        forCells(items_[i], [&](std::size_t k) { entries[std::size_t(fill[k]++)] = int32_t(i); });
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < columns; ++c) {
            const std::size_t k = std::size_t(r * columns + c);
            for (int32_t a = start[k]; a < start[k + 1]; ++a) {
                const TGapItem& q = items_[std::size_t(entries[std::size_t(a)])];
                for (int32_t b = a + 1; b < start[k + 1]; ++b) {
                    const TGapItem& i = items_[std::size_t(entries[std::size_t(b)])];
                    if (column(std::max(q.Box.X1, i.Box.X1)) != c ||
                        row(std::max(q.Box.Y1, i.Box.Y1)) != r)
                        continue;
                    if (Reaches(q, i) && Near(q, i)) Measure(q, i);
                }
            }
        }
}

} // namespace

int32_t LayerReach(int layer) {
    const TLayerGaps& gaps = LayerGaps[std::size_t(layer)];
    return Max(Max(gaps.PadToPad, gaps.PadToLine), gaps.LineToLine);
}

TBox GapItemBox(const TElem& e, int32_t size) {
    TBox box;
    ElemBox(e, box);
    const int32_t grow = (size + 1) / 2;
    return TBox{box.X1 - grow, box.Y1 - grow, box.X2 + grow, box.Y2 + grow};
}

bool GapItemSize(const TElem& e, int layer, int32_t& size) {
    if (e.Type() != etPad) {
        if (e.Layer() != layer || (e.Type() == etText && e.Height() == 0)) return false;
        size = LineTypes[e.LineType()][std::size_t(layer)];
        return true;
    }
    TPadLayer pad;
    GetPadLayer(e.PadType(), layer, pad);
    const int32_t hole = PadTypes[e.PadType() & 0xFF].Hole;
    switch (pad.Shape) {
    case psRound:
    case psSquare: size = Max(Max(pad.A, pad.B), hole); return true;
    case psAnnulus:
    case psThermal: size = Max(pad.A + 2 * pad.B, hole); return true;
    default: size = hole; return hole > 0;
    }
}

int32_t LargestHole() {
    int32_t largest = 0;
    for (const TPadType& type : PadTypes)
        largest = Max(largest, type.Hole);
    return largest;
}

double HoleDistance(int32_t x1, int32_t y1, int32_t hole1, int32_t x2, int32_t y2, int32_t hole2) {
    return std::sqrt(double(SumSqr64(x1 - x2, y1 - y2))) - (hole1 + hole2) / 2.0;
}

TLayerMask ConductiveLayerMask() {
    TLayerMask mask = 0;
    for (int layer = FirstConductiveLayer; layer <= LastConductiveLayer; ++layer)
        mask |= TLayerMask(1) << layer;
    return mask;
}

void SelectGapItems(TGapEditor& editor) {
    TElemList& store = editor.Store();
    const bool marked = CheckMode == cmMarkedOnly || CheckMode == cmTwoParts;
    const TBox window = editor.LastWindow();
    for (int32_t p = 1; p <= store.Count(); ++p) {
        TElem& e = *store.ElemAt(p);
        bool selected = true;
        if (CheckMode == cmWindowOnly) selected = ElemMeetsBox(e, window);
        if (marked) selected = e.Has(efMarked);
        ChangeFlags(e, selected ? FlagOperand(efGapSelected, marked ? efMarked : 0)
                                : FlagOperand(0, efGapSelected));
    }
    if (marked) FlagMarksChanged(editor);
}

void ClearGapSelection(TGapEditor& editor) {
    editor.Store().ChangeAllFlags(FlagOperand(0, efGapSelected));
}

void CheckLayerGaps(TGapEditor& editor, int layer) {
    ShowBusy("Checking isolation gaps on layer " + IntStr(layer) + " . . . ");
    TElemList& store = editor.Store();
    Isolate.Current = TGapCounts{};
    std::vector<TGapItem> items;
    Isolate.Overflow = CollectItems(store, layer, LayerReach(layer), items);
    Isolate.ItemsCollected = int32_t(items.size());
    HoareQuickSort(
        0, int32_t(items.size()) - 1, [&](int32_t p) { return items[std::size_t(p)].Box.X1; },
        [](int32_t a, int32_t b) { return a < b; },
        [&](int32_t p, int32_t q) { std::swap(items[std::size_t(p)], items[std::size_t(q)]); });
    TPairCheck check(editor, layer, items);
    if (Isolate.ReferenceSweep)
        check.Sweep();
    else
        check.Grid();
    for (std::size_t c = 0; c < GapClassCount; ++c) {
        Isolate.Total.Count[c] += Isolate.Current.Count[c];
        Isolate.Total.Minimum[c] = std::min(Isolate.Total.Minimum[c], Isolate.Current.Minimum[c]);
    }
    Isolate.TotalItems += Isolate.ItemsCollected;
    EndBusy();
}

void CheckHoleGaps(TGapEditor& editor) {
    ShowBusy("Checking hole to hole gaps . . . ");
    TElemList& store = editor.Store();
    int32_t& count = Isolate.Current.Count[gcHoleToHole];
    double& minimum = Isolate.Current.Minimum[gcHoleToHole];
    count = 0;
    minimum = NoGapMinimum;
    const int32_t reach = LargestHole() + HoleGap;
    // The drilled pads in sorted order (by Y, then X), read once.
    struct THolePad {
        int32_t X, Y, Hole;
        bool Selected;
        int32_t Position;
    };
    std::vector<THolePad> pads;
    store.Sort();
    const TPosRange range = store.Range(etPad);
    for (int32_t p = range.From; p <= range.To; ++p) {
        const TElem& e = *store.ElemAt(p);
        if (const int32_t hole = PadTypes[e.PadType() & 0xFF].Hole; hole > 0)
            pads.push_back({e.X(), e.Y(), hole, Selected(e), p});
    }
    const bool twoParts = CheckMode == cmTwoParts;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        const THolePad& p = pads[i];
        if (!p.Selected && !twoParts) continue;
        for (std::size_t j = i + 1; j < pads.size() && pads[j].Y <= p.Y + reach; ++j) {
            const THolePad& q = pads[j];
            if (twoParts ? q.Selected == p.Selected : !q.Selected) continue;
            if (std::abs(p.X - q.X) >= reach) continue;
            const double d = HoleDistance(p.X, p.Y, p.Hole, q.X, q.Y, q.Hole);
            minimum = std::min(minimum, d);
            if (d < HoleGap) {
                MarkPair(editor, *store.ElemAt(p.Position), *store.ElemAt(q.Position));
                ++count;
            }
        }
    }
    EndBusy();
}

std::string FormatGapColumn(int gapClass) {
    const std::size_t c = std::size_t(gapClass);
    std::string text = IntStrWidth(Isolate.Current.Count[c], 5);
    if (Isolate.Current.Minimum[c] == NoGapMinimum) return text + std::string(13, ' ');
    std::string mm;
    RealToStr3(7, mm, Isolate.Current.Minimum[c] * MMPerUnit());
    return text + "  (" + mm + ")  ";
}

void CollectIsolationReport(TGapEditor& editor, TLayerMask layers,
                            std::vector<std::string>& lines) {
    Isolate.RedrawFlagged = false;
    SelectGapItems(editor);
    // The groups do not depend on the layer: the fast path finds them once for all.
    Isolate.GroupsValid = true;
    Isolate.Total = TGapCounts{};
    Isolate.TotalItems = 0;
    lines.assign(1, ReportHeader);
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (!(layers & TLayerMask(1) << layer)) continue;
        CheckLayerGaps(editor, layer);
        lines.push_back(IntStrWidth(layer, 4) + "    " + FormatGapColumn(gcPadToPad) +
                        FormatGapColumn(gcPadToLine) + " " + FormatGapColumn(gcLineToLine) +
                        IntStrWidth(Isolate.ItemsCollected, 6) + (Isolate.Overflow ? "E" : " "));
    }
    Isolate.Current = Isolate.Total;
    lines.push_back("Total   " + FormatGapColumn(gcPadToPad) + FormatGapColumn(gcPadToLine) + " " +
                    FormatGapColumn(gcLineToLine) + IntStrWidth(Isolate.TotalItems, 6) + "|");
    CheckHoleGaps(editor);
    ClearGapSelection(editor);
    Isolate.GroupsValid = Isolate.LabelsValid = Isolate.FloodValid = false;
    Isolate.Groups.clear();
    Isolate.Labels.clear();
    if (Isolate.RedrawFlagged) editor.RedrawNow();
    lines.push_back("Hole to Hole: " + FormatGapColumn(gcHoleToHole));
}

} // namespace pcb
