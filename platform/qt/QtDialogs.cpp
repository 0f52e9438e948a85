#include "platform/qt/QtDialogs.h"

#include "board/base/CodePage.h"
#include "platform/qt/QtControlOf.h"
#include "platform/qt/QtWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace pcb {

namespace {

QWidget* WidgetOf(TWindow* owner) {
    auto* window = dynamic_cast<TQtWindow*>(owner);
    return window ? window->Widget() : nullptr;
}

QString FromCodePage(const std::string& text) {
    return QString::fromStdString(Cp1250ToUtf8(text));
}

QString FromPath(const std::string& path) {
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

// Accepted from the name field, the field holds what is chosen: a name typed there is taken
// as typed, absolute or relative to the folder shown. Qt
// prefers the list's selection to the field, and that selection may hold rows the typing
// left behind: while a path is typed, each prefix that names an entry is selected, and an
// entry the file system model brings in later (a hidden folder's, listed on demand) stays
// selected as the text moves on. A folder among them made Accept open that folder and empty
// the field instead of taking the typed file.
//
// A name that must exist, typed without extension and naming no file, is the file with the
// default extension, as the program takes it; Qt's own default suffix would also change a
// bare name that does exist.
class TExistingFileDialog : public QFileDialog {
public:
    TExistingFileDialog(QWidget* parent, const QString& title, QString defaultExt)
        : QFileDialog(parent, title), defaultExt_(std::move(defaultExt)) {}

    QStringList ChosenFiles() const { return withExt_.isEmpty() ? selectedFiles() : withExt_; }

protected:
    void accept() override {
        const auto* field = findChild<QLineEdit*>("fileNameEdit");
        auto* list = findChild<QListView*>("listView");
        // Accepted from the field: Enter there, not in the list, where Enter on a folder
        // opens it.
        if (field && field->hasFocus() && !field->text().isEmpty() && list &&
            list->selectionModel())
            list->selectionModel()->clearSelection();
        const QStringList files = selectedFiles();
        if (fileMode() == ExistingFile && files.size() == 1 && !defaultExt_.isEmpty() &&
            !defaultExt_.contains('*')) {
            const QFileInfo typed(files.front());
            const QString withExt = files.front() + '.' + defaultExt_;
            if (!typed.exists() && !typed.fileName().contains('.') && QFileInfo::exists(withExt)) {
                withExt_ = QStringList{withExt};
                // NOLINTNEXTLINE(bugprone-parent-virtual-call): QFileDialog's would refuse it
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString defaultExt_;
    QStringList withExt_;
};

class TQtFileDialog : public TFileDialog {
public:
    explicit TQtFileDialog(TWindow* owner) : owner_(owner) {}
    TWindow* Owner() const override { return owner_; }
    void Cancel() override { run_.Cancel(); }

    bool Execute() override {
        Files.clear();
        TExistingFileDialog dialog(WidgetOf(owner_), FromCodePage(Options.Title),
                                   FromPath(Options.DefaultExt));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const bool save = Options.Mode == TFileDialogMode::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (Options.MultiSelect)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (Options.MustExist)
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.OverwritePrompt);
        QStringList filters;
        for (const std::string& entry : ConvertFilter(Options.Filter))
            filters << FromCodePage(entry);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            const int index = std::clamp(Options.FilterIndex, 1, int(filters.size())) - 1;
            dialog.selectNameFilter(filters[index]);
        }
        if (!Options.InitialDir.empty()) dialog.setDirectory(FromPath(Options.InitialDir));
        // The folder is set already; a relative preset would be taken from inside it.
        if (!Options.FileName.empty())
            dialog.selectFile(Options.InitialDir.empty()
                                  ? FromPath(Options.FileName)
                                  : QFileInfo(FromPath(Options.FileName)).fileName());
        if (!run_.Accepted(dialog)) return false;
        for (const QString& file : dialog.ChosenFiles())
            Files.push_back(file.toStdString());
        return !Files.empty();
    }

private:
    TWindow* owner_;
    TQtDialogRun run_;
};

TColor FromQColor(const QColor& c) {
    return RGBColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

class TQtColorDialog : public TColorDialog {
public:
    explicit TQtColorDialog(TWindow* owner) : owner_(owner) {}
    TWindow* Owner() const override { return owner_; }
    void Cancel() override { run_.Cancel(); }

    bool Execute() override {
        // Qt keeps one set of custom colours for all its dialogs: ours replaces it.
        for (int i = 0; i < CustomColorCount; ++i)
            QColorDialog::setCustomColor(i, ToQColor(CustomColors[i]));
        QColorDialog dialog(ToQColor(Color), WidgetOf(owner_));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        const bool accepted = run_.Accepted(dialog);
        for (int i = 0; i < CustomColorCount; ++i)
            CustomColors[i] = FromQColor(QColorDialog::customColor(i));
        if (accepted) Color = FromQColor(dialog.selectedColor());
        return accepted;
    }

private:
    TWindow* owner_;
    TQtDialogRun run_;
};

} // namespace

namespace {

// Counts the modal loops EndQtModalLoops ended: a run that saw it change was cancelled.
unsigned EndedLoops = 0;

} // namespace

void EndQtModalLoops(const QWidget* outermost) {
    QSet<QWidget*> ended;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // One that stays shown when asked to go would be asked for ever.
        if (ended.contains(modal)) break;
        ended.insert(modal);
        ++EndedLoops;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal == outermost) break;
    }
}

bool TQtDialogRun::Accepted(QDialog& dialog) {
    // The dialog's owner, else the window that had the focus before it.
    const QPointer<QWidget> owner =
        dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
    running_ = &dialog;
    const unsigned endedBefore = EndedLoops;
    const int result = dialog.exec();
    running_ = nullptr;
    const bool cancelled = EndedLoops != endedBefore;
    // Without a window manager the focus would go nowhere: the window the dialog belonged
    // to takes it back, so that its keys and the pointer's cursor work without a click.
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    return result == QDialog::Accepted && !cancelled;
}

void TQtDialogRun::Cancel() {
    if (running_) EndQtModalLoops(running_);
}

std::unique_ptr<TFileDialog> TQtDialogFactory::CreateFileDialog(TWindow* owner) {
    return std::make_unique<TQtFileDialog>(owner);
}

std::unique_ptr<TColorDialog> TQtDialogFactory::CreateColorDialog(TWindow* owner) {
    return std::make_unique<TQtColorDialog>(owner);
}

} // namespace pcb
