/*
 * Reads and writes the components section. ReadComponent gathers one component in the shared
 * builder, members first, and inserts it into the target store once its record is complete; after
 * an error it deletes the members instead. WriteComponent puts out the same layout: attributes,
 * three texts by position, pins, then the remaining elements grouped by kind. Pad types that
 * repeat the previous one may be left out, so reader and writer each carry the last one along in
 * their state.
 */
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/Parser.h"

namespace pcb {

namespace {

void ReadCompOrientation(TElem& builder) {
    // The two numbers are optional; if the name's bracket follows at once, the attributes stay as
    // InitCompRecord left them.
    if (NextCharIs('(')) return;
    int32_t orientation = 0, flags = 0;
    ReadInt(0, 7, orientation);
    ReadInt(0, 3, flags);
    // Orientation 5 with flags 2 gives 37, or 0x25. WriteComponent takes the same halves apart
    // with & 0x0F and >> 4.
    builder.SetAttributes(uint16_t(flags * 16 + orientation));
}

void ReadCompName(TElem& builder) {
    ExpectOpen();
    std::string name;
    if (ReadCompNameToken(name) && RdWrElem.ReadTarget->NameExists(name))
        ParseError("Duplicate component name " + name);
    int32_t h = ReadTextRest(name, 0, false);
    ExpectClose();
    builder.SetHandleAt(NameSlot, h);
}

void ReadCompText(TElem& builder, int32_t slot) {
    ExpectOpen();
    std::string s;
    ReadString(MaxFileText, s, MaxFileText);
    if (RdWrElem.OldFormat) KamenickyToWin1250(s);
    // An empty text is kept as one blank, since TextProblem would refuse a text without characters
    // at the next save. The empty string from WriteAbsentText therefore comes back as a blank.
    if (s.empty()) s = " ";
    int32_t h = ReadTextRest(s, 0, true);
    ExpectClose();
    builder.SetHandleAt(slot, h);
}

void ReadPins(TElem& builder) {
    TReaderState& st = RdWrElem.Reader;
    ExpectOpen();
    while (MoreItems()) {
        ExpectOpen();
        // The default is the previous pad type, turned into file numbering because a number read
        // from the file is in that numbering too; PadTypeFromFile below converts either one back.
        int32_t pin = 0, x = 0, y = 0, n = PadTypeToFile(st.PadType);
        ReadInt(1, MaxPinNumber, pin);
        // PinCount is compared first, so that the slot of a pin beyond those listed so far is not
        // looked up.
        if (!ParseFailed && pin <= builder.PinCount() && builder.HandleAt(PinSlot(pin)) != 0)
            ParseError("Pin " + std::to_string(pin) + " redefined");
        ReadInt(BoardMin, BoardMax, x);
        ReadInt(BoardMin, BoardMax, y);
        ReadOptInt(0, 511, n);
        ExpectClose();
        // Leaves before the pad is added, so a faulty record changes neither the store nor the
        // remembered pad type.
        if (ParseFailed) break;
        st.PadType = PadTypeFromFile(n);
        SetBuilderPin(builder, pin, RdWrElem.ReadTarget->AddPin({x, y}, uint16_t(st.PadType), pin));
    }
    ExpectClose();
}

void ReadCompBody(TElem& builder, uint8_t kind) {
    ExpectOpen();
    while (MoreItems()) {
        ExpectOpen();
        // The builder's room ends here: nothing is inserted that it could not list.
        if (builder.Count() >= MaxComponentHandles) ParseError("Component too complex");
        if (int32_t h = ReadLayoutItem(kind); h != 0) AddBuilderBody(builder, h);
        ExpectClose();
    }
    ExpectClose();
}

// Keeps the place of a missing text: the reader tells name, value and package apart by their order
// alone.
void WriteAbsentText() {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    w.OpenBracket();
    w.String("");
    w.CloseBracket();
    w.NewLine();
}

void WriteComponent(const TCompList& store, const TElem& c) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    TWriterState& ws = RdWrElem.Writer;
    w.OpenBracket();
    w.Integer(c.Attributes() & 0x0F);
    w.Integer(c.Attributes() >> 4);
    w.NewLine();
    w.Indent();
    // No layer has the number -1, so the layer left over from the previous component cannot pass
    // for the current one.
    ws.Layer = -1;
    for (int32_t slot = NameSlot; slot <= PackageSlot; ++slot) {
        if (const TElem* text = store.Elem(c.HandleAt(slot)))
            WriteTextRecord(*text);
        else
            WriteAbsentText();
    }
    SwitchSubsection(kwPins);
    for (int32_t pin = 1; pin <= c.PinCount(); ++pin) {
        const TElem* pad = store.Elem(c.HandleAt(PinSlot(pin)));
        // Gaps in the numbering are harmless, because each record states its pin number.
        if (!pad) continue;
        w.OpenBracket();
        w.Integer(pin);
        w.Integer(pad->X());
        w.Integer(pad->Y());
        FlushPending(w, PendValueVar(w, PadTypeToFile(pad->PadType()), ws.PadType, 0));
        w.CloseBracket();
        w.NewLine();
    }
    for (int32_t i = PinSlot(c.PinCount()) + 1; i < c.Count(); ++i) {
        if (const TElem* e = store.Elem(c.HandleAt(i))) {
            SwitchSubsection(SubsectionOf(e->Type()));
            WriteElement(*e);
        }
    }
    CloseSubsection();
    w.Unindent();
    w.CloseBracket();
    w.NewLine();
}

} // namespace

// Returns true only with a valid name in name; otherwise name is empty. An error found earlier is
// left as it is, with no further token read.
bool ReadCompNameToken(std::string& name) {
    name.clear();
    if (ParseFailed) return false;
    if (CurrentReader->NextToken() != tkString)
        ParseError("String expected");
    else if (CurrentReader->Text().size() > MaxCompNameLength)
        ParseError("Component name too long");
    else if (!ValidCompName(CurrentReader->Text()))
        ParseError("Improper component name syntax");
    else
        name = CurrentReader->Text();
    return !ParseFailed;
}

int32_t FindComp(const TCompList& store, const std::string& name) {
    int32_t place = store.FindName(name);
    // FindName can return a place past the last name, which means not found. A place within the
    // list may still hold a different name, hence the comparison below.
    if (place > store.NameCount()) return 0;
    int32_t h = store.NameAt(place);
    std::string found;
    store.GetName(*store.Elem(h), found);
    return found == name ? h : 0;
}

void ReadComponent() {
    TElem& builder = RdWrElem.Builder.elem();
    // The builder is reused for each component, so it must be cleared before anything is read into
    // it.
    InitCompRecord(builder);
    ReadCompOrientation(builder);
    ReadCompName(builder);
    ReadCompText(builder, ValueSlot);
    ReadCompText(builder, PackageSlot);
    while (MoreItems()) {
        uint8_t kind = ReadKeyword(KeywordBit(kwPads) | KeywordBit(kwLines) | KeywordBit(kwArcs) |
                                   KeywordBit(kwText) | KeywordBit(kwPins));
        if (kind == kwPins)
            ReadPins(builder);
        else
            ReadCompBody(builder, kind);
    }
    // A component cut short by an error leaves no members without their owner.
    if (ParseFailed)
        RdWrElem.ReadTarget->DeleteMembers(builder);
    else
        RdWrElem.ReadTarget->InsertComp(builder);
}

void ReadComponents() {
    ReadRecordList(ReadComponent);
}

void WriteComponents(const TCompList& store, bool all) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    BeginSection(w, kwComponents);
    // Starts the remembered values afresh, so nothing from an earlier section decides what is left
    // out here.
    RdWrElem.Writer = TWriterState{};
    TPosRange r = store.Range(etComponent);
    for (int32_t p = r.From; p <= r.To; ++p) {
        const TElem& c = *store.ElemAt(p);
        if (all || c.Has(efMarked)) WriteComponent(store, c);
    }
    EndSection(w);
}

} // namespace pcb
