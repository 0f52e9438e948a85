/*
 * Carries out the commands of the macro menu and builds the menu that offers them. The commands
 * work on two shared objects: MacroSystem holds the slot table and plays or records, and MacroFile
 * holds the file name and the ModifiedFlag for unsaved changes, so a command that changes the
 * table has to settle that flag too. DefineMacro and ExecuteMacro close the menus before they hand
 * over to MacroSystem. The three loading commands differ just in the two flags they pass to
 * LoadMacroFile.
 */
#include "shell/app/MacroMenu.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "shell/keys/MacroFile.h"
#include "shell/keys/MacroLow.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuTable.h"
#include "shell/panels/TextMsg.h"

#include <cctype>

namespace pcb {

TMacroMenuState MacroMenu;
const TModuleReset MacroMenuReset{MacroMenu};

namespace {

constexpr std::size_t KeyColumn = 17, NameColumn = 15, ListLineLength = 76, ContinuedIndent = 19;
constexpr std::size_t ChoiceRowLength = 80;
constexpr int32_t ChoiceColumns = 2, ChoiceRows = 99;

// Text longer than the width comes back whole, so a long key name pushes the next column right and
// is not cut.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// Each user slot that holds a macro, in table order.
template <class F> void ForEachUserMacro(F&& f) {
    const TMacroSystem& macros = *MacroSystem;
    for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot)
        if (!macros.Slot(slot).Keys.empty()) f(macros.Slot(slot));
}

// Every printable character but the double quote, which the file cannot hold in a name.
TCharSet NameChars() {
    TCharSet chars;
    for (int c = 32; c < 256; ++c)
        chars[std::size_t(c)] = c != '"' && c != 127;
    return chars;
}

// The key to be defined or deleted, read past any macro; NoKey when the run or the menus
// close meanwhile.
TKeyCode AskMacroKey(const std::string& prompt) {
    ShowMessageLine(mkMacro, prompt);
    const TKeyCode key = MacroSystem->WaitRealKey();
    ShowMessageLine(mkMacro, "");
    return key;
}

// Compares user slots only: LoadMacroFile leaves the built-in slots of its copy unfilled, so they
// must stay out of this.
bool SameUserMacros(const TTableOfMacros& a, const TMacroSystem& b) {
    for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot)
        if (a[std::size_t(slot)].Name != b.Slot(slot).Name ||
            a[std::size_t(slot)].Keys != b.Slot(slot).Keys)
            return false;
    return true;
}

} // namespace

bool MacrosIdle() {
    // Without a macro system the answer is false, which keeps the commands guarded by it from
    // dereferencing a null pointer.
    return MacroSystem && !MacroSystem->Busy();
}

void DefineMacro() {
    TMacroSystem& macros = *MacroSystem;
    const TKeyCode key = AskMacroKey("Press the key to be defined");
    if (key == NoKey) return;
    if (!macros.IsUserKey(key)) {
        ShowError("Redefinition not allowed", RedefinitionHelp);
        return;
    }
    const std::string text = KeyToText(key);
    if (macros.HasMacro(key) &&
        !AskYesNo(" Key " + text + " already defined ", " Redefine macro? ", RedefineMacroHelp))
        return;
    std::string name = macros.GetMacroName(key).substr(0, MacroNameLength);
    TValidator validator;
    bool ok = false;
    validator.Init(" Enter name of " + text + " macro: ", MacroNameHelp, NameChars(),
                   int(MacroNameLength), name, MacroNameLength, ok);
    if (!ok) return;
    CloseAllMenus();
    macros.StartRecording(key, name);
    macros.ShowRecordingMessage();
    // Set as recording starts, so the table counts as changed before the first key is recorded.
    MacroFile.ModifiedFlag = true;
    MarkAutomaticMacroSource(key, true);
}

void DeleteMacro() {
    TMacroSystem& macros = *MacroSystem;
    const TKeyCode key = AskMacroKey("Press the macro key to be deleted");
    if (key == NoKey) return;
    // A key outside the user keys gets the same warning as an unused one, even if a built-in macro
    // sits on it.
    if (macros.IsUserKey(key) && macros.HasMacro(key)) {
        macros.DeleteMacroKey(key);
        MacroFile.ModifiedFlag = true;
    } else {
        ShowMessageLine(mkWarning, "Macro key has not been defined");
    }
}

void DeleteAllMacros() {
    // Asked first because the user macros are about to be lost; a false answer leaves table and
    // flag untouched.
    if (!MacroFile.AskSave()) return;
    MacroSystem->SetDefaultMacros();
    MacroFile.ModifiedFlag = false;
}

std::vector<std::string> MacroListLines() {
    std::vector<std::string> lines;
    ForEachUserMacro([&](const TMacroRec& rec) {
        std::string line = Padded(KeyToText(rec.Key), KeyColumn) + Padded(rec.Name, NameColumn);
        line += "  ";
        for (TKeyCode k : rec.Keys) {
            const std::string text = KeyToText(k);
            // Breaks between key texts, never inside one. At 74 characters a two-character text
            // still fits, making 76, while a three-character text starts a continued line.
            if (line.size() + text.size() > ListLineLength) {
                lines.push_back(std::move(line));
                line.assign(ContinuedIndent, ' ');
            }
            line += text;
        }
        lines.push_back(std::move(line));
    });
    if (lines.empty()) lines.emplace_back("(none)");
    return lines;
}

void ListMacros() {
    TLiteralTextWindow window("List of Defined Macros", MacroListHelp);
    for (const std::string& line : MacroListLines())
        window.AddLine(line);
    window.Execute();
    window.Done();
}

// Rows and keys grow in step, so the index of the chosen row also selects its key.
std::vector<std::string> MacroChoiceRows(std::vector<TKeyCode>& keys) {
    std::vector<std::string> rows;
    keys.clear();
    ForEachUserMacro([&](const TMacroRec& rec) {
        rows.push_back(
            (Padded(KeyToText(rec.Key), KeyColumn) + rec.Name).substr(0, ChoiceRowLength));
        keys.push_back(rec.Key);
    });
    return rows;
}

void ExecuteMacro() {
    std::vector<TKeyCode> keys;
    const std::vector<std::string> rows = MacroChoiceRows(keys);
    if (rows.empty()) return;
    TLiteralTextWindow list("Select Macro to Execute:", 0);
    SetMenuLayout(list, ChoiceColumns, list.MinColumnWidth, list.ReservedWidth, list.MinRows,
                  ChoiceRows);
    for (const std::string& row : rows)
        list.AddLine(row);
    // The list may have shrunk since the last choice: with LastMacroChoice 5 and three rows, the
    // start is row 2.
    int32_t index = Limit(MacroMenu.LastMacroChoice, 0, int32_t(rows.size()) - 1);
    bool chosen = false;
    list.Choose(index, chosen);
    list.Done();
    if (!chosen) return;
    MacroMenu.LastMacroChoice = index;
    CloseAllMenus();
    // Pending keys are dropped so that the macro's own key is the next one read; the macro then
    // runs as if that key had been pressed.
    MacroSystem->FlushKeys();
    MacroSystem->PushKey(keys[std::size_t(index)]);
}

void LoadMacroFile(bool keepTable, bool overwriteDefined) {
    MacroFile.KeepTable = keepTable;
    MacroFile.OverwriteDefined = overwriteDefined;
    const std::string name = MacroFile.Name;
    // A copy is needed because Open changes the table in place.
    TTableOfMacros before;
    for (int slot = BuiltInMacroCount; slot < MacroSlotCount; ++slot)
        before[std::size_t(slot)] = MacroSystem->Slot(slot);
    bool ok = false, isNew = false;
    MacroFile.Open(ok, isNew);
    if (ok) CloseAllMenus();
    // Reached after a failed open too, so playback stops in either case.
    MacroSystem->StopPlayback();
    if (!keepTable) return;
    // The file read was only a source: the table is the macro file's still, and what the
    // read changed in it is not saved yet.
    MacroFile.Name = name;
    // The flag is set here but not cleared, so changes unsaved before the read stay marked even
    // when the read altered nothing.
    if (!SameUserMacros(before, *MacroSystem)) MacroFile.ModifiedFlag = true;
}

void LoadMacros() {
    LoadMacroFile(false, true);
}

void ReplaceMacros() {
    LoadMacroFile(true, true);
}

void AddMacros() {
    LoadMacroFile(true, false);
}

void SaveMacros() {
    bool ok = false;
    MacroFile.SaveAs(ok);
}

bool AskRunUntrustedMacros() {
    TKbdForm* form = TextMsg.Form;
    // With no form to ask in, or while it is closing, the answer is No.
    if (!form || TextMsg.ClosingAll) return false;
    TDialogPanel panel(*form);
    panel.CreatePanel(clPanelTitle, " The macro file is outside the program's and your folders: ",
                      " Run its start-up macros? ", ButtonBit(bkYes) | ButtonBit(bkNo));
    // Enter is No here: only a deliberate Yes runs them.
    panel.Button(bkYes)->Key = 'Y';
    panel.ShowDialog();
    for (;;) {
        TKeyCode key = WaitDialogKey(0, panel);
        // Codes below 256 are in the range toupper accepts; larger key codes pass unchanged.
        if (key < 256) key = std::toupper(key);
        if (key == 'Y') return true;
        if (key == 'N' || key == EnterKey || key == EscKey) return false;
        BadKeyBell();
    }
}

TSubMenu* CreateMacrosMenu(TMenuEntry* next) {
    // The last four entries carry no MacrosIdle condition; LoadMacroFile stops a running playback
    // itself.
    TMenuEntry* items = BuildMenuItems({
        {">Create", CreateMacroHelp, Command(DefineMacro), MacrosIdle},
        {">Delete|", DeleteMacroHelp, Command(DeleteMacro), MacrosIdle},
        {"D>elete All", DeleteAllMacrosHelp, Command(DeleteAllMacros), MacrosIdle},
        {">View|", ViewMacrosHelp, Command(ListMacros), MacrosIdle},
        {"E>xecute|", NoHelp, Command(ExecuteMacro), MacrosIdle},
        {">Load", LoadMacrosHelp, Command(LoadMacros)},
        {">Replace", ReplaceMacrosHelp, Command(ReplaceMacros)},
        {">Add", AddMacrosHelp, Command(AddMacros)},
        {">Save", SaveMacrosHelp, Command(SaveMacros)},
    });
    return new TSubMenu(">Macros", MacrosMenuHelp, NoMenuAction, items, next);
}

} // namespace pcb
