// The Graphics menu: display choices for the current scale, the scale thresholds and sizes,
// the screen colours, and the defaults.
#include "board/base/IntMath.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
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
// A threshold above the largest scale: off at every scale.
constexpr int32_t NeverScale = MaxZoom + 1;

void RequestViewRedraw() {
    if (TBoardView* v = GraphScreenState.CurrentEditor) v->RequestRedraw();
}

void RedrawOnChange(int code) {
    if (code == 1) RequestViewRedraw();
}

// The Items menu's choice written back into its threshold: at every scale with Set All
// Scales, else at the current scale S, keeping the threshold's extent otherwise.
int32_t WrittenBack(int32_t threshold, bool on, int32_t s) {
    if (GrphMenu.SetAllScalesFlag) return on ? 1 : NeverScale;
    return on ? Min(s, threshold) : Max(s + 1, threshold);
}

void ItemsAction(int code) {
    const int32_t s = Scr.Scale;
    TDisplaySettings& d = DisplaySettings;
    TGrphMenuState& g = GrphMenu;
    if (code == 0) {
        g.ShowPadsAs = s >= d.PadContoursScale;
        g.ShowPadHoles = s >= d.PadHolesScale;
        g.ShowLinesAs = s < d.ThickLinesScale     ? slAxesOnly
                        : s < d.LineContoursScale ? slFilled
                                                  : slContours;
        g.ShowPinNumbers = s >= d.PinNumbersScale;
        g.ShowGridDots = s >= d.GridDotsScale;
        return;
    }
    d.PadContoursScale = WrittenBack(d.PadContoursScale, g.ShowPadsAs != 0, s);
    d.PadHolesScale = WrittenBack(d.PadHolesScale, g.ShowPadHoles != 0, s);
    d.ThickLinesScale = WrittenBack(d.ThickLinesScale, g.ShowLinesAs != slAxesOnly, s);
    d.LineContoursScale = WrittenBack(d.LineContoursScale, g.ShowLinesAs == slContours, s);
    d.PinNumbersScale = WrittenBack(d.PinNumbersScale, g.ShowPinNumbers != 0, s);
    d.GridDotsScale = WrittenBack(d.GridDotsScale, g.ShowGridDots != 0, s);
    g.SetAllScalesFlag = 0;
    if (code == 1) RequestViewRedraw();
}

TMenuEntry* ItemsMenu(TMenuEntry* next) {
    TGrphMenuState& g = GrphMenu;
    return new TSubMenu(
        ">Items", ItemsHelp, ItemsAction,
        new TMenuChoice(
            ">Pads", PadsHelp, g.ShowPadsAs, ">Filled|>Contours",
            new TMenuChoice(
                "Pad >Holes", PadHolesHelp, g.ShowPadHoles, OnOffChoices,
                new TMenuChoice(
                    ">Lines", LinesHelp, g.ShowLinesAs, ">Axes Only|>Filled|>Contours",
                    new TMenuChoice("Pin >Numbers", PinNumbersHelp, g.ShowPinNumbers, OnOffChoices,
                                    new TMenuChoice(">Grid Dots|", GridDotsHelp, g.ShowGridDots,
                                                    OnOffChoices,
                                                    new TMenuCommand(
                                                        ">Set All Scales", SetAllScalesHelp,
                                                        [] {
                                                            GrphMenu.SetAllScalesFlag = 1;
                                                            CloseAllMenus();
                                                        },
                                                        nullptr)))))),
        next);
}

// The settings record is packed for the configuration, but its integers lie at multiples
// of four from the start of an aligned state, so the number items may point at them.
static_assert(offsetof(TScrGraphState, DisplaySettings) % alignof(int32_t) == 0);
static_assert(alignof(TScrGraphState) >= alignof(int32_t));

struct TThreshold {
    const char* Caption;
    uint16_t Help;
    std::size_t Offset;
    int32_t Min, Max;
    bool Dimension;
};

// The number items of the Thresholds menu, in menu order.
const TThreshold Thresholds[] = {
    {">Pad Contours", 422, offsetof(TDisplaySettings, PadContoursScale), 1, 801, false},
    {"Pad >Holes", 423, offsetof(TDisplaySettings, PadHolesScale), 1, 801, false},
    {">Thick Lines", 424, offsetof(TDisplaySettings, ThickLinesScale), 1, 801, false},
    {">Line Contours", 425, offsetof(TDisplaySettings, LineContoursScale), 1, 801, false},
    {"Pin >Numbers", 426, offsetof(TDisplaySettings, PinNumbersScale), 1, 801, false},
    {">Grid Dots", 427, offsetof(TDisplaySettings, GridDotsScale), 1, 801, false},
    {"Grid >Step|", 428, offsetof(TDisplaySettings, MinGridStep), 0, 400, true},
    {">Drawn Text (px)", 429, offsetof(TDisplaySettings, DrawnTextPx), 1, 801, false},
    {">Fine Font (px)|", 430, offsetof(TDisplaySettings, FineFontPx), 1, 801, false},
    {"Pad >Intensity (%)", 431, offsetof(TDisplaySettings, PadIntensityPct), 20, 500, false},
    {"Line Int>ensity (%)", 432, offsetof(TDisplaySettings, LineIntensityPct), 20, 500, false},
    {"Highlight (>%)", 433, offsetof(TDisplaySettings, HighlightPct), 110, 500, false},
};
constexpr std::size_t ThresholdCount = std::size(Thresholds);
std::array<TIntSetting, ThresholdCount> ThresholdSettings;

TMenuEntry* ThresholdsMenu(TMenuEntry* next) {
    TMenuEntry* first = new TMenuChoice("Fill >XOR-ed", FillXoredHelp, DisplaySettings.FillXored,
                                        OnOffChoices, nullptr);
    for (std::size_t i = ThresholdCount; i-- > 0;) {
        const TThreshold& t = Thresholds[i];
        TIntSetting& s = ThresholdSettings[i];
        s = {{t.Min, t.Max},
             reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(&DisplaySettings) +
                                        t.Offset)};
        first = t.Dimension ? static_cast<TMenuEntry*>(new TMenuFloat(t.Caption, t.Help, s, first))
                            : new TMenuNumber(t.Caption, t.Help, s, first);
    }
    return new TSubMenu(">Thresholds", ThresholdsHelp, RedrawOnChange, first, next);
}

// A colour item of the screen colours; a new colour is drawn at once. The records of the
// screen colours are packed, so the dialog works on a copy of the colour.
class TScreenColorItem : public TMenuColor {
public:
    TScreenColorItem(std::string_view caption, uint16_t help, TColor& color, TMenuEntry* next)
        : TMenuColor(caption, help, color, next) {}
    TScreenColorItem(std::string_view caption, uint16_t help, TScreenColor& record,
                     TMenuEntry* next)
        : TMenuColor(caption, help, copy_, next), record_(&record) {}

    bool Execute() override {
        if (record_) copy_ = record_->Color;
        return TMenuColor::Execute();
    }
    int64_t Color() override { return record_ ? record_->Color : TMenuColor::Color(); }
    void AfterChange() override {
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
    explicit TLayerColorsMenu(TMenuEntry* next)
        : TSubMenu(">Layer Colors", LayerColorsHelp, nullptr, nullptr, next) {
        Columns = 2;
        Rebuild();
        for (int32_t layer = LayerCount; layer-- > 0;) {
            TScreenColor& record = ScreenColors.Layers[layer];
            visible_[std::size_t(layer)] =
                new TMenuChoice(marks_[std::size_t(layer)], VisibilityHelp, record.Visible,
                                OnOffChoices, FirstItem);
            colors_[std::size_t(layer)] = new TScreenColorItem(
                names_[std::size_t(layer)], LayerColorHelp, record, visible_[std::size_t(layer)]);
            FirstItem = colors_[std::size_t(layer)];
        }
        OnAction = [this](int code) {
            if (code == 0) Recaption();
            RedrawOnChange(code);
        };
    }

private:
    void Rebuild() {
        BuildLayerNames(names_, true);
        GetLayerSeparators(marks_);
    }
    void Recaption() {
        Rebuild();
        for (std::size_t i = 0; i < names_.size(); ++i) {
            colors_[i]->CaptionText = names_[i];
            visible_[i]->CaptionText = marks_[i];
        }
    }

    TLayerNames names_;
    TLayerMarks marks_;
    std::array<TMenuEntry*, LayerCount> colors_{}, visible_{};
};

TMenuEntry* OtherColorsMenu(TMenuEntry* next) {
    struct TOther {
        const char* Caption;
        uint16_t Help;
        TScreenColor TScreenColors::*Record;
    };
    static const TOther others[] = {
        {">Holes", 439, &TScreenColors::HolesColor},
        {">Netlist", 440, &TScreenColors::NetlistColor},
        {">Pin Numbers", 441, &TScreenColors::PinNumbersColor},
        {">Grid Dots", 442, &TScreenColors::GridDotsColor},
        {">Rel. Axes", 443, &TScreenColors::RelAxesColor},
        {">Cursor", 444, &TScreenColors::CursorColor},
        {">Small Cross", 445, &TScreenColors::SmallCrossColor},
    };
    TMenuEntry* first =
        new TScreenColorItem(">Background", OtherColorsHelp, BackgroundColor, nullptr);
    for (std::size_t i = std::size(others); i-- > 0;) {
        TScreenColor& record = ScreenColors.*others[i].Record;
        first = new TScreenColorItem(
            others[i].Caption, others[i].Help, record,
            new TMenuChoice("", VisibilityHelp, record.Visible, OnOffChoices, first));
    }
    return SetMenuColumns(
        2, new TSubMenu(">Other Colors|", OtherColorsHelp, RedrawOnChange, first, next));
}

void SetDefaults() {
    DisplaySettings = DefaultDisplaySettings;
    ScreenColors = DefaultScreenColors;
    BackgroundColor = 0;
    RequestViewRedraw();
    // The edit loop redraws once the menus are gone.
    if (!RedrawImmediately) CloseAllMenus();
}

} // namespace

bool DisplaySettingsValid(const TDisplaySettings& settings) {
    for (const TThreshold& t : Thresholds) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(&settings) + t.Offset, sizeof v);
        if (v < t.Min || v > t.Max) return false;
    }
    return settings.FillXored <= 1;
}

TMenuEntry* CreateGraphicsMenu() {
    return ItemsMenu(ThresholdsMenu(new TLayerColorsMenu(OtherColorsMenu(
        new TMenuCommand(">Set Defaults", SetDefaultsHelp, SetDefaults, nullptr)))));
}

} // namespace pcb
