#pragma once
// Paths as the program holds them (QString) and as the kernel takes them
// (bytes). Linux file names are byte strings that need not be valid UTF-8, so
// the mapping is lossless both ways: valid UTF-8 decodes to its characters,
// every byte that is not part of a valid sequence decodes to the lone
// surrogate U+DC80..U+DCFF of its value, and encoding turns those surrogates
// back into the same bytes. A name read from a folder and handed back to a
// file call therefore always names the same file. Qt's own file classes encode
// paths as plain UTF-8, which loses such bytes; calls that may see arbitrary
// names go through these functions and the POSIX calls instead.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes of the path for a system call. A surrogate outside the escape
// range (it cannot come from a decoded name) is written as U+FFFD.
QByteArray NativePathBytes(const QString& path);

// The path text of system bytes (a name from readdir, a link target).
QString PathFromNative(QByteArrayView bytes);

// True when the path holds an escaped byte, i.e. the name on disk is not
// valid UTF-8 and must not be handed to Qt's file classes.
bool HasEscapedBytes(const QString& path);

// A path for a system call that works at any length. Paths shorter than
// PATH_MAX are used as they are. A longer one has its folder opened piece by
// piece (relative opens, each piece below PATH_MAX) and is then reached as
// "/proc/self/fd/<folder>/<name>", which every path-based call accepts; the
// folder stays open as long as the object lives. When that fails, c_str()
// is the full path and the call reports the system's own error.
class SysPath {
public:
    explicit SysPath(const QString& path);
    explicit SysPath(const QByteArray& nativePath);
    ~SysPath();
    SysPath(const SysPath&) = delete;
    SysPath& operator=(const SysPath&) = delete;

    const char* c_str() const { return m_path.constData(); }
    const QByteArray& bytes() const { return m_path; }

private:
    void resolve(const QByteArray& nativePath);
    QByteArray m_path;
    int m_dirFd = -1;
};

// The native path of the entry named `name` in the folder of `nativePath`
// (its last part replaced).
QByteArray SiblingPath(const QByteArray& nativePath, const QByteArray& name);

// The last part of a native path (trailing separators ignored).
QByteArray LastPathPart(const QByteArray& nativePath);
