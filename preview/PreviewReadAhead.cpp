#include "preview/PreviewReadAhead.h"
#include "engine/TreePrefetch.h"
#include "filesystem/PathParts.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileValues.h"
#include "settings/Ini.h"

#include <algorithm>

namespace {

struct Waiting {
    std::unique_ptr<TreePrefetch> ReadAhead;
    QStringList Roots;
    bool Subfolders = true;
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

template <typename List> bool anyActive(const List& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.Active; });
}

// Whether anything the profile does before its scans may change what they
// read, or the roots depend on the moment of the run.
bool mayChangeBeforeScans(const ProfileRecord& p)
{
    return p.RasActivated || anyActive(p.Drives) || anyActive(p.Services) || anyActive(p.Programs)
        || anyActive(p.Scripts) || p.CopyMode == CopyModeBackup || p.CreateSourceFolderAtDest;
}

bool plainFolder(const FolderListEntry& e)
{
    return e.Login.isEmpty() && e.Folder.startsWith(u'/') && !e.Folder.contains(u'%');
}

} // namespace

void StartPreviewReadAhead(const QString& profilePath)
{
    DropPreviewReadAhead();
    ProfileRecord p;
    try {
        SettingsDictionary dic;
        ProfileLoadDIC(profilePath, dic);
        if (dic.State() != SettingsDictionary::LoadState::Loaded)
            return;
        ProfileLoadContext ctx;
        ctx.Path = profilePath;
        ProfileRecordFromDictionary(dic, p, ctx);
    } catch (...) {
        // The preview's own load says what is wrong with the file.
        return;
    }
    if (mayChangeBeforeScans(p))
        return;
    // The first pair: the first active source with the first active target,
    // in either way of pairing.
    const auto source = std::find_if(p.Sources.begin(), p.Sources.end(), [](const auto& e) { return e.Check; });
    const auto target = std::find_if(p.Targets.begin(), p.Targets.end(), [](const auto& e) { return e.Check; });
    if (source == p.Sources.end() || target == p.Targets.end() || !plainFolder(*source) || !plainFolder(*target))
        return;
    Waiting& w = waiting();
    w.Roots = {xWithBackslash(source->Folder), xWithBackslash(target->Folder)};
    w.Subfolders = !source->NoSubfolders;
    w.ReadAhead = std::make_unique<TreePrefetch>();
    w.ReadAhead->Start(w.Roots, w.Subfolders);
}

std::unique_ptr<TreePrefetch> TakePreviewReadAhead(const QStringList& roots, bool subfolders)
{
    Waiting& w = waiting();
    if (!w.ReadAhead)
        return nullptr;
    if (w.Roots != roots || w.Subfolders != subfolders) {
        DropPreviewReadAhead();
        return nullptr;
    }
    w.Roots.clear();
    return std::move(w.ReadAhead);
}

void DropPreviewReadAhead()
{
    Waiting& w = waiting();
    w.ReadAhead.reset();
    w.Roots.clear();
}
