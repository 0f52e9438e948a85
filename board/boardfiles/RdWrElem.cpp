/*
 * Keeps the state that the board-form readers and writers share, supplies the host they call, and
 * works out which pad and line types a Dimensions section covers. SelectDimensionTypes leaves its
 * result in the shared sets and in WithGaps. A type counts as used when an element of the store,
 * or a marked one, carries it.
 */
#include "board/boardfiles/RdWrElem.h"
#include "board/base/ModuleReset.h"
#include "board/copper/Connect.h"
#include "board/fileio/ErrorPanel.h"

#include <cstdio>

namespace pcb {

TRdWrElemState RdWrElem;
const TModuleReset RdWrElemReset{RdWrElem};

TBoardFileHost& CurrentHost() {
    static TBoardFileHost plain;
    // Without an installed host the defaults answer, so callers need no null test.
    return RdWrElem.Host ? *RdWrElem.Host : plain;
}

void TBoardFileHost::Cleanup(TCompList& store) {
    CleanupCopper(store, TBox{BoardMin, BoardMin, BoardMax, BoardMax});
}

void TBoardFileHost::ReportStoreError(TCompList& store) {
    static const char* const texts[] = {"", "Memory exhausted", "Too many elements",
                                        "Too many components"};
    // The texts are indexed by status, so their order must follow the status values. A status
    // beyond the table shows nothing but is still reset below.
    if (store.Status != lsNone && store.Status <= lsTooManyComponents)
        CurrentErrorPanel().ShowError(texts[store.Status], 0);
    store.Status = lsNone;
}

void TBoardFileHost::ReportLine(const std::string& window, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", window.c_str(), line.c_str());
}

namespace {

void Collect(const TElemList& store, bool markedOnly, TPadTypeSet& pads, TLineTypeSet& lines) {
    pads.reset();
    lines.reset();
    for (int32_t p = 1; p <= store.Count(); ++p) {
        const TElem& e = *store.ElemAt(p);
        if (markedOnly && !e.Has(efMarked)) continue;
        int type = e.Type();
        // Pads and line-drawn elements fill separate sets; other element types add nothing. The
        // remainder keeps the index inside the bitset, whose set throws on a position past its
        // end.
        if (type == etPad)
            pads.set(e.PadType() & 0xFF);
        else if (IsStraightSegment(type) || IsFreeSegment(type) || IsArc(type) || type == etText)
            lines.set(e.LineType() % LineTypeCount);
    }
}

} // namespace

void CollectUsedTypes(const TElemList& store, TPadTypeSet& pads, TLineTypeSet& lines) {
    Collect(store, false, pads, lines);
}

void CollectMarkedTypes(const TElemList& store, TPadTypeSet& pads, TLineTypeSet& lines) {
    Collect(store, true, pads, lines);
}

void SelectDimensionTypes(int kind, const TElemList* store) {
    // Kinds 2 to 5 read the store, so ReadTarget must be set when none is given.
    if (!store) store = RdWrElem.ReadTarget;
    TPadTypeSet& pads = RdWrElem.PadTypeSet;
    TLineTypeSet& lines = RdWrElem.LineTypeSet;
    switch (kind) {
    case 1:
        pads.set();
        lines.set();
        break;
    case 2:
    case 3: CollectUsedTypes(*store, pads, lines); break;
    case 4:
    case 5: CollectMarkedTypes(*store, pads, lines); break;
    default:
        pads.reset();
        lines.reset();
        break;
    }
    // Kinds 3 and 5 are complements of 2 and 4: if the marked pads use type 7 only, kind 4 selects
    // 7 and kind 5 every pad type except 7.
    if (kind == 3 || kind == 5) {
        pads.flip();
        lines.flip();
    }
    RdWrElem.WithGaps = kind == 1 || kind == 2 || kind == 4;
}

} // namespace pcb
