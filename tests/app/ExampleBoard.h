// The example board of the source tree, which the program tests run on copies of.
#pragma once

#include <string>

namespace pcb::test {

inline const std::string ExampleBoard = std::string(PCB_SOURCE_DIR) + "/examples/Indicator.PCB";

} // namespace pcb::test
