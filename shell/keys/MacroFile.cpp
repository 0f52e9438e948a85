/*
 * Reads and writes the macro table as keyword tokens and queues the two automatic macros. Reading
 * passes each entry through the recorder of TMacroSystem (StartRecording, RecordKey for each key,
 * StopRecording), so a file meets the same limits as macros recorded by hand. The source folder is
 * judged once per file and noted in MacroFileState, which decides whether STARTUP or EDITCOMP
 * needs the user's consent. ReadBody and WriteBody need MacroSystem to be set.
 */
#include "shell/keys/MacroFile.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "board/fileio/Parser.h"
#include "shell/keys/MacroLow.h"

#include <sys/stat.h>

namespace pcb {

TMacroFile MacroFile;
const TModuleReset MacroFileReset{MacroFile};
TMacroFileState MacroFileState;
const TModuleReset MacroFileStateReset{MacroFileState};

namespace {

std::string FolderOf(const std::string& name) {
    std::string dir, file;
    SplitPath(ExpandPath(name), dir, file);
    return dir;
}

// A folder of that name does not count, just a regular file.
bool FileExists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A key-name token and its key; InvalidKey after an error, which is reported.
TKeyCode ReadMacroKey(std::string& text) {
    ReadKeyName(text, TokenLineLimit);
    if (ParseFailed) return InvalidKey;
    // The key '>' is written "<>>", and the name ends at its first '>'.
    if (text.empty() && NextCharIs('>')) {
        CurrentReader->NextToken();
        text = ">";
    }
    const TKeyCode key = TextToKey(text);
    if (key == InvalidKey) ParseError("Undefined key <" + text + ">");
    return key;
}

void ReadEntry(TMacroSystem& macros, bool trusted) {
    std::string text;
    const TKeyCode key = ReadMacroKey(text);
    if (ParseFailed) return;
    // Checked before anything is recorded: the table keeps the key's macro, and the
    // built-in Alt+letter macros survive.
    if (!macros.IsUserKey(key)) {
        ParseError("Key <" + text + "> cannot be redefined");
        return;
    }
    std::string name;
    ReadString(MacroNameLength, name, MacroNameLength);
    // The list has to be consumed even when the key keeps its macro, or the next entry would start
    // in the middle of it.
    if (!MacroFile.OverwriteDefined && macros.HasMacro(key)) {
        SkipList();
        return;
    }
    ExpectOpen();
    macros.StartRecording(key, name);
    while (MoreItems()) {
        if (!NextCharIs('<')) {
            // An item that does not begin with '<' must be the kwShow keyword; its list is skipped
            // and adds no key.
            ReadKeyword(1u << kwShow);
            SkipList();
            continue;
        }
        const TKeyCode k = ReadMacroKey(text);
        std::string message;
        if (!ParseFailed && !macros.RecordKey(k, message)) ParseError(message);
    }
    macros.StopRecording();
    if (ParseFailed) {
        // StartRecording already cleared the old macro, so after an error the key is left with
        // none rather than with half a list.
        macros.DeleteMacroKey(key);
        return;
    }
    MarkAutomaticMacroSource(key, trusted);
    ExpectClose();
}

// Automatic macros from outside the trusted folders ask once per run.
bool MayRun(bool untrusted) {
    TMacroFileState& s = MacroFileState;
    if (!untrusted) return true;
    // Without AskRunUntrusted the answer is stored as No, so a function set later is not asked
    // until the state is reset.
    if (s.TrustAnswer == 0) s.TrustAnswer = s.AskRunUntrusted && s.AskRunUntrusted() ? 2 : 1;
    return s.TrustAnswer == 2;
}

void PushAutomaticMacro(TKeyCode key, bool untrusted, bool flush) {
    TMacroSystem* macros = MacroSystem;
    // HasMacro is tested before MayRun, so that no question appears for a macro that is not there.
    // What gets pushed is the macro's key; ReadKey then finds its macro and plays it.
    if (!macros || !macros->HasMacro(key) || !MayRun(untrusted)) return;
    if (flush) macros->FlushKeys();
    macros->PushKey(key);
}

} // namespace

TMacroFile::TMacroFile() : TIOFile(DocumentSpecs[dkMacros]) {}

void TMacroFile::Reset() {
    TIOFile::Reset();
    KeepTable = true;
    OverwriteDefined = true;
}

void TMacroFile::OpenReader() {
    auto reader = std::make_unique<TTokenReader>(Name, BufSize, Signature);
    // The parser works on CurrentReader, a plain pointer; Reader owns the object, which stays
    // where it is when the unique_ptr moves.
    CurrentReader = reader.get();
    Reader = std::move(reader);
}

bool TMacroFile::ReadBody() {
    TMacroSystem& macros = *MacroSystem;
    macros.StopRecording();
    if (!KeepTable) macros.SetDefaultMacros();
    ParseFailed = false;
    ReadFailed = false;
    const bool trusted = TrustedMacroFolder(FolderOf(Name));
    while (!AtFileEnd()) {
        ReadKeyword(1u << kwMacros);
        if (ExpectOpen())
            while (MoreItems())
                ReadEntry(macros, trusted);
        ExpectClose();
    }
    return !ReadFailed;
}

void TMacroFile::CreateWriter() {
    Writer = std::make_unique<TTokenWriter>(Name, BufSize);
}

bool TMacroFile::WriteBody() {
    auto& w = static_cast<TTokenWriter&>(*Writer);
    if (w.Failed()) return false;
    const TMacroSystem& macros = *MacroSystem;
    BeginSection(w, kwMacros);
    // Slots below BuiltInMacroCount are not written; SetDefaultMacros fills the built-in macros
    // from code.
    for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot) {
        const TMacroRec& rec = macros.Slot(slot);
        if (rec.Keys.empty()) continue;
        w.Token(KeyToText(rec.Key));
        w.String(rec.Name);
        BeginSection(w, kwUnknown);
        for (std::size_t i = 0; i < rec.Keys.size(); ++i) {
            // With 6 keys per line, a break comes before the keys at index 6, 12 and so on.
            if (i > 0 && i % MacroKeysPerLine == 0) w.NewLine();
            w.Token(KeyToText(rec.Keys[i]));
        }
        EndSection(w);
    }
    EndSection(w);
    return !w.Failed();
}

bool TrustedMacroFolder(const std::string& folder) {
    std::string programDir;
    ProgramDir(programDir);
    const std::string userDir = UserConfigFolder();
    return SameFile(folder, programDir) || (!userDir.empty() && SameFile(folder, userDir));
}

void MarkAutomaticMacroSource(TKeyCode key, bool trusted) {
    if (key == StartupKey) MacroFileState.StartupUntrusted = !trusted;
    if (key == EditCompKey) MacroFileState.EditCompUntrusted = !trusted;
}

void LoadMacrosAtStart() {
    bool isNew = true;
    bool ok = MacroFile.ReadWithFallback(isNew);
    // Not found, and the program's folder would hold it: the user's own folder, where a
    // save goes when the program's folder is closed to writing, is looked in last.
    std::string dir, base, programDir;
    SplitPath(MacroFile.Name, dir, base);
    ProgramDir(programDir);
    const std::string userName = UserConfigFolder() + base;
    // userName equals base when there is no user folder; without that test the file would be
    // looked up in the current directory.
    if (isNew && SameFile(dir, programDir) && userName != base && FileExists(userName)) {
        isNew = false;
        MacroFile.ReadNamed(userName, ok, isNew);
    }
    if (!ok) MacroSystem->SetDefaultMacros();
}

bool SaveMacrosIfChanged() {
    return MacroFile.AskSave();
}

void PushStartupMacro() {
    PushAutomaticMacro(StartupKey, MacroFileState.StartupUntrusted, true);
}

void PushEditCompMacro() {
    PushAutomaticMacro(EditCompKey, MacroFileState.EditCompUntrusted, false);
}

} // namespace pcb
