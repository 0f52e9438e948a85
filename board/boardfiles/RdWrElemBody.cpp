#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/Parser.h"

namespace pcb {

namespace {

constexpr TKeywordSet BoardSections = KeywordBit(kwDimensions) | KeywordBit(kwLayout) |
                                      KeywordBit(kwComponents) | KeywordBit(kwNetlist) |
                                      KeywordBit(kwSetup);

// The reader also gives CR after an I/O error and after a line that is too long: only the
// end of the file ends a read without a message.
bool AtEnd() {
    if (ParseFailed) return true;
    if (!NextCharIs('\r')) return false;
    switch (CurrentReader->NextToken()) {
    case tkEnd: break;
    case tkTooLong: ParseError("Line too long"); break;
    default: ParseError("Unexpected end of file"); break;
    }
    return true;
}

void BeginRead(TCompList& target) {
    RdWrElem.ReadTarget = &target;
    RdWrElem.OldFormat = false;
    ResetReaderState();
    ParseFailed = false;
    ReadFailed = false;
}

void ReadBoardSection(uint8_t keyword) {
    switch (keyword) {
    case kwDimensions: ReadDimensions(); break;
    case kwLayout: ReadLayout(); break;
    case kwComponents: ReadComponents(); break;
    case kwNetlist: ReadNetlist(true); break;
    case kwSetup: ReadSetupSection(); break;
    default: break;
    }
}

TUndoList* UndoLevel(TCompList& store) {
    return dynamic_cast<TUndoList*>(&store);
}

void RequestRedraw(TCompList& store) {
    if (TUndoList* view = UndoLevel(store)) view->RedrawAll();
}

// A bracketed list and its closing bracket, of tokens that read; no message.
bool ReadsClosedList(TTokenReader& reader) {
    if (reader.NextToken() != tkChar || reader.LastChar() != '(') return false;
    for (int depth = 1; depth > 0;) {
        switch (reader.NextToken()) {
        case tkChar:
            if (reader.LastChar() == '(') ++depth;
            if (reader.LastChar() == ')') --depth;
            break;
        case tkIdent:
        case tkInteger:
        case tkString:
        case tkKeyName: break;
        default: return false;
        }
    }
    return true;
}

bool TextForm() {
    return dynamic_cast<TBinTokenReader*>(CurrentReader) == nullptr;
}

bool WriterOK() {
    return !RdWrElem.CurrentWriter->Failed();
}

} // namespace

bool HoldsWholeSections(TTokenReader& reader) {
    for (int sections = 0;; ++sections) {
        const uint8_t token = reader.NextToken();
        if (token == tkEnd) return sections > 0 && !reader.Failed();
        if (token != tkIdent || (BoardSections & KeywordBit(reader.Keyword())) == 0 ||
            !ReadsClosedList(reader))
            return false;
    }
}

bool ReadBoardBody(TCompList& target) {
    TBoardFileHost& host = CurrentHost();
    BeginRead(target);
    SelectDimensionTypes(1);
    TUndoList* undo = UndoLevel(target);
    if (undo) {
        undo->CancelPendingOperation();
        StopUndo();
    }
    target.Clear();
    target.ClearSorted();
    InitDimensions();
    // A file without a Setup section must not keep the copper range of the board before.
    FirstConductiveLayer = 9;
    LastConductiveLayer = 14;
    CalcMaxPadExtent();
    RequestRedraw(target);
    // A board file holds a section at least: an empty one is what a plain overwrite that
    // was cut short leaves, and is refused as a file that ends too soon, whose document
    // gives the message.
    if (AtEnd() && !ParseFailed) {
        CurrentReader->SetError(ioReadPastEnd);
        ParseError("Unexpected end of file");
    }
    while (!AtEnd())
        ReadBoardSection(ReadKeyword(BoardSections));
    target.Sort();
    if (TextForm() || target.Status != lsNone) host.Cleanup(target);
    if (undo) StartUndo();
    if (target.Status != lsNone) ReadFailed = true;
    host.ReportStoreError(target);
    return !ReadFailed;
}

bool WriteBoardBody(TCompList& store) {
    RdWrElem.PadTypeSet.set();
    RdWrElem.LineTypeSet.set();
    RdWrElem.WithGaps = true;
    store.Sort();
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    if (WriterOK()) WriteBoardSetup(BoardSetup);
    if (WriterOK()) WriteDimensions();
    if (WriterOK()) WriteLayout(store, true);
    if (WriterOK()) WriteComponents(store, true);
    if (WriterOK()) WriteNetlist(store);
    if (WriterOK()) w.EndFile();
    return WriterOK();
}

bool ReadGroupBody(TCompList& target, TKeywordSet sections) {
    TBoardFileHost& host = CurrentHost();
    BeginRead(target);
    target.ClearSorted();
    while (!AtEnd()) {
        uint8_t keyword = ReadKeyword(BoardSections);
        if (ParseFailed) break;
        if (sections & KeywordBit(keyword))
            ReadBoardSection(keyword);
        else
            SkipList();
    }
    target.Sort();
    constexpr TKeywordSet cleaned =
        KeywordBit(kwDimensions) | KeywordBit(kwLayout) | KeywordBit(kwComponents);
    if (sections & cleaned) host.Cleanup(target);
    if (target.Status != lsNone) ReadFailed = true;
    host.ReportStoreError(target);
    RequestRedraw(target);
    return !ReadFailed;
}

bool WriteGroupBody(TCompList& store) {
    CollectMarkedTypes(store, RdWrElem.PadTypeSet, RdWrElem.LineTypeSet);
    RdWrElem.WithGaps = false;
    store.Sort();
    TTokenWriter& w = *RdWrElem.CurrentWriter;
    if (WriterOK()) WriteDimensions();
    if (WriterOK()) WriteLayout(store, false);
    if (WriterOK()) WriteComponents(store, false);
    if (WriterOK()) w.EndFile();
    return WriterOK();
}

bool ReadLibraryBody(TCompList& target, uint8_t& gridUnit) {
    BeginRead(target);
    target.ClearSorted();
    gridUnit = 0;
    while (!AtEnd()) {
        switch (ReadKeyword(BoardSections)) {
        case kwDimensions: ReadGridUnit(gridUnit); break;
        case kwComponents: ReadComponents(); break;
        case kwSetup: ReadVersion(); break;
        default: SkipList(); break;
        }
    }
    // A library store stays in file order: its handles are its positions.
    if (target.Status != lsNone) ReadFailed = true;
    CurrentHost().ReportStoreError(target);
    return !ReadFailed;
}

bool ReadPartListBody(TCompList& board) {
    TBoardFileHost& host = CurrentHost();
    TTokenReader* reader = CurrentReader;
    host.BeginPartList();
    CurrentReader = reader;
    BeginRead(board);
    board.ClearVisited();
    // A file without a section is no part list: taken as one it would leave every
    // component superfluous and the board without nets.
    if (AtEnd()) ParseError("Unexpected end of file");
    while (!AtEnd()) {
        switch (ReadKeyword(KeywordBit(kwComponents) | KeywordBit(kwNetlist))) {
        case kwComponents: ReadPartEntries(); break;
        case kwNetlist: ReadNetlist(false); break;
        default: break;
        }
    }
    RequestRedraw(board);
    host.ReportStoreError(board);
    return !ReadFailed;
}

} // namespace pcb
