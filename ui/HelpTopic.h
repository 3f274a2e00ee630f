#pragma once
// The program's help: every window's help command opens a topic by its page
// name ("fortschrittsanzeige.htm", optionally with an anchor "#..."). The
// help is a folder of HTML pages named after the help file of the language in
// force ("Dorader.help" for "Dorader.chm", "DoraderManual.help" for
// "DoraderManual.chm", in the program folder), its pages under "html/"; a
// topic opens in the desktop's browser at its anchor. The page name is first
// mapped to the help's language (HelpFileCheckHTMLfileName): German pages for
// the German interface, English ones for every other.
//
// When the help folder is missing the user is told once per process; later
// requests do nothing, also once the folder has appeared. When the desktop
// cannot open the page, the program shows it in a help window of its own.
#include <QString>
#include <QUrl>
#include <functional>

// The help folder that belongs to the current help file.
QString HelpFolder();

// True when the help folder is missing; decided at the first call and kept.
bool CheckCHMisMissing();
// Forgets that decision, as a new start of the program would.
void ResetHelpAvailability();

// The address a topic opens at: the page under "html/" of the help folder,
// the anchor (without its "#") as the fragment.
QUrl HelpTopicUrl(const QString& mappedTopic);

void ShowHelpTopic(const QString& topic);
// The same topic for a help shown outside the window that asked; the
// desktop's browser is outside the program in both cases.
void ZeigeHelpTopicExtern(const QString& topic);

// The parts of a window name their topics: F1 in a window set up with
// InstallHelpKey opens the topic of the part that holds the focus (the
// nearest one up from the focused control), else the window's own topic.
class QWidget;
void SetHelpTopicOf(QWidget* part, const QString& topic);
// The topic of the part that holds focus: the nearest topic from it up to
// its window, else the fallback.
QString HelpTopicOfFocus(const QWidget* focus, const QString& fallback);
// F1 anywhere in the window, unless a control of it takes the key itself.
void InstallHelpKey(QWidget* window, const QString& windowTopic);

// The window of the program's own that shows a help page where the desktop
// cannot open it, and the opener it is shown by (the desktop's browser by
// default); tests set one that fails.
using HelpPageOpener = std::function<bool(const QUrl& page)>;
void SetHelpPageOpener(HelpPageOpener opener);
QWidget* ShowHelpPageWindow(const QUrl& page);

// With a viewer set, ShowHelpTopic and ZeigeHelpTopicExtern hand it the topic
// as asked instead of opening the help; an empty viewer restores the help.
// Tests of callers use this.
using HelpTopicViewer = std::function<void(const QString& topic)>;
void SetHelpTopicViewer(HelpTopicViewer viewer);
// True while one is set.
bool HelpTopicViewerInstalled();
