// Output text macros: a text element whose whole text (blanks trimmed) is one of the macro
// names goes out with a value in its place: board and target file names, file dates and
// times, the layer, the output scale. Only output substitutes; the screen and the board
// file keep the name. Dates and numbers are formatted without the process locale.
#pragma once

#include "board/store/ElemsRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pcb {

// Days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;
constexpr TDateTime NoDate = -1;

// The wall clock; tests set the time through their own.
class TDateClock {
public:
    virtual ~TDateClock() = default;
    virtual TDateTime Now() const = 0;
};

// The board's document file: its path and whether the board has unsaved changes.
class TDocumentInfo {
public:
    virtual ~TDocumentInfo() = default;
    virtual std::string Path() const = 0;
    virtual bool Modified() const = 0;
};

// The current equipment's scale.
class TOutputScale {
public:
    virtual ~TOutputScale() = default;
    virtual int32_t ScaleDividend() const = 0;
    virtual int32_t ScaleDivisor() const = 0;
};

// The running job.
class TOutputJob {
public:
    virtual ~TOutputJob() = default;
    virtual std::string TargetName() const = 0;
};

constexpr int SpecialTextCount = 12;
extern const char* const SpecialTextNames[SpecialTextCount];
// January first.
extern const char* const MonthNames[12];

// Sources left unset give empty values, and "ERROR" for dates.
struct TSpecTextState {
    TDateTime OutputTime = 0;
    const TDateClock* Clock = nullptr; // none: the system's local time
    const TDocumentInfo* BoardFile = nullptr;
    const TOutputScale* CurrentEquipment = nullptr;
    const TOutputJob* Job = nullptr;

    void Reset() { *this = TSpecTextState{}; }
};
extern TSpecTextState SpecText;

// NoDate when a field is out of range.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);

// Every job calls this when it starts.
void StampOutputTime();
// The last-write time of the document's file in local time; NoDate when there is no file
// or its time cannot be read.
TDateTime FileDateOf(const TDocumentInfo* file);
// "14:30", "Mar-7-2024", or both as "14:30, Mar-7-2024"; "ERROR" when T has no date.
void FormatDateTime(bool showDate, bool showTime, std::string& s, TDateTime t);
// S := the text of the text element Elem as it goes out, at most MaxLen characters.
void ExpandSpecialText(const TElem& elem, std::string& s, std::size_t maxLen);
// Dst := a copy of the text element Src with its output text.
void GetOutputText(const TElem& src, TElemBuffer& dst);

} // namespace pcb
