// The element store: elements under stable handles, a sorted index grouped by type and
// ordered by a spatial key inside each type, and window queries over it.
#pragma once

#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"
#include "board/store/ElemsRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

// Status of a store after a failed insertion; sticky until the owner resets it.
enum TListStatus : uint8_t {
    lsNone = 0,
    lsMemoryExhausted = 1,
    lsTooManyElements = 2,
    lsTooManyComponents = 3,
};

// Positions From..To of the sorted index; To < From when empty.
struct TPosRange {
    int32_t From = 1, To = 0;
};
struct TExtent {
    int32_t W = 0, H = 0;
};

// Major * 65536 + Minor + 32768 with 32-bit wrap-around, compared signed.
int32_t SortKey(int32_t x, int32_t y, int type);
inline int32_t ElemKey(const TElem& e) {
    return SortKey(e.X(), e.Y(), e.Type());
}

// Flags operand: bits 0-15 set, 16-31 clear, 32-47 toggle.
constexpr uint64_t FlagOperand(uint16_t set, uint16_t clear = 0, uint16_t toggle = 0) {
    return uint64_t(set) | uint64_t(clear) << 16 | uint64_t(toggle) << 32;
}
// New flags = ((old or Set) and not Clear) xor Toggle; true when they changed.
bool ChangeFlags(TElem& e, uint64_t operand);

using TPadTypeCounts = std::array<int32_t, PadTypeCount>;
using TLineTypeCounts = std::array<std::array<int32_t, LayerCount>, LineTypeCount>;

// Type and geometry of the straight or free segment from (X1, Y1) to (X2, Y2), its other
// fields and flags untouched; false when the two points coincide.
bool SegmentRecord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TElem& e);

// Heap blocks of element records.
TElem* AllocElem(std::size_t size);
void FreeElem(TElem* e);

// What a run of store operations did with handles, in order: a handle given out by the
// rover, an element stored under a given handle (undo brings elements back), a handle
// freed. Relative uses name a handle that an earlier use of the run gave out by its place
// among those given (-1 the first) and any other by itself; a Given use names none.
enum class THandleUse : uint8_t { Given, Stored, Freed };
struct THandleEvent {
    THandleUse Use = THandleUse::Given;
    int32_t Handle = 0;
    bool operator==(const THandleEvent&) const = default;
};
std::vector<THandleEvent> RelativeHandleUses(const std::vector<THandleEvent>& uses);

class TElemList {
public:
    explicit TElemList(int32_t capacity);
    virtual ~TElemList();
    TElemList(const TElemList&) = delete;
    TElemList& operator=(const TElemList&) = delete;

    TListStatus Status = lsNone;
    TBox Limits{BoardMin, BoardMin, BoardMax, BoardMax};
    // Recomputed by CountMarked.
    int32_t HiddenCount = 0, MarkedCount = 0, MarkedFreeCount = 0;

    int32_t Capacity() const { return capacity_; }
    int32_t Count() const { return count_; }
    bool Sorted() const { return sorted_; }
    TPosRange Range(int type) const { return ranges_[type]; }
    TExtent MaxExtent(int type) const { return maxExtent_[type]; }

    // None for a free or out-of-range handle.
    TElem* Elem(int32_t handle) const {
        return handle > 0 && handle <= capacity_ ? handles_[std::size_t(handle)] : nullptr;
    }
    int32_t HandleAt(int32_t position) const { return index_[std::size_t(position)]; }
    TElem* ElemAt(int32_t position) const { return handles_[std::size_t(HandleAt(position))]; }
    int32_t PositionOf(int32_t handle) const;

    // The operations every level may refine; higher levels log, draw and mark modified.
    virtual int32_t Insert(const TElem& e);
    // Takes ownership of Block; releases it when no handle is free.
    virtual int32_t PutFree(TElem* block);
    virtual void Delete(int32_t position);
    virtual void Clear();
    virtual void Changed(bool /*modified*/) {}
    virtual void BeforeChange(int32_t /*handle*/) {}
    virtual void AfterChange(int32_t /*handle*/) {}
    virtual void ShowElement(int32_t /*handle*/) {}
    virtual void HideElement(int32_t /*handle*/) {}

    // Stores a copy under a given free handle, without hooks (undo brings elements back).
    bool PutAt(const TElem& e, int32_t handle);
    void FreeAt(int32_t position);
    void FreeAll();
    void IndexAdd(int32_t handle);
    int32_t IndexRemove(int32_t position);
    // A component's members are copied first and the copy's list renumbered.
    int32_t InsertCopy(const TElemList& source, const TElem& e);

    void ChangeAllFlags(uint64_t operand);
    void SetFlagWhere(uint16_t mask, uint16_t bits);

    // The walks' visited marks. While the visits are kept, each clear after the first
    // clears only the elements marked through MarkVisited, or stored marked, since the one
    // before, so that a walk costs what it reaches, not the whole store; the keepers see
    // that nothing else marks visited meanwhile. Keepers nest.
    void KeepVisits(bool keep);
    void MarkVisited(int32_t handle);
    void ClearVisited();

    // While Trace is set, every handle given out, stored under or freed is appended to it.
    void TraceHandles(std::vector<THandleEvent>* trace) { handleTrace_ = trace; }
    // The rover where a run of the relative Uses would leave it from here, when that run
    // would find every handle it gives out and leave the same handles in use; false, with
    // nothing changed, otherwise.
    bool ReplayHandleUses(const std::vector<THandleEvent>& uses);
    // Bulk loaders switch the index off, add and remove cheaply, and sort once.
    void ClearSorted() { sorted_ = false; }
    void Sort();
    void Resort();
    void UpdateBucket(int type);
    // After an element grew in place without changing its key.
    void WidenExtent(const TElem& e);
    int32_t FindKey(int32_t key, int type) const;
    void SearchRect(const TBox& box, TPosRange ranges[ElemTypeCount]);

    void CountMarked();
    bool BoxInLimits(const TBox& box) const;
    void GetBounds(TBox& box) const;

    // Builders: each inserts a well-formed record with the virtual Insert and gives its
    // handle, or 0 for degenerate input and refused insertions.
    int32_t AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int lineType, int layer);
    // The layer in the low byte, the line type in the high byte.
    int32_t AddLineXY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t layerType);
    int32_t AddLinePts(const TPoint& p1, const TPoint& p2, uint16_t layerType);
    int32_t AddLineLT(const TPoint& p1, const TPoint& p2, int lineType, int layer);
    int32_t AddPad(int32_t x, int32_t y, uint16_t padTypeWord);
    int32_t AddPadPt(const TPoint& p, uint16_t padTypeWord);
    int32_t AddPin(const TPoint& p, uint16_t padTypeWord, int32_t pinNumber);
    int32_t AddArc(int32_t cx, int32_t cy, int32_t radius, int quadrant, int lineType, int layer);
    int32_t AddText(int32_t cx, int32_t cy, int32_t height, uint16_t orientation, int lineType,
                    int layer, const std::string& s);
    int32_t AddTextLike(const TElem& text, const std::string& s);
    // In place under the same handle, without hooks and without updating the index.
    void ReplaceText(int32_t handle, const std::string& s);
    // The record under Handle becomes a copy of E, in a block of E's size; without hooks
    // and without updating the index. False (the old record kept) when memory runs out.
    bool ReplaceRecord(int32_t handle, const TElem& e);

    // In place: callers take the element out of the index first when its key changes.
    void TransformElem(TElem& e, int32_t x0, int32_t y0, int code);
    void MoveElem(TElem& e, int32_t dx, int32_t dy);
    // The other board side without moving: the caller mirrors the geometry.
    void FlipElem(TElem& e);

    TLayerMask LayerMaskOf(int32_t handle) const;
    void CountPadTypes(TPadTypeCounts& counts) const;
    void CountMarkedPadTypes(TPadTypeCounts& counts) const;
    // Lines, texts and arcs per line type and layer.
    void CountLineTypes(TLineTypeCounts& counts) const;

    // Appends a finding for every broken invariant; levels above add their own.
    virtual void CheckConsistency(std::vector<std::string>& findings) const;

protected:
    // What the check needs of the elements, by handle, so that it reads each record once:
    // the type, the member flag and the check's own marks in one word, and a pad's pin
    // number and net link.
    class TCheckFacts {
    public:
        enum : uint16_t { Read = 0x20, Indexed = 0x40, Owned = 0x80, Followed = 0x100 };
        void Reset(int32_t capacity);
        // Takes the record's type, member flag, pin and net link.
        void Fill(int32_t handle, const TElem& e);
        bool Has(int32_t handle, uint16_t mark) const { return marks_[std::size_t(handle)] & mark; }
        // True when the mark was set before.
        bool Mark(int32_t handle, uint16_t mark) {
            const bool was = Has(handle, mark);
            marks_[std::size_t(handle)] |= mark;
            return was;
        }
        int Type(int32_t handle) const { return marks_[std::size_t(handle)] & efTypeMask; }
        int32_t Pin(int32_t pad) const { return pins_[std::size_t(pad)]; }
        int32_t NextInNet(int32_t pad) const { return nexts_[std::size_t(pad)]; }

    private:
        std::vector<uint16_t> marks_;
        std::vector<int32_t> pins_, nexts_; // written for pads only
    };
    // The index, the buckets and every record; false when a position holds no element, so
    // that nothing further can be checked.
    bool CheckIndex(std::vector<std::string>& findings, TCheckFacts& facts) const;
    // Reads the facts of a stored element that the index did not reach.
    TCheckFacts& FactsOf(int32_t handle, TCheckFacts& facts) const;
    // Kept from one check to the next, which runs after every key.
    TCheckFacts& CheckScratch() const { return checkScratch_; }

    // Puts Block under the free Handle and enters it in the index.
    int32_t StoreBlock(TElem* block, int32_t handle);
    // Reallocates the handle table and the index for Capacity handles; every handle in use
    // must lie within it.
    void Reallocate(int32_t capacity);

private:
    void SortByKey(int32_t lo, int32_t hi);
    void ShiftRanges(int type, int32_t delta);
    // A record stored marked visited joins the marks to clear.
    void NoteVisited(int32_t handle);

    std::vector<TElem*> handles_; // Capacity + 1 entries, 0 unused
    std::vector<int32_t> index_;  // Capacity + 1 entries, 0 unused
    int32_t capacity_;
    int32_t count_ = 0;
    int32_t rover_ = 0;
    bool sorted_ = false;
    TPosRange ranges_[ElemTypeCount];
    TExtent maxExtent_[ElemTypeCount];
    mutable TCheckFacts checkScratch_;
    std::vector<int32_t> visits_; // marked since the last clear, while kept and known
    int32_t visitKeepers_ = 0;
    bool visitsKnown_ = false;
    std::vector<THandleEvent>* handleTrace_ = nullptr;
};

// Keeps the store's visits while it lives.
class TKeptVisits {
public:
    explicit TKeptVisits(TElemList& store) : store_(store) { store_.KeepVisits(true); }
    ~TKeptVisits() { store_.KeepVisits(false); }
    TKeptVisits(const TKeptVisits&) = delete;
    TKeptVisits& operator=(const TKeptVisits&) = delete;

private:
    TElemList& store_;
};

} // namespace pcb
