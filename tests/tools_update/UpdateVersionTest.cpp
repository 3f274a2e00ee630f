// The version rules of the update check: replies read and compared against
// the installed version, and the part of the change history that is listed.
#include "tools/update/UpdateVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateVersion, RepliesAgainstTheInstalledVersion)
{
    struct Case {
        const char* installed;
        const char* reply;
        bool usable;
        const char* offered; // after the comparison
        VersionComparison result;
    };
    const Case cases[] = {
        {"4.1.2", "#4.1.3", true, "4.1.3", VersionComparison::Newer},
        {"4.1.2", "#4.2.0", true, "4.2.0", VersionComparison::Newer},
        {"4.1.2", "#4.1.10", true, "4.1.10", VersionComparison::Newer},
        {"4.1.9", "#4.1.10", true, "4.1.10", VersionComparison::Newer},
        {"4.1.2", "#4.1.2", true, "4.1.2", VersionComparison::NotNewer},
        {"4.1.2", "#4.0.9", true, "4.0.9", VersionComparison::NotNewer},
        {"4.1.2", "#4.1.3\r\n", true, "4.1.3", VersionComparison::Newer},
        {"4.1.2", "#4.1\r\n.3", true, "4.1.3", VersionComparison::Newer},
        {"4.1.2", "# 4.1.3 \n", false, "", VersionComparison::NotNewer},
        {"4.1.2", "#  4.1.3", false, "", VersionComparison::NotNewer},
        // another major version is not offered, not even one that starts with the same digit
        {"4.1.2", "#5.0.0", true, "-", VersionComparison::NotNewer},
        {"1.2.3", "#10.0.0", true, "10.0.0", VersionComparison::NotNewer},
        // unusable replies
        {"4.1.2", "4.1.3", false, "", VersionComparison::NotNewer},
        {"4.1.2", "", false, "", VersionComparison::NotNewer},
        {"4.1.2", "   \r\n", false, "", VersionComparison::NotNewer},
        {"4.1.2", "<html><body>Error 500</body></html>", false, "", VersionComparison::NotNewer},
        {"4.1.2", "#x.1.3", false, "", VersionComparison::NotNewer},
        // a version that is not three numbers cannot be compared
        {"4.1.2", "#4.1", true, "4.1", VersionComparison::Unreadable},
        {"4.1.2", "#4.1.3beta", true, "4.1.3beta", VersionComparison::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        QString offered = QStringLiteral("stale");
        const bool usable = ReadVersionReply(QString::fromLatin1(c.reply), QString::fromLatin1(c.installed), &offered);
        EXPECT_EQ(usable, c.usable);
        if (!usable)
            continue;
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.installed), offered), c.result);
        EXPECT_EQ(offered, QString::fromLatin1(c.offered));
    }
    QString unknown = QStringLiteral("4.1.3");
    EXPECT_EQ(CompareVersions(QStringLiteral("?"), unknown), VersionComparison::NotNewer);
    EXPECT_EQ(unknown, QStringLiteral("-"));
}

TEST(UpdateVersion, ChangeListStopsAtTheFirstVersionThatIsNotNewer)
{
    const QString history = QStringLiteral("4.1.4\r\n- faster scan\n4.1.3\r\n - fix one\r\n- fix two\r\n\r\n"
                                           "4.1.2\r\n- old entry\r\n");
    const QStringList newer = {QStringLiteral("4.1.4"), QStringLiteral("- faster scan"), QStringLiteral("4.1.3"),
                               QStringLiteral(" - fix one"), QStringLiteral("- fix two")};
    EXPECT_EQ(ChangeListLines(history, QStringLiteral("4.1.2"), {}), newer);
    // A pre-release of 4.1.2 lists the changes of 4.1.2 as well.
    PreReleaseMarks rc;
    rc.ReleaseCandidate = 2;
    EXPECT_EQ(ChangeListLines(history, QStringLiteral("4.1.2"), rc),
              (newer + QStringList{QStringLiteral("4.1.2"), QStringLiteral("- old entry")}));
    // A header of another major version counts as newer here.
    EXPECT_EQ(ChangeListLines(QStringLiteral("5.0.0\n- new\n4.1.2\n"), QStringLiteral("4.1.2"), {}),
              (QStringList{QStringLiteral("5.0.0"), QStringLiteral("- new")}));
    // Headers that are not three numbers end the list.
    EXPECT_EQ(ChangeListLines(QStringLiteral("4.1.4\n- a\n2024\n- b\n"), QStringLiteral("4.1.2"), {}),
              (QStringList{QStringLiteral("4.1.4"), QStringLiteral("- a")}));
    EXPECT_EQ(ChangeListLines(QStringLiteral("4.1.4\n- a\n4.x.5\n- b\n"), QStringLiteral("4.1.2"), {}),
              (QStringList{QStringLiteral("4.1.4"), QStringLiteral("- a")}));
    EXPECT_TRUE(ChangeListLines(QString(), QStringLiteral("4.1.2"), {}).isEmpty());
}

} // namespace
