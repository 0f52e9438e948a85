// Keystroke scripts: a ".keys" file drives the board editor on the test desktop as a user
// does, from a fixture board to the board it must end as.
//
// NAME.keys lies beside its fixture board NAME.PCB (or the one a "board" line names) and
// its expected board NAME.expected.PCB. Each line is one of ('#' starts a comment):
//   board FILE.PCB            the fixture board, named before any input
//   menu board                the editor's menu is the board's Place and Jump To menus
//                             instead of the test top menu, named before any input
//   menu editors              the program's two top menus, "Main Menu" and "Edit
//                             Component", and its main loop that alternates the board
//                             editor and the component editor
//   keys <Space>e<Enter>      keys as the macro file writes them, handed over one at a time
//   at X Y                    the pointer moves onto board point (X, Y)
//   expect mode N             the current editor's cursor mode is N
//   expect editor KIND        the current editor is the board or the component editor
//   expect bells KIND ...     exactly these bells rang since the last such line, of the
//                             kinds badkey, warning and info; none listed: no bell
//   expect message TEXT       a message line since the last input showed TEXT
//   expect board FILE.PCB     the board is now FILE (beside the script), byte for byte
//   expect menu CAPTION       the innermost open menu has this caption ("none": no menu)
//   expect links N            the netlist comparison finds N missing links
//   expect violations N       the isolation check (conductive layers, holes) finds N
//   claim PAGE TEXT           the help page PAGE (beside the script, as a board is) says
//                             TEXT, its tags and entities read as text: the script's keys
//                             show what that text claims of them
// Expectations hold at the moment the program waits for the next input (or at the end).
// The desktop hands over an input only where a loop waits for a key, so menus, panels and
// input lines meet the keys as from a user. The editor's menu is a test top menu that
// stands in for the menus that enter the cursor modes, with the Undo, Dimensions (with its
// Check Violations submenu, run on the current editor), Autorouter, Select and Tools menus and
// the program's Edit menu as "Edit Menu" (Space M). After every key
// the store's consistency check must find nothing; at the end the board is written in the
// text form and compared byte for byte with the expected board (PCB_UPDATE_GOLDEN=1
// rewrites the expected boards for review).
#pragma once

#include "app/MainMenu.h"
#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "board/boardfiles/RdWrElem.h"
#include "editing/component/Editors.h"
#include "editing/dimensions/DimMenu.h"
#include "editing/files/PCBFiles.h"
#include "editing/place/Place.h"
#include "editing/select/Select.h"
#include "routing/autorouter/Routing.h"
#include "routing/checks/IsolateMenu.h"
#include "routing/pour/Pouring.h"
#include "shell/keys/Keyboard.h"
#include "shell/panels/History.h"
#include "shell/panels/MenuSyst.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"
#include "tests/support/Golden.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/routing/IsolationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pcb::test {

struct TScriptStep {
    enum TKind {
        KeyInput,
        PointerInput,
        ModeExpected,
        BellsExpected,
        MessageExpected,
        BoardExpected,
        MenuExpected,
        EditorExpected,
        LinksExpected,
        ViolationsExpected,
        HelpClaimed
    };
    TScriptStep(TKind kind, int line) : Kind(kind), Line(line) {}

    TKind Kind;
    int Line;
    TKeyCode Key = 0;
    int32_t X = 0, Y = 0; // the pointer's board point
    int Mode = 0;         // or the links or violations expected
    std::vector<TBeepKind> Bells;
    std::string Text;
    std::filesystem::path Board;

    bool IsInput() const { return Kind == KeyInput || Kind == PointerInput; }
};

struct TKeyScript {
    std::filesystem::path File;
    std::filesystem::path Board;
    std::filesystem::path Expected;
    bool PlaceMenus = false;  // "menu board"
    bool EditorMenus = false; // "menu editors"
    std::vector<TScriptStep> Steps;
    std::vector<std::string> Errors; // "line n: why"
};

inline TKeyScript ReadKeyScript(const std::filesystem::path& file) {
    TKeyScript script;
    script.File = file;
    script.Board = std::filesystem::path(file).replace_extension(".PCB");
    script.Expected = std::filesystem::path(file).replace_extension(".expected.PCB");
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto fail = [&](const std::string& why) {
            script.Errors.push_back("line " + std::to_string(number) + ": " + why);
        };
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb.empty() || verb[0] == '#') continue;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (verb == "board") {
            script.Board = file.parent_path() / rest;
        } else if (verb == "menu") {
            if (rest == "board")
                script.PlaceMenus = true;
            else if (rest == "editors")
                script.EditorMenus = true;
            else
                fail("no menu is called " + rest);
        } else if (verb == "keys") {
            std::vector<std::string> unknown;
            for (TKeyCode key : ParseKeys(rest, unknown)) {
                script.Steps.emplace_back(TScriptStep::KeyInput, number);
                script.Steps.back().Key = key;
            }
            for (const std::string& name : unknown)
                fail("no key is called <" + name + ">");
        } else if (verb == "at") {
            TScriptStep step(TScriptStep::PointerInput, number);
            if (!(std::istringstream(rest) >> step.X >> step.Y)) fail("at needs X and Y");
            script.Steps.push_back(step);
        } else if (verb == "expect") {
            std::istringstream what(rest);
            std::string kind;
            what >> kind;
            std::string value;
            std::getline(what >> std::ws, value);
            TScriptStep step(TScriptStep::ModeExpected, number);
            if (kind == "mode") {
                step.Mode = std::atoi(value.c_str());
            } else if (kind == "bells") {
                step.Kind = TScriptStep::BellsExpected;
                std::istringstream names(value);
                for (std::string name; names >> name;) {
                    if (name == "badkey")
                        step.Bells.push_back(TBeepKind::Simple);
                    else if (name == "warning")
                        step.Bells.push_back(TBeepKind::Warning);
                    else if (name == "info")
                        step.Bells.push_back(TBeepKind::Information);
                    else
                        fail("no bell is called " + name);
                }
            } else if (kind == "board") {
                step.Kind = TScriptStep::BoardExpected;
                step.Board = file.parent_path() / value;
            } else if (kind == "menu") {
                step.Kind = TScriptStep::MenuExpected;
                step.Text = value;
            } else if (kind == "editor") {
                step.Kind = TScriptStep::EditorExpected;
                step.Text = value;
                if (value != "board" && value != "component") fail("no editor is called " + value);
            } else if (kind == "links" || kind == "violations") {
                step.Kind =
                    kind == "links" ? TScriptStep::LinksExpected : TScriptStep::ViolationsExpected;
                if (!(std::istringstream(value) >> step.Mode)) fail(kind + " needs a count");
            } else if (kind == "message") {
                step.Kind = TScriptStep::MessageExpected;
                step.Text = value;
            } else {
                fail("nothing to expect called " + kind);
            }
            script.Steps.push_back(step);
        } else if (verb == "claim") {
            TScriptStep step(TScriptStep::HelpClaimed, number);
            std::istringstream claim(rest);
            std::string page;
            claim >> page;
            std::getline(claim >> std::ws, step.Text);
            step.Board = file.parent_path() / page;
            if (step.Text.empty()) fail("claim needs a page and a text");
            script.Steps.push_back(step);
        } else {
            fail("no line starts with " + verb);
        }
    }
    return script;
}

// A help page as its reader sees the text: tags left out, the entities the pages use read,
// every run of white space one blank.
inline std::string HelpPageText(const std::filesystem::path& page) {
    std::ifstream in(page, std::ios::binary);
    std::ostringstream html;
    html << in.rdbuf();
    std::string text;
    bool inTag = false;
    for (char c : html.str()) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            continue;
        }
        if (!inTag) text += c;
    }
    for (const auto& [entity, glyph] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                        {"&lt;", "<"},
                                        {"&gt;", ">"},
                                        {"&nbsp;", " "},
                                        {"&middot;", "."}})
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), glyph);
    std::string spaced;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            spaced += c;
        else if (!spaced.empty() && spaced.back() != ' ')
            spaced += ' ';
    return spaced;
}

inline std::vector<std::filesystem::path> FindKeyScripts(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".keys") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Place Component with the board component under the cursor, as picking a package does:
// the copy floats with its origin on the cursor.
inline void PlaceComponentUnderCursor() {
    TElemEditor& editor = *CurrentEditor;
    editor.FindCursorElement();
    const TElem* e = editor.CursorElem();
    const int32_t comp =
        e && e->Type() == etComponent ? editor.ElementUnderCursor() : editor.CursorComp;
    if (comp == 0) {
        WarningBell();
        return;
    }
    CloseAllMenus();
    MarkUndoCommand(editor);
    editor.SetCursorMode(cmPlaceComponent);
    const int32_t copy = FloatGroup.InsertCopy(editor, *editor.Elem(comp));
    FloatGroup.PickedHandle = copy;
    int32_t x = 0, y = 0;
    FloatGroup.CompOrigin(*FloatGroup.Elem(copy), x, y);
    editor.MoveFloatGroup(editor.CursorX - x, editor.CursorY - y);
}

// The test top menu: a mode item for each mode that the Place, Edit and Select menus enter,
// the Undo menu, the Dimensions menu, the Autorouter menu, the Select menu, the Tools menu and
// the program's Edit menu (hot letter M).
inline TSubMenu* CreateTestTopMenu() {
    struct TModeRow {
        const char* Caption;
        TCursorMode Mode;
    };
    const auto modes = [](std::initializer_list<TModeRow> rows, TMenuEntry* tail) {
        std::vector<TModeRow> list(rows);
        for (auto row = list.rbegin(); row != list.rend(); ++row)
            tail = new TModeItem(row->Caption, CursorModes[row->Mode].Prompt, row->Mode, tail);
        return tail;
    };
    TMenuEntry* place =
        modes({{">Line", cmDrawFirst},
               {">Arc", cmArcCenter},
               {"C>ircle", cmCircleCenter},
               {">Pad", cmPlacePad},
               {"Pi>n", cmPlacePin},
               {">Row", cmPlaceRow},
               {">Text", cmPlaceText},
               {"Na>me", cmPlaceName},
               {">Value", cmPlaceValue},
               {"Pac>kage", cmPlacePackage},
               {"P>our Copper", cmPourCopper}},
              new TMenuCommand(">Component", 0, PlaceComponentUnderCursor, nullptr));
    TMenuEntry* edit = modes({{">Mark", cmMarkElement},
                              {"Mark >Link", cmMarkLink},
                              {"Mark >Track", cmMarkTrack},
                              {"Mark >Net", cmMarkNet},
                              {">Window", cmWindowFirst},
                              {">Erase Window", cmEraseWindowFirst},
                              {"M>ove", cmMovePick},
                              {"Dra>g", cmDragPick},
                              {">Insert Vertex", cmInsertVertex},
                              {"Edit Te>xt", cmEditText},
                              {">Delete", cmDeleteElement},
                              {"Delete Lin>k", cmDeleteLink},
                              {">Connect", cmConnectFirst},
                              {"Di>sconnect", cmDisconnect},
                              {">Rectangle", cmRectangleFirst}},
                             nullptr);
    TMenuEntry* group = modes({{"Move >Group", cmMoveGroupPick},
                               {"Move >Window", cmMoveWindowFirst},
                               {">Drag Group", cmDragGroupPick},
                               {">Copy Group", cmCopyGroupPick},
                               {"Cop>y Window", cmCopyWindowFirst}},
                              nullptr);
    TSubMenu* dimensions = CreateDimensionsMenu(NewCheckViolationsMenu(CancelOnOpenHook, nullptr));
    dimensions->Link(CreateAutorouterMenu());
    dimensions->Link(CreateSelectMenu());
    // The program's Edit menu beside the test's own.
    TSubMenu* bulkEdit = CreateEditMenu();
    bulkEdit->CaptionText = "Edit >Menu";
    dimensions->Link(bulkEdit);
    dimensions->Link(
        new TSubMenu(">Tools", ToolsMenuHelp, NoMenuAction, CreateToolsMenu(), nullptr));
    auto* menu = new TSubMenu(
        "Test Menu", 0, NoMenuAction,
        new TSubMenu(">Place", 0, NoMenuAction, place,
                     new TSubMenu(">Edit", 0, NoMenuAction, edit,
                                  new TSubMenu(">Group", 0, NoMenuAction, group,
                                               new TSubMenu(">Undo", UndoMenuHelp, UndoMenuHook,
                                                            CreateUndoMenu(), dimensions)))),
        nullptr);
    CheckMenuTree(*menu);
    return menu;
}

// The board's own Place and Jump To menus, with the Undo menu.
inline TSubMenu* CreatePlaceTopMenu() {
    TSubMenu* items = CreateBoardPlaceMenu();
    items->Link(CreateJumpToMenu());
    items->Link(new TSubMenu(">Undo", UndoMenuHelp, UndoMenuHook, CreateUndoMenu(), nullptr));
    auto* menu = new TSubMenu("Place Menus", 0, NoMenuAction, items, nullptr);
    CheckMenuTree(*menu);
    return menu;
}

// The message lines shown while a script runs, on their way to the main window.
class TRecordedLabels : public TMessageLabels {
public:
    explicit TRecordedLabels(TMessageLabels& shown) : shown_(shown) {}
    void ShowBottomLine(const std::string& text, TColor color, bool italic) override {
        Texts.push_back(text);
        shown_.ShowBottomLine(text, color, italic);
    }
    void HideBottomLine() override { shown_.HideBottomLine(); }
    bool BottomLineVisible() const override { return shown_.BottomLineVisible(); }
    void RepaintBottomLine() override { shown_.RepaintBottomLine(); }
    void ShowMacroLine(const std::string& text, TColor color) override {
        shown_.ShowMacroLine(text, color);
    }

    std::vector<std::string> Texts;

private:
    TMessageLabels& shown_;
};

// One script on a board editor that the test has set up on its main window: the fixture is
// read into the board, the test top menu becomes its editor menu, the edit loop runs until
// the script is used up, and the board is compared with the expected one.
class TKeyScriptRun {
public:
    TKeyScriptRun(TTestApplication& app, TGraphScreen& screen, TBoardEditor& board)
        : app_(app), screen_(screen), board_(board), labels_(screen) {}

    void Run(const TKeyScript& script) {
        SCOPED_TRACE(script.File.filename().string());
        for (const std::string& error : script.Errors)
            ADD_FAILURE() << script.File.filename().string() << " " << error;
        if (!script.Errors.empty()) return;
        script_ = &script;
        next_ = 0;
        lastInputLine_ = 0;
        bellsSeen_ = app_.Beeps.size();

        TEditorFileHost host(board_);
        RdWrElem.Host = &host;
        RdWrElem.FileFormat = ffText;
        ReadBoard(script.Board);
        RefreshPlaceCaptions();
        const std::unique_ptr<TSubMenu> menu(script.EditorMenus  ? CreateMainMenu()
                                             : script.PlaceMenus ? CreatePlaceTopMenu()
                                                                 : CreateTestTopMenu());
        board_.EditorMenu = menu.get();
        PCBFiles.Board = &board_;
        // The board's own packages, which Edit Component lists.
        LibraryList.SetBoard(&board_);
        TEditorUndoShell undoShell;
        SetUndoShell(&undoShell);
        AllocUndoBuffers();
        ResetUndo();
        UndoRecording = true;
        AttachPanels(&screen_, &labels_);
        Routing.Editor = &board_;
        ElemEdit.PourCopper = PourCopper;
        ElemEdit.ConsistencySink = [this](const std::string& s) { findings_.push_back(s); };
        TCurrentGapEditor gapEditor;
        Isolate.Editor = &gapEditor;

        Schedule();
        try {
            if (script.EditorMenus)
                RunEditors(board_);
            else
                board_.EditLoop();
        } catch (const TScriptExhausted&) {
            ADD_FAILURE() << "the program waits for input after line " << lastInputLine_
                          << " but no loop takes it";
        }
        // A package editing that the failure left open goes.
        Editors.ComponentEditor.reset();
        ElemEdit.PackageRecord = 0;
        SetCurrentEditor(&board_);
        board_.CheckConsistency();
        ExpectNoFindings();

        TextMsg.ClosingAll = false;
        ExpectBoard(script.Expected);

        // Nothing of the run points at its menu, host, undo shell or gap editor when they go.
        board_.EditorMenu = nullptr;
        ResetAllModules();
    }

private:
    void ReadBoard(const std::filesystem::path& file) {
        BoardFile.Store = &board_;
        BoardFile.Name = file.string();
        bool ok = false, isNew = false;
        BoardFile.Read(ok, isNew);
        ASSERT_TRUE(ok && !isNew) << "cannot read " << file;
        board_.RedrawPending = true;
    }
    bool WriteBoard(const std::string& file) {
        BoardFile.Name = file;
        BoardFile.Backup = false;
        bool ok = false;
        BoardFile.Write(ok);
        return ok;
    }
    // Compared with the expected board, which PCB_UPDATE_GOLDEN=1 writes instead.
    void ExpectBoard(const std::filesystem::path& expected) {
        if (UpdatingGolden())
            EXPECT_TRUE(WriteBoard(expected.string())) << "cannot write " << expected;
        else
            CompareBoard(expected);
    }
    void CompareBoard(const std::filesystem::path& expected) {
        TempDir dir;
        const std::string written = dir / expected.filename().string();
        ASSERT_TRUE(WriteBoard(written));
        const auto bytes = [](const std::string& file) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        };
        ASSERT_TRUE(std::filesystem::exists(expected)) << "missing expected board " << expected;
        const std::string got = bytes(written), want = bytes(expected.string());
        if (got == want) return;
        // The first line that differs, as the two boards show it.
        std::istringstream gotLines(got), wantLines(want);
        std::string a, b;
        int line = 1;
        while (std::getline(gotLines, a) && std::getline(wantLines, b) && a == b)
            ++line;
        ADD_FAILURE() << "the board differs from " << expected << " in line " << line
                      << ":\n  written:  " << a << "\n  expected: " << b;
    }

    // The next step comes at the next wait of the program.
    void Schedule() {
        app_.Then([this] { Step(); });
    }

    void Step() {
        // A pause or a loop that does not read keys is no moment for input.
        if (!screen_.Macros().WaitingForKey()) return Schedule();
        ExpectNoFindings();
        const std::vector<TScriptStep>& steps = script_->Steps;
        while (next_ < steps.size() && !steps[next_].IsInput())
            Check(steps[next_++]);
        if (next_ == steps.size()) return Finish();
        const TScriptStep& step = steps[next_++];
        lastInputLine_ = step.Line;
        messagesSeen_ = labels_.Texts.size();
        if (step.Kind == TScriptStep::PointerInput)
            app_.MouseMoveNow(screen_.Window(), 0, BoardToScreenX(step.X), BoardToScreenY(step.Y));
        else
            Deliver(step.Key);
        Schedule();
    }

    // A key as the keyboard gives it: the virtual key with its modifiers held, or the typed
    // character; a code no key press gives (a pseudo key) goes straight into the queue.
    void Deliver(TKeyCode key) {
        TSurface& window = screen_.Window();
        if (key < 256) {
            const int vk = std::isalnum(key) ? std::toupper(key) : 0;
            TTestApplication::PressNow(window, vk, 0, uint8_t(key));
            return;
        }
        const TShiftState shift = (key & ShiftBit ? ssShift : 0) | (key & CtrlBit ? ssCtrl : 0) |
                                  (key & AltBit ? ssAlt : 0);
        if ((key & ~(ModifierBits | SpecialBit)) == 0x100A ||
            (key & ~(ModifierBits | SpecialBit)) == 0x100B) {
            auto& wheel = (key & 0xFF) == 0x0A ? window.OnWheelUp : window.OnWheelDown;
            if (wheel) wheel(shift);
            return;
        }
        const int vk = key & 0xFF;
        if (KeyDownToKey(vk, shift) == key)
            TTestApplication::PressNow(window, vk, shift);
        else
            screen_.Macros().PushKey(key);
    }

    void Check(const TScriptStep& step) {
        SCOPED_TRACE("line " + std::to_string(step.Line));
        switch (step.Kind) {
        case TScriptStep::ModeExpected: {
            const TElemEditor& editor = CurrentEditor ? *CurrentEditor : board_;
            EXPECT_EQ(int(editor.Mode), step.Mode) << "in " << CursorModes[editor.Mode].Name;
            break;
        }
        case TScriptStep::EditorExpected:
            EXPECT_EQ(CurrentEditor && CurrentEditor->IsComponentEditor() ? "component" : "board",
                      step.Text);
            break;
        case TScriptStep::BellsExpected: {
            const std::vector<TBeepKind> rung(app_.Beeps.begin() + long(bellsSeen_),
                                              app_.Beeps.end());
            bellsSeen_ = app_.Beeps.size();
            EXPECT_EQ(BellNames(rung), BellNames(step.Bells)) << "the bells";
            break;
        }
        case TScriptStep::MessageExpected: {
            const std::vector<std::string> shown(labels_.Texts.begin() + long(messagesSeen_),
                                                 labels_.Texts.end());
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), step.Text) != shown.end())
                << "no message \"" << step.Text << "\" since line " << lastInputLine_
                << "; shown: " << ::testing::PrintToString(shown);
            break;
        }
        case TScriptStep::BoardExpected: ExpectBoard(step.Board); break;
        case TScriptStep::HelpClaimed:
            EXPECT_NE(HelpPageText(step.Board).find(step.Text), std::string::npos)
                << step.Board.filename() << " does not say: " << step.Text;
            break;
        case TScriptStep::LinksExpected:
            CompareNetlist(board_, false);
            EXPECT_EQ(Netlist.LinkCount, step.Mode) << "missing links";
            break;
        case TScriptStep::ViolationsExpected:
            EXPECT_EQ(Violations(board_), step.Mode) << "violations";
            break;
        case TScriptStep::MenuExpected: {
            const TSubMenu* open = MenuSyst.OpenMenuChain;
            EXPECT_EQ(open ? std::string(open->CaptionText) : std::string("none"), step.Text);
            break;
        }
        default: break;
        }
    }

    static std::string BellNames(const std::vector<TBeepKind>& bells) {
        std::string names;
        for (TBeepKind bell : bells)
            names += bell == TBeepKind::Simple    ? " badkey"
                     : bell == TBeepKind::Warning ? " warning"
                                                  : " info";
        return names;
    }

    void ExpectNoFindings() {
        for (const std::string& finding : findings_)
            ADD_FAILURE() << "consistency finding after line " << lastInputLine_ << ": " << finding;
        findings_.clear();
    }

    // The script is used up: the checks at its end, then the loops end.
    void Finish() {
        if (MenuSyst.OpenMenuChain)
            ADD_FAILURE() << "the script ends with the menu " << MenuSyst.OpenMenuChain->CaptionText
                          << " open";
        TextMsg.ClosingAll = true;
        board_.LeaveLoop = true;
        if (CurrentEditor) CurrentEditor->LeaveLoop = true;
        // The main loop ends too, after a package editing as Quit & Place.
        if (script_->EditorMenus) PCBFiles.Quitting = true;
    }

    TTestApplication& app_;
    TGraphScreen& screen_;
    TBoardEditor& board_;
    TRecordedLabels labels_;
    const TKeyScript* script_ = nullptr;
    std::size_t next_ = 0;
    int lastInputLine_ = 0;
    std::size_t bellsSeen_ = 0, messagesSeen_ = 0;
    std::vector<std::string> findings_;
};

} // namespace pcb::test
