#include "board/base/Common.h"
#include "board/base/IntMath.h"
#include "board/base/QuickSort.h"
#include "board/boardfiles/LibCore.h"
#include "board/store/Dimens.h"

namespace pcb {

bool TCatalog::Accept(const std::string& /*name*/) const {
    return true;
}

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
    if (libIndex == BoardLibrary) e.GridUnit = MetricGrid;
    const TCompList& store = *e.Store;
    store.ForEachComponent([&](int32_t p) {
        AddEntry(libIndex, store.HandleAt(p));
        return true;
    });
}

void TCatalog::AddAllLibraries() {
    for (int32_t a = 1; a <= LibraryList.Count(); ++a)
        AddLibrary(a);
}

void TCatalog::Sort() {
    HoareQuickSort(
        0, Count - 1, [this](int32_t p) -> const TCatalogEntry& { return Items[std::size_t(p)]; },
        [](const TCatalogEntry& a, const TCatalogEntry& b) {
            return a.Name != b.Name ? NameGreater(b.Name, a.Name) : a.LibIndex < b.LibIndex;
        },
        [this](int32_t p, int32_t q) { std::swap(Items[std::size_t(p)], Items[std::size_t(q)]); });
}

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
