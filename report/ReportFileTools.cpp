/*
 * Carries out the desktop actions on the path behind a report entry. The functions go through one
 * shared ReportDesktop object, whose slots hold the real desktop calls or a replacement, and
 * ShellContextMenu maps the user's choice to those same functions. Two actions have a second way
 * when the desktop declines: choosing a program falls back to a file picker, and the properties
 * window to a text built from QFileInfo.
 */
#include "report/ReportFileTools.h"
#include "platform/NativeName.h"
#include "filesystem/KnownFolders.h"
#include "platform/CommandRunner.h"
#include "platform/DesktopBus.h"
#include "settings/Translate.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace {
// Nine places in the order owner, group, others, with a dash for a bit that is not set: owner read
// and write, the others read only, gives "rw-r--r--".
QString permissionsText(QFileDevice::Permissions p)
{
    const std::pair<QFileDevice::Permission, char> bits[] = {
        {QFileDevice::ReadOwner, 'r'}, {QFileDevice::WriteOwner, 'w'}, {QFileDevice::ExeOwner, 'x'},
        {QFileDevice::ReadGroup, 'r'}, {QFileDevice::WriteGroup, 'w'}, {QFileDevice::ExeGroup, 'x'},
        {QFileDevice::ReadOther, 'r'}, {QFileDevice::WriteOther, 'w'}, {QFileDevice::ExeOther, 'x'},
    };
    QString text;
    for (const auto& [bit, letter] : bits)
        text += p.testFlag(bit) ? QChar::fromLatin1(letter) : u'-';
    return text;
}

// An invalid time becomes "-"; QFileInfo returns one for the creation time where the file system
// does not report it.
QString timeText(const QDateTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}
} // namespace

ReportDesktop& ReportDesktopServices()
{
    // The lambdas fill the members by position, so their order must follow the struct's
    // declaration; several slots share a signature, and swapping two of those would still compile.
    // The object is static, so a slot replaced through the reference stays replaced for later
    // callers.
    static ReportDesktop desktop{
        [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromEncoded(NativeFileUri(path))); },
        [](const QString& path) { return SessionDesktopBus().ChooseApplicationFor(path); },
        [](QWidget* owner) { return QFileDialog::getOpenFileName(owner); },
        [](const QString& program, const QString& path) {
            return SystemCommandRunner().StartDetached(program, {path});
        },
        [](const QString& path) { xOpenFolderAndSelectItems(path); },
        [](const QString& path) { return SessionDesktopBus().ShowItemProperties({path}); },
        [](QWidget* owner, const QString& text) {
            QMessageBox box(QMessageBox::Information, TL(134, QStringLiteral("Eigenschaften")), text,
                            QMessageBox::Ok, owner);
            box.exec();
        },
    };
    return desktop;
}

bool mnTreeviewOeffnenClick(const QString& path, bool isFolder)
{
    const QFileInfo info(path);
    // The entry's kind must match what is on disk now: a file entry whose path has become a folder
    // returns false.
    if ((isFolder && info.isDir()) || (!isFolder && info.isFile()))
        return ReportDesktopServices().OpenDefault(path);
    return false;
}

bool mnTreeViewOeffnenMitClick(const QString& path, QWidget* owner)
{
    if (!QFileInfo(path).isFile())
        return false;
    ReportDesktop& d = ReportDesktopServices();
    // False from the chooser leads on to the picker; an empty pick means cancelled and starts
    // nothing.
    if (d.ChooseApplication(path))
        return true;
    const QString program = d.PickProgram(owner);
    if (program.isEmpty())
        return false;
    return d.StartProgram(program, path);
}

bool Report_DateipfadOeffnen(const QString& path, bool isFolder)
{
    if (isFolder || path.isEmpty())
        return false;
    // ShowInFolder returns nothing, so the true below says only that the request was passed on.
    ReportDesktopServices().ShowInFolder(path);
    return true;
}

QString ReportPropertiesText(const QString& path)
{
    const QFileInfo info(path);
    QStringList lines;
    lines << TL(1518, QStringLiteral("Dateiname")) + QStringLiteral(": ") + info.fileName();
    lines << TL(1519, QStringLiteral("Dateipfad")) + QStringLiteral(": ") + info.absolutePath();
    if (info.isFile())
        lines << TL(8119, QStringLiteral("Größe: %1 Bytes"), QLocale::c().toString(info.size()));
    lines << TL(6239, QStringLiteral("Geändert")) + QStringLiteral(": ") + timeText(info.lastModified());
    lines << TL(6240, QStringLiteral("Erstellt")) + QStringLiteral(": ") + timeText(info.birthTime());
    lines << TL(8120, QStringLiteral("Letzter Zugriff")) + QStringLiteral(": ") + timeText(info.lastRead());
    lines << TL(8121, QStringLiteral("Rechte")) + QStringLiteral(": ") + permissionsText(info.permissions()) + u' ' + info.owner() + u':' +
                 info.group();
    return lines.join(u'\n');
}

bool mnTreeviewEigenschaftenClick(const QString& path, QWidget* owner)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    ReportDesktop& d = ReportDesktopServices();
    if (!d.ShowProperties(path))
        d.ShowInformation(owner, ReportPropertiesText(path));
    return true;
}

void ShellContextMenu(QWidget* owner, const QString& path, bool isFolder, const QPoint& screenPoint)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QMenu menu(owner);
    QAction* open = menu.addAction(TL(132, QStringLiteral("Öffnen")));
    QAction* openWith = isFolder ? nullptr : menu.addAction(TL(133, QStringLiteral("Öffnen mit...")));
    QAction* inFolder = isFolder ? nullptr : menu.addAction(TL(1602, QStringLiteral("Ordner öffnen")));
    menu.addSeparator();
    QAction* properties = menu.addAction(TL(134, QStringLiteral("Eigenschaften")));
    QAction* chosen = menu.exec(screenPoint);
    // A dismissed menu returns null. This must be caught before the comparisons, because for a
    // folder openWith and inFolder are null too and would match it.
    if (!chosen)
        return;
    if (chosen == open)
        mnTreeviewOeffnenClick(path, isFolder);
    else if (chosen == openWith)
        mnTreeViewOeffnenMitClick(path, owner);
    else if (chosen == inFolder)
        Report_DateipfadOeffnen(path, isFolder);
    else if (chosen == properties)
        mnTreeviewEigenschaftenClick(path, owner);
}
