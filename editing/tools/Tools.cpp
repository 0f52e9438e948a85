// The Tools menu and the user flags.
#include "editing/tools/Tools.h"
#include "shell/panels/MenuTable.h"

#include "board/base/ModuleReset.h"

#include <cmath>
#include <iterator>

namespace pcb {

// Keeps the state that the Tools commands share and builds the Tools menu from tables of rows. A
// flag command starts as a row of FlagRows, becomes two operands in Operand, and reaches the
// elements through ApplyByHighlight or ApplyByFlag. These work on CurrentUserFlag, so FlagHook has
// to select the flag with code 0 before a row of its submenu runs. The other inputs are bound to
// fields of Tools, where the commands read them.
TToolsState Tools;
const TModuleReset ToolsReset{Tools};

// DimensionText picks these strings apart by position: the digit at index 3 is the number of
// decimals and the text from index 5 is the suffix, so an entry has to keep the shape %1.Nf. Entry
// 8 gives 3 decimals and " mm".
const char* const DimFormats[10] = {"%1.0f",    "%1.1f",    "%1.2f",    "%1.3f",    "%1.4f",
                                    "%1.0f mm", "%1.1f mm", "%1.2f mm", "%1.3f mm", "%1.4f mm"};

// 2.5 gives 2 and 3.5 gives 4. The rounded value must fit in 32 bits, since the cast does not
// check it.
int32_t RoundHalfEven(long double x) {
    // The default rounding mode rounds an exact half to the even neighbour.
    return int32_t(std::nearbyint(x));
}

void CountUserFlag() {
    Tools.UserFlagCount = 0;
    if (!CurrentEditor) return;
    for (int32_t p = 1; p <= CurrentEditor->Count(); ++p)
        Tools.UserFlagCount += CurrentEditor->ElemAt(p)->Has(Tools.CurrentUserFlag);
}

// The operand is chosen by the mark the element has before the change. The menus stay open, so the
// flag is counted again and the menus are refreshed to show the new count.
void ApplyByHighlight(uint64_t marked, uint64_t others) {
    if (!CurrentEditor) return;
    for (int32_t p = 1; p <= CurrentEditor->Count(); ++p) {
        TElem& e = *CurrentEditor->ElemAt(p);
        ChangeFlags(e, e.Has(efMarked) ? marked : others);
    }
    CountUserFlag();
    RefreshMenus();
}

// From RunFlagRow this changes the highlight and leaves the user flag alone, so it needs a redraw
// but no new count.
void ApplyByFlag(uint64_t flagged, uint64_t others) {
    if (!CurrentEditor) return;
    for (int32_t p = 1; p <= CurrentEditor->Count(); ++p) {
        TElem& e = *CurrentEditor->ElemAt(p);
        ChangeFlags(e, e.Has(Tools.CurrentUserFlag) ? flagged : others);
    }
    CurrentEditor->RedrawPending = true;
    CloseAllMenus();
}

void SwapFlagAndHighlight() {
    if (!CurrentEditor) return;
    const uint16_t both = uint16_t(Tools.CurrentUserFlag | efMarked);
    for (int32_t p = 1; p <= CurrentEditor->Count(); ++p) {
        TElem& e = *CurrentEditor->ElemAt(p);
        const uint16_t has = e.Flags() & both;
        // Toggling both bits swaps them when exactly one is set: H=1, F=0 becomes H=0, F=1. With
        // both or neither set, a swap would change nothing.
        if (has != 0 && has != both) ChangeFlags(e, FlagOperand(0, 0, both));
    }
    CurrentEditor->RedrawPending = true;
    CloseAllMenus();
}

namespace {

// A choice over a 32-bit setting.
class TIntChoice : public TMenuChoice {
public:
    // Keeps a reference, so the variable must outlive the menu entry.
    TIntChoice(std::string_view caption, uint16_t help, int32_t& var, std::string_view choices,
               TMenuEntry* next)
        : TMenuChoice(caption, help, choices, next), var_(var) {}
    int32_t GetValue() override { return var_; }
    void SetValue(int32_t value) override { var_ = value; }

private:
    int32_t& var_;
};

// The settings below hold addresses of fields of Tools. Reset assigns into the same object, so
// they stay valid after it.
TToolsState& T = Tools;
TIntSetting ArcRadiusSetting{toolrange::ArcRadius, &T.ArcRadius};
TIntSetting ArcStartSetting{toolrange::ArcStartAngle, &T.ArcStartAngle};
TIntSetting ArcEndSetting{toolrange::ArcEndAngle, &T.ArcEndAngle};
TIntSetting ArcSegmentsSetting{toolrange::ArcSegments, &T.ArcSegments};
TIntSetting DimTextLineSetting{toolrange::DimLineType, &T.DimTextLineType};
TIntSetting DimArrowLineSetting{toolrange::DimLineType, &T.DimArrowLineType};
TIntSetting DimTextSizeSetting{toolrange::DimSize, &T.DimTextSize};
TIntSetting DimArrowSizeSetting{toolrange::DimSize, &T.DimArrowSize};
TIntSetting FlagCountSetting{{0, INT32_MAX}, &T.UserFlagCount};

constexpr uint16_t H = efMarked;

// What a command does to F for the marked elements and the others, or to H for the flagged
// ones and the others.
enum TFlagAction : uint8_t { faKeep, faSet, faClear, faToggle };
// First goes to the elements that have the tested bit, Second to the others. With ByFlag false the
// highlight is tested and F changes; with true it is the reverse. For F = F and H, the marked
// elements keep F and the others lose it; for xor, the marked ones toggle F and the others keep
// it.
struct TFlagRow {
    const char* Caption;
    TFlagAction First, Second;
    bool ByFlag;
};
// The user-flag commands, F standing for the current flag.
constexpr TFlagRow FlagRows[] = {
    {">Copy Highlight to Flag\t    F = H", faSet, faClear, false},
    {">Add Highlight to Flag\t    F = F or H", faSet, faKeep, false},
    {">Qualify Flag by Highlight\t    F = F and H", faKeep, faClear, false},
    {">Subtract Highlight from Flag\t    F = F and not H", faClear, faKeep, false},
    {">Xor Flag by Highlight|\t    F = F xor H", faToggle, faKeep, false},
    {"S>et Flag\t\t\t    F = 1", faSet, faSet, false},
    {">Reset Flag\t\t    F = 0", faClear, faClear, false},
    {">Invert Flag\t\t    F = not F", faToggle, faToggle, false},
    {nullptr, faKeep, faKeep, false}, // Swap Flag and Highlight
    {"Copy Flag to >Highlight\t    H = F", faSet, faClear, true},
    {"Add >Flag to Highlight\t    H = H or F", faSet, faKeep, true},
    {"Q>ualify Highlight by Flag\t    H = H and F", faKeep, faClear, true},
    {"Su>btract Flag from Highlight\t    H = H and not F", faClear, faKeep, true},
    {"X>or Highlight by Flag|\t    H = H xor F", faToggle, faKeep, true},
};

uint64_t Operand(TFlagAction action, uint16_t bit) {
    switch (action) {
    case faSet: return FlagOperand(bit);
    case faClear: return FlagOperand(0, bit);
    case faToggle: return FlagOperand(0, 0, bit);
    default: return 0;
    }
}

// The flag is read when the command runs, not when the menu is built, so one table of rows serves
// the four submenus.
void RunFlagRow(const TFlagRow& row) {
    const uint16_t bit = row.ByFlag ? H : Tools.CurrentUserFlag;
    if (row.ByFlag)
        ApplyByFlag(Operand(row.First, bit), Operand(row.Second, bit));
    else
        ApplyByHighlight(Operand(row.First, bit), Operand(row.Second, bit));
}

constexpr uint16_t UserFlagBits[4] = {efUserA, efUserB, efUserC, efUserD};

TMenuTable UserFlagRows() {
    TMenuTable rows;
    for (const TFlagRow& row : FlagRows) {
        // The row without a caption holds the place of the swap, which writes two bits per element
        // and so does not fit a row's single bit.
        if (!row.Caption)
            rows.push_back({"S>wap Flag and Highlight|\t    F = H,   H = F", NoHelp,
                            Command(SwapFlagAndHighlight)});
        else
            rows.push_back({row.Caption, NoHelp, Command([&row] { RunFlagRow(row); })});
    }
    rows.push_back({">Net Color|", NoHelp, Color(Tools.FlagColor)});
    rows.push_back({"Flag Count:", NoHelp, Counter(FlagCountSetting)});
    return rows;
}

// The hook of the submenu of user flag I: the flag, its colour and count while it is open.
TMenuAction FlagHook(int i) {
    // Code 0 loads the flag, its colour record and its count into Tools; code 2 writes the colour
    // record back, so an edit of Net Color lands in FlagColors[i]. The index is captured by value
    // because the hook runs after FlagHook has returned.
    return [i](int code) {
        if (code == 0) {
            Tools.CurrentUserFlag = UserFlagBits[i];
            Tools.FlagColor = FlagColors[i].Color;
            Tools.FlagColorOn = FlagColors[i].Visible;
            CountUserFlag();
        } else if (code == 2) {
            FlagColors[i] = TScreenColor{Tools.FlagColor, Tools.FlagColorOn};
        }
    };
}

// Clamps the settings before the submenu's items use them: ArcToSegments divides by ArcSegments,
// which must not be 0.
void ArcMenuHook(int code) {
    if (code != 0) return;
    for (TIntSetting* s :
         {&ArcRadiusSetting, &ArcStartSetting, &ArcEndSetting, &ArcSegmentsSetting})
        ClampSetting(*s);
}

// ElementsMarked reads MarkedCount to enable Set around Marked, so the marks are counted first.
void WindowMenuHook(int code) {
    if (code == 0 && CurrentEditor) CurrentEditor->CountMarked();
}

void DimMenuHook(int code) {
    if (code != 0) return;
    for (TIntSetting* s :
         {&DimTextLineSetting, &DimArrowLineSetting, &DimTextSizeSetting, &DimArrowSizeSetting})
        ClampSetting(*s);
}

bool ElementsMarked() {
    return CurrentEditor && CurrentEditor->MarkedCount > 0;
}

// The choices have to keep the order of DimFormats, since the chosen value is the index there: 6
// is 123.4 mm and "%1.1f mm".
TMenuTable DimensioningRows() {
    return {
        {">Format    |", NoHelp,
         Kind<TIntChoice>(std::ref(Tools.DimFormat),
                          "123|>123.4|1>23.45|12>3.456|123.>4567|123 mm|123.4 >mm|123.4>5 "
                          "mm|123.45>6 mm|123.456>7 mm")},
        {">Text Line Type", NoHelp, Number(DimTextLineSetting)},
        {">Arrow Line Type|", NoHelp, Number(DimArrowLineSetting)},
        {"Text >Size", NoHelp, Dimension(DimTextSizeSetting)},
        {"A>rrow Size|", NoHelp, Dimension(DimArrowSizeSetting)},
        {">Insert Dimensions", NoHelp, Command(InsertDimensions)},
    };
}

TMenuTable ToolWindowRows() {
    return {
        {">Frame Window", NoHelp, Command(FrameWindow)},
        {">Stretch Window|", NoHelp, Command(StretchWindow)},
        {"Set around >Marked|", NoHelp, Command(SetWindowAroundMarked), ElementsMarked},
    };
}

TMenuTable ArbitraryArcRows() {
    return {
        {">Radius", NoHelp, Dimension(ArcRadiusSetting)},
        {">Start Angle", NoHelp, Number(ArcStartSetting)},
        {">End Angle", NoHelp, Number(ArcEndSetting)},
        {">No. of Segments|", NoHelp, Number(ArcSegmentsSetting)},
        {">Place", NoHelp, Command(PlaceArbitraryArc)},
    };
}

} // namespace

// The Flag submenus share one flag, colour and count in Tools; the index given to FlagHook tells
// them apart.
TMenuEntry* CreateToolsItems(TMenuEntry* tail) {
    const TMenuTable flags = {
        {"Flag >A", NoHelp, Submenu(UserFlagRows(), FlagHook(0))},
        {"Flag >B", NoHelp, Submenu(UserFlagRows(), FlagHook(1))},
        {"Flag >C", NoHelp, Submenu(UserFlagRows(), FlagHook(2))},
        {"Flag >D", NoHelp, Submenu(UserFlagRows(), FlagHook(3))},
    };
    return BuildMenuItems(
        {
            {"User >Flags|", NoHelp, Submenu(flags)},
            {">Rotate", NoHelp, Command(RotateCommand)},
            {">Scale", NoHelp, Command(ScaleCommand)},
            {"Scale >X", NoHelp, Command(ScaleXCommand)},
            {"Scale >Y", NoHelp, Command(ScaleYCommand)},
            {"S>lant|", NoHelp, Command(SlantCommand)},
            {">Quadrant to Segments", NoHelp, Command(QuadrantToSegments)},
            {">Text to Segments|", NoHelp, Command(TextToSegments)},
            {">Arbitrary Arc|", NoHelp, Submenu(ArbitraryArcRows(), ArcMenuHook)},
            {">Window|", NoHelp, Submenu(ToolWindowRows(), WindowMenuHook)},
            {">Dimensioning|", NoHelp, Submenu(DimensioningRows(), DimMenuHook)},
        },
        tail);
}

} // namespace pcb
