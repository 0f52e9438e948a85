// The undo and redo log: two stacks of records in a ring of fixed-size buffers, and the
// store level that logs every insertion, deletion and in-place change while recording is
// on. Restoring replays one stack into the store and pushes the inverse of each record on
// the other. One log serves the program; the component editor shares it behind a barrier.
// The log reaches drawing through the hooks of TUndoList and the menus, the busy text and
// the current editor through TUndoShell, both filled by the levels above.
#pragma once

#include "board/store/Comps.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

// A record word: below ImageWordBit the handle of an inserted element; with ImageWordBit
// set the word on top of an element image; else a marker.
using TUndoWord = int32_t;
constexpr TUndoWord ImageWordBit = 0x40000000;
constexpr TUndoWord StepMarker = 0x7FFFFFFC;
constexpr TUndoWord CommandMarker = 0x7FFFFFFD;
constexpr TUndoWord UndoBarrier = 0x7FFFFFFE;   // nothing below it can be undone
constexpr TUndoWord EmptyStackWord = INT32_MAX; // the top of an empty stack, never stored

constexpr int32_t UndoBufferBytes = 50000;

// A stack grows downwards in Data; Free is the offset of its newest byte.
struct TUndoBuffer {
    uint8_t Data[UndoBufferBytes];
    int32_t Free;
    int32_t CommandCount;
    int32_t StepCount;
};
static_assert(sizeof(TUndoBuffer) == 50012);

enum TUndoStack : int { usUndo = 0, usRedo = 1 };

constexpr int32_t MinUndoBuffers = 10, MaxUndoBuffers = 500, DefaultUndoBuffers = 50;
// At least this many records above the stop switch a restore to the bulk path.
constexpr int32_t BulkRestoreRecords = 400;

class TUndoList;

// What the log needs of the shell: the editor with the keyboard, the bottom line and the
// open menus.
class TUndoShell {
public:
    virtual ~TUndoShell() = default;
    virtual TUndoList& CurrentEditor() = 0;
    virtual void ShowBusy(const std::string& text) = 0;
    virtual void ShowError(const std::string& text, int32_t help) = 0;
    virtual void HideMenus() = 0;
    virtual void RefreshMenus() = 0;
};

struct TUndoTotals {
    int32_t CommandCount = 0, StepCount = 0;
};

struct TUndoRedoState {
    bool UndoRecording = true;
    // The wanted number of buffers, kept within MinUndoBuffers..MaxUndoBuffers.
    int32_t UndoBufferSetting = DefaultUndoBuffers;
    // N = Buffers.size(). The undo stack owns Buffers[0..N-R-1], Buffers[0] its newest;
    // the redo stack owns Buffers[N-R..N-1], Buffers[N-1] its newest.
    std::vector<std::unique_ptr<TUndoBuffer>> Buffers;
    int32_t RedoBuffers = 0; // R
    TUndoTotals Totals[2];
    TUndoShell* Shell = nullptr;
    // Gives a new buffer, or none when memory is exhausted.
    TUndoBuffer* (*NewBuffer)() = nullptr;
    // While an attempt is held: the holds open (an attempt within a held one adds one),
    // the buffer count to return to, a buffer set aside for the records that follow when
    // no more memory can be had (kept for the next hold until used), and whether that
    // happened.
    int32_t Holds = 0;
    int32_t HeldBufferCount = 0;
    std::unique_ptr<TUndoBuffer> HoldReserve;
    bool HoldFailed = false;

    // The state at program start: default settings, 50 buffers, one command marker.
    void Reset();
};
extern TUndoRedoState UndoRedo;

inline bool& UndoRecording = UndoRedo.UndoRecording;
inline int32_t& UndoBufferSetting = UndoRedo.UndoBufferSetting;

// Shown when fewer buffers than wanted could be allocated.
constexpr const char* UndoMemoryText = "Not enough memory for the undo buffers";

class TUndoList : public TCompList {
public:
    TUndoList(int32_t elementCapacity, int32_t componentCapacity);

    // In the component editor, the package part that is current; logged before each image.
    int32_t LoggedPart = 0;
    // Reference point of the element restored last; -INT32_MAX when none.
    int32_t LastRestoredX = -INT32_MAX, LastRestoredY = -INT32_MAX;

    // Each logs while UndoRecording is on, clearing the redo stack first.
    int32_t Insert(const TElem& e) override;
    void Delete(int32_t position) override;
    void BeforeChange(int32_t handle) override;
    void AfterChange(int32_t handle) override;

    // Whether part words are logged with images.
    virtual bool IsComponentEditor() const { return false; }
    // The component editor makes a restored element's part current.
    virtual void SetCurrentPart(int32_t /*handle*/) {}

    // Hooks of the view and editor levels; a store without a view draws nothing.
    // Restoring draws through HideElement and ShowElement unless the whole view is redrawn.
    virtual void ClearDamage() {}
    virtual void RepairDamage() {}
    virtual void RedrawAll() {}
    virtual void ShowWindowFrame() {}
    virtual void CancelPendingOperation() {}

private:
    void LogImage(int32_t handle);
    // A held attempt that ran out of memory fails: the store's status says so.
    void NoteHoldFailure();
};

void SetUndoShell(TUndoShell* shell);

// Stack operations.
TUndoWord TopWord(TUndoStack stack);
// A higher marker on top swallows Marker; a lower or equal one is replaced by it.
void PushMarker(TUndoStack stack, TUndoWord marker);
int32_t UndoBufferCount();
int32_t RedoBufferCount();
const TUndoTotals& UndoTotals(TUndoStack stack);

// Logging.
void MarkUndoStep(TUndoList& store);
void MarkUndoCommand(TUndoList& store);
void SetUndoBarrier();
void PurgeUndoLog();
void ResetUndo();
void StopUndo();
void StartUndo();
void ClearRedo();
void AllocUndoBuffers();

// Restoring, on the shell's current editor.
void UndoStep();
void UndoCommand();
void RedoStep();
void RedoCommand();
void RollBackStep();
// While an attempt is held, the undo log keeps all of its records, whatever the buffer
// count: a full newest buffer is joined by a new one instead of recycling the oldest.
// Releasing returns the ring to its count, dropping the oldest history in whole buffers;
// when memory ran out meanwhile, Store's status is set to memory exhausted (the records
// went on into a reserve buffer, so a roll-back is still complete). Holds nest: an attempt
// held within a held one (a link within a net that may be put back) releases only its own
// hold, and the ring returns to its count when the outermost is released.
void HoldAttempt();
void ReleaseAttempt(TUndoList& store);
void RestoreUndo(TUndoList& store, TUndoStack from, TUndoWord stopMarker);
void RestoreFromLog(TUndoList& store, TUndoStack from, TUndoWord stopMarker);

// The images on the undo stack above its newest marker, newest first: the elements that
// changed or went since then, as they were.
void VisitImagesToMarker(const TUndoList& store, const std::function<void(const TElem&)>& visitor);

bool CanUndoStep();
bool CanUndoCommand();
bool CanRedoStep();
bool CanRedoCommand();
// The undo stack's top is an element record.
bool HasUndoRecords();

// The Undo menu, as data for the menu system: four commands, then a number item on
// UndoBufferSetting within MinUndoBuffers..MaxUndoBuffers; the hook is UndoMenuHook.
struct TUndoMenuCommand {
    const char* Caption;
    uint16_t Help;
    void (*Proc)();
    bool (*Enabled)();
};
extern const TUndoMenuCommand UndoMenuCommands[4];
constexpr const char* UndoBuffersCaption = ">Buffers";
constexpr uint16_t UndoBuffersHelp = 342;
constexpr uint16_t UndoMenuHelp = 337;
// Code 0 the menu opens, 1 after an item ran, 2 it closes.
void UndoMenuHook(int code);

} // namespace pcb
