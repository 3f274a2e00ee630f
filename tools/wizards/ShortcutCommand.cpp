/*
 * Turns the choices made for a shortcut into switches and entries, and writes the desktop launcher
 * that carries them. GetParameter builds the argument list and the text to show side by side:
 * ShortcutCommandLine and ShortcutLengthOK work on the text, while a launcher takes its arguments
 * as a list, which DesktopExecArgument quotes and escapes one by one. ShortcutEntries supplies
 * entries from the ticked rows of a grid, and WriteDesktopLauncher puts the finished text on disk.
 */
#include "tools/wizards/ShortcutCommand.h"

#include "filesystem/PathParts.h"
#include "profiles/ProfileList.h"
#include "ui/AppIcon.h"

#include <QFile>
#include <QSaveFile>

// An assignment to s discards earlier switches, so a kind's appending tests must come after its
// assignment. Copy with StartWindow, Minimized, EndActionWithoutErrors, EndActionIndex 6 and the
// entry Sub\Abc gives the switch part "-k -s -m -XE6" and the profile part " "Sub\Abc"", with its
// leading blank.
ShortcutCommand GetParameter(const ShortcutChoices& c)
{
    ShortcutCommand out;
    QStringList& s = out.Switches;
    const int k = c.Kind;
    // Rows that set the switch part replace what was there; the others append.
    static const char* const runSwitch[] = {"-k", "-r", "-ra", "-h"};
    // The array must keep the order of the ShortcutKind values from Copy on: PreviewProcess is 5,
    // so index 5 - 3 = 2 picks "-ra".
    if (k >= ShortcutKind::Copy && k <= ShortcutKind::ProgressOnly)
        s = QStringList{QString::fromLatin1(runSwitch[k - ShortcutKind::Copy])};
    // The list index counts from 0 but the switch from 1: index 0 gives "-Q1", index 5 gives
    // "-Q6".
    if (k == ShortcutKind::Program && c.RozodUzar)
        s = QStringList{QStringLiteral("-Q") + QString::number(c.CopyModeIndex + 1)};
    if (k > ShortcutKind::ServiceTool && c.StartWindow)
        s << QStringLiteral("-s");
    if (k > ShortcutKind::ServiceTool && c.EndWindow)
        s << QStringLiteral("-e");
    if (k == ShortcutKind::Scheduler)
        s = QStringList{QStringLiteral("-S")};
    if (k == ShortcutKind::Scheduler && c.SchedulerActivate)
        s << QStringLiteral("-a");
    if (k == ShortcutKind::ServiceTool)
        s = QStringList{QStringLiteral("-ST")};
    // For the kinds below Copy these boxes and c.Entries have no effect, even when set.
    if (k >= ShortcutKind::Copy) {
        if (c.NoChaining)
            s << QStringLiteral("-np");
        if (c.Minimized)
            s << QStringLiteral("-m");
        // With both boxes ticked the form without errors wins, so at most one end action is
        // written.
        if (c.EndActionWithoutErrors)
            s << QStringLiteral("-XE") + QString::number(c.EndActionIndex);
        else if (c.EndAction)
            s << QStringLiteral("-X") + QString::number(c.EndActionIndex);
        if (c.ForceEndAction)
            s << QStringLiteral("-Xf");
        if (c.RemoveDevices)
            s << QStringLiteral("-rh");
        out.Entries = c.Entries;
    }
    // Both folders go in even when a field is empty, so the target stays the second argument.
    if (k == ShortcutKind::Program && c.RozodUzar)
        out.Entries = QStringList{c.RozodUzarSource, c.RozodUzarTarget};

    // The shown text: the scheduler's and the service tool's switches begin
    // with a blank, the others join with one.
    out.SwitchPart = s.join(u' ');
    if (k == ShortcutKind::Scheduler || k == ShortcutKind::ServiceTool)
        out.SwitchPart.prepend(u' ');
    for (const QString& e : out.Entries)
        out.ProfilePart += QStringLiteral(" \"") + e + u'"';
    return out;
}

QStringList ShortcutEntries(const ProfileList& grid, bool folders, const QString& profileFolder)
{
    QStringList entries;
    const int wanted = folders ? ProfileRowKind::Folder : ProfileRowKind::Profile;
    // Starts at 1 because row 0 is the root, which never yields an entry.
    for (int i = 1; i < grid.Count(); ++i) {
        const ProfileListNode* row = grid.Row(i);
        if (row->Kind() != wanted || !row->IsChecked())
            continue;
        QString r = row->Path();
        // The cut below relies on this prefix. profileFolder must end with "/", or each entry
        // would begin with a separator.
        if (!r.startsWith(profileFolder))
            continue;
        r = r.mid(profileFolder.size());
        if (!folders) {
            // With the folder "/p/", the path "/p/Sub/abc.v4p" and the row name "Abc", r goes from
            // "Sub/abc" to "Sub/Abc" and ends as "Sub\Abc". Without a slash lastIndexOf gives -1,
            // left(0) is empty and the name stands alone.
            r.chop(4); // ".v4p"
            const int slash = r.lastIndexOf(u'/');
            r = r.left(slash + 1) + row->Name();
        } else if (!r.endsWith(u'/')) {
            r += u'/';
        }
        // The folder entry keeps its trailing separator, so the reader takes
        // it as a folder of profiles, not as a profile of that name.
        r.replace(u'/', u'\\');
        entries << r;
    }
    return entries;
}

QString ShortcutCommandLine(const QString& program, const ShortcutCommand& command)
{
    QString e = program;
    if (e.contains(u' '))
        e = u'"' + e + u'"';
    // Trimming removes the blank left at the end when there are neither switches nor entries.
    return (e + u' ' + command.SwitchPart + command.ProfilePart).trimmed();
}

bool ShortcutLengthOK(const QString& program, const ShortcutCommand& command)
{
    return program.size() + 1 + command.SwitchPart.size() + command.ProfilePart.size() <= kMaxShortcutLength;
}

QString ShortcutDescription(int kind)
{
    if (kind == ShortcutKind::Scheduler)
        return QStringLiteral("Dorader Scheduler");
    if (kind == ShortcutKind::ServiceTool)
        return QStringLiteral("Dorader Service Tool");
    return QStringLiteral("Dorader");
}

namespace {

// The escapes of a string key's value.
QString escapeStringValue(const QString& text)
{
    // Works character by character in a single pass, so a backslash added by one escape is not
    // escaped again.
    QString out;
    out.reserve(text.size() + 8);
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += ch; break;
        }
    }
    // A leading blank would be dropped by a reader.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

} // namespace

// Two layers are applied, and their order matters: quoting for Exec first, then the escapes of a
// string value, which double the backslashes just added. So a$b becomes "a\$b" and then "a\\$b", a
// single backslash ends up as four, and 50% becomes "50%%".
QString DesktopExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (QChar ch : argument) {
        if (ch == u'"' || ch == u'`' || ch == u'$' || ch == u'\\')
            quoted += u'\\';
        if (ch == u'%')
            quoted += u'%';
        quoted += ch;
    }
    quoted += u'"';
    return escapeStringValue(quoted);
}

QString DesktopExecLine(const QString& program, const QStringList& arguments)
{
    QString line = DesktopExecArgument(program);
    for (const QString& a : arguments)
        line += u' ' + DesktopExecArgument(a);
    return line;
}

// Name and Exec are always written; Comment, Path and Icon are left out when empty, so no key
// appears without a value.
QString DesktopLauncherText(const DesktopLauncher& l)
{
    QString t = QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Version=1.0\n");
    t += QStringLiteral("Name=") + escapeStringValue(l.Name) + u'\n';
    if (!l.Comment.isEmpty())
        t += QStringLiteral("Comment=") + escapeStringValue(l.Comment) + u'\n';
    // DesktopExecLine has already applied the string escapes, so escaping here again would double
    // every backslash once more.
    t += QStringLiteral("Exec=") + DesktopExecLine(l.Program, l.Arguments) + u'\n';
    if (!l.WorkingFolder.isEmpty())
        t += QStringLiteral("Path=") + escapeStringValue(l.WorkingFolder) + u'\n';
    if (!l.Icon.isEmpty())
        t += QStringLiteral("Icon=") + escapeStringValue(l.Icon) + u'\n';
    t += QStringLiteral("Terminal=false\n");
    return t;
}

bool WriteDesktopLauncher(const QString& file, const DesktopLauncher& launcher, QString& errorText)
{
    // QSaveFile collects the data in a temporary file and replaces the target only in commit(), so
    // a return before that leaves an existing launcher untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        errorText = out.errorString();
        return false;
    }
    const QByteArray bytes = DesktopLauncherText(launcher).toUtf8();
    if (out.write(bytes) != bytes.size()) {
        errorText = out.errorString();
        out.cancelWriting();
        return false;
    }
    // Set on the file being written, so the launcher appears executable or
    // not at all.
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.commit()) {
        errorText = out.errorString();
        return false;
    }
    // Reads the mode back from the finished file and adds the owner's execute bit only where it is
    // missing.
    QFile done(file);
    if (!(done.permissions() & QFileDevice::ExeOwner))
        done.setPermissions(done.permissions() | QFileDevice::ExeOwner);
    return true;
}

QString ShortcutFile(const QString& folder, const QString& name)
{
    // Works on a copy because xAddBackslash changes its argument in place.
    QString f = folder;
    xAddBackslash(f);
    return f + name + QStringLiteral(".desktop");
}

QString ShortcutIconFile(const QString& iconFolder, int position)
{
    const QStringList files = IconGroupFiles(iconFolder);
    // Position 1 takes index 0; 0 takes index 4, the fifth file. If the folder has too few files
    // the result is empty, and DesktopLauncherText then writes no Icon line.
    const int index = position > 0 ? position - 1 : 4;
    if (index < 0 || index >= files.size())
        return QString();
    return xWithBackslash(iconFolder) + files[index];
}
