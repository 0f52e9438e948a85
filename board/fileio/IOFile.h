// Document files: every document the user opens or saves is one long-lived TIOFile that
// knows its name, extensions, dialog filters, signature and buffer size and whether it has
// unsaved changes. It runs the open and save dialogs, asks before overwriting or dropping
// changes, keeps a backup of the previous file and shows file errors once. What lies
// between header and end is the virtual ReadBody/WriteBody of each document kind.
#pragma once

#include "board/fileio/BinFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pcb {

// The fixed data of one document kind.
struct TDocumentSpec {
    std::string_view Name; // default name
    std::string_view DefaultExt;
    std::string_view BackupExt; // empty for documents that are only read
    std::string_view OpenFilter;
    std::string_view SaveFilter;
    std::string_view Signature;
    uint16_t BufSize; // 0: unbuffered reader and writer
    bool Backup;
};

enum TDocumentKind : uint8_t {
    dkBoard,
    dkGroup,
    dkLibrary,
    dkNetlist,
    dkDimensions,
    dkConfig,
    dkMacros,
    dkRoster,
    dkWindowText,
    dkPrinterConfig,
    dkArtworkConfig,
    dkDrillConfig,
};
constexpr int DocumentKindCount = 12;

// Each kind's owner derives its document type from TIOFile and builds its one instance
// from its entry: BoardFile, GroupFile, LibraryFile, NetlistFile and DimensionsFile with
// the board formats, ConfigFile with the configuration, the macro file with the macros,
// the part-list export, WindowFile below, and the printer, artwork and drill
// configurations with their equipment.
extern const std::array<TDocumentSpec, DocumentKindCount> DocumentSpecs;

class TIOFile {
public:
    explicit TIOFile(const TDocumentSpec& spec);
    virtual ~TIOFile();
    TIOFile(const TIOFile&) = delete;
    TIOFile& operator=(const TIOFile&) = delete;

    std::string Name;
    std::string DefaultExt;
    std::string BackupExt;
    std::string OpenFilter;
    std::string SaveFilter;
    std::string Signature;
    uint16_t BufSize = 0;
    // Exist only inside one Read or Write.
    std::unique_ptr<TFileReader> Reader;
    std::unique_ptr<TFileWriter> Writer;
    bool Backup = true;
    // Set by the document's owner when its contents change; Modified() is what counts.
    bool ModifiedFlag = false;

    // The document as built from its kind's data: unmodified, no reader or writer open.
    // A document with fields of its own restores them too.
    virtual void Reset();
    // A TBufReader with BufSize when it is not 0, else a TFileReader, on Name and Signature.
    virtual void OpenReader();
    virtual bool ReadBody();
    virtual void SaveAs(bool& ok);
    // A TBufWriter with BufSize when it is not 0, else a TFileWriter, on Name and Signature.
    virtual void CreateWriter();
    virtual bool WriteBody();
    virtual void AfterWrite();
    // True when no file of the name exists, else the overwrite question.
    virtual bool ConfirmOverwrite();
    virtual bool Modified();
    // Whether the file Name reads as a whole document of this kind, for a read that fails
    // to name it as a complete copy: it starts with the signature and holds more, and does
    // not start with a zero byte. It reads beside a read in progress and shows nothing.
    virtual bool ReadsWhole(const std::string& name);

    // On entry IsNew means that a missing file is a new document; on return that the file
    // did not exist. A read that fails before its body runs leaves Modified as it was.
    void Read(bool& ok, bool& isNew);
    // Read of Name, which becomes NewName; when the read fails before its body runs, the
    // previous name comes back, so a later save cannot write over the file that failed.
    void ReadNamed(const std::string& newName, bool& ok, bool& isNew);
    // Read as a new document from the current folder, else from the program's folder, and
    // for a written document also from the user's configuration folder, where it is then
    // written when the program's folder is not writable.
    bool ReadWithFallback(bool& isNew);
    // AskSave, the Open dialog, then the read of the chosen name.
    void Open(bool& ok, bool& isNew);
    // The Save As dialog on Name; on acceptance Name is the chosen name.
    bool SaveAsDialog();
    // SaveAsDialog, ConfirmOverwrite, Write.
    void WriteAs(bool& ok);
    void Write(bool& ok);
    // Whether the caller may go on: asks to save a modified document.
    bool AskSave();

private:
    bool ReadFile(bool& ok, bool& isNew);

    const TDocumentSpec& spec_;
};

// The text file of a menu window; an existing file may be appended to.
class TWindowFile : public TIOFile {
public:
    TWindowFile();

    bool Append = false;
    // What WriteBody writes, each line ended by CR LF and one more CR LF at the end.
    std::vector<std::string> Lines;

    void Reset() override;
    void SaveAs(bool& ok) override;
    void CreateWriter() override;
    bool WriteBody() override;
    // Yes appends, No overwrites, Cancel writes nothing.
    bool ConfirmOverwrite() override;
};

extern TWindowFile WindowFile;

// The user's own folder of written documents ("pcb-layout/" in the XDG configuration
// folder, with its trailing '/'); empty when neither XDG_CONFIG_HOME nor HOME is absolute.
std::string UserConfigFolder();

// File dialogs for callers without a document. On acceptance Name is the chosen file.
void OpenFileDialog(const std::string& title, uint16_t helpContext, const std::string& filter,
                    bool& ok, std::string& name, const std::string& defaultExt);
// Multiple selection; the chosen files stay in IOFileState.OpenFiles for the caller to walk
// until FreeOpenFilesDialog.
void OpenFilesDialog(const std::string& title, uint16_t helpContext, const std::string& filter,
                     bool& ok, std::string& name, const std::string& defaultExt);
void FreeOpenFilesDialog();
// The dialog itself asks before a chosen file is replaced.
void SaveFileDialog(const std::string& title, uint16_t helpContext, const std::string& filter,
                    bool& ok, std::string& name, const std::string& defaultExt);

// The 1-based entry of Filter whose pattern's extension is Name's (case-blind; an empty
// name counts as ".*"); 1 when none matches.
int FilterIndexOf(const std::string& name, const std::string& filter);
// The absolute form of a name a dialog gave; the name itself is kept as chosen.
void NormalizeDialogName(const std::string& in, std::string& out);

struct TIOFileState {
    // The name of the last document written; the text viewer proposes it.
    std::string LastWrittenName;
    std::vector<std::string> OpenFiles;
    // The viewer says once that it writes no files.
    bool ViewerNoticeShown = false;

    void Reset() { *this = TIOFileState{}; }
};

extern TIOFileState IOFileState;

} // namespace pcb
