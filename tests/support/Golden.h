// Golden files: reviewed exact outputs in the test folder's golden/ subfolder. A test
// compares what it made with its file; PCB_UPDATE_GOLDEN=1 writes the files instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace pcb::test {

inline bool UpdatingGolden() {
    const char* update = std::getenv("PCB_UPDATE_GOLDEN");
    return update && std::string_view(update) == "1";
}

inline std::string GoldenPath(const std::string& name) {
    return std::string(PCB_TEST_DATA_DIR) + "/golden/" + name;
}

// Write(path) stores the output when updating, Compare(path) checks it otherwise.
template <class Write, class Compare>
void ExpectGoldenWith(const std::string& name, Write write, Compare compare) {
    const std::string path = GoldenPath(name);
    if (UpdatingGolden()) {
        EXPECT_TRUE(write(path)) << "cannot write " << path;
        return;
    }
    compare(path);
}

// An output compared byte for byte.
inline void ExpectGolden(const std::string& name, const std::string& bytes) {
    ExpectGoldenWith(
        name,
        [&](const std::string& path) {
            std::ofstream out(path, std::ios::binary);
            out << bytes;
            return bool(out);
        },
        [&](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            ASSERT_TRUE(in) << "missing golden file " << path;
            std::ostringstream golden;
            golden << in.rdbuf();
            EXPECT_EQ(bytes, golden.str()) << "differs from " << path;
        });
}

} // namespace pcb::test
