// The file-conflict dialog: its answers for each action row (the newer-file
// row with equal dates copies nothing), the comparison table, the countdown
// and its automatic hiding, the box that answers further conflicts, and the
// dialog opened modally through the conflict request of a run.
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/ErrorHandler.h"
#include "copyrun/FileConflicts.h"
#include "app/frmSyncAction.h"
#include "platform/FileAttributes.h"
#include "profiles/CurrentProfile.h"
#include "ui/WidgetPresenter.h"
#include "core/DateValue.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

using namespace testing_support;

namespace {

// Dates count in days with the time as the fraction, so .5 is noon and a second is 1/86400. A
// double at this size still resolves far less than a second.
constexpr double kDay = 46000.5;          // a date value
constexpr double kSecond = 1.0 / 86400.0;

TEST(SyncActionResult, RowsGiveTheirActionAndTheNewerRowFollowsTheDates)
{
    // Rows count from 1 here and actions from 0, so row 1 gives 0 and row 6 gives 5. The target is
    // a second newer throughout, which must not influence these rows.
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(SyncActionResult(row, kDay, kDay + kSecond), row - 1) << row;
    // Row 7 decides by the dates: a newer source gives 1, a newer target 2.
    EXPECT_EQ(SyncActionResult(7, kDay + kSecond, kDay), 1);
    EXPECT_EQ(SyncActionResult(7, kDay, kDay + kSecond), 2);
    // Neither file is newer: nothing is copied.
    EXPECT_EQ(SyncActionResult(7, kDay, kDay), 0);
}

TEST(SyncActionTable, DifferencesOnlyWhereTheSidesDiffer)
{
    // The sizes differ by 1000. Only "500" and "000" are looked for, so the thousands separator
    // does not matter, and the difference has no minus sign although the source is smaller.
    ConflictDialogRequest f;
    f.SourceSize = 1500;
    f.TargetSize = 2500;
    const quint32 sourceAttributes = Win32Attr::Archive | Win32Attr::ReadOnly;
    const quint32 targetAttributes = Win32Attr::Archive;
    f.SourceCreationDate = f.TargetCreationDate = kDay;
    f.SourceDate = kDay + 90 * kSecond;
    f.TargetDate = kDay;
    const QVector<SyncActionTableRow> rows = SyncActionTable(f, sourceAttributes, targetAttributes);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_THAT(rows[0].Source.toStdString(), ::testing::HasSubstr("500"));
    EXPECT_THAT(rows[0].Difference.toStdString(), ::testing::HasSubstr("000"));
    EXPECT_FALSE(rows[0].Difference.contains(u'-'));
    // Archive is set on both sides and drops out; only ReadOnly differs, shown as its letter and
    // also kept as bits.
    EXPECT_EQ(rows[1].Difference, QStringLiteral("R"));
    EXPECT_EQ(rows[1].DifferenceBits, Win32Attr::ReadOnly);
    // Equal creation dates leave the cell empty, while the 90 seconds between the other dates fill
    // the cell of the next row.
    EXPECT_TRUE(rows[2].Difference.isEmpty());
    EXPECT_FALSE(rows[3].Difference.isEmpty());
    EXPECT_EQ(rows[4].Source, QStringLiteral("-"));
    EXPECT_EQ(rows[4].Target, QStringLiteral("-"));
    EXPECT_TRUE(rows[4].Difference.isEmpty());

    // Equal sizes give an empty cell, not a zero.
    f.TargetSize = f.SourceSize;
    EXPECT_TRUE(SyncActionTable(f, sourceAttributes, targetAttributes)[0].Difference.isEmpty());
}

// Gives each test a fresh profile and two real one-byte files. The dialog reads its settings from
// the global profile and writes answers and timeout counts back to it, so a leftover value would
// change the next test.
class SyncActionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetErrorPresenter([](const QString&, const AppError&) {});
        CurrentProfile() = ProfileRecord{};
        CurrentProfile().DialogTimeoutSeconds = 30;
        // The number of timeouts after which the dialog switches itself off, when AutoHideDialog
        // is set.
        CurrentProfile().AutoHideDialogCount = 2;
        folder = DataFolder() + QStringLiteral("/dialog");
        QDir().mkpath(folder);
        for (const char* name : {"s.txt", "t.txt"}) {
            QFile f(folder + u'/' + QLatin1String(name));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
    }

    // Called before show in each test. With the default equal dates the newer-file row answers 0;
    // tests that need a direction pass their own dates.
    void fill(frmSyncAction& d, double sourceDate = kDay, double targetDate = kDay)
    {
        d.m_Quelldatei = folder + QStringLiteral("/s.txt");
        d.m_Zieldatei = folder + QStringLiteral("/t.txt");
        d.m_Quelldatum = sourceDate;
        d.m_Zieldatum = targetDate;
        d.m_Quellsize = 1;
        d.m_Zielsize = 1;
    }

    QString folder;
};

TEST_F(SyncActionDialogTest, OkWithoutTouchingAnythingCopiesNothing)
{
    frmSyncAction d;
    fill(d);
    d.show();
    EXPECT_EQ(d.txtDatei[2]->text(), QStringLiteral("s.txt"));
    EXPECT_EQ(d.txtDatei[0]->text(), folder);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    // The answer is stored in Tag as text. The dialog is only hidden after OK, so its fields can
    // still be read.
    EXPECT_EQ(d.Tag, QStringLiteral("0"));
    EXPECT_FALSE(d.isVisible());
}

TEST_F(SyncActionDialogTest, EachRowAnswersItsNumber)
{
    // List rows count from 0, so row 6 is the newer-file row, which SyncActionResult knows as 7.
    // It appears three times: source newer, target newer and equal dates.
    struct Case {
        int row;
        double source, target;
        const char* tag;
    } cases[] = {{1, kDay, kDay, "1"},
                 {5, kDay, kDay, "5"},
                 {6, kDay + kSecond, kDay, "1"},
                 {6, kDay, kDay + kSecond, "2"},
                 {6, kDay, kDay, "0"}};
    for (const Case& c : cases) {
        frmSyncAction d;
        fill(d, c.source, c.target);
        d.show();
        d.lvwAktion->setCurrentRow(c.row);
        d.cmdOK_Click();
        EXPECT_EQ(d.Tag, QString::fromLatin1(c.tag)) << c.row;
    }
}

TEST_F(SyncActionDialogTest, CancelEscapeAndTheCloseBoxAnswerZero)
{
    for (int way = 0; way < 3; ++way) {
        frmSyncAction d;
        fill(d);
        d.show();
        // Row 1 would answer "1" on OK; the expected "0" therefore shows that each way of leaving
        // ignores the selection.
        d.lvwAktion->setCurrentRow(1);
        if (way == 0)
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_EQ(d.Tag, QStringLiteral("0")) << way;
        EXPECT_FALSE(d.isVisible()) << way;
    }
}

TEST_F(SyncActionDialogTest, TheTickedBoxAnswersFurtherConflicts)
{
    {
        // The newer-file row passes on the direction chosen for this file.
        frmSyncAction d;
        fill(d, kDay + kSecond, kDay);
        d.show();
        d.chkNachfragen->setChecked(true);
        d.lvwAktion->setCurrentRow(6);
        d.cmdOK_Click();
        // Called directly here, before the profile is checked. The stored action is 1, the result
        // for the newer source, and not the number of the chosen row.
        d.Form_QueryUnload();
        EXPECT_EQ(CurrentProfile().FileConflictAction, 1);
    }
    {
        // Closed with the box ticked: no copy, and no more asking.
        CurrentProfile().ShowDialog = true;
        // ShowDialog was set to true just before, so the false at the end must come from this
        // dialog.
        frmSyncAction d;
        fill(d);
        d.show();
        d.chkNachfragen->setChecked(true);
        d.close();
        d.Form_QueryUnload();
        EXPECT_EQ(CurrentProfile().FileConflictAction, 0);
        EXPECT_FALSE(CurrentProfile().ShowDialog);
    }
}

TEST_F(SyncActionDialogTest, CountdownConfirmsTheSelectedRowHalfASecondAfterZero)
{
    CurrentProfile().DialogTimeout = true;
    frmSyncAction d;
    fill(d);
    d.show();
    EXPECT_EQ(d.lblCounter->text(), QStringLiteral("Timeout: 30 Sekunden "));
    EXPECT_TRUE(d.cmdTimeoutAbbrechen->isVisible());
    d.lvwAktion->setCurrentRow(3);
    // With the real timer stopped, the number of ticks depends only on the calls below.
    d.Timer1.stop(); // the ticks are driven here
    d.Timer1_Timer();
    d.Timer1_Timer();
    EXPECT_EQ(d.lblCounter->text(), QStringLiteral("Timeout: 29 Sekunden "));
    // Two ticks make a second. Two have already passed, and these 58 bring the total to 60, which
    // takes the counter from 30 to 0.
    for (int i = 2; i < 60; ++i)
        d.Timer1_Timer();
    EXPECT_EQ(d.lblCounter->text(), QStringLiteral("Timeout: 0 Sekunden "));
    EXPECT_TRUE(d.isVisible());
    // The 61st tick confirms row 3, so the dialog remains visible for one more tick at zero.
    d.Timer1_Timer();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Tag, QStringLiteral("3"));
}

TEST_F(SyncActionDialogTest, CancellingTheTimeoutWaitsForTheUser)
{
    CurrentProfile().DialogTimeout = true;
    frmSyncAction d;
    fill(d);
    d.show();
    QTest::mouseClick(d.cmdTimeoutAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(d.Timer1.isActive());
    EXPECT_TRUE(d.lblCounter->text().isEmpty());
    EXPECT_FALSE(d.cmdTimeoutAbbrechen->isVisible());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(SyncActionDialogTest, SecondTimeoutSwitchesTheDialogOffForTheProfileRun)
{
    ProfileRecord& p = CurrentProfile();
    p.DialogTimeout = true;
    p.DialogTimeoutSeconds = 1;
    p.AutoHideDialog = true;
    p.ShowDialog = true;
    p.FileConflictAction = 0;
    // Each conflict gets a new dialog, as the count is kept in the profile. The first timeout
    // leaves ShowDialog on; the second reaches AutoHideDialogCount and turns it off.
    for (int conflict = 1; conflict <= 2; ++conflict) {
        frmSyncAction d;
        fill(d);
        d.show();
        d.Timer1.stop();
        // One second is two ticks, and the third closes the dialog.
        for (int i = 0; i < 3; ++i)
            d.Timer1_Timer();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(p.ShowDialog, conflict < 2) << conflict;
    }
    EXPECT_EQ(p.ConflictDialogTimeouts, 2);
}

TEST_F(SyncActionDialogTest, AttributeCellsExplainTheirLetters)
{
    ASSERT_TRUE(WriteWin32Attributes(folder + QStringLiteral("/s.txt"), Win32Attr::ReadOnly | Win32Attr::Archive));
    frmSyncAction d;
    fill(d);
    d.show();
    const QTreeWidgetItem* attributes = d.lvwReportInfo->topLevelItem(1);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->text(2), QStringLiteral("R"));
    EXPECT_EQ(d.lvwReportInfo->topLevelItem(4)->text(1), QStringLiteral("-"));
    // Takes the read-only mark away again, because SetUp opens the same file for writing before
    // the next test.
    WriteWin32Attributes(folder + QStringLiteral("/s.txt"), Win32Attr::Archive);
}

// A run's conflict request opens the dialog modally and gets its answer.
TEST_F(SyncActionDialogTest, ConflictRequestsOfARunOpenTheDialog)
{
    InstallSyncActionDialog();
    EXPECT_TRUE(ConflictDialogInstalled());
    // Registered before AskConflict, which does not return until the dialog has been answered. The
    // explanation of the request must appear in txtInfo.
    WhenModal<frmSyncAction>([](frmSyncAction* d) {
        EXPECT_EQ(d->txtInfo->toPlainText(), QStringLiteral("why"));
        d->lvwAktion->setCurrentRow(2);
        d->cmdOK_Click();
    });
    ConflictDialogRequest r;
    r.SourcePath = folder + QStringLiteral("/s.txt");
    r.TargetPath = folder + QStringLiteral("/t.txt");
    r.Explanation = QStringLiteral("why");
    r.SourceDate = kDay;
    r.TargetDate = kDay;
    EXPECT_EQ(Presenter().AskConflict(r), 2);
    // The installed dialog is global; an empty function removes it, so later tests do not open it
    // and the request below answers 0.
    SetConflictDialog({});
    // Without the dialog nobody is asked.
    EXPECT_EQ(Presenter().AskConflict(r), 0);
}

} // namespace
