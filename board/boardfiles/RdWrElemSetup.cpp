/*
 * Reads, checks and writes the board's setup section, with shared tables of member pointers whose
 * order is the order of the numbers in the file. ReadSetupSection tells a bracketed setup from a
 * flat list by its first character, and both readers fill a copy that ApplySetup installs only if
 * parsing succeeded. OldFormat decides whether layer numbers are mapped, so it has to be settled
 * before the first layer is read. CheckSetupWritable finds values outside the tables' ranges;
 * WriteBoardSetup does not check them itself.
 */
#include "board/base/IntMath.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/Parser.h"

#include <algorithm>
#include <span>
#include <utility>

namespace pcb {

namespace {

// Major 4 with a minor below 40 is read as the old format. A file written as ff430 carries 4 and
// 35, so its layers go through the mapping again when it is read.
constexpr int32_t MajorVersion = 4, MinorVersion = 40, MinorVersion430 = 35;

// Name serves only the messages of CheckSetupWritable, as the file holds bare numbers. IsLayer
// marks the values that are mapped when the format is old.
struct TSetupField {
    const char* Name;
    int32_t TBoardSetup::*Value;
    TSettingRange Range;
    bool IsLayer = false;
};
struct TSetupFlag {
    const char* Name;
    uint8_t TBoardSetup::*Value;
};
struct TCostField {
    const char* Name;
    int32_t TSetupCosts::*Value;
    TSettingRange Range;
};

using S = TBoardSetup;
// The view bracket without its leading zoom and the two copper-range layers, which live
// in the dimension tables.
constexpr TSetupField ViewHead[] = {
    {"CursorX", &S::CursorX, setup::Coord},   {"CursorY", &S::CursorY, setup::Coord},
    {"RelZeroX", &S::RelZeroX, setup::Coord}, {"RelZeroY", &S::RelZeroY, setup::Coord},
    {"WindowX1", &S::WindowX1, setup::Coord}, {"WindowY1", &S::WindowY1, setup::Coord},
    {"WindowX2", &S::WindowX2, setup::Coord}, {"WindowY2", &S::WindowY2, setup::Coord},
};
// ReadBoardSetup treats the last entry apart and ReadOldBoardSetup takes the first three, so
// moving an entry affects both readers as well as the written order.
constexpr TSetupField ViewTail[] = {
    {"LayerA", &S::LayerA, setup::Layer, true},
    {"LayerB", &S::LayerB, setup::Layer, true},
    {"DefaultLayer", &S::DefaultLayer, setup::Layer, true},
    {"GridStep", &S::GridStep, setup::GridStep},
    {"PadType", &S::PadType, setup::PadType},
    {"ViaType", &S::ViaType, setup::PadType},
    {"LineType", &S::LineType, setup::LineType},
    {"TextLineType", &S::TextLineType, setup::LineType},
    {"TextSize", &S::TextSize, setup::TextSize},
    {"PourSpacingX", &S::PourSpacingX, setup::PourSpacing},
    {"PourSpacingY", &S::PourSpacingY, setup::PourSpacing},
    {"PourLineType", &S::PourLineType, setup::LineType},
};
constexpr TSetupField RouterGrid{"RouterGridStep", &S::RouterGridStep, setup::RouterGridStep};
constexpr TSetupField Margin{"WindowMargin", &S::WindowMargin, setup::WindowMargin};
constexpr TSetupFlag RouterFlagsHead[] = {
    {"SetToCursorGrid", &S::SetToCursorGrid},
    {"EndpointsWindow", &S::EndpointsWindow},
    {"RoutingInWindow", &S::RoutingInWindow},
};
constexpr TSetupFlag RouterFlagsTail[] = {
    {"RetryImmediately", &S::RetryImmediately},
    {"SecondaryTargets", &S::SecondaryTargets},
    {"RouteScope", &S::RouteScope},
    {"MarkNewTracks", &S::MarkNewTracks},
    {"ViasAtPads", &S::ViasAtPads},
};
using C = TSetupCosts;
// WriteCosts relies on ViaCost being entry 6, counted from 0.
constexpr TCostField CostFields[] = {
    {"HorizA", &C::HorizA, setup::Cost},
    {"VertA", &C::VertA, setup::Cost},
    {"DiagA", &C::DiagA, setup::Cost},
    {"HorizB", &C::HorizB, setup::Cost},
    {"VertB", &C::VertB, setup::Cost},
    {"DiagB", &C::DiagB, setup::Cost},
    {"ViaCost", &C::ViaCost, setup::ViaCost},
    {"TraceHugging", &C::TraceHugging, setup::TraceHugging},
    {"Spare", &C::Spare, setup::Spare},
    {"Approach90", &C::Approach90, setup::Approach90},
    {"Chaining", &C::Chaining, setup::Chaining},
};
// The index of the last of 12 entries, 11. Used as a length, it takes the entries up to and
// including PourSpacingY.
constexpr std::size_t PourLineTypeField = std::size(ViewTail) - 1;

// The range applies to the number as it stands in the file; the mapping comes after it.
void ReadLayerValue(int32_t& layer) {
    ReadInt(setup::Layer.Min, setup::Layer.Max, layer);
    if (RdWrElem.OldFormat) layer = MapLayerIn(layer);
}

void ReadFields(std::span<const TSetupField> fields, TBoardSetup& s) {
    for (const TSetupField& f : fields) {
        if (f.IsLayer)
            ReadLayerValue(s.*f.Value);
        else
            ReadInt(f.Range.Min, f.Range.Max, s.*f.Value);
    }
}

void ReadFlags(std::span<const TSetupFlag> flags, TBoardSetup& s) {
    for (const TSetupFlag& f : flags)
        ReadBool(s.*f.Value);
}

// The costs are required in table order, and numbers after the last one are passed over.
void ReadCosts(TSetupCosts& costs) {
    ExpectOpen();
    for (const TCostField& f : CostFields)
        ReadInt(f.Range.Min, f.Range.Max, costs.*f.Value);
    SkipToClose();
    ExpectClose();
}

// An inner bracket holds the grid step, the flags and the margin. The two cost brackets follow it
// inside the outer one, and whatever comes after them is skipped.
void ReadRouterGroup(TBoardSetup& s) {
    ExpectOpen();
    ExpectOpen();
    ReadInt(RouterGrid.Range.Min, RouterGrid.Range.Max, s.*RouterGrid.Value);
    ReadFlags(RouterFlagsHead, s);
    ReadInt(Margin.Range.Min, Margin.Range.Max, s.*Margin.Value);
    ReadFlags(RouterFlagsTail, s);
    SkipToClose();
    ExpectClose();
    ReadCosts(s.FirstCosts);
    ReadCosts(s.SecondCosts);
    SkipToClose();
    ExpectClose();
}

// The copper range and the settings change only when the whole section was read.
void ApplySetup(const TBoardSetup& s, int32_t firstLayer, int32_t lastLayer) {
    if (ParseFailed) return;
    BoardSetup = s;
    TBoardSetup& b = BoardSetup;
    // The corners may be stored in either order: X1 of 900 and X2 of 100 become 100 and 900.
    if (b.WindowX1 > b.WindowX2) std::swap(b.WindowX1, b.WindowX2);
    if (b.WindowY1 > b.WindowY2) std::swap(b.WindowY1, b.WindowY2);
    FirstConductiveLayer = firstLayer;
    LastConductiveLayer = lastLayer;
    // The host is called last, so that it meets the ordered window and the new conductive layers.
    CurrentHost().ApplySetupView(BoardSetup);
}

void ReadBoardSetup() {
    int32_t major = 0, minor = 0;
    ExpectOpen();
    ReadInt(0, BinIntegerMax, major);
    ReadInt(0, BinIntegerMax, minor);
    SkipToClose();
    ExpectClose();
    // This can only set the flag, so one already set by ReadVersion stays. It has to come before
    // the layers below, which are mapped by it.
    if (major == MajorVersion && minor < MinorVersion) RdWrElem.OldFormat = true;

    // Starting from the current settings lets a section without the router group leave those
    // values as they are.
    TBoardSetup s = BoardSetup;
    int32_t first = 0, last = 0;
    ExpectOpen();
    ReadInt(setup::Zoom.Min, setup::Zoom.Max, s.Zoom);
    // With a minor below 30 the zoom is stored inverted: 25 becomes 100 / 25 = 4, and 200, whose
    // quotient is 0, is raised to 1.
    if (minor < 30) s.Zoom = Max(100 / s.Zoom, 1);
    ReadFields(ViewHead, s);
    ReadLayerValue(first);
    ReadLayerValue(last);
    ReadFields(std::span(ViewTail).first(PourLineTypeField), s);
    // A missing pour line type follows the line type just read rather than the former setting, so
    // this must come after ReadFields.
    s.PourLineType = s.LineType;
    ReadOptInt(setup::LineType.Min, setup::LineType.Max, s.PourLineType);
    SkipToClose();
    ExpectClose();
    if (NextCharIs('(')) ReadRouterGroup(s);
    ApplySetup(s, first, last);
}

// Reads a flat list with an order of its own and no version numbers. What the list does not hold,
// such as SecondCosts and the text and pour settings, keeps its current value.
void ReadOldBoardSetup() {
    RdWrElem.OldFormat = true;
    TBoardSetup s = BoardSetup;
    int32_t first = 0, last = 0;
    ReadInt(setup::Zoom.Min, setup::Zoom.Max, s.Zoom);
    s.Zoom = Max(100 / s.Zoom, 1);
    ReadInt(0, BoardMax, s.CursorX);
    ReadInt(0, BoardMax, s.CursorY);
    // Passes over the four cursor and relative zero entries: the cursor was read above with a
    // lower bound of 0, and this list has no relative zero.
    ReadFields(std::span(ViewHead).subspan(4), s);
    ReadLayerValue(first);
    ReadLayerValue(last);
    // Only the three layers come from the table, because here the grid step follows the pad, via
    // and line types instead of preceding them.
    ReadFields(std::span(ViewTail).first(3), s);
    ReadInt(0, 255, s.PadType);
    ReadInt(0, 255, s.ViaType);
    ReadInt(0, 31, s.LineType);
    ReadInt(setup::GridStep.Min, setup::GridStep.Max, s.GridStep);
    ReadInt(setup::RouterGridStep.Min, setup::RouterGridStep.Max, s.RouterGridStep);
    TSetupCosts& c = s.FirstCosts;
    for (int32_t TSetupCosts::*v :
         {&C::HorizA, &C::VertA, &C::DiagA, &C::HorizB, &C::VertB, &C::DiagB})
        ReadInt(setup::Cost.Min, setup::Cost.Max, c.*v);
    ReadInt(setup::ViaCost.Min, setup::ViaCost.Max, c.ViaCost);
    // Accepted over the wider old range and then lowered, so that it does not exceed the maximum
    // in the cost table.
    ReadInt(setup::OldTraceHugging.Min, setup::OldTraceHugging.Max, c.TraceHugging);
    c.TraceHugging = Min(c.TraceHugging, setup::TraceHugging.Max);
    ReadInt(setup::Approach90.Min, setup::Approach90.Max, c.Approach90);
    ReadInt(setup::Chaining.Min, setup::Chaining.Max, c.Chaining);
    ReadBool(s.EndpointsWindow);
    ReadBool(s.RoutingInWindow);
    ReadInt(setup::WindowMargin.Min, setup::WindowMargin.Max, s.WindowMargin);
    ReadBool(s.RetryImmediately);
    ReadBool(s.ViasAtPads);
    ApplySetup(s, first, last);
}

void WriteRecord(std::span<const int32_t> values) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    w.OpenBracket();
    for (int32_t v : values)
        w.Integer(v);
    w.CloseBracket();
}

void WriteCosts(const TSetupCosts& c, bool old) {
    std::vector<int32_t> v;
    for (const TCostField& f : CostFields)
        v.push_back(c.*f.Value);
    // Entry 6 is ViaCost, which the old format gets as 99 at most: 150 is written as 99. Only the
    // copy in v is lowered, not the setting.
    if (old) v[6] = Min(v[6], 99);
    WriteRecord(v);
    RdWrElem.CurrentWriter->NewLine();
}

bool InRange(int32_t v, TSettingRange r) {
    return v >= r.Min && v <= r.Max;
}

} // namespace

void ReadSetupSection() {
    ExpectOpen();
    if (NextCharIs('('))
        ReadBoardSetup();
    else
        ReadOldBoardSetup();
    SkipToClose();
    ExpectClose();
}

// Works out OldFormat and skips the rest of the section. Unlike ReadBoardSetup it assigns the flag
// both ways: 4 and 35 set it, 4 and 40 or 5 and 10 clear it, and a section without a version
// bracket sets it.
void ReadVersion() {
    ExpectOpen();
    if (NextCharIs('(')) {
        int32_t major = 0, minor = 0;
        ExpectOpen();
        ReadInt(0, BinIntegerMax, major);
        ReadInt(0, BinIntegerMax, minor);
        SkipToClose();
        ExpectClose();
        RdWrElem.OldFormat = major == MajorVersion && minor < MinorVersion;
    } else {
        RdWrElem.OldFormat = true;
    }
    SkipToClose();
    ExpectClose();
}

// Writes what ReadBoardSetup expects: a version record, a view record, then a bracket with the
// router record and two cost records. The conductive layers come from the globals and not from s,
// so they must belong to the same board.
void WriteBoardSetup(const TBoardSetup& s) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    bool old = RdWrElem.FileFormat == ff430;
    auto layer = [old](int32_t l) { return old ? MapLayerOut(l) : l; };
    BeginSection(w, kwSetup);
    std::vector<int32_t> version{MajorVersion, old ? MinorVersion430 : MinorVersion, 99, 0};
    // Additional values go behind the version numbers, where SkipToClose passes them on reading.
    if (RdWrElem.CrashValues)
        version.insert(version.end(), RdWrElem.CrashValues->begin(), RdWrElem.CrashValues->end());
    WriteRecord(version);
    w.NewLine();
    // The zoom goes out as it is, because both minors written here, 35 and 40, lie above the limit
    // under which ReadBoardSetup inverts it.
    std::vector<int32_t> view{s.Zoom};
    for (const TSetupField& f : ViewHead)
        view.push_back(s.*f.Value);
    view.push_back(layer(FirstConductiveLayer));
    view.push_back(layer(LastConductiveLayer));
    for (const TSetupField& f : ViewTail)
        view.push_back(f.IsLayer ? layer(s.*f.Value) : s.*f.Value);
    WriteRecord(view);
    w.NewLine();
    w.OpenBracket();
    std::vector<int32_t> router{s.RouterGridStep};
    for (const TSetupFlag& f : RouterFlagsHead)
        router.push_back(s.*f.Value);
    router.push_back(s.WindowMargin);
    for (const TSetupFlag& f : RouterFlagsTail)
        router.push_back(s.*f.Value);
    WriteRecord(router);
    w.NewLine();
    w.Indent();
    WriteCosts(s.FirstCosts, old);
    WriteCosts(s.SecondCosts, old);
    w.Unindent();
    w.CloseBracket();
    w.NewLine();
    EndSection(w);
}

// Returns an empty string when every checked value fits, otherwise a message naming the first that
// does not. The limits come from the same tables as in ReadBoardSetup, which keeps reading and
// writing in step.
std::string CheckSetupWritable(const TBoardSetup& s) {
    auto bad = [](const char* name) {
        return std::string("Setup value ") + name + " out of range";
    };
    if (!InRange(s.Zoom, setup::Zoom)) return bad("Zoom");
    for (std::span<const TSetupField> fields :
         {std::span<const TSetupField>(ViewHead), std::span<const TSetupField>(ViewTail)})
        for (const TSetupField& f : fields)
            if (!InRange(s.*f.Value, f.Range)) return bad(f.Name);
    if (!InRange(FirstConductiveLayer, setup::Layer)) return bad("FirstConductiveLayer");
    if (!InRange(LastConductiveLayer, setup::Layer)) return bad("LastConductiveLayer");
    for (const TSetupField* f : {&RouterGrid, &Margin})
        if (!InRange(s.*f->Value, f->Range)) return bad(f->Name);
    // A flag is a whole byte, but only 0 and 1 are accepted.
    for (std::span<const TSetupFlag> flags : {std::span<const TSetupFlag>(RouterFlagsHead),
                                              std::span<const TSetupFlag>(RouterFlagsTail)})
        for (const TSetupFlag& f : flags)
            if (s.*f.Value > 1) return bad(f.Name);
    for (const TSetupCosts* c : {&s.FirstCosts, &s.SecondCosts})
        for (const TCostField& f : CostFields)
            if (!InRange(c->*f.Value, f.Range)) return bad(f.Name);
    return {};
}

} // namespace pcb
