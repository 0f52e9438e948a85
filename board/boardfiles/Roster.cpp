/*
 * Turns the named components of a board into fixed-layout binary records and prints them as a
 * tab-separated parts list. WriteBody fills a header, builds one record for each name against it
 * and hands both to Entry, which is WritePartsListText by default. Lines come back through
 * WriteRosterLine, which finds the output through the global RosterFile. Source needs its Store
 * before WriteBody runs, and the header must be filled before the records, since their coordinates
 * are relative to its origin.
 */
#include "board/boardfiles/Roster.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/store/Dimens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace pcb {

namespace {

// Copying bytes means the offset need not be aligned; the number is stored in the machine's own
// byte order.
void PutInt(uint8_t* image, std::size_t offset, int32_t v) {
    std::memcpy(image + offset, &v, sizeof v);
}

// A trimmed text cut to 31 characters; the rest of the field stays zero.
void PutString(uint8_t* image, std::size_t offset, const std::string& text) {
    std::string trimmed;
    TrimBlanks(text, trimmed);
    // One byte of the field goes to the length: R12 is stored as 3 and then its three characters.
    // Nothing is written behind the text, so the caller has to zero the image first.
    const std::size_t n = std::min(trimmed.size(), roster::StringField - 1);
    image[offset] = uint8_t(n);
    trimmed.copy(reinterpret_cast<char*>(image + offset + 1), n);
}

// Indexed by quarter turns, with 4 added for a mirrored part, so entry 5 is MR90.
constexpr std::array<const char*, 8> OrientationNames{"R0",  "R90",  "R180",  "R270",
                                                      "MR0", "MR90", "MR180", "MR270"};
constexpr std::array<const char*, 3> GroupLabels{"TOP", "BOT", "   "};

// 0 the last conductive layer's side, 1 the first's, 2 neither.
int SideGroup(const uint8_t* record, const uint8_t* header) {
    const TLayerMask pins = RosterMask(record, roster::PinLayers);
    // The mask of 31 keeps the shift count between 0 and 31 whatever number the header holds.
    const bool first = (pins >> (RosterInt(header, roster::FirstConductive) & 31) & 1) != 0;
    const bool last = (pins >> (RosterInt(header, roster::LastConductive) & 31) & 1) != 0;
    // Pins on both layers do not settle the side, so the mirror flag does.
    if (first && last) return record[roster::Mirrored] != 0 ? 1 : 0;
    if (last) return 0;
    return first ? 1 : 2;
}

std::string Underscored(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

// A pin count of 7 with width 3 gains two blanks in front; a longer number is not cut.
void PadLeft(std::string& s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
}

// Hands Line to WriteLine as one short string: its texts of at most 31 characters and its
// numbers keep it well below 255.
void SendLine(TRosterWriteLine writeLine, const std::string& line) {
    // The buffer lasts only for this call, so writeLine has to use or copy the bytes before it
    // returns.
    std::array<uint8_t, 256> s{};
    s[0] = uint8_t(line.copy(reinterpret_cast<char*>(s.data() + 1), 255));
    writeLine(s.data());
}

} // namespace

void FillRosterHeader(const TRosterSource& source, TRosterHeader& header) {
    header.fill(0);
    PutInt(header.data(), roster::Count, source.Store->NameCount());
    const double mm = MMPerUnit();
    // The origin is held in millimetres. With the relative zero off it is 0, which leaves the
    // record coordinates absolute.
    EncodeExtended(source.RelZeroOn ? source.RelZeroX * mm : 0.0, header.data() + roster::X0);
    EncodeExtended(source.RelZeroOn ? source.RelZeroY * mm : 0.0, header.data() + roster::Y0);
    PutInt(header.data(), roster::FirstConductive, FirstConductiveLayer);
    PutInt(header.data(), roster::LastConductive, LastConductiveLayer);
    PutInt(header.data(), roster::LayerA, source.LayerA);
    PutInt(header.data(), roster::LayerB, source.LayerB);
}

void FillRosterRecord(const TCompList& store, int32_t handle, const TRosterHeader& header,
                      TRosterRecord& record) {
    const TElem& comp = *store.Elem(handle);
    record.fill(0);
    uint8_t* r = record.data();
    std::string text;
    store.GetName(comp, text);
    PutString(r, roster::Name, text);
    store.GetValue(comp, text);
    PutString(r, roster::Value, text);
    store.GetPackage(comp, text);
    PutString(r, roster::Package, text);
    int32_t x = 0, y = 0;
    // A part's position is the centre of its pins, not the component's own X and Y.
    store.PinsCentre(comp, x, y);
    const double mm = MMPerUnit();
    EncodeExtended(x * mm - RosterReal(header.data(), roster::X0), r + roster::X);
    EncodeExtended(y * mm - RosterReal(header.data(), roster::Y0), r + roster::Y);
    const uint16_t orientation = comp.Attributes();
    // The low three bits run from 0 to 7, so a mirrored part goes past a full turn: 5 gives 450
    // here, and its bit 2 sets Mirrored. WritePartsListText divides by 90 to get 5 back as its
    // index.
    PutInt(r, roster::Orientation, (orientation & 7) * 90);
    r[roster::Mirrored] = uint8_t(orientation >> 2 & 1);
    r[roster::Marked] = comp.Has(efMarked) ? 1 : 0;
    PutInt(r, roster::Pins, comp.PinCount());
    PutInt(r, roster::PinLayers, int32_t(store.PinLayerMask(comp)));
    PutInt(r, roster::Layers, int32_t(store.LayerMaskOf(handle)));
}

void WritePartsListText(const uint8_t* const* records, int32_t highIndex, const uint8_t* header,
                        TRosterWriteLine writeLine) {
    SendLine(writeLine, "Roster from TAVRINO 4.40 / P96\r\n");
    // One pass for each group keeps the parts of a side together in their given order. highIndex
    // is the last index and not a count, so -1 sends the heading line alone.
    for (int group = 0; group < 3; ++group) {
        for (int32_t i = 0; i <= highIndex; ++i) {
            const uint8_t* r = records[i];
            if (SideGroup(r, header) != group) continue;
            std::string pins = std::to_string(RosterInt(r, roster::Pins));
            PadLeft(pins, 3);
            std::string x, y;
            RealToStr3(8, x, RosterReal(r, roster::X));
            RealToStr3(8, y, RosterReal(r, roster::Y));
            const int turn = RosterInt(r, roster::Orientation) / 90 & 7;
            std::string line = Underscored(RosterString(r, roster::Name));
            for (const std::string& field : {Underscored(RosterString(r, roster::Value)),
                                             Underscored(RosterString(r, roster::Package)), pins,
                                             std::string(r[roster::Marked] != 0 ? "*" : "-"), x, y,
                                             std::string(OrientationNames[std::size_t(turn)]),
                                             std::string(GroupLabels[std::size_t(group)])}) {
                line += '\t';
                line += field;
            }
            line += "\r\n";
            SendLine(writeLine, line);
        }
    }
}

TRosterFile::TRosterFile() : TIOFile(DocumentSpecs[dkRoster]) {}

TRosterFile RosterFile;
// Stands after RosterFile because objects of one source file are initialised in the order of their
// definitions.
const TModuleReset RosterFileReset{RosterFile};

// Source and Entry return to their defaults, so a caller has to set them after a reset and not
// before.
void TRosterFile::Reset() {
    TIOFile::Reset();
    Source = TRosterSource{};
    Entry = WritePartsListText;
}

// The callback receives only the line, so the file is reached through the global object. The first
// byte is the length and is not written; without a Writer the line is dropped.
void WriteRosterLine(const uint8_t* s) {
    if (RosterFile.Writer) RosterFile.Writer->Write(s + 1, s[0]);
}

bool TRosterFile::WriteBody() {
    TRosterHeader header;
    FillRosterHeader(Source, header);
    const TCompList& store = *Source.Store;
    // Owned here, so that they go whatever the entry or an allocation throws.
    std::vector<std::unique_ptr<TRosterRecord>> records;
    std::vector<const uint8_t*> pointers;
    records.reserve(std::size_t(store.NameCount()));
    pointers.reserve(std::size_t(store.NameCount()));
    for (int32_t place = 1; place <= store.NameCount(); ++place) {
        // Each record has its own allocation, so the addresses kept in pointers hold while the
        // list grows.
        records.push_back(std::make_unique<TRosterRecord>());
        FillRosterRecord(store, store.NameAt(place), header, *records.back());
        pointers.push_back(records.back()->data());
    }
    // Without components the entry gets a null list and a high index of -1, which it must accept.
    Entry(pointers.empty() ? nullptr : pointers.data(), store.NameCount() - 1, header.data(),
          WriteRosterLine);
    // A failed write does not stop the entry; it shows only here, in the result.
    return !Writer->Failed();
}

} // namespace pcb
