/*
 * Builds a modal dialog that lists the old task files of one folder and hands them to
 * ImportOldTasks. The folder comes from the settings file or a search of two known folders, and
 * the list is filled from it shortly after the first showing. A later reload or folder choice
 * fills the list again, and an import run works on the rows and the folder of the last successful
 * fill. Closing the dialog writes the folder and the window position back once.
 */
#include "tools/importexport/frmSchedulerTaskImport.h"

#include "core/ProgramPaths.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "tools/importexport/ImportWindowParts.h"
#include "tools/importexport/OldTaskFile.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("ImportVersion3");

// An empty path stays empty, so that a blank field does not turn into the root folder "/".
// "D:/Old/Task" becomes "D:/Old/Task/", and a path that already ends in a slash is returned as it
// is.
QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

// Only the folder field is filled here. The list waits for showEvent, so constructing the dialog
// reads no tasks.
frmSchedulerTaskImport::frmSchedulerTaskImport(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSchedulerTaskImport"));
    setModal(true);
    setWindowTitle(TL(6115, QStringLiteral("Scheduler-Tasks aus Dorader Version 2 oder 3 importieren")));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(TL(6117, QStringLiteral("Speicherort der Task-Dateien")), this));
    auto* folderRow = new QHBoxLayout;
    root->addLayout(folderRow);
    txtTasksFolder = new QLineEdit(this);
    txtTasksFolder->setObjectName(QStringLiteral("txtTasksFolder"));
    txtTasksFolder->setMinimumWidth(360);
    folderRow->addWidget(txtTasksFolder, 1);
    const ImportFolderButtons folderButtons = AddImportFolderButtons(
        this, folderRow, QStringLiteral("cmdReloadTasks"), TL(6116, QStringLiteral("In dem Speicherort nach Tasks suchen")));
    cmdOrdnerNeu = folderButtons.cmdOrdnerNeu;
    cmdOrdnerÖffnen = folderButtons.cmdOrdnerÖffnen;
    cmdReloadTasks = folderButtons.cmdReload;
    auto* listHead = new QHBoxLayout;
    root->addLayout(listHead);
    listHead->addWidget(new QLabel(TL(6118, QStringLiteral("Wählen Sie alle Tasks aus, die importiert werden sollen:")), this), 1);
    cmdSelectUnselect = new QPushButton(QStringLiteral("☑"), this);
    cmdSelectUnselect->setObjectName(QStringLiteral("cmdSelectUnselect"));
    cmdSelectUnselect->setToolTip(TL(6134, QStringLiteral("Alle Tasks aus- oder abwählen")));
    listHead->addWidget(cmdSelectUnselect);
    lvwTasks = new QTreeWidget(this);
    lvwTasks->setObjectName(QStringLiteral("lvwTasks"));
    lvwTasks->setRootIsDecorated(false);
    lvwTasks->setHeaderLabels({TL(72, QStringLiteral("Task")), TL(1238, QStringLiteral("Startart"))});
    lvwTasks->setSortingEnabled(true);
    lvwTasks->sortByColumn(0, Qt::AscendingOrder);
    lvwTasks->setMinimumHeight(160);
    root->addWidget(lvwTasks, 2);
    // The footer is given ImportTasks as its action and returns the widgets it made, which are
    // kept in the public pointers like those created here.
    const ImportWindowFooter footer = AddImportWindowFooter(this, root, QStringLiteral("scheduler_task-import.htm"), [this] { ImportTasks(); });
    rtfLog = footer.rtfLog;
    pbInfo = footer.pbInfo;
    cmdHelp = footer.cmdHelp;
    cmdOK = footer.cmdOK;
    cmdAbbrechen = footer.cmdAbbrechen;
    connect(cmdReloadTasks, &QPushButton::clicked, this, [this] { Init_Task_List(); });
    connect(cmdOrdnerNeu, &QPushButton::clicked, this, [this] {
        const QString chosen = xBrowseForFolder(txtTasksFolder->text(), QString(), true, false, false, false, false, false);
        // An empty result leaves both the field and the list as they were.
        if (chosen.isEmpty())
            return;
        txtTasksFolder->setText(withSlash(chosen));
        Init_Task_List();
    });
    connect(cmdOrdnerÖffnen, &QPushButton::clicked, this,
            [this] { xOpenFolderInExplorer(txtTasksFolder->text(), true); });
    connect(cmdSelectUnselect, &QPushButton::clicked, this, [this] {
        if (lvwTasks->topLevelItemCount() == 0)
            return;
        // The first row in the current sort order decides for all rows. If it is ticked and the
        // second is not, one click unticks both and the next click ticks both.
        const Qt::CheckState state =
            lvwTasks->topLevelItem(0)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        for (int i = 0; i < lvwTasks->topLevelItemCount(); ++i)
            lvwTasks->topLevelItem(i)->setCheckState(0, state);
    });

    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
    // A remembered folder wins without a check that it still exists; Init_Task_List makes that
    // check later. The search runs only when nothing is stored, tries the roaming folder before
    // ProgramData and stops at the first hit. Without a hit the field stays empty.
    QString folder = ProfileGetItemWide(kSection, QStringLiteral("ImportFolderTask"), QString(), Paths().SchedulerSettingsFile);
    if (folder.isEmpty()) {
        for (const QString& id : {KnownFolderId::RoamingAppData, KnownFolderId::ProgramData}) {
            const QString base = xGetKnownFolderPath(id);
            if (!base.isEmpty() && QFileInfo(base + QStringLiteral("/Dorader/Task")).isDir()) {
                folder = base + QStringLiteral("/Dorader/Task/");
                break;
            }
        }
    }
    txtTasksFolder->setText(folder);
    Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 600, 600, false, false, Paths().SchedulerSettingsFile);
}

// Stores the field's text as it stands, even when it was typed but never listed.
void frmSchedulerTaskImport::Options_Save()
{
    ProfileLoadAndSaveItemDIC(kSection, QStringLiteral("ImportFolderTask"), txtTasksFolder->text(),
                              Paths().SchedulerSettingsFile);
}

void frmSchedulerTaskImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    // A dialog can get several show events, for example after being hidden and shown again. The
    // flag limits the automatic fill to the first one, so that later ones do not discard the
    // user's ticks. The zero timer puts the fill off until control is back in the event loop.
    m_activated = true;
    QTimer::singleShot(0, this, [this] { Init_Task_List(); });
}

void frmSchedulerTaskImport::done(int result)
{
    // Accepting, rejecting and closing a QDialog all end here. The flag keeps a repeated call from
    // saving again, and the position is taken before the base class hides the window.
    if (!m_saved) {
        m_saved = true;
        Options_Save();
        Save_Form_Position(this, QStringLiteral("WindowPos"), Paths().SchedulerSettingsFile);
    }
    QDialog::done(result);
}

void frmSchedulerTaskImport::Init_Task_List()
{
    const QString folder = withSlash(txtTasksFolder->text().trimmed());
    if (!IsOldTaskFolder(folder))
        return; // the list keeps its rows
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With sorting on, the tree would put rows in order while they are being added and filled. It
    // is switched off for the fill, and the list is sorted once afterwards, by name.
    lvwTasks->setSortingEnabled(false);
    lvwTasks->clear();
    // ImportTasks uses this folder instead of the text field, which the user may have edited since
    // the rows were read.
    m_listFolder = folder;
    for (const OldTaskRow& row : ListOldTasks(folder)) {
        auto* item = new QTreeWidgetItem(lvwTasks, {row.Name, OldTaskModeText(row.Mode)});
        // The path travels with the row, so sorting by either column cannot separate a task from
        // its file.
        item->setData(0, Qt::UserRole, row.Path);
        item->setCheckState(0, Qt::Checked);
    }
    lvwTasks->setSortingEnabled(true);
    lvwTasks->sortByColumn(0, Qt::AscendingOrder);
    lvwTasks->header()->resizeSections(QHeaderView::ResizeToContents);
    QApplication::restoreOverrideCursor();
}

void frmSchedulerTaskImport::LogText(const QString& text) { AppendImportLogLine(rtfLog, text); }

// Unticked rows are passed on too, with Checked set to false. Mode is left unset in the rows built
// here, since the list holds it only as display text.
void frmSchedulerTaskImport::ImportTasks()
{
    if (lvwTasks->topLevelItemCount() == 0)
        return;
    QList<OldTaskRow> rows;
    for (int i = 0; i < lvwTasks->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwTasks->topLevelItem(i);
        OldTaskRow row;
        row.Name = item->text(0);
        row.Path = item->data(0, Qt::UserRole).toString();
        row.Checked = item->checkState(0) == Qt::Checked;
        rows.append(row);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabling the whole dialog keeps a second run, a reload or a changed tick from being started
    // by input while this run is going on. It is enabled again before the message box opens.
    setEnabled(false);
    pbInfo->setVisible(true);
    // The early return above guarantees at least one row. A range of 0 to 0 would make the bar
    // show a busy indicator.
    pbInfo->setRange(0, int(rows.size()));
    const TaskImportCounts c = ImportOldTasks(rows, m_listFolder, [this](const QString& line) { LogText(line); });
    pbInfo->setVisible(false);
    // Once true, this stays true: a run that imports 3 tasks followed by one that imports 0 still
    // reports an import to the caller.
    m_imported = m_imported || c.Imported > 0;
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!c.Message.isEmpty())
        MsgBoxW(c.Message, MsgBoxStyle::Information, {.Title = windowTitle(), .Topmost = true, .Owner = this});
}
