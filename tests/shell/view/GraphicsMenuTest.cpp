/*
 * Drives the Graphics menu with scripted keys and checks what it writes to the global display
 * settings and screen colours. Keys go into the form's macro queue in the order the menus will
 * read them: the letter that opens a submenu, the choices in it, then Esc for each level still
 * open. Colour dialogs are answered from a list in the test factory. The editor's refresh count
 * shows whether a change asked for a redraw, so tests set it to zero before the keys they count.
 * Other tests build the menu tree directly and read its entries by position.
 */
#include "board/base/Assertions.h"
#include "shell/keys/MacroDialogs.h"
#include "tests/shell/view/MenuViewFixture.h"
#include "tests/support/TestDialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pcb::test {
namespace {

// Every standard dialog takes a key from the key source first (a macro's answer); any key
// but Enter and WAIT shows the dialog.
constexpr TKeyCode DialogKey = 'x';

// Positions of the entries in the Graphics menu, used as indexes into Chain; they must follow the
// order in which CreateGraphicsMenu links them.
enum TGraphicsItem { giItems, giThresholds, giLayerColors, giOtherColors, giSetDefaults };

class GraphicsMenuTest : public MenuViewFixture {
protected:
    void SetUp() override {
        MenuViewFixture::SetUp();
        MenuSyst.Dialogs = &runner;
    }
    // A new menu is built for each run, so what carries over from one run to the next is in the
    // globals, the editor and the key queue.
    bool RunGraphics(std::initializer_list<TKeyCode> keys) {
        return Run(CreateGraphicsMenu(), keys, GraphicsMenuHelp);
    }
    // Lists the siblings in Next order so that a test can index them; a null first entry gives an
    // empty list. The pointers are borrowed from the menu.
    static std::vector<TMenuEntry*> Chain(TMenuEntry* first) {
        std::vector<TMenuEntry*> items;
        for (TMenuEntry* e = first; e; e = e->Next)
            items.push_back(e);
        return items;
    }
    // The six thresholds that the Items menu writes.
    static std::vector<int32_t> Thresholds() {
        // The expected lists in the case tables use this same order.
        const TDisplaySettings& d = DisplaySettings;
        return {d.PadContoursScale,  d.PadHolesScale,   d.ThickLinesScale,
                d.LineContoursScale, d.PinNumbersScale, d.GridDotsScale};
    }

    // The runner keeps a reference to the factory, so the factory is declared first; the form
    // comes from the base class and exists before both.
    TTestDialogFactory dialogs;
    TMacroDialogRunner runner{dialogs, &form.Window(), form.Macros()};
};

// A feature is on when the scale has reached its threshold. Switching it on writes the current
// scale, switching it off writes the scale plus one. At scale 100 the pad threshold of 150 means
// filled pads; 'p' writes 100 for contours, and a second 'p' writes 101, which is filled again.
// For lines, axes are the off state of thick lines, so 'a' at 100 writes 101.
TEST_F(GraphicsMenuTest, ItemsChoicesAreWrittenBackAtTheCurrentScale) {
    struct Case {
        const char* name;
        int32_t scale;
        std::initializer_list<TKeyCode> keys; // in the Items menu
        std::vector<int32_t> thresholds;
    };
    // Defaults: pad contours 150, holes 100, thick lines 1, line contours 200, pin numbers
    // 50, grid dots 20.
    const Case cases[] = {
        {"pads to contours", 100, {'p'}, {100, 100, 1, 200, 50, 20}},
        {"pads to contours and back", 100, {'p', 'p'}, {101, 100, 1, 200, 50, 20}},
        {"pads back to filled", 200, {'p'}, {201, 100, 1, 200, 50, 20}},
        {"holes off", 100, {'h'}, {150, 101, 1, 200, 50, 20}},
        {"lines as contours", 100, {'l', 'c'}, {150, 100, 1, 100, 50, 20}},
        {"lines as axes", 100, {'l', 'a'}, {150, 100, 101, 200, 50, 20}},
        {"lines as axes, then filled", 100, {'l', 'a', 'l', 'f'}, {150, 100, 100, 200, 50, 20}},
        {"lines from contours to filled", 300, {'l', 'f'}, {150, 100, 1, 301, 50, 20}},
        {"pin numbers on", 10, {'n'}, {150, 100, 1, 200, 10, 20}},
        {"grid dots on", 10, {'g'}, {150, 100, 1, 200, 50, 10}},
        {"grid dots off", 20, {'g'}, {150, 100, 1, 200, 50, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySettings = DefaultDisplaySettings;
        editor.ChangeView(c.scale, 0, 0);
        editor.Refreshes = 0;
        // These keys are queued ahead of the two Esc keys that RunGraphics adds, which close the
        // Items menu and then the Graphics menu.
        Push({'i'});
        Push(c.keys);
        RunGraphics({EscKey, EscKey});
        EXPECT_EQ(Thresholds(), c.thresholds);
        // A line choice takes two keys, 'l' and the style, while the other items change on one. So
        // 'l', 'a', 'l', 'f' is 4 / 2 = 2 redraws. This works because no case mixes the two kinds.
        EXPECT_EQ(editor.Refreshes, int(c.keys.size()) / (*c.keys.begin() == 'l' ? 2 : 1))
            << "each change asks for a redraw";
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr);
    }
}

// Each threshold becomes 1, on at every scale, or 801, above the largest scale used here,
// according to its state at the current scale. From the defaults at 100, pad contours (150) and
// line contours (200) are off and get 801; the other four are on and get 1.
TEST_F(GraphicsMenuTest, SetAllScalesMakesEachChoiceHoldAtEveryScale) {
    struct Case {
        int32_t scale;
        std::initializer_list<TKeyCode> keys;
        std::vector<int32_t> thresholds;
    };
    const Case cases[] = {
        {100, {'s'}, {801, 1, 1, 801, 1, 1}},
        {100, {'p', 'h', 's'}, {1, 801, 1, 801, 1, 1}},
        {10, {'l', 'a', 's'}, {801, 801, 801, 801, 801, 801}},
        {800, {'s'}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        DisplaySettings = DefaultDisplaySettings;
        editor.ChangeView(c.scale, 0, 0);
        Push({'i'});
        Push(c.keys);
        // No Esc is passed, because 's' itself ends both menus.
        RunGraphics({});
        EXPECT_EQ(Thresholds(), c.thresholds);
        EXPECT_EQ(GrphMenu.SetAllScalesFlag, 0);
        EXPECT_EQ(MenuSyst.OpenMenuChain, nullptr) << "Set All Scales closes the menus";
    }
    // Afterwards the choices stand for the current scale only again.
    editor.ChangeView(100, 0, 0);
    // The last case left the pad threshold at 1, so pads are contours at 100 and 'p' switches them
    // off. The result is 101 for this scale, where a flag still set would have given 801.
    RunGraphics({'i', 'p', EscKey, EscKey});
    EXPECT_EQ(DisplaySettings.PadContoursScale, 101);
}

// The fields are listed in the order of the menu's rows, since the keys below walk down the rows
// without naming them.
TEST_F(GraphicsMenuTest, ThresholdsAreNumbersInTheirRangesAndGridStepADimension) {
    struct Field {
        int32_t TDisplaySettings::*field;
        int32_t min, max;
    };
    const Field fields[] = {
        {&TDisplaySettings::PadContoursScale, 1, 801},
        {&TDisplaySettings::PadHolesScale, 1, 801},
        {&TDisplaySettings::ThickLinesScale, 1, 801},
        {&TDisplaySettings::LineContoursScale, 1, 801},
        {&TDisplaySettings::PinNumbersScale, 1, 801},
        {&TDisplaySettings::GridDotsScale, 1, 801},
        {&TDisplaySettings::MinGridStep, 0, 400},
        {&TDisplaySettings::DrawnTextPx, 1, 801},
        {&TDisplaySettings::FineFontPx, 1, 801},
        {&TDisplaySettings::PadIntensityPct, 20, 500},
        {&TDisplaySettings::LineIntensityPct, 20, 500},
        {&TDisplaySettings::HighlightPct, 110, 500},
    };
    // The minimum round starts from the values the maximum round left, so each field has to travel
    // its whole range.
    for (const bool toMax : {true, false}) {
        SCOPED_TRACE(toMax ? "maximum" : "minimum");
        editor.Refreshes = 0;
        Push({'t'});
        // Runs one step past the table: the 12 numbers are followed by the FillXored row, which
        // the same keys set to 1 or 0. That makes 13 changes and 13 redraws.
        for (std::size_t i = 0; i <= std::size(fields); ++i)
            Push({TKeyCode(toMax ? 0x222 : 0x221), DArrKey});
        RunGraphics({EscKey, EscKey});
        for (const Field& f : fields)
            EXPECT_EQ(DisplaySettings.*f.field, toMax ? f.max : f.min);
        EXPECT_EQ(DisplaySettings.FillXored, toMax ? 1 : 0);
        EXPECT_EQ(editor.Refreshes, int(std::size(fields)) + 1);
    }

    TSubMenu graphics("Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr);
    auto* thresholds = static_cast<TSubMenu*>(Chain(graphics.FirstItem)[giThresholds]);
    // Row 6 is MinGridStep, as in the table above.
    TMenuEntry& gridStep = *Chain(thresholds->FirstItem)[6];
    DisplaySettings.MinGridStep = 10;
    // As a dimension, the stored 10 is shown as 10 * 0.0254 = 0.254; with DimensionsShown at 0 the
    // same value appears unconverted.
    EXPECT_EQ(gridStep.ValueText(), " 0.254 ");
    History.DimensionsShown = 0;
    EXPECT_EQ(gridStep.ValueText(), " 10 ");
}

TEST_F(GraphicsMenuTest, LayerColorsFollowTheEditorAndTheCopperRangeEachTimeTheyOpen) {
    TSubMenu graphics("Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr);
    auto* colors = static_cast<TSubMenu*>(Chain(graphics.FirstItem)[giLayerColors]);
    // Reads the entries afresh at each call, so the captions can be compared after the menu has
    // been opened.
    const auto captions = [&] {
        std::vector<std::string> out;
        for (TMenuEntry* e : Chain(colors->FirstItem))
            out.emplace_back(e->CaptionText);
        return out;
    };
    // The full set of entries exists before the first opening; opening the submenu then changes
    // their captions.
    ASSERT_EQ(captions().size(), std::size_t(2 * LayerCount));
    EXPECT_EQ(colors->Columns, 2);

    editor.LayerA = 3;
    FirstConductiveLayer = 0;
    LastConductiveLayer = 20;
    Push({'l', EscKey, EscKey});
    // The captions follow the editor's layers and the copper range only once the submenu opens, so
    // the menu has to run before they are read.
    graphics.Execute();
    // Layer n's colour is item 2n, its visibility item 2n + 1.
    std::vector<std::string> shown = captions();
    EXPECT_EQ(shown[6], "Layer  >3 >A");
    EXPECT_EQ(shown[28], "Layer 14 >B");
    EXPECT_EQ(shown[40], "Layer 20|");
    // Layer 20 ends the copper range set above, and its bar stands in both columns, at items 40
    // and 41.
    for (int layer = 0; layer < LayerCount; ++layer)
        EXPECT_EQ(shown[std::size_t(2 * layer + 1)], layer == 20 ? "|" : "") << layer;

    // A visibility toggled and a colour chosen are each drawn at once.
    editor.Refreshes = 0;
    dialogs.ColorAnswers = {0x123456};
    // '5' chooses the colour of layer 5 and DialogKey makes the dialog appear; the right arrow
    // then moves to the visibility beside it, and Enter switches that off.
    Push({'l', '5', DialogKey, RArrKey, EnterKey, EscKey, EscKey});
    graphics.Execute();
    EXPECT_EQ(ScreenColors.Layers[5].Color, 0x123456u);
    EXPECT_EQ(ScreenColors.Layers[5].Visible, 0);
    EXPECT_EQ(editor.Refreshes, 2);
    EXPECT_EQ(dialogs.ColorShown, 1);
}

TEST_F(GraphicsMenuTest, OtherColorsPairEachColourWithItsVisibilityAndEndWithTheBackground) {
    editor.Refreshes = 0;
    // The answers are used in the order the dialogs open: the cursor colour first, then the
    // background.
    dialogs.ColorAnswers = {0x0000FF, 0x202020};
    // Home goes to the first row, the holes, and the right arrow to its visibility. Two colours
    // and one visibility make the three redraws expected below.
    Push({'o', 'c', DialogKey, 'b', DialogKey, HomeKey, RArrKey, EnterKey, EscKey, EscKey});
    RunGraphics({});
    EXPECT_EQ(ScreenColors.CursorColor.Color, 0x0000FFu);
    EXPECT_EQ(BackgroundColor, 0x202020u);
    EXPECT_EQ(ScreenColors.HolesColor.Visible, 0);
    EXPECT_EQ(editor.Refreshes, 3);

    TSubMenu graphics("Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(), nullptr);
    auto* others = static_cast<TSubMenu*>(Chain(graphics.FirstItem)[giOtherColors]);
    const std::vector<TMenuEntry*> items = Chain(others->FirstItem);
    EXPECT_EQ(others->Columns, 2);
    // Seven pairs of colour and visibility, then the background, which has no visibility: 2 * 7 +
    // 1 = 15.
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[12]->CaptionText, ">Small Cross");
    EXPECT_EQ(items[13]->Color(), NoSwatch) << "a visibility has no swatch";
    EXPECT_EQ(items[14]->CaptionText, ">Background");
    EXPECT_EQ(items[14]->Color(), int64_t(BackgroundColor));
}

TEST_F(GraphicsMenuTest, SetDefaultsRestoresBothTablesOnABlackGround) {
    for (const uint8_t immediately : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(immediately ? "redrawn at once" : "redrawn by the loop");
        RedrawImmediately = immediately;
        DisplaySettings.PadContoursScale = 7;
        DisplaySettings.FillXored = 1;
        ScreenColors.Layers[3].Color = 0x111111;
        ScreenColors.CursorColor.Visible = 0;
        BackgroundColor = 0xFFFFFF;
        editor.Refreshes = 0;
        editor.RedrawPending = false;
        RunGraphics({'s', EscKey});
        // Comparing whole structs covers fields that the test did not change, and would cover one
        // added later.
        EXPECT_EQ(std::memcmp(&DisplaySettings, &DefaultDisplaySettings, sizeof DisplaySettings),
                  0);
        EXPECT_EQ(std::memcmp(&ScreenColors, &DefaultScreenColors, sizeof ScreenColors), 0);
        // The background is a variable outside ScreenColors, so the comparison above does not
        // reach it.
        EXPECT_EQ(BackgroundColor, 0u);
        EXPECT_EQ(editor.Refreshes, immediately ? 1 : 0);
        EXPECT_EQ(editor.RedrawPending, !immediately);
        // Without an immediate redraw the menus close, so Esc is left over.
        EXPECT_EQ(form.Macros().KeyPressed(false), !immediately);
        // Takes the leftover Esc out, so that no key stays queued after this pass.
        if (!immediately) form.Macros().ReadKey();
    }
}

TEST_F(GraphicsMenuTest, TheViewMenusHaveNoDoubleHotLetters) {
    // While this guard lives a failed assertion throws, which is how EXPECT_NO_THROW can notice a
    // double hot letter.
    ThrowingAssertions guard;
    // The last argument of each submenu is its next sibling, so Layers, Graphics and Zoom are
    // nested in the code but stand side by side under the root.
    TSubMenu root(
        "Main Menu", 0, NoMenuAction,
        new TSubMenu(">Layers", LayersMenuHelp, NoMenuAction, CreateLayersMenu(),
                     new TSubMenu(">Graphics", GraphicsMenuHelp, NoMenuAction, CreateGraphicsMenu(),
                                  new TSubMenu(">Zoom", ZoomMenuHelp, ZoomMenuAction,
                                               CreateZoomMenu(), nullptr))),
        nullptr);
    EXPECT_NO_THROW(CheckMenuTree(root));
    // The same holds when the pair shares a layer, whose name then carries both letters.
    editor.LayerB = editor.LayerA;
    // The layer names are composed when Layer Colors opens, so this case needs a real run;
    // checking the tree alone would not open it.
    EXPECT_NO_THROW(Run(CreateGraphicsMenu(), {'l', EscKey, EscKey}, GraphicsMenuHelp));
}

} // namespace
} // namespace pcb::test
