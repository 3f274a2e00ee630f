// The first start-up step and the program mutex. The mutex tests start this
// test program a second time as a holder process (HolderProcess.Hold, which
// does nothing unless DORADER_MUTEX_HOLD names what to hold).
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "platform/NamedMutex.h"
#include "system/MainInit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// Runs in the holder process: takes the named mutex, says whether it got
// it, and keeps it until its standard input closes.
TEST(HolderProcess, Hold)
{
    // Without the variable the test skips at once, so an ordinary run of the whole program never
    // blocks on standard input.
    const QString request = qEnvironmentVariable("DORADER_MUTEX_HOLD");
    if (request.isEmpty())
        GTEST_SKIP() << "runs only as a holder process";
    const QStringList parts = request.split(u'\n');
    // The request is folder, name and kind, one per line. A failed check returns before any MUTEX:
    // line is printed, and the parent's Answer() then gives "no answer".
    ASSERT_EQ(parts.size(), 3);
    NamedMutex mutex;
    const bool held = mutex.Acquire(parts[0], parts[1],
                                    parts[2] == u"shared" ? NamedMutex::Kind::Shared : NamedMutex::Kind::Exclusive);
    // The flush by std::endl matters: standard output is a pipe here, and text left in the buffer
    // would keep the parent waiting while this process blocks in getline.
    std::cout << (held ? "MUTEX:held" : "MUTEX:refused") << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// A second process holding a named mutex.
class Holder {
public:
    // Starting does not wait for the mutex to be taken, so a test must call Answer() before it
    // relies on the hold.
    Holder(const QString& folder, const QString& name, NamedMutex::Kind kind)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DORADER_MUTEX_HOLD",
                   folder + '\n' + name + '\n' + (kind == NamedMutex::Kind::Shared ? "shared" : "exclusive"));
        // A killed holder cannot remove its temporary folders.
        env.insert("TMPDIR", m_temp.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // The filter limits the second run of this same executable to the holder test.
        m_process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HolderProcess.Hold"});
    }
    ~Holder() { End(); }

    // "held" or "refused" once the holder has tried.
    QString Answer()
    {
        // Bytes may still be unread after the process has ended, so the loop also goes on while
        // any are left. The test framework prints to the same channel, hence the search for the
        // MUTEX: prefix.
        while (m_process.state() != QProcess::NotRunning || m_process.bytesAvailable() > 0) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith("MUTEX:"))
                    return line.mid(6);
            }
            // A failed wait means a timeout or an ended process. A complete line that is already
            // buffered is still read; a leftover without a line end leaves the loop here instead
            // of spinning.
            if (!m_process.waitForReadyRead(30000) && !m_process.canReadLine())
                break;
        }
        return "no answer";
    }
    // Does nothing once the process has ended, so the destructor may follow an explicit End() or
    // Kill().
    void End()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // End of input lets getline in the holder return, and the holder then finishes normally.
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    void Kill()
    {
        // The holder gets no chance to run its own cleanup. Waiting for its end keeps the caller
        // from trying the mutex while the process still exists.
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QTemporaryDir m_temp;
    QProcess m_process;
};

class MainInitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Back to the state every test program starts in.
        testing_support::InitProgramFolders();
    }
    static QString folder() { return ProgramMutexFolder(); }
};

TEST_F(MainInitTest, RecordsProgramAndSystemFacts)
{
    // A non-zero start value makes the later check for 0 prove that InitMain() resets the counter.
    ErrorCount() = 5;
    InitMain();
    EXPECT_EQ(ErrorCount(), 0);
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    EXPECT_EQ(Paths().AppFolder, exe.absolutePath());
    EXPECT_EQ(Paths().AppExeName, exe.completeBaseName());
    EXPECT_EQ(Paths().AppFullPath, exe.absoluteFilePath());
    EXPECT_EQ(Paths().DataFolder, Paths().AppFolder);
    EXPECT_EQ(Paths().LogFolder, Paths().AppFolder);
    EXPECT_EQ(ProgramVersion().Text,
              ProgramVersionText(DORADER_VERSION_MAJOR, DORADER_VERSION_MINOR, DORADER_VERSION_REVISION));
    // This system answers the version tests as the newest Windows the
    // program knows.
    const WindowsVersionFlagsInfo& f = WindowsVersionFlags();
    // Win10 and Win7 stand for exactly one version, while the OrLater flags are lower bounds:
    // Windows 11 sets Win10OrLater but not Win10.
    EXPECT_FALSE(f.Win7);
    EXPECT_TRUE(f.Win10OrLater);
    EXPECT_FALSE(f.Win10);
    EXPECT_TRUE(f.Win11);
    EXPECT_TRUE(f.NT4OrLater);
}

TEST(ProgramVersionText, RevisionOnlyWhenAboveZero)
{
    EXPECT_EQ(ProgramVersionText(4, 1, 0), "4.1");
    EXPECT_EQ(ProgramVersionText(4, 1, 57), "4.1.57");
    EXPECT_EQ(ProgramVersionText(4, 4, 2), "4.4.2");
}

TEST_F(MainInitTest, ProgramMutexLivesInTheDataFoldersTempFolder)
{
    ASSERT_TRUE(AppMutexHandle().IsHeld());
    EXPECT_EQ(ProgramMutexName(), "Global\\Dorader4");
    const QString lockFile = NamedMutex::LockFilePath(folder(), ProgramMutexName());
    EXPECT_EQ(lockFile, testing_support::DataFolder() + "/temp/Global_Dorader4.lock");
    EXPECT_TRUE(QFileInfo::exists(lockFile));
}

TEST_F(MainInitTest, EveryProcessHoldsTheProgramMutexUntilTheLastEnds)
{
    ASSERT_TRUE(AppMutexHandle().IsHeld());
    Holder second(folder(), ProgramMutexName(), NamedMutex::Kind::Shared);
    ASSERT_EQ(second.Answer(), "held");
    EXPECT_TRUE(AppMutexHandle().IsHeld());

    // This process lets go first, so a hold reported afterwards can only be the second process's.
    xReleaseAppMutex();
    EXPECT_FALSE(AppMutexHandle().IsHeld());
    EXPECT_TRUE(NamedMutex::IsHeldByAnyone(folder(), ProgramMutexName())) << "the second process still holds it";

    second.End();
    EXPECT_FALSE(NamedMutex::IsHeldByAnyone(folder(), ProgramMutexName()));
}

TEST_F(MainInitTest, ExclusiveMutexIsRefusedWhileHeldAndFreedWhenTheHolderDies)
{
    const QString name = "Local\\DoraderSingleInstance";
    Holder first(folder(), name, NamedMutex::Kind::Exclusive);
    ASSERT_EQ(first.Answer(), "held");

    NamedMutex mine;
    QString error;
    EXPECT_FALSE(mine.Acquire(folder(), name, NamedMutex::Kind::Exclusive, &error));
    EXPECT_TRUE(error.contains("held by another process")) << error.toStdString();
    // An exclusive hold shuts out shared requests too, not just exclusive ones.
    EXPECT_FALSE(mine.Acquire(folder(), name, NamedMutex::Kind::Shared));
    Holder second(folder(), name, NamedMutex::Kind::Exclusive);
    EXPECT_EQ(second.Answer(), "refused");

    first.Kill();
    // The same object that was refused twice can still acquire once the holder is gone.
    EXPECT_TRUE(mine.Acquire(folder(), name, NamedMutex::Kind::Exclusive, &error)) << error.toStdString();
}

TEST_F(MainInitTest, ProgramsStartedByAHolderDoNotInheritTheHold)
{
    const QString name = "Local\\DoraderInheritance";
    NamedMutex mine;
    ASSERT_TRUE(mine.Acquire(folder(), name, NamedMutex::Kind::Exclusive));
    // The child starts while the first mutex is held and takes an unrelated one. Its answer shows
    // that it is running, so an inherited hold would still be visible after the release below.
    Holder child(folder(), "Local\\SomethingElse", NamedMutex::Kind::Exclusive);
    ASSERT_EQ(child.Answer(), "held");

    mine.Release();
    EXPECT_FALSE(NamedMutex::IsHeldByAnyone(folder(), name));
}

TEST(NamedMutex, LockFileNames)
{
    EXPECT_EQ(NamedMutex::LockFilePath("/x", "Global\\Dorader4"), "/x/Global_Dorader4.lock");
    // Slashes, backslashes and spaces become underscores, while dots, hyphens and underscores
    // stay. The "/../" turns into "_.._", so the result is one file name directly in the folder.
    EXPECT_EQ(NamedMutex::LockFilePath("/x", "a/../b c.d-e_f"), "/x/a_.._b_c.d-e_f.lock");
    // A folder that does not exist counts as not held.
    EXPECT_FALSE(NamedMutex::IsHeldByAnyone("/nonexistent-folder", "never"));
}

} // namespace
