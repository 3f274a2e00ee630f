// Conflict helpers: the explanation texts, the question to the user through
// the registered dialog, renaming both files of a conflict, and starting the
// compare program with its exact argument list.
#include "ModalDriver.h"
#include "PresenterScope.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "copyrun/FileConflicts.h"
#include "copyrun/ReportModel.h"
#include "copyrun/RunStatistics.h"
#include "platform/CommandRunner.h"
#include "platform/NativeName.h"
#include "settings/ProgramOptions.h"
#include "ui/WindowTexts.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::FromUtf16Le;
using testing_support::ReadAll;

// Codes without a text, among them 0, 22 and a negative one, give an empty string and not an
// error. Several codes mirror each other: 2 and 20, and likewise 27 and 72, tell the same story
// with source and target exchanged.
TEST(FileConflicts, ExplanationOfEveryCode)
{
    const QString structure = QStringLiteral("Strukturkonflikt - ");
    const std::pair<long, QString> texts[] = {
        {2, "Die Zieldatei wurde durch eine ältere Datei ersetzt."},
        {3, structure + "Der gegenüberliegende Ordner wurde seit der letzten Synchronisation gelöscht."},
        {8, "Der Ordner wird gelöscht, da die Master-Option aktiviert ist."},
        {9, structure + "Die gegenüberliegende Datei wurde seit der letzten Synchronisation gelöscht."},
        {10, "Die Datei wird gelöscht, da die Master-Option aktiviert ist."},
        {20, "Die Quelldatei wurde durch eine ältere Datei ersetzt."},
        {27, "Die Quelldatei wurde durch eine ältere Datei ersetzt, während die Zieldatei seit der letzten "
             "Synchronisation geändert wurde."},
        {72, "Die Zieldatei wurde durch eine ältere Datei ersetzt, während die Quelldatei seit der letzten "
             "Synchronisation geändert wurde."},
        {77, "Die Datei wurde seit der letzten Synchronisation in Quelle und Ziel geändert."},
        {88, "Die Quell- und Zieldatei haben eine unterschiedliche Größe."},
        {89, "Die Quell- und Zieldatei haben einen unterschiedlichen Inhalt."},
        {99, "Die Quell- und Zieldatei haben ein unterschiedliches Änderungsdatum und wurden seit der letzten "
             "Synchronisation in Quelle und Ziel neu hinzugefügt."},
        {0, QString()}, {5, QString()}, {22, QString()}, {55, QString()}, {-2, QString()},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(GetDateiInfo(code), text) << code;
}

// Stands in for the conflict dialog: the callback keeps a copy of each request it is shown and
// returns a prepared answer, so a test can check both what reaches the dialog and what comes back
// from it.
class AskUser : public ::testing::Test {
protected:
    AskUser()
    {
        // The user sits before the dialog.
        presenter.CanAsk = true;
        presenter.ConflictAnswer = [this](const ConflictDialogRequest& r) {
            shown.push_back(r);
            return answer;
        };
    }

    // Source and target get different values in each field, so exchanged sides would be noticed.
    // The reference dates come from the caller because the treatment of missing ones, given as -1,
    // depends on them. No explanation is set; AskUserForAction has to add it.
    quint8 ask(const QString& code, double sourceRef, double targetRef)
    {
        ConflictDialogRequest request;
        request.SourcePath = QStringLiteral("/s/a.txt");
        request.TargetPath = QStringLiteral("/t/a.txt");
        request.ConflictCode = code;
        request.SourceDate = 45000.5;
        request.SourceCreationDate = 44000;
        request.SourceSize = 10;
        request.TargetDate = 45001.25;
        request.TargetCreationDate = 44001;
        request.TargetSize = 20;
        request.SourceReferenceDate = sourceRef;
        request.TargetReferenceDate = targetRef;
        return AskUserForAction(request);
    }

    PresenterScope presenter;
    // Not 0, so that it can be told from the answer given when nobody can be asked.
    quint8 answer = 3;
    std::vector<ConflictDialogRequest> shown;
};

TEST_F(AskUser, TheDialogGetsTheConflictAndItsAnswerIsReturned)
{
    EXPECT_EQ(ask(QStringLiteral("77"), 44900, 44950), 3);
    ASSERT_EQ(shown.size(), 1u);
    const ConflictDialogRequest& r = shown.front();
    EXPECT_EQ(r.SourcePath, "/s/a.txt");
    EXPECT_EQ(r.TargetPath, "/t/a.txt");
    // The text is looked up from the code "77" on the way to the dialog.
    EXPECT_EQ(r.Explanation, GetDateiInfo(77));
    EXPECT_EQ(r.SourceDate, 45000.5);
    EXPECT_EQ(r.TargetDate, 45001.25);
    EXPECT_EQ(r.SourceSize, 10);
    EXPECT_EQ(r.TargetSize, 20);
    EXPECT_EQ(r.SourceCreationDate, 44000);
    EXPECT_EQ(r.TargetCreationDate, 44001);
    EXPECT_EQ(r.SourceReferenceDate, 44900);
    EXPECT_EQ(r.TargetReferenceDate, 44950);
}

TEST_F(AskUser, CodesWithoutTextOrWithALeadingZero)
{
    // With an empty code the case is worked out from the reference dates: both -1 means added on
    // both sides and gets the text of code 99.
    ask(QString(), -1, -1); // added on both sides
    // One known reference date leads to a code that has no text, so the dialog opens with an empty
    // explanation.
    ask(QString(), 44900, -1);
    // The code is read as a number, so "02" finds the text of 2.
    ask(QStringLiteral("02"), 44900, 44950);
    // The request carries 44900 and 44950, but for this code both must reach the dialog as -1.
    ask(QStringLiteral("99"), 44900, 44950);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].Explanation, GetDateiInfo(99));
    EXPECT_EQ(shown[1].Explanation, QString()); // code 22
    EXPECT_EQ(shown[1].SourceReferenceDate, 44900);
    EXPECT_EQ(shown[2].Explanation, GetDateiInfo(2));
    // Added on both sides: there is no reference date to show.
    EXPECT_EQ(shown[3].SourceReferenceDate, -1);
    EXPECT_EQ(shown[3].TargetReferenceDate, -1);
}

TEST_F(AskUser, TheServiceAndAMissingDialogAnswerNoCopy)
{
    // The service's presenter can ask nobody.
    presenter.CanAsk = false;
    // The answer is 0 without the dialog being tried: neither the callback nor the presenter's own
    // record sees the conflict.
    EXPECT_EQ(ask(QStringLiteral("77"), 1, 1), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(presenter.Conflicts.isEmpty());
    presenter.CanAsk = true;
    // Now asking is allowed but no dialog answers, which has to end in the same 0.
    presenter.ConflictAnswer = nullptr;
    EXPECT_EQ(ask(QStringLiteral("77"), 1, 1), 0);
}

TEST(FileConflicts, NewFileNamesFromTheTemplates)
{
    qputenv("DORADER_TEST_TAG", "host1");
    // %1 is the name up to the last dot and %2 what follows it, so archive.tar.gz is split into
    // archive.tar and gz.
    EXPECT_EQ(ConflictFileName(QStringLiteral("%1.{Ziel}.%2"), QStringLiteral("Bericht.docx")), "Bericht.{Ziel}.docx");
    EXPECT_EQ(ConflictFileName(QStringLiteral("%1.{KOPIE}.%2"), QStringLiteral("archive.tar.gz")),
              "archive.tar.{KOPIE}.gz");
    // A name without an extension leaves %2 empty, but the dot of the template stays at the end.
    EXPECT_EQ(ConflictFileName(QStringLiteral("%1.{KOPIE}.%2"), QStringLiteral("README")), "README.{KOPIE}.");
    // Environment variables in a template are expanded as well, next to %1 and %2.
    EXPECT_EQ(ConflictFileName(QStringLiteral("%1 (%DORADER_TEST_TAG%).%2"), QStringLiteral("a.txt")), "a (host1).txt");
    qunsetenv("DORADER_TEST_TAG");
}

// A name as long as a name can be is cut for the template's additions: the
// copy's name fits, keeps the extension, is known again as a copy, and two
// long names with the same beginning give two names.
TEST(FileConflicts, TheCopyOfALongNameFitsAndStaysItsOwn)
{
    const QString t = QStringLiteral("%1.{KOPIE}.%2");
    // 251 letters and ".txt" are 255 bytes, and ".{KOPIE}" would add 8 more for 263. The name made
    // from it must lose part of its beginning.
    const QString one = ConflictFileName(t, QString(251, u'L') + QStringLiteral(".txt"));
    // Differs from the first name only in the 251st letter. Since ".{KOPIE}.txt" takes 12 of the
    // 255 bytes, that letter falls into the part that is cut.
    const QString other = ConflictFileName(t, QString(250, u'L') + QStringLiteral("M.txt"));
    // Only 129 characters, but 254 bytes in UTF-8, so the copy would come to 262. A limit counted
    // in characters would miss this.
    const QString umlauts = ConflictFileName(t, QString(125, u'\u00e4') + QStringLiteral(".txt"));
    for (const QString& name : {one, other, umlauts}) {
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".{KOPIE}.txt"))) << name.toStdString();
        EXPECT_TRUE(IsConflictFileName(t, name)) << name.toStdString();
    }
    // Cutting alone would give the same name twice, and the second copy would meet the first.
    EXPECT_NE(one, other);
    // 204 characters and 8 more are well within the limit, so a name that fits is not touched.
    EXPECT_EQ(ConflictFileName(t, QString(200, u'L') + QStringLiteral(".txt")),
              QString(200, u'L') + QStringLiteral(".{KOPIE}.txt"));
}

// What a template made is known again, so a resolved pair is not resolved
// once more on the next run.
TEST(FileConflicts, NamesMadeByATemplateAreKnownAgain)
{
    qputenv("DORADER_TEST_TAG", "host1");
    struct Case {
        const char* nameTemplate;
        const char* name;
        bool made;
    };
    // The extension is what follows the last dot, so a copy of f.tar.gz would be f.tar.{KOPIE}.gz
    // and the name f.{KOPIE}.tar.gz was not made by the template. An empty beginning does not
    // count either, nor does a template without %1 and %2. Variables are compared by their present
    // value: host2 is not recognised while the variable says host1.
    const Case cases[] = {
        {"%1.{KOPIE}.%2", "f.{KOPIE}.txt", true},
        {"%1.{KOPIE}.%2", "README.{KOPIE}.", true},
        {"%1.{KOPIE}.%2", "f.txt", false},
        {"%1.{KOPIE}.%2", "f.{KOPIE}.tar.gz", false},
        {"%1.{KOPIE}.%2", ".{KOPIE}.txt", false},
        {"%1 (%DORADER_TEST_TAG%).%2", "a (host1).txt", true},
        {"%1 (%DORADER_TEST_TAG%).%2", "a (host2).txt", false},
        {"fixed.txt", "fixed.txt", false},
        // Names that are not UTF-8 hold lone surrogates in their text.
        {"%1.{KOPIE}.%2", "bad\xff.{KOPIE}.txt", true},
        {"%1.{KOPIE}.%2", "bad.{KOPIE}.t\xffxt", true},
        {"%1.{KOPIE}.%2", "bad\xff.txt", false},
        {"%1.{KOPIE}.%2", "line\r\nbreak.{KOPIE}.txt", true},
        {"%1.{KOPIE}.%2", "ends in a break.{KOPIE}.txt\n", true},
        {"%1.{KOPIE}.%2", "a.b.{KOPIE}.txt", true},
    };
    // The name goes through NativeNameText as raw bytes, because fromUtf8 would replace an invalid
    // byte and the case would no longer test it.
    for (const Case& c : cases)
        EXPECT_EQ(IsConflictFileName(QString::fromUtf8(c.nameTemplate), NativeNameText(QByteArray(c.name))), c.made)
            << c.nameTemplate << " " << c.name;
    qunsetenv("DORADER_TEST_TAG");
}

// Prepares a real file pair with different contents and one report node per side, grid 0 for the
// source and grid 1 for the target. Renaming has to keep files and nodes in step, so the tests
// look at both.
class RenameBoth : public ::testing::Test {
protected:
    RenameBoth()
    {
        testing_support::InitProgramFolders();
        QDir(dir.path()).mkpath(QStringLiteral("src"));
        QDir(dir.path()).mkpath(QStringLiteral("dst"));
        write(source(QStringLiteral("Bericht.docx")), "source");
        write(target(QStringLiteral("Bericht.docx")), "target");
        // The report is global and may hold nodes of an earlier test.
        RunReport().Clear();
        for (int grid : {0, 1}) {
            // A reference is the grid's address and the index in it, so it is good only until the
            // report is cleared.
            nodes[grid] = {&RunReport().Grid(grid), RunReport().Grid(grid).Add(0, QStringLiteral("Bericht.docx"))};
            RunReport().Grid(grid).SetName(nodes[grid].Index, QStringLiteral("Bericht.docx"));
        }
    }
    ~RenameBoth() override
    {
        RunReport().Clear();
        // One test switches this global option on; it must not reach the tests after it.
        Options().UnicodeSupport = false;
    }
    QString caption(int grid) const { return RunReport().Grid(grid).Node(nodes[grid].Index).Caption; }
    QString name(int grid) const { return RunReport().Grid(grid).Node(nodes[grid].Index).Name; }
    QString source(const QString& name) const { return dir.path() + QStringLiteral("/src/") + name; }
    QString target(const QString& name) const { return dir.path() + QStringLiteral("/dst/") + name; }
    static void write(const QString& path, const QByteArray& bytes) { testing_support::WriteAll(path, bytes); }
    // Mind the order of arguments in the call: the templates go source first, but the paths go
    // target first. The nodes are source first again.
    void rename(int mode, const QString& sourceTemplate, const QString& targetTemplate)
    {
        QZ_umbenennen(CurrentRunStatistics(), sourceTemplate, targetTemplate, target(QStringLiteral("Bericht.docx")),
                      source(QStringLiteral("Bericht.docx")), QStringLiteral("Bericht.docx"),
                      QStringLiteral("Bericht.docx"), mode, nodes[0], nodes[1]);
    }

    QTemporaryDir dir;
    ReportNodeRef nodes[2];
};

TEST_F(RenameBoth, EachSideGetsItsTemplateAndItsNodeTheNewName)
{
    // Mode 2 renames both files, each by its own template.
    rename(2, QStringLiteral("%1.{Quelle}.%2"), QStringLiteral("%1.{Ziel}.%2"));
    // The contents show that each file stayed on its side and was renamed, not copied over the
    // other.
    EXPECT_EQ(ReadAll(source(QStringLiteral("Bericht.{Quelle}.docx"))), "source");
    EXPECT_EQ(ReadAll(target(QStringLiteral("Bericht.{Ziel}.docx"))), "target");
    EXPECT_FALSE(QFile::exists(source(QStringLiteral("Bericht.docx"))));
    EXPECT_EQ(caption(0), "Bericht.{Quelle}.docx");
    EXPECT_EQ(name(0), "Bericht.{Quelle}.docx");
    EXPECT_EQ(caption(1), "Bericht.{Ziel}.docx");
    EXPECT_EQ(name(1), "Bericht.{Ziel}.docx");
}

TEST_F(RenameBoth, WithUnicodeSupportTheCaptionIsRichTextAndTheCellPlain)
{
    Options().UnicodeSupport = true;
    // Mode 0 renames the source only, so the target's template may be empty and its caption stays.
    rename(0, QStringLiteral("%1.{Größe}.%2"), QString());
    EXPECT_EQ(name(0), "Bericht.{Größe}.docx");
    // Only the caption is escaped as rich text. The name has to stay plain, since it stands for
    // the file on disk.
    EXPECT_EQ(caption(0), GetRtfUnicodeEscapedString2(QStringLiteral("Bericht.{Größe}.docx"), true));
    EXPECT_EQ(caption(1), "Bericht.docx");
}

TEST_F(RenameBoth, OneTemplateForBothSidesAndOneSideOnly)
{
    // Mode 1 renames the target only: the source keeps its file and its node keeps its name,
    // though its template is empty.
    rename(1, QString(), QStringLiteral("%1.{KONFLIKT}.%2"));
    EXPECT_TRUE(QFile::exists(target(QStringLiteral("Bericht.{KONFLIKT}.docx"))));
    EXPECT_TRUE(QFile::exists(source(QStringLiteral("Bericht.docx"))));
    EXPECT_EQ(name(0), "Bericht.docx");
}

TEST_F(RenameBoth, ATakenNameIsLeftAloneLoggedAndTheOtherFileStillRenamed)
{
    // Occupies the name the target would get. An existing conflict copy may be the only copy of
    // its contents, so it must not be overwritten.
    write(target(QStringLiteral("Bericht.{Ziel}.docx")), "older conflict copy");
    // Starts the error log afresh, so the message found below comes from this call.
    QFile::remove(Paths().ErrorLogFile);
    rename(2, QStringLiteral("%1.{Quelle}.%2"), QStringLiteral("%1.{Ziel}.%2"));
    EXPECT_EQ(ReadAll(target(QStringLiteral("Bericht.{Ziel}.docx"))), "older conflict copy");
    EXPECT_EQ(ReadAll(target(QStringLiteral("Bericht.docx"))), "target");
    // The node keeps the old name because the file does.
    EXPECT_EQ(name(1), "Bericht.docx");
    // The failure on the target side does not keep the source from being renamed, nor its node
    // from being updated.
    EXPECT_EQ(ReadAll(source(QStringLiteral("Bericht.{Quelle}.docx"))), "source");
    EXPECT_EQ(name(0), "Bericht.{Quelle}.docx");
    const QString log = FromUtf16Le(ReadAll(Paths().ErrorLogFile));
    EXPECT_TRUE(log.contains("Beim Umbenennen der Zieldatei '" + target(QStringLiteral("Bericht.docx")) + "' in '"
                             + target(QStringLiteral("Bericht.{Ziel}.docx")) + "' ist ein Fehler aufgetreten: "))
        << log.toStdString();
}

// Sets up a compare program whose start is recorded and never carried out. The program file has to
// exist, since a missing one is reported instead of started.
class CompareApp : public ::testing::Test {
protected:
    CompareApp()
    {
        SetSystemCommandRunner(&runner);
        program = dir.path() + QStringLiteral("/compare tool");
        testing_support::WriteAll(program, "#!/bin/sh\n");
        // The blanks around the path must be removed before the file is looked for, while the one
        // inside "compare tool" must stay.
        Options().FileCompareApp = u' ' + program + u' ';
        Options().FileCompareAppParam = QStringLiteral("%1 %2");
    }
    ~CompareApp() override { SetSystemCommandRunner(nullptr); }

    // Runs the start while answering the message box it may show; the text
    // of that box, or empty when none came.
    QString startAndReadMessage(const QString& a, const QString& b)
    {
        QString message;
        // The handler is set up before the call because a modal box holds StartFileCompareApp
        // until it is closed; without accept the test would hang. It is set up only when a box is
        // expected.
        if (expectBox)
            testing_support::WhenModal<QMessageBox>([&](QMessageBox* box) {
                message = box->text();
                box->accept();
            });
        StartFileCompareApp(a, b, nullptr);
        return message;
    }

    QTemporaryDir dir;
    RecordingCommandRunner runner;
    QString program;
    // A test that expects a message box has to set this first.
    bool expectBox = false;
};

TEST_F(CompareApp, PathsWithBlanksAndQuotesArriveAsOneArgumentEach)
{
    // Blanks and quotes are the characters that would split or change an argument if the paths
    // were put into the parameter text before it is taken apart.
    const QString a = QStringLiteral("/home/anna/My Files/a \"b\".txt");
    const QString b = QStringLiteral("/t/x y.txt");
    startAndReadMessage(a, b);
    ASSERT_EQ(runner.Calls.size(), 1);
    // The program is started on its own and not waited for.
    EXPECT_TRUE(runner.Calls[0].Detached);
    EXPECT_EQ(runner.Calls[0].Program, program);
    EXPECT_EQ(runner.Calls[0].Arguments, (QStringList{a, b}));

    runner.Calls.clear();
    Options().FileCompareAppParam = QStringLiteral(" --left \"%1\" --right=%2 --title \"A B\" ");
    startAndReadMessage(a, b);
    ASSERT_EQ(runner.Calls.size(), 1);
    // Quotes in the parameter text hold an argument together and are not passed on, so "A B"
    // arrives as one argument. A placeholder may also be part of an argument, as in --right=%2,
    // and blanks at the ends add no empty ones.
    EXPECT_EQ(runner.Calls[0].Arguments, (QStringList{"--left", a, "--right=" + b, "--title", "A B"}));
}

TEST_F(CompareApp, AMissingPlaceholderOrProgramIsShownAndNothingStarts)
{
    expectBox = true;
    // One of the two placeholders is not enough, since the program would get a single file.
    Options().FileCompareAppParam = QStringLiteral("%1");
    EXPECT_TRUE(startAndReadMessage("/a", "/b").startsWith("Der Platzhalter %1 oder %2 für die Quell- oder Zieldatei"));
    // Made complete again, so that the missing program is the only thing left to complain about.
    Options().FileCompareAppParam = QStringLiteral("%1 %2");
    Options().FileCompareApp = dir.path() + QStringLiteral("/missing");
    EXPECT_EQ(startAndReadMessage("/a", "/b"),
              "Das Programm '" + dir.path() + "/missing' konnte nicht gefunden werden!");
    EXPECT_TRUE(runner.Calls.isEmpty());
}

// Puts a folder holding an executable soffice in place of the whole PATH, so a search for a word
// processor would find one. The result has to be empty even for listed extensions, in capitals or
// not.
TEST(FileConflicts, NoWordProcessorComparesDocumentsEvenWithOneInstalled)
{
    QTemporaryDir bin;
    const QString soffice = bin.path() + QStringLiteral("/soffice");
    testing_support::WriteAll(soffice, "#!/bin/sh\n");
    QFile::setPermissions(soffice, QFile::ReadOwner | QFile::ExeOwner);
    // PATH belongs to the whole process and has to be put back for the tests that follow.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8());
    Options().FileCompareWordExtensions = QStringLiteral("doc,docx,rtf");
    // Two listed extensions, one of them in capitals, then "do", which is only the beginning of a
    // listed one, and one that is not listed.
    for (const char* extension : {"DOCX", "doc", "do", "txt"})
        EXPECT_FALSE(GetWordObject(QString::fromLatin1(extension)).has_value()) << extension;
    Options().FileCompareWordExtensions.clear();
    qputenv("PATH", path);
}

} // namespace
