// The main window's read-outs: caption, layer, coordinates, cursor mode, the current
// tool's parameters and the information line. Numbers are formatted without the locale;
// the bullet, degree, times and squared signs are bytes of the single-byte code page.
#include "board/boardfiles/RdWrElem.h"
#include "board/store/Dimens.h"
#include "editing/editor/ElemEdit.h"
#include "editing/editor/PlaceSettings.h"
#include "shell/draw/GraphDrv.h"
#include "shell/draw/ScrGraph.h"
#include "shell/panels/Help.h"
#include "shell/panels/TextMsg.h"
#include "shell/view/GraphScreen.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pcb {

namespace {

// Text and number parts shared by the labels below; the degree sign is a single char, so it can be
// appended straight to a formatted angle.
constexpr const char* Times = " \xD7 ";
constexpr char Degree = '\xB0';

// Colour values keep red in the low byte and blue in the high byte, so 0x800000 is a dark blue and
// 0x8000A0 is red 160 with blue 128.
constexpr TColor Navy = 0x800000, Blue = 0xFF0000, Magenta = 0xD800E8, Purple = 0x8000A0;
constexpr TColor Black = 0x000000, White = 0xFFFFFF;
// Least free space, in the units of the label bounds, that must stay between a label's text and
// the start of the angle text.
constexpr int AngleGap = 20, ScaleGap = 10;

// Pads on the left with blanks up to the width: 7 with width 3 gives two blanks and "7". A longer
// number is kept whole, so the width is a minimum and nothing is cut off.
std::string IntWidth(int64_t v, int width) {
    std::string s = std::to_string(v);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

// Converts board units to millimetres with three decimals; width 0 means no padding.
std::string MM(int32_t units, int width) {
    return FixedText(units * MMPerUnit(), 3, width);
}

// The blank nearest before the number becomes "+", unless a minus sign comes first.
std::string WithPlus(std::string field) {
    // The scan runs from the right, so the plus lands directly before the digits: "   1.500"
    // becomes "  +1.500". A field with no blank left comes back unchanged, and so does a negative
    // one, since its minus is met before the padding.
    for (std::size_t i = field.size(); i-- > 0;) {
        if (field[i] == '-') break;
        if (field[i] == ' ') {
            field[i] = '+';
            break;
        }
    }
    return field;
}

// A rough brightness from 0 to 765, used to choose a readable text colour on a layer's own colour.
// The order of the three bytes does not matter to the sum.
int32_t SumOfRGB(TColor c) {
    return int32_t(c & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t((c >> 16) & 0xFF);
}

std::string LayerTypeWidthText(const TElem& e) {
    std::string width;
    LineWidthTextMM(e.LineType(), e.Layer(), width);
    return "Layer " + std::to_string(e.Layer()) + ", Type " + std::to_string(e.LineType()) +
           ", Width " + width;
}

std::string MMText(double units) {
    std::string s;
    FormatMMReal(units, s);
    return s;
}

// A null hint leaves the label's present hint in place.
void SetLabel(TLabel& label, const std::string& text, const char* hint) {
    label.SetText(text);
    if (hint) label.SetHint(hint);
}

// Measures with the label's own font, because the labels are laid out by the width of their text
// and not by their bounds.
int TextWidth(const TLabel& label) {
    TGraphScreen* screen = ElemEdit.Screen;
    return screen->Macros().App().TextExtent(label.Font(), label.Text()).Width;
}

// The right end of a left-aligned label's text.
int TextRight(const TLabel& label) {
    return label.Bounds().left + TextWidth(label);
}

// The left end of the right-aligned angle label's text; far right when it is empty.
int AngleLeft(const TLabel& angle) {
    // INT32_MAX stands for "no angle text", so that the comparisons with the left end of the angle
    // label succeed without a special case.
    return angle.Text().empty() ? INT32_MAX : angle.Bounds().right - TextWidth(angle);
}

void ShowIf(TLabel& label, bool visible) {
    if (visible)
        label.Show();
    else
        label.Hide();
}

// The window size and the radius share the via-description label.
void ShowMeasure(const std::string& text, const char* hint) {
    // Sets the text first, since its width decides whether the label may be shown. With the angle
    // text starting at 300, a measure ending at 279 is shown (279 + 20 < 300) and one ending at
    // 280 is hidden.
    TGraphScreen* screen = ElemEdit.Screen;
    if (!screen) return;
    TLabel& l = *screen->ViaDescrLbl;
    SetLabel(l, text, hint);
    const int angle = AngleLeft(*screen->AngleLbl);
    ShowIf(l, angle == INT32_MAX || TextRight(l) + AngleGap < angle);
}

} // namespace

std::string FixedText(double x, int decimals, int width) {
    // The longest double in fixed notation has 309 digits before the point, so 400 characters hold
    // it with its sign and the two or three decimals asked for here. std::to_chars ignores the
    // locale and writes no terminating zero, hence the string is built from r.ptr.
    char buffer[400];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

void ZeroDistanceText(int32_t dx, int32_t dy, std::string& distance, std::string& angle) {
    // Squares in 64 bits, because the square of a board coordinate can exceed 32 bits.
    const double d = std::sqrt(double(int64_t(dx) * dx + int64_t(dy) * dy)) * MMPerUnit();
    double a;
    // A vertical offset has no quotient, so it is set directly; two zero offsets also read 90
    // degrees.
    if (dx == 0) {
        a = dy < 0 ? -90 : 90;
    } else {
        a = std::atan(double(dy) / dx) * 180 / std::numbers::pi;
        // The arc tangent covers just the right half plane, so the left half is shifted by half a
        // turn, giving results above -180 and up to 180. For dx = -100, dy = 100 the quotient
        // gives -45, and adding 180 makes 135; for dx = -100, dy = -100 it gives 45, and
        // subtracting 180 makes -135.
        if (dx < 0) a += dy < 0 ? 180 - 360 : 180;
    }
    distance = FixedText(d, 3, 8);
    angle = FixedText(a, 2, 9) + Degree;
}

void TElemEditor::UpdateCaption() {
    TGraphScreen* screen = ElemEdit.Screen;
    if (!screen) return;
    std::string caption = ProgramCaption();
    if (!Title.empty()) {
        caption += Title;
        // The mark for unsaved changes belongs to a board with a title; in the component editor
        // the title stands alone.
        if (BoardFile.ModifiedFlag && !IsComponentEditor()) caption += " - (Modified)";
    }
    screen->Window().SetCaption(caption);
}

// Sets the colours and the labels that don't depend on the tool, then passes the effective mode to
// ShowToolParameters, which fills the rest. The screen part is skipped while there is no screen.
void TElemEditor::RefreshStatus() {
    UpdateCaption();
    TGraphScreen* screen = ElemEdit.Screen;
    if (screen) {
        TGraphScreen& s = *screen;
        const bool colored = TextMsg.TextWindowsColored != 0;
        for (TLabel* l : {s.GridCoordsLbl.get(), s.AdditionalLbl.get(), s.ElemDescrLbl.get(),
                          s.ViaDescrLbl.get()})
            l->SetTextColor(colored ? Navy : clMenuText);
        for (TLabel* l :
             {s.MouseCoordsLbl.get(), s.ElemTypeLbl.get(), s.ViaTypeLbl.get(), s.AngleLbl.get()})
            l->SetTextColor(colored ? Blue : clMenuText);

        TLabel& layer = *s.LayerLbl;
        if (colored) {
            // The layer label is painted in the layer's own colour, or in black when the layer is
            // switched off. A ground with a component sum up to 300 takes white text: 0x800000
            // sums to 128 and gets white, 0xD800E8 sums to 448 and gets black.
            const TScreenColor& c = ScreenColors.Layers[std::size_t(DefaultLayer)];
            const TColor ground = c.Visible ? c.Color : Black;
            layer.SetBackground(ground);
            layer.SetTextColor(SumOfRGB(ground) <= 300 ? White : Black);
        } else {
            layer.SetBackground(clBtnFace);
            layer.SetTextColor(clMenuText);
        }
        SetLabel(layer, std::to_string(DefaultLayer), "Default Layer");

        // The effective mode can differ from the stored Mode. The label names the effective one,
        // and its colour tells the difference: magenta or purple when they differ, blue or navy
        // when they agree, the first of each pair during a second step.
        const TCursorMode mode = EffectiveMode();
        const bool ctrlChanged = mode != Mode;
        TLabel& modeLabel = *s.CursorModeLbl;
        SetLabel(modeLabel, CursorModes[mode].Name, "Cursor Mode");
        if (!colored)
            modeLabel.SetTextColor(clMenuText);
        else if (InSecondStep())
            modeLabel.SetTextColor(ctrlChanged ? Magenta : Blue);
        else
            modeLabel.SetTextColor(ctrlChanged ? Purple : Navy);
    }
    ShowToolParameters(EffectiveMode());
    // The prompt shares the message line with the element description, so it is written only while
    // no element is under the cursor.
    if (Help.Settings.MenuPromptsOn && CursorPos == 0) ShowModePrompt();
}

// Empties the six tool labels, refills those that mode m uses, and ends with the coordinates,
// which also lay the labels out. The branches are tried in order and the first that fits decides
// the type and size labels.
void TElemEditor::ShowToolParameters(TCursorMode m) {
    TGraphScreen* screen = ElemEdit.Screen;
    if (!screen) return;
    TGraphScreen& s = *screen;
    for (TLabel* l : {s.AdditionalLbl.get(), s.ElemTypeLbl.get(), s.ElemDescrLbl.get(),
                      s.ViaTypeLbl.get(), s.ViaDescrLbl.get(), s.AngleLbl.get()})
        l->SetText("");

    const auto padLabels = [&](uint8_t padType, int layer, const char* shapeHint) {
        std::string shape;
        PadLayerText(padType, layer, shape);
        SetLabel(*s.ElemTypeLbl, std::to_string(padType), "Pad Type");
        SetLabel(*s.ElemDescrLbl, shape, shapeHint);
    };
    const auto lineLabels = [&](int lineType, int layer, const char* typeHint,
                                const char* widthHint) {
        std::string width;
        LineWidthText(lineType, layer, width);
        SetLabel(*s.ElemTypeLbl, IntWidth(lineType, 3), typeHint);
        SetLabel(*s.ElemDescrLbl, width, widthHint);
    };
    constexpr const char* LineHint =
        "Line Type (for line segment / arc placing, dragging, and autorouting)";
    constexpr const char* WidthOnLayerHint = "Line Width (on Default Layer) [mm]";
    constexpr const char* PadOnLayerHint = "Pad Shape and Size (on Default Layer) [mm]";

    const TPlaceSettings& set = PlaceSettings;
    if (m == cmPlacePin) {
        SetLabel(*s.AdditionalLbl, std::to_string(set.PinNumber), "Pin Number");
    } else if (m == cmPlaceRow) {
        // The last pin of the row: from pin 1 with 8 pins and increment 2 it is 1 + 7 * 2 = 15,
        // shown as "1-15".
        const int32_t last = set.PinNumber + (set.RowPinCount - 1) * set.RowIncrement;
        SetLabel(*s.AdditionalLbl, std::to_string(set.PinNumber) + "-" + std::to_string(last),
                 "Pin Number Range");
    } else {
        SetLabel(*s.AdditionalLbl, MM(GridStep, 5), "Cursor Grid [mm]");
    }

    // Only the move mode looks at the floating copy; in other modes moved stays null and the
    // branches that test it are passed over.
    const TElem* moved = m == cmMoveElement ? FloatingCopy() : nullptr;
    if (ModeHas(m, mfPlacesPads)) {
        // A pad already floating takes precedence over the selected PadType, so the label agrees
        // with what is on the cursor.
        const TElem* pad = FloatGroup.Count() > 0 ? FloatGroup.ElemAt(1) : nullptr;
        padLabels(uint8_t(pad && pad->Type() == etPad ? pad->PadType() & 0xFF : PadType),
                  DefaultLayer, PadOnLayerHint);
    } else if (ModeHas(m, mfShowsVia)) {
        lineLabels(LineType, DefaultLayer, LineHint, WidthOnLayerHint);
        std::string via;
        PadLayerTextShort(uint8_t(ViaType), DefaultLayer, via);
        SetLabel(*s.ViaTypeLbl, IntWidth(ViaType, 3), "Via Type");
        SetLabel(*s.ViaDescrLbl, via, "Via Shape and Size (on Default Layer) [mm]");
    } else if (ModeHas(m, mfShowsLine)) {
        lineLabels(LineType, DefaultLayer, LineHint, WidthOnLayerHint);
    } else if (ModeHas(m, mfPlacesText)) {
        lineLabels(TextLineType, DefaultLayer, "Line Type (for text placing)", WidthOnLayerHint);
        SetLabel(*s.ViaDescrLbl, MM(TextSize, 0), "Text Height [mm]");
    } else if (moved && moved->Type() == etPad) {
        padLabels(uint8_t(moved->PadType() & 0xFF), DefaultLayer, "Pad Shape and Size [mm]");
    } else if (moved && moved->Type() != etComponent) {
        lineLabels(moved->LineType(), moved->Layer(), "Line Type (of text being edited)",
                   "Line Width [mm]");
        if (moved->Type() == etText)
            SetLabel(*s.ViaDescrLbl, MM(moved->Height() * 6, 0), "Text Height [mm]");
    } else if (m == cmPourCopper) {
        lineLabels(BoardSetup.PourLineType, DefaultLayer,
                   "Line Type (for copper pouring / hatching)", WidthOnLayerHint);
    }

    // The orientation has to be written before ShowCoordinates, whose layout step measures the
    // angle label to decide which of its neighbours fit.
    if (ModeHas(m, mfFloating)) ShowOrientation();
    // An empty type label means that no branch above needed it, so it shows the zoom instead.
    // LayoutToolLabels reads scaleShown_, hence it is set before ShowCoordinates runs.
    scaleShown_ = s.ElemTypeLbl->Text().empty();
    if (scaleShown_) SetLabel(*s.ElemTypeLbl, std::to_string(Zoom) + "%", "Screen Scale [%]");
    ShowCoordinates();
    // Comes after the coordinates, because the layout step shows any non-empty via description and
    // would undo a decision by ShowMeasure to hide it.
    if (m == cmWindowFirst)
        ShowWindowSize(LastWindow.X2 - LastWindow.X1, LastWindow.Y2 - LastWindow.Y1);
}

// Needs a screen: ShowCoordinates tests for one before it calls. The angle gives way first, when
// any text to its left reaches it; the zoom is hidden when it comes within ScaleGap of the angle's
// start.
void TElemEditor::LayoutToolLabels() {
    TGraphScreen& s = *ElemEdit.Screen;
    const int angle = AngleLeft(*s.AngleLbl);
    bool angleFits = true;
    for (const TLabel* l : {s.ViaDescrLbl.get(), s.ElemDescrLbl.get(), s.AdditionalLbl.get()})
        if (!l->Text().empty() && TextRight(*l) >= angle) angleFits = false;
    ShowIf(*s.AngleLbl, angleFits);
    if (scaleShown_) {
        ShowIf(*s.ElemTypeLbl, TextRight(*s.ElemTypeLbl) + ScaleGap < angle);
        s.ElemDescrLbl->Hide();
    } else {
        s.ElemTypeLbl->Show();
        s.ElemDescrLbl->Show();
    }
    ShowIf(*s.ViaTypeLbl, !s.ViaTypeLbl->Text().empty());
    ShowIf(*s.ViaDescrLbl, !s.ViaDescrLbl->Text().empty());
}

void TElemEditor::ShowRouterGrid(int32_t grid) {
    // The grid label is overwritten afterwards, since ShowToolParameters puts the cursor grid
    // there.
    ShowToolParameters(cmDrawFirst);
    if (TGraphScreen* screen = ElemEdit.Screen)
        SetLabel(*screen->AdditionalLbl, MM(grid, 5), "Router Grid [mm]");
}

void TElemEditor::ShowCoordinates() {
    TGraphScreen* screen = ElemEdit.Screen;
    if (!screen) return;
    TGraphScreen& s = *screen;
    const TEditorSettings& set = EditorSettings;
    const int32_t mx = ScreenToBoardX(MouseX), my = ScreenToBoardY(MouseY);
    // Each read-out chooses by its own setting between the cursor position and the raw mouse
    // position. Relative zero is subtracted from either, and then field adds explicit plus signs.
    const auto pick = [&](uint8_t ofGrid, int32_t& x, int32_t& y) {
        x = ofGrid ? CursorX : mx;
        y = ofGrid ? CursorY : my;
        if (RelZeroOn) {
            x -= RelZeroX;
            y -= RelZeroY;
        }
    };
    const auto field = [this](const std::string& text) {
        return RelZeroOn ? WithPlus(text) : text;
    };

    int32_t gx = 0, gy = 0, ux = 0, uy = 0;
    pick(set.InternalCoordinates, gx, gy);
    pick(set.MetricCoordinates, ux, uy);
    SetLabel(*s.GridCoordsLbl, field(IntWidth(gx, 6)) + "  " + field(IntWidth(gy, 6)),
             MetricGrid ? "Cursor Coordinates [Grid Units]" : "Cursor Coordinates [mil]");
    SetLabel(*s.MouseCoordsLbl, field(MM(ux, 8)) + "  " + field(MM(uy, 8)),
             "Cursor Coordinates [mm]");

    // Floating tools keep their orientation in this label, so the distance to relative zero is
    // left out for them. It is measured from the cursor position, whichever source the coordinates
    // use.
    if (RelZeroOn && !ModeHas(Mode, mfFloating)) {
        std::string distance, angle;
        ZeroDistanceText(CursorX - RelZeroX, CursorY - RelZeroY, distance, angle);
        SetLabel(*s.AngleLbl, distance + angle, "Distance and Angle to Relative Zero [mm]");
    }
    LayoutToolLabels();

    // The measures depend on where the cursor is, so they are renewed with each coordinate update,
    // and after the layout for the reason given in ShowToolParameters.
    switch (Mode) {
    case cmWindowSecond:
    case cmEraseWindowSecond:
    case cmMoveWindowSecond:
    case cmCopyWindowSecond:
        ShowWindowSize(CursorX - WindowRect.X1, CursorY - WindowRect.Y1);
        break;
    case cmPlaceArc:
    case cmPlaceCircle: ShowRadius(); break;
    default: break;
    }
}

void TElemEditor::ShowWindowSize(int32_t dx, int32_t dy) {
    const double unit = MMPerUnit();
    // Signs are dropped so that a window may be opened in any direction, and converting to double
    // first keeps the absolute value from overflowing. Sides of 12.7 and 5.08 mm read 12.700,
    // 5.080 and an area of 64.52.
    const double w = std::abs(double(dx)) * unit, h = std::abs(double(dy)) * unit;
    ShowMeasure(FixedText(w, 3) + Times + FixedText(h, 3) + " = " + FixedText(w * h, 2),
                "Window size and area [mm]");
}

void TElemEditor::ShowRadius() {
    // The arc or circle being placed is the group's first element; an empty group reads as radius
    // 0.
    const int32_t r = FloatGroup.Count() > 0 ? FloatGroup.ElemAt(1)->Radius() : 0;
    ShowMeasure(FixedText(r * MMPerUnit(), 3), "Radius [mm]");
}

void TElemEditor::ShowOrientation() {
    if (TGraphScreen* screen = ElemEdit.Screen)
        SetLabel(*screen->AngleLbl, FloatOrientationNames[Orientation & 7],
                 "Mirroring and Rotation Angle");
}

// Requires an element under the cursor, which ShowInfoLine checks. The text has a part for the
// element's type, then its position and handle, then its flags.
std::string TElemEditor::DescribeCursorElement() {
    const TElem& e = *CursorElem();
    std::string part;
    DescribeCursorPart(part);
    const int type = e.Type();
    std::string text;
    if (type == etPad) {
        std::string shape;
        PadLayerHoleTextMM(uint8_t(e.PadType() & 0xFF), DefaultLayer, shape);
        text = "Pad:  Type " + std::to_string(e.PadType() & 0xFF) + ", Shape " + shape + part;
    } else if (type == etText) {
        // Text heights are held in steps of six board units, so the factor 6 is needed here just
        // as for the height in ShowToolParameters.
        text = "Text:  Size " + MMText(e.Height() * 6.0) + " mm, " + LayerTypeWidthText(e) + part +
               "  \"" + e.Text() + "\"";
    } else if (IsArc(type)) {
        text = "Arc:  " + LayerTypeWidthText(e) + ", Radius " + MMText(e.Radius()) + " mm" + part;
    } else if (type == etComponent) {
        std::string name, value, package;
        GetName(e, name);
        GetValue(e, value);
        GetPackage(e, package);
        text = "Component " + name + "  (" + CompOrientationNames[e.Attributes() & 7];
        if (e.Attributes() & CompFixed) text += ", Fixed";
        if (!value.empty()) text += ", " + value;
        if (!package.empty()) text += ", " + package;
        text += ")";
    } else if (IsStraightSegment(type) || IsFreeSegment(type)) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ElemEnds(e, x1, y1, x2, y2);
        // Widened before subtracting, so that neither the differences nor their squares overflow
        // 32 bits.
        const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
        text = std::string(CursorEnd != heNone ? "Line Vertex:  " : "Line Segment:  ") +
               LayerTypeWidthText(e) + ", Length " + MMText(std::sqrt(double(dx * dx + dy * dy))) +
               " mm" + part;
    }

    // "ii" is the position in the sorted store, which can shift when elements come and go; "i" is
    // the handle, by which other code refers to the element.
    text += std::string(Bullet) + "ii = " + std::to_string(CursorPos) +
            ", i = " + std::to_string(HandleAt(CursorPos));
    if (e.Has(efMember))
        text += ", pp = " + std::to_string(CursorPart) + "  C";
    else
        text += "  ";
    static constexpr struct {
        uint16_t Flag;
        const char* Mark;
    } Marks[] = {{efHidden, "h"},     {efMarked, "H"}, {efVisited, "W"},        {efRouter, "B"},
                 {efCompared, " A1"}, {efWork, " A2"}, {efSavedVisited, " A3"}, {efUserA, " A"},
                 {efUserB, " B"},     {efUserC, " C"}, {efUserD, " D"}};
    // The type bits and the member flag are left out, as the text above already covers them. Marks
    // are joined without separators, so a hidden router element reads "hB".
    if ((e.Flags() & ~(efTypeMask | efMember)) != 0) {
        text += std::string(Bullet) + "Flags: ";
        for (const auto& m : Marks)
            if (e.Has(m.Flag)) text += m.Mark;
    }
    return text;
}

void TElemEditor::ShowInfoLine() {
    const TElem* e = CursorElem();
    if (!e) {
        ShowModePrompt();
        return;
    }
    const int type = e->Type();
    // Only lines and arcs have ends to report; other types use the plain form even if CursorEnd is
    // set.
    const bool atEnd =
        CursorEnd != heNone && (IsStraightSegment(type) || IsFreeSegment(type) || IsArc(type));
    ShowMessageLine(atEnd ? 5 : 1, DescribeCursorElement());
}

void TElemEditor::ShowModePrompt() {
    // Takes the prompt of the stored Mode, not the effective one. Without loaded or enabled
    // prompts the line is cleared, so no old text stays behind.
    if (PromptsLoaded() && Help.Settings.MenuPromptsOn)
        ShowPrompt(CursorModes[Mode].Prompt);
    else
        ClearMessageLine();
}

} // namespace pcb
