/*
 * Works out the text that goes to the output device, putting a file name, date, layer or scale in
 * the place of a macro name. GetOutputText copies the element and lets ExpandSpecialText find the
 * value from the shared SpecText state, whose sources have to be set beforehand. Dates travel as
 * day counts: EncodeDateTime makes them from calendar fields and FormatDateTime takes them apart
 * again. StampOutputTime must run before texts are expanded, since the output dates show the
 * stored time and not the clock.
 */
#include "output/equipment/SpecText.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/FileIO.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <sys/stat.h>

namespace pcb {

// The order must match TSpecialText below: FindSpecialText returns an index into this table, and
// ExpandSpecialText switches on it as an enum value.
const char* const SpecialTextNames[SpecialTextCount] = {
    "@PCB_FILE_NAME",      "@PCB_FILE_NAME_EXT",  "@PCB_FILE_DATE",
    "@PCB_FILE_DATE_TIME", "@PCB_FILE_TIME",      "@LAYER",
    "@OUTPUT_SCALE",       "@OUT_FILE_NAME",      "@OUT_FILE_NAME_EXT",
    "@OUT_FILE_DATE",      "@OUT_FILE_DATE_TIME", "@OUT_FILE_TIME",
};

const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Until StampOutputTime runs, OutputTime is 0, which counts as a valid date and prints as
// Dec-30-1899, not as ERROR.
TSpecTextState SpecText;
const TModuleReset SpecTextReset{SpecText};

namespace {

enum TSpecialText {
    stPcbFileName,
    stPcbFileNameExt,
    stPcbFileDate,
    stPcbFileDateTime,
    stPcbFileTime,
    stLayer,
    stOutputScale,
    stOutFileName,
    stOutFileNameExt,
    stOutFileDate,
    stOutFileDateTime,
    stOutFileTime,
};

constexpr int64_t MsPerDay = 86400000;
// 1 January of the year 1 to the end of 31 December 9999.
constexpr TDateTime FirstDate = -693593, EndOfDates = 2958466;
constexpr std::size_t MaxNameLength = 72, MaxDateTimeLength = 20;

std::chrono::sys_days DateEpoch() {
    using namespace std::chrono;
    return sys_days{year{1899} / December / 30};
}

std::string ZeroPadded(int32_t value, std::size_t width) {
    std::string s = IntStr(value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

TDateTime LocalDateTime(std::time_t t) {
    std::tm tm;
    if (localtime_r(&t, &tm) == nullptr) return NoDate;
    // A leap second counts as the last second of its minute.
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec < 59 ? tm.tm_sec : 59);
}

// Rounded to the millisecond first, so that 9:05 stored as a fraction reads as 9:05.
bool DecodeDateTime(TDateTime t, std::chrono::year_month_day& date, int& hour, int& minute) {
    // The negated test also refuses a NaN, for which both comparisons are false.
    if (!(t >= FirstDate && t < EndOfDates)) return false;
    int64_t ms = std::llround(t * double(MsPerDay));
    int64_t day = ms / MsPerDay, rest = ms % MsPerDay;
    // Division rounds towards zero, so times before the epoch need a correction: -0.25 gives day 0
    // and rest -21600000, which becomes day -1 and rest 64800000, that is 18:00 on 29 December
    // 1899.
    if (rest < 0) --day, rest += MsPerDay;
    date = std::chrono::year_month_day{DateEpoch() + std::chrono::days{day}};
    hour = int(rest / 3600000);
    minute = int(rest / 60000 % 60);
    return true;
}

// The name part of a path, without its extension unless WithExt, for a text on the board.
std::string OutputFileName(const std::string& path, bool withExt) {
    std::string dir, name, stem, shortName;
    SplitPath(path, dir, name);
    if (!withExt) {
        ChangeExt(name, "", stem);
        name = stem;
    }
    ShortPath(name, MaxNameLength, shortName);
    return shortName;
}

int FindSpecialText(const std::string& name) {
    for (int k = 0; k < SpecialTextCount; ++k)
        if (name == SpecialTextNames[k]) return k;
    return -1;
}

} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    year_month_day date{std::chrono::year{year}, std::chrono::month(unsigned(month)),
                        std::chrono::day(unsigned(day))};
    // ok() refuses days that the month lacks, such as 30 February. The test comes before the
    // conversion to sys_days, which needs a valid date.
    if (year < 1 || year > 9999 || month < 1 || day < 1 || !date.ok() || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return NoDate;
    int64_t days = (sys_days{date} - DateEpoch()).count();
    // 14:30 is 52200 seconds, a fraction of about 0.604. The fraction is added before the epoch
    // too, so 18:00 on 29 December 1899 is -1 + 0.75 = -0.25.
    return double(days) + double((hour * 60 + minute) * 60 + second) / 86400.0;
}

// The time is taken once, so all output date and time macros show the same moment until the next
// stamp.
void StampOutputTime() {
    SpecText.OutputTime =
        SpecText.Clock ? SpecText.Clock->Now() : LocalDateTime(std::time(nullptr));
}

TDateTime FileDateOf(const TDocumentInfo* file) {
    if (file == nullptr) return NoDate;
    std::string path = file->Path();
    struct stat st;
    // A path that names a directory or a device gives NoDate too, not the date of that entry.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return NoDate;
    return LocalDateTime(st.st_mtime);
}

void FormatDateTime(bool showDate, bool showTime, std::string& s, TDateTime t) {
    std::chrono::year_month_day date;
    int hour, minute;
    // NoDate is -1, inside the range that DecodeDateTime accepts, so it is tested first; otherwise
    // it would print as Dec-29-1899.
    if (t == NoDate || !DecodeDateTime(t, date, hour, minute)) {
        s = "ERROR";
        return;
    }
    std::string timeText =
        (IntStrWidth(hour, 2) + ":" + ZeroPadded(minute, 2)).substr(0, MaxDateTimeLength);
    std::string dateText =
        (std::string(MonthNames[unsigned(date.month()) - 1]) + "-" +
         IntStr(int32_t(unsigned(date.day()))) + "-" + ZeroPadded(int32_t(date.year()), 4))
            .substr(0, MaxDateTimeLength);
    if (showDate && showTime)
        s = timeText + ", " + dateText;
    else if (showDate)
        s = dateText;
    else if (showTime)
        s = timeText;
    else
        s.clear();
}

void ExpandSpecialText(const TElem& elem, std::string& s, std::size_t maxLen) {
    // Each file's date names in table order: the date, time and date, the time.
    constexpr bool showsDate[3] = {true, true, false}, showsTime[3] = {false, true, true};
    const TSpecTextState& st = SpecText;
    // value starts as the text with its blanks, so a case that assigns nothing sends the text out
    // unchanged.
    std::string text = elem.Text(), name, value = text;
    TrimBlanks(text, name);
    int k = name.empty() || name[0] != '@' ? -1 : FindSpecialText(name);
    switch (k) {
    case stPcbFileName:
    case stPcbFileNameExt:
        value = st.BoardFile ? OutputFileName(st.BoardFile->Path(), k == stPcbFileNameExt) : "";
        break;
    // With unsaved changes the macro name itself goes out. With no board file, FileDateOf gives
    // NoDate and the text becomes ERROR.
    case stPcbFileDate:
    case stPcbFileDateTime:
    case stPcbFileTime:
        // The file's date says nothing about a board with unsaved changes.
        if (st.BoardFile == nullptr || !st.BoardFile->Modified())
            FormatDateTime(showsDate[k - stPcbFileDate], showsTime[k - stPcbFileDate], value,
                           FileDateOf(st.BoardFile));
        break;
    case stLayer: value = IntStr(elem.Layer()); break;
    case stOutputScale:
        value = st.CurrentEquipment ? IntStr(st.CurrentEquipment->ScaleDividend()) + " : " +
                                          IntStr(st.CurrentEquipment->ScaleDivisor())
                                    : "";
        break;
    case stOutFileName:
    case stOutFileNameExt:
        value = st.Job ? OutputFileName(st.Job->TargetName(), k == stOutFileNameExt) : "";
        break;
    case stOutFileDate:
    case stOutFileDateTime:
    case stOutFileTime:
        // The distance from the first of the three names picks the parts: stOutFileTime gives
        // index 2, so no date and the time only.
        FormatDateTime(showsDate[k - stOutFileDate], showsTime[k - stOutFileDate], value,
                       st.OutputTime);
        break;
    default: break; // any other text goes out as written
    }
    // The limit applies after the substitution, so a long value is cut even when the macro name
    // itself would fit.
    s = value.substr(0, maxLen);
}

void GetOutputText(const TElem& src, TElemBuffer& dst) {
    Assert(src.Type() == etText, "SpecText", __LINE__);
    CopyElem(src, dst.elem());
    std::string s;
    ExpandSpecialText(src, s, MaxTextLength);
    dst.elem().SetText(s);
}

} // namespace pcb
