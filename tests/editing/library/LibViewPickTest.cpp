// The package preview beside the catalogue's pick lists.
#include "editing/library/LibViewPick.h"

#include "board/base/ModuleReset.h"
#include "editing/files/PCBFiles.h"

#include "tests/support/TestFiles.h"
#include "tests/support/editing/EditOpsFixture.h"
#include "tests/support/shell/TestToolWindow.h"

#include <gtest/gtest.h>

namespace pcb::test {
namespace {

// Forwards to the preview and records what the window shows after each highlight.
class TWatchedPreview : public TPackagePreview {
public:
    TWatchedPreview(TComponentPreview& inner, TComponentView& view) : inner_(inner), view_(view) {}
    void ListOpened() override { inner_.ListOpened(); }
    void Show(TSubMenu& list, const TCatalogEntry& entry) override {
        // The call is forwarded first, so the window has already reacted when its visibility is
        // read. A dash records a highlight for which the preview stayed hidden.
        inner_.Show(list, entry);
        Shown.push_back(view_.Visible() ? entry.Name : "-");
    }
    void Hide() override { inner_.Hide(); }
    std::vector<std::string> Shown;

private:
    TComponentPreview& inner_;
    TComponentView& view_;
};

class LibViewPickTest : public EditOpsTest {
protected:
    // Builds a library of three one-pin packages, loads it and fills the catalogue, so that the
    // tests start with A, B and C in rows 0 to 2.
    LibViewPickTest() {
        LibraryList.SetBoard(&board);
        std::string text = "Dimensions (0)\r\nComponents (\r\n";
        for (const char* name : {"A", "B", "C"})
            text += std::string("  ((\"") + name +
                    "\" 1000 1000) (\"\") (\"\") Pins ((1 1000 1000 " + std::to_string(PinPad) +
                    ")))\r\n";
        WriteFile(dir / "abc.PCB", text + ")\r\n");
        LibraryList.Add(dir / "abc.PCB");
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor cannot
        // do that.
        EXPECT_TRUE(LibraryList.Refresh(1));
        catalog.AddLibrary(1);
        catalog.Sort();
    }
    ~LibViewPickTest() override { ResetAllModules(); }
    void Press(int key) {
        app.Idle(200);
        app.Press(window(), key);
    }
    void Pick() {
        // The results are dropped, since these tests look only at what the preview showed while
        // the list was open.
        bool ok = false;
        int32_t i = 0;
        Select(catalog, "Select Package:", PickPackageHelp, ok, i);
    }

    TempDir dir;
    TCatalog catalog;
    // The order of these members matters: the view takes the kit, the preview takes the view and
    // the watcher holds references to both, so each must be constructed before the next and
    // destroyed after it.
    TTestToolWindowKit kit{app};
    TComponentView view{kit};
    TComponentPreview preview{view};
    TWatchedPreview watched{preview, view};
};

TEST_F(LibViewPickTest, TheHighlightIsShownBesideTheListAndTheMainWindowKeepsTheKeys) {
    // The preview registered itself when it was constructed; the watcher takes its place and
    // passes the calls on to it.
    LibPick.Preview = &watched;
    Press(vkDown);
    Press(vkReturn);
    Pick();
    EXPECT_EQ(watched.Shown, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(view.LibIndex, 1);
    EXPECT_EQ(view.ElemNo, catalog.Items[1].ElemNo);
    EXPECT_EQ(static_cast<pcb::TTestWindow&>(*view.Form).Caption, "B - [" + dir / "abc.PCB" + "]");
    EXPECT_FALSE(view.Visible()) << "hidden after the list";
    EXPECT_TRUE(window().IsForeground());
}

TEST_F(LibViewPickTest, ClosedDuringAListItStaysHiddenUntilTheNextList) {
    LibPick.Preview = &watched;
    Press(vkDown);
    // Queued between the two Down keys, so the window is closed after B was shown and before C is
    // highlighted. C is then recorded as a dash.
    app.CloseRequest(*view.Form);
    Press(vkDown);
    Press(vkReturn);
    Pick();
    EXPECT_TRUE(view.ClosedByUser);
    EXPECT_EQ(watched.Shown, (std::vector<std::string>{"A", "B", "-"}));
    watched.Shown.clear();
    Press(vkReturn);
    Pick();
    EXPECT_EQ(watched.Shown, (std::vector<std::string>{"A"}));
    // Opening the next list clears the mark, so a close by the user lasts for one list only.
    EXPECT_FALSE(view.ClosedByUser);
}

TEST_F(LibViewPickTest, ThePreviewIsTheCataloguesWhileItLivesAndReadsShowFullPath) {
    EXPECT_EQ(LibPick.Preview, &preview);
    EXPECT_EQ(LibView.ShowFullPath, &PCBFiles.Settings.ShowFullPath);
    {
        TComponentPreview other(view);
        EXPECT_EQ(LibPick.Preview, &other);
    }
    // Constructing a preview registers it and destroying it sets both pointers to null. The
    // earlier preview does not return to its place, although it still lives.
    EXPECT_EQ(LibPick.Preview, nullptr);
    EXPECT_EQ(LibView.ShowFullPath, nullptr);
}

} // namespace
} // namespace pcb::test
