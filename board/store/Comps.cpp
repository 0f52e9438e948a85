/*
 * Keeps components and their members in one element store, beside an index of component handles
 * ordered by name. A component record lists member handles: texts in slots of their own, pins from
 * FirstPinSlot, then the body. A record is first filled as a builder; InsertComp then packs and
 * stores it, flags the members and enters the name. Nets are closed rings of pads through
 * NextInNet, and a pad without a net links to itself. Handles stay with their elements while
 * positions shift, so positions are looked up again after a deletion. pinTotal_ is the sum of pins
 * over the indexed components.
 */
#include "board/store/Comps.h"

#include "board/base/Assertions.h"
#include "board/base/Common.h"
#include "board/base/IntMath.h"

#include <algorithm>
#include <climits>

namespace pcb {

namespace {

std::string CutName(std::string s) {
    if (s.size() > MaxCompNameLength) s.resize(MaxCompNameLength);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void InitCompRecord(TElem& builder) {
    std::fill_n(builder.Bytes(), MaxElemSize, 0);
    builder.SetType(etComponent);
    TBox empty;
    builder.SetX(empty.X1);
    builder.SetY(empty.Y1);
    builder.SetX2(empty.X2);
    builder.SetY2(empty.Y2);
    // Body handles start behind the room for the highest pin number, so pins and body can be added
    // in any order. PackCompRecord closes the gap.
    builder.SetCount(BuilderBodySlot);
}

bool SetBuilderPin(TElem& builder, int32_t pin, int32_t handle) {
    if (pin < 1 || pin > MaxPinNumber) return false;
    builder.SetHandleAt(PinSlot(pin), handle);
    // The count is the highest pin set, not the number of pins: after pins 1 and 4 it is 4, and
    // slots 2 and 3 keep the 0 from InitCompRecord, which HasPin takes as no pin.
    builder.SetPinCount(Max(builder.PinCount(), pin));
    return true;
}

bool AddBuilderBody(TElem& builder, int32_t handle) {
    int32_t count = builder.Count();
    // A count below BuilderBodySlot means the record does not have the builder layout, and a body
    // handle would land among the pins.
    if (count < BuilderBodySlot || count >= MaxComponentHandles) return false;
    builder.SetHandleAt(count, handle);
    builder.SetCount(count + 1);
    return true;
}

bool ValidCompName(const std::string& name) {
    return !name.empty();
}

TCompList::TCompList(int32_t elementCapacity, int32_t componentCapacity)
    : TElemList(elementCapacity), componentCapacity_(Max(componentCapacity, 0)) {
    // A negative capacity was raised to 0 above; converted to size_t it would ask for a huge
    // block.
    nameIndex_.reserve(std::size_t(componentCapacity_));
}

void TCompList::ReallocateNames(int32_t capacity) {
    Assert(capacity >= NameCount(), "Comps", __LINE__, "Capacity below the name count");
    componentCapacity_ = capacity;
    nameIndex_.shrink_to_fit();
}

const TElem* TCompList::NameText(const TElem& comp) const {
    const TElem* text = comp.Count() > NameSlot ? Elem(comp.HandleAt(NameSlot)) : nullptr;
    return text && text->Type() == etText ? text : nullptr;
}

std::string TCompList::IndexedName(int32_t place) const {
    std::string name;
    GetName(*Elem(NameAt(place)), name);
    return name;
}

// Deletes one element, or a component with all its members. The pins leave their nets before the
// pads are freed, so that the rings of other components stay closed.
void TCompList::Delete(int32_t position) {
    const TElem& e = *ElemAt(position);
    if (e.Type() != etComponent) {
        FreeAt(position);
        return;
    }
    // Must come before FreeAt, because RemoveName reads the pin count from the stored record.
    RemoveName(HandleAt(position));
    // The member list is still needed after the record is freed, so the work goes on from a copy.
    TCompBuffer copy;
    CopyElem(e, copy.elem());
    const TElem& comp = copy.elem();
    FreeAt(position);
    for (int32_t n = 1; n <= comp.PinCount(); ++n)
        DetachPin(comp, n);
    // Positions shift as members go, so each is looked up by its handle.
    for (int32_t i = 0; i < comp.Count(); ++i)
        if (int32_t member = comp.HandleAt(i); Elem(member)) Delete(PositionOf(member));
}

void TCompList::Clear() {
    FreeAll();
    nameIndex_.clear();
    pinTotal_ = 0;
}

// Starts at FirstPinSlot, so the component's texts do not widen the box; CompBounds takes in every
// slot.
void TCompList::BodyBounds(const TElem& comp, TBox& box) const {
    EmptyBox(box);
    for (int32_t i = FirstPinSlot; i < comp.Count(); ++i) {
        if (const TElem* member = Elem(comp.HandleAt(i))) {
            TBox b;
            ElemBox(*member, b);
            UnionBox(box, b);
        }
    }
}

// Binary search for the first place whose name is not less than the key, or NameCount() + 1 if
// there is none. With A, C, E and key D: mid 2 (C) moves lo to 3, mid 3 (E) moves hi to 3, and the
// result 3 is where D belongs. NameExists and AddName both build on this.
int32_t TCompList::FindName(const std::string& name) const {
    // Indexed names come cut from GetName, so the key has to be cut the same way to compare equal.
    std::string key = CutName(name);
    int32_t lo = 1, hi = NameCount() + 1;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (NameGreater(key, IndexedName(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void TCompList::AddName(int32_t handle) {
    const TElem* comp = Elem(handle);
    if (!comp || !NameText(*comp)) return;
    if (NameCount() >= componentCapacity_) {
        // The component stays unnamed, so that the caller's handle stays valid.
        Status = lsTooManyComponents;
        return;
    }
    std::string name;
    GetName(*comp, name);
    // Places count from 1 and the vector from 0.
    nameIndex_.insert(nameIndex_.begin() + (FindName(name) - 1), handle);
    pinTotal_ += comp->PinCount();
}

void TCompList::RemoveName(int32_t handle) {
    // Searched by handle and not by name, so the entry is found whatever the name text now says. A
    // component that is not indexed leaves pinTotal_ alone, as AddName never counted it.
    auto it = std::find(nameIndex_.begin(), nameIndex_.end(), handle);
    if (it == nameIndex_.end()) return;
    nameIndex_.erase(it);
    pinTotal_ -= Elem(handle)->PinCount();
}

// Fits the component's box to all its members. FindOwner relies on this box, so it has to be
// renewed when a member moves or changes size.
void TCompList::CompBounds(TElem& comp) const {
    TBox box;
    for (int32_t i = 0; i < comp.Count(); ++i) {
        if (const TElem* member = Elem(comp.HandleAt(i))) {
            TBox b;
            ElemBox(*member, b);
            UnionBox(box, b);
        }
    }
    comp.SetX(box.X1);
    comp.SetY(box.Y1);
    comp.SetX2(box.X2);
    comp.SetY2(box.Y2);
}

void TCompList::PackCompRecord(TElem& builder) {
    int32_t pins = builder.PinCount(), count = builder.Count();
    Assert(pins >= 0 && pins <= MaxPinNumber && count >= BuilderBodySlot &&
               count <= MaxComponentHandles,
           "Comps", __LINE__, "Bad component record");
    // With 2 pins the first body handle moves to FirstPinSlot + 2. Handles move down in rising
    // order, so none is overwritten before it is read.
    int32_t to = FirstPinSlot + pins;
    for (int32_t from = BuilderBodySlot; from < count; ++from, ++to)
        builder.SetHandleAt(to, builder.HandleAt(from));
    builder.SetCount(to);
}

void TCompList::MarkMembers(int32_t handle) {
    const TElem& comp = *Elem(handle);
    for (int32_t i = 0; i < comp.Count(); ++i)
        if (TElem* member = Elem(comp.HandleAt(i))) ChangeFlags(*member, FlagOperand(efMember));
}

void TCompList::DeleteMembers(const TElem& builder) {
    for (int32_t i = 0; i < builder.Count(); ++i)
        if (int32_t member = builder.HandleAt(i); Elem(member)) Delete(PositionOf(member));
}

// Stores a finished builder and returns the component's handle, or 0 with the reason in Status if
// the name index is full. That refusal deletes the members, so their handles are gone for the
// caller; a refusal by Insert leaves them valid.
int32_t TCompList::InsertComp(TElem& builder) {
    // A full name index refuses the component before it is stored, so none is left unnamed.
    if (NameCount() >= componentCapacity_) {
        Status = lsTooManyComponents;
        DeleteMembers(builder);
        return 0;
    }
    PackCompRecord(builder);
    // The box has to be known before Insert, because the key under which a sorted store files a
    // component depends on it.
    CompBounds(builder);
    // A refused record leaves its members in the store as free elements.
    int32_t handle = Insert(builder);
    if (handle == 0) return 0;
    MarkMembers(handle);
    AddName(handle);
    return handle;
}

// Finds the component that lists a handle, and its slot there. Without an owner comp is 0 and
// index INT32_MAX.
void TCompList::FindOwner(int32_t handle, int32_t& comp, int32_t& index) const {
    comp = 0;
    index = INT32_MAX;
    const TElem* e = Elem(handle);
    if (!e) return;
    TBox box;
    ElemBox(*e, box);
    ForEachComponent([&](int32_t p) {
        const TElem& c = *ElemAt(p);
        // A component's box encloses its members, so one that misses this corner cannot be the
        // owner and its handles need no scan. True goes on to the next component, false ends the
        // search.
        if (!XYInBox(box.X1, box.Y1, {c.X(), c.Y(), c.X2(), c.Y2()})) return true;
        for (int32_t i = 0; i < c.Count(); ++i) {
            if (c.HandleAt(i) == handle) {
                comp = HandleAt(p);
                index = i;
                return false;
            }
        }
        return true;
    });
    Assert(comp != 0 || !e->Has(efMember), "Comps", 680, "Member without owner");
}

bool TCompList::NameExists(const std::string& name) const {
    int32_t place = FindName(name);
    // FindName gives a place even for a missing name, so the entry there has to be compared.
    return place <= NameCount() && IndexedName(place) == name;
}

// Counts up the last run of digits until the name is free. "R12A" with start 1 splits into "R", 12
// and "A" and tries "R13A", then "R14A". "R" without digits starts at "R1". Leading zeros are
// lost: "R007" leads to "R8". With start 0 the number itself is tried first.
void TCompList::UniqueName(const std::string& name, int32_t start, std::string& out) const {
    std::size_t end = name.size();
    while (end > 0 && !IsDigit(name[end - 1]))
        --end;
    if (end == 0) end = name.size(); // no digit: an empty run at the end
    std::size_t begin = end;
    while (begin > 0 && IsDigit(name[begin - 1]))
        --begin;
    const std::string prefix = name.substr(0, begin), suffix = name.substr(end);
    // Saturates far above any count of names, so that long digit runs cannot overflow.
    int64_t n = 0;
    for (std::size_t i = begin; i < end; ++i)
        if (n < 100000000000000LL) n = n * 10 + (name[i] - '0');
    for (int64_t value = n + start;; ++value) {
        const std::string number = std::to_string(value);
        // Cut the suffix, then the prefix, but never the number, so candidates differ.
        const std::size_t room = MaxCompNameLength - std::min(number.size(), MaxCompNameLength);
        std::string candidate = prefix.size() + number.size() + suffix.size() > MaxCompNameLength
                                    ? prefix.substr(0, room)
                                    : prefix;
        candidate += number;
        candidate += suffix;
        candidate = CutName(std::move(candidate));
        if (!NameExists(candidate)) {
            out = candidate;
            return;
        }
    }
}

// Deletes the elements that have all the given flags. Members are passed over unless efMember is
// among the flags; otherwise they go only with their component.
void TCompList::DeleteFlagged(uint16_t flags) {
    bool members = (flags & efMember) != 0;
    for (int32_t p = Count(); p >= 1;) {
        const TElem& e = *ElemAt(p);
        if ((e.Flags() & flags) == flags && (members || !e.Has(efMember))) {
            // A component takes members from lower positions with it, so the scan goes on
            // from wherever the current position now lies.
            Delete(p);
            // The same position is tested again, since another element may have moved there. If a
            // component at 9 of 10 goes with 4 members, 5 elements are left and the scan goes on
            // at 5.
            p = Min(p, Count());
        } else {
            --p;
        }
    }
}

// The origin is the first pad in slot order, so pin 1 if it is set, and the centre of the box if
// the component has no pad.
void TCompList::CompOrigin(const TElem& comp, int32_t& x, int32_t& y) const {
    for (int32_t i = FirstPinSlot; i < comp.Count(); ++i) {
        const TElem* member = Elem(comp.HandleAt(i));
        if (member && member->Type() == etPad) {
            x = member->X();
            y = member->Y();
            return;
        }
    }
    BoxCentre(comp, x, y);
}

void TCompList::RefPoint(const TElem& e, int32_t& x, int32_t& y) const {
    if (e.Type() == etComponent) {
        CompOrigin(e, x, y);
        return;
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ElemEnds(e, x1, y1, x2, y2);
    x = (x1 + x2) / 2;
    y = (y1 + y2) / 2;
}

void TCompList::PinsCentre(const TElem& comp, int32_t& x, int32_t& y) const {
    int32_t from = FirstPinSlot, to = FirstPinSlot + comp.PinCount();
    // Without numbered pins the pads of the body count instead.
    if (comp.PinCount() == 0) to = comp.Count();
    TBox box;
    for (int32_t i = from; i < to; ++i) {
        const TElem* member = Elem(comp.HandleAt(i));
        if (member && member->Type() == etPad) ExtendBox(box, member->X(), member->Y());
    }
    if (IsEmptyBox(box)) {
        CompOrigin(comp, x, y);
    } else {
        // The middle of the extent, not the mean: pads at x = 0, 100 and 400 give 200.
        x = (box.X1 + box.X2) / 2;
        y = (box.Y1 + box.Y2) / 2;
    }
}

TLayerMask TCompList::PinLayerMask(const TElem& comp) const {
    TLayerMask mask = 0;
    for (int32_t n = 1; n <= comp.PinCount(); ++n)
        if (HasPin(comp, n)) mask |= LayerMaskOf(comp.HandleAt(PinSlot(n)));
    return mask;
}

// Gives the name as the index compares it, cut to MaxCompNameLength, and an empty string if the
// name slot holds no text.
void TCompList::GetName(const TElem& comp, std::string& s) const {
    const TElem* text = NameText(comp);
    s = text ? CutName(text->Text()) : std::string();
}

void TCompList::GetValue(const TElem& comp, std::string& s) const {
    const TElem* text = comp.Count() > ValueSlot ? Elem(comp.HandleAt(ValueSlot)) : nullptr;
    s = text && text->Type() == etText ? text->Text() : std::string();
}

void TCompList::GetPackage(const TElem& comp, std::string& s) const {
    const TElem* text = comp.Count() > PackageSlot ? Elem(comp.HandleAt(PackageSlot)) : nullptr;
    s = text && text->Type() == etText ? CutName(text->Text()) : std::string();
}

// Replaces the name text by a new one in the style of the old. The element changes, so a handle of
// the old text is no longer valid afterwards.
void TCompList::Rename(int32_t comp, const std::string& newName) {
    int32_t old = Elem(comp)->HandleAt(NameSlot);
    const TElem* oldText = Elem(old);
    // A store that refuses insertions would take the old name and give no new one.
    if (!oldText || Status != lsNone) return;
    // The old text goes first, so that a rename works in a full store.
    TElemBuffer like;
    CopyElem(*oldText, like.elem());
    int32_t place = PositionOf(old);
    Delete(place);
    int32_t text = AddTextLike(like.elem(), newName);
    if (text != 0 && !Sorted() && place < Count()) {
        // Unsorted, the new text takes the old one's place: the entry that filled the gap
        // goes back to the end.
        int32_t moved = HandleAt(place);
        // From a, old, b, c the deletion makes a, c, b and the insertion a, c, b, new. Removing c
        // lets new fill its place, and adding c at the end gives a, new, b, c.
        IndexRemove(place);
        IndexAdd(moved);
    }
    if (text != 0) ChangeFlags(*Elem(text), FlagOperand(efMember));
    TElem& e = *Elem(comp);
    // Key and position are taken while the box still agrees with the index; after CompBounds it
    // may not.
    int32_t key = ElemKey(e);
    e.SetHandleAt(NameSlot, text);
    // A new box may move the component in its bucket.
    int32_t position = Sorted() ? PositionOf(comp) : 0;
    CompBounds(e);
    if (position != 0 && ElemKey(e) != key) {
        IndexRemove(position);
        IndexAdd(comp);
    }
}

void TCompList::ChangeCompFlags(TElem& e, uint64_t operand) {
    ChangeFlags(e, operand);
    if (e.Type() != etComponent) return;
    for (int32_t i = 0; i < e.Count(); ++i)
        if (TElem* member = Elem(e.HandleAt(i))) ChangeFlags(*member, operand);
}

// Scales an element about (cx, cy) by mul / div with truncation. Positions and lengths change,
// while texts and pads keep their size. Components pass the scaling on to their members.
void TCompList::ScaleElem(TElem& e, int32_t cx, int32_t cy, int32_t mul, int32_t div) {
    auto sx = [&](int32_t x) { return cx + MulDivTrunc(x - cx, mul, div); };
    auto sy = [&](int32_t y) { return cy + MulDivTrunc(y - cy, mul, div); };
    int type = e.Type();
    if (IsStraightSegment(type)) {
        // Both ends are scaled and the length is taken from them, so that segments that met still
        // meet. At 250 / 254 about 0, a segment from 1 to 101 becomes 0 to 99, and a neighbour
        // starting at 101 also starts at 99; the length 100 scaled alone would give 98.
        int32_t length = e.Length();
        int32_t x1 = sx(e.X()), y1 = sy(e.Y());
        int32_t x2 = sx(e.X() + DirDX[type] * length), y2 = sy(e.Y() + DirDY[type] * length);
        e.SetX(x1);
        e.SetY(y1);
        e.SetLength(Max(x2 > x1 ? x2 - x1 : x1 - x2, y2 - y1));
    } else if (type == etText) {
        // A text moves as a block by the shift of its box centre, so the box keeps its width and
        // height.
        int32_t x, y;
        BoxCentre(e, x, y);
        int32_t dx = sx(x) - x, dy = sy(y) - y;
        e.SetX(e.X() + dx);
        e.SetY(e.Y() + dy);
        e.SetX2(e.X2() + dx);
        e.SetY2(e.Y2() + dy);
    } else if (IsArc(type)) {
        e.SetX(sx(e.X()));
        e.SetY(sy(e.Y()));
        e.SetRadius(MulDivTrunc(e.Radius(), mul, div));
    } else if (type == etComponent) {
        for (int32_t i = 0; i < e.Count(); ++i)
            if (TElem* member = Elem(e.HandleAt(i))) ScaleElem(*member, cx, cy, mul, div);
        // The box is fitted again from the rounded members and not scaled itself, so that it still
        // encloses them.
        CompBounds(e);
    } else {
        e.SetX(sx(e.X()));
        e.SetY(sy(e.Y()));
        if (type != etPad) {
            e.SetX2(sx(e.X2()));
            e.SetY2(sy(e.Y2()));
        }
    }
}

void TCompList::ChangeUnitScale(TElem& comp, bool fromMetric, bool toMetric) {
    if (fromMetric == toMetric) return;
    int32_t x, y;
    // The origin is the fixed point, so the component stays where it is placed. An offset of 254
    // becomes 250 and returns to 254, but truncation can cost a unit: 100 becomes 98 and then 99.
    CompOrigin(comp, x, y);
    if (fromMetric)
        ScaleElem(comp, x, y, 250, 254);
    else
        ScaleElem(comp, x, y, 254, 250);
}

void TCompList::SetFixedBit(int32_t position, bool fixed) {
    TElem& comp = *ElemAt(position);
    // Nothing to change means no change is announced.
    if (((comp.Attributes() & CompFixed) != 0) == fixed) return;
    int32_t handle = HandleAt(position);
    BeforeChange(handle);
    comp.SetAttributes(
        uint16_t(fixed ? comp.Attributes() | CompFixed : comp.Attributes() & ~CompFixed));
    AfterChange(handle);
    Changed(true);
}

void TCompList::SetFixed(int32_t position) {
    SetFixedBit(position, true);
}

void TCompList::ClearFixed(int32_t position) {
    SetFixedBit(position, false);
}

bool TCompList::IsConnected(int32_t handle) const {
    const TElem* pad = Elem(handle);
    // A pad that links to itself is a ring of one, which counts as unconnected.
    return pad && pad->Type() == etPad && pad->NextInNet() != handle;
}

bool TCompList::AnyConnection() const {
    for (int32_t p = 1; p <= Count(); ++p)
        if (IsConnected(HandleAt(p))) return true;
    return false;
}

void TCompList::JoinNets(int32_t h1, int32_t h2) {
    // Walks the ring of h1 looking for h2. Exchanging links merges two separate rings but splits a
    // single one: in 1-2-3 joining 1 and 2 would cut off pad 2.
    int32_t h = h1;
    do {
        if (h == h2) return;
        h = Elem(h)->NextInNet();
    } while (h != h1);
    TElem& a = *Elem(h1);
    TElem& b = *Elem(h2);
    BeforeChange(h1);
    BeforeChange(h2);
    // With rings 1-2 and 3-4, joining 1 and 3 makes 1 link to 4 and 3 to 2, which gives the one
    // ring 1-4-3-2.
    int32_t next = a.NextInNet();
    a.SetNextInNet(b.NextInNet());
    b.SetNextInNet(next);
    AfterChange(h1);
    AfterChange(h2);
    Changed(true);
}

void TCompList::ConnectPins(const TElem& compA, const TElem& compB, int32_t pinA, int32_t pinB) {
    if (!HasPin(compA, pinA) || !HasPin(compB, pinB)) return;
    JoinNets(compA.HandleAt(PinSlot(pinA)), compB.HandleAt(PinSlot(pinB)));
}

bool TCompList::HasPin(const TElem& comp, int32_t n) {
    return n >= 1 && n <= comp.PinCount() && comp.HandleAt(PinSlot(n)) != 0;
}

// Takes one pin out of its net and leaves it linked to itself; the rest of the ring closes behind
// it. An empty slot or an unconnected pad is left as it is.
void TCompList::DetachPin(const TElem& comp, int32_t n) {
    if (!HasPin(comp, n)) return;
    int32_t pin = comp.HandleAt(PinSlot(n));
    TElem* pad = Elem(pin);
    if (!pad || pad->NextInNet() == pin) return;
    int32_t before = pad->NextInNet();
    // Links run one way only, so the pad before the pin is found by going round. For pin 2 of
    // 1-2-3 the walk goes from 3 to 1, then 1 is linked to 3. It ends only because rings are
    // closed.
    while (Elem(before)->NextInNet() != pin)
        before = Elem(before)->NextInNet();
    BeforeChange(before);
    BeforeChange(pin);
    Elem(before)->SetNextInNet(pad->NextInNet());
    pad->SetNextInNet(pin);
    AfterChange(before);
    AfterChange(pin);
    Changed(true);
}

void TCompList::ClearNets() {
    for (int32_t p = 1; p <= Count(); ++p) {
        int32_t handle = HandleAt(p);
        // The test looks at the pad's own link alone, so it still holds while the ring is half
        // taken apart.
        if (!IsConnected(handle)) continue;
        BeforeChange(handle);
        Elem(handle)->SetNextInNet(handle);
        AfterChange(handle);
    }
    Changed(true);
}

// Records the links of connected pads only; RestoreNets takes a missing pad as unconnected.
TCompList::TNetLinks TCompList::NetLinks() const {
    TNetLinks links;
    for (int32_t p = 1; p <= Count(); ++p)
        if (const int32_t handle = HandleAt(p); IsConnected(handle))
            links.emplace_back(handle, Elem(handle)->NextInNet());
    return links;
}

void TCompList::RestoreNets(const TNetLinks& links) {
    // A table from handle to next pad, with one more entry than the capacity because handle 0
    // stands for none. The handles in links have to belong to this store and still name the same
    // pads.
    std::vector<int32_t> next(std::size_t(Capacity()) + 1, 0);
    for (const auto& [pad, to] : links)
        next[std::size_t(pad)] = to;
    bool changed = false;
    for (int32_t p = 1; p <= Count(); ++p) {
        const int32_t handle = HandleAt(p);
        TElem& e = *Elem(handle);
        const int32_t to = next[std::size_t(handle)] != 0 ? next[std::size_t(handle)] : handle;
        // Only pads whose link differs are touched, so restoring an unchanged state announces no
        // change.
        if (e.Type() != etPad || e.NextInNet() == to) continue;
        BeforeChange(handle);
        e.SetNextInNet(to);
        AfterChange(handle);
        changed = true;
    }
    if (changed) Changed(true);
}

// Goes round each ring once, with efVisited marking the pads already counted. Rings 1-2-3 and 4
// give one net, one single pad and a largest size of 3.
void TCompList::CountNets(int32_t& nets, int32_t& single, int32_t& largest) {
    nets = single = largest = 0;
    ClearVisited();
    for (int32_t p = 1; p <= Count(); ++p) {
        TElem& start = *ElemAt(p);
        if (start.Type() != etPad || start.Has(efVisited)) continue;
        int32_t size = 0, first = HandleAt(p), h = first;
        do {
            TElem& pad = *Elem(h);
            MarkVisited(h);
            ++size;
            h = pad.NextInNet();
        } while (h != first);
        if (size >= 2)
            ++nets;
        else
            ++single;
        largest = Max(largest, size);
    }
}

void TCompList::TransferNets(const TElem& oldComp, const TElem& newComp) {
    for (int32_t n = 1; n <= oldComp.PinCount(); ++n) {
        if (!HasPin(oldComp, n) || !HasPin(newComp, n)) continue;
        int32_t oldPin = oldComp.HandleAt(PinSlot(n));
        // The new pin joins the ring while the old one stays in it. When the old component is
        // deleted later, DetachPin takes its pin out and the net keeps the new one.
        JoinNets(newComp.HandleAt(PinSlot(n)), Elem(oldPin)->NextInNet());
    }
}

// Dissolves a component into free elements: the record and its name entry go, the members stay but
// lose their member flag, pin numbers and nets.
void TCompList::Explode(int32_t position) {
    int32_t handle = HandleAt(position);
    RemoveName(handle);
    TElem& comp = *ElemAt(position);
    auto members = [&](auto fn) {
        for (int32_t i = 0; i < comp.Count(); ++i)
            if (int32_t member = comp.HandleAt(i); Elem(member)) fn(member, *Elem(member));
    };
    members([&](int32_t member, TElem&) { BeforeChange(member); });
    ChangeFlags(comp, FlagOperand(0, efMember));
    members([&](int32_t, TElem& e) {
        ChangeFlags(e, FlagOperand(0, efMember));
        // Free pads must have pin number 0; CheckConsistency reports others.
        if (e.Type() == etPad) e.SetPin(0);
    });
    members([&](int32_t member, TElem&) { AfterChange(member); });
    // DetachPin announces its own changes to the pads, so it comes after the members' changes are
    // closed, and before the record with the pin slots is freed.
    for (int32_t n = 1; n <= comp.PinCount(); ++n)
        DetachPin(comp, n);
    BeforeChange(handle);
    FreeAt(position);
}

void TCompList::CheckConsistency(std::vector<std::string>& findings) const {
    TCheckFacts& facts = CheckScratch();
    // The later checks go through the index, so they mean something only if it is sound.
    if (!CheckIndex(findings, facts)) return;
    auto report = [&](std::string text) { findings.push_back(std::move(text)); };
    int32_t components = 0;
    // A sorted store keeps components in one range of positions; an unsorted one has to be
    // searched whole.
    const TPosRange comps = Sorted() ? Range(etComponent) : TPosRange{1, Count()};
    for (int32_t p = comps.From; p <= comps.To; ++p) {
        if (facts.Type(HandleAt(p)) != etComponent) continue;
        const TElem& comp = *ElemAt(p);
        ++components;
        auto name = [&] {
            std::string s;
            GetName(comp, s);
            return s;
        };
        for (int32_t i = 0; i < comp.Count(); ++i) {
            int32_t member = comp.HandleAt(i);
            if (member == 0) continue;
            if (!Elem(member)) {
                report("Missing element (i = " + std::to_string(member) + ") of component " +
                       name());
                continue;
            }
            if (!FactsOf(member, facts).Has(member, efMember))
                report("Unflagged element (i = " + std::to_string(member) + ") of component " +
                       name());
            // Mark tells whether the mark was there already, which shows a second listing. The
            // loop over all elements below reads these marks to find members without an owner.
            if (facts.Mark(member, TCheckFacts::Owned))
                report("element " + std::to_string(member) + " is listed twice");
        }
        for (int32_t n = 1; n <= comp.PinCount(); ++n) {
            const int32_t pin = HasPin(comp, n) ? comp.HandleAt(PinSlot(n)) : 0;
            if (!Elem(pin) || FactsOf(pin, facts).Type(pin) != etPad) continue;
            if (facts.Pin(pin) != n)
                report("Inconsistent pin number " + std::to_string(n) + " <> " +
                       std::to_string(facts.Pin(pin)));
        }
    }
    if (components != NameCount())
        report("Inconsistent number of components (" + std::to_string(components) + " <> " +
               std::to_string(NameCount()) + ")");
    int32_t pins = 0, freePins = 0;
    for (int32_t p = 1; p <= Count(); ++p) {
        int32_t h = HandleAt(p);
        if (facts.Has(h, efMember) && !facts.Has(h, TCheckFacts::Owned))
            report("element " + std::to_string(h) + " is flagged as member but has no owner");
        if (facts.Type(h) != etPad) continue;
        if (!facts.Has(h, efMember) && facts.Pin(h) != 0) ++freePins;
        const int32_t next = facts.NextInNet(h);
        if (!Elem(next) || FactsOf(next, facts).Type(next) != etPad)
            report("pad " + std::to_string(h) + " links its net to no pad");
        else if (facts.Mark(next, TCheckFacts::Followed))
            report("pad " + std::to_string(next) + " follows two pads of a net");
    }
    if (freePins)
        report("Improper pin numbers in free pads (" + std::to_string(freePins) + " times)");
    for (int32_t place = 1; place <= NameCount(); ++place) {
        const TElem* comp = Elem(NameAt(place));
        if (!comp || comp->Type() != etComponent) {
            report("name index entry " + std::to_string(place) + " is no component");
            // IndexedName uses its entry without a test, so the comparison of neighbours cannot go
            // on past a bad one.
            return;
        }
        pins += comp->PinCount();
        // The first entry has none before it; from the second on, the earlier one has already
        // passed the test above.
        if (place == 1) continue;
        std::string before = IndexedName(place - 1), name = IndexedName(place);
        if (before == name)
            report("Duplicate component name: " + name);
        else if (NameGreater(before, name))
            report("name index out of order at " + name);
    }
    if (pins != pinTotal_)
        report("pin total " + std::to_string(pinTotal_) + " <> " + std::to_string(pins));
}

} // namespace pcb
