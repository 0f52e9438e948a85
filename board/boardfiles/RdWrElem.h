// The board-form file: a whole board (Setup, Dimensions, Layout, Components, Netlist), and
// the same sections for libraries, groups of marked elements and part lists. Readers take
// both token forms and the old 16-layer content; writers check every value against what
// their own reader accepts before the first byte is written, so a save that succeeds reads
// back to the same board.
#pragma once

#include "board/boardfiles/BoardSetup.h"
#include "board/fileio/ChangeInProgress.h"
#include "board/fileio/IOFile.h"
#include "board/fileio/IOFormat.h"
#include "board/store/Comps.h"
#include "board/undo/UndoRedo.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pcb {

enum TFileFormat : uint8_t { ffBinary = 0, ffText = 1, ff430 = 2 };

using TPadTypeSet = std::bitset<PadTypeCount>;
using TLineTypeSet = std::bitset<LineTypeCount>;

// The values an absent optional value takes: the value last read for that field. Lines
// and arcs share the line type and layer; texts have their own line type and share the
// layer.
struct TReaderState {
    int32_t PadType = 0;
    int32_t LineType = 0;
    int32_t Layer = 0;
    int32_t TextLineType = 0;
    int32_t TextHeight = 0;
    int32_t TextOrientation = 0;
    int32_t TextX = 0, TextY = 0;
    int32_t ArcQuadrant = 0, ArcX = 0, ArcY = 0, ArcRadius = 0;
    int32_t LineEndX = 0, LineEndY = 0;
};

// The previous record's values of the write in progress, -1 when a record has to carry
// all of them (at the start of every subsection).
struct TWriterState {
    int32_t PadType = -1;
    int32_t LineType = -1;
    int32_t Layer = -1;
    int32_t TextLineType = -1;
    int32_t TextHeight = -1;
    int32_t TextOrientation = -1;
    int32_t ArcX = -1, ArcY = -1, ArcRadius = -1;
    uint8_t Subsection = kwUnknown; // the open one, kwUnknown for none
};

// What the board files ask of the levels above the store: the clean-up, the store's
// message, the view and the part list's windows and catalogue. The defaults serve a store
// without an editor. A board read into a TUndoList also cancels its pending operation,
// clears its undo log and requests a full redraw through that level's own hooks.
class TBoardFileHost {
public:
    virtual ~TBoardFileHost() = default;
    // Splits segments at junctions, removes duplicates, joins segments.
    virtual void Cleanup(TCompList& store);
    // Shows the store's status message once and resets the status.
    virtual void ReportStoreError(TCompList& store);
    // Before a part list is read: the libraries are refreshed and their catalogue built.
    virtual void BeginPartList() {}
    // The Setup section's view values arrived (zoom, cursor, marked window).
    virtual void ApplySetupView(const TBoardSetup& /*setup*/) {}
    // Before a board is written: the view's zoom, cursor, relative zero, marked window
    // and grid step go into its Setup. Without a view the values last read are written.
    virtual void TakeSetupView(const TCompList& /*store*/, TBoardSetup& /*setup*/) {}
    // A part of the part list that the board lacks: placed from the package catalogue,
    // false when no library has its package.
    virtual bool PlacePart(const std::string& /*name*/, const std::string& /*value*/,
                           const std::string& /*package*/) {
        return false;
    }
    // A line for one of the part list's report windows.
    virtual void ReportLine(const std::string& window, const std::string& line);
};

struct TRdWrElemState {
    TCompList* ReadTarget = nullptr;
    bool OldFormat = false;
    TPadTypeSet PadTypeSet;
    TLineTypeSet LineTypeSet;
    bool WithGaps = false;
    TReaderState Reader;
    TWriterState Writer;
    // The record of the component being read.
    TCompBuffer Builder;
    // Files menu: the form in which boards, groups and libraries are written.
    TFileFormat FileFormat = ffText;
    TBoardFileHost* Host = nullptr;
    // After an internal error, written after the version: the cursor mode, the exit code
    // and the high and low 16-bit halves of the error address.
    std::optional<std::array<int32_t, 4>> CrashValues;
    // The token writer of the write in progress.
    TTokenWriter* CurrentWriter = nullptr;
    // Set when a part list's read placed a part or changed one (its value, its mark);
    // cleared when TNetsBeforeRead keeps a board's nets.
    bool PartsChanged = false;

    void Reset() { *this = TRdWrElemState{}; }
};
extern TRdWrElemState RdWrElem;
TBoardFileHost& CurrentHost();

// The longest text and the largest text height that a board file holds.
constexpr std::size_t MaxFileText = 72;
constexpr int32_t MaxTextHeight = 1000;

// Report windows of the part-list read.
constexpr const char* PackageDiffWindow = "Differences in Packages and Values";
constexpr const char* MissingPackageWindow = "Packages not found in the library";

constexpr TKeywordSet KeywordBit(int keyword) {
    return TKeywordSet(1u << keyword);
}

// Pad-type words 0..511 as numbered in files.
int32_t PadTypeToFile(int32_t word);
int32_t PadTypeFromFile(int32_t number);
// The old 16-layer numbering.
int MapLayerIn(int layer);
int MapLayerOut(int layer);
// A layer number as the form being written has it.
int FileLayer(int layer);
// The 16 layers that the 4.30 form writes.
bool IsOldFormLayer(int layer);
// Kamenický (KEYBCS2) and Windows-1250 texts.
void KamenickyToWin1250(std::string& s);
// Bytes without a counterpart become '_'.
void Win1250ToKamenicky(std::string& s);

// For the types of a store: ReadTarget unless another is given.
// Kind 0 none; 1 all types with gaps; 2 used types with gaps; 3 unused, no gaps; 4 types of
// marked elements with gaps; 5 the others, no gaps.
void SelectDimensionTypes(int kind, const TElemList* store = nullptr);
void CollectUsedTypes(const TElemList& store, TPadTypeSet& pads, TLineTypeSet& lines);
void CollectMarkedTypes(const TElemList& store, TPadTypeSet& pads, TLineTypeSet& lines);
// The absent-value defaults from the editor's current settings.
void ResetReaderState();

// Section readers over CurrentReader into ReadTarget.
void ReadDimensions();
void ReadGridUnit(uint8_t& gridUnit);
void ReadLayout();
void ReadComponent();
void ReadComponents();
void ReadNetlist(bool strict);
void ReadSetupSection();
void ReadVersion();
// One part-list entry of a ".PNL" Components section.
void ReadPartEntry();
void ReadPartEntries();
// "(" then, while items follow, "(" F ")"; then ")".
void ReadRecordList(void (*item)());

// Shared by the section readers: one record of a Layout subsection (or of a component's
// body) after its "(", inserted into ReadTarget unless an error is pending; the handle,
// 0 for none.
int32_t ReadLayoutItem(uint8_t subsection);
// A component name token with its checks; false after an error.
bool ReadCompNameToken(std::string& name);
// The text fields after the string. Without coordinates (when they may be absent) the text
// takes the previous text's position and height 0. An inherited height is at least
// MinHeight, so the text can be written back.
int32_t ReadTextRest(const std::string& s, int32_t minHeight, bool positionOptional);
// The handle of the component named Name in Store, 0 when there is none.
int32_t FindComp(const TCompList& store, const std::string& name);

// Shared by the section writers.
uint8_t SubsectionOf(int type);
// Closes the open subsection and opens Kind's when they differ; a new subsection resets
// every previous value.
void SwitchSubsection(uint8_t kind);
void CloseSubsection();
void WriteElement(const TElem& e);
void WriteTextRecord(const TElem& text);
// The text as the form writes it: in the old code page for the 4.30 form.
std::string FileText(const TElem& text);

// Section writers over CurrentWriter; without All the layout and the components are the
// marked ones only.
void WriteBoardSetup(const TBoardSetup& setup);
void WriteDimensions();
void WriteLayout(const TCompList& store, bool all);
void WriteComponents(const TCompList& store, bool all);
void WriteNetlist(TCompList& store);

// Empty when the writer can write every value so that its reader takes it back; otherwise
// the message naming the first value that cannot be written.
std::string CheckWritable(const TCompList& store, bool all, bool withSetup);
std::string CheckSetupWritable(const TBoardSetup& setup);
std::string CheckDimensionsWritable();

// Whether Reader, open, holds a board's sections whole to its end: one at least, each a
// section keyword and a closed bracketed list. It reads tokens only, beside a read in
// progress, and shows nothing.
bool HoldsWholeSections(TTokenReader& reader);

// Bodies of the board-form documents, between the signature and the end. A board file
// without a section is refused as cut short.
bool ReadBoardBody(TCompList& target);
bool WriteBoardBody(TCompList& store);
bool ReadGroupBody(TCompList& target, TKeywordSet sections);
bool WriteGroupBody(TCompList& store);
bool ReadLibraryBody(TCompList& target, uint8_t& gridUnit);
bool ReadPartListBody(TCompList& board);

// "X.PCB" becomes "X-Err.PCB".
std::string ErrName(const std::string& name);

// The board-form documents. Store is the store they read into and write from: the board
// or the current editor's store for the board, groups and dimensions, a library store for
// libraries, the board for part lists.
class TBoardFile : public TIOFile {
public:
    TBoardFile();
    TCompList* Store = nullptr;
    bool Reading = false;

    void Reset() override;
    // Binary when the file starts with the board signature, else text.
    void OpenReader() override;
    // The file in its form holds a board's sections whole (HoldsWholeSections).
    bool ReadsWhole(const std::string& name) override;
    bool ReadBody() override;
    // By FileFormat. A document whose values its reader would not take back gets a writer
    // that refuses to open, after the message that names the value: the file that was
    // there and its backup stay as they were.
    void CreateWriter() override;
    bool WriteBody() override;
    bool Modified() override;

protected:
    explicit TBoardFile(const TDocumentSpec& spec);
    virtual std::string CheckBody();

private:
    // A reader of the file Name in its form, not yet open.
    std::unique_ptr<TTokenReader> BoardReader(const std::string& name) const;
};

class TGroupFile : public TBoardFile {
public:
    TGroupFile();
    // The sections a read lets in; Read File Sections chooses them.
    static constexpr TKeywordSet EverySection = 0x1F;
    TKeywordSet Sections = EverySection;
    void Reset() override;
    bool ReadBody() override;
    bool WriteBody() override;

protected:
    explicit TGroupFile(const TDocumentSpec& spec);
    std::string CheckBody() override;
};

class TDimensionsFile : public TGroupFile {
public:
    TDimensionsFile();
    void Reset() override;
};

class TLibraryFile : public TBoardFile {
public:
    TLibraryFile();
    uint8_t GridUnit = 0;
    void Reset() override;
    bool ReadBody() override;
};

class TNetlistFile : public TBoardFile {
public:
    TNetlistFile();
    bool ReadBody() override;
};

// A board's nets and BoardFile's changed flag before a part list is read into it. When no
// part list was read (an error stopped the read, the file was empty or could not be opened,
// the dialog was cancelled) PutBack restores them: no half netlist is left, and the board
// counts as changed only when the read changed its parts. A close waits until it is gone.
class TNetsBeforeRead {
public:
    explicit TNetsBeforeRead(TCompList& board);
    void PutBack();

private:
    TChangeInProgress change_;
    TCompList& board_;
    TCompList::TNetLinks links_;
    bool modified_;
};

extern TBoardFile BoardFile;
extern TGroupFile GroupFile;
extern TLibraryFile LibraryFile;
extern TNetlistFile NetlistFile;
extern TDimensionsFile DimensionsFile;

} // namespace pcb
