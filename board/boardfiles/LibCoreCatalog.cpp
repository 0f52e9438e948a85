/*
 * Collects the packages of loaded libraries, or of the board, into one array that can be sorted by
 * name and searched. Adding a library walks its components and passes each to AddEntry, where the
 * virtual Accept decides by name whether it gets in. Entries keep a library number and a handle,
 * so the shared LibraryList must still hold the same libraries in the same places when an entry is
 * used.
 */
#include "board/base/Common.h"
#include "board/base/IntMath.h"
#include "board/base/QuickSort.h"
#include "board/boardfiles/LibCore.h"
#include "board/store/Dimens.h"

#include <numeric>

namespace pcb {

bool TCatalog::Accept(const std::string& /*name*/) const {
    return true;
}

// Uses the entry's Store unchecked; AddLibrary tests it first, and a direct caller has to do the
// same.
void TCatalog::AddEntry(int32_t libIndex, int32_t elemNo) {
    const TCompList& store = *LibraryList.Entry(libIndex).Store;
    std::string name;
    store.GetName(*store.Elem(elemNo), name);
    if (!Accept(name)) return;
    if (std::size_t(Count) == Items.size()) {
        // 50, 100, 200, 400, then 200 more each time.
        const auto length = int32_t(Items.size());
        Items.resize(std::size_t(Limit(2 * length, 50, length + 200)));
    }
    Items[std::size_t(Count++)] = {libIndex, std::move(name), elemNo};
}

void TCatalog::AddLibrary(int32_t libIndex) {
    TLibraryEntry& e = LibraryList.Entry(libIndex);
    if (!e.Loaded || !e.Store) return;
    // The board's unit is taken afresh at every add, since GridUnitOf later reads it from the list
    // entry.
    if (libIndex == BoardLibrary) e.GridUnit = MetricGrid;
    const TCompList& store = *e.Store;
    store.ForEachComponent([&](int32_t p) {
        AddEntry(libIndex, store.HandleAt(p));
        return true;
    });
}

void TCatalog::AddAllLibraries() {
    // Starts at 1, so the board (-1) and the separately opened file (0) are left out.
    for (int32_t a = 1; a <= LibraryList.Count(); ++a)
        AddLibrary(a);
}

void TCatalog::Sort() {
    // The quicksort orders entry numbers while the entries stay where they are, so that no
    // exchange moves the entry a pivot stands for; the entries follow in one pass.
    std::vector<int32_t> order(static_cast<std::size_t>(Count));
    std::iota(order.begin(), order.end(), 0);
    HoareQuickSort(
        0, Count - 1, [&order](int32_t p) { return order[std::size_t(p)]; },
        [this](int32_t i, int32_t j) {
            const TCatalogEntry &a = Items[std::size_t(i)], &b = Items[std::size_t(j)];
            return a.Name != b.Name ? NameGreater(b.Name, a.Name) : a.LibIndex < b.LibIndex;
        },
        [&order](int32_t p, int32_t q) {
            std::swap(order[std::size_t(p)], order[std::size_t(q)]);
        });
    std::vector<TCatalogEntry> sorted(Items.size());
    // With names C, A, B the order is 1, 2, 0, so entry 1 moves to slot 0.
    for (std::size_t p = 0; p < order.size(); ++p)
        sorted[p] = std::move(Items[std::size_t(order[p])]);
    Items.swap(sorted);
}

// Linear, so it works before Sort too. After Sort, equal names yield the lowest library number; a
// miss leaves i at Count.
bool TCatalog::Find(const std::string& name, int32_t& i) const {
    for (i = 0; i < Count; ++i)
        if (Items[std::size_t(i)].Name == name) return true;
    return false;
}

uint8_t TCatalog::GridUnitOf(int32_t i) const {
    return LibraryList.Entry(Items[std::size_t(i)].LibIndex).GridUnit;
}

bool TMaskedCatalog::Accept(const std::string& name) const {
    return Mask.Matches(name);
}

} // namespace pcb
