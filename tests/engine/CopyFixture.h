#pragma once
// What the copy tests share: a temporary folder, a profile reset to the
// loader's copy defaults, clean run state, files with exact times and modes,
// and a small tmpfs mount for a full target (root only).
#include "copyrun/CopyState.h"
#include "core/RunState.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileCopyMethod.h"
#include "TempTree.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class CopyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentProfile() = ProfileRecord{};
        ProfileRecord& p = CurrentProfile();
        p.CopyMethod = 2;
        p.CopyMethodCbytes = 32768;
        p.CopyAttempsContCopy = true;
        p.CopyMethodD = DefaultExternalCopier();
        p.CopyMethodDparam = DefaultExternalCopierParameters();
        p.DataProtectionMode = 0;
        CopyState() = CopyEngineState{};
        CopyHooks() = CopyEngineHooks{};
        RunState() = RunStateRunning;
    }
    void TearDown() override
    {
        RunState() = RunStateRunning;
        for (const QString& mount : m_mounts)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mount});
    }

    static QByteArray randomBytes(qsizetype size, quint32 seed = 7)
    {
        std::vector<quint32> words(size_t(size / 4 + 1));
        QRandomGenerator(seed).fillRange(words.data(), qsizetype(words.size()));
        return QByteArray(reinterpret_cast<const char*>(words.data()), size);
    }

    static struct stat statOf(const QString& path)
    {
        struct stat st {};
        ::stat(NativeNameBytes(path).constData(), &st);
        return st;
    }

    // A file with the content, mode and modification time (nanoseconds kept).
    static void makeFile(const QString& path, const QByteArray& content, mode_t mode = 0640,
                         timespec mtime = {1600000000, 123456789})
    {
        TempTree::write(path, content);
        ::chmod(NativeNameBytes(path).constData(), mode);
        const timespec times[2] = {{1600000500, 987654321}, mtime};
        ::utimensat(AT_FDCWD, NativeNameBytes(path).constData(), times, 0);
    }

    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // Mounts a tmpfs of the size (for instance "2m") on a new folder; empty
    // when that is not possible here.
    QString mountSmallTmpfs(const QString& folder, const QString& size)
    {
        if (::geteuid() != 0)
            return {};
        QDir().mkpath(folder);
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                         QStringLiteral("-o"), QStringLiteral("size=") + size,
                                                         QStringLiteral("tmpfs"), folder})
            != 0)
            return {};
        m_mounts << folder;
        return folder;
    }

    static bool resizeTmpfs(const QString& folder, const QString& size)
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"),
                                                           QStringLiteral("remount,size=") + size, folder})
            == 0;
    }

    TempTree tmp;

private:
    QStringList m_mounts;
};
