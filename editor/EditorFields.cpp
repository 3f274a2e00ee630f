/*
 * Carries a profile's settings into the editor's controls and back through one ordered table of
 * fields. Each entry knows how to show its setting, collect it, and copy it unread from record to
 * record. Filling walks the table from top to bottom and runs a field's follow-up rule right after
 * its put, while ControlValues stores what was put and calls the attached handlers. After a load,
 * Remember takes a snapshot of record and controls; Collect compares with it, keeps loaded values
 * for untouched fields, reads the others, and writes the target once no field has failed.
 */
#include "editor/EditorFields.h"

#include "editor/ActionRows.h"
#include "editor/EditorConversions.h"

#include <QRegularExpression>
#include <limits>

// Splits an indexed name into base and index: "chkOptStandard(13)" gives "chkOptStandard" and 13,
// while "cboCopyMode" comes back whole with -1. The pattern is anchored at both ends, so a number
// in brackets counts only at the end of the name.
std::pair<QString, int> SplitControlName(const QString& control)
{
    static const QRegularExpression re(QStringLiteral("^(.*)\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = re.match(control);
    if (m.hasMatch())
        return {m.captured(1), m.captured(2).toInt()};
    return {control, -1};
}

// ---- ControlValues ----

namespace {
// What a control holds before anything was put into it: check boxes are
// unchecked and texts empty in the window's design; lists and option groups
// have nothing chosen, so any put changes them.
QVariant heldBeforeAnyPut(const QString& control)
{
    // Letter case is ignored because the table also holds "ChkLogFileActions", with a capital C.
    if (control.startsWith(QLatin1String("chk"), Qt::CaseInsensitive))
        return 0;
    if (control.startsWith(QLatin1String("txt")) || control.startsWith(QLatin1String("Label1")))
        return QString();
    return {};
}
} // namespace

// Stores a value and reports it. OnPut hears of each put, OnChanged just of those that alter the
// held value. That difference ends the cascades: when a handler puts a value back that the control
// already holds, no further handler starts.
void ControlValues::Put(const QString& control, const QVariant& value)
{
    const auto it = m_values.constFind(control);
    // The old value is copied out here because the insert below replaces it and may invalidate the
    // iterator.
    const QVariant held = it == m_values.cend() ? heldBeforeAnyPut(control) : *it;
    // An invalid held value stands for nothing chosen yet, so the first put of 0 into a list
    // counts as a change, while the first put of 0 into a check box does not.
    const bool changed = !held.isValid() || held != value;
    // The value is in place before any callback runs, so a handler that reads this control sees
    // the new value, and a nested put of the same value finds it unchanged.
    m_values.insert(control, value);
    // The order list records every put, repeated ones too, so one control can appear in it several
    // times.
    m_order.append(control);
    if (OnPut)
        OnPut(control, value);
    if (changed && OnChanged)
        OnChanged(control);
}

// The set holds the disabled names, so enabling removes an entry instead of storing one. OnState
// runs after the set is updated, and only if the answer differs from before; repeating a state
// reports nothing.
void ControlValues::SetEnabled(const QString& control, bool enabled)
{
    const bool was = Enabled(control);
    if (enabled)
        m_disabled.remove(control);
    else
        m_disabled.insert(control);
    if (was != enabled && OnState)
        OnState(control);
}

// Works like SetEnabled with its own set of hidden names. Both report through OnState with nothing
// but the control's name, so the receiver has to ask for the two states to learn which one
// changed.
void ControlValues::SetVisible(const QString& control, bool visible)
{
    const bool was = Visible(control);
    if (visible)
        m_hidden.remove(control);
    else
        m_hidden.insert(control);
    if (was != visible && OnState)
        OnState(control);
}

// Unlike Put, this makes no comparison and does not run OnChanged: each call replaces the rows and
// reports them through OnPutRows, even when they are equal. No handler cascade starts from a row
// list here.
void ControlValues::PutRows(const QString& control, const EditorRows& rows)
{
    m_rows.insert(control, rows);
    m_order.append(control);
    if (OnPutRows)
        OnPutRows(control, rows);
}

// Runs a procedure by name as part of the same sequence as the puts. The arrow in the order list
// keeps it apart from a control name. OnRule comes before OnCall, so whoever listens to OnCall
// finds the rule's effects already in the values.
void ControlValues::Call(const QString& procedure)
{
    m_order.append(QStringLiteral("->") + procedure);
    if (OnRule)
        OnRule(procedure);
    if (OnCall)
        OnCall(procedure);
}

bool ControlValues::Has(const QString& control) const
{
    return m_values.contains(control) || m_rows.contains(control);
}

// A control without a put gives an invalid value here, not the starting value that Put compares
// with.
QVariant ControlValues::Value(const QString& control) const
{
    return m_values.value(control);
}

// The fallback serves two cases, a control never put and a value that is no whole number, such as
// an empty text. Callers that must tell no choice from the first entry pass -1, since 0 is a valid
// index.
int ControlValues::Int(const QString& control, int def) const
{
    const auto it = m_values.constFind(control);
    if (it == m_values.cend())
        return def;
    bool ok = false;
    const int v = it->toInt(&ok);
    return ok ? v : def;
}

QString ControlValues::Text(const QString& control) const
{
    return m_values.value(control).toString();
}

EditorRows ControlValues::Rows(const QString& control) const
{
    return m_rows.value(control);
}

// Tells whether a control holds the same in two sets of values, which decides if a field counts as
// touched. Rows take precedence over a value as soon as one side has them, and a side without rows
// then counts as an empty list.
bool ControlValues::Same(const ControlValues& other, const QString& control) const
{
    if (m_rows.contains(control) || other.m_rows.contains(control))
        return m_rows.value(control) == other.m_rows.value(control);
    const bool here = m_values.contains(control);
    // A control put on one side alone is a difference, whatever it holds; one put on neither side
    // is the same on both.
    if (here != other.m_values.contains(control))
        return false;
    if (!here)
        return true;
    const QVariant a = m_values.value(control);
    const QVariant b = other.m_values.value(control);
    // A spin box may hand its number back as text or as a number.
    if (a.typeId() != b.typeId() && a.canConvert<qint64>() && b.canConvert<qint64>()) {
        // The number 5 and the text "5" are equal here, so a box that changes just the type of its
        // content does not look edited. If either side does not parse, the plain comparison below
        // decides.
        bool okA = false, okB = false;
        const qint64 x = a.toLongLong(&okA), y = b.toLongLong(&okB);
        if (okA && okB)
            return x == y;
    }
    return a == b;
}

QString EditorCollectError::Message() const
{
    return QStringLiteral("%1: \"%2\"").arg(Control, Value);
}

// ---- the table ----

namespace {

// Ends the collecting of the whole profile: the exception leaves the field's Collect function and
// is caught in LoadedProfileValues::Collect. Since it does not return, callers may go on to use
// the value they have just tested.
[[noreturn]] void fail(const QString& control, const QString& value)
{
    throw EditorCollectError{control, value};
}

// A spin box's number, or the error for text that is none or outside T.
template <class T>
T spinValue(ControlValues& c, const QString& control, const QString& emptyDefault = {})
{
    // A blank text is replaced by the default if the field has one, and the default is put into
    // the control too, so the box shows what is stored. The put runs the control's handlers like
    // any other, and it stays in the control even if a later field fails. A null emptyDefault
    // means there is no default; the blank text then goes to the parser as it is.
    QVariant v = c.Value(control);
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty() && !emptyDefault.isNull()) {
            c.Put(control, emptyDefault);
            v = emptyDefault;
        }
    }
    const QString text = v.toString().trimmed();
    const std::optional<qint64> n = ParseProfileWhole(text);
    // The limits are those of the record's type T, checked before the cast so that no number is
    // cut to fit: for a one-byte unsigned member, 300 is an error and does not become 44. The
    // field's Min and Max are not consulted here.
    if (!n || *n < qint64(std::numeric_limits<T>::min()) || *n > qint64(std::numeric_limits<T>::max()))
        fail(control, v.toString());
    return T(*n);
}

// Collects the table entries in the order of the calls. Step and page are current settings stamped
// onto each new entry, so one call of at serves all fields that follow it. The references handed
// back point into the list and may dangle after the next add; finish changing one entry before
// adding another.
class Builder {
public:
    QList<EditorField> fields;
    int step = 0;
    int page = 0;

    void at(int s, int p)
    {
        step = s;
        page = p;
    }

    // Creates the bare entry with the current step and page but without Show, Collect and Keep.
    // The caller has to supply all three, because filling and collecting call them without
    // checking that they are set.
    EditorField& add(const char* section, const char* key, ControlKind kind, QStringList controls,
                     FieldConversion conv = FieldConversion::Plain)
    {
        EditorField f;
        f.Step = step;
        f.Page = page;
        f.Section = QString::fromLatin1(section);
        f.Key = QString::fromUtf8(key);
        f.Kind = kind;
        f.Conversion = conv;
        f.Controls = std::move(controls);
        fields.append(f);
        return fields.last();
    }

    // Copies the member from record to record without passing through a control. That is how a
    // value the control cannot show exactly survives a save. The casts go to the part B of the
    // record that declares the member, since the member pointer belongs to B and not to
    // ProfileRecord.
    template <class T, class B>
    static void keep(EditorField& f, T B::*m)
    {
        f.Keep = [m](const ProfileRecord& from, ProfileRecord& to) {
            static_cast<B&>(to).*m = static_cast<const B&>(from).*m;
        };
    }

    // Shows the stored number as the box value and collects the box value as the number, so a grey
    // box (2) is carried as 2 and not folded into 1.
    template <class T, class B>
    EditorField& check(const char* section, const char* key, const QString& control, T B::*m)
    {
        EditorField& f = add(section, key, ControlKind::Check, {control});
        // Name and member pointer are captured by value: the functions live in the static table,
        // long after the builder and the arguments are gone.
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, int(static_cast<const B&>(r).*m));
        };
        f.Collect = [m, control](ControlValues& c, ProfileRecord& r) {
            static_cast<B&>(r).*m = T(c.Int(control));
        };
        keep(f, m);
        return f;
    }

    // A -1/0 flag shown as a check box.
    template <class B>
    EditorField& trueFalse(const char* section, const char* key, const QString& control, bool B::*m)
    {
        EditorField& f = add(section, key, ControlKind::Check, {control}, FieldConversion::TrueFalse);
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, static_cast<const B&>(r).*m ? 1 : 0);
        };
        // Any value other than 0 collects as true, so a grey box counts as set here.
        f.Collect = [m, control](ControlValues& c, ProfileRecord& r) {
            static_cast<B&>(r).*m = c.Int(control) != 0;
        };
        keep(f, m);
        return f;
    }

    // A choice shown as its index; no choice collects 0.
    template <class T, class B>
    EditorField& indexed(ControlKind kind, const char* section, const char* key, const QString& control, T B::*m)
    {
        EditorField& f = add(section, key, kind, {control});
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, int(static_cast<const B&>(r).*m));
        };
        f.Collect = [m, control](ControlValues& c, ProfileRecord& r) {
            // Both a list without a choice and a control never put end as 0. The step over -1
            // matters for unsigned members, where a cast would turn -1 into the type's largest
            // value.
            const int index = c.Int(control, -1);
            static_cast<B&>(r).*m = T(index < 0 ? 0 : index);
        };
        keep(f, m);
        return f;
    }

    // Same handling as option; the two differ just in the kind recorded for the window.
    template <class T, class B>
    EditorField& list(const char* section, const char* key, const QString& control, T B::*m)
    {
        return indexed(ControlKind::List, section, key, control, m);
    }

    template <class T, class B>
    EditorField& option(const char* section, const char* key, const QString& control, T B::*m)
    {
        return indexed(ControlKind::Option, section, key, control, m);
    }

    // Shows the text as stored and trims, if asked, on the way back. Blanks of a loaded text
    // therefore stay visible in the box, and an untouched field keeps them, because Keep copies
    // the member without trimming.
    template <class B>
    EditorField& text(const char* section, const char* key, const QString& control, QString B::*m,
                      bool trimmed = false)
    {
        EditorField& f = add(section, key, ControlKind::Text, {control},
                             trimmed ? FieldConversion::Trimmed : FieldConversion::Plain);
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, static_cast<const B&>(r).*m);
        };
        f.Collect = [m, control, trimmed](ControlValues& c, ProfileRecord& r) {
            const QString t = c.Text(control);
            static_cast<B&>(r).*m = trimmed ? TrimBlanks(t) : t;
        };
        keep(f, m);
        return f;
    }

    // An element of an array of texts.
    template <class B, std::size_t N>
    EditorField& textAt(const char* section, const QString& key, const QString& control,
                        std::array<QString, N> B::*m, int i, bool trimmed = false)
    {
        // The key is set afterwards because it is put together at run time, while add takes a
        // plain character string.
        EditorField& f = add(section, "", ControlKind::Text, {control},
                             trimmed ? FieldConversion::Trimmed : FieldConversion::Plain);
        f.Key = key;
        // The element number is captured by value, so entries made in a loop each keep their own.
        // It is not checked against N: the caller's loop has to stay inside the array.
        f.Show = [m, i, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, (static_cast<const B&>(r).*m)[i]);
        };
        f.Collect = [m, i, control, trimmed](ControlValues& c, ProfileRecord& r) {
            const QString t = c.Text(control);
            (static_cast<B&>(r).*m)[i] = trimmed ? TrimBlanks(t) : t;
        };
        f.Keep = [m, i](const ProfileRecord& from, ProfileRecord& to) {
            (static_cast<B&>(to).*m)[i] = (static_cast<const B&>(from).*m)[i];
        };
        return f;
    }

    // A spin box from min to max.
    template <class T, class B>
    EditorField& spin(const char* section, const char* key, const QString& control, T B::*m, qint64 min, qint64 max,
                      const QString& emptyDefault = {})
    {
        // Passing a default is what marks the field as Repaired. The test is for a null string, so
        // a default of "0" counts as given.
        EditorField& f = add(section, key, ControlKind::Spin, {control},
                             emptyDefault.isNull() ? FieldConversion::Plain : FieldConversion::Repaired);
        f.Min = min;
        f.Max = max;
        // The number goes in as a 64-bit integer; a widget may hand it back as text, which both
        // Same and spinValue allow for.
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, qint64(static_cast<const B&>(r).*m));
        };
        f.Collect = [m, control, emptyDefault](ControlValues& c, ProfileRecord& r) {
            static_cast<B&>(r).*m = spinValue<T>(c, control, emptyDefault);
        };
        keep(f, m);
        return f;
    }

    // The picker holds neither days nor fractions, so showing loses information: 90000 seconds
    // appear as 01:00:00. While the picker is untouched, Keep preserves the 90000; set to
    // 02:00:00, the field collects 7200.
    template <class B>
    EditorField& time(const char* section, const char* key, const QString& control, double B::*m)
    {
        EditorField& f = add(section, key, ControlKind::Time, {control}, FieldConversion::TimeOfDay);
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, SecondsToTimeOfDay(static_cast<const B&>(r).*m));
        };
        f.Collect = [m, control](ControlValues& c, ProfileRecord& r) {
            static_cast<B&>(r).*m = double(TimeOfDayToSeconds(c.Value(control).toTime()));
        };
        keep(f, m);
        return f;
    }

    // Spreads one number over several boxes, box i standing for bitValues[i]. The two lists must
    // have the same length and order: Show takes a box value for each control, so a missing bit
    // value would read past the end.
    template <class T, class B>
    EditorField& bits(const char* section, const char* key, const QStringList& controls, const QList<int>& bitValues,
                      T B::*m)
    {
        EditorField& f = add(section, key, ControlKind::Check, controls, FieldConversion::Bits);
        f.Show = [m, controls, bitValues](const ProfileRecord& r, ControlValues& c) {
            const QList<int> boxes = BitsToBoxes(qint64(static_cast<const B&>(r).*m), bitValues);
            for (qsizetype i = 0; i < controls.size(); ++i)
                c.Put(controls.at(i), boxes.at(i));
        };
        f.Collect = [m, controls, bitValues](ControlValues& c, ProfileRecord& r) {
            // The number is rebuilt from the boxes alone, so bits without a box vanish once one of
            // the boxes changes. With the bits 1, 2 and 32, a loaded 37 shows the first and third
            // box set; ticking the second gives 35, and the 4 is gone. Untouched, Keep retains 37.
            QList<int> boxes;
            for (const QString& name : controls)
                boxes.append(c.Int(name));
            static_cast<B&>(r).*m = T(BoxesToBits(boxes, bitValues));
        };
        keep(f, m);
        return f;
    }

    // Goes through the four levels the list offers. A stored 5 shows as the entry for 6, and is
    // written as 6 if the field is collected instead of kept. A list without a choice gives index
    // -1, which also collects as 6.
    template <class B>
    EditorField& level(const char* section, const char* key, const QString& control, quint8 B::*m)
    {
        EditorField& f = add(section, key, ControlKind::List, {control}, FieldConversion::Level);
        f.Show = [m, control](const ProfileRecord& r, ControlValues& c) {
            c.Put(control, CompressionLevelToIndex(static_cast<const B&>(r).*m));
        };
        f.Collect = [m, control](ControlValues& c, ProfileRecord& r) {
            static_cast<B&>(r).*m = quint8(CompressionIndexToLevel(c.Int(control, -1)));
        };
        keep(f, m);
        return f;
    }
};

// Makes one name per index, in the order given; bits relies on that order. Inside Builder the same
// name means the member template, so this function is for use outside the class.
QStringList indexed(const char* name, std::initializer_list<int> indexes)
{
    QStringList out;
    for (int i : indexes)
        out.append(QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i));
    return out;
}

QString ix(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i);
}

// Shared by the field that shows the copy mode and by those that depend on it. Their Collect
// functions look the mode up by this name, so the spelling has to be the same throughout.
const QString kCopyMode = QStringLiteral("cboCopyMode");

// ---- the lists ----

void addFilterList(Builder& b)
{
    // One entry stands for all filter rows, hence the empty key. Any edit to a row makes the whole
    // list be collected again, since rows are compared as one value.
    EditorField& f = b.add("Filter", "", ControlKind::Rows, {QStringLiteral("lvwFilter")}, FieldConversion::List);
    f.Show = [](const ProfileRecord& r, ControlValues& c) {
        const ProfileFilterList& l = r.Filters;
        EditorRows rows;
        // The columns of the filter list are counted from 1 to Count. Reading with value(j) gives
        // a default where a column has no element at that place, instead of failing.
        for (int j = 1; j <= l.Count; ++j) {
            EditorRow row = FilterRow(l.Action.value(j), l.Text.value(j), l.Target.value(j), l.Type.value(j),
                                      l.UseWith.value(j), l.IgnoreCase.value(j), l.SizeUnit.value(j),
                                      l.TimeUnit.value(j), l.Value1.value(j), l.Value2.value(j), l.Attributes.value(j),
                                      l.Notes.value(j), l.MatchPartial.value(j), l.Activated.value(j));
            // These fields have no column of their own. They travel in a cell with an empty text,
            // so that collecting an edited list can hand them back.
            row.SetCell(kFilterLaterFieldsCell, QString(), l.LaterParamFields.value(j));
            rows.append(row);
        }
        c.PutRows(QStringLiteral("lvwFilter"), rows);
    };
    f.Collect = [](ControlValues& c, ProfileRecord& r) {
        const EditorRows rows = c.Rows(QStringLiteral("lvwFilter"));
        ProfileFilterList& l = r.Filters;
        // The rows replace the old list entirely. Without the Clear, AddRow would extend what the
        // record already holds and each collecting would add the filters again.
        l.Clear();
        for (const EditorRow& row : rows) {
            // AddRow makes room in the columns and returns the number to write at, so the order of
            // the rows on the page becomes the order of the filters. The cell numbers below have
            // to match those that FilterRow fills.
            const int j = l.AddRow();
            l.Activated[j] = row.Checked;
            l.Action[j] = row.Data.toInt();
            l.Type[j] = row.Cell(1).Data.toInt();
            l.Text[j] = row.Cell(2).Data.toString();
            l.Target[j] = row.Cell(3).Data.toInt();
            l.UseWith[j] = row.Cell(4).Data.toInt();
            l.IgnoreCase[j] = row.Cell(5).Data.toInt();
            l.Attributes[j] = row.Cell(6).Data.toInt();
            l.SizeUnit[j] = row.Cell(7).Data.toInt();
            l.TimeUnit[j] = row.Cell(8).Data.toInt();
            l.Value1[j] = row.Cell(9).Data.toInt();
            l.Value2[j] = row.Cell(10).Data.toInt();
            l.Notes[j] = row.Cell(11).Text;
            l.MatchPartial[j] = row.Cell(12).Data.toInt();
            l.LaterParamFields[j] = row.Cell(kFilterLaterFieldsCell).Data.toString();
        }
    };
    f.Keep = [](const ProfileRecord& from, ProfileRecord& to) { to.Filters = from.Filters; };
}

void addActionOrder(Builder& b)
{
    // The two lists differ just in the index, which selects both the control and the array
    // element. Each entry covers two stored texts, so its key names both: "Nr0, Activated0" for
    // the first list.
    for (int i = 0; i < 2; ++i) {
        const QString control = ix("lstExterneOptionen", i);
        EditorField& f = b.add("External", "", ControlKind::Rows, {control}, FieldConversion::List);
        f.Key = QStringLiteral("Nr%1, Activated%1").arg(i);
        f.Show = [i, control](const ProfileRecord& r, ControlValues& c) {
            c.PutRows(control, ActionOrderRows(r.ExternalNr[i], r.ExternalActivated[i]));
        };
        f.Collect = [i, control](ControlValues& c, ProfileRecord& r) {
            // Fills both texts from the rows. The argument order differs from ActionOrderRows
            // above, which takes the numbers first; here the activated text comes first.
            ActionOrderTexts(c.Rows(control), r.ExternalActivated[i], r.ExternalNr[i]);
        };
        f.Keep = [i](const ProfileRecord& from, ProfileRecord& to) {
            to.ExternalActivated[i] = from.ExternalActivated[i];
            to.ExternalNr[i] = from.ExternalNr[i];
        };
    }
}

// A list section shown as the rows of one list control: each entry record is
// one row, and collecting builds the records from the rows in order.
template <typename Entry, typename Owner, typename ToRow, typename FromRow>
void addEntryList(Builder& b, const char* section, const QString& control, QList<Entry> Owner::*entries, ToRow toRow,
                  FromRow fromRow)
{
    // The whole section is one entry, so changing, adding or moving a single row makes all rows be
    // converted again, while an untouched list is copied over as loaded.
    EditorField& f = b.add(section, "", ControlKind::Rows, {control}, FieldConversion::List);
    f.Show = [control, entries, toRow](const ProfileRecord& r, ControlValues& c) {
        EditorRows rows;
        for (const Entry& e : r.*entries)
            rows.append(toRow(e));
        c.PutRows(control, rows);
    };
    f.Collect = [control, entries, fromRow](ControlValues& c, ProfileRecord& r) {
        // Rows are converted into a separate list first. If fromRow rejects a row by throwing, the
        // record's list has not been half replaced.
        QList<Entry> collected;
        for (const EditorRow& row : c.Rows(control))
            collected.append(fromRow(row));
        r.*entries = collected;
    };
    f.Keep = [entries](const ProfileRecord& from, ProfileRecord& to) { to.*entries = from.*entries; };
}

void addFolderLists(Builder& b)
{
    // Source and target rows have different cells: a source carries two flags in cells 1 and 2,
    // which moves login and password to cells 3 and 4, while a target has them in 1 and 2. The
    // password comes from the cell's data and not its text, so what the cell displays is not
    // stored.
    addEntryList(
        b, "SourceFolder", QStringLiteral("lvwFolder(0)"), &ProfileFolderPairs::Sources,
        [](const SourceFolderEntry& e) {
            return FolderRow(0, e.Folder, e.Check, e.NoSubfolders, e.NoRootFiles, e.Login, e.Password);
        },
        [](const EditorRow& row) {
            SourceFolderEntry e;
            e.Folder = row.Text;
            e.Check = row.Checked;
            e.NoSubfolders = row.Cell(1).Data.toInt() != 0;
            e.NoRootFiles = row.Cell(2).Data.toInt() != 0;
            e.Login = row.Cell(3).Text;
            e.Password = row.Cell(4).Data.toString();
            return e;
        });
    addEntryList(
        b, "DestFolder", QStringLiteral("lvwFolder(1)"), &ProfileFolderPairs::Targets,
        [](const DestFolderEntry& e) { return FolderRow(1, e.Folder, e.Check, 0, 0, e.Login, e.Password); },
        [](const EditorRow& row) {
            DestFolderEntry e;
            e.Folder = row.Text;
            e.Check = row.Checked;
            e.Login = row.Cell(1).Text;
            e.Password = row.Cell(2).Data.toString();
            return e;
        });
}

void addDriveList(Builder& b)
{
    // The type sits in the row's own data, and letter and volume identifier are read through
    // helper functions instead of directly from a cell. Name, folder, user and password follow in
    // cells 3 to 6, where the password again comes from the data.
    addEntryList(
        b, "ConnectDrives", QStringLiteral("lvwLW"), &ProfileDriveConnections::Drives,
        [](const DriveConnectionEntry& e) {
            return DriveRow(e.Active, e.Type, e.Letter, e.VolumeID, e.Name, e.Folder, e.User, e.Password, e.VolumeID);
        },
        [](const EditorRow& row) {
            DriveConnectionEntry e;
            e.Type = quint8(row.Data.toInt());
            e.Letter = DriveRowLetter(row);
            e.VolumeID = DriveRowIdentifier(row);
            e.Name = row.Cell(3).Text;
            e.Active = row.Checked;
            e.Folder = row.Cell(4).Text;
            e.User = row.Cell(5).Text;
            e.Password = row.Cell(6).Data.toString();
            return e;
        });
}

void addServiceList(Builder& b)
{
    // The way back is a ready function instead of a lambda; it has to read the same cells that
    // ServiceRow fills.
    addEntryList(
        b, "ExtServices", QStringLiteral("lvwDienst"), &ProfileServiceActions::Services,
        [](const ExtServiceEntry& e) {
            return ServiceRow(e.Active, e.DisplayName, e.Name, e.StartType, e.Action, e.UseWith, e.Computer, e.User,
                              e.Password);
        },
        ServiceEntryOf);
}

void addProgramList(Builder& b)
{
    addEntryList(
        b, "ExtPrg", QStringLiteral("lvwPrg"), &ProfileProgramActions::Programs,
        [](const ExtPrgEntry& e) {
            return ProgramRow(e.Active, e.File, e.Parameter, e.StartType, e.Operation, e.Focus, e.WaitTime, e.Quit);
        },
        [](const EditorRow& row) {
            // The wait time is taken from the cell's text, so it is parsed and checked against the
            // 32-bit range before the entry is built. A text that fails ends the collecting, with
            // the list's name and the offending text in the error.
            const std::optional<qint64> wait = ParseProfileWhole(row.Cell(5).Text);
            if (!wait || *wait < std::numeric_limits<qint32>::min() || *wait > std::numeric_limits<qint32>::max())
                fail(QStringLiteral("lvwPrg"), row.Cell(5).Text);
            ExtPrgEntry e;
            e.File = row.Text;
            e.Parameter = row.Cell(1).Text;
            e.Active = row.Checked;
            e.StartType = row.Cell(2).Data.toInt();
            e.Operation = row.Cell(3).Data.toString();
            e.Focus = row.Cell(4).Data.toInt();
            e.WaitTime = qint32(*wait);
            e.Quit = row.Cell(6).Data.toBool();
            return e;
        });
}

void addScriptList(Builder& b)
{
    // The timeout comes from the cell's data, already a number, so no parsing step that could fail
    // is needed here as it is for the programs.
    addEntryList(
        b, "VBScript", QStringLiteral("lvwVBScript"), &ProfileScriptActions::Scripts,
        [](const VBScriptEntry& e) { return ScriptRow(e.Active, e.File, e.StartType, e.Operation, e.TimeoutSec); },
        [](const EditorRow& row) {
            VBScriptEntry e;
            e.Active = row.Checked;
            e.File = row.Text;
            e.StartType = row.Cell(1).Data.toInt();
            e.Operation = row.Cell(2).Data.toString();
            e.TimeoutSec = row.Cell(3).Data.toInt();
            return e;
        });
}

// Builds the entries in the order in which they are shown and collected. That order is part of the
// behaviour: a put can run handlers that change other controls, a follow-up rule runs between two
// entries, and some Show functions read controls filled further up. Before moving an entry, check
// what it reads, what its rule touches and what comes after it. The page number tells where a
// control sits and has no influence on the order.
QList<EditorField> buildTable()
{
    using R = ProfileRecord;
    Builder b;
    // Short names for the three control arrays used most below; the number is the control's index
    // in its array, not its place in the table.
    const auto kr = [](int i) { return ix("chkOptKopierregeln", i); };
    const auto os = [](int i) { return ix("chkOptStandard", i); };
    const auto stb = [](int i) { return ix("stbAlle", i); };

    // 0. the icon, chosen before the pages are filled: the picture's tag is
    // the stored name, which the window's icon rules may replace
    b.at(0, 2);
    {
        const QString tag = QStringLiteral("picIcon");
        EditorField& g = b.add("General", "IconFileName", ControlKind::Tag, {tag});
        g.Show = [tag](const R& r, ControlValues& c) { c.Put(tag, r.IconFileName); };
        g.Collect = [tag](ControlValues& c, R& r) { r.IconFileName = c.Text(tag); };
        g.Keep = [](const R& from, R& to) { to.IconFileName = from.IconFileName; };
        g.After = QStringLiteral("ChooseProfileIcon");
    }
    // 1. copy mode
    b.at(1, 0);
    // Comes before the options because its rule resets them to the defaults of the mode. The later
    // steps then put the profile's own values over those defaults; placed further down, the rule
    // would overwrite values already loaded.
    b.list("General", "CopyMode", kCopyMode, &ProfileCopyRules::CopyMode).After = QStringLiteral("Init_Kopiermodus");
    // 2. copy preview
    b.at(2, 17);
    b.check("Options", "cpUseActions", QStringLiteral("chkCopyPreviewUseActions"), &ProfileDisplayOptions::cpUseActions);
    b.check("Options", "cpRemoveIdenticalItems", QStringLiteral("chkDuplikateAusblenden"),
            &ProfileDisplayOptions::cpRemoveIdenticalItems);
    b.check("Options", "cpRemoveItemsNoActions", QStringLiteral("chkReportEntfernenDatenOhneAktion"),
            &ProfileDisplayOptions::cpRemoveItemsNoActions);
    b.check("Options", "cpRemoveFilteredItems", QStringLiteral("chkGefilterteAusblenden"),
            &ProfileDisplayOptions::cpRemoveFilteredItems);
    b.check("Options", "cpRemoveFilteredItemsNoDelete", QStringLiteral("chkGefilterteOhneLoeschAusblenden"),
            &ProfileDisplayOptions::cpRemoveFilteredItemsNoDelete);
    // 3. ZIP target of the user-defined mode
    b.at(3, 26);
    b.check("Options", "ZipDestFile", kr(2), &ProfileCopyRules::ZipDestFile);
    b.text("Options", "ZipDestFilePW", ix("txtSicherungZipPW", 1), &ProfileCopyRules::ZipDestFilePW, true).MaxLength = 79;
    b.list("Options", "ZipDestFileCryptMode", ix("cboSicherungKomprimierungVerschluesselungsmethode", 1),
           &ProfileCopyRules::ZipDestFileCryptMode);
    // The level goes through the four-entry conversion, whereas the method in the next field is
    // stored as the plain list index. The two kinds of list are not interchangeable.
    b.level("Options", "ZipDestFileCompressMode", ix("cboSicherungKomprimierung", 1),
            &ProfileCopyRules::ZipDestFileCompressMode);
    b.list("Options", "ZipDestFileCompressType", ix("cboSicherungKomprimierungsverfahren", 1),
           &ProfileCopyRules::ZipDestFileCompressType);
    // 4. deleting
    b.at(4, 31);
    b.check("Options", "DeleteFilteredDestData", kr(10), &ProfileCopyRules::DeleteFilteredDestData);
    b.list("Options", "DeleteFilteredDestDataType", ix("cboStandard", 2), &ProfileCopyRules::DeleteFilteredDestDataType);
    b.check("Options", "DeleteDestData", kr(9), &ProfileCopyRules::DeleteDestData);
    b.list("Options", "DeleteDestDataType", ix("cboStandard", 1), &ProfileCopyRules::DeleteDestDataType);
    // 5. copy rules
    b.at(5, 16);
    b.check("Options", "CopyFilesWithArchivAttr", kr(6), &ProfileCopyRules::CopyFilesWithArchivAttr);
    b.check("Options", "FilterFilesWithoutArchivAttr", kr(14), &ProfileCopyRules::FilterFilesWithoutArchivAttr);
    // Only the page changes, the step stays 5. The box sits on another page but is filled among
    // the copy rules, and the page is set back right after it. A field inserted here takes
    // whichever page is current.
    b.page = 3;
    b.check("Options", "BackupWhenFileWithArchivAttrExist", QStringLiteral("chkSicherungNurBeiArchivattribut"),
            &ProfileCopyRules::BackupWhenFileWithArchivAttrExist);
    b.page = 16;
    b.check("Options", "DeleteSourceData", kr(3), &ProfileCopyRules::DeleteSourceData);
    b.check("Options", "MoveDataDelFolder", kr(4), &ProfileCopyRules::MoveDataDelFolder);
    b.check("Options", "MoveDataDelFolderAll", kr(5), &ProfileCopyRules::MoveDataDelFolderAll);
    b.check("Options", "CopyNonExistData", kr(0), &ProfileCopyRules::CopyNonExistData);
    b.page = 10;
    b.check("Options", "FilterNTFSjunctionPoints", kr(1), &ProfileCopyRules::FilterNTFSjunctionPoints);
    b.check("Options", "WOW64deactivate", kr(16), &ProfileCopyRules::WOW64deactivate);
    b.page = 32;
    b.check("Options", "DontCreateEmptyFolders", QStringLiteral("chkOptKeineLeerenOrdnerErstellen"),
            &ProfileCopyRules::DontCreateEmptyFolders);
    b.page = 26;
    b.check("Options", "CopyFileWithoutFolderStructure", kr(11), &ProfileCopyRules::CopyFileWithoutFolderStructure);
    b.page = 16;
    b.list("Options", "CopyFileRule", QStringLiteral("cboCopyRuleMain"), &ProfileCopyRules::CopyFileRule);
    b.check("Options", "CopyFileRule2", kr(17), &ProfileCopyRules::CopyFileRule2);
    b.list("Options", "CopyFileRule2Type", QStringLiteral("cboCopyRuleAddOn"), &ProfileCopyRules::CopyFileRule2Type);
    // 6. differential backup
    b.at(6, 3);
    b.check("Options", "BackupDifferential", QStringLiteral("chkSicherungDifferenziell"),
            &ProfileCopyRules::BackupDifferential);
    b.text("Options", "BackupDifferentialFolder", QStringLiteral("txtSicherungPfadVollsicherung"),
           &ProfileCopyRules::BackupDifferentialFolder, true);
    b.text("Options", "BackupDifferentialFolderU", ix("txtLogin", 1), &ProfileCopyRules::BackupDifferentialFolderU, true);
    b.text("Options", "BackupDifferentialFolderP", ix("txtPW", 1), &ProfileCopyRules::BackupDifferentialFolderP, true);
    b.check("Options", "BackupDifferentialHardlinks", QStringLiteral("chkSicherungDifferenziellHardlink"),
            &ProfileCopyRules::BackupDifferentialHardlinks);
    // 7. time tolerances
    b.at(7, 16);
    b.check("Options", "IgnoreTimeDiff", kr(19), &ProfileCopyMethodOptions::IgnoreTimeDiff);
    b.time("Options", "IgnoreTimeDiffValue", ix("dtpAlle", 1), &ProfileCopyMethodOptions::IgnoreTimeDiffValue);
    b.check("Options", "IgnoreExactTimeDiff", kr(18), &ProfileCopyMethodOptions::IgnoreExactTimeDiff);
    // The picker indexes run against the table's order: dtpAlle(0) belongs to this field and
    // dtpAlle(1) to the one two entries above. The key also differs from the member, which is
    // named ExactTimeDiffSeconds.
    b.time("Options", "IgnoreExactTimeDiffValue", ix("dtpAlle", 0), &ProfileCopyMethodOptions::ExactTimeDiffSeconds);
    // 8. comparison method, folder date
    b.at(8, 4);
    b.list("Options", "FileContentCompareMethod", QStringLiteral("cboVergleichsmethode"),
           &ProfileCopyMethodOptions::FileContentCompareMethod);
    b.page = 32;
    b.check("Options", "CopyFolderDate", QStringLiteral("chkOrdnerErstellenDatumÜbertragen"),
            &ProfileCopyMethodOptions::CopyFolderDate);
    // 9. folder checks
    b.at(9, 10);
    b.check("FolderOptions", "CheckSourceDestFolder", QStringLiteral("chkQuelleZielUeberpruefen"),
            &ProfileFolderPairs::CheckSourceDestFolder);
    b.check("FolderOptions", "CheckSourceDestFolderSource", ix("chkOptQuelleZielUeberpruefen", 0),
            &ProfileFolderPairs::CheckSourceDestFolderSource);
    b.check("FolderOptions", "CheckSourceDestFolderDest", ix("chkOptQuelleZielUeberpruefen", 1),
            &ProfileFolderPairs::CheckSourceDestFolderDest);
    b.check("FolderOptions", "CheckSourceDestFolderNotAtCopyPreview", ix("chkOptQuelleZielUeberpruefen", 2),
            &ProfileFolderPairs::CheckSourceDestFolderNotAtCopyPreview);
    b.check("FolderOptions", "CheckSourceDestFolderAtProfileStart", ix("chkOptQuelleZielUeberpruefen", 3),
            &ProfileFolderPairs::CheckSourceDestFolderAtProfileStart);
    b.spin("FolderOptions", "CheckSourceDestFolderAttempts", QStringLiteral("txtVersuche"),
           &ProfileFolderPairs::CheckSourceDestFolderAttempts, 1, 999, QStringLiteral("0"));
    b.spin("FolderOptions", "CheckSourceDestFolderAttemptInterval", QStringLiteral("txtZeitabstand"),
           &ProfileFolderPairs::CheckSourceDestFolderAttemptInterval, 500, 9999);
    // 10. copy options
    b.at(10, 4);
    b.check("Options", "VSS", os(13), &ProfileCopyMethodOptions::VSS);
    b.check("Options", "FindBlockingProcess", os(22), &ProfileCopyMethodOptions::FindBlockingProcess);
    b.check("Options", "CopyFileAttr", os(14), &ProfileCopyMethodOptions::CopyFileAttr);
    b.check("Options", "CopyFileNameCase", os(15), &ProfileCopyMethodOptions::CopyFileNameCase);
    b.page = 32;
    b.check("Options", "CopyFolderAttr", QStringLiteral("chkOptOrdnerAttributeKopieren"),
            &ProfileCopyMethodOptions::CopyFolderAttr);
    b.check("Options", "CopyFolderNameCase", QStringLiteral("chkOptOrdnerGrossKleinschreibungKopieren"),
            &ProfileCopyMethodOptions::CopyFolderNameCase);
    b.check("Options", "CopyFolderDateAlways", QStringLiteral("chkOptOrdnerDatumaufZielÜbertragen"),
            &ProfileCopyMethodOptions::CopyFolderDateAlways);
    // Back to page 4 after the folder boxes; the fields that follow up to the next step belong
    // there.
    b.page = 4;
    b.check("Options", "CopyNTFSFileCompression", os(9), &ProfileCopyMethodOptions::CopyNTFSFileCompression);
    b.check("Options", "CopyNTFSFileCompressionIfSourceToo", os(12),
            &ProfileCopyMethodOptions::CopyNTFSFileCompressionIfSourceToo);
    b.check("Options", "CopyFileDate", os(16), &ProfileCopyMethodOptions::CopyFileDate);
    b.check("Options", "DelDestFileIfError", os(18), &ProfileCopyMethodOptions::DelDestFileIfError);
    b.check("Options", "MonitorFileSize", os(17), &ProfileCopyMethodOptions::MonitorFileSize);
    b.spin("Options", "MonitorFileSizeInterval", stb(2), &ProfileCopyMethodOptions::MonitorFileSizeInterval, 100, 9999);
    b.check("Options", "CompareFileContent", os(10), &ProfileCopyMethodOptions::CompareFileContent);
    b.check("Options", "CompareFileContentMaxSize", os(11), &ProfileCopyMethodOptions::CompareFileContentMaxSize);
    b.spin("Options", "CompareFileContentMaxSizeValue", stb(3), &ProfileCopyMethodOptions::CompareFileContentMaxSizeValue, 10, 9999);
    // 11. copy method
    b.at(11, 33);
    b.list("Options", "CopyMethod", ix("cboStandard", 6), &ProfileCopyMethodOptions::CopyMethod);
    b.check("Options", "CopyMethodNoBuffer", os(20), &ProfileCopyMethodOptions::CopyMethodNoBuffer);
    // An emptied box is filled with 32768 on collecting, and that number is stored. The two limits
    // describe the box and are not applied by Collect.
    b.spin("Options", "CopyMethodCbytes", stb(4), &ProfileCopyMethodOptions::CopyMethodCbytes, 4096, 2097152,
           QStringLiteral("32768"));
    b.spin("Options", "CopyMethodCpause", stb(5), &ProfileCopyMethodOptions::CopyMethodCpause, 0, 999, QStringLiteral("0"));
    b.text("Options", "CopyMethodD", QStringLiteral("txtKopierroutineD"), &ProfileCopyMethodOptions::CopyMethodD, true);
    b.text("Options", "CopyMethodDparam", QStringLiteral("txtKopierroutineDparam"),
           &ProfileCopyMethodOptions::CopyMethodDparam, true);
    {
        // Written out because just two answers are valid: the second button collects as 1,
        // anything else, including no choice at all, as 0. The general version would pass on a
        // higher index unchanged.
        EditorField& f = b.add("Options", "CopyMethodDtype", ControlKind::Option, {QStringLiteral("optCopyDcommand")});
        f.Show = [](const R& r, ControlValues& c) { c.Put(QStringLiteral("optCopyDcommand"), int(r.CopyMethodDtype)); };
        f.Collect = [](ControlValues& c, R& r) {
            r.CopyMethodDtype = c.Int(QStringLiteral("optCopyDcommand"), -1) == 1 ? 1 : 0;
        };
        Builder::keep(f, &ProfileCopyMethodOptions::CopyMethodDtype);
    }
    b.check("Options", "CopyMethodDsecureDelete", os(21), &ProfileCopyMethodOptions::CopyMethodDsecureDelete);
    b.spin("Options", "CopyMethodCLimitKB", stb(14), &ProfileCopyMethodOptions::CopyMethodCLimitKB, 0, 99999999,
           QStringLiteral("0"));
    // 12. retries
    b.at(12, 6);
    b.spin("Options", "CopyAttempsInterval", stb(7), &ProfileCopyMethodOptions::CopyAttempsInterval, 1, 999);
    // The number of tries is kept in one byte: the box offers what it holds.
    b.spin("Options", "CopyAttemps", stb(6), &ProfileCopyMethodOptions::CopyAttemps, 1, 255);
    {
        const QString control = QStringLiteral("txtKopierversuche");
        // Stored as one line of commas but edited as one rule per line. Collect turns the breaks
        // back into commas and checks nothing; whether the rules make sense is tested when the box
        // is left.
        EditorField& f = b.add("Options", "CopyAttempsRules", ControlKind::Text, {control}, FieldConversion::RetryRules);
        f.Show = [control](const R& r, ControlValues& c) { c.Put(control, RetryRulesToLines(r.CopyAttempsRules)); };
        f.Collect = [control](ControlValues& c, R& r) { r.CopyAttempsRules = RetryRulesFromLines(c.Text(control)); };
        Builder::keep(f, &ProfileCopyMethodOptions::CopyAttempsRules);
    }
    b.check("Options", "CopyAttempsContCopy", os(19), &ProfileCopyMethodOptions::CopyAttempsContCopy);
    // 13. permissions
    b.at(13, 4);
    // The rule is named explicitly so that it also runs when the box is loaded as 0: putting 0
    // into an untouched box is no change and starts no handler. It runs before the three dependent
    // boxes below receive their values.
    b.check("Options", "CopyPermissions", kr(7), &ProfileCopyMethodOptions::CopyPermissions).After =
        QStringLiteral("EnablePermissionOptions");
    b.check("Options", "CopyPermissionsOnlyNewAndCopied", kr(8), &ProfileCopyMethodOptions::CopyPermissionsOnlyNewAndCopied);
    b.check("Options", "CopyPermissionsAndOwner", kr(12), &ProfileCopyMethodOptions::CopyPermissionsAndOwner);
    b.check("Options", "CopyPermissionsAndOwnerShowNoError", kr(13),
            &ProfileCopyMethodOptions::CopyPermissionsAndOwnerShowNoError);
    // 14. file attributes
    b.at(14, 34);
    b.check("Options", "ChangeSourceFileAttr", QStringLiteral("chkChangeAttributesSourceFile"),
            &ProfileCopyMethodOptions::ChangeSourceFileAttr);
    // Index 0 of each box sets the attribute, index 1 in the next field removes it. The names must
    // stay in the order read-only, hidden, archive, because they are paired by position with the
    // bits 1, 2 and 32: the first and last box ticked give 33.
    b.bits("Options", "ChangeSourceFileAttrSet",
           indexed("chk_DateiattributeQuelleReadOnly", {0}) + indexed("chk_DateiattributeQuelleHidden", {0}) +
               indexed("chk_DateiattributeQuelleArchiv", {0}),
           kBitsFileAttributes, &ProfileCopyMethodOptions::ChangeSourceFileAttrSet);
    b.bits("Options", "ChangeSourceFileAttrDel",
           indexed("chk_DateiattributeQuelleReadOnly", {1}) + indexed("chk_DateiattributeQuelleHidden", {1}) +
               indexed("chk_DateiattributeQuelleArchiv", {1}),
           kBitsFileAttributes, &ProfileCopyMethodOptions::ChangeSourceFileAttrDel);
    b.check("Options", "ChangeDestFileAttr", QStringLiteral("chkChangeAttributesDestFile"),
            &ProfileCopyMethodOptions::ChangeDestFileAttr);
    b.bits("Options", "ChangeDestFileAttrSet",
           indexed("chk_DateiattributeZielReadOnly", {0}) + indexed("chk_DateiattributeZielHidden", {0}) +
               indexed("chk_DateiattributeZielArchiv", {0}),
           kBitsFileAttributes, &ProfileCopyMethodOptions::ChangeDestFileAttrSet);
    b.bits("Options", "ChangeDestFileAttrDel",
           indexed("chk_DateiattributeZielReadOnly", {1}) + indexed("chk_DateiattributeZielHidden", {1}) +
               indexed("chk_DateiattributeZielArchiv", {1}),
           kBitsFileAttributes, &ProfileCopyMethodOptions::ChangeDestFileAttrDel);
    // 15. file conflict
    b.at(15, 1);
    {
        const QString control = QStringLiteral("chkFileConflict");
        EditorField& f = b.add("FileConflict", "Activated", ControlKind::Check, {control}, FieldConversion::ByCopyMode);
        // The stored flag depends on two controls. Without this entry, a user who changes just the
        // copy mode would leave the box itself untouched, the field would count as unchanged, and
        // the loaded flag would be kept in a mode where Collect stores it as off.
        f.DependsOn = {kCopyMode};
        f.Show = [control](const R& r, ControlValues& c) { c.Put(control, int(r.FileConflictActivated)); };
        f.Collect = [control](ControlValues& c, R& r) {
            // The box may still be ticked in another mode; the flag is then stored as off. The -1
            // makes sure that a mode never chosen does not pass for a real one.
            r.FileConflictActivated = c.Int(kCopyMode, -1) == CopyModeSynchronise && c.Int(control) != 0;
        };
        Builder::keep(f, &ProfileConflictOptions::FileConflictActivated);
    }
    b.list("FileConflict", "Action", QStringLiteral("cboFileConflictAction"), &ProfileConflictOptions::FileConflictAction);
    b.check("FileConflict", "ShowDialog", QStringLiteral("chkFileConflictDialog"), &ProfileConflictOptions::ShowDialog);
    b.check("FileConflict", "DialogTimeout", QStringLiteral("chkFileConflictDialogCloseAutomatic"),
            &ProfileConflictOptions::DialogTimeout);
    b.spin("FileConflict", "DialogTimeoutSeconds", QStringLiteral("stbFileConflictDialogCloseAutomaticSeconds"),
           &ProfileConflictOptions::DialogTimeoutSeconds, 1, 99);
    b.check("FileConflict", "AutoHideDialog", QStringLiteral("chkFileConflictDialogCloseAutomaticCancel"),
            &ProfileConflictOptions::AutoHideDialog);
    b.spin("FileConflict", "AutoHideDialogCount", QStringLiteral("stbFileConflictDialogCancelTimeoutCount"),
           &ProfileConflictOptions::AutoHideDialogCount, 1, 99);
    b.check("FileConflict", "OverwriteFileCopy", QStringLiteral("chkOptKopieImmerUeberschreiben"),
            &ProfileConflictOptions::OverwriteFileCopy);
    // Position links three things: the key here, the box txtKopieendung(i) and element i of the
    // template array. Reordering the keys alone would swap stored names without any error.
    const char* templateKeys[4] = {"FileNameTemplateCopy", "FileNameTemplateSource", "FileNameTemplateDest",
                                   "FileNameTemplateSourceDest"};
    for (int i = 0; i < 4; ++i)
        b.textAt("FileConflict", QString::fromLatin1(templateKeys[i]), ix("txtKopieendung", i),
                 &ProfileConflictOptions::FileNameTemplate, i, true);
    b.check("FileConflict", "CheckContent", ix("chkOptDateidkonflikt_InhaltPruefen", 0), &ProfileConflictOptions::CheckContent);
    b.check("FileConflict", "CheckSize", ix("chkOptDateidkonflikt_InhaltPruefen", 1), &ProfileConflictOptions::CheckSize);
    // Box i stands for the i-th power of two, so boxes 0 and 2 ticked give 1 + 4 = 5.
    b.bits("FileConflict", "ShowDialogAt", indexed("chkFileConflictShowWith", {0, 1, 2, 3}), kBitsPowersOfTwo4,
           &ProfileConflictOptions::ShowDialogAt);
    // 16. structure conflict, master
    b.at(16, 28);
    b.check("StructureConflict", "Activated", QStringLiteral("chkOptStrukturkonflikt"),
            &ProfileConflictOptions::StructureConflictActivated);
    b.check("StructureConflict", "DeleteFiles", QStringLiteral("chkOptDateiGegenueberLoeschen"),
            &ProfileConflictOptions::DeleteFiles);
    b.check("StructureConflict", "DeleteFolders", QStringLiteral("chkOptOrdnerGegenueberLoeschen"),
            &ProfileConflictOptions::DeleteFolders);
    b.list("StructureConflict", "DeleteFilesType", QStringLiteral("cboStrukturkonfliktDateien"),
           &ProfileConflictOptions::DeleteFilesType);
    b.list("StructureConflict", "DeleteFoldersType", QStringLiteral("cboStrukturkonfliktOrdner"),
           &ProfileConflictOptions::DeleteFoldersType);
    b.page = 29;
    // The follow-up rule concerns the structure conflict and the master together. It hangs on this
    // field because both boxes have been put by now; after the first one it would still see the
    // old state of the second.
    b.check("SyncMaster", "Activated", QStringLiteral("chkOptMasterAktiv"), &ProfileConflictOptions::SyncMasterActivated)
        .After = QStringLiteral("ShowSyncClash");
    {
        // Shown only for an active master; otherwise the lists keep their selection.
        EditorField& f = b.list("SyncMaster", "MasterFolder", QStringLiteral("cboSyncMaster"),
                                &ProfileConflictOptions::MasterFolder);
        // Replaces the Show made by list, while Collect and Keep stay. For an inactive master the
        // list is not touched by the load, so it compares as unchanged against the snapshot and
        // Keep preserves the stored folder, even though the list does not show it.
        f.Show = [](const R& r, ControlValues& c) {
            if (r.SyncMasterActivated)
                c.Put(QStringLiteral("cboSyncMaster"), int(r.MasterFolder));
        };
        // Adding this entry may move the list's storage, so f must not be used from here on.
        EditorField& g = b.list("SyncMaster", "Type", QStringLiteral("cboSyncMasterDateiOrdner"),
                                &ProfileConflictOptions::SyncMasterType);
        g.Show = [](const R& r, ControlValues& c) {
            if (r.SyncMasterActivated)
                c.Put(QStringLiteral("cboSyncMasterDateiOrdner"), int(r.SyncMasterType));
        };
    }
    // 17. backup generations
    b.at(17, 3);
    b.check("Backup", "GenerationsActivated", QStringLiteral("chkSicherungGenerations"),
            &ProfileBackupOptions::GenerationsActivated);
    b.option("Backup", "GenerationsType", QStringLiteral("optSicherungGenerationen"), &ProfileBackupOptions::GenerationsType);
    for (int i = 0; i < 2; ++i) {
        const QString control = ix("txtSicherungGenerationen", i);
        const QString def = i == 0 ? QStringLiteral("10") : QStringLiteral("14");
        // The loop makes two fields of the same shape, count and days; the member pointer chosen
        // here is what the replaced Collect below writes through.
        auto m = i == 0 ? &ProfileBackupOptions::GenerationsCount : &ProfileBackupOptions::GenerationsDays;
        EditorField& f = b.spin("Backup", i == 0 ? "GenerationsCount" : "GenerationsDays", control, m, 1, i == 0 ? 999 : 9999);
        // Set by hand, since spin was given no default and marked the field as Plain.
        f.Conversion = FieldConversion::Repaired;
        // Switching into the backup mode has to trigger a fresh reading even if the box is
        // untouched: a loaded 0 would otherwise be kept, although that mode replaces it by the
        // default.
        f.DependsOn = {kCopyMode};
        f.Collect = [control, def, m](ControlValues& c, R& r) {
            // In the backup mode an empty box or one below 1 takes the default.
            if (c.Int(kCopyMode, -1) == CopyModeBackup) {
                // In the backup mode a count box holding "" or "0" is set to 10 and a days box to
                // 14. A text such as "abc" is neither blank nor a number below 1, so it is left
                // alone and rejected by spinValue. In the other modes nothing is replaced.
                const std::optional<qint64> n = ParseProfileWhole(c.Value(control).toString());
                if (c.Value(control).toString().trimmed().isEmpty() || (n && *n < 1))
                    c.Put(control, def);
            }
            r.*m = spinValue<qint16>(c, control);
        };
    }
    b.check("Backup", "UseOldBackupData", QStringLiteral("chkUseOldSicherungData"), &ProfileBackupOptions::UseOldBackupData);
    // 18. backup ZIP
    b.at(18, 27);
    b.check("Backup", "ZipData", QStringLiteral("chkSicherungCompressFiles"), &ProfileBackupOptions::ZipData);
    // The same rule name appears again at the folder name in the next step. Each call comes right
    // after its own format has been put, so the first one runs while the folder name is not loaded
    // yet.
    b.text("Backup", "ZipFileName", QStringLiteral("cboSicherungNameZipdatei"), &ProfileBackupOptions::ZipFileName, true)
        .After = QStringLiteral("ShowSicherungName");
    b.check("Backup", "ZipCryptFile", QStringLiteral("chkSicherungEncryptZipFile"), &ProfileBackupOptions::ZipCryptFile);
    b.text("Backup", "ZipCryptPW", ix("txtSicherungZipPW", 0), &ProfileBackupOptions::ZipCryptPW, true).MaxLength = 79;
    b.list("Backup", "ZipCryptType", ix("cboSicherungKomprimierungVerschluesselungsmethode", 0),
           &ProfileBackupOptions::ZipCryptType);
    // Here the level is stored as ZipCompressType and the method as ZipCompressMode, the other way
    // round from the two ZipDestFile keys of step 3. Go by the control, not by the key, when
    // copying these entries.
    b.level("Backup", "ZipCompressType", ix("cboSicherungKomprimierung", 0), &ProfileBackupOptions::ZipCompressType);
    b.list("Backup", "ZipCompressMode", ix("cboSicherungKomprimierungsverfahren", 0), &ProfileBackupOptions::ZipCompressMode);
    b.list("Backup", "ZipStoreFilePathType", QStringLiteral("cboSicherungZipPfad"), &ProfileBackupOptions::ZipStoreFilePathType);
    // 19. backup folder
    b.at(19, 3);
    b.check("Backup", "CreateBackupFolder", QStringLiteral("chkSicherungCreateBackupfolder"),
            &ProfileBackupOptions::CreateBackupFolder);
    b.check("Backup", "CreateBackupFolderPerSource", QStringLiteral("chkSicherungCreateNewBackupFolderForEachSource"),
            &ProfileBackupOptions::CreateBackupFolderPerSource);
    b.option("Backup", "CreateBackupFolderOrder", QStringLiteral("optReihenfolgeSicherungsordner"),
             &ProfileBackupOptions::CreateBackupFolderOrder);
    b.text("Backup", "BackupFolderName", QStringLiteral("cboSicherungNameOrdner"), &ProfileBackupOptions::BackupFolderName,
           true)
        .After = QStringLiteral("ShowSicherungName");
    // 20. split archives
    b.at(20, 27);
    b.check("Backup", "ZipSplit", QStringLiteral("chkSicherungSplitZipFiles"), &ProfileBackupOptions::ZipSplit);
    // Has to stay above the split size, whose text is calculated from the unit chosen here.
    b.list("Backup", "ZipSplitSizeUnit", QStringLiteral("cboSicherungSplitEinheit"), &ProfileBackupOptions::ZipSplitSizeUnit);
    b.list("Backup", "ZipSplitCompatible", QStringLiteral("cboZipSplitCompatible"), &ProfileBackupOptions::ZipSplitCompatible);
    {
        const QString control = QStringLiteral("txtSicherungSplitGroesse");
        const QString unit = QStringLiteral("cboSicherungSplitEinheit");
        EditorField& f = b.add("Backup", "ZipSplitSize", ControlKind::Text, {control}, FieldConversion::SplitSize);
        // The same text means another number of bytes in another unit. Changing just the unit must
        // therefore count as a change of the size, or the old byte count would be kept.
        f.DependsOn = {unit};
        // Ten digits until a unit is chosen; the unit list sets it anew.
        f.MaxLength = 10;
        // Reads the unit from the control and not from the record, so the text fits what the unit
        // list displays. Without a choice the -1 gives the factor 1, and the size appears in
        // bytes.
        f.Show = [control, unit](const R& r, ControlValues& c) {
            c.Put(control, SplitSizeToText(r.ZipSplitSize, c.Int(unit, -1)));
        };
        f.Collect = [control, unit](ControlValues& c, R& r) {
            // Rounding makes this reading inexact: 1500 bytes show as 1.4648 KB, which reads back
            // as 1499.9552 bytes. The loaded number survives as long as neither text nor unit is
            // touched, because the field is then kept and not collected.
            const std::optional<Currency> bytes = SplitSizeFromText(c.Text(control), c.Int(unit, -1));
            if (!bytes)
                fail(control, c.Text(control));
            r.ZipSplitSize = *bytes;
        };
        Builder::keep(f, &ProfileBackupOptions::ZipSplitSize);
    }
    b.check("Backup", "ZipDeleteExistingZipFile", QStringLiteral("chkSicherungZipDateiLoeschen"),
            &ProfileBackupOptions::ZipDeleteExistingZipFile);
    b.check("Backup", "ZipStoreFilePermission", QStringLiteral("chkSicherungDateiberechtigungenSpeichern"),
            &ProfileBackupOptions::ZipStoreFilePermission);
    b.check("Backup", "ZipAllSourcesInOneZipFile", QStringLiteral("chkSicherungAlleQuellenInEineZipdatei"),
            &ProfileBackupOptions::ZipAllSourcesInOneZipFile);
    b.check("Backup", "ZipUseTempFolder", QStringLiteral("chkSicherungZipTempFolder"), &ProfileBackupOptions::ZipUseTempFolder);
    b.text("Backup", "ZipTempFolder", QStringLiteral("txtZipTempordner"), &ProfileBackupOptions::ZipTempFolder, true);
    b.page = 3;
    b.check("Backup", "CopyLogToBackupFolder", QStringLiteral("chkSicherungLogdateiKopieren"),
            &ProfileBackupOptions::CopyLogToBackupFolder);
    // 21. notes
    b.at(21, 2);
    {
        const QString control = QStringLiteral("txtBeschreibung");
        EditorField& f = b.add("General", "Notes", ControlKind::Text, {control}, FieldConversion::Notes);
        f.Show = [control](const R& r, ControlValues& c) { c.Put(control, r.Notes); };
        // A text control may hand back bare line feeds; storing them as CR LF gives the notes one
        // form, whichever way the breaks arrive.
        f.Collect = [control](ControlValues& c, R& r) { r.Notes = WithCrLf(c.Text(control)); };
        f.Keep = [](const R& from, R& to) { to.Notes = from.Notes; };
    }
    // 22. folders
    b.at(22, 5);
    b.check("SourceDestOptions", "11mode", os(0), &ProfileFolderPairs::OneToOneMode);
    b.check("SourceDestOptions", "CreateSourceFolderAtDest", os(1), &ProfileFolderPairs::CreateSourceFolderAtDest);
    {
        const QString control = QStringLiteral("optQuelleInZielErstellen");
        EditorField& f = b.add("SourceDestOptions", "CreateSourceFolderAtDestType", ControlKind::Option, {control},
                               FieldConversion::OptionOrOne);
        // Only for a checked option box; otherwise the group keeps its state.
        f.Show = [control](const R& r, ControlValues& c) {
            // Relies on the box of CreateSourceFolderAtDest, filled two entries above. Moved ahead
            // of it, the test would see the state from before the load.
            if (c.Int(ix("chkOptStandard", 1)) == 1)
                c.Put(control, int(r.CreateSourceFolderAtDestType));
        };
        f.Collect = [control](ControlValues& c, R& r) {
            // The fallback is 1 here, unlike the general option fields, which collect 0 when
            // nothing is chosen. Just the first button gives 0.
            r.CreateSourceFolderAtDestType = c.Int(control, -1) == 0 ? 0 : 1;
        };
        Builder::keep(f, &ProfileFolderPairs::CreateSourceFolderAtDestType);
    }
    b.check("SourceDestOptions", "CreateSourceFolderAtDestWithDrive", os(2),
            &ProfileFolderPairs::CreateSourceFolderAtDestWithDrive);
    addFolderLists(b);
    // 23. filters
    b.at(23, 24);
    addFilterList(b);
    b.check("Filter", "ShowFilteredFoldersAtCopyPreview", os(24), &ProfileFilterSettings::ShowFilteredFoldersAtCopyPreview);
    b.list("Filter", "FilterUsage", QStringLiteral("cboFilterAnwendung"), &ProfileFilterSettings::FilterUsage);
    // 24. action order
    b.at(24, 21);
    addActionOrder(b);
    // 25. dial-up
    b.at(25, 14);
    b.check("ExtRAS", "Activated", QStringLiteral("chkRAS"), &ProfileDialUp::RasActivated);
    {
        const QString control = ix("cboStandard", 3);
        // Built as a text field because the profile stores the entry's text and not its position.
        // The kind is then corrected to a list, so the window knows that it has to select an entry
        // by its text.
        EditorField& f = b.text("ExtRAS", "Connection", control, &ProfileDialUp::RasConnection);
        f.Kind = ControlKind::List;
        f.Conversion = FieldConversion::EntryText;
    }
    b.spin("ExtRAS", "WaitSeconds", stb(8), &ProfileDialUp::RasWaitSeconds, 0, 9999, QStringLiteral("0"));
    // 26. drives
    b.at(26, 13);
    addDriveList(b);
    b.check("ConnectDrives", "CancelProfil", QStringLiteral("chkLW_ProfilAbbrechen"), &ProfileDriveConnections::CancelProfil);
    b.list("ConnectDrives", "CancelProfilType", ix("cboStandard", 4), &ProfileDriveConnections::CancelProfilType);
    b.spin("ConnectDrives", "WaitSeconds", stb(13), &ProfileDriveConnections::DrivesWaitSeconds, 0, 999);
    b.spin("ConnectDrives", "WaitSecondsBeforeDisconnect", stb(9), &ProfileDriveConnections::WaitSecondsBeforeDisconnect, 0,
           999);
    // 27. encryption programs
    b.at(27, 19);
    // Paths and disconnect parameters come in threes, connect parameters in fives, hence two
    // loops. The bounds must match the array sizes in the record. None of these texts is trimmed,
    // so blanks typed at the ends of a parameter are kept.
    for (int k = 0; k < 3; ++k) {
        b.textAt("ConnectDrives", QStringLiteral("CryptAppPath%1").arg(k), ix("txtCryptApp", k),
                 &ProfileDriveConnections::CryptAppPath, k);
        b.textAt("ConnectDrives", QStringLiteral("CryptAppParameterDisconnect%1").arg(k),
                 ix("txtCryptAppParameterDisconnect", k), &ProfileDriveConnections::CryptAppParameterDisconnect, k);
    }
    for (int k = 0; k < 5; ++k)
        b.textAt("ConnectDrives", QStringLiteral("CryptAppParameterConnect%1").arg(k),
                 ix("txtCryptAppParameterConnect", k), &ProfileDriveConnections::CryptAppParameterConnect, k);
    // 28. services
    b.at(28, 20);
    addServiceList(b);
    b.check("ExtServices", "CancelProfile", QStringLiteral("chkDienstBeiFehlerAbbrechen"),
            &ProfileServiceActions::ServicesCancelProfile);
    // 29. programs
    b.at(29, 12);
    addProgramList(b);
    // This field, the next one and the script flag below hold true or false in the record, not the
    // box's number, so they use trueFalse and a grey box collects as set.
    b.trueFalse("ExtPrg", "CancelProfileIfError", os(27), &ProfileProgramActions::CancelProfileIfError);
    b.trueFalse("ExtPrg", "CancelPrgEndIfError", os(28), &ProfileProgramActions::CancelPrgEndIfError);
    // 30. scripts
    b.at(30, 18);
    addScriptList(b);
    b.trueFalse("VBScript", "CancelProfile", os(33), &ProfileScriptActions::ScriptsCancelProfile);
    // 31. general options
    b.at(31, 22);
    b.check("Options", "DetermineFreeSpace", os(7), &ProfileDisplayOptions::DetermineFreeSpace);
    b.check("Options", "ShowCopyProgress", os(3), &ProfileDisplayOptions::ShowCopyProgress);
    b.check("Options", "CreateNoReport", os(4), &ProfileDisplayOptions::CreateNoReport);
    b.check("Options", "DetermineFolderSize", os(5), &ProfileDisplayOptions::DetermineFolderSize);
    b.check("Options", "CompareFolderSize", os(6), &ProfileDisplayOptions::CompareFolderSize);
    b.check("Options", "DetermineFolderSizeUseFilter", os(34), &ProfileDisplayOptions::DetermineFolderSizeUseFilter);
    b.check("Options", "ProfilEndRemoveHardware", os(8), &ProfileDisplayOptions::ProfilEndRemoveHardware);
    // 32. profile chain (Profilverkettung_Laden)
    b.at(32, 11);
    b.check("ProfileChain", "Active", QStringLiteral("chkProfilverkettungAktiviert"), &ProfileChainSettings::ChainActive);
    b.check("ProfileChain", "Dorader", ix("chkVerkettungStartenBei", 0), &ProfileChainSettings::ChainOnManualRun);
    b.check("ProfileChain", "CopyPreview", ix("chkVerkettungStartenBei", 1), &ProfileChainSettings::ChainOnCopyPreview);
    b.check("ProfileChain", "Scheduler", ix("chkVerkettungStartenBei", 2), &ProfileChainSettings::ChainOnScheduler);
    b.check("ProfileChain", "CL", ix("chkVerkettungStartenBei", 3), &ProfileChainSettings::ChainOnCommandLine);
    b.check("ProfileChain", "ProfilNichtStarten", QStringLiteral("chkProfilverkettungNichtStarten"),
            &ProfileChainSettings::ChainOnlyIfNotCancelled);
    {
        // The stored text is put as it is, even if it names no entry of the list. The rule named
        // below runs at the end of the step, when the active box, the start conditions and this
        // text are all in the controls.
        EditorField& f = b.text("ProfileChain", "Profil", QStringLiteral("cboProfilChain"), &ProfileChainSettings::ChainProfile);
        f.Kind = ControlKind::List;
        f.Conversion = FieldConversion::EntryText;
        f.After = QStringLiteral("Profilverkettung_Laden");
    }
    // 33. data protection
    b.at(33, 9);
    b.list("DataProtection", "Mode", QStringLiteral("cboDatensicherheit"), &ProfileDataProtectionOptions::DataProtectionMode);
    b.list("DataProtection", "BackupFolderStructure", QStringLiteral("cboBackupFolderStructure"),
           &ProfileDataProtectionOptions::BackupFolderStructure);
    b.text("DataProtection", "Folder", QStringLiteral("txtBackupOrdner"), &ProfileDataProtectionOptions::DataProtectionFolder,
           true);
    b.text("DataProtection", "User", ix("txtLogin", 0), &ProfileDataProtectionOptions::DataProtectionUser, true);
    b.text("DataProtection", "PW", ix("txtPW", 0), &ProfileDataProtectionOptions::DataProtectionPassword, true);
    // One field of the section sits on another page; the page is switched for it and back again,
    // so the values are still put in the order of the section.
    b.page = 4;
    b.check("DataProtection", "CopyNTFS", kr(15), &ProfileDataProtectionOptions::CopyNTFS);
    b.page = 9;
    b.text("DataProtection", "SubFolderName", QStringLiteral("cboBackupordnerUnterordner"),
           &ProfileDataProtectionOptions::SubFolderName, true);
    b.text("DataProtection", "ZipFileName", QStringLiteral("cboBackupordnerZipdatei"),
           &ProfileDataProtectionOptions::DataProtectionZipFileName, true);
    b.check("DataProtection", "CreateSubFolder", QStringLiteral("chkDataBackupCreateSubFolder"),
            &ProfileDataProtectionOptions::CreateSubFolder);
    b.check("DataProtection", "ZipData", QStringLiteral("chkDataBackupZipFiles"),
            &ProfileDataProtectionOptions::DataProtectionZipData);
    b.check("DataProtection", "Generations", QStringLiteral("chkDataBackupGenerations"),
            &ProfileDataProtectionOptions::DataProtectionGenerations);
    // Count and days share the limits but not the default: an emptied box collects 10 here and 14
    // in the next field. The replacement is also put into the box.
    b.spin("DataProtection", "GenerationsCount", stb(0), &ProfileDataProtectionOptions::DataProtectionGenerationsCount, 1,
           9999, QStringLiteral("10"));
    b.spin("DataProtection", "GenerationsDays", stb(1), &ProfileDataProtectionOptions::DataProtectionGenerationsDays, 1,
           9999, QStringLiteral("14"));
    b.option("DataProtection", "GenerationsType", QStringLiteral("optBackupGenerationen"),
             &ProfileDataProtectionOptions::DataProtectionGenerationsType);
    b.bits("DataProtection", "BackupDataType", indexed("chkDatensicherheitWelcheSichern", {0, 1, 2, 3}), kBitsPowersOfTwo4,
           &ProfileDataProtectionOptions::BackupDataType);
    // 34. log
    b.at(34, 15);
    b.check("Log", "LogActions", QStringLiteral("ChkLogFileActions"), &ProfileLogMailOptions::LogActions);
    b.check("Log", "LogActionDelete", ix("chkOptAktionLoggen", 0), &ProfileLogMailOptions::LogActionDelete);
    b.check("Log", "LogActionCopy", ix("chkOptAktionLoggen", 1), &ProfileLogMailOptions::LogActionCopy);
    b.check("Log", "LogActionFiltered", ix("chkOptAktionLoggen", 2), &ProfileLogMailOptions::LogActionFiltered);
    b.check("Log", "LogActionBackup", ix("chkOptAktionLoggen", 3), &ProfileLogMailOptions::LogActionBackup);
    b.check("Log", "LogActionFileConflict", ix("chkOptAktionLoggen", 4), &ProfileLogMailOptions::LogActionFileConflict);
    b.check("Log", "LogActionStructureConflict", ix("chkOptAktionLoggen", 5),
            &ProfileLogMailOptions::LogActionStructureConflict);
    b.check("Log", "LogCopiedFilesDaily", QStringLiteral("chkOptLogKopieren"), &ProfileLogMailOptions::LogCopiedFilesDaily);
    b.check("Log", "UseWinTempFolder", QStringLiteral("chkLogTempordner"), &ProfileLogMailOptions::UseWinTempFolder);
    // The click rule is called by name so that it runs for a loaded 0 as well. A put of 0 into a
    // box that has held nothing else is no change, so its handler would not start by itself. The
    // number of days follows after the rule.
    b.check("Log", "RemoveOldLogEntries", QStringLiteral("chkOptProtokollEintraegeLoeschen"),
            &ProfileLogMailOptions::RemoveOldLogEntries)
        .After = QStringLiteral("chkOptProtokollEintraegeLoeschen_Click");
    b.spin("Log", "RemoveOldLogEntriesDays", QStringLiteral("txtTageProtokollLoeschen"),
           &ProfileLogMailOptions::RemoveOldLogEntriesDays, 1, 999, QStringLiteral("0"));
    b.check("Log", "CopyLogToDest", QStringLiteral("chkOptLogCopyLogToDest"), &ProfileLogMailOptions::CopyLogToDest);
    // 35. e-mail
    b.at(35, 8);
    b.check("Email", "SendMail", QStringLiteral("chkSendLogByEmail"), &ProfileLogMailOptions::SendMail);
    b.text("Email", "Emails", QStringLiteral("txtMailEmpfaenger"), &ProfileLogMailOptions::Emails, true).MaxLength = 255;
    b.list("Email", "SendRule", QStringLiteral("cboEmailRule"), &ProfileLogMailOptions::SendRule);
    b.check("Email", "SendLoggedActions", QStringLiteral("chkEmailAktionenVersenden"),
            &ProfileLogMailOptions::SendLoggedActions);
    // Five boxes for the bits 1 to 16; the first and the last ticked give 17.
    b.bits("Email", "SendEmailWhen", indexed("chkOptEmailVersendenBei", {0, 1, 2, 3, 4}), kBitsPowersOfTwo5,
           &ProfileLogMailOptions::SendEmailWhen);
    return b.fields;
}

} // namespace

const QList<EditorField>& EditorFieldTable()
{
    // Built at the first call and shared from then on. Building it that late also means that
    // constants such as kCopyMode exist by then, provided nobody asks for the table during static
    // initialisation.
    static const QList<EditorField> table = buildTable();
    return table;
}

// Puts each field and runs its rule at once, not after the whole table. A rule thus finds the
// loaded values of the fields above it, but the old state of those below, and whatever it puts
// into a later control is overwritten when that field's turn comes, if its Show puts a value.
void FillControlsFromProfile(const ProfileRecord& profile, ControlValues& controls)
{
    for (const EditorField& f : EditorFieldTable()) {
        f.Show(profile, controls);
        if (!f.After.isEmpty())
            controls.Call(f.After);
    }
}

// ---- collecting ----

void LoadedProfileValues::Remember(const ProfileRecord& loaded, const ControlValues& shownAfterLoad)
{
    // Keeps the record together with the controls as they stand after the load. Call it when all
    // rules of the load have run: a value that a rule changes after the snapshot would look like
    // the user's edit, and the loaded value would no longer be kept.
    m_loaded = loaded;
    m_shown = shownAfterLoad;
    // The snapshot is for comparing and must not act. The copied callbacks are cleared, so it
    // cannot reach the window or the rules, nor hold on to what they captured.
    m_shown.OnPut = nullptr;
    m_shown.OnPutRows = nullptr;
    m_shown.OnCall = nullptr;
    m_shown.OnState = nullptr;
    m_shown.OnChanged = nullptr;
    m_shown.OnRule = nullptr;
    m_hasLoad = true;
}

// Without a remembered load, Unchanged is false for each field, so the next Collect reads the
// whole profile from the controls.
void LoadedProfileValues::Forget()
{
    m_loaded = ProfileRecord{};
    m_shown = ControlValues{};
    m_hasLoad = false;
}

// A field is untouched when none of its own controls and none of those it depends on differ from
// the snapshot. Edits that are undone again count as untouched, since the values are compared and
// not the act of changing.
bool LoadedProfileValues::Unchanged(const EditorField& field, const ControlValues& now) const
{
    if (!m_hasLoad)
        return false;
    for (const QString& c : field.Controls)
        if (!now.Same(m_shown, c))
            return false;
    for (const QString& c : field.DependsOn)
        if (!now.Same(m_shown, c))
            return false;
    return true;
}

// Writes the profile from the controls, all or nothing. The controls are passed as changeable
// because some fields put a default into an empty box while being read; such a put remains even
// when the result is false.
bool LoadedProfileValues::Collect(ControlValues& now, ProfileRecord& target, bool onlyFilters,
                                  EditorCollectError* error) const
{
    // Works on a copy of the target. Fields passed over keep what the target held, and an error
    // halfway leaves the target as it was.
    ProfileRecord copy = target;
    try {
        for (const EditorField& f : EditorFieldTable()) {
            // The section alone is not enough: it also holds the preview box and the filter usage,
            // which are no rows. With onlyFilters set, these two stay as they are in the target.
            const bool isFilterList = f.Kind == ControlKind::Rows && f.Section == QStringLiteral("Filter");
            if (onlyFilters && !isFilterList)
                continue;
            // The decision is made field by field at its turn, so a default that an earlier field
            // has just put is already seen here. Keep takes the value from the loaded record, not
            // from the target.
            if (Unchanged(f, now))
                f.Keep(m_loaded, copy);
            else
                f.Collect(now, copy);
        }
    } catch (const EditorCollectError& e) {
        // The first field that fails ends the run, so one error is reported at a time. The caller
        // may pass null when the result alone is enough; other kinds of exceptions are not caught
        // here.
        if (error)
            *error = e;
        return false;
    }
    // Reached when each selected field has been kept or collected without an error.
    target = std::move(copy);
    return true;
}
