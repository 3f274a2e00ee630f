#include "tools/wizards/ProfileAssistant.h"

#include "filesystem/PathParts.h"
#include "settings/Translate.h"

#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

QString AssistantStepTitle(int step)
{
    static const char* const german[] = {"Profil-Name festlegen", "Welche Kopieraufgabe möchten Sie erstellen?",
                                         "Quellordner festlegen", "Unterordner ausschließen", "Zielordner festlegen",
                                         "Unterordner ausschließen", "Optionen"};
    if (step < 1 || step > kAssistantSteps)
        return QString();
    return TL(kAssistantTitleIds[size_t(step - 1)], QString::fromUtf8(german[step - 1]));
}

bool IsProfilNameUnique(const QString& folder, const QString& name)
{
    return !QFileInfo::exists(folder + name + QStringLiteral(".v4p"));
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
