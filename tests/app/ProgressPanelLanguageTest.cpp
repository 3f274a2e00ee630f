// The progress panel speaks the interface language in the windows that show
// it: every caption and tooltip of its design tags carries the text the
// shipped file gives, in the main window and in the scheduler window.
#include "GlobalStateScope.h"
#include "Screenshot.h"
#include "ShippedLanguage.h"
#include "TestSupport.h"

#include "app/MainWindowMode.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "mainwindow/frmMain.h"
#include "preview/ProgressPanel.h"
#include "scheduler/SchedulerEngine.h"
#include "scheduler/window/frmScheduler.h"
#include "settings/DataFolders.h"
#include "settings/Ini.h"
#include "system/MainInit.h"
#include "ui/Tooltip.h"
#include "ui/WindowTranslate.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_support::ShippedLanguageFile;
using testing_support::ShippedLanguageScope;
using testing_support::ShippedText;

QString shownText(const QWidget* w)
{
    // The casts are tried in turn and a widget of another type gives an empty string. A tagged
    // widget that is none of the three is therefore reported as wrong, not passed over.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return {};
}

// "name: shown 'x', file 'y'" for each tagged caption or tooltip of the panel
// that is not the file's text; the count of texts checked goes to `checked`.
QStringList untranslated(const ProgressPanel* panel, const CStringCollection& texts, int& checked)
{
    QStringList wrong;
    checked = 0;
    for (const QWidget* w : panel->findChildren<QWidget*>()) {
        // A tag holds the caption's number before the first T and the tooltip's number after it.
        // "12T34" names caption 12 and tooltip 34, "12T" a caption alone and "T34" a tooltip
        // alone, because toInt fails on the empty part. A widget without the property gives an
        // empty tag and is skipped.
        const QString tag = w->property("Tag").toString();
        if (!tag.contains(u'T'))
            continue;
        bool ok = false;
        const int caption = tag.section(u'T', 0, 0).toInt(&ok);
        if (ok) {
            ++checked;
            const QString shown = shownText(w);
            // The suffix makes the fallback differ from whatever is shown, so a number the file
            // lacks counts as wrong even when the caption is empty.
            if (shown != ShippedText(texts, caption, shown + QStringLiteral("<missing>")))
                wrong << QStringLiteral("%1: shown '%2', file '%3'")
                             .arg(w->objectName(), shown, ShippedText(texts, caption, QString()));
        }
        // toInt sets ok anew, so the caption's result does not decide whether the tooltip is
        // checked.
        const int tip = tag.section(u'T', 1, 1).toInt(&ok);
        if (ok) {
            ++checked;
            // The text comes from the tooltip object of the widget's slot. Qt's own tooltip is
            // compared only where the lookup gives null.
            const CTooltip* tooltip = TooltipSlotObject(w->property("TooltipSlot").toInt());
            const QString shown = tooltip ? tooltip->TipText : w->toolTip();
            if (shown != ShippedText(texts, tip, shown + QStringLiteral("<missing>")))
                wrong << QStringLiteral("%1 tooltip: shown '%2', file '%3'")
                             .arg(w->objectName(), shown, ShippedText(texts, tip, QString()));
        }
    }
    return wrong;
}

struct Case {
    long Language;
    bool Dark;
};

// GoogleTest finds this overload by the argument's type and prints a failing case as "9 dark"
// instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Language << (c.Dark ? " dark" : " light"); }

class ProgressPanelLanguage : public ::testing::TestWithParam<Case> {
protected:
    // Runs once for all the cases, which then share one data folder. The folder, its FirstStart
    // entry and DORADER_DATA are in place before InitMain and InitMainAll run, so the start-up
    // already meets the temporary folder.
    static void SetUpTestSuite()
    {
        data = new QTemporaryDir;
        QDir().mkpath(data->path() + "/profile");
        QDir().mkpath(data->path() + "/Task");
        ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", data->path() + "/Global.data");
        saved = qgetenv("DORADER_DATA");
        qputenv("DORADER_DATA", data->path().toUtf8());
        InitMain();
        ASSERT_EQ(InitMainAll(), QString());
        Mode().CommandLine.clear();
        InstallMainWindowServices();
    }
    static void TearDownTestSuite()
    {
        qputenv("DORADER_DATA", saved);
        // Deleting the QTemporaryDir also removes the folder from the disk.
        delete data;
    }
    void SetUp() override
    {
        // Loads the expected texts for the case's language. The theme is written here because
        // SetUp runs before the test body, so the setting is on disk before a window is built.
        LoadLanguageFile(ShippedLanguageFile(GetParam().Language), texts);
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"),
                                  GetParam().Dark ? QStringLiteral("1") : QStringLiteral("0"), Paths().SettingsFile);
    }
    void TearDown() override
    {
        // The settings file outlives the single test, so a dark case puts the light value back for
        // the one that follows.
        ProfileLoadAndSaveItemDIC(QStringLiteral("Options"), QStringLiteral("ThemeDarkMode"), QStringLiteral("0"),
                                  Paths().SettingsFile);
    }
    // The panel as it shows itself, for a person to look at.
    void screenshot(ProgressPanel* panel, const char* window)
    {
        // The fixed width with the height the layout asks for keeps the pictures of different runs
        // comparable. A file name comes out as "progress-panel-main-9-dark".
        panel->resize(760, panel->sizeHint().height());
        testing_support::SaveScreenshot(panel, QStringLiteral("progress-panel-%1-%2-%3")
                                                   .arg(QString::fromLatin1(window))
                                                   .arg(GetParam().Language)
                                                   .arg(GetParam().Dark ? QStringLiteral("dark")
                                                                        : QStringLiteral("light")));
    }

    void expectTranslated(const ProgressPanel* panel)
    {
        ASSERT_NE(panel, nullptr);
        int checked = 0;
        const QStringList wrong = untranslated(panel, texts, checked);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        // A panel without tags would have no wrong texts either. Asking for more than 20 checked
        // texts keeps the test from passing on an empty list.
        EXPECT_GT(checked, 20);
    }

    static inline QTemporaryDir* data = nullptr;
    static inline QByteArray saved;
    CStringCollection texts;
};

TEST_P(ProgressPanelLanguage, InTheMainWindow)
{
    // Made before the window so that the language is in force while Form_Load runs, and destroyed
    // after it.
    const ShippedLanguageScope language(GetParam().Language);
    frmMain window;
    ASSERT_TRUE(window.Form_Load());
    auto* panel = window.findChild<ProgressPanel*>(QStringLiteral("picProgressInfo"));
    expectTranslated(panel);
    screenshot(panel, "main");
}

TEST_P(ProgressPanelLanguage, InTheSchedulerWindow)
{
    const ShippedLanguageScope language(GetParam().Language);
    const testing_support::GlobalStateScope state;
    // The mode is set before frmScheduler is constructed. The inner block ends the window's life
    // before the state and language scopes end theirs.
    Mode().Start = StartMode::Scheduler;
    Mode().IsScheduler = true;
    {
        frmScheduler window;
        // Set before Form_Load, so that the engine has the test's own mutex folder from the start
        // of the load.
        window.Engine().MutexFolder = data->path() + "/mutex";
        window.Form_Load();
        // No later tick of this timer can come between the load and the checks.
        window.Engine().Timer1.stop();
        auto* panel = window.findChild<ProgressPanel*>(QStringLiteral("picProgressInfo"));
        expectTranslated(panel);
        screenshot(panel, "scheduler");
        window.CloseWithMode(UnloadTerminated);
    }
}

// English, light and dark, and Spanish.
INSTANTIATE_TEST_SUITE_P(Languages, ProgressPanelLanguage,
                         ::testing::Values(Case{9, false}, Case{9, true}, Case{10, false}));

} // namespace
