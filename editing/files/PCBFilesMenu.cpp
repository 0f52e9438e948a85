/*
 * Builds the Files menu from a table of rows, each giving a caption, a help number and a kind that
 * makes the item, some with a condition as well. Items that belong to other modules come in
 * through the parts argument, and an absent one leaves a disabled row in its place. The recent
 * list is a menu of its own: its rows come from RecentRows, and the chosen row's index picks the
 * path in PCBFiles.RecentFiles that is then loaded as the board.
 */
#include "editing/files/PCBFiles.h"

#include "board/base/IntMath.h"
#include "editing/files/RosterCommand.h"
#include "shell/panels/MenuTable.h"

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
        // The caption must hold at least the '>' and the label, since substr(2) below throws on a
        // shorter one.
        text += CaptionText[1];
        // An '&' in a path is doubled so that it shows as itself instead of marking a hot letter:
        // ">1 A&B" becomes " &1 A&&B ".
        for (char c : CaptionText.substr(2))
            text.append(c == '&' ? 2 : 1, c);
        text += ' ';
        hotPos = 2;
        separator = false;
    }
};

// Help numbers of the Read File Sections menu.
constexpr uint16_t ReadDimensionsHelp = 131, ReadLayoutHelp = 132, ReadComponentsHelp = 133;
constexpr uint16_t ReadNetlistHelp = 134, ReadSetupHelp = 135;

// The place of an item that the program does not offer here: a disabled command.
TMenuKind StandIn() {
    return [](const TMenuRow& row, TMenuEntry* next) -> TMenuEntry* {
        return new TRuled<TMenuCommand>([] { return false; }, row.Caption, row.Help, [] {}, next);
    };
}

// The place of another module's item: the item itself, or a disabled stand-in.
TMenuKind Hung(TMenuEntry* item) {
    // The function returns the same object on each call instead of making a new one, so a table
    // holding it serves one menu.
    return item ? Built([item] { return item; }) : StandIn();
}

TMenuTable ReadFileSectionsRows() {
    return {
        {">Dimensions   ", ReadDimensionsHelp,
         Choice(PCBFiles.ReadDimensionsChoice,
                "O>ff|>On|>Used Only|U>nused Only|>Marked Only|Unm>arked Only")},
        {">Layout", ReadLayoutHelp, Choice(PCBFiles.ReadLayoutChoice, OnOffChoices)},
        {">Components", ReadComponentsHelp, Choice(PCBFiles.ReadComponentsChoice, OnOffChoices)},
        {">Netlist", ReadNetlistHelp, Choice(PCBFiles.ReadNetlistChoice, OnOffChoices)},
        {">Setup|", ReadSetupHelp, Choice(PCBFiles.ReadSetupChoice, OnOffChoices)},
        {">Read File", ReadFileHelp, Command(ReadFileSections)},
    };
}

} // namespace

TRecentList::TRecentList(const std::vector<std::string>& rows)
    : TListMenu("Recent Files:", RecentFilesHelp, NoMenuAction, nullptr, nullptr) {
    // The rows are added here and not through the base constructor, where a virtual call would not
    // yet reach this class's CreateRow.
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
    // The preselected row may lie past a list that has become shorter: with three rows a value of
    // 5 becomes 2. The empty list has to be ruled out first, as its upper bound would be -1.
    int32_t index = Limit(PCBFiles.RecentPreselect, 0, int32_t(rows.size()) - 1);
    bool chosen = false;
    // The index is used on RecentFiles unchanged, so RecentRows must give the rows in that list's
    // order.
    list.Choose(index, chosen);
    // A copy: the load reorders the list.
    if (chosen) LoadBoardFile(std::string(PCBFiles.RecentFiles[std::size_t(index)]));
}

TMenuCommand* NewQuitItem(TMenuEntry* next) {
    return new TMenuCommand(
        ">Quit", QuitHelp, [] { QuitProgram(); }, next);
}

TSubMenu* CreateFilesMenu(const TFilesMenuParts& parts) {
    // The file format's values are the choice's indexes.
    auto& fileFormat = reinterpret_cast<uint8_t&>(RdWrElem.FileFormat);
    // The choice works on a single byte, so the enum must stay one byte wide, and the order of
    // ">Binary|>Text|>4.30" must follow its values.
    TMenuEntry* items = BuildMenuItems({
        {">Load Board", LoadBoardHelp, Command(LoadBoard)},
        {">Recent Files\x07\xBB", RecentFilesHelp, Command(LoadRecentFile),
         [] { return RecentEntries() > 0; }},
        {"Load Ne>xt File", LoadNextFileHelp, Command(LoadNextFile)},
        {"Read File S>ections|", ReadFileSectionsHelp, Submenu(ReadFileSectionsRows())},
        {">Save Board", SaveBoardHelp, Command(SaveBoard)},
        {">Write Group", WriteGroupHelp, Command(WriteGroup)},
        {">File Format", FileFormatHelp, Choice(fileFormat, ">Binary|>Text|>4.30")},
        {">Backup Copies|", BackupCopiesHelp, FlagChoice(BoardFile.Backup)},
        {">Print", PrintMenuItemHelp, Hung(parts.Print)},
        {">Artwork", ArtworkMenuItemHelp, Hung(parts.Artwork)},
        {">NC Drill", DrillMenuItemHelp, Hung(parts.Drill)},
        {">Ros>ter|", RosterItemHelp, Built([] { return NewRosterItem(nullptr); })},
        {">View Text File|", ViewTextFileHelp,
         parts.ViewTextFile ? Command(parts.ViewTextFile) : StandIn()},
        {">Quit", QuitHelp, Built([] { return NewQuitItem(nullptr); })},
    });
    return new TSubMenu(">Files", FilesMenuHelp, NoMenuAction, items, nullptr);
}

} // namespace pcb
