// The printer equipment around a test: the board of the equipment fixture and a scripted
// print dialog on a test printer.
#pragma once

#include "board/base/ModuleReset.h"
#include "output/print/PrntMenu.h"
#include "output/print/WPrint.h"

#include "tests/support/output/EquipmentTestSupport.h"
#include "tests/support/output/TestPrinter.h"

namespace pcb::test {

template <class Base> class TPrintFixture : public TEquipmentFixture<Base> {
protected:
    TPrintFixture() {
        PrntMenu.CreatePrintDialog = dialogs.Factory();
        PrntMenu.CtrlBreakPressed = [] { return false; };
        SetPage(300, 200, 280);
    }
    ~TPrintFixture() override { ResetAllModules(); }

    // A page of Width by Height mm at Dpi, the whole sheet printable.
    void SetPage(int32_t dpi, int32_t widthMm, int32_t heightMm) {
        TPrinterPage& p = dialogs.Printer.PageSize;
        p = {widthMm,
             heightMm,
             dpi,
             dpi,
             int32_t(widthMm * dpi * 10 / 254),
             int32_t(heightMm * dpi * 10 / 254)};
    }

    TScriptedPrintDialogs dialogs;
};

using PrintTest = TPrintFixture<::testing::Test>;

} // namespace pcb::test
