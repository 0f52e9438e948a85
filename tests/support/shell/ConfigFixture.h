// The board and shell blocks bound to their owners at their defaults, the configuration in
// a fresh folder; files of random in-range values for its blocks.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/boardfiles/BoardSetup.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/store/Dimens.h"
#include "board/undo/UndoRedo.h"
#include "shell/app/Config.h"
#include "shell/draw/ScrGraph.h"
#include "shell/keys/MacroFile.h"
#include "shell/panels/Help.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/BoardView.h"
#include "shell/view/GraphScreen.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/PadView.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pcb::test {

// Lets tests compare a configuration file byte by byte across a read and a write. A test makes an
// image with TRandomConfig, passes it to ReadAtStart, collects what the bound blocks write back
// through Written and compares that with Expected. The image has no field names or separators, so
// Make must append each value in file order and at its exact width; one byte too many shifts every
// later block.
inline const std::string ConfigSignature{"Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39};

class ConfigTest : public ::testing::Test {
protected:
    // Binding comes before any read or write, since both work on the blocks bound here.
    void SetUp() override {
        BindShellConfigBlocks();
        ConfigFile.Name = Cnf;
    }
    void TearDown() override { ResetAllModules(); }

    // Writes every block as the table stands now.
    std::string Written() {
        // Starts false, so a write that never sets it fails the expectation. The expectation
        // doesn't stop the test, so the file is read back even after a failed write.
        bool ok = false;
        ConfigFile.Name = Cnf;
        ConfigFile.Write(ok);
        EXPECT_TRUE(ok);
        return ReadFile(Cnf);
    }
    void ReadAtStart(const std::string& bytes) {
        WriteFile(Cnf, bytes);
        ConfigFile.Name = Cnf;
        ReadConfigAtStart();
    }
    // Cuts one block out of a file image by the offset and size tables, so a mismatch can be
    // pinned to a block number.
    static std::string Block(const std::string& file, int32_t n) {
        return file.substr(std::size_t(ConfigBlockOffset(n)), ConfigBlockSizes[std::size_t(n)]);
    }

    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::string Cnf = dir / "Layout.Cnf";
    RecordingPanel errors;
    ScriptedQuestions questions;
    ScriptedDialogs dialogs;
};

// A whole configuration of random values, each within its setting's range; string fields
// hold random bytes after their text.
class TRandomConfig {
public:
    explicit TRandomConfig(uint32_t seed) : rng_(seed) {}

    std::string Make() {
        std::string f = ConfigSignature;
        f += DisplaySettingsImage();
        for (int i = 0; i < 31; ++i)
            f += Int(Any() & 0xFFFFFF) + Byte(Pick(2));
        const int32_t count = Range(1, 40);
        f += Int(count);
        // All 40 slots are written whatever the count, which keeps the block's size fixed; those
        // past the count hold arbitrary values.
        for (int i = 0; i < 40; ++i)
            f += Int(i < count ? Range(1, 800) : Any());
        f += Byte(Pick(3)) + Byte(Pick(2)) + Byte(Pick(2)) + Byte(Pick(3)); // 3-6
        f += Str(73);
        f += Int(Range(6, 6000)) + Int(Range(0, 31)) + Int(Range(0, 1000)) + Int(Range(0, 1000));
        f += Byte(Pick(2)) + Byte(Pick(2)); // 12, 13
        f += Int(Range(1, 999)) + Int(Range(2, 999)) + Int(Range(1, 999));
        f += Int(Range(0, 10000)) + Int(Range(0, 10000)) + Int(Range(-10000, 10000));
        f += Int(Range(0, 32000)) + Int(Range(0, 32000)) + Int(Range(0, 4000)); // 20-22
        f += Byte(Pick(2)) + Byte(Pick(2)) + Byte(Pick(4)) + Byte(Pick(2)) + Byte(Pick(3)) +
             Byte(Pick(2)); // 23-28
        f += Byte(Pick(6)); // 29: Read File Sections' Dimensions
        for (int n = 30; n <= 33; ++n)
            f += Byte(Pick(2));
        for (int n = 34; n <= 38; ++n)
            f += Byte(Any());
        for (int n : {2, 2, 2, 2, 2, 3, 7, 2})
            f += Byte(Pick(n)); // 39-46
        f += Int(Range(10, 90)) + Byte(Pick(2)) + Byte(Pick(2)) + Int(Range(0, 50));
        for (int n : {2, 2, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2})
            f += Byte(Pick(n)); // 51-67
        // The first two values are fixed at 2 and 99, and the third is drawn between them.
        f += Int(2) + Int(99) + Int(Range(2, 99));
        for (int n : {3, 2, 2, 2, 2})
            f += Byte(Pick(n));                             // 69-73
        f += Byte(Pick(2)) + Byte(Pick(2)) + Byte(Pick(2)); // 74-76
        f += Byte(1) + Byte(Pick(2)) + Byte(Pick(2));       // Save on Exit Yes, 78, 79
        f += Int(Range(5, 32000)) + Int(Range(-360, 360)) + Int(Range(-360, 720)); // 80-82
        f += Int(Range(3, 360)) + Int(Range(0, 9)) + Int(Range(0, 31)) + Int(Range(0, 31));
        f += Int(Range(6, 600)) + Int(Range(6, 600)); // 87, 88
        f += Int(Any() & 0xFFFFFF) + Byte(Pick(2)) + Byte(Pick(2)) + Byte(Pick(2));
        for (int n = 93; n <= 99; ++n)
            f += Byte(Any());
        // Drawn first because right and bottom are offsets from them: left -100 with width 640
        // gives right 540, so the rectangle is never narrower than 640 or lower than 480.
        const int left = Range(-100, 600), top = Range(-100, 400);
        f += Int(left) + Int(top) + Int(left + Range(640, 1600)) + Int(top + Range(480, 1200));
        f += Byte(Pick(3)) + Byte(Any()) + Byte(Any()) + Byte(Any());
        f += Int(Range(200, 2000)) + Int(Range(300, 2000)); // 101, 102
        f += Int(Range(150, 2000)) + Int(Range(372, 2000));
        f += Int(Range(0, 18)); // the recent list
        for (int i = 0; i < 18; ++i)
            f += Str(256);
        f += NewBoardName() + Str(256) + Str(256) + Bytes(256);
        for (int n = 111; n <= 115; ++n)
            f += Str(256);
        f += Str(256) + Bytes(256) + Bytes(1024);
        f += Int(Range(10, 500)) + Byte(Pick(2)) + Int(Range(1, 4000));
        f += Int(Range(0, 99));
        for (int a = 0; a <= 99; ++a)
            f += Str(256);
        return f;
    }

    // What reading and writing that file again must give: the reserved blocks seven copies
    // of the last one read, zeros after every text of the shell and of the blocks Bound of
    // the owners above it.
    static std::string Expected(const std::string& file, const std::vector<int32_t>& bound = {}) {
        std::string e = file;
        const char spare = file[std::size_t(ConfigBlockOffset(99))];
        for (int32_t n = 93; n <= 99; ++n)
            e[std::size_t(ConfigBlockOffset(n))] = spare;
        const auto clearTail = [&e](int32_t at, int32_t size) {
            // The length byte is read as unsigned; a length of 200 in a signed char would be
            // negative and start the clearing before the field. With size 73 and length 5, the
            // length byte and 5 characters stay and the last 67 bytes become zero.
            const auto length = uint8_t(e[std::size_t(at)]);
            for (int32_t i = at + 1 + length; i < at + size; ++i)
                e[std::size_t(i)] = 0;
        };
        for (const int32_t n : bound) {
            // A block of 73 bytes is one text; any other size is taken as a row of 256-byte texts,
            // so 4608 bytes are cleared as 18 texts. Bound may therefore name only text blocks of
            // such sizes, or clearing would run into the next block.
            const int32_t size = ConfigBlockSizes[std::size_t(n)], each = size == 73 ? 73 : 256;
            for (int32_t at = 0; at < size; at += each)
                clearTail(ConfigBlockOffset(n) + at, each);
        }
        for (int32_t n : {107, 108, 109, 110, 116})
            clearTail(ConfigBlockOffset(n), 256);
        // The 100 texts follow the last numbered block, after a 4-byte number that is skipped
        // here.
        for (int32_t a = 0; a <= 99; ++a)
            clearTail(ConfigBlockOffset(ConfigBlocksAll) + 4 + a * 256, 256);
        return e;
    }

private:
    int32_t Range(int32_t lo, int32_t hi) {
        // Both ends are included, so lo must not exceed hi.
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
    }
    int32_t Pick(int32_t count) { return Range(0, count - 1); }
    int32_t Any() { return int32_t(rng_()); }
    static std::string Byte(int32_t v) { return std::string(1, char(v)); }
    // Lowest byte first: 640 becomes 80 02 00 00 in hex, and negative values keep their two's
    // complement bits.
    static std::string Int(int32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[std::size_t(i)] = char(uint32_t(v) >> (8 * i));
        return s;
    }
    std::string Bytes(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += char(Any());
        return s;
    }
    // What the start-up read leaves as the board's name: NewBoard.PCB in a folder.
    std::string NewBoardName() {
        std::string name = "/r";
        for (int i = Range(1, 30); i > 0; --i)
            name += char('a' + Pick(26));
        name += "/NewBoard.PCB";
        // The random filler brings the field to 256 bytes: a name of 16 characters gets 239 after
        // its length byte. Names run from 16 to 45 characters, so the filler's size stays
        // positive.
        return Byte(int32_t(name.size())) + name + Bytes(255 - int(name.size()));
    }
    // A length byte below the field's size, then random bytes.
    std::string Str(int size) { return Byte(Range(0, size - 1)) + Bytes(size - 1); }
    std::string DisplaySettingsImage() {
        std::string s;
        for (int i = 0; i < 6; ++i)
            s += Int(Range(1, 801));
        s += Int(Range(0, 400)) + Int(Range(1, 801)) + Int(Range(1, 801));
        s += Int(Range(20, 500)) + Int(Range(20, 500)) + Int(Range(110, 500));
        return s + Byte(Pick(2));
    }

    // Advances with every draw, so a second Make on the same object gives a different
    // configuration.
    std::mt19937 rng_;
};

} // namespace pcb::test
