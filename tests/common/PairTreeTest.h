#pragma once
// The folder pair of one test: a folder of the test's own under the data
// folder (<area>/<test name>, emptied first) holding an empty source "src"
// and target "dst", and the profile of that one pair, written as the program
// writes profiles (UTF-16LE, CR LF). The trees inside are laid with putTree.
#include "TestSupport.h"
#include "TestTrees.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

class PairTreeTest : public ::testing::Test {
protected:
    explicit PairTreeTest(const char* area) : m_area(QString::fromUtf8(area)) {}

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = DataFolder() + u'/' + m_area + u'/' + QString::fromUtf8(info->name()).replace(u'/', u'_');
        QDir(base).removeRecursively();
        src = base + QStringLiteral("/src");
        dst = base + QStringLiteral("/dst");
        QDir().mkpath(src);
        QDir().mkpath(dst);
    }

    // A profile <name>.v4p in the test's folder of the one pair src -> dst in
    // the copy mode, with further "[Section]" headed lines ("\n" apart).
    QString pairProfile(int copyMode, const QString& more = {}, const QString& name = QStringLiteral("P")) const
    {
        const QString text = QStringLiteral("[General]\r\nCopyMode=%1\r\n"
                                            "[SourceFolder]\r\nQ0=%2\r\nQ0Check=-1\r\nQ0QUK=0\r\n"
                                            "[DestFolder]\r\nZ0=%3\r\nZ0Check=-1\r\n")
                                 .arg(copyMode)
                                 .arg(src, dst)
                             + QString(more).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const QString path = base + u'/' + name + QStringLiteral(".v4p");
        WriteAll(path, Utf16Le(text));
        return path;
    }

    QString base, src, dst;

private:
    QString m_area;
};

} // namespace testing_support
