/*
 * Checks the test platform that other tests rely on, by driving TTestApplication directly.
 * Windows, timers and close requests leave work behind, and Pump carries it out: Pump(false)
 * handles what is pending, while Pump(true) may wait and move the clock. The results are read back
 * from recorded lists and from Now().
 */
#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(TestDesktop, PaintsInvalidSurfacesWhenPumped) {
    TTestApplication app;
    auto window = app.CreateWindow();
    auto child = window->CreateChild({10, 10, 60, 40});
    ASSERT_EQ(app.Surfaces.size(), 2u);
    std::vector<TScreenRect> clips;
    child->OnPaint = [&](TSurface&, const TScreenRect& clip) { clips.push_back(clip); };
    child->Invalidate({0, 0, 5, 5});
    child->Invalidate({20, 10, 30, 20});
    app.Pump(false);
    EXPECT_TRUE(clips.empty()); // hidden
    child->Show();
    app.Pump(false);
    app.Pump(false);
    // Both areas invalidated while hidden wait for Show and come out as one bounding rectangle,
    // with 0,0 from the first and 30,20 from the second. The second pump paints nothing more.
    EXPECT_EQ(clips, (std::vector<TScreenRect>{{0, 0, 30, 20}}));
    EXPECT_EQ(static_cast<TTestSurface&>(*child).Paints(), 1);
    EXPECT_EQ(static_cast<TTestSurface&>(*child).Parent(), window.get());
    EXPECT_EQ(child->ScreenToClient(child->ClientToScreen({3, 4})), (TScreenPoint{3, 4}));
    child.reset();
    EXPECT_EQ(app.Surfaces.size(), 1u);
}

TEST(TestDesktop, RecordsCloseAnswersAndClipboard) {
    TTestApplication app;
    auto window = app.CreateWindow();
    window->Show();
    bool allow = false;
    window->OnCloseQuery = [&] { return allow; };
    app.CloseRequest(*window);
    app.Pump(true);
    EXPECT_TRUE(window->IsVisible());
    allow = true;
    app.CloseRequest(*window);
    app.Pump(true);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(app.CloseAnswers, (std::vector<bool>{false, true}));

    std::string text;
    EXPECT_FALSE(app.ClipboardText(text));
    EXPECT_TRUE(app.SetClipboardText("abc"));
    EXPECT_TRUE(app.ClipboardText(text));
    EXPECT_EQ(text, "abc");
    app.ClipboardFails = true;
    EXPECT_FALSE(app.ClipboardText(text));
}

TEST(TestDesktop, BlockingWaitBeyondTheScriptThrows) {
    TTestApplication app;
    EXPECT_THROW(app.Pump(true), TScriptExhausted);
    auto tick = app.CreateTimer();
    tick->Start(100);
    app.Pump(true);
    EXPECT_EQ(app.Now(), 100);
    // The running timer satisfies each wait, so only the clock reaching IdleLimitMs ends this
    // loop.
    EXPECT_THROW(for (;;) app.Pump(true), TScriptExhausted);
    EXPECT_EQ(app.Now(), TTestApplication::IdleLimitMs);
}

} // namespace
} // namespace pcb
