/*
 * Resolves one function in each of three modules while the current folder points elsewhere, then
 * asks for an absent module and for an absent function and expects null with a reason.
 */
#include "core/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

// The modules come from beside the running program, whatever the current
// folder; a module or function that is not there says why.
TEST(ProgramModules, LoadsFromBesideTheProgramAndNamesWhatIsMissing)
{
    // Put back further down, since the current folder belongs to the whole process and later tests
    // would inherit it.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(ProgramModuleFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/modules"));
    QString error;
    EXPECT_NE(ProgramModuleFunction(QStringLiteral("scripts"), "dorader_run_script", &error), nullptr) << qPrintable(error);
    EXPECT_NE(ProgramModuleFunction(QStringLiteral("sound"), "dorader_sound_output", &error), nullptr) << qPrintable(error);
    EXPECT_NE(ProgramModuleFunction(QStringLiteral("net"), "dorader_net_transfer", &error), nullptr) << qPrintable(error);
    QDir::setCurrent(saved);

    const struct {
        const char* module;
        const char* symbol;
    } missing[] = {{"nosuch", "dorader_run_script"}, {"scripts", "nosuch"}};
    for (const auto& m : missing) {
        // Cleared each round, so that a text left by the previous lookup cannot satisfy the check
        // below.
        error.clear();
        EXPECT_EQ(ProgramModuleFunction(QString::fromLatin1(m.module), m.symbol, &error), nullptr) << m.module;
        EXPECT_FALSE(error.isEmpty()) << m.module;
    }
}
