/*
 * Checks the about dialog in three parts: the logo chosen from a title, the texts and layout of
 * the box while it is open modally, and the lookup of the system information program. The lookup
 * test creates small scripts in a temporary folder and steers GetMSInfoPath through two registry
 * values and the PATH variable. Both are shared by the whole process, so that test clears the
 * values before and after and puts PATH back at its end.
 */
#include "app/frmInfo.h"
#include "system/AppTitle.h"
#include "platform/Registry.h"

#include "ModalDriver.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

const QString kMsInfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocation = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// ASSERT_TRUE leaves only this helper: a failed write marks the test as failed, but the caller
// carries on.
void SetText(const QString& key, const QString& name, const QString& text)
{
    long error = 0;
    ASSERT_TRUE(RegWriteValue(HKEY_LOCAL_MACHINE, key, name, {REG_SZ, text.toUtf8()}, &error));
}

QString MakeProgram(const QString& folder, const QString& name)
{
    const QString path = folder + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Gives the index of the visible logo, or -1 if none is. A second visible one is reported as a
// failure and its index is the one returned.
int VisibleLogo(frmInfo& box)
{
    int shown = -1;
    for (int i = 0; i < 4; ++i) {
        if (box.Image1[i]->isVisible()) {
            EXPECT_EQ(shown, -1) << "two logos at once";
            shown = i;
        }
    }
    return shown;
}

} // namespace

TEST(AboutBox, TheTitleChoosesTheLogo)
{
    const struct {
        QString title;
        int logo;
    } cases[] = {
        {GetAppTitle(RunModeName(0)), 0},
        {GetAppTitle(RunModeName(1)), 1},
        {GetAppTitle(RunModeName(2)), 2},
        {QStringLiteral("Dorader Profile Manager 4.1"), 3},
        {QStringLiteral("Dorader scheduler 4.1"), 0}, // letter case counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmInfo::LogoIndexForTitle(c.title), c.logo) << c.title.toStdString();
}

TEST(AboutBox, EveryOpeningFillsTheTextsAgain)
{
    for (int round = 0; round < 2; ++round) {
        // Label 7 is still empty after construction and filled once the box is shown, so the
        // notice is set on opening. A new box in each round shows that the filling does not happen
        // just once per process.
        frmInfo box;
        EXPECT_EQ(box.Label1[0]->text(), GetAppTitle());
        EXPECT_TRUE(box.Label1[7]->text().isEmpty());
        testing_support::WhenModal<frmInfo>([&](frmInfo* shown) {
            EXPECT_EQ(VisibleLogo(*shown), 0);
            EXPECT_TRUE(shown->Label1[7]->text().startsWith(QStringLiteral("Dieses Programm")));
            // The wrapped notice is shown whole, above the buttons.
            QCoreApplication::processEvents();
            const QLabel* notice = shown->Label1[7];
            EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
            EXPECT_LE(notice->geometry().bottom(), shown->cmdOK->geometry().top());
            testing_support::SaveScreenshot(shown, QStringLiteral("frmInfo"));
            // Escape closes the dialog and lets exec() below return. The callback has to be
            // registered first, as exec() blocks.
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        box.exec();
    }
}

TEST(AboutBox, SystemInformationProgramIsFoundByRegistryOrSearchPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recorded = MakeProgram(dir.path(), QStringLiteral("sysinfo"));
    QDir().mkpath(dir.path() + QStringLiteral("/loc"));
    const QString located = MakeProgram(dir.path() + QStringLiteral("/loc"), QStringLiteral("MSINFO32.EXE"));
    QDir().mkpath(dir.path() + QStringLiteral("/bin"));
    const QString onPath = MakeProgram(dir.path() + QStringLiteral("/bin"), QStringLiteral("hardinfo"));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", (dir.path() + QStringLiteral("/bin")).toUtf8());

    // With both values gone only PATH can lead to a program. The steps below then add the sources
    // in rising rank: a folder to which the program name is added, then a full program path.
    RegDeleteValue(HKEY_LOCAL_MACHINE, kMsInfo, QStringLiteral("PATH"));
    RegDeleteValue(HKEY_LOCAL_MACHINE, kLocation, QStringLiteral("MSINFO"));
    EXPECT_EQ(GetMSInfoPath(), onPath);

    SetText(kLocation, QStringLiteral("MSINFO"), dir.path() + QStringLiteral("/loc"));
    EXPECT_EQ(GetMSInfoPath(), located);

    SetText(kMsInfo, QStringLiteral("PATH"), recorded);
    EXPECT_EQ(GetMSInfoPath(), recorded);

    // A recorded path that does not exist ends the lookup with an empty result, although the
    // folder value and PATH would both still lead to a program.
    SetText(kMsInfo, QStringLiteral("PATH"), dir.path() + QStringLiteral("/missing"));
    EXPECT_EQ(GetMSInfoPath(), QString());

    RegDeleteValue(HKEY_LOCAL_MACHINE, kMsInfo, QStringLiteral("PATH"));
    RegDeleteValue(HKEY_LOCAL_MACHINE, kLocation, QStringLiteral("MSINFO"));
    qputenv("PATH", savedPath);
}
