/*
 * Runs the life of a document file: a dialog picks the name, a reader or writer is built for it,
 * the document's own body runs between open and close, and file errors go to the error panel. Open
 * leads through AskSave and ReadNamed to ReadFile; SaveAs leads through the dialog and the
 * overwrite question to Write. Reader and writer are built from the member Name, so it is set
 * before they are created, and ReadNamed and SaveAs put the old one back when the step does not
 * come about. The dialogs for callers without a document share the same helpers.
 */
#include "board/fileio/IOFile.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/ChangeInProgress.h"
#include "board/fileio/DialogRunner.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "board/fileio/Parser.h"
#include "board/fileio/ProgramVariant.h"
#include "board/fileio/QuestionPanel.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {

namespace {

// The 36 visible characters, CR, LF and Ctrl-Z make 39 bytes. The count must follow any change of
// the text: a smaller one cuts the signature, and 40 would take in the terminating zero.
constexpr std::string_view ConfigSignature{"Layout Configuration (Ver. 4.40 P98)\r\n\x1A", 39};

constexpr std::string_view BoardOpenFilter =
    "PCB Files (*.PCB)|*.PCB|Backup Files (*.PC$)|*.PC$|Error Files (*.Err)|*.Err|"
    "Any Files (*.*)|*.*";
constexpr std::string_view BoardSaveFilter = "PCB Files (*.PCB)|*.PCB|Any Files (*.*)|*.*";
constexpr std::string_view CfgFilter = "Configuration Files (*.Cfg)|*.Cfg|Any Files (*.*)|*.*";

// Links are followed, so a dangling link counts as no file, and so does a folder or any name that
// stat cannot reach.
bool FileExists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string WithoutDot(const std::string& ext) {
    return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
}

// The name is expanded first because a bare name such as "a.PCB" has no folder part of its own;
// expanded, it yields the current folder with its trailing '/'.
std::string FolderOf(const std::string& name) {
    std::string dir, file;
    SplitPath(ExpandPath(name), dir, file);
    return dir;
}

std::string NamePart(const std::string& path) {
    std::string dir, file;
    SplitPath(path, dir, file);
    return file;
}

bool SameTextCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts keep bytes above 0x7F, such as those of UTF-8 names, from reaching tolower as
    // negative values, for which its behavior is undefined.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The extension of a name part from its last dot, empty when it has none.
std::string_view ExtensionOf(std::string_view name) {
    // The result keeps its dot, so "a.b.PCB" gives ".PCB". It is a view into the caller's text,
    // which must outlive it.
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

// The name a dialog chose, absolute and otherwise as it was; the default extension joins
// only a name without one that names no file as it stands.
std::string TakeDialogName(const std::string& chosen, const std::string& defaultExt) {
    std::string name;
    NormalizeDialogName(chosen, name);
    // With the default ".PCB", a chosen "amp" becomes "amp.PCB" unless a file "amp" exists, which
    // is then taken as it stands. A default extension holding '*' is a pattern and is never
    // appended.
    if (defaultExt.find('*') == std::string::npos && !FileExists(name)) {
        std::string ext =
            defaultExt.empty() || defaultExt[0] == '.' ? defaultExt : "." + defaultExt;
        AddDefaultExt(name, ext);
    }
    return name;
}

// True only with at least one name in files, so callers may use files.front() without a test of
// their own.
bool RunDialog(const TFileDialogRequest& request, std::vector<std::string>& files) {
    files.clear();
    return CurrentDialogRunner().RunFileDialog(request, files) && !files.empty();
}

TFileDialogRequest DialogOn(TFileDialogKind kind, const std::string& title, uint16_t help,
                            const std::string& filter, const std::string& name,
                            const std::string& defaultExt) {
    TFileDialogRequest r;
    r.Kind = kind;
    r.Title = title;
    r.HelpContext = help;
    r.Filter = filter;
    // The entry that fits the proposed name is preselected; TIOFile::Open and SaveAsDialog replace
    // it by the first entry.
    r.FilterIndex = FilterIndexOf(name, filter);
    r.FileName = name;
    r.InitialDir = FolderOf(name);
    r.DefaultExt = WithoutDot(defaultExt);
    return r;
}

std::string Shortened(const std::string& name, std::size_t maxLen) {
    std::string s;
    ShortPath(name, maxLen, s);
    return s;
}

// The messages of a failed read of an existing file end by naming a complete copy of it,
// the one an interrupted save left or the backup, which the user may take instead.
class TCopyNoteScope : public TCopyNote {
public:
    // Makes this note the current one for as long as the scope lives, so messages shown while the
    // body runs can add it too. The destructor puts the outer note back, which needs scopes to end
    // in the reverse order of their start.
    TCopyNoteScope(TIOFile& doc, bool exists)
        : doc_(doc), name_(doc.Name), exists_(exists), outer_(ParserState.CopyNote) {
        ParserState.CopyNote = this;
    }
    ~TCopyNoteScope() { ParserState.CopyNote = outer_; }
    TCopyNoteScope(const TCopyNoteScope&) = delete;
    TCopyNoteScope& operator=(const TCopyNoteScope&) = delete;

    // The search for a copy runs when a message first asks for the text, so a read without errors
    // never pays for it. Candidates are judged by the document's virtual ReadsWhole, and a file
    // that did not exist gets no note.
    std::string Text() override {
        if (exists_ && !looked_) {
            const std::string copy = CompleteCopyOf(
                name_, doc_.BackupExt, [this](const std::string& c) { return doc_.ReadsWhole(c); });
            if (!copy.empty())
                text_ = "\r\n Complete copy of the previous version: " + PathText(copy);
        }
        // Set even when nothing was found, so further messages of the same read do not search
        // again.
        looked_ = true;
        return text_;
    }

private:
    TIOFile& doc_;
    const std::string name_; // the body may rename the document
    const bool exists_;
    TCopyNote* const outer_; // a read inside another, such as a part list's libraries
    bool looked_ = false;
    std::string text_;
};

// A body that returned false without an error in the file itself adds no message here. The file
// object must still exist, since the text comes from it.
void ShowFileError(const TBinFile& file, TCopyNote* note) {
    if (!file.Failed()) return;
    std::string text;
    file.ErrorText(text);
    if (note) text += note->Text();
    CurrentErrorPanel().ShowError(text, 0);
}

bool AskOverwrite(const std::string& name) {
    return CurrentQuestionPanel().AskYesNo(
        " File already exists: ", " Overwrite file " + Shortened(name, 54) + "? ", 144);
}

} // namespace

// The entries stand in the order of TDocumentKind, which indexes them: dkWindowText is 8 and takes
// the "Window.txt" entry. A kind added in the middle needs its entry at the same place. Being
// constant-initialized, the table is ready before any global document is constructed from it.
constexpr std::array<TDocumentSpec, DocumentKindCount> DocumentSpecs = {{
    {"NewBoard.PCB", ".PCB", ".PC$", BoardOpenFilter, BoardSaveFilter, BoardSignature, 2048, true},
    {"NewBoard.PCB", ".PCB", ".PC$", BoardOpenFilter, BoardSaveFilter, BoardSignature, 2048, true},
    {".PCB", ".PCB", "", "PCB Files (*.PCB)|*.PCB|Any Files (*.*)|*.*", "", BoardSignature, 2048,
     true},
    {".PNL", ".PNL", "", "Netlist Files (*.PNL)|*.PNL|Any Files (*.*)|*.*", "", BoardSignature,
     2048, true},
    {"NewBoard.PCB", ".PCB", ".PC$", BoardOpenFilter, BoardSaveFilter, BoardSignature, 2048, true},
    {"Layout.Cnf", ".Cnf", ".Cn$",
     "Layout Configuration File (*.Cnf)|*.Cnf|Backup File (*.Cn$)|*.Cn$|Any File (*.*)|*.*",
     "Layout Configuration File (*.Cnf)|*.Cnf|Any File (*.*)|*.*", ConfigSignature, 1024, true},
    {"Layout.Mac", ".Mac", ".Ma$",
     "Macro Files (*.Mac)|*.Mac|Backup Files (*.Ma$)|*.Ma$|Any Files (*.*)|*.*",
     "Macro Files (*.Mac)|*.Mac|Any Files (*.*)|*.*", "", 2048, true},
    {"NewBoard.Csv", ".Csv", ".Cs$", "", "Roster File (*.Csv)|*.Csv|Any File (*.*)|*.*", "", 2048,
     true},
    {"Window.txt", ".txt", "", "", "Text Files (*.txt)|*.txt|Any Files (*.*)|*.*", "", 1024, false},
    {"WPrinter.Cfg", ".Cfg", ".Cf$", CfgFilter, CfgFilter, "", 2048, true},
    {"Plotix.Cfg", ".Cfg", ".Cf$", CfgFilter, CfgFilter, "", 2048, true},
    {"Holetape.Cfg", ".Cfg", ".Cf$", CfgFilter, CfgFilter, "", 2048, true},
}};

TIOFileState IOFileState;
const TModuleReset IOFileStateReset{IOFileState};

// Only the base Reset runs here, because the derived part does not exist yet; fields of a derived
// document start from their own initializers. The entry is kept by reference for later resets and
// must outlive the document.
TIOFile::TIOFile(const TDocumentSpec& spec) : spec_(spec) {
    TIOFile::Reset();
}

TIOFile::~TIOFile() = default;

void TIOFile::Reset() {
    Name = spec_.Name;
    DefaultExt = spec_.DefaultExt;
    BackupExt = spec_.BackupExt;
    OpenFilter = spec_.OpenFilter;
    SaveFilter = spec_.SaveFilter;
    Signature = spec_.Signature;
    BufSize = spec_.BufSize;
    Reader.reset();
    Writer.reset();
    Backup = spec_.Backup;
    ModifiedFlag = false;
}

void TIOFile::OpenReader() {
    if (BufSize > 0)
        Reader = std::make_unique<TBufReader>(Name, BufSize, Signature);
    else
        Reader = std::make_unique<TFileReader>(Name, Signature);
}

bool TIOFile::ReadBody() {
    return true;
}

// Name already holds the chosen name when the questions are asked, so the old one is kept aside
// and comes back on a cancelled dialog or a refused overwrite; ok is then false.
void TIOFile::SaveAs(bool& ok) {
    const std::string oldName = Name;
    // The same file by device and inode needs no question, whatever its name's spelling;
    // another file asks even when the names differ only in case.
    if (SaveAsDialog() && (SameFile(Name, oldName) || ConfirmOverwrite())) {
        Write(ok);
        return;
    }
    Name = oldName;
    ok = false;
}

void TIOFile::CreateWriter() {
    if (BufSize > 0)
        Writer = std::make_unique<TBufWriter>(Name, BufSize, Signature);
    else
        Writer = std::make_unique<TFileWriter>(Name, Signature);
}

bool TIOFile::WriteBody() {
    return true;
}

void TIOFile::AfterWrite() {}

bool TIOFile::ConfirmOverwrite() {
    return !FileExists(Name) || AskOverwrite(Name);
}

bool TIOFile::Modified() {
    return ModifiedFlag;
}

// A save that did not end leaves a zero byte first; a copy shorter than the signature
// and one byte, or with another signature, is no copy of the document.
bool TIOFile::ReadsWhole(const std::string& name) {
    TFileReader copy(name, "");
    // One byte more than the signature is asked for: with a signature of 39 bytes, 40 must arrive,
    // so a file that holds the signature alone is refused.
    std::string start(Signature.size() + 1, '\0');
    std::size_t got = 0;
    const bool whole = copy.Open() && copy.ReadCount(start.data(), start.size(), got) &&
                       got == start.size() && start.starts_with(Signature) && start[0] != '\0';
    copy.Close();
    return whole;
}

void TIOFile::Read(bool& ok, bool& isNew) {
    ReadFile(ok, isNew);
}

// True when the body ran or the document is new: the document then is what was read.
bool TIOFile::ReadFile(bool& ok, bool& isNew) {
    // A close during the read's messages waits until the read has ended.
    const TChangeInProgress reading;
    OpenReader();
    TQuestionPanel& panel = CurrentQuestionPanel();
    panel.ShowBusy("Reading file " + Shortened(Name, 50) + " . . . ");
    bool reached = true;
    // A missing file that may not be new still goes through Open, so that its failure is reported
    // like any other. The note is told whether the file existed.
    if (Reader->Exists() || !isNew) {
        isNew = false;
        TCopyNoteScope note(*this, Reader->Exists());
        if (Reader->Open()) {
            ok = ReadBody();
            // Close comes first in the expression so that it runs even after a failed body; either
            // failure makes ok false.
            ok = Reader->Close() && ok;
        } else {
            ok = false;
            reached = false;
        }
        ShowFileError(*Reader, &note);
    } else {
        ok = true;
    }
    // The document in memory is untouched when the file could not be opened.
    if (reached) ModifiedFlag = false;
    panel.EndBusy();
    // The reader goes only now because ShowFileError takes its text from it.
    Reader.reset();
    return reached;
}

void TIOFile::ReadNamed(const std::string& newName, bool& ok, bool& isNew) {
    const std::string oldName = Name;
    Name = newName;
    // Once the body has run, even with errors, the new name stays, because the document in memory
    // then comes from that file.
    if (!ReadFile(ok, isNew)) Name = oldName;
}

// For a bare "Layout.Cnf" the current folder comes first, then the program's folder or the user's.
// A file that is found ends the search even when its read fails, and a name with a '/' is tried
// only where it points.
bool TIOFile::ReadWithFallback(bool& isNew) {
    bool ok = false;
    isNew = true;
    Read(ok, isNew);
    if (!isNew || Name.find('/') != std::string::npos) return ok;
    const std::string base = Name;
    std::string programDir;
    ProgramDir(programDir);
    Name = programDir + base;
    const std::string userDir = UserConfigFolder();
    const bool written = !SaveFilter.empty();
    // This way is for documents that can be saved, when a user folder is known and the program's
    // folder refuses writing.
    if (written && !userDir.empty() && access(programDir.c_str(), W_OK) != 0) {
        // The user's copy is the one saved last; the program's copy only seeds it.
        const std::string userName = userDir + base;
        if (FileExists(userName)) Name = userName;
        isNew = true;
        Read(ok, isNew);
        std::error_code ec;
        std::filesystem::create_directories(userDir, ec);
        // Set only after the read, which may have taken the program's copy as its source. From
        // here on a Write goes to the user's folder, created just above; an error in creating it
        // stays in ec and does not spoil the read.
        Name = userName;
        return ok;
    }
    isNew = true;
    Read(ok, isNew);
    return ok;
}

void TIOFile::Open(bool& ok, bool& isNew) {
    ok = false;
    if (!AskSave()) return;
    TFileDialogRequest r = DialogOn(TFileDialogKind::Open, "Open", 0, OpenFilter, Name, DefaultExt);
    r.FilterIndex = 1;
    // A caller that enters with isNew true lets the user give the name of a file that does not
    // exist yet. When the dialog is cancelled, ok is false and isNew keeps its value.
    r.MustExist = !isNew;
    std::vector<std::string> files;
    if (!RunDialog(r, files)) return;
    ReadNamed(TakeDialogName(files.front(), DefaultExt), ok, isNew);
}

bool TIOFile::SaveAsDialog() {
    TFileDialogRequest r =
        DialogOn(TFileDialogKind::Save, "Save As", 0, SaveFilter, Name, DefaultExt);
    r.FilterIndex = 1;
    std::vector<std::string> files;
    if (!RunDialog(r, files)) return false;
    Name = TakeDialogName(files.front(), DefaultExt);
    return true;
}

// Unlike SaveAs, this asks even when the chosen file is the one the document already names, and it
// keeps the chosen name after a refusal.
void TIOFile::WriteAs(bool& ok) {
    ok = false;
    if (SaveAsDialog() && ConfirmOverwrite()) Write(ok);
}

void TIOFile::Write(bool& ok) {
    ok = false;
    // Every save in the viewer ends with ok false, but the message appears only the first time.
    if (ViewerProgram()) {
        if (!IOFileState.ViewerNoticeShown)
            CurrentErrorPanel().ShowError("The viewer does not save files", 0);
        IOFileState.ViewerNoticeShown = true;
        return;
    }
    CreateWriter();
    TQuestionPanel& panel = CurrentQuestionPanel();
    panel.ShowBusy("Writing file " + Shortened(Name, 50) + " . . . ");
    // A backup needs its own extension; documents that are only read have none.
    if (Backup && !BackupExt.empty()) Writer->Backup(BackupExt);
    if (Writer->Open()) {
        ok = WriteBody();
        // As in ReadFile, Close runs whatever the body returned, and a save counts only when both
        // succeed. A failed Open leaves ok at the false set on entry.
        ok = Writer->Close() && ok;
    }
    if (ok) {
        ModifiedFlag = false;
        // The hook runs while Writer still exists and after the document counts as unmodified.
        AfterWrite();
    } else {
        ShowFileError(*Writer, nullptr);
    }
    panel.EndBusy();
    Writer.reset();
    IOFileState.LastWrittenName = Name;
}

bool TIOFile::AskSave() {
    if (!Modified()) return true;
    switch (CurrentQuestionPanel().AskYesNoCancel(
        " File has been changed: ", " Save " + Shortened(Name, 54) + "? ", 143)) {
    case ansNo: ModifiedFlag = false; return true;
    // A save that fails returns false, so the caller stops and the unsaved changes are not
    // replaced.
    case ansYes: {
        bool ok = false;
        Write(ok);
        return ok;
    }
    default: return false;
    }
}

// An XDG_CONFIG_HOME that is unset, empty or relative is passed over for HOME: "/home/u" gives
// "/home/u/.config/pcb-layout/". The trailing '/' lets callers append a bare file name.
std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/pcb-layout/";
}

TWindowFile::TWindowFile() : TIOFile(DocumentSpecs[dkWindowText]) {}

TWindowFile WindowFile;
const TModuleReset WindowFileReset{WindowFile};

void TWindowFile::Reset() {
    TIOFile::Reset();
    Append = false;
    Lines.clear();
}

// Goes through WriteAs so that ConfirmOverwrite is asked for the same file too; that question is
// what sets Append.
void TWindowFile::SaveAs(bool& ok) {
    WriteAs(ok);
}

void TWindowFile::CreateWriter() {
    auto writer = std::make_unique<TAppendWriter>(Name, BufSize, Signature);
    // Handed over before Write opens the writer; the answer comes from ConfirmOverwrite, which ran
    // earlier.
    writer->Append = Append;
    Writer = std::move(writer);
}

bool TWindowFile::WriteBody() {
    for (const std::string& line : Lines) {
        Writer->Write(line.data(), line.size());
        Writer->Write("\r\n", 2);
    }
    return Writer->Write("\r\n", 2);
}

bool TWindowFile::ConfirmOverwrite() {
    // Cleared first, so that a Yes given for an earlier file does not carry over to one that is
    // new or to be overwritten.
    Append = false;
    if (!FileExists(Name)) return true;
    switch (CurrentQuestionPanel().AskYesNoCancel(
        " File already exists: ", " Append to file " + Shortened(Name, 54) + "? ", 145)) {
    case ansYes: Append = true; return true;
    case ansNo: return true;
    default: return false;
    }
}

void OpenFileDialog(const std::string& title, uint16_t helpContext, const std::string& filter,
                    bool& ok, std::string& name, const std::string& defaultExt) {
    TFileDialogRequest r =
        DialogOn(TFileDialogKind::Open, title, helpContext, filter, name, defaultExt);
    r.MustExist = true;
    // A driver library is looked for by its name alone.
    if (SameTextCaseBlind(r.DefaultExt, "DLL") || SameTextCaseBlind(r.DefaultExt, "so"))
        r.FileName = NamePart(name);
    std::vector<std::string> files;
    ok = RunDialog(r, files);
    if (ok) name = TakeDialogName(files.front(), defaultExt);
}

void OpenFilesDialog(const std::string& title, uint16_t helpContext, const std::string& filter,
                     bool& ok, std::string& name, const std::string& defaultExt) {
    TFileDialogRequest r =
        DialogOn(TFileDialogKind::Open, title, helpContext, filter, name, defaultExt);
    r.MustExist = true;
    r.MultiSelect = true;
    std::vector<std::string> files;
    ok = RunDialog(r, files);
    // The previous selection is dropped even when the dialog is cancelled, so the list never holds
    // files of an earlier call.
    IOFileState.OpenFiles.clear();
    if (!ok) return;
    for (const std::string& file : files)
        IOFileState.OpenFiles.push_back(TakeDialogName(file, defaultExt));
    name = IOFileState.OpenFiles.front();
}

void FreeOpenFilesDialog() {
    IOFileState.OpenFiles.clear();
}

// If the user types "amp" and the default is ".PCB", the dialog looked for "amp" while "amp.PCB"
// would be replaced, so a second question is asked when that file exists. If both names are equal,
// the dialog's own prompt was enough. Without acceptance name stays unchanged.
void SaveFileDialog(const std::string& title, uint16_t helpContext, const std::string& filter,
                    bool& ok, std::string& name, const std::string& defaultExt) {
    TFileDialogRequest r =
        DialogOn(TFileDialogKind::Save, title, helpContext, filter, name, defaultExt);
    r.OverwritePrompt = true;
    std::vector<std::string> files;
    ok = RunDialog(r, files);
    if (!ok) return;
    std::string chosen, taken = TakeDialogName(files.front(), defaultExt);
    NormalizeDialogName(files.front(), chosen);
    // The dialog asked about the name it gave, not about the file its extension names.
    ok = taken == chosen || !FileExists(taken) || AskOverwrite(taken);
    if (ok) name = taken;
}

// Walks the description and pattern pairs. In the board's open filter "x.Err" gives 3, and an
// empty name gives 4, since ".*" is also the extension of "*.*". A name without an extension
// matches nothing and gives 1.
int FilterIndexOf(const std::string& name, const std::string& filter) {
    const std::string file = name.empty() ? ".*" : NamePart(name);
    const std::string_view ext = ExtensionOf(file);
    std::string_view rest = filter;
    for (int index = 1;; ++index) {
        std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1); // the description
        bar = rest.find('|');
        // The last pattern has no '|' after it; substr then takes the whole rest, and the loop
        // ends after the comparison.
        const std::string_view pattern = rest.substr(0, bar);
        if (!ext.empty() && SameTextCaseBlind(ExtensionOf(pattern), ext)) return index;
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return 1;
}

void NormalizeDialogName(const std::string& in, std::string& out) {
    out = ExpandPath(in);
}

} // namespace pcb
