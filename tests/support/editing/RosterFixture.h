// The part-list fixture: five components on a mil board whose relative zero lies at
// (1000, 1000), one for each side group and orientation case, and the built-in list of it.
#pragma once

#include "board/boardfiles/Roster.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/board/TestBoard.h"

#include <string>

namespace pcb::test {

// Pads on both outer layers, on the last or the first conductive layer only, on neither.
constexpr uint8_t RosterBothPad = 70, RosterTopPad = 71, RosterBottomPad = 72, RosterInnerPad = 73;

inline int32_t AddRosterPart(TCompList& store, const std::string& name,
                             const std::vector<TestPin>& pins, const std::string& package,
                             uint16_t attributes, const std::string& value = "") {
    const int32_t h = AddComp(store, name, pins[0].x, pins[0].y + 100, pins, package);
    TElem& comp = *store.Elem(h);
    comp.SetAttributes(attributes);
    if (!value.empty()) store.ReplaceText(comp.HandleAt(ValueSlot), value);
    return h;
}

// Components in the store, and the source the editor would give for them.
inline TRosterSource BuildRosterFixture(TCompList& store) {
    DefinePadType(RosterBothPad, {{9, {psRound, 60, 60}}, {14, {psRound, 60, 60}}}, 30);
    DefinePadType(RosterTopPad, {{14, {psSquare, 40, 60}}});
    DefinePadType(RosterBottomPad, {{9, {psSquare, 40, 60}}});
    DefinePadType(RosterInnerPad, {{3, {psRound, 50, 50}}});
    // Pins centred on the relative zero.
    AddRosterPart(store, "C1", {{1, 900, 1000, RosterBothPad}, {2, 1100, 1000, RosterBothPad}},
                  "CAP 5", 0, " 10 uF ");
    // Mirrored and turned once, with pins on both sides.
    AddRosterPart(store, "U2",
                  {{1, 2000, 2000, RosterBothPad},
                   {2, 2100, 2000, RosterBothPad},
                   {3, 2000, 2300, RosterBothPad}},
                  "DIP", 5);
    // A value of 32 characters, marked.
    const int32_t r3 =
        AddRosterPart(store, "R3", {{1, 3000, 1000, RosterTopPad}, {2, 3100, 1000, RosterTopPad}},
                      "SOT", 2, "0123456789abcdefghijklmnopqrstuv");
    store.Elem(r3)->SetFlags(store.Elem(r3)->Flags() | efMarked);
    AddRosterPart(store, "T4", {{1, 500, 500, RosterBottomPad}, {2, 600, 500, RosterBottomPad}},
                  "SO 8", 3);
    AddRosterPart(store, "X5", {{1, 1000, 3000, RosterInnerPad}}, "DIP", 0);
    return {&store, true, 1000, 1000, 9, 14};
}

constexpr const char* RosterTitle = "Roster from TAVRINO 4.40 / P96\r\n";

inline std::string RosterFixtureText() {
    return std::string(RosterTitle) +
           "C1\t10_uF\tCAP_5\t  2\t-\t   0.000\t   0.000\tR0\tTOP\r\n"
           "R3\t0123456789abcdefghijklmnopqrstu\tSOT\t  2\t*\t  52.070\t   0.000\tR180\tTOP\r\n"
           "T4\t1k\tSO_8\t  2\t-\t -11.430\t -12.700\tR270\tBOT\r\n"
           "U2\t1k\tDIP\t  3\t-\t  26.670\t  29.210\tMR90\tBOT\r\n"
           "X5\t1k\tDIP\t  1\t-\t   0.000\t  50.800\tR0\t   \r\n";
}

} // namespace pcb::test
