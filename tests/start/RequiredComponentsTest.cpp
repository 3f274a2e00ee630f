// The components the program checks for in the folder "dep" beside it.
#include "TestSupport.h"
#include "start/RequiredComponents.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(DORADER_PROGRAM);

TEST(RequiredComponents, TheFirstMissingFileInTheListIsNamed)
{
    QTemporaryDir install;
    const QStringList files = {"libone.so", "libtwo.so", "libthree.so"};
    EXPECT_EQ(CheckRequiredComponents(install.path(), files), "Folder 'dep' is missing!");
    QDir().mkpath(install.path() + "/dep");
    EXPECT_EQ(CheckRequiredComponents(install.path(), files), "File '" + install.path() + "/dep/libone.so' is missing!");
    testing_support::WriteAll(install.path() + "/dep/libone.so", "x");
    testing_support::WriteAll(install.path() + "/dep/libthree.so", "x");
    EXPECT_EQ(CheckRequiredComponents(install.path(), files), "File '" + install.path() + "/dep/libtwo.so' is missing!");
    testing_support::WriteAll(install.path() + "/dep/libtwo.so", "x");
    EXPECT_EQ(CheckRequiredComponents(install.path(), files), QString());
    // The build's list is what the build laid out beside the program.
    EXPECT_EQ(CheckRequiredComponents(QFileInfo(kProgram).absolutePath(), RequiredComponentFiles()), QString());
}

} // namespace
