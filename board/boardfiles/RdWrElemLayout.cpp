/*
 * Reads and writes the board's pads, lines, arcs and texts as bracketed records grouped into
 * subsections by kind. Trailing fields of a record may be left out, so both directions carry
 * state: the reader's holds the last values met and lends them to later records, and the writer's
 * is what new values are pended against. ResetReaderState has to run before the first record,
 * because it seeds the reader's values from BoardSetup. ReadLayout passes records through
 * ReadLayoutItem to the target list, while WriteLayout walks the store by type and switches
 * subsections as the kind changes.
 */
#include "board/base/IntMath.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/Parser.h"

namespace pcb {

namespace {

TReaderState& State() {
    return RdWrElem.Reader;
}

void ReadCoord(int32_t& v) {
    ReadInt(BoardMin, BoardMax, v);
}

// Keeps the inherited layer when the record ends here. Only a number taken from the file goes
// through MapLayerIn: the inherited layer is already in the internal numbering and would otherwise
// be converted twice.
void ReadOptLayer(int32_t& layer) {
    if (ParseFailed || NextCharIs(')')) return;
    int32_t l = 0;
    ReadInt(0, LayerCount - 1, l);
    if (!ParseFailed) layer = RdWrElem.OldFormat ? MapLayerIn(l) : l;
}

int32_t ReadPadItem() {
    TReaderState& st = State();
    // n starts as the current pad type in file form, so a record with coordinates alone goes
    // through the same conversion back and reuses that type.
    int32_t x = 0, y = 0, n = PadTypeToFile(st.PadType);
    ReadCoord(x);
    ReadCoord(y);
    ReadOptInt(0, 511, n);
    if (ParseFailed) return 0;
    st.PadType = PadTypeFromFile(n);
    return RdWrElem.ReadTarget->AddPad(x, y, uint16_t(st.PadType));
}

int32_t ReadLineItem() {
    TReaderState& st = State();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ReadCoord(x1);
    ReadCoord(y1);
    // Two numbers alone are an end point: after a line to (30, 40), the record (50 60) gives a
    // line from (30, 40) to (50, 60) with the line type and layer still in force.
    if (NextCharIs(')')) {
        // A continuation: from the previous record's end point.
        x2 = x1;
        y2 = y1;
        x1 = st.LineEndX;
        y1 = st.LineEndY;
    } else {
        ReadCoord(x2);
        ReadCoord(y2);
        ReadOptInt(0, LineTypeCount - 1, st.LineType);
        ReadOptLayer(st.Layer);
    }
    if (ParseFailed) return 0;
    // The end point is stored only after a good read, since the next record may start from it.
    st.LineEndX = x2;
    st.LineEndY = y2;
    return RdWrElem.ReadTarget->AddLine(x1, y1, x2, y2, st.LineType, st.Layer);
}

int32_t ReadArcItem() {
    TReaderState& st = State();
    // The quadrant has to be present. The fields after it can be dropped only from the end, since
    // an optional read takes whatever number comes next.
    ReadInt(0, 3, st.ArcQuadrant);
    ReadOptInt(BoardMin, BoardMax, st.ArcX);
    ReadOptInt(BoardMin, BoardMax, st.ArcY);
    ReadOptInt(0, BoardMax, st.ArcRadius);
    ReadOptInt(0, LineTypeCount - 1, st.LineType);
    ReadOptLayer(st.Layer);
    if (ParseFailed) return 0;
    return RdWrElem.ReadTarget->AddArc(st.ArcX, st.ArcY, st.ArcRadius, st.ArcQuadrant, st.LineType,
                                       st.Layer);
}

int32_t ReadTextItem() {
    std::string s;
    ReadString(MaxFileText, s, MaxFileText);
    if (RdWrElem.OldFormat) KamenickyToWin1250(s);
    return ReadTextRest(s, 1, false);
}

} // namespace

// Drops what earlier records left behind and starts from the board's settings. The text height is
// one sixth of TextSize, so a size of 60 gives 10.
void ResetReaderState() {
    TReaderState& st = State();
    st = TReaderState{};
    st.PadType = BoardSetup.PadType;
    st.LineType = BoardSetup.LineType;
    st.Layer = BoardSetup.DefaultLayer;
    st.TextLineType = BoardSetup.TextLineType;
    st.TextHeight = BoardSetup.TextSize / 6;
}

// With positionOptional set, a record that ends after its string takes the stored position and
// passes height 0 to AddText. Otherwise both coordinates are required and an inherited height
// below minHeight is raised for this text: 3 with a minimum of 5 gives 5, while the stored height
// stays 3.
int32_t ReadTextRest(const std::string& s, int32_t minHeight, bool positionOptional) {
    TReaderState& st = State();
    int32_t x = st.TextX, y = st.TextY, height = 0;
    if (!positionOptional || !NextCharIs(')')) {
        ReadCoord(x);
        ReadCoord(y);
        // Kept within what the text may carry, so that a lower bound of a later record
        // never meets an inherited value it refuses.
        ReadOptInt(minHeight, MaxTextHeight, st.TextHeight);
        ReadOptInt(0, 15, st.TextOrientation);
        ReadOptInt(0, LineTypeCount - 1, st.TextLineType);
        ReadOptLayer(st.Layer);
        st.TextX = x;
        st.TextY = y;
        height = Max(st.TextHeight, minHeight);
    }
    if (ParseFailed) return 0;
    return RdWrElem.ReadTarget->AddText(x, y, height, uint16_t(st.TextOrientation), st.TextLineType,
                                        st.Layer, s);
}

int32_t ReadLayoutItem(uint8_t subsection) {
    switch (subsection) {
    case kwPads: return ReadPadItem();
    case kwLines: return ReadLineItem();
    case kwArcs: return ReadArcItem();
    case kwText: return ReadTextItem();
    default: return 0;
    }
}

void ReadLayout() {
    ExpectOpen();
    while (MoreItems()) {
        uint8_t kind = ReadKeyword(KeywordBit(kwPads) | KeywordBit(kwLines) | KeywordBit(kwArcs) |
                                   KeywordBit(kwText));
        ExpectOpen();
        while (MoreItems()) {
            // The brackets of a record are taken here, so the item readers stop in front of the
            // closing one and can use it as the sign that fields were left out.
            ExpectOpen();
            ReadLayoutItem(kind);
            ExpectClose();
        }
        ExpectClose();
    }
    ExpectClose();
}

uint8_t SubsectionOf(int type) {
    if (IsStraightSegment(type) || IsFreeSegment(type)) return kwLines;
    if (type == etPad) return kwPads;
    if (type == etText) return kwText;
    if (IsArc(type)) return kwArcs;
    return kwUnknown;
}

// Subsection is kwUnknown while none is open, so a second call ends nothing. The whole state is
// reset, and the remembered field values start afresh with the next subsection.
void CloseSubsection() {
    TWriterState& ws = RdWrElem.Writer;
    if (ws.Subsection != kwUnknown) EndSection(*RdWrElem.CurrentWriter);
    ws = TWriterState{};
}

void SwitchSubsection(uint8_t kind) {
    if (RdWrElem.Writer.Subsection == kind) return;
    // CloseSubsection clears Subsection, so the new kind can be recorded only after it.
    CloseSubsection();
    BeginSection(*RdWrElem.CurrentWriter, kind);
    RdWrElem.Writer.Subsection = kind;
}

std::string FileText(const TElem& text) {
    std::string s = text.Text();
    if (RdWrElem.FileFormat == ff430) Win1250ToKamenicky(s);
    return s;
}

void WriteTextRecord(const TElem& e) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    TWriterState& ws = RdWrElem.Writer;
    int32_t cx, cy;
    // The position written is the centre of the text's box, not its X and Y.
    BoxCentre(e, cx, cy);
    w.OpenBracket();
    w.String(FileText(e));
    w.Integer(cx);
    w.Integer(cy);
    // Pended from the last field to the first, the reverse of the order in ReadTextRest. A field
    // can be left out only if those behind it are left out too, so each call needs the n of the
    // one before.
    int n = PendValueVar(w, FileLayer(e.Layer()), ws.Layer, 0);
    n = PendValueVar(w, e.LineType(), ws.TextLineType, n);
    n = PendValueVar(w, e.Orientation(), ws.TextOrientation, n);
    n = PendValueVar(w, e.Height(), ws.TextHeight, n);
    FlushPending(w, n);
    w.CloseBracket();
    w.NewLine();
}

void WriteElement(const TElem& e) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    TWriterState& ws = RdWrElem.Writer;
    int type = e.Type();
    if (type == etText) {
        WriteTextRecord(e);
        return;
    }
    w.OpenBracket();
    int n = 0;
    if (type == etPad) {
        w.Integer(e.X());
        w.Integer(e.Y());
        n = PendValueVar(w, PadTypeToFile(e.PadType()), ws.PadType, 0);
    } else if (IsArc(type)) {
        int32_t cx, cy;
        ArcCentre(e, cx, cy);
        // The quadrant as ReadArcItem takes it: type etArc0 + 2 writes 2.
        w.Integer(type - etArc0);
        n = PendValueVar(w, FileLayer(e.Layer()), ws.Layer, 0);
        n = PendValueVar(w, e.LineType(), ws.LineType, n);
        n = PendValueVar(w, e.Radius(), ws.ArcRadius, n);
        n = PendValueVar(w, cy, ws.ArcY, n);
        n = PendValueVar(w, cx, ws.ArcX, n);
    } else {
        int32_t x1, y1, x2, y2;
        ElemEnds(e, x1, y1, x2, y2);
        // Both ends are written in full; the short continuation form is understood by the reader
        // but not produced here.
        w.Integer(x1);
        w.Integer(y1);
        w.Integer(x2);
        w.Integer(y2);
        n = PendValueVar(w, FileLayer(e.Layer()), ws.Layer, 0);
        n = PendValueVar(w, e.LineType(), ws.LineType, n);
    }
    FlushPending(w, n);
    w.CloseBracket();
    w.NewLine();
}

void WriteLayout(const TCompList& store, bool all) {
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    BeginSection(w, kwLayout);
    // A Subsection left from an earlier write would make SwitchSubsection skip an opening, or
    // CloseSubsection end a section that was never begun.
    RdWrElem.Writer = TWriterState{};
    for (int type = 0; type < etComponent; ++type) {
        TPosRange r = store.Range(type);
        for (int32_t p = r.From; p <= r.To; ++p) {
            const TElem& e = *store.ElemAt(p);
            // Members are skipped even when all is set; without it, unmarked elements are skipped
            // too. The test comes before SwitchSubsection so that a kind with nothing to write
            // leaves no empty subsection.
            if (e.Has(efMember) || (!all && !e.Has(efMarked))) continue;
            SwitchSubsection(SubsectionOf(type));
            WriteElement(e);
        }
    }
    CloseSubsection();
    EndSection(w);
}

} // namespace pcb
