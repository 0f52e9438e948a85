// The store level that knows components and nets: component records with their members,
// the name index in natural order, and nets as rings of pads linked through NextInNet.
#pragma once

#include "board/store/Elems.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pcb {

// Component names are compared and shown with at most this many characters.
constexpr std::size_t MaxCompNameLength = 31;

// Slots of a component's handle list.
constexpr int32_t NameSlot = 0, ValueSlot = 1, PackageSlot = 2, FirstPinSlot = 3;
constexpr int32_t PinSlot(int32_t pin) {
    return PackageSlot + pin;
}
// A builder keeps 999 pin slots before the body, which InsertComp packs behind the last pin.
constexpr int32_t BuilderBodySlot = FirstPinSlot + MaxPinNumber;

// Empties a builder record (a TCompBuffer): no pins, no body, all slots 0.
void InitCompRecord(TElem& builder);
// Builder slots, refused (false) outside the record's room: pins 1..999, the body up to
// the record's last handle. A pin raises PinCount to its number.
bool SetBuilderPin(TElem& builder, int32_t pin, int32_t handle);
bool AddBuilderBody(TElem& builder, int32_t handle);

bool ValidCompName(const std::string& name);

// A set of element types, bit t for type t.
using TTypeSet = uint16_t;
constexpr TTypeSet TypeBit(int type) {
    return TTypeSet(1u << type);
}

// Which end of a line or arc a hit test found.
enum THitEnd : int { heNone = 0, heStart = 1, heEnd = 2 };

class TCompList : public TElemList {
public:
    TCompList(int32_t elementCapacity, int32_t componentCapacity);

    int32_t NameCount() const { return int32_t(nameIndex_.size()); }
    int32_t PinTotal() const { return pinTotal_; }
    int32_t ComponentCapacity() const { return componentCapacity_; }
    // Component handle at a place 1..NameCount of the name index.
    int32_t NameAt(int32_t place) const { return nameIndex_[std::size_t(place - 1)]; }

    // A component goes with its members, after its pins have left their nets.
    void Delete(int32_t position) override;
    void Clear() override;
    virtual void BodyBounds(const TElem& comp, TBox& box) const;
    // First place 1..NameCount + 1 whose name is not below Name.
    virtual int32_t FindName(const std::string& name) const;
    virtual void AddName(int32_t handle);
    virtual void CompBounds(TElem& comp) const;
    // The members are already in the store; a refused component takes them out again.
    virtual int32_t InsertComp(TElem& builder);
    // Comp 0 and Index INT32_MAX when no component lists the handle.
    virtual void FindOwner(int32_t handle, int32_t& comp, int32_t& index) const;

    void CheckConsistency(std::vector<std::string>& findings) const override;

    // Hit tests: the position of the element at (X, Y) within Radius on the layers of Mask
    // among the types of Types, 0 for none. FindNearest ranks end points before pads, pads
    // before line bodies, then texts, then components; FindAt takes the first found.
    int32_t FindNearest(int32_t x, int32_t y, int32_t radius, TLayerMask mask, TTypeSet types,
                        int& where);
    int32_t FindAt(int32_t x, int32_t y, int32_t radius, TLayerMask mask, TTypeSet types,
                   int& where);

    void RemoveName(int32_t handle);
    bool NameExists(const std::string& name) const;
    void UniqueName(const std::string& name, int32_t start, std::string& out) const;
    // Deletes, from the last position down, what has all Flags and is no member (members
    // too when Flags holds the member flag).
    void DeleteFlagged(uint16_t flags);
    void DeleteHidden() { DeleteFlagged(efHidden); }
    static void PackCompRecord(TElem& builder);
    void MarkMembers(int32_t handle);
    void DeleteMembers(const TElem& builder);

    void CompOrigin(const TElem& comp, int32_t& x, int32_t& y) const;
    // A component's origin, else the midpoint of the element's end points.
    void RefPoint(const TElem& e, int32_t& x, int32_t& y) const;
    void PinsCentre(const TElem& comp, int32_t& x, int32_t& y) const;
    TLayerMask PinLayerMask(const TElem& comp) const;
    void GetName(const TElem& comp, std::string& s) const;
    void GetValue(const TElem& comp, std::string& s) const;
    void GetPackage(const TElem& comp, std::string& s) const;
    // The name index is left alone: callers take the component out before and enter it after.
    void Rename(int32_t comp, const std::string& newName);
    void ChangeCompFlags(TElem& e, uint64_t operand);
    void ScaleElem(TElem& e, int32_t cx, int32_t cy, int32_t mul, int32_t div);
    void ChangeUnitScale(TElem& comp, bool fromMetric, bool toMetric);
    void SetFixed(int32_t position);
    void ClearFixed(int32_t position);

    bool IsConnected(int32_t handle) const;
    bool AnyConnection() const;
    void JoinNets(int32_t h1, int32_t h2);
    void ConnectPins(const TElem& compA, const TElem& compB, int32_t pinA, int32_t pinB);
    static bool HasPin(const TElem& comp, int32_t n);
    void DetachPin(const TElem& comp, int32_t n);
    void ClearNets();
    // Each pad of a net of two or more with the next pad of its ring, by handle.
    using TNetLinks = std::vector<std::pair<int32_t, int32_t>>;
    TNetLinks NetLinks() const;
    // The nets exactly as Links gave them (their pads still on the board), every other pad
    // alone; only the pads whose link differs change.
    void RestoreNets(const TNetLinks& links);
    void CountNets(int32_t& nets, int32_t& single, int32_t& largest);
    void TransferNets(const TElem& oldComp, const TElem& newComp);
    // Dissolves a component into free elements.
    void Explode(int32_t position);

    // Fn (position) for every component: the component bucket in index order, or the
    // whole index in position order while it is unsorted; Fn returns false to stop.
    template <class Fn> void ForEachComponent(Fn fn) const {
        if (Sorted()) {
            for (int32_t p = Range(etComponent).From; p <= Range(etComponent).To; ++p)
                if (!fn(p)) return;
        } else {
            for (int32_t p = 1; p <= Count(); ++p)
                if (ElemAt(p)->Type() == etComponent && !fn(p)) return;
        }
    }

protected:
    // The name index holds Capacity components from now on; at least NameCount.
    void ReallocateNames(int32_t capacity);

private:
    const TElem* NameText(const TElem& comp) const;
    std::string IndexedName(int32_t place) const;
    void SetFixedBit(int32_t position, bool fixed);
    int32_t FindComponentAt(const TPosRange& range, int32_t x, int32_t y, int32_t radius,
                            TLayerMask mask, int32_t best) const;

    std::vector<int32_t> nameIndex_;
    int32_t pinTotal_ = 0;
    int32_t componentCapacity_;
};

} // namespace pcb
