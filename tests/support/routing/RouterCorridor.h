// The router's corridor board: a walled corridor on layer A with a net's pins at its ends,
// crossed by a marked track of another net in three pieces, which routing takes up.
#pragma once

#include "board/undo/UndoRedo.h"
#include "tests/support/routing/RouterBoardGen.h"
#include "tests/support/routing/RouterDriver.h"

#include <string>
#include <utility>

namespace pcb::test {

// A pin in a part of its own, named P1, P2, ... by Parts.
inline int32_t AddPinPart(TUndoList& b, TPoint p, int& parts) {
    TCompBuffer buf;
    TElem& c = buf.elem();
    InitCompRecord(c);
    c.SetHandleAt(NameSlot, b.AddText(p.X, p.Y + 80, 30, 0, 1, 21, "P" + std::to_string(++parts)));
    const int32_t pin = b.AddPin(p, GenDipPad, 1);
    SetBuilderPin(c, 1, pin);
    b.InsertComp(c);
    return pin;
}

// The corridor's net and the other net, whose track runs from its lower pin to End.
inline std::pair<TLink, TLink> BuildCorridor(TUndoList& b, int32_t end, int& parts) {
    // An outline on a drawing layer leaves room to go round the walls.
    b.AddLine(400, 400, 2600, 400, 2, 21);
    b.AddLine(400, 1600, 2600, 1600, 2, 21);
    for (int32_t y : {900, 1100})
        b.AddLine(800, y, 2200, y, 4, 9);
    for (int32_t x : {800, 2200})
        b.AddLine(x, 900, x, 1100, 4, 9);
    auto net = [&](TPoint from, TPoint to) {
        const TLink link{AddPinPart(b, from, parts), AddPinPart(b, to, parts)};
        b.JoinNets(link.first, link.second);
        return link;
    };
    const TLink link = net({1000, 1000}, {2000, 1000});
    const TLink other = net({1500, 600}, {1500, 1400});
    for (auto [y1, y2] : {std::pair{600, 850}, {850, 1150}, {1150, end}})
        ChangeFlags(*b.Elem(b.AddLine(1500, y1, 1500, y2, 4, 9)), FlagOperand(efMarked));
    return {link, other};
}

} // namespace pcb::test
