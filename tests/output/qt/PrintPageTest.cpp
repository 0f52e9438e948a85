#include "output/print/PrintPCB.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtPrinter.h"

#include "tests/support/GoldenImage.h"
#include "tests/support/QtApp.h"
#include "tests/support/output/PrintTestSupport.h"
#include "tests/support/output/PrivateCups.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include <cstdlib>
#include <filesystem>

namespace pcb::test {
namespace {

// Pads of every shape on layer 9 (side A), numbered from 1.
enum : uint8_t { ptRound = 1, ptOval, ptRect, ptAnnulus, ptThermal, ptSameAs };

class PrintPageTest : public PrintTest {
protected:
    PrintPageTest() {
        MetricGrid = 1;
        // 2 by 1.5 inches at 300 dpi: exact pixels, four printer pixels to the millimetre at
        // 1:1 on 40 board units per millimetre.
        dialogs.Printer.PageSize = {50, 38, 300, 300, 600, 450};
        dialogs.Printer.NewCanvas = [](const TPrinterPage& p) {
            return std::make_unique<TQtCanvas>(p.WidthPx, p.HeightPx, 0xFFFFFF);
        };
        TPrinterEquipment& e = PrinterEquipment;
        e.Dividend = 3;
        e.SideAOffsetX = e.SideAOffsetY = e.SideBOffsetX = e.SideBOffsetY = 1;
        LayerPrintSide[14] = psRejected;
        LayerPrintSide[10] = psSideA;
        PrintColor[9] = 0xFFFF00;  // cyan
        PrintColor[10] = 0x00FFFF; // yellow
        LineTypes[1][9] = LineTypes[1][10] = 8;
        LineTypes[2][9] = 3;
        BuildFixture();
    }

    void BuildFixture() {
        auto pad = [](uint8_t type, uint8_t shape, int32_t a, int32_t b, int32_t hole) {
            PadTypes[type].Layers[9] = {shape, a, b};
            PadTypes[type].Hole = hole;
        };
        pad(ptRound, psRound, 40, 40, 16);
        pad(ptOval, psRound, 60, 30, 12);
        pad(ptRect, psSquare, 50, 30, 12);
        pad(ptAnnulus, psAnnulus, 24, 10, 16);
        pad(ptThermal, psThermal, 24, 10, 16);
        pad(ptSameAs, psSameAs, 0, 0, 0);
        PadTypes[ptSameAs].Layers[0] = {psSquare, 20, 44};
        CalcPadLayerMasks();
        store.AddLine(0, 0, 320, 0, 1, 9);
        store.AddLine(0, 40, 100, 140, 1, 9);
        store.AddLine(200, 30, 200, 200, 1, 10); // yellow across cyan
        store.AddLine(150, 60, 300, 60, 1, 9);
        store.AddArc(60, 140, 50, 0, 1, 9);
        store.AddArc(310, 200, 1, 1, 2, 9);
        store.AddText(260, 170, 6, 0, 2, 9, " @LAYER ");
        const uint8_t types[] = {ptRound, ptOval, ptRect, ptAnnulus, ptThermal, ptSameAs};
        for (int i = 0; i < 6; ++i)
            store.AddPad(20 + 55 * i, 100 + (i % 2) * 0, types[i]);
    }

    QImage PrintedPage() {
        PrintBoard();
        EXPECT_TRUE(errors.shown.empty()) << (errors.shown.empty() ? "" : errors.shown[0].text);
        EXPECT_EQ(dialogs.Printer.Log.back(), "End");
        return static_cast<TQtCanvas&>(*dialogs.Printer.Pages.at(0)).Image();
    }
};

TEST_F(PrintPageTest, ActualHolesOnWhite) {
    ExpectGoldenImage(PrintedPage(), "actual-holes");
}

TEST_F(PrintPageTest, UnifiedHolesOfDiameterZero) {
    PrinterEquipment.PrintHoles = phUnified;
    PrinterEquipment.HoleDiameter = 0;
    ExpectGoldenImage(PrintedPage(), "unified-zero-holes");
}

TEST_F(PrintPageTest, CircledHolesOnBlack) {
    PrintColor.fill(0xFFFFFF);
    PrintBackground = 0;
    ExpectGoldenImage(PrintedPage(), "circled-on-black");
}

TEST_F(PrintPageTest, MaskedColoursMixAndOpaqueOnesCover) {
    // Where the yellow line crosses the cyan one.
    const QImage masked = PrintedPage();
    TPrinterEquipment& e = PrinterEquipment;
    int32_t x = 0, y = 0;
    e.TransformPoint(200, 60, x, y);
    EXPECT_EQ(FromQRgb(masked.pixel(x, WPrint.PageBottom - y)), 0x00FF00u);
    dialogs.Printer.Pages.clear();
    e.OpaqueColors = 1;
    const QImage opaque = PrintedPage();
    // Layer 9 comes after layer 10.
    EXPECT_EQ(FromQRgb(opaque.pixel(x, WPrint.PageBottom - y)), 0xFFFF00u);
}

// Pixels of two images that differ.
int Differing(const QImage& a, const QImage& b, int step) {
    int differing = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            differing += (a.pixel(step * x + step / 2, step * y + step / 2) & 0xFFFFFF) !=
                         (b.pixel(x, y) & 0xFFFFFF);
    return differing;
}

class PdfJobTest : public PrintPageTest {
protected:
    PdfJobTest() { QtApp(); } // the printers are Qt's
    // The job through Qt's print support into Name, in bands of Rows (0: as needed); to
    // the printer Queue instead when given.
    void PrintToPdf(const std::string& name, int32_t rows, const std::string& queue = "") {
        PrntMenu.CreatePrintDialog = [&, name, rows, queue](TWindow*) {
            struct TToFile : TPrintDialog {
                TQtPrinter printer;
                TWindow* Owner() const override { return nullptr; }
                bool Execute() override { return true; }
                void Cancel() override {}
                TPrinter& Printer() override { return printer; }
            };
            auto d = std::make_unique<TToFile>();
            QPrinter& p = d->printer.Device();
            if (queue.empty()) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(QString::fromStdString(dir / name));
            } else {
                p.setPrinterName(QString::fromStdString(queue));
                // A raw queue has no description that says it prints in colour.
                p.setColorMode(QPrinter::Color);
            }
            p.setResolution(300);
            p.setFullPage(true);
            p.setPageLayout(QPageLayout(QPageSize(QSizeF(2, 1.5), QPageSize::Inch),
                                        QPageLayout::Portrait, QMarginsF()));
            d->printer.MaxBandRows = rows;
            return d;
        };
        PrintBoard();
        ASSERT_TRUE(errors.shown.empty()) << errors.shown[0].text;
        if (!queue.empty()) return;
        // Four times the resolution: poppler smooths images it enlarges less.
        const std::string cmd =
            "pdftoppm -r 1200 -png " + (dir / name) + " " + (dir / name) + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    QImage Page(const std::string& name, int n) {
        return QImage(QString::fromStdString(dir / (name + "-" + std::to_string(n) + ".png")))
            .convertToFormat(QImage::Format_RGB32);
    }

    TempDir dir;
};

// pdftoppm gives back the pages as drawn: the raster goes in losslessly.
TEST_F(PdfJobTest, APdfFileHoldsThePagesAsDrawn) {
    if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "no pdftoppm";
    LayerPrintSide[14] = psSideB;
    const QImage sideA = PrintedPage();
    const QImage sideB = static_cast<TQtCanvas&>(*dialogs.Printer.Pages.at(1)).Image();
    PrintToPdf("board.pdf", 0);
    EXPECT_EQ(dir.Files(),
              (std::vector<std::string>{"board.pdf", "board.pdf-1.png", "board.pdf-2.png"}));
    ASSERT_EQ(Page("board.pdf", 1).size(), sideA.size() * 4);
    EXPECT_EQ(Differing(Page("board.pdf", 1), sideA, 4), 0);
    EXPECT_EQ(Differing(Page("board.pdf", 2), sideB, 4), 0);
}

// Pages drawn in bands: filled polygons that cross a band's edge may differ in an edge
// pixel, since Qt clips them before it fills them.
TEST_F(PdfJobTest, BandsGiveTheSamePage) {
    if (std::system("command -v pdftoppm >/dev/null") != 0) GTEST_SKIP() << "no pdftoppm";
    const QImage whole = PrintedPage();
    PrintToPdf("bands.pdf", 100);
    ASSERT_EQ(Page("bands.pdf", 1).size(), whole.size() * 4);
    EXPECT_LE(Differing(Page("bands.pdf", 1), whole, 4), 10);
}

// The same job to a queue of a private print scheduler, whose document Ghostscript reads.
TEST_F(PdfJobTest, ACupsQueueGetsThePages) {
    TPrivateCups cups;
    std::string why, out;
    if (!cups.Start(why)) GTEST_SKIP() << "no private print scheduler: " << why;
    ASSERT_TRUE(cups.AddRawQueue("raw", out)) << cups.LastOutput;
    const QImage page = PrintedPage();
    PrintToPdf("", 0, "raw");
    std::vector<TPrivateCups::TJob> jobs;
    for (int i = 0; i < 400 && jobs.empty(); ++i) {
        usleep(25000);
        jobs = cups.Jobs("raw");
    }
    ASSERT_EQ(jobs.size(), 1u) << cups.ErrorLog();
    EXPECT_EQ(jobs[0].Title, "");
    WriteFile(dir / "job.pdf", cups.Document(jobs[0].Id));
    const std::string cmd = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r300 -sOutputFile=" +
                            (dir / "job-%d.png") + " " + (dir / "job.pdf") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const QImage printed = Page("job", 1);
    ASSERT_EQ(printed.size(), page.size());
    EXPECT_EQ(Differing(printed, page, 1), 0);
}

} // namespace
} // namespace pcb::test
