/*
 * Ties the kinds of document to the reading and writing of their contents. A read picks the binary
 * or text reader by trying the file, then runs the body with Reading set, so that the document
 * does not count as modified meanwhile. A save first runs CheckBody, which both chooses what is
 * written and tests it; only then is a real writer made. The current reader and writer are plain
 * pointers to objects that the document owns.
 */
#include "board/boardfiles/RdWrElem.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/Parser.h"

namespace pcb {

TBoardFile BoardFile;
// Defined after the object it refers to, because globals within one source file are constructed in
// order of definition; the pairs below follow the same rule.
const TModuleReset BoardFileReset{BoardFile};
TGroupFile GroupFile;
const TModuleReset GroupFileReset{GroupFile};
TLibraryFile LibraryFile;
const TModuleReset LibraryFileReset{LibraryFile};
TNetlistFile NetlistFile;
const TModuleReset NetlistFileReset{NetlistFile};
TDimensionsFile DimensionsFile;
const TModuleReset DimensionsFileReset{DimensionsFile};

namespace {

// Stands in for the writer of a document that must not be written: it opens nothing and
// keeps no error, so the document shows no second message.
class TRefusingWriter : public TTokenWriter {
public:
    explicit TRefusingWriter(const std::string& name) : TTokenWriter(name, 1) {}
    // Reporting no backup and no opened file keeps the existing file as it is.
    bool Backup(const std::string&) override { return false; }
    bool Open() override { return false; }
};

} // namespace

TBoardFile::TBoardFile() : TBoardFile(DocumentSpecs[dkBoard]) {}

TBoardFile::TBoardFile(const TDocumentSpec& spec) : TIOFile(spec) {}

// Tries the file as binary and returns a fresh, unopened reader of the kind that fits. A file that
// cannot be opened ends up with the text reader, whose own Open then fails.
std::unique_ptr<TTokenReader> TBoardFile::BoardReader(const std::string& name) const {
    auto binary = std::make_unique<TBinTokenReader>(name, BufSize, Signature);
    bool isBinary = binary->Open();
    binary->Close();
    if (isBinary) return std::make_unique<TBinTokenReader>(name, BufSize, Signature);
    return std::make_unique<TTokenReader>(name, BufSize, "");
}

void TBoardFile::OpenReader() {
    std::unique_ptr<TTokenReader> reader = BoardReader(Name);
    CurrentReader = reader.get();
    Reader = std::move(reader);
}

// Tests the file through a reader of its own, leaving the document's Reader in place.
bool TBoardFile::ReadsWhole(const std::string& name) {
    std::unique_ptr<TTokenReader> copy = BoardReader(name);
    const bool whole = copy->Open() && HoldsWholeSections(*copy);
    copy->Close();
    return whole;
}

bool TBoardFile::ReadBody() {
    Reading = true;
    bool ok = Store && ReadBoardBody(*Store);
    Reading = false;
    // A later save must not write the partial board over the file that was read.
    if (ReadFailed) Name = ErrName(Name);
    return ok;
}

std::string TBoardFile::CheckBody() {
    if (Store) CurrentHost().TakeSetupView(*Store, BoardSetup);
    // A board save covers every pad and line type and the gaps. The sets are filled before
    // CheckWritable because it consults them, and WriteDimensions does so again later.
    RdWrElem.PadTypeSet.set();
    RdWrElem.LineTypeSet.set();
    RdWrElem.WithGaps = true;
    return Store ? CheckWritable(*Store, true, true) : std::string("No board to save");
}

void TBoardFile::CreateWriter() {
    if (std::string problem = CheckBody(); !problem.empty()) {
        CurrentErrorPanel().ShowError(problem, 0);
        Writer = std::make_unique<TRefusingWriter>(Name);
        // Cleared so that nothing can write through the pointer of an earlier save.
        RdWrElem.CurrentWriter = nullptr;
        return;
    }
    std::unique_ptr<TTokenWriter> writer;
    if (RdWrElem.FileFormat == ffBinary)
        writer = std::make_unique<TBinTokenWriter>(Name, BufSize, Signature);
    else
        writer = std::make_unique<TTokenWriter>(Name, BufSize);
    RdWrElem.CurrentWriter = writer.get();
    Writer = std::move(writer);
}

bool TBoardFile::WriteBody() {
    return Store && WriteBoardBody(*Store);
}

bool TBoardFile::Modified() {
    return ModifiedFlag && !Reading;
}

void TBoardFile::Reset() {
    TIOFile::Reset();
    Store = nullptr;
    Reading = false;
}

TGroupFile::TGroupFile() : TGroupFile(DocumentSpecs[dkGroup]) {}

TGroupFile::TGroupFile(const TDocumentSpec& spec) : TBoardFile(spec) {}

void TGroupFile::Reset() {
    TBoardFile::Reset();
    Sections = EverySection;
}

bool TGroupFile::ReadBody() {
    Reading = true;
    bool ok = Store && ReadGroupBody(*Store, Sections);
    Reading = false;
    return ok;
}

std::string TGroupFile::CheckBody() {
    if (!Store) return "No board to save";
    // Narrows the sets to the types that the marked elements use, so a group file carries just
    // those. Gaps and setup stay out of it.
    CollectMarkedTypes(*Store, RdWrElem.PadTypeSet, RdWrElem.LineTypeSet);
    RdWrElem.WithGaps = false;
    return CheckWritable(*Store, false, false);
}

bool TGroupFile::WriteBody() {
    return Store && WriteGroupBody(*Store);
}

TDimensionsFile::TDimensionsFile() : TGroupFile(DocumentSpecs[dkDimensions]) {
    // Needed because the base constructors know nothing of the narrower choice of sections.
    TDimensionsFile::Reset();
}

void TDimensionsFile::Reset() {
    // Must come first, as it sets Sections back to EverySection.
    TGroupFile::Reset();
    Sections = KeywordBit(kwDimensions);
}

TLibraryFile::TLibraryFile() : TBoardFile(DocumentSpecs[dkLibrary]) {}

void TLibraryFile::Reset() {
    TBoardFile::Reset();
    GridUnit = 0;
}

bool TLibraryFile::ReadBody() {
    Reading = true;
    bool ok = Store && ReadLibraryBody(*Store, GridUnit);
    Reading = false;
    return ok;
}

TNetlistFile::TNetlistFile() : TBoardFile(DocumentSpecs[dkNetlist]) {}

bool TNetlistFile::ReadBody() {
    Reading = true;
    bool ok = Store && ReadPartListBody(*Store);
    Reading = false;
    return ok;
}

// Must be created before the read, while the nets and the modified flag are still as they were.
// PartsChanged is cleared so that it reports on this read alone.
TNetsBeforeRead::TNetsBeforeRead(TCompList& board)
    : board_(board), links_(board.NetLinks()), modified_(BoardFile.ModifiedFlag) {
    RdWrElem.PartsChanged = false;
}

void TNetsBeforeRead::PutBack() {
    board_.RestoreNets(links_);
    // A change that touched just the nets is undone and does not count; the board is modified if
    // it was so before or if the read changed parts.
    BoardFile.ModifiedFlag = modified_ || RdWrElem.PartsChanged;
}

} // namespace pcb
