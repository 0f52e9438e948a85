/*
 * Keeps the settings of the artwork and drill equipments, loads the driver library each of them
 * uses and computes the transform from board to device. LoadDriver copies the driver's descriptor,
 * checks it, binds the entries its flags call for and then clears options the driver cannot serve;
 * a driver refused on the way is unloaded again. For output, PrepareSide picks the window, sets up
 * the transform and checks the boundaries, after which TransformPoint works from the stored
 * factors. The board comes from the global AWDriver, whose Board must be set before a window is
 * asked for.
 */
#include "output/equipment/AWDriver.h"

#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFormat.h"
#include "board/fileio/Parser.h"
#include "board/fileio/QuestionPanel.h"
#include "shell/keys/MacroLow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace pcb {

TArtworkEquipment ArtworkEquipment;
const TModuleReset ArtworkEquipmentReset{ArtworkEquipment};
TDrillEquipment DrillEquipment;
const TModuleReset DrillEquipmentReset{DrillEquipment};
TAWDriverState AWDriver;
const TModuleReset AWDriverReset{AWDriver};

namespace {

// Both 32-bit limits are exact as doubles, so a value clamped to them converts to int32_t without
// overflow.
constexpr double Int32Low = std::numeric_limits<int32_t>::min();
constexpr double Int32High = std::numeric_limits<int32_t>::max();

// 2.5 rounds to 3, which is odd, and steps back to 2; -2.5 goes to -3 and then to -2; 3.5 gives 4,
// which is even and stays.
double RoundHalfEven(double v) {
    const double r = std::round(v);
    // std::round takes halves away from zero; step back to the even neighbour.
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0)
        return r - std::copysign(1.0, v);
    return r;
}

int32_t Limit32(double v) {
    return static_cast<int32_t>(std::clamp(v, Int32Low, Int32High));
}

// One decimal with a '.', whatever the process locale says.
std::string OneDecimal(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

// The entry has to be tested for null before use; LoadDriver and BindEntryPoints do so for the
// entries they require.
template <class T> void Bind(TLibraryHandle module, const char* name, T& entry) {
    entry = reinterpret_cast<T>(LibrarySymbol(module, name));
}

// Every name LoadDriver and BindEntryPoints may look up: the load is tried on them first.
constexpr const char* DriverExports[] = {
    GetDescrPtr440Name, GetParamPtrName,  SetParamValueName, OpenEquipName, CommentName,
    CloseEquipName,     OpenLayerName,    DrawLineName,      FlashPadName,  DrawArcName,
    DrawTextName,       OutputBitmapName, DrillHoleName,     GetColorsName};

void ShowLoadError(uint16_t code) {
    CurrentErrorPanel().ShowError("Cannot load DLL driver (Error code " + IntStr(code) + ")",
                                  CannotLoadHelp);
}

// Refuses a missing record, an unknown kind and an integer parameter with an empty range.
bool ParamSound(const TDriverParam* p) {
    if (!p) return false;
    if (p->Kind == ParamChoice) return true;
    return p->Kind == ParamInteger && p->MinValue <= p->MaxValue;
}

} // namespace

void ParamRange(const TDriverParam& p, int32_t& min, int32_t& max) {
    if (p.Kind == ParamChoice) {
        const std::string_view choices = p.Choices.View();
        min = 0;
        // Alternatives are separated by bars, so the number of bars is the highest index: "A|B|C"
        // has two bars and gives 0..2.
        max = int32_t(std::count(choices.begin(), choices.end(), '|'));
    } else {
        min = p.MinValue;
        max = p.MaxValue;
    }
}

void TEquipment::SetEquipmentDefaults() {
    Dividend = Divisor = 1;
    Rotation = Mirroring = FitInPage = WindowOnly = 0;
    SideAOffsetX = SideAOffsetY = SideBOffsetX = SideBOffsetY = 20;
    SideAMirroring = 2;
    SideBMirroring = 0;
    Increment = 0;
    PadsOutput = LinesOutput = TextsOutput = 1;
}

// ScaleX and ScaleY are millimetres per board unit, times the plot scale, times device units per
// millimetre. With 0.01 mm per unit, a 2:1 plot and 400 units per 10 mm the factor is 0.01 * 2 *
// 40 = 0.8. Divisor and Descr.Distance must not be zero; DescriptorSound sees to the latter for a
// loaded driver.
void TEquipment::SetupTransform(const TBox& w, uint8_t m, int32_t offsetX, int32_t offsetY) {
    const double u = MMPerUnit();
    const double scale = u * Dividend / Divisor;
    ScaleX = scale * Descr.UnitsX / Descr.Distance;
    ScaleY = scale * Descr.UnitsY / Descr.Distance;
    const bool mirrorX = m == 2 || m == 3, mirrorY = m == 1 || m == 3;
    // X' and Y' as a*x + b*y + c; the source of each is x or y, forwards or mirrored.
    auto axis = [](double scale, bool mirrored, int32_t lo, int32_t hi, double& factor,
                   double& constant) {
        // Either way the window's range starts at 0 on the device. For a window of 100..300 and
        // scale 2, forwards maps 100 to 200 - 200 = 0 and 300 to 400; mirrored maps 300 to -600 +
        // 600 = 0 and 100 to 400.
        factor = mirrored ? -scale : scale;
        constant = mirrored ? double(hi) * scale : -double(lo) * scale;
    };
    TransformXX = TransformXY = TransformYX = TransformYY = 0;
    if (Rotation == 0) {
        axis(ScaleX, mirrorX, w.X1, w.X2, TransformXX, TransformX0);
        axis(ScaleY, mirrorY, w.Y1, w.Y2, TransformYY, TransformY0);
    } else {
        // X' is taken from y and Y' from x. Running both forwards would give a mirror image, not a
        // quarter turn, hence the negated flag for Y'.
        axis(ScaleX, mirrorX, w.Y1, w.Y2, TransformXY, TransformX0);
        // Turned: Y' runs against x unless mirrored in Y.
        axis(ScaleY, !mirrorY, w.X1, w.X2, TransformYX, TransformY0);
    }
    // The offset is turned from millimetres into board units and then scaled like the board, so
    // the plot scale applies to it too: 20 mm at 2:1 shifts the output by 40 mm.
    TransformX0 += offsetX / u * ScaleX;
    TransformY0 += offsetY / u * ScaleY;
    const double x1 = RoundHalfEven(w.X1 * TransformXX + w.Y1 * TransformXY + TransformX0);
    const double y1 = RoundHalfEven(w.X1 * TransformYX + w.Y1 * TransformYY + TransformY0);
    const double x2 = RoundHalfEven(w.X2 * TransformXX + w.Y2 * TransformXY + TransformX0);
    const double y2 = RoundHalfEven(w.X2 * TransformYX + w.Y2 * TransformYY + TransformY0);
    // Mirroring and turning can swap the corners, so they are sorted again. These copies stay
    // unlimited because CheckBoundaries must see how far a window really reaches, which the 32-bit
    // fields below would hide.
    outCorners_ = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    OutXMin = Limit32(outCorners_[0]);
    OutYMin = Limit32(outCorners_[1]);
    OutXMax = Limit32(outCorners_[2]);
    OutYMax = Limit32(outCorners_[3]);
    Rotated = Rotation;
    Mirrored = m != 0;
}

void TEquipment::TransformPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
    outX = Limit32(RoundHalfEven(x * TransformXX + y * TransformXY + TransformX0));
    outY = Limit32(RoundHalfEven(x * TransformYX + y * TransformYY + TransformY0));
}

// Reads the corners SetupTransform left, so it is only meaningful after that call. The
// descriptor's limits are scaled to equipment units first. With a left limit of 0 and xMin at -12
// the message says the left boundary is exceeded by 12.0.
bool TEquipment::CheckBoundaries() const {
    if (FitInPage) return true;
    // Limits beyond 32 bits are held at 32 bits, so a window whose points cannot be
    // converted always exceeds them.
    const double ux = double(Descr.UnitsX) / Descr.Distance;
    const double uy = double(Descr.UnitsY) / Descr.Distance;
    const double l = std::max(ux * Descr.MinX, Int32Low), r = std::min(ux * Descr.MaxX, Int32High);
    const double b = std::max(uy * Descr.MinY, Int32Low), t = std::min(uy * Descr.MaxY, Int32High);
    const auto [xMin, yMin, xMax, yMax] = outCorners_;
    std::string side;
    double by = 0;
    if (xMin < l)
        side = "Left", by = l - xMin;
    else if (xMax > r)
        side = "Right", by = xMax - r;
    else if (yMin < b)
        side = "Lower", by = b - yMin;
    else if (yMax > t)
        side = "Upper", by = yMax - t;
    else
        return true;
    CurrentErrorPanel().ShowError(
        side + " boundary exceeded (by " + OneDecimal(by) + " Equipment Units)", BoundaryHelp);
    return false;
}

void TEquipment::GetOutputWindow(TBox& window) const {
    const TOutputBoard& board = *AWDriver.Board;
    const TBox w = board.Window();
    if (WindowOnly && w.X1 < w.X2 && w.Y1 < w.Y2) {
        window = w;
        // MaxPadExtent is read just below, so it is brought up to date first. The clip box is the
        // window grown by that extent on each side and held within the store's limits. Although
        // the method is const, it changes the global OutputClip, and only in this branch;
        // otherwise the old box stays.
        CalcMaxPadExtent();
        const TBox& limits = board.Store().Limits;
        AWDriver.OutputClip = {
            std::max(w.X1 - MaxPadExtent, limits.X1), std::max(w.Y1 - MaxPadExtent, limits.Y1),
            std::min(w.X2 + MaxPadExtent, limits.X2), std::min(w.Y2 + MaxPadExtent, limits.Y2)};
    } else {
        board.Store().GetBounds(window);
    }
}

void TEquipment::PrepareSide(uint8_t mirroring, int32_t offsetX, int32_t offsetY, bool& ok) {
    TBox window;
    GetOutputWindow(window);
    SetupTransform(window, mirroring, offsetX, offsetY);
    ok = CheckBoundaries();
}

// Two equal mirrorings undo each other: equipment code 2 with side code 2 gives 0. Different ones
// add up to both axes: 1 with 2 gives 3. This holds for codes 0..2 as input.
uint8_t CombineMirroring(const TEquipment& equipment, uint8_t sideCode) {
    const uint8_t e = equipment.Mirroring;
    if (e == 0) return sideCode;
    if (sideCode == 0) return e;
    return e == sideCode ? 0 : 3;
}

int32_t MicronsToUnits(int32_t microns) {
    // Halves go away from zero here, unlike in TransformPoint.
    return Limit32(std::round(microns / 1000.0 / MMPerUnit()));
}

TDriverEquipment::TDriverEquipment(std::string_view shortName, const TDocumentSpec& configSpec)
    : ConfigDocument(*this, configSpec), shortName_(shortName), configSpec_(configSpec) {
    Init();
    std::string dir;
    ProgramDir(dir);
    DriverPath = dir + std::string(shortName) + DriverExt;
}

void TDriverEquipment::Init() {
    // The handle is overwritten, not released, so a loaded library must go through UnloadDriver
    // first.
    Module = nullptr;
    SetDefaults();
}

void TDriverEquipment::Restart() {
    // This has to precede Init, which would lose the handle. Clearing Descr afterwards also
    // empties the default extension, on which the Reset methods rely.
    UnloadDriver();
    KeptValues = {};
    Descr = {};
    Init();
    HighestPlane = 0;
    PlaneLetters = "K";
    std::string dir;
    ProgramDir(dir);
    DriverPath = dir + std::string(shortName_) + DriverExt;
    ConfigDocument.Name = configSpec_.Name;
    ConfigDocument.ModifiedFlag = false;
}

void TDriverEquipment::SetDefaults() {
    SetEquipmentDefaults();
    Optimize = 1;
    BufferSize = 500;
    PlusTolerance = 5;
    MinusTolerance = -5;
    RoundPadsMode = SquarePadsMode = 3;
    HoleInPads = 1;
    Reduction = 100;
}

bool TDriverEquipment::CanLimitToWindow() const {
    return IsBitmapDriver() || (Descr.ToolFlags & ToolWindowLimit);
}

bool TDriverEquipment::CanMarkHoles() const {
    return IsBitmapDriver() ||
           ((Descr.ToolFlags & ToolHoleMarks) && (Descr.ToolFlags & ToolAutoNumbering));
}

// Neither a bitmap driver nor one that numbers its tools automatically has a list of tools to
// save.
bool TDriverEquipment::UsesToolList() const {
    return !IsBitmapDriver() && !UsesAutoNumbering();
}

TDriverEquipment::TDriverValues TDriverEquipment::DriverValues() const {
    if (!IsLoaded()) return KeptValues;
    TDriverValues values;
    values.Held = true;
    // Copied out of the packed record: push_back would bind a reference to a field that
    // lies at any byte.
    for (int32_t i = 0; i < Descr.ParamCount; ++i)
        values.Params.push_back(int32_t{Entries.GetParamPtr(uint8_t(i))->Value});
    if (UsesToolList())
        values.Tools.assign(Descr.Apertures + 1, Descr.Apertures + 1 + Descr.ApertureCount);
    return values;
}

void TDriverEquipment::UnloadDriver() {
    if (IsLoaded()) FreeLibraryFile(Module);
    Module = nullptr;
    Entries = {};
    // The table addresses came from the library's descriptor and would dangle once it is freed.
    // The other descriptor fields keep their values, and ApertureAt answers null from here on.
    Descr.PredefinedApertures = nullptr;
    Descr.Apertures = nullptr;
}

void TDriverEquipment::LoadDriver() {
    // The old driver goes before the new one is tried, so a failed or cancelled load leaves the
    // equipment with no driver at all.
    UnloadDriver();
    KeptValues = {};
    CurrentQuestionPanel().ShowBusy("Loading DLL driver . . . ");
    TLibraryHandle module = nullptr;
    const uint16_t error = LoadLibraryFile(DriverPath, module, DriverExports, ServeWhileLoading);
    CurrentQuestionPanel().EndBusy();
    // A close came while the library was probed: the close goes on, nothing is loaded.
    if (error == LibraryLoadCancelled) return;
    if (error != LibraryLoaded) {
        ShowLoadError(error);
        return;
    }
    Module = module;
    Bind(Module, GetDescrPtr440Name, Entries.GetDescrPtr440);
    Bind(Module, GetParamPtrName, Entries.GetParamPtr);
    Bind(Module, SetParamValueName, Entries.SetParamValue);
    Bind(Module, OpenEquipName, Entries.OpenEquip);
    Bind(Module, CommentName, Entries.Comment);
    Bind(Module, CloseEquipName, Entries.CloseEquip);
    const TDriverDescr* descr = nullptr;
    // All six common entries must be present before the first call into the driver, since the
    // descriptor check itself calls GetParamPtr.
    if (Entries.GetDescrPtr440 && Entries.GetParamPtr && Entries.SetParamValue &&
        Entries.OpenEquip && Entries.Comment && Entries.CloseEquip)
        descr = Entries.GetDescrPtr440();
    // The copy is shallow: its table pointers still lead to the driver's own memory.
    if (descr) std::memcpy(&Descr, descr, sizeof Descr);
    if (!descr || !DescriptorSound()) {
        CurrentErrorPanel().ShowError("Improper DLL driver", ImproperDriverHelp);
        UnloadDriver();
        return;
    }
    // Which entries are required depends on the descriptor's flags, so this binding has to wait
    // until the descriptor is copied and checked.
    if (!BindEntryPoints()) {
        CurrentErrorPanel().ShowError("Missing entry point in the DLL driver", MissingEntryHelp);
        UnloadDriver();
        return;
    }
    if (!ReadColors()) {
        CurrentErrorPanel().ShowError("Improper DLL driver", ImproperDriverHelp);
        UnloadDriver();
        return;
    }
    // Both steps work from the new descriptor and are left until nothing can refuse the driver any
    // more.
    ClearUnsupportedOptions();
    BuildApertureTable();
}

void TDriverEquipment::LoadNamedDriver(const std::string& name) {
    // A name read from a file never leads out of the program's folder.
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string("/\0", 2)) == std::string::npos;
    if (!plain) {
        UnloadDriver();
        ShowLoadError(LibraryNoFile);
        return;
    }
    std::string dir;
    ProgramDir(dir);
    DriverPath = dir + name + DriverExt;
    LoadDriver();
}

// Everything the host later relies on: tables present, counts within them, units usable.
bool TDriverEquipment::DescriptorSound() const {
    const TDriverDescr& d = Descr;
    // The highest number bounds the count, so 1..ApertureCount stays within the range the driver
    // declares.
    if (d.HighestAperture < 0 || d.ApertureCount < 0 || d.ApertureCount > d.HighestAperture ||
        !d.Apertures)
        return false;
    if (UsesAutoNumbering()) {
        // Automatic numbering can hand out numbers up to AutoToolCount, so the driver's table must
        // reach that far.
        if (d.HighestAperture < AutoToolCount()) return false;
    } else if (d.ApertureCount > 0 && !d.PredefinedApertures) {
        return false;
    }
    // Distance is a divisor in the transform, and units below 1 would give a zero or reversed
    // scale.
    if (d.UnitsX < 1 || d.UnitsY < 1 || d.Distance < 1) return false;
    if ((d.DriverFlags & DriverBitmap) &&
        (d.RowGranularity < 1 || d.RowGranularity > MaxRowGranularity))
        return false;
    // Parameters are addressed by a uint8_t index; more than 256 would wrap round to the first
    // ones.
    if (d.ParamCount < 0 || d.ParamCount > MaxParamCount) return false;
    for (int32_t i = 0; i < d.ParamCount; ++i)
        if (!ParamSound(Entries.GetParamPtr(static_cast<uint8_t>(i)))) return false;
    return true;
}

// The colour planes; false when the driver reports more than the layer patterns hold.
bool TDriverEquipment::ReadColors() {
    // The colour entry is optional: a driver without it is accepted with these values, which also
    // replace those of the driver loaded before.
    HighestPlane = 0;
    PlaneLetters = "K";
    Bind(Module, GetColorsName, Entries.GetColors);
    if (!Entries.GetColors) return true;
    TShortString<255> count{}, letters{};
    Entries.GetColors(&count);
    Entries.GetColors(&letters);
    if (count.Length > MaxPlaneLetters || letters.Length > MaxPlaneLetters) return false;
    HighestPlane = std::max<int32_t>(count.Length, MaxPlaneLetters) - 1;
    PlaneLetters = std::string(letters.View());
    return true;
}

// Options may still be on from the defaults or an earlier driver, so each one is switched off when
// the current flags do not support it.
void TDriverEquipment::ClearUnsupportedOptions() {
    if (!(Descr.DriverFlags & DriverOptimisable)) Optimize = 0;
    if (!CanLimitToWindow()) WindowOnly = 0;
    if (!CanMarkHoles()) HoleInPads = Reduction = 0;
}

void TDriverEquipment::BuildApertureTable() {
    FillApertureTable(Descr);
}

const TAperture* TDriverEquipment::ApertureAt(int32_t index) const {
    // Index ApertureCount itself is valid, because record 0 lies in front of the counted tools.
    if (!Descr.Apertures || index < 0 || index > Descr.ApertureCount) return nullptr;
    return &Descr.Apertures[index];
}

std::string TDriverEquipment::ApertureName(int32_t index) const {
    const TAperture* a = ApertureAt(index);
    return a ? std::string(a->Name.View()) : std::string();
}

void TDriverEquipment::MarkModified() {
    ConfigDocument.ModifiedFlag = true;
}

TArtworkEquipment::TArtworkEquipment()
    : TDriverEquipment("Plotix", DocumentSpecs[dkArtworkConfig]) {
    for (int layer = 0; layer < LayerCount; ++layer)
        LayerExtensions[std::size_t(layer)] = ".L" + IntStr(layer);
}

bool TArtworkEquipment::BindEntryPoints() {
    // A bitmap driver needs only OutputBitmap; the drawing entries then stay null, as UnloadDriver
    // left them.
    if (IsBitmapDriver()) {
        Bind(Module, OutputBitmapName, Entries.OutputBitmap);
        return Entries.OutputBitmap != nullptr;
    }
    Bind(Module, OpenLayerName, Entries.OpenLayer);
    Bind(Module, DrawLineName, Entries.DrawLine);
    Bind(Module, FlashPadName, Entries.FlashPad);
    bool ok = Entries.OpenLayer && Entries.DrawLine && Entries.FlashPad;
    // Arc and text entries are looked up only when the driver claims them, and a claimed entry
    // that is missing refuses the driver.
    if (Descr.DriverFlags & DriverHasArc) {
        Bind(Module, DrawArcName, Entries.DrawArc);
        ok = ok && Entries.DrawArc;
    }
    if (Descr.DriverFlags & DriverHasText) {
        Bind(Module, DrawTextName, Entries.DrawText);
        ok = ok && Entries.DrawText;
    }
    return ok;
}

void TArtworkEquipment::AssignPadTools(int layer, TPadToolTable& table) {
    AssignLayerPadTools(*this, layer, table);
}

void TArtworkEquipment::SetDefaultExtensions() {
    const std::string_view ext = Descr.DefaultExt.View();
    // One driver extension serves all layers alike; without one each layer gets its own, such as
    // ".L3" for layer 3.
    for (int layer = 0; layer < LayerCount; ++layer)
        LayerExtensions[std::size_t(layer)] = ext.empty() ? ".L" + IntStr(layer) : std::string(ext);
}

void TArtworkEquipment::SetLayerDefaults() {
    LayerSides.fill(0);
    LayerSides[9] = 1;
    LayerSides[14] = 2;
    LayerPatterns.fill({0, 9, 9, 9});
}

bool IsExtensionChar(char c) {
    static constexpr std::string_view Punctuation = "!#$%&'()*-.:;?@[\\]^_`{}~";
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && Punctuation.find(c) != std::string_view::npos);
}

// An empty extension passes. Lower-case letters are raised for the test only, as IsExtensionChar
// itself refuses them.
bool ExtensionSound(const std::string& value) {
    return value.size() <= MaxExtensionLength &&
           std::all_of(value.begin(), value.end(), [](char c) {
               return IsExtensionChar((c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c);
           });
}

bool SetExtension(std::string& dest, const std::string& value) {
    // The whole value is checked before dest is touched, so a refused one changes nothing.
    if (!ExtensionSound(value)) return false;
    dest = value;
    for (char& c : dest)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return true;
}

void TArtworkEquipment::ReadPadChanges() {
    PadChanges.ReadChanges();
}

void TArtworkEquipment::ReadLineChanges() {
    LineChanges.ReadChanges();
}

void TArtworkEquipment::WriteChanges(TTokenWriter& w) {
    BeginSection(w, kwPads);
    PadChanges.WriteChanges(w);
    EndSection(w);
    BeginSection(w, kwLines);
    LineChanges.WriteChanges(w);
    EndSection(w);
}

TDrillEquipment::TDrillEquipment() : TDriverEquipment("Holetape", DocumentSpecs[dkDrillConfig]) {}

bool TDrillEquipment::BindEntryPoints() {
    Bind(Module, DrillHoleName, Entries.DrillHole);
    return Entries.DrillHole != nullptr;
}

void TDrillEquipment::AssignPadTools(int, TPadToolTable& table) {
    AssignHoleTools(*this, table);
}

void TDrillEquipment::SetDefaultExtensions() {
    const std::string_view ext = Descr.DefaultExt.View();
    DrillExtension = ext.empty() ? std::string(".Drl") : std::string(ext);
}

void TDrillEquipment::ReadPadChanges() {
    DrillChanges.ReadChanges();
}

void TDrillEquipment::ReadLineChanges() {
    // A drill configuration has no line tools, so such a section is an error; WriteChanges
    // accordingly writes only the pads section.
    ParseError("Line tool changes not allowed here");
}

void TDrillEquipment::WriteChanges(TTokenWriter& w) {
    BeginSection(w, kwPads);
    DrillChanges.WriteChanges(w);
    EndSection(w);
}

void TArtworkEquipment::Reset() {
    // Restart comes first because it zeroes the descriptor: SetDefaultExtensions then finds no
    // driver extension and returns to ".L0", ".L1" and so on.
    Restart();
    SetDefaultExtensions();
    SetLayerDefaults();
    PadChanges.Init();
    LineChanges.Init();
}

void TDrillEquipment::Reset() {
    Restart();
    SetDefaultExtensions();
    DrillChanges.Init();
}

// The output menus and the text macros each keep their own pointer; setting both here keeps them
// on the same equipment.
void SetCurrentEquipment(TEquipment* equipment) {
    AWDriver.CurrentEquipment = equipment;
    SpecText.CurrentEquipment = equipment;
}

bool SaveOutputConfigsIfChanged() {
    // Each equipment is made current before its question is asked. A cancel on the artwork returns
    // at once, with the drill configuration not asked about and the artwork still current.
    SetCurrentEquipment(&ArtworkEquipment);
    if (!ArtworkEquipment.ConfigDocument.AskSave()) return false;
    SetCurrentEquipment(&DrillEquipment);
    return DrillEquipment.ConfigDocument.AskSave();
}

} // namespace pcb
