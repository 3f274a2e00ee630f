// The ZIP file manager window: [ZipTool] loaded and saved (history lists
// sorted, gaps end a list, the typed text joins its list), the toolbar's
// panel switch, the listing into the table with its hidden byte columns and
// status panes, closing refused while an operation runs, and a screenshot of
// the table and of the extraction panel in both themes.
#include "ZipTestTools.h"
#include "DarkModeScope.h"
#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "tools/ziptool/ZipEntryModel.h"
#include "tools/ziptool/frmZipTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class frmZipToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Paths().SettingsFile);
        src = tmp.path() + QStringLiteral("/src");
        QDir().mkpath(src + QStringLiteral("/docs"));
        WriteAll(src + QStringLiteral("/big.txt"), QByteArray(5000, 'x'));
        WriteAll(src + QStringLiteral("/docs/small.txt"), "tiny");
        archive = tmp.path() + QStringLiteral("/arc.zip");
        ASSERT_EQ(ziptest::RunTool(QStringLiteral("zip"), {QStringLiteral("-qr"), archive, QStringLiteral(".")}, {}, src).ExitCode, 0);
    }
    void TearDown() override { QFile::remove(Paths().SettingsFile); }
    QString setting(const QString& key)
    {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        return ProfileGetItemDIC(QStringLiteral("ZipTool"), key, QStringLiteral("<none>"), dic);
    }
    QTemporaryDir tmp;
    QString src, archive;
};

} // namespace

TEST_F(frmZipToolTest, SettingsLoadAndSave)
{
    {
        frmZipTool w;
        EXPECT_EQ(w.cboZipFile->count(), 0);
        EXPECT_TRUE(w.chkUsePaths->isChecked());
        EXPECT_TRUE(w.chkSkipExistingFiles->isChecked());
        EXPECT_EQ(w.cboSizeFormat->currentText(), QStringLiteral("Bytes"));
        EXPECT_EQ(w.cboSizeFormat->count(), 5);
    }
    for (const auto& [key, value] : {std::pair{"Z0", "/b.zip"}, {"Z1", "/A.zip"}, {"Z3", "/lost.zip"}, {"ZZ", "/b.zip"},
                                     {"F0", "/out"}, {"FF", "/out"}, {"UsePaths", "0"}, {"SizeFormat", "4"}})
        ProfileLoadAndSaveItemDIC(QStringLiteral("ZipTool"), QString::fromLatin1(key), QString::fromLatin1(value), {});
    frmZipTool w;
    ASSERT_EQ(w.cboZipFile->count(), 2); // the gap at Z2 ends the list
    EXPECT_EQ(w.cboZipFile->itemText(0), QStringLiteral("/A.zip"));
    EXPECT_EQ(w.cboZipFile->currentText(), QStringLiteral("/b.zip"));
    EXPECT_FALSE(w.chkUsePaths->isChecked());
    EXPECT_EQ(w.cboSizeFormat->currentIndex(), 4);
    // Removing the shown path drops it from the list; closing adds it back,
    // and a typed path joins the folder list. Paths differing in case stay two.
    w.cmdRemoveZipFile_Click();
    EXPECT_EQ(w.cboZipFile->count(), 1);
    w.cboDestFolder->setEditText(QStringLiteral("/OUT"));
    w.show();
    w.close();
    EXPECT_EQ(setting(QStringLiteral("Z0")), QStringLiteral("/A.zip"));
    EXPECT_EQ(setting(QStringLiteral("Z1")), QStringLiteral("/b.zip"));
    EXPECT_EQ(setting(QStringLiteral("Z3")), QStringLiteral("<none>"));
    EXPECT_EQ((QSet<QString>{setting(QStringLiteral("F0")), setting(QStringLiteral("F1"))}),
              (QSet<QString>{QStringLiteral("/OUT"), QStringLiteral("/out")}));
    EXPECT_EQ(setting(QStringLiteral("FF")), QStringLiteral("/OUT"));
    EXPECT_EQ(setting(QStringLiteral("UsePaths")), QStringLiteral("0"));
    EXPECT_NE(setting(QStringLiteral("SplitterPos")), QStringLiteral("<none>"));
}

TEST_F(frmZipToolTest, ToolbarListingTableAndClosing)
{
    frmZipTool w;
    w.show();
    w.cbrMain_Execute(10);
    EXPECT_TRUE(w.UnzipPanelShown());
    // An empty path only switches back to the table.
    w.cbrMain_Execute(30);
    EXPECT_FALSE(w.UnzipPanelShown());
    EXPECT_TRUE(w.txtLOG->toPlainText().isEmpty());
    w.cboZipFile->setEditText(archive);
    w.cbrMain_Execute(30);
    EXPECT_EQ(w.Model().rowCount(), 3);
    EXPECT_TRUE(w.lvwFiles->isColumnHidden(ZipEntryModel::colSize1));
    EXPECT_TRUE(w.lvwFiles->isColumnHidden(ZipEntryModel::colSize2));
    EXPECT_EQ(w.StatusPaneText(1), u' ' + archive);
    EXPECT_EQ(w.StatusPaneText(2), QStringLiteral("Dateien: 3"));
    EXPECT_TRUE(w.txtLOG->toPlainText().contains(QStringLiteral("Dateianzahl: 3")));
    w.lvwFiles_ColumnClick(ZipEntryModel::colSize);
    EXPECT_EQ(w.Model().Rows().last().Size, 5000);
    // Delete in the log clears it all.
    QTest::keyClick(w.txtLOG, Qt::Key_Delete);
    EXPECT_TRUE(w.txtLOG->toPlainText().isEmpty());
    // While an operation runs, closing stops it and the window stays.
    w.Operations().OperationRunning = true;
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Operations().StopRequested);
    w.Operations().OperationRunning = false;
    // A missing archive: a message box, nothing logged.
    w.cboZipFile->setEditText(tmp.path() + QStringLiteral("/none.zip"));
    bool asked = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        asked = box->text().contains(QStringLiteral("none.zip"));
        box->accept();
    });
    w.cbrMain_Execute(20);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(w.txtLOG->toPlainText().isEmpty());
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(frmZipToolTest, Screenshots)
{
    for (bool dark : {false, true}) {
        DarkModeScope scope(dark);
        const QString theme = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        frmZipTool w;
        w.resize(900, 560);
        w.show();
        w.cboZipFile->setEditText(archive);
        w.cbrMain_Execute(30);
        w.cbrMain_Execute(40);
        QCoreApplication::processEvents(); // the status bar lays out its panes
        EXPECT_FALSE(SaveScreenshot(&w, QStringLiteral("frmZipTool_table") + theme).isEmpty());
        w.cbrMain_Execute(10);
        w.cboDestFolder->setEditText(tmp.path());
        EXPECT_FALSE(SaveScreenshot(&w, QStringLiteral("frmZipTool_unzip") + theme).isEmpty());
        w.close();
    }
}
