#include "routing/checks/Netlist.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/copper/Connect.h"
#include "routing/checks/NetlistFast.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pcb {

TNetlistModule Netlist;
const TModuleReset NetlistReset{Netlist};

namespace {

constexpr int32_t SmallNetPins = 48;

TNetlistHooks PanelHooks() {
    return {[](const std::string& text) { ShowBusy(text); }, [] { EndBusy(); },
            [](const std::string& text, uint16_t help) { ShowError(text, help); },
            [] { return false; }};
}

// Island votes of one short, by island number 0..PinCount.
struct TVotes {
    std::vector<int32_t> Vote, MinForeign, MinOwn;
    TVotes() : Vote(std::size_t(MaxNetPins) + 1), MinForeign(Vote.size()), MinOwn(Vote.size()) {}
};

int32_t PinX(const TCompList& store, int32_t index) {
    return store.Elem(Netlist.PinList[std::size_t(index)].Handle)->X();
}
int32_t PinY(const TCompList& store, int32_t index) {
    return store.Elem(Netlist.PinList[std::size_t(index)].Handle)->Y();
}

int32_t Distance(const TCompList& store, int32_t a, int32_t c) {
    return std::abs(PinX(store, a) - PinX(store, c)) + std::abs(PinY(store, a) - PinY(store, c));
}

// The first pin in PinList order in another island at the least distance.
void FindNearest(const TCompList& store, int32_t a) {
    const int16_t island = Netlist.PinList[std::size_t(a)].Island;
    int32_t best = NoNearest, index = -1;
    for (int32_t c = 0; c < Netlist.PinCount; ++c) {
        if (Netlist.PinList[std::size_t(c)].Island == island) continue;
        const int32_t d = Distance(store, a, c);
        if (d < best) {
            best = d;
            index = c;
        }
    }
    Netlist.Nearest[std::size_t(a)] = index;
    Netlist.NearestDist[std::size_t(a)] = best;
}

void MarkWrongSide(TCompList& store, int32_t handle, bool markShorts) {
    ++Netlist.ShortPins;
    if (markShorts) ChangeFlags(*store.Elem(handle), FlagOperand(efMarked));
}

// A pin of the ring beyond the first MaxNetPins.
bool InRingRest(int32_t handle) {
    if (!Netlist.LiteralMode) return NetlistFast::InRingRest(handle);
    return std::find(Netlist.RingRest.begin(), Netlist.RingRest.end(), handle) !=
           Netlist.RingRest.end();
}

int32_t PinListIndex(int32_t handle) {
    if (!Netlist.LiteralMode) return NetlistFast::PinListIndex(handle);
    for (int32_t i = 0; i < Netlist.PinCount; ++i)
        if (Netlist.PinList[std::size_t(i)].Handle == handle) return i;
    return -1;
}

bool IsNumberedPin(const TCompList& store, int32_t handle) {
    if (!Netlist.LiteralMode) return NetlistFast::IsNumberedPin(handle);
    int32_t comp = 0, pin = 0;
    return FindNumberedPin(store, handle, comp, pin);
}

int32_t PositionOfPin(const TCompList& store, int32_t handle) {
    return Netlist.LiteralMode ? store.PositionOf(handle) : NetlistFast::PositionOf(handle);
}

} // namespace

TNetlistModule::TNetlistModule()
    : LinkList(std::size_t(MaxLinks)), PinList(std::size_t(MaxNetPins)),
      ForeignList(std::size_t(MaxForeignPins)), Nearest(std::size_t(MaxNetPins)),
      NearestDist(std::size_t(MaxNetPins)), Hooks(PanelHooks()) {}

void TNetlistModule::Reset() {
    std::fill(LinkList.begin(), LinkList.end(), TLinkEntry{});
    LinkCount = TotalLinks = ShortTracks = ShortPins = 0;
    PinCount = ForeignCount = 0;
    RingRest.clear();
    Island = 0;
    Short = false;
    JoinsLeft = 0;
    LiteralMode = false;
    Editor = nullptr;
    Hooks = PanelHooks();
}

bool FindNumberedPin(const TCompList& store, int32_t handle, int32_t& comp, int32_t& pin) {
    const TElem* e = store.Elem(handle);
    comp = pin = 0;
    if (!e || e->Type() != etPad || !e->Has(efMember)) return false;
    int32_t index = 0;
    store.FindOwner(handle, comp, index);
    if (comp == 0 || index < FirstPinSlot) return false;
    pin = index - PackageSlot;
    return TCompList::HasPin(*store.Elem(comp), pin);
}

// 1. Counters cleared, the pending operation put back, the busy text.
// 2. Visited and compared flags cleared.
// 3. Every numbered pin not yet compared, in pad-bucket order, compares its net.
// 4. The list cut to MaxLinks, the warnings.
void CompareNetlist(TUndoList& store, bool markShorts, uint8_t* state) {
    Netlist.LinkCount = Netlist.ShortTracks = Netlist.ShortPins = 0;
    store.CancelPendingOperation();
    Netlist.Hooks.ShowBusy("Comparing the netlist . . .");
    store.ChangeAllFlags(FlagOperand(0, efVisited | efCompared));
    NetlistFast::TTables tables(store, !Netlist.LiteralMode);
    auto compare = [&](int32_t p) {
        const TElem& e = *store.ElemAt(p);
        if (e.Type() != etPad || !e.Has(efMember) || e.Has(efCompared)) return;
        const int32_t handle = store.HandleAt(p);
        if (IsNumberedPin(store, handle)) CompareNet(store, handle, markShorts);
    };
    if (store.Sorted()) {
        for (int32_t p = store.Range(etPad).From; p <= store.Range(etPad).To; ++p)
            compare(p);
    } else {
        for (int32_t p = 1; p <= store.Count(); ++p)
            compare(p);
    }
    Netlist.TotalLinks = Netlist.LinkCount;
    if (Netlist.LinkCount > MaxLinks) {
        Netlist.Hooks.ShowError("WARNING: Too many missing links (" + IntStr(Netlist.LinkCount) +
                                    ")",
                                TooManyLinksHelp);
        Netlist.LinkCount = MaxLinks;
    }
    if (Netlist.ShortTracks > 0)
        Netlist.Hooks.ShowError("WARNING: Short circuits found (" + IntStr(Netlist.ShortTracks) +
                                    " / " + IntStr(Netlist.ShortPins) + ")",
                                ShortCircuitsHelp);
    Netlist.Hooks.EndBusy();
    if (state) *state = nsCompared;
}

// 1. The ring into PinList (the rest of a longer ring is remembered as its own).
// 2. One flood per pin no flood has reached yet; each short is resolved at once.
// 3. The islands joined.
void CompareNet(TCompList& store, int32_t firstPin, bool markShorts) {
    NetlistFast::TTables tables(store, !Netlist.LiteralMode);
    Netlist.PinCount = 0;
    Netlist.RingRest.clear();
    bool visited = false;
    int32_t h = firstPin;
    // A consistent ring comes back to its first pin; the count guards a broken one.
    for (int32_t walked = 0; walked < store.Count(); ++walked) {
        TElem* e = store.Elem(h);
        if (!e) break;
        if (Netlist.PinCount < MaxNetPins)
            Netlist.PinList[std::size_t(Netlist.PinCount++)] = {h, 0};
        else
            Netlist.RingRest.push_back(h);
        visited = visited || e->Has(efVisited);
        ChangeFlags(*e, FlagOperand(efCompared));
        h = e->NextInNet();
        if (h == firstPin) break;
    }
    if (visited) store.ClearVisited();
    NetlistFast::BeginNet();
    Netlist.JoinsLeft = int16_t(Netlist.PinCount - 1);
    for (int32_t d = 0; d < Netlist.PinCount; ++d) {
        const TPinEntry& pin = Netlist.PinList[std::size_t(d)];
        if (pin.Island != 0) continue;
        Netlist.Island = int16_t(d + 1);
        Netlist.ForeignCount = 0;
        Netlist.Short = false;
        NetlistFast::BeginIsland();
        FloodConnected(
            store, PositionOfPin(store, pin.Handle),
            [&](int32_t position) { AssignIsland(store, position); }, false);
        ++Netlist.JoinsLeft;
        if (Netlist.Short) {
            ++Netlist.ShortTracks;
            ResolveShorts(store, markShorts);
        }
    }
    JoinIslands(store);
}

void AssignIsland(TCompList& store, int32_t position) {
    const TElem& e = *store.ElemAt(position);
    if (e.Type() != etPad || !e.Has(efMember)) return;
    const int32_t handle = store.HandleAt(position);
    if (!IsNumberedPin(store, handle)) return;
    if (int32_t index = PinListIndex(handle); index >= 0) {
        Netlist.PinList[std::size_t(index)].Island = Netlist.Island;
        --Netlist.JoinsLeft;
        NetlistFast::Assigned(index);
        return;
    }
    if (InRingRest(handle)) return;
    Netlist.Short = true;
    if (Netlist.ForeignCount < MaxForeignPins)
        Netlist.ForeignList[std::size_t(Netlist.ForeignCount++)] = {handle, Netlist.Island};
}

// Two votes per listed pin for its side, one more against the side holding the smaller
// handle; the losing side's pins are counted (and marked).
void ResolveShorts(TCompList& store, bool markShorts) {
    if (!Netlist.LiteralMode) {
        NetlistFast::ResolveShorts(store, markShorts, MarkWrongSide);
        return;
    }
    static TVotes votes;
    const std::size_t islands = std::size_t(Netlist.PinCount) + 1;
    std::fill_n(votes.Vote.begin(), islands, 0);
    std::fill_n(votes.MinForeign.begin(), islands, INT32_MAX);
    std::fill_n(votes.MinOwn.begin(), islands, INT32_MAX);
    for (int32_t i = 0; i < Netlist.ForeignCount; ++i) {
        const TPinEntry& f = Netlist.ForeignList[std::size_t(i)];
        votes.Vote[std::size_t(f.Island)] += 2;
        votes.MinForeign[std::size_t(f.Island)] =
            std::min(votes.MinForeign[std::size_t(f.Island)], f.Handle);
    }
    for (int32_t i = 0; i < Netlist.PinCount; ++i) {
        const TPinEntry& p = Netlist.PinList[std::size_t(i)];
        votes.Vote[std::size_t(p.Island)] -= 2;
        votes.MinOwn[std::size_t(p.Island)] =
            std::min(votes.MinOwn[std::size_t(p.Island)], p.Handle);
    }
    for (std::size_t k = 0; k < islands; ++k)
        votes.Vote[k] += votes.MinForeign[k] < votes.MinOwn[k] ? -1 : 1;
    for (int32_t i = 0; i < Netlist.ForeignCount; ++i) {
        const TPinEntry& f = Netlist.ForeignList[std::size_t(i)];
        if (votes.Vote[std::size_t(f.Island)] < 0) MarkWrongSide(store, f.Handle, markShorts);
    }
    for (int32_t i = 0; i < Netlist.PinCount; ++i) {
        const TPinEntry& p = Netlist.PinList[std::size_t(i)];
        if (votes.Vote[std::size_t(p.Island)] >= 0) MarkWrongSide(store, p.Handle, markShorts);
    }
}

// Greedy joins: the pin with the nearest pin in another island (the first in PinList order
// on ties) is linked to it, the two islands become one, and the pins whose nearest pin now
// lies in their own island look again. A pin no flood assigned joins the island of the
// pin that reaches it. The joins end early when no two islands are left.
void JoinIslands(TCompList& store) {
    // Small nets join faster by the plain search than by building a grid and a queue.
    if (!Netlist.LiteralMode && Netlist.PinCount > SmallNetPins) {
        NetlistFast::JoinIslands(store);
        return;
    }
    auto& pins = Netlist.PinList;
    const int32_t n = Netlist.PinCount;
    std::fill_n(Netlist.Nearest.begin(), n, -1);
    std::fill_n(Netlist.NearestDist.begin(), n, NoNearest);
    for (int32_t a = 0; a < n; ++a)
        if (pins[std::size_t(a)].Island != 0) FindNearest(store, a);
    for (int32_t join = 0; join < Netlist.JoinsLeft; ++join) {
        int32_t a = -1;
        for (int32_t i = 0; i < n; ++i)
            if (pins[std::size_t(i)].Island != 0 &&
                (a < 0 ||
                 Netlist.NearestDist[std::size_t(i)] < Netlist.NearestDist[std::size_t(a)]))
                a = i;
        if (a < 0 || Netlist.NearestDist[std::size_t(a)] >= NoNearest) break;
        const int32_t c = Netlist.Nearest[std::size_t(a)];
        const int16_t island = pins[std::size_t(a)].Island;
        if (const int16_t other = pins[std::size_t(c)].Island; other != 0) {
            for (int32_t i = 0; i < n; ++i)
                if (pins[std::size_t(i)].Island == other) pins[std::size_t(i)].Island = island;
            for (int32_t i = 0; i < n; ++i)
                if (const int32_t near = Netlist.Nearest[std::size_t(i)];
                    pins[std::size_t(i)].Island == island && near >= 0 &&
                    pins[std::size_t(near)].Island == island)
                    FindNearest(store, i);
        } else {
            pins[std::size_t(c)].Island = island;
            for (int32_t i = 0; i < n; ++i)
                if (pins[std::size_t(i)].Island != 0 && Netlist.Nearest[std::size_t(i)] == c)
                    FindNearest(store, i);
            FindNearest(store, c);
        }
        AddLink(a, c);
    }
}

void AddLink(int32_t pinIndexA, int32_t pinIndexB) {
    ++Netlist.LinkCount;
    if (Netlist.LinkCount <= MaxLinks)
        Netlist.LinkList[std::size_t(Netlist.LinkCount - 1)] = {
            Netlist.PinList[std::size_t(pinIndexA)].Handle,
            Netlist.PinList[std::size_t(pinIndexB)].Handle};
}

} // namespace pcb
