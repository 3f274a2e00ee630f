// The start in each shipped language, each in a process of its own with a
// new data folder: chosen through [General] "Lang" or, with no choice stored,
// from the user's locale (LANG and LC_ALL); the start puts the shipped file
// of that language into the data folder's language folder, and the main window's menus, the
// command-line run window and the program log speak the file's texts. A
// missing file falls back to English, a missing English file to German.
#include "ChildProcess.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"

#include "app/CommandLineRun.h"
#include "app/MainWindowMode.h"
#include "app/SubMain.h"
#include "start/StartSequence.h"
#include "app/frmKZ.h"
#include "core/ProgramPaths.h"
#include "mainwindow/frmMain.h"
#include "settings/Ini.h"
#include <QFileInfo>
#include "system/AppTitle.h"
#include "ui/CommandBars.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using testing_support::ShippedText;

struct Text {
    int Id;
    const char* German;
};

// The main window's menu bar, left to right (the last one, "?", is the same
// in every language).
const Text kMenuBar[] = {{1510, "Datei"}, {1531, "Profil"},  {79, "Ansicht"},    {93, "Tools"},
                         {91, "Extras"},  {1502, "Sprache"}, {99, "Internet"}};
// The command-line run window's start frame: title, OK, cancel.
const Text kRunWindow[] = {{74, "Kopiervorgang starten"}, {1489, "OK"}, {400, "Abbrechen"}};
const Text kStartedLine = {146, "%1 gestartet."};

QString lineAfter(const QString& out, const QString& mark)
{
    const qsizetype at = out.indexOf(u'\n' + mark);
    return at < 0 ? QStringLiteral("<none>") : out.mid(at + 1 + mark.size()).section(u'\n', 0, 0);
}

void say(const QString& mark, const QString& value) { std::cout << '\n' << (mark + value).toStdString() << std::endl; }

// The child: starts as the program does, then opens the two windows and
// says what they show.
TEST(InterfaceLanguageChild, Start)
{
    if (qEnvironmentVariable("DORADER_TEST_CHILD") != u"language")
        GTEST_SKIP() << "runs only as the child of InterfaceLanguage";
    if (const QString stored = qEnvironmentVariable("DORADER_TEST_LANG"); !stored.isEmpty())
        ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("Lang"), stored, Paths().SettingsFile);
    ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("FirstStart"), QStringLiteral("1"),
                              Paths().GlobalDataFile);
    QTemporaryDir nothingShipped;
    StartLanguage(qEnvironmentVariable("DORADER_TEST_SHIPPED") == u"none" ? nothingShipped.path()
                                                                          : testing_support::ShippedLanguageFolder());
    say(QStringLiteral("LANGUAGE="), QString::number(LanguageId()));
    say(QStringLiteral("STORED="),
        ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Lang"), QStringLiteral("<none>"), QString()));
    say(QStringLiteral("INSTALLED="), QDir(Paths().LanguageFolder).entryList(QDir::Files, QDir::Name).join(u' '));
    say(QStringLiteral("TITLE="), GetAppTitle());
    {
        PrepareMainWindowMode();
        frmMain window;
        ASSERT_TRUE(window.Form_Load());
        QStringList captions;
        for (CommandBarControl* c : window.cbrMain()->ActiveMenuBar()->Controls())
            captions << c->Caption();
        say(QStringLiteral("MENU="), captions.join(u'|'));
        const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ProgramLogFile));
        say(QStringLiteral("LOG="), log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(u'|'));
    }
    {
        const QString profile = Paths().ProfileFolder + QStringLiteral("Daten.v4p");
        ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("Notes"), QStringLiteral(" "), profile);
        CommandLineRunOptions options;
        options.ShowStartFrame = true;
        frmKZ window({profile}, options);
        ASSERT_TRUE(window.Form_Load());
        say(QStringLiteral("RUNWINDOW="), QStringList{window.lblTitle->text(), window.cmdStart->text(),
                                                      window.cmdBeendenStart->text()}
                                              .join(u'|'));
    }
}

struct Case {
    const char* Name;
    const char* Stored;   // [General] "Lang" before the start; empty: none
    const char* Locale;   // LANG and LC_ALL; empty: the C locale
    bool Shipped;         // the program folder holds the language files
    long Language;        // the language in force and stored after the start
    long TextsOf;         // whose file gives the texts; 7 the built-in ones
};

const Case kCases[] = {
    {"EnglishChosen", "9", "", true, 9, 9},
    {"SpanishChosen", "10", "", true, 10, 10},
    {"FrenchChosen", "12", "", true, 12, 12},
    {"ItalianChosen", "16", "", true, 16, 16},
    {"DutchChosen", "19", "", true, 19, 19},
    {"EnglishLocale", "", "en_US.UTF-8", true, 9, 9},
    {"SpanishLocale", "0", "es_ES.UTF-8", true, 10, 10},
    {"FrenchLocale", "", "fr_FR.UTF-8", true, 12, 12},
    {"ItalianLocale", "", "it_IT.UTF-8", true, 16, 16},
    {"DutchLocale", "", "nl_NL.UTF-8", true, 19, 19},
    // Czech has a file name but no shipped file: English, and 9 stored.
    {"MissingFileGivesEnglish", "5", "", true, 9, 9},
    // Neither the chosen file nor English: the built-in German texts.
    {"MissingEnglishGivesGerman", "10", "", false, 9, 7},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class InterfaceLanguage : public ::testing::TestWithParam<Case> {};

// The texts of a window as the file gives them; at least one of them differs
// from the German one, so a start that loaded nothing cannot pass.
template <size_t N>
QStringList expectedTexts(const CStringCollection& texts, const Text (&ids)[N], long textsOf)
{
    QStringList out;
    bool translated = false;
    for (const Text& t : ids) {
        out << ShippedText(texts, t.Id, QString::fromUtf8(t.German));
        translated = translated || out.last() != QString::fromUtf8(t.German);
    }
    EXPECT_EQ(translated, textsOf != 7) << out.join(u'|').toStdString();
    return out;
}

TEST_P(InterfaceLanguage, TheWindowsAndTheLogSpeakTheFilesTexts)
{
    const Case& c = GetParam();
    QProcessEnvironment env = child_process::Environment(
        {{"DORADER_TEST_CHILD", "language"}, {"DORADER_TEST_LANG", c.Stored},
         {"DORADER_TEST_SHIPPED", c.Shipped ? "lang" : "none"}});
    for (const char* variable : {"LANGUAGE", "LC_MESSAGES", "LC_ALL", "LANG"})
        env.remove(QString::fromLatin1(variable));
    const QString locale = *c.Locale ? QString::fromLatin1(c.Locale) : QStringLiteral("C");
    env.insert(QStringLiteral("LANG"), locale);
    env.insert(QStringLiteral("LC_ALL"), locale);
    const auto r = child_process::RunSelf(QStringLiteral("InterfaceLanguageChild.Start"), env);
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    ASSERT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();

    EXPECT_EQ(lineAfter(r.Out, "LANGUAGE="), QString::number(c.Language));
    EXPECT_EQ(lineAfter(r.Out, "STORED="), QString::number(c.Language));
    // Only the file the interface reads is put there.
    if (c.Shipped)
        EXPECT_EQ(lineAfter(r.Out, "INSTALLED="), LanguageFileName(c.Language));

    CStringCollection texts;
    if (c.TextsOf != 7)
        LoadLanguageFile(testing_support::ShippedLanguageFile(c.TextsOf), texts);
    const QStringList menu = lineAfter(r.Out, "MENU=").split(u'|');
    EXPECT_EQ(menu.mid(0, std::size(kMenuBar)), expectedTexts(texts, kMenuBar, c.TextsOf));
    EXPECT_EQ(lineAfter(r.Out, "RUNWINDOW=").split(u'|'), expectedTexts(texts, kRunWindow, c.TextsOf));

    const QString started = ShippedText(texts, kStartedLine.Id, QString::fromUtf8(kStartedLine.German))
                                .replace(QStringLiteral("%1"), lineAfter(r.Out, "TITLE="));
    EXPECT_TRUE(lineAfter(r.Out, "LOG=").contains(started)) << lineAfter(r.Out, "LOG=").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceLanguage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// The start never replaces a language file the user has: a translator's
// edited file stays, the missing ones are added.
// The "# Version" line the shipped files of this release begin with.
QString shippedVersionLine()
{
    const QString text = testing_support::FromUtf16Le(testing_support::ReadAll(testing_support::ShippedLanguageFile(9)));
    return text.mid(text.startsWith(u'\uFEFF') ? 1 : 0).section(QStringLiteral("\r\n"), 0, 0);
}

TEST(InterfaceLanguageFiles, TheStartAddsOnlyTheFilesTheLanguageFolderLacks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Edited in this release (the shipped version number), and an edit of an
    // older release that a newer shipped file replaces but keeps.
    const QByteArray edited =
        testing_support::Utf16Le(QStringLiteral("\uFEFF") + shippedVersionLine() + QStringLiteral("\r\n# edited\r\n0074=Mine\r\n"));
    const QByteArray older = testing_support::Utf16Le(QStringLiteral("\uFEFF# edited\r\n0074=Old\r\n"));
    testing_support::WriteAll(folder.filePath("lang_spa.txt"), edited);
    testing_support::WriteAll(folder.filePath("lang_ita.txt"), older);
    const QStringList copied =
        InstallShippedLanguageFiles(testing_support::ShippedLanguageFolder(), folder.path());
    EXPECT_EQ(copied, (QStringList{"lang_dut.txt", "lang_eng.txt", "lang_fre.txt", "lang_ita.txt"}));
    EXPECT_EQ(testing_support::ReadAll(folder.filePath("lang_spa.txt")), edited);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("lang_spa.txt.bak")));
    EXPECT_EQ(testing_support::ReadAll(folder.filePath("lang_ita.txt")),
              testing_support::ReadAll(testing_support::ShippedLanguageFile(16)));
    EXPECT_EQ(testing_support::ReadAll(folder.filePath("lang_ita.txt.bak")), older);
    EXPECT_EQ(testing_support::ReadAll(folder.filePath("lang_fre.txt")),
              testing_support::ReadAll(testing_support::ShippedLanguageFile(12)));
    // A second start finds them all.
    EXPECT_EQ(InstallShippedLanguageFiles(testing_support::ShippedLanguageFolder(), folder.path()), QStringList());
}

// The program itself, started in a data folder whose language folder holds a
// translator's edited file and an older file of the language the locale
// gives: the start replaces only that one (keeping it beside), leaves the
// edited one, adds no other language and stores the language the locale gave.
TEST(InterfaceLanguageFiles, TheProgramsStartInstallsTheShippedFiles)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QDir().mkpath(data.filePath("lang"));
    const QByteArray edited =
        testing_support::Utf16Le(QStringLiteral("\uFEFF") + shippedVersionLine() + QStringLiteral("\r\n0074=Mine\r\n"));
    testing_support::WriteAll(data.filePath("lang/lang_fre.txt"), edited);
    const QByteArray older = testing_support::Utf16Le(QStringLiteral("\uFEFF# edited\r\n0074=Old\r\n"));
    testing_support::WriteAll(data.filePath("lang/lang_dut.txt"), older);
    QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data.path()}});
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("nl_NL.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("nl_NL.UTF-8"));
    // A command-line run of a profile that does not exist: the start runs
    // through, then the program ends at once.
    const auto r = child_process::Run(QStringLiteral(DORADER_PROGRAM), {QStringLiteral("Nichts"), QStringLiteral("-h")},
                                      env);
    ASSERT_TRUE(r.Finished) << r.Err.toStdString();
    EXPECT_EQ(QDir(data.filePath("lang")).entryList(QDir::Files, QDir::Name),
              (QStringList{"lang_dut.txt", "lang_dut.txt.bak", "lang_fre.txt"}));
    EXPECT_EQ(testing_support::ReadAll(data.filePath("lang/lang_fre.txt")), edited);
    EXPECT_EQ(testing_support::ReadAll(data.filePath("lang/lang_dut.txt")),
              testing_support::ReadAll(testing_support::ShippedLanguageFile(19)));
    EXPECT_EQ(testing_support::ReadAll(data.filePath("lang/lang_dut.txt.bak")), older);
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("General"), QStringLiteral("Lang"), QStringLiteral("<none>"),
                                 data.filePath("Dorader.data")),
              QStringLiteral("19"));
}

// The build lays the files beside the program too.
TEST(InterfaceLanguageFiles, TheBuildLaysTheFilesBesideTheProgram)
{
    const QString beside = QFileInfo(QStringLiteral(DORADER_PROGRAM)).absolutePath() + QStringLiteral("/lang/");
    for (long id : {9, 10, 12, 16, 19})
        EXPECT_EQ(testing_support::ReadAll(beside + LanguageFileName(id)),
                  testing_support::ReadAll(testing_support::ShippedLanguageFile(id)))
            << id;
}

} // namespace
