#include "editor/ActionRows.h"

#include "settings/Translate.h"

#include <algorithm>

QString Get_Vorgang_Description(const VorgangFlags& flags)
{
    if (flags == u"11111")
        return TL(1022, QStringLiteral("Alle ausgewählt"));
    if (flags == u"00000")
        return TL(1023, QStringLiteral("Keine ausgewählt"));
    return TL(1025, QStringLiteral("Teilweise ausgewählt"));
}

QStringList VorgangCaptions()
{
    return {TL(6499, QStringLiteral("Beim manuellen Start eines Kopiervorgangs")),
            TL(6500, QStringLiteral("Beim Erstellen einer Kopiervorschau")),
            TL(6507, QStringLiteral("Beim Abarbeiten einer Kopiervorschau")),
            TL(6501, QStringLiteral("Beim Start durch einen Scheduler-Task")),
            TL(6502, QStringLiteral("Beim Start über die Kommandozeile"))};
}

QString Get_Vorgang_Description_TTT(const VorgangFlags& flags)
{
    if (flags == u"00000")
        return TL(1024, QStringLiteral("Keine Startbedingungen aktiviert"));
    const QString crlf = QStringLiteral("\r\n");
    const QStringList lines = VorgangCaptions();
    QString text = TL(5792, QStringLiteral("Startbedingungen")) + u':' + crlf;
    for (int i = 0; i < 4 && i < flags.size(); ++i)
        if (flags.at(i) == u'1')
            text += QStringLiteral("- ") + lines.at(i) + crlf;
    if (flags.size() >= 5 && flags.at(4) == u'1')
        text += QStringLiteral("- ") + lines.at(4);
    if (text.endsWith(crlf))
        text.chop(2);
    return text;
}

QString StartTypeText(int startType)
{
    return startType == 0 ? TL(5707, QStringLiteral("Profil-Start")) : TL(5708, QStringLiteral("Profil-Ende"));
}

QStringList WindowStateNames()
{
    return {TL(2958, QStringLiteral("Versteckt")),          TL(1028, QStringLiteral("Normal")),
            TL(3501, QStringLiteral("Minimiert")),          TL(3502, QStringLiteral("Maximiert")),
            TL(3503, QStringLiteral("Normal (ohne Fokus)")), TL(3504, QStringLiteral("Minimiert (ohne Fokus)"))};
}

QString WindowStateName(int index)
{
    const QStringList names = WindowStateNames();
    return index >= 0 && index < names.size() ? names.at(index) : QString::number(index);
}

QString ServiceActionText(int action)
{
    switch (action) {
    case 0: return TL(2638, QStringLiteral("Starten"));
    case 1: return TL(2639, QStringLiteral("Anhalten"));
    case 2: return TL(73, QStringLiteral("Beenden"));
    default: return {};
    }
}

bool MoveEditorRow(EditorRows& rows, int& row, bool up)
{
    const int to = up ? row - 1 : row + 1;
    if (row < 0 || row >= rows.size() || to < 0 || to >= rows.size())
        return false;
    rows.swapItemsAt(row, to);
    row = to;
    return true;
}

void SortEditorRows(EditorRows& rows, int column, bool descending)
{
    const auto text = [column](const EditorRow& r) { return column == 0 ? r.Text : r.Cell(column).Text; };
    std::stable_sort(rows.begin(), rows.end(), [&](const EditorRow& a, const EditorRow& b) {
        const int c = QString::compare(text(a), text(b), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

namespace {

QString yesNo(bool on) { return on ? TL(2565, QStringLiteral("Ja")) : QStringLiteral("-"); }

QString passwordText(const QString& password, bool shown)
{
    return password.isEmpty() ? QString() : shown ? password : kMaskedPassword;
}

} // namespace

EditorRow NewProgramRow(const ProgramDialogValues& v)
{
    return ProgramRow(true, v.File.trimmed(), v.Parameters.trimmed(), v.StartType, v.Operation, v.Focus,
                      v.Seconds.trimmed().toInt(), v.Quit);
}

void EditProgramRow(EditorRow& row, const ProgramDialogValues& v)
{
    row.Text = v.File;
    row.SetCell(1, v.Parameters);
    row.SetCell(2, StartTypeText(v.StartType), v.StartType);
    row.SetCell(3, Get_Vorgang_Description(v.Operation), v.Operation);
    row.SetCell(4, WindowStateName(v.Focus), v.Focus);
    // The collector reads the seconds from this text as a whole number.
    row.SetCell(5, QString::number(v.Seconds.trimmed().toInt()));
    row.SetCell(6, yesNo(v.Quit), v.Quit);
}

ProgramDialogValues ProgramDialogValuesOf(const EditorRow& row)
{
    ProgramDialogValues v;
    v.File = row.Text;
    v.Parameters = row.Cell(1).Text;
    v.StartType = row.Cell(2).Data.toInt();
    v.Operation = row.Cell(3).Data.toString();
    v.Focus = row.Cell(4).Data.toInt();
    v.Seconds = row.Cell(5).Text;
    v.Quit = row.Cell(6).Data.toInt() != 0;
    return v;
}

EditorRow NewScriptRow(const ScriptDialogValues& v)
{
    return ScriptRow(true, v.File, v.StartType, v.Operation, v.TimeoutSec);
}

void EditScriptRow(EditorRow& row, const ScriptDialogValues& v)
{
    const bool checked = row.Checked;
    row = ScriptRow(checked, v.File, v.StartType, v.Operation, v.TimeoutSec);
}

ScriptDialogValues ScriptDialogValuesOf(const EditorRow& row)
{
    ScriptDialogValues v;
    v.File = row.Text;
    v.StartType = row.Cell(1).Data.toInt();
    v.Operation = row.Cell(2).Data.toString();
    v.TimeoutSec = row.Cell(3).Text.trimmed().toInt();
    return v;
}

int ScriptRowTimeoutMs(const EditorRow& row)
{
    const qint64 seconds = row.Cell(3).Text.trimmed().toLongLong();
    return seconds > 0 ? int(qMin<qint64>(seconds * 1000, std::numeric_limits<int>::max())) : 0;
}

namespace {

void putServicePassword(EditorRow& row, const QString& password, bool shown)
{
    row.SetCell(6, passwordText(password, shown), password);
}

} // namespace

EditorRow NewServiceRow(const ExtServiceEntry& e, bool remote, bool passwordsShown)
{
    const QString computer = remote ? e.Computer.trimmed() : QString();
    EditorRow row = ServiceRow(true, e.DisplayName, e.Name, e.StartType, e.Action, e.UseWith, computer,
                               e.User.trimmed(), e.Password.trimmed());
    putServicePassword(row, row.Cell(6).Data.toString(), passwordsShown);
    return row;
}

void EditServiceRow(EditorRow& row, const ExtServiceEntry& e, bool remote, bool passwordsShown)
{
    const bool checked = row.Checked;
    row = ServiceRow(checked, e.DisplayName, e.Name, e.StartType, e.Action, e.UseWith,
                     remote ? e.Computer : QString(), e.User, e.Password.trimmed());
    putServicePassword(row, row.Cell(6).Data.toString(), passwordsShown);
}

ExtServiceEntry ServiceEntryOf(const EditorRow& row)
{
    ExtServiceEntry e;
    e.Active = row.Checked;
    e.DisplayName = row.Text;
    e.Name = row.Data.toString();
    e.StartType = row.Cell(1).Data.toInt();
    e.Action = row.Cell(2).Data.toInt();
    e.UseWith = row.Cell(3).Data.toString();
    e.Computer = row.Cell(4).Text;
    e.User = row.Cell(5).Text;
    e.Password = row.Cell(6).Data.toString();
    return e;
}

void ShowServicePasswords(EditorRows& rows, bool shown)
{
    for (EditorRow& r : rows)
        putServicePassword(r, r.Cell(6).Data.toString(), shown);
}
