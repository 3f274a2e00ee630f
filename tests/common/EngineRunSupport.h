#pragma once
// What the end-to-end tests of the copy engine share: trees written and read
// back as maps of relative path to content, and a fixture that gives each
// test a data folder of its own, writes profiles into it and runs the real
// program ("dorader Profile -h") on the offscreen platform, then reads what a
// user would see afterwards: the program log, the run history (".v4d").
// A lock held by the test process stands for another program holding a file;
// a run can be held at chosen system calls (SyscallGate.h).
#include "TestSupport.h"
#include "TestTrees.h"
#include "copyrun/RunHistory.h"
#include "ChildProcess.h"
#include "SyscallGate.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine_run {

using namespace testing_support;

inline const QString kProgram = QStringLiteral(DORADER_PROGRAM);

inline std::string show(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

class EngineRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        data = dir.path() + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/profile"));
    }

    void TearDown() override
    {
        for (const QString& m : mounts)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m});
    }

    QString path(const QString& relative) const { return dir.path() + u'/' + relative; }
    QString profilePath(const QString& name) const { return data + QStringLiteral("/profile/") + name + ".v4p"; }

    // A profile of one folder pair (or more: "pairs" source;target), in the
    // copy mode, with further lines ("[Section]" headed, "\n" line ends).
    void profile(const QString& name, int copyMode, const QList<QPair<QString, QString>>& pairs,
                 const QString& more = {})
    {
        QString text = QStringLiteral("[General]\nCopyMode=%1\n[DataProtection]\nMode=0\n").arg(copyMode);
        QString sources = QStringLiteral("[SourceFolder]\n");
        QString targets = QStringLiteral("[DestFolder]\n");
        for (int i = 0; i < pairs.size(); ++i) {
            sources += QStringLiteral("Q%1=%2\nQ%1Check=-1\nQ%1QUK=0\n").arg(i).arg(pairs[i].first);
            targets += QStringLiteral("Z%1=%2\nZ%1Check=-1\n").arg(i).arg(pairs[i].second);
        }
        if (pairs.size() > 1)
            text += QStringLiteral("[SourceDestOptions]\n11mode=1\n");
        text += sources + targets + more;
        WriteAll(profilePath(name), Utf16Le(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    }

    QStringList arguments(const QStringList& profiles) const { return QStringList(profiles) << QStringLiteral("-h"); }
    // The program's environment: the test's data folder, on the offscreen
    // platform, or with no display at all when a test sets withoutDisplay.
    bool withoutDisplay = false;
    QProcessEnvironment environment() const
    {
        const QProcessEnvironment env = child_process::Environment({{"DORADER_DATA", data}});
        return withoutDisplay ? child_process::WithoutDisplay(env) : env;
    }

    // Runs the profiles to the end.
    child_process::Result run(const QStringList& profiles)
    {
        return child_process::Run(kProgram, arguments(profiles), environment(), 120000);
    }

    // Starts the run without waiting for its end.
    void start(QProcess& process, const QStringList& profiles) const
    {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(kProgram, arguments(profiles));
        ASSERT_TRUE(process.waitForStarted(30000));
    }

    // Starts the run held at the gate's system calls; false (the gate says
    // why) where the kernel holds no calls for a test.
    bool startHeld(QProcess& process, const QStringList& profiles, syscall_gate::Gate& gate) const
    {
        gate.Prepare(process);
        start(process, profiles);
        return process.state() == QProcess::Running && gate.Attach();
    }

    // For a gate on copy_file_range and pwrite64: starts the profile held
    // there and lets its writes go on until one is about to write into a
    // temporary file of the source's copy in the folder that holds at least
    // the bytes (syscall_gate::HoldAtTemporaryWrite), where it waits. The
    // file's name; empty with `skip` saying why where the folder's file
    // system clones files (no copy can be cut off halfway) or the kernel
    // holds no calls for a test.
    QString startHeldAtTemporaryWrite(QProcess& process, const QString& profileName, syscall_gate::Gate& gate,
                                      const QString& folder, const QString& source, qint64 bytes, QString& skip)
    {
        if (FolderClones(folder)) {
            skip = QStringLiteral("the test folder's file system clones files, so a copy cannot be cut off halfway");
            return {};
        }
        if (!startHeld(process, {profileName}, gate)) {
            skip = QStringLiteral("the kernel holds no system calls for a test: ") + gate.Error();
            return {};
        }
        return syscall_gate::HoldAtTemporaryWrite(gate, folder, source, bytes);
    }

    // Mounts a tmpfs of the size on the folder (made when missing), for a
    // target that runs full; false where mounting is not allowed.
    bool mountSmallTmpfs(const QString& folder, const QString& size = QStringLiteral("1m"))
    {
        if (::geteuid() != 0)
            return false;
        QDir().mkpath(folder);
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
            != 0)
            return false;
        mounts << folder;
        return true;
    }

    // Three files of the source that replace older ones in the target, and
    // the profile "Batch" (copy mode 0, file dates copied, further lines)
    // over them.
    void layBatchOfReplacements(const QString& more = {})
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            putFile(path("src/") + name, "new", 100);
            putFile(path("dst/") + name, "old");
        }
        profile("Batch", 0, {{path("src"), path("dst")}}, "[Options]\nCopyFileDate=1\n" + more);
    }
    // The files "a.txt" and "f1.txt" to "f<count-1>.txt" of the source,
    // each replacing an older one in the target, and the profile "Batch"
    // over them as layBatchOfReplacements makes it; their names.
    QStringList layReplacements(int count)
    {
        QStringList names{QStringLiteral("a.txt")};
        for (int i = 1; i < count; ++i)
            names << QStringLiteral("f%1.txt").arg(i);
        for (const QString& name : names) {
            putFile(path("src/") + name, "new", 100);
            putFile(path("dst/") + name, "old");
        }
        profile("Batch", 0, {{path("src"), path("dst")}}, "[Options]\nCopyFileDate=1\n");
        return names;
    }
    // The calls a gate holds to see a batch of replacements made durable.
    static std::vector<int> batchFlushCalls() { return {SYS_fdatasync, SYS_syncfs}; }
    // Whether the held call (one of batchFlushCalls) makes replacements in
    // the folder durable: a syncfs, or the flush of a temporary file there,
    // named or written without a name (the program's own files are flushed
    // as well).
    static bool flushesTemporaryIn(const syscall_gate::Call& call, const QString& folder)
    {
        if (call.Number == SYS_syncfs)
            return true;
        const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
        const QString file = syscall_gate::Gate::FdPath(call, call.Args[0]);
        const QString name = file.mid(inside.size());
        return call.Number == SYS_fdatasync && file.startsWith(inside) && name.indexOf(u'/') < 0
            && (name.startsWith(u'.') || syscall_gate::IsUnnamedFile(name));
    }
    // Waits for the next such call, letting the others go on.
    static bool nextFlushIn(syscall_gate::Gate& gate, syscall_gate::Call& call, const QString& folder)
    {
        while (gate.Next(call)) {
            if (flushesTemporaryIn(call, folder))
                return true;
            gate.Continue(call);
        }
        return false;
    }
    // With a program copying "Batch" held at the first flush of its batch
    // of replacements (a gate on batchFlushCalls): until then the targets
    // hold their old content and date beside three temporary files;
    // meanwhile one target becomes a folder, so that its rename fails. That
    // file then counts and logs as a failed copy, its temporary file goes,
    // and the folder stays.
    void failOneRenameOfTheBatch(QProcess& program, syscall_gate::Gate& gate)
    {
        syscall_gate::Call call;
        ASSERT_TRUE(nextFlushIn(gate, call, path("dst"))) << "the program flushed no batch";
        EXPECT_EQ(hiddenNames(path("dst")).size(), 3);
        EXPECT_EQ(ReadAll(path("dst/a.txt")), "old");
        EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase);
        ASSERT_TRUE(QFile::remove(path("dst/b.txt")));
        putFile(path("dst/b.txt/inside"), "kept");
        gate.Continue(call);
        while (gate.Next(call))
            gate.Continue(call);
        ASSERT_TRUE(program.waitForFinished(30000));

        EXPECT_EQ(program.exitCode(), 1) << show(programLogLines());
        EXPECT_EQ(ReadAll(path("dst/a.txt")), "new");
        EXPECT_EQ(QFileInfo(path("dst/a.txt")).lastModified(), kBase.addSecs(100));
        EXPECT_EQ(ReadAll(path("dst/c.txt")), "new");
        EXPECT_EQ(ReadAll(path("dst/b.txt/inside")), "kept");
        EXPECT_EQ(hiddenNames(path("dst")), QStringList());
        const QStringList lines = programLogLines();
        const QStringList errors = lines.filter("Beim Kopieren trat ein Fehler auf: ");
        ASSERT_EQ(errors.size(), 1) << show(lines);
        EXPECT_TRUE(errors[0].contains(path("dst/b.txt"))) << show(lines);
        EXPECT_TRUE(lines.last().startsWith("HINWEIS: Es sind 1 Fehler aufgetreten!")) << show(lines);
        const RunHistoryRecord record = history("Batch").value(0);
        EXPECT_EQ(record.ProfileErrorCount, 1);
        EXPECT_EQ(record.FilesOverwritten[1], 2);
    }

    QString fileText(const QString& file) const { return FromUtf16Le(ReadAll(file)); }
    QString programLog() const { return fileText(data + QStringLiteral("/Log/dorader.txt")); }
    // The lines of the program log without their time stamps.
    QStringList programLogLines() const
    {
        QStringList out;
        for (const QString& line : programLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return out;
    }
    QList<RunHistoryRecord> history(const QString& name) const { return history(name, data); }
    // The run history of a profile in another data folder.
    QList<RunHistoryRecord> history(const QString& name, const QString& dataFolder) const
    {
        QList<RunHistoryRecord> out;
        const QString text = fileText(dataFolder + QStringLiteral("/profile/") + name + ".v4d");
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            RunHistoryRecord r;
            EXPECT_TRUE(ParseRunHistoryLine(line, r)) << line.toStdString();
            out << r;
        }
        return out;
    }

    QTemporaryDir dir;
    QString data;
    QStringList mounts;
};

} // namespace engine_run

// Trees in failure messages with their paths.
inline void PrintTo(const QMap<QString, QString>& tree, std::ostream* os)
{
    for (auto it = tree.begin(); it != tree.end(); ++it)
        *os << "\n  " << it.key().toStdString() << " = \"" << it.value().toStdString() << '"';
}
