/*
 * Lets the user pick a text file and shows it, either through the desktop's program for plain text
 * or in a window of its own. ViewTextFile chooses between them by TextView.UseNotepad. On the
 * window path ReadTextWindow fills the window before it is shown, so a read error brings up an
 * error panel in its place. The chosen name stays in TextView for the next call.
 */
#include "shell/app/TextView.h"

#include "board/base/ModuleReset.h"
#include "board/fileio/BinFile.h"
#include "board/fileio/ErrorPanel.h"
#include "board/fileio/FileIO.h"
#include "board/fileio/IOFile.h"
#include "platform/DesktopApps.h"

#include <vector>

namespace pcb {

TTextViewState TextView;
const TModuleReset TextViewReset{TextView};

namespace {

constexpr std::size_t CaptionPathLength = 60;

void StartTextProgram(const std::string& name) {
    std::vector<std::string> arguments;
    std::string error;
    if (DefaultProgramCommand("text/plain", name, arguments, error)) {
        // Serves when there is no Starter; a failed Start can put its own reason here.
        error = "no program can be started here";
        if (TextView.Starter && TextView.Starter->Start(arguments, "", error)) return;
    }
    CurrentErrorPanel().ShowError("Cannot view the text file: " + error, ViewTextHelp);
}

} // namespace

std::string TextWindowCaption(const std::string& name) {
    std::string shortName;
    ShortPath(name, CaptionPathLength, shortName);
    return "Text File: " + shortName;
}

bool ReadTextWindow(TTextWindow& window, const std::string& name, std::string& error) {
    TBufReader reader(name, TextFileBufferSize, "");
    reader.Open();
    int32_t lines = 0;
    std::string line;
    bool atEnd = false;
    while (!reader.Failed()) {
        if (!reader.ReadLine(line, atEnd) || atEnd) break;
        // Tested after a further line was read, so a file of exactly 29999 lines gets no
        // truncation row.
        if (lines == MaxTextFileLines) {
            window.AddLine(TruncatedRow);
            break;
        }
        window.AddLine(line);
        ++lines;
    }
    if (lines == 0 && !reader.Failed()) window.AddLine(EmptyFileRow);
    // Outcome and error text are taken before the reader is closed.
    const bool ok = !reader.Failed();
    if (!ok) reader.ErrorText(error);
    reader.Close();
    return ok;
}

void ViewTextFile() {
    // The file last viewed, else the document last written.
    std::string name =
        TextView.TextFileName.empty() ? IOFileState.LastWrittenName : TextView.TextFileName;
    bool ok = false;
    OpenFileDialog("Open text file", ViewTextHelp, TextFileFilter, ok, name, ".*");
    if (!ok) return;
    // Kept before viewing, so the next dialog starts from this name even if showing the file
    // fails.
    TextView.TextFileName = name;
    if (TextView.UseNotepad) {
        StartTextProgram(name);
        return;
    }
    const std::string caption = TextWindowCaption(name);
    // Lines are shown as they are: '>' and '|' in a file are no caption marks.
    TLiteralTextWindow window(caption, ViewTextHelp);
    std::string error;
    if (ReadTextWindow(window, name, error))
        window.Execute();
    else
        CurrentErrorPanel().ShowError(error, TextFileErrorHelp);
    window.Done();
}

} // namespace pcb
