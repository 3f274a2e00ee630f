/*
 * Turns profile values into list rows and, for drives and the action order, turns rows back into
 * the texts to store. The builders start from an empty EditorRow and fill its cells through
 * SetCell, so a shown text and its hidden value are written together. Displayed words are fixed
 * when the row is built, so rows keep their old words until they are built again. Drive rows need
 * extra care: DriveRowLetter and DriveRowIdentifier read some values from the shown text, not from
 * hidden data.
 */
#include "editor/EditorRows.h"

#include "editor/ActionRows.h"
#include "editor/FilterRowTexts.h"
#include "settings/GlobalWords.h"
#include "settings/Translate.h"

void EditorRow::SetCell(int i, const QString& text, const QVariant& data)
{
    // Grows the list up to the requested cell: SetCell(3, ...) on a new row creates cells 0 to 3.
    // Row equality compares the cell lists too, so an added empty cell makes two rows differ.
    while (Cells.size() <= i)
        Cells.append(EditorCell{});
    // The whole cell is replaced. A call without data therefore also drops a hidden value set
    // earlier.
    Cells[i] = EditorCell{text, data};
}

QString AutomaticDriveLetterText()
{
    const QStringList& units = GlobalWords().SizeUnitNames;
    // The automatic word is the sixth entry of the size unit names. A shorter list falls back to
    // the built-in word, which gives "[AUTOMATISCH]".
    const QString word = units.size() > 5 ? units.at(5) : QStringLiteral("Automatisch");
    return u'[' + word.toUpper() + u']';
}

namespace {
QString yesNo(int flag)
{
    return flag != 0 ? TL(2565, QStringLiteral("Ja")) : QStringLiteral("-");
}
QString masked(const QString& password)
{
    // The mask has a fixed length, so it doesn't show how long the password is; an empty password
    // leaves the cell blank.
    return password.isEmpty() ? QString() : kMaskedPassword;
}
} // namespace

EditorRow FolderRow(int list, const QString& path, bool checked, int noSubfolders, int noRootFiles,
                    const QString& user, const QString& password)
{
    EditorRow row;
    row.Checked = checked;
    row.Text = path;
    if (list == 0) {
        // Any non-zero flag is stored as 1, so a value such as -1 is read back as 1.
        row.SetCell(1, yesNo(noSubfolders), noSubfolders != 0 ? 1 : 0);
        row.SetCell(2, yesNo(noRootFiles), noRootFiles != 0 ? 1 : 0);
        row.SetCell(3, user);
        row.SetCell(4, masked(password), password);
    } else {
        // Target rows have no exclusion flags, so user and password move up to cells 1 and 2. Code
        // that reads a row has to know which list it came from.
        row.SetCell(1, user);
        row.SetCell(2, masked(password), password);
    }
    return row;
}

int Ordner_GetSelectCount(const EditorRows& rows)
{
    int n = 0;
    for (const EditorRow& r : rows)
        n += r.Checked ? 1 : 0;
    return n;
}

EditorRow FilterRow(int action, const QString& text, int target, int type, int useWith, int ignoreCase, int sizeUnit,
                    int timeUnit, int value1, int value2, int attributes, const QString& notes, int matchPartial,
                    bool activated)
{
    EditorRow row;
    row.Checked = activated;
    row.Data = action;
    // Most cells start with an empty text because the words are derived from the hidden values
    // further down.
    row.SetCell(1, QString(), type);
    row.SetCell(2, text, text);
    row.SetCell(3, QString(), target);
    row.SetCell(4, QString(), useWith);
    row.SetCell(5, QString(), ignoreCase);
    row.SetCell(6, QString(), attributes);
    row.SetCell(7, QString(), sizeUnit);
    row.SetCell(8, QString(), timeUnit);
    row.SetCell(9, QString(), value1);
    row.SetCell(10, QString(), value2);
    row.SetCell(11, notes);
    row.SetCell(12, QString(), matchPartial);
    // Needs cells 1 to 12 in place. A later SetCell on one of them would overwrite the text set
    // here, so changed values have to be followed by this call again.
    SetFilterRowTexts(row);
    row.Image = FilterRowImage(row);
    return row;
}

QString DriveKindName(int kind)
{
    switch (kind) {
    case 0: return TL(1000, QStringLiteral("Laufwerk"));
    case 1: return QStringLiteral("Bitlocker");
    case 2: return TL(6361, QStringLiteral("TrueCrypt-Laufwerk"));
    case 3: return TL(6362, QStringLiteral("VeraCrypt-Laufwerk"));
    case 4: return TL(6363, QStringLiteral("TrueCrypt-Container"));
    case 5: return TL(6364, QStringLiteral("VeraCrypt-Container"));
    default: return {};
    }
}

EditorRow DriveRow(bool active, int kind, const QString& letter, const QString& volume, const QString& name,
                   const QString& folder, const QString& user, const QString& password, const QString& container)
{
    EditorRow row;
    row.Checked = active;
    row.Data = kind;
    row.Text = DriveKindName(kind);
    // The stored "0" becomes the bracketed automatic text, which DriveRowLetter turns back into
    // "0".
    row.SetCell(1, letter == QStringLiteral("0") ? AutomaticDriveLetterText() : letter);
    QString shown;
    // Kinds 4 and 5 are containers and show their path in full, since cell 2 is the only place
    // that path is kept.
    if (kind >= 4) {
        shown = container;
    } else {
        // Lines are separated by CR LF; a lone LF counts as well.
        const qsizetype br = volume.indexOf(u'\n');
        if (br < 0) {
            shown = volume;
        } else {
            // For "A" CR LF "B" the break is found at index 2, left() gives "A" CR, the CR is cut
            // and the cell shows "A ...".
            shown = volume.left(br);
            if (shown.endsWith(u'\r'))
                shown.chop(1);
            shown += QStringLiteral(" ...");
        }
    }
    row.SetCell(2, shown);
    row.SetCell(3, name);
    row.SetCell(4, folder);
    row.SetCell(5, user);
    row.SetCell(6, masked(password), password);
    // Keeps the full text, because cell 2 may hold just its first line and could not be saved
    // from.
    row.SetCell(7, volume);
    return row;
}

QString DriveRowLetter(const EditorRow& row)
{
    const QString text = row.Cell(1).Text;
    // The length is tested first so that at(0) and at(1) are valid on an empty or short text. "X:"
    // passes, while "X" and the automatic text do not.
    const bool driveName = text.size() == 2 && text.at(0).isLetter() && text.at(1) == u':';
    const bool absoluteFolder = text.startsWith(u'/');
    return driveName || absoluteFolder ? text : QStringLiteral("0");
}

QString DriveRowIdentifier(const EditorRow& row)
{
    // A row without a hidden value gives 0 here and is read like a plain drive, from cell 7.
    const int kind = row.Data.toInt();
    QString id = (kind >= 4 ? row.Cell(2).Text : row.Cell(7).Text).trimmed();
    while (id.endsWith(QStringLiteral("\r\n")))
        id.chop(2);
    return id;
}

EditorRow ProgramRow(bool active, const QString& file, const QString& parameters, int startType,
                     const VorgangFlags& operation, int focus, int waitSeconds, bool quit)
{
    EditorRow row;
    row.Checked = active;
    row.Text = file;
    row.SetCell(1, parameters);
    row.SetCell(2, StartTypeText(startType), startType);
    // The flags are stored in the cell as a VorgangFlags value, so a reader has to take them out
    // as that type; the description is for display.
    row.SetCell(3, Get_Vorgang_Description(operation), operation);
    row.SetCell(4, WindowStateName(focus), focus);
    // Unlike the start type and the window style, the waiting time below has no hidden value and
    // must be read from its text.
    row.SetCell(5, QString::number(waitSeconds));
    row.SetCell(6, yesNo(quit ? 1 : 0), quit);
    return row;
}

EditorRow ScriptRow(bool active, const QString& file, int startType, const VorgangFlags& operation, int timeoutSec)
{
    EditorRow row;
    row.Checked = active;
    row.Text = file;
    row.SetCell(1, StartTypeText(startType), startType);
    row.SetCell(2, Get_Vorgang_Description(operation), operation);
    // The time-out is kept both as text and as a number, unlike the waiting time of a program row.
    row.SetCell(3, QString::number(timeoutSec), timeoutSec);
    return row;
}

EditorRow ServiceRow(bool checked, const QString& displayName, const QString& serviceName, int startType,
                     int action, const VorgangFlags& useWith, const QString& computer, const QString& user,
                     const QString& password)
{
    EditorRow row;
    row.Checked = checked;
    row.Text = displayName;
    row.Data = serviceName;
    row.SetCell(1, StartTypeText(startType), startType);
    row.SetCell(2, ServiceActionText(action), action);
    row.SetCell(3, Get_Vorgang_Description(useWith), useWith);
    // A service of this computer keeps no account.
    const bool remote = !computer.isEmpty();
    // With an empty computer name the user and password passed in are discarded, in the hidden
    // value as well, so they cannot reach a save through this row.
    row.SetCell(4, computer);
    row.SetCell(5, remote ? user : QString());
    row.SetCell(6, remote ? masked(password) : QString(), remote ? password : QString());
    return row;
}

QString ActionKindName(int kind)
{
    switch (kind) {
    case ActionDialUp: return TL(1579, QStringLiteral("Remote-Verbindung herstellen"));
    case ActionDrives: return TL(1578, QStringLiteral("Laufwerke verbinden"));
    case ActionPrograms: return TL(1561, QStringLiteral("Programme starten"));
    case ActionScripts: return TL(2235, QStringLiteral("Visual Basic-Skripte ausführen"));
    case ActionServices: return TL(2636, QStringLiteral("systemd-Dienste steuern"));
    default: return {};
    }
}

EditorRows ActionOrderRows(const QString& order, const QString& activated)
{
    EditorRows rows;
    // Characters after the fifth are ignored. Repeated digits are not filtered and give one row
    // each.
    for (qsizetype p = 0; p < order.size() && p < 5; ++p) {
        const QChar c = order.at(p);
        if (c < u'1' || c > u'5')
            continue;
        EditorRow row;
        row.Data = c.digitValue();
        row.Text = ActionKindName(c.digitValue());
        // The flag is looked up by the position in the order text, not by the number of rows so
        // far. Order "5x2" with "011" gives 5 unchecked and 2 checked; the "x" uses up the middle
        // flag.
        const QChar a = p < activated.size() ? activated.at(p) : QChar(u'0');
        row.Checked = a.isDigit() && a != u'0';
        rows.append(row);
    }
    return rows;
}

void ActionOrderTexts(const EditorRows& rows, QString& activated, QString& order)
{
    // Both texts are rebuilt in row order, so moving a row moves its flag with it. Skipped
    // characters do not return: the rows from "5x2" and "011" give "52" and "01".
    activated.clear();
    order.clear();
    for (const EditorRow& r : rows) {
        activated += r.Checked ? u'1' : u'0';
        order += QString::number(r.Data.toInt());
    }
}
