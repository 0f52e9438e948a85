// Drawing-order optimisation: a tour buffer collects the elements of one tool and emits them
// in a short travelling order. Pads and holes go through a point tour; lines and arcs go
// through a segment tour, which may also reverse a segment. A full buffer is ordered and
// emitted before more is collected; every batch starts near the pen position where the
// previous batch of the same tour object ended.
#pragma once

#include "board/store/Elems.h"

#include <array>
#include <cstdint>

namespace pcb {

// The equipment's buffer size: entries of one batch, a segment taking two.
constexpr int32_t MinBufferSize = 100;
constexpr int32_t MaxBufferSize = 2000;
constexpr int32_t DefaultBufferSize = 500;

struct TTourEntry {
    int32_t Handle = 0; // in the board store
    int32_t X = 0, Y = 0;
    // Neighbours in the circular list the entry is on: the ring of entries not yet in the
    // tour, or the tour itself.
    int32_t Next = 0, Prev = 0;
    // The best candidate found for this entry and its cost; kept until that candidate has
    // joined the tour.
    int32_t Nearest = 0;
    int64_t Dist = 0;
    uint8_t InTour = 0;
};

// The buffer both tours share. The entries live inside the object: nothing is allocated
// per element. Capacity lies in MinBufferSize..MaxBufferSize.
class TTour {
public:
    virtual ~TTour() = default;
    TTour(const TTour&) = delete;
    TTour& operator=(const TTour&) = delete;

    void Init(int32_t capacity);
    // A full buffer is flushed first.
    void Add(int32_t handle);
    // One element goes out directly and leaves the pen where it was; more are ordered.
    void Flush();
    // The job's last call on the object: what is left goes out.
    void Done() { Flush(); }
    // Orders Count entries and emits them; moves the pen to the end of the batch.
    virtual void Optimize() = 0;

    std::array<TTourEntry, MaxBufferSize> Entries;
    int32_t Count = 0;
    int32_t Capacity = DefaultBufferSize;
    int32_t RingStart = 0; // -1 once the ring is empty
    int32_t TourStart = 0;
    TTourEntry PenPosition;

protected:
    // EntriesPerElement: 1 for points, 2 for the two ends of a segment.
    TTour(const TElemList& store, int32_t entriesPerElement);
    virtual void OutputSingle() = 0;

    // The board element under Handle; a handle without one is an internal error.
    const TElem& Elem(int32_t handle) const;
    // Every entry on the ring, in index order; no entry in the tour.
    void BuildRing();
    // The entry leaves the ring and joins the tour.
    void Take(int32_t entry);
    // The ring is walked from the entry after RingStart round to RingStart itself.
    template <class Visit> void WalkRing(Visit visit) const;
    // Looks for the best ring entry for Entry as a walk of the ring would, but only near
    // Entry: Cost(e) of each candidate, the lowest winning and of equal costs the first on
    // the walk. Bound(gap) is a cost below which nothing is left once every ring entry is
    // at least Gap away in x or y. Sets Entry's Nearest (-1 for none) and Dist.
    template <class Cost, class Bound> void SearchRing(int32_t entry, Cost cost, Bound bound);
    void LinkAfter(int32_t t, int32_t entry);
    // The tour entry nearest the pen by squared distance, the first from TourStart on ties.
    int32_t NearestToPen() const;

    const TElemList& Store;

private:
    void LeaveRing(int32_t entry);
    // The ring's entries by grid cell, so that a search looks at the cells near its entry
    // only. Cells hold doubly linked lists of entries; the grid covers every entry and is
    // rebuilt coarser as the ring empties.
    static constexpr int32_t MaxGridSide = 64;
    void BuildGrid();
    int32_t CellOf(const TTourEntry& e) const;

    int32_t entriesPerElement_;
    std::array<int32_t, std::size_t{MaxGridSide} * MaxGridSide> cellFirst_;
    std::array<int32_t, MaxBufferSize> cellNext_, cellPrev_;
    int32_t gridX0_ = 0, gridY0_ = 0, gridW_ = 1, gridH_ = 1;
    int64_t cellSize_ = 1;
    int32_t ringLeft_ = 0, gridBuiltFor_ = 0;
};

// Pads and holes; distances are squared Euclidean distances.
class TPointTour : public TTour {
public:
    explicit TPointTour(const TElemList& store) : TTour(store, 1) {}
    // Sends one element; false (a write error) stops the emission.
    virtual bool Output(int32_t handle) = 0;
    void Optimize() override;

private:
    void OutputSingle() override;
    // Nearest and Dist of Entry over the ring, leaving Entry itself out.
    void FindNearest(int32_t entry);
};

// Lines and arcs: entries 2k and 2k + 1 are the first and second end of one segment, so an
// entry's partner is its index xor 1. Costs are travel costs (TravelCost).
class TSegmentTour : public TTour {
public:
    explicit TSegmentTour(const TElemList& store) : TTour(store, 2) {}
    // Reversed: the segment is sent from its second end to its first.
    virtual bool Output(int32_t handle, bool reversed) = 0;
    void Optimize() override;

private:
    void OutputSingle() override;
    // The ring end whose segment costs least to put between T and T.Next.
    void FindInsertion(int32_t t);
    // T's best segment goes in after T, entered at the end found for T.
    void InsertSegment(int32_t t);
    // Cost of putting the segment entered at ring end E between tour node T and T.Next.
    int64_t InsertionCost(int32_t t, int32_t e) const;

    int64_t longest_ = 0; // the largest travel cost between the ends of one segment
};

// Travel of the pen between two points: min(|dx|, |dy|) + 2 max(|dx|, |dy|).
int64_t TravelCost(const TTourEntry& a, const TTourEntry& b);

// The output procedures of a job, to which its tours send their elements. A false result
// reports a write error and stops the emission.
class TTourOutput {
public:
    virtual ~TTourOutput() = default;
    virtual bool OutputPad(const TElem& pad, int layer) = 0;
    virtual bool DrillHole(const TElem& pad) = 0;
    // Lines and arcs come with their ends in the order of travel.
    virtual bool OutputLine(const TElem& line, const TPoint& p1, const TPoint& p2) = 0;
    virtual bool OutputQuarterArc(const TElem& arc, const TPoint& centre, const TPoint& p1,
                                  const TPoint& p2) = 0;
};

// The pads of one layer.
class TPadTour : public TPointTour {
public:
    TPadTour(const TElemList& store, TTourOutput& target, int layer)
        : TPointTour(store), Target(target), Layer(layer) {}
    bool Output(int32_t handle) override;

    TTourOutput& Target;
    int Layer;
};

// The holes of every pad with one.
class THoleTour : public TPointTour {
public:
    THoleTour(const TElemList& store, TTourOutput& target) : TPointTour(store), Target(target) {}
    bool Output(int32_t handle) override;

    TTourOutput& Target;
};

// The segments and quarter arcs of one layer, by their ends (ElemEnds).
class TLineTour : public TSegmentTour {
public:
    TLineTour(const TElemList& store, TTourOutput& target) : TSegmentTour(store), Target(target) {}
    bool Output(int32_t handle, bool reversed) override;

    TTourOutput& Target;
};

} // namespace pcb
