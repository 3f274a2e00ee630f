#pragma once
// Builds the copy preview of one or more profiles into the report
// (RunReport(), grid 0 the source side, grid 1 the target side): collects
// the profiles from where the start asks, trims and confirms the list, makes
// the run host the window of the preview, previews each profile and the
// profiles chained to it (PreviewProfile.h), then sorts the report, thins it
// out by the options, writes the totals and gives the window back. Nothing
// is copied or deleted; the only changes on disk are the logs, a profile's
// log-trimming date, the connections of the actions a profile allows for
// previews, and target folders created where they were missing.
//
// No profile file is previewed twice in one preview, also when a chain
// comes back to a profile that got no report nodes. The window is given
// back, the priority set to normal, the tray icon stopped and the checksum
// provider released on every way out; a failure that escapes the preview
// counts as one more error in its result.
//
// The preview knows nothing of the main window or of the command line: the
// caller makes its window the run host (SetRunHostForm) and hands in the
// profile list rows and a pending command-line request. Without a host the
// preview runs all the same and shows nothing.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class ProfileList;
class QWidget;
class frmProfilStartOrder;

// Where the profiles come from (StartVorschauFrom).
enum PreviewSource : quint8 {
    PreviewFromCheckedProfiles = 0, // the checked profile rows of the list
    PreviewFromRozodUzar = 1,       // the RozodUzar profile of the program folder
    PreviewFromReport = 2,          // the profiles the report shows now
    PreviewFromSelection = 3,       // the selected row of the list (a folder: its profiles)
};

// What the caller tells of its window and of the command line.
struct PreviewRequest {
    // The rows of the main window's profile list; null: none.
    ProfileList* Profiles = nullptr;
    // A command-line profile run is pending: its list is the preview's,
    // whatever the source says, and no question or dialog is shown.
    bool CommandLinePending = false;
    QStringList CommandLineProfiles;
    // The command line previews and then processes ("-ra"): the error box
    // is not shown.
    bool CommandLineProcessAfter = false;
    // The window that owns the boxes and the start-order dialog.
    QWidget* Owner = nullptr;
};

// At most this many profiles are previewed in one start.
constexpr int kPreviewMaxProfiles = 999;

// Builds the preview and returns its error total (0 when it returns before
// it starts). OhneVerkettung: follow no profile chain; the start-order
// dialog may set it. OhneAktionen: scan only, no decisions and no
// reductions. A call while a preview is paused only resumes it.
qint32 Start_Kopiervorschau(quint8 StartVorschauFrom, bool& OhneVerkettung, bool OhneAktionen,
                            const PreviewRequest& request = {});

// The start-order dialog is shown modally through this; with a function set
// (tests), it is called with the filled dialog in place of showing it.
using StartOrderAnswer = std::function<void(frmProfilStartOrder& dialog)>;
void SetStartOrderAnswer(StartOrderAnswer answer);
// True while one is set.
bool StartOrderAnswerInstalled();
// Whether the last preview had errors (the main window's errors flag).
bool& PreviewHadErrors();
