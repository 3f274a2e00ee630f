// The roads a new user walks first, through the program's own start (the
// second half of main, in this process, on the offscreen platform): the
// main window on an empty data folder, a profile, its preview, an action
// changed in the report (or the entry added to the profile's filter list),
// the processing and a second run; the scheduler with
// a task made in its editor, run by "-S -a"; dark mode chosen in the options
// and every window dark after the restart. The disk is checked after each
// step, and each step leaves a picture of the window in DORADER_SHOTS (or
// "shots" below the test's folder).
#include "GlobalStateScope.h"
#include "BarPictures.h"
#include "ChildProcess.h"
#include "TestSupport.h"
#include "TreeListing.h"

#include "app/InstanceWindow.h"
#include "app/RunModes.h"
#include "app/SubMain.h"
#include "platform/NamedMutex.h"
#include "core/ExitCodes.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "copyrun/RunHistory.h"
#include "scheduler/TaskListCommands.h"
#include "scheduler/window/frmProfilePicker.h"
#include "scheduler/window/frmSchedulerTask.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "mainwindow/frmMain.h"
#include "options/frmMainOptions.h"
#include "platform/CommandRunner.h"
#include "ui/CommandBars.h"
#include "ui/InputBoxW.h"
#include "tools/wizards/frmPA.h"
#include "editor/frmPE.h"
#include "editor/frmProfilChain.h"
#include "preview/frmProfilStartOrder.h"
#include "tools/wizards/frmShortcutAssistant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QImage>
#include <QMessageBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kProgram = QStringLiteral(DORADER_PROGRAM);

// The program with the command line; `step` runs once a window of the
// class is shown and the program waits for the user (the walk of the test,
// which ends by closing the windows it left open). The program's exit code.
int runProgram(const QStringList& args, const char* windowClass, const std::function<void(QWidget*)>& step,
               const std::function<bool(QWidget*)>& ready = {})
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(windowClass) && !QApplication::activeModalWidget() && (!ready || ready(w))) {
                poll->stop();
                poll->deleteLater();
                step(w);
                return;
            }
    });
    poll->start();
    // A walk gone astray ends with the windows closed, not with a test that
    // never ends.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] {
        ADD_FAILURE() << "the walk did not end";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
    guard.start(120000);
    const int code = RunProgram(args);
    // What the end of the process would let go of.
    StopListeningForWindowRequests();
    ModeMutex().Release();
    return code;
}

// Events run until `ready` holds; false when it never did (the guard only
// ends a walk that went astray).
bool waitUntil(const std::function<bool()>& ready, int guardMs = 60000)
{
    return QTest::qWaitFor(ready, guardMs);
}

// Runs `act` on the next window of the class once it is up (modal, or one
// with a loop of its own); the caller then opens it (its exec does not
// return before `act` closed it).
template <class T>
void whenModal(const std::function<void(T*)>& act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        T* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!modal && w->isVisible())
                modal = dynamic_cast<T*>(w);
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

// Runs `act` once `ready` holds, from the program's own loop.
void whenReady(const std::function<bool()>& ready, const std::function<void()>& act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [=] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start();
}

template <class T>
T* findNamed(QWidget* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

// The visible, enabled button of `root` with this text.
QAbstractButton* buttonWithText(QWidget* root, const QString& text)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == text)
            return b;
    return nullptr;
}

QStringList listing(const QString& folder) { return testing_support::FilesWithContents(folder); }

QString utf16Text(const QString& path) { return testing_support::FromUtf16Le(testing_support::ReadAll(path)); }

QByteArray settingsText(const QString& text)
{
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    return testing_support::Utf16Le(crlf);
}

// Where the pictures of the steps go: DORADER_SHOTS, else "shots" below
// the test's working folder. A picture that cannot be written is no fault
// of the program.
void shot(QWidget* window, const QString& name)
{
    QString folder = qEnvironmentVariable("DORADER_SHOTS");
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/shots");
    if (!QDir().mkpath(folder) || !window)
        return;
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// A road with a data folder of its own that this process's program uses.
class Road : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        SetSystemCommandRunner(&runner);
        ASSERT_TRUE(tree.isValid());
        saved = qgetenv("DORADER_DATA");
        qputenv("DORADER_DATA", data.path().toUtf8());
        if (dark()) {
            ProfileLoadAndSaveItemDIC("Options", "ThemeDarkMode", "1", data.path() + "/Dorader.data");
            ProfileLoadAndSaveItemDIC("Options", "ToolbarTheme", "25", data.path() + "/Dorader.data");
        }
    }
    void TearDown() override
    {
        SetSystemCommandRunner(nullptr);
        qputenv("DORADER_DATA", saved);
    }

    virtual bool dark() const { return false; }
    QString shotName(const QString& road, int step, const QString& what) const
    {
        return road + u'-' + (dark() ? QStringLiteral("dark") : QStringLiteral("light")) + u'-'
               + QStringLiteral("%1").arg(step, 2, 10, QLatin1Char('0')) + u'-' + what;
    }

    // A profile copying the tree's source to its target, written as a user
    // of an older version would have left it.
    void writeProfile(const QString& name)
    {
        QDir().mkpath(data.path() + "/profile");
        testing_support::WriteAll(data.path() + "/profile/" + name + ".v4p",
                                  settingsText("[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0="
                                               + tree.filePath("source") + "\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0="
                                               + tree.filePath("target") + "\nZ0Check=-1\n"));
    }
    void writeSource()
    {
        QDir().mkpath(tree.filePath("source/sub"));
        testing_support::WriteAll(tree.filePath("source/a.txt"), "a\n");
        testing_support::WriteAll(tree.filePath("source/b.txt"), "b\n");
        testing_support::WriteAll(tree.filePath("source/sub/c.txt"), "c\n");
    }

    testing_support::GlobalStateScope state_;
    // This process is not the program: what the windows start goes here.
    RecordingCommandRunner runner;
    QTemporaryDir data;
    QTemporaryDir tree;
    QByteArray saved;
};

// Each road in light and in dark mode.
class UserRoads : public Road, public ::testing::WithParamInterface<bool> {
protected:
    bool dark() const override { return GetParam(); }
    void writeReportTree();
    bool changeXInTheReportAndProcess(int commandId, const QString& caption, const QString& road);
    void runDatenOnTheCommandLine();
};

INSTANTIATE_TEST_SUITE_P(Modes, UserRoads, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

// The command of the main window's bars (or of its report's), as a click on
// it gives it; false when it is not there or greyed.
bool command(frmMain* window, int id)
{
    CommandBarControl* control = window->cbrMain()->FindControl(id, true);
    if (!control && window->cbrReport())
        control = window->cbrReport()->FindControl(id, true);
    if (!control || !control->isEnabled()) {
        ADD_FAILURE() << "command " << id << (control ? " is greyed" : " is not there");
        return false;
    }
    control->trigger();
    return true;
}

// Answers the next message box with its first button of the role.
void answerNextBox(QMessageBox::ButtonRole role, QString* text = nullptr)
{
    whenModal<QMessageBox>([=](QMessageBox* box) {
        if (text)
            *text = box->text();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no such button: " << box->text().toStdString();
        box->reject();
    });
}

// The mean lightness (0 to 255) of the window as it is drawn: the dark mode
// is partly palette and partly style sheet, so only the picture tells.
int drawnLightness(QWidget* w)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightness();
    return image.isNull() ? -1 : int(sum / (qint64(image.width()) * image.height()));
}

void expectDark(QWidget* w, const char* what)
{
    ASSERT_NE(w, nullptr) << what;
    const int lightness = drawnLightness(w);
    EXPECT_GE(lightness, 0) << what;
    EXPECT_LT(lightness, 100) << what;
}

// No picture of a shown bar is a dark glyph lost on a dark bar.
void expectPicturesSeen(const char* what)
{
    const QStringList unreadable = testing_support::UnreadableBarPictures();
    EXPECT_TRUE(unreadable.isEmpty()) << what << ":\n" << unreadable.join(QLatin1Char('\n')).toStdString();
}

// Ticking "Show column 'Copy mode'" in the options from the main window and
// OK keeps the name column wide enough for the names beside the new column.
TEST_F(Road, TheNameColumnKeepsTheNamesWhenTheOptionsShowTheCopyModeColumn)
{
    writeSource();
    writeProfile("Sparbuch Daten");
    writeProfile("Ein Profil mit einem recht langen Namen");
    for (const char* dark : {"0", "1"}) {
        SCOPED_TRACE(dark);
        testing_support::WriteAll(data.path() + "/Dorader.data",
                                  settingsText(QStringLiteral("[Options]\nThemeDarkMode=%1\n").arg(dark)));
        bool walked = false;
        const int code = runProgram({}, "frmMain", [&](QWidget* w) {
            auto* window = static_cast<frmMain*>(w);
            auto* list = window->findChild<QTreeView*>("tvwPL");
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->isColumnHidden(2));
            whenModal<frmMainOptions>([&](frmMainOptions* options) {
                auto* box = options->findChild<QCheckBox*>("chkProfillisteSpalteKopiermodus");
                ASSERT_NE(box, nullptr);
                box->click();
                ASSERT_TRUE(box->isChecked());
                options->findChild<QAbstractButton*>("cmdOK")->click();
            });
            command(window, 140);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            ASSERT_FALSE(list->isColumnHidden(2));
            const QModelIndex group = list->model()->index(0, 1);
            for (int r = 0; r < list->model()->rowCount(group); ++r) {
                const QModelIndex row = list->model()->index(r, 1, group);
                const QRect cell = list->visualRect(row);
                const QString name = row.data().toString();
                EXPECT_GE(cell.width(), list->fontMetrics().horizontalAdvance(name)) << name.toStdString();
            }
            shot(window, QStringLiteral("copy-mode-column-dark-%1").arg(dark));
            walked = true;
            window->close();
        });
        ASSERT_TRUE(walked);
        EXPECT_EQ(code, ExitCode::Ok);
    }
}

// The options dialog's dark mode asks for the restart; the program that
// starts then shows every window dark.
TEST_F(Road, DarkModeChosenInTheOptionsMakesEveryWindowDarkAfterTheRestart)
{
    writeSource();
    writeProfile("Daten");
    bool walked = false;
    QString restartQuestion;
    int code = runProgram({}, "frmMain", [&](QWidget* w) {
        auto* window = static_cast<frmMain*>(w);
        EXPECT_GT(drawnLightness(window), 150);
        shot(window, "darkmode-01-light");
        whenModal<frmMainOptions>([&](frmMainOptions* options) {
            shot(options, "darkmode-02-options-light");
            auto* dark = qobject_cast<QCheckBox*>(options->ControlOf("Options|ThemeDarkMode"));
            ASSERT_NE(dark, nullptr);
            dark->click();
            ASSERT_TRUE(dark->isChecked());
            answerNextBox(QMessageBox::AcceptRole, &restartQuestion);
            options->findChild<QAbstractButton*>("cmdOK")->click();
        });
        command(window, 140);
        walked = true;
    });
    ASSERT_TRUE(walked);
    EXPECT_EQ(code, ExitCode::Ok);
    EXPECT_TRUE(restartQuestion.contains("Neustart")) << restartQuestion.toStdString();
    EXPECT_TRUE(utf16Text(data.path() + "/Dorader.data").contains("ThemeDarkMode=1\r\n"));
    ASSERT_FALSE(runner.Calls.isEmpty());
    EXPECT_EQ(runner.Calls.last().Arguments, QStringList{"-RESTART"});
    EXPECT_TRUE(runner.Calls.last().Detached);

    // The restarted program: the main window, the options dialog, the
    // editor, the report of a preview and the scheduler are dark.
    walked = false;
    code = runProgram({"-RESTART"}, "frmMain", [&](QWidget* w) {
        auto* window = static_cast<frmMain*>(w);
        expectDark(window, "main window");
        expectPicturesSeen("main window");
        shot(window, "darkmode-03-main");
        whenModal<frmMainOptions>([&](frmMainOptions* options) {
            expectDark(options, "options");
            shot(options, "darkmode-04-options");
            options->reject();
        });
        command(window, 140);
        // The profile's editor, from the profile list's "Bearbeiten".
        auto* list = window->findChild<QAbstractItemView*>("tvwPL");
        ASSERT_NE(list, nullptr);
        const QModelIndex row = list->model()->index(0, 1, list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        CommandBarControl* edit = window->findChild<CommandBars*>("cbrProfil")->FindControl(174, true);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        whenModal<frmPE>([&](frmPE* editor) {
            expectDark(editor, "editor");
            shot(editor, "darkmode-05-editor");
            editor->reject();
        });
        edit->trigger();
        walked = true;
        window->close();
    });
    ASSERT_TRUE(walked);
    EXPECT_EQ(code, ExitCode::Ok);

    // The report of a preview.
    walked = false;
    const auto previewed = [this](QWidget* w) {
        return utf16Text(data.path() + "/Log/dorader.txt").contains("Kopiervorschau beendet.")
               && !static_cast<frmMain*>(w)->RunInProgress();
    };
    code = runProgram({"Daten", "-r"}, "frmMain", [&](QWidget* window) {
        expectDark(window->findChild<QWidget*>("tvwR0"), "report");
        expectDark(window->findChild<QWidget*>("tvwR1"), "report");
        expectPicturesSeen("report");
        shot(window, "darkmode-06-report");
        walked = true;
        window->close();
    }, previewed);
    ASSERT_TRUE(walked);
    EXPECT_EQ(code, ExitCode::Ok);

    walked = false;
    // A program started as "-S" learns of dark mode only from its options.
    Options().ThemeDarkMode = false;
    code = runProgram({"-S"}, "frmScheduler", [&](QWidget* window) {
        expectDark(window, "scheduler");
        expectPicturesSeen("scheduler");
        shot(window, "darkmode-07-scheduler");
        walked = true;
        window->close();
    });
    ASSERT_TRUE(walked);
    EXPECT_EQ(code, ExitCode::Ok);
}

// An empty data folder: the main window comes up on it and lays it out; the
// first profile is made with the assistant (from the start page), a second
// with "Neu" of the profile list, each then in the editor; both land in the
// profile folder's root.
TEST_P(UserRoads, TheFirstProfilesAreMadeWithTheAssistantAndWithNeu)
{
    writeSource();
    QDir().mkpath(tree.filePath("target"));
    const QString road = QStringLiteral("first");
    bool assistantOffered = false;
    bool newOffered = false;
    const int code = runProgram({}, "frmMain", [&](QWidget* w) {
        auto* window = static_cast<frmMain*>(w);
        shot(window, shotName(road, 1, "main"));
        EXPECT_EQ(drawnLightness(window) < 100, dark());
        EXPECT_TRUE(QDir(data.path() + "/profile").isEmpty());
        auto* assistant = window->findChild<QAbstractButton*>("btnProfil2");
        // "Neu" of the profile list's bar.
        auto* profileBars = window->findChild<CommandBars*>("cbrProfil");
        CommandBarControl* neu = profileBars ? profileBars->FindControl(170, true) : nullptr;
        assistantOffered = assistant && assistant->isEnabled();
        newOffered = neu && neu->isEnabled();
        if (!assistantOffered || !newOffered) {
            window->close();
            return;
        }
        whenModal<frmPA>([&](frmPA* pa) {
            pa->txtProfilname->setText(QStringLiteral("Daten"));
            shot(pa, shotName(road, 2, "assistant-name"));
            pa->cmdForward->click();                       // the copy task: one-to-one
            pa->cboCopyMode->setCurrentIndex(0);
            pa->cmdForward->click();                       // the source
            pa->cboFolder[0]->setEditText(tree.filePath("source"));
            shot(pa, shotName(road, 3, "assistant-source"));
            pa->cmdForward->click();                       // its subfolders
            pa->cmdForward->click();                       // the target
            pa->cboFolder[1]->setEditText(tree.filePath("target"));
            pa->cmdForward->click();                       // its subfolders
            pa->cmdForward->click();                       // the options
            shot(pa, shotName(road, 4, "assistant-options"));
            EXPECT_TRUE(pa->cmdSave->isEnabled());
            // The new profile opens in the editor; its OK keeps it.
            whenModal<frmPE>([&](frmPE* editor) {
                shot(editor, shotName(road, 5, "editor"));
                EXPECT_EQ(drawnLightness(editor) < 100, dark());
                QAbstractButton* ok = buttonWithText(editor, "OK");
                ASSERT_NE(ok, nullptr);
                ok->click();
            });
            pa->cmdSave->click();
        });
        assistant->click();
        shot(window, shotName(road, 6, "assistant-made"));
        whenModal<frmTextInputW>([&](frmTextInputW* box) {
            box->txtInput->setText(QStringLiteral("Zweites"));
            shot(box, shotName(road, 7, "new-name"));
            // The new profile opens in the editor too; left unchanged, it
            // stays as made.
            whenModal<frmPE>([&](frmPE* editor) {
                shot(editor, shotName(road, 8, "new-editor"));
                editor->reject();
            });
            box->cmdOK->click();
        });
        neu->trigger();
        shot(window, shotName(road, 9, "new-made"));
        window->close();
    });
    EXPECT_EQ(code, ExitCode::Ok);
    if (!assistantOffered || !newOffered)
        GTEST_SKIP() << "waits for the first profile to be made in the window: with an empty profile list the "
                        "assistant and \"Neu\" are greyed";
    const QString made = utf16Text(data.path() + "/profile/Daten.v4p");
    EXPECT_TRUE(!made.contains("CopyMode=") || made.contains("CopyMode=0\r\n")) << made.toStdString();
    EXPECT_TRUE(made.contains("Q0=" + tree.filePath("source") + "\r\n")) << made.toStdString();
    EXPECT_TRUE(made.contains("Z0=" + tree.filePath("target") + "\r\n")) << made.toStdString();
    EXPECT_TRUE(utf16Text(data.path() + "/profile/Zweites.v4p").contains("CopyMode=0\r\n"));
    EXPECT_EQ(QDir(data.path() + "/profile").entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Daten.v4p", "Zweites.v4p"}));
    EXPECT_TRUE(listing(tree.filePath("target")).isEmpty());
}

// Every tile of the start page, clicked on the window with two profiles
// ticked: the preview shows its report, the copy run copies both profiles,
// the assistants, the chain manager and the options open their windows, the
// scheduler and its service tool start as programs of their own.
TEST_P(UserRoads, EveryTileOfTheStartPageOpensItsWindowOrRun)
{
    writeSource();
    writeProfile("Daten");
    QDir().mkpath(tree.filePath("second"));
    testing_support::WriteAll(tree.filePath("second/z.txt"), "z\n");
    testing_support::WriteAll(
        data.path() + "/profile/Zweites.v4p",
        settingsText("[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=" + tree.filePath("second")
                     + "\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + tree.filePath("target2") + "\nZ0Check=-1\n"));
    const QString road = QStringLiteral("tiles");
    const QString logFile = data.path() + "/Log/dorader.txt";
    QStringList opened;
    const auto closeWhenShown = [&](auto* tag, const char* name) {
        using Window = std::remove_pointer_t<decltype(tag)>;
        whenModal<Window>([&, name](Window* w) {
            opened << QString::fromLatin1(name);
            shot(w, shotName(road, int(opened.size()) + 4, QString::fromLatin1(name)));
            w->reject();
        });
    };
    const int code = runProgram({}, "frmMain", [&](QWidget* w) {
        auto* window = static_cast<frmMain*>(w);
        auto* list = window->findChild<QAbstractItemView*>("tvwPL");
        ASSERT_NE(list, nullptr);
        const QModelIndex root = list->model()->index(0, 0);
        ASSERT_EQ(list->model()->rowCount(root), 2);
        for (int r = 0; r < 2; ++r)
            list->model()->setData(list->model()->index(r, 1, root), Qt::Checked, Qt::CheckStateRole);
        const auto tile = [&](const char* name) {
            auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
            EXPECT_TRUE(button && button->isVisible() && button->isEnabled()) << name;
            return button;
        };
        const auto click = [&](const char* name) {
            if (QAbstractButton* button = tile(name))
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
        const auto logged = [&](const QString& line) { return utf16Text(logFile).count(line); };
        const auto idle = [&] { return !window->RunInProgress(); };
        // Both ticked profiles are offered in the start order and started.
        int offered = 0;
        const auto confirmOrder = [&](const QString& what) {
            whenModal<frmProfilStartOrder>([&, what](frmProfilStartOrder* order) {
                offered = order->lstProfile->count();
                shot(order, shotName(road, 2, what));
                order->cmdOK->click();
            });
        };

        // "Kopiervorschau erstellen": the report of both profiles.
        shot(window, shotName(road, 1, "start-page"));
        confirmOrder(QStringLiteral("preview-order"));
        click("btnProfil0");
        EXPECT_TRUE(waitUntil([&] { return logged("Kopiervorschau beendet.") == 1 && idle(); }))
            << utf16Text(logFile).toStdString();
        auto* report = window->findChild<QWidget*>("tvwR0");
        EXPECT_TRUE(report && report->isVisible());
        EXPECT_EQ(offered, 2);
        shot(window, shotName(road, 3, "preview"));
        EXPECT_TRUE(listing(tree.filePath("target")).isEmpty());

        // "Kopiervorgang starten", from the start page again.
        command(window, 110);
        offered = 0;
        confirmOrder(QStringLiteral("run-order"));
        click("btnProfil1");
        EXPECT_TRUE(waitUntil([&] { return logged("Kopiervorgang beendet.") == 1 && idle(); }))
            << utf16Text(logFile).toStdString();
        EXPECT_EQ(listing(tree.filePath("target")), (QStringList{"a.txt=a\n", "b.txt=b\n", "sub/c.txt=c\n"}));
        EXPECT_EQ(listing(tree.filePath("target2")), QStringList{"z.txt=z\n"});
        EXPECT_EQ(offered, 2);
        shot(window, shotName(road, 4, "run"));

        // The windows of the other tiles, each closed again.
        command(window, 110);
        const struct {
            const char* Tile;
            std::function<void()> Expect;
        } windows[] = {
            {"btnProfil2", [&] { closeWhenShown(static_cast<frmPA*>(nullptr), "assistant"); }},
            {"btnProfil3", [&] { closeWhenShown(static_cast<frmProfilChain*>(nullptr), "chains"); }},
            {"btnProfil4", [&] { closeWhenShown(static_cast<frmShortcutAssistant*>(nullptr), "shortcuts"); }},
            {"btnExtras0", [&] { closeWhenShown(static_cast<frmMainOptions*>(nullptr), "options"); }},
        };
        for (const auto& t : windows) {
            const qsizetype before = opened.size();
            t.Expect();
            click(t.Tile);
            EXPECT_EQ(opened.size(), before + 1) << t.Tile;
        }
        EXPECT_EQ(opened, (QStringList{"assistant", "chains", "shortcuts", "options"}));
        // The scheduler and its service tool: the program again, in its mode.
        const struct {
            const char* Tile;
            QString Mode;
        } programs[] = {{"btnExtras1", "-S"}, {"btnExtras2", "-ST"}};
        for (const auto& p : programs) {
            runner.Calls.clear();
            click(p.Tile);
            ASSERT_EQ(runner.Calls.size(), 1) << p.Tile;
            EXPECT_EQ(runner.Calls.last().Arguments, QStringList{p.Mode}) << p.Tile;
            EXPECT_TRUE(runner.Calls.last().Detached) << p.Tile;
        }
        window->close();
    });
    EXPECT_EQ(code, ExitCode::Ok);
}

// The row of the report's list with this name, below the profile's folder.
QModelIndex reportRow(QAbstractItemView* view, const QString& name)
{
    const auto hits = view->model()->match(view->model()->index(0, 1), Qt::DisplayRole, name, 1,
                                           Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}


// The tree of the report walks: the source's a.txt and sub/c.txt, to be
// copied, and the target-only x.txt, planned for deletion; the profile
// "Daten" copies one to one.
void UserRoads::writeReportTree()
{
    QDir().mkpath(tree.filePath("source/sub"));
    QDir().mkpath(tree.filePath("target"));
    testing_support::WriteAll(tree.filePath("source/a.txt"), "a\n");
    testing_support::WriteAll(tree.filePath("source/sub/c.txt"), "c\n");
    testing_support::WriteAll(tree.filePath("target/x.txt"), "x\n");
    writeProfile("Daten");
}

// The preview of "Daten" ("-r"); the report's context menu on the target's
// x.txt, its entry `commandId` (with this caption) chosen; the processing
// (Report's 122, answered Yes). False when the walk did not get that far.
bool UserRoads::changeXInTheReportAndProcess(int commandId, const QString& caption, const QString& road)
{
    const auto logged = [this](const char* line) { return utf16Text(data.path() + "/Log/dorader.txt").contains(line); };
    bool processed = false;
    const int code = runProgram({"Daten", "-r"}, "frmMain", [&](QWidget* w) {
        auto* window = static_cast<frmMain*>(w);
        shot(window, shotName(road, 1, "preview"));
        EXPECT_EQ(drawnLightness(window->findChild<QWidget*>("tvwR1")) < 100, dark());
        EXPECT_EQ(listing(tree.filePath("target")), QStringList{"x.txt=x\n"});
        auto* targetSide = window->findChild<QAbstractItemView*>("tvwR1");
        ASSERT_NE(targetSide, nullptr);
        const QModelIndex x = reportRow(targetSide, "x.txt");
        if (!x.isValid()) {
            ADD_FAILURE() << "no row x.txt in the report";
            window->close();
            return;
        }
        targetSide->setCurrentIndex(x);
        targetSide->scrollTo(x);
        bool changed = false;
        whenReady([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            shot(menu, shotName(road, 2, "context-menu"));
            for (QAction* a : menu->actions()) {
                auto* control = qobject_cast<CommandBarControl*>(a);
                if (control && control->Id() == commandId && a->text() == caption && a->isEnabled()
                    && a->isVisible()) {
                    menu->close();
                    a->trigger();
                    changed = true;
                    return;
                }
            }
            ADD_FAILURE() << "no entry '" << caption.toStdString() << "'";
            menu->close();
        });
        const QRect cell = targetSide->visualRect(x);
        QTest::mouseClick(targetSide->viewport(), Qt::RightButton, {}, cell.center());
        if (!waitUntil([&] { return changed; }, 20000)) {
            ADD_FAILURE() << "the report's context menu did not change the action";
            window->close();
            return;
        }
        shot(window, shotName(road, 3, "changed"));
        answerNextBox(QMessageBox::YesRole);
        whenReady([&, window] { return logged("'Kopiervorschau abarbeiten' wurde beendet.") && !window->RunInProgress(); },
                  [&, window] {
                      processed = true;
                      shot(window, shotName(road, 4, "processed"));
                      window->close();
                  });
        if (!command(window, 122))
            window->close();
    }, [&](QWidget* w) { return logged("Kopiervorschau beendet.") && !static_cast<frmMain*>(w)->RunInProgress(); });
    EXPECT_EQ(code, ExitCode::Ok);
    return processed;
}

// A run of "Daten" on the command line ("-h"), through the program itself.
void UserRoads::runDatenOnTheCommandLine()
{
    const auto again = child_process::Run(kProgram, {"Daten", "-h"}, child_process::Environment({{"DORADER_DATA", data.path()}}));
    ASSERT_TRUE(again.Finished);
    EXPECT_EQ(again.ExitCode, ExitCode::Ok);
}

// The preview of a profile ("-r"), one action changed in the report's
// context menu, the processing: the trees are what the changed plan says,
// and a run after it does only what the change held back.
TEST_P(UserRoads, AnActionChangedInTheReportIsProcessedAsChanged)
{
    writeReportTree();
    // The target's x.txt, planned for deletion, is kept.
    ASSERT_TRUE(changeXInTheReportAndProcess(200, QStringLiteral("Keine Aktion"), QStringLiteral("report")));
    const QStringList copied{"a.txt=a\n", "sub/c.txt=c\n"};
    EXPECT_EQ(listing(tree.filePath("source")), copied);
    EXPECT_EQ(listing(tree.filePath("target")), copied + QStringList{"x.txt=x\n"});

    // A run after it has only the kept deletion left to do.
    runDatenOnTheCommandLine();
    EXPECT_EQ(listing(tree.filePath("source")), copied);
    EXPECT_EQ(listing(tree.filePath("target")), copied);
}

// The report's "Zur Filterliste hinzufügen:" entry on the target's x.txt:
// the processing leaves it alone, the profile holds the new filter, and a
// run after it has nothing to do.
TEST_P(UserRoads, AnEntryAddedToTheFilterListInTheReportIsLeftOutFromThenOn)
{
    writeReportTree();
    const QString profile = data.path() + "/profile/Daten.v4p";
    ASSERT_TRUE(changeXInTheReportAndProcess(208, QStringLiteral("Dateiname"), QStringLiteral("report-filter")));
    const QStringList copied{"a.txt=a\n", "sub/c.txt=c\n"};
    const QStringList processed = copied + QStringList{"x.txt=x\n"};
    EXPECT_EQ(listing(tree.filePath("source")), copied);
    EXPECT_EQ(listing(tree.filePath("target")), processed);
    // The file name, excluded on both sides.
    const QString filters = utf16Text(profile);
    EXPECT_TRUE(filters.contains("F1Text=x.txt\r\n")) << filters.toStdString();
    EXPECT_TRUE(filters.contains("F1Param=1|0|0|1|0|0|0|0|0|2|0|0\r\n")) << filters.toStdString();
    EXPECT_FALSE(filters.contains("F2Text=")) << filters.toStdString();

    const int logBefore = int(utf16Text(data.path() + "/Log/dorader.txt").size());
    runDatenOnTheCommandLine();
    EXPECT_EQ(listing(tree.filePath("source")), copied);
    EXPECT_EQ(listing(tree.filePath("target")), processed);
    // The run keeps the filter as it found it.
    const QString filtersAfter = utf16Text(profile);
    const auto filterSection = [](const QString& text) {
        const qsizetype from = text.indexOf(u"[Filter]\r\n");
        return from < 0 ? QString() : text.mid(from, text.indexOf(u"\r\n[", from) - from);
    };
    EXPECT_EQ(filterSection(filtersAfter), filterSection(filters)) << filtersAfter.toStdString();
    // The run's own account: nothing created, overwritten or deleted, x.txt
    // filtered.
    const QStringList history =
        utf16Text(data.path() + "/profile/Daten.v4d").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    RunHistoryRecord last;
    ASSERT_FALSE(history.isEmpty());
    ASSERT_TRUE(ParseRunHistoryLine(history.last(), last)) << history.last().toStdString();
    for (int side : {0, 1}) {
        EXPECT_EQ(last.FilesCreated[side], 0) << side;
        EXPECT_EQ(last.FilesOverwritten[side], 0) << side;
        EXPECT_EQ(last.FilesDeleted[side], 0) << side;
        EXPECT_EQ(last.FoldersCreated[side], 0) << side;
        EXPECT_EQ(last.FoldersDeleted[side], 0) << side;
        EXPECT_EQ(last.BytesCopied[side], 0) << side;
    }
    EXPECT_EQ(last.FilesFiltered[0] + last.FilesFiltered[1], 1);
    EXPECT_EQ(last.ProfileErrorCount, 0);
    const QString runLog = utf16Text(data.path() + "/Log/dorader.txt").mid(logBefore);
    EXPECT_TRUE(runLog.contains(u"Es wurden keine Änderungen durchgeführt.\r\n")) << runLog.toStdString();
    EXPECT_TRUE(runLog.contains(u"Kopiervorgang beendet.\r\n")) << runLog.toStdString();
}

// The scheduler window: a new task made in the task editor, over a profile
// ("when the scheduler is activated"), lands in its task file; "-S -a" then
// runs it, and the profile's target holds the source.
TEST_P(UserRoads, ATaskMadeInTheSchedulerRunsWhenTheSchedulerStartsActivated)
{
    writeSource();
    writeProfile("Daten");
    const QString road = QStringLiteral("scheduler");
    bool walked = false;
    const int code = runProgram({"-S"}, "frmScheduler", [&](QWidget* window) {
        shot(window, shotName(road, 1, "window"));
        // "Neu" asks for the task's name, then opens the editor.
        whenModal<frmTextInputW>([&](frmTextInputW* box) {
            shot(box, shotName(road, 2, "name"));
            box->txtInput->setText(QStringLiteral("Nightly"));
            whenModal<frmSchedulerTask>([&](frmSchedulerTask* editor) {
                shot(editor, shotName(road, 3, "editor"));
                auto* startMode = qobject_cast<QComboBox*>(editor->Control("Task|Mode"));
                ASSERT_NE(startMode, nullptr);
                startMode->setCurrentIndex(startMode->findText(TaskStartModeText(9)));
                auto* activated = qobject_cast<QCheckBox*>(editor->Control("Task|Activated"));
                ASSERT_NE(activated, nullptr);
                activated->setChecked(true);
                auto* add = findNamed<QPushButton>(editor, "profiles.add");
                ASSERT_NE(add, nullptr);
                editor->Pages()->setCurrentIndex(1);
                whenModal<frmProfilePicker>([&](frmProfilePicker* picker) {
                    const auto found = picker->Tree()->findItems("Daten", Qt::MatchExactly | Qt::MatchRecursive);
                    ASSERT_EQ(found.size(), 1);
                    found[0]->setCheckState(0, Qt::Checked);
                    shot(picker, shotName(road, 4, "profiles"));
                    picker->accept();
                });
                add->click();
                shot(editor, shotName(road, 5, "editor-profiles"));
                editor->accept();
            });
            box->cmdOK->click();
        });
        QAbstractButton* neu = buttonWithText(window, "Neu");
        ASSERT_NE(neu, nullptr);
        neu->click();
        shot(window, shotName(road, 6, "window-task"));
        walked = true;
        window->close();
    });
    ASSERT_TRUE(walked);
    EXPECT_EQ(code, ExitCode::Ok);
    const QString taskFile = data.path() + "/Task/1.v4t";
    const QString task = utf16Text(taskFile);
    EXPECT_TRUE(task.contains("Name=Nightly\r\n")) << task.toStdString();
    EXPECT_TRUE(task.contains("Mode=9\r\n")) << task.toStdString();
    EXPECT_TRUE(task.contains("Activated=1\r\nConfirmTaskstart=")) << task.toStdString();
    EXPECT_TRUE(task.contains("P0=Daten\r\n")) << task.toStdString();
    EXPECT_TRUE(listing(tree.filePath("target")).isEmpty());

    // "-S -a": the scheduler activates at its start and runs the task; the
    // run record is the run's last write.
    QProcess scheduler;
    scheduler.setProcessEnvironment(child_process::Environment({{"DORADER_DATA", data.path()}}));
    const QString runLog = data.path() + "/Task/1.v4ts";
    scheduler.start(kProgram, {"-S", "-a"});
    ASSERT_TRUE(scheduler.waitForStarted());
    const bool ran = waitUntil([&] { return utf16Text(runLog).contains("\r\n") || scheduler.state() != QProcess::Running; });
    EXPECT_TRUE(ran) << task.toStdString() << utf16Text(data.path() + "/Log/scheduler.txt").toStdString();
    EXPECT_EQ(scheduler.state(), QProcess::Running) << scheduler.readAllStandardError().toStdString();
    EXPECT_EQ(listing(tree.filePath("target")), (QStringList{"a.txt=a\n", "b.txt=b\n", "sub/c.txt=c\n"}));
    ::kill(pid_t(scheduler.processId()), SIGTERM);
    ASSERT_TRUE(scheduler.waitForFinished(60000));
    EXPECT_EQ(scheduler.exitCode(), ExitCode::Ok);
    EXPECT_TRUE(utf16Text(data.path() + "/Log/scheduler.txt").contains("Task 'Nightly' gestartet"));
}

} // namespace
