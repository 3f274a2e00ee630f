#include "ui/frmSelectFileFolderDialog.h"

#include "core/ErrorHandler.h"
#include "core/LongPath.h"
#include "ui/HelpTopic.h"
#include "filesystem/FileTimes.h"
#include "filesystem/Folders.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/PathParts.h"
#include "filesystem/WinLibraries.h"
#include "settings/Translate.h"
#include "ui/ControlTag.h"
#include "ui/DarkMode.h"
#include "ui/FormPosition.h"
#include "ui/InputBoxW.h"
#include "system/MainInit.h"
#include "ui/MsgBoxW.h"
#include "ui/ShellTree.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

namespace {

const QString kForm = QStringLiteral("frmSelectFileFolderDialog");
const QString kSection = QStringLiteral("WindowPos");
constexpr quint32 kDirectoryBit = 0x10;

FolderTemplateLister& templateLister()
{
    static FolderTemplateLister lister;
    return lister;
}

int px(int twips) { return twips / ScreenTwipsPerPixelX(); }

void report(const char* procedure, const std::exception& e)
{
    Fehlerbehandlung(QString::fromLatin1(procedure), kForm, 0, AppErrorFromException(e, kForm));
}

QPushButton* button(QWidget* parent, const QString& text, const char* name, const char* tag, int left, int width,
                    int height)
{
    auto* b = NamedControl(new QPushButton(text, parent), name, tag);
    b->setGeometry(left, 0, width, height);
    b->setAutoDefault(false);
    return b;
}

} // namespace

void SetFolderTemplateLister(FolderTemplateLister lister) { templateLister() = std::move(lister); }
bool FolderTemplateListerInstalled() { return bool(templateLister()); }

frmSelectFileFolderDialog::frmSelectFileFolderDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(kForm);
    setSizeGripEnabled(true);
    // The page on choosing the folders of a profile, where the picker is described.
    InstallHelpKey(this, QStringLiteral("profil-eigenschaften_quellordner-zielordner.htm"));
    resize(px(7575), px(7800));

    ucTree = NamedControl(new ucShellTree(this), "ucTree");
    txtPath = NamedControl(new QLineEdit(this), "txtPath");
    txtPath->setFixedHeight(px(405));
    cboPath = NamedControl(new QComboBox(this), "cboPath");
    cboPath->setEditable(true);
    cboPath->setInsertPolicy(QComboBox::NoInsert);
    cboPath->setFixedHeight(px(420));
    cboPath->hide();
    lbItems = NamedControl(new QListWidget(this), "lbItems");
    lbItems->setSelectionMode(QAbstractItemView::NoSelection);
    lbItems->setFixedHeight(px(1860));
    lbItems->hide();

    picButtons = NamedControl(new QWidget(this), "picButtons");
    picButtons->resize(px(3330), px(555));
    cmdOK = button(picButtons, QStringLiteral("OK"), "cmdOK", "1489T-", 0, px(1590), px(510));
    cmdOK->setDefault(true);
    cmdOK->setEnabled(false);
    cmdAbbrechen = button(picButtons, QStringLiteral("Abbrechen"), "cmdAbbrechen", "400T-", px(1590 + 135), px(1590),
                          px(510));
    picButtonsLeft = NamedControl(new QWidget(this), "picButtonsLeft");
    picButtonsLeft->resize(px(1260), px(540));
    cmdRefresh = button(picButtonsLeft, QString(), "cmdRefresh", "-T5512", 0, px(525), px(510));
    cmdRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdRefresh->setToolTip(QStringLiteral("Ordneransicht aktualisieren"));
    cmdNeu = button(picButtonsLeft, QStringLiteral("+"), "cmdNeu", "-T2165", px(525 + 150), px(525), px(510));
    QFont plus = cmdNeu->font();
    plus.setPointSizeF(20.25);
    cmdNeu->setFont(plus);
    cmdNeu->setToolTip(QStringLiteral("Neuen Ordner erstellen"));
    cmdNeu->hide();

    m_dark = DarkModeOn();
    TranslateAllObjects(this, m_dark);
    if (m_dark) {
        SetControlBackColor(this, DarkModeColors().DarkBackColor);
        ucTree->SetColors(ColorFromWin(DarkModeColors().DarkBackColor), ColorFromWin(DarkModeColors().DarkTextColor));
    }
    m_Items.Clear();
    ucTree->SetOnlyDrives(false);
    ucTree->ComputerAsRoot = false;
    ucTree->SetAllowRename(false);
    Load_Form_Position(this, kSection, -1, -1, 640, 480);

    connect(cmdOK, &QPushButton::clicked, this, &frmSelectFileFolderDialog::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmSelectFileFolderDialog::cmdAbbrechen_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSelectFileFolderDialog::cmdRefresh_Click);
    connect(cmdNeu, &QPushButton::clicked, this, &frmSelectFileFolderDialog::cmdNeu_Click);
    connect(ucTree, &ucShellTree::ItemClick, this, &frmSelectFileFolderDialog::ucTree_ItemClick);
    connect(ucTree, &ucShellTree::CheckChange, this, &frmSelectFileFolderDialog::ucTree_CheckChange,
            Qt::DirectConnection);
    connect(cboPath, &QComboBox::activated, this, &frmSelectFileFolderDialog::cboPath_Activated);
    txtPath->installEventFilter(this);
    cboPath->lineEdit()->installEventFilter(this);
}

void frmSelectFileFolderDialog::Init_Form()
{
    try {
        ucTree->SetOnlyDrives(m_ShowOnlyDrives);
        ucTree->ComputerAsRoot = m_ComputerAsRoot;
        if (m_ShowOnlyDrives && m_WindowCaption.isEmpty())
            m_WindowCaption = TL(6385, QStringLiteral("Laufwerk auswählen..."));
        if (m_ShowFiles && !m_Checkboxes)
            m_TextBox = true;

        const PickerPathField field = PickerPathFieldFor(*this);
        txtPath->setVisible(field == PickerPathField::TextBox);
        cboPath->setVisible(field == PickerPathField::TemplateBox);
        lbItems->setVisible(field == PickerPathField::ItemList);
        if (field == PickerPathField::TemplateBox) {
            cboPath->clear();
            if (templateLister())
                templateLister()(cboPath);
            cboPath->model()->sort(0);
            cboPath->setEditText(QString());
        }
        Form_Resize();

        ucTree->SetAllowRename(m_AllowRename);
        if (m_ShowFiles)
            ucTree->SetFileFilter(PickerFileFilter(m_DateifilterText));
        if (m_SpecialFolder != kSpecialFolderNetwork)
            SetFormCaptionW(this, PickerCaption(*this, ucTree->FileFilter()), false);

        ucTree->SetShowFiles(m_ShowFiles);
        ucTree->SetCheckboxes(m_Checkboxes);
        if (m_Checkboxes) {
            m_state.ClearFields();
            showState();
        }
        cmdNeu->setEnabled(m_CreateFoldersAllowed);
        cmdNeu->setVisible(m_CreateFoldersAllowed);
        m_state.NewFolderEnabled = m_CreateFoldersAllowed;

        ucTree->StartUp();
        if (m_dark)
            SetWindowThemeDarkExplorer(ucTree->View());
    } catch (const std::exception& e) {
        report("Init_Form", e);
    }
}

void frmSelectFileFolderDialog::Form_Activate()
{
    try {
        if (m_SpecialFolder == kSpecialFolderNetwork) {
            SetFormCaptionW(this, TL(6384, QStringLiteral("Bitte warten, durchsuche Netzwerk...")), false);
            ucTree->SetRoot(kNetworkFolder);
            SetFormCaptionW(this, TL(3269, QStringLiteral("Computer auswählen...")), false);
        } else if (m_SpecialFolder == 0) {
            if (!m_OrdnervorgabeIsRoot) {
                if (!m_RootOrdner.isEmpty())
                    ucTree->SetRoot(m_RootOrdner);
                else if (m_Ordnervorgabe.isEmpty())
                    ucTree->OpenPath(SystemDrive() + u'/');
            }
            if (!m_Ordnervorgabe.isEmpty()) {
                QString preset = m_Ordnervorgabe;
                if (preset.contains(QLatin1String("~1"))) {
                    const QString longName = xGetLongPathName_W(preset);
                    if (!longName.isEmpty())
                        preset = longName;
                }
                if (m_RootOrdner.isEmpty() && m_OrdnervorgabeIsRoot)
                    ucTree->SetRoot(preset);
                if (!m_OrdnervorgabeIsRoot && preset != QLatin1String("-"))
                    ucTree->OpenPath(preset);
            }
            if (!ucTree->Checkboxes()) {
                const QString selected = ucTree->SelectedPath();
                if (xIsDriveOrUncPath(selected, true, true) && !m_ShowFiles)
                    SetTextBoxPath(selected, true);
            }
        }
    } catch (const std::exception& e) {
        report("Form_Activate", e);
    }
}

QString frmSelectFileFolderDialog::GetSelectedPath(const QString& path) const
{
    return ::GetSelectedPath(path, m_SpecialFolder);
}

QString frmSelectFileFolderDialog::SetTextBoxPath(const QString& path, bool isFolder)
{
    try {
        const QString p = m_state.SetTextBoxPath(path, isFolder, ucTree->CheckedCount());
        showState();
        return p;
    } catch (const std::exception& e) {
        report("SetTextBoxPath", e);
        return {};
    }
}

void frmSelectFileFolderDialog::ucTree_ItemClick(const QString& path, bool isFolder)
{
    try {
        m_state.ItemClick(path, isFolder, ucTree->CheckedCount());
        showState();
    } catch (const std::exception& e) {
        report("ucTree_ItemClick", e);
    }
}

void frmSelectFileFolderDialog::ucTree_CheckChange(const QString& path, bool isFolder, Qt::CheckState& state)
{
    try {
        m_state.CheckChange(path, isFolder, state, ucTree->CheckedCount());
        showState();
    } catch (const std::exception&) {
        // A failed check leaves the item as the tree has it.
    }
}

void frmSelectFileFolderDialog::cboPath_Activated(int row)
{
    try {
        // A template taken from the list is opened in the tree, whose
        // selection is what OK answers.
        ucTree->OpenPath(cboPath->itemText(row));
        cboPath->setEditText(m_state.TemplateText);
    } catch (const std::exception& e) {
        report("cboPath_Click", e);
    }
}

void frmSelectFileFolderDialog::showState()
{
    cmdOK->setEnabled(m_state.OkEnabled);
    txtPath->setText(m_state.PathText);
    cboPath->setEditText(m_state.TemplateText);
    // The list is sorted ignoring case.
    QStringList sorted = m_state.Items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    lbItems->clear();
    lbItems->addItems(sorted);
    if (m_CreateFoldersAllowed)
        cmdNeu->setEnabled(m_state.NewFolderEnabled);
}

void frmSelectFileFolderDialog::cmdNeu_Click()
{
    try {
        const QString selected = ucTree->SelectedPath();
        if (!(xGetFileAttributesWide(selected) & kDirectoryBit) || !xIsDriveOrUncPath(selected, true, true))
            return;
        const QString title = TL(1717, QStringLiteral("Unterordner in '%1' erstellen"), selected);
        const QString prompt = TL(286, QStringLiteral("Ordnername:"));
        const QString parent = xWithBackslash(selected);
        QString name;
        for (;;) {
            name = InputBoxWide({.Prompt = prompt,
                                 .Title = title,
                                 .DefaultText = name,
                                 .Trim = true,
                                 .CheckForValidFilename = true,
                                 .Owner = this});
            if (name.isEmpty())
                return;
            if (!xExistFolder_W(parent + name))
                break;
            MsgBoxW(TL(288, QStringLiteral("Der Ordner '%1' ist bereits vorhanden!"), name),
                    MsgBoxStyle::Exclamation | MsgBoxStyle::OkOnly, {.Title = windowTitle(), .Owner = this});
        }
        const QString folder = parent + name;
        if (xCreateDirectory_W(folder) == 0) {
            const QString error = GetWin32ErrorText(GetLastSystemError());
            MsgBoxW(TL(289, QStringLiteral("Der Ordner konnte nicht erstellt werden:")) + QStringLiteral("\r\n\r\n")
                        + error,
                    MsgBoxStyle::Exclamation | MsgBoxStyle::OkOnly, {.Title = windowTitle(), .Owner = this});
            return;
        }
        {
            RedrawLock lock(ucTree);
            ucTree->Refresh();
            ucTree->OpenPath(folder);
        }
        SetTextBoxPath(folder, true);
    } catch (const std::exception& e) {
        report("cmdNeu_Click", e);
    }
}

void frmSelectFileFolderDialog::cmdRefresh_Click()
{
    try {
        RedrawLock lock(ucTree);
        ucTree->Refresh();
    } catch (const std::exception&) {
        // The tree shows what it could read.
    }
}

QLineEdit* frmSelectFileFolderDialog::typedPathField() const
{
    if (m_Checkboxes)
        return nullptr;
    if (!txtPath->isHidden())
        return txtPath;
    if (!cboPath->isHidden())
        return cboPath->lineEdit();
    return nullptr;
}

bool frmSelectFileFolderDialog::openTypedPath()
{
    QLineEdit* field = typedPathField();
    if (!field)
        return true;
    const QString typed = field->text().trimmed();
    const QString& shown = field == txtPath ? m_state.PathText : m_state.TemplateText;
    if (typed.isEmpty() || typed == shown)
        return true;
    QString path = typed;
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    path = QDir::cleanPath(path);
    if (QDir::isAbsolutePath(path) && ucTree->OpenPath(path))
        return true;
    // The tree shows the nearest folder it holds; the field keeps what was
    // typed, to be mended.
    field->setText(typed);
    QApplication::beep();
    return false;
}

bool frmSelectFileFolderDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == typedPathField()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (openTypedPath() && m_state.OkEnabled)
                cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectFileFolderDialog::cmdOK_Click()
{
    try {
        if (!openTypedPath() || (!m_Checkboxes && !m_state.OkEnabled))
            return;
        m_Items.Clear();
        if (m_Checkboxes) {
            for (const QString& path : ucTree->CheckedItems()) {
                const QString p = GetSelectedPath(path);
                if (!p.isEmpty())
                    m_Items.Add(p);
            }
        } else {
            m_Items.Add(ucTree->SelectedPath());
        }
        savePlacement();
        accept();
    } catch (const std::exception& e) {
        report("cmdOK_Click", e);
    }
}

void frmSelectFileFolderDialog::cmdAbbrechen_Click() { reject(); }

void frmSelectFileFolderDialog::reject()
{
    // Cancel, Escape and the close box end the window here.
    try {
        m_Items.Clear();
        savePlacement();
    } catch (const std::exception& e) {
        report("cmdAbbrechen_Click", e);
    }
    QDialog::reject();
}

void frmSelectFileFolderDialog::savePlacement() { Save_Form_Position(this, kSection); }

bool frmSelectFileFolderDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        Form_Activate();
    }
    return QDialog::event(event);
}

void frmSelectFileFolderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Where the window system never activates the window, the first
    // activation's work is done all the same.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_activated) {
                m_activated = true;
                Form_Activate();
            }
        },
        Qt::QueuedConnection);
}

void frmSelectFileFolderDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmSelectFileFolderDialog::Form_Resize()
{
    QWidget* field = nullptr;
    if (m_TextBox) {
        for (QWidget* w : {static_cast<QWidget*>(txtPath), static_cast<QWidget*>(cboPath),
                           static_cast<QWidget*>(lbItems)})
            if (!w->isHidden()) {
                field = w;
                break;
            }
    }
    const PickerLayout l =
        PickerArrange(size(), picButtons->size(), picButtonsLeft->size(), field ? field->height() : 0);
    picButtons->move(l.Buttons.topLeft());
    picButtonsLeft->move(l.ButtonsLeft.topLeft());
    if (field)
        field->setGeometry(l.Field);
    ucTree->setGeometry(l.Tree);
}

QString ShowFileFolderDialog(const FolderPickerRequest& request, CStringCollection* items)
{
    try {
        frmSelectFileFolderDialog form;
        form.m_ShowFiles = request.m_ShowFiles;
        form.m_Checkboxes = request.m_Checkboxes;
        form.m_WindowCaption = request.m_WindowCaption;
        form.m_CreateFoldersAllowed = request.m_CreateFoldersAllowed;
        form.m_AllowRename = request.m_AllowRename;
        form.m_Ordnervorgabe = request.m_Ordnervorgabe;
        form.m_OrdnervorgabeIsRoot = request.m_OrdnervorgabeIsRoot;
        form.m_DateifilterText = request.m_DateifilterText;
        form.m_TextBox = request.m_TextBox;
        form.m_ShowTemplateCombobox = request.m_ShowTemplateCombobox;
        form.m_SpecialFolder = request.m_SpecialFolder;
        form.m_RootOrdner = request.m_RootOrdner;
        form.m_ComputerAsRoot = request.m_ComputerAsRoot;
        form.m_ShowOnlyDrives = request.m_ShowOnlyDrives;
        form.Init_Form();
        form.exec();
        if (form.m_Items.Count() == 0)
            return {};
        if (!form.m_Checkboxes)
            return form.m_Items.Item(1);
        if (items)
            for (qint32 i = 1; i <= form.m_Items.Count(); ++i)
                items->Add(form.m_Items.Item(i));
        return {};
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("FileFolderDialog"), QStringLiteral("modFileFolderDialog"), 0,
                         AppErrorFromException(e, QStringLiteral("FileFolderDialog")));
        return {};
    }
}

void InstallFolderPicker() { SetFolderPicker(ShowFileFolderDialog); }
