#pragma once
// The profile information of a row of the main window's profile list, read
// from the row's profile file itself so that any profile can be shown without
// touching the loaded one: its copy mode, last start, first line of notes and
// icon, and the tooltip that adds its first checked source and target folder.
// Each call reads the whole file; nothing is cached. A missing file is no
// error: every key takes its default.
#include "profiles/ProfileList.h"

#include <QString>

class IconFile;

// Writes the columns 2 (copy mode), 3 (last start) and 4 (notes), the cells
// "copymode", "laststart" and "notes" and, where the profile names one that
// the list's pictures can draw, the icon of a profile row. A value that is no
// number goes to the error handler; the row keeps what was written before it.
void Profilliste_ShowProfilInfos(ProfileList& list, ProfileListNode* row);

// The tooltip of a profile row: the copy mode and last start as the row's
// cells hold them, then the first checked source and target folder of the
// file, lines joined by CR LF. Empty when the call fails.
QString Profillist_GetToolTipText(const ProfileListNode* row);

// The profile's own icon file: the profile file's path with ".ico" in place
// of its extension (".v4p").
QString ProfileOwnIconPath(const QString& profilePath);
// The icon a profile row names: the built-in profile icon its "IconFileName"
// names, or, when that is empty or names the own icon file, the own icon file
// when ReadOwnProfileIcon takes it; no icon otherwise.
ProfileRowIconData ProfileRowIconOf(const QString& profilePath, const QString& iconFileName);
// Reads an own icon file into file: true when it holds exactly one image 16
// pixels high with fewer than 32 bits per pixel whose data is whole; false for
// a missing, empty, truncated or other file. The file is only read.
bool ReadOwnProfileIcon(const QString& iconPath, IconFile& file);
