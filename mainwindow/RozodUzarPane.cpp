#include "mainwindow/RozodUzarPane.h"

#include "editor/FolderQuestion.h"
#include "core/ProgramPaths.h"
#include "editor/FolderTemplates.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "mainwindow/MainWindowCalls.h"
#include "mainwindow/PaneBars.h"
#include "mainwindow/frmMain.h"
#include "preview/PreviewDriver.h"
#include "profiles/CurrentProfile.h"
#include "profiles/Placeholders.h"
#include "profiles/ProfileFile.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Tooltip.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kModule = QStringLiteral("frmMain");
const QString kCategory = QStringLiteral("Controls");
const QString kRozodUzarName = QStringLiteral("RozodUzar");
constexpr int kToolBar = 2;

struct ButtonRow {
    int Id;
    long TextId;
    const char* Caption;
    long TipId;
    const char* Tip;
    int Icon;
    bool GroupStart;
};

constexpr ButtonRow kButtonRows[] = {
    {RozodUzarCommand::Start, 744, "Kopiervorschau", 13, "Kopiervorschau erstellen", 51, false},
    {RozodUzarCommand::Edit, 2707, "Bearbeiten", 12, "RozodUzar-Einstellungen bearbeiten", 148, true},
    {RozodUzarCommand::CopyToProfile, 140, "Kopieren", 11, "RozodUzar-Einstellungen in ein neues Profil kopieren", 32,
     false},
    {RozodUzarCommand::Reset, 5509, "Zurücksetzen", 5510, "RozodUzar-Einstellungen zurücksetzen", 168, false},
    {RozodUzarCommand::Help, 98, "Hilfe", 0, nullptr, 58, true},
};

CommandBarControl* addButton(CommandBar* bar, int id, const QString& caption, const QString& tip, int icon, bool group)
{
    return AddControl(bar, xtpControlButton, id, caption, icon, group, tip, 0, kCategory, true, 0, QString(), true, true,
                      false, false, QString(), true, false);
}

// The box's items in the order of a sorted list (letters before their case).
void sortItems(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Changes of a box's list leave its text as it was.
template <typename Change>
void keepingText(QComboBox* box, Change&& change)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    change();
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void clearList(QComboBox* box)
{
    keepingText(box, [box] { box->clear(); });
}

void addSorted(QComboBox* box, const QString& text)
{
    keepingText(box, [&] { box->addItem(text); });
    sortItems(box);
}

int findExact(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            return i;
    return -1;
}

// Clears every check of the entries, then checks the entry equal to the
// folder or appends one.
template <typename Entry>
void checkEntry(QList<Entry>& entries, const QString& folder)
{
    for (Entry& e : entries)
        e.Check = false;
    for (Entry& e : entries) {
        if (e.Folder == folder) {
            e.Check = true;
            return;
        }
    }
    Entry& added = entries.emplace_back();
    added.Folder = folder;
    added.Check = true;
}

// Index 0 the profile's source list, 1 its target list.
void checkFolderEntry(int index, const QString& folder)
{
    ProfileRecord& p = CurrentProfile();
    if (index == 0)
        checkEntry(p.Sources, folder);
    else
        checkEntry(p.Targets, folder);
}

// The path of the last checked entry of a side; empty when none is checked.
QString checkedFolder(int index)
{
    const ProfileRecord& p = CurrentProfile();
    QString text;
    for (qsizetype i = 0; i < p.FolderCount(index == 0); ++i)
        if (const FolderListEntry& e = p.FolderAt(index == 0, i); e.Check)
            text = e.Folder;
    return text;
}

bool currentIsRozodUzar()
{
    const ProfileRecord& p = CurrentProfile();
    return p.ProfileFolder == Paths().DataFolder + u'/' && p.ProfileName == kRozodUzarName;
}

QStringList copyModeNames()
{
    QStringList names = GlobalWords().CopyModeNames;
    if (names.size() >= 6)
        return names.mid(0, 6);
    return {TL(147, QStringLiteral("1:1 Kopie")),       TL(148, QStringLiteral("Aktualisieren")),
            TL(149, QStringLiteral("Benutzerdefiniert")), TL(150, QStringLiteral("Synchronisieren")),
            TL(151, QStringLiteral("Auffüllen")),         TL(152, QStringLiteral("Sicherung"))};
}

} // namespace

QString RozodUzarComparablePath(const QString& typed)
{
    QString path = QDir::cleanPath(QFileInfo(ReplaceSystemvariablen(typed.trimmed(), false)).absoluteFilePath());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool RozodUzarFoldersOverlap(const QString& source, const QString& target)
{
    const QString s = RozodUzarComparablePath(source);
    const QString t = RozodUzarComparablePath(target);
    return t.startsWith(s) || s.startsWith(t);
}

RozodUzarPane::RozodUzarPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picRozodUzar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bars = new CommandBars(this, QStringLiteral("cbrRozodUzar"));
    layout->addWidget(m_bars->Host());

    picRozodUzarOptions = new QWidget(m_bars->Host());
    picRozodUzarOptions->setObjectName(QStringLiteral("picRozodUzarOptions"));
    picRozodUzarOptions->setAutoFillBackground(true);
    m_bars->Host()->setCentralWidget(picRozodUzarOptions);

    auto* grid = new QGridLayout(picRozodUzarOptions);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    const long labelIds[3] = {1004, 3057, 3064};
    const char* labelTexts[3] = {"Kopiermodus", "Quellordner", "Zielordner"};
    const int labelIndexes[3] = {22, 23, 27};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(TL(labelIds[i], QString::fromUtf8(labelTexts[i])), picRozodUzarOptions);
        m_labels[i]->setObjectName(QStringLiteral("Label1"));
        m_labels[i]->setProperty("Index", labelIndexes[i]);
        grid->addWidget(m_labels[i], i * 2, 0, 1, 3);
    }
    cboKopiermodus = new QComboBox(picRozodUzarOptions);
    cboKopiermodus->setObjectName(QStringLiteral("cboKopiermodus"));
    grid->addWidget(cboKopiermodus, 1, 0, 1, 1);
    connect(cboKopiermodus, &QComboBox::activated, this, [this] { cboKopiermodus_Click(); });

    for (int i = 0; i < 2; ++i) {
        QComboBox* box = new QComboBox(picRozodUzarOptions);
        box->setObjectName(QStringLiteral("cboOrdner"));
        box->setProperty("Index", i);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(40);
        box->setAcceptDrops(true);
        box->setMouseTracking(true);
        box->installEventFilter(this);
        box->lineEdit()->setAcceptDrops(true);
        box->lineEdit()->setMouseTracking(true);
        box->lineEdit()->installEventFilter(this);
        cboOrdner[i] = box;

        auto* pick = new QToolButton(picRozodUzarOptions);
        pick->setObjectName(QStringLiteral("cmdOrdnerNeu"));
        pick->setProperty("Index", i);
        pick->setText(QStringLiteral("..."));
        pick->setToolTip(TL(5211, QStringLiteral("Ordner auswählen")));
        connect(pick, &QToolButton::clicked, this, [this, i] { cmdOrdnerNeu_Click(i); });
        cmdOrdnerNeu[i] = pick;

        auto* open = new QToolButton(picRozodUzarOptions);
        open->setObjectName(QStringLiteral("cmdOrdnerOffnen"));
        open->setProperty("Index", i);
        open->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        open->setToolTip(TL(1602, QStringLiteral("Ordner öffnen")));
        connect(open, &QToolButton::clicked, this, [this, i] { cmdOrdnerOffnen_Click(i); });
        cmdOrdnerOffnen[i] = open;

        const int row = 3 + i * 2;
        grid->addWidget(box, row, 0);
        grid->addWidget(pick, row, 1);
        grid->addWidget(open, row, 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(3, 1);

    connect(m_bars, &CommandBars::Execute, this,
            [this](int id, CommandBarControl* c) { cbrRozodUzar_Execute(id, c); });
    connect(m_bars, &CommandBars::ToolBarContextMenu, this,
            [this](CommandBar* bar, CommandBar* popup) { cbrRozodUzar_ToolBarContextMenu(bar, popup); });

    ApplyDarkMode(DarkModeOn());
    hide();
}

RozodUzarPane::~RozodUzarPane() { delete m_ownTooltip; }

void RozodUzarPane::SetSharedTooltip(CTooltip* tooltip) { m_sharedTooltip = tooltip; }

CTooltip& RozodUzarPane::Tooltip()
{
    if (m_sharedTooltip)
        return *m_sharedTooltip;
    if (!m_ownTooltip)
        m_ownTooltip = new CTooltip;
    return *m_ownTooltip;
}

CommandBar* RozodUzarPane::ToolBarRow() const { return m_bars->Bar(kToolBar); }

void RozodUzarPane::Init_ToolbarRozodUzar(CommandBarsImageManager* icons, const SettingsDictionary* settings)
{
    if (m_built)
        return;
    TrapErrors(QStringLiteral("Init_ToolbarRozodUzar"), kModule, [&] {
        SettingsDictionary loaded;
        if (!settings) {
            ProfileLoadDIC(Paths().SettingsFile, loaded);
            settings = &loaded;
        }
        m_bars->SetIcons(icons);
        m_built = true;
        // The options are loaded by now; the pane may have been made before.
        ApplyDarkMode(DarkModeOn());

        BuildPaneTitleStrip(m_bars, kRozodUzarName.toUpper());

        CommandBar* row = m_bars->Add(QString(), 0);
        row->SetBarId(110);
        row->ModifyStyle(0x400000, 0x400000);
        row->SetEnableDocking(64);
        const int size = Options().RozodUzarIconSize == 32 ? 32 : 16;
        row->SetIconSize(size, size);
        row->SetShowTextBelowIcons(ProfileGetItemDIC(QStringLiteral("Toolbar"), QStringLiteral("RozodUzarShowCaption"),
                                                     QStringLiteral("1"), *settings) == QStringLiteral("1"));
        for (const ButtonRow& b : kButtonRows) {
            const QString caption = TL(b.TextId, QString::fromUtf8(b.Caption));
            const QString tip = b.TipId ? TL(b.TipId, QString::fromUtf8(b.Tip)) : caption;
            addButton(row, b.Id, caption, tip, b.Icon, b.GroupStart);
        }
        m_bars->RecalcLayout();
    });
}

void RozodUzarPane::FillTemplates()
{
    for (QComboBox* box : cboOrdner) {
        std::optional<SettingsDictionary> settings;
        keepingText(box, [&] { GetAllFolderTemplates(box, settings); });
        sortItems(box);
    }
}

void RozodUzarPane::ApplyOptions(bool fromOptionsDialog)
{
    if (!fromOptionsDialog)
        return;
    TrapErrors(QStringLiteral("ApplyOptions"), kModule, [&] {
        for (QComboBox* box : cboOrdner)
            clearList(box);
        FillTemplates();
    });
}

void RozodUzarPane::Init_RozodUzar()
{
    TrapErrors(QStringLiteral("Init_RozodUzar"), kModule, [&] {
        if (cboKopiermodus->count() == 0) {
            const QSignalBlocker block(cboKopiermodus);
            cboKopiermodus->addItems(copyModeNames());
        }
        const QString path = Paths().RozodUzarProfile;
        if (xExistFile_W(path)) {
            if (!currentIsRozodUzar()) {
                ProfilLaden(path);
                for (QComboBox* box : cboOrdner) {
                    const QSignalBlocker block(box);
                    box->clear();
                    box->setEditText(QString());
                }
                cboOrdner[0]->setEditText(checkedFolder(0));
                cboOrdner[1]->setEditText(checkedFolder(1));
                FillTemplates();
            }
        } else {
            ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("CopyMode"), QStringLiteral("0"), path);
            for (QComboBox* box : cboOrdner)
                clearList(box);
            FillTemplates();
            ProfilLaden(path);
        }
        const int mode = CurrentProfile().CopyMode;
        const QSignalBlocker block(cboKopiermodus);
        cboKopiermodus->setCurrentIndex(mode < cboKopiermodus->count() ? mode : -1);
    });
}

void RozodUzarPane::FolderNew(int index, QString& folder)
{
    TrapErrors(
        index == 0 ? QStringLiteral("RozodUzar_QuelleNeu") : QStringLiteral("RozodUzar_ZielNeu"), kModule,
        [&] {
            QComboBox* box = cboOrdner[index];
            if (!folder.isEmpty()) {
                const int at = findExact(box, folder);
                if (at >= 0) {
                    const QSignalBlocker block(box);
                    box->setCurrentIndex(at);
                } else {
                    addSorted(box, folder);
                    box->setEditText(folder);
                }
            } else {
                folder = box->currentText();
            }
            checkFolderEntry(index, folder);
        },
        {folder, int(CurrentProfile().Sources.size())});
}

void RozodUzarPane::RozodUzar_QuelleNeu(QString& folder) { FolderNew(0, folder); }
void RozodUzarPane::RozodUzar_ZielNeu(QString& folder) { FolderNew(1, folder); }

void RozodUzarPane::SaveProfile() { ProfilSpeichern(Paths().RozodUzarProfile); }

void RozodUzarPane::RozodUzarProfilSpeichern()
{
    QString path;
    TrapErrors(
        QStringLiteral("RozodUzarProfilSpeichern"), kModule,
        [&] {
            if (m_calls.CopyProfileAs)
                path = m_calls.CopyProfileAs(true);
            if (path.isEmpty())
                return;
            SettingsDictionary dic;
            ProfileLoadDIC(path, dic);
            const QString source = QStringLiteral("SourceFolder");
            const QString target = QStringLiteral("DestFolder");
            ProfileDeleteSectionDIC(source, dic);
            ProfileSaveItemDIC(source, QStringLiteral("Q0"), cboOrdner[0]->currentText(), dic);
            ProfileSaveItemDIC(source, QStringLiteral("Q0Check"), QStringLiteral("1"), dic);
            ProfileSaveItemDIC(source, QStringLiteral("Q0QUK"), QStringLiteral("0"), dic);
            ProfileSaveItemDIC(source, QStringLiteral("L0"), QString(), dic);
            ProfileSaveItemDIC(source, QStringLiteral("P0"), QString(), dic);
            ProfileDeleteSectionDIC(target, dic);
            ProfileSaveItemDIC(target, QStringLiteral("Z0"), cboOrdner[1]->currentText(), dic);
            ProfileSaveItemDIC(target, QStringLiteral("Z0Check"), QStringLiteral("1"), dic);
            ProfileSaveItemDIC(target, QStringLiteral("L0"), QString(), dic);
            ProfileSaveItemDIC(target, QStringLiteral("P0"), QString(), dic);
            QString error;
            ProfileSaveDIC(dic, path, error);
        },
        {path});
}

void RozodUzarPane::cmdRozodUzarProfilEditieren()
{
    TrapErrors(QStringLiteral("cmdRozodUzarProfilEditieren"), kModule, [&] {
        if (m_calls.ProfileEditorOpen && m_calls.ProfileEditorOpen())
            return;
        QString source;
        QString target;
        RozodUzar_QuelleNeu(source);
        RozodUzar_ZielNeu(target);
        SaveProfile();
        if (!m_calls.EditProfile)
            return;
        bool opened = false;
        {
            const WaitCursor wait;
            opened = m_calls.EditProfile(kRozodUzarName, Paths().RozodUzarProfile, true,
                                         TL(138, QStringLiteral("RozodUzar - Profil-Eigenschaften")));
        }
        if (!opened)
            return;
        // The editor may have changed the file: it is read afresh.
        CurrentProfile().ProfileName.clear();
        Init_RozodUzar();
    });
}

void RozodUzarPane::cmdRozodUzarStart()
{
    TrapErrors(QStringLiteral("cmdRozodUzarStart"), kModule, [&] {
        const QString source = cboOrdner[0]->currentText();
        const QString target = cboOrdner[1]->currentText();
        const auto inform = [this](const QString& text, int icon) { MsgBoxW(text, icon, {.Owner = window()}); };
        if (source.isEmpty()) {
            inform(TL(142, QStringLiteral("Wählen Sie bitte einen Quellordner aus...")), MsgBoxStyle::Information);
            return;
        }
        if (target.isEmpty()) {
            inform(TL(143, QStringLiteral("Wählen Sie bitte einen Zielordner aus...")), MsgBoxStyle::Information);
            return;
        }
        // Both tests on the paths the run will use, the messages with the texts as typed.
        if (!xExistFolder_W(ReplaceSystemvariablen(source, false))) {
            inform(TL(5005, QStringLiteral("Der Quellordner '%1' konnte nicht gefunden werden!"), source),
                   MsgBoxStyle::Information);
            return;
        }
        if (RozodUzarFoldersOverlap(source, target)) {
            inform(TL(145, QStringLiteral("Ziel- und Quellordner überschneiden sich!")), MsgBoxStyle::Exclamation);
            return;
        }
        if (!OrdnerSchonVorhanden(target, window()))
            return;
        for (int i = 0; i < 2; ++i) {
            const QString text = i == 0 ? source : target;
            if (AddNewFolderTemplate(text, nullptr, false) && findExact(cboOrdner[i], text) < 0)
                addSorted(cboOrdner[i], text);
        }
        QString s;
        QString t;
        RozodUzar_QuelleNeu(s);
        RozodUzar_ZielNeu(t);
        SaveProfile();
        if (m_calls.StartPreview) {
            m_calls.StartPreview();
        } else {
            bool withoutChaining = false;
            PreviewRequest request;
            request.Owner = window();
            Start_Kopiervorschau(PreviewFromRozodUzar, withoutChaining, false, request);
        }
    });
}

void RozodUzarPane::StartFromCommandLine(const QString& source, const QString& target, int copyMode)
{
    Init_RozodUzar();
    QString s = source;
    QString t = target;
    RozodUzar_QuelleNeu(s);
    RozodUzar_ZielNeu(t);
    if (copyMode >= 0 && copyMode <= 5) {
        CurrentProfile().CopyMode = quint8(copyMode);
        const QSignalBlocker block(cboKopiermodus);
        cboKopiermodus->setCurrentIndex(copyMode);
    }
    SaveProfile();
    cmdRozodUzarStart();
}

void RozodUzarPane::cboKopiermodus_Click()
{
    const int index = cboKopiermodus->currentIndex();
    if (index >= 0 && index <= 5)
        CurrentProfile().CopyMode = quint8(index);
}

void RozodUzarPane::cboOrdner_MouseMove(int index)
{
    TrapErrors(QStringLiteral("cboOrdner_MouseMove"), kModule, [&] {
        const QString text = ReplaceSystemvariablen(cboOrdner[index]->currentText(), true);
        CTooltip& tip = Tooltip();
        if (text != tip.TipText || tip.ControlHwnd() != cboOrdner[index]->lineEdit())
            SetToolTipText(cboOrdner[index], tip, text, QString(), true);
    });
}

bool RozodUzarPane::cboOrdner_OLEDragDrop(int index, const QStringList& paths)
{
    bool taken = false;
    TrapErrors(QStringLiteral("cboOrdner_OLEDragDrop"), kModule, [&] {
        for (const QString& path : paths) {
            if (!xExistFolder_W(path))
                continue;
            QString folder = path;
            FolderNew(index, folder);
            SaveProfile();
            taken = true;
            return;
        }
    });
    return taken;
}

void RozodUzarPane::cmdOrdnerNeu_Click(int index)
{
    QString preset;
    QString chosen;
    TrapErrors(
        QStringLiteral("cmdOrdnerNeu_Click"), kModule,
        [&] {
            preset = cboOrdner[index]->currentText().trimmed();
            chosen = xBrowseForFolder(preset, QString(), true, false, false, false, false, index == 1);
            if (chosen.isEmpty())
                return;
            const WaitCursor wait;
            QString folder = chosen;
            FolderNew(index, folder);
            AddNewFolderTemplate(chosen, nullptr, false);
            SaveProfile();
        },
        {preset, chosen});
}

void RozodUzarPane::cmdOrdnerOffnen_Click(int index)
{
    xOpenFolderInExplorer(cboOrdner[index]->currentText(), true);
}

void RozodUzarPane::cbrRozodUzar_Execute(int id, CommandBarControl* control)
{
    if (!PaneCommandAllowed(m_bars, id, control))
        return;
    TrapErrors(
        QStringLiteral("cbrRozodUzar_Execute"), kModule,
        [&] {
            switch (id) {
            case RozodUzarCommand::Start:
                cmdRozodUzarStart();
                break;
            case RozodUzarCommand::Edit:
                cmdRozodUzarProfilEditieren();
                break;
            case RozodUzarCommand::CopyToProfile:
                RozodUzarProfilSpeichern();
                break;
            case RozodUzarCommand::Reset: {
                QString error;
                xDeleteFile_W(Paths().RozodUzarProfile, true, error);
                Init_RozodUzar();
                break;
            }
            case RozodUzarCommand::Help:
                ShowHelpTopic(QStringLiteral("rozoduzar.htm"));
                break;
            case RozodUzarCommand::LargeIcons:
                SwitchPaneIconSize(Options().RozodUzarIconSize, ToolBarRow());
                break;
            case RozodUzarCommand::ShowCaptions:
                SwitchPaneCaptions(ToolBarRow());
                break;
            default:
                break;
            }
        },
        {id});
}

void RozodUzarPane::cbrRozodUzar_ToolBarContextMenu(CommandBar* bar, CommandBar* popup)
{
    TrapErrors(QStringLiteral("cbrRozodUzar_ToolBarContextMenu"), kModule, [&] {
        if (!bar || !popup)
            return;
        const CommandBar* row = ToolBarRow();
        OfferIconAndCaptionEntries(popup, Options().RozodUzarIconSize == 32, row && row->ShowTextBelowIcons());
    });
}

void RozodUzarPane::SaveExitBlockB(ExitRows& rows)
{
    const CommandBar* row = ToolBarRow();
    rows.Set(QStringLiteral("Toolbar"), QStringLiteral("RozodUzarShowCaption"),
             !row || row->ShowTextBelowIcons() ? QStringLiteral("1") : QStringLiteral("0"));
}

void RozodUzarPane::ApplyDarkMode(bool dark)
{
    QPalette palette = picRozodUzarOptions->palette();
    palette.setColor(QPalette::Window, dark ? ColorFromWin(DarkModeColors().DarkBackColor) : QColor(Qt::white));
    palette.setColor(QPalette::WindowText,
                     dark ? ColorFromWin(DarkModeColors().DarkTextColor) : QApplication::palette().color(QPalette::WindowText));
    picRozodUzarOptions->setPalette(palette);
    for (QLabel* label : m_labels)
        label->setPalette(palette);
    if (dark)
        for (QComboBox* box : {cboKopiermodus, cboOrdner[0], cboOrdner[1]})
            SetWindowThemeDarkExplorer(box);
}

bool RozodUzarPane::eventFilter(QObject* watched, QEvent* event)
{
    int index = -1;
    for (int i = 0; i < 2; ++i)
        if (watched == cboOrdner[i] || watched == cboOrdner[i]->lineEdit())
            index = i;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        if (GetDroppedFileNames(drop->mimeData(), paths)) {
            cboOrdner_OLEDragDrop(index, paths);
            drop->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        cboOrdner_MouseMove(index);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

RozodUzarPane* RozodUzarPaneOf(frmMain& window)
{
    return dynamic_cast<RozodUzarPane*>(window.Pane(PaneSlot::RozodUzar));
}

void InstallRozodUzarPane(frmMain& window)
{
    auto pane = std::make_unique<RozodUzarPane>();
    frmMain* w = &window;
    pane->Calls().StartPreview = [w] {
        bool withoutChaining = false;
        PreviewRequest request;
        request.Profiles = &w->Profiles();
        request.Owner = w;
        Start_Kopiervorschau(PreviewFromRozodUzar, withoutChaining, false, request);
        w->Runs().LastRunHadErrors = PreviewHadErrors();
    };
    // The profile editor is the window's one opener, prepared through its
    // members; until the editor is part of the program it says so.
    pane->Calls().ProfileEditorOpen = [] { return false; };
    pane->Calls().EditProfile = [w](const QString& name, const QString& path, bool noAssistant,
                                    const QString& caption) {
        w->m_PE_Profilname = name;
        w->m_PE_Profilpfad = path;
        w->m_PE_AssiNichtVerwenden = noAssistant;
        return w->Show_ProfilEditor(caption);
    };
    window.InstallPane(PaneSlot::RozodUzar, std::move(pane));
    MainWindowCallsTable().Init_RozodUzar = [](frmMain& f) {
        if (RozodUzarPane* p = RozodUzarPaneOf(f))
            p->Init_RozodUzar();
    };
    MainWindowCallsTable().StartRozodUzar = [](frmMain& f, const QString& source, const QString& target,
                                               int copyMode) {
        if (RozodUzarPane* p = RozodUzarPaneOf(f))
            p->StartFromCommandLine(source, target, copyMode);
    };
}
