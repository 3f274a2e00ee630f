#pragma once
// The program's start, one sequence for both programs: "dorader", which runs
// without a display and builds no window, and "dorader-windows", the whole
// program. It records the start, chooses the run mode, lays out the data
// folders, checks the components beside the program, loads the language,
// answers --help and --version, reads the command line and hands the mode
// on. What only the window program has (boxes on a screen, the error report
// dialog, the modes' windows) it reaches through the calls it is given; an
// empty call is what a program without windows does.
#include "core/ErrorHandler.h"
#include "core/RunMode.h"

#include <QString>
#include <QStringList>
#include <functional>

struct StartCalls {
    // True when somebody sees the screen the boxes would be shown on. Empty:
    // nobody does.
    std::function<bool()> ScreenVisible;
    // The box of a message that ends the start (the text is printed on
    // standard error besides), where there is a screen.
    std::function<void(const QString& text, int style, const QString& title)> ShowMessage;
    // The error handler's report where there is a screen. Empty: printed.
    ErrorPresenter ShowErrorReport = nullptr;
    // "-ServiceUninstall": the error text, empty when the service is gone.
    std::function<QString()> UninstallService;
    // "-InstallService" without its window; the exit code.
    std::function<int()> InstallService;
    // The mode's window, once the mode is chosen and the command line read;
    // the exit code.
    std::function<int()> OpenModeWindow;
};

// The start with the command line without the program's name, on the
// application object the caller made; the exit code (ExitCode). noDisplay:
// there is no display, so only the modes without a window go on, and a
// window mode ends with text 8601 and ExitCode::NoDisplay.
int RunStart(const QStringList& args, const StartCalls& calls, bool noDisplay);

// True when the mode chosen shows no window: the command-line run "-h", the
// scheduler service and the silent service installation.
bool ModeWithoutWindow();

// The modes a first switch chooses, each by the start of the text compared
// with exact case, in the order they are tried: "-NTD" the scheduler
// service, "-ST" the service tool, "-S" the scheduler. Anything else is the
// main window (RunModeIndexes::MainWindow, StartKind::MainWindow). Every one of them is
// a mode of the window program only.
struct FirstSwitchMode {
    const char* Prefix;
    int RunModeIndex;
    bool RunMode::*Flag;
    // The service tool leaves the start kind as it is.
    bool SetsKind;
    StartKind Kind;
};
// The entry whose prefix the text starts with; null for the main window.
const FirstSwitchMode* FirstSwitchModeOf(const QString& text);

// Sets ModeIndex, StartKind and the mode flag from the start of the
// argument text by the table above.
void ChooseRunModeFromFirstSwitch(const QString& arguments);

// The start's language step, once the data folders are laid out: the
// language is chosen from the settings ([General] "UseLangTxt" asks for the
// translators' "lang.txt"), its file shipped in shippedLanguageFolder ("lang"
// beside the program) is put into the data folder's language folder where
// that lacks it or holds an older version, the file is read and the global
// words are read in it. The other languages' files are put there on demand
// (the language editor; a language chosen takes effect at the next start).
void StartLanguage(const QString& shippedLanguageFolder);

// A message that ends the start: printed on standard error, and shown in a
// box where there is a screen.
void StartupMessage(const QString& text, int style, const QString& title);

// The line a window mode ends with where there is no display (text 8601).
QString NoDisplayText();
