/*
 * Builds a modal window that shows one text file and lets the user search, edit, save, print or
 * delete it. The constructor sets up bars, text box and font; the file is loaded at the first
 * show, so path, lock and search text must be set between construction and exec(). Commands arrive
 * as ids in cbrMain_Execute, which passes them on. m_form and m_lineEnd keep the file's encoding
 * and line breaks from loading until the next save. Closing runs through done(), which asks about
 * changes and stores the settings.
 */
#include "tools/textviewer/frmTextEditor.h"
#include "core/ProgramPaths.h"
#include "settings/NumberFormat.h"
#include "filesystem/FileNames.h"
#include "filesystem/FileOps.h"
#include "filesystem/ShellOps.h"
#include "filesystem/TextFile.h"
#include "settings/Ini.h"
#include "settings/ProgramLog.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"
#include "ui/CommonDialog.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/FormPosition.h"
#include "ui/MsgBoxW.h"
#include "ui/Themes.h"
#include "ui/WindowTexts.h"
#include "ui/WindowTranslate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {
const QString kModule = QStringLiteral("frmTextEditor");
const QString kSection = QStringLiteral("TextEditor");
const QString kDesignFont = QStringLiteral("Segoe UI");
constexpr double kDesignFontSize = 9.75;

// The first value of a row is the icon number given to add() below: Save passes 9 and gets the
// "document-save" row. A number used there needs its row here; commands without an icon pass -1.
const ThemedIconRow kIcons[] = {
    {1, "document-open", QStyle::SP_FileIcon},
    {2, "folder-open", QStyle::SP_DirOpenIcon},
    {3, "go-previous", QStyle::SP_ArrowBack},
    {4, "go-next", QStyle::SP_ArrowForward},
    {7, "go-top", QStyle::SP_ArrowUp},
    {8, "go-bottom", QStyle::SP_ArrowDown},
    {9, "document-save", QStyle::SP_DialogSaveButton},
    {10, "document-print", QStyle::SP_FileDialogDetailedView},
    {11, "edit-copy", QStyle::SP_FileDialogListView},
    {12, "preferences-desktop-font", QStyle::SP_FileDialogInfoView},
    {13, "application-exit", QStyle::SP_DialogCloseButton},
    {14, "edit-delete", QStyle::SP_TrashIcon},
    {15, "configure", QStyle::SP_FileDialogContentsView},
};

CommandBarControl* add(CommandBar* bar, int type, int id, const QString& caption, int icon, bool group = false)
{
    return AddControl(bar, type, id, caption, icon, group, QString(), 0, QStringLiteral("Controls"), true, 0,
                      QString(), true, true, false, false, QString(), false, false);
}
} // namespace

frmTextEditor::frmTextEditor(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(kModule);
    setModal(true);
    setSizeGripEnabled(true);
    // The three actions that leave the window are callable members, set before anything can run
    // them. File_Delete takes a result of 0 from MoveToTrash as success and any other value as an
    // error code to show.
    MoveToTrash = [](const QString& path) { return xDeleteFileSHwide(path, true); };
    OpenWithProgram = [](const QString& path) { xShellOpen(path, QString(), false); };
    OpenFolder = [](const QString& folder) { xOpenFolderInExplorer(folder, true); };
    Form_Load();
}

frmTextEditor::~frmTextEditor() = default;

int frmTextEditor::ask(const QString& prompt, int style) { return MsgBoxW(prompt, style, {.Owner = this}); }

// Runs inside the constructor, so the window is complete but has no file yet. The text box and the
// command bars have to exist before the trapped part, which themes them, fills the bars and
// applies the stored font.
void frmTextEditor::Form_Load()
{
    m_bActivated = false;
    m_bOpenLocked = false;
    m_IsFileUnicode = false;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_images = new CommandBarsImageManager(this);
    SetThemedIcons(m_images, kIcons);
    cbrMain = new CommandBars(this, QStringLiteral("cbrMain"));
    layout->addWidget(cbrMain->Host());
    rtfLog = new TextViewerBox(cbrMain->Host());
    rtfLog->setObjectName(QStringLiteral("rtfLog"));
    rtfLog->setFrameShape(QFrame::NoFrame);
    cbrMain->Host()->setCentralWidget(rtfLog);
    m_font = QFont(kDesignFont);
    m_font.setPointSizeF(kDesignFontSize);
    connect(cbrMain, &CommandBars::Execute, this, [this](int id, CommandBarControl*) { cbrMain_Execute(id); });

    // A `return` inside a trapped block leaves only the lambda. Methods that report a result
    // therefore set a variable outside it, as File_Save and Form_QueryUnload do.
    TrapErrors(QStringLiteral("Form_Load"), kModule, [&] {
        const bool dark = DarkModeOn();
        TranslateAllObjects(this, dark);
        QPalette palette = rtfLog->palette();
        if (dark) {
            SetControlBackColor(this, DarkModeColors().DarkBackColor);
            palette.setColor(QPalette::Base, ColorFromWin(DarkModeColors().DarkBackColor));
            palette.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
            SetWindowThemeDarkExplorer(rtfLog);
        } else {
            palette.setColor(QPalette::Base, Qt::white);
            palette.setColor(QPalette::Text, Qt::black);
        }
        rtfLog->setPalette(palette);
        {
            // The bars take their look and are laid out once, when built and themed.
            CommandBarsUpdateScope building(cbrMain);
            Init_Commandbar();
            Init_MenuMain();
            Init_ToolbarLogs();
            Init_StatusBar();
            int theme = -1;
            ChangeTheme(theme, false, true, false);
            ChangeThemeCommandbars(ThemeColors().CommandBarsTheme, cbrMain);
        }

        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        // 9930 x 7470 twips of client area at 96 dots per inch.
        resize(662, 498);
        // Comes after the fixed size above, so that a stored position can replace it. The settings
        // loaded into `dic` serve this call and the font values below.
        Load_Form_Position(this, QStringLiteral("WindowPos"), -1, -1, 640, 480, false, false, QString(), &dic);
        setWindowTitle(TL(1125, QStringLiteral("Text-Editor")));

        m_zoom = ZoomFromStoredText(ProfileGetItemDIC(kSection, QStringLiteral("ZoomFactor"), QStringLiteral("1"), dic));
        const QString name = ProfileGetItemDIC(kSection, QStringLiteral("FontName"), m_font.family(), dic);
        if (!name.trimmed().isEmpty())
            m_font.setFamily(name);
        // The current size is both the default for a missing entry and the fallback for an
        // unusable one. With nothing stored, 9.75 goes through the text "9.75" and comes back
        // unchanged.
        m_font.setPointSizeF(FontSizeFromStoredText(
            ProfileGetItemDIC(kSection, QStringLiteral("FontSize"), StoredNumberText(m_font.pointSizeF()), dic),
            m_font.pointSizeF()));
        applyFont();
    });
}

void frmTextEditor::Init_Commandbar()
{
    cbrMain->SetIcons(m_images);
}

// The ids given here are the ones cbrMain_Execute switches on; the popups themselves have id 0 and
// do nothing there. Save and Delete start disabled, and SetMenuEnabled turns them on once a file
// is shown unlocked.
void frmTextEditor::Init_MenuMain()
{
    CommandBar* menuBar = cbrMain->ActiveMenuBar();
    menuBar->SetTitle(QStringLiteral("Menubar"));
    CommandBarControl* file = add(menuBar, xtpControlPopup, 0, TL(1510, QStringLiteral("Datei")), -1);
    CommandBar* f = file->CommandBarPopup();
    add(f, xtpControlButton, CmdSave, TL(5580, QStringLiteral("Speichern")), 9)->SetEnabled(false);
    add(f, xtpControlButton, CmdSaveAs, TL(5685, QStringLiteral("Speichern unter")), -1);
    add(f, xtpControlButton, CmdDelete, TL(117, QStringLiteral("Löschen")), 14, true)->SetEnabled(false);
    add(f, xtpControlButton, CmdPrint, TL(5687, QStringLiteral("Drucken")), 10, true);
    add(f, xtpControlButton, CmdExit, TL(71, QStringLiteral("Beenden")), 13);
    CommandBarControl* edit = add(menuBar, xtpControlPopup, 0, TL(2707, QStringLiteral("Bearbeiten")), -1);
    add(edit->CommandBarPopup(), xtpControlButton, CmdCopy, TL(139, QStringLiteral("Kopieren")), 11);
    CommandBarControl* format = add(menuBar, xtpControlPopup, 0, TL(5690, QStringLiteral("Format")), -1);
    add(format->CommandBarPopup(), xtpControlButton, CmdWordWrap, TL(5523, QStringLiteral("Zeilenumbruch")), -1);
    add(format->CommandBarPopup(), xtpControlButton, CmdFont, TL(678, QStringLiteral("Schriftart")), 12);
}

// Creates the path box and the search box, so it must run before any method that reads or sets
// their text. The three search options keep their state in the checked flag of their menu entries,
// where SearchText reads it.
void frmTextEditor::Init_ToolbarLogs()
{
    CommandBar* fileBar = cbrMain->Add(TL(5524, QStringLiteral("Symbolleiste 'Datei'")), 0);
    m_FilePathBox = add(fileBar, xtpControlEdit, CmdPathBox, QString(), -1);
    m_FilePathBox->SetEditWidth(500);
    add(fileBar, xtpControlButton, CmdOpenFile, TL(5526, QStringLiteral("Datei öffnen")), 1);
    add(fileBar, xtpControlButton, CmdOpenFolder, TL(5527, QStringLiteral("Dateipfad öffnen")), 2);

    CommandBar* searchBar = cbrMain->Add(TL(3796, QStringLiteral("Symbolleiste 'Suche'")), 0);
    m_SearchBox = add(searchBar, xtpControlEdit, CmdSearchBox, QString(), -1);
    m_SearchBox->SetEditWidth(200);
    add(searchBar, xtpControlButton, CmdSearchBackward, TL(5530, QStringLiteral("Rückwärtssuche")), 3);
    add(searchBar, xtpControlButton, CmdSearchForward, TL(5531, QStringLiteral("Vorwärtssuche")), 4);
    CommandBarControl* options = add(searchBar, xtpControlPopup, 0, TL(92, QStringLiteral("Optionen")), 15);
    CommandBar* o = options->CommandBarPopup();
    add(o, xtpControlButton, CmdMatchCase, TL(5532, QStringLiteral("Groß- und Kleinschreibung beachten")), -1);
    add(o, xtpControlButton, CmdWholeWord, TL(5533, QStringLiteral("Ganze Zeichenfolge vergleichen")), -1);
    add(o, xtpControlButton, CmdWrapAround,
        TL(5534, QStringLiteral("Suche am Anfang fortsetzen, wenn das Ende erreicht wurde")), -1);
    add(searchBar, xtpControlButton, CmdFirstLine, TL(5520, QStringLiteral("Zur ersten Zeile springen")), 7, true);
    add(searchBar, xtpControlButton, CmdLastLine, TL(5522, QStringLiteral("Zur letzten Zeile springen")), 8);
    // Both bars share the top row, the search bar right of the file bar.
    cbrMain->Host()->addToolBar(Qt::TopToolBarArea, fileBar->ToolBar());
    cbrMain->Host()->addToolBar(Qt::TopToolBarArea, searchBar->ToolBar());
}

void frmTextEditor::Init_StatusBar()
{
    QStatusBar* status = cbrMain->StatusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    // The dialog shows a size grip of its own, so the status bar must not add a second one.
    status->setSizeGripEnabled(false);
    m_statusLeft = new QLabel(status);
    m_statusLeft->setObjectName(QStringLiteral("StatusPane1"));
    status->addWidget(m_statusLeft, 1);
    m_statusRight = new QLabel(status);
    m_statusRight->setObjectName(QStringLiteral("StatusPane2"));
    status->addPermanentWidget(m_statusRight);
    status->show();
    StatusbarSetTextLeft(TL(1489, QStringLiteral("OK")));
}

// The added blank is part of the label, so StatusLeft() returns it too, and an empty text still
// leaves one blank.
void frmTextEditor::StatusbarSetTextLeft(const QString& text) { m_statusLeft->setText(text + u' '); }
void frmTextEditor::StatusbarSetTextRight(const QString& text) { m_statusRight->setText(text); }
QString frmTextEditor::StatusLeft() const { return m_statusLeft->text(); }
QString frmTextEditor::StatusRight() const { return m_statusRight->text(); }

CommandBarControl* frmTextEditor::Control(int id) const { return cbrMain->FindControl(id); }
QString frmTextEditor::SearchBoxText() const { return m_SearchBox->EditText(); }
void frmTextEditor::SetSearchBoxText(const QString& text) { m_SearchBox->SetEditText(text); }
QString frmTextEditor::PathBoxText() const { return m_FilePathBox->EditText(); }

// m_font holds the chosen size without zoom, and the zoom is multiplied in only for display. A
// size of 9.75 at zoom 2 is shown at 19.5 points but still stored as 9.75. The lower limit of 1
// keeps a small zoom from giving a size QFont rejects.
void frmTextEditor::applyFont()
{
    QFont shown = m_font;
    shown.setBold(false);
    shown.setPointSizeF(qMax(1.0, m_font.pointSizeF() * m_zoom));
    rtfLog->setFont(shown);
}

void frmTextEditor::SetZoomFactor(double zoom)
{
    // The same range as ZoomFromStoredText, so a stored zoom is accepted again at the next start.
    // A value outside it, or NaN, gives 1.
    m_zoom = zoom > 0 && zoom <= 64 ? zoom : 1.0;
    applyFont();
}

QFont frmTextEditor::TextFont() const { return m_font; }
bool frmTextEditor::WordWrap() const { return rtfLog->wordWrap(); }

void frmTextEditor::darkText()
{
    // The box draws plain text in its palette's colour; dark mode set it.
    if (DarkModeOn()) {
        QPalette palette = rtfLog->palette();
        palette.setColor(QPalette::Text, ColorFromWin(DarkModeColors().DarkTextColor));
        rtfLog->setPalette(palette);
    }
}

void frmTextEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bActivated)
        Form_Activate();
}

void frmTextEditor::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), kModule, [&] {
        if (m_bActivated)
            return;
        // Set before the load, because ShowFileAndSize lets pending events run, and another show
        // event among them must not start a second load.
        m_bActivated = true;
        if (!m_sDatei.isEmpty())
            ShowFileAndSize(m_sDatei, true);
        // The search follows the load, since it works on the text in the box. It starts at the
        // caret and selects the first match.
        if (!m_SearchString.isEmpty()) {
            SetSearchBoxText(m_SearchString);
            SearchText(true);
        }
    });
}

QString frmTextEditor::sizeText(const QString& path) const
{
    return FormatSizeByUnit(0, xGetFileSizeByPath_W(path), true, false, false) + QStringLiteral("  ");
}

// With `load` the file is read into the box; without it, as after a save, just the size, the path
// box and the status text are renewed and the box is left alone. Either way the file is first
// tested for opening, and a failure there ends the call with a message.
void frmTextEditor::ShowFileAndSize(const QString& path, bool load)
{
    TrapErrors(QStringLiteral("ShowFileAndSize"), kModule, [&] {
        SetMenuEnabled();
        QString reason;
        // Takes `reason` by reference, so it shows the text of whichever step failed last, the
        // opening test or the read.
        const auto cannotOpen = [&] {
            ask(TL(1132, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden:"), path) + QStringLiteral("\r\n\r\n")
                    + reason,
                MsgBoxStyle::OkOnly | MsgBoxStyle::Information);
        };
        if (xCanOpenFile_W(path, reason) != 0) {
            cannotOpen();
            return;
        }
        StatusbarSetTextRight(sizeText(path));
        if (load) {
            StatusbarSetTextLeft(TL(5682, QStringLiteral("Datei '%1' wird geladen..."), path));
            // The hourglass and the locked redraw end also when the load fails.
            struct Busy {
                QWidget* Box;
                Busy(QWidget* box) : Box(box) { QApplication::setOverrideCursor(Qt::WaitCursor); }
                ~Busy()
                {
                    Box->setUpdatesEnabled(true);
                    QApplication::restoreOverrideCursor();
                }
            };
            bool read = false;
            {
                Busy busy(rtfLog);
                // Lets the "loading" text and the wait cursor appear before the read blocks the
                // window.
                QCoreApplication::processEvents();
                m_IsFileUnicode = true;
                LoadedTextFile loaded;
                read = LoadTextFile(path, loaded, reason);
                if (read) {
                    rtfLog->setUpdatesEnabled(false);
                    m_form = loaded.Form;
                    // Must be taken before the text is moved into the box, which keeps its breaks
                    // as LF and no longer shows what the file had.
                    m_lineEnd = LineEndOf(loaded.Text);
                    // A read-only box shows the text without building an
                    // editable document for it.
                    rtfLog->setReadOnly(m_bOpenLocked);
                    rtfLog->setPlainText(std::move(loaded.Text));
                }
            }
            QCoreApplication::processEvents();
            // Checked after the inner block, so the message box appears with the normal cursor and
            // the box redrawing again. The box still has its earlier text, because it is filled
            // only after a good read.
            if (!read) {
                StatusbarSetTextLeft(TL(1489, QStringLiteral("OK")));
                StatusbarSetTextRight(QString());
                cannotOpen();
                return;
            }
            darkText();
            rtfLog->setModified(false);
        }
        m_FilePathBox->SetEditText(path);
        StatusbarSetTextLeft(path);
    });
}

// Save and Delete follow the lock. Save As and Print are turned off for a read-only box without a
// file, the state File_Delete leaves behind; nothing in this method turns them on again. It reads
// m_bOpenLocked, m_sDatei and the box, so call it after changing them.
void frmTextEditor::SetMenuEnabled()
{
    Control(CmdSave)->SetEnabled(!m_bOpenLocked);
    Control(CmdDelete)->SetEnabled(!m_bOpenLocked);
    if (rtfLog->isReadOnly() && m_sDatei.isEmpty()) {
        Control(CmdSaveAs)->SetEnabled(false);
        Control(CmdPrint)->SetEnabled(false);
    }
}

void frmTextEditor::SearchText(bool forward)
{
    TrapErrors(QStringLiteral("SearchText"), kModule, [&] {
        TextSearchOptions options;
        options.MatchCase = Control(CmdMatchCase)->Checked();
        options.WholeWord = Control(CmdWholeWord)->Checked();
        options.WrapAround = Control(CmdWrapAround)->Checked();
        TextSelection selection{rtfLog->selectionStart(), rtfLog->selectionEnd() - rtfLog->selectionStart()};
        if (!rtfLog->hasSelection())
            selection = {rtfLog->position(), 0};
        // Both faces give a text in which each break is one LF, so an offset found in it is also a
        // position in the box. Without a match the selection and the scroll position stay as they
        // are.
        if (!SearchTextStep(rtfLog->toPlainText(), SearchBoxText(), forward, options, selection))
            return;
        rtfLog->select(selection.Start, selection.Length);
    });
}

// Gives the LF breaks of the box the line end found at loading, so a file with mixed breaks comes
// out with CR LF throughout. `form` may come back changed, when the text did not fit the old
// encoding. A failure has already been shown to the user when this returns false.
bool frmTextEditor::writeText(const QString& path, TextFileForm& form)
{
    const QString reason = SaveTextFile(path, TextWithLineEnds(rtfLog->toPlainText(), m_lineEnd), form);
    if (reason.isEmpty())
        return true;
    ask(TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path, reason),
            MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation);
    return false;
}

bool frmTextEditor::File_Save()
{
    bool saved = false;
    TrapErrors(QStringLiteral("File_Save"), kModule, [&] {
        // m_form is passed directly, so a change of encoding during this save also holds for the
        // next one.
        if (m_sDatei.isEmpty() || !writeText(m_sDatei, m_form))
            return;
        ShowFileAndSize(m_sDatei, false);
        rtfLog->setModified(false);
        saved = true;
    });
    // Form_QueryUnload relies on this value: it is true only after the file was written, and false
    // also when there is no file or an error was trapped.
    return saved;
}

void frmTextEditor::File_SaveAs()
{
    TrapErrors(QStringLiteral("File_SaveAs"), kModule, [&] {
        QString name;
        QString folder;
        if (!m_sDatei.isEmpty()) {
            const QFileInfo info(m_sDatei);
            folder = info.absolutePath();
            name = info.fileName();
        } else {
            folder = QDir::homePath();
        }
        QString filter = SaveAsFilterOf(m_sDatei);
        QString title;
        long index = 1;
        long flags = 0;
        cCommonDialog dialog;
        if (!dialog.VBGetSaveFileName(name, title, true, filter, index, folder, QString(), QString(), this, flags))
            return;
        // A local form is used, so m_form changes only together with m_sDatei, after the write
        // succeeded. A text that came without a file is written as UTF-16LE.
        TextFileForm form = m_sDatei.isEmpty() ? TextFileForm::Utf16LE : m_form;
        if (!writeText(name, form))
            return;
        m_form = form;
        m_sDatei = name;
        ShowFileAndSize(m_sDatei, false);
        rtfLog->setModified(false);
        // The saved file now belongs to this window, so a locked text becomes editable. The box
        // and m_bOpenLocked have to change together, and SetMenuEnabled reads both afterwards.
        rtfLog->setReadOnly(false);
        m_bOpenLocked = false;
        SetMenuEnabled();
    });
}

void frmTextEditor::File_Delete()
{
    TrapErrors(QStringLiteral("File_Delete"), kModule, [&] {
        if (m_sDatei.isEmpty())
            return;
        // A file that is already gone gets its own message instead of a question followed by an
        // error from the trash.
        if (!xExistFile_W(m_sDatei)) {
            ask(TL(299, QStringLiteral("Die Datei '%1' ist nicht vorhanden."), m_sDatei),
                    MsgBoxStyle::OkOnly | MsgBoxStyle::Information);
            return;
        }
        if (ask(TL(1134, QStringLiteral("Soll die Datei '%1' wirklich gelöscht werden?"), m_sDatei),
                    MsgBoxStyle::YesNo | MsgBoxStyle::Question)
            != MsgBoxResult::Yes)
            return;
        if (const int code = MoveToTrash(m_sDatei); code != 0) {
            ask(TL(1135,
                       QStringLiteral("Die Datei '%1' konnte nicht in den Papierkorb verschoben werden! (Fehler: %2)"),
                       m_sDatei, xGetErrorTextFromSH(code, true)),
                    MsgBoxStyle::OkOnly | MsgBoxStyle::Exclamation);
            return;
        }
        // Emptied before the switch to read-only, so that there is no text to carry into the other
        // face. From here on the window has no file, and closing it asks nothing.
        rtfLog->clear();
        m_sDatei.clear();
        m_bOpenLocked = true;
        m_FilePathBox->SetEditText(QString());
        rtfLog->setReadOnly(true);
        rtfLog->setModified(false);
        StatusbarSetTextLeft(QString());
        // StatusbarSetTextLeft has just left its single blank; this makes the pane really empty.
        m_statusLeft->clear();
        StatusbarSetTextRight(QString());
        SetMenuEnabled();
    });
}

void frmTextEditor::File_Print()
{
    TrapErrors(QStringLiteral("File_Print"), kModule, [&] {
        // Handed to the dialog empty and by reference; printing is reached only when the dialog
        // returns true.
        std::unique_ptr<QPrinter> printer;
        int range = 0, from = 1, to = 1, copies = 1;
        bool toFile = false, collate = false;
        long flags = 0;
        cCommonDialog dialog;
        if (!dialog.VBPrintDlg(printer, range, true, from, to, true, copies, false, true, toFile, collate, false, this,
                               nullptr, flags))
            return;
        // The text prints in black on white whatever the window shows.
        rtfLog->print(printer.get());
    });
}

void frmTextEditor::Text_Copy()
{
    // The box gives LF breaks, and the clipboard gets CR LF whatever line end the file has. An
    // empty selection leaves the clipboard untouched.
    const QString selected = rtfLog->selectedText().replace(u'\n', QStringLiteral("\r\n"));
    if (!selected.isEmpty())
        ClipboardSetText(selected, true);
}

void frmTextEditor::Text_WordWrap()
{
    TrapErrors(QStringLiteral("Text_WordWrap"), kModule, [&] {
        rtfLog->setUpdatesEnabled(false);
        // The new state is derived from the box and then written to the menu entry, so the check
        // mark cannot drift from what is shown.
        const bool on = !WordWrap();
        rtfLog->setWordWrap(on);
        Control(CmdWordWrap)->SetChecked(on);
        if (DarkModeOn())
            SetWindowThemeDarkExplorer(rtfLog);
        rtfLog->setUpdatesEnabled(true);
        rtfLog->setModified(false);
    });
}

void frmTextEditor::SelectTextFont()
{
    TrapErrors(QStringLiteral("SelectTextFont"), kModule, [&] {
        // The dialog works on a copy, so cancelling leaves m_font as it was. It offers the size
        // without zoom: choosing 12 at zoom 2 shows the text at 24 points.
        QFont font = m_font;
        font.setBold(false);
        long printer = -1;
        long color = 0;
        long flags = 0;
        cCommonDialog dialog;
        if (!dialog.VBChooseFont(font, printer, this, color, 0, 0, flags))
            return;
        rtfLog->setUpdatesEnabled(false);
        m_font.setFamily(font.family());
        m_font.setPointSizeF(font.pointSizeF());
        m_font.setBold(false);
        applyFont();
        darkText();
        rtfLog->setModified(false);
        rtfLog->setUpdatesEnabled(true);
    });
}

// Shows a text that belongs to no file. With m_sDatei empty, the first show loads nothing over it
// and closing asks nothing. The box is made read-only first, so the text goes straight to the
// light view and no editable document is built.
void frmTextEditor::SetTextWithoutFile(const QString& text, const QString& caption)
{
    m_sDatei.clear();
    m_bOpenLocked = true;
    m_IsFileUnicode = true;
    rtfLog->setReadOnly(true);
    rtfLog->setPlainText(text);
    m_lineEnd = LineEndOf(text);
    darkText();
    setWindowTitle(caption);
    rtfLog->setModified(false);
}

void frmTextEditor::cbrMain_Execute(int id)
{
    TrapErrors(QStringLiteral("cbrMain_Execute"), kModule, [&] {
        switch (id) {
        case CmdSave: File_Save(); break;
        case CmdSaveAs: File_SaveAs(); break;
        case CmdDelete: File_Delete(); break;
        case CmdPrint: File_Print(); break;
        case CmdExit: close(); break;
        case CmdCopy: Text_Copy(); break;
        case CmdWordWrap: Text_WordWrap(); break;
        case CmdFont: SelectTextFont(); break;
        case CmdOpenFile:
        case CmdOpenFolder: {
            // Both commands use what stands in the path box, which may differ from the file shown.
            // An empty or missing path is ignored without a message.
            const QString path = PathBoxText();
            if (path.isEmpty() || !xExistFile_W(path))
                break;
            if (id == CmdOpenFile)
                OpenWithProgram(path);
            else
                OpenFolder(QFileInfo(path).absolutePath());
            break;
        }
        case CmdSearchBackward: SearchText(false); break;
        case CmdSearchForward: SearchText(true); break;
        case CmdMatchCase:
        case CmdWholeWord:
        case CmdWrapAround: Control(id)->SetChecked(!Control(id)->Checked()); break;
        case CmdFirstLine:
        case CmdLastLine: {
            // A length of 0 leaves a bare caret, so the next search starts from there; select()
            // also scrolls it into view.
            rtfLog->select(id == CmdFirstLine ? 0 : rtfLog->length(), 0);
            break;
        }
        default: break;
        }
    });
}

void frmTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Decides whether the window may close, and stores its settings if so. The question is asked only
// for changed text that has a file to go to. Cancel and a failed save return early with `close`
// still false; No goes on and drops the changes.
bool frmTextEditor::Form_QueryUnload()
{
    bool close = false;
    const bool ran = TrapErrors(QStringLiteral("Form_QueryUnload"), kModule, [&] {
        if (rtfLog->isModified() && !m_sDatei.isEmpty()) {
            const int answer = ask(TL(2238, QStringLiteral("Der Text in der Datei '%1' wurde geändert."), m_sDatei)
                                           + QStringLiteral("\r\n\r\n")
                                           + TL(2242, QStringLiteral("Sollen die Änderungen gespeichert werden?")),
                                       MsgBoxStyle::YesNoCancel | MsgBoxStyle::Information);
            if (answer == MsgBoxResult::Cancel)
                return;
            // A failed save keeps the window open, so the changes are not lost.
            if (answer == MsgBoxResult::Yes && !File_Save())
                return;
        }
        // The settings file is read again and written back with this window's entries replaced, so
        // entries stored by others while the window was open are kept.
        SettingsDictionary dic;
        ProfileLoadDIC(Paths().SettingsFile, dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("ZoomFactor"), StoredNumberText(m_zoom), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("FontName"), m_font.family(), dic);
        ProfileSaveItemDIC(kSection, QStringLiteral("FontSize"), StoredNumberText(m_font.pointSizeF()), dic);
        Save_Form_Position(this, QStringLiteral("WindowPos"), QString(), &dic);
        QString error;
        ProfileSaveDIC(dic, Paths().SettingsFile, error);
        rtfLog->clear();
        close = true;
    });
    // After an unexpected error the window still closes.
    return close || !ran;
}

// close(), Escape and the title bar's button all reach this method through QDialog's reject().
// Leaving without calling the base keeps the window open. m_closing is set only after
// Form_QueryUnload has agreed, so a refused close can be tried again, while a second call during
// the closing neither asks nor stores twice.
void frmTextEditor::done(int result)
{
    if (m_closing)
        return;
    if (!Form_QueryUnload())
        return;
    m_closing = true;
    QDialog::done(result);
}

// Sets the hook through which the program log opens this window. The fields are filled after
// construction, because Form_Load resets the lock, and before exec(), because the show event it
// causes loads the file and runs the search. exec() returns when the window is closed, so it can
// live on the stack.
void InstallLogViewer()
{
    ProgramLogHooks().LogViewer = [](const QString& path, bool openLocked, const QString& searchText, QObject*) {
        frmTextEditor window(nullptr);
        window.m_sDatei = path;
        window.m_bOpenLocked = openLocked;
        window.m_SearchString = searchText;
        window.exec();
    };
}
