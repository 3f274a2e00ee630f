// The benchmark window driven headless: its first opening, the enabling
// rules, the start checks with their messages and pages, a short real series
// through the toolbar, a close request during a series, closing with the
// settings saved, the opening from the profile editor, the log view's line
// limit, and a screenshot of every page in both themes.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "DarkModeScope.h"
#include "FakeSystemTree.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "controls/ProgressBar.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "filesystem/DriveInfo.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "tools/benchmark/frmBechnmark.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The theme is held in two sets of options, and both have to agree before a window is created.
void setDark(bool dark)
{
    Options().ThemeDarkMode = dark;
    CurrentLogOptions().ThemeDarkMode = dark;
}

// Opens the real window on temporary folders. Message boxes are answered by the presenter, so none
// waits for a user, and their texts are collected in messages for the tests to compare.
class BenchmarkWindow : public ::testing::Test {
protected:
    // Optional, so that it can be installed in SetUp and taken away in TearDown at a chosen
    // moment. Its answer function refers to this fixture and must not outlive it.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        InitProgramFolders();
        setDark(false);
        // These three files lie in the program's folders and not in the temporary one, so a former
        // test may have left them. Old settings would change the defaults, and old CSV rows would
        // change the row counts.
        QFile::remove(Paths().SettingsFile);
        QFile::remove(Paths().BenchmarkLogFile);
        QFile::remove(Paths().LogFolder + QStringLiteral("/benchmark.csv"));
        source = dir.filePath(QStringLiteral("Quelle"));
        target = dir.filePath(QStringLiteral("Ziel"));
        QDir().mkpath(source);
        QDir().mkpath(target);
        presenter.emplace().Answer = [this](const UserBox& r) {
            messages << r.Prompt;
            return MsgBoxResult::Ok;
        };
    }
    void TearDown() override
    {
        presenter.reset();
        setDark(false);
    }
    // The default text tells a missing key from a key that is stored with an empty value.
    QString stored(const char* key) const
    {
        return ProfileGetItemWide(QStringLiteral("SpeedTest"), QString::fromLatin1(key), QStringLiteral("<none>"),
                                  Paths().SettingsFile);
    }
    // The numbers are toolbar commands: 10 starts a series, 20 is enabled while one runs, 30
    // empties the log view, 40 closes the window, and 60, 70, 80, 61 and 100 choose a page.
    static bool enabled(frmBechnmark& w, int id) { return w.cbrMain->FindControl(id)->isEnabled(); }
    // A short series the window can run: every method on one small file.
    void smallSeries(frmBechnmark& w)
    {
        w.cboOrdner[0]->setEditText(source);
        // The blanks are intended: the series has to find the folder in spite of them, and the
        // settings have to store the text as typed.
        w.cboOrdner[1]->setEditText(u' ' + target + u' ');
        for (QCheckBox* c : w.chkKopiermethode)
            c->setChecked(true);
        w.optDatenpaket[0]->setChecked(true);
        w.cboDataBlocks->setEditText(QStringLiteral("4,64"));
        // Selects KB. Setting the index from code does not emit activated, so the size list is not
        // emptied as it would be after a choice by the user.
        w.cboTestFileSizeFormat->setCurrentIndex(1);
        w.cboTestFileSizes->setEditText(QStringLiteral("256"));
        // Methods A and B and the blocks 4 and 64 KB are four tests, so three repetitions make
        // twelve copies and four CSV rows.
        w.txtTestAnzahl->setValue(3);
        w.chkLogCSV->setChecked(true);
    }

    QTemporaryDir dir;
    QString source;
    QString target;
    QStringList messages;
};

} // namespace

// Checks the opening without a settings file: source and target are the first two drives, no
// method is chosen, and the block inputs are disabled because they belong to method C.
TEST_F(BenchmarkWindow, FirstOpeningShowsTheDefaults)
{
    // A drive list of its own: other programs mount and unmount while the
    // window and the test read the machine's.
    const StandardMachine machine;
    frmBechnmark w;
    const QStringList roots = AllDriveRoots();
    ASSERT_EQ(roots.value(0), machine.stick);
    EXPECT_EQ(w.cboOrdner[0]->currentText(), roots.value(0));
    EXPECT_EQ(w.cboOrdner[1]->currentText(), roots.value(1));
    for (QCheckBox* c : w.chkKopiermethode)
        EXPECT_FALSE(c->isChecked());
    EXPECT_FALSE(w.optDatenpaket[0]->isEnabled());
    EXPECT_FALSE(w.cboDataBlocks->isEnabled());
    EXPECT_FALSE(w.txtDataBlockStart->isEnabled());
    EXPECT_TRUE(w.optTestFileSize[0]->isChecked());
    EXPECT_EQ(w.cboTestFileSizes->currentText(), QStringLiteral("100"));
    EXPECT_EQ(w.cboTestFileSizeFormat->currentIndex(), 2);
    EXPECT_EQ(w.txtTestAnzahl->value(), 5);
    EXPECT_EQ(w.txtProtokollfensterMaxZeilen->value(), 500);
    EXPECT_TRUE(w.chkOptProtokollEintraegeLoeschen->isChecked());
    EXPECT_EQ(w.txtTageProtokollLoeschen->value(), 30);
    EXPECT_EQ(w.m_sCSVFile, QStringLiteral("benchmark.csv"));
    EXPECT_TRUE(enabled(w, 10));
    EXPECT_FALSE(enabled(w, 20));
    EXPECT_TRUE(w.cbrMain->FindControl(60)->isChecked());
    EXPECT_FALSE(w.cbrMain->FindControl(90)->isVisible());
    EXPECT_EQ(w.m_pages->currentWidget(), w.fraCopyMethod);
    EXPECT_EQ(w.lblInfo[3]->text(), QStringLiteral("0"));
    for (int i = 0; i < roots.size(); ++i)
        EXPECT_EQ(w.cbrMain->FindContextMenu(500)->FindControl(501 + i)->Caption(), roots[i]);
    // A drive chosen from the target button's drop-down becomes the target.
    if (!roots.isEmpty()) {
        // The menu is filled when it is about to open. Emitting the signal fills it without
        // showing a popup, which would wait for input.
        QMenu* menu = w.cmdOrdnerAuswaehlen[1]->menu();
        Q_EMIT menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), roots.size());
        menu->actions()[0]->trigger();
        EXPECT_EQ(w.cboOrdner[1]->currentText(), roots[0]);
        // Remembers which folder button opened the menu: 1 is the target, matching the index in
        // cboOrdner. It decides which box receives the drive.
        EXPECT_EQ(w.m_FolderMenuIndex, 1);
    }
    // The opening stored today's removal day at once.
    EXPECT_NE(stored("RemoveOldLogEntriesLastCheckDate"), QStringLiteral("<none>"));
}

// Two conditions act together on the block inputs: method C must be checked, and the chosen option
// then enables either the list or the range. Unchecking C disables both, whichever option is set.
// The file size inputs follow their own option alone.
TEST_F(BenchmarkWindow, InputsEnableEachOtherAndUnitsSetPresetsAndBounds)
{
    frmBechnmark w;
    w.show();
    w.optDatenpaket[0]->setChecked(true);
    // A real click, aimed at the box at the left edge and not at the middle of the widget, where a
    // wide check box may have no text to hit.
    QTest::mouseClick(w.chkKopiermethode[2], Qt::LeftButton, {}, QPoint(4, w.chkKopiermethode[2]->height() / 2));
    ASSERT_TRUE(w.chkKopiermethode[2]->isChecked());
    EXPECT_TRUE(w.cboDataBlocks->isEnabled());
    EXPECT_FALSE(w.txtDataBlockEnd->isEnabled());
    EXPECT_FALSE(w.cmdStandardwerte->isEnabled());
    w.optDatenpaket[1]->click();
    EXPECT_FALSE(w.cboDataBlocks->isEnabled());
    EXPECT_TRUE(w.txtDataBlockEnd->isEnabled());
    EXPECT_TRUE(w.Label1[14]->isEnabled());
    EXPECT_TRUE(w.cmdStandardwerte->isEnabled());
    w.txtDataBlockStart->setValue(9);
    w.txtFileSizeStart->setValue(77);
    // Resets the block range only: the start returns from 9 to 4, while the file size start keeps
    // its 77.
    w.cmdStandardwerte->click();
    EXPECT_EQ(w.txtDataBlockStart->value(), 4);
    EXPECT_EQ(w.txtFileSizeStart->value(), 77);
    QTest::mouseClick(w.chkKopiermethode[2], Qt::LeftButton, {}, QPoint(4, w.chkKopiermethode[2]->height() / 2));
    EXPECT_FALSE(w.optDatenpaket[0]->isEnabled());
    EXPECT_FALSE(w.txtDataBlockEnd->isEnabled());
    EXPECT_FALSE(w.cboDataBlocks->isEnabled());

    w.optTestFileSize[1]->click();
    EXPECT_FALSE(w.cboTestFileSizes->isEnabled());
    EXPECT_TRUE(w.txtFileSizeStep->isEnabled());
    EXPECT_TRUE(w.Label1[15]->isEnabled());
    w.optTestFileSize[0]->click();
    EXPECT_TRUE(w.cboTestFileSizes->isEnabled());
    EXPECT_FALSE(w.cboTestFileSizeFormatRange->isEnabled());

    // The list unit KB empties the sizes and offers its preset only.
    Q_EMIT w.cboTestFileSizeFormat->activated(1);
    EXPECT_EQ(w.cboTestFileSizes->currentText(), QString());
    ASSERT_EQ(w.cboTestFileSizes->count(), 1);
    EXPECT_EQ(w.cboTestFileSizes->itemText(0), QStringLiteral("4,8,16,32,64,128,256,512"));
    // Emitting activated runs the handler as a user's choice would. The limit follows the unit:
    // 999999 for the first and 999 for MB. The block range keeps its own limit of 4096.
    Q_EMIT w.cboTestFileSizeFormatRange->activated(0);
    EXPECT_EQ(w.txtFileSizeEnd->maximum(), 999999);
    Q_EMIT w.cboTestFileSizeFormatRange->activated(2);
    EXPECT_EQ(w.txtFileSizeEnd->maximum(), 999);
    EXPECT_EQ(w.txtDataBlockEnd->maximum(), 4096);

    w.chkOptProtokollEintraegeLoeschen->setChecked(false);
    EXPECT_FALSE(w.txtTageProtokollLoeschen->isEnabled());
    // Pages behave like a radio group: choosing one checks its button and releases the button of
    // the page before.
    w.cbrMain_Execute(61);
    EXPECT_EQ(w.m_pages->currentWidget(), w.fraINFO);
    EXPECT_TRUE(w.cbrMain->FindControl(61)->isChecked());
    EXPECT_FALSE(w.cbrMain->FindControl(60)->isChecked());
}

// A refused start must leave the window ready for another try: the message appears, the page with
// the wrong input comes to the front, the start button stays enabled, and no log file is created.
TEST_F(BenchmarkWindow, FailedStartChecksShowTheirPageAndMessage)
{
    frmBechnmark w;
    // Leaves the first page beforehand, so that the return to the copy method page can be noticed.
    w.cbrMain_Execute(80);
    w.cbrMain_Execute(10);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Es wurde keine Kopiermethode ausgewählt!"));
    EXPECT_EQ(w.m_pages->currentWidget(), w.fraCopyMethod);
    smallSeries(w);
    w.cboOrdner[1]->setEditText(target + QStringLiteral("/fehlt"));
    w.cbrMain_Execute(10);
    EXPECT_EQ(messages.last(), QStringLiteral("Der Zielordner '") + target + QStringLiteral("/fehlt' konnte nicht gefunden werden!"));
    EXPECT_EQ(w.m_pages->currentWidget(), w.fraOrdner);
    EXPECT_TRUE(enabled(w, 10));
    EXPECT_FALSE(QFile::exists(Paths().BenchmarkLogFile));

    // A log that cannot be opened: the message, and no folder template.
    w.cboOrdner[1]->setEditText(target);
    QFile::remove(Paths().BenchmarkLogFile);
    QDir().mkpath(Paths().BenchmarkLogFile); // a folder in its place
    const int templates = w.cboOrdner[0]->count();
    w.cbrMain_Execute(10);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Die Datei '") + Paths().BenchmarkLogFile));
    EXPECT_EQ(w.cboOrdner[0]->count(), templates);
    EXPECT_FALSE(w.m_bTestRunning);
    // QFile::remove in SetUp does not delete a folder. Left in place, it would block the log for
    // all later tests.
    QDir(Paths().BenchmarkLogFile).removeRecursively();
}

// The start command returns after the series has ended, so the running state can be seen only from
// inside, through a signal that fires during it.
TEST_F(BenchmarkWindow, ASeriesRunsFromTheToolbarAndComesBackToIdle)
{
    frmBechnmark w;
    w.show();
    smallSeries(w);
    w.cbrMain_Execute(70);
    bool sawRunning = false;
    QObject::connect(w.txtLOG, &QPlainTextEdit::textChanged, &w, [&] {
        if (!sawRunning && w.m_bTestRunning) {
            // Set before the checks, so that they run once, at the first line the series writes.
            sawRunning = true;
            EXPECT_FALSE(enabled(w, 10));
            EXPECT_TRUE(enabled(w, 20));
            EXPECT_FALSE(enabled(w, 40));
            EXPECT_EQ(w.m_pages->currentWidget(), w.picProgress);
        }
    });
    w.cbrMain_Execute(10);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(w.m_bTestRunning);
    EXPECT_TRUE(enabled(w, 10));
    EXPECT_FALSE(enabled(w, 20));
    EXPECT_EQ(w.m_pages->currentWidget(), w.fraOrdner); // the page shown before
    const QString log = w.txtLOG->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(" - Erstellte Testdateien: 12\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Fehler: 0\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - Kopiermethode C, Blockgröße: 64 KB, Kopierzeit: ")));
    // One header and four rows, for A, B and C with two block sizes.
    EXPECT_EQ(FromUtf16Le(ReadAll(Paths().LogFolder + QStringLiteral("/benchmark.csv"))).count(QStringLiteral("\r\n")), 1 + 4);
    EXPECT_TRUE(FromUtf16Le(ReadAll(Paths().BenchmarkLogFile)).contains(QStringLiteral("=== TESTERGEBNIS ===")));
    EXPECT_NE(w.cboOrdner[0]->findText(source), -1); // kept as a folder template
    EXPECT_EQ(w.pbrAll->Value(), 100);
    EXPECT_TRUE(QDir(source).isEmpty());
    EXPECT_TRUE(QDir(target).isEmpty());
}

// A close request during a series is turned into a stop: the window stays open and saves nothing.
// The second close, by Escape and with no series running, is carried out and writes the settings.
TEST_F(BenchmarkWindow, ClosingDuringASeriesStopsItAndClosingAfterwardsSaves)
{
    frmBechnmark w;
    w.show();
    smallSeries(w);
    QObject::connect(w.txtLOG, &QPlainTextEdit::textChanged, &w, [&] {
        // The state is 0 until a stop is requested. Testing for it keeps the lines written
        // afterwards from calling close again.
        if (w.m_bTestRunning && w.Run().RunState == 0 && w.txtLOG->toPlainText().contains(QStringLiteral("Kopiermethode: B")))
            w.close();
    });
    w.cbrMain_Execute(10);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(stored("CopyMethodA"), QStringLiteral("<none>")); // nothing saved by the refused close
    const QString log = w.txtLOG->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Der Test wurde vom Anwender gestoppt.")));
    EXPECT_FALSE(log.contains(QStringLiteral("=== TESTERGEBNIS ===")));
    EXPECT_FALSE(log.contains(QStringLiteral("Kopiermethode: C")));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("CopyMethodA"), QStringLiteral("1"));
    EXPECT_EQ(stored("FileSizes"), QStringLiteral("256"));
    EXPECT_EQ(stored("FileSizesFormat"), QStringLiteral("1"));
    EXPECT_EQ(stored("DatablockOption"), QStringLiteral("0"));
    EXPECT_EQ(stored("DestFolder"), u' ' + target + u' ');
    // The window's save rewrites the section, and the removal day stored at opening must still be
    // there.
    EXPECT_NE(stored("RemoveOldLogEntriesLastCheckDate"), QStringLiteral("<none>"));
    // The next opening shows what was saved.
    frmBechnmark again;
    EXPECT_EQ(again.cboTestFileSizes->currentText(), QStringLiteral("256"));
    EXPECT_EQ(again.cboTestFileSizeFormat->currentIndex(), 1);
    EXPECT_TRUE(again.chkKopiermethode[1]->isChecked());
    // Follows from two saved values, method C being checked and the option for the typed list, so
    // loading has to apply the enabling rules as well.
    EXPECT_TRUE(again.cboDataBlocks->isEnabled());
    EXPECT_EQ(again.txtTestAnzahl->value(), 3);
}

namespace {
// Stands outside the test because the report function is a plain function and cannot capture a
// local counter. The test sets it to 0 before use.
int g_reports = 0;
void countReport(const QString&, const AppError&) { ++g_reports; }
} // namespace

// The hook throws in the middle of the series. The error has to be reported once and must not
// leave cbrMain_Execute. The buttons and the page then return to idle, the log file is closed, and
// the summary is still written.
TEST_F(BenchmarkWindow, AnUnexpectedErrorDuringASeriesLeavesTheWindowIdle)
{
    frmBechnmark w;
    w.show();
    smallSeries(w);
    g_reports = 0;
    const testing_support::GlobalStateScope state{&countReport};
    w.Run().Hooks.ProcessEvents = [] { throw std::runtime_error("Ausfall"); };
    w.cbrMain_Execute(10);
    EXPECT_EQ(g_reports, 1);
    EXPECT_FALSE(w.m_bTestRunning);
    EXPECT_TRUE(enabled(w, 10));
    EXPECT_TRUE(enabled(w, 40));
    EXPECT_FALSE(enabled(w, 20));
    EXPECT_EQ(w.m_pages->currentWidget(), w.fraCopyMethod);
    EXPECT_FALSE(w.Run().Log.IsOpen());
    EXPECT_TRUE(w.txtLOG->toPlainText().contains(QStringLiteral(" - Hinweise: 0")));
    // Works because the running flag was cleared; otherwise the close would be taken as a stop
    // request and refused.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// The handler has to be registered first, since ShowBenchmarkWindow blocks until the window
// closes, and command 40 inside the handler is what closes it.
TEST_F(BenchmarkWindow, TheProfileEditorOpensItWithItsFolders)
{
    const StandardMachine machine;
    InstallBenchmarkWindow();
    bool seen = false;
    WhenModal<frmBechnmark>([&](frmBechnmark* w) {
        seen = true;
        EXPECT_EQ(w->cboOrdner[0]->currentText(), source);
        EXPECT_EQ(w->cboOrdner[1]->currentText(), AllDriveRoots().value(1)); // an empty folder keeps the loaded one
        w->cbrMain_Execute(40);
    });
    EXPECT_TRUE(ShowBenchmarkWindow(nullptr, BenchmarkFolders{source, QString()}));
    EXPECT_TRUE(seen);
    // The opener is global, so it is emptied again for the tests that follow.
    SetBenchmarkWindowOpener({});
}

// The view is cut well below its limit and not line by line: after 601 lines with a limit of 600
// there are 500 left, numbers 102 to 601. The next 99 lines then fit without another cut, which
// gives 599.
TEST_F(BenchmarkWindow, TheLogViewKeepsRoomBelowItsLimit)
{
    frmBechnmark w;
    w.m_LogMaxLines = 600;
    for (int i = 1; i <= 601; ++i)
        w.ShowMessageAtLogWindow(QStringLiteral("t"), QString::number(i));
    EXPECT_EQ(w.txtLOG->document()->blockCount(), 500);
    EXPECT_EQ(w.m_LogLineCount, 500);
    EXPECT_EQ(w.txtLOG->document()->firstBlock().text(), QStringLiteral("t - 102"));
    for (int i = 602; i <= 700; ++i)
        w.ShowMessageAtLogWindow(QStringLiteral("t"), QString::number(i));
    EXPECT_EQ(w.txtLOG->document()->blockCount(), 599);
    w.cbrMain_Execute(30);
    // The window's own counter must be reset with the text. It cannot be read from the document
    // here, as an empty one still has one block.
    EXPECT_EQ(w.m_LogLineCount, 0);
    EXPECT_TRUE(w.txtLOG->toPlainText().isEmpty());
}

TEST_F(BenchmarkWindow, Screenshots)
{
    for (bool dark : {false, true}) {
        // Has to come before the window, which then opens in the chosen theme.
        DarkModeScope scope(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        frmBechnmark w;
        w.show();
        // The boxes and bars of every page wear the window's colours: dark
        // ones in dark mode, the standard light ones otherwise.
        for (QWidget* box : w.findChildren<QWidget*>()) {
            if (!qobject_cast<QComboBox*>(box) && !qobject_cast<QAbstractSpinBox*>(box))
                continue;
            // Lightness runs from 0 to 255, and below 80 counts as dark. findChildren also returns
            // the boxes on pages that are hidden at the moment, so one pass covers the whole
            // window.
            const int lightness = box->palette().color(QPalette::Base).lightness();
            EXPECT_EQ(lightness < 80, dark) << box->objectName().toStdString() << " " << lightness;
        }
        for (ProgressBar* bar : {w.pbrAll, w.pbrFile})
            EXPECT_EQ(bar->BackColor() == DarkModeColors().DarkBackColor, dark) << bar->objectName().toStdString();
        smallSeries(w);
        w.ShowMessageAtLogWindow(QStringLiteral("05/03/2026 14:07:09"), QStringLiteral("Kopiermethode: A"));
        for (int page : {60, 70, 80, 61, 100}) {
            w.cbrMain_Execute(page);
            // Lets the layout and painting of the new page finish before the picture is taken. An
            // empty result from SaveScreenshot means that no picture was saved.
            QCoreApplication::processEvents();
            EXPECT_FALSE(SaveScreenshot(&w, QStringLiteral("frmBechnmark_%1_%2").arg(page).arg(theme)).isEmpty());
        }
        // The progress page is normally shown by a running series, so it is set directly here and
        // given two different bar values.
        w.m_pages->setCurrentWidget(w.picProgress);
        w.pbrAll->SetValue(40);
        w.pbrFile->SetValue(75);
        QCoreApplication::processEvents();
        EXPECT_FALSE(SaveScreenshot(&w, QStringLiteral("frmBechnmark_progress_") + theme).isEmpty());
        w.m_pages->setCurrentWidget(w.fraCopyMethod);
        w.reject();
    }
}
