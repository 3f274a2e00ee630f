#pragma once
// An entry of a folder renamed aside to a temporary name in the same folder
// (a rename that replaces nothing), so that a deletion or a replacement can
// look at it where no other program reaches it under its name: an edit made
// up to the rename shows in that look, and the entry then goes back under
// its name. Works by the folder's descriptor and the entry's name.
#include <QByteArray>
#include <sys/stat.h>

class EntryAside {
public:
    enum class State {
        Aside,  // under AsideName() now
        Gone,   // nothing stands under the name
        Unable, // the file system cannot rename so: the caller acts under the name, as it looked just before
        Failed, // errno says why
    };

    // `name`: the entry's name, or a path relative to the folder open as `folder`.
    EntryAside(int folder, const QByteArray& name);
    // What still stands aside goes back under its name.
    ~EntryAside();
    EntryAside(const EntryAside&) = delete;
    EntryAside& operator=(const EntryAside&) = delete;

    State Result() const { return m_state; }
    const QByteArray& AsideName() const { return m_aside; }
    // The entry as it stands aside (not followed where it is a link).
    bool Look(struct stat& now) const;
    // Unlinks it; false with errno set, the entry still aside.
    bool Remove();
    // Back under its name, replacing nothing that came there meanwhile.
    void PutBack();
    // The caller removed the entry aside itself: nothing goes back.
    void Forget()
    {
        m_state = State::Gone;
        m_aside.clear();
    }

private:
    int m_folder;
    QByteArray m_name;
    QByteArray m_aside;
    State m_state;
};

// Whether `now` is the entry `seen`: the same device and inode, kind, size
// and modification time to the nanosecond, and with `changeTime` the same
// change time (which the set-aside's own rename moves on).
bool SameEntryAs(const struct stat& now, const struct stat& seen, bool changeTime);
