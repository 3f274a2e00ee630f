#include "ui/HelpTopic.h"
#include "core/ProgramPaths.h"
#include "ui/HelpNames.h"
#include "ui/MsgBoxW.h"

#include "TestSupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

using testing_support::LanguageScope;

namespace {

constexpr long kGerman = 7;
constexpr long kEnglish = 9;

// Catches what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public Q_SLOTS:
    void open(const QUrl& url) { Opened << url; }
};

class HelpTopic : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_helpFile = Paths().HelpFile;
        ResetHelpAvailability();
        SetMsgBoxAnswer([this](const MsgBoxRequest& r) {
            m_shown << r.Prompt;
            return MsgBoxResult::Ok;
        });
    }
    void TearDown() override
    {
        SetMsgBoxAnswer({});
        Paths().HelpFile = m_helpFile;
        ResetHelpAvailability();
    }
    // A help file of the given name in a program folder of the test's own,
    // with or without its folder of pages.
    QString helpFile(const QString& name, bool withFolder)
    {
        const QString folder = testing_support::DataFolder() + QStringLiteral("/prog");
        QDir(folder + u'/' + name + QStringLiteral(".help")).removeRecursively();
        QDir().mkpath(folder);
        if (withFolder)
            QDir().mkpath(folder + u'/' + name + QStringLiteral(".help/html"));
        return folder + u'/' + name + QStringLiteral(".chm");
    }
    QString m_helpFile;
    QStringList m_shown;
};

QString mapped(const QString& name)
{
    QString n = name;
    HelpFileCheckHTMLfileName(n);
    return n;
}

} // namespace

TEST_F(HelpTopic, PageNamesMapToEnglishUnlessTheInterfaceIsGerman)
{
    EXPECT_EQ(HelpPageCount(), 121);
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
            LanguageScope english(kEnglish);
            EXPECT_EQ(mapped(QString::fromUtf8(c.german)), QString::fromUtf8(c.english)) << c.german;
        }
        LanguageScope german(kGerman);
        EXPECT_EQ(mapped(QString::fromUtf8(c.german)), QString::fromUtf8(c.german)) << c.german;
    }
}

TEST_F(HelpTopic, ATopicOpensItsPageAtItsAnchorInTheHelpFolder)
{
    UrlCatcher catcher;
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
        ResetHelpAvailability();
        LanguageScope language(c.language);
        Paths().HelpFile = helpFile(QString::fromLatin1(c.file), true);
        catcher.Opened.clear();
        ShowHelpTopic(QString::fromUtf8(c.topic));
        ZeigeHelpTopicExtern(QString::fromUtf8(c.topic));
        ASSERT_EQ(catcher.Opened.size(), 2);
        for (const QUrl& url : catcher.Opened) {
            EXPECT_EQ(url.toLocalFile(),
                      testing_support::DataFolder() + QStringLiteral("/prog/") + QString::fromLatin1(c.page));
            EXPECT_EQ(url.fragment(), QString::fromLatin1(c.fragment));
            EXPECT_EQ(url.hasFragment(), *c.fragment != 0);
        }
    }
    EXPECT_TRUE(m_shown.isEmpty());
}

TEST_F(HelpTopic, AMissingHelpFolderIsReportedOnceAndStaysMissing)
{
    UrlCatcher catcher;
    // The compiled help file itself is no help here.
    Paths().HelpFile = helpFile(QStringLiteral("Dorader"), false);
    testing_support::WriteAll(Paths().HelpFile, "ITSF");
    ShowHelpTopic(QStringLiteral("hauptfenster.htm"));
    ZeigeHelpTopicExtern(QStringLiteral("hauptfenster.htm"));
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown.at(0).contains(testing_support::DataFolder() + QStringLiteral("/prog/Dorader.help")))
        << m_shown.at(0).toStdString();
    // Created afterwards: still missing until the program starts again.
    helpFile(QStringLiteral("Dorader"), true);
    ShowHelpTopic(QStringLiteral("hauptfenster.htm"));
    EXPECT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(catcher.Opened.isEmpty());
}

#include "HelpTopicTest.moc"
