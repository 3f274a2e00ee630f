// The options dialog's page buttons and the fields that depend on them: the
// font buttons of the three font samples, the folder symbol, the data-folder
// block and the update interval of the general page, the logs page with its
// archivable logs, the open-folder buttons, the compare program's and the ZIP
// folder's pickers, and the sounds page.
#include "options/frmMainOptions.h"

#include "core/ProgramPaths.h"
#include "filesystem/FileNames.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "profiles/Placeholders.h"
#include "settings/LogArchive.h"
#include "settings/Translate.h"
#include "system/Sound.h"
#include "ui/CommonDialog.h"
#include "ui/Tooltip.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Calls back when the pointer moves over the watched control.
class PointerWatcher : public QObject {
public:
    PointerWatcher(QObject* parent, std::function<void()> moved) : QObject(parent), m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            m_moved();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moved;
};

QPushButton* pageButton(const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setToolTip(tip);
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
    return !t.isEmpty() && slash > 0 ? t.left(slash) : fallback;
}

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
    for (const OptionRow& row : OptionSchema()) {
        if (row.Control != control)
            continue;
        (row.Form == OptionForm::Size ? ids.second : ids.first) = row.Id();
    }
    return ids;
}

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

} // namespace

void frmMainOptions::attachButtons(QWidget* field, const QList<QWidget*>& buttons)
{
    auto* form = field && field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    auto* holder = new QWidget;
    holder->setObjectName(field->objectName() + QStringLiteral("_Buttons"));
    delete form->replaceWidget(field, holder);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(field, 1);
    for (QWidget* b : buttons)
        line->addWidget(b);
}

void frmMainOptions::setFieldEnabled(QWidget* field, bool on)
{
    if (!field)
        return;
    // A number field and its unit sit in one holder; the row's label follows.
    QWidget* target = field;
    if (QWidget* parent = field->parentWidget(); parent && parent->objectName() == field->objectName() + QStringLiteral("_Field"))
        target = parent;
    target->setEnabled(on);
    if (auto* form = target->parentWidget() ? qobject_cast<QFormLayout*>(target->parentWidget()->layout()) : nullptr)
        if (QWidget* label = form->labelForField(target))
            label->setEnabled(on);
}

void frmMainOptions::buildPageButtons()
{
    const auto formOf = [this](int page) { return static_cast<QFormLayout*>(m_pages.value(page)->layout()); };
    const auto checkBox = [this](const char* id) { return qobject_cast<QCheckBox*>(m_controls.value(QString::fromLatin1(id))); };

    // The font samples and their buttons.
    for (int index = 0; index < 3; ++index) {
        QLineEdit* sample = m_txtBeispieltext[index];
        if (!sample)
            continue;
        auto* b = pageButton(QStringLiteral("cmdSchriftgroesse(%1)").arg(index), QStringLiteral(">"),
                             TL(5922, QStringLiteral("Schriftart auswählen")));
        connect(b, &QPushButton::clicked, this, [this, index] { cmdSchriftgroesse_Click(index); });
        attachButtons(sample, {b});
    }

    // The general page: where the data lives. Only the public system folder,
    // the data folder in force, can be chosen; nothing moves the data.
    {
        QFormLayout* form = formOf(1);
        form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(
            TL(1725, QStringLiteral("Speicherort für die Anwendungsdaten von Dorader")))));
        auto* group = new QButtonGroup(this);
        const QString captions[3] = {TL(1723, QStringLiteral("Gemeinsamer Ordner für alle Anwender")),
                                     TL(1724, QStringLiteral("Benutzerbezogener Systemordner")),
                                     TL(1726, QStringLiteral("Öffentlicher Systemordner"))};
        const QString paths[3] = {Paths().MachineDataFolder,
                                  xGetKnownFolderPath(KnownFolderId::RoamingAppData) + QStringLiteral("/Dorader4"),
                                  Paths().MachineDataFolder};
        const char* fields[3] = {"txtBenutzerSpeicherort", "txtBenutzerMehrere", "txtAppDataFolder"};
        for (int i = 0; i < 3; ++i) {
            auto* option = new QRadioButton(captions[i]);
            option->setObjectName(QStringLiteral("optBenutzer(%1)").arg(i));
            option->setEnabled(i == 2);
            group->addButton(option, i);
            form->addRow(option);
            auto* edit = new QLineEdit(paths[i]);
            edit->setObjectName(QString::fromLatin1(fields[i]));
            edit->setReadOnly(true);
            // The typing limit leaves a longer path whole.
            edit->setMaxLength(std::max<int>(255, paths[i].size()));
            if (i == 0)
                connect(edit, &QLineEdit::textEdited, this, [this] { Options_Changed(); });
            form->addRow(edit);
            QList<QWidget*> buttons;
            if (i == 0) {
                buttons << pageButton(QStringLiteral("cmdBenutzerSpeicherpfad(0)"), QStringLiteral("..."), chooseFolderTip())
                        << pageButton(QStringLiteral("cmdBenutzerSpeicherpfad(1)"), QStringLiteral("\u2197"), openFolderTip());
            } else {
                auto* open = pageButton(QStringLiteral("cmdBenutzerSpeicherpfad2(%1)").arg(i - 1), QStringLiteral("\u2197"),
                                        openFolderTip());
                connect(open, &QPushButton::clicked, this, [this, i] { cmdBenutzerSpeicherpfad2_Click(i - 1); });
                buttons << open;
            }
            attachButtons(edit, buttons);
        }
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { optBenutzer_Click(id); });
        group->button(2)->setChecked(true);
        optBenutzer_Click(2);

        if (QCheckBox* update = checkBox("Options|UpdateCheck")) {
            connect(update, &QCheckBox::stateChanged, this, [this] { chkNeueVersion_Click(); });
            int row = 0;
            QFormLayout::ItemRole role{};
            form->getWidgetPosition(update, &row, &role);
            if (row >= 0)
                form->insertRow(row, new QLabel(QStringLiteral("<b>%1</b>").arg(TL(2832, QStringLiteral("Updates")))));
        }
        setFieldEnabled(m_controls.value(QStringLiteral("Options|UpdateCheckDays")), false);
    }

    // The logs page: each switch governs its fields, which start disabled.
    {
        const std::pair<const char*, void (frmMainOptions::*)()> switches[] = {
            {"Log|RemoveOldLogEntries", &frmMainOptions::chkOptProtokollEintraegeLoeschen_Click},
            {"Log|DelDailyCopyLogs", &frmMainOptions::chkDelDailyCopyLog_Click},
            {"Log|ArchiveLogFiles", &frmMainOptions::chkArchiveLogFiles_Click},
        };
        for (const auto& [id, handler] : switches)
            if (QCheckBox* box = checkBox(id))
                connect(box, &QCheckBox::stateChanged, this, handler);
        for (const char* id : {"Log|RemoveOldLogEntriesDays", "Log|DelDailyCopyLogsMaxDays", "Log|ArchiveMB",
                               "Log|ArchiveLogFilesZIP"})
            setFieldEnabled(m_controls.value(QString::fromLatin1(id)), false);
        if (QListWidget* logs = m_lists.value(QStringLiteral("lbLogFiles"))) {
            logs->setEnabled(false);
            auto* open = pageButton(QStringLiteral("cmdOpenFolder(2)"), QStringLiteral("\u2197"),
                                    TL(6371, QStringLiteral("Archivordner öffnen")));
            connect(open, &QPushButton::clicked, this, [this] { cmdOpenFolder_Click(2); });
            attachButtons(logs, {open});
        }
    }

    // The compare program on the copy-preview page.
    if (QWidget* program = m_controls.value(QStringLiteral("Options|FileCompareApp"))) {
        auto* choose = pageButton(QStringLiteral("cmdPrgVergleich"), QStringLiteral("..."),
                                  TL(5911, QStringLiteral("Datei auswählen")));
        connect(choose, &QPushButton::clicked, this, &frmMainOptions::cmdPrgVergleich_Click);
        auto* open = pageButton(QStringLiteral("cmdOpenFolder(0)"), QStringLiteral("\u2197"), openFolderTip());
        connect(open, &QPushButton::clicked, this, [this] { cmdOpenFolder_Click(0); });
        auto* recommended = pageButton(QStringLiteral("cmdPrgVergleichDownload"), QStringLiteral("?"),
                                       TL(6312, QStringLiteral("Programm auswählen und herunterladen")));
        connect(recommended, &QPushButton::clicked, this, &frmMainOptions::cmdPrgVergleichDownload_Click);
        attachButtons(program, {choose, open, recommended});
    }

    // The ZIP folder.
    if (auto* zip = editOf(this, "ZIP|TempFolder")) {
        auto* choose = pageButton(QStringLiteral("cmdZipordner"), QStringLiteral("..."), chooseFolderTip());
        connect(choose, &QPushButton::clicked, this, &frmMainOptions::cmdZipordner_Click);
        auto* open = pageButton(QStringLiteral("cmdOpenFolder(1)"), QStringLiteral("\u2197"), openFolderTip());
        connect(open, &QPushButton::clicked, this, [this] { cmdOpenFolder_Click(1); });
        attachButtons(zip, {choose, open});
        zip->setMouseTracking(true);
        zip->installEventFilter(new PointerWatcher(this, [this] { txtZipordner_MouseMove(); }));
    }

    // The sounds page: per frame the buttons to choose, play and stop (the
    // lists are filled by Init_Controls).
    for (int button = 0; button < 4; ++button) {
        QComboBox* field = cboSoundFile(SoundFieldOf(button));
        if (!field)
            continue;
        auto* choose = pageButton(QStringLiteral("cmdSoundWaehlen(%1)").arg(button), QStringLiteral("..."),
                                  TL(5935, QStringLiteral("Sounddatei auswählen")));
        connect(choose, &QPushButton::clicked, this, [this, button] { cmdSoundWaehlen_Click(button); });
        auto* play = pageButton(QStringLiteral("cmdSoundAbspielen(%1)").arg(button), QStringLiteral("\u25B6"),
                                TL(5936, QStringLiteral("Sounddatei abspielen")));
        connect(play, &QPushButton::clicked, this, [this, button] { cmdSoundAbspielen_Click(button); });
        auto* stop = pageButton(QStringLiteral("cmdSoundStoppen(%1)").arg(button), QStringLiteral("\u25A0"),
                                TL(5937, QStringLiteral("Wiedergabe beenden")));
        connect(stop, &QPushButton::clicked, this, [this, button] { cmdSoundStoppen_Click(button); });
        attachButtons(field, {choose, play, stop});
    }
    // One frame per event: its switch above its file field and buttons.
    QFormLayout* sounds = formOf(3);
    const char* switchesOfFields[4] = {"Sound|OperationStartPlaySound", "Sound|OperationEndPlaySound",
                                       "Sound|ErrorPlaySound", "Sound|NextProfilePlaySound"};
    for (int field = 0; field < 4; ++field) {
        QWidget* box = m_controls.value(QString::fromLatin1(switchesOfFields[field]));
        QComboBox* list = cboSoundFile(field);
        if (!box || !list || !list->parentWidget())
            continue;
        auto* frame = new QGroupBox;
        frame->setObjectName(QStringLiteral("fraSound(%1)").arg(field));
        auto* inside = new QVBoxLayout(frame);
        for (QWidget* w : {box, list->parentWidget()}) {
            const QFormLayout::TakeRowResult taken = sounds->takeRow(w);
            if (taken.labelItem) {
                delete taken.labelItem->widget();
                delete taken.labelItem;
            }
            delete taken.fieldItem;
            inside->addWidget(w);
        }
        sounds->addRow(frame);
    }
}

QLineEdit* frmMainOptions::txtBeispieltext(int index) const
{
    return index >= 0 && index < 3 ? m_txtBeispieltext[index] : nullptr;
}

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
    font.setPointSizeF(sample->font().pointSizeF());
    font.setBold(false);
    cCommonDialog dialog;
    long printer = -1;
    long colour = 0;
    long flags = 0;
    if (!dialog.VBChooseFont(font, printer, this, colour, 0, 0, flags))
        return;
    showSample(sample, font.family(), FontSizeText(font.pointSizeF()));
    Options_Changed();
}

void frmMainOptions::icFolderIcon_Click()
{
    auto* icons = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("ProfileList|FolderIcon")));
    if (!icons || icons->currentIndex() == m_icFolderIconTag)
        return;
    m_icFolderIconTag = icons->currentIndex();
    Options_Changed();
}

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

void frmMainOptions::chkNeueVersion_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|UpdateCheck")));
    setFieldEnabled(m_controls.value(QStringLiteral("Options|UpdateCheckDays")), box && box->checkState() == Qt::Checked);
}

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

void frmMainOptions::Init_List_LogFiles()
{
    QListWidget* logs = m_lists.value(QStringLiteral("lbLogFiles"));
    if (!logs)
        return;
    for (int i = 0; i < logs->count(); ++i) {
        QListWidgetItem* item = logs->item(i);
        const QString id = item->data(Qt::UserRole).toString();
        for (const ArchivableLog& log : ArchivableLogs()) {
            if (id != QStringLiteral("Log|%1ArchiveLogFile").arg(log.Index))
                continue;
            const QString path = logFileOf(log.Index);
            item->setText(path.isEmpty() ? log.FileName : xGetFileName(path));
        }
    }
}

QString frmMainOptions::ExpandedZipFolder(const QString& text, bool environmentOnly)
{
    QString expanded = ReplaceSystemvariablen(text, environmentOnly);
    // The loader takes the system's temporary folder for "%TEMP%".
    if (xGetEnvironmentVariableWide(QStringLiteral("TEMP")).isEmpty())
        expanded.replace(QStringLiteral("%TEMP%"), QDir::tempPath(), Qt::CaseInsensitive);
    return expanded;
}

void frmMainOptions::cmdOpenFolder_Click(int index)
{
    QString folder;
    if (index == 0) {
        if (auto* program = editOf(this, "Options|FileCompareApp"))
            folder = xGetPath(program->text().trimmed());
    } else if (index == 1) {
        if (auto* zip = editOf(this, "ZIP|TempFolder"))
            folder = ExpandedZipFolder(zip->text().trimmed(), false);
    } else if (index == 2) {
        folder = Paths().ArchiveFolder;
    }
    // A folder that does not exist opens nothing and shows no message.
    if (!folder.isEmpty())
        xOpenFolderInExplorer(folder, true);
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
    program->setMaxLength(std::max<int>(program->maxLength(), chosen.size()));
    program->setText(chosen);
    Options_Changed();
}

void frmMainOptions::cmdZipordner_Click()
{
    auto* zip = editOf(this, "ZIP|TempFolder");
    if (!zip)
        return;
    const QString start = ExpandedZipFolder(zip->text(), true);
    const QString chosen = xBrowseForFolder(start, QString(), true, false, false, false, false, true);
    if (chosen.isEmpty())
        return;
    if (chosen.size() >= 256) {
        if (ShowNote)
            ShowNote(TL(2625, QStringLiteral("Der Pfad darf nicht länger als 255 Zeichen sein!")));
        return;
    }
    zip->setText(chosen);
    Options_Changed();
}

void frmMainOptions::txtZipordner_MouseMove()
{
    auto* zip = editOf(this, "ZIP|TempFolder");
    if (!zip)
        return;
    const QString expanded = ExpandedZipFolder(zip->text(), true);
    if (!m_tipZipordner) {
        m_tipZipordner = new CTooltip;
        m_tipZipordner->setParent(this);
        m_tipZipordner->setObjectName(QStringLiteral("tipZipordner"));
    } else if (m_tipZipordner->TipText == expanded) {
        return;
    }
    SetToolTipText(zip, *m_tipZipordner, expanded, QString(), false);
}

int frmMainOptions::SoundFieldOf(int button)
{
    // Error, end, start and profile change: the buttons' order differs from
    // the fields' in two frames.
    static const int fields[4] = {2, 1, 0, 3};
    return button >= 0 && button < 4 ? fields[button] : -1;
}

QComboBox* frmMainOptions::cboSoundFile(int field) const
{
    return findChild<QComboBox*>(QStringLiteral("cboSoundFile(%1)").arg(field));
}

void frmMainOptions::FillSoundFileLists(const QString& folder)
{
    const QStringList sounds = WaveFiles(folder);
    for (int field = 0; field < 4; ++field) {
        QComboBox* list = cboSoundFile(field);
        if (!list)
            continue;
        const QSignalBlocker quiet(list);
        const QString text = list->currentText();
        list->clear();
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
    const QString chosen = pickFile(startFolderOf(field->currentText(), SoundFolder()), QStringLiteral("wav"));
    if (chosen.isEmpty())
        return;
    field->setCurrentText(chosen);
    Options_Changed();
}

void frmMainOptions::cmdSoundAbspielen_Click(int button)
{
    QComboBox* field = cboSoundFile(SoundFieldOf(button));
    // The path is not checked first; a missing file plays nothing.
    if (field && !field->currentText().trimmed().isEmpty())
        PlayWaveSound(field->currentText(), false);
}

void frmMainOptions::cmdSoundStoppen_Click(int button)
{
    Q_UNUSED(button);
    SoundStoppen();
}
