#include "scheduler/FolderMonitoring.h"

#include "scheduler/SchedulerClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

// The watches are real; the clock is the test's. A change is queued by the
// call that makes it, so the tick right after it sees it without waiting.
namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kStart = 46000.5;

struct TestClock final : SchedulerClock {
    double At = kStart;
    double Now() const override { return At; }
    quint64 UpTimeMs() const override { return 0; }
    bool Pause(qint64, const std::function<bool()>& done) override { return done(); }
};

struct Line {
    QString Text;
    long Colour;
    bool Bold;
    bool IsError;
};

void makeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FolderMonitoringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock_);
        monitoring_.SchedulerActive = true;
        monitoring_.LogScheduler = [this](const QString& text, long colour, bool bold, bool isError) {
            lines_.push_back({text, colour, bold, isError});
        };
        row_.taskname = QStringLiteral("Watch");
        row_.UberwachungFlags = FileNotifyChange::FileName;
        row_.UberwachungUnterordner = false;
    }
    void TearDown() override
    {
        monitoring_.Stop_Monitoring(row_);
        SetClock(nullptr);
        SetChangeNotificationWatchLimit(0);
    }
    QString folder(const QString& name) const
    {
        const QString path = dir_.path() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
    QString tick(double interval = 300 * kSecond)
    {
        return monitoring_.Timer_GetNextStart_Monitoring(row_, clock_.At, interval);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Line& l : lines_)
            t << l.Text;
        return t;
    }

    QTemporaryDir dir_;
    TestClock clock_;
    FolderMonitoring monitoring_;
    MonitoringCells row_;
    std::vector<Line> lines_;
};

} // namespace

TEST_F(FolderMonitoringTest, ChangesInBothFoldersTogetherReachTheThreshold)
{
    const QString a = folder(QStringLiteral("a")), b = folder(QStringLiteral("b"));
    row_.LW1 = a;
    row_.LW2 = b;
    EXPECT_EQ(tick(), QStringLiteral("0/5 Änderung(en)"));
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].Text, QStringLiteral("Die Überwachung des Ordners '%1' wurde gestartet. (Task: Watch)").arg(a));
    int n = 0;
    for (const QString& where : {a, a, a, b}) {
        makeFile(where + QStringLiteral("/f") + QString::number(n++));
        tick();
        EXPECT_FALSE(row_.CheckNow);
    }
    // Many changes between two ticks are one notification: the tick reads
    // all that is queued and counts one round.
    for (int i = 0; i < 50; ++i)
        makeFile(b + QStringLiteral("/g") + QString::number(i));
    EXPECT_EQ(tick(), QStringLiteral("5/5 Änderung(en)"));
    EXPECT_EQ(row_.UberwachungCount[0], 3);
    EXPECT_EQ(row_.UberwachungCount[1], 2);
    EXPECT_TRUE(row_.CheckNow);
}

TEST_F(FolderMonitoringTest, AfterARunTheIntervalIsAwaitedAndItsRestShown)
{
    row_.LW1 = folder(QStringLiteral("a"));
    row_.UberwachungCountMax = 1;
    tick();
    // What the end of a run leaves: the count reset, both intervals started.
    row_.FirstStart = false;
    row_.UberwachungTimerStart[0] = row_.UberwachungTimerStart[1] = clock_.At;
    makeFile(row_.LW1 + QStringLiteral("/f"));
    clock_.At += 48 * kSecond;
    EXPECT_EQ(tick(), QStringLiteral("1/1 Änderung(en) (00:04:12)"));
    EXPECT_FALSE(row_.CheckNow);
    clock_.At += 253 * kSecond;
    EXPECT_EQ(tick(), QStringLiteral("1/1 Änderung(en)"));
    EXPECT_TRUE(row_.CheckNow);
}

TEST_F(FolderMonitoringTest, ChangedSettingsReopenTheWatchAndResetItsCount)
{
    row_.LW1 = folder(QStringLiteral("a"));
    folder(QStringLiteral("a/sub"));
    tick();
    makeFile(row_.LW1 + QStringLiteral("/sub/f1"));
    tick();
    EXPECT_EQ(row_.UberwachungCount[0], 0);
    row_.UberwachungUnterordner = true;
    tick();
    EXPECT_EQ(lines_.size(), 2u);
    makeFile(row_.LW1 + QStringLiteral("/sub/f2"));
    EXPECT_EQ(tick(), QStringLiteral("1/5 Änderung(en)"));
}

TEST_F(FolderMonitoringTest, ADeletedFolderIsLoggedOncePerRetryTimeAndReopenedWhenBack)
{
    row_.LW1 = folder(QStringLiteral("gone"));
    row_.UberwachungNextVersuch = 60 * kSecond;
    tick();
    ASSERT_TRUE(QDir(row_.LW1).removeRecursively());
    lines_.clear();
    tick();
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_TRUE(lines_[0].Text.startsWith(QStringLiteral("Bei der Überwachung des Ordners '%1' trat ein Fehler auf: #64").arg(row_.LW1)));
    EXPECT_TRUE(lines_[0].IsError);
    EXPECT_FALSE(row_.UberwachungAktiv[0]);
    EXPECT_EQ(row_.UberwachungHandle[0], 0);

    // The next tick tries at once and fails; then once per retry time.
    lines_.clear();
    EXPECT_EQ(tick(), QString());
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].Text, QStringLiteral("Die Überwachung des Ordners '%1' konnte nicht gestartet werden: "
                                             "#2 - The system cannot find the file specified. (Task: Watch)")
                                  .arg(row_.LW1));
    EXPECT_EQ(lines_[0].Colour, 255);
    EXPECT_TRUE(lines_[0].Bold && lines_[0].IsError);
    EXPECT_TRUE(lines_[1].Text.startsWith(QStringLiteral("Nächster Versuch: ")));
    clock_.At += 59 * kSecond;
    tick();
    EXPECT_EQ(lines_.size(), 2u);
    clock_.At += 2 * kSecond;
    tick();
    EXPECT_EQ(lines_.size(), 4u);

    folder(QStringLiteral("gone"));
    clock_.At += 30 * kSecond;
    tick();
    EXPECT_EQ(lines_.size(), 4u);
    clock_.At += 31 * kSecond;
    EXPECT_EQ(tick(), QStringLiteral("0/5 Änderung(en)"));
    ASSERT_EQ(lines_.size(), 5u);
    EXPECT_TRUE(lines_[4].Text.startsWith(QStringLiteral("Die Überwachung des Ordners")));
    EXPECT_TRUE(row_.UberwachungAktiv[0]);
}

TEST_F(FolderMonitoringTest, OpenFailuresNameTheirCause)
{
    struct Case {
        quint32 Flags;
        int Limit;
        QString Cause;
    } const cases[] = {
        {0, 0, QStringLiteral("#87 - The parameter is incorrect.")},
        {FileNotifyChange::FileName, 2, QStringLiteral("fs.inotify.max_user_watches")},
    };
    for (const Case& c : cases) {
        MonitoringCells row;
        row.LW1 = folder(QStringLiteral("t"));
        folder(QStringLiteral("t/1"));
        folder(QStringLiteral("t/2"));
        row.UberwachungFlags = c.Flags;
        SetChangeNotificationWatchLimit(c.Limit);
        lines_.clear();
        EXPECT_EQ(monitoring_.Timer_GetNextStart_Monitoring(row, clock_.At, 0), QString());
        ASSERT_EQ(lines_.size(), 2u);
        EXPECT_TRUE(lines_[0].Text.contains(c.Cause)) << lines_[0].Text.toStdString();
        EXPECT_FALSE(row.UberwachungAktiv[0]);
        EXPECT_EQ(ChangeNotificationWatchCount(), 0);
    }
}

TEST_F(FolderMonitoringTest, StoppingClosesTheWatchesAndIdleSchedulingShowsTheThreshold)
{
    row_.LW1 = folder(QStringLiteral("a"));
    tick();
    EXPECT_EQ(ChangeNotificationWatchCount(), 1);
    row_.FirstStart = false;
    monitoring_.Stop_Monitoring(row_);
    EXPECT_EQ(ChangeNotificationWatchCount(), 0);
    EXPECT_TRUE(row_.FirstStart);
    EXPECT_FALSE(row_.UberwachungAktiv[0]);
    monitoring_.SchedulerActive = false;
    EXPECT_EQ(tick(), QStringLiteral("5 Änderung(en)"));
    EXPECT_EQ(ChangeNotificationWatchCount(), 0);
}

TEST_F(FolderMonitoringTest, AMountPointIsReachableOnlyWhileMounted)
{
    const QString point = folder(QStringLiteral("mnt"));
    const QString plain = folder(QStringLiteral("plain"));
    const QString fstab = dir_.path() + QStringLiteral("/fstab");
    {
        QFile f(fstab);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# test\ntmpfs " + QFile::encodeName(point) + " tmpfs defaults 0 0\n");
    }
    SetConnectionFstabForTests(fstab);
    QStringList status;
    monitoring_.StatusbarSetTextLeft = [&](const QString& text) { status << text; };

    EXPECT_FALSE(monitoring_.Check_Connection(point));
    EXPECT_EQ(status, (QStringList{QStringLiteral("Überprüfe Verbindung '%1/'...").arg(point), QString()}));
    EXPECT_TRUE(monitoring_.Check_Connection(QStringLiteral("  ") + plain + QStringLiteral("  ")));
    EXPECT_FALSE(monitoring_.Check_Connection(plain + QStringLiteral("/missing")));
    EXPECT_TRUE(monitoring_.Check_Connection(QStringLiteral("/")));

    if (::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, "size=1m") != 0) {
        SetConnectionFstabForTests({});
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): the mounted case is left out";
    }
    EXPECT_TRUE(monitoring_.Check_Connection(point));
    EXPECT_TRUE(monitoring_.Check_Connection(point + u'/'));
    ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
    EXPECT_FALSE(monitoring_.Check_Connection(point));
    SetConnectionFstabForTests({});
}
