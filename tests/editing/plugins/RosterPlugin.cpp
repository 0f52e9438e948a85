// A part-list plug-in for the tests: writes what it received, the header and every record
// decoded from its offsets, as lines through the host's WriteLine.
#include "board/boardfiles/RosterRecord.h"

#include <cstdio>
#include <string>

namespace {

// The host takes a string with its length in the first byte and the text after it, so a line with
// its CR LF must fit in 255 characters. The line comes by value, so the ending is added to a copy.
void Send(pcb::TRosterWriteLine writeLine, std::string line) {
    line += "\r\n";
    uint8_t s[256] = {};
    s[0] = uint8_t(line.size());
    line.copy(reinterpret_cast<char*>(s + 1), 255);
    writeLine(s);
}

// Six fixed decimals make the text exact to compare: 25.4 becomes "25.400000".
std::string Real(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", x);
    return text;
}

// Pads with zeros to six digits, so 0x4000 becomes "004000".
std::string Hex(uint32_t x) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", x);
    return text;
}

// Whether the bytes from From to the field's end are all zero.
bool ZeroFrom(const uint8_t* r, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (r[i] != 0) return false;
    return true;
}

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so the host can look it up
// in the loaded library.
extern "C" __attribute__((visibility("default"))) void
ProcessRoster(const uint8_t* const* records, int32_t highIndex, const uint8_t* header,
              pcb::TRosterWriteLine writeLine) {
    using namespace pcb;
    // Tells a null record array from a real one, as the host may pass none when there are no
    // parts.
    Send(writeLine,
         "HighIndex " + std::to_string(highIndex) + (records ? " records" : " no records"));
    Send(writeLine, "Count " + std::to_string(RosterInt(header, roster::Count)) + " X0 " +
                        Real(RosterReal(header, roster::X0)) + " Y0 " +
                        Real(RosterReal(header, roster::Y0)) + " Layers " +
                        std::to_string(RosterInt(header, roster::FirstConductive)) + " " +
                        std::to_string(RosterInt(header, roster::LastConductive)) + " A " +
                        std::to_string(RosterInt(header, roster::LayerA)) + " B " +
                        std::to_string(RosterInt(header, roster::LayerB)));
    // highIndex is the last index and not the count. With -1 the loop does not run, so a null
    // records is not touched.
    for (int32_t i = 0; i <= highIndex; ++i) {
        const uint8_t* r = records[i];
        // Checks the bytes after the last field, a mask of four bytes, up to the end of the
        // record.
        bool zero = ZeroFrom(r, roster::Layers + 4, roster::RecordSize);
        // In a string field the bytes behind the text must be zero too. For "C1" the length byte
        // is 2, so the check starts at field + 3. One stray byte turns the line's ending from
        // "zeros" to "LITTER".
        for (std::size_t field : {roster::Name, roster::Value, roster::Package})
            zero = zero && ZeroFrom(r, field + 1 + r[field], field + roster::StringField);
        Send(writeLine, RosterString(r, roster::Name) + "|" + RosterString(r, roster::Value) + "|" +
                            RosterString(r, roster::Package) + "| " +
                            Real(RosterReal(r, roster::X)) + " " + Real(RosterReal(r, roster::Y)) +
                            " turn " + std::to_string(RosterInt(r, roster::Orientation)) +
                            " mirrored " + std::to_string(r[roster::Mirrored]) + " marked " +
                            std::to_string(r[roster::Marked]) + " pins " +
                            std::to_string(RosterInt(r, roster::Pins)) + " on " +
                            Hex(RosterMask(r, roster::PinLayers)) + " all " +
                            Hex(RosterMask(r, roster::Layers)) + (zero ? " zeros" : " LITTER"));
    }
}
