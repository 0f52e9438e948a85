/*
 * Starts a program on its own and reports only whether the start worked: the first argument is the
 * program, the rest are passed on as separate strings, with no shell to split or expand them.
 */
#include "platform/qt/QtProcess.h"

#include <QProcess>
#include <QStringList>

namespace pcb {

bool TQtProcessStarter::Start(const std::vector<std::string>& arguments, const std::string& folder,
                              std::string& error) {
    // A bare name would be looked up on PATH.
    if (arguments.empty() || arguments[0].empty() || arguments[0][0] != '/') {
        error = "The program to start has no absolute path.";
        return false;
    }
    QProcess process;
    process.setProgram(QString::fromStdString(arguments[0]));
    QStringList rest;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        rest.append(QString::fromStdString(arguments[i]));
    process.setArguments(rest);
    if (!folder.empty()) process.setWorkingDirectory(QString::fromStdString(folder));
    // The detached program reads end of file at once instead of sharing our standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached()) return true;
    error = process.errorString().toStdString();
    return false;
}

} // namespace pcb
