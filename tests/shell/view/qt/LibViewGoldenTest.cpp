// Pictures of the package preview with its status bar, painted offscreen: packages of the
// example library in mil and, read from a metric copy, in 0.025 mm (PCB_UPDATE_GOLDEN=1
// rewrites them).
#include "board/base/ModuleReset.h"
#include "board/boardfiles/LibCore.h"
#include "board/store/Dimens.h"
#include "platform/qt/QtToolWindow.h"
#include "platform/qt/QtWindow.h"
#include "shell/view/LibView.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestFiles.h"

#include <QImage>
#include <QWidget>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pcb::test {
namespace {

const std::string ExampleLibrary =
    std::string(PCB_TEST_DATA_DIR) + "/../../../../examples/lib/Packages.PCB";

class LibViewGolden : public ::testing::Test {
protected:
    LibViewGolden() {
        LibView.ComponentView = &view;
        ScrGraphState.ComponentView = &view;
    }
    ~LibViewGolden() override { ResetAllModules(); }

    // Entry A holds the library of that text; the handle of its package Name.
    int32_t Package(const std::string& path, const std::string& name) {
        LibraryList.Add(path);
        const int32_t a = LibraryList.Count();
        EXPECT_TRUE(LibraryList.Refresh(a)) << path;
        TCatalog c;
        c.AddLibrary(a);
        int32_t i = 0;
        EXPECT_TRUE(c.Find(name, i)) << name;
        return c.Items[std::size_t(i)].ElemNo;
    }
    QImage Picture() {
        QWidget* w = static_cast<TQtWindow&>(*view.Form).Widget();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TQtApplication& qt = QtApp(); // before the members that need Qt
    TQtToolWindowKit kit;
    TComponentView view{kit};
    TempDir dir;
};

TEST_F(LibViewGolden, DipAndSoicOfTheExampleLibraryInMilAndMetric) {
    std::ifstream in(ExampleLibrary, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t unit = text.find("Dimensions (0)");
    ASSERT_NE(unit, std::string::npos);
    text.replace(unit, 14, "Dimensions (1)");
    WriteFile(dir / "Metric.PCB", text);
    view.Show();
    const std::string metric = dir / "Metric.PCB";
    const struct {
        const std::string& path;
        int32_t entry;
        const char *name, *golden;
    } cases[] = {
        {ExampleLibrary, 1, "DIP8", "libview-DIP8-mil"},
        {ExampleLibrary, 1, "SOIC8", "libview-SOIC8-mil"},
        {metric, 2, "DIP8", "libview-DIP8-metric"},
        {metric, 2, "SOIC8", "libview-SOIC8-metric"},
    };
    for (const auto& c : cases) {
        view.ShowPackage(c.entry, Package(c.path, c.name));
        ExpectGoldenImage(Picture(), c.golden);
    }
}

} // namespace
} // namespace pcb::test
