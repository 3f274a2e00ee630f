#include "editor/ProfileChainRows.h"

#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "profiles/ProfileChain.h"
#include "profiles/ProfileFolderOps.h"
#include "controls/ProfileListImages.h"
#include "profiles/ProfileInfo.h"
#include "settings/Ini.h"

#include <QSet>

#include <algorithm>

const char* const kChainFlagKeys[kChainFlagCount] = {"Active", "Dorader", "CopyPreview", "Scheduler", "CL"};

namespace {

const QString kForm = QStringLiteral("frmProfilChain");
const QString kChain = QStringLiteral("ProfileChain");

QString flagKey(int i) { return QString::fromLatin1(kChainFlagKeys[i]); }

bool lessByName(const ProfileFolderEntry& a, const ProfileFolderEntry& b)
{
    const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.Name < b.Name;
}

void report(const QString& procedure, int line, const std::exception& e, const QVariantList& values)
{
    Fehlerbehandlung(procedure, kForm, line, AppErrorFromException(e, procedure), values);
}

// Sets a key when it differs; true when it did.
bool setKey(SettingsDictionary& dic, const QString& key, const QString& value)
{
    const QString full = kChain + u'|' + key;
    if (dic.Contains(full) && dic.Value(full) == value)
        return false;
    ProfileSaveItemDIC(kChain, key, value, dic);
    return true;
}

} // namespace

ProfileChainRows::ProfileChainRows() : m_root(std::make_unique<ProfileChainRow>())
{
    m_root->IsRoot = true;
}

ProfileChainRows::~ProfileChainRows() = default;

const std::vector<ProfileChainRow*>& ProfileChainRows::flat() const
{
    if (m_flatValid)
        return m_flat;
    m_flat.clear();
    m_flat.reserve(m_owned.size() + 1);
    m_root->m_index = 0;
    m_flat.push_back(m_root.get());
    for (size_t t = 0; t < m_top.size(); ++t) {
        m_top[t]->m_topIndex = int(t);
        for (ProfileChainRow* r = m_top[t]; r; r = r->Follower) {
            r->m_index = int(m_flat.size());
            m_flat.push_back(r);
        }
    }
    m_flatValid = true;
    return m_flat;
}

ProfileChainRow* ProfileChainRows::Row(int index) const
{
    const auto& rows = flat();
    return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr;
}

int ProfileChainRows::IndexOf(const ProfileChainRow* row) const
{
    if (!row)
        return -1;
    flat();
    return row->m_index;
}

int ProfileChainRows::TopPosition(const ProfileChainRow* row) const
{
    flat();
    return row && row->IsTopLevel() ? row->m_topIndex : -1;
}

ProfileChainRow* ProfileChainRows::FindByPath(const QString& pfad) const
{
    if (ProfileChainRow* exact = m_byPath.value(pfad))
        return exact;
    // Built at the first look-up that needs it; rows never change paths.
    if (m_byFolded.isEmpty())
        for (auto it = m_byPath.cbegin(); it != m_byPath.cend(); ++it)
            m_byFolded.insert(it.key().toCaseFolded(), it.value());
    return m_byFolded.value(pfad.toCaseFolded());
}

// ---------------------------------------------------------------------------
// Building

void ProfileChainRows::Init_Profil_List(const QString& profileFolder, const QString& rootText,
                                        const QHash<QString, QIcon>& profileIcons)
{
    m_top.clear();
    m_owned.clear();
    m_byPath.clear();
    m_byFolded.clear();
    ProblemFiles.clear();
    m_root = std::make_unique<ProfileChainRow>();
    m_root->IsRoot = true;
    m_root->path = rootText;
    m_base = profileFolder;
    if (!m_base.endsWith(u'/'))
        m_base += u'/';
    changed();
    listFolder(m_base, profileIcons);
    loadChains();
}

void ProfileChainRows::listFolder(const QString& folder, const QHash<QString, QIcon>& profileIcons)
{
    int line = 10;
    try {
        QList<ProfileFolderEntry> entries;
        // A folder that cannot be listed adds no rows.
        ListProfileFolder(folder, entries);
        std::sort(entries.begin(), entries.end(), lessByName);
        // The own icon files of the folder, so that a profile without one
        // costs no look-up.
        QSet<QString> names;
        for (const ProfileFolderEntry& e : entries)
            if (!e.IsFolder && e.Name.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive))
                names.insert(e.Name);
        line = 20;
        for (const ProfileFolderEntry& e : entries) {
            if (e.IsLink)
                continue;
            if (e.IsFolder) {
                listFolder(folder + e.Name + u'/', profileIcons);
                continue;
            }
            if (!e.Name.endsWith(QLatin1String(".v4p"), Qt::CaseInsensitive))
                continue;
            auto row = std::make_unique<ProfileChainRow>();
            row->pfad = folder + e.Name;
            row->pname = e.Name.chopped(4);
            QString below = folder.mid(m_base.size());
            below.replace(u'/', u'\\');
            row->path = u'\\' + below;
            row->Leader = m_root.get();

            // One read of the file serves the picture and the stored chain.
            SettingsDictionary dic;
            ProfileLoadDIC(row->pfad, dic);
            if (dic.State() == SettingsDictionary::LoadState::Unreadable) {
                row->Unreadable = true;
                noteProblem(row->pfad);
            }
            const QString iconName =
                ProfileGetItemDIC(QStringLiteral("General"), QStringLiteral("IconFileName"), QString(), dic);
            if (!iconName.isEmpty() || names.contains(row->pname + QStringLiteral(".ico")))
                row->Icon = ProfileRowIcon(row->pfad, iconName, profileIcons);
            row->StoredReference = ProfileGetItemDIC(kChain, QStringLiteral("Profil"), QString(), dic);
            for (int i = 0; i < kChainFlagCount; ++i)
                row->Values[i] = ProfileGetItemDIC(kChain, flagKey(i), QStringLiteral("0"), dic).trimmed() == u"1";

            m_byPath.insert(row->pfad, row.get());
            m_top.push_back(row.get());
            m_owned.push_back(std::move(row));
        }
        changed();
    } catch (const std::exception& e) {
        report(QStringLiteral("Init_Profil_List_R"), line, e, {folder});
    }
}

ProfileChainRow* ProfileChainRows::followerOf(const QString& reference) const
{
    QString relative = reference;
    relative.replace(u'\\', u'/');
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    if (relative.isEmpty())
        return nullptr;
    // The reference as written names the file exactly in most lists.
    if (ProfileChainRow* exact = m_byPath.value(ProfileFilePath(m_base + relative)))
        return exact;
    const QString found = ResolveChainReference(m_base, reference);
    return found.isEmpty() ? nullptr : m_byPath.value(found);
}

void ProfileChainRows::loadChains()
{
    int line = 10;
    int i = 0;
    try {
        // All rows are top-level rows here, in list order. The links are
        // settled first and the chains put together afterwards, so a chain
        // comes out whole whatever the order of its files.
        const std::vector<ProfileChainRow*> order = m_top;
        const int n = int(order.size());
        QHash<const ProfileChainRow*, int> position;
        position.reserve(n);
        for (int k = 0; k < n; ++k)
            position.insert(order[size_t(k)], k);
        std::vector<int> follower(size_t(n), -1);
        std::vector<int> leader(size_t(n), -1);
        std::vector<bool> lost(size_t(n), false);
        const auto isActive = [&](int k) { return order[size_t(k)]->Values[0] == 1; };
        for (i = 0; i < n; ++i) {
            line = 20;
            const QString& reference = order[size_t(i)]->StoredReference;
            if (reference.isEmpty())
                continue;
            line = 30;
            // A profile naming itself is shown without a chain.
            const ProfileChainRow* found = followerOf(reference);
            if (!found || found == order[size_t(i)])
                continue;
            const int f = position.value(found, -1);
            if (f < 0)
                continue;
            order[size_t(i)]->m_storedFollower = order[size_t(f)];
            // Of several leaders naming one follower the one met last shows
            // it, a link switched on before one switched off; the others keep
            // their cells without a follower.
            if (const int earlier = leader[size_t(f)]; earlier >= 0) {
                if (isActive(earlier) && !isActive(i)) {
                    lost[size_t(i)] = true;
                    continue;
                }
                follower[size_t(earlier)] = -1;
                lost[size_t(earlier)] = true;
            }
            leader[size_t(f)] = i;
            follower[size_t(i)] = f;
        }
        line = 40;
        // Every row now has at most one leader and one follower: the links
        // form paths and cycles. A row reached from no chain's first row lies
        // on a cycle; the cycle's row met first becomes its first row, and
        // the link into it is not shown.
        std::vector<bool> placed(size_t(n), false);
        const auto walk = [&](int from) {
            for (int k = from; k >= 0 && !placed[size_t(k)]; k = follower[size_t(k)])
                placed[size_t(k)] = true;
        };
        for (int k = 0; k < n; ++k)
            if (leader[size_t(k)] < 0)
                walk(k);
        for (int k = 0; k < n; ++k) {
            if (placed[size_t(k)])
                continue;
            follower[size_t(leader[size_t(k)])] = -1;
            leader[size_t(k)] = -1;
            walk(k);
        }
        line = 50;
        m_top.clear();
        for (int k = 0; k < n; ++k) {
            ProfileChainRow* row = order[size_t(k)];
            if (leader[size_t(k)] < 0)
                m_top.push_back(row);
            if (const int f = follower[size_t(k)]; f >= 0) {
                row->Follower = order[size_t(f)];
                row->Follower->Leader = row;
                row->ChainCells = true;
            } else if (lost[size_t(k)]) {
                row->ChainCells = true;
            }
        }
        changed();
    } catch (const std::exception& e) {
        report(QStringLiteral("Load_Profile_Chains"), line, e, {i});
    }
}

void ProfileChainRows::noteProblem(const QString& path)
{
    if (!ProblemFiles.contains(path))
        ProblemFiles << path;
}

// ---------------------------------------------------------------------------
// Moving rows

ProfileChainRow* ProfileChainRows::chainTop(ProfileChainRow* row) const
{
    while (row && row->Leader && !row->Leader->IsRoot)
        row = row->Leader;
    return row;
}

// Takes the row out of its chain; its follower takes its place.
void ProfileChainRows::detach(ProfileChainRow* row)
{
    ProfileChainRow* leader = row->Leader;
    ProfileChainRow* follower = row->Follower;
    if (leader && leader->IsRoot) {
        auto it = std::find(m_top.begin(), m_top.end(), row);
        if (it != m_top.end()) {
            if (follower)
                *it = follower;
            else
                m_top.erase(it);
        }
    } else if (leader) {
        leader->Follower = follower;
    }
    if (follower)
        follower->Leader = leader;
    row->Leader = nullptr;
    row->Follower = nullptr;
    changed();
}

// Puts a detached row below the leader, before the leader's follower; below
// the profile-folder row it goes at the top-level position given (the end
// for -1).
void ProfileChainRows::putBelow(ProfileChainRow* row, ProfileChainRow* leader, int topPosition)
{
    if (leader->IsRoot) {
        row->Leader = leader;
        const int at = topPosition < 0 || topPosition > int(m_top.size()) ? int(m_top.size()) : topPosition;
        m_top.insert(m_top.begin() + at, row);
    } else {
        ProfileChainRow* next = leader->Follower;
        leader->Follower = row;
        row->Leader = leader;
        row->Follower = next;
        if (next)
            next->Leader = row;
    }
    changed();
}

bool ProfileChainRows::DropRefused(const ProfileChainRow* S, const ProfileChainRow* D) const
{
    if (!S || !D || S == D || S->IsRoot)
        return true;
    if (D->IsRoot && (S->IsTopLevel() || S->Follower))
        return true;
    return false;
}

bool ProfileChainRows::Drop(ProfileChainRow* S, ProfileChainRow* D)
{
    if (DropRefused(S, D))
        return false;
    ProfileChainRow* P = S->Leader;
    // The followers before the drop, to tell which rows changed.
    std::vector<std::pair<ProfileChainRow*, ProfileChainRow*>> before;
    for (ProfileChainRow* r : {S, P, D, D->Leader, S->Follower, D->Follower})
        if (r && !r->IsRoot)
            before.emplace_back(r, r->Follower);

    if (D == P) {
        // Onto its own leader: X -> D -> S -> C becomes X -> S -> D -> C.
        ProfileChainRow* X = D->Leader;
        const int topPos = X->IsRoot ? TopPosition(D) : -1;
        detach(S); // X -> D -> C
        if (X->IsRoot) {
            m_top[size_t(topPos)] = S;
            S->Leader = X;
        } else {
            X->Follower = S;
            S->Leader = X;
        }
        S->Follower = D;
        D->Leader = S;
        changed();
    } else {
        const int topPos = D->IsRoot ? TopPosition(chainTop(S)) + 1 : -1;
        detach(S);           // S's follower closes the gap below P
        putBelow(S, D, topPos); // between D and D's follower, if any
    }

    for (auto [row, follower] : before)
        if (row->Follower != follower)
            row->Changed = true;
    for (ProfileChainRow* r : {S, P, D, S->Leader, D->Leader})
        if (r && !r->IsRoot)
            Set_Checkbox_States(r, r->Follower != nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Check boxes and deletions

void ProfileChainRows::Set_Checkbox_States(ProfileChainRow* row, bool enable)
{
    if (!row || row->IsRoot)
        return;
    row->ChainCells = enable;
    if (!enable)
        return;
    if (std::none_of(row->Values + 1, row->Values + kChainFlagCount, [](int v) { return v == 1; }))
        std::fill(row->Values, row->Values + kChainFlagCount, 1);
}

bool ProfileChainRows::SetValue(ProfileChainRow* row, int column, int value)
{
    const int i = column - 3;
    if (!row || !row->ChainCells || i < 0 || i >= kChainFlagCount || row->Values[i] == value)
        return false;
    row->Values[i] = value;
    row->Changed = true;
    return true;
}

bool ProfileChainRows::DeleteProfileChain(ProfileChainRow* row, bool onlyOwnChain)
{
    if (!row || row->IsRoot)
        return false;
    if (ProfileChainRow* follower = row->Follower) {
        const int topPos = TopPosition(chainTop(row)) + 1;
        row->Follower = nullptr;
        follower->Leader = nullptr;
        changed();
        putBelow(follower, m_root.get(), topPos);
        row->ChainCells = false;
        row->Changed = true;
        return true;
    }
    // A stored link the list could not show: the delete picture of its row
    // removes that link, never the link of the row's leader.
    if (onlyOwnChain || !row->ChainCells)
        return false;
    row->ChainCells = false;
    row->Changed = true;
    return true;
}

bool ProfileChainRows::DeleteAllProfilChains()
{
    // From the last row up, so each follower goes back right after the
    // chain it left and the rows keep their order.
    bool any = false;
    const std::vector<ProfileChainRow*> rows = flat();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        any = DeleteProfileChain(*it, false) || any;
    return any;
}

// ---------------------------------------------------------------------------
// Saving

QString ProfileChainRows::ChainReference(const ProfileChainRow* follower) const
{
    if (!follower || !follower->pfad.startsWith(m_base))
        return {};
    QString relative = follower->pfad.mid(m_base.size());
    relative.chop(4);
    relative.replace(u'/', u'\\');
    return u'\\' + relative;
}

bool ProfileChainRows::Save_Changes(const std::function<void(int, int)>& progress)
{
    int line = 10;
    QString file;
    ProblemFiles.clear();
    try {
        const std::vector<ProfileChainRow*> rows = flat();
        const int n = int(rows.size());
        // What each file named before this save.
        QHash<const ProfileChainRow*, const ProfileChainRow*> namedBefore;
        for (const ProfileChainRow* r : rows)
            namedBefore.insert(r, r->m_storedFollower);
        for (int i = 1; i < n; ++i) {
            if (progress)
                progress(i, n);
            ProfileChainRow* row = rows[size_t(i)];
            file = row->pfad;
            line = 20;
            SettingsDictionary dic;
            ProfileLoadDIC(file, dic);
            if (dic.State() != SettingsDictionary::LoadState::Loaded) {
                // Never written with the chain keys alone.
                noteProblem(file);
                continue;
            }
            line = 30;
            bool write = false;
            bool unlinked = false;
            const ProfileChainRow* named = row->m_storedFollower;
            const bool active = ProfileGetItemDIC(kChain, QStringLiteral("Active"), QStringLiteral("0"), dic) == u"1";
            if (row->Follower) {
                write = setKey(dic, QStringLiteral("Profil"), ChainReference(row->Follower)) || write;
                for (int k = 0; k < kChainFlagCount; ++k)
                    write = setKey(dic, flagKey(k), row->Values[k] ? QStringLiteral("1") : QStringLiteral("0")) || write;
                named = row->Follower;
            } else {
                const QString stored = ProfileGetItemDIC(kChain, QStringLiteral("Profil"), QString(), dic);
                const ProfileChainRow* follower = stored.isEmpty() ? nullptr : followerOf(stored);
                const ProfileChainRow* shownLeader = follower ? follower->Leader : nullptr;
                if (follower != row && shownLeader && !shownLeader->IsRoot
                    && namedBefore.value(shownLeader) != follower) {
                    // The list gives that profile a leader whose file did not
                    // name it: this file stops naming it, so that it is not
                    // started by two profiles.
                    write = setKey(dic, QStringLiteral("Profil"), QString());
                    if (active)
                        setKey(dic, QStringLiteral("Active"), QStringLiteral("0"));
                    named = nullptr;
                    unlinked = true;
                } else if ((stored.isEmpty() || row->Changed) && active) {
                    // A stored chain this list could not show stays as it is
                    // until the user changes the row.
                    write = setKey(dic, QStringLiteral("Active"), QStringLiteral("0"));
                }
            }
            line = 40;
            QString error;
            if (write && !ProfileSaveDIC(dic, file, error)) {
                noteProblem(file);
                continue;
            }
            row->Changed = false;
            row->m_storedFollower = named;
            if (unlinked)
                row->ChainCells = false;
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Save_Changes"), line, e, {file});
        return false;
    }
    return ProblemFiles.isEmpty();
}
