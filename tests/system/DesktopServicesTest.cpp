#include "system/MainInit.h"
#include "system/Sound.h"
#include "TestSupport.h"
#include "core/ProgramPaths.h"
#include "platform/NamedMutex.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(InstanceWait, FreeAtOnceHeldUntilTheLimit)
{
    testing_support::InitProgramFolders();
    EXPECT_TRUE(WaitForMutexRelease(QStringLiteral("DoraderWaitTest"), 5000, 500));
    NamedMutex held;
    ASSERT_TRUE(held.Acquire(Paths().TempFolder, QStringLiteral("Global\\DoraderWaitTest"), NamedMutex::Kind::Exclusive));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(WaitForMutexRelease(QStringLiteral("DoraderWaitTest"), 1000, 200));
    EXPECT_GE(t.elapsed(), 1000);
}

TEST(Sound, MissingFileNeverBlocks)
{
    PlayWaveSound(testing_support::DataFolder() + "/none.wav", true);
    SoundStoppen();
    SUCCEED();
}

} // namespace
