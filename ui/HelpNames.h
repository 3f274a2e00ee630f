#pragma once
// The help's page names. Every window names its help topic by the file name
// of a page of the German help ("hauptfenster.htm"), optionally followed by an
// anchor that starts with "#". The English help holds the same pages under
// English names; while the user interface is not German a known German name
// is turned into its English one (exactly, letter case counting), and an
// anchor stays on the name. Unknown names pass unchanged.
#include <QString>

// Rewrites the name in place.
void HelpFileCheckHTMLfileName(QString& name);

// The English page of a German one ("hauptfenster.htm" -> "main-window.htm");
// empty for a name the help does not have.
QString EnglishHelpPage(const QString& germanPage);

// The number of pages the table maps.
int HelpPageCount();
