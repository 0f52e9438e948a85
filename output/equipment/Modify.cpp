/*
 * Keeps the tool changes in a fixed array whose first Count entries are live, sorted, and unique
 * by type and layer. Delete followed by Insert is how an entry is replaced, and reading a section
 * goes through the same pair. The order matters beyond display: applying the changes depends on
 * all-layer entries coming before those of single layers. Row texts are built here for the window
 * that lists the changes.
 */
#include "output/equipment/Modify.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/IOFormat.h"
#include "board/fileio/Parser.h"
#include "board/store/Dimens.h"
#include "output/equipment/AWDriver.h"

#include <algorithm>
#include <tuple>

namespace pcb {

TModifyState Modify;
const TModuleReset ModifyReset{Modify};

namespace {

// The tool is left out, so two changes for the same type and layer count as the same entry.
// AllLayers is -1 and thus sorts before layer 0.
auto Key(const TToolChange& c) {
    return std::make_tuple(c.Type, c.Layer);
}

std::string LayerText(int8_t layer) {
    return IntStrWidth(layer, 2);
}

} // namespace

// The names are padded to five characters so that the columns after them line up.
const char* MethodName(uint8_t method) {
    switch (method) {
    case tmFlash: return "Flash";
    case tmDraw: return "Draw ";
    case tmEmulate: return "Fill ";
    default: return "";
    }
}

std::string TypeNumberText(int n) {
    // Both forms are three characters wide: 42 gives "42 " and 142 gives "142".
    return n < 100 ? IntStrWidth(n, 2) + " " : IntStr(n);
}

void TToolChangeList::Insert(const TToolChange& change) {
    // A full list is a caller's error here; ModifyTool tests for it and ReadChanges limits its
    // records.
    Assert(Count < MaxToolChanges, "Modify", __LINE__);
    const auto end = Items.begin() + Count;
    const auto at = std::find_if(Items.begin(), end,
                                 [&](const TToolChange& c) { return Key(c) > Key(change); });
    // Moves from the back because the ranges overlap; moving forwards would overwrite entries not
    // yet moved.
    std::move_backward(at, end, end + 1);
    *at = change;
    ++Count;
}

bool TToolChangeList::Delete(const TToolChange& change) {
    const auto end = Items.begin() + Count;
    const auto at = std::find_if(Items.begin(), end,
                                 [&](const TToolChange& c) { return Key(c) == Key(change); });
    if (at == end) return false;
    // Closes the gap and keeps the order. The old last entry stays in the array but lies beyond
    // Count.
    std::move(at + 1, end, at);
    --Count;
    return true;
}

bool TToolChangeList::Find(uint8_t type, int8_t layer) const {
    return std::any_of(Items.begin(), Items.begin() + Count, [&](const TToolChange& c) {
        return c.Type == type && (c.Layer == layer || c.Layer == AllLayers);
    });
}

void TToolChangeList::ReadChanges() {
    Init();
    ExpectOpen();
    int records = 0;
    while (MoreItems()) {
        if (++records > MaxToolChanges) {
            ParseError("Too many tool changes");
            break;
        }
        int32_t type = 0, layer = 0, tool = 0;
        ExpectOpen();
        ReadInt(0, MaxType(), type);
        ReadInt(AllLayers, LayerCount - 1, layer);
        // The limit is the owner's present aperture count, so that count must be set before the
        // changes are read.
        ReadInt(0, Owner.Descr.ApertureCount, tool);
        ExpectClose();
        // Stops before a partly read record can become a change.
        if (ParseFailed) break;
        const TToolChange change{uint8_t(type), int8_t(layer), tool};
        // A repeated type and layer replaces the earlier record, so the last one read wins and the
        // keys stay unique.
        Delete(change);
        Insert(change);
    }
    ExpectClose();
}

// Writes only the records, in the field order ReadChanges expects. The bracket pair around the
// whole section is left to the caller.
void TToolChangeList::WriteChanges(TTokenWriter& w) const {
    for (int32_t i = 0; i < Count; ++i) {
        const TToolChange& c = Items[std::size_t(i)];
        w.OpenBracket();
        w.Integer(c.Type);
        w.Integer(c.Layer);
        w.Integer(c.Tool);
        w.CloseBracket();
        w.NewLine();
    }
}

// "All Layers" and "Layer" with its number are padded to the same width, so sizes and aperture
// names stay in their columns.
void TPadChangeList::RowText(int32_t index, std::string& text) const {
    const TToolChange& c = Items[std::size_t(index)];
    std::string size, padded;
    if (c.Layer == AllLayers) {
        PadTypeHoleText(c.Type, size);
        PadRight(size, 25, padded);
        text = "Pad " + TypeNumberText(c.Type) + "  All Layers  " + padded;
    } else {
        PadLayerHoleText(c.Type, c.Layer, size);
        PadRight(size, 25, padded);
        text = "Pad " + TypeNumberText(c.Type) + "  Layer " + LayerText(c.Layer) + "    " + padded;
    }
    text += Owner.ApertureName(c.Tool);
}

void TLineChangeList::RowText(int32_t index, std::string& text) const {
    const TToolChange& c = Items[std::size_t(index)];
    std::string width;
    if (c.Layer == AllLayers) {
        LineTypeText(c.Type, width);
        text = "Line " + IntStrWidth(c.Type, 2) + "   All Layers  " + width;
    } else {
        LineWidthText(c.Type, c.Layer, width);
        text = "Line " + IntStrWidth(c.Type, 2) + "   Layer " + LayerText(c.Layer) + "    " + width;
    }
    text += "   " + Owner.ApertureName(c.Tool);
}

} // namespace pcb
