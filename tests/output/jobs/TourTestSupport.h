// A board store to draw from and a job output that records what the tours send.
#pragma once

#include "output/jobs/Tour.h"

#include "tests/support/board/StoreTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pcb::test {

struct TSent {
    enum TKind { Pad, Hole, Line, Arc } Kind;
    int32_t Handle;
    TPoint P1, P2, Centre;
    int Layer = -1;
};

class TRecordingOutput : public TTourOutput {
public:
    // The store must hold all its elements already.
    explicit TRecordingOutput(const TElemList& store) {
        for (int32_t h = 1; h <= store.Capacity(); ++h)
            if (const TElem* e = store.Elem(h)) handles_[e] = h;
    }

    bool OutputPad(const TElem& pad, int layer) override {
        return Record(
            {TSent::Pad, HandleOf(pad), {pad.X(), pad.Y()}, {pad.X(), pad.Y()}, {}, layer});
    }
    bool DrillHole(const TElem& pad) override {
        return Record({TSent::Hole, HandleOf(pad), {pad.X(), pad.Y()}, {pad.X(), pad.Y()}, {}});
    }
    bool OutputLine(const TElem& line, const TPoint& p1, const TPoint& p2) override {
        return Record({TSent::Line, HandleOf(line), p1, p2, {}});
    }
    bool OutputQuarterArc(const TElem& arc, const TPoint& centre, const TPoint& p1,
                          const TPoint& p2) override {
        return Record({TSent::Arc, HandleOf(arc), p1, p2, centre});
    }

    std::vector<TSent> Sent;
    // The output with this number (from 1) reports a write error.
    std::size_t FailAt = 0;

private:
    int32_t HandleOf(const TElem& e) const {
        auto it = handles_.find(&e);
        return it == handles_.end() ? 0 : it->second;
    }
    bool Record(const TSent& s) {
        Sent.push_back(s);
        return Sent.size() != FailAt;
    }

    std::unordered_map<const TElem*, int32_t> handles_;
};

// Elements in an unsorted store, so that handles follow insertion order.
class TTourBoard {
public:
    TTourBoard() : Store(5000) { Store.ClearSorted(); }

    int32_t AddPad(int32_t x, int32_t y) { return Store.Insert(Pad(x, y).elem()); }
    // A free segment between two points. Its first end (ElemEnds) is the left one when it
    // rises and the right one when it falls.
    int32_t AddSegment(const TPoint& p1, const TPoint& p2) {
        TElemBuffer b;
        TElem& e = b.elem();
        bool rising = (p1.X <= p2.X) == (p1.Y <= p2.Y);
        e.SetType(rising ? etFreeRising : etFreeFalling);
        e.SetX(std::min(p1.X, p2.X)), e.SetX2(std::max(p1.X, p2.X));
        e.SetY(std::min(p1.Y, p2.Y)), e.SetY2(std::max(p1.Y, p2.Y));
        return Store.Insert(e);
    }

    TElemList Store;
};

} // namespace pcb::test
