// Building records and checking stores in tests.
#pragma once

#include "board/store/Elems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb::test {

// An element's record bytes.
inline std::vector<unsigned char> Image(const TElem& e) {
    return {e.Bytes(), e.Bytes() + ElemSize(e)};
}

inline TElemBuffer Segment(int type, int32_t x, int32_t y, int32_t length, uint8_t layer = 9) {
    TElemBuffer b;
    b.elem().SetType(type);
    b.elem().SetLayer(layer);
    b.elem().SetX(x);
    b.elem().SetY(y);
    b.elem().SetLength(length);
    return b;
}

inline TElemBuffer Pad(int32_t x, int32_t y, uint16_t padType = 1, int32_t pin = 0) {
    TElemBuffer b;
    b.elem().SetType(etPad);
    b.elem().SetPadType(padType);
    b.elem().SetX(x);
    b.elem().SetY(y);
    b.elem().SetPin(pin);
    return b;
}

inline TElemBuffer Arc(int quadrant, int32_t x, int32_t y, int32_t radius) {
    TElemBuffer b;
    b.elem().SetType(etArc0 + quadrant);
    b.elem().SetX(x);
    b.elem().SetY(y);
    b.elem().SetRadius(radius);
    return b;
}

// Texts, free-angle segments and boxes: a record with a stored box.
inline TElemBuffer Boxed(int type, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         const std::string& text = "T") {
    TElemBuffer b;
    b.elem().SetType(type);
    b.elem().SetX(x1);
    b.elem().SetY(y1);
    b.elem().SetX2(x2);
    b.elem().SetY2(y2);
    if (type == etText) {
        b.elem().SetHeight(10);
        b.elem().SetText(text);
    }
    return b;
}

inline std::vector<std::string> Findings(const TElemList& store) {
    std::vector<std::string> findings;
    store.CheckConsistency(findings);
    return findings;
}

#define EXPECT_CONSISTENT(store)                                                                   \
    do {                                                                                           \
        auto findings_ = ::pcb::test::Findings(store);                                             \
        EXPECT_TRUE(findings_.empty()) << ::testing::PrintToString(findings_);                     \
    } while (0)

// A store that runs its consistency check when it goes, so every test that builds one ends
// with the check. A test that breaks a store on purpose builds a plain one.
template <class Store> class CheckedStore : public Store {
public:
    using Store::Store;
    CheckedStore(const CheckedStore&) = delete;
    CheckedStore& operator=(const CheckedStore&) = delete;
    ~CheckedStore() override { EXPECT_CONSISTENT(*this); }
};

} // namespace pcb::test
