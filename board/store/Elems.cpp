/*
 * Keeps elements as separate heap blocks and finds them by area. handles_ maps a handle, which
 * stays with an element as long as it is stored, to its block; index_ lists the handles by
 * position, and positions shift as elements come and go. When sorted, the index has one range per
 * type, each ordered by key, so that FindKey can search by halves and SearchRect can return
 * ranges. Insertion and removal maintain this order; elements changed in place need Resort or
 * UpdateBucket. A failed insertion sets Status, and further ones are refused while it is set.
 */
#include "board/store/Elems.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/QuickSort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace pcb {

// The coordinate that orders the bucket first goes into the upper 16 bits, the second into the
// lower. Adding 32768 moves a signed 16-bit value to 0 to 65535, so it cannot disturb the upper
// half: x = 100, y = 2 in the default order gives 131072 + 100 + 32768 = 163940. For the diagonals
// the major part is y - x or x + y, constant along the line.
int32_t SortKey(int32_t x, int32_t y, int type) {
    // Every step wraps, so window corners far off the board give keys, not overflow.
    auto ux = uint32_t(x), uy = uint32_t(y);
    uint32_t major, minor;
    switch (type) {
    case etDiagonal45: major = uy - ux, minor = uy; break;
    case etVertical: major = ux, minor = uy; break;
    case etDiagonal135: major = ux + uy - uint32_t(BoardMax), minor = uy; break;
    default: major = uy, minor = ux; break;
    }
    return int32_t(major * 65536u + minor + 32768u);
}

// Operand bits 0 to 15 set flags, 16 to 31 clear them and 32 to 47 toggle them, in that order, so
// a bit both set and cleared ends cleared. Returns whether the flags changed.
bool ChangeFlags(TElem& e, uint64_t operand) {
    uint16_t old = e.Flags();
    auto set = uint16_t(operand), clear = uint16_t(operand >> 16), toggle = uint16_t(operand >> 32);
    auto flags = uint16_t(((old | set) & ~clear) ^ toggle);
    e.SetFlags(flags);
    return flags != old;
}

// Gives null instead of throwing when memory runs out. The block is an array of unsigned char and
// must go back through FreeElem.
TElem* AllocElem(std::size_t size) {
    return reinterpret_cast<TElem*>(new (std::nothrow) unsigned char[size]);
}

void FreeElem(TElem* e) {
    delete[] reinterpret_cast<unsigned char*>(e);
}

namespace {

TElem* CopyToHeap(const TElem& e) {
    std::size_t size = ElemSize(e);
    TElem* block = AllocElem(size);
    if (block) std::memcpy(block->Bytes(), e.Bytes(), size);
    return block;
}

void BoxExtent(const TElem& e, TExtent& extent) {
    TBox box;
    ElemBox(e, box);
    // A component without members has no box and no extent.
    if (IsEmptyBox(box)) return;
    extent.W = Max(extent.W, box.X2 - box.X1);
    extent.H = Max(extent.H, box.Y2 - box.Y1);
}

} // namespace

// Handles and positions count from 1 and slot 0 stays empty, so that 0 can mean none. Sorting the
// empty list gives each type the range 1 to 0.
TElemList::TElemList(int32_t capacity)
    : handles_(std::size_t(Max(capacity, 0)) + 1, nullptr),
      index_(std::size_t(Max(capacity, 0)) + 1, 0), capacity_(Max(capacity, 0)) {
    Sort();
}

TElemList::~TElemList() {
    for (TElem* e : handles_)
        FreeElem(e);
}

// The key leads to the first of the elements with an equal key, and the walk goes on from there.
// If an element was changed in place and its key no longer fits its position, the search over all
// positions still finds it.
int32_t TElemList::PositionOf(int32_t handle) const {
    const TElem* e = Elem(handle);
    if (!e) return 0;
    if (sorted_) {
        for (int32_t p = FindKey(ElemKey(*e), e->Type()); p <= count_; ++p)
            if (HandleAt(p) == handle) return p;
    }
    for (int32_t p = 1; p <= count_; ++p)
        if (HandleAt(p) == handle) return p;
    return 0;
}

int32_t TElemList::Insert(const TElem& e) {
    if (Status != lsNone) return 0;
    TElem* block = CopyToHeap(e);
    if (!block) {
        Status = lsMemoryExhausted;
        return 0;
    }
    int32_t handle = PutFree(block);
    // PutFree has already freed the block when it returns 0, so the handle is tested first. A new
    // pad is linked to itself, a ring of one.
    if (handle != 0 && block->Type() == etPad) block->SetNextInNet(handle);
    return handle;
}

int32_t TElemList::PutFree(TElem* block) {
    for (int32_t i = 1; i <= capacity_; ++i) {
        // The search starts after the handle given last and wraps round: with capacity 4 and
        // rover_ 2 the order is 3, 4, 1, 2.
        int32_t handle = (rover_ + i - 1) % capacity_ + 1;
        if (!handles_[std::size_t(handle)]) {
            rover_ = handle;
            if (handleTrace_) handleTrace_->push_back({THandleUse::Given, handle});
            return StoreBlock(block, handle);
        }
    }
    Status = lsTooManyElements;
    FreeElem(block);
    return 0;
}

int32_t TElemList::StoreBlock(TElem* block, int32_t handle) {
    handles_[std::size_t(handle)] = block;
    // Needs the block in its slot already, as does IndexAdd: both read it through the handle.
    NoteVisited(handle);
    IndexAdd(handle);
    return handle;
}

// Elements keep their handles, so the list can shrink only when the slots above the new capacity
// are empty.
void TElemList::Reallocate(int32_t capacity) {
    Assert(capacity >= count_, "Elems", __LINE__, "Capacity below the count");
    for (int32_t h = capacity + 1; h <= capacity_; ++h)
        Assert(!handles_[std::size_t(h)], "Elems", __LINE__, "Handle beyond the capacity");
    handles_.resize(std::size_t(capacity) + 1);
    handles_.shrink_to_fit();
    index_.resize(std::size_t(capacity) + 1);
    index_.shrink_to_fit();
    capacity_ = capacity;
    rover_ = Min(rover_, capacity);
}

void TElemList::Delete(int32_t position) {
    FreeAt(position);
}

void TElemList::Clear() {
    FreeAll();
}

// Stores a copy under a free handle of the caller's choice. A pad keeps the NextInNet it comes
// with, where Insert would link it to itself.
bool TElemList::PutAt(const TElem& e, int32_t handle) {
    if (Status != lsNone) return false;
    Assert(handle > 0 && handle <= capacity_ && !handles_[std::size_t(handle)], "Elems", __LINE__,
           "Handle in use");
    TElem* block = CopyToHeap(e);
    if (!block) {
        Status = lsMemoryExhausted;
        return false;
    }
    if (handleTrace_) handleTrace_->push_back({THandleUse::Stored, handle});
    StoreBlock(block, handle);
    return true;
}

void TElemList::FreeAt(int32_t position) {
    // The index entry goes first, because IndexRemove still reads the element's type through the
    // handle.
    int32_t handle = IndexRemove(position);
    if (handleTrace_) handleTrace_->push_back({THandleUse::Freed, handle});
    FreeElem(handles_[std::size_t(handle)]);
    handles_[std::size_t(handle)] = nullptr;
}

void TElemList::FreeAll() {
    // Going from the last position down, no removal has entries to move.
    for (int32_t p = count_; p >= 1; --p)
        FreeAt(p);
    Resort();
}

void TElemList::ShiftRanges(int type, int32_t delta) {
    ranges_[type].To += delta;
    for (int t = type + 1; t < ElemTypeCount; ++t) {
        ranges_[t].From += delta;
        ranges_[t].To += delta;
    }
}

void TElemList::IndexAdd(int32_t handle) {
    const TElem& e = *handles_[std::size_t(handle)];
    int32_t position = count_ + 1;
    if (sorted_) {
        int type = e.Type();
        // The first position whose key is not smaller, so the new element goes before its equals.
        // This must run before ShiftRanges alters the bounds. With 5 elements and position 3,
        // entries 3 to 5 move to 4 to 6.
        position = FindKey(ElemKey(e), type);
        std::memmove(index_.data() + position + 1, index_.data() + position,
                     sizeof(int32_t) * std::size_t(count_ + 1 - position));
        ShiftRanges(type, 1);
        BoxExtent(e, maxExtent_[type]);
    }
    ++count_;
    index_[std::size_t(position)] = handle;
    Changed(true);
}

int32_t TElemList::IndexRemove(int32_t position) {
    int32_t handle = HandleAt(position);
    if (sorted_) {
        ShiftRanges(handles_[std::size_t(handle)]->Type(), -1);
        std::memmove(index_.data() + position, index_.data() + position + 1,
                     sizeof(int32_t) * std::size_t(count_ - position));
    } else {
        // With no order to keep, the last entry fills the gap.
        index_[std::size_t(position)] = index_[std::size_t(count_)];
    }
    index_[std::size_t(count_)] = 0;
    --count_;
    Changed(true);
    return handle;
}

// Members are copied first, because the component must name their new handles; places with handle
// 0 are skipped. If a member is not in source or cannot be stored, copied stays below Count and
// the component is not inserted.
int32_t TElemList::InsertCopy(const TElemList& source, const TElem& e) {
    if (e.Type() != etComponent || Status != lsNone) return Insert(e);
    TCompBuffer copy;
    CopyElem(e, copy.elem());
    TElem& comp = copy.elem();
    int32_t copied = 0;
    for (; copied < comp.Count(); ++copied) {
        int32_t member = comp.HandleAt(copied);
        if (member == 0) continue;
        const TElem* original = source.Elem(member);
        int32_t handle = original ? Insert(*original) : 0;
        if (handle == 0) break;
        comp.SetHandleAt(copied, handle);
    }
    int32_t handle = copied == comp.Count() ? Insert(comp) : 0;
    if (handle == 0) {
        // A store that filled up keeps no members without their component.
        for (int32_t i = copied - 1; i >= 0; --i)
            if (int32_t member = comp.HandleAt(i)) Delete(PositionOf(member));
    }
    return handle;
}

void TElemList::ChangeAllFlags(uint64_t operand) {
    for (int32_t p = 1; p <= count_; ++p)
        ChangeFlags(*ElemAt(p), operand);
}

// Calls nest: the list is dropped when the first keeper arrives and when the last one leaves.
// Recording starts at the next ClearVisited, since marks set earlier are in no list.
void TElemList::KeepVisits(bool keep) {
    visitKeepers_ += keep ? 1 : -1;
    if (visitKeepers_ == (keep ? 1 : 0)) {
        visitsKnown_ = false;
        visits_.clear();
    }
}

// While visits are recorded, efVisited must be set here or come with a stored element;
// ClearVisited would miss other marks.
void TElemList::MarkVisited(int32_t handle) {
    ChangeFlags(*Elem(handle), FlagOperand(efVisited));
    if (visitsKnown_) visits_.push_back(handle);
}

void TElemList::NoteVisited(int32_t handle) {
    if (visitsKnown_ && handles_[std::size_t(handle)]->Has(efVisited)) visits_.push_back(handle);
}

void TElemList::ClearVisited() {
    if (!visitsKnown_) {
        ChangeAllFlags(FlagOperand(0, efVisited));
        visitsKnown_ = visitKeepers_ > 0;
        return;
    }
    // A handle freed since its mark holds nothing or a newer element, which the whole
    // clear would clear as well.
    for (int32_t handle : visits_)
        if (TElem* e = Elem(handle)) ChangeFlags(*e, FlagOperand(0, efVisited));
    visits_.clear();
}

void TElemList::SetFlagWhere(uint16_t mask, uint16_t bits) {
    for (int32_t p = 1; p <= count_; ++p) {
        TElem& e = *ElemAt(p);
        ChangeFlags(e, e.Has(mask) ? FlagOperand(bits) : FlagOperand(0, bits));
    }
}

void TElemList::Sort() {
    if (sorted_) return;
    // 1. Partition by the type bits 8, 4, 2, 1 into sixteen buckets.
    // 2. Sort each bucket by key and recompute its extent.
    struct TypeRun {
        int32_t lo, hi;
        int type, bit;
    };
    std::vector<TypeRun> stack{{1, count_, 0, 8}};
    while (!stack.empty()) {
        TypeRun run = stack.back();
        stack.pop_back();
        int32_t i = run.lo, j = run.hi;
        auto hasBit = [&](int32_t p) { return (ElemAt(p)->Type() & run.bit) != 0; };
        // Leaves the entries without the bit in lo to i - 1 and those with it in i to hi. Empty
        // runs are carried on too, so an empty type still gets a range, with To = From - 1. Type 5
        // goes low at bit 8, high at 4, low at 2 and high at 1.
        while (true) {
            while (i <= j && !hasBit(i))
                ++i;
            while (i <= j && hasBit(j))
                --j;
            if (i >= j) break;
            std::swap(index_[std::size_t(i)], index_[std::size_t(j)]);
            ++i, --j;
        }
        if (run.bit == 1) {
            ranges_[run.type] = {run.lo, i - 1};
            ranges_[run.type + 1] = {i, run.hi};
        } else {
            stack.push_back({i, run.hi, run.type + run.bit, run.bit / 2});
            stack.push_back({run.lo, i - 1, run.type, run.bit / 2});
        }
    }
    sorted_ = true;
    for (int t = 0; t < ElemTypeCount; ++t)
        UpdateBucket(t);
}

// For elements whose position or type changed in place; Sort alone returns at once while sorted_
// is set.
void TElemList::Resort() {
    sorted_ = false;
    Sort();
}

// Enough when no element changed its type, as the bucket's bounds are taken as given. The extent
// is rebuilt from nothing, so it can shrink, which removal does not do.
void TElemList::UpdateBucket(int type) {
    maxExtent_[type] = {};
    TPosRange r = ranges_[type];
    for (int32_t p = r.From; p <= r.To; ++p)
        BoxExtent(*ElemAt(p), maxExtent_[type]);
    SortByKey(r.From, r.To);
}

void TElemList::WidenExtent(const TElem& e) {
    BoxExtent(e, maxExtent_[e.Type()]);
}

void TElemList::SortByKey(int32_t lo, int32_t hi) {
    HoareQuickSort(
        lo, hi, [this](int32_t p) { return ElemKey(*ElemAt(p)); },
        [](int32_t a, int32_t b) { return a < b; },
        [this](int32_t p, int32_t q) {
            std::swap(index_[std::size_t(p)], index_[std::size_t(q)]);
        });
}

// Needs a sorted bucket. Returns the first position whose key is at least key, or To + 1 if there
// is none.
int32_t TElemList::FindKey(int32_t key, int type) const {
    int32_t lo = ranges_[type].From, hi = ranges_[type].To + 1;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (ElemKey(*ElemAt(mid)) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The ranges hold candidates only: a key range mainly limits the major coordinate, so callers
// still have to test each element. Positions are valid until the next insertion or removal.
void TElemList::SearchRect(const TBox& box, TPosRange ranges[ElemTypeCount]) {
    Sort();
    for (int t = 0; t < ElemTypeCount; ++t) {
        int32_t from, to;
        switch (t) {
        case etHorizontal: from = SortKey(0, box.Y1, t), to = SortKey(box.X2, box.Y2, t); break;
        case etDiagonal45:
            // y - x is smallest at X2, Y1 and largest at X1, Y2. A box from 10, 30 to 20, 50 gives
            // 10 to 40, and the lower key starts one below, at 9.
            from = SortKey(box.X2, box.Y1 - 1, t), to = SortKey(box.X1, box.Y2, t);
            break;
        case etVertical: from = SortKey(box.X1, 0, t), to = SortKey(box.X2, box.Y2, t); break;
        case etDiagonal135:
            // x + y runs from X1, Y1 to X2, Y2, in the same box from 40 to 70, again starting one
            // lower.
            from = SortKey(box.X1, box.Y1 - 1, t), to = SortKey(box.X2, box.Y2, t);
            break;
        case 13:
        case 14:
        case 15: ranges[t] = {1, 0}; continue;
        default:
            // An element that starts before the box can still reach into it, by at most the
            // largest width and height in its bucket: with X1 = 100 and W = 30 the search starts
            // at x = 70.
            from = SortKey(box.X1 - maxExtent_[t].W, box.Y1 - maxExtent_[t].H, 0);
            to = SortKey(box.X2, box.Y2, 0);
            break;
        }
        // The range ends one before the first key above to; the increment is unsigned because a
        // signed one could overflow.
        ranges[t] = {FindKey(from, t), FindKey(int32_t(uint32_t(to) + 1u), t) - 1};
    }
}

void TElemList::CountMarked() {
    HiddenCount = MarkedCount = MarkedFreeCount = 0;
    for (int32_t p = 1; p <= count_; ++p) {
        const TElem& e = *ElemAt(p);
        // A hidden element is not counted as marked, even if it carries both flags.
        if (e.Has(efHidden)) {
            ++HiddenCount;
        } else if (e.Has(efMarked)) {
            ++MarkedCount;
            if (!e.Has(efMember)) ++MarkedFreeCount;
        }
    }
}

bool TElemList::BoxInLimits(const TBox& box) const {
    return box.X1 >= Limits.X1 && box.Y1 >= Limits.Y1 && box.X2 <= Limits.X2 && box.Y2 <= Limits.Y2;
}

void TElemList::GetBounds(TBox& box) const {
    EmptyBox(box);
    for (int32_t p = 1; p <= count_; ++p) {
        TBox b;
        ElemBox(*ElemAt(p), b);
        UnionBox(box, b);
    }
}

void TElemList::CheckConsistency(std::vector<std::string>& findings) const {
    TCheckFacts& facts = CheckScratch();
    CheckIndex(findings, facts);
}

void TElemList::TCheckFacts::Reset(int32_t capacity) {
    marks_.assign(std::size_t(capacity) + 1, 0);
    // Read only where a filled mark says so: left as they come.
    pins_.resize(std::size_t(capacity) + 1);
    nexts_.resize(std::size_t(capacity) + 1);
}

void TElemList::TCheckFacts::Fill(int32_t handle, const TElem& e) {
    const std::size_t h = std::size_t(handle);
    // Replaces the type and member bits and keeps the others, so an Indexed mark set before
    // survives. Indexed and Read must therefore lie outside efTypeMask and efMember.
    marks_[h] = uint16_t((marks_[h] & ~(efTypeMask | efMember)) |
                         (e.Flags() & (efTypeMask | efMember)) | Read);
    if (e.Type() != etPad) return;
    pins_[h] = e.Pin();
    nexts_[h] = e.NextInNet();
}

TElemList::TCheckFacts& TElemList::FactsOf(int32_t handle, TCheckFacts& facts) const {
    if (!facts.Has(handle, TCheckFacts::Read)) facts.Fill(handle, *handles_[std::size_t(handle)]);
    return facts;
}

namespace {
constexpr int32_t CheckBlock = 32; // a power of two
} // namespace

// Returns false at the first position without a valid element, because later steps follow the
// handles. On true, the facts of each indexed handle have been read.
bool TElemList::CheckIndex(std::vector<std::string>& findings, TCheckFacts& facts) const {
    auto report = [&](std::string text) { findings.push_back(std::move(text)); };
    facts.Reset(capacity_);
    int32_t used = 0;
    // If the counts agree and no handle is invalid or indexed twice, each stored element has
    // exactly one position.
    for (int32_t h = 1; h <= capacity_; ++h)
        used += handles_[std::size_t(h)] != nullptr;
    if (used != count_)
        report("store holds " + std::to_string(used) + " elements but counts " +
               std::to_string(count_));
    auto indexed = [&](int32_t p) {
        int32_t h = HandleAt(p);
        if (h < 1 || h > capacity_ || !handles_[std::size_t(h)]) {
            report("position " + std::to_string(p) + " holds no element (handle " +
                   std::to_string(h) + ")");
            return false;
        }
        if (facts.Mark(h, TCheckFacts::Indexed))
            report("handle " + std::to_string(h) + " is indexed twice");
        return true;
    };
    // Before is the key at the previous position of the bucket, none at its first.
    auto inBucket = [&](int t, int32_t p, std::optional<int32_t>& before,
                        std::vector<std::string>& out) {
        const TElem& e = *ElemAt(p);
        facts.Fill(HandleAt(p), e);
        const TPosRange r = ranges_[t];
        const int32_t key = ElemKey(e);
        auto at = [&] { return std::to_string(t) + "; ii = " + std::to_string(p); };
        if (e.Type() != t)
            out.push_back(p == r.From ? "Bad section origin: " + at()
                          : p == r.To
                              ? "Bad section end: " + at()
                              : "position " + std::to_string(p) + " of bucket " +
                                    std::to_string(t) + " holds type " + std::to_string(e.Type()));
        if (before && *before > key) out.push_back("Bad element order in section " + at());
        before = key;
        TBox box;
        ElemBox(e, box);
        // An element larger than the recorded extent could start before the lower key of
        // SearchRect and be missed.
        if (!IsEmptyBox(box) &&
            (box.X2 - box.X1 > maxExtent_[t].W || box.Y2 - box.Y1 > maxExtent_[t].H))
            out.push_back("element at position " + std::to_string(p) +
                          " is larger than its bucket's extent");
    };
    bool tiled = sorted_ && ranges_[0].From == 1 && ranges_[ElemTypeCount - 1].To == count_;
    for (int t = 1; t < ElemTypeCount; ++t)
        tiled = tiled && ranges_[t].From == ranges_[t - 1].To + 1;
    if (tiled) {
        // One walk in position order is the buckets' walk; the index's findings come first.
        // The records lie anywhere on the heap: at the start of each block of positions the
        // records of the next block are asked for at once, so that their loads overlap.
        std::vector<std::string> buckets;
        std::optional<int32_t> before;
        for (int32_t p = 1, t = 0; p <= count_; ++p) {
            // True at positions 1, 33, 65 and so on; at 1 the records of 33 to 64 are requested.
            // Those handles are not checked yet, hence the range test.
            if ((p & (CheckBlock - 1)) == 1)
                for (int32_t q = p + CheckBlock; q < p + 2 * CheckBlock && q <= count_; ++q)
                    if (const int32_t h = HandleAt(q); h > 0 && h <= capacity_)
                        __builtin_prefetch(handles_[std::size_t(h)]);
            if (!indexed(p)) return false;
            // Passes over empty buckets and forgets the previous key, since keys are ordered only
            // within a bucket. The last To equals count_, so t stays in range.
            for (; p > ranges_[t].To; ++t)
                before.reset();
            inBucket(t, p, before, buckets);
        }
        for (std::string& finding : buckets)
            report(std::move(finding));
        return true;
    }
    for (int32_t p = 1; p <= count_; ++p)
        if (!indexed(p)) return false;
    if (sorted_) {
        if (ranges_[0].From != 1) report("first bucket does not start at position 1");
        for (int t = 0; t < ElemTypeCount; ++t) {
            if (t > 0 && ranges_[t].From != ranges_[t - 1].To + 1)
                report("bucket " + std::to_string(t) + " does not follow bucket " +
                       std::to_string(t - 1));
            std::optional<int32_t> before;
            for (int32_t p = ranges_[t].From; p <= ranges_[t].To; ++p)
                inBucket(t, p, before, findings);
        }
        if (ranges_[ElemTypeCount - 1].To != count_) report("last bucket does not end at Count");
    }
    // Positions that no bucket reached.
    for (int32_t p = 1; p <= count_; ++p)
        FactsOf(HandleAt(p), facts);
    return true;
}

} // namespace pcb
