/*
 * Builds the Zoom menu and carries out its commands on the current editor's view, which is looked
 * up anew at each use. Commands that pick a scale end in SetZoom, while those that fit a rectangle
 * or restore a view go to the view directly. The rules attached to the menu rows also guard
 * preconditions of the functions behind them. Adding a scale, finding the current one and snapping
 * to one rely on the list staying in descending order.
 */
#include "shell/view/GrphMenu.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "shell/draw/GraphDrv.h"
#include "shell/panels/MenuTable.h"
#include "shell/view/GraphScreen.h"

namespace pcb {

const TPreferredScales DefaultPreferredScales{
    14, {800, 600, 400, 300, 200, 150, 100, 50, 30, 20, 10, 5, 2, 1}};

TGrphMenuState GrphMenu;
const TModuleReset GrphMenuReset{GrphMenu};

namespace {

constexpr uint16_t ZoomInHelp = 448, ZoomOutHelp = 449, ZoomAllHelp = 450, ZoomWindowHelp = 451;
constexpr uint16_t ChooseScaleHelp = 452, EnterScaleHelp = 453, PreviousScaleHelp = 454;
constexpr uint16_t PreviousZoomHelp = 455, RedrawScreenHelp = 456, AddScaleHelp = 457;
constexpr uint16_t DeleteScaleHelp = 458;
constexpr int32_t EmptyBoardZoom = 20;

// Holds a pointer into GrphMenu, which stays good after a Reset because that assigns to the object
// in place.
TIntSetting EnterScaleSetting{{MinZoom, MaxZoom}, &GrphMenu.EnterScaleValue};

TBoardView* View() {
    return GraphScreenState.CurrentEditor;
}

int32_t CurrentZoom() {
    return View() ? View()->Zoom : MinZoom;
}

// The configuration may bring any count; never more than the record holds.
int32_t ScaleCount() {
    return Limit(PreferredScales.Count, 0, MaxPreferredScales);
}

bool ScaleListed(int32_t scale) {
    for (int32_t i = 0; i < ScaleCount(); ++i)
        if (PreferredScales.Scales[i] == scale) return true;
    return false;
}

// Needs a view: it is reached through WithView, which tests View() before it calls the rule.
bool LastWindowExists() {
    const TBox& w = View()->LastWindow;
    return w.X2 >= w.X1 && w.Y2 >= w.Y1;
}

// Every view command: the menus close first and nothing happens without a view.
TMenuProc OnView(void (*action)(TBoardView&)) {
    // The view is looked up when the command runs, not when the menu is built, so one menu follows
    // the current editor.
    return [action] {
        CloseAllMenus();
        if (TBoardView* v = View()) action(*v);
    };
}

std::function<bool()> WithView(bool (*rule)()) {
    return [rule] { return View() && rule(); };
}

void ZoomAll(TBoardView& v) {
    if (v.Count() == 0) {
        v.ChangeView(EmptyBoardZoom, 0, 0);
    } else {
        TBox bounds;
        v.GetBounds(bounds);
        v.ZoomToRect(bounds);
    }
    v.KeepCursorVisible();
}

void ZoomMarked(TBoardView& v) {
    TBox marked;
    for (int32_t p = 1; p <= v.Count(); ++p) {
        const TElem& e = *v.ElemAt(p);
        if (!e.Has(efMarked) || e.Has(efHidden)) continue;
        TBox b;
        ElemBox(e, b);
        UnionBox(marked, b);
    }
    v.ZoomToRect(marked);
    v.KeepCursorVisible();
}

void ZoomWindow(TBoardView& v) {
    v.ZoomToRect(v.LastWindow);
    v.KeepCursorVisible();
}

// Takes back only the zoom and centres on the cursor; PreviousZoom brings back the old origin as
// well.
void PreviousScale() {
    if (TBoardView* v = View()) SetZoom(v->PrevZoom);
}

void PreviousZoom(TBoardView& v) {
    v.GoToView(v.PrevZoom, v.PrevX0, v.PrevY0);
    v.KeepCursorVisible();
}

void RedrawScreen(TBoardView& v) {
    v.RememberView();
    v.CenterOnCursor();
    // Centring alone redraws only when the origin moves.
    v.RedrawPending = true;
}

// Inserts the current zoom behind the last scale not below it, which keeps the order descending.
// With the default list, 250 finds 300 at index 3 and goes in at 4, moving 200 and the rest one
// place on; a zoom above the whole list goes in front. The menu row's rule holds the count below
// 40, so the write to scales[count] stays inside the array.
void AddScale() {
    const int32_t at = CurrentScaleIndex() + 1;
    const int32_t count = ScaleCount();
    int32_t* scales = PreferredScales.Scales;
    for (int32_t i = count; i > at; --i)
        scales[i] = scales[i - 1];
    scales[at] = CurrentZoom();
    PreferredScales.Count = count + 1;
    CloseAllMenus();
}

void DeleteScale() {
    int32_t index = 0;
    bool ok = false;
    ChooseScale(index, ok);
    if (!ok) return;
    const int32_t count = ScaleCount();
    for (int32_t i = index; i + 1 < count; ++i)
        PreferredScales.Scales[i] = PreferredScales.Scales[i + 1];
    // The value left behind the new count does no harm, as the loops stop at ScaleCount.
    PreferredScales.Count = count - 1;
}

} // namespace

void SetZoom(int32_t zoom) {
    CloseAllMenus();
    if (TBoardView* v = View()) {
        v->ZoomAtCursor(zoom);
        v->CenterOnCursor();
    }
}

// Searches the whole list for the smallest scale above the zoom, so its order does not matter
// here; next stays 0 when there is none. With the default list 120 goes to 150, and with an empty
// list 40 goes to 80.
void ZoomIn() {
    const int32_t zoom = CurrentZoom();
    int32_t next = 0;
    for (int32_t i = 0; i < ScaleCount(); ++i)
        if (const int32_t s = PreferredScales.Scales[i]; s > zoom && (next == 0 || s < next))
            next = s;
    SetZoom(next ? next : zoom * 2);
}

void ZoomOut() {
    const int32_t zoom = CurrentZoom();
    int32_t next = 0;
    for (int32_t i = 0; i < ScaleCount(); ++i)
        if (const int32_t s = PreferredScales.Scales[i]; s < zoom && s > next) next = s;
    SetZoom(next ? next : zoom / 2);
}

int32_t CurrentScaleIndex() {
    const int32_t zoom = CurrentZoom();
    int32_t index = -1;
    for (int32_t i = 0; i < ScaleCount(); ++i)
        if (PreferredScales.Scales[i] >= zoom) index = i;
    return index;
}

// In descending order the first scale not above the current one is also the nearest: with the
// default list 250 becomes 200. A scale below the whole list stays as it is.
void SnapScaleToPreferred() {
    for (int32_t i = 0; i < ScaleCount(); ++i)
        if (PreferredScales.Scales[i] <= Scr.Scale) {
            Scr.Scale = PreferredScales.Scales[i];
            return;
        }
}

void BuildScaleTexts(std::vector<std::string>& texts) {
    texts.clear();
    for (int32_t i = 0; i < ScaleCount(); ++i)
        texts.push_back(IntStr(PreferredScales.Scales[i]) + "%");
    // The first scale of each leading digit takes that digit; the last one left with a '0'
    // takes the '0'.
    for (char digit = '1'; digit <= '9'; ++digit)
        for (std::string& t : texts)
            if (t[0] == digit) {
                // The mark changes the text's first character, so later digits and the search for
                // a '0' pass it by.
                t.insert(0, 1, '>');
                break;
            }
    // With the default list '1' has gone to 150% and '5' to 50%. From the end, 1%, 2% and 5% have
    // no zero, so 10% takes the mark and becomes 1>0%.
    for (auto t = texts.rbegin(); t != texts.rend(); ++t)
        if (const std::size_t zero = t->find('0'); (*t)[0] != '>' && zero != std::string::npos) {
            t->insert(zero, 1, '>');
            break;
        }
}

void ChooseScale(int32_t& index, bool& ok) {
    std::vector<std::string> texts;
    BuildScaleTexts(texts);
    TListMenu list("Preferred Scales", PreferredScalesHelp, texts, nullptr);
    // A zoom above the whole list gives -1, which is raised to the first row.
    index = Max(CurrentScaleIndex(), 0);
    list.Choose(index, ok);
}

// Code 0 loads the view's zoom into the value that Enter Scale edits, and code 1 applies that
// value. Without code 0 first, code 1 would apply whatever was left there before.
void ZoomMenuAction(int code) {
    TBoardView* v = View();
    if (!v) return;
    if (code == 0) {
        EnterScaleValue = v->Zoom;
        // Zoom Marked is enabled by the count.
        v->CountMarked();
    } else if (code == 1) {
        SetZoom(EnterScaleValue);
    }
}

TMenuEntry* CreateZoomMenu() {
    const auto chooseScale = [] {
        int32_t index = 0;
        bool ok = false;
        ChooseScale(index, ok);
        if (ok) SetZoom(PreferredScales.Scales[index]);
    };
    // Guards Choose Scale and Delete Scale: with an empty list, the index 0 that ChooseScale
    // starts from would name no scale.
    const auto scalesListed = [] { return ScaleCount() > 0; };
    return BuildMenuItems({
        {"Zoom >In", ZoomInHelp, Command(ZoomIn), WithView([] { return View()->Zoom < MaxZoom; })},
        {"Zoom >Out", ZoomOutHelp, Command(ZoomOut),
         WithView([] { return View()->Zoom > MinZoom; })},
        {"Zoom >All", ZoomAllHelp, Command(OnView(ZoomAll))},
        {"Zoom >Window", ZoomWindowHelp, Command(OnView(ZoomWindow)), WithView(LastWindowExists)},
        {"Zoom >Marked|", NoHelp, Command(OnView(ZoomMarked)),
         WithView([] { return View()->MarkedCount > 0; })},
        {">Previous Scale", PreviousScaleHelp, Command(PreviousScale)},
        {"Previous >Zoom", PreviousZoomHelp, Command(OnView(PreviousZoom))},
        {">Redraw Screen|", RedrawScreenHelp, Command(OnView(RedrawScreen))},
        {">Choose Scale", ChooseScaleHelp, Command(chooseScale), scalesListed},
        {">Enter Scale|", EnterScaleHelp, Number(EnterScaleSetting)},
        {"Add >Scale", AddScaleHelp, Command(AddScale),
         WithView([] { return !ScaleListed(View()->Zoom) && ScaleCount() < MaxPreferredScales; })},
        {">Delete Scale", DeleteScaleHelp, Command(DeleteScale), scalesListed},
    });
}

} // namespace pcb
