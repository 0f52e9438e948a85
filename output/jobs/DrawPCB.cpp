/*
 * Draws lines, quarter arcs and pads through a vector driver, and holds the target to which a
 * job's bytes go. The Output functions take board units, reject unusable tools, adapt the aperture
 * under automatic numbering and transform the points before calling the driver's entries. What the
 * driver cannot do itself, or the method asks to be emulated, is broken down into strokes. The
 * write procedures return success to their caller, while the drawing functions return nothing, so
 * a failure has to be looked up with OutputFailed. DrawPCB.Equipment must be set before anything
 * is drawn.
 */
#include "output/jobs/DrawPCB.h"

#include "board/base/Assertions.h"
#include "board/base/IntMath.h"
#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "board/store/ElemsGeometry.h"
#include "board/store/ElemsText.h"
#include "output/jobs/Tour.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <numbers>
#include <sys/stat.h>
#include <unistd.h>

namespace pcb {

TDrawPCBState DrawPCB;
const TModuleReset DrawPCBReset{DrawPCB};

void TDrawPCBState::Reset() {
    Panel = nullptr;
    Equipment = nullptr;
    OutputFile.reset();
    Spool.reset();
    SpoolFailed = false;
    Target.clear();
    AllAnswered = false;
}

namespace {

TDriverEquipment& DriverEq() {
    Assert(DrawPCB.Equipment != nullptr, "DrawPCB", __LINE__);
    return *DrawPCB.Equipment;
}

TPoint DriverPoint(int32_t x, int32_t y) {
    TPoint p;
    DriverEq().TransformPoint(x, y, p.X, p.Y);
    return p;
}

int32_t Round32(double v) {
    // The clamp comes before the cast because converting a double outside the range of int32_t is
    // undefined.
    return int32_t(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
}

bool Usable(int32_t tool) {
    // Tool 0 and numbers above the driver's highest aperture make the Output functions skip the
    // element silently. The test must come before the aperture table is indexed.
    return tool > 0 && tool <= DriverEq().Descr.HighestAperture;
}

// Under automatic numbering the aperture is made what the element needs just before it
// goes out; sizes in board units.
void SetAutoAperture(int32_t tool, uint8_t shape, int32_t sizeA, int32_t sizeB, uint8_t usage = 0) {
    if (DriverEq().UsesAutoNumbering()) DefineAperture(tool, shape, sizeA, sizeB, usage);
}

void DriverLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t tool) {
    // Coordinates here are already in equipment units; Stroke is the variant for board units.
    DriverEq().Entries.DrawLine(x1, y1, x2, y2, tool);
}

void Stroke(int32_t tool, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const TPoint a = DriverPoint(x1, y1), b = DriverPoint(x2, y2);
    DriverLine(a.X, a.Y, b.X, b.Y, tool);
}

void DriverArc(int32_t xc, int32_t yc, int32_t radius, int32_t start, int32_t end, int32_t tool) {
    const TDriverEntries& e = DriverEq().Entries;
    // Both the entry and the flag are required; a driver with only one of them gets chords
    // instead.
    if (e.DrawArc && (DriverEq().Descr.DriverFlags & DriverHasArc))
        e.DrawArc(xc, yc, radius, start, end, tool);
    else
        EmulateArc(xc, yc, radius, start, end, tool);
}

// Strokes around the closed outline through Points.
void Outline(int32_t tool, const std::vector<TPoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& a = points[i];
        // The remainder joins the last point to the first, which closes the outline.
        const TPoint& b = points[(i + 1) % points.size()];
        Stroke(tool, a.X, a.Y, b.X, b.Y);
    }
}

// Half the aperture's width, in board units.
double HalfApertureWidth(int32_t tool) {
    const TDriverEquipment& eq = DriverEq();
    const double scale = double(eq.Dividend) / eq.Divisor;
    // The plot's scale is divided out because an enlarged plot makes the aperture cover less of
    // the board: a width of 300 at 2:1 is 0.3 / 2 / 2 = 0.075 mm, which is then turned into board
    // units.
    return eq.Descr.Apertures[tool].Width / 1000.0 / scale / 2 / MMPerUnit();
}

void EmulatePad(int32_t tool, int32_t a, int32_t b, uint8_t shape, int32_t x, int32_t y, double g) {
    for (;;) {
        // Fills the pad with nested outlines, each drawn G inside the edge so that the aperture's
        // rim meets it. For a square of 100 with G 10 the outlines lie at 40, 30, 20 and 10 from
        // the centre; the last one covers the middle, and 4 * 10 >= 40 ends the loop.
        const int32_t gx = Round32(a / 2.0 - g), gy = Round32(b / 2.0 - g);
        if (shape == psSquare)
            Outline(tool, {{x + gx, y + gy}, {x - gx, y + gy}, {x - gx, y - gy}, {x + gx, y - gy}});
        else if (a == b)
            Outline(tool, {{x + gx, y}, {x, y + gy}, {x - gx, y}, {x, y - gy}});
        else if (b < a)
            Outline(tool, {{x + gx, y},
                           {x + (gx - gy), y + gy},
                           {x - (gx - gy), y + gy},
                           {x - gx, y},
                           {x - (gx - gy), y - gy},
                           {x + (gx - gy), y - gy}});
        else
            Outline(tool, {{x, y + gy},
                           {x - gx, y + (gy - gx)},
                           {x - gx, y - (gy - gx)},
                           {x, y - gy},
                           {x + gx, y - (gy - gx)},
                           {x + gx, y + (gy - gx)}});
        const int32_t step = Round32(2 * g);
        // An aperture too small to shrink the outline would repeat it for ever.
        if (4 * g >= std::min(a, b) || step <= 0 || OutputFailed()) return;
        a = std::max(a - step, 0);
        b = std::max(b - step, 0);
    }
}

void DrawPad(int32_t tool, int32_t a, int32_t b, uint8_t shape, int32_t x, int32_t y, double g) {
    const TDriverEquipment& eq = DriverEq();
    SetAutoAperture(tool, ApertureRound, b, b);
    if (shape == psRound || shape == psSquare) {
        if (b < a) {
            // The stroke ends half an aperture before the pad's edge: with A 100 and G 20 it runs
            // from +30 to -30, and its ends reach 50.
            const int32_t o = Round32(a / 2.0 - g);
            Stroke(tool, x + o, y, x - o, y);
        } else {
            const int32_t o = Round32(b / 2.0 - g);
            Stroke(tool, x, y + o, x, y - o);
        }
        return;
    }
    const TPoint c = DriverPoint(x, y);
    if (shape == psAnnulus) {
        DriverArc(c.X, c.Y, Round32((a + b) * eq.ScaleX / 2), 0, 360, tool);
        return;
    }
    // The thermal bars are built in equipment units, with X and Y scaled apart. For A 60, B 10 and
    // a ScaleX of 2, t is 70 and u is 70 - 28 = 42, which leaves the corners open.
    const int32_t t = Round32(eq.ScaleX * (a + b) / 2);
    const int32_t u = std::max(t - Round32(b * std::numbers::sqrt2 * eq.ScaleX), 0);
    const int32_t r = Round32((a + b) * eq.ScaleY / 2);
    const int32_t w = std::max(r - Round32(b * std::numbers::sqrt2 * eq.ScaleY), 0);
    DriverLine(c.X - u, c.Y - r, c.X + u, c.Y - r, tool);
    DriverLine(c.X - u, c.Y + r, c.X + u, c.Y + r, tool);
    DriverLine(c.X - t, c.Y - w, c.X - t, c.Y + w, tool);
    DriverLine(c.X + t, c.Y - w, c.X + t, c.Y + w, tool);
}

} // namespace

void DefineAperture(int32_t tool, uint8_t shape, int32_t sizeA, int32_t sizeB, uint8_t usage) {
    TDriverEquipment& eq = DriverEq();
    // The entry is overwritten in the equipment's own descriptor without a range check, so the
    // caller must have made sure that the tool exists.
    TAperture& a = eq.Descr.Apertures[tool];
    a.Shape = shape;
    a.Width = Round32(sizeA * eq.ScaleX);
    a.Height = Round32(sizeB * eq.ScaleY);
    a.Usage = usage;
}

TJobPanel& JobPanel() {
    Assert(DrawPCB.Panel != nullptr, "DrawPCB", __LINE__);
    return *DrawPCB.Panel;
}

// A plotter port or another character device takes the bytes as they come; files are
// replaced as documents are.
bool TTargetWriter::Open() {
    struct stat st;
    if (stat(GetName().c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return TBufWriter::Open();
    // The device exists already, so nothing is created or truncated. O_NOCTTY keeps a serial port
    // from becoming the program's controlling terminal.
    fd_ = ::open(GetName().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) SetErrno(errno, true);
    return !Failed();
}

int LayerOrder(int i) {
    // Reverses 0 to 11 and leaves higher numbers alone: 0 gives 11, 11 gives 0, 12 stays 12.
    return i <= 11 ? 11 - i : i;
}

int32_t AngleOf(int32_t dx, int32_t dy) {
    // Meant for vectors along an axis: any dx other than 0 decides alone, and a zero vector counts
    // as 270.
    if (dx > 0) return 0;
    if (dx < 0) return 180;
    return dy <= 0 ? 270 : 90;
}

bool ElementSelected(const TElem& elem, uint8_t selection) {
    // Selection 0 takes nothing, 2 only marked elements, and other values take any element that is
    // not hidden. The window test applies only when an equipment is set and limited to its window.
    if (selection == 0 || elem.Has(efHidden)) return false;
    if (selection == 2 && !elem.Has(efMarked)) return false;
    const TDriverEquipment* eq = DrawPCB.Equipment;
    return !(eq && eq->WindowOnly) || ElemMeetsBox(elem, AWDriver.OutputClip);
}

bool WriteTargetFile(const void* buffer, int32_t count) {
    TTargetWriter* file = DrawPCB.OutputFile.get();
    if (!file || count < 0) return false;
    return file->Write(buffer, std::size_t(count)) && !file->Failed();
}

bool DiscardWrite(const void* /*buffer*/, int32_t count) {
    return count >= 0;
}

bool SpoolerWrite(const void* buffer, int32_t count) {
    // A failure sticks: after one refused write nothing more is passed on, and OutputFailed
    // reports it until the flag is reset.
    if (!DrawPCB.Spool || count < 0 || DrawPCB.SpoolFailed) return false;
    if (!DrawPCB.Spool->Write(buffer, std::size_t(count))) DrawPCB.SpoolFailed = true;
    return !DrawPCB.SpoolFailed;
}

TWriteProc JobWriteProc(bool withFile) {
    if (withFile) return WriteTargetFile;
    return DrawPCB.Spool ? SpoolerWrite : DiscardWrite;
}

bool OutputFailed() {
    return (DrawPCB.OutputFile && DrawPCB.OutputFile->Failed()) || DrawPCB.SpoolFailed;
}

// Returns 0 to give up, 1 to leave this file out, 2 to write it and 3 when all further files may
// be overwritten too. After that answer later calls return 2 without asking. A rename changes NAME
// in place.
int ConfirmTargetFile(const TDriverEquipment& eq, std::string& name) {
    struct stat st;
    if (eq.Descr.DefaultExt.View() == "NUL" || name == "PRN" || DrawPCB.AllAnswered ||
        stat(name.c_str(), &st) != 0)
        return 2;
    std::string shortName;
    ShortPath(name, 54, shortName);
    switch (JobPanel().AskYesNoAllRename(
        " File already exists: ", " Overwrite file " + shortName + "? ", TargetExistsHelp)) {
    case anYes: return 2;
    case anAll: DrawPCB.AllAnswered = true; return 3;
    case anNo: return 1;
    case anRename:
        return JobPanel().SaveFileDialog("New target file name:", TargetExistsHelp, name) ? 2 : 0;
    default: return 0;
    }
}

void OutputLine(int32_t tool, int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!Usable(tool)) return;
    SetAutoAperture(tool, ApertureRound, width, width);
    Stroke(tool, x1, y1, x2, y2);
}

void OutputQuarterArc(int32_t tool, int32_t width, int32_t xc, int32_t yc, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2) {
    if (!Usable(tool)) return;
    SetAutoAperture(tool, ApertureRound, width, width);
    const TPoint c = DriverPoint(xc, yc), p1 = DriverPoint(x1, y1), p2 = DriverPoint(x2, y2);
    // The angles are taken from the transformed points, so a rotated or mirrored plot gets the
    // right quadrant.
    int32_t start = AngleOf(p1.X - c.X, p1.Y - c.Y);
    int32_t end = AngleOf(p2.X - c.X, p2.Y - c.Y);
    // A quarter next to angle 0 would otherwise sweep 270 degrees the wrong way: 0 to 270 becomes
    // 360 to 270, and 270 to 0 becomes 270 to 360.
    if (start == 0 && end == 270) start = 360;
    if (end == 0 && start == 270) end = 360;
    // The ends lie on an axis through the centre, so one of the two differences is 0 and the sum
    // is the radius.
    const int32_t radius = std::abs(p1.X - c.X) + std::abs(p1.Y - c.Y);
    DriverArc(c.X, c.Y, radius, start, end, tool);
}

void OutputPad(int32_t tool, int32_t sizeA, int32_t sizeB, uint8_t shape, uint8_t method, int32_t x,
               int32_t y, bool drilled) {
    if (!Usable(tool)) return;
    const TDriverEquipment& eq = DriverEq();
    const double g = HalfApertureWidth(tool);
    switch (method) {
    case tmFlash:
        // A flashed aperture does not turn with the coordinates, so its sides are swapped here.
        // The other methods transform their points and need no swap.
        if (eq.Rotated && (shape == psRound || shape == psSquare)) std::swap(sizeA, sizeB);
        SetAutoAperture(tool, PadShapeToAperture[shape], sizeA, sizeB, drilled ? UsageDrilling : 0);
        {
            const TPoint p = DriverPoint(x, y);
            eq.Entries.FlashPad(p.X, p.Y, tool);
        }
        return;
    case tmDraw: DrawPad(tool, sizeA, sizeB, shape, x, y, g); return;
    case tmEmulate: EmulatePad(tool, sizeA, sizeB, shape, x, y, g); return;
    default: return;
    }
}

int32_t ArcChordCount(int32_t radius, int32_t startAngle, int32_t endAngle, double scale) {
    // At this size the formula below would divide by zero or take a negative distance.
    if (radius <= scale) return 2;
    const double sweep = std::abs(endAngle - startAngle) * std::numbers::pi / 360;
    // Half the angle of a chord that strays from the arc by at most about SCALE; sweep is likewise
    // half the arc's angle. A full circle of radius 50 at scale 1 gives 3.1416 / 0.2003, rounded
    // to 16 chords.
    const double half = std::atan(std::sqrt(2 * radius * scale - scale * scale) / (radius - scale));
    return std::max(RoundToGrid(Round32(sweep / half), 4), 2);
}

void EmulateArc(int32_t xc, int32_t yc, int32_t radius, int32_t startAngle, int32_t endAngle,
                int32_t aperture) {
    const int32_t n = ArcChordCount(radius, startAngle, endAngle, DriverEq().ScaleX);
    // The step carries a sign, so arcs whose end angle is below the start, such as 360 to 270, are
    // drawn backwards.
    const double step = double(endAngle - startAngle) / n;
    auto point = [&](int32_t k) {
        const double alpha = (startAngle + k * step) * std::numbers::pi / 180;
        return TPoint{xc + Round32(radius * std::cos(alpha)),
                      yc + Round32(radius * std::sin(alpha))};
    };
    TPoint from = point(0);
    for (int32_t k = 1; k <= n; ++k) {
        const TPoint to = point(k);
        DriverLine(from.X, from.Y, to.X, to.Y, aperture);
        from = to;
    }
}

} // namespace pcb
