/*
 * Builds the Files menu and runs its list of recent files. CreateFilesMenu starts with the last
 * item and puts each further one in front, taking some items ready-made from the parts it is given
 * and a disabled entry where one is absent. The recent files command fetches the rows, lets the
 * user choose one in a TRecentList and loads the path at the chosen index, so rows and stored
 * paths must be in the same order. TRecentRow shows a path as plain text instead of caption
 * markup.
 */
#include "editing/PCBFiles.h"

#include "board/base/IntMath.h"
#include "editing/RosterCommand.h"
#include "shell/view/Layers.h"

namespace pcb {

namespace {

// A row of the recent list: its label is the hot letter, the path shows as it is.
class TRecentRow : public TMenuEntry {
public:
    using TMenuEntry::TMenuEntry;
    int ValueWidth() override { return 0; }
    std::string ValueText() override { return {}; }
    void Caption(std::string& text, int& hotPos, bool& separator) override {
        // CaptionText is ">" + label + the rest.
        text = " &";
        text += CaptionText[1];
        // An & in a caption marks the hot letter, so one in a path is doubled: >1 a&b is shown
        // from " &1 a&&b ". CaptionText needs at least two characters, as substr(2) throws on a
        // shorter one.
        for (char c : CaptionText.substr(2))
            text.append(c == '&' ? 2 : 1, c);
        text += ' ';
        hotPos = 2;
        separator = false;
    }
};

// The place of another module's item: the item itself, or a disabled stand-in.
TMenuEntry* Hang(TMenuEntry* item, std::string_view caption, uint16_t help, TMenuEntry* next) {
    if (!item)
        return new TMenuRuleCommand(
            caption, help, [] { return false; }, [] {}, next);
    // This overwrites the item's own link, so a ready-made item can hang in one menu only.
    item->Next = next;
    return item;
}

} // namespace

TRecentList::TRecentList(const std::vector<std::string>& rows)
    : TListMenu("Recent Files:", RecentFilesHelp, NoMenuAction, nullptr, nullptr) {
    for (const std::string& row : rows)
        AddRow(row);
}

TMenuEntry* TRecentList::CreateRow(std::string_view text, uint16_t help) {
    return new TRecentRow(text, help, nullptr);
}

void LoadRecentFile() {
    std::vector<std::string> rows;
    RecentRows(rows);
    if (rows.empty()) return;
    TRecentList list(rows);
    // The preselection may lie past a short list: with one row, 1 becomes 0. The empty list has
    // already returned, so the upper limit is not negative.
    int32_t index = Limit(PCBFiles.RecentPreselect, 0, int32_t(rows.size()) - 1);
    bool chosen = false;
    list.Choose(index, chosen);
    // A copy: the load reorders the list.
    if (chosen) LoadBoardFile(std::string(PCBFiles.RecentFiles[std::size_t(index)]));
}

TSubMenu* CreateReadFileSectionsMenu(TMenuEntry* next) {
    return new TSubMenu(
        "Read File S>ections|", ReadFileSectionsHelp, NoMenuAction,
        new TMenuChoice(
            ">Dimensions   ", 131, PCBFiles.ReadDimensionsChoice,
            "O>ff|>On|>Used Only|U>nused Only|>Marked Only|Unm>arked Only",
            new TMenuChoice(
                ">Layout", 132, PCBFiles.ReadLayoutChoice, OnOffChoices,
                new TMenuChoice(
                    ">Components", 133, PCBFiles.ReadComponentsChoice, OnOffChoices,
                    new TMenuChoice(
                        ">Netlist", 134, PCBFiles.ReadNetlistChoice, OnOffChoices,
                        new TMenuChoice(">Setup|", 135, PCBFiles.ReadSetupChoice, OnOffChoices,
                                        new TMenuCommand(">Read File", ReadFileHelp,
                                                         ReadFileSections, nullptr)))))),
        next);
}

TMenuCommand* NewQuitItem(TMenuEntry* next) {
    return new TMenuCommand(
        ">Quit", QuitHelp, [] { QuitProgram(); }, next);
}

TSubMenu* CreateFilesMenu(const TFilesMenuParts& parts) {
    TMenuEntry* items = NewQuitItem(nullptr);
    // This part is a procedure and not a finished item, so its command is made here; Hang with a
    // null item gives the disabled entry.
    items = parts.ViewTextFile
                ? new TMenuCommand(">View Text File|", ViewTextFileHelp, parts.ViewTextFile, items)
                : Hang(nullptr, ">View Text File|", ViewTextFileHelp, items);
    items = NewRosterItem(items);
    items = Hang(parts.Drill, ">NC Drill", DrillMenuItemHelp, items);
    items = Hang(parts.Artwork, ">Artwork", ArtworkMenuItemHelp, items);
    items = Hang(parts.Print, ">Print", PrintMenuItemHelp, items);
    items = new TFlagChoice(">Backup Copies|", BackupCopiesHelp, BoardFile.Backup, items);
    // The file format's values are the choice's indexes.
    items = new TMenuChoice(">File Format", FileFormatHelp,
                            reinterpret_cast<uint8_t&>(RdWrElem.FileFormat), ">Binary|>Text|>4.30",
                            items);
    items = new TMenuCommand(">Write Group", WriteGroupHelp, WriteGroup, items);
    items = new TMenuCommand(">Save Board", SaveBoardHelp, SaveBoard, items);
    items = CreateReadFileSectionsMenu(items);
    items = new TMenuCommand("Load Ne>xt File", LoadNextFileHelp, LoadNextFile, items);
    items = new TMenuRuleCommand(
        ">Recent Files\x07\xBB", RecentFilesHelp, [] { return RecentEntries() > 0; },
        LoadRecentFile, items);
    items = new TMenuCommand(">Load Board", LoadBoardHelp, LoadBoard, items);
    return new TSubMenu(">Files", FilesMenuHelp, NoMenuAction, items, nullptr);
}

} // namespace pcb
