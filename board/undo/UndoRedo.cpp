#include "board/undo/UndoRedo.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pcb {

TUndoRedoState UndoRedo;
const TModuleReset UndoRedoReset{UndoRedo};

namespace {

constexpr const char* RestoringText = "Restoring elements . . . ";

int32_t N() {
    return int32_t(UndoRedo.Buffers.size());
}
int32_t& R() {
    return UndoRedo.RedoBuffers;
}
TUndoBuffer& Buf(int32_t i) {
    return *UndoRedo.Buffers[std::size_t(i)];
}
TUndoTotals& Totals(TUndoStack s) {
    return UndoRedo.Totals[s];
}
TUndoStack Other(TUndoStack s) {
    return s == usUndo ? usRedo : usUndo;
}

bool IsEmpty(const TUndoBuffer& b) {
    return b.Free == UndoBufferBytes;
}
void Empty(TUndoBuffer& b) {
    b.Free = UndoBufferBytes;
    b.CommandCount = b.StepCount = 0;
}
// Empties a buffer of a stack, taking its markers out of the stack's totals.
void Drop(TUndoStack s, TUndoBuffer& b) {
    Totals(s).CommandCount -= b.CommandCount;
    Totals(s).StepCount -= b.StepCount;
    Empty(b);
}

// Moves Buffers[from] to Buffers[to]; the buffers between shift by one towards From.
void MoveBuffer(int32_t from, int32_t to) {
    auto first = UndoRedo.Buffers.begin();
    if (from > to)
        std::rotate(first + to, first + from, first + from + 1);
    else
        std::rotate(first + from, first + from + 1, first + to + 1);
}

// The buffer that holds a stack's top; none when the stack owns no buffer.
TUndoBuffer* Newest(TUndoStack s) {
    if (s == usUndo) return N() - R() > 0 ? &Buf(0) : nullptr;
    return R() > 0 ? &Buf(N() - 1) : nullptr;
}
// The next older buffer of a stack holds records.
bool OlderHoldsRecords(TUndoStack s) {
    if (s == usUndo) return N() - R() > 1 && !IsEmpty(Buf(1));
    return R() > 1 && !IsEmpty(Buf(N() - 2));
}

TUndoWord WordAt(const TUndoBuffer& b, int32_t offset) {
    TUndoWord w;
    std::memcpy(&w, b.Data + offset, sizeof w);
    return w;
}
void PutWord(uint8_t* p, TUndoWord w) {
    std::memcpy(p, &w, sizeof w);
}

bool IsMarker(TUndoWord w) {
    return w >= StepMarker && w <= UndoBarrier;
}
bool IsImageWord(TUndoWord w) {
    return w >= ImageWordBit && w < StepMarker;
}
// Guards every read of a record against running past its buffer.
void CheckInBuffer(int32_t end) {
    Assert(end <= UndoBufferBytes, "UndoRedo", 188);
}
// Bytes of the record whose word lies at Offset: an image group holds the word, the image
// and, when Parts, the part word. The image's head is read from a copy, so that a corrupt
// head cannot lead the read out of the buffer.
int32_t RecordSize(const TUndoBuffer& b, int32_t offset, TUndoWord w, bool parts) {
    if (!IsImageWord(w)) return 4;
    const int32_t start = offset + 4;
    ElemBuffer<rec::Handles> head;
    std::memcpy(head.bytes, b.Data + start,
                std::size_t(Limit(UndoBufferBytes - start, 0, int32_t(rec::Handles))));
    const int32_t size = 4 + int32_t(ElemSize(head.elem())) + (parts ? 4 : 0);
    CheckInBuffer(offset + size);
    return size;
}

TUndoBuffer* AllocBuffer() {
    return UndoRedo.NewBuffer ? UndoRedo.NewBuffer() : new (std::nothrow) TUndoBuffer;
}

// A held attempt gets a new newest buffer instead of recycling history; false when the
// oldest buffer holds nothing (recycling loses nothing) or no buffer can be had.
bool GrowHeld(int32_t recycled) {
    if (UndoRedo.Holds == 0 || IsEmpty(Buf(recycled))) return false;
    TUndoBuffer* b = AllocBuffer();
    if (!b) {
        UndoRedo.HoldFailed = true;
        b = UndoRedo.HoldReserve.release();
        if (!b) return false;
    }
    Empty(*b);
    UndoRedo.Buffers.emplace(UndoRedo.Buffers.begin(), b);
    return true;
}

// Room for a whole record in the stack's newest buffer, recycling a buffer when it lacks
// it, so that a record never straddles two buffers and recycling drops whole records.
// None when no buffer can serve the stack.
uint8_t* Reserve(TUndoStack s, int32_t length) {
    TUndoBuffer* b = Newest(s);
    if (s == usUndo) {
        if (!b) return nullptr;
        if (b->Free < length && GrowHeld(Max(N() - Max(R(), 2) - 1, 0))) {
            b = &Buf(0);
        } else if (b->Free < length) {
            // The oldest undo history goes; the last two buffers stay free for redo.
            int32_t k = Max(N() - Max(R(), 2) - 1, 0);
            Drop(usUndo, Buf(k));
            MoveBuffer(k, 0);
            b = &Buf(0);
        }
    } else if (!b || b->Free < length) {
        // The undo stack always keeps Buffers[0], so an index into it stays valid.
        int32_t below = N() - R() - 1;
        if (below >= 1 && IsEmpty(Buf(below)))
            ++R();
        else if (R() > 0)
            Drop(usRedo, Buf(N() - R()));
        else
            return nullptr;
        MoveBuffer(N() - R(), N() - 1);
        b = &Buf(N() - 1);
    }
    b->Free -= length;
    return b->Data + b->Free;
}

void PushWord(TUndoStack s, TUndoWord w) {
    if (uint8_t* p = Reserve(s, 4)) PutWord(p, w);
}

// Drops Length bytes from the top; a buffer emptied thereby leaves the newest place.
void PopBytes(TUndoStack s, int32_t length) {
    TUndoBuffer& b = *Newest(s);
    CheckInBuffer(b.Free + length);
    b.Free += length;
    if (!IsEmpty(b)) return;
    Empty(b);
    if (s == usUndo) {
        MoveBuffer(0, N() - R() - 1);
    } else {
        MoveBuffer(N() - 1, N() - R());
        --R();
    }
}

void CountMarker(TUndoStack s, TUndoWord marker, int32_t delta) {
    TUndoBuffer& b = *Newest(s);
    if (marker == StepMarker) {
        b.StepCount += delta;
        Totals(s).StepCount += delta;
    } else if (marker == CommandMarker) {
        b.CommandCount += delta;
        Totals(s).CommandCount += delta;
    }
}

TUndoWord PopWord(TUndoStack s) {
    TUndoWord w = TopWord(s);
    CountMarker(s, w, -1);
    PopBytes(s, 4);
    return w;
}

// Pops the top record whole.
void DropRecord(TUndoStack s, bool parts) {
    TUndoBuffer& b = *Newest(s);
    TUndoWord w = WordAt(b, b.Free);
    if (IsMarker(w))
        PopWord(s);
    else
        PopBytes(s, RecordSize(b, b.Free, w, parts));
}

// An image group on top of a stack: the word on top, the image, then the part word.
uint8_t* ReserveImage(TUndoStack s, const TElem& e, bool parts) {
    int32_t size = int32_t(ElemSize(e));
    uint8_t* p = Reserve(s, 4 + size + (parts ? 4 : 0));
    if (p) std::memcpy(p + 4, e.Bytes(), std::size_t(size));
    return p;
}

TUndoShell* Shell() {
    return UndoRedo.Shell;
}

// Handles to positions while an unsorted store is restored, where the store itself would
// scan every position; it follows the last-into-hole removal of unsorted mode and checks
// every answer against the index.
class TPositionCache {
public:
    explicit TPositionCache(const TElemList& store) : store_(store) {}

    int32_t PositionOf(int32_t handle) {
        if (store_.Sorted()) return store_.PositionOf(handle);
        if (positions_.empty()) {
            positions_.assign(std::size_t(store_.Capacity()) + 1, 0);
            for (int32_t p = 1; p <= store_.Count(); ++p)
                positions_[std::size_t(store_.HandleAt(p))] = p;
        }
        int32_t p = positions_[std::size_t(handle)];
        if (p >= 1 && p <= store_.Count() && store_.HandleAt(p) == handle) return p;
        return store_.PositionOf(handle);
    }
    void Removed(int32_t position) {
        if (!positions_.empty() && position <= store_.Count())
            positions_[std::size_t(store_.HandleAt(position))] = position;
    }
    void Added(int32_t handle) {
        if (!positions_.empty()) positions_[std::size_t(handle)] = store_.Count();
    }

private:
    const TElemList& store_;
    std::vector<int32_t> positions_;
};

class TRestorer {
public:
    TRestorer(TUndoList& store, TUndoStack from, bool bulk)
        : store_(store), from_(from), to_(Other(from)), bulk_(bulk),
          parts_(store.IsComponentEditor()), positions_(store) {}

    void Run(TUndoWord stopMarker) {
        UndoRecording = false;
        store_.ClearDamage();
        if (from_ == usUndo && TopWord(usRedo) == EmptyStackWord) PushMarker(usRedo, CommandMarker);
        for (;;) {
            TUndoWord w = TopWord(from_);
            if (w == EmptyStackWord || w == UndoBarrier) break;
            if (IsMarker(w)) {
                PopWord(from_);
                PushMarker(to_, w);
            } else if (IsImageWord(w)) {
                if (!PutBack(w & ~ImageWordBit)) break;
            } else {
                TakeOut(w);
            }
            TUndoWord top = TopWord(from_);
            if (top == stopMarker || top == CommandMarker) break;
        }
        if (bulk_) {
            store_.Sort();
            store_.RedrawAll();
        } else {
            store_.RepairDamage();
        }
        store_.ShowWindowFrame();
        UndoRecording = true;
    }

private:
    // An inserted (or changed) element goes; its image goes on the other stack.
    void TakeOut(int32_t handle) {
        const TElem* e = store_.Elem(handle);
        Assert(e != nullptr, "UndoRedo", __LINE__, "Corrupt undo buffer");
        PopWord(from_);
        if (e->Type() == etComponent) store_.RemoveName(handle);
        if (!bulk_) store_.HideElement(handle);
        store_.RefPoint(*e, store_.LastRestoredX, store_.LastRestoredY);
        int32_t size = int32_t(ElemSize(*e));
        uint8_t* p = ReserveImage(to_, *e, parts_);
        int32_t position = positions_.PositionOf(handle);
        if (parts_) {
            store_.Delete(position);
            if (p) PutWord(p + 4 + size, store_.LoggedPart);
        } else {
            store_.FreeAt(position);
            positions_.Removed(position);
        }
        if (p) PutWord(p, handle | ImageWordBit);
    }

    // The image on top comes back under its handle. A store that refuses it (memory, or
    // a status still set) keeps the record on its stack, so the element is never lost.
    bool PutBack(int32_t handle) {
        TUndoBuffer& b = *Newest(from_);
        const int32_t offset = b.Free;
        const int32_t length = RecordSize(b, offset, handle | ImageWordBit, parts_);
        auto& image = *reinterpret_cast<TElem*>(b.Data + offset + 4);
        ChangeFlags(image, FlagOperand(0, efHidden));
        if (!store_.PutAt(image, handle)) return false;
        positions_.Added(handle);
        if (parts_) store_.LoggedPart = WordAt(b, offset + length - 4);
        PopBytes(from_, length);
        if (parts_) store_.SetCurrentPart(handle);
        PushWord(to_, handle);
        if (!bulk_) store_.ShowElement(handle);
        const TElem& e = *store_.Elem(handle);
        store_.RefPoint(e, store_.LastRestoredX, store_.LastRestoredY);
        if (e.Type() == etComponent) store_.AddName(handle);
        return true;
    }

    TUndoList& store_;
    TUndoStack from_, to_;
    bool bulk_, parts_;
    TPositionCache positions_;
};

// Whether a restore to StopMarker takes the bulk path: at least BulkRestoreRecords element
// records lie above the stop, or the records run past the newest buffer.
bool RestoresInBulk(TUndoStack from, TUndoWord stopMarker, bool parts) {
    const TUndoBuffer* b = Newest(from);
    if (!b || IsEmpty(*b)) return false;
    int32_t records = 0;
    for (int32_t offset = b->Free;;) {
        TUndoWord w = WordAt(*b, offset);
        if (w == UndoBarrier) return false;
        offset += RecordSize(*b, offset, w, parts);
        if (!IsMarker(w) && ++records >= BulkRestoreRecords) return true;
        if (offset >= UndoBufferBytes) return OlderHoldsRecords(from);
        TUndoWord next = WordAt(*b, offset);
        if (next == stopMarker || next == CommandMarker) return false;
    }
}

// A stack has a command (a step) to restore.
bool HasCommand(TUndoStack s) {
    TUndoWord top = TopWord(s);
    int32_t count = Totals(s).CommandCount;
    return top != UndoBarrier && (count > 1 || (count == 1 && top != CommandMarker));
}
bool HasStep(TUndoStack s) {
    TUndoWord top = TopWord(s);
    int32_t count = Totals(s).StepCount;
    return top != UndoBarrier && (count > 1 || (count == 1 && top != StepMarker) || HasCommand(s));
}

void RestoreCurrent(TUndoStack from, TUndoWord stopMarker) {
    if (TUndoShell* shell = Shell()) RestoreFromLog(shell->CurrentEditor(), from, stopMarker);
}

} // namespace

void TUndoRedoState::Reset() {
    *this = TUndoRedoState{};
    AllocUndoBuffers();
    ResetUndo();
}

void SetUndoShell(TUndoShell* shell) {
    UndoRedo.Shell = shell;
}

TUndoList::TUndoList(int32_t elementCapacity, int32_t componentCapacity)
    : TCompList(elementCapacity, componentCapacity) {}

void TUndoList::NoteHoldFailure() {
    if (UndoRedo.HoldFailed) Status = lsMemoryExhausted;
}

int32_t TUndoList::Insert(const TElem& e) {
    int32_t handle = TCompList::Insert(e);
    if (handle != 0 && UndoRecording) {
        ClearRedo();
        PushWord(usUndo, handle);
        NoteHoldFailure();
    }
    return handle;
}

void TUndoList::LogImage(int32_t handle) {
    ClearRedo();
    const bool parts = IsComponentEditor();
    const TElem& e = *Elem(handle);
    if (uint8_t* p = ReserveImage(usUndo, e, parts)) {
        PutWord(p, handle | ImageWordBit);
        if (parts) PutWord(p + 4 + ElemSize(e), LoggedPart);
    }
    NoteHoldFailure();
}

void TUndoList::Delete(int32_t position) {
    if (UndoRecording) LogImage(HandleAt(position));
    TCompList::Delete(position);
}

void TUndoList::BeforeChange(int32_t handle) {
    if (UndoRecording) LogImage(handle);
}

void TUndoList::AfterChange(int32_t handle) {
    if (!UndoRecording) return;
    ClearRedo();
    PushWord(usUndo, handle);
    NoteHoldFailure();
}

TUndoWord TopWord(TUndoStack stack) {
    const TUndoBuffer* b = Newest(stack);
    return b && !IsEmpty(*b) ? WordAt(*b, b->Free) : EmptyStackWord;
}

void PushMarker(TUndoStack stack, TUndoWord marker) {
    TUndoWord top = TopWord(stack);
    if (IsMarker(top)) {
        if (top > marker) return;
        PopWord(stack);
    }
    if (uint8_t* p = Reserve(stack, 4)) {
        PutWord(p, marker);
        CountMarker(stack, marker, 1);
    }
}

int32_t UndoBufferCount() {
    return N();
}

int32_t RedoBufferCount() {
    return R();
}

const TUndoTotals& UndoTotals(TUndoStack stack) {
    return Totals(stack);
}

void MarkUndoStep(TUndoList& /*store*/) {
    if (UndoRecording) PushMarker(usUndo, StepMarker);
}

void MarkUndoCommand(TUndoList& /*store*/) {
    if (UndoRecording) PushMarker(usUndo, CommandMarker);
}

void SetUndoBarrier() {
    UndoRecording = true;
    ClearRedo();
    PushMarker(usUndo, UndoBarrier);
}

void PurgeUndoLog() {
    ClearRedo();
    TUndoShell* shell = Shell();
    const bool parts = shell && shell->CurrentEditor().IsComponentEditor();
    for (TUndoWord w = TopWord(usUndo); w != EmptyStackWord; w = TopWord(usUndo)) {
        DropRecord(usUndo, parts);
        if (w == UndoBarrier) break;
    }
    if (shell) MarkUndoCommand(shell->CurrentEditor());
    UndoRecording = false;
}

void ResetUndo() {
    for (auto& b : UndoRedo.Buffers)
        Empty(*b);
    Totals(usUndo) = Totals(usRedo) = {};
    R() = 0;
    PushMarker(usUndo, CommandMarker);
}

void StopUndo() {
    ResetUndo();
    UndoRecording = false;
}

void StartUndo() {
    UndoRecording = true;
    ClearRedo();
}

void ClearRedo() {
    for (; R() > 0; --R())
        Empty(Buf(N() - R()));
    Totals(usRedo) = {};
}

void AllocUndoBuffers() {
    UndoBufferSetting = Limit(UndoBufferSetting, MinUndoBuffers, MaxUndoBuffers);
    const int32_t wanted = UndoBufferSetting;
    auto& buffers = UndoRedo.Buffers;
    if (wanted > N()) {
        ClearRedo();
        while (N() < wanted) {
            TUndoBuffer* b = AllocBuffer();
            if (!b) {
                // The board stays as it is; only the room for history is smaller.
                if (TUndoShell* shell = Shell()) shell->ShowError(UndoMemoryText, 0);
                break;
            }
            Empty(*b);
            buffers.emplace_back(b);
        }
    } else if (wanted < N()) {
        ClearRedo();
        // The two last buffers of the shorter ring must stay free for redo as well.
        for (int32_t i = Max(wanted - 2, 0); i < N(); ++i)
            Drop(usUndo, Buf(i));
        buffers.resize(std::size_t(wanted));
    }
}

void RestoreUndo(TUndoList& store, TUndoStack from, TUndoWord stopMarker) {
    TRestorer(store, from, false).Run(stopMarker);
}

void RestoreFromLog(TUndoList& store, TUndoStack from, TUndoWord stopMarker) {
    const bool bulk = RestoresInBulk(from, stopMarker, store.IsComponentEditor());
    TUndoShell* shell = Shell();
    if (bulk) {
        if (shell) shell->ShowBusy(RestoringText);
        store.ClearSorted();
    }
    if (shell) shell->HideMenus();
    TRestorer(store, from, bulk).Run(stopMarker);
    if (shell) shell->RefreshMenus();
}

void UndoStep() {
    RestoreCurrent(usUndo, StepMarker);
}

void UndoCommand() {
    RestoreCurrent(usUndo, CommandMarker);
}

void RedoStep() {
    RestoreCurrent(usRedo, StepMarker);
}

void RedoCommand() {
    RestoreCurrent(usRedo, CommandMarker);
}

void RollBackStep() {
    if (TUndoShell* shell = Shell()) RestoreUndo(shell->CurrentEditor(), usUndo, StepMarker);
}

void HoldAttempt() {
    if (UndoRedo.Holds++ != 0) return;
    UndoRedo.HeldBufferCount = N();
    UndoRedo.HoldFailed = false;
    // The reserve stays from one hold to the next until it is used.
    if (!UndoRedo.HoldReserve) UndoRedo.HoldReserve.reset(AllocBuffer());
}

void ReleaseAttempt(TUndoList& store) {
    if (UndoRedo.Holds == 0) return;
    if (UndoRedo.HoldFailed) store.Status = lsMemoryExhausted;
    if (--UndoRedo.Holds != 0) return;
    if (N() > UndoRedo.HeldBufferCount) {
        // What a roll-back pushed for redo goes first: the next change would clear it.
        ClearRedo();
        // The buffer that recycling would take next holds the oldest history.
        while (N() > UndoRedo.HeldBufferCount) {
            const int32_t oldest = N() - 3;
            Drop(usUndo, Buf(oldest));
            UndoRedo.Buffers.erase(UndoRedo.Buffers.begin() + oldest);
        }
    }
    UndoRedo.HeldBufferCount = 0;
    UndoRedo.HoldFailed = false;
}

void VisitImagesToMarker(const TUndoList& store, const std::function<void(const TElem&)>& visitor) {
    const bool parts = store.IsComponentEditor();
    for (int32_t i = 0; i < N() - R(); ++i) {
        const TUndoBuffer& b = Buf(i);
        for (int32_t offset = b.Free; offset < UndoBufferBytes;) {
            const TUndoWord w = WordAt(b, offset);
            if (IsMarker(w)) return;
            const int32_t size = RecordSize(b, offset, w, parts);
            if (IsImageWord(w)) {
                TCompBuffer image;
                std::memcpy(image.bytes, b.Data + offset + 4,
                            std::size_t(size - 4 - (parts ? 4 : 0)));
                visitor(image.elem());
            }
            offset += size;
        }
    }
}

bool CanUndoStep() {
    return HasStep(usUndo);
}

bool CanUndoCommand() {
    return HasCommand(usUndo);
}

bool CanRedoStep() {
    return HasStep(usRedo);
}

bool CanRedoCommand() {
    return HasCommand(usRedo);
}

bool HasUndoRecords() {
    return TopWord(usUndo) < StepMarker;
}

const TUndoMenuCommand UndoMenuCommands[4] = {
    {">Undo One Step", 338, UndoStep, CanUndoStep},
    {"Undo >Command|", 339, UndoCommand, CanUndoCommand},
    {">Redo One Step", 340, RedoStep, CanRedoStep},
    {"Re>do Command|", 341, RedoCommand, CanRedoCommand},
};

void UndoMenuHook(int code) {
    TUndoShell* shell = Shell();
    if (code == 0) {
        if (shell) shell->CurrentEditor().CancelPendingOperation();
        UndoBufferSetting = N();
    } else if (code == 1) {
        AllocUndoBuffers();
        UndoBufferSetting = N();
        if (shell) shell->RefreshMenus();
    }
}

} // namespace pcb
