// The net comparisons that the links of an Optimize pass need not make again. The copper a
// flood visits is always whole islands: each flood runs to the end of its island, and a
// comparison that finds a pin of its net visited clears every mark first. So the comparison
// of a net whose islands hold no pin of another net (no short) floods just those islands,
// whatever was visited before it, and appends the same links while the copper joined to its
// pins stays as it was; no later flood enters those islands. Such a comparison is kept
// with the box of its islands and made again, as it would run, only after copper in that
// box or joined to one of its pins changed. Made from memory it marks only the pads of
// those islands visited, which is all that the list's walk and the later comparisons read
// of them: a comparison that meets a visited pad of its net clears every mark.
#include "routing/autorouter/Routing.h"

#include "board/copper/Connect.h"

#include <algorithm>

namespace pcb {

namespace {

// Fn for each pin of the net's ring from First, walked as the comparison walks it.
template <class Fn> void ForRing(TElemEditor& board, int32_t first, Fn fn) {
    int32_t h = first;
    for (int32_t walked = 0; walked < board.Count(); ++walked) {
        TElem* e = board.Elem(h);
        if (!e) break;
        fn(h, *e);
        h = e->NextInNet();
        if (h == first) break;
    }
}

// The comparison as made, kept when its net has no short: the box of its islands and
// their pads come from a flood of its own, whose marks are taken back before the
// comparison runs.
void CompareAndKeep(TElemEditor& board, int32_t first) {
    bool visited = false;
    ForRing(board, first, [&](int32_t, TElem& e) { visited = visited || e.Has(efVisited); });
    if (visited) {
        CompareNet(board, first, false);
        return;
    }
    TKnownNet net;
    std::vector<int32_t> flooded;
    ForRing(board, first, [&](int32_t h, TElem& e) {
        if (e.Has(efVisited)) return;
        FloodConnected(
            board, board.PositionOf(h),
            [&](int32_t p) {
                const TElem& c = *board.ElemAt(p);
                TBox box;
                ElemBox(c, box);
                UnionBox(net.Copper, box);
                flooded.push_back(board.HandleAt(p));
                if (c.Type() == etPad) net.Pads.push_back(board.HandleAt(p));
            },
            false);
    });
    for (int32_t h : flooded)
        ChangeFlags(*board.Elem(h), FlagOperand(0, efVisited));
    const int32_t links = Netlist.LinkCount, shorts = Netlist.ShortTracks;
    CompareNet(board, first, false);
    if (Netlist.ShortTracks != shorts || !Netlist.RingRest.empty() || Netlist.LinkCount > MaxLinks)
        return;
    net.Links.assign(Netlist.LinkList.begin() + links,
                     Netlist.LinkList.begin() + Netlist.LinkCount);
    Routing.KnownNets[first] = std::move(net);
}

} // namespace

// Under the check the comparison is made, and its links compared with those known.
void CompareNetAgain(TElemEditor& board, int32_t first) {
    const auto known = Routing.KnownNets.find(first);
    bool visited = false;
    if (known != Routing.KnownNets.end())
        ForRing(board, first, [&](int32_t, TElem& e) { visited = visited || e.Has(efVisited); });
    if (known != Routing.KnownNets.end() && !visited && Routing.CheckKnown) {
        const std::vector<TLinkEntry> links = known->second.Links;
        Routing.KnownNets.erase(known);
        const int32_t before = Netlist.LinkCount;
        CompareAndKeep(board, first);
        Routing.KnownChecks += 1;
        if (!std::equal(links.begin(), links.end(), Netlist.LinkList.begin() + before,
                        Netlist.LinkList.begin() + Netlist.LinkCount))
            Routing.KnownMisses += 1;
        return;
    }
    const auto missing = [&] {
        return std::any_of(known->second.Pads.begin(), known->second.Pads.end(),
                           [&](int32_t pad) { return board.Elem(pad) == nullptr; });
    };
    if (known == Routing.KnownNets.end() || visited || missing()) {
        if (known != Routing.KnownNets.end()) Routing.KnownNets.erase(known);
        CompareAndKeep(board, first);
        return;
    }
    ForRing(board, first, [&](int32_t, TElem& e) { ChangeFlags(e, FlagOperand(efCompared)); });
    for (int32_t pad : known->second.Pads)
        board.MarkVisited(pad);
    for (const TLinkEntry& link : known->second.Links)
        if (++Netlist.LinkCount <= MaxLinks)
            Netlist.LinkList[std::size_t(Netlist.LinkCount - 1)] = link;
}

void ForgetNetsAfter(const std::vector<int32_t>& pins, const std::vector<TBox>& changed) {
    TElemEditor& board = Board();
    std::erase_if(Routing.KnownNets, [&](const auto& entry) {
        TBox copper = entry.second.Copper;
        GrowBox(copper, 1);
        return AnyPinOfNet(board, entry.first,
                           [&](int32_t pin) {
                               return std::binary_search(pins.begin(), pins.end(), pin);
                           }) ||
               std::any_of(changed.begin(), changed.end(),
                           [&](const TBox& box) { return BoxesMeet(box, copper); });
    });
}

} // namespace pcb
