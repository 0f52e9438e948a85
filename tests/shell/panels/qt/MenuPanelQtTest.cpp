#include "platform/ScrollBar.h"
#include "platform/qt/QtWindow.h"
#include "tests/support/QtApp.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <vector>

namespace pcb {
namespace {

// What a menu panel asks of the desktop: a scroll bar that reports only the user's moves,
// and a tooltip with the item's prompt.
TEST(MenuPanelQt, ScrollBarAndHint) {
    test::QtApp();
    TQtWindow window;
    window.SetBounds({0, 0, 400, 300});
    std::unique_ptr<TSurface> panel = window.CreateChild({5, 53, 105, 253});
    std::unique_ptr<TScrollBar> bar = panel->CreateScrollBar();
    std::vector<int> scrolled;
    bar->OnScroll = [&](int position) { scrolled.push_back(position); };
    bar->SetLargeChange(5);
    bar->SetParams(39, 30, 4);
    bar->SetBounds({78, 5, 78 + bar->BarWidth(), 193});
    bar->Show();
    EXPECT_GT(bar->BarWidth(), 0);
    auto* widget = static_cast<TQtSurface&>(*panel).Widget();
    auto* qbar = widget->findChild<QScrollBar*>();
    ASSERT_NE(qbar, nullptr);
    EXPECT_EQ(qbar->maximum(), 10);
    EXPECT_EQ(qbar->value(), 4);
    EXPECT_EQ(qbar->pageStep(), 30);
    EXPECT_EQ(qbar->geometry(), QRect(78, 5, bar->BarWidth(), 188));
    EXPECT_TRUE(qbar->isVisibleTo(widget));
    EXPECT_TRUE(scrolled.empty()); // set by the program, not moved by the user
    qbar->setValue(7);
    EXPECT_EQ(scrolled, std::vector<int>{7});
    EXPECT_EQ(bar->Position(), 7);
    bar->Hide();
    EXPECT_FALSE(qbar->isVisibleTo(widget));

    panel->SetHint("Open \xBB");
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8("Open \u00BB"));
    EXPECT_EQ(panel->Hint(), "Open \xBB");
    panel->CancelHint();
    bar.reset();
    EXPECT_EQ(widget->findChild<QScrollBar*>(), nullptr);
}

} // namespace
} // namespace pcb
