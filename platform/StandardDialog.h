// Modal dialogs of the desktop (open, save, colour, print). The program runs every one of
// them through its macro system, which may accept a dialog's presets without showing it.
#pragma once

#include "platform/Canvas.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pcb {

class TStandardDialog {
public:
    virtual ~TStandardDialog() = default;
    // The window the dialog belongs to; it gets the focus before the dialog runs.
    virtual TWindow* Owner() const = 0;
    // Runs the dialog; true when the user accepted it.
    virtual bool Execute() = 0;
    // From inside a running Execute (a termination request arrives in the dialog's own
    // loop, or in one the dialog runs inside, such as a warning of its own): ends it, and
    // every loop inside it, as the user's Cancel would.
    virtual void Cancel() = 0;
};

enum class TFileDialogMode : uint8_t { Open, Save };

// Texts (title, filter descriptions) are in the single-byte code page; names are UTF-8
// paths and pass unchanged.
struct TFileDialogOptions {
    TFileDialogMode Mode = TFileDialogMode::Open;
    std::string Title;
    uint16_t HelpContext = 0;
    // The program's form: pairs of a description and a pattern ("*.PCB", several joined by
    // ';'), each followed by '|' except the last.
    std::string Filter;
    int FilterIndex = 1; // 1-based
    std::string FileName;
    std::string InitialDir;
    // Without its dot. The dialog adds it only to a name that must exist, is typed without
    // extension and names no file; the program decides about other bare names.
    std::string DefaultExt;
    bool MustExist = false;
    bool MultiSelect = false;
    bool OverwritePrompt = false;
};

class TFileDialog : public TStandardDialog {
public:
    TFileDialogOptions Options;
    // After an accepted Execute: the chosen names exactly as chosen, absolute.
    std::vector<std::string> Files;
};

constexpr int CustomColorCount = 16;

class TColorDialog : public TStandardDialog {
public:
    TColor Color = 0;
    uint16_t HelpContext = 0;
    // Shown with the dialog and read back after it, accepted or not.
    std::array<TColor, CustomColorCount> CustomColors{};
};

class TDialogFactory {
public:
    virtual ~TDialogFactory() = default;
    virtual std::unique_ptr<TFileDialog> CreateFileDialog(TWindow* owner) = 0;
    virtual std::unique_ptr<TColorDialog> CreateColorDialog(TWindow* owner) = 0;
};

// One entry of a filter in the desktop's form, "Description (pattern pattern)": a trailing
// bracket of the description gives way to the patterns, "*.*" becomes "*" so that it also
// matches names without a dot, and an entry without a pattern is dropped.
std::vector<std::string> ConvertFilter(const std::string& filter);

} // namespace pcb
