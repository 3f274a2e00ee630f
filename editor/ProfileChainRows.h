#pragma once
// The rows of the chain manager, kept headless: one row for the profile
// folder, then one row per profile file of the profile folder tree. A profile
// row lies either directly below the profile-folder row (a top-level row) or
// below the row of its leader; a row has at most one follower, so every
// chain is a path leader -> follower -> follower of the follower. The list
// never makes a cycle.
//
// What the rows promise:
//   - building the list reads each profile file once; a follower is looked
//     up by its real path (ResolveChainReference's rule, through a table of
//     the rows, never by searching all rows), and every chain is built from
//     its leader down, whatever the order of the files. Of several leaders
//     naming one follower the one met last shows it (a link switched on
//     before one switched off), the others keep their check boxes without a
//     follower; a link that would close a cycle (into the cycle's row met
//     first), to a missing follower or to the profile itself is not shown;
//   - the five check-box values of a chain row belong to the row and stay
//     with it when its follower changes;
//   - saving reads each file again and changes only its [ProfileChain] keys:
//     a chain row gets "Profil" (the follower's names as on disk, "\" between
//     them) and the five flags; a row without a follower gets "Active" "0"
//     when it was "1", but a stored chain the list could not show is kept
//     as stored unless the user changed that row. A stored link to a profile
//     the list shows below a leader whose file did not name it is removed
//     ("Profil" emptied, "Active" "0"), so a save never gives a profile a
//     second leader. A file that cannot be read is left untouched and named
//     once in ProblemFiles; so is a file that cannot be written. A file whose
//     keys already hold the values is not written again.
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The keys of the five check boxes, columns 3 to 7.
inline constexpr int kChainFlagCount = 5;
extern const char* const kChainFlagKeys[kChainFlagCount]; // "Active", "Dorader", "CopyPreview", "Scheduler", "CL"

struct ProfileChainRow {
    QString pfad;  // the profile file's full path as found on disk
    QString pname; // its file name without ".v4p"
    QString path;  // the folder below the profile folder: "\" or "\Work\Daily\"
    QIcon Icon;    // null: the default profile picture
    QString StoredReference; // "Profil" as the file held it when the list was built
    int Values[kChainFlagCount] = {0, 0, 0, 0, 0};
    bool ChainCells = false;  // shows check boxes and the delete picture
    bool Changed = false;     // the user changed this row's link or its boxes
    bool Unreadable = false;  // its file could not be read when the list was built
    bool IsRoot = false;

    ProfileChainRow* Leader = nullptr;   // the profile-folder row for a top-level row
    ProfileChainRow* Follower = nullptr;

    bool IsTopLevel() const { return Leader && Leader->IsRoot; }

private:
    friend class ProfileChainRows;
    mutable int m_index = 0;    // list position, kept by the rows
    mutable int m_topIndex = 0; // place among the top-level rows
    // The row its file named when the list was built or last saved.
    const ProfileChainRow* m_storedFollower = nullptr;
};

class ProfileChainRows {
public:
    ProfileChainRows();
    ~ProfileChainRows();
    ProfileChainRows(const ProfileChainRows&) = delete;
    ProfileChainRows& operator=(const ProfileChainRows&) = delete;

    // Init_Profil_List: the profile-folder row with the given text, then a
    // row per profile file below profileFolder (sub-folders where they stand
    // among the folder's entries sorted by name without regard to case,
    // symbolic links left out), then the stored chains. profileIcons are the
    // built-in profile icons a profile may name.
    void Init_Profil_List(const QString& profileFolder, const QString& rootText,
                          const QHash<QString, QIcon>& profileIcons = {});

    int Count() const { return int(flat().size()); }
    ProfileChainRow* Root() const { return m_root.get(); }
    // The row at a list position (0 the profile-folder row), null outside.
    ProfileChainRow* Row(int index) const;
    int IndexOf(const ProfileChainRow* row) const;
    // The top-level rows in order (for the view).
    const std::vector<ProfileChainRow*>& TopLevel() const { return m_top; }
    int TopPosition(const ProfileChainRow* row) const;
    // The row of a profile file, its path compared without regard to case.
    ProfileChainRow* FindByPath(const QString& pfad) const;
    // The rows by list position, root first.
    std::vector<ProfileChainRow*> Rows() const { return flat(); }

    // The profile folder with its trailing separator.
    const QString& ProfileFolder() const { return m_base; }

    // Why a drop of S onto D is refused; false when it is taken.
    bool DropRefused(const ProfileChainRow* S, const ProfileChainRow* D) const;
    // S becomes D's follower (onto the profile-folder row: a top-level row).
    // Dropped onto its own leader, S and its leader change places; dropped
    // onto a row with a follower, S goes between them; S's own follower
    // takes S's old place first, so no row ever becomes its own leader.
    // False, with nothing changed, when the drop is refused.
    bool Drop(ProfileChainRow* S, ProfileChainRow* D);

    // Gives the row its check boxes (a new link starts active on every
    // occasion unless one of the four occasions is set) or takes them away
    // (the values are kept).
    void Set_Checkbox_States(ProfileChainRow* row, bool enable);
    // The user set one of the five boxes (column 3 to 7) of a chain row.
    bool SetValue(ProfileChainRow* row, int column, int value);

    // DeleteProfileChain on one row: a row with a follower loses its link and
    // the follower becomes a top-level row; a chain row shown without a
    // follower loses its link (unless onlyOwnChain, which only removes a
    // follower). True when something changed.
    bool DeleteProfileChain(ProfileChainRow* row, bool onlyOwnChain);
    // Removes every link; true when one was removed.
    bool DeleteAllProfilChains();

    // Writes the list back. progress(i, n) is called before row i of n
    // (rows 1 to n - 1); it is the caller's to draw. False when a file could
    // not be read or written (named in ProblemFiles).
    bool Save_Changes(const std::function<void(int, int)>& progress = {});

    // The relative reference of a follower's file as "Profil" stores it.
    QString ChainReference(const ProfileChainRow* follower) const;

    // The files that could not be read when the list was built, or could not
    // be read or written by the last save, each once.
    QStringList ProblemFiles;

private:
    void listFolder(const QString& folder, const QHash<QString, QIcon>& profileIcons);
    void loadChains();
    ProfileChainRow* followerOf(const QString& reference) const;
    void detach(ProfileChainRow* row);
    void putBelow(ProfileChainRow* row, ProfileChainRow* leader, int topPosition);
    ProfileChainRow* chainTop(ProfileChainRow* row) const;
    void noteProblem(const QString& path);
    void changed() { m_flatValid = false; }
    const std::vector<ProfileChainRow*>& flat() const;

    std::unique_ptr<ProfileChainRow> m_root;
    std::vector<std::unique_ptr<ProfileChainRow>> m_owned;
    std::vector<ProfileChainRow*> m_top;
    QHash<QString, ProfileChainRow*> m_byPath;   // exact path
    mutable QHash<QString, ProfileChainRow*> m_byFolded; // case-folded path
    QString m_base;
    mutable std::vector<ProfileChainRow*> m_flat;
    mutable bool m_flatValid = false;
};
