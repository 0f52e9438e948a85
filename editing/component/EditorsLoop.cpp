// The main loop that alternates the board editor and the component editor.
#include "board/undo/UndoRedo.h"
#include "editing/component/Editors.h"
#include "editing/editor/PlaceSettings.h"
#include "editing/files/PCBFiles.h"
#include "shell/keys/MacroFile.h"
#include "shell/panels/TextMsg.h"

#include <memory>

namespace pcb {

void EditPackage(TBoardEditor& board) {
    Editors.EditPackageAsked = false;
    const bool recording = UndoRecording;
    UndoRecording = false;
    Editors.ComponentEditor = std::make_unique<TComponentEditor>();
    TComponentEditor& package = *Editors.ComponentEditor;
    package.Init(board);
    SetCurrentEditor(&package);
    package.Title = NewComponentTitle;
    package.LoadPackage();
    package.RefreshStatus();

    // The package's own history lies above the barrier and goes when the editing ends.
    SetUndoBarrier();
    PushEditCompMacro();
    Editors.EditResult = erQuitAndPlace;
    // A package that a component record cannot hold stays in the editor, and a Quit that
    // ended the editing is called off.
    package.EditLoop();
    while (!package.PackageFits()) {
        PCBFiles.QuitAfterPackage = false;
        package.EditLoop();
    }
    PurgeUndoLog();

    package.Finish(board);
    SetCurrentEditor(&board);
    Editors.ComponentEditor.reset();
    board.RefreshStatus();
    UndoRecording = recording;
    switch (Editors.EditResult) {
    case erReplaceThis: ReplaceEditedComponent(board); break;
    case erReplaceAll: ReplaceAllOfPackage(board, false); break;
    case erReplaceMarked: ReplaceAllOfPackage(board, true); break;
    case erQuitAndPlace: break; // the package floats in Place Component
    }
    board.RedrawPending = true;
    board.PointerToCursor();
}

void RunEditors(TBoardEditor& board) {
    Editors.Board = &board;
    PCBFiles.Hooks.QuitAndPlace = QuitAndPlace;
    TextMsg.ClosingAll = false;
    PushStartupMacro();
    while (!PCBFiles.Quitting) {
        SetCurrentEditor(&board);
        if (PCBFiles.QuitAfterPackage) {
            PCBFiles.QuitAfterPackage = false;
            TextMsg.ClosingAll = false;
            if (QuitProgram()) break;
        }
        board.EditLoop();
        if (PCBFiles.Quitting) break;
        if (Editors.EditPackageAsked) EditPackage(board);
    }
}

} // namespace pcb
