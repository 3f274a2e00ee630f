#pragma once
// The pictures of a profile list's rows (profiles/ProfileList.h): the image
// lists the rows take their icons from, the folder icons by the key of
// [ProfileList] "FolderIcon" and the built-in profile icons by the key a
// profile names in "IconFileName", and the pictures of the profiles' own
// icon files, made from the bytes a row holds. The window that shows a list
// fills its image lists.
#include "profiles/ProfileList.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>

class ProfileListImages : public ProfileListPictures {
public:
    QHash<QString, QIcon> FolderIcons;
    QHash<QString, QIcon> ProfileIcons;

    // The picture of a row's icon: the image of its key, or its own icon
    // file's picture (made once per file content); a null icon for none, for
    // a key the lists lack and for an own icon file that gives no picture.
    QIcon Picture(const ProfileRowIconData& icon) const;
    bool CanDraw(const ProfileRowIconData& icon) const override { return !Picture(icon).isNull(); }

private:
    mutable QHash<QByteArray, QIcon> m_ownIcons;
};

// The list's images; the first call gives the list empty ones.
ProfileListImages& ProfileListImagesOf(ProfileList& list);
// The list's images; null when it has none.
const ProfileListImages* FindProfileListImages(const ProfileList& list);

// The picture a profile row shows (ProfileRowIconOf): the built-in profile
// icon its "IconFileName" names, or the own icon file's picture; a null icon
// when there is none.
QIcon ProfileRowIcon(const QString& profilePath, const QString& iconFileName,
                     const QHash<QString, QIcon>& profileIcons);
// The picture of an own icon file drawn on the background, when
// ReadOwnProfileIcon takes the file; a null image otherwise.
QImage OwnProfileIconPicture(const QString& iconPath, const QColor& background);
