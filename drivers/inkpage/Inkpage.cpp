// The page driver: the artwork as one PostScript Level 2 page in micrometres, each layer in
// a colour of its own, strokes with round ends, pads as filled shapes, white hole marks on
// the pads the host flashes as drilled.
// The host numbers the tools and defines each aperture just before it is used.
#include "drivers/DLL_Util.h"
#include "drivers/DrvTypes.h"
#include "drivers/inkpage/PageFlashes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace pcb {

namespace {

constexpr int32_t HighestAperture = 300;
constexpr int32_t ParamCount = 29;
constexpr int32_t LayerParams = 24;
constexpr int32_t SaturationParam = 24;
constexpr int32_t BrightnessParam = 25;
constexpr int32_t DarkGrayParam = 26;
constexpr int32_t LightGrayParam = 27;
constexpr int32_t HoleDiameterParam = 28;
constexpr int32_t WhiteColor = 3;
constexpr int64_t MinRing = 100; // micrometres of copper a hole mark leaves on every side

constexpr std::string_view Title = "PostScript 4.40, TA 1998";
static_assert(Title.size() == 24);

constexpr std::string_view ColorChoices =
    "Blac>k|>Dark Gray|>Light Gray|>White|>Yellow|>Green|>Cyan|>Blue|>Magenta|>Red";

// Captions line up in the menu: a hot digit for layers 0..9, a trailing blank on 16..19.
std::string LayerCaption(int32_t layer) {
    if (layer <= 9) return "Layer >" + IntStr(layer) + " ";
    if (layer >= 16 && layer <= 19) return "Layer " + IntStr(layer) + " ";
    if (layer == 23) return "Layer 23|";
    return "Layer " + IntStr(layer);
}

std::array<TDriverParam, ParamCount> DefaultParams() {
    std::array<TDriverParam, ParamCount> params{};
    for (int32_t layer = 0; layer < LayerParams; ++layer)
        params[layer] = ChoiceParam(LayerCaption(layer), ColorChoices, 0);
    params[SaturationParam] = IntegerParam("Color >Saturation (%)", 0, 100, 50);
    params[BrightnessParam] = IntegerParam("Color >Brightness (%)", 0, 100, 75);
    params[DarkGrayParam] = IntegerParam(">Dark Gray Shade (%)", 0, 100, 36);
    params[LightGrayParam] = IntegerParam(">Light Gray Shade (%)|", 0, 100, 12);
    params[HoleDiameterParam] = IntegerParam(">Hole Diameter (\xB5m)", -2000, 2000, 300);
    return params;
}

std::array<TAperture, HighestAperture + 1> Apertures{};
std::array<TDriverParam, ParamCount> Params = DefaultParams();

TDriverDescr DefaultDescr() {
    TDriverDescr d{};
    d.Title.Assign(Title);
    d.VersionHi = 4;
    d.VersionLo = 0;
    // DriverFlags bit 2 and ToolFlags bits 0 and 3 are set too; the host reads none of them.
    d.DriverFlags = 0x04 | DriverHasArc;
    d.ToolFlags = 0x01 | ToolAutoNumbering | 0x08;
    d.ParamCount = ParamCount;
    d.ShortName.Assign("Inkpage");
    d.DefaultExt.Assign(".PS");
    d.HighestAperture = HighestAperture;
    d.Apertures = Apertures.data();
    d.MaxX = 800;
    d.MaxY = 600;
    d.UnitsX = 1000;
    d.UnitsY = 1000;
    d.Distance = 1;
    return d;
}

TDriverDescr Descr = DefaultDescr();

// The job state; the colour of the last layer outlives a job.
struct TInkpageState {
    int32_t CurrentWidth = INT_MAX; // the width written last
    int32_t CurrentColor = 0;
    TPageFlashes Flashes; // the page's flashes so far
};
TInkpageState State;

int32_t ParamValue(int32_t index) {
    return Params[index].Value;
}

std::string Numbers(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values) {
        if (!s.empty()) s += ' ';
        s += IntStr(v);
    }
    return s;
}

std::string FormatPercent(int32_t v) {
    return FormatTwoDecimals(v / 100.0);
}

void WriteColorProcs() {
    const int32_t grays[4] = {0, 100 - ParamValue(DarkGrayParam), 100 - ParamValue(LightGrayParam),
                              100};
    for (int32_t n = 0; n < 4; ++n)
        WriteStr("/C" + IntStr(n) + " {" + FormatPercent(grays[n]) + " setgray} def\r\n");
    for (int32_t n = 4; n <= 9; ++n)
        WriteStr("/C" + IntStr(n) + " {" + IntStr(n - 3) + " 6 div " +
                 FormatPercent(ParamValue(SaturationParam)) + " " +
                 FormatPercent(ParamValue(BrightnessParam)) + " sethsbcolor} def\r\n");
}

void SetColor(int32_t n) {
    WriteStr("C" + IntStr(n));
}

void SetLineWidth(int32_t w) {
    if (w != State.CurrentWidth) WriteStr(IntStr(w) + " W\r\n");
    State.CurrentWidth = w;
}

void MoveLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    WriteStr(Numbers({x1, y1}) + " M " + Numbers({x2, y2}) + " L\r\n");
}

void WriteHoleMark(int32_t x, int32_t y, int32_t d) {
    SetColor(WhiteColor);
    WriteStr(" " + Numbers({x, y, d}) + " C ");
    SetColor(State.CurrentColor);
    WriteStr("\r\n");
}

// A white dot of |Hole Diameter| on the flash of aperture A; a negative Hole Diameter marks
// oblong and rectangular (Shaped) flashes as well as round ones. Only a flash the host says
// will be drilled is marked, only when the dot leaves MinRing of its narrower side on either
// hand, and only when it reaches no other pad already on the page: any other dot would void
// copper that stays on the board.
void MarkHole(int32_t x, int32_t y, const TAperture& a, bool shaped) {
    const int32_t hole = ParamValue(HoleDiameterParam);
    const int64_t d = std::abs(int64_t(hole));
    if (hole == 0 || (shaped && hole > 0) || !(a.Usage & UsageDrilling) ||
        std::min<int64_t>(a.Width, a.Height) - d < 2 * MinRing ||
        State.Flashes.DotMeetsOther(x, y, d))
        return;
    WriteHoleMark(x, y, int32_t(d));
}

void FlashRound(int32_t x, int32_t y, const TAperture& a) {
    const int32_t w = a.Width, h = a.Height;
    const int32_t d = (w - h) / 2;
    if (d == 0) {
        WriteStr(Numbers({x, y, w}) + " C\r\n");
        MarkHole(x, y, a, false);
        return;
    }
    if (d < 0) {
        SetLineWidth(w);
        MoveLine(x, y - d, x, y + d);
    } else {
        SetLineWidth(h);
        MoveLine(x - d, y, x + d, y);
    }
    MarkHole(x, y, a, true);
}

// Four strokes on the sides of the ring's square, their ends kept clear of the corners.
void FlashThermal(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t r = (w + h) / 2;
    const int32_t e =
        std::max<int32_t>(r - static_cast<int32_t>(std::lround(std::sqrt(2.0) * h)), 0);
    SetLineWidth(h);
    MoveLine(x - e, y - r, x + e, y - r);
    MoveLine(x - e, y + r, x + e, y + r);
    MoveLine(x - r, y - e, x - r, y + e);
    MoveLine(x + r, y - e, x + r, y + e);
}

// Where the flash of aperture A at (X, Y) puts copper; annulus and thermal by their outer
// square.
TPageFlash FlashExtent(int32_t x, int32_t y, const TAperture& a) {
    TPageFlash f;
    f.X = x;
    f.Y = y;
    f.Drilled = a.Usage & UsageDrilling;
    f.Round = a.Shape != ApertureRectangle && a.Shape != ApertureThermal;
    if (a.Shape == ApertureRound || a.Shape == ApertureRectangle) {
        f.HalfW = a.Width / 2;
        f.HalfH = a.Height / 2;
    } else {
        f.HalfW = f.HalfH = a.Width / 2 + a.Height;
    }
    return f;
}

// Comment text may not contain a line end, which would end the comment and let the rest
// of the text run as PostScript.
std::string CommentText(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return s;
}

} // namespace

PCB_DRIVER_EXPORT TDriverDescr* GetDescrPtr440() {
    return &Descr;
}

PCB_DRIVER_EXPORT TDriverParam* GetParamPtr(uint8_t index) {
    return TableEntry(Params, index);
}

PCB_DRIVER_EXPORT void SetParamValue(uint8_t index, int32_t value) {
    if (TDriverParam* p = TableEntry(Params, index)) p->Value = value;
}

PCB_DRIVER_EXPORT void OpenEquip(TWriteProc writeProc, int32_t, int32_t, int32_t, int32_t) {
    SetWriteProc(writeProc);
    WriteStr("%!PS-Adobe-2.0\r\n"
             "% PostScript Level 2 file generated by TAVRINO 4.40\r\n\r\n"
             "/W {setlinewidth} def\r\n"
             "/M {moveto} def\r\n"
             "/L {lineto stroke} def\r\n"
             "/A {arc stroke} def\r\n"
             "/C {2 div 0 360 arc fill} def\r\n"
             "/R {rectfill} def\r\n"
             "/D {2 div 0 360 arc stroke} def\r\n\r\n");
    WriteColorProcs();
    WriteStr("\r\n1 setlinecap\r\n1 setlinejoin\r\n\r\n"
             "[0.0028346456693 0 0 0.0028346456693 0 0] concat\r\n\r\n");
    State.CurrentWidth = INT_MAX;
    State.Flashes.Clear();
}

PCB_DRIVER_EXPORT void Comment(const TShortString<255>* text) {
    WriteStr("\r\n% " + CommentText(text->View()) + "\r\n\r\n");
}

PCB_DRIVER_EXPORT void OpenLayer(int32_t layer, int32_t) {
    WriteStr("\r\n% Layer " + IntStr(layer) + "\r\n\r\n");
    if (layer < 0 || layer >= LayerParams) return; // the hole marks keep the colour
    State.CurrentColor = ParamValue(layer);
    SetColor(State.CurrentColor);
    WriteStr("\r\n\r\n");
}

PCB_DRIVER_EXPORT void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t aperture) {
    const TAperture* a = TableEntry(Apertures, aperture);
    if (!a) return;
    SetLineWidth(a->Width);
    MoveLine(x1, y1, x2, y2);
}

PCB_DRIVER_EXPORT void DrawArc(int32_t xc, int32_t yc, int32_t radius, int32_t startAngle,
                               int32_t endAngle, int32_t aperture) {
    const TAperture* a = TableEntry(Apertures, aperture);
    if (!a) return;
    SetLineWidth(a->Width);
    if (startAngle > endAngle) std::swap(startAngle, endAngle);
    WriteStr(Numbers({xc, yc, radius, startAngle, endAngle}) + " A\r\n");
}

PCB_DRIVER_EXPORT void FlashPad(int32_t x, int32_t y, int32_t aperture) {
    const TAperture* a = TableEntry(Apertures, aperture);
    if (!a) return;
    const int32_t w = a->Width, h = a->Height;
    switch (a->Shape) {
    case ApertureRound: FlashRound(x, y, *a); break;
    case ApertureRectangle:
        WriteStr(Numbers({x - w / 2, y - h / 2, w, h}) + " R\r\n");
        MarkHole(x, y, *a, true);
        break;
    case ApertureAnnulus:
        SetLineWidth(h);
        WriteStr(Numbers({x, y, w + h}) + " D\r\n");
        break;
    case ApertureThermal: FlashThermal(x, y, w, h); break;
    default: return;
    }
    State.Flashes.Add(FlashExtent(x, y, *a));
}

PCB_DRIVER_EXPORT void DrillHole(int32_t x, int32_t y, int32_t aperture) {
    const TAperture* a = TableEntry(Apertures, aperture);
    if (!a) return;
    WriteStr(Numbers({x, y, a->Width}) + " C\r\n");
}

PCB_DRIVER_EXPORT void CloseEquip() {
    WriteStr("\r\nshowpage\r\n");
}

// The exports keep the signatures the host binds them with.
static_assert(std::is_same_v<decltype(&GetDescrPtr440), TGetDescrPtr440>);
static_assert(std::is_same_v<decltype(&GetParamPtr), TGetParamPtr>);
static_assert(std::is_same_v<decltype(&SetParamValue), TSetParamValue>);
static_assert(std::is_same_v<decltype(&OpenEquip), TOpenEquip>);
static_assert(std::is_same_v<decltype(&Comment), TComment>);
static_assert(std::is_same_v<decltype(&OpenLayer), TOpenLayer>);
static_assert(std::is_same_v<decltype(&DrawLine), TDrawLine>);
static_assert(std::is_same_v<decltype(&DrawArc), TDrawArc>);
static_assert(std::is_same_v<decltype(&FlashPad), TFlashPad>);
static_assert(std::is_same_v<decltype(&DrillHole), TDrillHole>);
static_assert(std::is_same_v<decltype(&CloseEquip), TCloseEquip>);

} // namespace pcb
