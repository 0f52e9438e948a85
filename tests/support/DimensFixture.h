// The dimension tables are global: every test that changes them starts and ends on the
// built-in defaults.
#pragma once

#include "board/store/Dimens.h"
#include "tests/support/TestBoard.h"

#include <gtest/gtest.h>

namespace pcb {

class DefaultDimensions : public testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    static void Restore() { DimensState.Reset(); }

    static constexpr uint8_t Custom = 200; // a pad type empty in the defaults

    static TPadType& FreshPadType(uint8_t t) { return test::FreshPadType(t); }
};

} // namespace pcb
