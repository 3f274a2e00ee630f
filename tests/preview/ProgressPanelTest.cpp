// The progress panel driven as a person would: the run buttons, the pause
// blinking while the run waits, the after-run boxes, the pause field, the
// priority box, the after-run list and the three faces; and the presets of
// a run's start.
#include "Screenshot.h"
#include "TestSupport.h"
#include "controls/ProgressBar.h"
#include "core/RunMode.h"
#include "copyrun/FileCopyProgress.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/ProgressTimes.h"
#include "copyrun/RunContext.h"
#include "copyrun/RunProgress.h"
#include "copyrun/RunRefresh.h"
#include "copyrun/RunStatistics.h"
#include "settings/NumberFormat.h"
#include "profiles/CurrentProfile.h"
#include "core/RunHost.h"
#include "core/RunState.h"
#include "preview/ProgressPanel.h"
#include "settings/ProgramOptions.h"
#include "ui/WindowTranslate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sched.h>

using testing_support::SaveScreenshot;

namespace {

// The run host's pause calls reach the panel as a window would forward them.
class PanelHost : public RecordingRunHost {
public:
    explicit PanelHost(ProgressPanel* panel) : m_panel(panel) {}
    void SetVorgangButton(int index, bool enabled, const QString& caption) override
    {
        m_panel->SetVorgangButton(index, enabled, caption);
    }
    void SetVorgangButtonBold(int index, bool bold) override { m_panel->SetVorgangButtonBold(index, bold); }

private:
    ProgressPanel* m_panel;
};

// The panel's elements as a window forwards them.
class WindowHost : public PanelHost {
public:
    explicit WindowHost(ProgressPanel* panel) : PanelHost(panel), m_panel(panel) {}
    void SetVorgangInfo(int index, const QString& caption) override { m_panel->SetVorgangInfo(index, caption); }
    void SetFortschritt(int index, int value, const QString& text) override
    {
        m_panel->SetFortschritt(index, value, text);
    }
    void RefreshVorgangInfo(int index) override { m_panel->RefreshVorgangInfo(index); }

private:
    ProgressPanel* m_panel;
};

class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        SetRunPriorityCall([this](int mode) {
            priorities.push_back(mode);
            return QString();
        });
        panel.Init_Controls(false);
    }
    void TearDown() override
    {
        SetRunPriorityCall({});
        SetWaitClock({});
        SetRunHostForm(nullptr);
        reset();
    }
    static void reset()
    {
        RunState() = RunStateRunning;
        StopReason() = StopReasonNone;
        Options().Prio = false;
        Options().PauseHDaccess = false;
        Options().PauseHDaccessMS = 0;
        Options().CreateCopyPreview = false;
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    ProgressPanel panel;
    std::vector<int> priorities;
};

QString glyphOf(const QPushButton* b) { return b->property("Glyph").toString(); }

} // namespace

TEST_F(Panel, RunButtonsSetRunStateAndStopReason)
{
    struct Case {
        const char* label;
        std::vector<int> buttons;
        std::vector<std::pair<int, int>> after; // RunState, StopReason after each press
    } cases[] = {
        {"pause twice", {0, 0}, {{1, 0}, {0, 0}}},
        // Pause after a cancel pauses the run; the cancel's reason stays.
        {"cancel then pause", {2, 0}, {{3, 6}, {1, 6}}},
        // Going on after that withdraws the cancel, its reason included.
        {"cancel, pause, go on", {2, 0, 0}, {{3, 6}, {1, 6}, {0, 0}}},
        {"stop, pause, go on", {1, 0, 0}, {{2, 5}, {1, 5}, {0, 0}}},
        {"stop the profile", {1}, {{2, 5}}},
        {"cancel", {2}, {{3, 6}}},
    };
    std::vector<int> signalled;
    QObject::connect(&panel, &ProgressPanel::RunButtonClicked, [&](int i) { signalled.push_back(i); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset();
        signalled.clear();
        std::vector<std::pair<int, int>> seen;
        for (int b : c.buttons) {
            click(panel.cmdVorgang[b]);
            seen.emplace_back(RunState(), StopReason());
        }
        EXPECT_EQ(seen, c.after);
        EXPECT_EQ(signalled, c.buttons);
    }
}

TEST_F(Panel, ThePauseButtonBlinksWhileTheRunWaitsAndShowsPauseAgainAfterwards)
{
    PanelHost host(&panel);
    SetRunHostForm(&host);
    // Each blink step sleeps on the wait clock: the test notes what the
    // button shows then, and presses it again at the fourth step.
    QStringList steps;
    int sleptMs = 0;
    SetWaitClock({{}, [&](int ms) {
                      sleptMs += ms;
                      QPushButton* b = panel.cmdVorgang[0];
                      steps << glyphOf(b) + (b->font().bold() ? QStringLiteral("b") : QString());
                      if (steps.size() == 4)
                          click(b);
                  }});
    click(panel.cmdVorgang[0]);
    ASSERT_EQ(RunState(), RunStatePaused);
    Pause();
    EXPECT_EQ(RunState(), RunStateRunning);
    EXPECT_EQ(steps, (QStringList{"4b", "4", "4b", "4"}));
    EXPECT_EQ(sleptMs, 4 * 250);
    EXPECT_EQ(glyphOf(panel.cmdVorgang[0]), QStringLiteral(";"));
    EXPECT_EQ(panel.cmdVorgang[0]->text(), ProgressPanel::ButtonGlyphText(QStringLiteral(";")));
    EXPECT_FALSE(panel.cmdVorgang[0]->font().bold());
}

TEST_F(Panel, TheTwoAfterRunBoxesExcludeEachOther)
{
    QCheckBox* action = panel.chkPCausschalten;
    QCheckBox* preview = panel.chkKopiervorschauErstellen;
    struct Case {
        bool action, preview; // before
        QCheckBox* clicked;
        bool actionAfter, previewAfter;
    } cases[] = {
        {false, true, action, true, false},
        {true, false, preview, false, true},
        {true, false, action, false, false}, // unchecking changes nothing else
        {false, true, preview, false, false},
        {false, false, action, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.clicked->objectName() + QString::number(c.action) + QString::number(c.preview))
                         .toStdString());
        action->setChecked(c.action);
        preview->setChecked(c.preview);
        click(c.clicked);
        EXPECT_EQ(action->isChecked(), c.actionAfter);
        EXPECT_EQ(preview->isChecked(), c.previewAfter);
    }
}

TEST_F(Panel, ThePauseFieldHoldsItsTextToZeroToTwenty)
{
    QLineEdit* field = panel.txtPause->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    const struct {
        const char* text;
        int before, after;
    } cases[] = {{"x", 7, 7}, {"21", 7, 20}, {"-1", 7, 0}, {"", 7, 7}, {" 12 ", 7, 12}, {"99999999999", 3, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        panel.txtPause->setValue(c.before);
        // Text put in as a paste would, then the focus leaves the field.
        field->setText(QString::fromLatin1(c.text));
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(panel.txtPause, &leave);
        EXPECT_EQ(panel.txtPause->value(), c.after);
        EXPECT_EQ(field->text(), QString::number(c.after));
    }
    // The walks wait only while the box is checked.
    panel.txtPause->setValue(15);
    EXPECT_EQ(panel.AccessDelayMs(), 0);
    click(panel.chkPause);
    EXPECT_EQ(panel.AccessDelayMs(), 15);
}

TEST_F(Panel, ThePriorityBoxReachesThePriorityLayerEveryTimeItIsSet)
{
    click(panel.chkAnwendungsprioritaet);
    click(panel.chkAnwendungsprioritaet);
    EXPECT_EQ(priorities, (std::vector<int>{-2, 0}));

    // A run's start applies the priority even when the box already shows it:
    // the previous run's end set the normal priority again.
    priorities.clear();
    panel.chkAnwendungsprioritaet->setChecked(true);
    priorities.clear();
    panel.SetRunOptions(true, true, 9);
    panel.SetRunOptions(false, false, 0);
    panel.SetRunOptions(false, false, 0);
    EXPECT_EQ(priorities, (std::vector<int>{-2, 0, 0}));
}

TEST_F(Panel, TheDefaultPriorityCallSwitchesThisThreadToIdleAndBack)
{
    SetRunPriorityCall({});
    click(panel.chkAnwendungsprioritaet);
    EXPECT_EQ(sched_getscheduler(0), SCHED_IDLE);
    click(panel.chkAnwendungsprioritaet);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}

TEST_F(Panel, TheAfterRunListHoldsTheEightActionsInCodeOrder)
{
    QStringList entries;
    for (int i = 0; i < panel.cboComputerBeenden->count(); ++i)
        entries << panel.cboComputerBeenden->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Computer herunterfahren", "System herunterfahren", "Computer neu starten",
                                    "Benutzer abmelden", "Standby", "Ruhezustand", "Dorader beenden",
                                    "Computer sperren"}));
    EXPECT_EQ(panel.cboComputerBeenden->currentIndex(), 0);
    // Loading again keeps the eight entries and starts from the first.
    panel.cboComputerBeenden->setCurrentIndex(5);
    panel.Init_Controls(false);
    EXPECT_EQ(panel.cboComputerBeenden->count(), 8);
    EXPECT_EQ(panel.cboComputerBeenden->currentIndex(), 0);

    panel.cboComputerBeenden->setCurrentIndex(4);
    panel.chkPCausschaltenErzwingen->setChecked(true);
    click(panel.chkPCausschalten);
    const AfterRunChoice choice = panel.AfterRun();
    EXPECT_TRUE(choice.Action);
    EXPECT_EQ(choice.EndAction, 4);
    EXPECT_TRUE(choice.Force);
    EXPECT_FALSE(choice.SkipAfterErrors);
    EXPECT_FALSE(choice.CopyPreview);
}

TEST_F(Panel, ThreeFacesByTheKindOfRunInLightAndDarkMode)
{
    const struct {
        int kind;
        const char* name;
        const char* caption;
        bool actions;
        bool previewBox;
    } faces[] = {
        {RunKindCopyRun, "copy_run", "Kopiervorgang läuft...", true, true},
        {RunKindPreview, "preview", "Kopiervorschau wird erstellt...", false, false},
        {RunKindPreviewProcessing, "processing", "Kopiervorschau wird abgearbeitet...", true, true},
    };
    panel.resize(560, 10);
    for (bool dark : {false, true}) {
        if (dark) {
            TranslateAllObjects(&panel, true);
            panel.Init_Controls(true);
        }
        panel.SetVorgangInfo(0, QStringLiteral("Daten"));
        panel.SetVorgangInfo(3, QStringLiteral("/home/anna/Dokumente"));
        panel.SetVorgangInfo(4, QStringLiteral("/media/usb/Dokumente"));
        panel.SetFortschrittRange(2, 3, false);
        panel.SetFortschritt(2, 1, QStringLiteral("1 / 3"));
        panel.SetFortschritt(0, 40, QString());
        panel.show();
        for (const auto& f : faces) {
            SCOPED_TRACE(f.name);
            panel.chkKopiervorschauErstellen->setChecked(true);
            panel.ShowFace(f.kind);
            QCoreApplication::processEvents();
            panel.resize(560, panel.sizeHint().height());
            QCoreApplication::processEvents();
            EXPECT_EQ(panel.Face(), f.kind);
            EXPECT_EQ(panel.fraFortschritt[0]->title(), QString::fromUtf8(f.caption));
            for (QWidget* w : {static_cast<QWidget*>(panel.chkPCausschalten),
                               static_cast<QWidget*>(panel.cboComputerBeenden),
                               static_cast<QWidget*>(panel.chkPCausschaltenErzwingen),
                               static_cast<QWidget*>(panel.chkPCausschaltenFehler)})
                EXPECT_EQ(w->isVisible(), f.actions) << w->objectName().toStdString();
            EXPECT_EQ(panel.chkKopiervorschauErstellen->isVisible(), f.previewBox);
            EXPECT_EQ(panel.chkKopiervorschauErstellen->isChecked(), f.previewBox);
            EXPECT_TRUE(panel.chkPause->isVisible());
            EXPECT_TRUE(panel.txtPause->isVisible());
            // The options frame ends below the pause field when the after-run
            // controls are hidden; the panel ends with the options frame.
            const QRect options = panel.fraFortschritt[2]->geometry();
            const int belowPause = options.bottom() - panel.txtPause->mapTo(&panel, QPoint(0, panel.txtPause->height())).y();
            if (f.actions)
                EXPECT_GT(belowPause, panel.chkPCausschaltenFehler->height());
            else
                EXPECT_LT(belowPause, panel.txtPause->height());
            EXPECT_LE(panel.height() - options.bottom(), 20);
            SaveScreenshot(&panel, QStringLiteral("ProgressPanel_%1_%2")
                                       .arg(QLatin1String(f.name), dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
}

TEST_F(Panel, ThePanelTakesTheWidthOfItsContainer)
{
    QScrollArea container;
    container.setWidgetResizable(true);
    auto* shown = new ProgressPanel;
    container.setWidget(shown);
    container.show();
    for (int width : {700, 1100, 600}) {
        container.resize(width, 1500);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown->width(), container.viewport()->width()) << width;
        for (QGroupBox* f : shown->fraFortschritt)
            EXPECT_GT(f->width(), shown->width() - 30) << width;
        // In a higher container the panel still ends with its last frame.
        EXPECT_LE(shown->height() - shown->fraFortschritt[2]->geometry().bottom(), 20) << width;
    }
}

TEST_F(Panel, ARunStartPresetsTheOptionsAndTheAfterRunBoxes)
{
    Options().Prio = true;
    Options().PauseHDaccess = true;
    Options().PauseHDaccessMS = 12;
    Options().CreateCopyPreview = true;
    const struct {
        const char* label;
        int kind;
        bool pending; // a command-line action waits for the run's end
        bool actionAfter, previewAfter;
    } cases[] = {
        {"copy run", RunKindCopyRun, false, false, true},
        {"processing", RunKindPreviewProcessing, false, false, true},
        // The pending action is kept, and the preview it excludes stays off.
        {"copy run with a command-line action", RunKindCopyRun, true, true, false},
        // A preview being built leaves the after-run boxes as they were.
        {"preview", RunKindPreview, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        priorities.clear();
        panel.chkPCausschalten->setChecked(true);
        panel.chkKopiervorschauErstellen->setVisible(false);
        panel.ApplyRunStartPresets(PresetsAtRunStart(c.kind, c.pending));
        EXPECT_EQ(priorities, std::vector<int>{-2});
        EXPECT_TRUE(panel.chkAnwendungsprioritaet->isChecked());
        EXPECT_EQ(panel.AccessDelayMs(), 12);
        EXPECT_EQ(panel.chkPCausschalten->isChecked(), c.actionAfter);
        EXPECT_EQ(panel.chkKopiervorschauErstellen->isChecked(), c.previewAfter);
        EXPECT_EQ(panel.chkKopiervorschauErstellen->isVisibleTo(&panel), c.kind != RunKindPreview);
    }
    // A host that offers no preview after the run keeps the box away.
    panel.SetCopyPreviewOffered(false);
    for (int kind : {RunKindCopyRun, RunKindPreviewProcessing}) {
        panel.ApplyRunStartPresets(PresetsAtRunStart(kind, false));
        panel.ShowFace(kind);
        EXPECT_FALSE(panel.chkKopiervorschauErstellen->isVisibleTo(&panel)) << kind;
        EXPECT_FALSE(panel.chkKopiervorschauErstellen->isChecked()) << kind;
    }
    // A stored pause beyond the field's range is held to it.
    Options().PauseHDaccessMS = 200;
    EXPECT_EQ(PresetsAtRunStart(RunKindCopyRun, false).PauseMs, 20);
}

// A walk reports every file it copies (the action, the file, its end) far
// faster than anybody can read. The widgets change only when the walk's
// once-a-second upkeep runs, and then show the latest file exactly; a file
// that took longer than the interval is shown as it ends, and so is the
// end of the run.
TEST_F(Panel, FilesReportedFasterThanTheRefreshReachTheWidgetsOnlyAtTheRefresh)
{
    WindowHost host(&panel);
    SetRunHostForm(&host);
    qint64 clockMs = 1000000;
    SetProgressClock([&clockMs] { return clockMs; });
    CurrentRun().RunKind = RunKindCopyRun;
    CurrentProfile().ShowCopyProgress = true;
    RunStatistics& stats = CurrentRunStatistics();
    stats.FolderPairBytesTotal = 1 << 30;
    stats.PairSizeDivisor = 1024;
    stats.ItemsTotal = 2000;

    QLabel* const name = panel.lblVorgangInfo[12];
    QLabel* const bytes = panel.lblVorgangInfo[13];
    QLabel* const items = panel.lblVorgangInfo[16];
    int nameChanges = 0;
    QString shownName = name->text();
    qint64 nextRefresh = clockMs + 1000;
    // Copies one file of `size` bytes taking `tookMs`, as the copy routines
    // report it, and runs the walk's upkeep when the interval is over.
    const auto copyFile = [&](int number, qint64 size, qint64 tookMs) {
        const QString file = QStringLiteral("file%1.txt").arg(number);
        Vorgang_ShowAktionInfo(QStringLiteral("DATEI KOPIEREN"), file, QStringLiteral("/src"), QStringLiteral("/dst"));
        StartCopyProgress(size, kCopyQuickRefresh, kCopyFullRefresh);
        clockMs += tookMs;
        ShowCopyDone(size);
        ++stats.ItemsVisited;
        stats.BytesVisited += size;
        if (clockMs >= nextRefresh) {
            CheckAndRefresh(CurrentRunStatistics(), CurrentProfile(), Mode());
            nextRefresh = clockMs + 1000;
            EXPECT_EQ(name->text(), file);
            EXPECT_EQ(bytes->text(), FormatSizeByUnit(0, size, false, false, false));
            EXPECT_EQ(panel.pbrFortschritt[1]->Percent(), 100);
            EXPECT_EQ(items->text(), QStringLiteral("%1 / 2000").arg(stats.ItemsVisited));
        }
        if (name->text() != shownName) {
            ++nameChanges;
            shownName = name->text();
        }
    };
    // 1,000 files of 5 ms each: five seconds, five refreshes.
    for (int i = 1; i <= 1000; ++i)
        copyFile(i, 1000 + i, 5);
    EXPECT_EQ(nameChanges, 5);
    // A file of 1.5 seconds is shown as it ends, without waiting for the walk.
    nameChanges = 0;
    copyFile(1001, 1 << 20, 1500);
    EXPECT_EQ(name->text(), QStringLiteral("file1001.txt"));
    EXPECT_EQ(bytes->text(), FormatSizeByUnit(0, 1 << 20, false, false, false));
    // Then quick ones again, ending between two refreshes: the end of the
    // run paints what the last of them left.
    for (int i = 1002; i <= 1150; ++i)
        copyFile(i, 2000 + i, 5);
    EXPECT_EQ(nameChanges, 1);
    EXPECT_NE(name->text(), QStringLiteral("file1150.txt"));
    PaintRunDisplay();
    EXPECT_EQ(name->text(), QStringLiteral("file1150.txt"));
    EXPECT_EQ(bytes->text(), FormatSizeByUnit(0, 2000 + 1150, false, false, false));

    SetProgressClock({});
    stats = RunStatistics{};
}
