#include "scheduler/window/frmSchedulerOptions.h"

#include "core/DateValue.h"
#include "scheduler/window/DialogButtons.h"
#include "core/ProgramPaths.h"
#include "settings/Ini.h"
#include "settings/ProgramOptionKeys.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"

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
    enum Form { Flag, Number, Text, List, Font, TimeOfDay } Type;
    QString Id() const { return Section + u'|' + Key; }
};

// The captions without a text id: key -> German caption.
// clang-format off
const std::pair<const char*, const char*> kCaptions[] = {
    {"Options|StartAtLogin", "Scheduler bei der Anmeldung starten"},
    {"Options|StartAtLoginMinimized", "Bei der Anmeldung minimiert starten"},
    {"Options|SchedulerActivateOption", "Beim Start:"},
    {"Options|MinimizeWithXbutton", "Mit dem X-Button minimieren"},
    {"Options|ShowProgressIndicator", "Fortschrittsanzeige zeigen"},
    {"Options|ConfirmExit", "Beenden bestätigen"},
    {"Options|ProcessPrio", "Mit niedriger Prozesspriorität arbeiten"},
    {"Options|SaveFormPos", "Fensterposition speichern"},
    {"Options|WindowShowOption", "Fenster anzeigen:"},
    {"Options|WindowMinimizeOption", "Minimiertes Fenster:"},
    {"Options|AnimateSystrayIcon", "Infobereich-Symbol animieren"},
    {"Options|SystrayShowPopup", "Infobereich-Meldungen zeigen"},
    {"Font|TaskListFont", "Schrift der Task-Liste:"},
    {"Font|TaskListFontSize", "Schriftgröße der Task-Liste:"},
    {"Options|ShowErrorWindow", "Fehlerfenster zeigen"},
    {"SchedulerOptions|PauseHDaccess", "Pause bei Festplattenzugriffen"},
    {"SchedulerOptions|PauseHDaccessMS", "Pause (ms):"},
    {"Options|TimerIntervallMS", "Timer-Intervall (ms):"},
    {"Options|WinExitAction_LogOff", "Beim Abmelden:"},
    {"Options|WinExitAction_EndOrRestart", "Beim Herunterfahren oder Neustarten:"},
    {"ExclusionPeriod|Activated", "Ausschlusszeit aktivieren"},
    {"ExclusionPeriod|Type", "Art der Ausschlusszeit:"},
    {"ExclusionPeriod|StopTask", "Laufenden Task beenden"},
    {"ExclusionPeriod|TimeStart", "Ausschlusszeit von:"},
    {"ExclusionPeriod|TimeEnd", "Ausschlusszeit bis:"},
    {"ExclusionPeriod|WeekDays", "Wochentage (Mo-So, 0/1):"},
    {"SchedulerOptions|RemoveOldLogEntries", "Alte Protokolleinträge entfernen"},
    {"SchedulerOptions|RemoveOldLogEntriesDays", "Älter als (Tage):"},
    {"Options|ShowErrorLog", "Fehlerprotokoll beim Start zeigen"},
    {"Font|LogFont", "Schrift des Protokolls:"},
    {"Font|LogFontSize", "Schriftgröße des Protokolls:"},
    {"Options|LogLimitLineCount", "Zeilen des Protokolls begrenzen"},
    {"Options|LogMaxLineCount", "Höchstens Zeilen:"},
    {"Email|BugreportPerEmail", "Fehlerberichte per E-Mail senden"},
    {"Email|BugreportEmails", "Empfänger der Fehlerberichte:"},
    {"Email|TaskNotStartedSendEmail", "E-Mail senden, wenn ein Task nicht gestartet wurde"},
    {"Email|TaskNotStartedEmails", "Empfänger:"},
    {"Email|SendLogIfError", "Protokoll bei Fehlern senden"},
    {"Email|SendLogIfErrorEmails", "Empfänger des Protokolls:"},
    {"title", "Scheduler-Optionen"},
    {"notsaved", "Die Scheduler-Optionen konnten nicht gespeichert werden: %1"},
};
// clang-format on

QString caption(const QString& id)
{
    for (const auto& [k, t] : kCaptions)
        if (id == QLatin1String(k))
            return QString::fromUtf8(t);
    return id.section(u'|', 1);
}

QStringList listOf(const QString& id)
{
    if (id == u"Options|WindowShowOption" || id == u"Options|WindowMinimizeOption")
        return {TL(687, QStringLiteral("Nur Taskleisten-Schaltfläche")), TL(688, QStringLiteral("Nur Infobereich-Symbol")),
                TL(689, QStringLiteral("Taskleisten-Schaltfläche und Infobereich-Symbol"))};
    const QString keepGoing = TL(3811, QStringLiteral("Systemaktion nicht abbrechen und Tasks starten"));
    if (id == u"Options|WinExitAction_LogOff")
        return {keepGoing, TL(3818, QStringLiteral("Systemaktion abbrechen, Tasks starten und Anwender abmelden"))};
    if (id == u"Options|WinExitAction_EndOrRestart")
        return {keepGoing, TL(3812, QStringLiteral("Systemaktion abbrechen, Tasks starten und Windows herunterfahren")),
                TL(3813, QStringLiteral("Systemaktion abbrechen, Tasks starten und Windows neu starten"))};
    if (id == u"Options|SchedulerActivateOption")
        return {QStringLiteral("Scheduler nicht aktivieren"), QStringLiteral("Scheduler aktivieren"),
                QStringLiteral("Scheduler aktivieren, wenn er beim Beenden aktiviert war")};
    return {};
}

// The dialog's keys: the scheduler group of the option table in
// Scheduler.data, then the log-on start and the activation at start.
QList<OptionEntry> entries()
{
    QList<OptionEntry> out;
    ProgramOptions probe;
    for (const ProgramOptionKey& k : ProgramOptionKeys()) {
        if (!k.SchedulerGroup || k.File != OptionFile::Scheduler)
            continue;
        const QString id = k.Section + u'|' + k.Key;
        const QString type = OptionTypeName(k.Target(probe));
        OptionEntry::Form form = OptionEntry::Number;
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
    out.append({kOptions, QStringLiteral("StartAtLogin"), QStringLiteral("0"), OptionEntry::Flag});
    out.append({kOptions, QStringLiteral("StartAtLoginMinimized"), QStringLiteral("0"), OptionEntry::Flag});
    out.append({kOptions, QStringLiteral("SchedulerActivateOption"), QStringLiteral("0"), OptionEntry::List});
    return out;
}

QString groupOf(const QString& section)
{
    if (section == u"Font")
        return QStringLiteral("Schriften");
    if (section == u"ExclusionPeriod")
        return QStringLiteral("Ausschlusszeit");
    if (section == u"Email")
        return QStringLiteral("E-Mail");
    if (section == u"SchedulerOptions")
        return QStringLiteral("Protokoll und Festplatte");
    return QStringLiteral("Allgemein");
}

// The stored text a control stands for.
QString storedText(const OptionEntry& e, QWidget* w)
{
    switch (e.Type) {
    case OptionEntry::Flag:
        return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case OptionEntry::List:
        return QString::number(std::max(0, static_cast<QComboBox*>(w)->currentIndex()));
    case OptionEntry::Number:
        return QString::number(static_cast<QSpinBox*>(w)->value());
    case OptionEntry::Text:
        return static_cast<QLineEdit*>(w)->text().trimmed();
    case OptionEntry::Font:
        return static_cast<QFontComboBox*>(w)->currentFont().family();
    case OptionEntry::TimeOfDay: {
        const double day = static_cast<QTimeEdit*>(w)->time().msecsSinceStartOfDay() / 86400000.0;
        return DateValueToE10Text(25519.0 + day);
    }
    }
    return {};
}

void showStored(const OptionEntry& e, QWidget* w, const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    int number = ok ? n : e.Default.toInt();
    if (e.Key.endsWith(QStringLiteral("FontSize")) && number > 24)
        number = 10;
    switch (e.Type) {
    case OptionEntry::Flag:
        static_cast<QCheckBox*>(w)->setChecked(number == 1);
        break;
    case OptionEntry::List: {
        auto* c = static_cast<QComboBox*>(w);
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
        const double v = digits ? DateValueFromE10(stored) : 37602.0;
        const double day = v - std::floor(v);
        static_cast<QTimeEdit*>(w)->setTime(
            QTime::fromMSecsSinceStartOfDay(int(std::llround(day * 86400.0) % 86400) * 1000));
        break;
    }
    }
}

} // namespace

frmSchedulerOptions::frmSchedulerOptions(QWidget* owner, bool taskListFont, bool logFont)
    : QDialog(owner), bShowSelectTaskListFont(taskListFont), bShowSelectLogFont(logFont)
{
    setObjectName(QStringLiteral("frmSchedulerOptions"));
    setModal(true);
    setWindowTitle(caption(QStringLiteral("title")));
    build();
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
}

void frmSchedulerOptions::build()
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);

    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* pageLayout = new QVBoxLayout(page);
    scroll->setWidget(page);
    layout->addWidget(scroll);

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
        m_controls.insert(e.Id(), w);
        showStored(e, w, ProfileGetItemDIC(e.Section, e.Key, e.Default, dic));
        if (e.Type == OptionEntry::Flag)
            form->addRow(w);
        else
            form->addRow(caption(e.Id()), w);
    }
    pageLayout->addStretch();

    AddOkCancelButtons(this, layout);
    resize(720, 640);
}

void frmSchedulerOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const char* font = bShowSelectTaskListFont ? "Font|TaskListFont" : bShowSelectLogFont ? "Font|LogFont" : nullptr;
    if (QWidget* w = font ? m_controls.value(QString::fromLatin1(font)) : nullptr) {
        w->setFocus();
        static_cast<QFontComboBox*>(w)->showPopup();
    }
}

bool frmSchedulerOptions::Save(QString* errorText)
{
    SettingsDictionary dic;
    ProfileLoadDIC(Paths().SchedulerSettingsFile, dic);
    // The stamp comes first, so that the service, which loads only files
    // whose stamp changed, takes the new settings.
    ProfileSaveItemDIC(kOptions, QStringLiteral("OptionLastSave"), DateValueToE10Text(NowDateValue()), dic);
    for (const OptionEntry& e : entries())
        ProfileSaveItemDIC(e.Section, e.Key, storedText(e, m_controls.value(e.Id())), dic);
    QString error;
    if (!ProfileSaveDIC(dic, Paths().SchedulerSettingsFile, error)) {
        if (errorText)
            *errorText = error;
        return false;
    }
    m_saved = true;
    return true;
}

void frmSchedulerOptions::accept()
{
    QString error;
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
    return dialog.Saved() ? 1 : 0;
}
