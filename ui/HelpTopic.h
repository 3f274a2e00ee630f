#pragma once
// The program's help: every window's help command opens a topic by its page
// name ("fortschrittsanzeige.htm", optionally with an anchor "#..."). The
// help is a folder of HTML pages named after the help file of the language in
// force ("Dorader.help" for "Dorader.chm", "DoraderManual.help" for
// "DoraderManual.chm", in the program folder), its pages under "html/"; a
// topic opens in the desktop's browser at its anchor. A language with pages
// of its own finds them in a folder of the help named after its language
// file ("DoraderManual.help/dut/html/" for "lang_dut.txt"). The page name is first
// mapped to the help's language (HelpFileCheckHTMLfileName).
//
// When the help folder is missing the user is told once per process; later
// requests do nothing, also once the folder has appeared.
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

// With a viewer set, ShowHelpTopic and ZeigeHelpTopicExtern hand it the topic
// as asked instead of opening the help; an empty viewer restores the help.
// Tests of callers use this.
using HelpTopicViewer = std::function<void(const QString& topic)>;
void SetHelpTopicViewer(HelpTopicViewer viewer);
// True while one is set.
bool HelpTopicViewerInstalled();
