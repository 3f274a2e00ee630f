/*
 * Builds the export window in its constructor, fills it from the settings file and hands the input
 * to a DataExport object that lives for one run. Toolbar clicks arrive in cbrMain_Execute, where
 * id 10 leads to StartExport. That method checks the input first, then works between BeginRun and
 * EndRun while the DataExport reports back through two callbacks into Log_Text and ShowProgress.
 * The signals are connected before the settings are read, so loaded texts already pass through the
 * handlers. SaveSettings stores the input under the keys the constructor reads.
 */
#include "tools/importexport/frmExport.h"

#include "core/ProgramPaths.h"
#include "editor/FolderTemplates.h"
#include "filesystem/Folders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "tools/importexport/DataExport.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmExport");
const QString kSection = QStringLiteral("AppBackup");
// LoadBoxes and SaveBoxes both get this one list, so a change here affects reading and writing
// alike. Renaming a key loses the tick that users have stored under the old name.
const QStringList kBoxKeys = {QStringLiteral("ExportOptions"),    QStringLiteral("ExportLog"),
                              QStringLiteral("ExportProfile"),    QStringLiteral("ExportProfileLog"),
                              QStringLiteral("ExportTask"),       QStringLiteral("ExportTaskLog"),
                              QStringLiteral("ExportVBscript"),   QStringLiteral("ExportArchive")};

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

frmExport::frmExport(QWidget* owner)
    : DataToolWindow(owner, kForm, TL(608, QStringLiteral("Welche Daten sollen exportiert werden?")))
{
    InstallHelpKey(this, QStringLiteral("tools_daten-export.htm"));
    nvFrame1[1] = new QFrame(this);
    auto* folderRow = new QVBoxLayout(nvFrame1[1]);
    folderRow->addWidget(heading(TL(2841, QStringLiteral("Sicherungsordner")), nvFrame1[1]));
    auto* line = new QHBoxLayout;
    cboSicherungsordner = new QComboBox(nvFrame1[1]);
    cboSicherungsordner->setObjectName(QStringLiteral("cboSicherungsordner"));
    cboSicherungsordner->setEditable(true);
    cmdOrdnerNeu = new QPushButton(QStringLiteral("..."), nvFrame1[1]);
    cmdOrdnerNeu->setObjectName(QStringLiteral("cmdOrdnerNeu"));
    cmdOrdnerNeu->setToolTip(TL(5211, QStringLiteral("Ordner auswählen")));
    cmdOrdnerOeffnen = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), nvFrame1[1]);
    cmdOrdnerOeffnen->setObjectName(QStringLiteral("cmdOrdnerÖffnen"));
    cmdOrdnerOeffnen->setToolTip(TL(1602, QStringLiteral("Ordner öffnen")));
    line->addWidget(cboSicherungsordner, 1);
    line->addWidget(cmdOrdnerNeu);
    line->addWidget(cmdOrdnerOeffnen);
    folderRow->addLayout(line);
    m_rows->addWidget(nvFrame1[1]);

    nvFrame1[2] = new QFrame(this);
    auto* nameRow = new QVBoxLayout(nvFrame1[2]);
    nameRow->addWidget(heading(TL(2553, QStringLiteral("Name der Sicherungsdatei")), nvFrame1[2]));
    cboDateiname = new QComboBox(nvFrame1[2]);
    cboDateiname->setObjectName(QStringLiteral("cboDateiname"));
    cboDateiname->setEditable(true);
    nameRow->addWidget(cboDateiname);
    lblDateiname = new QLabel(nvFrame1[2]);
    lblDateiname->setObjectName(QStringLiteral("lblDateiname"));
    nameRow->addWidget(lblDateiname);
    m_rows->addWidget(nvFrame1[2]);

    connect(cmdOrdnerNeu, &QPushButton::clicked, this, [this] { cmdOrdnerNeu_Click(); });
    connect(cmdOrdnerOeffnen, &QPushButton::clicked, this,
            [this] { xOpenFolderInExplorer(cboSicherungsordner->currentText(), true); });
    connect(cboDateiname, &QComboBox::currentTextChanged, this, [this] { cboDateiname_Change(); });
    connect(cboSicherungsordner, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { cboSicherungsordner->setToolTip(text); });

    // Must follow the connect calls above: setting the folder text below also sets its tooltip
    // through the handler.
    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        m_sTitel = TL(2471, QStringLiteral("Dorader Datenexport"));
        setWindowTitle(m_sTitel);
        ApplyTheme();
        // The first number of each entry is the id that cbrMain_Execute switches on; a new button
        // needs a case there as well.
        Init_Toolbar({{10, TL(2815, QStringLiteral("Exportieren")), QString(), 103, false},
                      {30, TL(98, QStringLiteral("Hilfe")), QString(), 58, true},
                      {40, TL(71, QStringLiteral("Beenden")), QString(), 77, true}});
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        const auto read = [&](const QString& key) { return ProfileGetItemDIC(kSection, key, QStringLiteral("0"), dic); };
        cboSicherungsordner->setEditText(ProfileGetItemDIC(kSection, QStringLiteral("ExportFolder"), QString(), dic));
        LoadBoxes(read, kBoxKeys);
        cboDateiname->addItem(DefaultExportZipName());
        // The default name goes through ZipNameToSetting before it serves as the fallback, because
        // ZipNameFromSetting is applied to whatever comes back, be it stored or default. Both
        // therefore arrive in the settings form.
        cboDateiname->setEditText(ZipNameFromSetting(
            ProfileGetItemDIC(kSection, QStringLiteral("ExportZipName"), ZipNameToSetting(DefaultExportZipName()), dic)));
        // Called directly so that the preview label is filled even when the lines above did not
        // change the text and no signal came.
        cboDateiname_Change();
        // The folder is remembered here because filling and sorting the list can change the edit
        // text; it is put back after the sort.
        const QString folder = cboSicherungsordner->currentText();
        // The optional holds its own copy of the dictionary, so whatever is done to it leaves dic
        // as it was loaded.
        std::optional<SettingsDictionary> templates(dic);
        GetAllFolderTemplates(cboSicherungsordner, templates);
        cboSicherungsordner->model()->sort(0);
        cboSicherungsordner->setEditText(folder);
        resize(723, 713);
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 723, 713);
    });
}

void frmExport::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 10: StartExport(); break;
        case 30: ShowHelpFile(); break;
        case 40: close(); break;
        default: break;
        }
    });
}

void frmExport::ShowHelpFile() { ShowHelpTopic(QStringLiteral("tools_daten-export.htm")); }

// Shows the template resolved with the current time. It runs when the text changes, not by a
// timer, so the time in the label stands still while the window is open. The export gets the
// template itself, not this preview.
void frmExport::cboDateiname_Change()
{
    lblDateiname->setText(QStringLiteral("= ") + FormatExportZipName(cboDateiname->currentText(), QDateTime::currentDateTime()));
}

void frmExport::cmdOrdnerNeu_Click()
{
    const QString chosen = xBrowseForFolder(cboSicherungsordner->currentText(), QString(), true, false, false, false,
                                            false, true);
    // An empty result means that no folder was chosen; the present text then stays.
    if (!chosen.isEmpty())
        cboSicherungsordner->setEditText(chosen);
}

// Runs the checks from cheap to costly and stops at the first that fails, with a message and
// before anything is logged or stored. After BeginRun there is no return, so EndRun is reached on
// the normal path whether or not files were stored.
void frmExport::StartExport()
{
    const BackupGroupChoice choice = Choice();
    const QString folder = cboSicherungsordner->currentText();
    if (!choice.Any()) {
        Message(TL(613, QStringLiteral("Es wurden keine Daten ausgewählt.")), MsgBoxStyle::Information);
        return;
    }
    if (folder.isEmpty()) {
        Message(TL(614, QStringLiteral("Es wurde kein Sicherungsordner festgelegt.")), MsgBoxStyle::Information);
        return;
    }
    if (!xExistFolder_W(folder)) {
        Message(TL(615, QStringLiteral("Der Sicherungsordner konnte nicht gefunden werden.")), MsgBoxStyle::Information);
        return;
    }
    // Trimming serves this test alone: a name of blanks is refused, but a name with blanks around
    // it is passed on with them.
    if (cboDateiname->currentText().trimmed().isEmpty()) {
        Message(TL(3218, QStringLiteral("Es wurde kein Name für die Sicherungsdatei angegeben.")),
                MsgBoxStyle::Information);
        return;
    }
    // Comes after the checks, so an empty or missing folder never enters the templates. The call
    // gets the combo box itself, which is why the text is set again from the saved copy.
    AddNewFolderTemplate(folder, cboSicherungsordner, true);
    cboSicherungsordner->setEditText(folder);
    BeginRun();
    // Declared outside the trapped block because FilesStored is asked after it, also when the run
    // ended early.
    DataExport work;
    TrapErrors(QStringLiteral("Export_Data"), kForm, [&] {
        work.Choice = choice;
        work.BackupFolder = folder;
        work.NameTemplate = cboDateiname->currentText();
        // Both callbacks hold a plain pointer to this window. That works because the work object
        // is local and ends with this method.
        work.Log = [this](const QString& text) { Log_Text(text); };
        work.Progress = [this](const QString& step, int percent) { ShowProgress(step, percent); };
        work.Run();
        // Reached only when Run returns; if it throws, the path of the previous export stays.
        m_lastArchive = work.ArchivePath();
    });
    if (work.FilesStored() < 1)
        Log_Text(TL(6179, QStringLiteral("Es wurden keine Dateien gesichert.")));
    else
        Log_Text(TL(6178, QStringLiteral("Es wurden insgesamt %1 Dateien gesichert."), work.FilesStored()));
    EndRun();
}

// Reads the settings file anew instead of keeping the dictionary from the constructor, so values
// that others have stored since then are not written back in their old state. The window position
// goes into the same dictionary and must be added before ProfileSaveDIC.
void frmExport::SaveSettings()
{
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("ExportFolder"), cboSicherungsordner->currentText(), dic);
        SaveBoxes([&](const QString& key, const QString& value) { ProfileSaveItemDIC(kSection, key, value, dic); },
                  kBoxKeys);
        ProfileSaveItemDIC(kSection, QStringLiteral("ExportZipName"), ZipNameToSetting(cboDateiname->currentText()), dic);
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile, &dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
    });
}
