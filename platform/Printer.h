// A printer as the print job sees it: the page's size and resolution, and a document of
// pages that are drawn on our own canvas at the printer's resolution and handed over as
// pixels. Implementations report failures by throwing std::runtime_error with the text.
#pragma once

#include "platform/Canvas.h"
#include "platform/StandardDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

// 0 where the printer does not tell.
struct TPrinterPage {
    int32_t WidthMm = 0, HeightMm = 0; // printable area
    int32_t DpiX = 0, DpiY = 0;
    int32_t WidthPx = 0, HeightPx = 0;
};

class TPrinter {
public:
    virtual ~TPrinter() = default;
    virtual TPrinterPage Page() const = 0;
    // Between BeginDoc and EndDoc or Abort.
    virtual bool Printing() const = 0;
    virtual void BeginDoc(const std::string& title) = 0;
    // One page: Draw runs once for each band of the page, on a canvas in page pixels that
    // starts white; a false from Draw ends the page unprinted and is returned.
    virtual bool DrawPage(const std::function<bool(TCanvas&)>& draw) = 0;
    // Sends the document to the printer.
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
};

// The desktop's print dialog and the printer it sets up.
class TPrintDialog : public TStandardDialog {
public:
    virtual TPrinter& Printer() = 0;
};

using TPrintDialogFactory = std::function<std::unique_ptr<TPrintDialog>(TWindow* owner)>;

} // namespace pcb
