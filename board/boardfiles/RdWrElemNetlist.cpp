/*
 * Reads connections and part lists into the target board and writes the nets of a store. A net is
 * a bracket of component name and pin pairs: ReadNet joins each usable pin to the one before it,
 * and WriteNetlist follows the rings of pads to produce such brackets. Part entries are matched by
 * component name. A missing part is placed through the host, a different value is replaced on the
 * board, and a different package is only reported and marked; PartsChanged records that one of
 * these altered the board.
 */
#include "board/base/IntMath.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/Parser.h"

#include <limits>
#include <vector>

namespace pcb {

namespace {

constexpr int PairsPerLine = 6;

// Lengthens short texts only: R1 with width 7 gains five blanks, while a longer text stays whole.
std::string PadRight(std::string s, std::size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

// An unknown component is an error only if strict is set and the target's Status is lsNone.
// Otherwise its pair is passed over and the chain closes across it: with X unknown, A 1 X 2 B 3
// connects pin 1 of A to pin 3 of B.
void ReadNet(bool strict) {
    TCompList& target = *RdWrElem.ReadTarget;
    ExpectOpen();
    int32_t prevComp = 0, prevPin = 0;
    while (MoreItems()) {
        std::string name;
        if (!ReadCompNameToken(name)) break;
        int32_t comp = FindComp(target, name);
        if (comp == 0 && strict && target.Status == lsNone) {
            ParseError("Component " + name + " not found");
            break;
        }
        int32_t pin = 0;
        // The pin is read even for an unknown component, or its number would be taken for the next
        // name.
        ReadInt(1, std::numeric_limits<int32_t>::max(), pin);
        if (ParseFailed || comp == 0) continue;
        const TElem& c = *target.Elem(comp);
        if (!TCompList::HasPin(c, pin)) {
            ParseError("Improper pin number (" + name + "/" + std::to_string(pin) + ")");
            break;
        }
        // The first usable pin has nothing to join yet, so a net with a single pin makes no
        // connection.
        if (prevComp != 0) target.ConnectPins(*target.Elem(prevComp), c, prevPin, pin);
        prevComp = comp;
        prevPin = pin;
    }
    ExpectClose();
}

// The value as a part list gives it: blanks for '|', one blank for nothing.
void ReadTextString(std::string& s) {
    ReadString(MaxFileText, s, MaxFileText);
    for (char& ch : s)
        if (ch == '|') ch = ' ';
    if (s.empty()) s = " ";
}

// Changes the value text under its existing handle. The text leaves the index with its old content
// and returns with the new, so ReplaceText must stay between the two calls. The component is then
// taken out and put back in the same way around the recomputing of its bounds. If the value slot
// leads to no element, nothing is changed.
void ReplaceValue(TCompList& board, int32_t comp, const std::string& value) {
    int32_t text = board.Elem(comp)->HandleAt(ValueSlot);
    if (!board.Elem(text)) return;
    board.BeforeChange(text);
    board.HideElement(text);
    board.IndexRemove(board.PositionOf(text));
    board.ReplaceText(text, value);
    board.IndexAdd(text);
    board.AfterChange(text);
    board.ShowElement(text);
    board.BeforeChange(comp);
    board.IndexRemove(board.PositionOf(comp));
    board.CompBounds(*board.Elem(comp));
    board.IndexAdd(comp);
    board.AfterChange(comp);
    board.Changed(true);
}

} // namespace

void ReadNetlist(bool strict) {
    ExpectOpen();
    while (MoreItems())
        ReadNet(strict);
    ExpectClose();
}

void ReadPartEntry() {
    TCompList& board = *RdWrElem.ReadTarget;
    std::string name, value, package;
    ReadCompNameToken(name);
    ReadTextString(value);
    ReadString(MaxCompNameLength, package, MaxCompNameLength);
    // Surplus fields are skipped, and a malformed entry returns below before the board is touched.
    SkipToClose();
    if (ParseFailed) return;
    TBoardFileHost& host = CurrentHost();
    int32_t comp = FindComp(board, name);
    if (comp == 0) {
        if (host.PlacePart(name, value, package))
            RdWrElem.PartsChanged = true;
        else
            host.ReportLine(MissingPackageWindow, PadRight(package, 7) + " for " + name);
        return;
    }
    TElem& c = *board.Elem(comp);
    // Set whether or not anything differs, so a part that matches the list exactly is flagged too.
    ChangeFlags(c, FlagOperand(efVisited));
    std::string old;
    board.GetValue(c, old);
    if (old != value) {
        host.ReportLine(PackageDiffWindow,
                        "Value of   " + PadRight(name, 7) + " changed to   " + value);
        ReplaceValue(board, comp, value);
        RdWrElem.PartsChanged = true;
    }
    // Looked up again by handle, since ReplaceValue may have altered the store after c was taken.
    board.GetPackage(*board.Elem(comp), old);
    if (old != package) {
        host.ReportLine(PackageDiffWindow,
                        "Package of " + PadRight(name, 7) + " differs from " + package);
        board.ChangeCompFlags(*board.Elem(comp), FlagOperand(efMarked));
        board.Changed(true);
        RdWrElem.PartsChanged = true;
    }
}

void ReadPartEntries() {
    ReadRecordList(ReadPartEntry);
}

void WriteNetlist(TCompList& store) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    BeginSection(w, kwNetlist);
    // Pads are flagged as their net is walked, so a net met again at another of its pins is not
    // repeated. Flags left from earlier work would hide nets, hence the clearing here; the one at
    // the end leaves none behind.
    store.ClearVisited();
    // The owner of every pin, so that a ring is written without searching for owners.
    std::vector<int32_t> owner(std::size_t(store.Capacity()) + 1);
    for (int32_t place = 1; place <= store.NameCount(); ++place) {
        const TElem& c = *store.Elem(store.NameAt(place));
        for (int32_t pin = 1; pin <= c.PinCount(); ++pin)
            if (int32_t h = c.HandleAt(PinSlot(pin)); h > 0)
                owner[std::size_t(h)] = store.NameAt(place);
    }
    for (int32_t place = 1; place <= store.NameCount(); ++place) {
        const TElem& c = *store.Elem(store.NameAt(place));
        for (int32_t pin = 1; pin <= c.PinCount(); ++pin) {
            int32_t start = c.HandleAt(PinSlot(pin));
            TElem* pad = store.Elem(start);
            if (!pad || pad->Has(efVisited) || !store.IsConnected(start)) continue;
            w.OpenBracket();
            int pairs = 0;
            int32_t h = start;
            // Each pass flags its pad before moving on, which ends the walk when the ring comes
            // back to its start. A pad without an owner is flagged and walked through but not
            // written.
            do {
                TElem& p = *store.Elem(h);
                ChangeFlags(p, FlagOperand(efVisited));
                if (int32_t o = owner[std::size_t(h)]; o != 0) {
                    // The line breaks before the pair that would overfill it: 13 pairs break
                    // before the 7th and the 13th, and only the first break indents. Exactly 6
                    // pairs neither break nor indent, which the test before Unindent has to match.
                    if (pairs > 0 && pairs % PairsPerLine == 0) {
                        w.NewLine();
                        if (pairs == PairsPerLine) w.Indent();
                    }
                    std::string name;
                    store.GetName(*store.Elem(o), name);
                    // As the component's own name text is written.
                    if (RdWrElem.FileFormat == ff430) Win1250ToKamenicky(name);
                    w.String(name);
                    w.Integer(p.Pin());
                    ++pairs;
                }
                h = p.NextInNet();
            } while (store.Elem(h) && !store.Elem(h)->Has(efVisited));
            w.CloseBracket();
            w.NewLine();
            if (pairs > PairsPerLine) w.Unindent();
        }
    }
    store.ClearVisited();
    EndSection(w);
}

} // namespace pcb
