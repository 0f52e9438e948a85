/*
 * Expands texts such as "@LAYER" into values taken from the board file, the current scale, the
 * output job and the time of output. ExpandSpecialText finds these sources through pointers in the
 * global SpecText, which the fixture sets to fakes with known answers. The clock has to be set
 * before StampOutputTime, which stores its time for the output macros. TearDown resets the global,
 * because the fakes die with the fixture. The tests of the date functions at the end use no
 * fixture and call them directly.
 */
#include "output/equipment/SpecText.h"

#include "board/base/Assertions.h"
#include "board/base/ModuleReset.h"
#include "tests/support/PathNames.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <locale>
#include <unistd.h>
#include <utime.h>

namespace pcb::test {
namespace {

// Gives the same moment at each call until a test changes Time, so expected texts can be written
// out in full.
class TFixedClock : public TDateClock {
public:
    TDateTime Now() const override { return Time; }
    TDateTime Time = EncodeDateTime(2024, 3, 7, 9, 5, 0);
};

class TFakeDocument : public TDocumentInfo {
public:
    std::string Path() const override { return Name; }
    bool Modified() const override { return Changed; }
    std::string Name;
    bool Changed = false;
};

// Serves as both scale and job, which SpecText holds as two separate pointers. The target has a
// folder, a stem and an extension, so the macros with and without extension give different
// results.
class TFakeEquipment : public TOutputScale, public TOutputJob {
public:
    int32_t ScaleDividend() const override { return Dividend; }
    int32_t ScaleDivisor() const override { return Divisor; }
    std::string TargetName() const override { return Target; }
    int32_t Dividend = 2, Divisor = 1;
    std::string Target = "/home/pcb/out/Board.GTL";
};

// Layer 9 is the default, which is why the table of macros expects "9" for "@LAYER".
TElemBuffer Text(const std::string& s, uint8_t layer = 9) {
    TElemBuffer b = Boxed(etText, 100, 100, 400, 160, s);
    b.elem().SetLayer(layer);
    return b;
}

std::string Expand(const std::string& text, std::size_t maxLen = 255) {
    std::string s;
    ExpandSpecialText(Text(text).elem(), s, maxLen);
    return s;
}

// A board file written on 29 February 2024 at 14:30 local time, the job started at 9:05 on
// 7 March 2024, at scale 2 : 1.
class SpecTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process number and test name keep apart the folders of tests that run at the same time.
        dir = std::filesystem::temp_directory_path() /
              ("spectext_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        board.Name = (dir / "Main Board.PCB").string();
        // The file stays empty: its name and its date are what the macros use.
        std::FILE* f = std::fopen(board.Name.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        std::tm tm{};
        // The C library counts years from 1900 and months from 0, so 1 is February. A daylight
        // saving flag of -1 lets mktime find out by itself whether it applied.
        tm.tm_year = 2024 - 1900, tm.tm_mon = 1, tm.tm_mday = 29, tm.tm_hour = 14, tm.tm_min = 30,
        tm.tm_isdst = -1;
        // mktime reads the fields as local time, so the expected 14:30 holds in whatever time zone
        // the test runs. The two values are the access and the modification time.
        utimbuf times{std::mktime(&tm), std::mktime(&tm)};
        ASSERT_EQ(utime(board.Name.c_str(), &times), 0);

        SpecText.Clock = &clock;
        SpecText.BoardFile = &board;
        SpecText.CurrentEquipment = &equipment;
        SpecText.Job = &equipment;
        StampOutputTime();
    }
    void TearDown() override {
        // Runs before the members are destroyed, so SpecText does not go on pointing at them.
        ResetAllModules();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    TFixedClock clock;
    TFakeDocument board;
    TFakeEquipment equipment;
};

struct TMacroCase {
    const char* Text;
    const char* Expected;
};

// Hours take two places with a blank in front, so five past nine is " 9:05", while the day has no
// filling: "Mar-7-2024".
const TMacroCase MacroCases[] = {
    {"@PCB_FILE_NAME", "Main Board"},
    {"@PCB_FILE_NAME_EXT", "Main Board.PCB"},
    {"@PCB_FILE_DATE", "Feb-29-2024"},
    {"@PCB_FILE_DATE_TIME", "14:30, Feb-29-2024"},
    {"@PCB_FILE_TIME", "14:30"},
    {"@LAYER", "9"},
    {"@OUTPUT_SCALE", "2 : 1"},
    {"@OUT_FILE_NAME", "Board"},
    {"@OUT_FILE_NAME_EXT", "Board.GTL"},
    {"@OUT_FILE_DATE", "Mar-7-2024"},
    {"@OUT_FILE_DATE_TIME", " 9:05, Mar-7-2024"},
    {"@OUT_FILE_TIME", " 9:05"},
    // Blanks around a name are trimmed; anything else is no name and goes out as written.
    {"  @LAYER  ", "9"},
    {"@layer", "@layer"},
    {"@LAYERS", "@LAYERS"},
    {"@LAYER X", "@LAYER X"},
    {"x@LAYER", "x@LAYER"},
    {"\t@LAYER", "\t@LAYER"},
    {"@", "@"},
    {"  R12 ", "  R12 "},
    {"", ""},
};

TEST_F(SpecTextTest, MacrosGoOutWithTheirValues) {
    for (const TMacroCase& c : MacroCases)
        EXPECT_EQ(Expand(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(SpecTextTest, ValuesDoNotFollowTheProcessLocale) {
    // The C functions and the C++ streams have separate global locales, so both are switched.
    // German groups thousands with a dot, which is why the dividend is 1000: a stream that
    // followed the locale could give "1.000 : 1".
    if (std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) GTEST_SKIP() << "no German locale";
    std::locale::global(std::locale("de_DE.utf8"));
    equipment.Dividend = 1000;
    std::string scale = Expand("@OUTPUT_SCALE"), date = Expand("@OUT_FILE_DATE_TIME");
    // The locale is put back before the expectations, so neither their messages nor later tests
    // run under the German one.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(scale, "1000 : 1");
    EXPECT_EQ(date, " 9:05, Mar-7-2024");
}

// With unsaved changes the file's date no longer describes the board, so the date macros stay
// unexpanded. Its name and the output date still hold and are replaced as usual.
TEST_F(SpecTextTest, BoardDatesOfAChangedBoardGoOutAsWritten) {
    board.Changed = true;
    for (const char* name : {"@PCB_FILE_DATE", "@PCB_FILE_DATE_TIME", "@PCB_FILE_TIME"})
        EXPECT_EQ(Expand(name), name);
    EXPECT_EQ(Expand("@PCB_FILE_NAME"), "Main Board");
    EXPECT_EQ(Expand("@OUT_FILE_DATE"), "Mar-7-2024");
}

TEST_F(SpecTextTest, BoardWithoutAFileHasNoDate) {
    // This file is never created, so there is no date to read. NoDate goes out as "ERROR", while
    // the name needs no file and still expands.
    board.Name = (dir / "Never Saved.PCB").string();
    EXPECT_EQ(FileDateOf(&board), NoDate);
    EXPECT_EQ(Expand("@PCB_FILE_DATE_TIME"), "ERROR");
    EXPECT_EQ(Expand("@PCB_FILE_TIME"), "ERROR");
    EXPECT_EQ(Expand("@PCB_FILE_NAME_EXT"), "Never Saved.PCB");

    board.Name = dir.string(); // a folder is no board file
    EXPECT_EQ(Expand("@PCB_FILE_DATE"), "ERROR");
    board.Name.clear();
    EXPECT_EQ(Expand("@PCB_FILE_DATE"), "ERROR");
}

TEST_F(SpecTextTest, MissingSourcesGiveEmptyValues) {
    // Takes away the sources that SetUp installed. Names and scale then give an empty text, but
    // the board's date gives "ERROR".
    SpecText.Reset();
    EXPECT_EQ(Expand("@PCB_FILE_NAME"), "");
    EXPECT_EQ(Expand("@PCB_FILE_DATE"), "ERROR");
    EXPECT_EQ(Expand("@OUTPUT_SCALE"), "");
    EXPECT_EQ(Expand("@OUT_FILE_NAME_EXT"), "");
    // No job has stamped the time yet.
    EXPECT_EQ(Expand("@OUT_FILE_DATE_TIME"), " 0:00, Dec-30-1899");
}

// The limit applies to the finished text, whether it came from a macro or went out unchanged.
// Leading blanks of an unknown name count too: six characters of "  @NOT_A_MACRO" are "  @NOT".
TEST_F(SpecTextTest, ResultsAreCutToMaxLen) {
    EXPECT_EQ(Expand("@OUT_FILE_DATE_TIME", 5), " 9:05");
    EXPECT_EQ(Expand("@PCB_FILE_NAME", 4), "Main");
    EXPECT_EQ(Expand("  @NOT_A_MACRO", 6), "  @NOT");
    EXPECT_EQ(Expand("@LAYER", 0), "");
}

TEST_F(SpecTextTest, LongFileNamesAreShortenedTo72Characters) {
    std::string name(100, 'n');
    board.Name = "/boards/" + name + ".PCB";
    std::string s = Expand("@PCB_FILE_NAME");
    // Four characters of ".../", 65 of the name and three dots make 72.
    EXPECT_EQ(s, ".../" + name.substr(0, 65) + "...");
    EXPECT_EQ(s.size(), 72u);
    // Short enough without its folder: the folder does not count.
    equipment.Target = "/" + std::string(200, 'd') + "/Board.GTL";
    EXPECT_EQ(Expand("@OUT_FILE_NAME"), "Board");
}

TEST_F(SpecTextTest, FileNamesGoOutInTheBoardCodePage) {
    // The letter takes two bytes in UTF-8, C5 82, but one in the board's code page, B3.
    board.Name = "/boards/P\xC5\x82ytka.PCB"; // "Płytka" in UTF-8
    EXPECT_EQ(Expand("@PCB_FILE_NAME"), "P\xB3ytka");
    board.Name = "/boards/" + Latin1Name + ".PCB";
    EXPECT_EQ(Expand("@PCB_FILE_NAME"), Latin1Text);
    // 72 characters of the text, not bytes of the name.
    std::string name;
    // A hundred letters are 200 bytes here. Conversion has to come before shortening: a cut
    // counted in bytes of the name would keep fewer letters than the 65 expected and could split
    // one.
    for (int i = 0; i < 100; ++i)
        name += "\xC5\x82";
    board.Name = "/boards/" + name + ".PCB";
    EXPECT_EQ(Expand("@PCB_FILE_NAME"), ".../" + std::string(65, '\xB3') + "...");
}

// The element's own layer supplies the value, 14, and the blank before the name is trimmed. Type,
// position and height are copied, and the source keeps its macro for the next output.
TEST_F(SpecTextTest, OutputTextReplacesOnlyTheText) {
    TElemBuffer src = Text(" @LAYER", 14);
    TElemBuffer dst;
    GetOutputText(src.elem(), dst);
    EXPECT_EQ(dst.elem().Text(), "14");
    EXPECT_EQ(dst.elem().Type(), etText);
    EXPECT_EQ(dst.elem().Layer(), 14);
    EXPECT_EQ(dst.elem().X2(), 400);
    EXPECT_EQ(dst.elem().Height(), src.elem().Height());
    EXPECT_EQ(src.elem().Text(), " @LAYER");

    // Turns a failed assertion into an exception the test can catch. A pad has no text to expand,
    // so passing one breaks the function's precondition.
    ThrowingAssertions throwing;
    EXPECT_THROW(GetOutputText(Pad(0, 0).elem(), dst), AssertionFailure);
}

struct TFormatCase {
    TDateTime Time;
    bool ShowDate, ShowTime;
    const char* Expected;
};

TEST(FormatDateTimeTest, FormatsOfTheDateAndTheTime) {
    TDateTime morning = EncodeDateTime(2024, 3, 7, 9, 5, 0);
    TDateTime afternoon = EncodeDateTime(1999, 12, 31, 14, 30, 59);
    // Seconds are dropped, not rounded: 14:30:59 is still 14:30. A time that cannot be a date
    // gives "ERROR" even when neither part is asked for, whereas a valid one then gives an empty
    // text.
    const TFormatCase cases[] = {
        {morning, true, true, " 9:05, Mar-7-2024"},
        {morning, true, false, "Mar-7-2024"},
        {morning, false, true, " 9:05"},
        {morning, false, false, ""},
        {afternoon, true, true, "14:30, Dec-31-1999"},
        {EncodeDateTime(2025, 10, 1, 0, 0, 0), true, true, " 0:00, Oct-1-2025"},
        {EncodeDateTime(812, 1, 1, 23, 59, 0), true, true, "23:59, Jan-1-0812"},
        {0, true, true, " 0:00, Dec-30-1899"},
        {NoDate, true, false, "ERROR"},
        {NoDate, false, false, "ERROR"},
        {1e300, true, true, "ERROR"},
        {-1e300, false, true, "ERROR"},
        {std::nan(""), true, true, "ERROR"},
    };
    for (const TFormatCase& c : cases) {
        // Old contents show that the result is replaced, not appended to, also where it is empty.
        std::string s = "old";
        FormatDateTime(c.ShowDate, c.ShowTime, s, c.Time);
        EXPECT_EQ(s, c.Expected) << c.Time;
    }
}

// A time is a fraction of a day, and most minutes have no exact binary form. Cutting off the
// fraction carelessly could show 9:04 for 9:05, so the whole day is tried.
TEST(FormatDateTimeTest, EveryMinuteOfADayReadsBackAsEncoded) {
    for (int minute = 0; minute < 24 * 60; ++minute) {
        std::string s;
        FormatDateTime(false, true, s, EncodeDateTime(2024, 3, 7, minute / 60, minute % 60, 0));
        char expected[8];
        std::snprintf(expected, sizeof expected, "%2d:%02d", minute / 60, minute % 60);
        // Stops at the first wrong minute instead of reporting up to 1440 of them.
        ASSERT_EQ(s, expected);
    }
}

TEST(FormatDateTimeTest, FieldsOutOfRangeEncodeNoDate) {
    // 2023 is no leap year. The fields are refused rather than carried over, so this does not
    // become 1 March.
    EXPECT_EQ(EncodeDateTime(2023, 2, 29, 0, 0, 0), NoDate);
    EXPECT_EQ(EncodeDateTime(2024, 13, 1, 0, 0, 0), NoDate);
    EXPECT_EQ(EncodeDateTime(2024, 1, 1, 24, 0, 0), NoDate);
    EXPECT_EQ(EncodeDateTime(0, 1, 1, 0, 0, 0), NoDate);
    // Day 0 is 30 December 1899 and the time is the fraction of the day, so noon on it is 0.5.
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 12, 0, 0), 0.5);
}

TEST(StampOutputTimeTest, SystemClockGivesTheLocalDateOfToday) {
    // SpecText.Clock is not set here, so the stamp takes the system's time. This relies on earlier
    // tests having reset SpecText.
    StampOutputTime();
    std::time_t now = std::time(nullptr);
    std::tm tm;
    localtime_r(&now, &tm);
    // Midnight at the start of the day, so a stamp made later the same day is larger by less than
    // 1.
    TDateTime today = EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0);
    // A run across midnight would see tomorrow's date at most.
    EXPECT_GE(SpecText.OutputTime, today);
    EXPECT_LT(SpecText.OutputTime, today + 2);
}

} // namespace
} // namespace pcb::test
