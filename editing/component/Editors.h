// The two editors and the loop that alternates them. The component editor edits one
// package in a small store of its own: its parts carry no member flag while it runs, and
// the package record lists them by slot (0 name, 1 value, 2 package, n + 2 pin n). The
// package travels from the board to it and back through FloatGroup, and either floats for
// placing (Quit & Place) or replaces board components.
#pragma once

#include "board/boardfiles/RdWrElem.h"
#include "board/undo/UndoRedo.h"
#include "editing/editor/BoardEditor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

class TComponentEditor;

constexpr uint16_t QuitAndPlaceHelp = 170, ReplaceThisHelp = 172, KeepTextPositionHelp = 173,
                   KeepTextAttributeHelp = 174, KeepValuesHelp = 175, KeepAllHelp = 176,
                   ReplaceAllHelp = 177, ReplaceMarkedHelp = 178;
// Elements of the component editor's store: the package record and 3001 parts.
constexpr int32_t PackageElements = 3002;
constexpr int32_t PackageOrigin = 16000;
constexpr const char* NewComponentTitle = "  (New Component)";
constexpr const char* ShiftedText = "Component(s) shifted due to exceeding boundaries";
constexpr const char* TooComplexText = "Component too complex";
constexpr std::size_t ReplaceCaptionLength = 40, PackageTitleLength = 100;

// How package editing ends.
enum TEditResult : uint8_t {
    erQuitAndPlace = 0,
    erReplaceThis = 1,
    erReplaceAll = 2,
    erReplaceMarked = 3
};

struct TEditorsState {
    // The board component whose package the component editor edits; 0 a new package.
    int32_t EditedPackageHandle = 0;
    // Create Package or Edit Component left the board's edit loop for the package editor.
    bool EditPackageAsked = false;
    TEditResult EditResult = erQuitAndPlace;
    // The Replace menu's Keep settings, 0 Off, 1 On.
    uint8_t KeepTextPosition = 1, KeepTextSize = 1, KeepTextLayer = 1, KeepTextType = 1;
    uint8_t KeepValues = 1;
    // The counted captions of the Replace menu, rebuilt when it opens, and whether the
    // edited component's package can be replaced at all.
    std::string ReplaceAllCaption = "Replace >All Components     \x07(0)";
    std::string ReplaceMarkedCaption = "Replace >Marked Ones     \x07(0)";
    int32_t SamePackageCount = 0, SameMarkedCount = 0;
    bool ReplaceOffered = false;
    // Exists while a package is edited.
    std::unique_ptr<TComponentEditor> ComponentEditor;
    // "Edit Component", the component editor's top menu; the program builds it.
    TSubMenu* ComponentMenu = nullptr;
    // The board the main loop edits.
    TBoardEditor* Board = nullptr;
    // The error panel; the shell's when empty.
    std::function<void(const std::string& text, uint16_t help)> ShowError;

    void Reset() { *this = TEditorsState{}; }
};
extern TEditorsState Editors;

// The component editor keeps its layers and tool types apart from the board's Setup.
struct TPackageSetup {
    TBoardSetup PackageSetup;
};

class TComponentEditor : private TPackageSetup, public TElemEditor {
public:
    TComponentEditor();

    // The package record's handle in this store.
    int32_t PackageRecord = 0;

    // The view on the main window with the board's layers and types, the relative zero on
    // at the package origin.
    void Init(const TElemEditor& board);
    // The component copied into FloatGroup by Edit Component (none for a new package)
    // becomes this store's parts, its origin at (16000, 16000).
    void LoadPackage();
    // False, with "Component too complex", when the package needs more handles than a
    // component record holds; nothing is changed then.
    bool PackageFits();
    // The parts become one component, copied into FloatGroup on Board's cursor.
    void BuildPackage(const TElemEditor& board);
    void Finish(const TElemEditor& board);
    // The slot of a part in the package record; INT32_MAX when it has none.
    int32_t SlotOf(int32_t handle) const;

    void Delete(int32_t position) override;
    void BeforeChange(int32_t handle) override;
    void CompBounds(TElem& comp) const override;
    void FindOwner(int32_t handle, int32_t& comp, int32_t& index) const override;
    bool IsComponentEditor() const override { return true; }
    void SetCurrentPart(int32_t handle) override;
    TElem& ElemUnderCursor() override;
    void DescribeCursorPart(std::string& text) override;
    void RemoveRedundantVia(int32_t x, int32_t y) override;
    TElem* CursorComponent() override;
};

// The main loop: the board's edit loop until Quit; package editing whenever Create Package
// or Edit Component left it.
void RunEditors(TBoardEditor& board);
// One package editing run, from the board left in Place Component to the result applied.
void EditPackage(TBoardEditor& board);

// The Edit Component menu's commands; each ends package editing.
void QuitAndPlace();
void ReplaceThisComponent();
bool ReplaceThisEnabled();
void ReplaceAllComponents();
void ReplaceMarkedComponents();
void KeepAllAttributes();
void ChangeAllAttributes();
// Code 0 the Replace menu opens: the counts and their captions.
void ReplaceMenuHook(int code);
// The Replace menu's items, for the component editor's top menu.
TSubMenu* CreateReplaceMenu();

// The component's package text equals Package, and it is marked when MarkedOnly.
bool SamePackage(const TCompList& board, const TElem& comp, const std::string& package,
                 bool markedOnly);
// Board component Handle becomes the package floating in FloatGroup, at its origin and in
// its orientation, with its nets. False when the board refused the copy: the old component
// stays, and the store error is shown.
bool ReplaceComponent(TBoardEditor& board, int32_t handle, bool keepAttributes,
                      bool keepOwnName = false);
void KeepTextAttributes(TBoardEditor& board, int32_t part, const TElem& old, bool keepValue);
void ReplaceEditedComponent(TBoardEditor& board);
void ReplaceAllOfPackage(TBoardEditor& board, bool markedOnly);

// The undo log's shell: the current editor, the message line and the open menus.
class TEditorUndoShell : public TUndoShell {
public:
    TUndoList& CurrentEditor() override;
    void ShowBusy(const std::string& text) override;
    void ShowError(const std::string& text, int32_t help) override;
    void HideMenus() override;
    void RefreshMenus() override;
};

// The board files' host for the board: its view takes the Setup values that a read
// brings and gives them back before a write; store errors go to the editor's report.
class TEditorFileHost : public TBoardFileHost {
public:
    explicit TEditorFileHost(TElemEditor& board) : board_(board) {}
    void ReportStoreError(TCompList& store) override;
    // The board's clean-up is the editor's Cleanup command.
    void Cleanup(TCompList& store) override;
    void ApplySetupView(const TBoardSetup& setup) override;
    void TakeSetupView(const TCompList& store, TBoardSetup& setup) override;
    // The part list's missing parts come from the libraries' catalogue.
    void BeginPartList() override;
    bool PlacePart(const std::string& name, const std::string& value,
                   const std::string& package) override;
    // To the part list's report windows through the board-file commands' hook.
    void ReportLine(const std::string& window, const std::string& line) override;

private:
    TElemEditor& board_;
};

} // namespace pcb
