#pragma once
// The options dialog: a page tree down the left, the page on show in a
// scrolled stack, and OK, "Abbrechen", "Übernehmen" and "Hilfe" below. Every
// control is made from its row of OptionSchema and named as the row names
// it; the values travel through an OptionsDocument, so the dialog itself only
// shows them. The main window hands it an OptionsHost for what it needs of
// the main window.
#include "options/OptionsDocument.h"
#include "options/OptionsHost.h"
#include "system/MailSender.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class frmMainOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmMainOptions(OptionsHost* host, QWidget* parent = nullptr);

    // The page asked for by the opener (1 .. 16).
    int m_OptionsNr = 1;
    bool m_bOptionsChanged = false;
    bool m_bLoading = false;

    // Shows a message with the stop icon and the dialog's caption; tests
    // replace it so that no modal loop runs.
    std::function<void(const QString& text)> ShowMessage;
    // Shows a note with the information icon and the dialog's caption;
    // tests replace it too.
    std::function<void(const QString& text)> ShowNote;
    // Opens the test mail window (m_Mailtyp 1) with the given settings.
    std::function<void(const MailSettings& settings)> OpenTestMail;
    // The test mail's recipient, asked with the sender's address as default;
    // empty stops the test.
    std::function<QString(const QString& sender)> AskRecipient;

    // Loads the options and fills every control (the window's set-up).
    void Form_Load();
    // The pages' look in the colour mode in force and the fixed entries of
    // their lists, before the options are loaded into them.
    void Init_Controls();
    // The window's own background in the colour mode in force.
    void Init_Controls_Theme();
    // Selects the page asked for and clears the changed mark (first showing).
    void Form_Activate();
    void ShowPage(int page);
    // The page tree's icons, width and colours (of the colour mode in force).
    void Init_Menu();
    // Every way of closing ends here: placement saved, a previewed theme
    // undone.
    void reject() override;
    int CurrentPage() const;

    bool Options_Save();
    void cmdOK_Click();
    void cmdSpeichern_Click();
    void cmdAbbrechen_Click();
    void cmdHilfe_Click();
    // The help's page of recommended compare programs.
    void cmdPrgVergleichDownload_Click();
    void Options_Changed();

    void cmdShowPassword_Click(int index);
    void cboTheme_Click();
    void chkDarkMode_Click();
    void cmdTestmail_Click();

    // The folder-templates page. Folders compare exactly: this file system
    // tells "Daten" from "daten".
    std::function<QString(const QString& start)> PickFolder;
    std::function<QString(const QString& title, const QString& text)> InputBox;
    std::function<bool(const QString& question)> AskYesNo;
    void cmdTemplateAdd_Click();
    void Template_Edit();
    void cmdTemplateDelFolder_Click();
    void cmdTemplateDelAll_Click();
    void GetAllFoldersFromProfiles();
    // Adds a folder not listed yet; false when it is.
    bool AddTemplate(const QString& folder);
    // Selects the next entry after the selected one that contains the search
    // box's text (any case), going round to the top; a list of fewer than
    // two entries or an empty text changes nothing.
    void SearchFolderTemplates();
    QLineEdit* txtFolderTemplateSearch() const { return m_txtFolderTemplateSearch; }
    QListWidget* lbTemplates() const { return m_lbTemplates; }

    // The report-colours page: a palette picked with the left button gives
    // the text colour, with the right one the background.
    void Col_Palette_MouseDown(int index, int button, int shift, int x, int y);
    void Col_Palette_MouseMove(int index, int button, int shift, int x, int y);
    void Col_Palette_MouseUp(int index, int button, int shift, int x, int y);
    void tvwReportColor_ItemClick();
    void cmdFarbeZuruecksetzen_Click();
    // Every row back to the default colours of the mode in force, after the
    // question 741 (asked through AskYesNo).
    void cmdFarbenZuruecksetzen_Click();
    void Init_Colors();
    QTreeWidget* tvwReportColor() const { return m_tvwReportColor; }

    // The report page: a sample tree of three levels shows the indentation
    // that the spacing control gives the report's levels.
    void Init_TVW_Space();
    void HScroll1_Change();
    QTreeWidget* tvwAbstand() const { return m_tvwAbstand; }

    // The time-format page: whether a date-time format's example can be read
    // back by the parser that removes old log entries; the note says so.
    bool Check_Time_Format(const QString& format);
    // The captions of the system's forms: the present moment in the
    // general form, and in the long, medium and short date and time forms
    // that the variant lists offer.
    void Init_Time_Format();
    void ShowTimeFormatExamples();
    // The characters a format box takes (besides backspace).
    static bool TimeFormatKeyAllowed(QChar c);
    // Brings the time-format page into the state of the format choice (0 the
    // system's forms, 1 the patterns): the chosen side's controls enabled,
    // the other's disabled, and the note told whether the form in force can
    // be read back.
    void optDatumZeitFormat_Click(int index);

    // The controls that follow a check box: each is enabled exactly while its
    // box is ticked, and its label with it. Run after the controls were
    // filled and on every change of a governing box.
    void Enable_Dependent_Controls();
    // The three expand options of the preview page exclude each other: a
    // click that leaves one ticked clears the other two.
    void chkOrdnerOeffnen_Click(const QString& id);

    // Font, file and folder choice. The buttons open the user-interface
    // library's font dialog (cCommonDialog::VBChooseFont) and the program's
    // own picker (FileFolderDialog, xBrowseForFolder); tests answer them
    // through SetCommonDialogRunner and SetFolderPicker. Folders open in the
    // file manager (xOpenFolderInExplorer), and only when they exist.
    //
    // The font samples 0 (log), 1 (profile list) and 2 (report): the
    // program's title in the option's font, name and size only.
    QLineEdit* txtBeispieltext(int index) const;
    void cmdSchriftgroesse_Click(int index);
    // The folder symbol: a choice counts as a change only when it differs
    // from the entry last taken over (the control's tag).
    void icFolderIcon_Click();
    // The general page: the data folder in force (the public system
    // folder) is the only location; the others are shown for information.
    void optBenutzer_Click(int index);
    void cmdBenutzerSpeicherpfad2_Click(int index);
    void chkNeueVersion_Click();
    // The logs page and the archivable logs with their archive indexes.
    void Init_List_LogFiles();
    // The security page's list of the areas a password can protect.
    void Init_List_PW();
    void chkOptProtokollEintraegeLoeschen_Click();
    void chkDelDailyCopyLog_Click();
    void chkArchiveLogFiles_Click();
    // 0 the compare program's folder, 1 the ZIP folder, 2 the log archive.
    void cmdOpenFolder_Click(int index);
    void cmdPrgVergleich_Click();
    void cmdZipordner_Click();
    void txtZipordner_MouseMove();
    // The ZIP folder's text with its placeholders expanded; a "%TEMP%" that
    // no TEMP variable expands stands for the system's temporary folder.
    static QString ExpandedZipFolder(const QString& text, bool environmentOnly);
    // The sounds page. Button index j belongs to file field SoundFieldOf(j).
    void FillSoundFileLists(const QString& folder);
    static int SoundFieldOf(int button);
    QComboBox* cboSoundFile(int field) const;
    void cmdSoundWaehlen_Click(int button);
    void cmdSoundAbspielen_Click(int button);
    void cmdSoundStoppen_Click(int button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
public:
    // The mail server page's values as the settings of one test mail.
    MailSettings TestMailSettings() const;
    // The theme number behind the theme list's choice.
    int SelectedTheme() const;
    // The folder the sound lists are filled from (the system's sounds).
    static QString& SoundFolder();

    OptionsDocument& Document() { return m_doc; }
    QWidget* Page(int page) const;
    QTreeWidget* tvwMenu() const { return m_tvwMenu; }
    QPushButton* cmdSpeichern() const { return m_cmdSpeichern; }
    // The control of a row, by its schema id ("Section|Key").
    QWidget* ControlOf(const QString& id) const { return m_controls.value(id); }

    // The pages in tree order: number and caption.
    static const std::vector<std::pair<int, QString>>& Pages();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The pages, one class each (OptionsPage.h, frmMainOptionsPages.cpp).
    class OptionsPage;
    class GeneralPage;
    class SecurityPage;
    class SoundsPage;
    class CopyRunPage;
    class PreviewPage;
    class LayoutPage;
    class ProfilesPage;
    class ProfileListPage;
    class LogsPage;
    class ReportPage;
    class ReportColoursPage;
    class TimeFormatPage;
    class ZipPage;
    class MailServerPage;
    class FolderTemplatesPage;

    // Every page into the stack and its row into the page tree.
    void buildPages();
    // The page of a page index (1 .. 16), built; null for an index that no
    // page has.
    static QWidget* CreatePage(frmMainOptions& dialog, int index, const QString& heading, QWidget* parent);
    void fillFontSamples();
    void collectFontSamples();
    // The report-colours page's rows: from the legend, and into the options.
    void fillReportColours();
    void collectReportColours();
    void setFieldEnabled(QWidget* field, bool on);
    void attachButtons(QWidget* field, const QList<QWidget*>& buttons);
    void ShowPasswordButtons(bool on);
    void enableDependents(const QString& governor);
    void fillControls();
    void collectControls();

    OptionsHost* m_host = nullptr;
    OptionsDocument m_doc;
    QTreeWidget* m_tvwMenu = nullptr;
    QScrollArea* m_picMain = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHash<int, QWidget*> m_pages;
    QHash<int, int> m_pageIndex;
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QListWidget*> m_lists;
    QListWidget* m_lbTemplates = nullptr;
    QTreeWidget* m_tvwReportColor = nullptr;
    QTreeWidget* m_tvwAbstand = nullptr;
    QLineEdit* m_txtFolderTemplateSearch = nullptr;
    class QLabel* m_lblSystemDateTime = nullptr;
    class QLabel* m_lblFormatbeispiel[3] = {nullptr, nullptr, nullptr};
    class QLabel* m_timeFormatNote = nullptr;
    class QLineEdit* m_txtReportColor = nullptr;
    QColor m_previewBack;
    QColor m_previewText;
    QPushButton* m_cmdSpeichern = nullptr;
    bool m_bActivated = false;
    QPushButton* m_cmdShowPassword[2] = {nullptr, nullptr};
    class QLineEdit* m_passwordFields[2] = {nullptr, nullptr};
    QLineEdit* m_txtBeispieltext[3] = {nullptr, nullptr, nullptr};
    int m_icFolderIconTag = -1;
    class CTooltip* m_tipZipordner = nullptr;
};

// The WAV files below a folder, every sub-folder searched, sorted.
QStringList WaveFiles(const QString& folder);
