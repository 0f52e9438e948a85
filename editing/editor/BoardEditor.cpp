/*
 * Marks the board file as modified and passes redraws and element changes on through the hooks in
 * BoardEditorState, either of which may be empty.
 */
#include "editing/editor/BoardEditor.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"

namespace pcb {

TBoardEditorState BoardEditorState;
const TModuleReset BoardEditorReset{BoardEditorState};

TBoardEditor::TBoardEditor(int32_t elementCapacity, int32_t componentCapacity)
    : TElemEditor(elementCapacity, componentCapacity, SetupTypes(BoardSetup)) {}

void TBoardEditor::Changed(bool modified) {
    const bool wasModified = BoardFile.ModifiedFlag;
    // The flag is set before the caption is updated, and only its step from false to true
    // refreshes the caption.
    BoardFile.ModifiedFlag = true;
    if (!wasModified) UpdateCaption();
    if (modified && BoardEditorState.MakeNetlistStale) BoardEditorState.MakeNetlistStale();
}

void TBoardEditor::DrawOverlays() {
    if (BoardEditorState.DrawNetlistOverlays) BoardEditorState.DrawNetlistOverlays();
}

} // namespace pcb
