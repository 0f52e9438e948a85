/*
 * Composes the layer names and separator marks for menus and pick lists, and turns the Layers
 * menu's commands into changes on the current editor. Each command looks the editor up anew
 * through CurrentLayerEditor and does nothing when there is none. The three select commands share
 * one path: pick a layer from the list, close the menus, then hand the layer to the editor. The
 * two number items edit the bounds of the copper range instead and need no editor.
 */
#include "shell/view/Layers.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "shell/panels/MenuTable.h"
#include "shell/view/GraphScreen.h"

namespace pcb {

TLayersState LayersState;
const TModuleReset LayersStateReset{LayersState};

namespace {

constexpr uint16_t SelectLayerAHelp = 155, SelectLayerBHelp = 156, DefaultLayerHelp = 157;
constexpr uint16_t PickDefaultLayerHelp = 158, ToggleLayersHelp = 159;
constexpr uint16_t FirstConductiveHelp = 160, LastConductiveHelp = 161;

// Adds the text whole or not at all, so a name never ends in half a mark. The fullest name just
// fits: "Layer  >5" has 9 characters, " >A" and " >B" make 15, and "|" makes 16.
void Append(std::string& name, std::string_view text) {
    if (name.size() + text.size() <= LayerNameLength) name += text;
}

// The layers after which a menu draws a separator: below the copper range and its last
// layer; none for an empty range.
template <class Mark> void MarkConductiveRange(Mark mark) {
    if (LastConductiveLayer < FirstConductiveLayer) return;
    // A range that starts at layer 0 has no layer below it to mark. For a range of 1 to 2 the
    // marks fall on layers 0 and 2.
    if (FirstConductiveLayer - 1 >= 0 && FirstConductiveLayer - 1 < LayerCount)
        mark(FirstConductiveLayer - 1);
    // The top layer gets no mark, as no layer follows it.
    if (LastConductiveLayer >= 0 && LastConductiveLayer < LayerCount - 1) mark(LastConductiveLayer);
}

// Asks for a layer starting on Layer; a chosen one closes the menus and is handed on.
void SelectAndSet(int32_t& (*start)(TLayerEditor&),
                  const std::function<void(TLayerEditor&, int32_t)>& set) {
    TLayerEditor* editor = CurrentLayerEditor();
    if (!editor) return;
    // A copy, although start returns a reference: the editor's own layer must stay as it is if the
    // list is left with Esc.
    int32_t layer = start(*editor);
    bool ok = false;
    SelectLayer(layer, ok);
    if (!ok) return;
    // Reached only after a choice, so Esc leaves the menus open.
    CloseAllMenus();
    set(*editor, layer);
}

} // namespace

TLayerEditor* CurrentLayerEditor() {
    // Null both without a current view and when that view has no layer part, so callers need only
    // one test.
    return dynamic_cast<TLayerEditor*>(GraphScreenState.CurrentEditor);
}

void LayerNumberText(int32_t n, std::string& s) {
    // The '>' only marks the hot letter, so "  >5" fills three places like " 12" and the numbers
    // line up.
    s = n <= 9 ? "  >" + IntStr(n) : IntStrWidth(n, 3);
}

void BuildLayerNames(TLayerNames& names, bool markConductive) {
    for (int32_t i = 0; i < LayerCount; ++i) {
        std::string number;
        LayerNumberText(i, number);
        names[std::size_t(i)] = "Layer" + number;
    }
    if (const TLayerEditor* editor = CurrentLayerEditor()) {
        // The editor's layers are references to values kept elsewhere, so they are checked before
        // they index the names. If A and B are the same layer, its name gets both letters.
        if (editor->LayerA >= 0 && editor->LayerA < LayerCount)
            Append(names[std::size_t(editor->LayerA)], " >A");
        if (editor->LayerB >= 0 && editor->LayerB < LayerCount)
            Append(names[std::size_t(editor->LayerB)], " >B");
    }
    // Added last, so that '|' ends the name.
    if (markConductive)
        MarkConductiveRange([&](int32_t layer) { Append(names[std::size_t(layer)], "|"); });
}

void GetLayerSeparators(TLayerMarks& marks) {
    // Callers reuse the array, so marks of an earlier range must be cleared first.
    marks.fill({});
    MarkConductiveRange([&](int32_t layer) { marks[std::size_t(layer)] = "|"; });
}

void ChooseLayer(std::string_view prompt, uint16_t help, int32_t& layer, bool& ok) {
    TLayerNames names;
    BuildLayerNames(names, true);
    TLayerPickList list(prompt, help, names, nullptr);
    // The list works on a copy, which leaves the caller's layer untouched unless OK is set.
    int32_t index = layer;
    list.Choose(index, ok);
    if (ok) layer = index;
}

void SelectLayer(int32_t& layer, bool& ok) {
    ChooseLayer("Select Layer:", SelectLayerHelp, layer, ok);
}

// False as well when there is no editor or nothing lies under the cursor. Only segments, arcs and
// texts qualify.
bool PickDefaultLayerEnabled() {
    TLayerEditor* editor = CurrentLayerEditor();
    const TElem* e = editor ? editor->CursorElement() : nullptr;
    if (!e) return false;
    const int type = e->Type();
    return IsStraightSegment(type) || IsFreeSegment(type) || IsArc(type) || type == etText;
}

TMenuEntry* CreateLayersMenu() {
    const auto selectA = [] {
        SelectAndSet([](TLayerEditor& e) -> int32_t& { return e.LayerA; },
                     [](TLayerEditor& e, int32_t l) { e.LayerA = l; });
    };
    const auto selectB = [] {
        SelectAndSet([](TLayerEditor& e) -> int32_t& { return e.LayerB; },
                     [](TLayerEditor& e, int32_t l) { e.LayerB = l; });
    };
    // The default layer goes through SetCurrentLayer, where A and B are simply stored, so the
    // editor takes part in the change.
    const auto selectDefault = [] {
        SelectAndSet([](TLayerEditor& e) -> int32_t& { return e.DefaultLayer; },
                     [](TLayerEditor& e, int32_t l) { e.SetCurrentLayer(l); });
    };
    // Tests only that an element is there. Its kind is left to PickDefaultLayerEnabled, which
    // guards the menu item.
    const auto pick = [] {
        TLayerEditor* editor = CurrentLayerEditor();
        const TElem* e = editor ? editor->CursorElement() : nullptr;
        if (!e) return;
        CloseAllMenus();
        editor->SetCurrentLayer(e->Layer());
    };
    const auto toggle = [] {
        TLayerEditor* editor = CurrentLayerEditor();
        if (!editor) return;
        CloseAllMenus();
        editor->ToggleLayer(false);
    };
    TLayersState& l = LayersState;
    return BuildMenuItems({
        {"Select Layer >A\x07\xBB", SelectLayerAHelp, Command(selectA)},
        {"Select Layer >B\x07\xBB", SelectLayerBHelp, Command(selectB)},
        {">Default Layer\x07\xBB", DefaultLayerHelp, Command(selectDefault)},
        {">Pick Default Layer", PickDefaultLayerHelp, Command(pick), PickDefaultLayerEnabled},
        {">Toggle Layers|", ToggleLayersHelp, Command(toggle)},
        {">First Conductive", FirstConductiveHelp, Number(l.FirstConductive)},
        {">Last Conductive", LastConductiveHelp, Number(l.LastConductive)},
    });
}

} // namespace pcb
