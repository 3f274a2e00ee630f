/*
 * Turns a page number into a new object of the class that builds that option page, handing each
 * one the window it belongs to.
 */
#include "editor/frmPEPages.h"

// Every call allocates another page and keeps no record of it, so a second call with the same
// number gives a second object.
EditorPage* frmPE::CreatePage(frmPE& window, int number)
{
    switch (number) {
    case 0: return new CopyModePage(window);
    case 1: return new FileConflictPage(window);
    case 2: return new ProfilePage(window);
    case 3: return new BackupPage(window);
    case 4: return new CopyOptionsPage(window);
    // The number 5 is also fixed in bindPageRules, which compares m_EigenschaftNr with it and
    // registers ShowEigenschaft_5 to rebuild a stale folder preview; renumbering this page means
    // changing both there too.
    case 5: return new FoldersPage(window);
    case 6: return new RetriesPage(window);
    case 7: return new ReferencePage(window);
    case 8: return new MailPage(window);
    case 9: return new DataProtectionPage(window);
    case 10: return new FolderChecksPage(window);
    case 11: return new ChainPage(window);
    case 12: return new ProgramsPage(window);
    case 13: return new DrivesPage(window);
    case 14: return new RemotePage(window);
    case 15: return new LogPage(window);
    case 16: return new CopyRulesPage(window);
    case 17: return new PreviewPage(window);
    case 18: return new ScriptsPage(window);
    case 19: return new CryptPage(window);
    case 20: return new ServicesPage(window);
    case 21: return new ActionOrderPage(window);
    case 22: return new GeneralOptionsPage(window);
    case 23: return new EnvironmentPage(window);
    case 24: return new FiltersPage(window);
    case 25: return new TasksPage(window);
    case 26: return new UserDefinedPage(window);
    case 27: return new CompressionPage(window);
    case 28: return new StructureConflictPage(window);
    case 29: return new MasterPage(window);
    case 30: return new FilterPreviewPage(window);
    case 31: return new DeletePage(window);
    case 32: return new FolderOptionsPage(window);
    case 33: return new CopyMethodPage(window);
    case 34: return new AttributesPage(window);
    // Numbers outside 0 to 34, such as -1 or 35, give null, so a caller has to test the result
    // before using it.
    default: return nullptr;
    }
}
