#include "editor/frmPE_VBScript.h"

#include "actions/ScriptActions.h"
#include "core/ErrorHandler.h"
#include "core/ProgramPaths.h"
#include "editor/ActionDialogParts.h"
#include "editor/ScriptFiles.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/InputBoxW.h"
#include "ui/MsgBoxW.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("frmPE_VBScript");
const QString kHelpTopic = QStringLiteral("profil-eigenschaften_visual-basic-skripte-ausfuehren.htm");
const QString kExt = QStringLiteral(".vbs");

QPushButton* smallButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    return SmallDialogButton(parent, name, text, tip);
}

QString exists(const QString& name, const QString& folder)
{
    return TL(5868, QStringLiteral("Eine Datei mit dem Namen '%1' ist bereits im Ordner '%2' vorhanden!"), name,
              folder);
}
} // namespace

frmPE_VBScript::frmPE_VBScript(QWidget* owner, const QString& folder)
    : QDialog(owner), m_folder(folder.isEmpty() ? Paths().ScriptsFolder : folder)
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
    setObjectName(kForm);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    cboVBscript = new QComboBox(this);
    cboVBscript->setObjectName(QStringLiteral("cboVBscript"));
    layout->addWidget(cboVBscript);
    auto* fileRow = new QHBoxLayout;
    fileRow->addStretch();
    cmdNew = smallButton(this, QStringLiteral("cmdNew"), QStringLiteral("+"), TL(6046, QStringLiteral("Neues VB-Skript erstellen")));
    cmdSelectFile = smallButton(this, QStringLiteral("cmdSelectFile"), QStringLiteral("..."), TL(5718, QStringLiteral("VB-Skript hinzufügen")));
    cmdStartFile = smallButton(this, QStringLiteral("cmdStartFile"), QStringLiteral("▶"), TL(6008, QStringLiteral("VB-Skript starten")));
    cmdRename = smallButton(this, QStringLiteral("cmdRename"), QStringLiteral("✎"), TL(6045, QStringLiteral("VB-Skript umbenennen")));
    cmdDelete = smallButton(this, QStringLiteral("cmdDelete"), QStringLiteral("✕"), TL(6043, QStringLiteral("VB-Skript löschen")));
    cmdOpenFolder = smallButton(this, QStringLiteral("cmdOpenFolder"), QString(), TL(1602, QStringLiteral("Ordner öffnen")));
    cmdOpenFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    for (QPushButton* b : {cmdNew, cmdSelectFile, cmdStartFile, cmdRename, cmdDelete, cmdOpenFolder})
        fileRow->addWidget(b);
    layout->addLayout(fileRow);

    rtfCode = new QPlainTextEdit(this);
    rtfCode->setObjectName(QStringLiteral("rtfCode"));
    rtfCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    rtfCode->setUndoRedoEnabled(false);
    rtfCode->setMinimumSize(480, 200);
    layout->addWidget(rtfCode, 1);
    auto* codeRow = new QHBoxLayout;
    codeRow->addStretch();
    cmdStartCode = smallButton(this, QStringLiteral("cmdStartCode"), QStringLiteral("▶"), TL(6039, QStringLiteral("Quellcode ausführen")));
    cmdSave = smallButton(this, QStringLiteral("cmdSave"), QString(), TL(6040, QStringLiteral("Quellcode speichern")));
    cmdSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdSaveAs = smallButton(this, QStringLiteral("cmdSaveAs"), QString(),
                            TL(6041, QStringLiteral("Quellcode in eine neue Datei speichern")));
    cmdSaveAs->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    for (QPushButton* b : {cmdStartCode, cmdSave, cmdSaveAs})
        codeRow->addWidget(b);
    layout->addLayout(codeRow);

    auto* startRow = new QHBoxLayout;
    startRow->addWidget(new QLabel(TL(5794, QStringLiteral("Ausführungszeitpunkt")), this));
    cboStartType = new QComboBox(this);
    startRow->addWidget(cboStartType);
    startRow->addStretch();
    layout->addLayout(startRow);
    AddStartConditionBoxes(this, layout, TL(6049, QStringLiteral("Startbedingungen für das VB-Skript")), chkVorgang);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(TL(6047, QStringLiteral("VB-Skript nach einer bestimmten Zeit automatisch beenden")), this));
    stbTimeout = new QSpinBox(this);
    stbTimeout->setRange(0, 9999);
    stbTimeout->setSingleStep(10);
    timeRow->addWidget(stbTimeout);
    timeRow->addWidget(new QLabel(TL(1583, QStringLiteral("Sekunde(n)")), this));
    timeRow->addStretch();
    layout->addLayout(timeRow);

    AddOkCancelHelp(this, layout, cmdOK, cmdCancel, cmdHelp, [this] { cmdOK_Click(); },
                    [this] { cmdCancel_Click(); }, [this] { cmdHelp_Click(); });

    connect(cboVBscript, &QComboBox::currentIndexChanged, this, [this] { LoadSourceCode(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSaveAs, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { cmdRename_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSelectFile, &QPushButton::clicked, this, [this] { cmdSelectFile_Click(); });
    connect(cmdOpenFolder, &QPushButton::clicked, this, [this] { cmdOpenFolder_Click(); });
    connect(cmdStartCode, &QPushButton::clicked, this, [this] { cmdStartCode_Click(); });
    connect(cmdStartFile, &QPushButton::clicked, this, [this] { cmdStartFile_Click(); });

    // Form_Load.
    try {
        // The editor's own switch, so the dialog looks as its owner does.
        const bool dark = Options().ThemeDarkMode;
        TranslateAllObjects(this, dark);
        if (dark)
            SetWindowThemeDarkTheme(this);
        SPEICHERN = false;
        m_activated = false;
        m_VBScript.clear();
        cboStartType->addItem(StartTypeText(0));
        cboStartType->addItem(StartTypeText(1));
        cboStartType->setCurrentIndex(0);
        VBscript_load_all_vbs_files();
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 620, 640, false, true, Paths().SettingsFile);
        setMinimumSize(sizeHint());
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Load"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

frmPE_VBScript::~frmPE_VBScript()
{
    if (!m_unloaded) {
        m_unloaded = true;
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SettingsFile);
    }
}

void frmPE_VBScript::SetValues(const ScriptDialogValues& v)
{
    m_VBScript = v.File;
    cboStartType->setCurrentIndex(v.StartType == 0 ? 0 : 1);
    for (int i = 0; i < 5; ++i)
        chkVorgang[i]->setChecked(v.Operation.mid(i, 1) == u"1");
    stbTimeout->setValue(qBound(0, v.TimeoutSec, 9999));
}

ScriptDialogValues frmPE_VBScript::Values() const
{
    ScriptDialogValues v;
    v.File = cboVBscript->currentText();
    v.StartType = cboStartType->currentIndex();
    v.Operation.clear();
    for (const QCheckBox* c : chkVorgang)
        v.Operation += c->isChecked() ? u'1' : u'0';
    v.TimeoutSec = stbTimeout->value();
    return v;
}

QString frmPE_VBScript::listText() const { return cboVBscript->currentText(); }

void frmPE_VBScript::showError(const QString& text, int icon, const QString& title)
{
    MsgBoxW(text, icon, {.Title = title.isEmpty() ? windowTitle() : title, .Owner = this});
}

void frmPE_VBScript::VBscript_load_all_vbs_files()
{
    const QSignalBlocker block(cboVBscript);
    cboVBscript->clear();
    cboVBscript->addItems(ListScriptFiles(m_folder));
    cboVBscript->setCurrentIndex(-1);
}

// Selects the list's entry of the name (adding it when missing, the list
// kept sorted); load runs the load of the selection.
void frmPE_VBScript::selectScript(const QString& name, bool load)
{
    const QSignalBlocker block(cboVBscript);
    QStringList names;
    for (int i = 0; i < cboVBscript->count(); ++i)
        names << cboVBscript->itemText(i);
    if (!name.isEmpty() && !names.contains(name)) {
        names << name;
        names.sort(Qt::CaseInsensitive);
        cboVBscript->clear();
        cboVBscript->addItems(names);
    }
    cboVBscript->setCurrentIndex(name.isEmpty() ? -1 : cboVBscript->findText(name, Qt::MatchExactly));
    if (load)
        LoadSourceCode();
}

void frmPE_VBScript::LoadSourceCode()
{
    try {
        m_VBScript.clear();
        m_readFailed = false;
        rtfCode->setReadOnly(true);
        rtfCode->clear();
        rtfCode->document()->setModified(false);
        const QString name = listText();
        if (name.isEmpty()) {
            rtfCode->setReadOnly(false);
            return;
        }
        const QString path = m_folder + name;
        if (QFileInfo(path).isFile()) {
            QString text;
            if (ReadScriptFile(path, text)) {
                rtfCode->setPlainText(text);
                rtfCode->document()->setModified(false);
            } else {
                // Writing the box back would empty a script that is there.
                m_readFailed = true;
                showError(text, MsgBoxStyle::Critical);
            }
        }
        m_VBScript = name;
        rtfCode->setReadOnly(m_readFailed);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("LoadSourceCode"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_VBScript::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPE_VBScript::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    try {
        if (!m_VBScript.isEmpty()) {
            const QString wanted = m_VBScript;
            const QString path = m_folder + wanted;
            if (QFileInfo(path).isFile()) {
                selectScript(wanted, false);
            } else {
                showError(TL(4085, QStringLiteral("Die Datei '%1' konnte nicht gefunden werden!"), path),
                          MsgBoxStyle::Critical);
                selectScript(QString(), false);
            }
            LoadSourceCode();
        } else {
            cmdNew->setEnabled(false);
            if (cboVBscript->count() > 0)
                cboVBscript->setCurrentIndex(0);
            else
                LoadSourceCode();
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Form_Activate"), kForm, 0, AppErrorFromException(e, kForm));
    }
    QApplication::restoreOverrideCursor();
}

void frmPE_VBScript::Create_New_VBS_file(const QString& text)
{
    try {
        const QString name = InputBoxWide({.Prompt = TL(5866, QStringLiteral("VB-Skript-Name:")),
                                           .Title = TL(6046, QStringLiteral("Neues VB-Skript erstellen")),
                                           .Trim = true,
                                           .CheckForValidFilename = true,
                                           .IsFileName = true,
                                           .Owner = this});
        if (name.isEmpty())
            return;
        const QString file = name + kExt;
        if (!ScriptNameAcceptable(file)) {
            showError(TL(5220, QStringLiteral("Der Name '%1' enthält das ungültige Zeichen '%2'!"), name,
                         QStringLiteral("/")),
                      MsgBoxStyle::Exclamation);
            return;
        }
        if (QFileInfo::exists(m_folder + file)) {
            showError(exists(file, m_folder), MsgBoxStyle::Exclamation);
            return;
        }
        // The scripts folder is made when the first script is.
        QDir().mkpath(m_folder);
        const QString error = CreateScriptFile(m_folder, file, text);
        if (!error.isEmpty()) {
            showError(error, MsgBoxStyle::Exclamation);
            return;
        }
        selectScript(file, true);
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Create_New_VBS_file"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_VBScript::cmdSaveAs_Click()
{
    // A box that could not be read holds nothing of the script.
    if (m_readFailed)
        return;
    Create_New_VBS_file(rtfCode->toPlainText());
}

bool frmPE_VBScript::cmdSave_Click()
{
    if (m_readFailed || m_VBScript.isEmpty() || !QFileInfo(m_folder + m_VBScript).isFile())
        return false;
    const QString error = SaveScriptFile(m_folder + m_VBScript, rtfCode->toPlainText());
    if (!error.isEmpty()) {
        showError(m_folder + m_VBScript + QStringLiteral(": ") + error, MsgBoxStyle::Exclamation,
                  QStringLiteral("ERROR"));
        return false;
    }
    rtfCode->document()->setModified(false);
    return true;
}

void frmPE_VBScript::cmdRename_Click()
{
    try {
        const QString current = listText();
        if (current.isEmpty() || !QFileInfo(m_folder + current).isFile())
            return;
        const QString stem = current.endsWith(kExt, Qt::CaseInsensitive) ? current.left(current.size() - 4) : current;
        const QString name = InputBoxWide({.Prompt = TL(5866, QStringLiteral("VB-Skript-Name:")),
                                           .Title = TL(5867, QStringLiteral("VB-Skript umbenennen:")),
                                           .DefaultText = stem,
                                           .Trim = true,
                                           .CheckForValidFilename = true,
                                           .IsFileName = true,
                                           .IsRename = true,
                                           .Owner = this});
        if (name.isEmpty() || name == stem)
            return;
        const QString file = name + kExt;
        if (QFileInfo::exists(m_folder + file)) {
            showError(exists(file, m_folder), MsgBoxStyle::Exclamation);
            return;
        }
        const QString error = RenameScriptFile(m_folder, current, file);
        if (!error.isEmpty()) {
            showError(error, MsgBoxStyle::Exclamation);
            return;
        }
        {
            const QSignalBlocker block(cboVBscript);
            cboVBscript->removeItem(cboVBscript->currentIndex());
        }
        selectScript(file, false);
        m_VBScript = file;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdRename_Click"), kForm, 0, AppErrorFromException(e, kForm));
    }
}

void frmPE_VBScript::cmdDelete_Click()
{
    const QString current = listText();
    const QString path = m_folder + current;
    if (current.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QString stem = current.endsWith(kExt, Qt::CaseInsensitive) ? current.left(current.size() - 4) : current;
    if (MsgBoxW(TL(6044, QStringLiteral("Soll das VB-Skript '%1' gelöscht werden?"), stem),
                MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this})
        != MsgBoxResult::Yes)
        return;
    QFile file(path);
    if (!file.remove()) {
        showError(TL(328, QStringLiteral("Die Datei '%1' konnte nicht gelöscht werden: %2"), path, file.errorString()),
                  MsgBoxStyle::Information);
        return;
    }
    {
        const QSignalBlocker block(cboVBscript);
        cboVBscript->removeItem(cboVBscript->currentIndex());
        cboVBscript->setCurrentIndex(-1);
    }
    rtfCode->clear();
    rtfCode->document()->setModified(false);
    rtfCode->setReadOnly(false);
    m_readFailed = false;
    m_VBScript.clear();
}

void frmPE_VBScript::cmdSelectFile_Click()
{
    FolderPickerRequest r;
    r.m_ShowFiles = true;
    r.m_TextBox = true;
    r.m_Ordnervorgabe = m_folder;
    r.m_DateifilterText = QStringLiteral("vbs");
    const QString chosen = FileFolderDialog(r);
    if (chosen.isEmpty())
        return;
    const QString name = QFileInfo(chosen).fileName();
    if (QFileInfo::exists(m_folder + name)) {
        showError(exists(name, m_folder), MsgBoxStyle::Exclamation);
        return;
    }
    QDir().mkpath(m_folder);
    const QString error = CopyScriptIntoFolder(chosen, m_folder);
    if (!error.isEmpty()) {
        showError(error, MsgBoxStyle::Exclamation, QStringLiteral("ERROR"));
        return;
    }
    selectScript(name, true);
}

void frmPE_VBScript::cmdOpenFolder_Click() { xOpenFolderInExplorer(m_folder, true); }

void frmPE_VBScript::runScript(const QString& file, const QString& code)
{
    const int seconds = stbTimeout->value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString result = VBScript_Start(file, 0, code, seconds > 0 ? seconds * 1000 : 0);
    QApplication::restoreOverrideCursor();
    if (!result.isEmpty())
        MsgBoxW(result, MsgBoxStyle::Exclamation,
                {.Title = TL(2233, QStringLiteral("Beim Ausführen des VB-Skripts trat ein Fehler auf!")), .Owner = this});
}

void frmPE_VBScript::cmdStartCode_Click()
{
    const QString code = rtfCode->toPlainText();
    if (code.isEmpty())
        return;
    runScript(QString(), code);
}

void frmPE_VBScript::cmdStartFile_Click()
{
    const QString path = m_folder + listText();
    if (listText().isEmpty() || !QFileInfo(path).isFile())
        return;
    runScript(path, QString());
}

void frmPE_VBScript::cmdOK_Click()
{
    if (listText().isEmpty()) {
        Control_BlinkAlarm(cboVBscript);
        return;
    }
    // A script that could not be read is handed over as it stands on disk.
    if (!m_readFailed && !m_VBScript.isEmpty() && QFileInfo(m_folder + m_VBScript).isFile() && !cmdSave_Click())
        return;
    SPEICHERN = true;
    hide();
    QDialog::done(QDialog::Accepted);
}

void frmPE_VBScript::cmdCancel_Click()
{
    SPEICHERN = false;
    hide();
    QDialog::done(QDialog::Rejected);
}

void frmPE_VBScript::reject() { cmdCancel_Click(); }

void frmPE_VBScript::cmdHelp_Click() { ShowHelpTopic(kHelpTopic); }

void frmPE_VBScript::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKey(event, [this] { cmdCancel_Click(); }, [this] { cmdHelp_Click(); }))
        QDialog::keyPressEvent(event);
}
