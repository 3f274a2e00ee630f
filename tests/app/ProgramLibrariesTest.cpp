// The program maps none of the heavy libraries at its start: the web views,
// the script engine, the sound output and libcurl (mail and downloads) come
// from the modules beside it.
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

TEST(ProgramLibraries, TheProgramLinksNoWebEngineScriptEngineOrMultimediaAndItsModulesLieBesideIt)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(DORADER_PROGRAM)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Core"))) << qPrintable(libraries);
    for (const char* heavy : {"WebEngine", "Qml", "Quick", "Multimedia", "libcurl"})
        EXPECT_FALSE(libraries.contains(QString::fromLatin1(heavy), Qt::CaseInsensitive)) << heavy;

    const QString modules = QFileInfo(QStringLiteral(DORADER_PROGRAM)).absolutePath() + QStringLiteral("/modules/");
    for (const char* module : {"webviews", "scripts", "sound", "net"})
        EXPECT_TRUE(QFileInfo::exists(modules + QStringLiteral("libdorader_%1.so").arg(QString::fromLatin1(module))))
            << module;
}
