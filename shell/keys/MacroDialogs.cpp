/*
 * Fills a standard dialog from the caller's values, runs it through TMacroSystem::ExecuteDialog,
 * so that a playing macro can answer it, and copies the result back; the dialog object lives for
 * one call.
 */
#include "shell/keys/MacroDialogs.h"

namespace pcb {

bool TMacroDialogRunner::RunFileDialog(const TFileDialogRequest& request,
                                       std::vector<std::string>& files) {
    std::unique_ptr<TFileDialog> dialog = factory_.CreateFileDialog(owner_);
    TFileDialogOptions& o = dialog->Options;
    o.Mode = request.Kind == TFileDialogKind::Save ? TFileDialogMode::Save : TFileDialogMode::Open;
    o.Title = request.Title;
    o.HelpContext = request.HelpContext;
    o.Filter = request.Filter;
    o.FilterIndex = request.FilterIndex;
    o.FileName = request.FileName;
    o.InitialDir = request.InitialDir;
    o.DefaultExt = request.DefaultExt;
    o.MustExist = request.MustExist;
    o.MultiSelect = request.MultiSelect;
    o.OverwritePrompt = request.OverwritePrompt;
    // Emptied first, so that a cancelled dialog leaves no names from an earlier call.
    files.clear();
    if (!macros_.ExecuteDialog(*dialog)) return false;
    files = dialog->Files;
    // ExecuteDialog can accept without running the dialog, so its Files may still be empty.
    if (files.empty() && !request.MultiSelect) files.push_back(request.FileName);
    return true;
}

bool TMacroDialogRunner::RunColorDialog(TColor& color, uint16_t helpContext,
                                        std::array<TColor, CustomColorCount>& customColors) {
    std::unique_ptr<TColorDialog> dialog = factory_.CreateColorDialog(owner_);
    dialog->Color = color;
    dialog->HelpContext = helpContext;
    dialog->CustomColors = customColors;
    const bool accepted = macros_.ExecuteDialog(*dialog);
    // Copied before the result is looked at, whereas color changes just on acceptance.
    customColors = dialog->CustomColors;
    if (accepted) color = dialog->Color;
    return accepted;
}

} // namespace pcb
