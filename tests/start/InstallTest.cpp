// The install of a build: "cmake --install" lays the program folder out
// below the prefix and puts "dorader" on the path, as a link in the prefix's
// bin folder through which the program finds everything beside it.
#include "EngineRunSupport.h"

#include "core/ExitCodes.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace engine_run;

class Install : public EngineRun {};

TEST_F(Install, PutsDoraderOnThePathAndItRunsFromThere)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const auto installed = child_process::Run(
        QStringLiteral(DORADER_CMAKE), {"--install", QStringLiteral(DORADER_BUILD_FOLDER), "--prefix", prefix.path()},
        environment(), 120000);
    ASSERT_TRUE(installed.Finished);
    ASSERT_EQ(installed.ExitCode, 0) << installed.Out.toStdString() << installed.Err.toStdString();
    const QFileInfo link(prefix.path() + "/bin/dorader");
    ASSERT_TRUE(link.isSymLink());
    const QFileInfo program(link.canonicalFilePath());
    EXPECT_TRUE(program.isExecutable());
    EXPECT_EQ(program.absolutePath(), QFileInfo(prefix.path() + "/lib/dorader").canonicalFilePath());

    // Started by its name alone, as a shell on that path starts it: it
    // names its version, and a run of a profile copies (the window-free
    // run, and the window program beside it on the offscreen platform).
    putFile(path("src/a.txt"), "one");
    profile("One", 0, {{path("src"), path("dst")}});
    QProcessEnvironment env = environment();
    env.insert("PATH", prefix.path() + "/bin:" + env.value("PATH"));
    const auto version = child_process::Run("/bin/sh", {"-c", "dorader --version"}, env, 60000);
    EXPECT_EQ(version.ExitCode, ExitCode::Ok) << version.Err.toStdString();
    EXPECT_TRUE(version.Out.contains("Dorader 4.")) << version.Out.toStdString();
    for (const bool windowFree : {true, false}) {
        SCOPED_TRACE(windowFree ? "without a window" : "in the run window");
        QDir(path("dst")).removeRecursively();
        QProcessEnvironment runEnv = child_process::WithoutDisplay(env);
        if (!windowFree)
            runEnv.insert("QT_QPA_PLATFORM", "offscreen");
        const auto ran = child_process::Run("/bin/sh", {"-c", "dorader One -h"}, runEnv, 120000);
        ASSERT_TRUE(ran.Finished);
        EXPECT_EQ(ran.ExitCode, ExitCode::Ok) << ran.Err.toStdString();
        EXPECT_EQ(ReadAll(path("dst/a.txt")), "one");
    }
}

} // namespace
