// The board editor with the undo log on, pad and line types of known sizes, and helpers
// that put the cursor on an element and compare the store with a dump taken before.
#pragma once

#include "board/base/ModuleReset.h"
#include "board/undo/UndoRedo.h"
#include "tests/support/board/CompTestSupport.h"
#include "tests/support/board/StoreDump.h"
#include "tests/support/editing/EditorFixture.h"

#include <string>
#include <vector>

namespace pcb::test {

constexpr uint8_t PinPad = 60, ViaPad = 61;
constexpr int Thin = 4, Wide = 8;

// An error the routing commands showed, with its help topic.
struct TShown {
    std::string Text;
    uint16_t Help;
    bool operator==(const TShown&) const = default;
};

// The current editor, at zoom 100 from the origin, its package record empty.
inline void StartPackageEditor(TPackageEditor& package) {
    SetCurrentEditor(&package);
    package.SetDefaultTypes();
    package.InitView();
    package.ChangeView(100, 0, 0);
    package.ViaType = ViaPad;
    package.PadType = PinPad;
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    builder.elem().SetPinCount(MaxPinNumber);
    builder.elem().SetCount(MaxComponentHandles);
    ElemEdit.PackageRecord = package.InsertComp(builder.elem());
    ChangeFlags(*package.Elem(ElemEdit.PackageRecord), FlagOperand(efMember));
}

class EditOpsTest : public EditorTest {
protected:
    EditOpsTest() {
        DefinePadType(PinPad, {{9, {psRound, 40, 40}}, {14, {psRound, 40, 40}}}, 20);
        DefinePadType(ViaPad, {{9, {psRound, 30, 30}}, {14, {psRound, 30, 30}}}, 12);
        for (int l = 0; l < LayerCount; ++l) {
            LineTypes[Thin][std::size_t(l)] = 10;
            LineTypes[Wide][std::size_t(l)] = 20;
        }
        board.ViaType = ViaPad;
        GridStep = 1;
        board.RecomputeView();
        ElemEdit.ConsistencySink = [this](const std::string& s) { Findings.push_back(s); };
        AllocUndoBuffers();
        SetUndoShell(&undoShell);
        UndoRecording = true;
    }
    ~EditOpsTest() override { ResetAllModules(); }

    // The cursor on (X, Y) with the element of handle H under it.
    void Point(int32_t h, int32_t x, int32_t y) {
        PutCursor(x, y);
        board.CursorPos = board.PositionOf(h);
        board.CursorComp = 0;
        board.CursorPart = INT32_MAX;
        board.CursorEnd = heNone;
        if (h != 0) board.ElemUnderCursor();
    }
    // A command starts: its undo marker, and the dump of the store before it.
    void Begin() {
        MarkUndoCommand(board);
        before = BoardDump();
    }
    // The store without the scratch marks of walks, which no command keeps.
    std::string BoardDump() {
        board.ChangeAllFlags(FlagOperand(0, efVisited | efWork | efSavedVisited));
        return Dump(board);
    }
    // Undo Command brings the first dump back.
    void ExpectUndoneToBefore() {
        board.SetCursorMode(cmMarkElement);
        UndoCommand();
        EXPECT_EQ(BoardDump(), before);
    }
    bool Marked(int32_t h) const { return board.Elem(h)->Has(efMarked); }
    std::vector<bool> MarksOf(const std::vector<int32_t>& handles) const {
        std::vector<bool> marks;
        marks.reserve(handles.size());
        for (int32_t h : handles)
            marks.push_back(Marked(h));
        return marks;
    }
    // The visible elements of one type, as their ends.
    std::vector<std::vector<int32_t>> Lines() const {
        std::vector<std::vector<int32_t>> lines;
        for (int32_t p = 1; p <= board.Count(); ++p) {
            const TElem& e = *board.ElemAt(p);
            if (!IsStraightSegment(e.Type()) || e.Has(efHidden) || e.Has(efMember)) continue;
            TPoint a, b;
            ElemEndPoints(e, a, b);
            lines.push_back({a.X, a.Y, b.X, b.Y, e.Layer(), e.LineType()});
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    int32_t CountOfType(int type) const {
        int32_t n = 0;
        for (int32_t p = 1; p <= board.Count(); ++p)
            n += board.ElemAt(p)->Type() == type && !board.ElemAt(p)->Has(efHidden);
        return n;
    }

    TEditorUndoShell undoShell;
    std::string before;
    std::vector<std::string> Findings;
};

} // namespace pcb::test
