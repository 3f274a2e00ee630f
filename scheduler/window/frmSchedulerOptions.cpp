/*
 * Turns a list of option keys into a scrolling modal form, one control per key, and writes the
 * controls back to the scheduler's settings file. entries() is the one source of keys: build()
 * walks it to make and fill the controls, Save() walks it again and finds each control in
 * m_controls by its "Section|Key" id. showStored() and storedText() translate between stored text
 * and control and cast by OptionEntry::Type, so the widget class made in build() must fit both.
 * listOf() also decides which keys become combo boxes. ShowSchedulerOptions() runs the dialog and
 * reports whether a save succeeded.
 */
#include "scheduler/window/frmSchedulerOptions.h"

#include "core/DateValue.h"
#include "scheduler/window/DialogButtons.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptionKeys.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"
#include "ui/WheelFocus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kOptions = QStringLiteral("Options");

// One key the dialog edits.
struct OptionEntry {
    QString Section;
    QString Key;
    QString Default;
    // Picks the widget class in build() and the unchecked casts in showStored() and storedText();
    // a new form needs a case in all three.
    enum Form { Flag, Number, Text, List, Font, TimeOfDay } Type;
    // Section "Font" and key "LogFont" give "Font|LogFont", the form used by the caption, list and
    // help tables and by m_controls.
    QString Id() const { return Section + u'|' + Key; }
};

// The captions by key, with their text ids.
struct CaptionText {
    // Either an option id or a plain word such as "title" for a text that belongs to no option.
    const char* Key;
    long Id;
    const char* German;
};
// clang-format off
const CaptionText kCaptions[] = {
    {"Options|StartAtLogin", 8122, "Scheduler bei der Anmeldung starten"},
    {"Options|StartAtLoginMinimized", 8123, "Bei der Anmeldung minimiert starten"},
    {"Options|SchedulerActivateOption", 8124, "Beim Start:"},
    {"Options|MinimizeWithXbutton", 8125, "Mit dem X-Button minimieren"},
    {"Options|ShowProgressIndicator", 8126, "Fortschrittsanzeige zeigen"},
    {"Options|ConfirmExit", 8127, "Beenden bestätigen"},
    {"Options|ProcessPrio", 8128, "Mit niedriger Prozesspriorität arbeiten"},
    {"Options|SaveFormPos", 8129, "Fensterposition speichern"},
    {"Options|WindowShowOption", 8130, "Fenster anzeigen:"},
    {"Options|WindowMinimizeOption", 8131, "Minimiertes Fenster:"},
    {"Options|AnimateSystrayIcon", 8132, "Infobereich-Symbol animieren"},
    {"Options|SystrayShowPopup", 8133, "Infobereich-Meldungen zeigen"},
    {"Font|TaskListFont", 8134, "Schrift der Task-Liste:"},
    {"Font|TaskListFontSize", 8135, "Schriftgröße der Task-Liste:"},
    {"Options|ShowErrorWindow", 8136, "Fehlerfenster zeigen"},
    {"SchedulerOptions|PauseHDaccess", 8137, "Pause bei Festplattenzugriffen"},
    {"SchedulerOptions|PauseHDaccessMS", 8138, "Pause (ms):"},
    {"Options|TimerIntervallMS", 8139, "Timer-Intervall (ms):"},
    {"Options|WinExitAction_LogOff", 8140, "Beim Abmelden:"},
    {"Options|WinExitAction_EndOrRestart", 8141, "Beim Herunterfahren oder Neustarten:"},
    {"ExclusionPeriod|Activated", 8142, "Ausschlusszeit aktivieren"},
    {"ExclusionPeriod|Type", 8143, "Art der Ausschlusszeit:"},
    {"ExclusionPeriod|StopTask", 8144, "Laufenden Task beenden"},
    {"ExclusionPeriod|TimeStart", 8145, "Ausschlusszeit von:"},
    {"ExclusionPeriod|TimeEnd", 8146, "Ausschlusszeit bis:"},
    {"ExclusionPeriod|WeekDays", 8147, "Wochentage (Mo-So, 0/1):"},
    {"SchedulerOptions|RemoveOldLogEntries", 8148, "Alte Protokolleinträge entfernen"},
    {"SchedulerOptions|RemoveOldLogEntriesDays", 8149, "Älter als (Tage):"},
    {"Options|ShowErrorLog", 8150, "Fehlerprotokoll beim Start zeigen"},
    {"Font|LogFont", 8151, "Schrift des Protokolls:"},
    {"Font|LogFontSize", 8152, "Schriftgröße des Protokolls:"},
    {"Options|LogLimitLineCount", 8153, "Zeilen des Protokolls begrenzen"},
    {"Options|LogMaxLineCount", 8154, "Höchstens Zeilen:"},
    {"Email|BugreportPerEmail", 8155, "Fehlerberichte per E-Mail senden"},
    {"Email|BugreportEmails", 8156, "Empfänger der Fehlerberichte:"},
    {"Email|TaskNotStartedSendEmail", 8157, "E-Mail senden, wenn ein Task nicht gestartet wurde"},
    {"Email|TaskNotStartedEmails", 3040, "Empfänger:"},
    {"Email|SendLogIfError", 8158, "Protokoll bei Fehlern senden"},
    {"Email|SendLogIfErrorEmails", 8159, "Empfänger des Protokolls:"},
    {"title", 1910, "Scheduler-Optionen"},
    {"notsaved", 8160, "Die Scheduler-Optionen konnten nicht gespeichert werden: %1"},
};
// clang-format on

QString caption(const QString& id)
{
    // The German texts hold umlauts as UTF-8 bytes, hence fromUtf8 for them, while the ids are
    // plain Latin-1.
    for (const CaptionText& c : kCaptions)
        if (id == QLatin1String(c.Key))
            return TL(c.Id, QString::fromUtf8(c.German));
    // An option without a caption is labelled with what follows the first bar, so "Options|Foo"
    // would show as "Foo".
    return id.section(u'|', 1);
}

// Gives the choices of a key in the order of their stored numbers: the combo index is what is
// saved, so reordering or inserting entries changes the meaning of existing settings files. An
// empty list means that the key is no list, which entries() uses as its test.
QStringList listOf(const QString& id)
{
    if (id == u"Options|WindowShowOption" || id == u"Options|WindowMinimizeOption")
        return {TL(687, QStringLiteral("Nur Taskleisten-Schaltfläche")), TL(688, QStringLiteral("Nur Infobereich-Symbol")),
                TL(689, QStringLiteral("Taskleisten-Schaltfläche und Infobereich-Symbol"))};
    // Entry 0 of both session-end lists; their further entries differ.
    const QString keepGoing = TL(3811, QStringLiteral("Systemaktion nicht abbrechen und Tasks starten"));
    if (id == u"Options|WinExitAction_LogOff")
        return {keepGoing, TL(3818, QStringLiteral("Systemaktion abbrechen, Tasks starten und Anwender abmelden"))};
    if (id == u"Options|WinExitAction_EndOrRestart")
        return {keepGoing, TL(3812, QStringLiteral("Tasks starten und danach den Computer herunterfahren")),
                TL(3813, QStringLiteral("Tasks starten und danach den Computer neu starten"))};
    if (id == u"Options|SchedulerActivateOption")
        return {TL(8161, QStringLiteral("Scheduler nicht aktivieren")), TL(2162, QStringLiteral("Scheduler aktivieren")),
                TL(8162, QStringLiteral("Scheduler aktivieren, wenn er beim Beenden aktiviert war"))};
    return {};
}

// The dialog's keys: the scheduler group of the option table in
// Scheduler.data, then the log-on start and the activation at start.
QList<OptionEntry> entries()
{
    QList<OptionEntry> out;
    // Needed only so that Target() has an object to work on; the type name of the result is used,
    // the probe's values are not.
    ProgramOptions probe;
    for (const ProgramOptionKey& k : ProgramOptionKeys()) {
        // Both conditions must hold: a key of the group that is kept in another file is not edited
        // here, because Save() writes to one file only.
        if (!k.SchedulerGroup || k.File != OptionFile::Scheduler)
            continue;
        const QString id = k.Section + u'|' + k.Key;
        const QString type = OptionTypeName(k.Target(probe));
        // Number is what remains when no test below matches.
        OptionEntry::Form form = OptionEntry::Number;
        // The first match wins, and the special forms are tested before the type name. A list key
        // would otherwise get the plain control of its type, and a font name would end in a line
        // edit if its type is text.
        if (!listOf(id).isEmpty())
            form = OptionEntry::List;
        else if (id == u"Font|TaskListFont" || id == u"Font|LogFont")
            form = OptionEntry::Font;
        else if (k.Rules & TimeOfDayE10)
            form = OptionEntry::TimeOfDay;
        else if (type == u"flag")
            form = OptionEntry::Flag;
        else if (type == u"text")
            form = OptionEntry::Text;
        out.append({k.Section, k.Key, k.Default, form});
    }
    // These three do not come from the table, so their form and default are given by hand.
    out.append({kOptions, QStringLiteral("StartAtLogin"), QStringLiteral("0"), OptionEntry::Flag});
    out.append({kOptions, QStringLiteral("StartAtLoginMinimized"), QStringLiteral("0"), OptionEntry::Flag});
    // Default 0 is the first entry of its list, which leaves the scheduler inactive at start.
    out.append({kOptions, QStringLiteral("SchedulerActivateOption"), QStringLiteral("0"), OptionEntry::List});
    return out;
}

// Returns the translated box title, which build() also uses as the key of its group map: sections
// that give the same text share one box. Sections not named here go to the general box.
QString groupOf(const QString& section)
{
    if (section == u"Font")
        return TL(8163, QStringLiteral("Schriften"));
    if (section == u"ExclusionPeriod")
        return TL(8164, QStringLiteral("Ausschlusszeit"));
    if (section == u"Email")
        return TL(1384, QStringLiteral("E-Mail"));
    if (section == u"SchedulerOptions")
        return TL(8165, QStringLiteral("Protokoll und Festplatte"));
    return TL(742, QStringLiteral("Allgemein"));
}

// The help page of a key: the page that tells its part of the dialog.
QString helpTopicOf(const OptionEntry& e)
{
    static const struct {
        const char* Key;
        const char* Page;
    } pages[] = {
        {"Options|WindowShowOption", "layout"},       {"Options|WindowMinimizeOption", "layout"},
        {"Options|AnimateSystrayIcon", "layout"},     {"Options|SystrayShowPopup", "layout"},
        {"Options|TimerIntervallMS", "task"},         {"Options|ProcessPrio", "task"},
        {"Options|ShowProgressIndicator", "task"},    {"Options|ShowErrorWindow", "task"},
        {"Options|WinExitAction_LogOff", "startart"}, {"Options|WinExitAction_EndOrRestart", "startart"},
        {"Options|ShowErrorLog", "protokoll"},        {"Options|LogLimitLineCount", "protokoll"},
        {"Options|LogMaxLineCount", "protokoll"},
    };
    // The page is settled in three steps, each overriding the one before: this default, then the
    // section, then the single key. "Options|LogMaxLineCount" starts as "allgemein", matches no
    // section and ends as "protokoll", which gives "scheduler_optionen_protokoll.htm".
    QString page = QStringLiteral("allgemein");
    if (e.Section == u"Font")
        page = QStringLiteral("layout");
    else if (e.Section == u"ExclusionPeriod")
        page = QStringLiteral("startzeitraum");
    else if (e.Section == u"Email")
        page = QStringLiteral("email");
    else if (e.Section == u"SchedulerOptions")
        page = QStringLiteral("protokoll");
    // Runs last so that a key can leave the page of its section.
    for (const auto& p : pages)
        if (e.Id() == QLatin1String(p.Key))
            page = QString::fromLatin1(p.Page);
    return QStringLiteral("scheduler_optionen_") + page + QStringLiteral(".htm");
}

// The stored text a control stands for.
QString storedText(const OptionEntry& e, QWidget* w)
{
    // The casts are not checked: w must be non-null and of the class that build() made for this
    // Type.
    switch (e.Type) {
    case OptionEntry::Flag:
        return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case OptionEntry::List:
        // A combo box without a selection has index -1; it is stored as 0, the first entry.
        return QString::number(std::max(0, static_cast<QComboBox*>(w)->currentIndex()));
    case OptionEntry::Number:
        return QString::number(static_cast<QSpinBox*>(w)->value());
    case OptionEntry::Text:
        return static_cast<QLineEdit*>(w)->text().trimmed();
    case OptionEntry::Font:
        return static_cast<QFontComboBox*>(w)->currentFont().family();
    case OptionEntry::TimeOfDay: {
        // Milliseconds over the length of a day give the fraction of the day: 06:00 is 21600000 /
        // 86400000 = 0.25.
        const double day = static_cast<QTimeEdit*>(w)->time().msecsSinceStartOfDay() / 86400000.0;
        // The whole part is the same for each time saved here, so 06:00 becomes 25519.25 before
        // the conversion. showStored() drops the whole part again and reads only the fraction.
        return DateValueToE10Text(25519.0 + day);
    }
    }
    return {};
}

// The reverse of storedText(). Text that cannot be used falls back to a default or a fixed value,
// so the control ends up with something that can be saved.
void showStored(const OptionEntry& e, QWidget* w, const QString& text)
{
    bool ok = false;
    // Parsed for each form, though only flags, lists and numbers use the result. Text that is no
    // integer, the empty text included, gives the entry's default.
    const int n = text.trimmed().toInt(&ok);
    int number = ok ? n : e.Default.toInt();
    // Has to happen before setValue(): the spin box ends at 24 and would turn a stored 30 into 24
    // instead of 10.
    if (e.Key.endsWith(QStringLiteral("FontSize")) && number > 24)
        number = 10;
    switch (e.Type) {
    case OptionEntry::Flag:
        // Only 1 ticks the box. Any other number shows as unticked and is written as "0" by the
        // next save.
        static_cast<QCheckBox*>(w)->setChecked(number == 1);
        break;
    case OptionEntry::List: {
        auto* c = static_cast<QComboBox*>(w);
        // A number beyond the list selects the default: with three entries, 0 to 2 are taken as
        // they are and 3 is not.
        c->setCurrentIndex(number >= 0 && number < c->count() ? number : e.Default.toInt());
        break;
    }
    case OptionEntry::Number:
        static_cast<QSpinBox*>(w)->setValue(number);
        break;
    case OptionEntry::Text:
        static_cast<QLineEdit*>(w)->setText(text);
        break;
    case OptionEntry::Font:
        static_cast<QFontComboBox*>(w)->setCurrentFont(QFont(text.isEmpty() ? e.Default : text));
        break;
    case OptionEntry::TimeOfDay: {
        qint64 stored = 0;
        bool digits = false;
        stored = text.trimmed().toLongLong(&digits);
        // Text that is no whole number is replaced by a value without a fraction, so the control
        // shows 00:00.
        const double v = digits ? DateValueFromE10(stored) : 37602.0;
        // floor() rather than a cast to int keeps the fraction between 0 and 1 for negative values
        // too: -1.25 gives 0.75.
        const double day = v - std::floor(v);
        // Rounding to whole seconds absorbs the inexact fraction of a double: 0.25 gives 21600
        // seconds, 06:00. The modulo turns a fraction that rounds up to 86400 into midnight, as
        // 24:00 is no valid QTime.
        static_cast<QTimeEdit*>(w)->setTime(
            QTime::fromMSecsSinceStartOfDay(int(std::llround(day * 86400.0) % 86400) * 1000));
        break;
    }
    }
}

} // namespace

// The settings are read and shown during construction, so the dialog presents the file as it was
// then, not as it is when exec() starts.
frmSchedulerOptions::frmSchedulerOptions(QWidget* owner, bool taskListFont, bool logFont)
    : QDialog(owner), bShowSelectTaskListFont(taskListFont), bShowSelectLogFont(logFont)
{
    setObjectName(QStringLiteral("frmSchedulerOptions"));
    setModal(true);
    setWindowTitle(caption(QStringLiteral("title")));
    build();
    InstallHelpKey(this, QStringLiteral("scheduler_optionen_index.htm"));
    WheelOnlyWithFocus(this);
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
}

void frmSchedulerOptions::build()
{
    // Serves only to fill the controls and is gone after build(); Save() loads its own copy.
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);

    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // Lets the page follow the width of the view. With the horizontal bar switched off, anything
    // wider would be cut with no way to scroll to it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* pageLayout = new QVBoxLayout(page);
    scroll->setWidget(page);
    layout->addWidget(scroll);

    // Title to form. A box is made when the first key of its group turns up, so the order of the
    // boxes follows entries(), and later keys of the same group join the existing box.
    QHash<QString, QFormLayout*> groups;
    for (const OptionEntry& e : entries()) {
        const QString group = groupOf(e.Section);
        QFormLayout* form = groups.value(group);
        if (!form) {
            auto* box = new QGroupBox(group, page);
            form = new QFormLayout(box);
            pageLayout->addWidget(box);
            groups.insert(group, form);
        }
        QWidget* parent = form->parentWidget();
        QWidget* w = nullptr;
        switch (e.Type) {
        case OptionEntry::Flag:
            w = new QCheckBox(caption(e.Id()), parent);
            break;
        case OptionEntry::List: {
            auto* c = new QComboBox(parent);
            // Long entries are cut in the box, never the page.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(24);
            c->addItems(listOf(e.Id()));
            w = c;
            break;
        }
        case OptionEntry::Number: {
            // A QSpinBox ends at 99 by default, so the range must be set before showStored() fills
            // it, or a stored 5000 would be cut to 99.
            auto* s = new QSpinBox(parent);
            // A stored font size above 24 loads as 10.
            if (e.Key.endsWith(QStringLiteral("FontSize")))
                s->setRange(1, 24);
            else
                s->setRange(0, 999999);
            w = s;
            break;
        }
        case OptionEntry::Text:
            w = new QLineEdit(parent);
            break;
        case OptionEntry::Font:
            w = new QFontComboBox(parent);
            break;
        case OptionEntry::TimeOfDay: {
            auto* t = new QTimeEdit(parent);
            t->setDisplayFormat(QStringLiteral("HH:mm"));
            w = t;
            break;
        }
        }
        w->setObjectName(e.Id());
        SetHelpTopicOf(w, helpTopicOf(e));
        // Save() looks the control up by this id. An id that occurred twice in entries() would
        // replace the first control here, so ids have to be unique.
        m_controls.insert(e.Id(), w);
        // A key absent from the file is shown with its default, and the next save then writes it
        // out.
        showStored(e, w, ProfileGetItemDIC(e.Section, e.Key, e.Default, dic));
        // A check box carries its own caption; the other controls need a label beside them.
        if (e.Type == OptionEntry::Flag)
            form->addRow(w);
        else
            form->addRow(caption(e.Id()), w);
    }
    pageLayout->addStretch();

    // Added to the outer layout, not to the page, so the buttons stay in view while the options
    // scroll.
    AddOkCancelButtons(this, layout);
    resize(720, 640);
}

void frmSchedulerOptions::showEvent(QShowEvent* event)
{
    // The base class goes first; the popup below needs a dialog that is being shown, which is why
    // this is not done in the constructor.
    QDialog::showEvent(event);
    // The task list's font wins when both flags are set; with neither, the pointer stays null and
    // nothing is opened.
    const char* font = bShowSelectTaskListFont ? "Font|TaskListFont" : bShowSelectLogFont ? "Font|LogFont" : nullptr;
    if (QWidget* w = font ? m_controls.value(QString::fromLatin1(font)) : nullptr) {
        w->setFocus();
        // The cast rests on entries(), which gives both font keys the Font form and thus a
        // QFontComboBox.
        static_cast<QFontComboBox*>(w)->showPopup();
    }
}

bool frmSchedulerOptions::Save(QString* errorText)
{
    // Starts from the file as it is now, not from what build() read, and sets the dialog's keys on
    // top of that.
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);
    // The stamp comes first, so that the service, which loads only files
    // whose stamp changed, takes the new settings.
    ProfileSaveItemDIC(kOptions, QStringLiteral("OptionLastSave"), DateValueToE10Text(NowDateValue()), dic);
    // Writes each entry, changed or not. A value that showStored() replaced, such as a font size
    // of 30 shown as 10, is therefore stored in its replaced form.
    for (const OptionEntry& e : entries())
        ProfileSaveItemDIC(e.Section, e.Key, storedText(e, m_controls.value(e.Id())), dic);
    QString error;
    if (!ProfileSaveDIC(dic, Paths().SchedulerSettingsFile, error)) {
        if (errorText)
            *errorText = error;
        return false;
    }
    // Set only after the file was written and not reset afterwards; ShowSchedulerOptions() reads
    // it once the dialog has closed.
    m_saved = true;
    return true;
}

void frmSchedulerOptions::accept()
{
    QString error;
    // On failure the base accept() is not reached, so the dialog stays open with the user's input
    // and OK can be tried again.
    if (!Save(&error)) {
        QMessageBox::warning(this, windowTitle(), caption(QStringLiteral("notsaved")).arg(error));
        return;
    }
    QDialog::accept();
}

int ShowSchedulerOptions(QWidget* owner, bool taskListFont, bool logFont)
{
    frmSchedulerOptions dialog(owner, taskListFont, logFont);
    dialog.exec();
    // The answer comes from the save itself, not from the result of exec().
    return dialog.Saved() ? 1 : 0;
}
