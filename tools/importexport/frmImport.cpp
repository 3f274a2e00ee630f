/*
 * Lets the user pick an archive and tick groups, then restores them through a DataImport object.
 * StartImport is the outer step: it checks the input, takes the locks, calls SicherungStartenZIP
 * for the work and reports the outcome. SicherungStartenZIP returns success and sets
 * m_bNeustartErforderlich, which StartImport reads afterwards for its restart hint. DoRestart
 * passes the wish for a restart to the owner through a callback and closes the window.
 */
#include "tools/importexport/frmImport.h"

#include "core/ProgramPaths.h"
#include "core/SettingsRestored.h"
#include "filesystem/FileOps.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/Translate.h"
#include "tools/importexport/DataImport.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmImport");
const QString kSection = QStringLiteral("AppBackup");
// These keys share their section with those of the export window; the "Import" at the front keeps
// the ticks of the two windows apart.
const QStringList kBoxKeys = {QStringLiteral("ImportOptions"),    QStringLiteral("ImportLog"),
                              QStringLiteral("ImportProfile"),    QStringLiteral("ImportProfileLog"),
                              QStringLiteral("ImportTask"),       QStringLiteral("ImportTaskLog"),
                              QStringLiteral("ImportVBscript"),   QStringLiteral("ImportArchive")};

} // namespace

frmImport::frmImport(QWidget* owner)
    : DataToolWindow(owner, kForm, TL(2830, QStringLiteral("Welche Daten möchten Sie importieren?")))
{
    InstallHelpKey(this, QStringLiteral("tools_daten-import.htm"));
    // The two boxes come from the base class. Their object names here differ from the member
    // names, so a lookup by object name must use these.
    chkLogProfil->setObjectName(QStringLiteral("chkLogProfile"));
    chkLogTask->setObjectName(QStringLiteral("chkLogTasks"));
    nvFrame1[1] = new QFrame(this);
    auto* fileRow = new QVBoxLayout(nvFrame1[1]);
    auto* label = new QLabel(TL(2552, QStringLiteral("Sicherungsdatei")), nvFrame1[1]);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    fileRow->addWidget(label);
    auto* line = new QHBoxLayout;
    txtSicherungsordner = new QLineEdit(nvFrame1[1]);
    txtSicherungsordner->setObjectName(QStringLiteral("txtSicherungsordner"));
    // With the field read-only, the path comes from the file dialog or the stored setting, not
    // from typing.
    txtSicherungsordner->setReadOnly(true);
    txtSicherungsordner->setMaxLength(255);
    cmdOrdnerNeu = new QPushButton(QStringLiteral("..."), nvFrame1[1]);
    cmdOrdnerNeu->setObjectName(QStringLiteral("cmdOrdnerNeu"));
    cmdOrdnerNeu->setToolTip(TL(5911, QStringLiteral("Datei auswählen")));
    cmdOrdnerOeffnen = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), nvFrame1[1]);
    cmdOrdnerOeffnen->setObjectName(QStringLiteral("cmdOrdnerÖffnen"));
    cmdOrdnerOeffnen->setToolTip(TL(1602, QStringLiteral("Ordner öffnen")));
    line->addWidget(txtSicherungsordner, 1);
    line->addWidget(cmdOrdnerNeu);
    line->addWidget(cmdOrdnerOeffnen);
    fileRow->addLayout(line);
    m_rows->addWidget(nvFrame1[1]);
    connect(cmdOrdnerNeu, &QPushButton::clicked, this, [this] { cmdOrdnerNeu_Click(); });
    connect(cmdOrdnerOeffnen, &QPushButton::clicked, this,
            [this] { xOpenFolderInExplorer(txtSicherungsordner->text(), true); });
    // Connected before the settings are loaded, so the stored path gets its tooltip too.
    connect(txtSicherungsordner, &QLineEdit::textChanged, this,
            [this](const QString& text) { txtSicherungsordner->setToolTip(text); });

    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        m_sTitel = TL(2470, QStringLiteral("Dorader Datenimport"));
        setWindowTitle(m_sTitel);
        ApplyTheme();
        // The ids are matched in cbrMain_Execute; 20 is the one that the export window does not
        // have.
        Init_Toolbar({{10, TL(604, QStringLiteral("Importieren")), QString(), 104, false},
                      {20, TL(6200, QStringLiteral("Neustart")), TL(1512, QStringLiteral("Dorader neu starten")), 118,
                       true},
                      {30, TL(98, QStringLiteral("Hilfe")), QString(), 58, true},
                      {40, TL(71, QStringLiteral("Beenden")), QString(), 77, true}});
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        txtSicherungsordner->setText(ProfileGetItemDIC(kSection, QStringLiteral("ImportFolder"), QString(), dic));
        LoadBoxes([&](const QString& key) { return ProfileGetItemDIC(kSection, key, QStringLiteral("0"), dic); },
                  kBoxKeys);
        resize(730, 626);
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 730, 626);
    });
}

void frmImport::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kForm, [&] {
        switch (id) {
        case 10: StartImport(); break;
        case 20: DoRestart(); break;
        case 30: ShowHelpFile(); break;
        case 40: close(); break;
        default: break;
        }
    });
}

void frmImport::ShowHelpFile() { ShowHelpTopic(QStringLiteral("tools_daten-import.htm")); }

// Picks a file, not a folder: the request shows files and filters for zip. The dialog starts in
// the folder of the current archive, or where the request's default leads when none is set yet. A
// cancelled dialog gives an empty text and the old path stays.
void frmImport::cmdOrdnerNeu_Click()
{
    FolderPickerRequest request;
    request.m_ShowFiles = true;
    request.m_DateifilterText = QStringLiteral("zip");
    request.m_TextBox = true;
    if (!txtSicherungsordner->text().isEmpty())
        request.m_Ordnervorgabe = xGetPath(txtSicherungsordner->text());
    const QString chosen = FileFolderDialog(request);
    if (!chosen.isEmpty())
        txtSicherungsordner->setText(chosen);
}

void frmImport::StartImport()
{
    const BackupGroupChoice choice = Choice();
    const QString path = txtSicherungsordner->text();
    if (!choice.Any()) {
        Message(TL(613, QStringLiteral("Es wurden keine Daten ausgewählt.")), MsgBoxStyle::Information);
        return;
    }
    // With no archive picked yet the click simply ends, without a message.
    if (path.isEmpty())
        return;
    if (!xExistFile_W(path)) {
        Message(TL(2554, QStringLiteral("Die Sicherungsdatei '%1' konnte nicht gefunden werden."), path),
                MsgBoxStyle::Information);
        return;
    }
    // The locks stay held until the restored files are in place.
    ImportLocks locks;
    // The ticked groups decide which locks are asked for. Take returns the names of the
    // applications that are still running; a single name is enough to stop here, before the
    // archive is touched.
    const QStringList busy = locks.Take(choice.Tasks, choice.Options);
    if (!busy.isEmpty()) {
        Message(TL(6197, QStringLiteral("Für den Import der Anwendungsdaten müssen folgende Anwendungen zuerst beendet "
                                        "werden: %1"),
                   QStringLiteral("\r\n\r\n") + busy.join(QStringLiteral("\r\n"))),
                MsgBoxStyle::Information);
        return;
    }
    BeginRun();
    const bool ok = SicherungStartenZIP();
    // Released as soon as the work is over, ahead of the messages below. Otherwise the other
    // applications would stay locked out for as long as the message box is open.
    locks.Release();
    EndRun();
    // SicherungStartenZIP has just set the flag for this run, so the hint cannot stem from an
    // earlier import.
    if (ok && m_bNeustartErforderlich)
        Log_Text(TL(6199, QStringLiteral("INFO: Dorader muss neu gestartet werden, damit die importierten Daten "
                                         "übernommen werden.")));
    // A failure is put in the log as well as in a box, so it can still be read after the box is
    // closed.
    if (!ok) {
        const QString text = TL(6198, QStringLiteral("Der Import wurde mit einem Fehler beendet!"));
        Log_Text(text);
        Message(text, MsgBoxStyle::Exclamation);
    }
}

// Does one restore and returns whether it succeeded. The result starts as false and the restart
// flag is cleared first, so a run that breaks off counts as failed and leaves no flag from the run
// before.
bool frmImport::SicherungStartenZIP()
{
    bool result = false;
    m_bNeustartErforderlich = false;
    TrapErrors(QStringLiteral("SicherungStartenZIP"), kForm, [&] {
        DataImport work;
        // Ticks and path are read from the window again here. They must still be those StartImport
        // checked, since the locks were chosen by them.
        work.Choice = Choice();
        work.ArchivePath = txtSicherungsordner->text();
        work.Log = [this](const QString& text) { Log_Text(text); };
        work.Progress = [this](const QString& step, int percent) { ShowProgress(step, percent); };
        result = work.Run();
        // A failed run asks for no restart, even if the work object reports one.
        m_bNeustartErforderlich = result && work.RestartNeeded();
    });
    return result;
}

void frmImport::DoRestart()
{
    if (Message(TL(2555, QStringLiteral("Dorader neu starten, um die importierten Daten zu übernehmen?")),
                MsgBoxStyle::OkCancel | MsgBoxStyle::Information)
        != MsgBoxResult::Ok)
        return;
    // The callback may be unset, and calling an empty std::function throws. It comes before close
    // so that the owner already has the request when the window goes.
    if (RestartRequest)
        RestartRequest(true);
    close();
}

void frmImport::SaveSettings()
{
    // Restored settings stay as they came until the restart.
    if (SettingsRestored())
        return;
    // Loads the current file, changes this window's keys and saves the whole dictionary, so the
    // keys of other windows are carried over. The position has to be in the dictionary before it
    // is saved.
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("ImportFolder"), txtSicherungsordner->text(), dic);
        SaveBoxes([&](const QString& key, const QString& value) { ProfileSaveItemDIC(kSection, key, value, dic); },
                  kBoxKeys);
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile, &dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
    });
}
