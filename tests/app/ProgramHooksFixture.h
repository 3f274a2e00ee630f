#pragma once
// The fixture of the hook tests: every slot of the program's list emptied
// before a start and filled again afterwards as the test program had them.
#include "GlobalStateScope.h"
#include "app/ProgramHooks.h"
#include "app/ProgramServices.h"
#include "core/CommandLineOptions.h"
#include "core/ProgramPaths.h"
#include "core/RunMode.h"
#include "editor/ProfileEditorOpener.h"
#include "settings/Ini.h"
#include "system/CommandLine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>

class ProgramHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::InitProgramFolders(); }
    void SetUp() override
    {
        savedOptions = CommandLine();
        ProfileLoadAndSaveItemDIC("Options", "FirstStart", "1", Paths().GlobalDataFile);
        for (const ProgramHookSlot& slot : ProgramHookSlots())
            slot.Clear();
        for (const ProgramHookSlot& slot : TestOnlyHookSlots())
            slot.Clear();
    }
    void TearDown() override
    {
        for (const ProgramHookSlot& slot : ProgramHookSlots())
            slot.Clear();
        // The window the editor's opener knew is gone.
        EditorHost() = {};
        InstallProgramServices();
        CommandLine() = savedOptions;
    }

    // Every slot the start uses is set (those of its window once it has
    // loaded, those of a window opened from it while that is open); a slot
    // it does not use says why, and one whose empty value is the real
    // behaviour is empty.
    static void expectFilled(ProgramStart start, bool windowLoaded, bool openedWindow = false)
    {
        SCOPED_TRACE(std::string(ProgramStartName(start)) + (windowLoaded ? ", window loaded" : ", before the window"));
        for (const ProgramHookSlot& slot : ProgramHookSlots()) {
            if (slot.EmptyByDesign) {
                EXPECT_STRNE(slot.NotNeededWhy, "") << slot.Name.toStdString();
                EXPECT_FALSE(slot.IsSet()) << slot.Name.toStdString() << " is filled, yet listed as empty by design";
            } else if (!slot.NeededBy(start))
                EXPECT_STRNE(slot.NotNeededWhy, "") << slot.Name.toStdString();
            else if ((windowLoaded || !slot.AtWindowLoad) && (openedWindow || !slot.InOpenedWindow))
                EXPECT_TRUE(slot.IsSet()) << slot.Name.toStdString();
        }
        for (const ProgramHookSlot& slot : TestOnlyHookSlots())
            EXPECT_FALSE(slot.IsSet()) << slot.Name.toStdString();
    }

    testing_support::GlobalStateScope state_;
    CommandLineOptions savedOptions;
};
