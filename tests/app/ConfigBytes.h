// The values a whole-program test reads from the configuration file the program wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pcb::test {

inline const std::string ConfigHeader{"Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39};

inline int32_t IntAt(const std::string& file, std::size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(file[offset + std::size_t(i)]);
    return int32_t(v);
}

inline std::string TextAt(const std::string& file, std::size_t offset) {
    return file.substr(offset + 1, uint8_t(file[offset]));
}

// A whole file of the defaults, written by a run on Board, whose folder holds the new
// board's name and which is the only recent file.
inline void ExpectDefaultsWrittenAfter(const std::string& file, const std::string& board) {
    ASSERT_EQ(file.size(), 34763u);
    EXPECT_EQ(file.substr(0, 39), ConfigHeader);
    EXPECT_EQ(IntAt(file, 39), 150);  // the pad contours' scale
    EXPECT_EQ(IntAt(file, 243), 14);  // preferred scales
    EXPECT_EQ(IntAt(file, 568), 2);   // detection range
    EXPECT_EQ(file[577], 1);          // snap to elements on the default layer
    EXPECT_EQ(file[606], 1);          // open the most recent board at start
    EXPECT_EQ(IntAt(file, 9150), 50); // undo buffers
    EXPECT_EQ(IntAt(file, 9155), 50); // cursor grid
    EXPECT_EQ(IntAt(file, 698), 1);   // recent files
    EXPECT_EQ(TextAt(file, 702), board);
    EXPECT_EQ(TextAt(file, 5310), board);
    EXPECT_EQ(TextAt(file, 6334), "WPrinter.Cfg");
    EXPECT_EQ(TextAt(file, 6590), std::string(PCB_PROGRAM_DIR) + "/Plotix.so");
    EXPECT_EQ(TextAt(file, 6846), "Plotix.Cfg");
    EXPECT_EQ(TextAt(file, 7102), std::string(PCB_PROGRAM_DIR) + "/Holetape.so");
    EXPECT_EQ(TextAt(file, 7358), "Holetape.Cfg");
    EXPECT_EQ(IntAt(file, 9159), 1); // the library beside the program
}

} // namespace pcb::test
