// Linked into every test program: each test starts with every module's state at its
// defaults, whatever the tests before it in the process left behind. The listener runs
// before the test's fixture is built, so what the fixture binds to its own objects stays.
#include "board/base/ModuleReset.h"

#include <gtest/gtest.h>

namespace {

class TResetModulesEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { pcb::ResetAllModules(); }
};

[[maybe_unused]] const bool ResetsInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TResetModulesEachTest);
    return true;
}();

} // namespace
