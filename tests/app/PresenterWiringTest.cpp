// Each way the program starts installs the presenter its mode needs: the
// program's own boxes wherever a window runs, the headless presenter in the
// service, where nobody could answer. A question of a library below the
// windows (whether to make a missing folder) goes the same way.
#include "GlobalStateScope.h"
#include "PresenterScope.h"
#include "app/ProgramHooks.h"
#include "app/ProgramServices.h"
#include "editor/FolderQuestion.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "ui/WidgetPresenter.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PresenterWiring : public ::testing::Test {
protected:
    void TearDown() override { InstallProgramServices(); }

    testing_support::GlobalStateScope state_;
    QStringList boxes;
};

TEST_F(PresenterWiring, TheWindowsAskInTheirBoxesAndTheServiceAsksNobody)
{
    const QTemporaryDir dir;
    for (const ProgramStart start : {ProgramStart::MainWindow, ProgramStart::WindowRun, ProgramStart::CommandLineRun,
                                     ProgramStart::Scheduler, ProgramStart::ServiceTool,
                                     ProgramStart::SchedulerService}) {
        SCOPED_TRACE(ProgramStartName(start));
        const bool service = start == ProgramStart::SchedulerService;
        Mode().IsSchedulerService = service;
        QFile::remove(Paths().ServiceLogFile);
        boxes.clear();
        InstallProgramHooks(start);
        if (service)
            EXPECT_NE(dynamic_cast<HeadlessPresenter*>(&Presenter()), nullptr);
        else
            EXPECT_NE(dynamic_cast<WidgetPresenter*>(&Presenter()), nullptr);

        // Once the start has put its presenter in place, the boxes it shows
        // are answered as they would be shown.
        PresenterScope presenter;
        presenter.Answer = [this](const UserBox& r) {
            boxes << r.Prompt;
            return MsgBoxResult::Yes;
        };
        const QString folder = dir.path() + "/" + ProgramStartName(start) + "/new";
        const bool made = OrdnerSchonVorhanden(folder, nullptr);
        EXPECT_EQ(made, !service);
        EXPECT_EQ(QDir(folder).exists(), !service);
        const QString log = testing_support::FromUtf16Le(testing_support::ReadAll(Paths().ServiceLogFile));
        if (service) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_TRUE(log.contains(folder)) << log.toStdString();
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].contains(folder)) << boxes[0].toStdString();
            EXPECT_FALSE(log.contains(folder));
        }
    }
}

} // namespace
