// The NC drill driver: holes grouped by tool become an Excellon drilling program in
// 0.01 mm units, with an optional tool table, repeat codes for rows of equally spaced
// holes and a tool statistics block, written in ASCII or in EIA tape code. The program is
// written when the job ends, so that the Extended header can declare digits enough for
// every coordinate of the job.
#include "drivers/DLL_Util.h"
#include "drivers/DrvTypes.h"
#include "drivers/holetape/HoletapeEia.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <type_traits>
#include <vector>

namespace pcb {

namespace {

constexpr int32_t HighestAperture = 200;
constexpr int32_t ToolCount = 14;
constexpr int32_t MaxRepeat = 99;

enum : uint8_t {
    FormatParam,
    DigitsParam,
    TrailingZeroesParam,
    RepeatedCoordsParam,
    RepeatCodesParam,
    OutputCodeParam,
    NewLineParam,
    ParityParam,
    BlankTapeParam,
    ParamCount
};

enum : int32_t { FormatStandard = 0, FormatExtended = 1, FormatTable = 2 };

constexpr std::string_view Title = "Excellon 4.30 TA 1998";
static_assert(Title.size() == 21);

std::array<TDriverParam, ParamCount> DefaultParams() {
    std::array<TDriverParam, ParamCount> p{};
    p[FormatParam] = ChoiceParam("Holetape >Format", ">Standard|>Extended|Extended  +  >Table", 0);
    p[DigitsParam] = IntegerParam(">Number of Digits", 1, 8, 5);
    p[TrailingZeroesParam] = ChoiceParam(">Trailing Zeroes", ">Omitted|>Included", 1);
    p[RepeatedCoordsParam] = ChoiceParam(">Repeated Coordinates", ">Omitted|>Included", 0);
    p[RepeatCodesParam] = ChoiceParam("Repeat (R) >Codes", ">Disabled|>Enabled", 0);
    p[OutputCodeParam] = ChoiceParam(">Output Code", ">ASCII|>EIA", 0);
    p[NewLineParam] = ChoiceParam("New >Line Code", ">LF|>CR-LF", 1);
    p[ParityParam] = ChoiceParam(">Even Parity", "Off|On", 0);
    p[BlankTapeParam] = IntegerParam(">Blank Tape Length", 0, 1000, 0);
    return p;
}

TAperture Drill(std::string_view name, int32_t width, int32_t code) {
    TAperture a{};
    a.Name.Assign(name);
    a.Shape = ApertureRound;
    a.Width = width;
    a.Usage = UsageDrilling;
    a.Code = code;
    return a;
}

std::array<TAperture, ToolCount> Tools = {
    Drill("T1  (0.6  mm)", 600, 1),   Drill("T2  (0.7  mm)", 700, 2),
    Drill("T3  (0.8  mm)", 800, 3),   Drill("T4  (0.9  mm)", 900, 4),
    Drill("T5  (1.0  mm)", 1000, 5),  Drill("T6  (1.1  mm)", 1100, 6),
    Drill("T7  (1.2  mm)", 1200, 7),  Drill("T8  (1.3  mm)", 1300, 8),
    Drill("T9  (1.5  mm)", 1500, 9),  Drill("T10 (1.8  mm)", 1800, 10),
    Drill("T11 (2.0  mm)", 2000, 11), Drill("T12 (2.2  mm)", 2200, 12),
    Drill("T13 (2.6  mm)", 2600, 13), Drill("T14 (3.15 mm)", 3150, 14),
};

std::array<TAperture, HighestAperture + 1> Apertures{};
std::array<TDriverParam, ParamCount> Params = DefaultParams();

TDriverDescr DefaultDescr() {
    TDriverDescr d{};
    d.Title.Assign(Title);
    d.VersionHi = 4;
    d.VersionLo = 30;
    d.DriverFlags = DriverOptimisable;
    d.ToolFlags = 0x02; // a bit the host does not read
    d.ParamCount = ParamCount;
    d.ShortName.Assign("Holetape");
    d.DefaultExt.Assign(".Exc");
    d.ApertureCount = ToolCount;
    d.PredefinedApertures = Tools.data();
    d.HighestAperture = HighestAperture;
    d.Apertures = Apertures.data();
    d.MaxX = 800;
    d.MaxY = 600;
    d.UnitsX = 100;
    d.UnitsY = 100;
    d.Distance = 1;
    return d;
}

TDriverDescr Descr = DefaultDescr();

// The job's holes in call order, with the tool code each had then, and the tool table as the
// job began.
struct THole {
    int32_t X, Y, Aperture, Code;
};
struct TTableTool {
    int32_t Code, Width;
};
struct THoletapeJob {
    std::vector<THole> Holes;
    std::vector<TTableTool> Table;
};
THoletapeJob Job;

// The program being written: the last hole written and the run of equally spaced holes held
// back after it; the digits of a coordinate; while Measuring nothing is sent and Widest
// collects the digits the coordinates need.
struct THoletapeState {
    int32_t LastX = INT_MAX;
    int32_t LastY = INT_MAX;
    int32_t CurrentTool = INT_MAX;
    bool ToolJustChanged = true;
    int32_t RepeatCount = 0;
    int32_t StepX = 0;
    int32_t StepY = 0;
    std::array<int32_t, HighestAperture + 1> HoleCounts{};
    int32_t Digits = 0;
    bool Measuring = false;
    int32_t Widest = 0;
};
THoletapeState State;

int32_t ParamValue(uint8_t index) {
    return Params[index].Value;
}
bool IsSet(uint8_t index) {
    return ParamValue(index) == 1;
}

void PutCoded(std::string_view s) {
    if (State.Measuring) return;
    const bool eia = IsSet(OutputCodeParam);
    const bool parity = IsSet(ParityParam);
    for (char ch : s) {
        const auto c = static_cast<uint8_t>(ch);
        if (eia) {
            SendChar(EiaCodes[c]);
            continue;
        }
        if (c == '\n' && IsSet(NewLineParam)) SendChar(parity ? EvenParity('\r') : '\r');
        SendChar(parity ? EvenParity(c) : c);
    }
}

// The digits a coordinate must have to read right under the Extended header, which has two
// decimals: 0 reads right in any width.
int32_t DigitsNeeded(int32_t v) {
    if (v == 0) return 0;
    const int32_t digits = int32_t(ZeroPadInt(v, 1).size()) - (v < 0 ? 1 : 0);
    return std::max(digits, 2);
}

std::string CoordStr(int32_t v) {
    if (State.Measuring) State.Widest = std::max(State.Widest, DigitsNeeded(v));
    std::string s = ZeroPadInt(v, State.Digits);
    if (!IsSet(TrailingZeroesParam))
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
    return s;
}

// The tool diameter from micrometres to millimetres.
std::string Millimetres(int32_t width) {
    return FormatTwoDecimals(width / 1000.0);
}

int32_t DefinedTools() {
    // A copy: std::clamp would bind a reference to the packed record's field.
    return std::clamp(int32_t{Descr.ApertureCount}, 0, HighestAperture);
}

void WriteDrillHeader() {
    // The integer digits follow the coordinates' digits, so a reader places the point as we do.
    const int32_t integerDigits = std::max(State.Digits - 2, 0);
    PutCoded("M48\nMETRIC,LZ," + std::string(std::size_t(integerDigits), '0') + ".00\nR,T\n");
    for (const TTableTool& t : Job.Table)
        PutCoded("T" + IntStr(t.Code) + "C" + Millimetres(t.Width) + "\n");
    PutCoded("%\n");
}

void FlushRepeat() {
    if (State.RepeatCount == 0) return;
    if (State.RepeatCount == 1) {
        if (State.StepX != 0)
            PutCoded("X" + CoordStr(State.LastX + State.StepX) + "\n");
        else
            PutCoded("Y" + CoordStr(State.LastY + State.StepY) + "\n");
    } else {
        const std::string count = ParamValue(FormatParam) == FormatStandard
                                      ? ZeroPadInt(State.RepeatCount, 2)
                                      : IntStr(State.RepeatCount);
        const std::string step =
            State.StepX != 0 ? "X" + CoordStr(State.StepX) : "Y" + CoordStr(State.StepY);
        PutCoded("R" + count + step + "\n");
    }
    State.RepeatCount = 0;
    State.LastX = State.LastY = INT_MAX;
}

void WriteHole(int32_t x, int32_t y) {
    FlushRepeat();
    if (IsSet(RepeatedCoordsParam) || (x != State.LastX && y != State.LastY))
        PutCoded("X" + CoordStr(x) + "Y" + CoordStr(y) + "\n");
    else if (x == State.LastX)
        PutCoded("Y" + CoordStr(y) + "\n");
    else
        PutCoded("X" + CoordStr(x) + "\n");
    State.LastX = x;
    State.LastY = y;
    State.ToolJustChanged = false;
}

void ChangeTool(int32_t code) {
    if (code == State.CurrentTool) return;
    FlushRepeat();
    PutCoded("T" + IntStr(code) + "\n");
    State.CurrentTool = code;
    State.ToolJustChanged = true;
    State.RepeatCount = 0;
}

// Whether (x, y) continues the held run by one more step.
bool ContinuesRun(int32_t x, int32_t y) {
    const int64_t n = State.RepeatCount + 1;
    return x == State.LastX + n * State.StepX && y == State.LastY + n * State.StepY;
}

std::string LeftAlignInt(int32_t v, std::size_t width) {
    std::string s = IntStr(v);
    s.resize(width, ' ');
    return s;
}

std::string RightAlignInt(int32_t v, std::size_t width) {
    std::string s = IntStr(v);
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

void WriteToolStatistics() {
    PutCoded("M47     TOOL STATISTICS:\n"
             "M47     =======================\n"
             "M47     Tool   Count   Diameter\n"
             "M47     -----------------------\n");
    int32_t total = 0;
    for (int32_t i = 1; i <= HighestAperture; ++i) {
        const int32_t count = State.HoleCounts[i];
        if (count <= 0) continue;
        PutCoded("M47     T" + LeftAlignInt(Apertures[i].Code, 4) + RightAlignInt(count, 7) +
                 "    " + Millimetres(Apertures[i].Width) + " mm\n");
        total += count;
    }
    PutCoded("M47     -----------------------\n"
             "M47     Total" +
             RightAlignInt(total, 7) + "\n");
}

// A hole either joins the held run, starts one after a hole written by coordinates, or is
// written by its coordinates, which first flushes the run.
void DrillOne(const THole& h) {
    ChangeTool(h.Code);
    const bool repeats = IsSet(RepeatCodesParam);
    if (State.RepeatCount == 0) {
        if ((h.X == State.LastX || h.Y == State.LastY) && !State.ToolJustChanged && repeats) {
            State.StepX = h.X - State.LastX;
            State.StepY = h.Y - State.LastY;
            State.RepeatCount = 1;
        } else {
            WriteHole(h.X, h.Y);
        }
    } else if (ContinuesRun(h.X, h.Y) && repeats && State.RepeatCount < MaxRepeat) {
        ++State.RepeatCount;
    } else {
        WriteHole(h.X, h.Y);
    }
    ++State.HoleCounts[std::size_t(h.Aperture)];
}

// The whole program of the job with coordinates of Digits digits; Measuring sends nothing
// and gives the digits its coordinates need.
int32_t WriteProgram(int32_t digits, bool measuring) {
    State = THoletapeState{};
    State.Digits = digits;
    State.Measuring = measuring;
    for (int32_t i = 0; i < ParamValue(BlankTapeParam); ++i)
        PutCoded(" ");
    const int32_t format = ParamValue(FormatParam);
    if (format == FormatStandard)
        PutCoded("%\n");
    else
        WriteDrillHeader();
    for (const THole& h : Job.Holes)
        DrillOne(h);
    FlushRepeat();
    PutCoded(format == FormatStandard ? "M30\n" : "T0\nM30\n");
    if (format == FormatTable) WriteToolStatistics();
    return State.Widest;
}

} // namespace

PCB_DRIVER_EXPORT TDriverDescr* GetDescrPtr440() {
    return &Descr;
}

PCB_DRIVER_EXPORT TDriverParam* GetParamPtr(uint8_t index) {
    return TableEntry(Params, index);
}

PCB_DRIVER_EXPORT void SetParamValue(uint8_t index, int32_t value) {
    if (TDriverParam* p = TableEntry(Params, index)) p->Value = value;
}

PCB_DRIVER_EXPORT void OpenEquip(TWriteProc writeProc, int32_t, int32_t, int32_t, int32_t) {
    SetWriteProc(writeProc);
    Job.Holes.clear();
    Job.Table.clear();
    for (int32_t i = 1; i <= DefinedTools(); ++i)
        Job.Table.push_back({Apertures[i].Code, Apertures[i].Width});
}

PCB_DRIVER_EXPORT void Comment(const TShortString<255>*) {}

PCB_DRIVER_EXPORT void OpenLayer(int32_t, int32_t) {}

PCB_DRIVER_EXPORT void DrillHole(int32_t x, int32_t y, int32_t aperture) {
    if (const TAperture* a = TableEntry(Apertures, aperture))
        Job.Holes.push_back({x, y, aperture, a->Code});
}

// The Standard format declares no digits; the Extended header declares the Number of Digits
// or, where a coordinate needs more, as many as it needs, so that no coordinate is wider
// than the header says.
PCB_DRIVER_EXPORT void CloseEquip() {
    int32_t digits = ParamValue(DigitsParam);
    if (ParamValue(FormatParam) != FormatStandard)
        digits = std::max(digits, WriteProgram(digits, true));
    WriteProgram(digits, false);
}

// The exports keep the signatures the host binds them with.
static_assert(std::is_same_v<decltype(&GetDescrPtr440), TGetDescrPtr440>);
static_assert(std::is_same_v<decltype(&GetParamPtr), TGetParamPtr>);
static_assert(std::is_same_v<decltype(&SetParamValue), TSetParamValue>);
static_assert(std::is_same_v<decltype(&OpenEquip), TOpenEquip>);
static_assert(std::is_same_v<decltype(&Comment), TComment>);
static_assert(std::is_same_v<decltype(&OpenLayer), TOpenLayer>);
static_assert(std::is_same_v<decltype(&DrillHole), TDrillHole>);
static_assert(std::is_same_v<decltype(&CloseEquip), TCloseEquip>);

} // namespace pcb
