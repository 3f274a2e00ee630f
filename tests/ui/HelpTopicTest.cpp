/*
 * Checks how a help topic becomes a page on disk, and that the help beside the program is
 * complete. A topic such as "name.htm#anchor" is mapped to the page name of the interface
 * language, resolved in the ".help" folder that goes with Paths().HelpFile, and then opened. That
 * path, the remembered availability of the help and the interface language are shared by the whole
 * process, so the tests that change them must put them back. The HelpPages tests do without the
 * fixture and read the pages beside the executable, which must be in place before they run.
 */
#include "ui/HelpTopic.h"
#include "PresenterScope.h"
#include "core/ProgramPaths.h"
#include "ui/HelpNames.h"
#include "ui/MsgBoxW.h"
#include "settings/Language.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "system/CommandLine.h"

#include "OpenedFiles.h"
#include "DarkModeScope.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QUrl>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::LanguageScope;

namespace {

constexpr long kGerman = 7;
constexpr long kEnglish = 9;

class HelpTopic : public ::testing::Test {
protected:
    // Optional so that TearDown can end it while m_shown, which its Answer fills, still exists.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        // The path is kept before a test replaces it. The reset drops whatever an earlier test has
        // found out about its own help folder.
        m_helpFile = Paths().HelpFile;
        ResetHelpAvailability();
        presenter.emplace().Answer = [this](const UserBox& r) {
            m_shown << r.Prompt;
            return MsgBoxResult::Ok;
        };
    }
    void TearDown() override
    {
        presenter.reset();
        Paths().HelpFile = m_helpFile;
        // Comes after the path is restored, so that the next check of the help starts afresh with
        // the restored path.
        ResetHelpAvailability();
    }
    // A help file of the given name in a program folder of the test's own,
    // with or without its folder of pages.
    QString helpFile(const QString& name, bool withFolder)
    {
        const QString folder = testing_support::DataFolder() + QStringLiteral("/prog");
        // Clears what an earlier call with the same name has left, since otherwise a call without
        // the folder could still find one.
        QDir(folder + u'/' + name + QStringLiteral(".help")).removeRecursively();
        QDir().mkpath(folder);
        if (withFolder)
            QDir().mkpath(folder + u'/' + name + QStringLiteral(".help/html"));
        // Only the path is returned; the ".chm" file itself is not created. "Dorader" gives
        // ".../prog/Dorader.chm", with its pages under ".../prog/Dorader.help/html".
        return folder + u'/' + name + QStringLiteral(".chm");
    }
    QString m_helpFile;
    QStringList m_shown;
};

// HelpFileCheckHTMLfileName rewrites its argument in place; working on a copy lets the tests use
// the result inside an expression.
QString mapped(const QString& name)
{
    QString n = name;
    HelpFileCheckHTMLfileName(n);
    return n;
}

// The pages the program's sources open (a topic literal "name.htm" or
// "name.htm#anchor" outside comments), without their anchors.
QStringList topicsOfTheSources()
{
    const QDir root(QStringLiteral(DORADER_TESTS_SOURCE_DIR "/.."));
    // The first capture is the page alone: "optionen_sounds.htm#ton" in quotes yields
    // optionen_sounds.htm. The whole literal has to fit, so one with a slash or a space in it is
    // not taken for a topic.
    static const QRegularExpression topic(QStringLiteral("\"([A-Za-z0-9_.-]+\\.htm)(#[^\"]*)?\""));
    // The lazy match ends at the first closing mark, so code between two comments survives; the
    // option lets a comment span lines.
    static const QRegularExpression blockComment(QStringLiteral("/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    // The slashes count only at the start of a line or after white space. An address inside a
    // literal, where a colon comes before them, therefore does not cut off the rest of its line.
    static const QRegularExpression lineComment(QStringLiteral("(^|\\s)//[^\\n]*"),
                                                QRegularExpression::MultilineOption);
    QStringList topics;
    // The tests' own folder is not in the list, so topics made up here, such as unbekannt.htm, are
    // not looked for among the pages. A new source folder has to be added by hand.
    for (const char* folder : {"core", "platform", "settings", "filesystem", "system", "ui", "controls", "profiles",
                               "snapagent", "copyrun", "actions", "backup", "engine", "scheduler", "report",
                               "preview", "editor", "tools", "options", "mainwindow", "app"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString text = QString::fromUtf8(testing_support::ReadAll(path));
            text.remove(blockComment).remove(lineComment);
            for (const auto& m : topic.globalMatch(text))
                if (!topics.contains(m.captured(1)))
                    topics << m.captured(1);
        }
    }
    topics.sort();
    return topics;
}

} // namespace

TEST_F(HelpTopic, EveryPageTheSourcesOpenIsBesideTheProgramInEveryShippedLanguage)
{
    const QStringList topics = topicsOfTheSources();
    // Two known topics guard the search itself: with a wrong folder or a broken pattern the list
    // would be empty, and the loops below would pass without checking a page.
    ASSERT_TRUE(topics.contains(QStringLiteral("wichtige-hinweise.htm")));
    ASSERT_TRUE(topics.contains(QStringLiteral("profil-eigenschaften_kopiermodus.htm")));
    // German is the program's own; every language file shipped beside it.
    struct Language {
        long id;
        QString file;
    };
    // German starts the list with an empty file name, which means that no texts are loaded for it.
    QList<Language> languages{{kGerman, QString()}};
    for (const QString& file : QDir(QStringLiteral(DORADER_TESTS_SOURCE_DIR "/../lang"))
                                   .entryList({QStringLiteral("lang_*.txt")}, QDir::Files, QDir::Name)) {
        long id = 0;
        // Finds the id by trying the numbers from 1 to 1099 until one gives this file name; the
        // loop stops at the first hit. An id that stays 0 fails the test below.
        for (long i = 1; i < 1100 && !id; ++i)
            if (LanguageFileName(i) == file)
                id = i;
        ASSERT_NE(id, 0) << file.toStdString();
        languages << Language{id, file};
    }
    // German and at least five language files.
    ASSERT_GE(languages.size(), 6);
    const QString program = QCoreApplication::applicationDirPath();
    // The texts are global. The loop below uses EXPECT and no ASSERT, so a failed check still
    // reaches the line that restores them.
    const CStringCollection saved = LanguageTexts();
    for (const Language& l : languages) {
        SCOPED_TRACE(l.id);
        LanguageScope language(l.id);
        // Starts from an empty collection, so that no text of the language before remains.
        LanguageTexts() = CStringCollection();
        if (!l.file.isEmpty())
            LoadLanguageFile(program + QStringLiteral("/lang/") + l.file, LanguageTexts());
        Paths().HelpFile = program + (l.id == kGerman ? QStringLiteral("/Dorader.chm") : QStringLiteral("/DoraderManual.chm"));
        // German reads the German help, every other language the English one.
        const QString own = QStringLiteral("/html/");
        for (const QString& t : topics) {
            // Same path as for a user's topic: first the name for the current language, then the
            // file in the help folder.
            const QString page = HelpTopicUrl(mapped(t)).toLocalFile();
            EXPECT_TRUE(QFileInfo(page).isFile()) << t.toStdString() << " -> " << page.toStdString();
            EXPECT_TRUE(page.startsWith(HelpFolder() + own)) << page.toStdString();
        }
        // Its title is the help's language's.
        const QString notes = QString::fromUtf8(testing_support::ReadAll(
            HelpTopicUrl(mapped(QStringLiteral("wichtige-hinweise.htm"))).toLocalFile()));
        // A page with the right name but the wrong language inside would pass the checks above.
        EXPECT_TRUE(notes.contains(l.id == kGerman ? QStringLiteral("<h1>Wichtige Hinweise</h1>")
                                                   : QStringLiteral("<h1>Important notes</h1>")))
            << notes.toStdString();
    }
    LanguageTexts() = saved;
}

TEST_F(HelpTopic, PageNamesMapToEnglishUnlessTheInterfaceIsGerman)
{
    // The test of the page texts expects this same number of files in each help folder.
    EXPECT_EQ(HelpPageCount(), 121);
    // Names have to match exactly, and the anchor begins at the first "#": from
    // "scheduler_task-eigenschaften_taskende.htm#a#b" the part "#a#b" is carried over unchanged.
    // Whatever is not a known page comes back as it was.
    const struct {
        const char* german;
        const char* english;
    } cases[] = {
        {"hauptfenster.htm", "main-window.htm"},
        {"optionen_sounds.htm#lautstaerke", "options_sounds.htm#lautstaerke"},
        {"profil-eigenschaften_kopiermodus-synchronisieren-referenzliste.htm",
         "profile-properties_copy-mode-sync-reference-file.htm"},
        {"scheduler_task-eigenschaften_taskende.htm#a#b", "scheduler_task-properties_task-end.htm#a#b"},
        {"tools_zip-dateimanager.htm", "tools_zip-file-manager.htm"},
        {"faq.htm", "faq.htm"},
        {"Hauptfenster.htm", "Hauptfenster.htm"},        // other case: not the page
        {"unbekannt.htm#teil", "unbekannt.htm#teil"},    // unknown, anchor kept
        {"#nur-anker", "#nur-anker"},
        {"hauptfenster", "hauptfenster"},                // without ".htm"
        {"", ""},
    };
    for (const auto& c : cases) {
        {
            // The inner block ends the English scope before the German one begins, so the two
            // never overlap.
            LanguageScope english(kEnglish);
            EXPECT_EQ(mapped(QString::fromUtf8(c.german)), QString::fromUtf8(c.english)) << c.german;
        }
        LanguageScope german(kGerman);
        EXPECT_EQ(mapped(QString::fromUtf8(c.german)), QString::fromUtf8(c.german)) << c.german;
    }
}

TEST_F(HelpTopic, ATopicOpensItsPageAtItsAnchorInTheHelpFolder)
{
    testing_support::OpenedFiles catcher;
    // The topic is given by its German name in each case; page and fragment are what must be
    // opened for the language. The page is relative to the test's "prog" folder.
    const struct {
        long language;
        const char* file;
        const char* topic;
        const char* page;
        const char* fragment;
    } cases[] = {
        {kGerman, "Dorader", "fortschrittsanzeige.htm", "Dorader.help/html/fortschrittsanzeige.htm", ""},
        {kGerman, "Dorader", "optionen_sounds.htm#ton", "Dorader.help/html/optionen_sounds.htm", "ton"},
        {kEnglish, "DoraderManual", "optionen_sounds.htm#ton", "DoraderManual.help/html/options_sounds.htm",
         "ton"},
        {kEnglish, "DoraderManual", "hauptfenster.htm", "DoraderManual.help/html/main-window.htm", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        // Needed in each round, because the answer found for one help file is remembered and the
        // next round may use another.
        ResetHelpAvailability();
        LanguageScope language(c.language);
        Paths().HelpFile = helpFile(QString::fromLatin1(c.file), true);
        catcher.Opened.clear();
        // Both functions must open the same address, hence two entries per case. The folder made
        // above holds no pages, so opening a topic depends on the folder and not on the page's
        // file.
        ShowHelpTopic(QString::fromUtf8(c.topic));
        ZeigeHelpTopicExtern(QString::fromUtf8(c.topic));
        ASSERT_EQ(catcher.Opened.size(), 2);
        for (const QUrl& url : catcher.Opened) {
            EXPECT_EQ(url.toLocalFile(),
                      testing_support::DataFolder() + QStringLiteral("/prog/") + QString::fromLatin1(c.page));
            EXPECT_EQ(url.fragment(), QString::fromLatin1(c.fragment));
            // An address without a fragment and one ending in a bare "#" both return an empty
            // fragment; this tells them apart.
            EXPECT_EQ(url.hasFragment(), *c.fragment != 0);
        }
    }
    EXPECT_TRUE(m_shown.isEmpty());
}

TEST_F(HelpTopic, AMissingHelpFolderIsReportedOnceAndStaysMissing)
{
    testing_support::OpenedFiles catcher;
    // The compiled help file itself is no help here.
    Paths().HelpFile = helpFile(QStringLiteral("Dorader"), false);
    // With this file present, the folder of pages is the one thing missing.
    testing_support::WriteAll(Paths().HelpFile, "ITSF");
    ShowHelpTopic(QStringLiteral("hauptfenster.htm"));
    ZeigeHelpTopicExtern(QStringLiteral("hauptfenster.htm"));
    // Two calls, one message: the first finds the folder missing and reports it, the second
    // remembers that and stays silent.
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown.at(0).contains(testing_support::DataFolder() + QStringLiteral("/prog/Dorader.help")))
        << m_shown.at(0).toStdString();
    // Created afterwards: still missing until the program starts again.
    helpFile(QStringLiteral("Dorader"), true);
    // No reset comes between, so the folder made a moment ago goes unnoticed: neither a second
    // message nor an opened page.
    ShowHelpTopic(QStringLiteral("hauptfenster.htm"));
    EXPECT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(catcher.Opened.isEmpty());
}

// Every page of the German and the English help says something beyond its
// title: paragraphs of its own, not only the links of its group.
TEST(HelpPages, EveryPageOfTheGermanAndTheEnglishHelpHasText)
{
    const QString program = QCoreApplication::applicationDirPath();
    // The back reference makes an element end at its own closing tag. Only tags without attributes
    // match, and an element nested in a matched one is counted with it, not a second time.
    static const QRegularExpression paragraph(QStringLiteral("<(p|li|dd|td)>(.*?)</\\1>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (const char* folder : {"/Dorader.help/html", "/DoraderManual.help/html"}) {
        const QDir dir(program + QString::fromLatin1(folder));
        const QStringList pages = dir.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
        // Ties the files on disk to the table of names: a page added to one but not the other
        // shows up here.
        EXPECT_EQ(pages.size(), HelpPageCount()) << folder;
        QStringList empty;
        for (const QString& page : pages) {
            const QString html = QString::fromUtf8(testing_support::ReadAll(dir.filePath(page)));
            // Starts at the end of the heading, so neither the head of the file nor the title adds
            // to the count.
            const QString body = html.mid(html.indexOf(QStringLiteral("</h1>")));
            qsizetype words = 0;
            for (const auto& m : paragraph.globalMatch(body)) {
                if (m.captured(2).startsWith(QStringLiteral("<a href")))
                    continue;   // a link of the group's list
                // Tags are taken out before the split, so that only visible words count: "Press
                // <b>OK</b> now" makes three.
                words += QString(m.captured(2)).remove(tag).split(u' ', Qt::SkipEmptyParts).size();
            }
            // Short pages are collected rather than failed one by one, so that a single run names
            // them all.
            if (words < 40)
                empty << page;
        }
        EXPECT_TRUE(empty.isEmpty()) << folder << ": " << empty.size() << " pages without text: "
                                     << empty.join(u' ').toStdString();
    }
}

// The program's own help window, light and dark, for a person to look at:
// it shows the page with its title.
TEST(HelpPages, TheHelpWindowShowsThePageInTheProgramsMode)
{
    const QString page = QCoreApplication::applicationDirPath() + QStringLiteral("/DoraderManual.help/html/main-window.htm");
    for (const bool dark : {false, true}) {
        // Set before the window is created and kept until the end of the round, so the window is
        // built, shown and closed in one mode.
        testing_support::DarkModeScope mode(dark);
        QWidget* window = ShowHelpPageWindow(QUrl::fromLocalFile(page));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Dorader - Main window"));
        testing_support::SaveScreenshot(window, dark ? QStringLiteral("help_window_dark") : QStringLiteral("help_window_light"));
        window->close();
        // Lets the closed window's pending events run before the mode changes back.
        QCoreApplication::processEvents();
    }
}

// Beside a window it does not block, one full of buttons that fills the
// screen, the help keeps its readable size and may cover the window.
TEST(HelpPages, BesideAWindowItDoesNotBlockTheHelpTakesTheReadableSize)
{
    const QString page =
        QCoreApplication::applicationDirPath() + QStringLiteral("/DoraderManual.help/html/main-window.htm");
    QWidget main;
    auto* grid = new QGridLayout(&main);
    // The labels run from 0 to 63: row 2, column 3 gets 2 * 8 + 3 = 19.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            grid->addWidget(new QPushButton(QStringLiteral("%1").arg(row * 8 + column)), row, column);
    main.setGeometry(main.screen()->availableGeometry());
    main.show();
    main.activateWindow();
    // The help is to open beside this window, so the window must really be the active one first;
    // activation arrives as an event and has to be waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QWidget* help = ShowHelpPageWindow(QUrl::fromLocalFile(page));
    ASSERT_TRUE(help);
    const QSize room = main.screen()->availableGeometry().size() - QSize(16, 48);
    // The smaller value counts for width and height separately. An available area of 800x600
    // leaves room for 784x552, which makes the help 720x552; on a large screen it is the full
    // 720x560.
    EXPECT_EQ(help->size(), QSize(720, 560).boundedTo(room));
    help->close();
    QCoreApplication::processEvents();
}

// The command-line pages name every switch the program's own overview
// (--help) names, and every exit code.
TEST(HelpPages, TheCommandLinePagesNameEverySwitchAndExitCode)
{
    // A dash after a letter, digit or another dash does not begin a switch: "copy-run" gives
    // nothing, and "--help" is found once as a whole, not again as "-help". The name ends at the
    // first character that is neither a letter nor "?".
    static const QRegularExpression switchToken(QStringLiteral("(?<![\\w-])(--?[A-Za-z?]+)"));
    QStringList switches;
    // Lines indented by six or more spaces are passed over; each switch is kept once, however
    // often it is named.
    for (const QString& line : CommandLineUsage().split(u'\n'))
        if (!line.startsWith(QStringLiteral("      ")))
            for (const auto& m : switchToken.globalMatch(line))
                if (!switches.contains(m.captured(1)))
                    switches << m.captured(1);
    // Guards against a changed layout of the overview, which could leave few switches or none to
    // look for.
    ASSERT_GE(switches.size(), 20);
    const QString program = QCoreApplication::applicationDirPath();
    for (const char* page : {"/Dorader.help/html/kommandozeile.htm", "/DoraderManual.help/html/command-line.htm"}) {
        const QString html = QString::fromUtf8(testing_support::ReadAll(program + QString::fromLatin1(page)));
        QStringList missing;
        for (const QString& s : switches)
            if (!html.contains(s.toHtmlEscaped()))
                missing << s;
        // A bare digit could turn up anywhere in a page. It counts only as a whole table cell, a
        // term, the bold start of a list item or a piece of code; any one of these is enough.
        for (const char* code : {"0", "1", "2", "3", "5"})
            if (!html.contains(QStringLiteral("<td>%1</td>").arg(QString::fromLatin1(code)))
                && !html.contains(QStringLiteral("<dt>%1</dt>").arg(QString::fromLatin1(code)))
                && !html.contains(QStringLiteral("<li><strong>%1</strong>").arg(QString::fromLatin1(code)))
                && !html.contains(QStringLiteral("<code>%1</code>").arg(QString::fromLatin1(code))))
                missing << QStringLiteral("exit code %1").arg(QString::fromLatin1(code));
        // Switches and exit codes share one list, so a failure names all that the page lacks.
        EXPECT_TRUE(missing.isEmpty()) << page << ": " << missing.join(u' ').toStdString();
    }
}
