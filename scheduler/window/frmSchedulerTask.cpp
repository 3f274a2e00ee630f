/*
 * Edits one scheduler task in a tabbed dialog whose controls are generated from
 * TaskEditorFields(), while m_editor holds the task's values. Open() must succeed before the
 * dialog is run: it loads or starts a task, then fill() sets the controls and notes on each, in
 * the property "shown", what it displays. On OK, collect() hands m_editor only the fields whose
 * display differs from that note, plus the whole profile list, and m_editor then validates and
 * saves. The caption table places each key on its page, and listOf() turns numeric keys into combo
 * boxes.
 */
#include "scheduler/window/frmSchedulerTask.h"

#include "core/DateValue.h"
#include "scheduler/window/DialogButtons.h"
#include "core/ProgramPaths.h"
#include "engine/RunControl.h"
#include "scheduler/TaskList.h"
#include "scheduler/TaskListCommands.h"
#include "scheduler/window/frmProfilePicker.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The window's captions: page, key -> text id and German caption (a text
// id of 0 where the caption has none yet).
struct Caption {
    // Index of the tab, counted from 0 as in kPageTitles; -1 marks texts that are no field, such
    // as buttons and messages. build() uses the number as an index, so an id returned by
    // TaskEditorFields() must not carry -1.
    int Page;
    const char* Id;
    long TextId;
    const char* Text;
};

// The pages' titles with their text ids.
const struct {
    // The position is the page number used by the captions, and build() reads kPageHelp with the
    // same index, so both tables need the same seven entries in the same order.
    long Id;
    const char* German;
} kPageTitles[] = {
    {8166, "Startart und Zeiten"}, {533, "Profile"}, {3025, "Überwachung"}, {1384, "E-Mail"},
    {8164, "Ausschlusszeit"}, {8167, "Aktion nach Task"}, {92, "Optionen"},
};

// clang-format off
const Caption kCaptions[] = {
    {0, "Task|Name", 1976, "Task-Name:"},
    {0, "Task|Activated", 8176, "Task aktiviert"},
    {0, "Task|Mode", 8177, "Startart:"},
    {0, "Task|StartDate", 8178, "Startdatum:"},
    {0, "Task|StartTime", 8179, "Startzeit:"},
    {0, "Task|EndTime", 8180, "Endzeit:"},
    {0, "Task|Intervall", 8181, "Intervall:"},
    {0, "Task|Tolerance", 8182, "Toleranz:"},
    {0, "Task|WT", 8183, "Wochentage:"},
    {0, "Task|Weeks", 8184, "Kalenderwochen:"},
    {0, "Task|Months", 8185, "Monate:"},
    {0, "Task|MonthDays", 8186, "Tage des Monats:"},
    {0, "Task|MonthWeekdays", 8187, "Wochentage des Monats:"},
    {0, "Task|StartUpWindowsStartOncePerDay", 8188, "Nur einmal am Tag starten"},
    {0, "Task|StartUpExitWindowsType", 8189, "Sitzungsende:"},
    {0, "Task|LWV", 8190, "Verbindung:"},
    {0, "Task|RunTaskIfLastStartOlderThan", 8191, "Task sofort starten, wenn der letzte Start älter ist als"},
    {0, "Task|RunTaskIfLastStartOlderThanDays", 8192, "Tage:"},
    {2, "Monitoring|Folder", 3128, "Ordner:"},
    {2, "Monitoring|Folder2", 8196, "Zweiter Ordner:"},
    {2, "Monitoring|Flags", 8197, "Überwachte Änderungen (Bitwert):"},
    {2, "Monitoring|MonitorSubfolders", 8198, "Unterordner überwachen"},
    {2, "Monitoring|TaskRunPauseMonitor", 8199, "Überwachung während des Tasks anhalten"},
    {2, "Monitoring|ChangeCount", 8200, "Anzahl Änderungen:"},
    {2, "Monitoring|IntervalCheckFolder", 8201, "Ordner prüfen alle:"},
    {3, "Email|SendEmailPerProfile", 8202, "E-Mail pro Profil senden"},
    {3, "Email|DontUseOptionEmails", 8203, "E-Mail-Empfänger der Optionen nicht benutzen"},
    {3, "Email|SendEmails", 8204, "E-Mail an folgende Empfänger senden"},
    {3, "Email|EmailAddresses", 3040, "Empfänger:"},
    {3, "Email|SendAttachment", 8205, "Anhänge senden"},
    {3, "Email|AttachmentFiles", 8206, "Anhänge:"},
    {3, "Email|SendProfileActions", 8207, "Profil-Aktionen senden"},
    {3, "Email|EmailSendRule", 8208, "Senden:"},
    {3, "Email|EmailSendLogType", 8209, "Protokoll:"},
    {4, "ExclusionPeriod|Activated", 8142, "Ausschlusszeit aktivieren"},
    {4, "ExclusionPeriod|Type", 8210, "Art:"},
    {4, "ExclusionPeriod|StopTask", 8144, "Laufenden Task beenden"},
    {4, "ExclusionPeriod|TimeStart", 8211, "Von:"},
    {4, "ExclusionPeriod|TimeEnd", 8212, "Bis:"},
    {4, "ExclusionPeriod|WeekDays", 8183, "Wochentage:"},
    {5, "Task|TaskEndAction", 8213, "Nach dem Task folgende Aktion ausführen"},
    {5, "Task|TaskEndActionType", 8214, "Aktion:"},
    {5, "Task|TaskEndActionForce", 3945, "Aktion erzwingen"},
    {6, "Task|TaskStartFolderExist", 8215, "Task nur starten, wenn der Ordner erreichbar ist"},
    {6, "Task|TaskStartFolderExistPath", 3128, "Ordner:"},
    {6, "Task|DisableProfileChain", 8216, "Profil-Verkettung nicht anwenden"},
    {6, "Task|NoFileConflictDialog", 8217, "Keine Nachfrage bei Dateikonflikten"},
    {6, "Task|ShowTaskState", 8218, "Task-Status anzeigen"},
    {6, "Task|ShowInfoAfterTask", 8219, "Info nach dem Task anzeigen"},
    {6, "Task|DelayProfilStart", 8220, "Profilstart verzögern"},
    {6, "Task|WaittimeProfilstart", 8221, "Wartezeit (Sekunden):"},
    {6, "Task|ConfirmTaskstart", 8222, "Taskstart bestätigen lassen"},
    {6, "Task|ConfirmTaskstartWaittime", 8223, "Wartezeit der Bestätigung (Sekunden):"},
    {6, "Task|TaskStartChangeSchedulerWindowState", 8224, "Scheduler-Fenster beim Taskstart ändern"},
    {6, "Task|TaskStartChangeSchedulerWindowStateType", 8225, "Fenster beim Start:"},
    {6, "Task|TaskEndChangeSchedulerWindowState", 8226, "Scheduler-Fenster beim Taskende ändern"},
    {6, "Task|TaskEndChangeSchedulerWindowStateType", 8227, "Fenster am Ende:"},
    {6, "Task|TaskStartShowPopupInfo", 8228, "Info beim Taskstart anzeigen"},
    {6, "Task|TaskEndShowPopupInfo", 8229, "Info beim Taskende anzeigen"},
    {6, "Task|TaskErrorShowPopupInfo", 8230, "Info bei Fehlern anzeigen"},
    {6, "Task|ScreenSaverCancelTask", 8231, "Task beim Ende des Bildschirmschoners abbrechen"},
    {6, "Task|CutLogFile", 8232, "Protokoll kürzen"},
    {6, "Task|CutLogFileDays", 8233, "Einträge behalten (Tage):"},
    {-1, "Task|StartUpExitWindowsType.1", 8168, "beim Abmelden"},
    {-1, "Task|StartUpExitWindowsType.2", 8169, "beim Herunterfahren oder Neustarten"},
    {-1, "profiles.add", 8170, "Hinzufügen..."},
    {-1, "profiles.remove", 3587, "Entfernen"},
    {-1, "profiles.up", 8171, "Nach oben"},
    {-1, "profiles.down", 8172, "Nach unten"},
    {-1, "unreadable", 8173, "Die Task-Datei %1 kann nicht gelesen werden und wird nicht geöffnet: %2"},
    {-1, "missing", 8174, "Die Task-Datei %1 wurde nicht gefunden."},
    {-1, "notsaved", 8175, "Der Task konnte nicht gespeichert werden: %1"},
    {-1, "title", 6706, "Task-Eigenschaften"},
};
// clang-format on

QString caption(const char* id)
{
    for (const Caption& c : kCaptions)
        if (qstrcmp(c.Id, id) == 0)
            return TL(c.TextId, QString::fromUtf8(c.Text));
    // An id without a caption is shown as it stands, so a field missing from the table still gets
    // a visible label.
    return QString::fromLatin1(id);
}

int pageOf(const QString& id)
{
    for (const Caption& c : kCaptions)
        if (id == QLatin1String(c.Id))
            return c.Page;
    // A field without a caption entry lands on the last page, the options, instead of being lost.
    return 6;
}

// The help pages: one for each page of the window, and the keys that another
// page tells (the start times on the first page, the run's settings among
// the options, the name and the activation, which the window's page tells).
const char* const kPageHelp[] = {"startart", "profile", "startart", "email", "startzeitraum", "taskende", "taskstart"};

// "index" gives "scheduler_task-eigenschaften_index.htm".
QString helpTopic(const char* page)
{
    return QStringLiteral("scheduler_task-eigenschaften_") + QLatin1String(page) + QStringLiteral(".htm");
}

// Names a help page for keys that differ from the page of their tab. An empty result tells build()
// to set no topic on the control itself.
QString helpTopicOfKey(const QString& id)
{
    // Static, so that the arrays behind the initializer lists live as long as the table does.
    static const struct {
        const char* Page;
        std::initializer_list<const char*> Keys;
    } keys[] = {
        {"index", {"Task|Name", "Task|Activated"}},
        {"startzeit",
         {"Task|StartDate", "Task|StartTime", "Task|EndTime", "Task|Intervall", "Task|Tolerance", "Task|WT",
          "Task|Weeks", "Task|Months", "Task|MonthDays", "Task|MonthWeekdays"}},
        {"tasklauf",
         {"Task|DisableProfileChain", "Task|NoFileConflictDialog", "Task|ShowTaskState", "Task|ShowInfoAfterTask",
          "Task|TaskEndChangeSchedulerWindowState", "Task|TaskEndChangeSchedulerWindowStateType",
          "Task|TaskEndShowPopupInfo", "Task|TaskErrorShowPopupInfo", "Task|ScreenSaverCancelTask", "Task|CutLogFile",
          "Task|CutLogFileDays"}},
    };
    for (const auto& k : keys)
        for (const char* key : k.Keys)
            if (id == QLatin1String(key))
                return helpTopic(k.Page);
    return {};
}

// The lists of keys whose number picks one entry.
QStringList listOf(const QString& id)
{
    // The position in the list is the mode number, so the loop must start at 0 and leave no gap:
    // entries 0 to 13.
    if (id == u"Task|Mode") {
        QStringList out;
        for (int m = 0; m <= 13; ++m)
            out << TaskStartModeText(m);
        return out;
    }
    // In this list and those below, the index is the value handed to the editor, so the order is
    // part of the stored format.
    if (id == u"Email|EmailSendRule")
        return {TL(2253, QStringLiteral("E-Mail immer senden")), TL(2254, QStringLiteral("E-Mail nur bei Fehlern senden")),
                TL(2255, QStringLiteral("E-Mail nur bei Änderungen senden")),
                TL(2256, QStringLiteral("E-Mail nur bei Fehlern sowie Änderungen senden")),
                TL(2257, QStringLiteral("E-Mail nur bei Fehlern oder Änderungen senden")),
                TL(6310, QStringLiteral("E-Mail nur senden, wenn keine Änderungen durchgeführt wurden"))};
    if (id == u"Email|EmailSendLogType")
        return {TL(8193, QStringLiteral("Protokoll als Text in der E-Mail und als Anhang senden")),
                TL(8194, QStringLiteral("Protokoll nur als Text in der E-Mail senden")),
                TL(8195, QStringLiteral("Protokoll nur als Anhang senden"))};
    if (id == u"Task|TaskEndActionType")
        return EndActionTexts();
    if (id == u"Task|TaskStartChangeSchedulerWindowStateType" || id == u"Task|TaskEndChangeSchedulerWindowStateType")
        return {TL(1028, QStringLiteral("Normal")), TL(3501, QStringLiteral("Minimiert")),
                TL(3502, QStringLiteral("Maximiert"))};
    // Empty means that makeControl() chooses the control by the field's kind.
    return {};
}

// The labels of a mask's positions.
QStringList maskLabels(const TaskEditorField& f, int* columns)
{
    // Monday comes first, so character 0 of a weekday mask is Monday and character 6 is Sunday.
    const QStringList days = {TL(1266, QStringLiteral("Mo")), TL(1267, QStringLiteral("Di")),
                              TL(1268, QStringLiteral("Mi")), TL(1269, QStringLiteral("Do")),
                              TL(1270, QStringLiteral("Fr")), TL(1271, QStringLiteral("Sa")),
                              TL(1272, QStringLiteral("So"))};
    QStringList out;
    *columns = 7;
    // The length alone tells what a mask stands for: 7 weekdays, 12 months, 35 weekdays of the
    // month; other lengths are plain numbers. The label count must equal the length, because
    // MaskBox makes one box per label.
    if (f.Length == 7)
        return days;
    if (f.Length == 12) {
        *columns = 6;
        static const char* const abbreviations[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                                    "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
        // The month texts have consecutive ids: January is 8234, December 8245.
        for (int m = 1; m <= 12; ++m)
            out << TL(8233 + m, QString::fromUtf8(abbreviations[m - 1]));
        return out;
    }
    if (f.Length == 35) {
        // Seven groups of five, one per weekday: the first to fourth and the last.
        *columns = 5;
        const QStringList ordinals = {TL(8246, QStringLiteral("1.")), TL(8247, QStringLiteral("2.")),
                                      TL(8248, QStringLiteral("3.")), TL(8249, QStringLiteral("4.")),
                                      TL(8250, QStringLiteral("letzter"))};
        // The weekday is the outer loop, so all five ordinals of one day lie together. The second
        // Wednesday is position 2 * 5 + 1 = 11, counted from 0.
        for (const QString& d : days)
            for (const QString& n : ordinals)
                out << d + u' ' + n;
        return out;
    }
    *columns = f.Length == 32 ? 8 : 9;
    // Numbers start at 1, so character 0 is labelled 1. In a mask of 32 the final position is not
    // a number but the last day, shown in four rows of eight.
    for (int i = 1; i <= f.Length; ++i)
        out << (f.Length == 32 && i == 32 ? TL(8251, QStringLiteral("Letzter")) : QString::number(i));
    return out;
}

// A mask as a grid of boxes, one per character.
class MaskBox : public QWidget {
public:
    MaskBox(const TaskEditorField& f, QWidget* parent) : QWidget(parent)
    {
        int columns = 7;
        const QStringList labels = maskLabels(f, &columns);
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(2);
        for (int i = 0; i < labels.size(); ++i) {
            auto* box = new QCheckBox(labels[i], this);
            // Object names count from 1 while positions count from 0: the box for character 0 ends
            // in "_1".
            box->setObjectName(f.Key + u'_' + QString::number(i + 1));
            // Fills row by row. With five columns, position 11 goes to row 2, column 1, so each
            // weekday of a 35-character mask has its own row.
            grid->addWidget(box, i / columns, i % columns);
            m_boxes.append(box);
        }
    }
    // The result has one character per box, whatever the length of the mask that was set.
    QString Mask() const
    {
        QString out;
        for (QCheckBox* b : m_boxes)
            out += b->isChecked() ? u'1' : u'0';
        return out;
    }
    // A shorter mask leaves the remaining boxes unticked and surplus characters are ignored. "101"
    // on seven boxes ticks the first and third, and Mask() then returns "1010000".
    void SetMask(const QString& mask)
    {
        for (int i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->setChecked(i < mask.size() && mask[i] == u'1');
    }

private:
    // In mask order: box i stands for character i. The boxes are children of this widget, which
    // deletes them.
    QList<QCheckBox*> m_boxes;
};

// What a control shows, in a form that compares exactly with what it showed
// after the load (an untouched control keeps the loaded value).
QVariant shownValue(QWidget* w)
{
    // The class of the control decides, not the field's kind, so fill() and collect() get the same
    // type of value from the same control and can compare them.
    if (auto* b = qobject_cast<QCheckBox*>(w))
        return int(b->isChecked());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return s->value();
    // Must come before the QDateTimeEdit test: QTimeEdit derives from it and would match there as
    // well, giving a date and time instead of milliseconds.
    if (auto* t = qobject_cast<QTimeEdit*>(w))
        return t->time().msecsSinceStartOfDay();
    if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        return d->dateTime();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    // MaskBox has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    if (auto* m = dynamic_cast<MaskBox*>(w))
        return m->Mask();
    return {};
}

void showValue(QWidget* w, const TaskEditorField& f, const QVariant& v)
{
    // Any number but 0 ticks a box. A combo box given a number outside its list shows no selection
    // rather than a wrong one, and a spin box limits the number to its range; in both cases the
    // loaded value survives as long as the control is not changed.
    if (auto* b = qobject_cast<QCheckBox*>(w))
        b->setChecked(v.toInt() != 0);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(v.toInt() >= 0 && v.toInt() < c->count() ? v.toInt() : -1);
    else if (auto* s = qobject_cast<QSpinBox*>(w))
        s->setValue(v.toInt());
    else if (auto* t = qobject_cast<QTimeEdit*>(w)) {
        // Only the fraction of the value is a time of day: 3.75 gives 0.75, which is 64800 seconds
        // or 18:00:00.
        const double day = v.toDouble() - std::floor(v.toDouble());
        // The modulo turns a fraction that rounds up to a full day into 00:00:00 instead of an
        // invalid time.
        t->setTime(QTime::fromMSecsSinceStartOfDay(int(std::llround(day * 86400.0) % 86400) * 1000));
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        d->setDateTime(FromDateValue(v.toDouble()));
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(v.toString());
    else if (auto* m = dynamic_cast<MaskBox*>(w))
        m->SetMask(v.toString());
    Q_UNUSED(f);
}

QVariant editorValue(QWidget* w, const TaskEditorField& f)
{
    // Converts what the control shows into the form the editor stores; collect() calls it for
    // changed controls only.
    const QVariant shown = shownValue(w);
    switch (f.Kind) {
    case TaskFieldKind::Time:
        // Milliseconds back to a fraction of a day: 06:00:00 is 21600000, so 0.25. A whole part in
        // the loaded value is not carried over once the time has been changed.
        return shown.toInt() / 86400000.0;
    case TaskFieldKind::Moment:
        return ToDateValue(shown.toDateTime());
    default:
        // Flags give 0 or 1, lists their index, numbers, texts and masks what is shown.
        return shown;
    }
}

} // namespace

// The same texts in the same order as the tabs that build() makes.
QStringList frmSchedulerTask::PageTitles()
{
    QStringList out;
    for (const auto& t : kPageTitles)
        out << TL(t.Id, QString::fromUtf8(t.German));
    return out;
}

// Makes the controls but leaves them without a task's values; those come with Open(), whose fill()
// relies on m_controls being complete.
frmSchedulerTask::frmSchedulerTask(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSchedulerTask"));
    setModal(true);
    setWindowTitle(caption("title"));
    build();
    InstallHelpKey(this, helpTopic("index"));
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
}

QWidget* frmSchedulerTask::makeControl(const TaskEditorField& f, QWidget* parent)
{
    const QString id = f.Id();
    const QStringList list = listOf(id);
    QWidget* w = nullptr;
    // A list takes precedence over the kind, so a numeric field with named choices becomes a combo
    // box and not a spin box.
    if (!list.isEmpty()) {
        auto* c = new QComboBox(parent);
        c->addItems(list);
        w = c;
    } else {
        switch (f.Kind) {
        case TaskFieldKind::Flag:
            // The temporary from toLatin1() lives until the end of this statement, long enough for
            // caption() to read the pointer.
            w = new QCheckBox(caption(id.toLatin1().constData()), parent);
            break;
        case TaskFieldKind::Int: {
            auto* s = new QSpinBox(parent);
            // Without this the spin box would end at its default of 99 and cut larger values when
            // filled.
            s->setRange(0, 999999);
            w = s;
            break;
        }
        case TaskFieldKind::Moment: {
            auto* d = new QDateTimeEdit(parent);
            d->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            d->setCalendarPopup(true);
            w = d;
            break;
        }
        case TaskFieldKind::Time: {
            auto* t = new QTimeEdit(parent);
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            w = t;
            break;
        }
        case TaskFieldKind::Text:
        case TaskFieldKind::TrimmedText:
            w = new QLineEdit(parent);
            break;
        case TaskFieldKind::Mask:
            w = new MaskBox(f, parent);
            break;
        }
    }
    // Each kind handled above sets w. A new kind needs its own case, or w is still null here.
    w->setObjectName(id);
    return w;
}

void frmSchedulerTask::build()
{
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("tabTask"));
    layout->addWidget(m_pages);
    // Indexed by page number, as pageOf() returns it.
    QList<QFormLayout*> forms;
    for (int p = 0; p < int(std::size(kPageTitles)); ++p) {
        auto* scroll = new QScrollArea(m_pages);
        // The page takes the width of the view, which matters because the horizontal scroll bar is
        // off.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget(scroll);
        forms.append(new QFormLayout(page));
        scroll->setWidget(page);
        m_pages->addTab(scroll, TL(kPageTitles[p].Id, QString::fromUtf8(kPageTitles[p].German)));
        SetHelpTopicOf(scroll, helpTopic(kPageHelp[p]));
    }
    // On the tabs themselves F1 tells the page shown.
    SetHelpTopicOf(m_pages, helpTopic(kPageHelp[0]));
    // Connected after the tabs were added, so the first page's topic is set by hand above.
    // currentChanged reports -1 when no tab is left, hence the max() before it is used as an
    // index.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int page) { SetHelpTopicOf(m_pages, helpTopic(kPageHelp[std::max(page, 0)])); });
    for (const TaskEditorField& f : TaskEditorFields()) {
        const QString id = f.Id();
        QFormLayout* form = forms[pageOf(id)];
        QWidget* parent = form->parentWidget();
        // This key has no control under its own id, only under the ids ending in ".1" and ".2", so
        // fill() and collect() have to treat it separately too; a lookup of the plain id would
        // give null.
        if (id == u"Task|StartUpExitWindowsType") {
            // One key, two boxes: the bit values 1 and 2.
            auto* holder = new QWidget(parent);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            for (const char* bit : {"Task|StartUpExitWindowsType.1", "Task|StartUpExitWindowsType.2"}) {
                auto* box = new QCheckBox(caption(bit), holder);
                box->setObjectName(QString::fromLatin1(bit));
                row->addWidget(box);
                m_controls.insert(QString::fromLatin1(bit), box);
            }
            row->addStretch();
            form->addRow(caption("Task|StartUpExitWindowsType"), holder);
            continue;
        }
        QWidget* w = makeControl(f, parent);
        if (const QString topic = helpTopicOfKey(id); !topic.isEmpty())
            SetHelpTopicOf(w, topic);
        m_controls.insert(id, w);
        // Tests the control made rather than the field's kind: whatever is not a check box needs a
        // label of its own.
        if (qobject_cast<QCheckBox*>(w))
            form->addRow(w);
        else
            form->addRow(caption(id.toLatin1().constData()), w);
    }

    // The profiles page: the task's profiles in run order, ticked when run.
    QWidget* page = forms[1]->parentWidget();
    m_profiles = new QTreeWidget(page);
    m_profiles->setObjectName(QStringLiteral("lvwProfiles"));
    m_profiles->setHeaderHidden(true);
    m_profiles->setRootIsDecorated(false);
    forms[1]->addRow(m_profiles);
    auto* buttons = new QHBoxLayout;
    // Captures by reference, which holds because the lambda is called only while build() runs. The
    // id serves as both caption key and object name.
    auto button = [&](const char* id, auto action) {
        auto* b = new QPushButton(caption(id), page);
        b->setObjectName(QString::fromLatin1(id));
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button("profiles.add", [this] { AddProfiles(PickProfiles(this)); });
    // Deleting an item takes it out of the tree. Without a selection the pointer is null and the
    // delete does nothing.
    button("profiles.remove", [this] { delete m_profiles->currentItem(); });
    auto move = [this](int by) {
        // Gives -1 when no item is current, which the test below catches together with moves past
        // either end.
        const int i = m_profiles->indexOfTopLevelItem(m_profiles->currentItem());
        if (i < 0 || i + by < 0 || i + by >= m_profiles->topLevelItemCount())
            return;
        // Takes the item out without deleting it; the insert below gives it back to the tree. For
        // A, B, C, moving B down leaves A, C and inserts at 1 + 1 = 2, giving A, C, B.
        QTreeWidgetItem* item = m_profiles->takeTopLevelItem(i);
        m_profiles->insertTopLevelItem(i + by, item);
        // Taking the item out moved the selection elsewhere; restoring it lets repeated clicks
        // move the same profile on.
        m_profiles->setCurrentItem(item);
    };
    // The slots hold a copy of move, since the local one is gone when build() returns.
    button("profiles.up", [move] { move(-1); });
    button("profiles.down", [move] { move(1); });
    buttons->addStretch();
    forms[1]->addRow(buttons);

    AddOkCancelButtons(this, layout);
    resize(800, 640);
}

// Appends to the end of the run order, ticked. Names are not compared with those already listed,
// so a profile can appear twice, and an empty list changes nothing.
void frmSchedulerTask::AddProfiles(const QStringList& entries)
{
    for (const QString& e : entries) {
        auto* item = new QTreeWidgetItem(m_profiles);
        item->setText(0, e);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

bool frmSchedulerTask::Open(const QString& fileName, const QString& taskName, QString* why)
{
    // An empty file name starts a new task, the only case in which taskName is used.
    if (fileName.isEmpty()) {
        m_editor.New(taskName);
    } else {
        // A slash marks a path that is used as given. A bare name is appended to TaskFolder
        // without a separator, so the folder has to end with one.
        const QString path = fileName.contains(u'/') ? fileName : Paths().TaskFolder + fileName;
        QString error;
        // Both failures return before fill(), leaving the controls without values, so the caller
        // must not run the dialog after false.
        switch (m_editor.Open(path, &error)) {
        case TaskEditor::OpenResult::Missing:
            if (why)
                *why = caption("missing").arg(path);
            return false;
        case TaskEditor::OpenResult::Unreadable:
            // Passing both arguments in one call keeps a "%2" within the path from being replaced
            // by the error text.
            if (why)
                *why = caption("unreadable").arg(path, error);
            return false;
        case TaskEditor::OpenResult::Opened:
            break;
        }
    }
    fill();
    return true;
}

void frmSchedulerTask::fill()
{
    for (const TaskEditorField& f : TaskEditorFields()) {
        const QVariant v = m_editor.Value(f.Id());
        if (f.Id() == u"Task|StartUpExitWindowsType") {
            // Each box shows one bit: 1 ticks the first, 2 the second, 3 both.
            for (int bit : {1, 2}) {
                auto* box = static_cast<QCheckBox*>(m_controls.value(f.Id() + u'.' + QString::number(bit)));
                box->setChecked(v.toInt() & bit);
                box->setProperty("shown", shownValue(box));
            }
            continue;
        }
        QWidget* w = m_controls.value(f.Id());
        showValue(w, f, v);
        // Read back from the control instead of taken from v, so that a value the control had to
        // limit or round does not count as a change. A loaded 1000000 shows as 999999 in a spin
        // box, compares equal in collect() and stays 1000000.
        w->setProperty("shown", shownValue(w));
    }
    // Needed so that another Open() on the same dialog does not add to the earlier task's
    // profiles.
    m_profiles->clear();
    for (const TaskRow::Profile& p : m_editor.Profiles()) {
        auto* item = new QTreeWidgetItem(m_profiles);
        item->setText(0, p.Name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, p.Active ? Qt::Checked : Qt::Unchecked);
    }
}

void frmSchedulerTask::collect()
{
    for (const TaskEditorField& f : TaskEditorFields()) {
        if (f.Id() == u"Task|StartUpExitWindowsType") {
            int sum = 0;
            bool touched = false;
            for (int bit : {1, 2}) {
                QWidget* box = m_controls.value(f.Id() + u'.' + QString::number(bit));
                // Compared before anything is set: one changed box is enough to write the sum of
                // both, and with none changed the loaded value stays, including bits that have no
                // box.
                touched = touched || shownValue(box) != box->property("shown");
                // The boxes stand for separate bits, so adding them up equals combining them: both
                // ticked give 1 + 2 = 3.
                sum += static_cast<QCheckBox*>(box)->isChecked() ? bit : 0;
            }
            if (touched)
                m_editor.SetValue(f.Id(), sum);
            continue;
        }
        // An untouched control keeps the loaded value exactly.
        QWidget* w = m_controls.value(f.Id());
        // Depends on fill() having set the property; on a control that was never filled it is
        // invalid, and the displayed content would count as changed.
        if (shownValue(w) != w->property("shown"))
            m_editor.SetValue(f.Id(), editorValue(w, f));
    }
    // Unlike the fields, the profiles are handed over in full each time. The order in the tree is
    // the run order and the tick is the active flag.
    QList<TaskRow::Profile> profiles;
    for (int i = 0; i < m_profiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_profiles->topLevelItem(i);
        profiles.append({item->text(0), item->checkState(0) == Qt::Checked});
    }
    m_editor.SetProfiles(profiles);
}

bool frmSchedulerTask::Task_Save_Properties()
{
    // Must come first: m_editor validates and saves its own values and knows nothing of the
    // controls.
    collect();
    QString error;
    bool wrote = false;
    if (!m_editor.Task_Save_Properties(&error, &wrote)) {
        // Two kinds of failure: a validation message is shown as it is, while an empty one means
        // that saving itself failed, and the error is put into the "notsaved" text.
        const QString refused = m_editor.ValidationError();
        QMessageBox::warning(this, windowTitle(), refused.isEmpty() ? caption("notsaved").arg(error) : refused);
        return false;
    }
    // A successful save need not have written anything. The "or" keeps an earlier write on record
    // when a later save had nothing to write.
    m_saved = m_saved || wrote;
    return true;
}

void frmSchedulerTask::accept()
{
    // After a failure the dialog stays open, so the user can correct the input.
    if (Task_Save_Properties())
        QDialog::accept();
}

int ShowTaskEditor(QWidget* owner, const QString& fileName, const QString& taskName)
{
    frmSchedulerTask editor(owner);
    QString why;
    if (!editor.Open(fileName, taskName, &why)) {
        // The editor itself was never shown, so the message is placed over the owner; the editor
        // still lends its title.
        QMessageBox::warning(owner, editor.windowTitle(), why);
        return 0;
    }
    editor.exec();
    // Confirming with nothing to write therefore returns 0, the same as cancelling or a task that
    // could not be opened.
    return editor.Saved() ? 1 : 0;
}
