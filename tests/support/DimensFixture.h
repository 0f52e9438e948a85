// The dimension tables are global: every test that changes them starts and ends on the
// built-in defaults.
#pragma once

#include "board/store/Dimens.h"

#include <gtest/gtest.h>

namespace pcb {

class DefaultDimensions : public testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    static void Restore() {
        InitDimensions();
        CalcMaxPadExtent();
        FirstConductiveLayer = 9;
        LastConductiveLayer = 14;
    }

    // Makes pad type T a fresh, empty, undrilled type for a test of its own.
    static TPadType& FreshPadType(uint8_t t) {
        PadTypes[t] = TPadType{};
        PadTypes[t].Opposite = t;
        return PadTypes[t];
    }
};

} // namespace pcb
