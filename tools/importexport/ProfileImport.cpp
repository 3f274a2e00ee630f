#include "tools/importexport/ProfileImport.h"

#include "core/LongPath.h"
#include "core/ProgramPaths.h"
#include "filesystem/KnownFolders.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "settings/DateTimeFormats.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "tools/importexport/OldCompanionFiles.h"
#include "tools/importexport/OldProfileConvert.h"
#include "tools/importexport/OldProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

bool existsAndHoldsEntries(const QString& folder)
{
    const QDir dir(MakeLongPath(folder));
    return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

void sortChildren(OldProfileNode& node)
{
    std::sort(node.Children.begin(), node.Children.end(),
              [](const OldProfileNode& a, const OldProfileNode& b) { return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0; });
}

void addChildren(const QString& folder, OldProfileNode& parent)
{
    const QDir dir(MakeLongPath(folder));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink())
            continue; // never followed: a link may lead back up the tree or out of it
        if (e.isDir()) {
            OldProfileNode node;
            node.NodeKind = OldProfileNode::Folder;
            node.Text = u' ' + e.fileName();
            node.Tag = folder + e.fileName() + u'/';
            addChildren(node.Tag, node);
            if (!node.Children.isEmpty())
                parent.Children.append(node);
        } else if (e.fileName().size() > 4 && e.fileName().right(4).compare(u".pvd", Qt::CaseInsensitive) == 0) {
            OldProfileNode node;
            node.Text = e.fileName().chopped(4);
            node.Tag = folder + e.fileName();
            parent.Children.append(node);
        }
    }
    sortChildren(parent);
}

void collectSelected(const OldProfileNode& node, QList<const OldProfileNode*>& out)
{
    if (node.NodeKind == OldProfileNode::Profile && node.Checked && node.Children.isEmpty())
        out.append(&node);
    for (const OldProfileNode& c : node.Children)
        collectSelected(c, out);
}

// The old companion file: the path with its last three characters replaced.
QString companion(const QString& oldProfile, const char* extension)
{
    return FindCompanionFile(oldProfile.chopped(3) + QString::fromLatin1(extension));
}

} // namespace

QStringList OldProfileCandidateFolders()
{
    QStringList out;
    const QString data = xGetKnownFolderPath(KnownFolderId::ProgramData);
    const QString config = xGetKnownFolderPath(KnownFolderId::RoamingAppData);
    for (const QString& base : {data, config}) {
        if (!base.isEmpty() && existsAndHoldsEntries(base + QStringLiteral("/Dorader/Profile/")))
            out << base + QStringLiteral("/Dorader/Profile/");
    }
    if (!data.isEmpty()) {
        for (const char* name : {"global.ini", "global3.ini"}) {
            const QString ini = data + QStringLiteral("/Dorader/") + QString::fromLatin1(name);
            if (!QFileInfo::exists(ini))
                continue;
            const QString user = ProfileGetItemWideOLD(QStringLiteral("Optionen"), QStringLiteral("BenutzerSpeicherort"),
                                                       QString(), ini);
            if (user.isEmpty())
                continue;
            const QString folder = withSlash(user) + QStringLiteral("profile/");
            if (existsAndHoldsEntries(folder))
                out << folder;
        }
    }
    return out;
}

bool IsOldProfileFolder(const QString& folder)
{
    QString f = folder.trimmed();
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return !f.isEmpty() && QFileInfo(MakeLongPath(f)).isDir() && QFileInfo(f).fileName().toLower() == u"profile";
}

OldProfileNode BuildOldProfileTree(const QString& folder)
{
    OldProfileNode root;
    root.NodeKind = OldProfileNode::Root;
    root.Text = TL(533, QStringLiteral("Profile")) + u':';
    if (!IsOldProfileFolder(folder))
        return root;
    root.Tag = withSlash(folder.trimmed());
    addChildren(root.Tag, root);
    return root;
}

void SetNodeCheck(OldProfileNode& node, bool checked)
{
    node.Checked = checked;
    for (OldProfileNode& c : node.Children)
        c.Checked = checked;
}

QList<const OldProfileNode*> SelectedOldProfiles(const OldProfileNode& root)
{
    QList<const OldProfileNode*> out;
    collectSelected(root, out);
    return out;
}

ProfileImportCounts ImportProfiles(const OldProfileNode& root, const ProfileImportOptions& options,
                                   const std::function<void(const QString&)>& log,
                                   const std::function<void(int)>& progress)
{
    ProfileImportCounts c;
    if (root.Children.isEmpty())
        return c;
    const QList<const OldProfileNode*> selected = SelectedOldProfiles(root);
    c.Selected = int(selected.size());
    if (selected.isEmpty()) {
        c.Message = TL(1993, QStringLiteral("Es sind keine Profile ausgewählt!"));
        return c;
    }
    log(QString(50, u'-'));
    QString base = withSlash(options.ProfileFolder);
    if (options.NewFolder) {
        c.ImportFolderName = TL(6105, QStringLiteral("Import (%1)"),
                                QDateTime::currentDateTime().toString(QStringLiteral("yy_MM_dd HH_mm_ss")));
        base += c.ImportFolderName + u'/';
    }
    log(TL(3128, QStringLiteral("Ordner:")) + u' ' + root.Tag);
    const QString error15 = QStringLiteral("FEHLER: %1");
    auto logError = [&](const QString& text) {
        log(TL(15, error15, text));
        ++c.Errors;
    };

    OldProfileRecord record;
    for (const OldProfileNode* node : selected) {
        if (progress)
            progress(c.Handled);
        ++c.Handled;
        if (node->Tag.right(4).compare(u".pvd", Qt::CaseInsensitive) != 0)
            continue;
        const QString relative =
            node->Tag.mid(root.Tag.size(), node->Tag.size() - root.Tag.size() - node->Text.size() - 4);
        QString shown = relative;
        shown.replace(u'/', QStringLiteral(" \\ "));
        log(TL(6344, QStringLiteral("Importiere Profil: %1"), shown + node->Text));

        QString errorText;
        if (!Profil3Laden(node->Tag, record, errorText)) {
            logError(errorText);
            continue;
        }
        const QString target = base + relative;
        if (!QDir().mkpath(MakeLongPath(target))) {
            logError(TL(3770, QStringLiteral("Beim Zugriff auf die Datei '%1' trat ein Fehler auf: %2 (%3)"), target,
                        QStringLiteral("mkpath"), QStringLiteral("xCreatePath_W")));
            continue;
        }
        errorText.clear();
        if (!ConvertProfil(record, errorText)) {
            logError(errorText);
            continue;
        }

        QString newPath = ProfileFilePath(target + node->Text);
        if (!options.NewFolder && options.Rule == ProfileImportRule::Rename && QFileInfo::exists(MakeLongPath(newPath))) {
            QString free;
            for (int k = 1; k <= 100 && free.isEmpty(); ++k) {
                const QString candidate = ProfileFilePath(target + node->Text + QStringLiteral(" (%1)").arg(k));
                if (!QFileInfo::exists(MakeLongPath(candidate)))
                    free = candidate;
            }
            if (free.isEmpty()) {
                logError(TL(8021, QStringLiteral("Die Profilnamen '%1' bis '%2' sind alle vergeben."),
                            ProfileFilePath(node->Text), ProfileFilePath(node->Text + QStringLiteral(" (100)"))));
                continue;
            }
            newPath = free;
        }
        ProfileRecord& p = CurrentProfile();
        p.ProfileFolder = target;
        p.ProfileName = QFileInfo(newPath).fileName().chopped(4);
        SettingsDictionary fresh; // the imported profile replaces the old one whole
        if (!ProfilSpeichern(newPath, fresh)) {
            logError(ProfileLastSaveError());
            continue;
        }
        ++c.Imported;

        const QString stem = newPath.chopped(4);
        const QString oldLog = companion(node->Tag, "log");
        if (!oldLog.isEmpty()) {
            log(TL(6664, QStringLiteral("Importiere Profil-Protokolldatei: %1"), oldLog));
            errorText.clear();
            ConvertLogFile(oldLog, stem + QStringLiteral(".txt"), errorText);
            if (errorText.isEmpty())
                ++c.Logs;
            else
                logError(errorText);
        }
        QString oldReference = companion(node->Tag, "vr2");
        if (oldReference.isEmpty())
            oldReference = companion(node->Tag, "vrl");
        if (!oldReference.isEmpty()) {
            log(TL(6665, QStringLiteral("Importiere Profil-Referenzdatei: %1"), oldReference));
            errorText.clear();
            ConvertSyncRefFile(oldReference, stem + QStringLiteral(".v4r"), errorText);
            if (errorText.isEmpty())
                ++c.References;
            else
                logError(errorText);
        }
    }
    if (progress)
        progress(c.Handled);

    auto summary = [&](const QString& line) {
        log(line);
        c.Message = line;
    };
    summary(TL(6109, QStringLiteral("Es wurden %1 Profil(e) importiert."), c.Imported));
    if (c.Logs > 0)
        summary(TL(6666, QStringLiteral("Es wurden %1 Profil-Protokoll(e) importiert."), c.Logs));
    if (c.References > 0)
        summary(TL(6667, QStringLiteral("Es wurden %1 Profil-Referenzdatei(en) importiert."), c.References));
    if (c.Errors > 0)
        summary(TL(6663, QStringLiteral("Beim Import sind %1 Fehler aufgetreten!"), c.Errors));
    if (options.NewFolder)
        log(TL(3128, QStringLiteral("Ordner:")) + u' ' + c.ImportFolderName);
    return c;
}
