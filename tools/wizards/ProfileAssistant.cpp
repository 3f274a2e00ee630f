#include "tools/wizards/ProfileAssistant.h"

#include "core/ProgramPaths.h"
#include "filesystem/PathParts.h"
#include "settings/Translate.h"

#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

QString AssistantStepTitle(int step)
{
    static const struct {
        long Id;
        const char* German;
    } titles[kAssistantSteps] = {{5709, "Profil-Name festlegen"}, {5710, "Welche Kopieraufgabe möchten Sie erstellen?"},
                                 {5711, "Quellordner festlegen"},  {6343, "Unterordner ausschließen"},
                                 {5712, "Zielordner festlegen"},   {6343, "Unterordner ausschließen"},
                                 {92, "Optionen"}};
    if (step < 1 || step > kAssistantSteps)
        return QString();
    return TL(titles[step - 1].Id, QString::fromUtf8(titles[step - 1].German));
}

bool IsProfilNameUnique(const QString& folder, const QString& name)
{
    return !QFileInfo::exists(ProfileFilePath(folder + name));
}

bool Read_SubFolders(const QString& folder, QList<SubFolderEntry>& entries)
{
    entries.clear();
    const QByteArray native = QFile::encodeName(xWithBackslash(folder));
    DIR* dir = opendir(native.constData());
    if (!dir)
        return false;
    // The order the file system gives; nothing is sorted.
    while (dirent* e = readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        // A linked folder counts as a folder (stat follows the link); it is
        // only read further when its node is expanded, so a loop costs one
        // level per expand and no more.
        if (stat((native + name).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        SubFolderEntry entry;
        entry.Name = QFile::decodeName(name);
        entry.Path = QFile::decodeName(native + name);
        entry.HasSubFolders = xDirHaveSubFolders_W(entry.Path);
        entries << entry;
    }
    closedir(dir);
    return true;
}

QString AssistantRootText(const QString& folder)
{
    if (folder == u"/")
        return folder;
    return xWithoutBackslash(folder);
}
