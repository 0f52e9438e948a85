/*
 * Prints a document page by page: BeginDoc opens a painter on the printer, each DrawPage renders
 * one page into raster bands and sends them as images, and EndDoc or Abort closes the painter. The
 * painter's existence marks a document as being printed, so the failure paths of BeginDoc and
 * EndDoc drop it before they throw.
 */
#include "platform/qt/QtPrinter.h"

#include "platform/BandCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtWindow.h"

#include <QPageLayout>
#include <QPrintDialog>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pcb {

TQtPrinter::TQtPrinter() : printer_(QPrinter::HighResolution) {}

TPrinterPage TQtPrinter::Page() const {
    const QPageLayout layout = printer_.pageLayout();
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    const int dpi = printer_.resolution();
    const QRect px = layout.paintRectPixels(dpi);
    return {int32_t(std::floor(mm.width())),
            int32_t(std::floor(mm.height())),
            dpi,
            dpi,
            px.width(),
            px.height()};
}

void TQtPrinter::BeginDoc(const std::string& title) {
    printer_.setDocName(QString::fromStdString(title));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        throw std::runtime_error("The printer cannot be opened");
    }
    // Else Qt's PDF engine may store the pages as JPEG.
    painter_->setRenderHint(QPainter::LosslessImageRendering);
    pageDrawn_ = false;
}

bool TQtPrinter::DrawPage(const std::function<bool(TCanvas&)>& draw) {
    // Opening the document already starts its first page, so only later ones ask for a new page.
    if (pageDrawn_ && !printer_.newPage()) throw std::runtime_error("The printer refused a page");
    pageDrawn_ = true;
    const TPrinterPage page = Page();
    const int32_t width = std::max(page.WidthPx, 1);
    // A row takes 4 bytes a pixel: at 8192 pixels it is 32768 bytes, so a band holds 8192 rows. At
    // least one row is taken, however wide the page.
    int32_t rows = int32_t(std::clamp<int64_t>(BandBytes / (int64_t(width) * 4), 1, page.HeightPx));
    if (MaxBandRows > 0) rows = std::min(rows, MaxBandRows);
    for (int32_t top = 0; top < page.HeightPx; top += rows) {
        const int32_t height = std::min(rows, page.HeightPx - top);
        TQtCanvas band(width, height, 0xFFFFFF);
        TBandCanvas shifted(band, top);
        // A refusal stops here; the bands above are already on the page and the document stays
        // open.
        if (!draw(shifted)) return false;
        painter_->drawImage(QPoint(0, top), band.Image());
    }
    return true;
}

void TQtPrinter::EndDoc() {
    if (painter_ && !painter_->end()) {
        painter_.reset();
        throw std::runtime_error("The document could not be printed");
    }
    painter_.reset();
}

void TQtPrinter::Abort() {
    printer_.abort();
    if (painter_) painter_->end();
    painter_.reset();
}

bool TQtPrintDialog::Execute() {
    auto* window = dynamic_cast<TQtWindow*>(owner_);
    QPrintDialog dialog(&printer_.Device(), window ? window->Widget() : nullptr);
    return run_.Accepted(dialog);
}

} // namespace pcb
