// The pages of the options dialog, one class each, in the order of their
// numbers: each builds its controls from its schema rows and adds its own
// buttons, samples and lists in its constructor, and after each class come
// the dialog's procedures that belong to that page. First what several pages
// share: the buttons beside a field, the enabling of a field with its label,
// the font samples and the open-folder buttons.
#include "options/OptionsPage.h"

#include "options/ColourPalettes.h"

#include "core/ProgramPaths.h"
#include "filesystem/FileNames.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/LogTrim.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/TreeWalk.h"
#include "filesystem/WinLibraries.h"
#include "platform/NativeName.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileList.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/LogArchive.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/Sound.h"
#include "ui/CommonDialog.h"
#include "ui/HelpTopic.h"
#include "ui/Tooltip.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace options_dialog;

namespace {

// Calls back when the pointer moves over the watched control.
class PointerWatcher : public QObject {
public:
    // The watcher belongs to the parent passed in and is deleted with it, so the callback may
    // capture that parent's pointer without outliving it.
    PointerWatcher(QObject* parent, std::function<void()> moved) : QObject(parent), m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Enter is handled as well as MouseMove, so the callback also runs at the moment the
        // pointer reaches the control, before any move inside it. The base class's result is
        // returned afterwards, so the event still reaches the watched control.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            m_moved();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moved;
};

// The button is created without a parent. It gets one when attachButtons puts it into the line
// beside its field, so a button made here has to be passed on to a layout. Several procedures
// later find these buttons with findChild, which makes the object name part of the contract.
QPushButton* pageButton(const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in an edit
    // field could then press it.
    b->setAutoDefault(false);
    // A glyph button as wide as it is high.
    b->setFixedWidth(b->sizeHint().height() + 6);
    return b;
}

QString openFolderTip() { return TL(1602, QStringLiteral("Ordner öffnen")); }
QString chooseFolderTip() { return TL(5211, QStringLiteral("Ordner auswählen")); }

// The folder a picker starts in for a field's path: the text up to its last
// separator when that stands after the first character, else the default.
QString startFolderOf(const QString& text, const QString& fallback)
{
    const QString t = text.trimmed();
    const qsizetype slash = t.lastIndexOf(u'/');
    // "/usr/share/sounds/a.wav" gives "/usr/share/sounds". "/a.wav" has its separator at position
    // 0 and "a.wav" has none (-1), so both give the default, as does a blank text.
    return !t.isEmpty() && slash > 0 ? t.left(slash) : fallback;
}

// The cast gives null when the id's control is missing or is not a QLineEdit, and the callers test
// for that before they use the field.
QLineEdit* editOf(const frmMainOptions* dialog, const char* id)
{
    return qobject_cast<QLineEdit*>(dialog->ControlOf(QString::fromLatin1(id)));
}

// One file from the program's picker, with its path box, starting in the
// folder (not as its root); empty when cancelled.
QString pickFile(const QString& start, const QString& filter)
{
    FolderPickerRequest request;
    request.m_ShowFiles = true;
    request.m_DateifilterText = filter;
    request.m_TextBox = true;
    request.m_Ordnervorgabe = start;
    return FileFolderDialog(request);
}

// The ids of a font sample's name and size rows.
std::pair<QString, QString> fontRowsOf(int index)
{
    const QString control = QStringLiteral("txtBeispieltext(%1)").arg(index);
    std::pair<QString, QString> ids;
    // Both rows of a sample name the same control and differ in their form: the Size row gives the
    // second id, any other row the first. The whole schema is walked, so the last match wins, and
    // an id with no row stays empty.
    for (const OptionRow& row : OptionSchema()) {
        if (row.Control != control)
            continue;
        (row.Form == OptionForm::Size ? ids.second : ids.first) = row.Id();
    }
    return ids;
}

// The name and size are kept twice: as properties, which are the values collectFontSamples saves,
// and as the QFont that is merely shown. A size text that can't be used as a number therefore goes
// back to the settings as it came, although the sample is drawn in 10 points.
void showSample(QLineEdit* sample, const QString& name, const QString& size)
{
    sample->setProperty("fontName", name);
    sample->setProperty("fontSize", size);
    QFont font = sample->font();
    font.setFamily(name);
    const double points = size.toDouble();
    font.setPointSizeF(points > 0 ? points : 10);
    font.setBold(false);
    font.setItalic(false);
    sample->setFont(font);
}

// An index without a log gives an empty path, which Init_List_LogFiles takes as the sign to show
// the log's own FileName.
QString logFileOf(int archiveIndex)
{
    const ProgramPaths& p = Paths();
    switch (archiveIndex) {
    case ArchiveProgramLog: return p.ProgramLogFile;
    case ArchiveSchedulerLog: return p.SchedulerLogFile;
    case ArchiveServiceToolLog: return p.ServiceToolLogFile;
    case ArchiveServiceLog: return p.ServiceLogFile;
    case ArchiveErrorLog: return p.ErrorLogFile;
    case ArchiveZipLog: return p.ZipLogFile;
    case ArchiveBenchmarkLog: return p.BenchmarkLogFile;
    case ArchiveLangEditorLog: return p.LangEditorLogFile;
    case ArchiveUpdateLog: return p.UpdateLogFile;
    default: return {};
    }
}

int buttonState(Qt::MouseButtons buttons)
{
    // The whole set of buttons is compared, not single bits: left alone gives 1, right alone 2,
    // and both held together, another button or none gives 0. The palette procedures change
    // nothing for 0.
    if (buttons == Qt::LeftButton)
        return 1;
    if (buttons == Qt::RightButton)
        return 2;
    return 0;
}

} // namespace

// Wraps a field that already sits in a form row: a holder takes over the field's place in the row,
// and the field and its buttons stand side by side in the holder. From then on
// field->parentWidget() is the holder and no longer the page, which SoundsPage relies on when it
// moves a field into its frame.
void frmMainOptions::attachButtons(QWidget* field, const QList<QWidget*>& buttons)
{
    // The field's direct parent must have the form as its layout. A null field, a field without a
    // parent or one already wrapped by an earlier call ends here without a change.
    auto* form = field && field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    auto* holder = new QWidget;
    holder->setObjectName(field->objectName() + QStringLiteral("_Buttons"));
    // The field has to be still in the form at this point. Adding it to the line first would take
    // it out of the form, and replaceWidget would find no row to put the holder into.
    // replaceWidget hands back the old layout item, which now belongs to the caller; deleting it
    // leaves the field itself alive.
    delete form->replaceWidget(field, holder);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the field all the spare width, while the buttons keep their own size.
    line->addWidget(field, 1);
    for (QWidget* b : buttons)
        line->addWidget(b);
}

// A null field is accepted, so callers can pass m_controls.value(...) directly for an id that may
// have no control.
void frmMainOptions::setFieldEnabled(QWidget* field, bool on)
{
    if (!field)
        return;
    // A number field and its unit sit in one holder; the row's label follows.
    QWidget* target = field;
    // The holder of a number field is recognised by its name, the field's name plus "_Field".
    // Disabling the holder greys the unit along with the number, and the form knows the row by the
    // holder and not by the field inside it.
    if (QWidget* parent = field->parentWidget(); parent && parent->objectName() == field->objectName() + QStringLiteral("_Field"))
        target = parent;
    target->setEnabled(on);
    if (auto* form = target->parentWidget() ? qobject_cast<QFormLayout*>(target->parentWidget()->layout()) : nullptr)
        if (QWidget* label = form->labelForField(target))
            label->setEnabled(on);
}

// The dialog's sample field for this index must exist before the page calls this, otherwise no
// button is made. The indices are 0 for the log page, 1 for the profile list and 2 for the report.
void frmMainOptions::OptionsPage::addFontButton(int index)
{
    QLineEdit* sample = m_dialog.m_txtBeispieltext[index];
    if (!sample)
        return;
    // The lambda captures the dialog's pointer and not the page, and the dialog is also the
    // connection's context, so the connection ends when the dialog is destroyed.
    frmMainOptions* dialog = &m_dialog;
    auto* b = pageButton(QStringLiteral("cmdSchriftgroesse(%1)").arg(index), QStringLiteral(">"),
                         TL(5922, QStringLiteral("Schriftart auswählen")));
    connect(b, &QPushButton::clicked, dialog, [dialog, index] { dialog->cmdSchriftgroesse_Click(index); });
    m_dialog.attachButtons(sample, {b});
}

QLineEdit* frmMainOptions::txtBeispieltext(int index) const
{
    return index >= 0 && index < 3 ? m_txtBeispieltext[index] : nullptr;
}

// Copies the document's font values into those samples that exist. collectFontSamples takes the
// way back, and both find the two ids through fontRowsOf, so they can't disagree about which row
// belongs to which sample.
void frmMainOptions::fillFontSamples()
{
    for (int index = 0; index < 3; ++index) {
        if (!m_txtBeispieltext[index])
            continue;
        const auto [name, size] = fontRowsOf(index);
        showSample(m_txtBeispieltext[index], m_doc.Value(name), m_doc.Value(size));
    }
}

void frmMainOptions::collectFontSamples()
{
    for (int index = 0; index < 3; ++index) {
        // A sample never filled leaves the loaded values as they are.
        if (!m_txtBeispieltext[index] || !m_txtBeispieltext[index]->property("fontName").isValid())
            continue;
        const auto [name, size] = fontRowsOf(index);
        m_doc.SetValue(name, m_txtBeispieltext[index]->property("fontName").toString());
        m_doc.SetValue(size, m_txtBeispieltext[index]->property("fontSize").toString());
    }
}

void frmMainOptions::cmdSchriftgroesse_Click(int index)
{
    QLineEdit* sample = txtBeispieltext(index);
    if (!sample)
        return;
    // Name and size only: the samples are never bold, and a chosen style,
    // colour or script is not taken over.
    QFont font(sample->property("fontName").toString());
    // The size comes from the font on show and not from the "fontSize" property, since the
    // property may hold a text that is no number, while the shown font has a usable size in any
    // case.
    font.setPointSizeF(sample->font().pointSizeF());
    font.setBold(false);
    cCommonDialog dialog;
    long printer = -1;
    long colour = 0;
    long flags = 0;
    // The printer, colour and flags variables exist because the call needs them; nothing reads
    // them afterwards. When the call returns false the sample keeps its font and Options_Changed
    // does not run.
    if (!dialog.VBChooseFont(font, printer, this, colour, 0, 0, flags))
        return;
    // The size is stored as text, the same form in which fillFontSamples delivers it, and reaches
    // the document through collectFontSamples.
    showSample(sample, font.family(), FontSizeText(font.pointSizeF()));
    Options_Changed();
}

// The index is the number in the button's name: 0 opens the folder of the compare program, 1 the
// ZIP folder, 2 the log archive. Any other index leaves the folder empty and opens nothing. For 0
// and 1 the text now in the field counts, saved or not.
void frmMainOptions::cmdOpenFolder_Click(int index)
{
    QString folder;
    if (index == 0) {
        if (auto* program = editOf(this, "Options|FileCompareApp"))
            folder = xGetPath(program->text().trimmed());
    } else if (index == 1) {
        // environmentOnly is false here, whereas the folder picker and the tooltip of the same
        // field pass true.
        if (auto* zip = editOf(this, "ZIP|TempFolder"))
            folder = ExpandedZipFolder(zip->text().trimmed(), false);
    } else if (index == 2) {
        folder = Paths().ArchiveFolder;
    }
    // A folder that does not exist opens nothing and shows no message.
    if (!folder.isEmpty())
        xOpenFolderInExplorer(folder, true);
}

void frmMainOptions::enableDependents(const QString& governor)
{
    // A governor that is missing or is not a check box is left alone, so the table may be walked
    // without testing its entries first.
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(governor));
    if (!box)
        return;
    // Only a tick enables: the third state of a stored 2 does not.
    const bool on = box->checkState() == Qt::Checked;
    // One governor can have several dependents, so the loop runs through the whole table and does
    // not stop at the first match.
    for (const DependentControls& rule : kDependentControls)
        if (governor == QLatin1String(rule.governor))
            setFieldEnabled(m_controls.value(QString::fromLatin1(rule.dependent)), on);
}

// Brings the dependent fields into step with their governors in one go. A governor listed for
// several dependents is handled once per entry, which repeats the same result and does no harm.
void frmMainOptions::Enable_Dependent_Controls()
{
    for (const DependentControls& rule : kDependentControls)
        enableDependents(QString::fromLatin1(rule.governor));
    // The time format is governed by the choice's index and not by a tick, so the table can't
    // express it and its own handler does the work. That handler ends with Options_Changed, which
    // therefore runs from here too.
    if (auto* choice = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("TimeFormat|DateTimeFormat"))))
        optDatumZeitFormat_Click(choice->currentIndex());
}

// "Allgemein": the update check with its interval, and where the data
// lives. Only the public system folder, the data folder in force, can be
// chosen; nothing moves the data.
class frmMainOptions::GeneralPage final : public frmMainOptions::OptionsPage {
public:
    GeneralPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 1, heading, parent)
    {
        form()->addRow(
            new QLabel(QStringLiteral("<b>%1</b>")
                           .arg(TL(1725, QStringLiteral("Speicherort für die Anwendungsdaten von Dorader")))));
        // The group makes the three choices exclude each other, and the id given to each button is
        // the index that optBenutzer_Click receives.
        auto* group = new QButtonGroup(&dialog);
        const QString captions[3] = {TL(1723, QStringLiteral("Gemeinsamer Ordner für alle Anwender")),
                                     TL(1724, QStringLiteral("Benutzerbezogener Systemordner")),
                                     TL(1726, QStringLiteral("Öffentlicher Systemordner"))};
        // Entries 0 and 2 show the same folder; entry 1 is put together from the user's roaming
        // folder and is for display.
        const QString paths[3] = {Paths().MachineDataFolder,
                                  xGetKnownFolderPath(KnownFolderId::RoamingAppData) + QStringLiteral("/Dorader4"),
                                  Paths().MachineDataFolder};
        const char* fields[3] = {"txtBenutzerSpeicherort", "txtBenutzerMehrere", "txtAppDataFolder"};
        for (int i = 0; i < 3; ++i) {
            auto* option = new QRadioButton(captions[i]);
            option->setObjectName(QStringLiteral("optBenutzer(%1)").arg(i));
            // Of the three choices only number 2 can be clicked, which agrees with
            // optBenutzer_Click ignoring the other indices.
            option->setEnabled(i == 2);
            group->addButton(option, i);
            form()->addRow(option);
            addFolderField(fields[i], paths[i], i);
        }
        connect(group, &QButtonGroup::idClicked, &dialog, [d = &dialog](int id) { d->optBenutzer_Click(id); });
        // setChecked does not raise idClicked, which reports the user's clicks, so the handler is
        // called by hand on the next line. It finds the fields by name, so both lines must stay
        // below the loop that creates them.
        group->button(2)->setChecked(true);
        dialog.optBenutzer_Click(2);

        if (QCheckBox* update = checkBox("Options|UpdateCheck")) {
            // stateChanged also fires when code sets the box, so the days field follows a value
            // that is loaded as well as one that is clicked.
            connect(update, &QCheckBox::stateChanged, &dialog, [d = &dialog] { d->chkNeueVersion_Click(); });
            int row = 0;
            // The heading goes in right above the row that holds the box. getWidgetPosition sets
            // the row to -1 when the box is not directly in the form, and then no heading is
            // added.
            QFormLayout::ItemRole role{};
            form()->getWidgetPosition(update, &row, &role);
            if (row >= 0)
                form()->insertRow(row,
                                  new QLabel(QStringLiteral("<b>%1</b>").arg(TL(2832, QStringLiteral("Updates")))));
        }
        // The field has to start disabled. If the loaded setting is unticked, the new box doesn't
        // change its state, stateChanged is not raised, and nothing else would switch the field
        // off at that point.
        dialog.setFieldEnabled(control("Options|UpdateCheckDays"), false);
    }

private:
    // The folder of data-folder choice i, read only, with its buttons.
    void addFolderField(const char* name, const QString& path, int i)
    {
        frmMainOptions* dialog = &m_dialog;
        // The limit set below follows the path, because setMaxLength would cut a text that is
        // longer: a path of 300 characters gets a limit of 300, one of 40 gets 255.
        auto* edit = new QLineEdit(path);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        // The typing limit leaves a longer path whole.
        edit->setMaxLength(std::max<int>(255, path.size()));
        if (i == 0)
            connect(edit, &QLineEdit::textEdited, dialog, [dialog] { dialog->Options_Changed(); });
        form()->addRow(edit);
        QList<QWidget*> buttons;
        if (i == 0) {
            buttons << pageButton(QStringLiteral("cmdBenutzerSpeicherpfad(0)"), QStringLiteral("..."),
                                  chooseFolderTip())
                    << pageButton(QStringLiteral("cmdBenutzerSpeicherpfad(1)"), QStringLiteral("\u2197"),
                                  openFolderTip());
        } else {
            // The buttons of this name count from 0 for choice 1, so choice 2, the public folder,
            // has button 1. That is the index cmdBenutzerSpeicherpfad2_Click accepts.
            auto* open = pageButton(QStringLiteral("cmdBenutzerSpeicherpfad2(%1)").arg(i - 1), QStringLiteral("\u2197"),
                                    openFolderTip());
            connect(open, &QPushButton::clicked, dialog,
                    [dialog, i] { dialog->cmdBenutzerSpeicherpfad2_Click(i - 1); });
            buttons << open;
        }
        dialog->attachButtons(edit, buttons);
    }
};

// The index is the id of the radio button. For the public folder the procedure refreshes the path
// and sets all fields and buttons of the three choices in one pass, so it can be run again at any
// time with the same result. GeneralPage's constructor also uses it for the first state.
void frmMainOptions::optBenutzer_Click(int index)
{
    // The shared and the per-user folder are shown for information only.
    if (index != 2)
        return;
    if (auto* publicFolder = findChild<QLineEdit*>(QStringLiteral("txtAppDataFolder"))) {
        publicFolder->setText(Paths().MachineDataFolder);
        publicFolder->setEnabled(true);
    }
    for (const char* name : {"txtBenutzerSpeicherort", "txtBenutzerMehrere"})
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name)))
            edit->setEnabled(false);
    // These three are the buttons of the first two choices; the one for the public folder, number
    // 1 of the second name, is enabled below.
    for (const char* name : {"cmdBenutzerSpeicherpfad(0)", "cmdBenutzerSpeicherpfad(1)", "cmdBenutzerSpeicherpfad2(0)"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setEnabled(false);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdBenutzerSpeicherpfad2(1)")))
        b->setEnabled(true);
    Options_Changed();
}

void frmMainOptions::cmdBenutzerSpeicherpfad2_Click(int index)
{
    if (index != 1)
        return;
    if (auto* publicFolder = findChild<QLineEdit*>(QStringLiteral("txtAppDataFolder")))
        xOpenFolderInExplorer(publicFolder->text(), true);
}

// The days can be edited while the box is fully ticked. A missing box counts as unticked, and
// setFieldEnabled ignores a missing days field.
void frmMainOptions::chkNeueVersion_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|UpdateCheck")));
    setFieldEnabled(m_controls.value(QStringLiteral("Options|UpdateCheckDays")), box && box->checkState() == Qt::Checked);
}

// "Sicherheit": the program password and the areas it protects.
class frmMainOptions::SecurityPage final : public frmMainOptions::OptionsPage {
public:
    // Nothing is added here to what OptionsPage builds for page 2; the texts in the list of
    // protected areas are set by Init_List_PW.
    SecurityPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 2, heading, parent)
    {}
};

namespace {

// The captions of the password areas and of the archivable logs.
QString areaCaption(int area)
{
    switch (area) {
    case 0: return QStringLiteral("Dorader");
    case 1: return TL(1907, QStringLiteral("Dorader-Optionen"));
    case 2: return TL(6520, QStringLiteral("Dorader Update-Tool"));
    case 3: return QStringLiteral("Scheduler");
    case 4: return TL(1910, QStringLiteral("Scheduler-Optionen"));
    case 5: return TL(1911, QStringLiteral("Scheduler-Task bearbeiten/hinzufügen"));
    case 6: return QStringLiteral("Dorader Service Tool");
    default: return TL(1477, QStringLiteral("Profil-Eigenschaften"));
    }
}

} // namespace

// Replaces the items' texts with captions in the program's language. The number of the area is
// taken from the item's stored id and not from its position, so the captions stay right if the
// list is put in another order.
void frmMainOptions::Init_List_PW()
{
    QListWidget* areas = m_lists.value(QStringLiteral("lstPW"));
    if (!areas)
        return;
    // Item i protects area i ("Userpos", "Userpos1" .. "Userpos7").
    for (int i = 0; i < areas->count(); ++i) {
        QListWidgetItem* item = areas->item(i);
        // section(u'|', 1) drops what stands before the first bar, leaving for instance
        // "Userpos3". mid(7) cuts off the seven letters of "Userpos" and leaves "3", area 3. The
        // plain "Userpos" leaves an empty text, which toInt reads as 0, the first area.
        const QString key = item->data(Qt::UserRole).toString().section(u'|', 1);
        item->setText(areaCaption(key.mid(7).toInt()));
    }
}

// Switching the buttons off also masks both fields again. Otherwise a password made visible
// earlier would stay readable with no button left to hide it.
void frmMainOptions::ShowPasswordButtons(bool on)
{
    for (int i = 0; i < 2; ++i) {
        if (!m_cmdShowPassword[i])
            continue;
        // A button present at an index implies a field at the same index: below this line the
        // field is used without a test of its own.
        m_cmdShowPassword[i]->setVisible(on);
        m_cmdShowPassword[i]->setEnabled(on);
        if (!on)
            m_passwordFields[i]->setEchoMode(QLineEdit::Password);
    }
}

// Each click swaps the field between dots and plain text. While the box "Options|SPWD" is ticked
// the click does nothing, in line with LayoutPage, which hides the buttons whenever that box is
// ticked.
void frmMainOptions::cmdShowPassword_Click(int index)
{
    auto* spwd = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|SPWD")));
    if ((spwd && spwd->isChecked()) || index < 0 || index > 1 || !m_passwordFields[index])
        return;
    QLineEdit* field = m_passwordFields[index];
    field->setEchoMode(field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

// "Sounds": one frame per event, its switch above its file field and the
// buttons to choose, play and stop (the lists are filled by Init_Controls).
class frmMainOptions::SoundsPage final : public frmMainOptions::OptionsPage {
public:
    SoundsPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 3, heading, parent)
    {
        // The buttons must be attached before the frames are built. addFrame moves the file
        // field's parent widget, which is the holder once attachButtons has run; before that it
        // would still be the widget that carries the form.
        for (int button = 0; button < 4; ++button)
            addSoundButtons(button);
        // This list goes by field number: 0 start, 1 end, 2 error, 3 profile change. The buttons
        // are numbered differently, and SoundFieldOf translates between the two.
        const char* switchesOfFields[4] = {"Sound|OperationStartPlaySound", "Sound|OperationEndPlaySound",
                                           "Sound|ErrorPlaySound", "Sound|NextProfilePlaySound"};
        for (int field = 0; field < 4; ++field)
            addFrame(field, control(switchesOfFields[field]));
    }

private:
    void addSoundButtons(int button)
    {
        frmMainOptions* dialog = &m_dialog;
        // The three buttons keep the button number in their names and handlers, and only the field
        // they stand beside is looked up through SoundFieldOf. Button 0, for example, belongs to
        // field 2.
        QComboBox* field = dialog->cboSoundFile(SoundFieldOf(button));
        if (!field)
            return;
        auto* choose = pageButton(QStringLiteral("cmdSoundWaehlen(%1)").arg(button), QStringLiteral("..."),
                                  TL(5935, QStringLiteral("Sounddatei auswählen")));
        connect(choose, &QPushButton::clicked, dialog, [dialog, button] { dialog->cmdSoundWaehlen_Click(button); });
        auto* play = pageButton(QStringLiteral("cmdSoundAbspielen(%1)").arg(button), QStringLiteral("\u25B6"),
                                TL(5936, QStringLiteral("Sounddatei abspielen")));
        connect(play, &QPushButton::clicked, dialog, [dialog, button] { dialog->cmdSoundAbspielen_Click(button); });
        auto* stop = pageButton(QStringLiteral("cmdSoundStoppen(%1)").arg(button), QStringLiteral("\u25A0"),
                                TL(5937, QStringLiteral("Wiedergabe beenden")));
        connect(stop, &QPushButton::clicked, dialog, [dialog, button] { dialog->cmdSoundStoppen_Click(button); });
        dialog->attachButtons(field, {choose, play, stop});
    }
    // Moves the switch and the file field with its buttons into the frame.
    void addFrame(int field, QWidget* box)
    {
        QComboBox* list = m_dialog.cboSoundFile(field);
        if (!box || !list || !list->parentWidget())
            return;
        auto* frame = new QGroupBox;
        frame->setObjectName(QStringLiteral("fraSound(%1)").arg(field));
        auto* inside = new QVBoxLayout(frame);
        // The switch is taken first so that it stands above the file field. For the field its
        // holder is moved, which brings the choose, play and stop buttons along.
        for (QWidget* w : {box, list->parentWidget()}) {
            // takeRow removes the row without deleting its widgets and hands over both layout
            // items. The label is no longer wanted and is deleted with its item; for the field
            // just the item is deleted, since the widget lives on in the frame. Deleting a null
            // item does nothing.
            const QFormLayout::TakeRowResult taken = form()->takeRow(w);
            if (taken.labelItem) {
                delete taken.labelItem->widget();
                delete taken.labelItem;
            }
            delete taken.fieldItem;
            inside->addWidget(w);
        }
        // The frame goes to the end of the form, so the frames stand in the order of the field
        // numbers in which the constructor adds them.
        form()->addRow(frame);
    }
};

// Returns a reference to the one stored value, so a caller can assign another folder through it.
// The change holds for the rest of the program's run and shows in later calls of
// cmdSoundWaehlen_Click.
QString& frmMainOptions::SoundFolder()
{
    static QString folder = QStringLiteral("/usr/share/sounds");
    return folder;
}

namespace {

// The wave files of the folder open as fd and below it. Folders are entered
// as themselves, never through a link; a link to a file counts as the file.
void collectWaveFiles(int fd, const QString& folder, QStringList& files)
{
    // A folder that can't be listed adds nothing and raises no error; the search goes on with its
    // neighbours.
    std::vector<FolderEntry> entries;
    if (!ListFolder(fd, entries))
        return;
    for (const FolderEntry& entry : entries) {
        const QString path = folder + u'/' + NativeNameText(entry.Name);
        struct stat own {};
        unsigned char type = entry.Type;
        // Some file systems don't report the type with the entry, so it is asked for here without
        // following a link. Whatever is neither a folder nor a link passes as DT_REG for the
        // moment; the S_ISREG test at the end sorts out pipes, sockets and devices.
        if (type == DT_UNKNOWN && ::fstatat(fd, entry.Name.constData(), &own, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(own.st_mode) ? DT_DIR : S_ISLNK(own.st_mode) ? DT_LNK : DT_REG;
        if (type == DT_DIR) {
            // The child is opened relative to the folder already open, and O_NOFOLLOW refuses it
            // if a link has taken its place since it was listed. As links to folders are not
            // entered, a link back to a parent can't cause an endless descent. One descriptor
            // stays open per level until that level is finished.
            const int child = ::openat(fd, entry.Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                collectWaveFiles(child, path, files);
                ::close(child);
            }
            continue;
        }
        // The ending is compared without regard to case, so "Gong.WAV" counts. Testing the name
        // first saves a stat call for every other file.
        if (!path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            continue;
        struct stat target {};
        // The flag 0 makes fstatat follow links. A link to a regular file passes, while a dangling
        // link or a link to a folder drops out, even when its name ends in ".wav".
        if (::fstatat(fd, entry.Name.constData(), &target, 0) == 0 && S_ISREG(target.st_mode))
            files << path;
    }
}

} // namespace

QStringList WaveFiles(const QString& folder)
{
    // Every sub-folder is searched, whatever its name; names that are not
    // UTF-8 keep their bytes.
    QStringList files;
    QString base = folder;
    // "/usr/share/sounds//" becomes "/usr/share/sounds", so the paths built below it carry one
    // separator. The size test keeps a lone "/" from becoming empty.
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    // O_NOFOLLOW is left out here, unlike in the descent, so the start folder itself may be a
    // link. A missing, unreadable or empty path gives an empty list.
    const int fd = ::open(NativeNameBytes(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return files;
    collectWaveFiles(fd, base, files);
    ::close(fd);
    // Folders deliver their entries in no particular order; sorting the full paths keeps the files
    // of one folder name together and the list the same from one call to the next.
    files.sort();
    return files;
}

int frmMainOptions::SoundFieldOf(int button)
{
    // Error, end, start and profile change: the buttons' order differs from
    // the fields' in two frames.
    static const int fields[4] = {2, 1, 0, 3};
    // Button 0 gives field 2 and button 2 gives field 0, while 1 and 3 stay as they are. For any
    // other number the result is -1; cboSoundFile then looks for "cboSoundFile(-1)", finds nothing
    // and returns null, which its callers check.
    return button >= 0 && button < 4 ? fields[button] : -1;
}

QComboBox* frmMainOptions::cboSoundFile(int field) const
{
    return findChild<QComboBox*>(QStringLiteral("cboSoundFile(%1)").arg(field));
}

// Offers the same list of files in the four sound fields. The folder is searched once, before the
// loop, because the search goes through all sub-folders.
void frmMainOptions::FillSoundFileLists(const QString& folder)
{
    const QStringList sounds = WaveFiles(folder);
    for (int field = 0; field < 4; ++field) {
        QComboBox* list = cboSoundFile(field);
        if (!list)
            continue;
        // Clearing and refilling would otherwise send out change signals, as though the user had
        // picked another sound.
        const QSignalBlocker quiet(list);
        // The entered text is saved before clear() removes it and put back after the list is
        // filled.
        const QString text = list->currentText();
        list->clear();
        // The blank first entry lets the user choose no sound.
        list->addItem(QString());
        list->addItems(sounds);
        list->setCurrentText(text);
    }
}

void frmMainOptions::cmdSoundWaehlen_Click(int button)
{
    QComboBox* field = cboSoundFile(SoundFieldOf(button));
    if (!field)
        return;
    // The picker opens in the folder of the file now entered, or in SoundFolder() when the field
    // holds no usable path.
    const QString chosen = pickFile(startFolderOf(field->currentText(), SoundFolder()), QStringLiteral("wav"));
    if (chosen.isEmpty())
        return;
    field->setCurrentText(chosen);
    Options_Changed();
}

// A field that is empty or holds nothing but blanks plays nothing. The trimmed text serves this
// test alone; the text is passed on as it stands in the field.
void frmMainOptions::cmdSoundAbspielen_Click(int button)
{
    QComboBox* field = cboSoundFile(SoundFieldOf(button));
    // The path is not checked first; a missing file plays nothing.
    if (field && !field->currentText().trimmed().isEmpty())
        PlayWaveSound(field->currentText(), false);
}

// The button's number makes no difference: SoundStoppen is told nothing about the field, so the
// four stop buttons all do the same.
void frmMainOptions::cmdSoundStoppen_Click(int button)
{
    Q_UNUSED(button);
    SoundStoppen();
}

// "Kopiervorgang".
class frmMainOptions::CopyRunPage final : public frmMainOptions::OptionsPage {
public:
    CopyRunPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 4, heading, parent)
    {}
};

// "Kopiervorschau": the expand options, which exclude each other, and the
// compare program with its buttons.
class frmMainOptions::PreviewPage final : public frmMainOptions::OptionsPage {
public:
    PreviewPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 5, heading, parent)
    {
        frmMainOptions* d = &dialog;
        // clicked is used because it reports the user's clicks alone. chkOrdnerOeffnen_Click
        // unticks the other boxes with setCheckState, and with stateChanged each of those changes
        // would call it again.
        for (const char* option : kExpandOptions) {
            const QString id = QString::fromLatin1(option);
            if (QCheckBox* box = checkBox(option))
                connect(box, &QCheckBox::clicked, d, [d, id] { d->chkOrdnerOeffnen_Click(id); });
        }
        QWidget* program = control("Options|FileCompareApp");
        // Without the program field there is nothing to attach the buttons to, so they are not
        // created.
        if (!program)
            return;
        auto* choose = pageButton(QStringLiteral("cmdPrgVergleich"), QStringLiteral("..."),
                                  TL(5911, QStringLiteral("Datei auswählen")));
        connect(choose, &QPushButton::clicked, d, &frmMainOptions::cmdPrgVergleich_Click);
        auto* open = pageButton(QStringLiteral("cmdOpenFolder(0)"), QStringLiteral("\u2197"), openFolderTip());
        connect(open, &QPushButton::clicked, d, [d] { d->cmdOpenFolder_Click(0); });
        auto* recommended = pageButton(QStringLiteral("cmdPrgVergleichDownload"), QStringLiteral("?"),
                                       TL(6312, QStringLiteral("Programm auswählen und herunterladen")));
        connect(recommended, &QPushButton::clicked, d, &frmMainOptions::cmdPrgVergleichDownload_Click);
        d->attachButtons(program, {choose, open, recommended});
    }
};

// Ticking one box unticks the others. Unticking leaves the others alone, so all of them may be off
// at once. Boxes that don't exist are skipped.
void frmMainOptions::chkOrdnerOeffnen_Click(const QString& id)
{
    auto* clicked = qobject_cast<QCheckBox*>(m_controls.value(id));
    if (clicked && clicked->checkState() == Qt::Checked)
        for (const char* option : kExpandOptions)
            if (id != QLatin1String(option))
                if (auto* other = qobject_cast<QCheckBox*>(m_controls.value(QString::fromLatin1(option))))
                    other->setCheckState(Qt::Unchecked);
    Options_Changed();
}

void frmMainOptions::cmdPrgVergleich_Click()
{
    auto* program = editOf(this, "Options|FileCompareApp");
    if (!program)
        return;
    // Programs here carry no extension of their own: every file is offered.
    const QString chosen = pickFile(startFolderOf(program->text(), QString()), QString());
    if (chosen.isEmpty())
        return;
    // setText cuts a text at the field's maximum length, so the limit is raised first: with a
    // limit of 255 a chosen path of 300 characters sets it to 300, while a shorter path leaves it
    // at 255.
    program->setMaxLength(std::max<int>(program->maxLength(), chosen.size()));
    program->setText(chosen);
    Options_Changed();
}

void frmMainOptions::cmdPrgVergleichDownload_Click()
{
    // The help's page of recommended compare programs; nothing is downloaded.
    ShowHelpTopic(QStringLiteral("software-empfehlungen.htm#a7"));
}

// "Layout": the theme and dark mode, which go together, and the boxes that
// hide the parts of the main window under a heading that says what a tick
// does.
class frmMainOptions::LayoutPage final : public frmMainOptions::OptionsPage {
public:
    LayoutPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 6, heading, parent)
    {
        frmMainOptions* d = &dialog;
        // toggled also fires when the stored value is loaded into the box, so the password buttons
        // follow the setting without a click. A tick hides them, hence the negation.
        if (QCheckBox* spwd = checkBox("Options|SPWD"))
            connect(spwd, &QCheckBox::toggled, d, [d](bool on) { d->ShowPasswordButtons(!on); });
        // The index also changes when chkDarkMode_Click selects a theme, so switching dark mode
        // shows the preview through this same connection.
        if (auto* theme = qobject_cast<QComboBox*>(control("Options|ToolbarTheme")))
            connect(theme, &QComboBox::currentIndexChanged, d, [d] { d->cboTheme_Click(); });
        // clicked and not toggled: loading the stored tick must not replace the stored theme with
        // the one that belongs to the tick.
        if (QCheckBox* dark = checkBox("Options|ThemeDarkMode"))
            connect(dark, &QCheckBox::clicked, d, [d] { d->chkDarkMode_Click(); });
        auto* hideParts = new QLabel(TL(8972, QStringLiteral("Diese Teile des Hauptfensters ausblenden:")));
        hideParts->setObjectName(QStringLiteral("lblHideParts"));
        // The heading belongs above the first of the boxes, which is the one for the menu. If that
        // box is missing, the row stays -1 and the heading goes to the end of the form.
        int first = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* menu = control("Options|HideMenu"))
            form()->getWidgetPosition(menu, &first, &role);
        if (first >= 0)
            form()->insertRow(first, hideParts);
        else
            form()->addRow(hideParts);
    }
};

// The theme's number is the entry's data, not its position in the list. Without the control the
// stored option is returned, so a caller gets a theme number either way.
int frmMainOptions::SelectedTheme() const
{
    auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme")));
    return theme ? theme->currentData().toInt() : Options().ToolbarTheme;
}

// While the dialog fills its controls the index changes too, and that must not switch the
// program's look. Without a host there is nothing to show the preview in. The theme is shown here
// but not stored.
void frmMainOptions::cboTheme_Click()
{
    if (m_bLoading || !m_host)
        return;
    m_host->PreviewTheme(SelectedTheme());
}

// Ties the theme to the tick: ticked selects the entry whose data is 25, unticked the one with 16.
// The new index then runs cboTheme_Click, which shows the preview.
void frmMainOptions::chkDarkMode_Click()
{
    if (m_bLoading)
        return;
    auto* dark = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|ThemeDarkMode")));
    auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme")));
    if (!dark || !theme)
        return;
    // When 25 is already selected the list is left as it is. Unticking goes to 16 in every case; a
    // theme chosen before the tick is not remembered.
    if (dark->isChecked()) {
        if (theme->currentData().toInt() != 25)
            theme->setCurrentIndex(theme->findData(25));
    } else {
        theme->setCurrentIndex(theme->findData(16));
    }
    Options_Changed();
}

// "Profile".
class frmMainOptions::ProfilesPage final : public frmMainOptions::OptionsPage {
public:
    ProfilesPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 7, heading, parent)
    {}
};

// "Profil-Liste": the list's font sample and its button.
class frmMainOptions::ProfileListPage final : public frmMainOptions::OptionsPage {
public:
    ProfileListPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 8, heading, parent)
    {
        addFontButton(1);
    }
};

// m_icFolderIconTag holds the index last seen. Picking the icon that is already selected therefore
// doesn't count as a change, and code that sets the list can keep the handler quiet by setting the
// tag to the same index.
void frmMainOptions::icFolderIcon_Click()
{
    auto* icons = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("ProfileList|FolderIcon")));
    if (!icons || icons->currentIndex() == m_icFolderIconTag)
        return;
    m_icFolderIconTag = icons->currentIndex();
    Options_Changed();
}

// "Protokolle": the log font, and the switches that govern their fields,
// which start disabled, and the archivable logs.
class frmMainOptions::LogsPage final : public frmMainOptions::OptionsPage {
public:
    LogsPage(frmMainOptions& dialog, const QString& heading, QWidget* parent) : OptionsPage(dialog, 10, heading, parent)
    {
        addFontButton(0);
        frmMainOptions* d = &dialog;
        // Each switch is paired with the procedure that enables its fields. The handlers take no
        // argument; Qt lets a slot leave out the state that the signal carries.
        const std::pair<const char*, void (frmMainOptions::*)()> switches[] = {
            {"Log|RemoveOldLogEntries", &frmMainOptions::chkOptProtokollEintraegeLoeschen_Click},
            {"Log|DelDailyCopyLogs", &frmMainOptions::chkDelDailyCopyLog_Click},
            {"Log|ArchiveLogFiles", &frmMainOptions::chkArchiveLogFiles_Click},
        };
        for (const auto& [id, handler] : switches)
            if (QCheckBox* box = checkBox(id))
                connect(box, &QCheckBox::stateChanged, d, handler);
        // These fields start disabled because an unticked box that is loaded as unticked raises no
        // stateChanged, and the handlers above would not run for it.
        for (const char* id :
             {"Log|RemoveOldLogEntriesDays", "Log|DelDailyCopyLogsMaxDays", "Log|ArchiveMB", "Log|ArchiveLogFilesZIP"})
            d->setFieldEnabled(control(id), false);
        if (QListWidget* logs = d->m_lists.value(QStringLiteral("lbLogFiles"))) {
            // The list itself is disabled and not the holder that attachButtons puts around it, so
            // the button that opens the archive folder stays usable while archiving is off.
            logs->setEnabled(false);
            auto* open = pageButton(QStringLiteral("cmdOpenFolder(2)"), QStringLiteral("\u2197"),
                                    TL(6371, QStringLiteral("Archivordner öffnen")));
            connect(open, &QPushButton::clicked, d, [d] { d->cmdOpenFolder_Click(2); });
            d->attachButtons(logs, {open});
        }
    }
};

// A partly ticked box counts as off, as does a missing one. chkDelDailyCopyLog_Click follows the
// same pattern for its own pair.
void frmMainOptions::chkOptProtokollEintraegeLoeschen_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Log|RemoveOldLogEntries")));
    setFieldEnabled(m_controls.value(QStringLiteral("Log|RemoveOldLogEntriesDays")),
                    box && box->checkState() == Qt::Checked);
}

void frmMainOptions::chkDelDailyCopyLog_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Log|DelDailyCopyLogs")));
    setFieldEnabled(m_controls.value(QStringLiteral("Log|DelDailyCopyLogsMaxDays")),
                    box && box->checkState() == Qt::Checked);
}

// One switch governs three controls: the size and the ZIP option go through setFieldEnabled, which
// also greys their labels, and the list is switched directly.
void frmMainOptions::chkArchiveLogFiles_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Log|ArchiveLogFiles")));
    const bool on = box && box->checkState() == Qt::Checked;
    // Unticking keeps the list's ticks and the size; they are saved as they stand.
    setFieldEnabled(m_controls.value(QStringLiteral("Log|ArchiveMB")), on);
    setFieldEnabled(m_controls.value(QStringLiteral("Log|ArchiveLogFilesZIP")), on);
    if (QListWidget* logs = m_lists.value(QStringLiteral("lbLogFiles")))
        logs->setEnabled(on);
}

// Shows each log under the name of its real file. Items are matched by their stored id and not by
// position, so an item without a matching log simply keeps its text.
void frmMainOptions::Init_List_LogFiles()
{
    QListWidget* logs = m_lists.value(QStringLiteral("lbLogFiles"));
    if (!logs)
        return;
    for (int i = 0; i < logs->count(); ++i) {
        QListWidgetItem* item = logs->item(i);
        const QString id = item->data(Qt::UserRole).toString();
        for (const ArchivableLog& log : ArchivableLogs()) {
            // For a log with index 2 the id looked for is "Log|2ArchiveLogFile".
            if (id != QStringLiteral("Log|%1ArchiveLogFile").arg(log.Index))
                continue;
            const QString path = logFileOf(log.Index);
            item->setText(path.isEmpty() ? log.FileName : xGetFileName(path));
        }
    }
}

// "Report": the spacing sample right under its control, and the report font.
class frmMainOptions::ReportPage final : public frmMainOptions::OptionsPage {
public:
    ReportPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 11, heading, parent)
    {
        // The reference makes the new tree the dialog's own sample, which Init_TVW_Space fills and
        // HScroll1_Change indents.
        QTreeWidget*& sample = dialog.m_tvwAbstand;
        sample = new QTreeWidget;
        sample->setObjectName(QStringLiteral("tvwAbstand"));
        sample->setHeaderHidden(true);
        // The tree is there to be looked at: it takes no keyboard focus, and nothing in it can be
        // selected.
        sample->setFocusPolicy(Qt::NoFocus);
        sample->setSelectionMode(QAbstractItemView::NoSelection);
        // The height is room for four lines of text and a margin, enough for the three levels of
        // the sample. With a line height of 16 pixels this gives 4 * 16 + 24 = 88.
        sample->setFixedHeight(4 * sample->fontMetrics().height() + 24);
        sample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        int spacing = -1;
        QFormLayout::ItemRole role{};
        // The sample goes one row below the spacing control, so the effect shows right where the
        // value is changed. If the control is not found directly in the form, the sample goes to
        // the end.
        if (QWidget* step = control("Report|NodesShiftStep"))
            form()->getWidgetPosition(step, &spacing, &role);
        if (spacing >= 0)
            form()->insertRow(spacing + 1, QString(), sample);
        else
            form()->addRow(sample);
        addFontButton(2);
    }
};

namespace {

// The pixels a report level is indented by for a spacing step, as the
// report grids take it.
int ReportIndentPixels(int step) { return std::max(1, step / 15); }

} // namespace

// Rebuilds the sample from nothing, so it can be called again, for instance when the host's
// pictures have changed. Without a sample tree it does nothing.
void frmMainOptions::Init_TVW_Space()
{
    if (!m_tvwAbstand)
        return;
    m_tvwAbstand->clear();
    // A source folder and two levels of folders without action, with the
    // report's pictures of their action codes.
    const std::pair<const char*, int> levels[] = {{"/", 11}, {"usr", 1}, {"share", 1}};
    // Each new item becomes the parent of the next, which nests the three entries as "/", "usr"
    // and "share", one indentation step apart.
    QTreeWidgetItem* parent = nullptr;
    for (const auto& [text, code] : levels) {
        const QStringList cells{QString::fromLatin1(text)};
        auto* item = parent ? new QTreeWidgetItem(parent, cells) : new QTreeWidgetItem(m_tvwAbstand, cells);
        if (m_host)
            item->setIcon(0, m_host->IconOf(code));
        parent = item;
    }
    // The items are created collapsed, and expandAll reaches the ones that exist, so it has to
    // come after the loop.
    m_tvwAbstand->expandAll();
    // The step is divided by 15 in whole numbers, with a minimum of one pixel: 300 gives 20
    // pixels, 310 also gives 20, and 10 gives 0, which is raised to 1.
    if (auto* spacing = qobject_cast<QSpinBox*>(m_controls.value(QStringLiteral("Report|NodesShiftStep"))))
        m_tvwAbstand->setIndentation(ReportIndentPixels(spacing->value()));
}

// A new spacing needs no rebuilding of the tree; changing the indentation moves the items already
// there.
void frmMainOptions::HScroll1_Change()
{
    auto* spacing = qobject_cast<QSpinBox*>(m_controls.value(QStringLiteral("Report|NodesShiftStep")));
    if (m_tvwAbstand && spacing)
        m_tvwAbstand->setIndentation(ReportIndentPixels(spacing->value()));
    Options_Changed();
}

// "Reportfarben": the colour rows, filled from the legend, the preview box,
// the two palettes and the reset buttons.
class frmMainOptions::ReportColoursPage final : public frmMainOptions::OptionsPage {
public:
    ReportColoursPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 12, heading, parent)
    {
        frmMainOptions* d = &dialog;
        // The dialog keeps the tree and, below, the preview box in its own members, because the
        // procedures that follow the class use them without a test. The page has to exist before
        // any of those runs.
        QTreeWidget*& rows = d->m_tvwReportColor;
        rows = new QTreeWidget;
        rows->setObjectName(QStringLiteral("tvwReportColor"));
        rows->setHeaderHidden(true);
        rows->setRootIsDecorated(false);
        // Several rows can be marked at once, and a colour picked from a palette or a reset then
        // applies to all of them.
        rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(rows, &QTreeWidget::itemClicked, d, [d] { d->tvwReportColor_ItemClick(); });
        form()->addRow(rows);
        d->m_txtReportColor = new QLineEdit;
        d->m_txtReportColor->setObjectName(QStringLiteral("txtReportColor"));
        d->m_txtReportColor->setReadOnly(true);
        form()->addRow(d->m_txtReportColor);
        addPalettes();
        auto* resets = new QHBoxLayout;
        auto* reset = new QPushButton(TL(8039, QStringLiteral("Farbe zurücksetzen")));
        reset->setObjectName(QStringLiteral("cmdFarbeZuruecksetzen"));
        reset->setToolTip(TL(680, QStringLiteral("Farbauswahl von allen markierten Zeilen zurücksetzen")));
        reset->setAutoDefault(false);
        connect(reset, &QPushButton::clicked, d, &frmMainOptions::cmdFarbeZuruecksetzen_Click);
        resets->addWidget(reset);
        auto* resetAll = new QPushButton(TL(8004, QStringLiteral("Alle Farben zurücksetzen")));
        resetAll->setObjectName(QStringLiteral("cmdFarbenZuruecksetzen"));
        resetAll->setToolTip(TL(683, QStringLiteral("Farbauswahl von allen Zeilen zurücksetzen")));
        resetAll->setAutoDefault(false);
        connect(resetAll, &QPushButton::clicked, d, &frmMainOptions::cmdFarbenZuruecksetzen_Click);
        resets->addWidget(resetAll);
        resets->addStretch();
        form()->addRow(resets);
    }

private:
    void addPalettes()
    {
        frmMainOptions* d = &m_dialog;
        auto* palettes = new QHBoxLayout;
        const QImage images[2] = {SwatchPalette(), SpectrumPalette()};
        for (int index = 0; index < 2; ++index) {
            // The picture reports three kinds of event: 0 for press, 1 for move and anything else
            // for release. Press and move pass the buttons being held. On release the button has
            // already left that set, so e->button() is asked instead; buttons() would give 0 and
            // no colour would be applied.
            auto* picture = new PalettePicture(images[index], [d, index](int kind, QMouseEvent* e) {
                const int x = int(e->position().x());
                const int y = int(e->position().y());
                const int shift = int(e->modifiers() & Qt::ShiftModifier ? 1 : 0);
                if (kind == 0)
                    d->Col_Palette_MouseDown(index, buttonState(e->buttons()), shift, x, y);
                else if (kind == 1)
                    d->Col_Palette_MouseMove(index, buttonState(e->buttons()), shift, x, y);
                else
                    d->Col_Palette_MouseUp(index, buttonState(e->button()), shift, x, y);
            });
            // Col_Palette_MouseDown finds the picture again by this name.
            picture->setObjectName(QStringLiteral("Col_Palette(%1)").arg(index));
            palettes->addWidget(picture);
        }
        palettes->addStretch();
        form()->addRow(palettes);
    }
};

namespace {

constexpr qint32 kLightBack = 0xFFFFFF;
// 2368548 is 0x242424, 36 in each of the three channels, so the order of the channels makes no
// difference to it.
constexpr qint32 kDarkBack = 2368548;
constexpr qint32 kDarkText = 0xFFFFFF;

// The dark mode in the program's options decides, not the tick now on the layout page. Both
// helpers work out the colour anew on each call, so a changed option takes effect at the next one.
QColor defaultBack() { return fromWin(Options().ThemeDarkMode ? kDarkBack : kLightBack); }
QColor defaultText() { return fromWin(Options().ThemeDarkMode ? kDarkText : 0); }

} // namespace

// Takes the rows and their colours from the host's legend. Without a host the tree stays empty,
// and collectReportColours then writes nothing.
void frmMainOptions::fillReportColours()
{
    m_tvwReportColor->clear();
    if (m_host)
        for (const ReportColourRow& r : m_host->Init_Reportlegende()) {
            auto* item = new QTreeWidgetItem(m_tvwReportColor, {r.Caption});
            // The action's number is kept in the item, because the caption alone could not tell
            // collectReportColours which setting the row belongs to.
            item->setData(0, Qt::UserRole, r.Aktion);
            item->setBackground(0, fromWin(r.Backcolor));
            item->setForeground(0, fromWin(r.Frontcolor));
            // The colours shown are also written to the document, so that it holds the same values
            // as the rows before the user changes anything. For action 11 the ids are
            // "Report|11Backcolor" and "Report|11Frontcolor".
            m_doc.SetValue(QStringLiteral("Report|%1Backcolor").arg(r.Aktion), QString::number(r.Backcolor));
            m_doc.SetValue(QStringLiteral("Report|%1Frontcolor").arg(r.Aktion), QString::number(r.Frontcolor));
        }
}

// The way back from the rows to the document. The items' brushes are the only place where picked
// colours are kept until then, so the document is behind the page until this has run.
void frmMainOptions::collectReportColours()
{
    for (int i = 0; i < m_tvwReportColor->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tvwReportColor->topLevelItem(i);
        const int code = item->data(0, Qt::UserRole).toInt();
        m_doc.SetValue(QStringLiteral("Report|%1Backcolor").arg(code),
                       QString::number(toWin(item->background(0).color())));
        m_doc.SetValue(QStringLiteral("Report|%1Frontcolor").arg(code),
                       QString::number(toWin(item->foreground(0).color())));
    }
}

// Prepares the preview box for the palettes: the caption comes from the current row, the colours
// from the selection. With one marked row its own colours are shown; with none or several the
// defaults are, since no single pair would be true for all of them.
void frmMainOptions::tvwReportColor_ItemClick()
{
    const QList<QTreeWidgetItem*> selected = m_tvwReportColor->selectedItems();
    QTreeWidgetItem* current = m_tvwReportColor->currentItem();
    m_txtReportColor->setText(current ? current->text(0) : QString());
    m_previewBack = selected.size() == 1 ? selected.first()->background(0).color() : defaultBack();
    m_previewText = selected.size() == 1 ? selected.first()->foreground(0).color() : defaultText();
    m_txtReportColor->setStyleSheet(
        QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
}

// Picks the colour under the pointer into the preview and leaves the rows alone. The left button
// picks the text colour, the right one the background; Col_Palette_MouseUp later applies the
// result.
void frmMainOptions::Col_Palette_MouseDown(int index, int button, int shift, int x, int y)
{
    Q_UNUSED(shift);
    auto* picture = findChild<PalettePicture*>(QStringLiteral("Col_Palette(%1)").arg(index));
    // While the button is held the pointer can leave the picture. Positions outside the image are
    // ignored, so the preview keeps the last colour picked inside it.
    if (!picture || !picture->image().valid(x, y))
        return;
    const QColor colour = picture->image().pixelColor(x, y);
    if (button == 1)
        m_previewText = colour;
    else if (button == 2)
        m_previewBack = colour;
    else
        return;
    m_txtReportColor->setStyleSheet(
        QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
}

// Dragging works like pressing again at each new position, so the preview follows the pointer. A
// move without a button arrives with 0 and changes nothing.
void frmMainOptions::Col_Palette_MouseMove(int index, int button, int shift, int x, int y)
{
    Col_Palette_MouseDown(index, button, shift, x, y);
}

// Applies the preview colour to the marked rows. The position is not used, so releasing outside
// the picture takes the last colour picked inside. The left button changes the text colour and
// leaves the background, the right one the reverse.
void frmMainOptions::Col_Palette_MouseUp(int index, int button, int shift, int x, int y)
{
    Q_UNUSED(index);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (button != 1 && button != 2)
        return;
    for (QTreeWidgetItem* item : m_tvwReportColor->selectedItems()) {
        // The colours may still be invalid if none has been set yet; a row then keeps the brush it
        // has.
        if (button == 2 && m_previewBack.isValid())
            item->setBackground(0, m_previewBack);
        if (button == 1 && m_previewText.isValid())
            item->setForeground(0, m_previewText);
    }
    Options_Changed();
}

void frmMainOptions::cmdFarbeZuruecksetzen_Click()
{
    const QList<QTreeWidgetItem*> selected = m_tvwReportColor->selectedItems();
    if (selected.isEmpty())
        return;
    for (QTreeWidgetItem* item : selected) {
        item->setBackground(0, defaultBack());
        item->setForeground(0, defaultText());
    }
    // The preview has to follow the reset. Otherwise it would still hold the old colours, and the
    // next release over a palette could put them back into the rows.
    m_previewBack = defaultBack();
    m_previewText = defaultText();
    m_txtReportColor->setStyleSheet(
        QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
    Options_Changed();
}

// Gives every row the default pair, marked or not. Just the tree is changed; the document gets the
// colours through collectReportColours.
void frmMainOptions::Init_Colors()
{
    const QColor back = defaultBack();
    const QColor text = defaultText();
    // The grid repaints once, after every row has its colours.
    m_tvwReportColor->setUpdatesEnabled(false);
    // The base colour paints the area that no row covers, so the space below the last row matches
    // the rows.
    QPalette palette = m_tvwReportColor->palette();
    palette.setColor(QPalette::Base, back);
    m_tvwReportColor->setPalette(palette);
    for (int i = 0; i < m_tvwReportColor->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwReportColor->topLevelItem(i);
        item->setBackground(0, back);
        item->setForeground(0, text);
    }
    m_tvwReportColor->setUpdatesEnabled(true);
}

// Without an AskYesNo callback the question can't be put, and that counts as a no: nothing is
// reset.
void frmMainOptions::cmdFarbenZuruecksetzen_Click()
{
    // The preview box keeps the colours being picked.
    if (!AskYesNo || !AskYesNo(TL(741, QStringLiteral("Soll die Farbauswahl für alle Einträge zurückgesetzt werden?"))))
        return;
    Init_Colors();
    Options_Changed();
}

// "Zeitformat": the format choice governs its side's controls; the system's
// present moment above its variants, an example under each pattern and the
// note whether the log trimming can read the form in force.
class frmMainOptions::TimeFormatPage final : public frmMainOptions::OptionsPage {
public:
    TimeFormatPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 13, heading, parent)
    {
        frmMainOptions* d = &dialog;
        if (auto* choice = qobject_cast<QComboBox*>(control("TimeFormat|DateTimeFormat"))) {
            connect(choice, &QComboBox::currentIndexChanged, d, [d](int index) { d->optDatumZeitFormat_Click(index); });
            for (const char* id : kSystemFormatControls)
                if (auto* variant = qobject_cast<QComboBox*>(control(id)))
                    connect(variant, &QComboBox::currentIndexChanged, d, [d, choice] {
                        // A variant's change runs the choice's full handler, because the
                        // compatibility note depends on date and time variant together. While the
                        // dialog is loading its values this is held back.
                        if (!d->m_bLoading)
                            d->optDatumZeitFormat_Click(choice->currentIndex());
                    });
        }
        d->m_lblSystemDateTime = new QLabel;
        d->m_lblSystemDateTime->setObjectName(QStringLiteral("Label3(40)"));
        int variants = -1;
        QFormLayout::ItemRole role{};
        // The line with the present moment goes above the date variant, the first of the system
        // controls, or to the end of the form if that control is not found there.
        if (QWidget* date = control(kSystemFormatControls[0]))
            form()->getWidgetPosition(date, &variants, &role);
        if (variants >= 0)
            form()->insertRow(variants, QString(), d->m_lblSystemDateTime);
        else
            form()->addRow(QString(), d->m_lblSystemDateTime);
        // The index joins three things: the example label, the pattern's control and the pattern's
        // place in ShowTimeFormatExamples. The labels are made one by one, and
        // ShowTimeFormatExamples tests each for null, so a text change before the last one exists
        // is harmless.
        for (int i = 0; i < 3; ++i) {
            d->m_lblFormatbeispiel[i] = new QLabel;
            d->m_lblFormatbeispiel[i]->setObjectName(QStringLiteral("lblFormatbeispiel(%1)").arg(i));
            form()->addRow(QString(), d->m_lblFormatbeispiel[i]);
            if (auto* edit = qobject_cast<QLineEdit*>(control(kPatternControls[i]))) {
                // The dialog itself is the filter, so the keys typed into the pattern fields pass
                // through frmMainOptions::eventFilter first.
                edit->installEventFilter(d);
                connect(edit, &QLineEdit::textChanged, d, [d] { d->ShowTimeFormatExamples(); });
            }
        }
        d->m_timeFormatNote = new QLabel;
        d->m_timeFormatNote->setObjectName(QStringLiteral("Label1(0)"));
        d->m_timeFormatNote->setWordWrap(true);
        form()->addRow(d->m_timeFormatNote);
    }
};

// Letters are compared in lower case, so "M" passes like "m". Digits are refused, as are letters
// outside the list, for instance "x".
bool frmMainOptions::TimeFormatKeyAllowed(QChar c)
{
    return c == u' ' || c == u'"' || QStringLiteral("-:/.cdwmqyhnstap").contains(c.toLower());
}

// Restricts typing in the pattern fields. Returning true swallows the event, so a refused
// character never reaches the field; everything else goes on to QDialog.
bool frmMainOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // The test covers single printable characters. Arrow keys have no text, and Ctrl+V
        // delivers a control character, so these pass unhindered, and pasted text is not checked
        // here.
        if (text.size() == 1 && text.at(0).isPrint() && !TimeFormatKeyAllowed(text.at(0))) {
            QApplication::beep();
            return true;
        }
        if (text.size() == 1 && (text.at(0).isPrint() || key->key() == Qt::Key_Backspace))
            Options_Changed();
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the same moment in each of the three patterns and then renews the compatibility note. A
// missing field counts as an empty pattern.
void frmMainOptions::ShowTimeFormatExamples()
{
    // The time is read once, so that the three examples can't fall on different seconds.
    const QDateTime now = QDateTime::currentDateTime();
    const char* ids[] = {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat", "TimeFormat|UserTimeFormat"};
    QString dateTimeFormat;
    for (int i = 0; i < 3; ++i) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(ids[i])));
        const QString format = edit ? edit->text() : QString();
        // The combined date and time pattern, entry 0, is the one the note is about.
        if (i == 0)
            dateTimeFormat = format;
        if (m_lblFormatbeispiel[i])
            m_lblFormatbeispiel[i]->setText(FormatDate(now, format));
    }
    Check_Time_Format(dateTimeFormat);
}

// Replaces the fixed texts of the system variants with real examples. The texts alone change; the
// order of the entries stays, and optDatumZeitFormat_Click relies on it when it turns the index
// into a format.
void frmMainOptions::Init_Time_Format()
{
    if (m_lblSystemDateTime)
        m_lblSystemDateTime->setText(
            TL(661, QStringLiteral("Datum und Uhrzeit")) + QStringLiteral(":  ")
            + FormatDate(QDateTime::currentDateTime(), ExpandNamedDateFormat(QStringLiteral("General Date"))));
    // Entry 0 the long form, 1 the medium, 2 the short one.
    const std::pair<const char*, std::array<const char*, 3>> variants[] = {
        {kSystemFormatControls[0], {"Long Date", "Medium Date", "Short Date"}},
        {kSystemFormatControls[1], {"Long Time", "Medium Time", "Short Time"}},
    };
    for (const auto& [id, forms] : variants) {
        auto* list = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id)));
        // The loop ends at the shorter of the two, the list or the three forms, and a missing list
        // is passed over.
        for (int i = 0; list && i < list->count() && i < int(forms.size()); ++i)
            list->setItemText(
                i, FormatDate(QDateTime::currentDateTime(), ExpandNamedDateFormat(QString::fromLatin1(forms[i]))));
    }
}

// Tests a pattern by a round trip: the present moment is written in it, and the parser then tries
// to read that text with the same pattern. The note tells the user the outcome; the return value
// tells the caller.
bool frmMainOptions::Check_Time_Format(const QString& format)
{
    const QString example = FormatDate(QDateTime::currentDateTime(), format);
    QDateTime moment;
    // Readable means that the parser accepted the text. The moment it read is not compared with
    // the present one.
    const bool readable = ParseDateTimeByFormat(example, format, &moment);
    if (m_timeFormatNote) {
        if (readable) {
            m_timeFormatNote->setText(
                TL(6328,
                   QStringLiteral("Die Einstellungen sind mit dem Löschen von alten Protokolleinträgen kompatibel")));
            m_timeFormatNote->setStyleSheet(QString());
        } else {
            m_timeFormatNote->setText(
                TL(6329,
                   QStringLiteral(
                       "Die Einstellungen sind mit dem Löschen von alten Protokolleinträgen NICHT kompatibel")));
            m_timeFormatNote->setStyleSheet(QStringLiteral("font-weight: bold; color: #FF504B;"));
        }
    }
    return readable;
}

// Index 0 is the system's format; any other index, -1 for no selection included, hands over to the
// user's patterns. One side's controls are enabled and the other's disabled, and the note is then
// renewed for the side in force.
void frmMainOptions::optDatumZeitFormat_Click(int index)
{
    const bool system = index == 0;
    for (const char* id : kSystemFormatControls)
        setFieldEnabled(m_controls.value(QString::fromLatin1(id)), system);
    for (int i = 0; i < 3; ++i) {
        setFieldEnabled(m_controls.value(QString::fromLatin1(kPatternControls[i])), !system);
        if (m_lblFormatbeispiel[i])
            m_lblFormatbeispiel[i]->setEnabled(!system);
    }
    if (system) {
        // The system's date variant, a blank and its time variant: 0 long,
        // 1 medium, 2 short.
        static const char* const dates[] = {"Long Date", "Medium Date", "Short Date"};
        static const char* const times[] = {"Long Time", "Medium Time", "Short Time"};
        // The clamp keeps the index inside the three names below: no selection (-1) counts as 0,
        // the long form, as does a missing list.
        const auto variant = [this](const char* id) {
            auto* list = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id)));
            return list ? std::clamp(list->currentIndex(), 0, 2) : 0;
        };
        // With date variant 2 and time variant 0, for example, the tested pattern is the expanded
        // "Short Date", a blank and the expanded "Long Time".
        Check_Time_Format(ExpandNamedDateFormat(QString::fromLatin1(dates[variant(kSystemFormatControls[0])])) + u' '
                          + ExpandNamedDateFormat(QString::fromLatin1(times[variant(kSystemFormatControls[1])])));
    } else {
        auto* pattern = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(kPatternControls[0])));
        Check_Time_Format(pattern ? pattern->text() : QString());
    }
    Options_Changed();
}

// "ZIP": the ZIP folder with its picker, its open button and the tooltip of
// its expanded path.
class frmMainOptions::ZipPage final : public frmMainOptions::OptionsPage {
public:
    ZipPage(frmMainOptions& dialog, const QString& heading, QWidget* parent) : OptionsPage(dialog, 14, heading, parent)
    {
        frmMainOptions* d = &dialog;
        auto* zip = editOf(d, "ZIP|TempFolder");
        if (!zip)
            return;
        auto* choose = pageButton(QStringLiteral("cmdZipordner"), QStringLiteral("..."), chooseFolderTip());
        connect(choose, &QPushButton::clicked, d, &frmMainOptions::cmdZipordner_Click);
        auto* open = pageButton(QStringLiteral("cmdOpenFolder(1)"), QStringLiteral("\u2197"), openFolderTip());
        connect(open, &QPushButton::clicked, d, [d] { d->cmdOpenFolder_Click(1); });
        d->attachButtons(zip, {choose, open});
        // Without mouse tracking a widget receives moves just while a button is held, and the
        // tooltip would not keep up with the pointer.
        zip->setMouseTracking(true);
        // The dialog owns the watcher, so the pointer captured in the lambda is valid for as long
        // as the watcher can call it.
        zip->installEventFilter(new PointerWatcher(d, [d] { d->txtZipordner_MouseMove(); }));
    }
};

QString frmMainOptions::ExpandedZipFolder(const QString& text, bool environmentOnly)
{
    // The placeholders are replaced first. The step below then deals with a "%TEMP%" still
    // standing in the text when the environment has no such variable: with "/tmp" as the temporary
    // folder, "%temp%/zip" becomes "/tmp/zip".
    QString expanded = ReplaceSystemvariablen(text, environmentOnly);
    // The loader takes the system's temporary folder for "%TEMP%".
    if (xGetEnvironmentVariableWide(QStringLiteral("TEMP")).isEmpty())
        expanded.replace(QStringLiteral("%TEMP%"), QDir::tempPath(), Qt::CaseInsensitive);
    return expanded;
}

void frmMainOptions::cmdZipordner_Click()
{
    auto* zip = editOf(this, "ZIP|TempFolder");
    if (!zip)
        return;
    // The picker needs a real folder to start in, so the placeholders are expanded for it. The
    // field keeps its placeholders unless a folder is chosen, and then the chosen path replaces
    // the whole text.
    const QString start = ExpandedZipFolder(zip->text(), true);
    const QString chosen = xBrowseForFolder(start, QString(), true, false, false, false, false, true);
    if (chosen.isEmpty())
        return;
    // 255 characters are accepted, 256 are refused. A refused path leaves the field unchanged,
    // whether or not there is a ShowNote callback to say so.
    if (chosen.size() >= 256) {
        if (ShowNote)
            ShowNote(TL(2625, QStringLiteral("Der Pfad darf nicht länger als 255 Zeichen sein!")));
        return;
    }
    zip->setText(chosen);
    Options_Changed();
}

// Runs for every move over the field, so it has to be cheap when nothing has changed.
void frmMainOptions::txtZipordner_MouseMove()
{
    auto* zip = editOf(this, "ZIP|TempFolder");
    if (!zip)
        return;
    const QString expanded = ExpandedZipFolder(zip->text(), true);
    // The tooltip is created at the first move and belongs to the dialog from then on. Later moves
    // return early as long as the expanded text is the same, so the tooltip is not set again under
    // a resting hand; an edited path gets through.
    if (!m_tipZipordner) {
        m_tipZipordner = new CTooltip;
        m_tipZipordner->setParent(this);
        m_tipZipordner->setObjectName(QStringLiteral("tipZipordner"));
    } else if (m_tipZipordner->TipText == expanded) {
        return;
    }
    SetToolTipText(zip, *m_tipZipordner, expanded, QString(), false);
}

// "Mail-Server": the server's fields and the test mail.
class frmMainOptions::MailServerPage final : public frmMainOptions::OptionsPage {
public:
    MailServerPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 15, heading, parent)
    {
        auto* test = new QPushButton(TL(8049, QStringLiteral("Test-E-Mail senden")));
        test->setObjectName(QStringLiteral("cmdTestmail"));
        // Enter in one of the server's fields must not start the test mail.
        test->setAutoDefault(false);
        connect(test, &QPushButton::clicked, &dialog, &frmMainOptions::cmdTestmail_Click);
        form()->addRow(test);
    }
};

MailSettings frmMainOptions::TestMailSettings() const
{
    // The page's values serve this one mail; the program's options stay.
    MailSettings settings = MailSettingsFromOptions();
    // The fields are read from the page as they stand, so values can be tried out before they are
    // saved. Blanks at both ends are removed, in the password too, and a missing field gives an
    // empty text.
    const auto text = [this](const char* id) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(id)));
        return edit ? edit->text().trimmed() : QString();
    };
    settings.SMTPserver = text("Email|SMTPserver");
    // toInt gives 0 for an empty text or one that is not a number.
    settings.SMTPserverPort = text("Email|SMTPserverPort").toInt();
    settings.MailSender = text("Email|MailSender");
    settings.MailSenderName = text("Email|MailSenderName");
    settings.MailSubject = text("Email|MailSubject");
    settings.POP3Username = text("Email|POP3Username");
    settings.POP3PW = text("Email|POP3PW");
    auto* ssl = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Email|UseSSL")));
    settings.UseSSL = ssl && ssl->isChecked() ? 1 : 0;
    settings.ThemeDarkMode = Options().ThemeDarkMode;
    return settings;
}

// The steps run from cheap to costly: first the required fields, then the question for the
// recipient, and the mail window last. Each can end the procedure before the next one starts.
void frmMainOptions::cmdTestmail_Click()
{
    MailSettings settings = TestMailSettings();
    // Sender and server are the two details without which no mail can go out. The other fields are
    // not checked here.
    if (settings.MailSender.isEmpty() || settings.SMTPserver.isEmpty()) {
        ShowNote(TL(1381,
                    QStringLiteral("Es konnte keine E-Mail gesendet werden, da erforderliche Angaben in den "
                                   "Optionen nicht vorhanden sind!")));
        return;
    }
    // The mail goes to the address the user names, the sender's by default.
    settings.MailAddresses = AskRecipient ? AskRecipient(settings.MailSender).trimmed() : QString();
    // An empty answer, or no AskRecipient callback to ask with, ends the test without a message.
    if (settings.MailAddresses.isEmpty())
        return;
    if (OpenTestMail)
        OpenTestMail(settings);
}

// "Ordnervorlagen": the template list, its buttons and its search. The long
// button has a row of its own, so that its text fits beside nothing.
class frmMainOptions::FolderTemplatesPage final : public frmMainOptions::OptionsPage {
public:
    FolderTemplatesPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 16, heading, parent)
    {
        frmMainOptions* d = &dialog;
        d->m_lbTemplates = new QListWidget;
        d->m_lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
        // The list sorts itself at each insertion and at each change of text, so a row number is
        // no lasting handle to an entry.
        d->m_lbTemplates->setSortingEnabled(true);
        form()->addRow(d->m_lbTemplates);
        auto* line = new QHBoxLayout;
        auto* allLine = new QHBoxLayout;
        addButton(line, "cmdTemplateAdd", QStringLiteral("+"), 3068, "Ordner hinzufügen",
                  &frmMainOptions::cmdTemplateAdd_Click);
        addButton(allLine, "cmdTemplateAll",
                  TL(6304, QStringLiteral("Die aktivierten Quell- und Zielordner aller Profile zur Liste hinzufügen")),
                  6304, "Die aktivierten Quell- und Zielordner aller Profile zur Liste hinzufügen",
                  &frmMainOptions::GetAllFoldersFromProfiles);
        addButton(line, "cmdTemplateEdit", QStringLiteral("..."), 1598, "Ordner bearbeiten",
                  &frmMainOptions::Template_Edit);
        addButton(line, "cmdTemplateDelFolder", QStringLiteral("-"), 3382, "Ordner aus der Liste entfernen",
                  &frmMainOptions::cmdTemplateDelFolder_Click);
        addButton(line, "cmdTemplateDelAll", QStringLiteral("x"), 6306, "Alle Ordner aus der Liste entfernen",
                  &frmMainOptions::cmdTemplateDelAll_Click);
        line->addStretch();
        allLine->addStretch();
        form()->addRow(line);
        form()->addRow(allLine);
        auto* searchLine = new QHBoxLayout;
        d->m_txtFolderTemplateSearch = new QLineEdit;
        d->m_txtFolderTemplateSearch->setObjectName(QStringLiteral("txtFolderTemplateSearch"));
        connect(d->m_txtFolderTemplateSearch, &QLineEdit::returnPressed, d, &frmMainOptions::SearchFolderTemplates);
        searchLine->addWidget(d->m_txtFolderTemplateSearch, 1);
        addButton(searchLine, "cmdSearchFolderTemplates", TL(5536, QStringLiteral("Suchen")), 8740,
                  "Ordnervorlagen durchsuchen", &frmMainOptions::SearchFolderTemplates);
        form()->addRow(searchLine);
    }

private:
    // The handlers are procedures of the dialog, given as member pointers, and the button calls
    // them on the dialog and not on the page.
    void addButton(QHBoxLayout* target, const char* name, const QString& text, long tipId, const char* tip,
                   void (frmMainOptions::*handler)())
    {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        // The tooltips contain umlauts and are read as UTF-8; the object names are plain ASCII,
        // for which fromLatin1 is enough.
        b->setToolTip(TL(tipId, QString::fromUtf8(tip)));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, &m_dialog, handler);
        target->addWidget(b);
    }
};

// Returns true when the folder was really added, which cmdTemplateAdd_Click uses to decide whether
// anything changed. An empty path, such as a cancelled choice, is refused.
bool frmMainOptions::AddTemplate(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The comparison is exact: "/Data" and "/data" are two entries, and so are "/data" and
    // "/data/".
    for (int i = 0; i < m_lbTemplates->count(); ++i)
        if (m_lbTemplates->item(i)->text() == folder)
            return false;
    m_lbTemplates->addItem(folder);
    return true;
}

// Moves the selection to the next entry that contains the text, in any letter case. Repeated calls
// step through all the matches in turn. Without a match the selection stays where it is.
void frmMainOptions::SearchFolderTemplates()
{
    const int count = m_lbTemplates->count();
    const QString text = m_txtFolderTemplateSearch ? m_txtFolderTemplateSearch->text() : QString();
    // With a single entry there is no next one to go to.
    if (count < 2 || text.isEmpty())
        return;
    // From the entry after the selected one to the end, then from the top:
    // the selected entry itself is tried last.
    const int selected = m_lbTemplates->currentRow();
    // With five entries and row 2 selected the order is 3, 4, 0, 1, 2. With the last row selected,
    // or none, it starts at 0 and runs to 4.
    const int start = selected >= 0 && selected < count - 1 ? selected + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        if (m_lbTemplates->item(row)->text().contains(text, Qt::CaseInsensitive)) {
            m_lbTemplates->setCurrentRow(row);
            return;
        }
    }
}

// The selected entry is handed to the picker as its suggestion. Without a PickFolder callback the
// folder is empty and AddTemplate refuses it.
void frmMainOptions::cmdTemplateAdd_Click()
{
    QListWidgetItem* selected = m_lbTemplates->currentItem();
    const QString folder = PickFolder ? PickFolder(selected ? selected->text() : QString()) : QString();
    if (AddTemplate(folder))
        Options_Changed();
}

void frmMainOptions::Template_Edit()
{
    QListWidgetItem* selected = m_lbTemplates->currentItem();
    if (!selected || !InputBox)
        return;
    const QString answer = InputBox(TL(69, QStringLiteral("Ordner umbenennen")), selected->text());
    // Refused only when the text is unchanged; a change of letter case is a change here.
    if (answer.isEmpty() || answer == selected->text())
        return;
    // The new text can move the entry to another row, since the list is sorted. The item's pointer
    // stays valid.
    selected->setText(answer);
    Options_Changed();
}

void frmMainOptions::cmdTemplateDelFolder_Click()
{
    if (QListWidgetItem* selected = m_lbTemplates->currentItem()) {
        // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is
        // needed.
        delete selected;
        Options_Changed();
    }
}

// An empty list raises no question. The list is cleared only after a yes, so a missing AskYesNo
// callback leaves it as it is.
void frmMainOptions::cmdTemplateDelAll_Click()
{
    if (m_lbTemplates->count() == 0)
        return;
    if (AskYesNo && AskYesNo(TL(6303, QStringLiteral("Sollen alle Ordner in der Liste gelöscht werden?")))) {
        m_lbTemplates->clear();
        Options_Changed();
    }
}

// Reads every profile in the host's list and adds its activated source and destination folders to
// the templates. A folder used by several profiles appears once, because AddTemplate refuses
// repeats. The window title shows the progress and gets its old text back at the end.
void frmMainOptions::GetAllFoldersFromProfiles()
{
    const ProfileList* rows = m_host ? m_host->ProfileRows() : nullptr;
    const QString caption = windowTitle();
    // The loop leaves out row 0 and counts from 1: with a Count() of 5 it visits rows 1 to 4.
    // Without a host or a list n is 0, and the loop doesn't run.
    const int n = rows ? rows->Count() - 1 : 0;
    for (int r = 1; r <= n; ++r) {
        const ProfileListNode* row = rows->Row(r);
        setWindowTitle(TL(6302, QStringLiteral("Fortschritt: %1/%2"), r, n));
        if (!row || row->Kind() != ProfileRowKind::Profile)
            continue;
        // A new dictionary for each profile keeps the folders of one from turning up in the next.
        SettingsDictionary dic;
        ProfileLoadDIC(row->Path(), dic);
        for (const auto& [section, prefix] :
             {std::pair{QStringLiteral("SourceFolder"), u'Q'}, std::pair{QStringLiteral("DestFolder"), u'Z'}}) {
            // The folders are numbered without gaps: Q0, Q1 and so on in "SourceFolder", Z0, Z1 in
            // "DestFolder". The first number without a path ends the section, so after Q0 and Q1 a
            // lone Q3 is not reached.
            for (int k = 0;; ++k) {
                const QString key = QString(prefix) + QString::number(k);
                const QString path = ProfileGetItemDIC(section, key, QString(), dic);
                if (path.isEmpty())
                    break;
                bool ok = false;
                // "Q0Check" tells whether folder Q0 is activated. Any whole number other than 0
                // counts as yes, so both "1" and "-1" do. A missing entry falls back to "0", and a
                // text that is no number clears ok; both leave the folder out.
                const int check =
                    ProfileGetItemDIC(section, key + QStringLiteral("Check"), QStringLiteral("0"), dic).toInt(&ok);
                if (ok && check != 0)
                    AddTemplate(path);
            }
        }
    }
    setWindowTitle(caption);
    Options_Changed();
}

// The page classes are defined here, so this is where the rest of the dialog gets its pages from.
// The numbers are those the constructors pass on to OptionsPage, and a new page needs its case
// here. Number 9 has no page: like any unknown number it gives null, which the caller has to
// expect.
QWidget* frmMainOptions::CreatePage(frmMainOptions& dialog, int index, const QString& heading, QWidget* parent)
{
    switch (index) {
    case 1: return new GeneralPage(dialog, heading, parent);
    case 2: return new SecurityPage(dialog, heading, parent);
    case 3: return new SoundsPage(dialog, heading, parent);
    case 4: return new CopyRunPage(dialog, heading, parent);
    case 5: return new PreviewPage(dialog, heading, parent);
    case 6: return new LayoutPage(dialog, heading, parent);
    case 7: return new ProfilesPage(dialog, heading, parent);
    case 8: return new ProfileListPage(dialog, heading, parent);
    case 10: return new LogsPage(dialog, heading, parent);
    case 11: return new ReportPage(dialog, heading, parent);
    case 12: return new ReportColoursPage(dialog, heading, parent);
    case 13: return new TimeFormatPage(dialog, heading, parent);
    case 14: return new ZipPage(dialog, heading, parent);
    case 15: return new MailServerPage(dialog, heading, parent);
    case 16: return new FolderTemplatesPage(dialog, heading, parent);
    default: return nullptr;
    }
}
