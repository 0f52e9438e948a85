// The program body's start screen on the test desktop's clock, and the Information
// window's lines for fixture stores of the board and of the package editor.
#include "app/Information.h"
#include "app/StartScreen.h"
#include "board/base/ModuleReset.h"
#include "editing/files/PCBFiles.h"
#include "platform/VirtualKeys.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/board/CompTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcb::test {
namespace {

std::string R(int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width - text.size(), ' ') + text;
}

class StartScreenTest : public ::testing::Test {
protected:
    ~StartScreenTest() override { ResetAllModules(); }

    TTestApplication app;
    TAboutBox box{app, nullptr};
    TTestDialogForm& form = *app.DialogForms.back();
};

TEST_F(StartScreenTest, WithoutAnArgumentTheBoxClosesByItselfAfterTenSeconds) {
    ShowStartScreen(box, app, false);
    EXPECT_EQ(form.ShownAt, (std::vector<int64_t>{0}));
    EXPECT_EQ(form.ClosedAt, (std::vector<int64_t>{AboutTimerMs}));
    EXPECT_FALSE(form.SystemMenu());
    EXPECT_FALSE(PCBFiles.Quitting);
    // Once: a box shown later has no timer.
    EXPECT_FALSE(box.Timer->IsActive());
}

TEST_F(StartScreenTest, EnterOrEscClosesItAtOnceAndAnArgumentShowsNone) {
    for (int key : {vkReturn, vkEscape}) {
        app.Then([this, key] { form.Press(key); });
        ShowStartScreen(box, app, false);
    }
    EXPECT_EQ(form.ClosedAt, (std::vector<int64_t>{10, 20}));
    ShowStartScreen(box, app, true);
    EXPECT_EQ(form.ShownAt.size(), 2u);
    EXPECT_FALSE(PCBFiles.Quitting);
}

TEST_F(StartScreenTest, ATerminationRequestClosesItAndEndsTheRun) {
    int mainWindowCloses = 0;
    app.OnTerminate = [&mainWindowCloses] { ++mainWindowCloses; };
    app.Then([this] { app.OnTerminate(); });
    ShowStartScreen(box, app, false);
    EXPECT_EQ(form.ClosedAt, (std::vector<int64_t>{10}));
    EXPECT_TRUE(PCBFiles.Quitting);
    // The main window's own handler is back.
    app.OnTerminate();
    EXPECT_EQ(mainWindowCloses, 1);
}

TEST(AboutBox, HoldsItsTextsIconAndButtonsAsDesigned) {
    TTestApplication app;
    TAboutBox box(app, nullptr);
    TTestDialogForm& form = *app.DialogForms.back();
    EXPECT_EQ(form.Caption(), "About Tavrino");
    EXPECT_EQ(form.ClientWidth(), 531);
    EXPECT_EQ(form.ClientHeight(), 395);
    EXPECT_EQ(form.Color(), 0x00D7FFu);
    EXPECT_EQ(box.ProductName->Text(), "Tavrino 4.40 - PCB Design System");
    EXPECT_TRUE(box.ProductName->Font().Bold);
    EXPECT_EQ(box.Version->Text(), "Program LAYOUT, Version 4.40");
    EXPECT_EQ(box.Comments->Text(), "Release P99 C");
    EXPECT_EQ(box.Icon->Bounds().Width(), 180);
    EXPECT_EQ(box.Icon->Bounds().Height(), 180);
    EXPECT_GT(box.Icon->Picture().Width, 0);
    EXPECT_EQ(box.Icon->Picture().Pixels.size(),
              std::size_t(box.Icon->Picture().Width * box.Icon->Picture().Height));
    EXPECT_TRUE(box.OKButton->Default());
    EXPECT_TRUE(box.OKButton->Cancel());
    EXPECT_EQ(box.OKButton->Caption(), "OK");
    EXPECT_FALSE(box.WWWButton->Default() || box.WWWButton->Cancel());
    EXPECT_TRUE(box.Timer->IsActive());
}

// The web button keeps the box open; a failure is said in a message over it.
TEST(AboutBox, TheWebButtonOpensTheProductPageOrSaysWhyNot) {
    TTestApplication app;
    TRecordingDesktop desktop;
    TAboutBox box(app, &desktop);
    TTestDialogForm& form = *app.DialogForms.back();
    app.Then([&] { form.Click(*box.WWWButton); });
    app.Then([&] { desktop.Refuse = true; });
    app.Then([&] { form.Click(*box.WWWButton); });
    app.Then([&] { form.Press(vkEscape); });
    EXPECT_EQ(form.ShowModal(), TModalResult::Ok);
    EXPECT_EQ(desktop.Opened, (std::vector<std::string>(2, ProductWebAddress)));
    EXPECT_EQ(form.Messages, (std::vector<std::string>{WebPageFailureText()}));
}

// A board of every kind of element: a component with two pins, free pads, orthogonal,
// diagonal and free-angle lines, arcs, texts and a box; some marked, one marked and hidden.
TEST(Information, CountsTheBoardsElementsByKindMarkedAndInTotal) {
    TCompList store(100, 10);
    const int32_t comp = AddComp(store, "R1", 1000, 1000, {{1, 1000, 900}, {2, 1200, 900}});
    ASSERT_GT(comp, 0);
    const int32_t pad = store.AddPad(2000, 2000, 4);
    store.AddPad(2100, 2000, 4);
    store.AddLine(0, 0, 500, 0, 1, 9);
    store.AddLine(0, 0, 0, 500, 1, 9);
    const int32_t diagonal = store.AddLine(0, 0, 300, 300, 1, 9);
    store.AddLine(0, 0, 300, 100, 1, 9);
    const int32_t arc = store.AddArc(3000, 3000, 100, 0, 1, 9);
    store.AddArc(3000, 3000, 100, 1, 1, 9);
    store.AddText(4000, 4000, 60, 0, 1, 9, "free");
    const int32_t hidden = store.AddText(4000, 4200, 60, 0, 1, 9, "gone");
    store.Insert(Boxed(etBox, 10, 10, 50, 50).elem());
    for (int32_t h : {pad, diagonal, arc})
        ChangeFlags(*store.Elem(h), FlagOperand(efMarked));
    ChangeFlags(*store.Elem(hidden), FlagOperand(efMarked | efHidden));
    store.Sort();
    store.SetFixed(store.PositionOf(comp));
    ASSERT_EQ(store.Count(), 18);

    std::vector<std::string> lines;
    InformationLines(store, nullptr, 123456, lines);
    const std::vector<std::string> expected = {
        "Free Elements: " + R(82, 16),
        "Used Memory: " + R(123456, 16) + " B|",
        "Element Counts   Marked   Total",
        "Components:      " + R(0, 6) + R(1, 8),
        "Fixed Components:" + R(1, 14),
        "Pins Total:" + R(2, 20),
        "Pads + Vias:     " + R(1, 6) + R(4, 8),
        "Orthogonal Lines:" + R(0, 6) + R(3, 8),
        "Diagonal Lines:  " + R(1, 6) + R(1, 8),
        "Other Lines:     " + R(0, 6) + R(1, 8),
        "Lines Total:     " + R(1, 6) + R(5, 8),
        "Arcs:            " + R(1, 6) + R(2, 8),
        "Text:            |" + R(0, 6) + R(5, 8),
        "Elements Total:  " + R(3, 6) + R(17, 8),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(CountFixedComponents(store), 1);
    store.ClearFixed(store.PositionOf(comp));
    EXPECT_EQ(CountFixedComponents(store), 0);
}

TEST(Information, InThePackageEditorShowsItsPartsOrUndefined) {
    TCompList store(3002, 10);
    TCompBuffer builder;
    InitCompRecord(builder.elem());
    builder.elem().SetHandleAt(NameSlot, store.AddText(100, 100, 60, 0, 1, 9, "R1"));
    SetBuilderPin(builder.elem(), 1, store.AddPad(100, 0, 4));
    const int32_t package = store.InsertComp(builder.elem());
    ASSERT_GT(package, 0);
    std::vector<std::string> lines;
    InformationLines(store, store.Elem(package), 0, lines);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 2, lines.begin() + 6),
        (std::vector<std::string>{"Name:     R1", "Value:    (undefined)", "Package:  |(undefined)",
                                  "Element Counts   Marked   Total"}));
    EXPECT_EQ(lines.back(), "Elements Total:  " + R(0, 6) + R(3, 8));
}

} // namespace
} // namespace pcb::test
