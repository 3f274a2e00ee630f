// The desktop tools on a report entry: which one acts for files, folders and
// entries that are not there, the fallbacks when the desktop's services do
// not answer, and our own properties text.
#include "TestSupport.h"
#include "report/ReportFileTools.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the desktop services by recorders that log each call and answer as the test has set
// them. The tests then compare the log with the calls they expect, in order, and nothing is really
// opened.
class ReportFileTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before anything is replaced. The recorders capture this fixture, so TearDown must
        // put the old services back before it is gone.
        saved = ReportDesktopServices();
        ReportDesktop& d = ReportDesktopServices();
        // The comma operator logs the call first and then yields the answer.
        d.OpenDefault = [this](const QString& p) { return log("open " + p), true; };
        d.ChooseApplication = [this](const QString& p) { return log("choose " + p), portal; };
        d.PickProgram = [this](QWidget*) { return log("pick"), picked; };
        d.StartProgram = [this](const QString& program, const QString& p) { return log(program + " " + p), true; };
        d.ShowInFolder = [this](const QString& p) { log("folder " + p); };
        d.ShowProperties = [this](const QString& p) { return log("properties " + p), fileManager; };
        // Logs only the first line, since the rest of the text depends on the file and its folder.
        d.ShowInformation = [this](QWidget*, const QString& text) { log("info " + text.section(u'\n', 0, 0)); };
        file = dir.filePath(QStringLiteral("a b $(x).txt"));
        // Five bytes, which the properties text must show as its size.
        testing_support::WriteAll(file, "12345");
        folder = dir.filePath(QStringLiteral("sub"));
        QDir().mkpath(folder);
    }
    void TearDown() override { ReportDesktopServices() = saved; }
    void log(const QString& line) { calls << line; }

    ReportDesktop saved;
    QTemporaryDir dir;
    QString file, folder;
    QStringList calls;
    bool portal = true;
    bool fileManager = true;
    // Empty stands for a user who chose no program.
    QString picked;
};

TEST_F(ReportFileTools, EachToolActsOnlyOnWhatIsThere)
{
    EXPECT_TRUE(mnTreeviewOeffnenClick(file, false));
    EXPECT_TRUE(mnTreeviewOeffnenClick(folder, true));
    // The folder exists, but it is refused when the caller announces it as a file.
    EXPECT_FALSE(mnTreeviewOeffnenClick(folder, false));
    EXPECT_FALSE(mnTreeviewOeffnenClick(file + "x", false));
    EXPECT_TRUE(mnTreeViewOeffnenMitClick(file, nullptr));
    EXPECT_FALSE(mnTreeViewOeffnenMitClick(folder, nullptr));
    EXPECT_TRUE(Report_DateipfadOeffnen(file, false));
    EXPECT_FALSE(Report_DateipfadOeffnen(folder, true));
    EXPECT_TRUE(mnTreeviewEigenschaftenClick(folder, nullptr));
    EXPECT_FALSE(mnTreeviewEigenschaftenClick(file + "x", nullptr));
    // Only the five accepted calls appear. The five refused ones returned false before reaching
    // any service.
    EXPECT_EQ(calls, (QStringList{"open " + file, "open " + folder, "choose " + file, "folder " + file,
                                  "properties " + folder}));
}

TEST_F(ReportFileTools, FallbacksWhenTheDesktopDoesNotAnswer)
{
    portal = false;
    fileManager = false;
    // The application chooser declines, so the program picker is asked. With nothing picked, no
    // program is started.
    EXPECT_FALSE(mnTreeViewOeffnenMitClick(file, nullptr)); // the user picked nothing
    picked = QStringLiteral("/usr/bin/viewer");
    EXPECT_TRUE(mnTreeViewOeffnenMitClick(file, nullptr));
    // When the file manager declines, our own text is shown instead, and that counts as success.
    EXPECT_TRUE(mnTreeviewEigenschaftenClick(file, nullptr));
    EXPECT_EQ(calls, (QStringList{"choose " + file, "pick", "choose " + file, "pick", "/usr/bin/viewer " + file,
                                  "properties " + file, "info Dateiname: a b $(x).txt"}));
    const QString text = ReportPropertiesText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Größe: 5 Bytes")));
    EXPECT_TRUE(text.contains(dir.path()));
    EXPECT_TRUE(text.contains(QStringLiteral("Rechte: rw")));
}

} // namespace
