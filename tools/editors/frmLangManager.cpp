/*
 * Runs the dialog in which a language file is opened, edited, checked, corrected and searched,
 * with a message list below the text. The constructor creates and connects the widgets, then
 * Form_Load fills the bars, restores settings and may open the last file; showEvent finishes what
 * depends on the window's size. Commands arrive by id in cbrLang_Execute, and done lets
 * Form_QueryUnload decide about closing. Edit field 3 holds the open file's path, the bar
 * controls' ticks hold the options, and the document's modified flag tells whether there is
 * something to save. A return inside a TrapErrors lambda leaves just the lambda, so results live
 * in variables outside it.
 */
#include "tools/editors/frmLangManager.h"
#include "tools/editors/LangCheck.h"

#include "controls/Splitter2.h"
#include "core/ProgramPaths.h"
#include "filesystem/ShellOps.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "settings/Language.h"
#include "settings/LogArchive.h"
#include "settings/ProgramOptions.h"
#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/ControlUtilities.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/WindowTexts.h"

#include <QApplication>
#include <cmath>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("frmLangManager");
const QString kSection = QStringLiteral("Language");
const QString kStateName = QStringLiteral("DoraderLang");
const QString kControls = QStringLiteral("Controls");
// Data roles on the first column of a log row: the tag, which lvwLogWindow_ItemDblClick reads to
// find a text line, and the colour of the message.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kColorRole = Qt::UserRole + 2;

// The icons the bars show when the opener hands no icon store over.
struct LangIcon {
    int Id;
    QStyle::StandardPixmap Pixmap;
};
// The numbers are the icon ids that Init_ToolbarLang gives its controls. A new button there needs
// an entry here as well, or it has no icon when the dialog uses its own store.
constexpr LangIcon kIcons[] = {
    {43, QStyle::SP_DialogOpenButton}, {38, QStyle::SP_FileIcon},        {160, QStyle::SP_DialogSaveButton},
    {41, QStyle::SP_DialogCloseButton}, {54, QStyle::SP_FileDialogDetailedView}, {118, QStyle::SP_BrowserReload},
    {58, QStyle::SP_DialogHelpButton},  {77, QStyle::SP_DialogCancelButton}, {232, QStyle::SP_DialogApplyButton},
    {140, QStyle::SP_DialogResetButton}, {121, QStyle::SP_MessageBoxInformation}, {149, QStyle::SP_ArrowUp},
    {150, QStyle::SP_ArrowDown},        {275, QStyle::SP_ArrowLeft},     {274, QStyle::SP_ArrowRight},
    {113, QStyle::SP_FileDialogListView}, {112, QStyle::SP_FileDialogContentsView}, {156, QStyle::SP_FileLinkIcon},
    {165, QStyle::SP_DirOpenIcon},      {154, QStyle::SP_MediaSeekBackward}, {155, QStyle::SP_MediaSeekForward},
};

QString settingsFile() { return Paths().SettingsFile; }

QString fileNameOf(const QString& path)
{
    // Without a slash the whole text is the name, so an empty path gives an empty name, which the
    // callers read as no open file.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString folderOf(const QString& path)
{
    // A path without a slash has no folder and gives an empty text; command 6 then opens nothing.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A stored number read as a whole number; anything else gives the default.
int storedInt(const QString& text, int fallback)
{
    bool ok = false;
    // Read as a double so that a text like "12.6" still counts, here as 13. The range test stands
    // before lround so that the result fits an int, and it sends NaN, which fails both
    // comparisons, to the fallback.
    const double v = text.trimmed().toDouble(&ok);
    return ok && v > -1e9 && v < 1e9 ? int(std::lround(v)) : fallback;
}

// A stored switch read as a Boolean: a number other than 0.
bool storedBool(const QString& text)
{
    bool ok = false;
    // "1", "-1" and "2" are on; "0", an empty text and words are off. This is wider than the
    // comparison with "1" that some options in Init_ToolbarLang use.
    const double v = text.trimmed().toDouble(&ok);
    return ok && v != 0;
}

} // namespace

// A hook set from outside that fills a collection of language names by language code. It may stay
// empty: Init_ToolbarLang tests it before the call.
std::function<void(CStringCollection&)> frmLangManager::GetAllLanguages;

frmLangManager::frmLangManager(QWidget* owner, CommandBarsImageManager* images)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_englishTexts(std::make_unique<CStringCollection>())
{
    InstallHelpKey(this, QStringLiteral("tools_spracheditor.htm"));
    setObjectName(kForm);
    setSizeGripEnabled(true);
    m_images = images;
    // Without a store from the opener the dialog makes one from the style's standard icons. It is
    // a child of the dialog and is deleted with it.
    if (!m_images) {
        m_images = new CommandBarsImageManager(this);
        QStyle* style = QApplication::style();
        for (const LangIcon& i : kIcons)
            m_images->SetIcon(i.Id, style->standardIcon(i.Pixmap));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cbrLang = new CommandBars(this, QStringLiteral("cbrLang"));
    cbrLang->SetIcons(m_images);
    layout->addWidget(cbrLang->Host());

    splMain = new Splitter2(this);
    splMain->setObjectName(QStringLiteral("splMain"));
    layout->addWidget(splMain, 1);

    rtfLang = new QPlainTextEdit(this);
    rtfLang->setObjectName(QStringLiteral("rtfLang"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(m_baseFontSize);
    rtfLang->setFont(font);
    rtfLang->setFrameShape(QFrame::NoFrame);
    rtfLang->setReadOnly(true);
    rtfLang->setLineWrapMode(QPlainTextEdit::NoWrap);
    rtfLang->setCenterOnScroll(false);
    // Two filters are needed: key events go to the pane itself, mouse events to its viewport.
    // eventFilter tells them apart by the watched object.
    rtfLang->installEventFilter(this);
    rtfLang->viewport()->installEventFilter(this);

    lvwLogWindow = new QTreeWidget(this);
    lvwLogWindow->setObjectName(QStringLiteral("lvwLogWindow"));
    lvwLogWindow->setFrameShape(QFrame::NoFrame);
    lvwLogWindow->setHeaderHidden(true);
    lvwLogWindow->setRootIsDecorated(false);
    lvwLogWindow->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwLogWindow->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwLogWindow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwLogWindow->setUniformRowHeights(true);
    lvwLogWindow->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwLogWindow->installEventFilter(this);

    txtLangEN = new QLineEdit(this);
    txtLangEN->setObjectName(QStringLiteral("txtLangEN"));
    txtLangEN->setReadOnly(true);
    txtLangEN->setFrame(false);
    QFont englishFont(QStringLiteral("Segoe UI"));
    englishFont.setPointSizeF(11.25);
    txtLangEN->setFont(englishFont);

    connect(cbrLang, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrLang_Execute(id); });
    connect(cbrLang, &CommandBars::ToolBarContextMenu, this,
            [this](CommandBar* bar, CommandBar* popup) { cbrLang_ToolBarContextMenu(bar, popup); });
    // textChanged also fires when the code replaces the whole text. m_loading marks those moments,
    // so that loading or clearing a file does not enable the save button.
    connect(rtfLang, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        HighlightCurrentLine();
        Lang_ChangeSaveButtonState(true);
    });
    connect(rtfLang, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_loading)
            HighlightCurrentLine();
    });
    connect(lvwLogWindow, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        lvwLogWindow_ItemDblClick(lvwLogWindow->indexOfTopLevelItem(item));
    });
    // For a scroll area the signal's position is in viewport coordinates, so it is mapped through
    // the viewport and not through the list, whose frame would shift it.
    connect(lvwLogWindow, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (CommandBar* popup = cbrLang->FindContextMenu(2000))
            popup->ShowPopup(lvwLogWindow->viewport()->mapToGlobal(pos));
    });
    // Column 1 is left out because Init_LogWindow hides it.
    connect(splMain, &Splitter2::AfterResize, this, [this] {
        for (int c : {0, 2})
            lvwLogWindow->resizeColumnToContents(c);
    });

    // Has to come last: it uses all the widgets above, and it may already load a file, which
    // touches the pane, the bars and the log list.
    Form_Load();
}

// Defined here because the unique_ptr to CStringCollection needs the complete type when it is
// destroyed, and this file includes it.
frmLangManager::~frmLangManager() = default;

// Callers test the result for null. checked reads a missing control as off, and setChecked leaves
// it alone, so both can be called with an id whose control could not be created.
CommandBarControl* frmLangManager::Control(int id) const { return cbrLang->FindControl(id, true); }

bool frmLangManager::checked(int id) const
{
    const CommandBarControl* c = Control(id);
    return c && c->Checked();
}

void frmLangManager::setChecked(int id, bool on)
{
    if (CommandBarControl* c = Control(id))
        c->SetChecked(on);
}

// ---------------------------------------------------------------------------
// Life cycle

void frmLangManager::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), kForm, [&] {
        m_activated = false;
        m_highlightedLine = -1;
        setWindowTitle(TL(6414, QStringLiteral("Spracheditor")));
        // Archiving comes before the first message of this session is appended to the log, so the
        // archive step sees the old log alone.
        Init_Protokolldatei();
        const bool dark = DarkModeOn();
        ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrLang);
        if (dark) {
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
            splMain->SetSplitterColor(DarkModeColors().DarkTitleBackColor);
            QPalette p = rtfLang->palette();
            p.setColor(QPalette::Base, ColorFromWin(DarkModeColors().DarkBackColor));
            p.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
            rtfLang->setPalette(p);
            txtLangEN->setPalette(p);
            SetWindowThemeDarkExplorer(rtfLang);
        }
        Init_LogWindow();
        // The bars must exist before Load_Toolbar_State can put their saved state back. The ticks
        // set here are also what checked(21) and Lang_LoadCursorPos read further down.
        Init_ToolbarLang();
        Load_Toolbar_State(cbrLang, kStateName);
        // Repeated after the saved state has been loaded, since that state may show bars again.
        // Bar 7 is the English line, which has to start hidden because command 27 starts unticked.
        if (CommandBar* menu = cbrLang->ActiveMenuBar())
            menu->SetVisible(false);
        cbrLang->SetBarVisible(7, false);
        splMain->SetSplitterOrientation(1);
        splMain->SetControl1(rtfLang);
        splMain->SetControl2(lvwLogWindow);
        splMain->SetSplitterSize(4);
        // Sets m_zoom as well as the font, so the zoom commands and the saving start from the
        // stored value even when no file is opened.
        SetZoomFactor(Lang_LoadZoomFactor());
        // The start brings only the language in use into the language
        // folder; the editor works on all the shipped ones.
        InstallShippedLanguageFiles(Paths().AppFolder + QStringLiteral("/lang"), Paths().LanguageFolder);

        SettingsDictionary dic;
        ProfileLoadDIC(settingsFile(), dic);
        const QString last = ProfileGetItemDIC(kSection, QStringLiteral("AutoLoadLastFileName"), QString(), dic);
        // Only a file name of the language folder, never a path.
        if (checked(21) && !last.isEmpty() && !last.contains(u'/')) {
            // With the flag down, the save question inside Lang_LoadFile cannot appear while the
            // dialog is still being built.
            rtfLang->document()->setModified(false);
            Lang_LoadFile(Paths().LanguageFolder + u'/' + last);
            // Lang_LoadFile has already placed the caret, but before the window had its final
            // size. The flag makes showEvent place it once more.
            m_started = true;
        }
        rtfLang->document()->setModified(false);
        resize(800, 600);
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480);
    });
}

void frmLangManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window gets further show events, for instance when it is hidden and shown again. The
    // splitter position the user has chosen since then must not be overwritten.
    if (m_activated)
        return;
    m_activated = true;
    TrapErrors(QStringLiteral("Form_Activate"), kForm, [&] {
        // The height left for pane and log can be measured only now that the window is laid out.
        // With h = 500 and nothing stored, p is 250; a stored 700 from a taller window lies beyond
        // h and is replaced by 250.
        const int h = height() - cbrLang->Host()->height();
        int p = storedInt(ProfileGetItemWide(kSection, QStringLiteral("SplitterPos"), QString::number(h / 2),
                                             settingsFile()),
                          h / 2);
        if (p > h || p < 0)
            p = int(std::lround(h / 2.0));
        splMain->SetSplitterPosition(p);
        if (m_started) {
            m_started = false;
            Lang_LoadCursorPos();
            rtfLang->setFocus();
        }
    });
}

void frmLangManager::done(int result)
{
    // Every way of closing passes here: the close box, Esc, "Beenden" and
    // the restart commands.
    if (!m_closing) {
        // Returning without QDialog::done keeps the dialog open. Once closing is agreed, m_closing
        // lets a further call through, so the user is not asked, and the settings are not stored,
        // a second time.
        if (!Form_QueryUnload())
            return;
        m_closing = true;
    }
    QDialog::done(result);
}

bool frmLangManager::Form_QueryUnload()
{
    // The result for done: false keeps the window. The settings are collected in dic and written
    // at the very end, so a cancelled close leaves the settings file as it was.
    bool close = true;
    TrapErrors(QStringLiteral("Form_QueryUnload"), kForm, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(settingsFile(), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("SplitterPos"), QString::number(splMain->SplitterPosition()), dic);
        // Empty when option 21 is off or no file is open; Form_Load then opens nothing at the next
        // start. The file name is stored without its folder, because Form_Load refuses a name with
        // a slash.
        ProfileSaveItemDIC(kSection, QStringLiteral("AutoLoadLastFileName"),
                           checked(21) ? Lang_GetLangFileFromTextBox(true, false) : QString(), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("TextWordWrap"), flag(checked(9)), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("TextRowHighlight"), flag(checked(30)), dic);
        if (rtfLang->document()->isModified()) {
            // With option 20 ticked the answer is Yes without a question. No skips the saving and
            // lets the dialog close with the changes dropped.
            int answer = MsgBoxResult::Yes;
            if (!checked(20))
                answer = MsgBoxW(TL(6413,
                                    QStringLiteral("Möchten Sie die Änderungen der geöffneten Sprachdatei '%1' "
                                                   "speichern?"),
                                    Lang_GetLangFileFromTextBox(true, false)),
                                 MsgBoxStyle::YesNoCancel | MsgBoxStyle::Question,
                                 {.Title = windowTitle(), .Topmost = true, .Owner = this});
            if (answer == MsgBoxResult::Cancel) {
                close = false;
                return;
            }
            if (answer == MsgBoxResult::Yes) {
                // The return value is not needed here: a save that worked has cleared the modified
                // flag, which the next condition tests.
                Lang_SaveTextFile(false);
                // A save that failed would lose the changes: the window stays
                // unless the user lets them go.
                if (rtfLang->document()->isModified()
                    && MsgBoxW(TL(8028, QStringLiteral("Die Sprachdatei '%1' konnte nicht gespeichert werden. Möchten "
                                                    "Sie das Fenster trotzdem schließen und die Änderungen "
                                                    "verwerfen?"),
                                  Lang_GetLangFileFromTextBox(true, false)),
                               MsgBoxStyle::YesNo | MsgBoxStyle::Exclamation | MsgBoxStyle::DefButton2,
                               {.Title = windowTitle(), .Topmost = true, .Owner = this})
                        != MsgBoxResult::Yes) {
                    close = false;
                    return;
                }
            }
        }
        if (CommandBar* main = cbrLang->Bar(2))
            ProfileSaveItemDIC(QStringLiteral("Toolbar"), QStringLiteral("LangShowCaption"),
                               flag(main->ShowTextBelowIcons()), dic);
        // The same six ids share one case in cbrLang_Execute that flips their tick. A further
        // option of this kind needs its id in both places and its key read in Init_ToolbarLang.
        const std::pair<int, const char*> ticks[] = {{14, "SearchRespectTextCase"}, {15, "SearchWholeWord"},
                                                     {16, "ContinueSearch"},        {20, "ExitAutoSave"},
                                                     {21, "AutoLoadLastFile"},      {23, "SaveCursorPos"}};
        for (const auto& [id, key] : ticks)
            ProfileSaveItemDIC(kSection, QString::fromLatin1(key), flag(checked(id)), dic);
        // Runs while the file is still in the pane, since caret, top line and zoom are taken from
        // it, and before ProfileSaveDIC so that they are written with the rest.
        Lang_SaveCursorPosAndZoomFactor(dic);
        QString error;
        ProfileSaveDIC(dic, settingsFile(), error);
        Save_Form_Position(this, QStringLiteral("WindowPos"));
        Save_Toolbar_State(cbrLang, kStateName);
    });
    return close;
}

void frmLangManager::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitEnglishField();
}

void frmLangManager::fitEnglishField()
{
    // The field has a fixed width that follows the dialog: 784 at a width of 800, and never less
    // than 50. A hidden bar is skipped, so whoever shows the bar must call this again, as command
    // 27 does.
    CommandBar* bar = cbrLang->Bar(7);
    if (bar && bar->Visible())
        txtLangEN->setFixedWidth(std::max(50, width() - 16));
}

// ---------------------------------------------------------------------------
// The bars

void frmLangManager::Init_ToolbarLang()
{
    // Other methods address the bars by number in the order they are added here: main is 2, misc
    // 3, text 4 and english 7. Inserting or moving a bar shifts these numbers in cbrLang_Execute,
    // Form_QueryUnload, Form_Load and fitEnglishField.
    TrapErrors(QStringLiteral("Init_ToolbarLang"), kForm, [&] {
        SettingsDictionary dic;
        ProfileLoadDIC(settingsFile(), dic);
        const auto key = [&](const char* section, const char* name, const char* def) {
            return ProfileGetItemDIC(QString::fromLatin1(section), QString::fromLatin1(name), QString::fromLatin1(def),
                                     dic);
        };
        if (CommandBar* menu = cbrLang->ActiveMenuBar())
            menu->SetVisible(false);
        const bool captions = storedBool(key("Toolbar", "LangShowCaption", "1"));
        // Anything but 32 counts as 16; these are the two sizes between which command 50000
        // switches.
        m_iconSize = Options().LangIconSize == 32 ? 32 : 16;
        const QString langTxt = QStringLiteral("lang.txt");

        // Fixes the arguments of AddControl that are the same for all controls of this dialog. The
        // result can be null, so the code below tests it before a menu or a field is set up.
        const auto add = [&](CommandBar* bar, int type, int id, const QString& caption, int icon, bool group,
                             const QString& tip, bool enabled, bool ticked = false) {
            return AddControl(bar, type, id, caption, icon, group, tip, 0, kControls, true, 0, QString(), enabled,
                              true, ticked, false, QString(), false, false);
        };
        // Used for main, misc and text, the same three bars whose icon size and captions commands
        // 50000 and 50001 change. The bars with the fields are left out in both places.
        const auto styleBar = [&](CommandBar* bar, int barId) {
            bar->SetBarId(barId);
            bar->SetIconSize(m_iconSize, m_iconSize);
            bar->SetShowTextBelowIcons(captions);
        };

        CommandBar* main = cbrLang->Add(QStringLiteral("main"), 0);
        styleBar(main, 100);
        CommandBarControl* open = add(main, xtpControlPopup, 200, TL(132, QStringLiteral("Öffnen")), 43, false,
                                      QString(), true);
        if (CommandBar* menu = open ? open->CommandBarPopup() : nullptr) {
            add(menu, xtpControlButton, 198,
                TL(6420, QStringLiteral("Die Sprachdatei der aktuellen Sprache öffnen")), 9999, false, QString(), true);
            add(menu, xtpControlButton, 109, TL(1511, QStringLiteral("Sprachdatei '%1' öffnen"), langTxt), 9999, true,
                QString(), true);
            CStringCollection languages;
            // Without the hook the collection stays empty and each entry below shows just the file
            // name in parentheses.
            if (GetAllLanguages)
                GetAllLanguages(languages);
            const QStringList names = GetAllLangFiles(Paths().LanguageFolder).split(u'|');
            // The ids run on from 201, one for each file name that is not empty. cbrLang_Execute
            // handles them in its default branch, so no case is needed for a new file.
            int next = 201;
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString name = names[i].trimmed();
                if (name.isEmpty())
                    continue;
                // "lang_eng.txt" has the base name "lang_eng", whose last three characters give
                // the code "eng". A code that is not in the collection leaves the language name
                // empty.
                const QString code = QFileInfo(name).completeBaseName().right(3);
                const QString language = languages.ExistKey(code) ? languages.Item(code) : QString();
                // The caption is also data: cbrLang_Execute cuts the file name out of the
                // parentheses at its end. Changing the form of the caption means changing that
                // code too.
                add(menu, xtpControlButton, next++, language + QStringLiteral(" (") + name + u')', 9999, i == 0,
                    QString(), true);
            }
        }
        CommandBarControl* fresh = add(main, xtpControlPopup, 0, TL(2475, QStringLiteral("Neu")), 38, true,
                                       TL(6419, QStringLiteral("Neue Sprachdatei erstellen")), true);
        if (CommandBar* menu = fresh ? fresh->CommandBarPopup() : nullptr)
            add(menu, xtpControlButton, 107,
                TL(1507, QStringLiteral("Neue Sprachdatei mit dem Namen '%1' erstellen"), langTxt), 9999, false,
                QString(), true);
        // Starts disabled because nothing is loaded. Lang_ChangeSaveButtonState enables it at the
        // first edit.
        add(main, xtpControlButton, 4, TL(5580, QStringLiteral("Speichern")), 160, false,
            TL(6421, QStringLiteral("Sprachdatei speichern")), false);
        add(main, xtpControlButton, 22, TL(6422, QStringLiteral("Schließen")), 41, false,
            TL(6423, QStringLiteral("Sprachdatei schließen")), false);

        CommandBar* misc = cbrLang->Add(QStringLiteral("misc"), 0);
        styleBar(misc, 110);
        CommandBarControl* options = add(misc, xtpControlPopup, 19, TL(92, QStringLiteral("Optionen")), 54, true,
                                         QString(), true);
        if (CommandBar* menu = options ? options->CommandBarPopup() : nullptr) {
            // Here the stored text must be exactly "1", which is what flag() writes. A missing key
            // takes the default "1", so the option is on at first use.
            add(menu, xtpControlButton, 20,
                TL(6425, QStringLiteral("Änderungen an der Sprachdatei beim Beenden automatisch speichern")), 9999,
                false, QString(), true, key("Language", "ExitAutoSave", "1") == u"1");
            add(menu, xtpControlButton, 21,
                TL(6426, QStringLiteral("Beim Start automatisch die letzte Sprachdatei öffnen")), 9999, false,
                QString(), true, key("Language", "AutoLoadLastFile", "1") == u"1");
            add(menu, xtpControlButton, 23,
                TL(6427, QStringLiteral("Ansicht beim Schließen einer Sprachdatei speichern")), 9999, false,
                QString(), true, key("Language", "SaveCursorPos", "1") == u"1");
            // Unlike its neighbours this entry shows a setting of section General.
            // Lang_SwitchLangTxt writes it at the moment it is switched, so Form_QueryUnload does
            // not store it.
            add(menu, xtpControlButton, 108,
                TL(1508, QStringLiteral("Sprachdatei '%1' für die Benutzeroberfläche aktivieren"), langTxt), 9999,
                true, QString(), true, key("General", "UseLangTxt", "0") == u"1");
        }
        add(misc, xtpControlButton, 115, TL(6200, QStringLiteral("Neustart")), 118, true,
            TL(1512, QStringLiteral("Dorader neu starten")), true);
        add(misc, xtpControlButton, 10, TL(98, QStringLiteral("Hilfe")), 58, true, QString(), true);
        add(misc, xtpControlButton, 60, TL(71, QStringLiteral("Beenden")), 77, true, QString(), true);

        CommandBar* text = cbrLang->Add(QStringLiteral("text"), 0);
        styleBar(text, 120);
        // The break stands before this toolbar and makes it start a new row in the host window.
        if (QToolBar* tb = text->ToolBar())
            cbrLang->Host()->insertToolBarBreak(tb);
        // The commands of this bar that work on a file start disabled; Lang_ChangeCloseButtonState
        // switches them with the open file. A new command that needs a file belongs in its id
        // lists.
        add(text, xtpControlButton, 1, TL(6249, QStringLiteral("Überprüfen")), 232, true,
            TL(6430, QStringLiteral("Jede Zeile auf Fehler überprüfen")), false);
        add(text, xtpControlButton, 24, TL(6431, QStringLiteral("Korrigieren")), 140, false,
            TL(6432, QStringLiteral("Formatierungsfehler in jeder Zeile korrigieren")), false);
        add(text, xtpControlButton, 27, QStringLiteral("English"), 121, false,
            TL(6490, QStringLiteral("Englischen Originaltext anzeigen")), false);
        add(text, xtpControlButton, 7, TL(5703, QStringLiteral("Anfang")), 149, true,
            TL(5520, QStringLiteral("Zur ersten Zeile springen")), false);
        add(text, xtpControlButton, 8, TL(5704, QStringLiteral("Ende")), 150, false,
            TL(5522, QStringLiteral("Zur letzten Zeile springen")), false);
        add(text, xtpControlButton, 26, TL(6437, QStringLiteral("Verkleinern")), 275, true,
            TL(6438, QStringLiteral("Schrift im Textfenster verkleinern")), false);
        add(text, xtpControlButton, 25, TL(6439, QStringLiteral("Vergrößern")), 274, false,
            TL(6440, QStringLiteral("Schrift im Textfenster vergrößern")), false);
        add(text, xtpControlButton, 9, TL(5523, QStringLiteral("Zeilenumbruch")), 113, true, QString(), true,
            key("Language", "TextWordWrap", "1") == u"1");
        add(text, xtpControlButton, 30, TL(6716, QStringLiteral("Markierung")), 112, false,
            TL(6655, QStringLiteral("Schriftfarbe der aktiven Zeile hervorheben")), true,
            key("Language", "TextRowHighlight", "1") == u"1");
        // The constructor has set the pane to no wrap. Command 9 flips the pane's mode and the
        // tick independently of each other, so both must agree from the start.
        if (checked(9))
            rtfLang->setLineWrapMode(QPlainTextEdit::WidgetWidth);

        CommandBar* file = cbrLang->Add(QStringLiteral("file"), 0);
        file->SetBarId(130);
        if (QToolBar* tb = file->ToolBar())
            cbrLang->Host()->insertToolBarBreak(tb);
        add(file, xtpControlLabel, 0, TL(5525, QStringLiteral("Datei:")), -1, false, QString(), true);
        // This field is the one place where the path of the open file is kept. Lang_LoadFile fills
        // it, Lang_CloseFile empties it, and saving writes to the path it holds.
        if (CommandBarControl* path = add(file, xtpControlEdit, 3, QString(), -1, false, QString(), true))
            path->SetEditWidth(500);
        add(file, xtpControlButton, 5, TL(5526, QStringLiteral("Datei öffnen")), 156, false, QString(), false);
        add(file, xtpControlButton, 6, TL(5527, QStringLiteral("Dateipfad öffnen")), 165, false, QString(), false);

        CommandBar* search = cbrLang->Add(QStringLiteral("search"), 0);
        search->SetBarId(140);
        if (CommandBarControl* field = add(search, xtpControlEdit, 11, QString(), -1, false, QString(), true))
            field->SetEditWidth(200);
        add(search, xtpControlButton, 13, TL(5530, QStringLiteral("Rückwärtssuche")), 154, false, QString(), true);
        add(search, xtpControlButton, 12, TL(5531, QStringLiteral("Vorwärtssuche")), 155, false, QString(), true);
        CommandBarControl* searchOptions = add(search, xtpControlPopup, 0, TL(92, QStringLiteral("Optionen")), 54,
                                               false, QString(), true);
        if (CommandBar* menu = searchOptions ? searchOptions->CommandBarPopup() : nullptr) {
            add(menu, xtpControlButton, 14, TL(5532, QStringLiteral("Groß- und Kleinschreibung beachten")), 9999,
                false, QString(), true, storedBool(key("Language", "SearchRespectTextCase", "0")));
            add(menu, xtpControlButton, 15, TL(5533, QStringLiteral("Ganze Zeichenfolge vergleichen")), 9999, false,
                QString(), true, storedBool(key("Language", "SearchWholeWord", "0")));
            add(menu, xtpControlButton, 16,
                TL(5534, QStringLiteral("Suche am Anfang fortsetzen, wenn das Ende erreicht wurde")), 9999, false,
                QString(), true, storedBool(key("Language", "ContinueSearch", "0")));
        }

        CommandBar* english = cbrLang->Add(QStringLiteral("english"), 0);
        english->SetBarId(150);
        if (QToolBar* tb = english->ToolBar()) {
            cbrLang->Host()->insertToolBarBreak(tb);
            // The toolbar takes the field over as its child, so hiding the bar hides the field
            // too.
            tb->addWidget(txtLangEN);
        }
        english->SetVisible(false);

        CommandBar* log = cbrLang->AddContextMenu(2000, QStringLiteral("Log"));
        add(log, xtpControlButton, 2001, TL(139, QStringLiteral("Kopieren")), 9999, false, QString(), true);
    });
}

void frmLangManager::cbrLang_ToolBarContextMenu(CommandBar* bar, CommandBar* popup)
{
    TrapErrors(QStringLiteral("cbrLang_ToolBarContextMenu"), kForm, [&] {
        if (!bar || !popup)
            return;
        // Filled anew at each opening so that the ticks show the present state. Bar 2 stands for
        // the three bars whose captions are switched together.
        popup->RemoveAll();
        CommandBar* main = cbrLang->Bar(2);
        AddControl(popup, xtpControlButton, 50000, TL(5485, QStringLiteral("Große Symbole")), -1, false, QString(), 0,
                   kControls, true, 0, QString(), true, true, m_iconSize == 32, false, QString(), false, false);
        AddControl(popup, xtpControlButton, 50001, TL(2467, QStringLiteral("Symbolbeschriftung anzeigen")), -1, false,
                   QString(), 0, kControls, true, 0, QString(), true, true, main && main->ShowTextBelowIcons(), false,
                   QString(), false, false);
    });
}

void frmLangManager::cbrLang_Execute(int id)
{
    // Cleared by command 60 alone: it has already called close, and a second call after the lambda
    // would put the save question again to a user who has just cancelled.
    bool checkRestart = true;
    TrapErrors(QStringLiteral("cbrLang_Execute"), kForm, [&] {
        const QString folder = Paths().LanguageFolder;
        switch (id) {
        case 60:
            checkRestart = false;
            close();
            return;
        case 4:
            Lang_SaveTextFile(false);
            break;
        case 5:
            if (const QString path = Lang_GetLangFileFromTextBox(false, false); !path.isEmpty())
                xShellOpen(path, QString(), false);
            break;
        case 6:
            if (const QString path = Lang_GetLangFileFromTextBox(false, true); !path.isEmpty())
                xOpenFolderInExplorer(path, true);
            break;
        case 11: // Enter in the search field
        case 12:
            Lang_SearchText(true);
            break;
        case 13:
            Lang_SearchText(false);
            break;
        case 14:
        case 15:
        case 16:
        case 20:
        case 21:
        case 23:
            // Flipping the tick is all there is to do. The methods concerned read it with checked
            // when they need it, and Form_QueryUnload stores it when the window closes.
            setChecked(id, !checked(id));
            break;
        case 50000:
            m_iconSize = m_iconSize == 32 ? 16 : 32;
            // Kept in the program options, where Init_ToolbarLang reads the size the next time the
            // dialog is built.
            Options().LangIconSize = quint8(m_iconSize);
            for (int b : {2, 3, 4})
                if (CommandBar* bar = cbrLang->Bar(b))
                    bar->SetIconSize(m_iconSize, m_iconSize);
            cbrLang->RecalcLayout();
            break;
        case 50001:
            for (int b : {2, 3, 4})
                if (CommandBar* bar = cbrLang->Bar(b))
                    bar->SetShowTextBelowIcons(!bar->ShowTextBelowIcons());
            cbrLang->RecalcLayout();
            break;
        case 30:
            setChecked(30, !checked(30));
            HighlightCurrentLine();
            break;
        case 1:
            Lang_CheckLangTextRTF();
            break;
        case 24:
            Lang_AutoCorrectText();
            break;
        case 27:
            setChecked(27, !checked(27));
            // The order matters. Lang_Show_English_Text reads the tick, so it is flipped first;
            // fitEnglishField ignores a hidden bar, so the bar is shown before it.
            Lang_Show_English_Text();
            cbrLang->SetBarVisible(7, checked(27));
            fitEnglishField();
            break;
        case 25:
            // Each step is a tenth of the base size, from 1.0 to about 1.1 for example. At 5.0 and
            // above enlarging stops, even though a stored zoom may be larger.
            if (m_zoom < 5.0)
                SetZoomFactor(m_zoom + 0.1);
            break;
        case 26:
            if (m_zoom > 0.1)
                SetZoomFactor(m_zoom - 0.1);
            break;
        case 9:
            Lang_WordWarpText();
            setChecked(9, !checked(9));
            break;
        case 7:
        case 8: {
            QTextCursor c = rtfLang->textCursor();
            c.movePosition(id == 7 ? QTextCursor::Start : QTextCursor::End);
            rtfLang->setTextCursor(c);
            rtfLang->ensureCursorVisible();
            // Moving the caret from code causes no key or mouse event in the pane, and those are
            // what otherwise refresh the English line.
            Lang_Show_English_Text();
            rtfLang->setFocus();
            break;
        }
        case 115:
            *m_restart = true;
            break;
        case 10:
            ShowHelpTopic(QStringLiteral("tools_spracheditor.htm"));
            break;
        case 107:
            Lang_CreateNewLangTxt();
            break;
        case 109:
            Lang_LoadFile(folder + QStringLiteral("/lang.txt"));
            break;
        case 108:
            Lang_SwitchLangTxt();
            break;
        case 22:
            Lang_CloseFile(true);
            break;
        case 198:
            Lang_LoadFile(folder + u'/' + Lang_GetFileNameFromCurrentLanguage());
            break;
        case 2001:
            LogCopyToClipboard();
            break;
        default:
            // The entries of the language menu. A caption ending in "(lang_eng.txt)" gives the
            // name "lang_eng.txt"; a name with a slash is refused, so that the path stays inside
            // the language folder.
            if (id >= 201) {
                if (CommandBarControl* entry = Control(id)) {
                    const QString caption = entry->Caption();
                    const qsizetype open = caption.indexOf(u'(');
                    if (open >= 0 && caption.endsWith(u')')) {
                        const QString name = caption.mid(open + 1, caption.size() - open - 2);
                        if (!name.contains(u'/'))
                            Lang_LoadFile(folder + u'/' + name);
                    }
                }
            }
            break;
        }
    });
    // Commands 115 and 108 raise the restart flag, and the window is closed here after their work
    // is done. close leads to done, so unsaved changes are still saved or asked about before the
    // restart.
    if (checkRestart && *m_restart)
        close();
}

void frmLangManager::Lang_SwitchLangTxt()
{
    const QString path = Paths().LanguageFolder + QStringLiteral("/lang.txt");
    // The file has to exist only for switching on. Switching off must also work when lang.txt has
    // been deleted.
    if (!checked(108) && !QFileInfo(path).isFile()) {
        MsgBoxW(
            TL(6412, QStringLiteral("Die Sprachdatei '%1' konnte nicht gefunden werden!"), QStringLiteral("lang.txt")),
            MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation, {.Title = windowTitle(), .Topmost = true, .Owner = this});
        return;
    }
    setChecked(108, !checked(108));
    // Written at once, not when the window closes. The restart flag raised next makes
    // cbrLang_Execute close the dialog.
    ProfileLoadAndSaveItemDIC(QStringLiteral("General"), QStringLiteral("UseLangTxt"), flag(checked(108)), QString());
    *m_restart = true;
}

void frmLangManager::Lang_ChangeSaveButtonState(bool enable)
{
    if (CommandBarControl* save = Control(4))
        save->SetEnabled(enable);
    // Disabling clears the document's modified flag too, so that the button and the save questions
    // agree. Enabling does not touch the flag, because an edit has already set it.
    if (!enable)
        rtfLang->document()->setModified(false);
}

void frmLangManager::Lang_ChangeCloseButtonState(bool enable)
{
    for (int id : {22, 1, 24, 27})
        if (CommandBarControl* c = Control(id))
            c->SetEnabled(enable);
    // Without a file the English line has nothing to refer to. The tick goes as well as the bar,
    // so the next file starts with the line hidden and command 27 shows it again.
    if (!enable) {
        setChecked(27, false);
        cbrLang->SetBarVisible(7, false);
        txtLangEN->clear();
    }
    for (int id : {25, 26, 7, 8, 5, 6})
        if (CommandBarControl* c = Control(id))
            c->SetEnabled(enable);
}

// ---------------------------------------------------------------------------
// Files

QString frmLangManager::Lang_GetLangFileFromTextBox(bool bFileNameOnly, bool bFolderOnly) const
{
    const CommandBarControl* field = Control(3);
    // Empty when no file is open. With the path "/data/lang/lang_eng.txt" the first switch gives
    // "lang_eng.txt", the second "/data/lang", and neither the whole path; if both are set, the
    // file name wins.
    const QString path = field ? field->EditText() : QString();
    if (bFileNameOnly)
        return fileNameOf(path);
    if (bFolderOnly)
        return folderOf(path);
    return path;
}

void frmLangManager::setPaneText(const QString& text)
{
    // The pane shows lines apart by line feeds; the file has CR LF.
    QString shown = text;
    // Lang_SaveTextFile turns the line feeds back into CR LF, so the two methods have to be
    // changed together.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rtfLang->setPlainText(shown);
}

void frmLangManager::Lang_LoadFile(const QString& sFile)
{
    // The changes of the open file are settled before anything is touched. Cancel, which also
    // stands for a failed save, leaves that file open; No goes on and lets its changes go.
    if (Lang_SaveTextFile(true) == MsgBoxResult::Cancel)
        return;
    // Called without the question, which has just been answered. It stores the caret and zoom of
    // the old file while field 3 still names it, and leaves the pane empty.
    Lang_CloseFile(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_loading = true;
    TrapErrors(QStringLiteral("Lang_LoadFile"), kForm, [&] {
        // The pane is normally empty after Lang_CloseFile, so the zoom comes from the settings,
        // where Lang_CloseFile has just stored the one in use if the old file had any text.
        const double zoom = rtfLang->document()->isEmpty() ? Lang_LoadZoomFactor() : m_zoom;
        rtfLang->clear();
        const LangFileText read = ReadLangFileForEditing(sFile);
        LangLogEntry failure;
        // A failure ends the lambda with no file open: the pane stays empty and read-only, field 3
        // blank and the file commands disabled. The reason goes to the log.
        if (LangOpenFailureEntry(read, sFile, &failure)) {
            logEntry(failure);
            return;
        }
        if (read.Result != LangOpenResult::Loaded)
            return; // the mark alone: nothing to open
        setPaneText(read.Text);
        rtfLang->setReadOnly(false);
        if (zoom != m_zoom)
            SetZoomFactor(zoom);
        // Must be set before Lang_LoadCursorPos, which compares the file name in this field with
        // the stored one, and before the closing message, which shows it.
        if (CommandBarControl* field = Control(3))
            field->SetEditText(sFile);
        // The text just loaded is the saved state, so the modified flag and the save button start
        // cleared.
        Lang_ChangeSaveButtonState(false);
        Lang_ChangeCloseButtonState(true);
        Lang_LoadCursorPos();
        // Caret moves were ignored while m_loading was set, so the mark is drawn here. With -1 no
        // line counts as marked and HighlightCurrentLine cannot return early.
        m_highlightedLine = -1;
        m_loading = false;
        HighlightCurrentLine();
        LangLogEntry loaded;
        loaded.Text = TL(6443, QStringLiteral("Die Sprachdatei '%1' wurde geladen."),
                         Lang_GetLangFileFromTextBox(true, false));
        logEntry(loaded);
    });
    // Whatever happened, the pane takes changes again and the pointer is back.
    m_loading = false;
    // Pairs with setOverrideCursor before the lambda. Qt stacks these pointers, so each early
    // return inside still has to reach this line.
    QApplication::restoreOverrideCursor();
}

int frmLangManager::Lang_SaveTextFile(bool bAskToSave)
{
    // 0 means there was nothing to save, Yes that the file was written, No that the user declined
    // and the document is still modified. Lang_LoadFile and Lang_CloseFile stop on Cancel and go
    // on with the other values.
    int answer = 0;
    TrapErrors(QStringLiteral("Lang_SaveTextFile"), kForm, [&] {
        if (!rtfLang->document()->isModified())
            return;
        answer = MsgBoxResult::Yes;
        if (bAskToSave) {
            answer = MsgBoxW(TL(6413,
                                QStringLiteral("Möchten Sie die Änderungen der geöffneten Sprachdatei '%1' speichern?"),
                                Lang_GetLangFileFromTextBox(true, false)),
                             MsgBoxStyle::YesNoCancel | MsgBoxStyle::Question,
                             {.Title = windowTitle(), .Topmost = true, .Owner = this});
            if (answer == MsgBoxResult::Cancel)
                return;
        }
        if (answer != MsgBoxResult::Yes)
            return;
        QString text = rtfLang->toPlainText();
        // The pane's text parts lines by bare line feeds, so each one becomes CR LF and none is
        // doubled.
        text.replace(u'\n', QStringLiteral("\r\n"));
        QString error;
        const QString path = Lang_GetLangFileFromTextBox(false, false);
        if (!WriteLangFile(path, text, &error)) {
            LangLogEntry failed;
            failed.Text = TL(8029, QStringLiteral("Die Sprachdatei '%1' konnte nicht gespeichert werden: %2"),
                             Lang_GetLangFileFromTextBox(true, false), error);
            failed.Fehlermeldung = true;
            logEntry(failed);
            // The changes stay marked, and the answer is Cancel, so that
            // opening or closing a file stops instead of dropping them.
            answer = MsgBoxResult::Cancel;
            return;
        }
        LangLogEntry saved;
        saved.Text = TL(6442, QStringLiteral("Die Sprachdatei '%1' wurde gespeichert."),
                        Lang_GetLangFileFromTextBox(true, false));
        logEntry(saved);
        // Reached only after a successful write. Clearing the modified flag earlier would make a
        // failed save look finished to Form_QueryUnload.
        Lang_ChangeSaveButtonState(false);
    });
    return answer;
}

void frmLangManager::Lang_CloseFile(bool bAskToSave)
{
    TrapErrors(QStringLiteral("Lang_CloseFile"), kForm, [&] {
        if (bAskToSave && Lang_SaveTextFile(true) == MsgBoxResult::Cancel)
            return;
        // Has to happen before field 3 and the pane are emptied, because the file name, caret, top
        // line and zoom are read from them.
        SettingsDictionary dic;
        ProfileLoadDIC(settingsFile(), dic);
        if (Lang_SaveCursorPosAndZoomFactor(dic)) {
            QString error;
            ProfileSaveDIC(dic, settingsFile(), error);
        }
        if (CommandBarControl* field = Control(3))
            field->SetEditText(QString());
        // The former value is put back rather than false, so that clearing the pane in the middle
        // of a load would not end that load's protection.
        const bool loading = m_loading;
        m_loading = true;
        rtfLang->clear();
        m_loading = loading;
        rtfLang->setReadOnly(true);
        m_highlightedLine = -1;
        // Comes after the clearing, so that the empty document ends up unmodified and neither
        // closing nor opening another file asks to save it.
        Lang_ChangeSaveButtonState(false);
        Lang_ChangeCloseButtonState(false);
    });
}

void frmLangManager::Lang_CreateNewLangTxt()
{
    TrapErrors(QStringLiteral("Lang_CreateNewLangTxt"), kForm, [&] {
        const QString langTxt = QStringLiteral("lang.txt");
        const QString target = Paths().LanguageFolder + u'/' + langTxt;
        // An existing lang.txt is replaced only on a Yes; with any other answer nothing happens.
        // The file created is not opened, that is left to command 109.
        if (QFileInfo::exists(target)
            && MsgBoxW(TL(1514, QStringLiteral("Möchten Sie die vorhandene Sprachdatei '%1' überschreiben?"), langTxt),
                       MsgBoxStyle::YesNo, {.Title = windowTitle(), .Topmost = true, .Owner = this})
                != MsgBoxResult::Yes)
            return;
        QString error;
        switch (CreateLangTxt(Paths().LanguageFolder, &error)) {
        case LangCreateResult::EnglishMissing:
            MsgBoxW(TL(6409, QStringLiteral("Die englische Sprachdatei '%1' konnte nicht gefunden werden!"),
                       QStringLiteral("lang_eng.txt")),
                    MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation,
                    {.Title = windowTitle(), .Topmost = true, .Owner = this});
            break;
        case LangCreateResult::Created:
            MsgBoxW(TL(6411, QStringLiteral("Die Sprachdatei '%1' wurde erstellt."), langTxt),
                    MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation,
                    {.Title = windowTitle(), .Topmost = true, .Owner = this});
            break;
        case LangCreateResult::CopyFailed:
            MsgBoxW(TL(6410, QStringLiteral("Beim Erstellen der Sprachdatei '%1' ist ein Fehler aufgetreten: %2"),
                       langTxt, error),
                    MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation,
                    {.Title = windowTitle(), .Topmost = true, .Owner = this});
            break;
        }
    });
}

// ---------------------------------------------------------------------------
// Checks and the English text

bool frmLangManager::Lang_CheckLangTextRTF()
{
    bool fault = false;
    TrapErrors(QStringLiteral("Lang_CheckLangTextRTF"), kForm, [&] {
        // Works on the text in the pane, unsaved changes included, and gives false without a log
        // entry when no file is open. The name also selects the English reference for the
        // comparison.
        const QString name = Lang_GetLangFileFromTextBox(true, false);
        if (name.isEmpty())
            return;
        // A saved file begins with the mark, so its first line is never read
        // as a text line.
        fault = Lang_CheckLangLines(rtfLang->toPlainText().split(u'\n'), true, name,
                                    LangEnglishReferenceFor(name, Paths().LanguageFolder),
                                    [this](const LangLogEntry& e) { logEntry(e); });
    });
    return fault;
}

void frmLangManager::Lang_AutoCorrectText()
{
    TrapErrors(QStringLiteral("Lang_AutoCorrectText"), kForm, [&] {
        const QString name = Lang_GetLangFileFromTextBox(true, false);
        // Caret and scroll position are noted as plain numbers, because replacing the whole text
        // moves the pane's cursor.
        const int caret = rtfLang->textCursor().position();
        const int top = rtfLang->verticalScrollBar()->value();
        QStringList lines = rtfLang->toPlainText().split(u'\n');
        // The lines are corrected in place. When the result is false the document is not touched,
        // so it gains neither an undo step nor the modified flag.
        if (Lang_AutoCorrectLines(lines, name, [this](const LangLogEntry& e) { logEntry(e); })) {
            QString text;
            for (const QString& line : lines)
                text += line + u'\n';
            // One edit step, so the correction can be undone and marks the
            // text changed.
            QTextCursor all(rtfLang->document());
            all.select(QTextCursor::Document);
            all.insertText(text);
            QTextCursor c = rtfLang->textCursor();
            // characterCount includes the closing paragraph end, so the last valid position is one
            // less: 3 for the text "abc", whose count is 4. The limit is needed when the
            // correction has shortened the text.
            c.setPosition(std::min(caret, rtfLang->document()->characterCount() - 1));
            rtfLang->setTextCursor(c);
            // Set after the caret, since setTextCursor may scroll the pane to make the caret
            // visible.
            rtfLang->verticalScrollBar()->setValue(top);
        }
        rtfLang->setFocus();
    });
}

void frmLangManager::Lang_Show_English_Text()
{
    TrapErrors(QStringLiteral("Lang_Show_English_Text"), kForm, [&] {
        // Called after every caret move that should refresh the line; while command 27 is off it
        // just empties the field, so callers need not test the tick.
        if (!checked(27)) {
            txtLangEN->clear();
            return;
        }
        // The English file is read at the first use and kept as long as the dialog lives. The flag
        // is raised only after loading, so a missing file is looked for again at the next call.
        if (!m_englishLoaded) {
            const QString english = Paths().LanguageFolder + QStringLiteral("/lang_eng.txt");
            if (!QFileInfo(english).isFile()) {
                MsgBoxW(TL(6412, QStringLiteral("Die Sprachdatei '%1' konnte nicht gefunden werden!"),
                           QStringLiteral("lang_eng.txt")),
                        MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation, {.Title = windowTitle(), .Owner = this});
                return;
            }
            m_englishTexts = std::make_unique<CStringCollection>();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            LoadLanguageFile(english, *m_englishTexts);
            QApplication::restoreOverrideCursor();
            m_englishLoaded = true;
        }
        const QString line = rtfLang->textCursor().block().text();
        long id = 0;
        // For a line "0132=..." whose id reads as 132 the key is "T132", without leading zeros,
        // while the field shows the line's own four digits before the English text. A line that is
        // too short or has no id empties the field.
        if (line.size() > 5 && LanguageTextId(line, id)) {
            const QString key = QStringLiteral("T") + QString::number(id);
            if (m_englishTexts->ExistKey(key))
                txtLangEN->setText(line.left(4) + u'=' + m_englishTexts->Item(key));
            else
                txtLangEN->setText(TL(6489,
                                      QStringLiteral("Der Text mit der Sprach-ID '%1' konnte in der englischen "
                                                     "Sprachdatei nicht gefunden werden!"),
                                      line.left(4)));
        } else {
            txtLangEN->clear();
        }
    });
}

// ---------------------------------------------------------------------------
// The pane

double frmLangManager::Lang_LoadZoomFactor() const
{
    // A stored value that is no number counts as 100 %.
    bool ok = false;
    // Stored as per cent: "120" gives the factor 1.2. Zero, negative values and values above 1000
    // count as 100 % too.
    const double percent =
        ProfileGetItemWide(kSection, QStringLiteral("ZoomFactor"), QStringLiteral("100"), settingsFile()).trimmed().toDouble(&ok);
    return ok && percent > 0 && percent <= 1000 ? percent / 100.0 : 1.0;
}

void frmLangManager::SetZoomFactor(double factor)
{
    m_zoom = factor;
    QFont f = rtfLang->font();
    // Computed from the base size each time and not from the present font, so repeated zooming
    // does not drift. The lower limit of 1 point is there because Qt does not accept a font size
    // of zero or less.
    f.setPointSizeF(std::max(1.0, m_baseFontSize * factor));
    rtfLang->setFont(f);
}

void frmLangManager::Lang_WordWarpText()
{
    TrapErrors(QStringLiteral("Lang_WordWarpText"), kForm, [&] {
        // Changing the wrap mode moves the view, so the modified flag, the caret and the first
        // visible character are noted before and restored afterwards.
        const bool modified = rtfLang->document()->isModified();
        const int caret = rtfLang->textCursor().position();
        const QTextCursor top = rtfLang->cursorForPosition(QPoint(0, 0));
        const bool loading = m_loading;
        // Keeps the signal handlers quiet while the text is laid out again, so that they neither
        // enable saving nor move the mark. The former value is put back for a caller that is
        // loading itself.
        m_loading = true;
        rtfLang->setLineWrapMode(rtfLang->lineWrapMode() == QPlainTextEdit::NoWrap ? QPlainTextEdit::WidgetWidth
                                                                                    : QPlainTextEdit::NoWrap);
        m_loading = loading;
        SetZoomFactor(m_zoom);
        // The line that held the first visible character is the top line again.
        QTextCursor c = rtfLang->textCursor();
        c.setPosition(top.block().position());
        rtfLang->setTextCursor(c);
        rtfLang->verticalScrollBar()->setValue(top.blockNumber());
        c.setPosition(caret);
        rtfLang->setTextCursor(c);
        // Switching the wrap is a matter of view and no edit; the document must not ask to be
        // saved because of it.
        rtfLang->document()->setModified(modified);
        // Display lines are numbered differently with and without wrap, so the number kept for the
        // marked line no longer holds.
        m_highlightedLine = -1;
        HighlightCurrentLine();
        rtfLang->setFocus();
    });
}

void frmLangManager::HighlightCurrentLine()
{
    // The mark is an extra selection, which colours the line without changing the document or its
    // undo steps. m_highlightedLine is the display line marked, -1 for none, and whoever replaces
    // the text has to reset it.
    if (rtfLang->document()->isEmpty()) {
        rtfLang->setExtraSelections({});
        m_highlightedLine = -1;
        return;
    }
    if (!checked(30)) {
        if (m_highlightedLine != -1)
            rtfLang->setExtraSelections({});
        m_highlightedLine = -1;
        return;
    }
    // The display line: with word wrap one wrapped row of the block.
    const QTextCursor caret = rtfLang->textCursor();
    const QTextBlock block = caret.block();
    int line = block.firstLineNumber();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        line += layout->lineForTextPosition(caret.positionInBlock()).lineNumber();
    // Caret moves within the same display line need no new mark, which saves a repaint for each
    // key.
    if (line == m_highlightedLine)
        return;
    QTextEdit::ExtraSelection mark;
    mark.format.setForeground(DarkModeOn() ? ColorFromWin(DarkModeColors().DarkHighlightColor) : QColor(0, 0, 255));
    QTextCursor range(rtfLang->document());
    const QTextLayout* layout = block.layout();
    // The first branch marks one wrapped row. A block that has no layout lines yet is marked as a
    // whole.
    if (layout && layout->lineCount() > 0) {
        const QTextLine row = layout->lineForTextPosition(caret.positionInBlock());
        range.setPosition(block.position() + row.textStart());
        range.setPosition(block.position() + row.textStart() + row.textLength(), QTextCursor::KeepAnchor);
    } else {
        range.setPosition(block.position());
        range.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    mark.cursor = range;
    rtfLang->setExtraSelections({mark});
    m_highlightedLine = line;
}

bool frmLangManager::Lang_SaveCursorPosAndZoomFactor(SettingsDictionary& dic)
{
    // Tells the caller whether dic has received anything. Writing dic to the file is the caller's
    // part, so that Form_QueryUnload can store it together with its other settings.
    bool stored = false;
    const QString name = Lang_GetLangFileFromTextBox(true, false);
    if (checked(23) && !name.isEmpty()) {
        stored = true;
        ProfileSaveItemDIC(kSection, QStringLiteral("SaveCursorPos_FileName"), name, dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("SaveCursorPos_CursorPos"),
                           QString::number(rtfLang->textCursor().position()), dic);
        // The value is a character position, the start of the topmost visible block, whatever the
        // key's name says. Lang_LoadCursorPos reads it back in the same sense.
        ProfileSaveItemDIC(kSection, QStringLiteral("SaveCursorPos_FirstVisibleLine"),
                           QString::number(rtfLang->cursorForPosition(QPoint(0, 0)).block().position()), dic);
    }
    // An empty pane leaves the zoom stored earlier alone. The factor becomes a percentage with one
    // decimal: 1.2 is written as 120, 0.755 as 75.5.
    if (!rtfLang->document()->isEmpty()) {
        stored = true;
        ProfileSaveItemDIC(kSection, QStringLiteral("ZoomFactor"), QString::number(std::round(m_zoom * 1000) / 10),
                           dic);
    }
    return stored;
}

void frmLangManager::Lang_LoadCursorPos()
{
    TrapErrors(QStringLiteral("Lang_LoadCursorPos"), kForm, [&] {
        if (!checked(23))
            return;
        SettingsDictionary dic;
        ProfileLoadDIC(settingsFile(), dic);
        // One position is stored in all, that of the file closed last. For any other file the
        // caret stays where loading has put it.
        if (ProfileGetItemDIC(kSection, QStringLiteral("SaveCursorPos_FileName"), QString(), dic)
            != Lang_GetLangFileFromTextBox(true, false))
            return;
        // The file may have become shorter since the position was stored, so both values are
        // limited to the text: with a length of 300 a stored 450 becomes 300.
        const int length = rtfLang->document()->characterCount() - 1;
        const int first = std::clamp(
            storedInt(ProfileGetItemDIC(kSection, QStringLiteral("SaveCursorPos_FirstVisibleLine"), QStringLiteral("1"),
                                        dic),
                      0),
            0, length);
        const int cursor = std::clamp(
            storedInt(ProfileGetItemDIC(kSection, QStringLiteral("SaveCursorPos_CursorPos"), QStringLiteral("0"), dic),
                      0),
            0, length);
        QTextCursor c = rtfLang->textCursor();
        c.setPosition(first);
        rtfLang->setTextCursor(c);
        // firstLineNumber counts display lines, as the pane's scroll bar does, so wrapped blocks
        // above the position are taken into account.
        rtfLang->verticalScrollBar()->setValue(c.block().firstLineNumber());
        // The caret is not put before the topmost block, as that would scroll the pane away from
        // it: first 400 and cursor 120 give 400.
        c.setPosition(cursor > first ? cursor : first);
        rtfLang->setTextCursor(c);
    });
}

bool frmLangManager::Lang_SearchText(bool bForward)
{
    bool found = false;
    TrapErrors(QStringLiteral("Lang_SearchText"), kForm, [&] {
        const CommandBarControl* field = Control(11);
        const QString what = field ? field->EditText() : QString();
        if (what.isEmpty())
            return;
        QTextDocument::FindFlags flags;
        if (checked(14))
            flags |= QTextDocument::FindCaseSensitively;
        if (checked(15))
            flags |= QTextDocument::FindWholeWords;
        QTextDocument* doc = rtfLang->document();
        const QTextCursor current = rtfLang->textCursor();
        QTextCursor hit;
        if (bForward) {
            // Starting at the end of the selection steps past the previous hit, which is itself
            // selected. The new start at position 0 needs option 16 and a selection.
            hit = doc->find(what, current.hasSelection() ? current.selectionEnd() : current.position(), flags);
            if (hit.isNull() && current.hasSelection() && checked(16))
                hit = doc->find(what, 0, flags);
        } else {
            // Backwards the search starts before the selection, again to leave the present hit
            // behind. A selection at position 0 has nothing before it, and this direction does not
            // continue from the other end.
            int from = current.position();
            if (current.hasSelection()) {
                if (current.selectionStart() == 0)
                    return;
                from = current.selectionStart();
            }
            hit = doc->find(what, from, flags | QTextDocument::FindBackward);
        }
        // Without a hit the caret and the selection stay as they are, and the result is false.
        if (hit.isNull())
            return;
        rtfLang->setTextCursor(hit);
        rtfLang->ensureCursorVisible();
        found = true;
    });
    return found;
}

// ---------------------------------------------------------------------------
// The log

void frmLangManager::Init_LogWindow()
{
    TrapErrors(QStringLiteral("Init_LogWindow"), kForm, [&] {
        lvwLogWindow->clear();
        lvwLogWindow->setColumnCount(3);
        lvwLogWindow->setHeaderLabels({QStringLiteral("time"), QStringLiteral("logdiff"), QStringLiteral("text")});
        // Column 0 holds the time stamp and column 2 the message. Column 1 stays hidden, and
        // LogLang fills it with an empty text.
        lvwLogWindow->setColumnHidden(1, true);
        lvwLogWindow->header()->setStretchLastSection(true);
        // Both colours are set in either mode, unlike in Form_Load, so the list does not depend on
        // the palette it inherits.
        QPalette p = lvwLogWindow->palette();
        if (DarkModeOn()) {
            p.setColor(QPalette::Base, ColorFromWin(DarkModeColors().DarkBackColor));
            p.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
        } else {
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
        }
        lvwLogWindow->setPalette(p);
    });
}

void frmLangManager::Init_Protokolldatei()
{
    TrapErrors(QStringLiteral("Init_Protokolldatei"), kForm, [&] {
        if (Options().ArchiveLogFiles)
            ArchivLogFile(LangEditorLogPath(), ArchiveLangEditorLog);
    });
}

void frmLangManager::logEntry(const LangLogEntry& e)
{
    LogLang(e.Text, e.Fehlermeldung, e.TextColor, e.TextBold, e.TagValue);
}

void frmLangManager::LogLang(const QString& text, bool fehlermeldung, long textColor, bool textBold,
                             const QString& tagValue)
{
    TrapErrors(QStringLiteral("LogLang"), kForm, [&] {
        const LangLogEntry row = ComposeLogLangEntry({text, fehlermeldung, textColor, textBold, tagValue}, DarkModeOn());
        // Taken once, so that the row in the list and the line in the log file carry the same
        // time.
        const QString stamp = NowTimeStamp();
        auto* item = new QTreeWidgetItem({stamp, QString(), row.Text});
        // Lets a double click on the row find the text line that the message is about.
        item->setData(0, kTagRole, row.TagValue);
        item->setData(0, kColorRole, qlonglong(row.TextColor));
        item->setForeground(2, ColorFromWin(row.TextColor));
        QFont f = lvwLogWindow->font();
        f.setBold(row.TextBold);
        item->setFont(2, f);
        lvwLogWindow->addTopLevelItem(item);
        lvwLogWindow->scrollToItem(item);
        lvwLogWindow->resizeColumnToContents(0);
        AppendLangEditorLog(stamp, row.Text);
    }, {text});
}

// The selected rows, time stamp and message apart by the separator; nothing
// is put on the clipboard when no row is selected.
static void copySelectedRows(const QTreeWidget* list, const QString& separator)
{
    QStringList lines;
    // Goes through the list from top to bottom, so the copied lines keep the order of the log and
    // not the order in which they were selected.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* item = list->topLevelItem(i); item->isSelected())
            lines << item->text(0) + separator + item->text(2);
    if (!lines.isEmpty())
        ClipboardSetText(lines.join(QStringLiteral("\r\n")));
}

// The menu's copy entry parts time stamp and message by one blank, Ctrl+C by
// " - " as every log list does.
void frmLangManager::LogCopyToClipboard() { copySelectedRows(lvwLogWindow, QStringLiteral(" ")); }

void frmLangManager::lvwLogWindow_ItemDblClick(int row)
{
    const QTreeWidgetItem* item = lvwLogWindow->topLevelItem(row);
    // topLevelItem gives null for a row outside the list, such as -1.
    if (!item)
        return;
    const QString tag = item->data(0, kTagRole).toString();
    long id = 0;
    // A usable tag is a bar and four characters that read as a text id, like "|0132"; the pane is
    // then searched for "0132". Rows with another tag ignore the double click.
    if (tag.size() != 5 || !tag.startsWith(u'|') || !LanguageTextId(QStringView(tag).mid(1), id))
        return;
    const QTextCursor hit =
        rtfLang->document()->find(tag.mid(1), 0, QTextDocument::FindCaseSensitively);
    if (!hit.isNull()) {
        rtfLang->setTextCursor(hit);
        rtfLang->ensureCursorVisible();
    }
}

bool frmLangManager::eventFilter(QObject* watched, QEvent* event)
{
    // Handled on release, when the pane has already dealt with the key press and the caret stands
    // at its new place.
    if (watched == rtfLang && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers, such as the one Qt sets for keys of the number pad, are masked out;
        // otherwise they would make the comparison with Ctrl fail.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::ControlModifier) {
            if (key->key() == Qt::Key_F || key->key() == Qt::Key_B) {
                const QString selected = rtfLang->textCursor().selectedText();
                if (!selected.isEmpty()) {
                    // Lang_SearchText takes its text from field 11, so the selection is copied
                    // there first. Because that text is still selected, the search starts beyond
                    // it: forwards with Ctrl+F, backwards with Ctrl+B.
                    if (CommandBarControl* field = Control(11))
                        field->SetEditText(selected);
                    Lang_SearchText(key->key() == Qt::Key_F);
                }
            } else if (key->key() == Qt::Key_S) {
                Lang_SaveTextFile(false);
            }
        } else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Lang_Show_English_Text();
        }
    } else if (watched == rtfLang->viewport() && event->type() == QEvent::MouseButtonRelease) {
        Lang_Show_English_Text();
    } else if (watched == lvwLogWindow && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
            if (key->key() == Qt::Key_A) {
                lvwLogWindow->selectAll();
            } else if (key->key() == Qt::Key_C) {
                // Qt's item views put the current cell on the clipboard when Ctrl+C is pressed.
                // Copying on release comes after that and leaves the complete rows there.
                copySelectedRows(lvwLogWindow, QStringLiteral(" - "));
            }
        }
    }
    // The events are only watched here and go on to the base class, so the pane and the list keep
    // their own key and mouse handling.
    return QDialog::eventFilter(watched, event);
}
