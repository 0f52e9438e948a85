// A logging store that records what restoring draws, a shell that records what the log
// asks of it, and a canonical dump of a store for comparing states byte for byte.
#pragma once

#include "board/undo/UndoRedo.h"
#include "tests/support/CompTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb::test {

class RecordingUndoList : public TUndoList {
public:
    using TUndoList::TUndoList;
    bool ComponentEditor = false;
    std::vector<std::string> Drawn;
    std::vector<int32_t> CurrentParts;

    bool IsComponentEditor() const override { return ComponentEditor; }
    void SetCurrentPart(int32_t handle) override { CurrentParts.push_back(handle); }
    void ShowElement(int32_t h) override { Drawn.push_back("draw " + std::to_string(h)); }
    void HideElement(int32_t h) override { Drawn.push_back("erase " + std::to_string(h)); }
    void ClearDamage() override { Drawn.push_back("clear damage"); }
    void RepairDamage() override { Drawn.push_back("repair damage"); }
    void RedrawAll() override {
        Drawn.push_back(std::string("redraw all") + (Sorted() ? "" : " unsorted"));
    }
    void ShowWindowFrame() override { Drawn.push_back("window frame"); }
    void CancelPendingOperation() override { Drawn.push_back("cancel"); }
};

class RecordingUndoShell : public TUndoShell {
public:
    TUndoList* Editor = nullptr;
    std::vector<std::string> Calls;

    TUndoList& CurrentEditor() override { return *Editor; }
    void ShowBusy(const std::string& text) override { Calls.push_back("busy " + text); }
    void ShowError(const std::string& text, int32_t help) override {
        Calls.push_back("error " + text + " " + std::to_string(help));
    }
    void HideMenus() override { Calls.push_back("hide menus"); }
    void RefreshMenus() override { Calls.push_back("refresh menus"); }
};

// Every element by handle with its bytes, then the name index and the pin total; the
// order of equal keys in the sorted index is not part of a store's state.
inline std::string Dump(const TCompList& store) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "count " + std::to_string(store.Count()) + "\n";
    for (int32_t h = 1; h <= store.Capacity(); ++h) {
        const TElem* e = store.Elem(h);
        if (!e) continue;
        out += std::to_string(h) + ":";
        for (std::size_t i = 0; i < ElemSize(*e); ++i) {
            out += digits[e->Bytes()[i] >> 4];
            out += digits[e->Bytes()[i] & 15];
        }
        out += "\n";
    }
    out += "names";
    for (int32_t place = 1; place <= store.NameCount(); ++place)
        out += " " + std::to_string(store.NameAt(place));
    out += "\npins " + std::to_string(store.PinTotal()) + "\n";
    return out;
}

// A hash of what Dump shows, for keeping many states cheaply.
inline uint64_t Fingerprint(const TCompList& store) {
    uint64_t hash = 1469598103934665603u;
    auto mix = [&](const unsigned char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211u;
    };
    auto mixWord = [&](int32_t w) { mix(reinterpret_cast<const unsigned char*>(&w), sizeof w); };
    mixWord(store.Count());
    for (int32_t h = 1; h <= store.Capacity(); ++h) {
        if (const TElem* e = store.Elem(h)) {
            mixWord(h);
            mix(e->Bytes(), ElemSize(*e));
        }
    }
    for (int32_t place = 1; place <= store.NameCount(); ++place)
        mixWord(store.NameAt(place));
    mixWord(store.PinTotal());
    return hash;
}

// A fresh log with the default buffers before and after every test, and a shell whose
// current editor is Store.
class UndoTest : public testing::Test {
protected:
    explicit UndoTest(int32_t capacity = 2000, int32_t components = 100)
        : store(capacity, components) {}
    void SetUp() override {
        ResetUndoRedo();
        shell.Editor = &store;
        SetUndoShell(&shell);
    }
    void TearDown() override { ResetUndoRedo(); }

    // One key of the editor: a step marker, then what the key does.
    template <class Fn> void Key(Fn fn) {
        MarkUndoStep(store);
        fn();
    }
    // The in-place change protocol around a move.
    void MoveBy(int32_t handle, int32_t dx, int32_t dy) {
        store.BeforeChange(handle);
        store.IndexRemove(store.PositionOf(handle));
        store.MoveElem(*store.Elem(handle), dx, dy);
        store.IndexAdd(handle);
        store.AfterChange(handle);
    }

    RecordingUndoList store;
    RecordingUndoShell shell;
};

} // namespace pcb::test
