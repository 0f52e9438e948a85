// Which pumps of the key queue are waits for a key: those that block on an empty ring.
// The main window acts on a close only there.
#include "shell/keys/Keyboard.h"

#include "tests/support/TestPlatform.h"

#include <gtest/gtest.h>

namespace pcb {
namespace {

TEST(KeyWait, OnlyABlockingReadOnAnEmptyRingIsAWaitForAKey) {
    TTestApplication app;
    auto window = app.CreateWindow();
    TKeyboard keys(app, *window);
    int waits = 0;
    std::vector<bool> waitingWhenPumped;
    keys.OnKeyWait = [&] {
        ++waits;
        return false;
    };
    app.Then([&] { waitingWhenPumped.push_back(keys.WaitingForKey()); });
    app.Then([&] { waitingWhenPumped.push_back(keys.WaitingForKey()); });

    // Looking at the keys during an operation: no wait.
    keys.PushKey('a');
    EXPECT_TRUE(keys.KeyPressed(true));
    EXPECT_EQ(keys.ReadKey(), 'a');
    EXPECT_FALSE(keys.EscPressed());
    EXPECT_EQ(waits, 0);
    // A loop waiting on the empty ring: each blocking pump is a wait, the first of them
    // one that tells at once that no key came.
    EXPECT_FALSE(keys.KeyPressed(true));
    EXPECT_FALSE(keys.KeyPressed(true));
    EXPECT_FALSE(keys.KeyPressed(true));
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(waitingWhenPumped, (std::vector<bool>{true, true}));
    EXPECT_FALSE(keys.WaitingForKey());
}

TEST(KeyWait, TheWaitAfterATellingOneSleepsUnlessTheKeysWereFlushed) {
    TTestApplication app;
    auto window = app.CreateWindow();
    TKeyboard keys(app, *window);
    // Nothing is scripted: a wait that sleeps would never end.
    EXPECT_FALSE(keys.KeyPressed(true));
    EXPECT_THROW(keys.KeyPressed(true), TScriptExhausted);
    EXPECT_FALSE(keys.WaitingForKey());
    // Emptied (as an error panel opens), the ring's next wait tells at once again.
    keys.FlushKeys();
    EXPECT_FALSE(keys.KeyPressed(true));
    EXPECT_EQ(app.Wakes, 0);
}

} // namespace
} // namespace pcb
