// The dimension tables are global; every test starts on the built-in defaults, as every
// module's state does. Tests that change them have a custom pad type at hand.
#pragma once

#include "board/store/Dimens.h"
#include "tests/support/board/TestBoard.h"

#include <gtest/gtest.h>

namespace pcb {

class DefaultDimensions : public testing::Test {
protected:
    static constexpr uint8_t Custom = 200; // a pad type empty in the defaults

    static TPadType& FreshPadType(uint8_t t) { return test::FreshPadType(t); }
};

} // namespace pcb
