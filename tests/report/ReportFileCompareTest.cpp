// Comparing a report entry with its twin through the external compare
// program (an argument list, never a shell), what the user is told when it
// cannot start, and finding a compare program at start-up.
#include "TestSupport.h"
#include "PresenterScope.h"
#include "copyrun/ReportAktion.h"
#include "copyrun/ReportModel.h"
#include "platform/NativeName.h"
#include "report/ReportFileCompare.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "ui/MsgBoxW.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a temporary folder, a model with one file pair and a shell script that plays the
// compare program. compare() starts the script through the menu handler, readArguments() collects
// what it was passed, and prompts holds each text shown to the user.
class ReportFileCompare : public ::testing::Test {
protected:
    // Optional, so that SetUp can create it late and TearDown can end it while prompts, which its
    // callback writes to, still exists.
    std::optional<PresenterScope> presenter;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        presenter.emplace().Answer = [this](const UserBox& r) {
            prompts << r.Prompt;
            return 1;
        };
        pair = model.AddPair(0);
        for (int side = 0; side < 2; ++side) {
            model.Grid(side).SetFo(pair, 2);
            model.Grid(side).SetAktion(pair, side == 0 ? AktionFileCopyRight : AktionFileOverwritten);
        }
        // The space, both kinds of quote and the command substitution would each be split or run
        // if a shell ever parsed the name.
        paths[0] = dir.filePath(QStringLiteral("left dir/it's \"a\" $(touch pwned).txt"));
        // A name that is not UTF-8 reaches the program as its own bytes.
        paths[1] = dir.filePath(QStringLiteral("right/b c ") + NativeNameText(QByteArray("\xE9\xFF.txt")));
        // The compare program writes each argument on a line into a pipe
        // the test reads, so the test waits for it to run, not for a time.
        fifo = dir.filePath(QStringLiteral("args"));
        // Opening a FIFO blocks until the other end is opened too, so the script waits in its
        // redirection for readArguments().
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        program = dir.filePath(QStringLiteral("compare"));
        // One line per argument: a path split at its space would come out as two lines and fail
        // the comparison.
        testing_support::WriteAll(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(fifo) + "\"\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        Options().FileCompareApp = program;
        Options().FileCompareAppParam = QStringLiteral("%1 %2");
    }
    void TearDown() override
    {
        presenter.reset();
        Options().FileCompareApp.clear();
    }
    bool compare(int side)
    {
        return mnTreeViewVergleich_Click(model, side, pair, [this](int s, int) { return paths[s]; }, nullptr);
    }
    QStringList readArguments()
    {
        QFile f(fifo);
        // The open waits for the script and readAll() ends when the script closes the pipe. The
        // text after the last newline is empty and is dropped.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return NativeNameText(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    ReportModel model;
    int pair = 0;
    QString paths[2];
    QString fifo;
    QString program;
    QStringList prompts;
};

TEST_F(ReportFileCompare, TheClickedSidesFileComesFirstAsOneArgument)
{
    ASSERT_TRUE(compare(1));
    // Read before the next compare(), or two scripts would write into the same pipe.
    EXPECT_EQ(readArguments(), (QStringList{paths[1], paths[0]}));
    ASSERT_TRUE(compare(0));
    EXPECT_EQ(readArguments(), (QStringList{paths[0], paths[1]}));
    // The path is relative, so this looks in the working directory, where an executed "touch
    // pwned" would leave its file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(ReportFileCompare, TellsWhatKeepsTheComparisonFromStarting)
{
    model.Grid(1).SetAktion(pair, AktionFileMissing);
    EXPECT_FALSE(compare(0));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(paths[1]));
    // Put back, so that the next step can fail only because %2 is absent from the parameter
    // template.
    model.Grid(1).SetAktion(pair, AktionFileOverwritten);

    Options().FileCompareAppParam = QStringLiteral("%1");
    compare(0);
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].contains(QStringLiteral("Platzhalter")));

    Options().FileCompareAppParam = QStringLiteral("%1 %2");
    Options().FileCompareApp = dir.filePath(QStringLiteral("missing"));
    compare(0);
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_TRUE(prompts[2].contains(dir.filePath(QStringLiteral("missing"))));

    // An entry whose Fo is 0 is refused silently: the result is false and the prompt count stays
    // at 3.
    model.Grid(0).SetFo(pair, 0);
    EXPECT_FALSE(compare(0));
    EXPECT_EQ(prompts.size(), 3);
}

TEST(ReportDiffProgram, TheProgramFolderComesFirstThenThePath)
{
    QTemporaryDir folder;
    QTemporaryDir bin;
    auto executable = [](const QString& path) {
        testing_support::WriteAll(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    };
    executable(bin.filePath(QStringLiteral("meld")));
    const QString settings = folder.filePath(QStringLiteral("Dorader.data"));
    const QByteArray path = qgetenv("PATH");
    // PATH now holds this one folder, so a compare program installed on the machine cannot be
    // found. The checks below are EXPECTs, which do not return early, so the last line still
    // restores PATH.
    qputenv("PATH", bin.path().toUtf8());

    EXPECT_EQ(Init_DiffPrg(settings, folder.path()), bin.filePath(QStringLiteral("meld")));
    EXPECT_EQ(ProfileGetItemWide(QStringLiteral("Options"), QStringLiteral("FileCompareApp"), QString(), settings),
              bin.filePath(QStringLiteral("meld")));
    // A program already set is kept.
    EXPECT_EQ(Init_DiffPrg(settings, folder.path()), QString());

    // A stored program would end the search at once, as the call above shows.
    QFile::remove(settings);
    executable(folder.filePath(QStringLiteral("kdiff3")));
    EXPECT_EQ(Init_DiffPrg(settings, folder.path()), folder.filePath(QStringLiteral("kdiff3")));

    QFile::remove(settings);
    qputenv("PATH", QByteArray("/nonexistent-folder"));
    // Neither the folder nor PATH exists here, so nothing is found and no settings file is
    // created.
    EXPECT_EQ(Init_DiffPrg(settings, bin.filePath(QStringLiteral("none"))), QString());
    EXPECT_FALSE(QFile::exists(settings));
    qputenv("PATH", path);
}

} // namespace
