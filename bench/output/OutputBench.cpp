// Ordering one full tour buffer of 2000 entries: 2000 pads, or 1000 segments. Besides the
// time per buffer, the counters give the pen's travel (Euclidean, board units, from (0, 0))
// for the tour's order, the store's order and a plain nearest-neighbour order.
#include "output/jobs/Tour.h"

#include "board/base/IntMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace pcb {
namespace {

constexpr int32_t Entries = MaxBufferSize;

double Travel(const TPoint& a, const TPoint& b) {
    return std::sqrt(double(SumSqr64(a.X - b.X, a.Y - b.Y)));
}

// A drawn element as the pen meets it: it goes down at From and comes up at To.
struct TStroke {
    TPoint From, To;
};

double TravelOf(const std::vector<TStroke>& strokes) {
    double length = 0;
    TPoint pen{0, 0};
    for (const TStroke& s : strokes) {
        length += Travel(pen, s.From);
        pen = s.To;
    }
    return length;
}

// From the pen, always the nearest element not yet drawn, entered at its nearer end.
double NearestNeighbourTravel(std::vector<TStroke> strokes) {
    std::vector<TStroke> order;
    TPoint pen{0, 0};
    while (!strokes.empty()) {
        std::size_t best = 0;
        bool reversed = false;
        double bestDist = INFINITY;
        for (std::size_t i = 0; i < strokes.size(); ++i)
            for (bool r : {false, true}) {
                double d = Travel(pen, r ? strokes[i].To : strokes[i].From);
                if (d < bestDist) best = i, reversed = r, bestDist = d;
            }
        TStroke s = strokes[best];
        if (reversed) std::swap(s.From, s.To);
        order.push_back(s);
        pen = s.To;
        strokes[best] = strokes.back();
        strokes.pop_back();
    }
    return TravelOf(order);
}

class TTravelOutput : public TTourOutput {
public:
    bool OutputPad(const TElem& pad, int) override {
        return Add({pad.X(), pad.Y()}, {pad.X(), pad.Y()});
    }
    bool DrillHole(const TElem& pad) override { return OutputPad(pad, 0); }
    bool OutputLine(const TElem&, const TPoint& p1, const TPoint& p2) override {
        return Add(p1, p2);
    }
    bool OutputQuarterArc(const TElem&, const TPoint&, const TPoint& p1,
                          const TPoint& p2) override {
        return Add(p1, p2);
    }
    std::vector<TStroke> Strokes;

private:
    bool Add(const TPoint& from, const TPoint& to) {
        Strokes.push_back({from, to});
        return true;
    }
};

// Uniform over a 10 x 10 inch board, stored and indexed as a board would be.
std::unique_ptr<TElemList> RandomBoard(bool segments) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> coord(0, 10000), len(20, 400);
    auto store = std::make_unique<TElemList>(Entries + 16);
    store->ClearSorted();
    for (int32_t i = 0; i < (segments ? Entries / 2 : Entries); ++i) {
        int32_t x = coord(rng), y = coord(rng);
        if (segments)
            store->AddLine(x, y, x + len(rng) * (rng() % 2 ? 1 : -1), y + len(rng), 0, 9);
        else
            store->AddPad(x, y, 1);
    }
    store->Sort();
    return store;
}

template <class Tour> void BM_TourBuffer(benchmark::State& state, bool segments) {
    auto board = RandomBoard(segments);
    TTravelOutput out;
    Tour tour(*board, out);
    for (auto _ : state) {
        out.Strokes.clear();
        tour.Init(Entries);
        for (int32_t pos = 1; pos <= board->Count(); ++pos)
            tour.Add(board->HandleAt(pos));
        tour.Done();
    }
    std::vector<TStroke> storeOrder;
    for (int32_t pos = 1; pos <= board->Count(); ++pos) {
        TStroke s;
        ElemEndPoints(*board->ElemAt(pos), s.From, s.To);
        storeOrder.push_back(s);
    }
    state.counters["TourTravel"] = TravelOf(out.Strokes);
    state.counters["StoreOrderTravel"] = TravelOf(storeOrder);
    state.counters["NearestNeighbourTravel"] = NearestNeighbourTravel(storeOrder);
}

class TBenchPadTour : public TPadTour {
public:
    TBenchPadTour(const TElemList& store, TTourOutput& out) : TPadTour(store, out, 9) {}
};

void BM_PointTour2000Pads(benchmark::State& state) {
    BM_TourBuffer<TBenchPadTour>(state, false);
}
void BM_SegmentTour1000Segments(benchmark::State& state) {
    BM_TourBuffer<TLineTour>(state, true);
}
BENCHMARK(BM_PointTour2000Pads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentTour1000Segments)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pcb

BENCHMARK_MAIN();
