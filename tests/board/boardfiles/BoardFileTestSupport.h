// Saving and loading board files in tests, a canonical dump of a board with its tables and
// Setup values, and a rich board that holds every kind of element.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/Parser.h"
#include "tests/support/TestFiles.h"
#include "tests/support/board/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pcb::test {

constexpr int32_t TestCapacity = 20000, TestComponents = 2000;

inline std::string FixturePath(const std::string& name) {
    return std::string(PCB_TEST_DATA_DIR) + "/fixtures/" + name;
}

// One line per free element and per component, sorted, since the order of equal keys is
// open; then the nets as sorted pin lists.
inline std::string DumpElem(const TElem& e) {
    // Handles and flags are left out, so two boards that differ only in those give the same text.
    std::ostringstream out;
    int type = e.Type();
    out << "t" << type << " " << e.X() << "," << e.Y();
    if (type == etPad)
        out << " pad " << e.PadType() << " pin " << e.Pin();
    else
        out << " l" << int(e.Layer()) << " lt" << int(e.LineType());
    // Each of these fields is printed just for the types named in its condition. A new element
    // type needs its own fields added here, or a loss in saving would not show in the dump.
    if (IsStraightSegment(type)) out << " len " << e.Length();
    if (IsArc(type)) out << " r " << e.Radius();
    if (IsFreeSegment(type) || type == etText) out << " to " << e.X2() << "," << e.Y2();
    if (type == etText)
        out << " h" << e.Height() << " o" << e.Orientation() << " \"" << e.Text() << "\"";
    return out.str();
}

inline std::string DumpStore(const TCompList& store) {
    std::vector<std::string> lines;
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        // Members are printed with the component that holds them; listing them here too would show
        // them twice.
        if (e.Has(efMember)) continue;
        if (e.Type() != etComponent) {
            lines.push_back(DumpElem(e));
            continue;
        }
        std::string s =
            "comp a" + std::to_string(e.Attributes()) + " pins " + std::to_string(e.PinCount());
        // Pin slots by number; an empty body slot carries nothing, so only the order of
        // the body's elements counts.
        int32_t body = PinSlot(e.PinCount()) + 1;
        // Slots up to the last pin are printed with their number, an empty one as "none", so a pin
        // that moves to another slot changes the dump. Body elements follow without numbers.
        for (int32_t i = 0; i < e.Count(); ++i) {
            const TElem* m = store.Elem(e.HandleAt(i));
            if (i < body)
                s += "\n  [" + std::to_string(i) + "] " + (m ? DumpElem(*m) : "none");
            else if (m)
                s += "\n  body " + DumpElem(*m);
        }
        lines.push_back(s);
    }
    std::sort(lines.begin(), lines.end());
    // Nets by the names and numbers of their pins.
    std::set<std::string> nets;
    // The same net is found once from each of its pins. Sorting its members gives the same text
    // whichever pin came first, and the set then keeps one copy.
    for (int32_t place = 1; place <= store.NameCount(); ++place) {
        const TElem& c = *store.Elem(store.NameAt(place));
        for (int32_t pin = 1; pin <= c.PinCount(); ++pin) {
            int32_t start = c.HandleAt(PinSlot(pin));
            // A slot without a pin holds 0 and has no element to look at; a pin without partners
            // makes no net line.
            if (!start || !store.IsConnected(start)) continue;
            std::vector<std::string> members;
            int32_t h = start;
            // The walk follows the ring of net links until it is back at the start, so it ends
            // only if the ring is closed. For each handle it searches the pins of all components
            // to find the name and number to print.
            do {
                for (int32_t q = 1; q <= store.NameCount(); ++q) {
                    const TElem& o = *store.Elem(store.NameAt(q));
                    for (int32_t n = 1; n <= o.PinCount(); ++n)
                        if (o.HandleAt(PinSlot(n)) == h)
                            members.push_back(store.Elem(o.HandleAt(NameSlot))->Text() + "/" +
                                              std::to_string(n));
                }
                h = store.Elem(h)->NextInNet();
            } while (h != start);
            std::sort(members.begin(), members.end());
            std::string net;
            for (const std::string& m : members)
                net += m + " ";
            nets.insert(net);
        }
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    // The set is already in order, so the net lines need no sort of their own.
    for (const std::string& n : nets)
        out += "net " + n + "\n";
    return out;
}

// The tables and Setup values are global and not part of a store. A dump describes whatever was
// set or loaded last, so take it before another load or a module reset.
inline std::string DumpTables() {
    std::ostringstream out;
    out << "metric " << int(MetricGrid) << " copper " << FirstConductiveLayer << ".."
        << LastConductiveLayer << " holegap " << HoleGap << "\n";
    for (int t = 0; t < PadTypeCount; ++t) {
        const TPadType& p = PadTypes[std::size_t(t)];
        out << "pad " << t << " hole " << p.Hole << " opp " << int(p.Opposite);
        // Values without meaning are printed as 0: both sizes of an empty layer, and the second
        // one of a layer that copies another. Leftovers in those fields then cause no false
        // difference.
        for (const TPadLayer& l : p.Layers)
            out << " " << int(l.Shape) << ":" << (l.Shape ? l.A : 0) << ":"
                << (l.Shape && l.Shape != psSameAs ? l.B : 0);
        out << "\n";
    }
    for (int n = 0; n < LineTypeCount; ++n) {
        out << "line " << n;
        for (int32_t w : LineTypes[std::size_t(n)])
            out << " " << w;
        out << "\n";
    }
    for (const TLayerGaps& g : LayerGaps)
        out << "gaps " << g.PadToPad << " " << g.PadToLine << " " << g.LineToLine << "\n";
    const TBoardSetup& s = BoardSetup;
    // The casts to int make a value print as a number even where its type is a character type.
    out << "setup " << s.Zoom << " " << s.CursorX << " " << s.CursorY << " " << s.RelZeroX << " "
        << s.RelZeroY << " " << s.WindowX1 << " " << s.WindowY1 << " " << s.WindowX2 << " "
        << s.WindowY2 << " " << s.GridStep << " " << s.LayerA << " " << s.LayerB << " "
        << s.DefaultLayer << " " << s.PadType << " " << s.ViaType << " " << s.LineType << " "
        << s.TextLineType << " " << s.TextSize << " " << s.PourSpacingX << " " << s.PourSpacingY
        << " " << s.PourLineType << " router " << s.RouterGridStep << " " << int(s.SetToCursorGrid)
        << int(s.EndpointsWindow) << int(s.RoutingInWindow) << " " << s.WindowMargin << " "
        << int(s.RetryImmediately) << int(s.SecondaryTargets) << int(s.RouteScope)
        << int(s.MarkNewTracks) << int(s.ViasAtPads);
    for (const TSetupCosts* c : {&s.FirstCosts, &s.SecondCosts})
        out << " (" << c->HorizA << " " << c->VertA << " " << c->DiagA << " " << c->HorizB << " "
            << c->VertB << " " << c->DiagB << " " << c->ViaCost << " " << c->TraceHugging << " "
            << c->Spare << " " << c->Approach90 << " " << c->Chaining << ")";
    out << "\n";
    return out.str();
}

// The store must be the one that belongs to the present global tables, as both halves go into one
// text.
inline std::string Dump(const TCompList& store) {
    return DumpStore(store) + DumpTables();
}

// Board documents in a folder of their own, with a recorded error panel; no document keeps
// a store of the test when it ends.
class BoardFileTest : public ::testing::Test {
protected:
    // The body of this destructor runs before the members are destroyed, so the modules are reset
    // while the folder and the panel still exist.
    ~BoardFileTest() override { ResetAllModules(); }

    bool Save(TCompList& store, const std::string& path, TFileFormat format,
              TBoardFile& doc = BoardFile) {
        // The format is global and stays in force after the call, also for later saves that do not
        // go through here.
        RdWrElem.FileFormat = format;
        doc.Store = &store;
        doc.Name = path;
        // Starting from false means that a write which returns without setting the result counts
        // as failed.
        bool ok = false;
        doc.Write(ok);
        return ok;
    }
    // The document keeps a pointer to the store after the call, so the store must outlive any
    // further use of the document.
    bool Load(TCompList& store, const std::string& path, TBoardFile& doc = BoardFile) {
        doc.Store = &store;
        doc.Name = path;
        bool ok = false, isNew = false;
        doc.Read(ok, isNew);
        return ok;
    }
    // Loads bytes written to a scratch file into Store.
    bool LoadBytes(TCompList& store, const std::string& bytes, const std::string& name = "t.PCB",
                   TBoardFile& doc = BoardFile) {
        // The file is written in the test's own folder, and a second call with the same name uses
        // the same path.
        WriteFile(dir / name, bytes);
        return Load(store, dir / name, doc);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const ShownError& e : panel.shown)
            texts.push_back(e.text);
        return texts;
    }

    // Members are destroyed in reverse order, the panel first and the folder last.
    TempDir dir;
    RecordingPanel panel;
};

// Every kind of element, components turned, mirrored and fixed with gaps in their pin
// numbers and bodies, nets, and tables and Setup values away from their defaults. Nothing
// in it is changed by the clean-up that follows a text read.
inline void BuildRichBoard(TCompList& b) {
    // Tables.
    MetricGrid = 1;
    HoleGap = 15;
    TPadType& oval = PadTypes[200];
    // The entry is emptied first, so nothing of the default type 200 remains on the layers that
    // are not set below.
    oval = TPadType{};
    oval.Layers[9] = {psRound, 60, 90};
    // Layers 10 to 14 refer to layer 9 and so take its shape, 60 by 90, without sizes of their
    // own.
    for (int l = 10; l <= 14; ++l)
        oval.Layers[std::size_t(l)] = {psSameAs, 9, 0};
    oval.Layers[20] = {psThermal, 40, 8};
    oval.Hole = 30;
    oval.Opposite = 201;
    TPadType& same = PadTypes[70];
    same = TPadType{};
    same.Layers[0] = {psSquare, 50, 50};
    // Here the reference is to layer 0, whose number is also the value of an unset field, so this
    // case is easily lost in saving.
    same.Layers[9] = same.Layers[14] = {psSameAs, 0, 0};
    same.Opposite = 70;
    // A default type is emptied, to show that a load brings back the empty entry and not the
    // default one.
    PadTypes[5] = TPadType{};
    PadTypes[5].Opposite = 5;
    for (int l = 0; l < LayerCount; ++l) {
        // Line type 20 has two widths, 30 on layers 0 to 11 and 44 from layer 12 up, so a form
        // that keeps one width per type would show.
        LineTypes[20][std::size_t(l)] = l < 12 ? 30 : 44;
        LayerGaps[std::size_t(l)] = {10 + l, 10 + l, 12};
    }
    LineTypes[3] = TLineType{};
    // This must follow the loop above, which writes a gap of 15 for layer 5.
    LayerGaps[5] = {20, 20, 20};
    // Called once the last pad type is written; a change to PadTypes below this line would not be
    // seen by it.
    CalcPadLayerMasks();
    FirstConductiveLayer = 8;
    LastConductiveLayer = 15;
    TBoardSetup& s = BoardSetup;
    s.Zoom = 150;
    s.CursorX = 1200;
    s.CursorY = 900;
    s.RelZeroX = 100;
    s.RelZeroY = 200;
    s.WindowX1 = 300;
    s.WindowY1 = 310;
    s.WindowX2 = 2000;
    s.WindowY2 = 2100;
    s.GridStep = 25;
    // The two layers are the ends of the conductive range 8 to 15 set above.
    s.LayerA = 8;
    s.LayerB = 15;
    s.DefaultLayer = 15;
    s.PadType = 200;
    s.ViaType = 3;
    s.LineType = 6;
    s.TextLineType = 2;
    s.TextSize = 120;
    s.PourSpacingX = 10;
    s.PourSpacingY = 30;
    s.PourLineType = 7;
    s.RouterGridStep = 25;
    s.RouteScope = 1;
    s.ViasAtPads = 0;
    s.WindowMargin = 250;
    s.FirstCosts.ViaCost = 500;
    // The two cost sets are changed in different fields, so a mix-up of the sets shows in the
    // dump.
    s.SecondCosts.Spare = 2;
    s.SecondCosts.TraceHugging = 1;

    // Free elements of every kind.
    b.AddLine(100, 100, 400, 100, 4, 9);    // horizontal
    b.AddLine(100, 200, 300, 400, 4, 9);    // 45 degrees
    b.AddLine(500, 100, 500, 600, 6, 14);   // vertical
    b.AddLine(900, 100, 700, 300, 20, 14);  // 135 degrees
    // The line rises 100 over a width of 300, so it is neither straight nor at 45 degrees and has
    // to be a free segment.
    b.AddLine(1000, 100, 1300, 200, 4, 9);  // free rising
    b.AddLine(1000, 700, 1300, 500, 4, 23); // free falling
    b.AddLine(1500, 100, 1800, 100, 4, 3);  // layer 3, which the 4.30 form cannot keep
    b.AddLine(1500, 300, 1800, 300, 4, 7);
    b.AddPad(2000, 2000, 2);              // via
    b.AddPad(2100, 2000, 2);              // the same type again
    b.AddPad(2200, 2000, 17 | PadTurned); // turned
    b.AddPad(2300, 2000, 130);            // a type numbered 258 in files
    b.AddPad(2400, 2000, 250 | PadTurned);
    // The four arcs share a centre and have radii 100, 110, 120 and 130. The third lies on layer
    // 14, the fourth has line type 20 with its two widths.
    for (int q = 0; q < 4; ++q)
        b.AddArc(3000, 3000, 100 + 10 * q, q, q == 3 ? 20 : 4, q == 2 ? 14 : 9);
    b.AddText(4000, 4000, 10, 0, 1, 9, "HELLO");
    b.AddText(4000, 4500, 10, 3, 1, 9, "turned");
    b.AddText(4000, 5000, 16, 5, 2, 21, "\xC8\x8A\xE1 1250");
    b.AddText(4000, 5500, 1000, 0, 2, 21, "big");

    // Components: plain, turned, mirrored and turned, fixed; with gaps in their pins.
    struct TCompSpec {
        // One row describes a component: its three texts, attributes, origin, the pin numbers that
        // exist, and whether it gets a body. Pin numbers missing from the list leave empty slots.
        const char* name;
        const char* value;
        const char* package;
        uint16_t attributes;
        int32_t x, y;
        std::vector<int32_t> pins;
        bool body;
    };
    // U1 lacks pins 4 and 6 to 13, J1 lacks pin 2, C1 has no body, and LOGO has no pins and a
    // blank as its value.
    const TCompSpec comps[] = {
        {"R1", "10k", "0805", 0, 6000, 6000, {1, 2}, true},
        {"U1", "74HC00", "DIP14", 1, 8000, 6000, {1, 2, 3, 5, 14}, true},
        {"C1", "100n", "C0603", 6, 10000, 6000, {1, 2}, false},
        {"J1", "CONN", "HDR", CompFixed | 3, 12000, 6000, {1, 3}, true},
        {"LOGO", " ", "ART", 0x10, 14000, 6000, {}, true},
    };
    for (const TCompSpec& cs : comps) {
        TCompBuffer buf;
        TElem& c = buf.elem();
        InitCompRecord(c);
        c.SetAttributes(cs.attributes);
        // The low three bits of the attributes also serve as the orientation of the name text, so
        // C1 with 6 gets a name in orientation 6.
        c.SetHandleAt(NameSlot, b.AddText(cs.x, cs.y + 300, 8, cs.attributes & 7, 1, 21, cs.name));
        c.SetHandleAt(ValueSlot, b.AddText(cs.x, cs.y + 400, 6, 0, 1, 22, cs.value));
        c.SetHandleAt(PackageSlot, b.AddText(cs.x, cs.y + 500, 0, 0, 1, 22, cs.package));
        // Pins stand 100 apart by number, so gaps stay visible: pin 14 of U1 is at X 9400, still
        // left of C1 at 10000. Pin 1 gets pad type 15 and the others type 1.
        for (int32_t pin : cs.pins)
            SetBuilderPin(c, pin,
                          b.AddPin({cs.x + 100 * pin, cs.y}, uint16_t(pin == 1 ? 15 : 1), pin));
        if (cs.body) {
            AddBuilderBody(c, b.AddLine(cs.x, cs.y - 200, cs.x + 800, cs.y - 200, 2, 21));
            AddBuilderBody(c, b.AddArc(cs.x, cs.y - 100, 50, 1, 2, 21));
            AddBuilderBody(c, 0); // a gap in the body list
            AddBuilderBody(c, b.AddText(cs.x + 400, cs.y + 200, 5, 0, 1, 21, "+"));
            AddBuilderBody(c, b.AddLine(cs.x, cs.y - 300, cs.x + 100, cs.y - 250, 2, 21));
            AddBuilderBody(c, b.AddPad(cs.x + 50, cs.y + 100, 70));
        }
        // The record goes in last, when its slots already hold the handles of the texts, pins and
        // body elements.
        b.InsertComp(c);
    }
    // The component is looked up by name on each call, so this works only after the loop above,
    // and for names and pins that exist.
    auto pin = [&](const char* name, int32_t n) {
        return b.Elem(FindComp(b, name))->HandleAt(PinSlot(n));
    };
    // The five joins make three nets: R1/1 with U1/3 and C1/2, R1/2 with U1/14, and J1/3 with U1/5
    // and C1/1. Joining to a pin that already has a net extends that net.
    b.JoinNets(pin("R1", 1), pin("U1", 3));
    b.JoinNets(pin("U1", 3), pin("C1", 2));
    b.JoinNets(pin("R1", 2), pin("U1", 14));
    b.JoinNets(pin("J1", 3), pin("U1", 5));
    b.JoinNets(pin("J1", 3), pin("C1", 1));
    b.Sort();
}

} // namespace pcb::test
