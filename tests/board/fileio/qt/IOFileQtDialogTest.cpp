#include "board/fileio/IOFile.h"

#include "platform/VirtualKeys.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialogs.h"
#include "shell/keys/KbdForm.h"
#include "shell/keys/MacroDialogs.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

namespace pcb {
namespace {

using test::QtApp;
using test::TempDir;
using test::WriteFile;

constexpr TKeyCode F2 = SpecialBit | (vkF1 + 1);

// What the modal dialog showed when it came up; Enter is then pressed in it, or Act runs.
struct ShownDialog {
    bool seen = false;
    QString title, filter, folder, typed;
    QStringList filters;
};

class QtDialogTest : public ::testing::Test {
protected:
    QtDialogTest() {
        previous_ = SetDialogRunner(&runner);
        form.Window().Show();
        QtApp().Pump(false);
    }
    ~QtDialogTest() override {
        answerer_.reset();
        SetDialogRunner(previous_);
    }

    void PlayUpToTheDialog(TKeyCode answer) {
        macros.SetMacro(macros.FindMacro(F2), "dlg", {'o', answer, 'n'});
        macros.PushKey(F2);
        EXPECT_EQ(Next(), 'o');
    }
    TKeyCode Next() {
        const int64_t end = QtApp().Now() + 2000;
        while (QtApp().Now() < end)
            if (const TKeyCode key = macros.ReadKey(); key != NoKey) return key;
        return NoKey;
    }
    // Watches for the next modal dialog, records it, lets Act change it and presses Enter.
    // The watch ends with the test: a test whose dialog never shows must not leave it to
    // answer the next test's dialog into its own ended SHOWN.
    void AnswerWithEnter(ShownDialog& shown, const std::function<void(QWidget*)>& act = {}) {
        answerer_ = std::make_unique<QTimer>();
        QTimer* timer = answerer_.get();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, &shown, act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            timer->stop();
            shown.seen = true;
            shown.title = modal->windowTitle();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                shown.filter = files->selectedNameFilter();
                shown.filters = files->nameFilters();
                shown.folder = files->directory().absolutePath();
                if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit"))
                    shown.typed = edit->text();
            }
            if (act) act(modal);
            QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
            QCoreApplication::postEvent(
                target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        });
        timer->start();
    }

    TempDir dir;
    TRecordingMessages messages;
    TKbdForm form{QtApp(), messages};
    TMacroSystem& macros = form.Macros();
    TQtDialogFactory factory;
    TMacroDialogRunner runner{factory, &form.Window(), macros};

private:
    TDialogRunner* previous_;
    std::unique_ptr<QTimer> answerer_;
};

TEST_F(QtDialogTest, EnterAcceptsThePresetOfARealOpenDialog) {
    WriteFile(dir / "board.PC$", "");
    WriteFile(dir / "other.PCB", "");
    PlayUpToTheDialog(WaitKey);
    ShownDialog shown;
    AnswerWithEnter(shown);
    std::string name = dir / "board.PC$";
    bool ok = false;
    OpenFileDialog("Open text file", 141, DocumentSpecs[dkBoard].OpenFilter.data(), ok, name,
                   ".PCB");
    ASSERT_TRUE(shown.seen);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, dir / "board.PC$");
    EXPECT_EQ(shown.title, "Open text file");
    EXPECT_EQ(shown.filter, "Backup Files (*.PC$)");
    EXPECT_EQ(shown.filters, (QStringList{"PCB Files (*.PCB)", "Backup Files (*.PC$)",
                                          "Error Files (*.Err)", "Any Files (*)"}));
    EXPECT_EQ(shown.folder.toStdString() + "/", dir / "");
    EXPECT_EQ(shown.typed, "board.PC$");
    // The macro goes on after the accepted dialog.
    EXPECT_EQ(Next(), 'n');
    EXPECT_FALSE(macros.Suspended());
}

TEST_F(QtDialogTest, EnterInTheMacroAcceptsWithoutShowing) {
    PlayUpToTheDialog(EnterKey);
    ShownDialog shown;
    AnswerWithEnter(shown);
    std::string name = dir / "board.PCB";
    bool ok = false;
    SaveFileDialog("Save As", 0, DocumentSpecs[dkBoard].SaveFilter.data(), ok, name, ".PCB");
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, dir / "board.PCB");
    QtApp().Pump(false);
    EXPECT_FALSE(shown.seen);
    EXPECT_EQ(Next(), 'n');
}

TEST_F(QtDialogTest, ASavedNameIsTakenAsTyped) {
    PlayUpToTheDialog(WaitKey);
    ShownDialog shown;
    AnswerWithEnter(shown, [](QWidget* modal) {
        if (auto* edit = modal->findChild<QLineEdit*>("fileNameEdit")) edit->setText("a.b");
    });
    std::string name = dir / "board.PCB";
    bool ok = false;
    SaveFileDialog("Save As", 0, DocumentSpecs[dkBoard].SaveFilter.data(), ok, name, ".PCB");
    ASSERT_TRUE(shown.seen);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, dir / "a.b");
}

TEST_F(QtDialogTest, ABareNameOpensTheFileOfTheDefaultExtension) {
    WriteFile(dir / "board.PCB", "");
    PlayUpToTheDialog(WaitKey);
    ShownDialog shown;
    AnswerWithEnter(shown, [](QWidget* modal) {
        if (auto* edit = modal->findChild<QLineEdit*>("fileNameEdit")) edit->setText("board");
    });
    // A "not found" warning of the dialog would wait for the user: close it and the dialog.
    bool refused = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&refused] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refused = true;
            box->done(0);
        } else if (auto* files = qobject_cast<QFileDialog*>(modal); files && refused) {
            files->reject();
        }
    });
    closer.start();
    std::string name = dir / "start.PCB";
    bool ok = false;
    OpenFileDialog("Open", 0, DocumentSpecs[dkBoard].OpenFilter.data(), ok, name, ".PCB");
    closer.stop();
    ASSERT_TRUE(shown.seen);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, dir / "board.PCB");
}

// Typing a path selects in the list each prefix that names an entry, and a row can stay
// selected as the text moves on (the shown folder itself, from a model that lists it late):
// the typed name is taken all the same, absolute or relative to the folder shown.
TEST_F(QtDialogTest, ATypedNameWinsOverAStaleSelectionOfTheFolder) {
    std::filesystem::create_directories(dir / "b/bin");
    WriteFile(dir / "b/bin/Inkpage.so", "");
    for (const std::string& typed :
         {dir / "b/bin/Inkpage.so", std::string("Inkpage.so"), std::string("../bin/Inkpage.so")}) {
        SCOPED_TRACE(typed);
        PlayUpToTheDialog(WaitKey);
        ShownDialog shown;
        AnswerWithEnter(shown, [&typed](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            auto* list = modal->findChild<QListView*>("listView");
            auto* model = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
            ASSERT_TRUE(files && model);
            const QModelIndex folder = model->index(files->directory().absolutePath());
            list->selectionModel()->select(folder,
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (auto* edit = modal->findChild<QLineEdit*>("fileNameEdit"))
                edit->setText(QString::fromStdString(typed));
        });
        // Refused, the dialog would show the folder with an empty name, waiting for the user.
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* edit = files ? files->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (edit && edit->text().isEmpty()) files->reject();
        });
        closer.start();
        std::string name = dir / "b/bin/start.so";
        bool ok = false;
        OpenFileDialog("Enter driver name:", 0, "DLL Driver (*.so)|*.so", ok, name, ".so");
        closer.stop();
        ASSERT_TRUE(shown.seen);
        EXPECT_TRUE(ok);
        EXPECT_EQ(std::filesystem::weakly_canonical(name), dir / "b/bin/Inkpage.so");
        EXPECT_EQ(Next(), 'n');
    }
}

TEST_F(QtDialogTest, TheColourDialogShowsAndReturnsTheCustomColours) {
    PlayUpToTheDialog(WaitKey);
    ShownDialog shown;
    AnswerWithEnter(shown, [](QWidget* modal) {
        if (auto* colors = qobject_cast<QColorDialog*>(modal))
            colors->setCurrentColor(QColor(0x10, 0x20, 0x30));
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
    });
    std::array<TColor, CustomColorCount> custom{};
    custom[0] = RGBColor(0xFF, 0x60, 0x00);
    TColor color = RGBColor(0xAA, 0xBB, 0xCC);
    EXPECT_TRUE(runner.RunColorDialog(color, 0, custom));
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(color, RGBColor(0x10, 0x20, 0x30));
    EXPECT_EQ(custom[0], RGBColor(0xFF, 0x60, 0x00));
    EXPECT_EQ(custom[3], RGBColor(1, 2, 3));
}

// A termination signal while a dialog is shown arrives in the dialog's own loop and cancels
// it there; the dialog is ended by hand only when the signal did not (after a long wait).
TEST_F(QtDialogTest, ATerminationSignalCancelsTheShownDialog) {
    QtApp().OnTerminate = [this] { macros.CancelDialog(); };
    int signalled = 0, endedByHand = 0;
    int64_t since = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        if (since == 0) {
            since = QtApp().Now();
            ++signalled;
            std::raise(SIGTERM);
        } else if (QtApp().Now() - since > 20000) {
            ++endedByHand;
            modal->reject();
        }
    });
    const auto run = [&](const std::function<bool()>& dialog) {
        since = 0;
        watch.start();
        const bool accepted = dialog();
        watch.stop();
        return accepted;
    };
    EXPECT_FALSE(run([this] {
        std::string name = dir / "board.PCB";
        bool ok = true;
        OpenFileDialog("Open", 0, DocumentSpecs[dkBoard].OpenFilter.data(), ok, name, ".PCB");
        return ok;
    }));
    EXPECT_FALSE(run([this] {
        std::array<TColor, CustomColorCount> custom{};
        TColor color = 0;
        return runner.RunColorDialog(color, 0, custom);
    }));
    QtApp().OnTerminate = nullptr;
    EXPECT_EQ(signalled, 2);
    EXPECT_EQ(endedByHand, 0);
}

// Qt's own warning for a name that does not exist, shown inside the file dialog's accept, is
// a modal loop of its own: a termination signal there ends it and then the dialog, which
// gives no name.
TEST_F(QtDialogTest, ATerminationSignalAtQtsWarningEndsItAndTheDialog) {
    QtApp().OnTerminate = [this] { macros.CancelDialog(); };
    int signalled = 0, endedByHand = 0;
    bool typed = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* shown = qobject_cast<QFileDialog*>(modal); shown && !typed) {
            typed = true;
            if (auto* field = shown->findChild<QLineEdit*>("fileNameEdit"))
                field->setText("Nothing");
            QMetaObject::invokeMethod(shown, "accept", Qt::QueuedConnection);
        } else if (qobject_cast<QMessageBox*>(modal)) {
            if (signalled++ == 0)
                std::raise(SIGTERM);
            else
                ++endedByHand, static_cast<QDialog*>(modal)->reject();
        }
    });
    watch.start();
    std::string name = dir / "board.PCB";
    bool ok = true;
    OpenFileDialog("Open", 0, DocumentSpecs[dkBoard].OpenFilter.data(), ok, name, ".PCB");
    watch.stop();
    QtApp().OnTerminate = nullptr;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(typed);
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(endedByHand, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace pcb
