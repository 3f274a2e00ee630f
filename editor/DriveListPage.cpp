/*
 * Turns the drive dialog's values into list rows and back, and tries a connect or disconnect for a
 * single row. A row holds the kind in its own Data, the drive text in cell 1, the short volume
 * text in cell 2, the full one in cell 7 and the password display in cell 6. Two hidden values
 * matter: the Data of cell 1 is the drive a test works on, the Data of cell 6 the real password.
 * Code that rewrites either cell therefore passes its Data along.
 */
#include "editor/DriveListPage.h"

#include "settings/Translate.h"
#include "ui/MsgBoxW.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString volumesText(QString text)
{
    text = text.trimmed();
    while (text.endsWith(kCrLf))
        text.chop(2);
    return text;
}

// The list's text of a volume text: its first line, " ..." when more follow.
QString shownVolumes(const QString& text)
{
    // With "A", CR LF, "B" the break is found at 1 and the cell shows "A ..."; a single volume is
    // shown unchanged.
    const qsizetype br = text.indexOf(kCrLf);
    return br < 0 ? text : text.left(br) + QStringLiteral(" ...");
}

// The drive comes as a parameter because the row's own text may stand for an automatic choice that
// the caller has already resolved. The entry counts as active whatever the row's check box says,
// and the password is read from the hidden value since the cell's text may be masked.
DriveConnectionEntry entryOf(const EditorRow& row, const QString& drive)
{
    DriveConnectionEntry e;
    e.Type = quint8(row.Data.toInt());
    e.Active = true;
    e.Letter = drive;
    e.VolumeID = DriveRowIdentifier(row);
    e.Name = row.Cell(3).Text;
    e.Folder = row.Cell(4).Text;
    e.User = row.Cell(5).Text;
    e.Password = row.Cell(6).Data.toString();
    return e;
}

} // namespace

QString DrivePasswordText(const QString& password, bool shown)
{
    if (password.isEmpty())
        return {};
    return shown ? password : kMaskedPassword;
}

EditorRow NewDriveRow(const DriveDialogValues& v, bool passwordsShown)
{
    EditorRow row = DriveRow(true, v.Kind, v.Letter, v.Volume, v.Name, v.Folder, v.User, v.Password, v.Container);
    row.SetCell(6, DrivePasswordText(v.Password, passwordsShown), v.Password);
    return row;
}

void EditDriveRow(EditorRow& row, const DriveDialogValues& v, bool passwordsShown)
{
    // Has to be read before cell 1 is rewritten below, or the drive of an earlier test would be
    // lost.
    const QVariant usedDrive = row.Cell(1).Data;
    row.Data = v.Kind;
    row.Text = DriveKindName(v.Kind);
    row.SetCell(1, v.Letter, usedDrive);
    const QString id = v.Kind >= DriveTrueCryptContainer ? v.Container.trimmed() : volumesText(v.Volume);
    row.SetCell(7, id);
    row.SetCell(2, shownVolumes(id));
    row.SetCell(3, v.Name.trimmed());
    row.SetCell(4, v.Folder.trimmed());
    row.SetCell(5, v.User.trimmed());
    const QString password = v.Password.trimmed();
    row.SetCell(6, DrivePasswordText(password, passwordsShown), password);
}

DriveDialogValues DriveDialogValuesOf(const EditorRow& row)
{
    DriveDialogValues v;
    v.Kind = row.Data.toInt();
    v.Letter = row.Cell(1).Text;
    // Volumes are taken from cell 7, as cell 2 may hold just the first line of several.
    if (v.Kind >= DriveTrueCryptContainer)
        v.Container = row.Cell(2).Text;
    else
        v.Volume = row.Cell(7).Text;
    v.Name = row.Cell(3).Text;
    v.Folder = row.Cell(4).Text;
    v.User = row.Cell(5).Text;
    v.Password = row.Cell(6).Data.toString();
    return v;
}

void ShowDrivePasswords(EditorRows& rows, bool shown)
{
    for (EditorRow& row : rows) {
        const QString password = row.Cell(6).Data.toString();
        if (!password.isEmpty())
            row.SetCell(6, DrivePasswordText(password, shown), password);
    }
}

DriveTestMessage DriveTestConnect(EditorRow& row, int entry, const DriveCryptSettings& crypt)
{
    const quint8 kind = quint8(row.Data.toInt());
    QString drive = DriveRowLetter(row);
    const bool automatic = drive == u"0";
    if (automatic)
        drive = AutomaticDriveFor(kind, entry);
    // A locked BitLocker volume can already have its drive letter, so a drive that is present
    // stops the other kinds only.
    if (kind != DriveBitLocker && DriveIsPresent(drive))
        return {TL(5719, QStringLiteral("Das Laufwerk '%1' ist schon vorhanden!"), drive), MsgBoxStyle::Exclamation};
    // Stored before the attempt, so the row knows the drive even when a step fails; a failed share
    // clears it again below.
    row.SetCell(1, row.Cell(1).Text, drive);
    const DriveConnectionEntry e = entryOf(row, drive);
    const DriveStepResult r = ConnectDriveEntry(e, crypt, false);
    if (kind == DriveShare) {
        if (r.Failures.isEmpty())
            return {TL(989, QStringLiteral("Der Ordner '%1' wurde mit dem Laufwerk '%2' verknüpft."), e.Folder, drive),
                    MsgBoxStyle::Information};
        row.SetCell(1, row.Cell(1).Text, QVariant());
        return {TL(988, QStringLiteral("Der Ordner '%1' konnte nicht mit dem Laufwerk '%2' verknüpft werden:"), e.Folder,
                   drive)
                    + kCrLf + kCrLf + r.Failures.join(kCrLf),
                MsgBoxStyle::Information};
    }
    if (!r.Failures.isEmpty()) {
        // A folder of the program's own that stayed empty goes again.
        if (automatic)
            RemoveOwnMountPoint(drive);
        return {r.Failures.join(kCrLf), MsgBoxStyle::Exclamation};
    }
    if (r.KeepAfterRun)
        return {TL(1013, QStringLiteral("Laufwerk '%1' ist bereits verbunden."), drive), MsgBoxStyle::Information};
    if (kind == DriveBitLocker)
        return {TL(5671, QStringLiteral("Laufwerk '%1' wurde entsperrt."), drive), MsgBoxStyle::Information};
    return {TL(582, QStringLiteral("Laufwerk '%1' wurde erfolgreich mit '%2' verbunden."), drive, row.Cell(2).Text),
            MsgBoxStyle::Information};
}

DriveTestMessage DriveTestDisconnect(EditorRow& row, const DriveCryptSettings& crypt)
{
    const quint8 kind = quint8(row.Data.toInt());
    // The hidden drive goes first because an automatic entry's cell text names no drive. Without
    // it the row's letter is used, and "0" there ends the call with an empty message, so nothing
    // is shown or disconnected.
    QString drive = row.Cell(1).Data.toString();
    if (drive.isEmpty()) {
        // An automatic entry that was not connected here has no drive yet.
        drive = DriveRowLetter(row);
        if (drive == u"0")
            return {};
        row.SetCell(1, row.Cell(1).Text, drive);
    }
    if (!DriveIsPresent(drive))
        return {TL(984, QStringLiteral("Das Laufwerk '%1' ist nicht vorhanden!"), drive), MsgBoxStyle::Information};
    const DriveStepResult r = DisconnectDriveEntry(entryOf(row, drive), crypt, false);
    if (!r.Failures.isEmpty())
        return {r.Failures.join(kCrLf), kind == DriveShare ? MsgBoxStyle::Information : MsgBoxStyle::Exclamation};
    // A failure has returned by now with the hidden drive intact, so a second try finds the same
    // drive.
    if (kind == DriveShare)
        row.SetCell(1, row.Cell(1).Text, QVariant());
    RemoveOwnMountPoint(drive);
    return {TL(580, QStringLiteral("Laufwerk '%1' wurde erfolgreich getrennt."), drive), MsgBoxStyle::Information};
}

QString DriveRowOpenPath(const EditorRow& row, bool folder)
{
    if (folder)
        return row.Cell(4).Text;
    const QString used = row.Cell(1).Data.toString();
    return used.isEmpty() ? row.Cell(1).Text : used;
}
