#pragma once
// The profile editor's field table: which control of which page shows which
// value of the profile record, and how. One table makes both directions, so
// the load and the collecting cannot drift apart:
//  - FillControlsFromProfile puts every value into its control, in the
//    editor's fill order (the icon's tag, then 35 steps, the copy mode
//    first), and names the
//    follow-up procedure the window runs right after a control where one is
//    due: "ChooseProfileIcon" (the icon rules), "Init_Kopiermodus",
//    "EnablePermissionOptions" (after the permissions box: its three
//    dependent boxes follow it), "ShowSicherungName" (after each backup
//    name format), "Profilverkettung_Laden" (the chain entry is selected),
//    "chkOptProtokollEintraegeLoeschen_Click" (run whether or not the value
//    changed);
//  - LoadedProfileValues::Collect reads the controls back into a record.
//
// Controls are named as the window names them ("chkOptKopierregeln(6)",
// "cboStandard(3)", "lvwFolder(0)"); ControlValues stands in for the widgets,
// so the window only binds names to widgets. Values by kind:
//   check box        int 0, 1 (2 grey)
//   list             int, the selected index (-1 none)
//   option group     int, the index of the selected button (-1 none)
//   text, combo text QString (multi-line boxes with CR LF)
//   spin box         qint64, or the QString it shows when that is typed text
//   time picker      QTime
//   picture tag      QString
//   row lists        EditorRows, laid out as the list pages' row procedures
//                    lay them out (EditorRows.h)
//
// A value the user did not change comes back exactly as the load put it in:
// the collector compares each field's controls with the controls as they
// stood after the load and, where they are all the same, takes the field from
// the record the load showed. Only changed fields are converted. So a split
// size that is no whole number of the unit, a tolerance of a day or more, a
// level other than 0, 1, 6 or 9, a value a control clamps, a text the
// collector would trim, a dial-up name or chain the lists do not offer, all
// survive an unchanged save. Record fields no control shows keep what the
// target record holds (the loaded profile, in the editor).
//
// Collecting never leaves a half-collected record: it works on a copy and
// hands it over only when every field converted.
#include "editor/EditorRows.h"
#include "profiles/CurrentProfile.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <utility>

// A control's name and its index: "chkOptKopierregeln(6)" gives
// ("chkOptKopierregeln", 6); a name without an index gives -1.
std::pair<QString, int> SplitControlName(const QString& control);

// The controls' values, standing in for the widgets.
class ControlValues {
public:
    void Put(const QString& control, const QVariant& value);
    void PutRows(const QString& control, const EditorRows& rows);
    // The window's follow-up procedure after the last put (see the header).
    void Call(const QString& procedure);

    bool Has(const QString& control) const;
    QVariant Value(const QString& control) const;
    int Int(const QString& control, int def = 0) const;
    QString Text(const QString& control) const;
    EditorRows Rows(const QString& control) const;
    // True when both hold the same value for the control (or neither holds one).
    bool Same(const ControlValues& other, const QString& control) const;

    // Every put and call in order, calls as "->Name".
    const QStringList& Order() const { return m_order; }
    void ClearOrder() { m_order.clear(); }

    // Listeners for the window: each put and call is passed on as it happens.
    std::function<void(const QString&, const QVariant&)> OnPut;
    std::function<void(const QString&, const EditorRows&)> OnPutRows;
    std::function<void(const QString&)> OnCall;

    // Enabled and visible state per control (a control never set is enabled
    // and visible). OnState passes each real change on to the window.
    void SetEnabled(const QString& control, bool enabled);
    void SetVisible(const QString& control, bool visible);
    bool Enabled(const QString& control) const { return !m_disabled.contains(control); }
    bool Visible(const QString& control) const { return !m_hidden.contains(control); }
    std::function<void(const QString& control)> OnState;

    // The page rules (editor/EditorCascades.h): OnChanged runs after a put
    // that changed the value (a check box not held before counts as
    // unchecked, a text as empty, any other control as holding nothing),
    // OnRule before OnCall for each call.
    std::function<void(const QString& control)> OnChanged;
    std::function<void(const QString& procedure)> OnRule;

private:
    QHash<QString, QVariant> m_values;
    QHash<QString, EditorRows> m_rows;
    QStringList m_order;
    QSet<QString> m_disabled;
    QSet<QString> m_hidden;
};

enum class ControlKind { Check, List, Option, Text, Spin, Time, Tag, Rows };

// How a field is shown and collected beyond its kind.
enum class FieldConversion {
    Plain,          // the value as it stands
    Trimmed,        // text collected without blanks at both ends
    TrueFalse,      // a -1/0 flag shown as a check box
    Level,          // a compression level shown as its list index
    Bits,           // a bit field shown as one check box per bit
    TimeOfDay,      // seconds shown as a time of day
    SplitSize,      // bytes shown in the unit of the unit list
    RetryRules,     // one comma text shown one rule per line
    Notes,          // CR LF line breaks kept as CR LF
    EntryText,      // a list whose selected entry's text is the value
    OptionOrOne,    // an option group giving 0 for button 0 and 1 otherwise
    ByCopyMode,     // collected as 0 outside the copy mode that uses it
    Repaired,       // a spin box whose empty text is first replaced by a default
    List,           // a list of entries shown as rows
};

struct EditorField {
    int Step = 0;             // fill step 1..35; 0 the icon, chosen before them
    int Page = 0;             // page 0..34 of the control
    QString Section;          // the profile key, "[Section] Key"; lists name their section
    QString Key;
    ControlKind Kind = ControlKind::Check;
    FieldConversion Conversion = FieldConversion::Plain;
    QStringList Controls;     // the controls that show the field
    QStringList DependsOn;    // further controls its collecting reads
    QString After;            // the follow-up the load calls after putting it
    // A spin box's smallest and greatest value (Min < Max; a field without
    // them takes any whole number), and a text box's greatest number of
    // characters (0 no limit). The window's widgets take them from here; a
    // stored value outside them is shown clamped and, while the user leaves
    // the control alone, saved as it was stored.
    qint64 Min = 0;
    qint64 Max = 0;
    int MaxLength = 0;
    bool HasRange() const { return Min < Max; }
    // Puts the value into the controls (may put nothing where the load only
    // sets the control under a condition).
    std::function<void(const ProfileRecord&, ControlValues&)> Show;
    // Reads the controls into the record; may repair the controls (the
    // default put into an empty spin box). Raises EditorCollectError.
    std::function<void(ControlValues&, ProfileRecord&)> Collect;
    // Copies the field from one record to another.
    std::function<void(const ProfileRecord&, ProfileRecord&)> Keep;
};

// A control whose value cannot be collected; names the control and the text.
struct EditorCollectError {
    QString Control;
    QString Value;
    QString Message() const;
};

// The table, in fill order.
const QList<EditorField>& EditorFieldTable();

// Puts every field of the record into the controls, in fill order.
void FillControlsFromProfile(const ProfileRecord& profile, ControlValues& controls);

// What the load put in, kept beside the controls.
class LoadedProfileValues {
public:
    // Called at the end of a load: the record as read and the controls as
    // they then show it (read back from the widgets, so a clamped or
    // unselectable value is what the baseline holds).
    void Remember(const ProfileRecord& loaded, const ControlValues& shownAfterLoad);
    void Forget();
    bool HasLoad() const { return m_hasLoad; }

    // Profil_SpeichernGetAllValues: reads the controls into a copy of target
    // (every field, or the filter list alone) and takes the copy over when
    // the whole collection succeeded; otherwise target is unchanged and the
    // error is handed back. Controls repaired on the way are updated in now.
    bool Collect(ControlValues& now, ProfileRecord& target, bool onlyFilters, EditorCollectError* error = nullptr) const;

    // True when the field's controls still show what the load put in.
    bool Unchanged(const EditorField& field, const ControlValues& now) const;

private:
    bool m_hasLoad = false;
    ProfileRecord m_loaded;
    ControlValues m_shown;
};
