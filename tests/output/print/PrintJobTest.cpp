/*
 * Runs whole print jobs through PrintBoard against a recording printer and a fake dialog, and
 * compares the log of Begin, Page, End and Abort with what each situation calls for. A job that
 * succeeds finishes with End, one broken off after Begin with Abort, and one refused earlier logs
 * nothing. The later tests write and read the printer configuration and ask about saving it. The
 * settings are globals such as PrinterEquipment and LayerPrintSide, so loops over cases reset or
 * restore them between runs.
 */
#include "output/print/PrintPCB.h"

#include "tests/support/ViewerRun.h"
#include "tests/support/output/PrintTestSupport.h"

#include <fstream>
#include <sstream>

namespace pcb::test {
namespace {

class PrintJobTest : public PrintTest {
protected:
    PrintJobTest() {
        MetricGrid = 1;
        store.AddLine(0, 0, 4000, 0, 0, 9);
        store.AddLine(0, 4000, 4000, 4000, 0, 14);
    }
    const std::vector<std::string>& Log() const { return dialogs.Printer.Log; }
};

TEST_F(PrintJobTest, EachSideWithLayersGetsAPage) {
    struct Case {
        std::vector<std::pair<int, uint8_t>> sides; // layer, side
        std::vector<std::string> busy, log;
    };
    // The first case keeps the default sides, which already put the two layers on different pages.
    // Rejecting layer 9 drops side A's page altogether, and swapping the sides still prints A
    // before B.
    const Case cases[] = {
        {{}, {"Printing side A", "Printing side B"}, {"Begin ", "Page", "Page", "End"}},
        {{{9, psRejected}}, {"Printing side B"}, {"Begin ", "Page", "End"}},
        {{{9, psSideB}, {14, psSideA}},
         {"Printing side A", "Printing side B"},
         {"Begin ", "Page", "Page", "End"}},
    };
    for (const Case& c : cases) {
        // Reset brings back the default sides that the previous case overwrote. The hooks are set
        // again after it, so that the job meets the fake dialog and no break key.
        PrntMenu.Reset();
        PrntMenu.CreatePrintDialog = dialogs.Factory();
        PrntMenu.CtrlBreakPressed = [] { return false; };
        for (auto [layer, side] : c.sides)
            LayerPrintSide[std::size_t(layer)] = side;
        dialogs.Printer.Log.clear();
        questions.busy.clear();
        PrintBoard();
        EXPECT_EQ(questions.busy, c.busy);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(questions.busyDepth, 0);
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(PrintJobTest, CtrlBreakDuringSideAAbortsTheDocument) {
    PrntMenu.CtrlBreakPressed = [] { return true; };
    PrintBoard();
    // The break is noticed once side A's page has begun, so there is one Page, nothing for side B,
    // and Abort in place of End.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Begin ", "Page", "Abort"}));
}

TEST_F(PrintJobTest, CancelPrintsNothing) {
    dialogs.Accept = false;
    PrintBoard();
    EXPECT_EQ(dialogs.Shown, 1);
    EXPECT_TRUE(Log().empty());
}

TEST_F(PrintJobTest, JobsThatCannotPrintSayWhyAndLeaveNoSheet) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string error;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"unknown page",
         [this] { dialogs.Printer.PageSize.DpiX = 0; },
         "The printer's page size is unknown",
         {}},
        {"no layers", [] { LayerPrintSide.fill(psRejected); }, "No layers to print", {}},
        {"printer fails",
         [this] { dialogs.Printer.FailWith = "Out of paper"; },
         "Out of paper",
         {"Begin ", "Abort"}},
        // Last: the board stays empty.
        {"empty board", [this] { store.Clear(); }, "Nothing to output", {}},
    };
    for (const Case& c : cases) {
        // Each setup damages shared state, so the page size and the sides are copied before it
        // runs and put back after the checks.
        const TPrinterPage page = dialogs.Printer.PageSize;
        const auto sides = LayerPrintSide;
        c.setup();
        errors.shown.clear();
        dialogs.Printer.Log.clear();
        PrintBoard();
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{c.error}) << c.name;
        EXPECT_EQ(Log(), c.log) << c.name;
        dialogs.Printer.PageSize = page;
        dialogs.Printer.FailWith.clear();
        LayerPrintSide = sides;
    }
}

TEST_F(PrintJobTest, TheViewerDoesNotPrint) {
    const TViewerRun viewer;
    PrintBoard();
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"The viewer does not print"});
    EXPECT_EQ(dialogs.Shown, 0);
}

TEST_F(PrintJobTest, ABoardPastThePageReportsTheFirstBoundaryAndPrintsNothing) {
    store.AddLine(0, 0, 40000, 0, 0, 9); // a metre wide
    PrintBoard();
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].text.rfind("Right boundary exceeded (by ", 0), 0u);
    EXPECT_EQ(errors.shown[0].help, BoundaryHelp);
    // The limit is met after the page has begun but before anything is drawn: the page is logged,
    // its canvas has no calls, and the job is aborted.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Begin ", "Page", "Abort"}));
    EXPECT_TRUE(dialogs.Printer.Recorded(0).Calls.empty());
}

TEST_F(PrintJobTest, FitToPageCentresTheWindowAndTheConfiguredValuesComeBack) {
    // 200 x 100 mm: 8000 x 4000 units of 0.025 mm, the window grown by 80.
    store.Clear();
    store.AddLine(80, 80, 7920, 80, 0, 9);
    store.AddLine(80, 3920, 7920, 3920, 0, 9);
    InitPrinterDescr(PrinterEquipment, dialogs.Printer.PageSize);
    FitToPage();
    const TPrinterEquipment& e = PrinterEquipment;
    EXPECT_EQ(e.Dividend, 100);
    EXPECT_EQ(e.Divisor, 100);
    EXPECT_EQ((std::array{e.SideAOffsetX, e.SideBOffsetX, e.SideAOffsetY, e.SideBOffsetY}),
              (std::array{0, 0, 90, 90}));

    // From here on the job does the fitting itself, through the same fields as a manual scale. It
    // must then put back what was configured: Dividend 3 from below, Divisor 1 and offset 5 from
    // the defaults that Reset restored.
    PrntMenu.Reset();
    PrntMenu.CreatePrintDialog = dialogs.Factory();
    PrntMenu.CtrlBreakPressed = [] { return false; };
    PrinterEquipment.FitInPage = 1;
    PrinterEquipment.Dividend = 3;
    PrintBoard();
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(Log().back(), "End");
    EXPECT_EQ(e.Dividend, 3);
    EXPECT_EQ(e.Divisor, 1);
    EXPECT_EQ(e.SideAOffsetY, 5);
}

TEST_F(PrintJobTest, TheJobIsTitledWithTheBoardsName) {
    // Only the folder and the last extension are dropped, so the inner dot of Amplifier.v2 stays.
    // The tests that set no board file expect a bare "Begin ".
    class TFile : public TDocumentInfo {
    public:
        std::string Path() const override { return "/some/folder/Amplifier.v2.PCB"; }
        bool Modified() const override { return false; }
    } file;
    SpecText.BoardFile = &file;
    PrintBoard();
    EXPECT_EQ(Log().front(), "Begin Amplifier.v2");
}

// The tests' own reading of WPrinter.Cfg: every integer of each section, in order.
std::vector<std::vector<int32_t>> Sections(const std::string& text,
                                           std::vector<std::string>& keywords) {
    // A keyword opens a section and the numbers after it go there: "Setup ( 7 1 )" gives the
    // keyword Setup and the section {7, 1}. Brackets must stand apart as tokens, and a keyword
    // must precede the first number, because back() on an empty vector is undefined.
    std::vector<std::vector<int32_t>> sections;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "(") continue;
        if (token == ")") continue;
        if (std::isalpha(static_cast<unsigned char>(token[0]))) {
            keywords.push_back(token);
            sections.emplace_back();
        } else if (token != "\x1A") {
            sections.back().push_back(std::stoi(token));
        }
    }
    return sections;
}

std::string FileText(const std::string& path) {
    // Binary mode keeps line ends and the \x1A mark unchanged, so comparing two texts compares the
    // files' bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PrintJobTest, TheConfigurationGoesRoundTrip) {
    TempDir dir;
    TPrinterEquipment& e = PrinterEquipment;
    e.Dividend = 7;
    e.SideBOffsetY = -12;
    e.Increment = -5000;
    e.PrintHoles = phUnified;
    e.HoleDiameter = 2000;
    e.OpaqueColors = 1;
    LayerPrintSide[3] = psSideB;
    PrintColor[3] = RGBColor(1, 2, 3);
    PrintBackground = RGBColor(250, 251, 252);
    TPrinterConfigFile& file = PrntMenu.ConfigFile;
    file.Name = dir / "WPrinter.Cfg";
    bool ok = false;
    file.Write(ok);
    ASSERT_TRUE(ok);
    const std::string first = FileText(file.Name);

    // The settings are copied before Reset wipes them, so that the values read back can be held
    // against what was written.
    const TPrntMenuState::TSettings written = PrntMenu.Settings();
    PrntMenu.Reset();
    file.Name = dir / "WPrinter.Cfg";
    bool isNew = false;
    file.Read(ok, isNew);
    ASSERT_TRUE(ok);
    EXPECT_EQ(e.Dividend, 7);
    EXPECT_EQ(e.SideBOffsetY, -12);
    EXPECT_EQ(e.HoleDiameter, 2000);
    EXPECT_EQ(LayerPrintSide, written.LayerPrintSide);
    EXPECT_EQ(PrintColor, written.PrintColor);
    EXPECT_EQ(PrintBackground, written.PrintBackground);
    file.Name = dir / "Again.Cfg";
    file.Write(ok);
    EXPECT_EQ(FileText(file.Name), first);

    std::vector<std::string> keywords;
    const auto sections = Sections(first, keywords);
    EXPECT_EQ(keywords, (std::vector<std::string>{"Setup", "Layers"}));
    // The changed values stand out from the defaults: Dividend 7 at index 0, SideBOffsetY -12 at
    // 10, Increment -5000 at 13 and HoleDiameter 2000 at 16.
    EXPECT_EQ(sections.at(0), (std::vector<int32_t>{7, 1, 0,     0, 0, 0,    5, 5, 2, 5, -12,
                                                    0, 1, -5000, 2, 0, 2000, 1, 1, 1, 1}));
    // Each layer takes four integers, its side and three colour parts, and the background adds
    // three at the end. Layer 3 therefore starts at 3 * 4 = 12.
    ASSERT_EQ(sections.at(1).size(), 4u * LayerCount + 3);
    EXPECT_EQ(std::vector<int32_t>(sections[1].begin() + 12, sections[1].begin() + 16),
              (std::vector<int32_t>{2, 1, 2, 3}));
    EXPECT_EQ(std::vector<int32_t>(sections[1].end() - 3, sections[1].end()),
              (std::vector<int32_t>{250, 251, 252}));
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(PrintJobTest, AFailedReadChangesNoSetting) {
    TempDir dir;
    const std::string path = dir / "WPrinter.Cfg";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before Read opens it.
    std::ofstream(path) << "Layers (\n"
                        << std::string(24, '1') << "\n)\n"
                        << "Setup ( 5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 )\n";
    PrntMenu.ConfigFile.Name = path;
    bool ok = true, isNew = false;
    PrntMenu.ConfigFile.Read(ok, isNew);
    EXPECT_FALSE(ok);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_NE(errors.shown[0].text.find("Value out of range"), std::string::npos)
        << errors.shown[0].text;
    // Setup offers 5 in the place of Dividend, yet the old 1 stays: the failed read is not partly
    // applied.
    EXPECT_EQ(PrinterEquipment.Dividend, 1);
    EXPECT_EQ(PrinterEquipment.Divisor, 1);
    EXPECT_EQ(LayerPrintSide[9], psSideA);
}

TEST_F(PrintJobTest, OnlyChangesAskToBeSaved) {
    // Unchanged settings give true without a question. Once they are marked modified, a cancelled
    // question gives false.
    EXPECT_TRUE(SavePrinterConfigIfChanged());
    EXPECT_TRUE(questions.asked.empty());
    PrinterEquipment.MarkModified();
    questions.answers = {ansCancel};
    EXPECT_FALSE(SavePrinterConfigIfChanged());
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].line1, " File has been changed: ");
}

} // namespace
} // namespace pcb::test
