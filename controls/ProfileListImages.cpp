/*
 * Finds the icon for a profile row and hands it over as a QIcon or QImage. Built-in icons are
 * looked up by key in the image lists, while an icon file's bytes go through IconFile and
 * IconToPicture. ProfileListImages hangs on the list as its Pictures, so ProfileListImagesOf
 * creates it on demand and FindProfileListImages only looks.
 */
#include "controls/ProfileListImages.h"
#include "profiles/ProfileInfo.h"
#include "system/IconFile.h"
#include "ui/IconPicture.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>

namespace {

// The picture of an own icon file's bytes, drawn on the windows' button
// colour; none in a process without the window system.
QIcon ownIconPicture(const QByteArray& bytes)
{
    // QPixmap needs a running QGuiApplication, so a console process gets the null icon before any
    // pixmap is made.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    IconFile file;
    if (!file.LoadIconBytes(bytes))
        return QIcon();
    const QImage picture = IconToPicture(file, 0, QGuiApplication::palette().color(QPalette::Button));
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

} // namespace

QIcon ProfileListImages::Picture(const ProfileRowIconData& icon) const
{
    switch (icon.From) {
    case ProfileRowIconData::FolderImage: return FolderIcons.value(icon.Key);
    case ProfileRowIconData::ProfileImage: return ProfileIcons.value(icon.Key);
    case ProfileRowIconData::OwnIconFile: {
        auto found = m_ownIcons.constFind(icon.Bytes);
        // Null results are stored too, so bytes that give no picture are decoded once and not at
        // each repaint or CanDraw call.
        if (found == m_ownIcons.constEnd())
            found = m_ownIcons.insert(icon.Bytes, ownIconPicture(icon.Bytes));
        return found.value();
    }
    case ProfileRowIconData::None: break;
    }
    return QIcon();
}

ProfileListImages& ProfileListImagesOf(ProfileList& list)
{
    auto* images = dynamic_cast<ProfileListImages*>(list.Pictures.get());
    // The cast also gives null when Pictures holds another kind of ProfileListPictures; that
    // object is then replaced.
    if (!images) {
        auto made = std::make_shared<ProfileListImages>();
        images = made.get();
        list.Pictures = std::move(made);
    }
    return *images;
}

const ProfileListImages* FindProfileListImages(const ProfileList& list)
{
    return dynamic_cast<const ProfileListImages*>(list.Pictures.get());
}

QIcon ProfileRowIcon(const QString& profilePath, const QString& iconFileName, const QHash<QString, QIcon>& profileIcons)
{
    const ProfileRowIconData icon = ProfileRowIconOf(profilePath, iconFileName);
    // Decodes the bytes on each call, as there is no ProfileListImages here to keep the result.
    if (icon.From == ProfileRowIconData::OwnIconFile)
        return ownIconPicture(icon.Bytes);
    return icon.From == ProfileRowIconData::ProfileImage ? profileIcons.value(icon.Key) : QIcon();
}

QImage OwnProfileIconPicture(const QString& iconPath, const QColor& background)
{
    IconFile file;
    return ReadOwnProfileIcon(iconPath, file) ? IconToPicture(file, 0, background) : QImage();
}
