// The Graphics menu: display choices for the current scale, the scale thresholds and sizes,
// the screen colours, and the defaults.
#include "board/base/IntMath.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/MenuTable.h"
#include "shell/view/GraphScreen.h"
#include "shell/view/GrphMenu.h"
#include "shell/view/Layers.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace pcb {

namespace {

constexpr uint16_t ItemsHelp = 414, PadsHelp = 415, PadHolesHelp = 416, LinesHelp = 417;
constexpr uint16_t PinNumbersHelp = 418, GridDotsHelp = 419, SetAllScalesHelp = 420;
constexpr uint16_t ThresholdsHelp = 421, FillXoredHelp = 434;
constexpr uint16_t LayerColorsHelp = 435, LayerColorHelp = 436, VisibilityHelp = 437;
constexpr uint16_t OtherColorsHelp = 438, SetDefaultsHelp = 446;
constexpr uint16_t PadContoursScaleHelp = 422, PadHolesScaleHelp = 423, ThickLinesScaleHelp = 424;
constexpr uint16_t LineContoursScaleHelp = 425, PinNumbersScaleHelp = 426;
constexpr uint16_t GridDotsScaleHelp = 427, MinGridStepHelp = 428, DrawnTextHelp = 429;
constexpr uint16_t FineFontHelp = 430, PadIntensityHelp = 431, LineIntensityHelp = 432;
constexpr uint16_t HighlightHelp = 433;
constexpr uint16_t HolesColorHelp = 439, NetlistColorHelp = 440, PinNumbersColorHelp = 441;
constexpr uint16_t GridDotsColorHelp = 442, RelAxesColorHelp = 443, CursorColorHelp = 444;
constexpr uint16_t SmallCrossColorHelp = 445;
// A threshold above the largest scale: off at every scale.
constexpr int32_t NeverScale = MaxZoom + 1;

// Does nothing while no view is current, so the menu code may call it at any time.
void RequestViewRedraw() {
    if (TBoardView* v = GraphScreenState.CurrentEditor) v->RequestRedraw();
}

// The action for menus whose items edit their values directly. Code 1 asks for a redraw and other
// codes are ignored.
void RedrawOnChange(int code) {
    if (code == 1) RequestViewRedraw();
}

// The Items menu's choice written back into its threshold: at every scale with Set All
// Scales, else at the current scale S, keeping the threshold's extent otherwise.
int32_t WrittenBack(int32_t threshold, bool on, int32_t s) {
    // 1 is the lowest value the Thresholds menu accepts, so "on" covers the scales from there up.
    if (GrphMenu.SetAllScalesFlag) return on ? 1 : NeverScale;
    // A threshold moves only when the choice disagrees with it at S. With threshold 40 and S 25,
    // "on" lowers it to 25 and "off" gives Max(26, 40), so it stays 40. With S 60, "off" raises it
    // to 61 and "on" keeps 40.
    return on ? Min(s, threshold) : Max(s + 1, threshold);
}

// Translates between thresholds and the yes/no choices that ItemsRows shows. Code 0 loads the
// choices from the thresholds at the current scale; other codes write them back, and code 1 also
// redraws.
void ItemsAction(int code) {
    const int32_t s = Scr.Scale;
    TDisplaySettings& d = DisplaySettings;
    TGrphMenuState& g = GrphMenu;
    if (code == 0) {
        g.ShowPadsAs = s >= d.PadContoursScale;
        g.ShowPadHoles = s >= d.PadHolesScale;
        // The thick-line threshold is tested first, so below it the lines are axes whatever the
        // contour threshold says. With thresholds 20 and 50, scale 10 gives axes, 30 gives filled
        // and 50 gives contours.
        g.ShowLinesAs = s < d.ThickLinesScale     ? slAxesOnly
                        : s < d.LineContoursScale ? slFilled
                                                  : slContours;
        g.ShowPinNumbers = s >= d.PinNumbersScale;
        g.ShowGridDots = s >= d.GridDotsScale;
        return;
    }
    // Runs for each nonzero code, not just 1. Without SetAllScalesFlag an on/off choice left as it
    // was loaded keeps its threshold, because "on" then means S is at or above it and "off" means
    // S is below it.
    d.PadContoursScale = WrittenBack(d.PadContoursScale, g.ShowPadsAs != 0, s);
    d.PadHolesScale = WrittenBack(d.PadHolesScale, g.ShowPadHoles != 0, s);
    d.ThickLinesScale = WrittenBack(d.ThickLinesScale, g.ShowLinesAs != slAxesOnly, s);
    // One three-way choice feeds two thresholds. With thresholds 50 and 80 at scale 30, Filled
    // makes them 30 and 80, while Contours makes both 30.
    d.LineContoursScale = WrittenBack(d.LineContoursScale, g.ShowLinesAs == slContours, s);
    d.PinNumbersScale = WrittenBack(d.PinNumbersScale, g.ShowPinNumbers != 0, s);
    d.GridDotsScale = WrittenBack(d.GridDotsScale, g.ShowGridDots != 0, s);
    // Cleared only after all six thresholds are written, since WrittenBack reads it each time. If
    // it stayed set, the next ordinary choice would also apply to every scale.
    g.SetAllScalesFlag = 0;
    if (code == 1) RequestViewRedraw();
}

// Changes no threshold itself. The flag is set before the menus close, so that an ItemsAction call
// made during the closing finds it and WrittenBack uses the wide form.
void SetAllScales() {
    GrphMenu.SetAllScalesFlag = 1;
    CloseAllMenus();
}

// The rows work on the choices in GrphMenu and not on the thresholds, so they mean something only
// after ItemsAction has loaded them with code 0.
TMenuTable ItemsRows() {
    TGrphMenuState& g = GrphMenu;
    return {
        {">Pads", PadsHelp, Choice(g.ShowPadsAs, ">Filled|>Contours")},
        {"Pad >Holes", PadHolesHelp, Choice(g.ShowPadHoles, OnOffChoices)},
        {">Lines", LinesHelp, Choice(g.ShowLinesAs, ">Axes Only|>Filled|>Contours")},
        {"Pin >Numbers", PinNumbersHelp, Choice(g.ShowPinNumbers, OnOffChoices)},
        {">Grid Dots|", GridDotsHelp, Choice(g.ShowGridDots, OnOffChoices)},
        {">Set All Scales", SetAllScalesHelp, Command(SetAllScales)},
    };
}

// The settings record is packed for the configuration, but its integers lie at multiples
// of four from the start of an aligned state, so the number items may point at them.
static_assert(offsetof(TScrGraphState, DisplaySettings) % alignof(int32_t) == 0);
// The offset check above says something about real addresses only if the state itself starts on
// such a boundary.
static_assert(alignof(TScrGraphState) >= alignof(int32_t));

// One table serves both the menu and DisplaySettingsValid, so changing a limit here also changes
// which stored settings are accepted.
struct TThreshold {
    const char* Caption;
    uint16_t Help;
    // A byte offset and not a pointer, so the same row can be applied to the live DisplaySettings
    // and to the record handed to DisplaySettingsValid.
    std::size_t Offset;
    // Both limits belong to the accepted range.
    int32_t Min, Max;
    // Selects a Dimension item in place of a plain Number item.
    bool Dimension;
};

// The number items of the Thresholds menu, in menu order.
const TThreshold Thresholds[] = {
    {">Pad Contours", PadContoursScaleHelp, offsetof(TDisplaySettings, PadContoursScale), 1, 801,
     false},
    {"Pad >Holes", PadHolesScaleHelp, offsetof(TDisplaySettings, PadHolesScale), 1, 801, false},
    {">Thick Lines", ThickLinesScaleHelp, offsetof(TDisplaySettings, ThickLinesScale), 1, 801,
     false},
    {">Line Contours", LineContoursScaleHelp, offsetof(TDisplaySettings, LineContoursScale), 1, 801,
     false},
    {"Pin >Numbers", PinNumbersScaleHelp, offsetof(TDisplaySettings, PinNumbersScale), 1, 801,
     false},
    {">Grid Dots", GridDotsScaleHelp, offsetof(TDisplaySettings, GridDotsScale), 1, 801, false},
    {"Grid >Step|", MinGridStepHelp, offsetof(TDisplaySettings, MinGridStep), 0, 400, true},
    {">Drawn Text (px)", DrawnTextHelp, offsetof(TDisplaySettings, DrawnTextPx), 1, 801, false},
    {">Fine Font (px)|", FineFontHelp, offsetof(TDisplaySettings, FineFontPx), 1, 801, false},
    {"Pad >Intensity (%)", PadIntensityHelp, offsetof(TDisplaySettings, PadIntensityPct), 20, 500,
     false},
    {"Line Int>ensity (%)", LineIntensityHelp, offsetof(TDisplaySettings, LineIntensityPct), 20,
     500, false},
    {"Highlight (>%)", HighlightHelp, offsetof(TDisplaySettings, HighlightPct), 110, 500, false},
};
constexpr std::size_t ThresholdCount = std::size(Thresholds);
// Filled by ThresholdsRows with the same index as Thresholds. It has static storage, so the
// settings outlast the call that builds the rows.
std::array<TIntSetting, ThresholdCount> ThresholdSettings;

TMenuTable ThresholdsRows() {
    TMenuTable rows;
    for (std::size_t i = 0; i < ThresholdCount; ++i) {
        const TThreshold& t = Thresholds[i];
        TIntSetting& s = ThresholdSettings[i];
        // The pointer leads into the live record, so an edited number is in force at once and
        // needs no writing back. SetDefaults assigns the record in place, which keeps these
        // pointers good.
        s = {{t.Min, t.Max},
             reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(&DisplaySettings) +
                                        t.Offset)};
        rows.push_back({t.Caption, t.Help, t.Dimension ? Dimension(s) : Number(s)});
    }
    // An on/off choice and not a ranged number, so it stays outside the table and
    // DisplaySettingsValid tests it separately.
    rows.push_back(
        {"Fill >XOR-ed", FillXoredHelp, Choice(DisplaySettings.FillXored, OnOffChoices)});
    return rows;
}

// A colour item of the screen colours; a new colour is drawn at once. The records of the
// screen colours are packed, so the dialog works on a copy of the colour.
class TScreenColorItem : public TMenuColor {
public:
    // For a plain colour variable such as the background: record_ stays null and the base class
    // works on the variable itself.
    TScreenColorItem(std::string_view caption, uint16_t help, TColor& color, TMenuEntry* next)
        : TMenuColor(caption, help, color, next) {}
    // The base is constructed before copy_, so here it can only bind to it. The value is filled in
    // by Execute.
    TScreenColorItem(std::string_view caption, uint16_t help, TScreenColor& record,
                     TMenuEntry* next)
        : TMenuColor(caption, help, copy_, next), record_(&record) {}

    bool Execute() override {
        // Taken afresh each time, because the record may have changed since the last dialog, for
        // instance through SetDefaults.
        if (record_) copy_ = record_->Color;
        return TMenuColor::Execute();
    }
    // Reads the record and not copy_, which is stale until Execute runs.
    int64_t Color() override { return record_ ? record_->Color : TMenuColor::Color(); }
    void AfterChange() override {
        // The copy must reach the record before the redraw is requested, or the view could be
        // drawn with the old colour.
        if (record_) record_->Color = copy_;
        RequestViewRedraw();
    }

private:
    TScreenColor* record_ = nullptr;
    TColor copy_ = 0;
};

// Two columns: each layer's colour, captioned with its name, beside its visibility,
// captioned with its separator mark; names and marks follow the editor and the copper
// range each time the menu opens.
class TLayerColorsMenu : public TSubMenu {
public:
    TLayerColorsMenu(std::string_view caption, uint16_t help, TMenuEntry* next)
        : TSubMenu(caption, help, nullptr, nullptr, next) {
        Columns = 2;
        // Comes before the rows are made, since they take their captions from names_ and marks_.
        Rebuild();
        TMenuTable rows;
        for (std::size_t layer = 0; layer < std::size_t(LayerCount); ++layer) {
            TScreenColor& record = ScreenColors.Layers[layer];
            // Each layer adds exactly two rows, colour then visibility. The two columns and the
            // walk over the built items below both depend on that.
            rows.push_back(
                {names_[layer], LayerColorHelp, Kind<TScreenColorItem>(std::ref(record))});
            rows.push_back({marks_[layer], VisibilityHelp, Choice(record.Visible, OnOffChoices)});
        }
        FirstItem = BuildMenuItems(rows);
        // Relies on the items being linked in row order, two per layer: layer 3 owns the seventh
        // and eighth item. A further row per layer would need a longer step here.
        TMenuEntry* item = FirstItem;
        for (std::size_t layer = 0; layer < std::size_t(LayerCount); ++layer) {
            colors_[layer] = item;
            visible_[layer] = item->Next;
            item = item->Next->Next;
        }
        // The lambda captures this menu's address, so the menu must stay where it was constructed.
        // Code 0 renews the captions before anything else happens.
        OnAction = [this](int code) {
            if (code == 0) Recaption();
            RedrawOnChange(code);
        };
    }

private:
    // Both calls mark the same layers, one in the names and one in the visibility column, so a
    // separator line runs across both columns.
    void Rebuild() {
        BuildLayerNames(names_, true);
        GetLayerSeparators(marks_);
    }
    // Only the texts are renewed. The items stay, and with them their links to the colour records.
    void Recaption() {
        Rebuild();
        for (std::size_t i = 0; i < names_.size(); ++i) {
            colors_[i]->CaptionText = names_[i];
            visible_[i]->CaptionText = marks_[i];
        }
    }

    TLayerNames names_;
    TLayerMarks marks_;
    // Borrowed pointers into the chain that starts at FirstItem, indexed by layer.
    std::array<TMenuEntry*, LayerCount> colors_{}, visible_{};
};

// Each colour beside its visibility, the background last.
TMenuTable OtherColorsRows() {
    struct TOther {
        const char* Caption;
        uint16_t Help;
        // A pointer to member, so the constant table names the field while the loop below picks it
        // out of the live ScreenColors.
        TScreenColor TScreenColors::*Record;
    };
    static const TOther others[] = {
        {">Holes", HolesColorHelp, &TScreenColors::HolesColor},
        {">Netlist", NetlistColorHelp, &TScreenColors::NetlistColor},
        {">Pin Numbers", PinNumbersColorHelp, &TScreenColors::PinNumbersColor},
        {">Grid Dots", GridDotsColorHelp, &TScreenColors::GridDotsColor},
        {">Rel. Axes", RelAxesColorHelp, &TScreenColors::RelAxesColor},
        {">Cursor", CursorColorHelp, &TScreenColors::CursorColor},
        {">Small Cross", SmallCrossColorHelp, &TScreenColors::SmallCrossColor},
    };
    TMenuTable rows;
    for (const TOther& other : others) {
        TScreenColor& record = ScreenColors.*other.Record;
        rows.push_back({other.Caption, other.Help, Kind<TScreenColorItem>(std::ref(record))});
        // The colour beside it already names the row, so the caption is empty.
        rows.push_back({"", VisibilityHelp, Choice(record.Visible, OnOffChoices)});
    }
    // Has no visibility partner. Anywhere but last it would shift the later colour and visibility
    // pairs across the two columns.
    rows.push_back(
        {">Background", OtherColorsHelp, Kind<TScreenColorItem>(std::ref(BackgroundColor))});
    return rows;
}

void SetDefaults() {
    // Assigned in place: the menu items hold pointers and references into these records and show
    // the defaults without being rebuilt.
    DisplaySettings = DefaultDisplaySettings;
    ScreenColors = DefaultScreenColors;
    BackgroundColor = 0;
    RequestViewRedraw();
    // The edit loop redraws once the menus are gone.
    if (!RedrawImmediately) CloseAllMenus();
}

} // namespace

// Checks each number against its own limits only. How the thresholds lie relative to one another
// is not tested, and one value out of range rejects the whole record.
bool DisplaySettingsValid(const TDisplaySettings& settings) {
    for (const TThreshold& t : Thresholds) {
        int32_t v;
        // Copied bytewise because the record is packed and may lie at any address here; the
        // alignment asserted above holds only for the one inside TScrGraphState.
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(&settings) + t.Offset, sizeof v);
        if (v < t.Min || v > t.Max) return false;
    }
    return settings.FillXored <= 1;
}

// Items needs its own action to convert choices to thresholds, and Layer Colors installs one in
// its constructor. The other two submenus edit live values, so a redraw is enough.
TMenuEntry* CreateGraphicsMenu() {
    return BuildMenuItems({
        {">Items", ItemsHelp, Submenu(ItemsRows(), ItemsAction)},
        {">Thresholds", ThresholdsHelp, Submenu(ThresholdsRows(), RedrawOnChange)},
        {">Layer Colors", LayerColorsHelp, Kind<TLayerColorsMenu>()},
        {">Other Colors|", OtherColorsHelp, Columns(2, Submenu(OtherColorsRows(), RedrawOnChange))},
        {">Set Defaults", SetDefaultsHelp, Command(SetDefaults)},
    });
}

} // namespace pcb
