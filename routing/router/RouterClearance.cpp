// The copper of a path tested before it is laid: each piece against the board's copper
// that the path does not join, with the isolation check's shapes, distances and gaps, and a
// via's hole against every other hole. The grid keeps the steps between its points clear;
// this catches what lies off them (the jogs to pins off the grid) and whatever else the
// grid's cells do not see.
#include "board/base/IntMath.h"
#include "board/copper/Connect.h"
#include "routing/checks/Isolate.h"
#include "routing/grid/RBitmap.h"
#include "routing/router/Router.h"

namespace pcb {

namespace {

// The record the piece becomes when it is laid.
TElemBuffer PieceRecord(const TPathPiece& piece) {
    TElemBuffer b;
    TElem& e = b.elem();
    if (piece.Via) {
        e.SetType(etPad);
        e.SetPadType(uint16_t(RoutedViaType));
        e.SetX(piece.P1.X);
        e.SetY(piece.P1.Y);
    } else {
        SegmentRecord(piece.P1.X, piece.P1.Y, piece.P2.X, piece.P2.Y, e);
        e.SetLayer(uint8_t(piece.Layer));
        e.SetLineType(uint8_t(RoutedLineType));
    }
    return b;
}

// Marks as visited the copper joined to what the path touches at its joints.
void VisitJoinedCopper(TElemList& store, const TPathJoint joints[2]) {
    store.ClearVisited();
    TNeighbours touching;
    for (int i = 0; i < 2; ++i) {
        touching.clear();
        CollectTouchingAt(store, joints[i].Point, joints[i].Layers, touching);
        for (int32_t p : touching)
            if (!store.ElemAt(p)->Has(efVisited)) FloodConnected(store, p, NullVisitor, false);
    }
}

// The copper of the piece on one layer keeps the layer's gaps to every element of the
// board not visited, as an item of the isolation check would.
bool CleanOnLayer(TElemList& store, const TElem& piece, int layer) {
    const TLayerGaps& gaps = LayerGaps[std::size_t(layer)];
    return FirstTooClose(
               store, piece, layer, LayerReach(layer), etArc3,
               [](int32_t, const TElem& e) { return e.Has(efVisited); },
               [&](const TElem& e) { return ClassGap(gaps, PairGapClass(piece, e)); }) == 0;
}

// The via's hole keeps the hole gap to every drilled pad and to the path's earlier vias.
bool HoleClear(TElemList& store, const TPathPiece& via, const TPathPieces& pieces) {
    const int32_t hole = PadTypes[std::size_t(RoutedViaType)].Hole;
    if (hole == 0) return true;
    for (const TPathPiece& earlier : pieces) {
        if (&earlier == &via) break;
        if (earlier.Via &&
            HoleDistance(via.P1.X, via.P1.Y, hole, earlier.P1.X, earlier.P1.Y, hole) < HoleGap)
            return false;
    }
    const int32_t reach = (hole + LargestHole()) / 2 + HoleGap + 1;
    const TBox box{via.P1.X - reach, via.P1.Y - reach, via.P1.X + reach, via.P1.Y + reach};
    TPosRange ranges[ElemTypeCount];
    store.SearchRect(box, ranges);
    for (int32_t p = ranges[etPad].From; p <= ranges[etPad].To; ++p) {
        const TElem& e = *store.ElemAt(p);
        const int32_t other = PadTypes[e.PadType() & 0xFF].Hole;
        if (other > 0 && XYInBox(e.X(), e.Y(), box) &&
            HoleDistance(via.P1.X, via.P1.Y, hole, e.X(), e.Y(), other) < HoleGap)
            return false;
    }
    return true;
}

} // namespace

const TPathPiece* UncleanPiece(const TPathPieces& pieces, const TPathJoint joints[2]) {
    TElemList& store = RouterStore();
    VisitJoinedCopper(store, joints);
    const TLayerMask copper = ConductiveLayerMask();
    for (const TPathPiece& piece : pieces) {
        const TElemBuffer record = PieceRecord(piece);
        const TLayerMask layers =
            piece.Via ? PadLayerMasks[std::size_t(RoutedViaType)] & copper : LayerBit(piece.Layer);
        for (int layer = FirstConductiveLayer; layer <= LastConductiveLayer; ++layer)
            if ((layers & LayerBit(layer)) && !CleanOnLayer(store, record.elem(), layer))
                return &piece;
        if (piece.Via && !HoleClear(store, piece, pieces)) return &piece;
    }
    return nullptr;
}

} // namespace pcb
