#pragma once
// The runs the main window starts: a copy run of the checked profiles (or of
// the selected row, or of the command line's profiles), what the progress
// panel asks for after it (an action of the computer, the window's close or a
// copy preview of the profiles just run), and the command line's profile run
// at the window's first activation ("-k", "-r", "-ra").
//
// Nothing starts while a run is in progress: a command that arrives during a
// run's event processing (a tray menu, a new activation) returns at once.
// A run that fails unexpectedly is a run with errors, never a clean one.
//
// The copy engine, the copy preview, the processing of a preview and the
// start-order dialog are reached through MainWindowRunCalls(), so tests can
// put stand-ins in their place.
#include "core/HookSlots.h"
#include <QtGlobal>
#include <functional>

class CStringCollection;
class MainWindowLink;
class frmProfilStartOrder;
struct CommandLineRequest;

struct MainWindowRunCallTable {
    // The copy engine's run (frmKV::Start_Kopiervorgang, with its context
    // made for the run and ended afterwards); the run's error count.
    std::function<long(CStringCollection& profiles, bool& withoutChaining)> CopyRun;
    // The copy preview (Start_Kopiervorschau): the start source (0 the
    // checked rows, 2 the profiles in the report), whether chains stay out,
    // whether only the scan runs, and the command line's request when the
    // preview is the command line's (its profiles are the preview's then);
    // the preview's error total.
    std::function<long(int source, bool& withoutChaining, bool withoutActions, const CommandLineRequest* commandLine)>
        StartPreview;
    // The processing of the preview in the report (Start_Abarbeiten,
    // preview/Processing.h), which carries out the after-run action itself.
    std::function<void()> StartProcessing;
    // Shows the start-order dialog modally and returns its result.
    std::function<int(frmProfilStartOrder& dialog)> ShowStartOrder;
};
// The calls in use; an empty entry stands for the real one.
MainWindowRunCallTable& MainWindowRunCalls();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kMainWindowRunCallSlots = ListHookSlots(
    HookSlotOf("CopyRun", &MainWindowRunCallTable::CopyRun),
    HookSlotOf("StartPreview", &MainWindowRunCallTable::StartPreview),
    HookSlotOf("StartProcessing", &MainWindowRunCallTable::StartProcessing),
    HookSlotOf("ShowStartOrder", &MainWindowRunCallTable::ShowStartOrder));
static_assert(ListsEveryMember<MainWindowRunCallTable>(kMainWindowRunCallSlots));

class MainWindowRuns {
public:
    explicit MainWindowRuns(MainWindowLink& window) : m_window(window) {}

    // A copy run: OhneVerkettung leaves the profile chains out, NurAuswahl
    // runs the selected row of the profile list instead of the checked rows.
    void Init_Kopiervorgang(bool OhneVerkettung, bool NurAuswahl);
    // Collects the checked profile rows into the list, after the start-order
    // dialog or a question where the option asks for them; true when a
    // profile is to run. The dialog may switch chaining off.
    bool Init_Kopiervorgang_Profilliste(CStringCollection& list, bool& OhneVerkettung);
    // "Es ist kein Profil in der Profil-Liste aktiviert."
    void KeinProfilausgewählt();
    // The number of profile nodes in the report.
    long GetProfileCount() const;
    // The command line's profile run, once: the pending request is cleared
    // before the run starts.
    void Init_KZ_Abarbeiten();
    // Processes the preview the report holds; while that processing is
    // paused, a call resumes it, and nothing else starts while a run is in
    // progress.
    void Start_Abarbeiten();
    // The copy preview of the report's profiles that the progress panel asks
    // for after a run; its error total.
    long FollowUpPreview();
    // A copy preview from a start source (0 the checked profile rows, 2 the
    // profiles the report shows), with chaining; its error total.
    long StartPreview(int source) { return preview(source, false, nullptr); }

    // The window the runs belong to.
    MainWindowLink& Window() { return m_window; }
    // The after-run action of the run being started comes from the command
    // line ("-X" with "-ra"): the processing keeps the presets.
    bool CommandLineActionPending = false;

    // The action the after-run controls ask for, when their box is checked:
    // code 6 asks the window to close, any other code goes to the system; a
    // failure is logged. True when the box was checked.
    bool RunAfterRunAction();

    // The last copy run, preview or processing had errors: the process's exit
    // code is 1 then.
    bool LastRunHadErrors = false;

    // A run started here is in progress.
    bool Busy() const { return m_busy; }

private:
    void copyRun(bool withoutChaining, bool selectionOnly, const CommandLineRequest* commandLine);
    void presetAfterRun(const CommandLineRequest& request);
    long preview(int source, bool withoutChaining, const CommandLineRequest* commandLine);

    MainWindowLink& m_window;
    bool m_busy = false;
};
