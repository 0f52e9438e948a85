// Printing through Qt's print support: the standard print dialog on a QPrinter, and pages
// drawn with our canvas on rasters at the printer's resolution (the mask mode needs
// pixels), in bands when a page would pass 256 MB, handed to the printer as images. A CUPS
// queue or, when the user prints to a file, a PDF file receives them.
#pragma once

#include "platform/Printer.h"
#include "platform/qt/QtDialogs.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

namespace pcb {

class TQtPrinter : public TPrinter {
public:
    // The bytes of one band's raster at most.
    static constexpr int64_t BandBytes = int64_t(256) << 20;

    TQtPrinter();
    QPrinter& Device() { return printer_; }
    // Rows of a band at most, for tests of the banding.
    int32_t MaxBandRows = 0;

    TPrinterPage Page() const override;
    bool Printing() const override { return painter_ != nullptr; }
    void BeginDoc(const std::string& title) override;
    bool DrawPage(const std::function<bool(TCanvas&)>& draw) override;
    void EndDoc() override;
    void Abort() override;

private:
    QPrinter printer_;
    std::unique_ptr<QPainter> painter_;
    bool pageDrawn_ = false;
};

class TQtPrintDialog : public TPrintDialog {
public:
    explicit TQtPrintDialog(TWindow* owner) : owner_(owner) {}
    TWindow* Owner() const override { return owner_; }
    bool Execute() override;
    void Cancel() override { run_.Cancel(); }
    TPrinter& Printer() override { return printer_; }

private:
    TWindow* owner_;
    TQtPrinter printer_;
    TQtDialogRun run_;
};

} // namespace pcb
