// The error-report dialog created headless and driven with QTest: its texts,
// the help line, each button, dark mode, and screenshots under the build
// folder (tests/screenshots/) for a person to look at.
#include "ChildProcess.h"
#include "PresenterScope.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/ExitCodes.h"
#include "core/ProgramEnd.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "app/frmError.h"
#include "platform/CommandRunner.h"
#include "settings/GlobalWords.h"
#include "system/MainInit.h"
#include "settings/ProgramLog.h"
#include "settings/ProgramOptions.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The CRLF line ends and the umlauts matter: the clipboard and the saved file must give this text
// back unchanged, while the text box returns it with plain \n.
const QString kReport = QStringLiteral("Now: 19.12.2026 07:24:01\r\nFunc: LoadThing\r\nErr: 5 - Kaputt\r\n"
                                       "Apptitle: Dorader 4.1\r\nDebug0: Grüße\r\n");

// The image is only written, never compared, so a wrong picture fails nothing; the test fails only
// when the file cannot be saved. A second call with the same name replaces the first image.
void screenshot(QWidget* w, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + "/" + name + ".png"));
}

// Puts the process-wide state that the dialog reads into a known condition before each test and
// resets the presenter, command runner and dark mode afterwards. Message boxes do not wait for a
// person: each is recorded in boxes and answered with Ok.
class ErrorDialog : public ::testing::Test {
protected:
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        GlobalWords().ErrorReportAddress = "bugs@example.org";
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
        // A marker text: a test that still finds "before" knows that the dialog left the clipboard
        // alone.
        QGuiApplication::clipboard()->setText("before");
        // The answer function captures this and appends to boxes. Since boxes is declared after
        // presenter and is therefore destroyed first, TearDown resets the presenter while the list
        // still exists.
        presenter.emplace().Answer = [this](const UserBox& r) {
            boxes << r;
            return MsgBoxResult::Ok;
        };
    }
    void TearDown() override
    {
        presenter.reset();
        // The runner set by the e-mail test is a local of that test's body and is already gone
        // here, so the global pointer must not keep its address.
        SetSystemCommandRunner(nullptr);
        ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = false;
    }

    // Chooses the folder in the folder browser the dialog opens, as a person
    // would: its full path typed into the name field, then OK.
    static void chooseFolder(const QString& folder)
    {
        // Must be called before the click that opens the browser, because that click returns only
        // when the modal dialog has closed. The folder is captured by value since the function
        // runs after chooseFolder has returned.
        testing_support::WhenModal<QFileDialog>([folder](QFileDialog* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the folder browser has no name field";
                // Without this the modal loop would go on and the test would hang instead of
                // reporting the failure.
                d->reject();
                return;
            }
            name->setText(folder);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object instead of directly.
            QMetaObject::invokeMethod(d, "accept");
        });
    }

    // Sorted by name, not by time of saving, so the order need not match that of the recorded
    // boxes. A folder that does not exist gives an empty list.
    static QStringList savedReports(const QString& folder)
    {
        return QDir(folder).entryList({"ERR*"}, QDir::Files, QDir::Name);
    }

    QList<UserBox> boxes;
};

TEST_F(ErrorDialog, ShowsTheReportWithItsTexts)
{
    frmError dialog;
    dialog.SetReport(kReport);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Fehlerbericht");
    EXPECT_TRUE(dialog.lblEinleitung->text().contains("'bugs@example.org'"));
    EXPECT_TRUE(dialog.lblEinleitung->text().startsWith("Ein unerwarteter Fehler ist aufgetreten."));
    // The text box hands its lines back separated by \n. The copy is needed because replace
    // changes the string in place and kReport is const.
    EXPECT_EQ(dialog.txtInfo->toPlainText(), QString(kReport).replace("\r\n", "\n"));
    EXPECT_TRUE(dialog.txtInfo->isReadOnly());
    const QList<QPushButton*> buttons = {dialog.cmdDrucken, dialog.cmdSpeichern, dialog.cmdEmail, dialog.cmdWeiter,
                                         dialog.cmdBeenden};
    QStringList captions;
    for (QPushButton* b : buttons)
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"Drucken", "Speichern", "E-Mail", "Weiter", "Beenden"}));
    // Five buttons give four comparisons of neighbours. The strict less-than also fails when two
    // buttons start at the same position, as they would in a column.
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x()); // one row, left to right
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(Qt::white));
    // Pixmaps have no comparison by content, so both sides are turned into images first.
    EXPECT_EQ(dialog.ImageLogo->pixmap().toImage(), ProgramLogo(false).toImage());
    screenshot(&dialog, "frmError");
}

TEST_F(ErrorDialog, TheHelpLineNamesTheButtonUnderTheMouse)
{
    frmError dialog;
    dialog.SetReport(kReport);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The order counts at the end: cmdSpeichern comes last, and its text is the one expected to
    // remain after the loop.
    const std::pair<QPushButton*, const char*> cases[] = {
        {dialog.cmdDrucken, "Fehlerbericht ausdrucken"},
        {dialog.cmdEmail, "Startet Ihr E-Mail-Programm und öffnet eine neue E-Mail."},
        {dialog.cmdWeiter, "Das Fortsetzen der Anwendung kann zu unerwarteten Problemen und weiteren Fehlern führen."},
        {dialog.cmdBeenden, "Beendet die Anwendung – es können weitere Fehler auftreten."},
        {dialog.cmdSpeichern, "Speichert den Fehlerbericht in eine Datei."},
    };
    for (const auto& [button, help] : cases) {
        QTest::mouseMove(button);
        // Sent by hand so that the result does not depend on the platform making an enter event
        // out of the simulated move. sendEvent delivers at once, so the help text can be read on
        // the next line.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(dialog.txtHelp->toPlainText(), QString::fromUtf8(help));
    }
    // The text stays when the mouse leaves.
    QTest::mouseMove(dialog.txtInfo);
    EXPECT_EQ(dialog.txtHelp->toPlainText(), "Speichert den Fehlerbericht in eine Datei.");
    screenshot(&dialog, "frmError_help");
}

TEST_F(ErrorDialog, WeiterCopiesTheReportAndCloses)
{
    frmError dialog;
    dialog.SetReport(kReport);
    // Registered before exec, which blocks until the click on the button ends the dialog.
    testing_support::WhenModal<frmError>([](frmError* d) { QTest::mouseClick(d->cmdWeiter, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kReport);
}

TEST_F(ErrorDialog, TheCloseBoxContinuesWithoutTheClipboard)
{
    frmError dialog;
    dialog.SetReport(kReport);
    // Closing a QDialog rejects it, hence the different result from the Weiter button, and the
    // clipboard still holds the marker from SetUp.
    testing_support::WhenModal<frmError>([](frmError* d) { d->close(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_F(ErrorDialog, SpeichernWritesAUniqueTextFileInTheChosenFolder)
{
    QTemporaryDir dir;
    frmError dialog;
    dialog.SetReport(kReport);
    dialog.show();

    // First the cancelled case: no message appears, and no report lands in the program's data
    // folder as a substitute.
    testing_support::WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QTest::mouseClick(dialog.cmdSpeichern, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(savedReports(Paths().DataFolder).isEmpty());

    // The same report is saved twice into the same folder; the second must get a name of its own
    // and leave the first in place.
    for (int i = 0; i < 2; ++i) {
        chooseFolder(dir.path());
        QTest::mouseClick(dialog.cmdSpeichern, Qt::LeftButton);
    }
    const QStringList files = savedReports(dir.path());
    ASSERT_EQ(files.size(), 2);
    ASSERT_EQ(boxes.size(), 2);
    for (const QString& file : files) {
        EXPECT_TRUE(file.endsWith(".txt")) << file.toStdString();
        // The file is read as UTF-16 little endian and holds one line break more than the report.
        EXPECT_EQ(testing_support::FromUtf16Le(testing_support::ReadAll(dir.filePath(file))), kReport + "\r\n");
    }
    for (const UserBox& box : boxes)
        EXPECT_TRUE(box.Prompt.startsWith(dir.path() + "/ERR")) << box.Prompt.toStdString();
    EXPECT_NE(boxes[0].Prompt, boxes[1].Prompt);
    // The files are sorted by name and the boxes by time, so the name is looked up in the list
    // rather than compared by index.
    EXPECT_TRUE(files.contains(QFileInfo(boxes[0].Prompt).fileName()));
    // Style combines several settings in one value; the mask leaves only the icon for the
    // comparison.
    EXPECT_EQ(boxes[0].Style & MsgBoxStyle::IconMask, MsgBoxStyle::Information);
    EXPECT_EQ(boxes[0].Owner, &dialog);

    // Only the file's extension changes, not that of its folder.
    const QString tmpFolder = dir.path() + "/reports.tmp";
    // Replacing every ".tmp" in the path would point to a folder "reports.txt", which does not
    // exist, and the report would not arrive in the chosen folder.
    QDir().mkpath(tmpFolder);
    chooseFolder(tmpFolder);
    QTest::mouseClick(dialog.cmdSpeichern, Qt::LeftButton);
    // Asserted rather than expected, because first() below must not be called on an empty list.
    ASSERT_EQ(savedReports(tmpFolder).size(), 1);
    EXPECT_TRUE(savedReports(tmpFolder).first().endsWith(".txt"));
    EXPECT_TRUE(boxes.last().Prompt.startsWith(tmpFolder + "/ERR"));
}

TEST_F(ErrorDialog, AReportThatCannotBeWrittenIsNotClaimedAsSaved)
{
    // No one, not even the administrator, creates files in /proc.
    frmError dialog;
    dialog.SetReport(kReport);
    chooseFolder("/proc");
    // The handler is called directly, so the dialog need not be shown. It returns after the folder
    // browser has closed and the message has been answered.
    dialog.cmdSpeichern_Click();
    ASSERT_EQ(boxes.size(), 1);
    // After a successful save the message begins with the file's path. Here it must be some other,
    // non-empty text with the exclamation icon.
    EXPECT_FALSE(boxes[0].Prompt.startsWith("/proc/ERR")) << boxes[0].Prompt.toStdString();
    EXPECT_FALSE(boxes[0].Prompt.isEmpty());
    EXPECT_EQ(boxes[0].Style & MsgBoxStyle::IconMask, MsgBoxStyle::Exclamation);
}

TEST_F(ErrorDialog, EmailOpensANewMessageAndLeavesTheReportOnTheClipboard)
{
    // Records the command instead of starting a mail program. It is declared before the dialog and
    // so outlives it.
    RecordingCommandRunner runner;
    SetSystemCommandRunner(&runner);
    Globals().ProgramName = "Dorader";
    frmError dialog;
    dialog.SetReport(kReport);
    QTest::mouseClick(dialog.cmdEmail, Qt::LeftButton);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), kReport);
    ASSERT_EQ(runner.Calls.size(), 1);
    EXPECT_EQ(runner.Calls[0].Program, "xdg-open");
    // value(0) gives an empty string when there are no arguments, so the checks below fail without
    // an out-of-range access.
    const QString address = runner.Calls[0].Arguments.value(0);
    const QString note = "Bitte fügen Sie die Fehlerinformationen aus der Zwischenablage in die neue E-Mail ein.";
    EXPECT_TRUE(address.startsWith("mailto:bugs@example.org?subject=Bugreport_Dorader_" + ProgramVersion().Text +
                                   "&body="))
        << address.toStdString();
    const QUrl url(address);
    EXPECT_EQ(url.scheme(), "mailto");
    // Parsing the address again shows that the encoding can be undone: the umlaut and both line
    // breaks of the body come back as they were.
    EXPECT_EQ(QUrlQuery(url).queryItemValue("body", QUrl::FullyDecoded), "*** " + note + " ***\n\n");
    // The report itself travels only by clipboard; the address carries just the note asking the
    // user to paste it.
    EXPECT_FALSE(address.contains(QStringLiteral("Func: ")));

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].Prompt, note);
    EXPECT_EQ(boxes[0].Title, "WICHTIGER HINWEIS");
}

TEST(EncodeMailtoText, LineBreaksAndUtf8)
{
    // Letters, digits and - . _ ~ stay as they are; everything else becomes one %XX per UTF-8
    // byte, so "ü" gives %C3%BC. CRLF, a lone CR and a lone LF each become a single %0A.
    const std::pair<const char*, const char*> cases[] = {
        {"ä", "%C3%A4"},        {"Grüße", "Gr%C3%BC%C3%9Fe"}, {"a b", "a%20b"},
        {"100%", "100%25"},     {"a\r\nb", "a%0Ab"},          {"a\rb\nc", "a%0Ab%0Ac"},
        {"!#*/?&\"", "%21%23%2A%2F%3F%26%22"},                {"€ 😀", "%E2%82%AC%20%F0%9F%98%80"},
        {"Az09-._~", "Az09-._~"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(EncodeMailtoText(QString::fromUtf8(text)), QString::fromLatin1(encoded)) << text;
}

TEST(SavedReportName, OnlyTheEndOfTheNameChanges)
{
    // Only the last extension is replaced, so the folder a.tmp keeps its name; a file name without
    // an extension gets .txt added.
    EXPECT_EQ(SavedReportName("/x/a.tmp/ERR1A2B.tmp"), "/x/a.tmp/ERR1A2B.txt");
    EXPECT_EQ(SavedReportName("/x/ERR"), "/x/ERR.txt");
}

TEST(KeepSavedReport, NeverReplacesAnEarlierReport)
{
    struct Case {
        const char* temp;
        QStringList earlier;
        const char* kept;
    };
    // The part after ERR counts as a hexadecimal number. With 1A2B and 1A2C taken, the report
    // becomes 1A2D; after FFFF the count goes on at 1, not 0, and a name without a number also
    // continues at 1.
    const Case cases[] = {
        {"ERR1A2B.tmp", {}, "ERR1A2B.txt"},
        {"ERR1A2B.tmp", {"ERR1A2B.txt", "ERR1A2C.txt"}, "ERR1A2D.txt"},
        {"ERRFFFF.tmp", {"ERRFFFF.txt"}, "ERR1.txt"}, // the numbers wrap round
        {"ERR.tmp", {"ERR.txt"}, "ERR1.txt"},         // the name used when none could be made
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Each earlier report contains its own name, so the last loop notices if any of them was
        // overwritten.
        for (const QString& name : c.earlier)
            testing_support::WriteAll(dir.filePath(name), name.toUtf8());
        testing_support::WriteAll(dir.filePath(c.temp), "new");
        EXPECT_EQ(KeepSavedReport(dir.filePath(c.temp)), dir.filePath(c.kept)) << c.temp;
        EXPECT_EQ(testing_support::ReadAll(dir.filePath(c.kept)), "new") << c.temp;
        // The temporary file is moved, not copied: nothing may remain under its old name.
        EXPECT_FALSE(QFile::exists(dir.filePath(c.temp)));
        for (const QString& name : c.earlier)
            EXPECT_EQ(testing_support::ReadAll(dir.filePath(name)), name.toUtf8()) << c.temp;
    }
}

TEST_F(ErrorDialog, DarkModeHasTheDarkBackgroundAndLogo)
{
    ::Options().ThemeDarkMode = CurrentLogOptions().ThemeDarkMode = true;
    frmError dialog;
    dialog.SetReport(kReport);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), ColorFromWin(DarkModeColors().DarkBackColor));
    EXPECT_EQ(dialog.ImageLogo->pixmap().toImage(), ProgramLogo(true).toImage());
    // Without this difference the logo check above would also pass with the light logo.
    EXPECT_NE(ProgramLogo(true).toImage(), ProgramLogo(false).toImage());
    screenshot(&dialog, "frmError_dark");
}

TEST_F(ErrorDialog, DruckenOffersThePrintersButNoFile)
{
    QTemporaryDir dir;
    frmError dialog;
    dialog.SetReport(kReport);
    const QString pdf = dir.filePath("report.pdf");
    // Output goes to a PDF file, so anything printed despite the cancel would show up as a file.
    dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
    dialog.Printer().setOutputFileName(pdf);
    // Starts as true so that the test fails if the print dialog never opens and the value is never
    // set.
    bool offersFile = true;
    testing_support::WhenModal<QPrintDialog>([&](QPrintDialog* d) {
        offersFile = d->testOption(QAbstractPrintDialog::PrintToFile);
        d->reject();
    });
    dialog.cmdDrucken_Click();
    EXPECT_FALSE(offersFile);
    EXPECT_FALSE(QFile::exists(pdf)); // cancelled: nothing printed
}

// A process in which "Beenden" is pressed: the end's clean-up step says what
// the clipboard held at that moment.
TEST(ErrorDialogChild, Beenden)
{
    // In a normal run the variable is not set and the test is skipped; otherwise pressing the
    // button would end the whole test program.
    if (qEnvironmentVariable("DORADER_TEST_CHILD") != u"beenden")
        GTEST_SKIP() << "runs only as the child of BeendenCopiesTheReportAndEndsTheProgram";
    // std::endl flushes the line, which matters because the process ends without returning from
    // the dialog. The parent reads the folder from this line to delete it.
    std::cout << "DATA:" << testing_support::DataFolder().toStdString() << std::endl;
    SetProgramEndCleanup([] {
        std::cout << "CLIPBOARD:" << QGuiApplication::clipboard()->text().toStdString() << std::endl;
    });
    frmError dialog;
    dialog.SetReport("REPORT-TEXT");
    testing_support::WhenModal<frmError>([](frmError* d) { QTest::mouseClick(d->cmdBeenden, Qt::LeftButton); });
    dialog.exec();
    // Reached only if the button failed to end the program; the parent checks that this word is
    // absent.
    std::cout << "RETURNED" << std::endl;
}

TEST(ErrorDialogEnd, BeendenCopiesTheReportAndEndsTheProgram)
{
    // The filter must match the suite and test name of the child above, and the variable its
    // condition, or the child ends without the CLIPBOARD line.
    const auto r = child_process::RunSelf("ErrorDialogChild.Beenden",
                                          child_process::Environment({{"DORADER_TEST_CHILD", "beenden"}}));
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(r.ExitCode, ExitCode::EndedAfterError);
    EXPECT_TRUE(r.Out.contains("CLIPBOARD:REPORT-TEXT")) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains("RETURNED"));
    // The child's data folder stays behind because the process ended at once.
    if (const qsizetype at = r.Out.indexOf("DATA:"); at >= 0)
        QDir(r.Out.mid(at + 5).section('\n', 0, 0).trimmed()).removeRecursively();
}

} // namespace
