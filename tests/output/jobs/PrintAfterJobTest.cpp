// A printed page names no file of an artwork or drill job that ran before it: the target
// file names of the text macros belong to the job that writes that target.
#include "output/print/PrntMenu.h"

#include "tests/output/jobs/JobTestSupport.h"
#include "tests/support/output/TestPrinter.h"

namespace pcb::test {
namespace {

class PrintAfterJobTest : public JobTest {
protected:
    PrintAfterJobTest() {
        DefineJobFixture(store);
        store.AddText(200, 800, 40, 0, 1, 9, "@OUT_FILE_NAME");
        store.AddText(200, 900, 40, 0, 1, 14, " @OUT_FILE_NAME_EXT ");
        CalcMaxPadExtent();
        // A sheet of 200 x 280 mm at 300 dpi, all of it printable.
        dialogs.Printer.PageSize = {200, 280, 300, 300, 2362, 3307};
    }

    // The calls that drew each page of one print.
    std::vector<std::vector<std::string>> Print() {
        PrntMenu.CreatePrintDialog = dialogs.Factory();
        PrntMenu.CtrlBreakPressed = [] { return false; };
        dialogs.Printer.Pages.clear();
        PrintBoard();
        std::vector<std::vector<std::string>> pages;
        for (std::size_t p = 0; p < dialogs.Printer.Pages.size(); ++p)
            pages.push_back(dialogs.Printer.Recorded(p).Calls);
        return pages;
    }

    TScriptedPrintDialogs dialogs;
};

TEST_F(PrintAfterJobTest, APrintIsTheSameWhateverJobRanBeforeIt) {
    const auto fresh = Print();
    ASSERT_EQ(fresh.size(), 2u);
    ASSERT_TRUE(errors.shown.empty()) << ErrorTexts().front();

    Load(ArtworkEquipment, "RecVector");
    ArtworkEquipment.LayerExtensions[9] = ArtworkEquipment.LayerExtensions[14] = ".Rec";
    ArtworkGo();
    ASSERT_TRUE(std::filesystem::exists(dir / "board.Rec"));
    EXPECT_EQ(Print(), fresh);

    Load(DrillEquipment, "RecWriter");
    DrillGo();
    ASSERT_TRUE(std::filesystem::exists(dir / "board.Drl"));
    EXPECT_EQ(Print(), fresh);
    EXPECT_TRUE(errors.shown.empty()) << ErrorTexts().front();
}

} // namespace
} // namespace pcb::test
