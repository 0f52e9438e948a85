/*
 * Tallies the current editor's elements and the heap in use, and shows the figures as text lines
 * in a window. ShowInformation picks the package record or none, InformationLines counts the store
 * twice, for marked and for all elements, and the window takes the finished lines. Nothing is kept
 * between calls.
 */
#include "app/Information.h"

#include "editing/editor/ElemEdit.h"
#include "shell/panels/MenuSyst.h"

#include <malloc.h>

namespace pcb {

namespace {

// A number wider than the field comes back whole, so the column shifts but no digit is lost; the
// size test also keeps the unsigned subtraction from wrapping.
std::string RightAligned(int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

} // namespace

void CountElementsByKind(const TElemList& store, uint16_t mask, uint16_t value,
                         TInfoCounts& counts) {
    counts.fill(0);
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if ((e.Flags() & mask) == value) ++counts[InfoCategory[std::size_t(e.Type())]];
    }
    // Both sums overwrite their rows after the loop, row 5 first because row 8 includes it. Types
    // 13 to 15 have category 8, so their increments are dropped here.
    counts[5] = counts[2] + counts[3] + counts[4];
    counts[8] = counts[0] + counts[1] + counts[5] + counts[6] + counts[7];
}

int32_t CountFixedComponents(const TCompList& store) {
    int32_t fixed = 0;
    store.ForEachComponent([&](int32_t p) {
        if (store.ElemAt(p)->Attributes() & CompFixed) ++fixed;
        return true;
    });
    return fixed;
}

void PartTextOf(const TCompList& store, const TElem& package, int part, std::string& text) {
    const TElem* e = package.Count() > part ? store.Elem(package.HandleAt(part)) : nullptr;
    // A package with too few slots, a null element and an element that is no text all give the
    // placeholder.
    text = e && e->Type() == etText ? e->Text() : UndefinedPart;
}

void CountsLine(const TInfoCounts& marked, const TInfoCounts& total, int row, std::string& text) {
    // Marked 3 and total 120 give five spaces, "3", five spaces, "120".
    text = RightAligned(marked[std::size_t(row)], 6) + RightAligned(total[std::size_t(row)], 8);
}

int64_t UsedMemory() {
    const struct mallinfo2 heap = mallinfo2();
    return int64_t(heap.uordblks + heap.hblkhd);
}

void InformationLines(const TCompList& store, const TElem* package, int64_t usedMemory,
                      std::vector<std::string>& lines) {
    TInfoCounts marked, total;
    // Hidden is in the mask but not in the value, so hidden marked elements are left out; the zero
    // mask below matches every element, hidden ones too.
    CountElementsByKind(store, efMarked | efHidden, efMarked, marked);
    CountElementsByKind(store, 0, 0, total);
    const auto counts = [&](int row) {
        std::string text;
        CountsLine(marked, total, row, text);
        return text;
    };
    lines = {"Free Elements: " + RightAligned(store.Capacity() - store.Count(), 16),
             "Used Memory: " + RightAligned(usedMemory, 16) + " B|"};
    if (!package) {
        lines.insert(lines.end(),
                     {"Element Counts   Marked   Total", "Components:      " + counts(0),
                      "Fixed Components:" + RightAligned(CountFixedComponents(store), 14),
                      "Pins Total:" + RightAligned(store.PinTotal(), 20)});
    } else {
        static constexpr const char* parts[] = {"Name:     ", "Value:    ", "Package:  |"};
        for (int part = NameSlot; part <= PackageSlot; ++part) {
            std::string text;
            PartTextOf(store, *package, part, text);
            lines.push_back(parts[part] + text);
        }
        lines.push_back("Element Counts   Marked   Total");
    }
    static constexpr const char* rows[] = {
        "Pads + Vias:     ", "Orthogonal Lines:", "Diagonal Lines:  ",  "Other Lines:     ",
        "Lines Total:     ", "Arcs:            ", "Text:            |", "Elements Total:  "};
    // Row 0, the components, has no label here, hence row - 1; it still counts in the total.
    for (int row = 1; row < InfoRows; ++row)
        lines.push_back(rows[row - 1] + counts(row));
}

void ShowInformation() {
    if (!CurrentEditor) return;
    std::vector<std::string> lines;
    // The component editor's package record names the parts; the board has none.
    const TElem* package =
        CurrentEditor->IsComponentEditor() ? CurrentEditor->Elem(ElemEdit.PackageRecord) : nullptr;
    InformationLines(*CurrentEditor, package, UsedMemory(), lines);
    TTextWindow window("Information", InformationHelp);
    for (const std::string& line : lines)
        window.AddLine(line);
    window.Execute();
    window.Done();
}

} // namespace pcb
