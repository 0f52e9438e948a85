// The packed element record: a little-endian byte image whose size follows from its type.
// Records live in heap blocks owned by a store and are read and written through these
// accessors only, never through a C++ layout.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace pcb {

static_assert(std::endian::native == std::endian::little, "records are little-endian images");

// TElemType: the low four bits of the flags.
enum TElemType : uint8_t {
    etHorizontal = 0, // straight segments: X, Y is the lower (or left) end
    etDiagonal45 = 1,
    etVertical = 2,
    etDiagonal135 = 3,
    etPad = 4,
    etText = 5,
    etFreeRising = 6,  // free-angle segment from (X, Y) to (X2, Y2)
    etFreeFalling = 7, // free-angle segment from (X, Y2) to (X2, Y)
    etArc0 = 8,        // quarter arcs 8..11, quadrant = type - 8
    etArc1 = 9,
    etArc2 = 10,
    etArc3 = 11,
    etComponent = 12,
    etBox = 14,
};
constexpr int ElemTypeCount = 16;

inline bool IsStraightSegment(int type) {
    return type <= etDiagonal135;
}
inline bool IsFreeSegment(int type) {
    return type == etFreeRising || type == etFreeFalling;
}
inline bool IsArc(int type) {
    return type >= etArc0 && type <= etArc3;
}

// Flag bits.
constexpr uint16_t efTypeMask = 0x000F;
constexpr uint16_t efMember = 0x0010;   // listed by a component
constexpr uint16_t efHidden = 0x0020;   // deleted by an editing operation, purged later
constexpr uint16_t efMarked = 0x0040;   // selected
constexpr uint16_t efVisited = 0x0080;  // scratch mark of copper, net and window walks
constexpr uint16_t efRouter = 0x0100;   // router temporary mark
constexpr uint16_t efCompared = 0x0200; // pin compared by the netlist check
constexpr uint16_t efWork = 0x0400;     // work mark of the editor
constexpr uint16_t efSavedVisited = 0x0800;
constexpr uint16_t efUserA = 0x1000;
constexpr uint16_t efUserB = 0x2000;
constexpr uint16_t efUserC = 0x4000;
constexpr uint16_t efUserD = 0x8000;

// Pad-type word of pads: bits 0-7 the pad type, 0x100 turned by a quarter turn.
constexpr uint16_t PadTurned = 0x100;
// Attribute word of components: bits 0-1 quarter turns, bit 2 mirrored, 0x20 fixed.
constexpr uint16_t CompFixed = 0x20;

// Byte offsets of the fields; every record starts with the common head.
namespace rec {
constexpr std::size_t Flags = 0, Layer = 2, LineType = 3, PadType = 2, X = 4, Y = 8;
constexpr std::size_t HeadSize = 12;
constexpr std::size_t Length = 12, Radius = 12;        // segments, arcs
constexpr std::size_t Pin = 12, NextInNet = 16;        // pads
constexpr std::size_t X2 = 12, Y2 = 16;                // texts, free segments, comps, boxes
constexpr std::size_t Height = 20, Orientation = 24;   // texts
constexpr std::size_t TextLength = 26, TextChars = 27; // texts
constexpr std::size_t PinCount = 20, Count = 24;       // components
constexpr std::size_t Handles = 28;                    // components
constexpr std::size_t SegmentSize = 16, PadSize = 20, FreeSize = 20, BoxSize = 20;
} // namespace rec

constexpr std::size_t MaxTextLength = 255;
// A component record holds at most 3 texts, 999 pin slots and 1999 body elements.
constexpr int MaxPinNumber = 999;
constexpr int MaxComponentHandles = 3001;
constexpr std::size_t MaxSimpleElemSize = rec::TextChars + MaxTextLength;
constexpr std::size_t MaxElemSize = rec::Handles + 4 * std::size_t(MaxComponentHandles);

class TElem {
public:
    TElem() = delete;
    TElem(const TElem&) = delete;
    TElem& operator=(const TElem&) = delete;

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }

    uint16_t Flags() const { return Get<uint16_t>(rec::Flags); }
    void SetFlags(uint16_t v) { Put(rec::Flags, v); }
    int Type() const { return Flags() & efTypeMask; }
    void SetType(int type) { SetFlags(uint16_t((Flags() & ~efTypeMask) | (type & efTypeMask))); }
    bool Has(uint16_t flag) const { return (Flags() & flag) != 0; }

    uint8_t Layer() const { return Get<uint8_t>(rec::Layer); }
    void SetLayer(uint8_t v) { Put(rec::Layer, v); }
    uint8_t LineType() const { return Get<uint8_t>(rec::LineType); }
    void SetLineType(uint8_t v) { Put(rec::LineType, v); }
    // Layer in the low byte, line type in the high byte.
    uint16_t LayerType() const { return Get<uint16_t>(rec::Layer); }
    void SetLayerType(uint16_t v) { Put(rec::Layer, v); }
    // Pads: the pad-type word; components: the attribute word.
    uint16_t PadType() const { return Get<uint16_t>(rec::PadType); }
    void SetPadType(uint16_t v) { Put(rec::PadType, v); }
    uint16_t Attributes() const { return PadType(); }
    void SetAttributes(uint16_t v) { SetPadType(v); }

    int32_t X() const { return Get<int32_t>(rec::X); }
    void SetX(int32_t v) { Put(rec::X, v); }
    int32_t Y() const { return Get<int32_t>(rec::Y); }
    void SetY(int32_t v) { Put(rec::Y, v); }

    int32_t Length() const { return Get<int32_t>(rec::Length); }
    void SetLength(int32_t v) { Put(rec::Length, v); }
    int32_t Radius() const { return Get<int32_t>(rec::Radius); }
    void SetRadius(int32_t v) { Put(rec::Radius, v); }

    int32_t Pin() const { return Get<int32_t>(rec::Pin); }
    void SetPin(int32_t v) { Put(rec::Pin, v); }
    int32_t NextInNet() const { return Get<int32_t>(rec::NextInNet); }
    void SetNextInNet(int32_t v) { Put(rec::NextInNet, v); }

    int32_t X2() const { return Get<int32_t>(rec::X2); }
    void SetX2(int32_t v) { Put(rec::X2, v); }
    int32_t Y2() const { return Get<int32_t>(rec::Y2); }
    void SetY2(int32_t v) { Put(rec::Y2, v); }

    int32_t Height() const { return Get<int32_t>(rec::Height); }
    void SetHeight(int32_t v) { Put(rec::Height, v); }
    uint16_t Orientation() const { return Get<uint16_t>(rec::Orientation); }
    void SetOrientation(uint16_t v) { Put(rec::Orientation, v); }
    std::size_t TextLength() const { return Get<uint8_t>(rec::TextLength); }
    std::string Text() const {
        return std::string(reinterpret_cast<const char*>(Bytes() + rec::TextChars), TextLength());
    }
    // Stores up to 255 characters; the record must have room for them.
    void SetText(const std::string& s) {
        std::size_t n = s.size() < MaxTextLength ? s.size() : MaxTextLength;
        Put(rec::TextLength, uint8_t(n));
        std::memcpy(Bytes() + rec::TextChars, s.data(), n);
    }

    int32_t PinCount() const { return Get<int32_t>(rec::PinCount); }
    void SetPinCount(int32_t v) { Put(rec::PinCount, v); }
    int32_t Count() const { return Get<int32_t>(rec::Count); }
    void SetCount(int32_t v) { Put(rec::Count, v); }
    int32_t HandleAt(int32_t i) const { return Get<int32_t>(rec::Handles + 4 * std::size_t(i)); }
    void SetHandleAt(int32_t i, int32_t h) { Put(rec::Handles + 4 * std::size_t(i), h); }

private:
    template <class T> T Get(std::size_t offset) const {
        T v;
        std::memcpy(&v, Bytes() + offset, sizeof v);
        return v;
    }
    template <class T> void Put(std::size_t offset, T v) {
        std::memcpy(Bytes() + offset, &v, sizeof v);
    }
};

// Byte size of a record by its type.
inline std::size_t ElemSize(const TElem& e) {
    switch (e.Type()) {
    case etPad: return rec::PadSize;
    case etText: return rec::TextChars + e.TextLength();
    case etFreeRising:
    case etFreeFalling: return rec::FreeSize;
    case etComponent: return rec::Handles + 4 * std::size_t(e.Count());
    case etBox: return rec::BoxSize;
    default: return rec::SegmentSize; // segments and arcs
    }
}

inline void CopyElem(const TElem& source, TElem& dest) {
    std::memmove(dest.Bytes(), source.Bytes(), ElemSize(source));
}

// A zeroed buffer in which callers build a record before handing it to a store.
template <std::size_t N> struct ElemBuffer {
    alignas(8) unsigned char bytes[N] = {};
    TElem& elem() { return *reinterpret_cast<TElem*>(bytes); }
    const TElem& elem() const { return *reinterpret_cast<const TElem*>(bytes); }
};
using TElemBuffer = ElemBuffer<MaxSimpleElemSize>;
using TCompBuffer = ElemBuffer<MaxElemSize>;

} // namespace pcb
