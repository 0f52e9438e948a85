// A print dialog with a scripted answer and a printer that keeps each page's canvas and
// what the job asked of it, so that print jobs run without a desktop or a printer.
#pragma once

#include "platform/Printer.h"

#include "tests/support/RecordingCanvas.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pcb::test {

class TTestPrinter : public TPrinter {
public:
    TPrinterPage PageSize;
    // A new page's canvas; recording canvases unless set.
    std::function<std::unique_ptr<TCanvas>(const TPrinterPage&)> NewCanvas =
        [](const TPrinterPage&) { return std::make_unique<TRecordingCanvas>(); };
    // Thrown by DrawPage when not empty.
    std::string FailWith;
    // Runs after each page is drawn.
    std::function<void()> AfterPage;

    std::vector<std::string> Log; // Begin <title>, Page, End, Abort
    std::vector<std::unique_ptr<TCanvas>> Pages;

    TPrinterPage Page() const override { return PageSize; }
    bool Printing() const override { return printing_; }
    void BeginDoc(const std::string& title) override {
        Log.push_back("Begin " + title);
        printing_ = true;
    }
    bool DrawPage(const std::function<bool(TCanvas&)>& draw) override {
        if (!FailWith.empty()) throw std::runtime_error(FailWith);
        Log.emplace_back("Page");
        Pages.push_back(NewCanvas(PageSize));
        const bool ok = draw(*Pages.back());
        if (AfterPage) AfterPage();
        return ok;
    }
    void EndDoc() override {
        Log.emplace_back("End");
        printing_ = false;
    }
    void Abort() override {
        Log.emplace_back("Abort");
        printing_ = false;
    }

    TRecordingCanvas& Recorded(std::size_t page) {
        return static_cast<TRecordingCanvas&>(*Pages.at(page));
    }

private:
    bool printing_ = false;
};

class TTestPrintDialog : public TPrintDialog {
public:
    TTestPrintDialog(TTestPrinter& printer, bool accept, int& shown)
        : printer_(printer), accept_(accept), shown_(shown) {}
    TWindow* Owner() const override { return nullptr; }
    bool Execute() override {
        ++shown_;
        return accept_;
    }
    // It answers at once: nothing runs while it is shown that could cancel it.
    void Cancel() override {}
    TPrinter& Printer() override { return printer_; }

private:
    TTestPrinter& printer_;
    bool accept_;
    int& shown_;
};

// A factory whose dialogs answer Accept on Printer and count how often they were shown.
struct TScriptedPrintDialogs {
    TTestPrinter Printer;
    bool Accept = true;
    int Shown = 0;

    TPrintDialogFactory Factory() {
        return
            [this](TWindow*) { return std::make_unique<TTestPrintDialog>(Printer, Accept, Shown); };
    }
};

} // namespace pcb::test
