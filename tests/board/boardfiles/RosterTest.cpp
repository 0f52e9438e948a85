// The part list: extended floats bit for bit, the records and header at their offsets,
// and the built-in writer's text, which Python's csv module reads back.
#include "board/boardfiles/Roster.h"

#include "tests/support/TestFiles.h"
#include "tests/support/board/DimensFixture.h"
#include "tests/support/board/DocumentTestSupport.h"
#include "tests/support/editing/RosterFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace pcb::test {
namespace {

using TBytes = std::array<uint8_t, ExtendedSize>;

// Returns the image as an array by value, so that expected and actual bytes can be compared with
// one EXPECT_EQ.
TBytes Encoded(double x) {
    TBytes b{};
    EncodeExtended(x, b.data());
    return b;
}

TEST(ExtendedFloat, KnownImages) {
    struct Case {
        double x;
        TBytes bytes; // little-endian: significand, then sign and exponent
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The significand keeps its leading 1 as a stored bit, and the exponent has a bias of 16383.
    // So 1.0 ends in 80 FF 3F, and -2.5, being -1.25 * 2^1, has A0 as its top significand byte and
    // C000 as sign and exponent.
    for (const Case& c : {
             Case{0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
             Case{-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}},
             Case{1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
             Case{-2.5, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
             Case{0.5, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
             // 25.4 = 1.5875 * 2^4; the double's 53 bits, the rest zero.
             Case{25.4, {0x00, 0x30, 0x33, 0x33, 0x33, 0x33, 0x33, 0xCB, 0x03, 0x40}},
             Case{inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
             Case{-inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
         }) {
        EXPECT_EQ(Encoded(c.x), c.bytes) << c.x;
        EXPECT_EQ(DecodeExtended(c.bytes.data()), c.x);
        // 0.0 and -0.0 compare equal, so only the sign bit shows whether a negative zero survived.
        EXPECT_EQ(std::signbit(DecodeExtended(c.bytes.data())), std::signbit(c.x));
    }
    // A NaN is unequal to itself and cannot go through the comparisons in the table.
    EXPECT_TRUE(std::isnan(DecodeExtended(Encoded(std::nan("")).data())));
}

TEST(ExtendedFloat, EveryDoubleComesBackExactly) {
    // The fixed seed produces the same 10000 values in each run, so a failure can be repeated.
    std::mt19937_64 rng(11);
    // The ends of the double range: the smallest subnormal has no implicit leading 1, so its
    // significand has to be shifted into place for the extended form.
    const double values[] = {std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             -1e-300,
                             0.0254,
                             -812.8};
    for (double x : values)
        EXPECT_EQ(DecodeExtended(Encoded(x).data()), x) << x;
    for (int i = 0; i < 10000; ++i) {
        double x;
        // Random bits rather than random numbers reach every exponent, with subnormals and
        // infinities among the possible results. NaN patterns are skipped because they never
        // compare equal.
        const uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
        if (std::isnan(x)) continue;
        ASSERT_EQ(DecodeExtended(Encoded(x).data()), x) << x;
    }
}

class RosterTest : public DefaultDimensions {
protected:
    // The built-in writer's text for Source, through the part-list document.
    std::string WrittenList(const TRosterSource& source) {
        // The document finds its data through these three settings: the target name, the source to
        // list and the writer to call. The source holds a pointer to the store, so the store must
        // still exist when Write runs.
        RosterFile.Name = dir / "board.Csv";
        RosterFile.Source = source;
        RosterFile.Entry = WritePartsListText;
        bool ok = false;
        RosterFile.Write(ok);
        // Success needs both the flag and an empty panel; a message shown alongside a true result
        // also fails the test.
        EXPECT_TRUE(ok);
        EXPECT_TRUE(panel.shown.empty());
        return ReadFile(RosterFile.Name);
    }

    TempDir dir;
    RecordingPanel panel;
    ScriptedQuestions questions;
    TCompList store{1000, 100};
};

TEST_F(RosterTest, TheBuiltInList) {
    const std::string text = WrittenList(BuildRosterFixture(store));
    EXPECT_EQ(text, RosterFixtureText());
    // Python's csv module sees nine tab-separated fields in every line below the title.
    const std::string script = dir / "read.py";
    // The script prints the number of rows, the number of fields in each row, and the second field
    // of the third row. Opening with newline='' leaves the line ends to the csv module.
    WriteFile(script, "import csv, sys\n"
                      "rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter='\\t'))\n"
                      "print(len(rows), ' '.join(str(len(r)) for r in rows), rows[2][1])\n");
    const std::string out = dir / "out.txt";
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + RosterFile.Name + "' >'" + out + "'";
    // Needs /usr/bin/python3 on the machine. A script that fails or cannot start gives a nonzero
    // status and stops the test before the output is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Six rows: the title with one field, then five parts with nine fields each. The last word is
    // the value column, 31 characters long.
    EXPECT_EQ(ReadFile(out), "6 1 9 9 9 9 9 0123456789abcdefghijklmnopqrstu\n");
}

TEST_F(RosterTest, ABoardWithoutPartsWritesTheTitleOnly) {
    EXPECT_EQ(WrittenList({&store, false, 0, 0, 9, 14}), RosterTitle);
}

TEST_F(RosterTest, HeaderAndRecordAtTheirOffsets) {
    TRosterSource source = BuildRosterFixture(store);
    // Two different layers, so that exchanged header fields would be noticed.
    source.LayerA = 12, source.LayerB = 3;
    TRosterHeader header;
    FillRosterHeader(source, header);
    const uint8_t* h = header.data();
    EXPECT_EQ(RosterInt(h, roster::Count), 5);
    // One unit is 0.0254 mm, so a relative zero at 1000 units appears as 25.4.
    EXPECT_DOUBLE_EQ(RosterReal(h, roster::X0), 25.4);
    EXPECT_DOUBLE_EQ(RosterReal(h, roster::Y0), 25.4);
    EXPECT_EQ(RosterInt(h, roster::FirstConductive), 9);
    EXPECT_EQ(RosterInt(h, roster::LastConductive), 14);
    EXPECT_EQ(RosterInt(h, roster::LayerA), 12);
    EXPECT_EQ(RosterInt(h, roster::LayerB), 3);

    TRosterRecord record;
    // Fills the record with a nonzero pattern first. Any byte that FillRosterRecord leaves
    // untouched then fails the zero checks further down.
    record.fill(0xEE);
    const int32_t u2 = store.NameAt(4);
    FillRosterRecord(store, u2, header, record);
    const uint8_t* r = record.data();
    EXPECT_EQ(RosterString(r, roster::Name), "U2");
    EXPECT_EQ(RosterString(r, roster::Value), "1k");
    EXPECT_EQ(RosterString(r, roster::Package), "DIP");
    // In units, 26.67 mm is 1050 and 29.21 mm is 1150, both measured from the relative zero in the
    // header. The small tolerance allows for rounding in the floating-point arithmetic.
    EXPECT_NEAR(RosterReal(r, roster::X), 26.67, 1e-9);
    EXPECT_NEAR(RosterReal(r, roster::Y), 29.21, 1e-9);
    EXPECT_EQ(RosterInt(r, roster::Orientation), 450);
    EXPECT_EQ(r[roster::Mirrored], 1);
    EXPECT_EQ(r[roster::Marked], 0);
    EXPECT_EQ(RosterInt(r, roster::Pins), 3);
    EXPECT_EQ(RosterMask(r, roster::PinLayers), PadLayerMasks[RosterBothPad]);
    EXPECT_EQ(RosterMask(r, roster::Layers), store.LayerMaskOf(u2));
    // The bytes after each string and the 16 unused ones are zero.
    for (std::size_t field : {roster::Name, roster::Value, roster::Package})
        for (std::size_t i = field + 1 + r[field]; i < field + roster::StringField; ++i)
            EXPECT_EQ(r[i], 0) << "byte " << i;
    // The layer mask takes four bytes, so the unused tail begins right after them.
    for (std::size_t i = roster::Layers + 4; i < roster::RecordSize; ++i)
        EXPECT_EQ(r[i], 0) << "byte " << i;

    // Without the relative zero the positions are the board's own.
    source.RelZeroOn = false;
    // The pointers h and r still refer to the same header and record, so the checks below see the
    // refilled contents. The header has to be refilled first because the record takes its origin
    // from it.
    FillRosterHeader(source, header);
    EXPECT_EQ(RosterReal(h, roster::X0), 0.0);
    FillRosterRecord(store, store.NameAt(1), header, record);
    EXPECT_DOUBLE_EQ(RosterReal(r, roster::X), 1000 * MMPerUnit());
}

TEST_F(RosterTest, TheLongestTextsMakeOneWholeLine) {
    // Name and package have 31 characters, and the value has 40, of which the expected line keeps
    // the first 31. The line must still come out whole, with all its columns and its line end.
    AddRosterPart(store, std::string(31, 'N'), {{1, 1000, 1000, 1}}, std::string(31, 'P'), 0,
                  std::string(40, 'V'));
    const std::string text = WrittenList({&store, false, 0, 0, 9, 14});
    EXPECT_EQ(text, RosterTitle + std::string(31, 'N') + "\t" + std::string(31, 'V') + "\t" +
                        std::string(31, 'P') + "\t  1\t-\t  25.400\t  25.400\tR0\tTOP\r\n");
}

} // namespace
} // namespace pcb::test
