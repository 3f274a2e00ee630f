#pragma once
// The profile information of a row of the main window's profile list, read
// from the row's profile file itself so that any profile can be shown without
// touching the loaded one: its copy mode, last start, first line of notes and
// icon, and the tooltip that adds its first checked source and target folder.
// Each call reads the whole file; nothing is cached. A missing file is no
// error: every key takes its default.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class ProfileList;
class ProfileListNode;

// Writes the columns 2 (copy mode), 3 (last start) and 4 (notes), the cells
// "copymode", "laststart" and "notes" and, where the profile names one that
// can be shown, the icon of a profile row. A value that is no number goes to
// the error handler; the row keeps what was written before it.
void Profilliste_ShowProfilInfos(ProfileList& list, ProfileListNode* row);

// The tooltip of a profile row: the copy mode and last start as the row's
// cells hold them, then the first checked source and target folder of the
// file, lines joined by CR LF. Empty when the call fails.
QString Profillist_GetToolTipText(const ProfileListNode* row);

// The profile's own icon file: the profile file's path with ".ico" in place
// of its extension (".v4p").
QString ProfileOwnIconPath(const QString& profilePath);
// The picture a profile row shows: the built-in profile icon its
// "IconFileName" names, or, when that is empty or names the own icon file,
// the own icon file's picture; a null icon when there is none.
QIcon ProfileRowIcon(const QString& profilePath, const QString& iconFileName,
                     const QHash<QString, QIcon>& profileIcons);
// The picture of an own icon file drawn on the background, when the file
// holds exactly one image 16 pixels high with fewer than 32 bits per pixel
// whose data is whole; a null image for a missing, empty, truncated or other
// file. The file is only read.
QImage OwnProfileIconPicture(const QString& iconPath, const QColor& background);
// The background own icons are drawn on (the windows' button colour); the
// window side installs it at the start. Without it, and where it answers no
// colour (a process without the window system), a row shows no own icon.
std::function<std::optional<QColor>()>& OwnProfileIconBackground();
