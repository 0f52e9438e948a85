// Building components in test stores.
#pragma once

#include "board/store/Comps.h"
#include "tests/support/board/StoreTestSupport.h"

#include <string>
#include <vector>

namespace pcb::test {

// Pin number and pad position of a test component.
struct TestPin {
    int32_t pin, x, y;
    uint16_t padType = 1;
};

inline TElemBuffer Text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& s,
                        uint8_t layer = 9) {
    TElemBuffer b = Boxed(etText, x1, y1, x2, y2, s);
    b.elem().SetLayer(layer);
    return b;
}

// A component named Name whose name text lies at (X, Y), with the given pins and a body
// segment below the name; 0 when the store refuses it.
inline int32_t AddComp(TCompList& store, const std::string& name, int32_t x, int32_t y,
                       const std::vector<TestPin>& pins, const std::string& package = "DIP") {
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    TElem& b = builder.elem();
    b.SetHandleAt(NameSlot, store.Insert(Text(x, y, x + 40, y + 10, name).elem()));
    b.SetHandleAt(ValueSlot, store.Insert(Text(x, y + 20, x + 40, y + 30, "1k").elem()));
    b.SetHandleAt(PackageSlot, store.Insert(Text(x, y + 40, x + 40, y + 50, package).elem()));
    for (const TestPin& p : pins)
        SetBuilderPin(b, p.pin, store.Insert(Pad(p.x, p.y, p.padType, p.pin).elem()));
    AddBuilderBody(b, store.Insert(Segment(etHorizontal, x, y - 10, 40, 8).elem()));
    return store.InsertComp(b);
}

inline int32_t PinHandle(const TCompList& store, int32_t comp, int32_t pin) {
    return store.Elem(comp)->HandleAt(PinSlot(pin));
}

inline std::vector<int32_t> Ring(const TElemList& store, int32_t pad) {
    std::vector<int32_t> ring;
    int32_t h = pad;
    do {
        ring.push_back(h);
        h = store.Elem(h)->NextInNet();
    } while (h != pad && ring.size() <= std::size_t(store.Count()));
    return ring;
}

// Records the change hooks in the order they were called.
class HookLog : public TCompList {
public:
    using TCompList::TCompList;
    std::vector<std::string> Log;
    void BeforeChange(int32_t h) override { Log.push_back("before " + std::to_string(h)); }
    void AfterChange(int32_t h) override { Log.push_back("after " + std::to_string(h)); }
    void HideElement(int32_t h) override { Log.push_back("hide " + std::to_string(h)); }
    void ShowElement(int32_t h) override { Log.push_back("show " + std::to_string(h)); }
};

} // namespace pcb::test
