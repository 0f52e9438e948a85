/*
 * Writes a board as POV-Ray scene text: camera, lights and plate first, then copper, holes and
 * silkscreen. WriteScene puts the writer and the element store into PovRay, where the other
 * functions find them, and clears both when it is done. WriteFrame leaves a difference and a union
 * open that WriteBody closes, so the two must run in that order. PovLayer picks a layer's elements
 * from the store and breaks them down into the boxes and cylinders of PovPad and PovSegment. The
 * viewer is on the negative z side, so the top of the board has the smaller z.
 */
#include "output/scene/PovRay.h"

#include "board/base/ModuleReset.h"
#include "board/boardfiles/RdWrElem.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/store/Dimens.h"
#include "board/store/ElemsText.h"
#include "editing/editor/ElemEdit.h"
#include "shell/panels/MenuTable.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

namespace pcb {

TPovRayState PovRay;
const TModuleReset PovRayReset{PovRay};

namespace {

constexpr double PovThickness = 0.1;
constexpr double DegToRad = 0.017453292519943295769;

// Fixed point without the locale: "%1.6f" and "%1.3f".
std::string Real(double x, int decimals) {
    // Large enough for any finite double: a sign, 309 digits, the point and six decimals take 317
    // characters, so the conversion cannot run out of room.
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}
std::string F6(double x) {
    return Real(x, 6);
}
std::string F3(double x) {
    return Real(x, 3);
}

void Put(std::string_view text) {
    PovRay.Scene->Write(text.data(), text.size());
}
// One line from its pieces, CR LF at its end.
template <class... TPiece> void Line(const TPiece&... pieces) {
    // Static so that the buffer's capacity carries over from one line to the next.
    static std::string text;
    text.clear();
    (text.append(pieces), ...);
    text += "\r\n";
    Put(text);
}

// The loops over elements ask this, so that a failed write ends the export early; WriteScene then
// reports the error.
bool Stopped() {
    return PovRay.Scene->Failed();
}

void Cylinder(double radius, double x, double y, double z) {
    Line("   cylinder{<0,0,0><0,0,", F3(PovThickness), ">", F6(radius), " translate<", F6(x), ",",
         F6(y), ",", F3(z), ">}");
}

// A box of the given size whose lower left corner lies at (X, Y, Z).
void Box(double w, double h, double x, double y, double z) {
    Line("   box{<0,0,0><", F6(w), ",", F6(h), ",", F3(PovThickness), ">translate<", F6(x), ",",
         F6(y), ",", F3(z), ">}");
}

std::string Translate(const TPoint& p, double z) {
    return "translate<" + F6(PovMM(p.X)) + "," + F6(PovMM(p.Y)) + "," + F3(z) + ">}";
}

constexpr std::string_view GoldFinish =
    "   finish {ambient 0.5 diffuse 0.9} pigment {color red 1 green 215/255 blue 0}  // gold";

void WriteFrame(const TBox& b) {
    const double w = PovMM(b.X2 - b.X1), h = PovMM(b.Y2 - b.Y1);
    const double d = std::sqrt(w * w + h * h);
    // The camera stands 3 diagonals in front of the board and 0.4 diagonals before its lower left
    // corner, along the diagonal. It sees the near corner at atan(0.4/3) = atan(2/15) and the far
    // one at atan(1.4/3) = atan(7/15).
    const double a1 = std::atan(2.0 / 15.0), a2 = std::atan(7.0 / 15.0);
    // The camera looks along the bisector of the two angles, which meets the board at k, about
    // 0.48 of the diagonal. The view angle is their difference plus 5 percent of margin, about
    // 18.3 degrees.
    const double k = 3 * std::tan((a1 + a2) / 2) - 0.4;
    const double angle = (a2 - a1) * 180 / std::numbers::pi * 1.05;
    const double x1 = PovMM(b.X1), y1 = PovMM(b.Y1);
    Line("global_settings { assumed_gamma 2.2 }");
    Line("camera {location  <", F6(x1 - 0.4 * w), ", ", F6(y1 - 0.4 * h), ", ", F6(-3 * d),
         "> look_at <", F6(x1 + k * w), ", ", F6(y1 + k * h), ", 0> angle ", F6(angle), "}");
    Line("light_source {<", F6(x1 - 0.4 * w), ", ", F6(y1 - 0.4 * h), ", ", F6(3 * d),
         "> color red 1.5 green 1.5 blue 1.5}  // behind the board");
    Line("light_source {<", F6(x1), ", ", F6(y1), ", ", F6(-3 * d), ">");
    Line("              color red 0.5 green 0.5 blue 0.5");
    Line("              spotlight radius 2 falloff 10");
    Line("              point_at <", F6(x1 + 0.3 * w), ", ", F6(y1 + 0.7 * h), ", 0>}");
    Line("");
    // The difference and the union opened here stay open for the copper; WriteBody writes their
    // closing braces.
    Line("difference {");
    Line(" union {");
    Line("  box {<", F6(x1), ",", F6(y1), ",0><", F6(PovMM(b.X2)), ",", F6(PovMM(b.Y2)), ",",
         F3(1.0), ">");
    Line("       pigment {color red 0.1 green 0.75 blue 0 filter 0.9}");
    Line("       finish {specular 0.5 roughness 0.02 ambient 0.7 diffuse 0.5}");
    Line("  }  // board");
}

void WriteBody() {
    Line("  union {");
    Line("    // top layer");
    PovLayer(14);
    Line("    // bottom layer");
    PovLayer(9);
    Line(GoldFinish);
    // The first brace closes the copper, the second the union of plate and copper begun in
    // WriteFrame. What follows inside the difference is cut out of that union.
    Line(" }}  // 2x union");
    Line("  union {");
    Line("    // holes");
    PovHoles();
    // In a POV-Ray difference the cut surfaces take the texture of the object cut away, so this
    // finish makes the hole walls gold.
    Line(GoldFinish);
    Line(" }");
    Line("}  // difference\r\n");
    // The silkscreen stands outside the difference, so the holes do not cut it.
    Line("union {");
    Line("  // silkscreen");
    PovLayer(23);
    Line("   finish {specular 0.5 metallic 0.5 ambient 0.9 diffuse 0.9} pigment {color red 1 "
         "green 1 blue 1}  // white");
    Line("}");
    Line("background {red 0.8 green 0.8 blue 0.8}");
}

} // namespace

double PovMM(int32_t x) {
    return x * MMPerUnit();
}

double PovLayerZ(int layer) {
    // Objects are 0.1 thick and the plate reaches from 0 to 1. Top copper fills -0.1 to 0 and
    // bottom copper 1.0 to 1.1, while silkscreen starts 0.01 in front of the top copper, so that
    // their faces do not coincide. Any layer other than 23 and 14 gets the bottom's place.
    if (layer == 23) return -0.11;
    return layer == 14 ? -0.1 : 1.0;
}

void PovPad(const TPoint& centre, uint16_t padTypeWord, int layer) {
    TPadLayer pad;
    // The pad's shape and size are looked up for this layer; a shape that is neither round nor
    // square writes nothing.
    GetPadLayer(padTypeWord, layer, pad);
    const double x = PovMM(centre.X), y = PovMM(centre.Y), z = PovLayerZ(layer);
    const double a = PovMM(pad.A), b = PovMM(pad.B);
    if (pad.Shape == psRound) {
        if (pad.A == pad.B) {
            Cylinder(a / 2, x, y, z);
        } else if (pad.A < pad.B) {
            // An oblong pad is two round ends and a box between their centres. For A 2 and B 5 the
            // ends have radius 1 and lie 1.5 below and above the centre, and the box is 2 by 3,
            // which gives the full height of 5.
            const double off = PovMM(pad.B - pad.A) / 2;
            Cylinder(a / 2, x, y - off, z);
            Cylinder(a / 2, x, y + off, z);
            Box(a, PovMM(pad.B - pad.A), x - a / 2, y - off, z);
        } else {
            const double off = PovMM(pad.A - pad.B) / 2;
            Cylinder(b / 2, x - off, y, z);
            Cylinder(b / 2, x + off, y, z);
            Box(PovMM(pad.A - pad.B), b, x - off, y - b / 2, z);
        }
    } else if (pad.Shape == psSquare) {
        Box(a, b, x - a / 2, y - b / 2, z);
    }
}

void PovSegment(const TPoint& p1, const TPoint& p2, uint16_t layerTypeWord) {
    // The low byte is the layer and the high byte the line type; together they select the width in
    // LineTypes. From here on w is half that width, and a width of zero draws nothing.
    const int layer = layerTypeWord & 0xFF, type = layerTypeWord >> 8;
    const double w = PovMM(LineTypes[std::size_t(type)][std::size_t(layer)]) / 2;
    if (w == 0) return;
    const double z = PovLayerZ(layer);
    TPoint a = p1, b = p2;
    if (a.Y == b.Y) {
        Line("   box{<0,", F6(-w), ",0><", F6(PovMM(b.X - a.X)), ",", F6(w), ",", F3(PovThickness),
             ">", Translate(a, z));
    } else if (a.X == b.X) {
        Line("   box{<", F6(-w), ",0,0><", F6(w), ",", F6(PovMM(b.Y - a.Y)), ",", F3(PovThickness),
             ">", Translate(a, z));
    } else {
        // With a as the left end the arctangent covers all slopes, from -90 to 90 degrees: 3
        // across and 3 down gives -45. The box starts at the origin and is rotated before it is
        // moved, so it turns about a.
        if (b.X < a.X) std::swap(a, b);
        const double dx = PovMM(b.X - a.X), dy = PovMM(b.Y - a.Y);
        const double length = std::sqrt(dx * dx + dy * dy);
        const double g = std::atan(double(b.Y - a.Y) / double(b.X - a.X)) * 180 / std::numbers::pi;
        Line("   box{<0,", F6(-w), ",0><", F6(length), ",", F6(w), ",", F3(PovThickness),
             ">rotate<0,0,", F6(g), ">", Translate(a, z));
    }
    // Round caps at both ends; they also fill the corners where arc chords and text strokes meet.
    Cylinder(w, PovMM(a.X), PovMM(a.Y), z);
    Cylinder(w, PovMM(b.X), PovMM(b.Y), z);
}

void PovArc(int32_t cx, int32_t cy, int32_t radius, uint16_t layerTypeWord, int32_t fromDeg,
            int32_t toDeg) {
    // Larger arcs get more chords: a radius of 200 gives 14, about 6.4 degrees each for a quarter.
    // A negative radius can bring the count to 0 or below: below 0 nothing is drawn, and at 0 the
    // step avoids the division and the loop sets a start point without drawing.
    const int32_t chords = radius / 20 + 4;
    if (radius / 20 < -4) return;
    double t = fromDeg * DegToRad;
    const double step = chords != 0 ? double(toDeg - fromDeg) / chords * DegToRad : 0.0;
    TPoint previous{};
    for (int32_t i = 0; i <= chords; ++i) {
        // Points are rounded to whole board units, and each chord starts at the very point where
        // the last one ended, so no gaps arise.
        const TPoint p{cx + int32_t(std::nearbyint(std::cos(t) * radius)),
                       cy + int32_t(std::nearbyint(radius * std::sin(t)))};
        if (i > 0) PovSegment(previous, p, layerTypeWord);
        previous = p;
        t += step;
    }
}

void PovLayer(int layer) {
    const TElemList& store = *PovRay.Store;
    auto each = [&](int type, auto write) {
        // The range includes its last position, hence the comparison with <=.
        const TPosRange r = store.Range(type);
        for (int32_t p = r.From; p <= r.To && !Stopped(); ++p)
            write(*store.ElemAt(p));
    };
    // Pads are not filtered by layer: each is offered to PovPad, which finds out what it looks
    // like on this one.
    each(etPad, [&](const TElem& e) { PovPad({e.X(), e.Y()}, e.PadType(), layer); });
    for (int type : {int(etHorizontal), int(etDiagonal45), int(etVertical), int(etDiagonal135),
                     int(etFreeRising), int(etFreeFalling)})
        each(type, [&](const TElem& e) {
            if (e.Layer() != layer) return;
            TPoint a, b;
            ElemEndPoints(e, a, b);
            PovSegment(a, b, e.LayerType());
        });
    each(etText, [&](const TElem& e) {
        if (e.Layer() != layer || e.Height() <= 0) return;
        int32_t cx, cy, x1, y1, x2, y2;
        BoxCentre(e, cx, cy);
        // NextTextStroke takes no element, so it continues the text begun last; one text must be
        // finished before another is begun. Strokes are relative to the centre of the text's box.
        BeginTextStrokes(e, 1);
        while (NextTextStroke(x1, y1, x2, y2) && !Stopped())
            PovSegment({cx + x1, cy + y1}, {cx + x2, cy + y2}, e.LayerType());
    });
    for (int type = etArc0; type <= etArc3; ++type)
        each(type, [&](const TElem& e) {
            if (e.Layer() != layer) return;
            int32_t cx, cy;
            ArcCentre(e, cx, cy);
            // Each arc type is one quarter: etArc0 runs from 0 to 90 degrees, the type two further
            // on from 180 to 270.
            const int32_t from = 90 * (type - etArc0);
            PovArc(cx, cy, e.Radius(), e.LayerType(), from, from + 90);
        });
}

void PovHoles() {
    const TElemList& store = *PovRay.Store;
    const TPosRange r = store.Range(etPad);
    // The part common to all holes is built once. It reaches from -0.101 to 1.101, 0.001 past the
    // copper on both sides, because a cut ending exactly on a surface could leave a thin skin
    // there.
    const std::string span = "   cylinder{<0,0," + F3(PovLayerZ(14) - 0.001) + "><0,0," +
                             F3(PovLayerZ(9) + PovThickness + 0.001) + ">";
    for (int32_t p = r.From; p <= r.To && !Stopped(); ++p) {
        const TElem& e = *store.ElemAt(p);
        // The low byte of the pad type selects the entry; a hole diameter of 0 means that nothing
        // is drilled.
        const int32_t d = PadTypes[e.PadType() & 0xFF].Hole;
        if (d > 0)
            Line(span, F6(PovMM(d) / 2), " translate<", F6(PovMM(e.X())), ",", F6(PovMM(e.Y())),
                 ",0>}");
    }
}

bool WriteScene(const TElemList& store, const std::string& name) {
    TBox bounds;
    store.GetBounds(bounds);
    // Checked before the writer is created, so an empty board does not touch an existing scene
    // file.
    if (IsEmptyBox(bounds)) {
        CurrentErrorPanel().ShowError("Nothing to output", 0);
        return false;
    }
    TBufWriter scene(name, 65536, "");
    PovRay.Scene = &scene;
    PovRay.Store = &store;
    if (scene.Open()) {
        WriteFrame(bounds);
        WriteBody();
    }
    // Close runs whether or not Open succeeded, and its result alone decides between success and
    // the error text.
    const bool ok = scene.Close();
    // The writer is a local object, so the shared pointer to it must be cleared before this
    // function returns.
    PovRay.Reset();
    if (!ok) {
        std::string text;
        IOErrorText(scene.Error(), name, text);
        CurrentErrorPanel().ShowError(text, 0);
    }
    return ok;
}

void ExportPovRay() {
    std::string name;
    ChangeExt(BoardFile.Name, ".pov", name);
    WriteScene(*CurrentEditor, name);
}

TMenuCommand* NewPovRayItem(TMenuEntry* next) {
    return new TMenuCommand(">POV-Ray Export", NoHelp, ExportPovRay, next);
}

} // namespace pcb
