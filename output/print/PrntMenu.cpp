/*
 * Holds the printer settings, reads and writes them as a configuration file, and runs the print
 * job. PrintBoard shows the dialog and passes its printer to RunJob, which checks page, board and
 * layers before it opens a document and has PrintSide draw one page per side in use. FitToPage may
 * replace scale and offsets for the job, and PrintBoard puts the earlier values back. Reading and
 * writing go through the same field table, so both follow one order.
 */
#include "output/print/PrntMenu.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/Parser.h"
#include "board/fileio/ProgramVariant.h"
#include "board/fileio/QuestionPanel.h"
#include "output/equipment/SpecText.h"
#include "output/print/PrintPCB.h"
#include "output/print/WPrint.h"
#include "shell/keys/MacroLow.h"
#include "shell/keys/MessageSink.h"
#include "shell/panels/History.h"
#include "shell/panels/TextMsg.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

namespace pcb {

TPrntMenuState PrntMenu;
const TModuleReset PrntMenuReset{PrntMenu};

namespace {

// Must equal the number of rows in SetupFields: with fewer rows the array would end in fields
// whose pointers are both null.
constexpr int SetupValueCount = 21;

// The row order is the file's value order, so moving a row changes how existing files are read.
// Each row has a range and one target, either a 32-bit value or a byte. The pointers lead into E,
// which must outlive the table.
std::array<TSetupField, SetupValueCount> SetupFields(TPrinterEquipment& e) {
    return {{{1, 1000, &e.Dividend, nullptr},
             {1, 1000, &e.Divisor, nullptr},
             {0, 1, nullptr, &e.Rotation},
             {0, 2, nullptr, &e.Mirroring},
             {0, 1, nullptr, &e.FitInPage},
             {0, 1, nullptr, &e.WindowOnly},
             {-1000, 1000, &e.SideAOffsetX, nullptr},
             {-1000, 1000, &e.SideAOffsetY, nullptr},
             {0, 2, nullptr, &e.SideAMirroring},
             {-1000, 1000, &e.SideBOffsetX, nullptr},
             {-1000, 1000, &e.SideBOffsetY, nullptr},
             {0, 2, nullptr, &e.SideBMirroring},
             {0, 2, nullptr, &e.PadsOutput},
             {-5000, 5000, &e.Increment, nullptr},
             {0, 2, nullptr, &e.PrintHoles},
             {0, 1000, &e.HoleReduction, nullptr},
             {0, 2000, &e.HoleDiameter, nullptr},
             {0, 1, nullptr, &e.CircledHoles},
             {0, 2, nullptr, &e.LinesOutput},
             {0, 2, nullptr, &e.TextsOutput},
             {0, 1, nullptr, &e.OpaqueColors}}};
}

// The Setup section's three lines: the scale, the sides, the options.
constexpr std::array<std::size_t, 4> SetupLineStarts = {0, 4, 12, SetupValueCount};

// The colour changes only if all three parts were read and nothing failed earlier, so a half-read
// colour is never stored.
void ReadColor(TColor& color) {
    int32_t r = 0, g = 0, b = 0;
    ReadInt(0, 255, r);
    ReadInt(0, 255, g);
    ReadInt(0, 255, b);
    if (!ParseFailed) color = RGBColor(uint8_t(r), uint8_t(g), uint8_t(b));
}

void WriteColor(TTokenWriter& w, TColor color) {
    w.Integer(RedOf(color));
    w.Integer(GreenOf(color));
    w.Integer(BlueOf(color));
}

// The cast is unchecked and relies on CreateWriter having put a TTokenWriter there; call it only
// while the file is being written.
TTokenWriter& ConfigWriter() {
    return static_cast<TTokenWriter&>(*PrntMenu.ConfigFile.Writer);
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
double RoundEven(double v) {
    return std::nearbyint(v);
}

std::string BoardTitle() {
    const TDocumentInfo* file = SpecText.BoardFile;
    return file ? std::filesystem::path(file->Path()).stem().string() : std::string();
}

// A store without elements is recognised by bounds whose low edge exceeds the high one; a single
// point has equal edges and counts as content.
bool BoardIsEmpty() {
    TBox bounds;
    AWDriver.Board->Store().GetBounds(bounds);
    return bounds.X1 > bounds.X2 || bounds.Y1 > bounds.Y2;
}

// Bit n stands for layer n. With the settings from Reset, side A gives only bit 9 (512) and side B
// only bit 14 (16384).
TLayerMask SideMask(uint8_t side) {
    TLayerMask mask = 0;
    for (int n = 0; n < LayerCount; ++n)
        if (LayerPrintSide[std::size_t(n)] == side) mask |= TLayerMask(1) << n;
    return mask;
}

bool PageKnown(const TPrinterPage& p) {
    return p.WidthMm > 0 && p.HeightMm > 0 && p.DpiX > 0 && p.DpiY > 0 && p.WidthPx > 0 &&
           p.HeightPx > 0;
}

// Every check comes before BeginDoc, so a refused job leaves no document to abort. Once begun, the
// document ends in EndDoc or Abort, or in an exception that PrintBoard handles.
void RunJob(TPrinter& printer) {
    const TPrinterPage page = printer.Page();
    if (!PageKnown(page)) {
        CurrentErrorPanel().ShowError("The printer's page size is unknown", PrintGoHelp);
        return;
    }
    InitPrinterDescr(PrinterEquipment, page);
    if (BoardIsEmpty()) {
        CurrentErrorPanel().ShowError("Nothing to output", PrintGoHelp);
        return;
    }
    const TLayerMask masks[2] = {SideMask(psSideA), SideMask(psSideB)};
    if (masks[0] == 0 && masks[1] == 0) {
        CurrentErrorPanel().ShowError("No layers to print", PrintGoHelp);
        return;
    }
    // Needs the page limits from InitPrinterDescr and a board that is not empty, so it cannot move
    // above those steps.
    if (PrinterEquipment.FitInPage) FitToPage();
    StampOutputTime();
    printer.BeginDoc(BoardTitle());
    bool ok = true;
    // A side without layers takes no page, and a failed side A keeps side B from being started.
    for (int side = 0; side < 2 && ok; ++side) {
        if (masks[side] == 0) continue;
        const bool sideA = side == 0;
        CurrentQuestionPanel().ShowBusy(std::string("Printing side ") + (sideA ? 'A' : 'B'));
        ok = printer.DrawPage([&](TCanvas& canvas) {
            // The canvas belongs to this page only; the drawing routines reach it through WPrint,
            // so it is set just for the length of PrintSide.
            WPrint.Canvas = &canvas;
            bool sideOk = false;
            PrintSide(masks[side], sideA, sideOk);
            WPrint.Canvas = nullptr;
            return sideOk;
        });
        // The break is polled between pages, not while one is drawn, and after the last page it
        // still aborts the whole document.
        if (ok && PrntMenu.CtrlBreakPressed && PrntMenu.CtrlBreakPressed()) {
            ShowMessageLine(mkWarning, "Aborted by Ctrl-Break");
            ok = false;
        }
        CurrentQuestionPanel().EndBusy();
    }
    if (ok) {
        ShowMessageLine(mkWarning, "PCB printed.");
        printer.EndDoc();
    } else {
        printer.Abort();
    }
}

// With a macro system present the dialog runs through it instead of being executed directly.
bool RunDialog(TStandardDialog& dialog) {
    return MacroSystem ? MacroSystem->ExecuteDialog(dialog) : dialog.Execute();
}

} // namespace

TPrinterConfigFile::TPrinterConfigFile() : TIOFile(DocumentSpecs[dkPrinterConfig]) {}

void TPrinterConfigFile::OpenReader() {
    auto reader = std::make_unique<TTokenReader>(Name, BufSize, "");
    // CurrentReader does not own the reader. Moving the unique_ptr leaves the object at its
    // address, so the pointer holds for as long as Reader keeps it.
    CurrentReader = reader.get();
    Reader = std::move(reader);
}

// Sections may come in any order or be missing; a missing one leaves its settings as they were,
// and a repeated one overrides the earlier. The failure flags are global and must be cleared
// first, or an earlier failure would end this read.
bool TPrinterConfigFile::ReadBody() {
    ParseFailed = false;
    ReadFailed = false;
    // Read into copies: a failed read changes no setting.
    const TPrntMenuState::TSettings saved = PrntMenu.Settings();
    while (!AtFileEnd()) {
        const uint8_t k = ReadKeyword(1u << kwSetup | 1u << kwLayers);
        if (ParseFailed) break;
        if (k == kwSetup)
            PrinterEquipment.ReadSetup();
        else
            PrinterEquipment.ReadLayers();
    }
    if (ParseFailed) PrntMenu.Restore(saved);
    return !ParseFailed;
}

void TPrinterConfigFile::CreateWriter() {
    Writer = std::make_unique<TTokenWriter>(Name, BufSize);
}

// Each step is skipped once the writer has failed, and the last test also catches a failure in
// EndFile.
bool TPrinterConfigFile::WriteBody() {
    TTokenWriter& w = ConfigWriter();
    if (!w.Failed()) PrinterEquipment.WriteSetupOptions(w);
    if (!w.Failed()) PrinterEquipment.WriteLayers(w);
    if (!w.Failed()) w.EndFile();
    return !w.Failed();
}

TPrinterEquipment::TPrinterEquipment() {
    SetDefaults();
}

// The common defaults come first because the lines below add to or override them. HoleDiameter is
// in microns, so 300 means 0.3 mm.
void TPrinterEquipment::SetDefaults() {
    SetEquipmentDefaults();
    SideAOffsetX = SideAOffsetY = SideBOffsetX = SideBOffsetY = 5;
    PrintHoles = phActual;
    HoleDiameter = 300;
    HoleReduction = 0;
    CircledHoles = 1;
    OpaqueColors = 0;
}

void TPrinterEquipment::ReadSetup() {
    ExpectOpen();
    ReadSetupFields(SetupFields(*this));
    ExpectClose();
}

void TPrinterEquipment::WriteSetupOptions(TTokenWriter& w) {
    BeginSection(w, kwSetup);
    const auto fields = SetupFields(*this);
    // Line i takes the fields from one start up to the next: for i = 1 these are fields 4 to 11,
    // from FitInPage to SideBMirroring.
    for (std::size_t i = 0; i + 1 < SetupLineStarts.size(); ++i)
        WriteSetupLine(w, std::span(fields).subspan(SetupLineStarts[i],
                                                    SetupLineStarts[i + 1] - SetupLineStarts[i]));
    EndSection(w);
}

// Values are stored as they are read, so after an error some layers are already changed; ReadBody
// undoes that. The order must match WriteLayers: side and colour for each layer, then the
// background.
void TPrinterEquipment::ReadLayers() {
    ExpectOpen();
    for (int n = 0; n < LayerCount && !ParseFailed; ++n) {
        uint8_t side = 0;
        ReadByteValue(0, 2, side);
        if (!ParseFailed) LayerPrintSide[std::size_t(n)] = side;
        ReadColor(PrintColor[std::size_t(n)]);
    }
    ReadColor(PrintBackground);
    ExpectClose();
}

void TPrinterEquipment::WriteLayers(TTokenWriter& w) {
    BeginSection(w, kwLayers);
    for (int n = 0; n < LayerCount; ++n) {
        w.Integer(LayerPrintSide[std::size_t(n)]);
        WriteColor(w, PrintColor[std::size_t(n)]);
        w.NewLine();
    }
    WriteColor(w, PrintBackground);
    w.NewLine();
    EndSection(w);
}

void TPrinterEquipment::MarkModified() {
    PrntMenu.ConfigFile.ModifiedFlag = true;
}

TPrntMenuState::TPrntMenuState() {
    Reset();
}

// Layer 9 prints on side A and layer 14 on side B, all others on neither, in black on white. The
// dialog factory is cleared as well, and until one is set again PrintBoard does nothing.
void TPrntMenuState::Reset() {
    Equipment = TPrinterEquipment{};
    LayerPrintSide.fill(psRejected);
    LayerPrintSide[9] = psSideA;
    LayerPrintSide[14] = psSideB;
    PrintColor.fill(0);
    PrintBackground = 0xFFFFFF;
    ConfigFile.Name = std::string(DocumentSpecs[dkPrinterConfig].Name);
    ConfigFile.ModifiedFlag = false;
    CreatePrintDialog = nullptr;
    // MacroSystem is looked up at each call, so it may be installed or removed after the reset.
    CtrlBreakPressed = [] { return MacroSystem && MacroSystem->CtrlBreakPressed(); };
}

// A snapshot by value of what the configuration file can change; the file's name, its modified
// flag and the callbacks are left out.
TPrntMenuState::TSettings TPrntMenuState::Settings() const {
    return {Equipment, LayerPrintSide, PrintColor, PrintBackground};
}

void TPrntMenuState::Restore(const TSettings& s) {
    Equipment = s.Equipment;
    LayerPrintSide = s.LayerPrintSide;
    PrintColor = s.PrintColor;
    PrintBackground = s.PrintBackground;
}

// The pending operation is cancelled before the current equipment changes.
void PrintMenuEnter() {
    if (AWDriver.CancelPendingOperation) AWDriver.CancelPendingOperation();
    SetCurrentEquipment(&PrinterEquipment);
}

// Picks the largest whole percentage at which the window fits both ways, then centres it. A 100 x
// 50 mm window on a 200 x 280 mm page gives 200 and 560 percent, so Dividend is 200. Offsets are
// in unscaled millimetres: x is (100 - 100) / 2 = 0, y is (140 - 50) / 2 = 45.
void FitToPage() {
    TPrinterEquipment& e = PrinterEquipment;
    TBox win;
    GetPrintWindow(win);
    const double u = MMPerUnit();
    // Converting to double before subtracting avoids integer overflow for far-apart edges.
    double w = (double(win.X2) - win.X1) * u, h = (double(win.Y2) - win.Y1) * u;
    if (e.Rotation) std::swap(w, h);
    const double maxX = e.Descr.MaxX, maxY = e.Descr.MaxY;
    e.Dividend = int32_t(std::min(RoundEven(maxX * 100 / w), RoundEven(maxY * 100 / h)));
    e.Divisor = 100;
    const double scale = double(e.Dividend) / e.Divisor;
    // Rounding the percentage up can make the window slightly larger than the page; the clamp then
    // keeps the offset at 0.
    e.SideAOffsetX = e.SideBOffsetX = int32_t(std::max(RoundEven((maxX / scale - w) / 2), 0.0));
    e.SideAOffsetY = e.SideBOffsetY = int32_t(std::max(RoundEven((maxY / scale - h) / 2), 0.0));
}

void PrintBoard() {
    if (ViewerProgram()) {
        CurrentErrorPanel().ShowError("The viewer does not print", PrintGoHelp);
        return;
    }
    if (!PrntMenu.CreatePrintDialog) return;
    std::unique_ptr<TPrintDialog> dialog = PrntMenu.CreatePrintDialog(nullptr);
    TPrinterEquipment& e = PrinterEquipment;
    // Exactly the six values FitToPage overwrites, taken before the dialog opens.
    const int32_t saved[6] = {e.Dividend,     e.Divisor,      e.SideAOffsetX,
                              e.SideAOffsetY, e.SideBOffsetX, e.SideBOffsetY};
    if (RunDialog(*dialog)) {
        TPrinter& printer = dialog->Printer();
        try {
            RunJob(printer);
        } catch (const std::exception& error) {
            // An exception may come before BeginDoc or after the document has closed, so Abort is
            // called only while the printer is printing.
            if (printer.Printing()) {
                try {
                    printer.Abort();
                } catch (const std::exception&) {
                    // The job's own error is the one to show.
                }
            }
            InfoBell();
            CurrentErrorPanel().ShowError(error.what(), 0);
        }
    }
    // Tested after the dialog, so the choice made there counts. The fitted scale belongs to this
    // job alone and must not reach the saved configuration; without fitting, the values from the
    // dialog stay.
    if (e.FitInPage) {
        e.Dividend = saved[0];
        e.Divisor = saved[1];
        e.SideAOffsetX = saved[2];
        e.SideAOffsetY = saved[3];
        e.SideBOffsetX = saved[4];
        e.SideBOffsetY = saved[5];
    }
}

bool SavePrinterConfigIfChanged() {
    return PrntMenu.ConfigFile.AskSave();
}

} // namespace pcb
