// The scheduler service as real "dorader -NTD" processes, each with a data
// folder and a port of its own: the service manager's notifications, the
// link to the service tool (the handshake, "#01#", a port change), the stop
// while idle and during a task, the refusal while a desktop scheduler has
// scheduling active, and a transient systemd user unit where there is one.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "core/ExitCodes.h"
#include "platform/NamedMutex.h"
#include "scheduler/ServiceLink.h"
#include "scheduler/ServiceLinkKey.h"
#include "scheduler/servicetool/ServiceToolLink.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(DORADER_PROGRAM);
constexpr int kWaitMs = 20000;

QByteArray settingsBytes(const QString& text)
{
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    return testing_support::Utf16Le(crlf);
}

void writeKey(const QString& path, const QByteArray& key)
{
    QFile::remove(path);
    testing_support::WriteAll(path, key);
    ::chmod(QFile::encodeName(path).constData(), 0600);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The service manager's end of $NOTIFY_SOCKET: a datagram socket the test
// reads the service's states from.
class NotifySocket {
public:
    explicit NotifySocket(const QString& path) : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        ::memcpy(address.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), 100)));
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket()
    {
        ::close(m_fd);
        QFile::remove(m_path);
    }
    bool Bound() const { return m_bound; }
    // The next state sent, empty when none came within the time.
    QByteArray Next(int ms = kWaitMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return {};
        char buffer[512];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_bound = false;
};

class SchedulerService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        port = freePort();
        ASSERT_NE(port, 0);
        setPort(port);
        // The service and this test, playing the tool, share the key.
        ASSERT_TRUE(LoadOrCreateServiceLinkKey(ServiceLinkKeyFile()).Error.isEmpty());
        useKey(testing_support::ReadAll(ServiceLinkKeyFile()));
        notify = std::make_unique<NotifySocket>(data.path() + "/notify.sock");
        ASSERT_TRUE(notify->Bound());
    }
    void TearDown() override
    {
        if (service.state() != QProcess::NotRunning) {
            service.kill();
            service.waitForFinished(10000);
        }
    }

    void setPort(quint16 value)
    {
        testing_support::WriteAll(data.path() + "/Global.data",
                                  settingsBytes(QStringLiteral("[Options]\nServicePort=%1\n").arg(value)));
    }
    void useKey(const QByteArray& key) { writeKey(data.path() + "/ServiceLink.key", key); }
    // A task that waits an hour before its profile: it runs until it is
    // stopped.
    void writeWaitingTask()
    {
        QDir().mkpath(data.path() + "/tree/source");
        QDir().mkpath(data.path() + "/profile");
        QDir().mkpath(data.path() + "/Task");
        testing_support::WriteAll(data.path() + "/tree/source/hello.txt", "hello");
        testing_support::WriteAll(data.path() + "/profile/First.v4p",
                                  settingsBytes("[General]\nCopyMode=0\n[SourceFolder]\nQ0=" + data.path()
                                                + "/tree/source\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=" + data.path()
                                                + "/tree/target\nZ0Check=-1\n"));
        testing_support::WriteAll(data.path() + "/Task/1.v4t",
                                  settingsBytes("[Task]\nName=First\nActivated=1\nMode=9\nDelayProfilStart=1\n"
                                                "WaittimeProfilstart=3600\n[Profiles]\nP0=First\nA0=1\n"));
    }
    QProcessEnvironment environment() const
    {
        return child_process::Environment(
            {{"DORADER_DATA", data.path()}, {"NOTIFY_SOCKET", data.path() + "/notify.sock"}});
    }
    void start(const QString& program = kProgram)
    {
        service.setProcessEnvironment(environment());
        service.start(program, {"-NTD"});
        ASSERT_TRUE(service.waitForStarted());
        ASSERT_EQ(notify->Next(), QByteArray("READY=1")) << service.readAllStandardError().toStdString();
    }
    // SIGTERM: STOPPING=1, then the end with 0.
    void stop()
    {
        ::kill(pid_t(service.processId()), SIGTERM);
        EXPECT_EQ(notify->Next(), QByteArray("STOPPING=1"));
        ASSERT_TRUE(service.waitForFinished(kWaitMs));
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.exitCode(), ExitCode::Ok);
        EXPECT_TRUE(fileText("Log/service.txt").contains(" - Dienst wird beendet...")) << fileText("Log/service.txt").toStdString();
    }
    QString fileText(const QString& relative) const
    {
        return testing_support::FromUtf16Le(testing_support::ReadAll(data.path() + "/" + relative));
    }
    // Starts the process and waits until the log file (relative to the data
    // folder) shows what done looks for, or the process ends.
    void waitForLog(const QString& relative, const std::function<bool()>& done, QProcess& process,
                    const std::function<void()>& startProcess)
    {
        QDir().mkpath(data.path() + "/Log");
        const QString log = data.path() + "/" + relative;
        QFileSystemWatcher watcher({data.path() + "/Log"});
        QEventLoop loop;
        const auto check = [&] {
            if (QFileInfo::exists(log) && !watcher.files().contains(log))
                watcher.addPath(log);
            if (done())
                loop.quit();
        };
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        startProcess();
        ASSERT_TRUE(process.waitForStarted());
        check();
        if (!done())
            loop.exec();
    }
    NamedMutex hold(const QString& name)
    {
        NamedMutex m;
        EXPECT_TRUE(m.Acquire(data.path() + "/temp", "Global\\" + name, NamedMutex::Kind::Exclusive));
        return m;
    }

    QTemporaryDir data;
    quint16 port = 0;
    std::unique_ptr<NotifySocket> notify;
    QProcess service;
};

// A client of the link and what it received.
struct Tool {
    ServiceLinkClient client;
    QStringList received;
    QSignalSpy connected{&client, &ServiceLinkClient::Connected};
    QSignalSpy closed{&client, &ServiceLinkClient::Closed};
    QSignalSpy messages{&client, &ServiceLinkClient::MessageReceived};
    Tool()
    {
        QObject::connect(&client, &ServiceLinkClient::MessageReceived, [this](const QString& m) { received << m; });
    }
    // Until the client is connected or closed.
    void waitForOutcome()
    {
        QEventLoop loop;
        QObject::connect(&client, &ServiceLinkClient::Connected, &loop, &QEventLoop::quit);
        QObject::connect(&client, &ServiceLinkClient::Closed, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        if (connected.count() == 0 && closed.count() == 0)
            loop.exec();
    }
    // Connects, trying again while the service has not listened again yet
    // (a connection it refuses ends at once).
    bool connectTo(quint16 port)
    {
        return QTest::qWaitFor(
            [&] {
                closed.clear();
                client.ConnectToService(port);
                waitForOutcome();
                return connected.count() > 0;
            },
            kWaitMs);
    }
    // Waits until a message that starts with prefix has come.
    bool waitFor(const QString& prefix)
    {
        for (int i = 0; i < 200; ++i) {
            for (const QString& m : received)
                if (m.startsWith(prefix))
                    return true;
            if (!messages.wait(kWaitMs))
                return false;
        }
        return false;
    }
};

// As a unit without the platform line, or from cron, as root too: no display,
// no platform chosen, no sandbox switch. The service chooses the offscreen
// platform itself and starts no web engine.
TEST_F(SchedulerService, StartsWithoutADisplayAndWithoutTheWebEngine)
{
    QProcessEnvironment env = environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QTWEBENGINE_DISABLE_SANDBOX"})
        env.remove(QLatin1String(name));
    service.setProcessEnvironment(env);
    service.start(kProgram, {"-NTD"});
    ASSERT_TRUE(service.waitForStarted());
    ASSERT_EQ(notify->Next(), QByteArray("READY=1")) << service.readAllStandardError().toStdString();
    stop();
}

TEST_F(SchedulerService, StartsReadyTakesTheToolWithTheKeyAndStopsOnSigterm)
{
    start();
    {
        Tool tool;
        ASSERT_TRUE(tool.connectTo(port));
        EXPECT_TRUE(tool.waitFor("|99|")); // the refresh's keep-alive
        tool.client.ClientClose();
    }
    // A tool with another key is refused, and the service listens again.
    const QByteArray ownKey = testing_support::ReadAll(ServiceLinkKeyFile());
    writeKey(ServiceLinkKeyFile(), QByteArray(64, 'a'));
    const QString refused = " - Beim Datenaustausch mit dem Service Tool ist ein Fehler aufgetreten: ";
    {
        Tool wrong;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (fileText("Log/service.txt").contains(refused))
                    return true;
                wrong.closed.clear();
                wrong.client.ConnectToService(port);
                wrong.waitForOutcome();
                return false;
            },
            kWaitMs));
        EXPECT_EQ(wrong.connected.count(), 0);
    }
    writeKey(ServiceLinkKeyFile(), ownKey);
    {
        Tool again;
        EXPECT_TRUE(again.connectTo(port));
    }
    stop();
    const QString log = fileText("Log/service.txt");
    EXPECT_TRUE(log.contains(" - Dorader Scheduler-Dienst ")) << log.toStdString();
    EXPECT_TRUE(log.contains(refused));
}

TEST_F(SchedulerService, StopTaskCountsOnlyFromAToolThatProvedItselfAndSigtermStopsARunningTask)
{
    writeWaitingTask();
    // The service waits at its start for a tool that is running.
    NamedMutex toolRunning = hold("DoraderServiceTool4");
    start();
    Tool first;
    ASSERT_TRUE(first.connectTo(port));
    ASSERT_TRUE(first.waitFor("|03|First"));
    first.client.ClientClose();

    // "#01#" before the handshake: the connection is dropped, the task runs on.
    {
        QTcpSocket raw;
        QSignalSpy gone(&raw, &QTcpSocket::disconnected);
        // Until the service listens again and sends its challenge.
        const bool challenged = QTest::qWaitFor(
            [&] {
                raw.abort();
                raw.connectToHost(QHostAddress::LocalHost, port);
                return raw.waitForConnected(kWaitMs) && (raw.bytesAvailable() > 0 || raw.waitForReadyRead(kWaitMs));
            },
            kWaitMs);
        ASSERT_TRUE(challenged) << fileText("Log/service.txt").toStdString();
        ASSERT_TRUE(raw.readAll().startsWith(ServiceLinkFrames::Frame("|00|").left(8)));
        raw.write(ServiceLinkFrames::Frame(QStringLiteral("#01#")));
        ASSERT_TRUE(gone.wait(kWaitMs));
    }
    // Had it stopped the task, its end would have gone to nobody.
    Tool second;
    ASSERT_TRUE(second.connectTo(port));
    second.client.Send_Service_State(QStringLiteral("#01#"));
    ASSERT_TRUE(second.waitFor("|04|First"));
    EXPECT_FALSE(QFileInfo::exists(data.path() + "/tree/target/hello.txt"));

    // SIGTERM during a task: the task is cancelled, its run recorded, then
    // the service ends.
    testing_support::WriteAll(data.path() + "/Task/2.v4t",
                              settingsBytes("[Task]\nName=Second\nActivated=1\nMode=9\n"
                                            "DelayProfilStart=1\nWaittimeProfilstart=3600\n[Profiles]\nP0=First\n"
                                            "A0=1\n"));
    ASSERT_TRUE(second.waitFor("|03|Second"));
    stop();
    // The second task waited until the stop and then ran no profile.
    ASSERT_TRUE(second.waitFor("|04|Second"));
    const auto at = [&second](const QString& part) {
        for (int i = 0; i < second.received.size(); ++i)
            if (second.received[i].contains(part))
                return i;
        return -1;
    };
    EXPECT_LT(at(" - Dienst wird beendet..."), at("|04|Second")) << second.received.join('\n').toStdString();
    EXPECT_NE(at(" - Dienst wird beendet..."), -1);
    EXPECT_FALSE(QFileInfo::exists(data.path() + "/tree/target/hello.txt")) << "the cancelled task ran its profile";
    EXPECT_TRUE(QFileInfo::exists(data.path() + "/Task/2.v4ts"));
    EXPECT_TRUE(fileText("ServiceTaskStatus.data").contains("[2.v4t]\r\nStatus="));
}

// The service tool's own link client against the real service: it shows the
// running task, its abort stops the task before its profile copied anything,
// and the task's end comes back to the tool.
TEST_F(SchedulerService, TheToolsAbortStopsTheRunningTask)
{
    writeWaitingTask();
    NamedMutex toolRunning = hold("DoraderServiceTool4");
    start();
    ServiceToolLink tool;
    QStringList serviceLines;
    tool.LogServiceMessage = [&serviceLines](const QString& line) { serviceLines << line; };
    tool.Init_Winsock(QString::number(port));
    QSignalSpy changed(&tool, &ServiceToolLink::DisplayChanged);
    // Until the display shows what is asked for; each tick connects again
    // while the service has not listened yet.
    const auto waitUntil = [&](const std::function<bool()>& shown) {
        return QTest::qWaitFor(
            [&] {
                if (shown())
                    return true;
                if (!tool.IsConnected())
                    tool.Upkeep();
                changed.wait(1000);
                return shown();
            },
            kWaitMs);
    };
    ASSERT_TRUE(waitUntil([&] { return tool.Display().AbortEnabled && tool.Display().TaskName.contains("First"); }))
        << fileText("Log/service.txt").toStdString();

    tool.cmdTaskBeenden_Click();
    EXPECT_FALSE(tool.Display().AbortEnabled);
    EXPECT_EQ(tool.Display().TaskName, QStringLiteral("'First' wird beendet..."));
    // The service's end of the task clears the display.
    ASSERT_TRUE(waitUntil([&] { return tool.Display().TaskName == tool.NoTaskText; }))
        << serviceLines.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(data.path() + "/tree/target/hello.txt")) << "the stopped task ran its profile";
    tool.ClientClose();
    stop();
    EXPECT_TRUE(QFileInfo::exists(data.path() + "/Task/1.v4ts"));
}

TEST_F(SchedulerService, APortChangeIsTakenWithinOneRefresh)
{
    start();
    Tool old;
    ASSERT_TRUE(old.connectTo(port));
    const quint16 next = freePort();
    setPort(next);
    // The refresh closes the link on the old port and listens on the new one.
    ASSERT_TRUE(old.closed.wait(kWaitMs));
    Tool moved;
    EXPECT_TRUE(moved.connectTo(next));
    stop();
}

// A task whose profile is missing says so inside its own block of the
// service's log and in its last-run log, between its start line and the run
// of its good profile, not at the end of the task before it.
TEST_F(SchedulerService, AMissingProfileIsLoggedInsideItsTasksBlock)
{
    writeWaitingTask();
    testing_support::WriteAll(data.path() + "/Task/1.v4t",
                              settingsBytes("[Task]\nName=One\nActivated=1\nMode=9\n[Profiles]\nP0=First\nA0=1\n"));
    testing_support::WriteAll(data.path() + "/Task/2.v4t",
                              settingsBytes("[Task]\nName=Two\nActivated=1\nMode=9\n[Profiles]\nP0=Gone\nA0=1\n"
                                            "P1=First\nA1=1\n"));
    const auto lines = [this](const QString& relative) { return fileText(relative).split(QStringLiteral("\r\n")); };
    const auto twoEnded = [&] {
        const QStringList log = lines("Log/service.txt");
        const qsizetype start = log.indexOf(QRegularExpression(QStringLiteral(".* - Task 'Two' gestartet")));
        return start >= 0 && log.indexOf(QRegularExpression(QStringLiteral(".* - Kopiervorgang beendet\\.")), start) > start;
    };
    waitForLog("Log/service.txt", twoEnded, service, [&] { start(); });
    ASSERT_TRUE(twoEnded()) << fileText("Log/service.txt").toStdString();
    stop();

    const QString missing = "FEHLER: Das Profil '" + data.path() + "/profile/Gone.v4p' konnte nicht gefunden werden.";
    for (const char* log : {"Log/service.txt", "Task/2last.txt"}) {
        SCOPED_TRACE(log);
        QStringList texts;
        for (const QString& line : lines(QString::fromLatin1(log)))
            texts << line.section(QStringLiteral(" - "), 1);
        const qsizetype start = texts.indexOf(QStringLiteral("Task 'Two' gestartet"));
        ASSERT_GT(start, 0) << fileText(QString::fromLatin1(log)).toStdString();
        EXPECT_TRUE(texts[start - 1].startsWith(QStringLiteral("=====")));
        EXPECT_EQ(texts.indexOf(missing), start + 1) << fileText(QString::fromLatin1(log)).toStdString();
        EXPECT_GT(texts.indexOf(QStringLiteral("PROFIL: First"), start), start + 1);
        EXPECT_EQ(texts.count(missing), 1);
    }
}

// A task file an editor saved as UTF-8 is skipped with a line in the
// service's log that names it.
TEST_F(SchedulerService, ATaskFileThatIsNoSettingsTextIsNamedInTheLog)
{
    QDir().mkpath(data.path() + "/Task");
    const QString task = data.path() + "/Task/3.v4t";
    testing_support::WriteAll(task, "[Task]\r\nName=Edited\r\nActivated=1\r\n");
    const QString line = "FEHLER: Die Task-Datei '" + task + "' wurde übersprungen: ";
    auto named = [&] { return fileText("Log/service.txt").contains(line); };
    waitForLog("Log/service.txt", named, service, [&] { start(); });
    EXPECT_TRUE(named()) << fileText("Log/service.txt").toStdString();
    EXPECT_EQ(fileText("Log/service.txt").count(task), 1);
    stop();
}

TEST_F(SchedulerService, DoesNotStartWhileTheDesktopSchedulerHasSchedulingActive)
{
    QProcess scheduler;
    scheduler.setProcessEnvironment(environment());
    auto activated = [&] { return fileText("Log/scheduler.txt").contains("Scheduler ist aktiviert"); };
    waitForLog("Log/scheduler.txt", activated, scheduler, [&] { scheduler.start(kProgram, {"-S", "-a"}); });
    ASSERT_TRUE(activated()) << scheduler.readAllStandardError().toStdString();

    const auto r = child_process::Run(kProgram, {"-NTD"}, environment());
    ASSERT_TRUE(r.Finished);
    EXPECT_EQ(r.ExitCode, ExitCode::Ok);
    EXPECT_EQ(notify->Next(0), QByteArray()); // never ready
    EXPECT_TRUE(fileText("Log/service.txt")
                    .contains(" - Der Dienst kann nicht gestartet werden, solange der Scheduler noch aktiviert ist!"));
    ::kill(pid_t(scheduler.processId()), SIGTERM);
    ASSERT_TRUE(scheduler.waitForFinished(kWaitMs));
    EXPECT_EQ(scheduler.exitCode(), ExitCode::Ok);
}

// The service's own files in the data folder (the task file, the task
// status, the task's run records and its log, and Global.data that holds its
// port): a FIFO, a folder or a link to a device or to nothing in their place
// is neither waited on nor written through, and the line that refuses it
// names it.
TEST_F(SchedulerService, EntriesThatAreNoRegularFileAreNeitherWrittenNorWaitedOn)
{
    const char* const files[] = {"Task/1.v4t", "ServiceTaskStatus.data", "Task/1.v4ts", "Task/1.txt", "Global.data"};
    enum class Entry { DeviceLink, DanglingLink, Fifo, Folder };
    const struct {
        Entry Kind;
        const char* Name;
    } entries[] = {{Entry::DeviceLink, "a link to a device"},
                   {Entry::DanglingLink, "a link to nothing"},
                   {Entry::Fifo, "a FIFO"},
                   {Entry::Folder, "a folder"}};
    const auto native = [](const QString& path) { return QFile::encodeName(path); };
    const auto typeOf = [&](const QString& path) {
        struct stat st {};
        return ::lstat(native(path).constData(), &st) == 0 ? mode_t(st.st_mode & S_IFMT) : mode_t(0);
    };
    for (const char* file : files) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(file) + " as " + e.Name);
            for (const char* old : {"/Task", "/Log", "/tree", "/aside"})
                QDir(data.path() + old).removeRecursively();
            QFile::remove(data.path() + "/ServiceTaskStatus.data");
            writeWaitingTask();
            // The task runs its profile at once.
            testing_support::WriteAll(data.path() + "/Task/1.v4t",
                                      settingsBytes("[Task]\nName=First\nActivated=1\nMode=9\n[Profiles]\nP0=First\n"
                                                    "A0=1\n"));
            const QString at = data.path() + "/" + file;
            QFile::remove(at);
            QDir().mkpath(data.path() + "/aside");
            const QString aside = data.path() + "/aside/" + QFileInfo(at).fileName();
            switch (e.Kind) {
            case Entry::DeviceLink:
                if (::geteuid() != 0 || ::mknod(native(aside).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                    ASSERT_EQ(::mkfifo(native(aside).constData(), 0644), 0);
                ASSERT_EQ(::symlink(native(aside).constData(), native(at).constData()), 0);
                break;
            case Entry::DanglingLink: ASSERT_EQ(::symlink(native(aside).constData(), native(at).constData()), 0); break;
            case Entry::Fifo: ASSERT_EQ(::mkfifo(native(at).constData(), 0644), 0); break;
            case Entry::Folder: ASSERT_TRUE(QDir().mkpath(at)); break;
            }
            const mode_t asideType = typeOf(aside);

            const auto named = [&] {
                return fileText("Log/service.txt").contains(at) || fileText("Log/error.txt").contains(at);
            };
            waitForLog("Log/service.txt", named, service, [&] { start(); });
            EXPECT_TRUE(named()) << fileText("Log/service.txt").toStdString() << fileText("Log/error.txt").toStdString();
            stop();

            switch (e.Kind) {
            case Entry::DeviceLink:
                EXPECT_EQ(typeOf(at), mode_t(S_IFLNK));
                EXPECT_EQ(typeOf(aside), asideType) << "the device was replaced";
                break;
            case Entry::DanglingLink:
                EXPECT_EQ(typeOf(at), mode_t(S_IFLNK));
                EXPECT_EQ(typeOf(aside), mode_t(0)) << "a file was made at the link's destination";
                break;
            case Entry::Fifo: EXPECT_EQ(typeOf(at), mode_t(S_IFIFO)); break;
            case Entry::Folder: EXPECT_EQ(typeOf(at), mode_t(S_IFDIR)); break;
            }
        }
    }
}

// On a full data disk a task's run changes its task file and the task
// status, and neither can be saved: both keep their last whole content. The
// service log has room set aside, so that the test sees the task's end.
TEST_F(SchedulerService, AFullDataDiskKeepsTheTaskFileAndTheStatusWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system for the data folder needs root";
    const QString full = data.path() + "/full";
    QDir().mkpath(full);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", full}) != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", full}); });
    QTemporaryDir trees;
    testing_support::WriteAll(full + "/Global.data", testing_support::ReadAll(data.path() + "/Global.data"));
    writeKey(full + "/ServiceLink.key", testing_support::ReadAll(data.path() + "/ServiceLink.key"));
    QDir().mkpath(full + "/profile");
    QDir().mkpath(full + "/Task");
    QDir().mkpath(full + "/Log");
    QDir().mkpath(trees.path() + "/source");
    testing_support::WriteAll(trees.path() + "/source/hello.txt", "hello");
    testing_support::WriteAll(full + "/profile/First.v4p",
                              settingsBytes("[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0="
                                            + trees.path() + "/source\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0="
                                            + trees.path() + "/target\nZ0Check=-1\n"));
    const QByteArray task = settingsBytes("[Task]\nActivated=1\nMode=9\nName=First\n[Profiles]\nA0=1\nP0=First\n");
    const QByteArray status = settingsBytes("[1.v4t]\nStatus=0\n");
    testing_support::WriteAll(full + "/Task/1.v4t", task);
    testing_support::WriteAll(full + "/ServiceTaskStatus.data", status);
    for (const char* log : {"/Log/service.txt", "/Log/error.txt"}) {
        // Room for the service's lines that keeps the file's size.
        const int fd = ::open(QFile::encodeName(full + log).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 128 * 1024), 0);
        ::close(fd);
    }
    {
        QFile fill(full + "/fill");
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }

    const auto log = [&](const char* name) {
        return testing_support::FromUtf16Le(testing_support::ReadAll(full + "/Log/" + name));
    };
    // The service sets the task's status at its start and at its end; the
    // end has come when both saves were refused (a save that went through
    // leaves no line).
    const auto ended = [&] { return log("error.txt").count("ServiceTaskStatus.data") >= 2; };
    service.setProcessEnvironment(child_process::Environment(
        {{"DORADER_DATA", full}, {"NOTIFY_SOCKET", data.path() + "/notify.sock"}}));
    QFileSystemWatcher watcher({full + "/Log/service.txt", full + "/Log/error.txt"});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, [&] {
        if (ended())
            loop.quit();
    });
    QObject::connect(&service, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    service.start(kProgram, {"-NTD"});
    ASSERT_TRUE(service.waitForStarted());
    ASSERT_EQ(notify->Next(), QByteArray("READY=1")) << service.readAllStandardError().toStdString();
    if (!ended())
        loop.exec();
    EXPECT_TRUE(ended()) << log("service.txt").toStdString() << log("error.txt").toStdString();
    ::kill(pid_t(service.processId()), SIGTERM);
    EXPECT_EQ(notify->Next(), QByteArray("STOPPING=1"));
    ASSERT_TRUE(service.waitForFinished(kWaitMs));

    EXPECT_EQ(testing_support::ReadAll(full + "/Task/1.v4t"), task);
    EXPECT_EQ(testing_support::ReadAll(full + "/ServiceTaskStatus.data"), status);
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")), QStringList());
}

TEST_F(SchedulerService, RunsWithoutTheRequiredComponents)
{
    // The programs copied into a folder of their own without "dep": the
    // service does not check for them.
    QTemporaryDir install;
    const QString program = child_process::CopyProgramsInto(kProgram, install.path());
    ASSERT_FALSE(program.isEmpty());
    start(program);
    stop();
}

TEST_F(SchedulerService, RunsAsATransientSystemdUserUnit)
{
    const QString run = QStandardPaths::findExecutable("systemd-run");
    const QString ctl = QStandardPaths::findExecutable("systemctl");
    if (run.isEmpty() || ctl.isEmpty())
        GTEST_SKIP() << "systemd-run is not installed";
    QProcess probe;
    probe.start(ctl, {"--user", "is-system-running"});
    probe.waitForFinished(kWaitMs);
    const QString state = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    if (probe.exitStatus() != QProcess::NormalExit || (state != "running" && state != "degraded"))
        GTEST_SKIP() << "no systemd user manager here (" << state.toStdString() << ")";
    const QString unit = "dorader-test-" + QUuid::createUuid().toString(QUuid::Id128) + ".service";
    QProcess start;
    start.start(run, {"--user", "--unit=" + unit, "--collect", "-p", "Type=notify", "--setenv=DORADER_DATA=" + data.path(),
                      "--setenv=QT_QPA_PLATFORM=offscreen", kProgram, "-NTD"});
    ASSERT_TRUE(start.waitForFinished(kWaitMs));
    ASSERT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();
    // Type=notify: the start returned once the service said READY=1.
    Tool tool;
    EXPECT_TRUE(tool.connectTo(port));
    QProcess stopUnit;
    stopUnit.start(ctl, {"--user", "stop", unit});
    ASSERT_TRUE(stopUnit.waitForFinished(kWaitMs));
    EXPECT_EQ(stopUnit.exitCode(), 0);
    EXPECT_TRUE(fileText("Log/service.txt").contains(" - Dienst wird beendet..."));
}

} // namespace
