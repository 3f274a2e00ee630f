#include "options/frmMainOptions.h"

#include "options/ColourPalettes.h"

#include "core/ProgramPaths.h"
#include "profiles/ProfileList.h"
#include "filesystem/LogTrim.h"
#include "filesystem/TreeWalk.h"
#include "platform/NativeName.h"
#include "filesystem/WinLibraries.h"
#include "settings/DateTimeFormats.h"
#include "settings/Ini.h"
#include "ui/InputBoxW.h"
#include "ui/WheelFocus.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/AppTitle.h"
#include "ui/FormPosition.h"
#include "ui/DarkMode.h"
#include "ui/HelpTopic.h"
#include "ui/MsgBoxW.h"
#include "ui/frmSendMail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint32 kLightBack = 0xFFFFFF;
constexpr qint32 kDarkBack = 2368548;
constexpr qint32 kDarkText = 0xFFFFFF;

QColor fromWin(qint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
qint32 toWin(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// A palette picture that hands its mouse events to the dialog.
class PalettePicture : public QLabel {
public:
    PalettePicture(const QImage& image, std::function<void(int, QMouseEvent*)> handler)
        : m_image(image), m_handler(std::move(handler))
    {
        setPixmap(QPixmap::fromImage(image));
        setFixedSize(image.size());
    }
    const QImage& image() const { return m_image; }

protected:
    void mousePressEvent(QMouseEvent* e) override { m_handler(0, e); }
    void mouseMoveEvent(QMouseEvent* e) override { m_handler(1, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_handler(2, e); }

private:
    QImage m_image;
    std::function<void(int, QMouseEvent*)> m_handler;
};

int buttonState(Qt::MouseButtons buttons)
{
    if (buttons == Qt::LeftButton)
        return 1;
    if (buttons == Qt::RightButton)
        return 2;
    return 0;
}

// The check boxes of the option lists on a dark page: a light frame and a
// bold mark, which the dark palette's own outline does not give.
class DarkListChecks : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_IndicatorItemViewItemCheck) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const DarkModeColorSet& dark = DarkModeColors();
        const bool enabled = option->state & State_Enabled;
        const int side = std::min(option->rect.width(), option->rect.height()) - 2;
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(option->rect).center());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor mark = ColorFromWin(enabled ? dark.DarkTextColor : dark.DarkDisabledTextColor);
        painter->setPen(QPen(mark, 1.5));
        painter->setBrush(ColorFromWin(dark.DarkPanelBackColor));
        painter->drawRect(box.adjusted(0.75, 0.75, -0.75, -0.75));
        if (option->state & State_On) {
            QPainterPath tick;
            tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
            tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
            tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.28);
            painter->setPen(QPen(mark, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        } else if (option->state & State_NoChange) {
            painter->fillRect(box.adjusted(side * 0.28, side * 0.28, -side * 0.28, -side * 0.28), mark);
        }
        painter->restore();
    }
};

// The pixels a report level is indented by for a spacing step, as the
// report grids take it.
int ReportIndentPixels(int step) { return std::max(1, step / 15); }

// A page-tree picture at 32 pixels, whatever sizes the icon comes in, so
// that every row has the same height; the style's picture where the icon
// store has none.
QIcon pagePicture(const QIcon& icon, QStyle::StandardPixmap fallback, const QStyle* style)
{
    const QIcon source = icon.isNull() && style ? style->standardIcon(fallback) : icon;
    QPixmap picture = source.pixmap(QSize(32, 32));
    if (picture.isNull())
        return {};
    if (picture.size() != QSize(32, 32))
        picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(picture);
}

struct PageEntry {
    int nr;        // the number openers ask for
    int page;      // the page index of its controls
    long textId;
    const char* caption;
    const char* help;
    int icon;      // the icon of the main window's icon store
    QStyle::StandardPixmap fallback; // the style's picture where the store has none
};

const PageEntry kPages[] = {
    {1, 1, 742, "Allgemein", "optionen_allgemein.htm", 183, QStyle::SP_ComputerIcon},
    {2, 4, 743, "Kopiervorgang", "optionen_kopiervorgang.htm", 28, QStyle::SP_ArrowRight},
    {3, 5, 744, "Kopiervorschau", "optionen_kopiervorschau.htm", 51, QStyle::SP_FileDialogContentsView},
    {4, 6, 745, "Layout", "optionen_layout.htm", 185, QStyle::SP_DesktopIcon},
    {5, 15, 2866, "Mail-Server", "optionen_mail-server.htm", 186, QStyle::SP_DriveNetIcon},
    {6, 16, 6301, "Ordnervorlagen", "optionen_ordnervorlagen.htm", 46, QStyle::SP_DirIcon},
    {7, 7, 533, "Profile", "optionen_profile.htm", 187, QStyle::SP_FileIcon},
    {8, 8, 1505, "Profil-Liste", "optionen_profil-liste.htm", 188, QStyle::SP_FileDialogListView},
    {10, 10, 746, "Protokolle", "optionen_protokolle.htm", 190, QStyle::SP_FileDialogDetailedView},
    {11, 11, 164, "Report", "optionen_report.htm", 49, QStyle::SP_FileDialogInfoView},
    {12, 12, 748, "Reportfarben", "optionen_reportfarben.htm", 191, QStyle::SP_DialogApplyButton},
    {13, 2, 1905, "Sicherheit", "optionen_sicherheit.htm", 192, QStyle::SP_MessageBoxWarning},
    {14, 3, 750, "Sounds", "optionen_sounds.htm", 193, QStyle::SP_MediaVolume},
    {15, 13, 751, "Zeitformat", "optionen_zeitformat.htm", 194, QStyle::SP_BrowserReload},
    {16, 14, 752, "ZIP", "optionen_zip-datenkompression.htm", 195, QStyle::SP_DriveHDIcon},
};

// The controls a check box governs, by their ids: each is enabled exactly
// while the box is ticked.
struct DependentControls {
    const char* governor;
    const char* dependent;
};
const DependentControls kDependentControls[] = {
    {"Options|CancelOperationReachErrorCount", "Options|CancelOperationReachErrorCountNumber"},
    {"Options|PauseHDaccess", "Options|PauseHDaccessMS"},
    {"Options|ShowAtSystray", "Options|AnimateSystrayIcon"},
    {"Report|ShowColumnSize", "Report|ShowColumnSizeFormat"},
};

// The preview page's expand options, of which a click leaves one at most.
const char* const kExpandOptions[] = {"Preview|ReportExpandActions", "Preview|ReportExpandActionsNoFilter",
                                      "Preview|ReportExpandCopyActions"};

// The time-format page's controls of each format choice: the system's
// variants (choice 0) and the patterns (choice 1).
const char* const kSystemFormatControls[] = {"TimeFormat|SystemDateType", "TimeFormat|SystemTimeType"};
const char* const kPatternControls[] = {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat",
                                        "TimeFormat|UserTimeFormat"};

const PageEntry* entryOfNr(int nr)
{
    for (const PageEntry& e : kPages)
        if (e.nr == nr)
            return &e;
    return nullptr;
}

// The entries of the drop-down lists an index chooses among.
QStringList listEntries(const QString& id)
{
    if (id == QLatin1String("Report|ShowColumnSizeFormat"))
        return {TL(5627, QStringLiteral("B (Bytes)")), TL(5628, QStringLiteral("KB (Kilobytes)")),
                TL(5629, QStringLiteral("MB (Megabytes)")), TL(5630, QStringLiteral("GB (Gigabytes)"))};
    const QString systemSettings = TL(654, QStringLiteral("Systemeinstellungen verwenden"));
    if (id == QLatin1String("TimeFormat|FirstDayOfWeek"))
        return {systemSettings, TL(3718, QStringLiteral("Sonntag")), TL(3712, QStringLiteral("Montag")),
                TL(3713, QStringLiteral("Dienstag")), TL(3714, QStringLiteral("Mittwoch")),
                TL(3715, QStringLiteral("Donnerstag")), TL(3716, QStringLiteral("Freitag")),
                TL(3717, QStringLiteral("Samstag"))};
    if (id == QLatin1String("TimeFormat|FirstWeekOfYear"))
        return {systemSettings, TL(6120, QStringLiteral("1. Januar")),
                TL(6121, QStringLiteral("Erste Woche mit mindestens vier Tagen im neuen Jahr")),
                TL(6122, QStringLiteral("Erste vollständige Woche des Jahres"))};
    if (id == QLatin1String("TimeFormat|DateTimeFormat"))
        return {systemSettings, TL(5920, QStringLiteral("Benutzerdefiniertes Format verwenden"))};
    // The long, medium and short form: Init_Time_Format writes their captions.
    if (id == QLatin1String("TimeFormat|SystemDateType") || id == QLatin1String("TimeFormat|SystemTimeType"))
        return {QString(), QString(), QString()};
    return {};
}

// The captions of the password areas and of the archivable logs.
QString areaCaption(int area)
{
    switch (area) {
    case 0: return QStringLiteral("Dorader");
    case 1: return TL(1907, QStringLiteral("Dorader-Optionen"));
    case 2: return TL(6520, QStringLiteral("Dorader Update-Tool"));
    case 3: return QStringLiteral("Scheduler");
    case 4: return TL(1910, QStringLiteral("Scheduler-Optionen"));
    case 5: return TL(1911, QStringLiteral("Scheduler-Task bearbeiten/hinzufügen"));
    case 6: return QStringLiteral("Dorader Service Tool");
    default: return TL(1477, QStringLiteral("Profil-Eigenschaften"));
    }
}

// The caption of a row's control (its text id and German text); a row
// without one is labelled with its key.
QString captionOf(const OptionRow& row)
{
    struct Caption {
        long id;
        const char* german;
    };
    static const QHash<QString, Caption> captions = [] {
        const std::pair<const char*, Caption> list[] = {
        {"cboCommandBarFontSize", {6494, "Schriftgröße der Menü- und Symbolleisten"}},
        {"cboTheme", {3563, "Farbschema"}},
        {"chkAbbruchOrdnergroesse", {642, "Größe der Quell- und Zielordner beim Abbruch des Kopiervorgangs nicht berechnen"}},
        {"chkArchiveLogFiles", {6370, "Protokolldateien automatisch archivieren"}},
        {"chkArchiveLogFilesZIP", {6372, "Protokolldateien komprimieren"}},
        {"chkDarkMode", {3564, "Dunkelmodus"}},
        {"chkDeactivateTemplates", {6307, "Ordnervorlagen in allen Programmbereichen deaktivieren"}},
        {"chkDelDailyCopyLog", {638, "Tägliche Protokolldateien automatisch löschen"}},
        {"chkDuplikateAusblenden", {181, "Identische Dateien und Ordner ohne Aktion entfernen"}},
        {"HScroll1", {726, "Horizontaler Abstand"}},
        {"chkInfoStatistikAufklappen", {724, "Nach einem Vorgang die Info-Statistik im Report aufklappen"}},
        {"chkDateidatumAnzeigen(0)", {2517, "Änderungsdatum"}},
        {"chkDateidatumAnzeigen(1)", {2518, "Erstellungsdatum"}},
        {"chkDateidatumAnzeigen(2)", {3054, "Zugriffsdatum"}},
        {"chkDateigroesseAnzeigen", {5737, "Dateigröße"}},
        {"cboFormatDateigroesse", {5737, "Dateigröße"}},
        {"chkAttributeAnzeigen", {2519, "Attribute"}},
        {"chkReportfensterHorizontalTeilen", {2773, "Reportansicht horizontal teilen"}},
        {"chkReportUnicodeSupport", {5921, "Unicode-Unterstützung"}},
        {"chkDatenFarbigAnzeigen", {723, "Folgende Farbeinstellungen im Report verwenden:"}},
        {"cboFormatDatumZeit", {661, "Datum und Uhrzeit"}},
        {"cboFormatDatum", {1637, "Datum"}},
        {"cboFormatZeit", {646, "Uhrzeit"}},
        {"optDatumZeitFormat", {751, "Zeitformat"}},
        {"optSystemDatum", {1637, "Datum"}},
        {"optSystemZeit", {646, "Uhrzeit"}},
        {"cboFirstDayOfWeek", {6123, "Erster Tag der Woche"}},
        {"cboFirstWeekOfYear", {6124, "Erste Woche im Jahr"}},
        {"chkExpertModeAlwaysOn", {2307, "Expertenansicht in den Profil-Eigenschaften aktivieren und ausblenden"}},
        {"chkFehlerlogdateiLoeschen", {636, "Fehlerprotokolldatei vor einem Kopiervorgang löschen"}},
        {"chkFensterpositionSpeichern", {677, "Fensterposition speichern und beim nächsten Start wiederherstellen"}},
        {"chkGefilterteAusblenden", {182, "Gefilterte Dateien und Ordner entfernen"}},
        {"chkGefilterteOhneLoeschAusblenden", {183, "Gefilterte Dateien und Ordner ohne Löschaktion entfernen"}},
        {"chkHideMenuleiste", {2468, "Menüleiste"}},
        {"chkHideProfilliste", {1505, "Profil-Liste"}},
        {"chkHideProtokoll", {40, "Protokoll"}},
        {"chkHideSymbolleiste", {2474, "Symbolleiste"}},
        {"chkKopiervorgangAnhalten", {643, "Kopiervorgang beenden, wenn eine bestimmte Anzahl von Fehlermeldungen erreicht wurde"}},
        {"chkKopiervorgangOhneBestaetigung", {641, "Kopiervorgang ohne Bestätigung starten"}},
        {"chkKopiervorgangOrdnerAufklappen", {2560, "Nach dem Kopiervorgang alle Unterordner im Report aufklappen"}},
        {"chkKopiervorschauErstellen", {1796, "Nach dem Kopiervorgang von allen Profilen eine Kopiervorschau erstellen"}},
        {"chkKopiervorschauOhneBestaetigung", {669, "Kopiervorschau ohne Bestätigung starten"}},
        {"chkLockTemplateList", {6308, "Automatisches Hinzufügen neuer Ordnervorlagen deaktivieren"}},
        {"chkLoeschenOhneBestaetigung", {732, "Kein Bestätigungsdialog beim Löschen von Profilen oder Ordnern anzeigen"}},
        {"chkLogTextEditorOeffnen", {2093, "Protokolldateien mit dem internen Text-Editor öffnen"}},
        {"chkNeueVersion", {733, "Automatisch auf neue Updates prüfen"}},
        {"chkNoFolderCheckSourceDestList", {6330, "Überprüfung auf Ordnerüberschneidungen deaktivieren"}},
        {"chkOptProfilAktiviertMerken", {675, "Status der Profil-Aktivierung beim Beenden speichern"}},
        {"chkOptProfilNurOrdnerAnzeigen", {2306, "Nur Menüpunkt 'Ordner' anzeigen"}},
        {"chkOptProfilassistent", {713, "Profil-Assistent beim Erstellen von neuen Profilen verwenden"}},
        {"chkOptProfilvorlageVerwenden", {714, "Profil-Vorlage beim Erstellen von neuen Profilen verwenden"}},
        {"chkOptProtokollEintraegeLoeschen", {635, "Alte Einträge aus der allgemeinen Protokolldatei entfernen"}},
        {"chkOrdnerAktionDK", {667, "Doppelklick auf Ordner verändert Aktion"}},
        {"chkOrdnerOeffnenAktionen", {668, "Nach der Kopiervorschau nur Ordner mit Aktionen aufklappen"}},
        {"chkOrdnerOeffnenAktionenOhneFilter", {3445, "Nach der Kopiervorschau nur Ordner mit Aktionen (ohne Filter) aufklappen"}},
        {"chkOrdnerOeffnenKopierAktionen", {663, "Nach der Kopiervorschau nur Ordner mit Kopieraktionen aufklappen"}},
        {"chkPasswortKlartextDeaktivieren", {3923, "Schaltfläche 'Passwort im Klartext anzeigen'"}},
        {"chkPause", {3254, "Festplattenzugriffe beim Profil-Lauf verzögern"}},
        {"chkPrio", {640, "Anwendungspriorität beim Profil-Start auf 'Niedrig' ändern"}},
        {"chkProfilLogdateiLoeschen", {637, "Profil-Protokolldatei vor einem Kopiervorgang löschen"}},
        {"chkProfillisteSpalteKopiermodus", {2487, "Spalte 'Kopiermodus' anzeigen"}},
        {"chkProfillisteSpalteLetzterStart", {2488, "Spalte 'Letzter Start' anzeigen"}},
        {"chkProfileOhneAktionenEntfernen", {3334, "Profile ohne Einträge unterhalb von Quelle und Ziel entfernen"}},
        {"chkReportEntfernenDatenOhneAktion", {3002, "Dateien und Ordner ohne Aktion oder nicht vorhanden entfernen"}},
        {"chkReportKeinHinweisfenster", {2774, "Hinweis anzeigen, wenn während des Profil-Laufs Fehler aufgetreten sind"}},
        {"chkSSL", {4083, "SSL-Verbindung"}},
        {"chkShowInfoWindow", {676, "Nach der Kopiervorschau die Vergleichstabelle anzeigen"}},
        {"chkSoundFehlermeldung", {712, "Beim Auftreten einer Fehlermeldung diese Sounddatei abspielen"}},
        {"chkSoundProfilwechsel", {2874, "Bei einem Profil-Wechsel diese Sounddatei abspielen"}},
        {"chkSoundVorgangsende", {711, "Beim Beenden eines Vorgangs diese Sounddatei abspielen"}},
        {"chkSoundVorgangstart", {2873, "Beim Starten eines Vorgangs diese Sounddatei abspielen"}},
        {"chkSymbolAnimieren", {1744, "Symbol im Benachrichtigungsbereich während eines Kopiervorgangs animieren"}},
        {"chkTaskleiste", {673, "Minimiertes Fenster nur als Symbol im Benachrichtigungsbereich der Taskleiste anzeigen"}},
        {"chkZipOrdnerBackup", {717, "Bei der Datensicherheitsoption 'Dateien und Ordner in einen Sicherungsordner verschieben'"}},
        {"chkZipOrdnerKopieren", {718, "Bei der Kopieroption 'Quelldatei als ZIP-Datei im Ziel speichern'"}},
        {"chkZipOrdnerSicherung", {716, "Bei der Sicherungsoption 'Dateien komprimieren' im Kopiermodus 'Sicherung'"}},
        {"icFolderIcon", {6086, "Ordnersymbol"}},
        {"txtAnzahlFehler", {6087, "Fehler"}},
        {"txtDelDailyLogMaxDays", {1586, "Tag(e)"}},
        {"txtEmailAbsenderName", {1385, "Absendername"}},
        {"txtEmailBetreff", {1873, "Betreff"}},
        {"txtEmailSender", {1382, "E-Mail-Adresse"}},
        {"txtPOP3Passwort", {1003, "Passwort"}},
        {"txtPOP3Username", {1002, "Benutzername"}},
        {"txtPasswortschutz", {1003, "Passwort"}},
        {"txtPause", {3258, "ms Pause"}},
        {"txtPortSMTP", {1802, "Port"}},
        {"txtPrgParam", {6311, "Programm-Parameter"}},
        {"txtPrgVergleich", {670, "Externes Programm für den inhaltlichen Vergleich von zwei Dateien"}},
        {"txtPrgVergleichWord", {3560, "Folgende Dateitypen in einer Textverarbeitung vergleichen (hier ohne Wirkung):"}},
        {"txtSMTPserver", {1357, "SMTP-Server"}},
        {"txtTageProtokollLoeschen", {1586, "Tag(e)"}},
        {"txtUpdateTage", {1241, "Zeitabstand"}},
        {"txtZipordner", {1001, "Ordner"}},
        };
        QHash<QString, Caption> hash;
        for (const auto& [control, caption] : list)
            hash.insert(QString::fromLatin1(control), caption);
        return hash;
    }();
    const auto it = captions.constFind(row.Control);
    if (it == captions.cend())
        return row.Key;
    return TL(it->id, QString::fromUtf8(it->german));
}

} // namespace

const std::vector<std::pair<int, QString>>& frmMainOptions::Pages()
{
    static const std::vector<std::pair<int, QString>> pages = [] {
        std::vector<std::pair<int, QString>> list;
        for (const PageEntry& e : kPages)
            list.emplace_back(e.nr, QString::fromUtf8(e.caption));
        return list;
    }();
    return pages;
}

frmMainOptions::frmMainOptions(OptionsHost* host, QWidget* parent)
    : QDialog(parent ? parent : (host ? host->OwnerWindow() : nullptr)), m_host(host)
{
    setObjectName(QStringLiteral("frmMainOptions"));
    // The dark style is the program's own: in force before the pages are
    // built, so that they are not laid out anew, scroll bars and all, when
    // Form_Load darkens them.
    if (Options().ThemeDarkMode)
        UseDarkIndicators();
    setWindowTitle(TL(92, QStringLiteral("Optionen")));
    setModal(true);
    ShowMessage = [this](const QString& text) { MsgBoxW(text, MsgBoxStyle::Critical, {.Title = windowTitle(), .Owner = this}); };
    ShowNote = [this](const QString& text) { MsgBoxW(text, MsgBoxStyle::Information, {.Title = windowTitle(), .Owner = this}); };
    PickFolder = [](const QString& start) {
        return xBrowseForFolder(start, QString(), true, false, false, false, false, false);
    };
    InputBox = [this](const QString& title, const QString& text) {
        return InputBoxWide({.Title = title, .DefaultText = text, .Trim = true, .Owner = this});
    };
    AskYesNo = [this](const QString& question) {
        return MsgBoxW(question, MsgBoxStyle::YesNo | MsgBoxStyle::Question, {.Title = windowTitle(), .Owner = this})
               == MsgBoxResult::Yes;
    };
    AskRecipient = [this](const QString& sender) {
        return InputBoxWide({.Prompt = TL(3040, QStringLiteral("Empfänger:")),
                             .Title = TL(1484, QStringLiteral("Test-E-Mail versenden")),
                             .DefaultText = sender,
                             .Trim = true,
                             .Owner = this});
    };
    OpenTestMail = [this](const MailSettings& settings) {
        frmSendMail mail(settings, this);
        mail.m_Mailtyp = 1;
        mail.exec();
    };

    m_tvwMenu = new QTreeWidget(this);
    m_tvwMenu->setObjectName(QStringLiteral("tvwMenu"));
    m_tvwMenu->setColumnCount(1);
    m_tvwMenu->setHeaderHidden(true);
    m_tvwMenu->setRootIsDecorated(false);
    m_stack = new QStackedWidget;
    m_picMain = new QScrollArea(this);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setWidgetResizable(true);
    m_picMain->setWidget(m_stack);

    auto* cmdOK = new QPushButton(TL(1489, QStringLiteral("OK")));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto* cmdAbbrechen = new QPushButton(TL(400, QStringLiteral("Abbrechen")));
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    m_cmdSpeichern = new QPushButton(TL(2952, QStringLiteral("Übernehmen")));
    m_cmdSpeichern->setObjectName(QStringLiteral("cmdSpeichern"));
    m_cmdSpeichern->setEnabled(false);
    auto* cmdHilfe = new QPushButton(TL(98, QStringLiteral("Hilfe")));
    cmdHilfe->setObjectName(QStringLiteral("cmdHilfe"));
    for (QPushButton* b : {cmdOK, cmdAbbrechen, m_cmdSpeichern, cmdHilfe})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmMainOptions::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmMainOptions::cmdAbbrechen_Click);
    connect(m_cmdSpeichern, &QPushButton::clicked, this, &frmMainOptions::cmdSpeichern_Click);
    connect(cmdHilfe, &QPushButton::clicked, this, &frmMainOptions::cmdHilfe_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdOK, cmdAbbrechen, m_cmdSpeichern, cmdHilfe})
        buttons->addWidget(b);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tvwMenu);
    body->addWidget(m_picMain, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(967, 853);

    buildPages();
    WheelOnlyWithFocus(m_stack);
    // The stack takes the size of the page on show only, so that a wider
    // page elsewhere in it never pushes the one on show past the scroll
    // area's right edge.
    const auto sizeToPage = [this](int current) {
        for (int i = 0; i < m_stack->count(); ++i) {
            const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            m_stack->widget(i)->setSizePolicy(policy, policy);
        }
        m_stack->updateGeometry();
    };
    sizeToPage(m_stack->currentIndex());
    connect(m_stack, &QStackedWidget::currentChanged, this, sizeToPage);
    connect(m_tvwMenu, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // tvwMenu_GridRowActivate: the row's page goes on show.
        if (!item)
            return;
        m_stack->setCurrentIndex(m_pageIndex.value(item->data(0, Qt::UserRole).toInt()));
        m_OptionsNr = item->data(0, Qt::UserRole + 1).toInt();
    });
}

QWidget* frmMainOptions::makeControl(const OptionRow& row, QWidget* page)
{
    auto* form = static_cast<QFormLayout*>(page->layout());
    const QString id = row.Id();
    const auto changed = [this] { Options_Changed(); };
    QWidget* control = nullptr;
    if (row.Control.startsWith(QLatin1String("txtBeispieltext("))) {
        // The name and the size of a font share one sample.
        const int index = row.Control.mid(16, 1).toInt();
        if (index < 0 || index > 2)
            return nullptr;
        if (!m_txtBeispieltext[index]) {
            auto* sample = new QLineEdit(GetAppTitle());
            sample->setObjectName(row.Control);
            sample->setReadOnly(true);
            sample->setProperty("fontSample", index);
            m_txtBeispieltext[index] = sample;
            form->addRow(TL(index == 0 ? 681 : 678, index == 0 ? QStringLiteral("Protokoll-Schriftart")
                                                               : QStringLiteral("Schriftart")),
                         sample);
        }
        return m_txtBeispieltext[index];
    }
    switch (row.Form) {
    case OptionForm::Check: {
        auto* box = new QCheckBox(captionOf(row));
        connect(box, &QCheckBox::stateChanged, this, changed);
        form->addRow(box);
        control = box;
        break;
    }
    case OptionForm::Flag: {
        QListWidget*& list = m_lists[row.Control];
        if (!list) {
            list = new QListWidget;
            list->setObjectName(row.Control);
            if (Options().ThemeDarkMode) {
                auto* checks = new DarkListChecks;
                checks->setParent(this);
                list->setStyle(checks);
            }
            connect(list, &QListWidget::itemChanged, this, changed);
            form->addRow(list);
        }
        // The areas' captions come from Init_List_PW, the logs' from
        // Init_List_LogFiles.
        QString caption = row.Key;
        if (!row.Key.startsWith(QLatin1String("Userpos")))
            for (const ArchivableLog& log : ArchivableLogs())
                if (row.Key == QString::number(log.Index) + QLatin1String("ArchiveLogFile"))
                    caption = log.FileName;
        auto* item = new QListWidgetItem(caption, list);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        return list;
    }
    case OptionForm::Index:
    case OptionForm::Number: {
        const QStringList entries = listEntries(id);
        if (id == QLatin1String("Options|ToolbarTheme")) {
            // Entry i shows "Theme i+1" and carries its theme number.
            auto* combo = new QComboBox;
            const QStringList numbers =
                QStringLiteral("24,8,3,4,1,17,21,22,0,6,14,5,16,10,11,19,13,2,12,7,23,9,15,25,18,20").split(u',');
            for (int i = 0; i < numbers.size(); ++i)
                combo->addItem(TL(3561, QStringLiteral("Theme %1"), i + 1), numbers.at(i).toInt());
            connect(combo, &QComboBox::currentIndexChanged, this, changed);
            form->addRow(captionOf(row), combo);
            control = combo;
        } else if (!entries.isEmpty() || (row.Conversions & ListedEntry)) {
            auto* combo = new QComboBox;
            if (!entries.isEmpty())
                combo->addItems(entries);
            for (int n = 0; entries.isEmpty() && n <= row.Maximum - row.Minimum; ++n)
                combo->addItem(QString::number(row.Minimum + n), row.Minimum + n);
            connect(combo, &QComboBox::currentIndexChanged, this, changed);
            form->addRow(captionOf(row), combo);
            control = combo;
        } else {
            auto* spin = new QSpinBox;
            spin->setRange(row.Minimum, row.Maximum);
            if (row.Key == QLatin1String("NodesShiftStep")) {
                spin->setSingleStep(15);
                connect(spin, &QSpinBox::valueChanged, this, [this] { HScroll1_Change(); });
            } else {
                connect(spin, &QSpinBox::valueChanged, this, changed);
            }
            form->addRow(captionOf(row), spin);
            control = spin;
        }
        break;
    }
    case OptionForm::Size: {
        auto* spin = new QDoubleSpinBox;
        spin->setDecimals(2);
        spin->setRange(1, 72);
        connect(spin, &QDoubleSpinBox::valueChanged, this, changed);
        form->addRow(captionOf(row), spin);
        control = spin;
        break;
    }
    case OptionForm::Text:
        if (row.Conversions & FolderIconKeyed) {
            auto* combo = new QComboBox;
            if (m_host)
                for (const FolderIconEntry& e : m_host->FolderIcons())
                    combo->addItem(e.Icon, QString(), e.Key);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { icFolderIcon_Click(); });
            form->addRow(captionOf(row), combo);
            control = combo;
            break;
        }
        [[fallthrough]];
    case OptionForm::Trimmed:
        if (row.Maximum > 0 && !(row.Conversions & EmptyIsZero) && row.Key != QLatin1String("SMTPserverPort")) {
            // A number field with its unit after it; the spin box corrects a
            // typed value outside its range when the field is left.
            auto* spin = new QSpinBox;
            spin->setRange(row.Minimum, row.Maximum);
            spin->setObjectName(row.Control);
            connect(spin, &QSpinBox::valueChanged, this, changed);
            auto* field = new QWidget;
            field->setObjectName(row.Control + QStringLiteral("_Field"));
            auto* line = new QHBoxLayout(field);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(spin);
            const bool megabytes = row.Key == QLatin1String("ArchiveMB");
            line->addWidget(new QLabel(megabytes ? TL(3889, QStringLiteral("MB")) : TL(1586, QStringLiteral("Tag(e)"))));
            line->addStretch();
            form->addRow(row.Key == QLatin1String("UpdateCheckDays") ? captionOf(row) : QString(), field);
            return spin;
        }
        if (row.Control.startsWith(QLatin1String("cboSoundFile"))) {
            // Filled with the media folder's sounds once all four exist.
            auto* combo = new QComboBox;
            combo->setEditable(true);
            connect(combo, &QComboBox::currentTextChanged, this, changed);
            form->addRow(captionOf(row), combo);
            control = combo;
            break;
        }
        [[fallthrough]];
    case OptionForm::Scrambled:
    case OptionForm::Password: {
        auto* edit = new QLineEdit;
        if (row.Form == OptionForm::Scrambled || row.Form == OptionForm::Password)
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textEdited, this, changed);
        if (row.Form == OptionForm::Password)
            connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { m_doc.SetTypedPassword(text); });
        if (row.Id() == QLatin1String("Email|SMTPserverPort")) {
            // Only digits are typed; an empty field or 0 becomes 25 when the
            // field is left, a port above 65535 goes back to the value before it.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, id] {
                bool ok = false;
                const int port = edit->text().trimmed().toInt(&ok);
                if (edit->text().trimmed().isEmpty() || (ok && port == 0))
                    edit->setText(QStringLiteral("25"));
                else if (!ok || port < 0 || port > 65535) {
                    const QVariant before = edit->property("acceptedPort");
                    edit->setText(before.isValid() ? before.toString() : m_doc.Value(id));
                }
                edit->setProperty("acceptedPort", edit->text());
            });
        }
        if (row.Form == OptionForm::Scrambled || row.Form == OptionForm::Password) {
            // cmdShowPassword(0) beside the program password, (1) beside the mail password.
            const int index = row.Form == OptionForm::Password ? 0 : 1;
            auto* show = new QPushButton(QStringLiteral("\u25CE"));
            show->setObjectName(QStringLiteral("cmdShowPassword(%1)").arg(index));
            show->setToolTip(TL(5912, QStringLiteral("Passwort im Klartext anzeigen")));
            show->setAutoDefault(false);
            connect(show, &QPushButton::clicked, this, [this, index] { cmdShowPassword_Click(index); });
            m_cmdShowPassword[index] = show;
            m_passwordFields[index] = edit;
            auto* line = new QHBoxLayout;
            line->addWidget(edit, 1);
            line->addWidget(show);
            form->addRow(captionOf(row), line);
        } else {
            form->addRow(captionOf(row), edit);
        }
        control = edit;
        break;
    }
    case OptionForm::Colour:
        return nullptr;
    }
    control->setObjectName(row.Control);
    return control;
}

void frmMainOptions::buildPages()
{
    for (const PageEntry& e : kPages) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("picOptionen(%1)").arg(e.page));
        auto* form = new QFormLayout(page);
        auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(TL(e.textId, QString::fromUtf8(e.caption))));
        form->addRow(title);
        m_pages.insert(e.page, page);
        m_pageIndex.insert(e.page, m_stack->addWidget(page));
        auto* item = new QTreeWidgetItem(m_tvwMenu, {TL(e.textId, QString::fromUtf8(e.caption))});
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.nr);
    }
    for (const OptionRow& row : OptionSchema()) {
        if (row.Page == 0 || row.File == OptionFileKind::Global || (row.Conversions & NotRead))
            continue;
        if (QWidget* control = makeControl(row, m_pages.value(row.Page)))
            m_controls.insert(row.Id(), control);
    }
    if (auto* spwd = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|SPWD"))))
        connect(spwd, &QCheckBox::toggled, this, [this](bool on) { ShowPasswordButtons(!on); });
    if (auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme"))))
        connect(theme, &QComboBox::currentIndexChanged, this, [this] { cboTheme_Click(); });
    if (auto* dark = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|ThemeDarkMode"))))
        connect(dark, &QCheckBox::clicked, this, [this] { chkDarkMode_Click(); });
    for (const DependentControls& rule : kDependentControls) {
        const QString governor = QString::fromLatin1(rule.governor);
        if (auto* box = qobject_cast<QCheckBox*>(m_controls.value(governor)))
            connect(box, &QCheckBox::stateChanged, this, [this, governor] { enableDependents(governor); });
    }
    for (const char* option : kExpandOptions) {
        const QString id = QString::fromLatin1(option);
        if (auto* box = qobject_cast<QCheckBox*>(m_controls.value(id)))
            connect(box, &QCheckBox::clicked, this, [this, id] { chkOrdnerOeffnen_Click(id); });
    }
    if (auto* choice = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("TimeFormat|DateTimeFormat")))) {
        connect(choice, &QComboBox::currentIndexChanged, this, [this](int index) { optDatumZeitFormat_Click(index); });
        for (const char* id : kSystemFormatControls)
            if (auto* variant = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id))))
                connect(variant, &QComboBox::currentIndexChanged, this, [this, choice] {
                    if (!m_bLoading)
                        optDatumZeitFormat_Click(choice->currentIndex());
                });
    }
    {
        auto* test = new QPushButton(TL(8049, QStringLiteral("Test-E-Mail senden")));
        test->setObjectName(QStringLiteral("cmdTestmail"));
        test->setAutoDefault(false);
        connect(test, &QPushButton::clicked, this, &frmMainOptions::cmdTestmail_Click);
        static_cast<QFormLayout*>(m_pages.value(15)->layout())->addRow(test);
    }
    {
        // The time-format page's examples and compatibility note.
        auto* form = static_cast<QFormLayout*>(m_pages.value(13)->layout());
        // The present moment in the system's general form, above its variants.
        m_lblSystemDateTime = new QLabel;
        m_lblSystemDateTime->setObjectName(QStringLiteral("Label3(40)"));
        int variants = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* date = m_controls.value(QString::fromLatin1(kSystemFormatControls[0])))
            form->getWidgetPosition(date, &variants, &role);
        if (variants >= 0)
            form->insertRow(variants, QString(), m_lblSystemDateTime);
        else
            form->addRow(QString(), m_lblSystemDateTime);
        const char* ids[] = {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat", "TimeFormat|UserTimeFormat"};
        for (int i = 0; i < 3; ++i) {
            m_lblFormatbeispiel[i] = new QLabel;
            m_lblFormatbeispiel[i]->setObjectName(QStringLiteral("lblFormatbeispiel(%1)").arg(i));
            form->addRow(QString(), m_lblFormatbeispiel[i]);
            if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(ids[i])))) {
                edit->installEventFilter(this);
                connect(edit, &QLineEdit::textChanged, this, [this] { ShowTimeFormatExamples(); });
            }
        }
        m_timeFormatNote = new QLabel;
        m_timeFormatNote->setObjectName(QStringLiteral("Label1(0)"));
        m_timeFormatNote->setWordWrap(true);
        form->addRow(m_timeFormatNote);
    }
    {
        // The layout page's boxes hide the parts of the main window: the
        // heading over them says what a tick does.
        auto* form = static_cast<QFormLayout*>(m_pages.value(6)->layout());
        auto* heading = new QLabel(TL(8972, QStringLiteral("Diese Teile des Hauptfensters ausblenden:")));
        heading->setObjectName(QStringLiteral("lblHideParts"));
        int first = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* menu = m_controls.value(QStringLiteral("Options|HideMenu")))
            form->getWidgetPosition(menu, &first, &role);
        if (first >= 0)
            form->insertRow(first, heading);
        else
            form->addRow(heading);
    }
    {
        // The report page's spacing sample, right under its control.
        auto* form = static_cast<QFormLayout*>(m_pages.value(11)->layout());
        m_tvwAbstand = new QTreeWidget;
        m_tvwAbstand->setObjectName(QStringLiteral("tvwAbstand"));
        m_tvwAbstand->setHeaderHidden(true);
        m_tvwAbstand->setFocusPolicy(Qt::NoFocus);
        m_tvwAbstand->setSelectionMode(QAbstractItemView::NoSelection);
        m_tvwAbstand->setFixedHeight(4 * m_tvwAbstand->fontMetrics().height() + 24);
        m_tvwAbstand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        int spacing = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* control = m_controls.value(QStringLiteral("Report|NodesShiftStep")))
            form->getWidgetPosition(control, &spacing, &role);
        if (spacing >= 0)
            form->insertRow(spacing + 1, QString(), m_tvwAbstand);
        else
            form->addRow(m_tvwAbstand);
    }
    // The report colours, filled from the legend.
    m_tvwReportColor = new QTreeWidget;
    m_tvwReportColor->setObjectName(QStringLiteral("tvwReportColor"));
    m_tvwReportColor->setHeaderHidden(true);
    m_tvwReportColor->setRootIsDecorated(false);
    m_tvwReportColor->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_tvwReportColor, &QTreeWidget::itemClicked, this, [this] { tvwReportColor_ItemClick(); });
    {
        auto* form = static_cast<QFormLayout*>(m_pages.value(12)->layout());
        form->addRow(m_tvwReportColor);
        m_txtReportColor = new QLineEdit;
        m_txtReportColor->setObjectName(QStringLiteral("txtReportColor"));
        m_txtReportColor->setReadOnly(true);
        form->addRow(m_txtReportColor);
        auto* palettes = new QHBoxLayout;
        const QImage images[2] = {SwatchPalette(), SpectrumPalette()};
        for (int index = 0; index < 2; ++index) {
            auto* picture = new PalettePicture(images[index], [this, index](int kind, QMouseEvent* e) {
                const int x = int(e->position().x());
                const int y = int(e->position().y());
                const int shift = int(e->modifiers() & Qt::ShiftModifier ? 1 : 0);
                if (kind == 0)
                    Col_Palette_MouseDown(index, buttonState(e->buttons()), shift, x, y);
                else if (kind == 1)
                    Col_Palette_MouseMove(index, buttonState(e->buttons()), shift, x, y);
                else
                    Col_Palette_MouseUp(index, buttonState(e->button()), shift, x, y);
            });
            picture->setObjectName(QStringLiteral("Col_Palette(%1)").arg(index));
            palettes->addWidget(picture);
        }
        palettes->addStretch();
        form->addRow(palettes);
        auto* resets = new QHBoxLayout;
        auto* reset = new QPushButton(TL(8039, QStringLiteral("Farbe zurücksetzen")));
        reset->setObjectName(QStringLiteral("cmdFarbeZuruecksetzen"));
        reset->setToolTip(TL(680, QStringLiteral("Farbauswahl von allen markierten Zeilen zurücksetzen")));
        reset->setAutoDefault(false);
        connect(reset, &QPushButton::clicked, this, &frmMainOptions::cmdFarbeZuruecksetzen_Click);
        resets->addWidget(reset);
        auto* resetAll = new QPushButton(TL(8004, QStringLiteral("Alle Farben zurücksetzen")));
        resetAll->setObjectName(QStringLiteral("cmdFarbenZuruecksetzen"));
        resetAll->setToolTip(TL(683, QStringLiteral("Farbauswahl von allen Zeilen zurücksetzen")));
        resetAll->setAutoDefault(false);
        connect(resetAll, &QPushButton::clicked, this, &frmMainOptions::cmdFarbenZuruecksetzen_Click);
        resets->addWidget(resetAll);
        resets->addStretch();
        form->addRow(resets);
    }
    // The folder templates.
    m_lbTemplates = new QListWidget;
    m_lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
    m_lbTemplates->setSortingEnabled(true);
    static_cast<QFormLayout*>(m_pages.value(16)->layout())->addRow(m_lbTemplates);
    {
        // The long button has a row of its own, so that its text fits
        // beside nothing.
        auto* line = new QHBoxLayout;
        auto* allLine = new QHBoxLayout;
        QHBoxLayout* target = line;
        const auto button = [this, &target](const char* name, const QString& text, long tipId, const char* tip,
                                            void (frmMainOptions::*handler)()) {
            auto* b = new QPushButton(text);
            b->setObjectName(QString::fromLatin1(name));
            b->setToolTip(TL(tipId, QString::fromUtf8(tip)));
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, handler);
            target->addWidget(b);
        };
        button("cmdTemplateAdd", QStringLiteral("+"), 3068, "Ordner hinzufügen", &frmMainOptions::cmdTemplateAdd_Click);
        target = allLine;
        button("cmdTemplateAll", TL(6304, QStringLiteral("Die aktivierten Quell- und Zielordner aller Profile zur Liste hinzufügen")),
               6304, "Die aktivierten Quell- und Zielordner aller Profile zur Liste hinzufügen",
               &frmMainOptions::GetAllFoldersFromProfiles);
        target = line;
        button("cmdTemplateEdit", QStringLiteral("..."), 1598, "Ordner bearbeiten", &frmMainOptions::Template_Edit);
        button("cmdTemplateDelFolder", QStringLiteral("-"), 3382, "Ordner aus der Liste entfernen",
               &frmMainOptions::cmdTemplateDelFolder_Click);
        button("cmdTemplateDelAll", QStringLiteral("x"), 6306, "Alle Ordner aus der Liste entfernen",
               &frmMainOptions::cmdTemplateDelAll_Click);
        line->addStretch();
        allLine->addStretch();
        static_cast<QFormLayout*>(m_pages.value(16)->layout())->addRow(line);
        static_cast<QFormLayout*>(m_pages.value(16)->layout())->addRow(allLine);
        auto* searchLine = new QHBoxLayout;
        m_txtFolderTemplateSearch = new QLineEdit;
        m_txtFolderTemplateSearch->setObjectName(QStringLiteral("txtFolderTemplateSearch"));
        connect(m_txtFolderTemplateSearch, &QLineEdit::returnPressed, this, &frmMainOptions::SearchFolderTemplates);
        searchLine->addWidget(m_txtFolderTemplateSearch, 1);
        target = searchLine;
        button("cmdSearchFolderTemplates", TL(5536, QStringLiteral("Suchen")), 8740, "Ordnervorlagen durchsuchen",
               &frmMainOptions::SearchFolderTemplates);
        static_cast<QFormLayout*>(m_pages.value(16)->layout())->addRow(searchLine);
    }
    buildPageButtons();
}

void frmMainOptions::fillControls()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const QString value = m_doc.Value(it.key());
        QWidget* w = it.value();
        if (w->property("fontSample").isValid())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            box->setTristate(value == QLatin1String("2"));
            box->setCheckState(value == QLatin1String("2") ? Qt::PartiallyChecked
                               : value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == it.key())
                    list->item(i)->setCheckState(value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            combo->setCurrentText(value);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const int byData = combo->findData(combo->itemData(0).typeId() == QMetaType::QString ? QVariant(value)
                                                                                                 : QVariant(value.toInt()));
            combo->setCurrentIndex(byData >= 0 ? byData : value.toInt());
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            spin->setValue(value.trimmed().toInt());
        } else if (auto* size = qobject_cast<QDoubleSpinBox*>(w)) {
            size->setValue(value.toDouble());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The typing limit leaves a longer stored text whole.
            edit->setMaxLength(std::max<int>(255, value.size()));
            edit->setText(value);
            if (it.key() == QLatin1String("Options|Userhandle")) {
                edit->clear();
                edit->setPlaceholderText(m_doc.PasswordStored() ? TL(8003, QStringLiteral("(Passwort gesetzt)")) : QString());
            }
        }
    }
    fillFontSamples();
    if (auto* icons = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("ProfileList|FolderIcon"))))
        m_icFolderIconTag = icons->currentIndex();
    m_lbTemplates->clear();
    m_lbTemplates->addItems(m_doc.FolderTemplates);
    m_tvwReportColor->clear();
    if (m_host)
        for (const ReportColourRow& r : m_host->Init_Reportlegende()) {
            auto* item = new QTreeWidgetItem(m_tvwReportColor, {r.Caption});
            item->setData(0, Qt::UserRole, r.Aktion);
            item->setBackground(0, fromWin(r.Backcolor));
            item->setForeground(0, fromWin(r.Frontcolor));
            m_doc.SetValue(QStringLiteral("Report|%1Backcolor").arg(r.Aktion), QString::number(r.Backcolor));
            m_doc.SetValue(QStringLiteral("Report|%1Frontcolor").arg(r.Aktion), QString::number(r.Frontcolor));
        }
}

void frmMainOptions::collectControls()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        QWidget* w = it.value();
        QString value;
        if (w->property("fontSample").isValid())
            continue;
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            value = QString::number(box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == it.key())
                    value = list->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            value = combo->currentText();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QVariant data = combo->currentData();
            value = data.isValid() ? data.toString() : QString::number(combo->currentIndex());
        } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            value = QString::number(spin->value());
        } else if (auto* size = qobject_cast<QDoubleSpinBox*>(w)) {
            value = FontSizeText(size->value());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (it.key() == QLatin1String("Options|Userhandle"))
                continue;
            value = edit->text();
        }
        m_doc.SetValue(it.key(), value);
    }
    for (int i = 0; i < m_tvwReportColor->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tvwReportColor->topLevelItem(i);
        const int code = item->data(0, Qt::UserRole).toInt();
        m_doc.SetValue(QStringLiteral("Report|%1Backcolor").arg(code), QString::number(toWin(item->background(0).color())));
        m_doc.SetValue(QStringLiteral("Report|%1Frontcolor").arg(code), QString::number(toWin(item->foreground(0).color())));
    }
    collectFontSamples();
    m_doc.FolderTemplates.clear();
    for (int i = 0; i < m_lbTemplates->count(); ++i)
        m_doc.FolderTemplates << m_lbTemplates->item(i)->text();
}

void frmMainOptions::Form_Load()
{
    m_bLoading = true;
    if (m_host) {
        QStringList keys;
        for (const FolderIconEntry& e : m_host->FolderIcons())
            keys << e.Key;
        m_doc.SetFolderIconKeys(keys);
    }
    Init_Controls();
    Init_Controls_Theme();
    Init_Menu();
    const bool readable = m_doc.Options_Load(Paths().SettingsFile);
    // Only the public data folder can be chosen: the one in force.
    m_doc.SetValue(QStringLiteral("Options|UserDataFolderType"), QStringLiteral("2"));
    m_doc.SetValue(QStringLiteral("Options|UserDataFolder"), Paths().MachineDataFolder);
    fillControls();
    Enable_Dependent_Controls();
    m_bLoading = false;
    ShowPasswordButtons(!Options().SPWD);
    ShowTimeFormatExamples();
    if (!readable)
        ShowMessage(m_doc.LoadError());
    else if (!m_doc.BadKeys().isEmpty())
        ShowMessage(m_doc.BadKeysText());
    Load_Form_Position(this, QStringLiteral("WindowPos"));
}

void frmMainOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmMainOptions::Init_Controls()
{
    // In dark mode the pages are dark before their lists are filled.
    if (Options().ThemeDarkMode)
        for (QWidget* page : std::as_const(m_pages))
            SetWindowThemeDarkTheme(page);
    Init_TVW_Space();
    Init_Time_Format();
    Init_List_PW();
    Init_List_LogFiles();
    FillSoundFileLists(SoundFolder());
}

void frmMainOptions::Init_Controls_Theme()
{
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
}

void frmMainOptions::Init_List_PW()
{
    QListWidget* areas = m_lists.value(QStringLiteral("lstPW"));
    if (!areas)
        return;
    // Item i protects area i ("Userpos", "Userpos1" .. "Userpos7").
    for (int i = 0; i < areas->count(); ++i) {
        QListWidgetItem* item = areas->item(i);
        const QString key = item->data(Qt::UserRole).toString().section(u'|', 1);
        item->setText(areaCaption(key.mid(7).toInt()));
    }
}

void frmMainOptions::Init_Menu()
{
    // The rows' icons come from the main window's icon store, every one at
    // 32 pixels, so that the rows are of one height.
    m_tvwMenu->setIconSize(QSize(32, 32));
    m_tvwMenu->setUniformRowHeights(true);
    for (int i = 0; i < m_tvwMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwMenu->topLevelItem(i);
        if (const PageEntry* entry = entryOfNr(item->data(0, Qt::UserRole + 1).toInt()))
            item->setIcon(0, pagePicture(m_host ? m_host->IconOf(entry->icon) : QIcon(), entry->fallback, style()));
    }
    int widest = 0;
    for (const PageEntry& e : kPages)
        widest = std::max(widest, m_tvwMenu->fontMetrics().horizontalAdvance(TL(e.textId, QString::fromUtf8(e.caption))));
    m_tvwMenu->setFixedWidth(32 + widest + 4 * 10);
    // In dark mode the rows are grey on grey, the selected one white on the
    // dark mode's highlight, so that it stands out from the others.
    if (Options().ThemeDarkMode) {
        const DarkModeColorSet& dark = DarkModeColors();
        m_tvwMenu->setStyleSheet(QStringLiteral("QTreeWidget { background: %1; color: %2; }"
                                                "QTreeWidget::item:selected { background: %3; color: %4; }")
                                     .arg(ColorFromWin(dark.DarkPanelBackColor).name(),
                                          ColorFromWin(dark.DarkGrayTextColor).name(),
                                          ColorFromWin(dark.DarkHighlightColor).name(),
                                          ColorFromWin(dark.DarkTextColor).name()));
    } else {
        m_tvwMenu->setStyleSheet(QString());
    }
}

void frmMainOptions::reject()
{
    // Form_QueryUnload: every way of closing keeps the placement and puts
    // back a theme that was only previewed.
    Save_Form_Position(this, QStringLiteral("WindowPos"));
    if (m_host && SelectedTheme() != Options().ToolbarTheme)
        m_host->PreviewTheme(-1);
    QDialog::reject();
}

void frmMainOptions::Form_Activate()
{
    if (m_bActivated)
        return;
    m_bActivated = true;
    if (ProfileGetItemWide(QStringLiteral("WindowPos"), QStringLiteral("frmMainOptions_WindowState"), QStringLiteral("0"),
                           Paths().SettingsFile) == QLatin1String("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    m_bOptionsChanged = false;
    m_cmdSpeichern->setEnabled(false);
    ShowPage(m_OptionsNr);
    m_tvwMenu->setFocus();
}

void frmMainOptions::ShowPage(int nr)
{
    // A number no row carries (9) takes the row at that position; beyond
    // the rows, the first.
    const PageEntry* entry = entryOfNr(nr);
    if (!entry)
        entry = nr >= 1 && nr <= int(std::size(kPages)) ? &kPages[nr - 1] : &kPages[0];
    for (int i = 0; i < m_tvwMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwMenu->topLevelItem(i);
        if (item->data(0, Qt::UserRole + 1).toInt() == entry->nr) {
            m_tvwMenu->setCurrentItem(item); // the row change shows the page
            break;
        }
    }
    m_stack->setCurrentIndex(m_pageIndex.value(entry->page));
    m_OptionsNr = entry->nr;
}

int frmMainOptions::CurrentPage() const { return m_OptionsNr; }

QWidget* frmMainOptions::Page(int page) const { return m_pages.value(page); }

void frmMainOptions::Options_Changed()
{
    if (m_bLoading)
        return;
    m_bOptionsChanged = true;
    m_cmdSpeichern->setEnabled(true);
}

bool frmMainOptions::Options_Save()
{
    collectControls();
    QString error;
    const OptionsSaveContext context{Paths().SettingsFile, Paths().GlobalDataFile, Options().ThemeDarkMode, 0};
    if (!m_doc.Options_Save(context, error)) {
        ShowMessage(error);
        return false;
    }
    // The text boxes show what was saved.
    for (const OptionRow& row : OptionSchema())
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(row.Id())); edit && row.Form == OptionForm::Trimmed) {
            m_doc.SetValue(row.Id(), m_doc.StoredText(row, context.DarkModeInForce));
            edit->setText(m_doc.Value(row.Id()));
        }
    OptionenLaden(false);
    if (m_host)
        m_host->OptionenLadenMain(true);
    return true;
}

void frmMainOptions::cmdOK_Click()
{
    if (m_bOptionsChanged && !Options_Save())
        return;
    cmdAbbrechen_Click();
}

void frmMainOptions::cmdSpeichern_Click()
{
    if (!Options_Save())
        return;
    m_bOptionsChanged = false;
    m_cmdSpeichern->setEnabled(false);
}

void frmMainOptions::cmdAbbrechen_Click() { reject(); }

void frmMainOptions::cmdHilfe_Click()
{
    if (const PageEntry* entry = entryOfNr(m_OptionsNr))
        ShowHelpTopic(QString::fromLatin1(entry->help));
}

void frmMainOptions::cmdPrgVergleichDownload_Click()
{
    // The help's page of recommended compare programs; nothing is downloaded.
    ShowHelpTopic(QStringLiteral("software-empfehlungen.htm#a7"));
}

void frmMainOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdAbbrechen_Click();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        cmdHilfe_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

int frmMainOptions::SelectedTheme() const
{
    auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme")));
    return theme ? theme->currentData().toInt() : Options().ToolbarTheme;
}

void frmMainOptions::cboTheme_Click()
{
    if (m_bLoading || !m_host)
        return;
    m_host->PreviewTheme(SelectedTheme());
}

void frmMainOptions::ShowPasswordButtons(bool on)
{
    for (int i = 0; i < 2; ++i) {
        if (!m_cmdShowPassword[i])
            continue;
        m_cmdShowPassword[i]->setVisible(on);
        m_cmdShowPassword[i]->setEnabled(on);
        if (!on)
            m_passwordFields[i]->setEchoMode(QLineEdit::Password);
    }
}

void frmMainOptions::cmdShowPassword_Click(int index)
{
    auto* spwd = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|SPWD")));
    if ((spwd && spwd->isChecked()) || index < 0 || index > 1 || !m_passwordFields[index])
        return;
    QLineEdit* field = m_passwordFields[index];
    field->setEchoMode(field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

QString& frmMainOptions::SoundFolder()
{
    static QString folder = QStringLiteral("/usr/share/sounds");
    return folder;
}

namespace {

// The wave files of the folder open as fd and below it. Folders are entered
// as themselves, never through a link; a link to a file counts as the file.
void collectWaveFiles(int fd, const QString& folder, QStringList& files)
{
    std::vector<FolderEntry> entries;
    if (!ListFolder(fd, entries))
        return;
    for (const FolderEntry& entry : entries) {
        const QString path = folder + u'/' + NativeNameText(entry.Name);
        struct stat own {};
        unsigned char type = entry.Type;
        if (type == DT_UNKNOWN && ::fstatat(fd, entry.Name.constData(), &own, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(own.st_mode) ? DT_DIR : S_ISLNK(own.st_mode) ? DT_LNK : DT_REG;
        if (type == DT_DIR) {
            const int child = ::openat(fd, entry.Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                collectWaveFiles(child, path, files);
                ::close(child);
            }
            continue;
        }
        if (!path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            continue;
        struct stat target {};
        if (::fstatat(fd, entry.Name.constData(), &target, 0) == 0 && S_ISREG(target.st_mode))
            files << path;
    }
}

} // namespace

QStringList WaveFiles(const QString& folder)
{
    // Every sub-folder is searched, whatever its name; names that are not
    // UTF-8 keep their bytes.
    QStringList files;
    QString base = folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const int fd = ::open(NativeNameBytes(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return files;
    collectWaveFiles(fd, base, files);
    ::close(fd);
    files.sort();
    return files;
}

void frmMainOptions::chkDarkMode_Click()
{
    if (m_bLoading)
        return;
    auto* dark = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|ThemeDarkMode")));
    auto* theme = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("Options|ToolbarTheme")));
    if (!dark || !theme)
        return;
    if (dark->isChecked()) {
        if (theme->currentData().toInt() != 25)
            theme->setCurrentIndex(theme->findData(25));
    } else {
        theme->setCurrentIndex(theme->findData(16));
    }
    Options_Changed();
}

MailSettings frmMainOptions::TestMailSettings() const
{
    // The page's values serve this one mail; the program's options stay.
    MailSettings settings = MailSettingsFromOptions();
    const auto text = [this](const char* id) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(id)));
        return edit ? edit->text().trimmed() : QString();
    };
    settings.SMTPserver = text("Email|SMTPserver");
    settings.SMTPserverPort = text("Email|SMTPserverPort").toInt();
    settings.MailSender = text("Email|MailSender");
    settings.MailSenderName = text("Email|MailSenderName");
    settings.MailSubject = text("Email|MailSubject");
    settings.POP3Username = text("Email|POP3Username");
    settings.POP3PW = text("Email|POP3PW");
    auto* ssl = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Email|UseSSL")));
    settings.UseSSL = ssl && ssl->isChecked() ? 1 : 0;
    settings.ThemeDarkMode = Options().ThemeDarkMode;
    return settings;
}

void frmMainOptions::cmdTestmail_Click()
{
    MailSettings settings = TestMailSettings();
    if (settings.MailSender.isEmpty() || settings.SMTPserver.isEmpty()) {
        ShowNote(TL(1381, QStringLiteral("Es konnte keine E-Mail gesendet werden, da erforderliche Angaben in den "
                                         "Optionen nicht vorhanden sind!")));
        return;
    }
    // The mail goes to the address the user names, the sender's by default.
    settings.MailAddresses = AskRecipient ? AskRecipient(settings.MailSender).trimmed() : QString();
    if (settings.MailAddresses.isEmpty())
        return;
    if (OpenTestMail)
        OpenTestMail(settings);
}

bool frmMainOptions::AddTemplate(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    for (int i = 0; i < m_lbTemplates->count(); ++i)
        if (m_lbTemplates->item(i)->text() == folder)
            return false;
    m_lbTemplates->addItem(folder);
    return true;
}

void frmMainOptions::SearchFolderTemplates()
{
    const int count = m_lbTemplates->count();
    const QString text = m_txtFolderTemplateSearch ? m_txtFolderTemplateSearch->text() : QString();
    if (count < 2 || text.isEmpty())
        return;
    // From the entry after the selected one to the end, then from the top:
    // the selected entry itself is tried last.
    const int selected = m_lbTemplates->currentRow();
    const int start = selected >= 0 && selected < count - 1 ? selected + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        if (m_lbTemplates->item(row)->text().contains(text, Qt::CaseInsensitive)) {
            m_lbTemplates->setCurrentRow(row);
            return;
        }
    }
}

void frmMainOptions::cmdTemplateAdd_Click()
{
    QListWidgetItem* selected = m_lbTemplates->currentItem();
    const QString folder = PickFolder ? PickFolder(selected ? selected->text() : QString()) : QString();
    if (AddTemplate(folder))
        Options_Changed();
}

void frmMainOptions::Template_Edit()
{
    QListWidgetItem* selected = m_lbTemplates->currentItem();
    if (!selected || !InputBox)
        return;
    const QString answer = InputBox(TL(69, QStringLiteral("Ordner umbenennen")), selected->text());
    // Refused only when the text is unchanged; a change of letter case is a change here.
    if (answer.isEmpty() || answer == selected->text())
        return;
    selected->setText(answer);
    Options_Changed();
}

void frmMainOptions::cmdTemplateDelFolder_Click()
{
    if (QListWidgetItem* selected = m_lbTemplates->currentItem()) {
        delete selected;
        Options_Changed();
    }
}

void frmMainOptions::cmdTemplateDelAll_Click()
{
    if (m_lbTemplates->count() == 0)
        return;
    if (AskYesNo && AskYesNo(TL(6303, QStringLiteral("Sollen alle Ordner in der Liste gelöscht werden?")))) {
        m_lbTemplates->clear();
        Options_Changed();
    }
}

void frmMainOptions::GetAllFoldersFromProfiles()
{
    const ProfileList* rows = m_host ? m_host->ProfileRows() : nullptr;
    const QString caption = windowTitle();
    const int n = rows ? rows->Count() - 1 : 0;
    for (int r = 1; r <= n; ++r) {
        const ProfileListNode* row = rows->Row(r);
        setWindowTitle(TL(6302, QStringLiteral("Fortschritt: %1/%2"), r, n));
        if (!row || row->Kind() != ProfileRowKind::Profile)
            continue;
        SettingsDictionary dic;
        ProfileLoadDIC(row->Path(), dic);
        for (const auto& [section, prefix] : {std::pair{QStringLiteral("SourceFolder"), u'Q'},
                                              std::pair{QStringLiteral("DestFolder"), u'Z'}}) {
            for (int k = 0;; ++k) {
                const QString key = QString(prefix) + QString::number(k);
                const QString path = ProfileGetItemDIC(section, key, QString(), dic);
                if (path.isEmpty())
                    break;
                bool ok = false;
                const int check = ProfileGetItemDIC(section, key + QStringLiteral("Check"), QStringLiteral("0"), dic).toInt(&ok);
                if (ok && check != 0)
                    AddTemplate(path);
            }
        }
    }
    setWindowTitle(caption);
    Options_Changed();
}

bool frmMainOptions::TimeFormatKeyAllowed(QChar c)
{
    return c == u' ' || c == u'"' || QStringLiteral("-:/.cdwmqyhnstap").contains(c.toLower());
}

bool frmMainOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !TimeFormatKeyAllowed(text.at(0))) {
            QApplication::beep();
            return true;
        }
        if (text.size() == 1 && (text.at(0).isPrint() || key->key() == Qt::Key_Backspace))
            Options_Changed();
    }
    return QDialog::eventFilter(watched, event);
}

void frmMainOptions::ShowTimeFormatExamples()
{
    const QDateTime now = QDateTime::currentDateTime();
    const char* ids[] = {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat", "TimeFormat|UserTimeFormat"};
    QString dateTimeFormat;
    for (int i = 0; i < 3; ++i) {
        auto* edit = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(ids[i])));
        const QString format = edit ? edit->text() : QString();
        if (i == 0)
            dateTimeFormat = format;
        if (m_lblFormatbeispiel[i])
            m_lblFormatbeispiel[i]->setText(FormatDate(now, format));
    }
    Check_Time_Format(dateTimeFormat);
}

void frmMainOptions::Init_Time_Format()
{
    if (m_lblSystemDateTime)
        m_lblSystemDateTime->setText(TL(661, QStringLiteral("Datum und Uhrzeit")) + QStringLiteral(":  ")
                                     + FormatDate(QDateTime::currentDateTime(), ExpandNamedDateFormat(QStringLiteral("General Date"))));
    // Entry 0 the long form, 1 the medium, 2 the short one.
    const std::pair<const char*, std::array<const char*, 3>> variants[] = {
        {kSystemFormatControls[0], {"Long Date", "Medium Date", "Short Date"}},
        {kSystemFormatControls[1], {"Long Time", "Medium Time", "Short Time"}},
    };
    for (const auto& [id, forms] : variants) {
        auto* list = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id)));
        for (int i = 0; list && i < list->count() && i < int(forms.size()); ++i)
            list->setItemText(i, FormatDate(QDateTime::currentDateTime(), ExpandNamedDateFormat(QString::fromLatin1(forms[i]))));
    }
}

void frmMainOptions::Init_TVW_Space()
{
    if (!m_tvwAbstand)
        return;
    m_tvwAbstand->clear();
    // A source folder and two levels of folders without action, with the
    // report's pictures of their action codes.
    const std::pair<const char*, int> levels[] = {{"/", 11}, {"usr", 1}, {"share", 1}};
    QTreeWidgetItem* parent = nullptr;
    for (const auto& [text, code] : levels) {
        const QStringList cells{QString::fromLatin1(text)};
        auto* item = parent ? new QTreeWidgetItem(parent, cells) : new QTreeWidgetItem(m_tvwAbstand, cells);
        if (m_host)
            item->setIcon(0, m_host->IconOf(code));
        parent = item;
    }
    m_tvwAbstand->expandAll();
    if (auto* spacing = qobject_cast<QSpinBox*>(m_controls.value(QStringLiteral("Report|NodesShiftStep"))))
        m_tvwAbstand->setIndentation(ReportIndentPixels(spacing->value()));
}

void frmMainOptions::HScroll1_Change()
{
    auto* spacing = qobject_cast<QSpinBox*>(m_controls.value(QStringLiteral("Report|NodesShiftStep")));
    if (m_tvwAbstand && spacing)
        m_tvwAbstand->setIndentation(ReportIndentPixels(spacing->value()));
    Options_Changed();
}

bool frmMainOptions::Check_Time_Format(const QString& format)
{
    const QString example = FormatDate(QDateTime::currentDateTime(), format);
    QDateTime moment;
    const bool readable = ParseDateTimeByFormat(example, format, &moment);
    if (m_timeFormatNote) {
        if (readable) {
            m_timeFormatNote->setText(
                TL(6328, QStringLiteral("Die Einstellungen sind mit dem Löschen von alten Protokolleinträgen kompatibel")));
            m_timeFormatNote->setStyleSheet(QString());
        } else {
            m_timeFormatNote->setText(TL(
                6329, QStringLiteral("Die Einstellungen sind mit dem Löschen von alten Protokolleinträgen NICHT kompatibel")));
            m_timeFormatNote->setStyleSheet(QStringLiteral("font-weight: bold; color: #FF504B;"));
        }
    }
    return readable;
}

namespace {
QColor defaultBack() { return fromWin(Options().ThemeDarkMode ? kDarkBack : kLightBack); }
QColor defaultText() { return fromWin(Options().ThemeDarkMode ? kDarkText : 0); }
} // namespace

void frmMainOptions::tvwReportColor_ItemClick()
{
    const QList<QTreeWidgetItem*> selected = m_tvwReportColor->selectedItems();
    QTreeWidgetItem* current = m_tvwReportColor->currentItem();
    m_txtReportColor->setText(current ? current->text(0) : QString());
    m_previewBack = selected.size() == 1 ? selected.first()->background(0).color() : defaultBack();
    m_previewText = selected.size() == 1 ? selected.first()->foreground(0).color() : defaultText();
    m_txtReportColor->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
}

void frmMainOptions::Col_Palette_MouseDown(int index, int button, int shift, int x, int y)
{
    Q_UNUSED(shift);
    auto* picture = findChild<PalettePicture*>(QStringLiteral("Col_Palette(%1)").arg(index));
    if (!picture || !picture->image().valid(x, y))
        return;
    const QColor colour = picture->image().pixelColor(x, y);
    if (button == 1)
        m_previewText = colour;
    else if (button == 2)
        m_previewBack = colour;
    else
        return;
    m_txtReportColor->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
}

void frmMainOptions::Col_Palette_MouseMove(int index, int button, int shift, int x, int y)
{
    Col_Palette_MouseDown(index, button, shift, x, y);
}

void frmMainOptions::Col_Palette_MouseUp(int index, int button, int shift, int x, int y)
{
    Q_UNUSED(index);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (button != 1 && button != 2)
        return;
    for (QTreeWidgetItem* item : m_tvwReportColor->selectedItems()) {
        if (button == 2 && m_previewBack.isValid())
            item->setBackground(0, m_previewBack);
        if (button == 1 && m_previewText.isValid())
            item->setForeground(0, m_previewText);
    }
    Options_Changed();
}

void frmMainOptions::cmdFarbeZuruecksetzen_Click()
{
    const QList<QTreeWidgetItem*> selected = m_tvwReportColor->selectedItems();
    if (selected.isEmpty())
        return;
    for (QTreeWidgetItem* item : selected) {
        item->setBackground(0, defaultBack());
        item->setForeground(0, defaultText());
    }
    m_previewBack = defaultBack();
    m_previewText = defaultText();
    m_txtReportColor->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(m_previewBack.name(), m_previewText.name()));
    Options_Changed();
}

void frmMainOptions::Init_Colors()
{
    const QColor back = defaultBack();
    const QColor text = defaultText();
    // The grid repaints once, after every row has its colours.
    m_tvwReportColor->setUpdatesEnabled(false);
    QPalette palette = m_tvwReportColor->palette();
    palette.setColor(QPalette::Base, back);
    m_tvwReportColor->setPalette(palette);
    for (int i = 0; i < m_tvwReportColor->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tvwReportColor->topLevelItem(i);
        item->setBackground(0, back);
        item->setForeground(0, text);
    }
    m_tvwReportColor->setUpdatesEnabled(true);
}

void frmMainOptions::cmdFarbenZuruecksetzen_Click()
{
    // The preview box keeps the colours being picked.
    if (!AskYesNo || !AskYesNo(TL(741, QStringLiteral("Soll die Farbauswahl für alle Einträge zurückgesetzt werden?"))))
        return;
    Init_Colors();
    Options_Changed();
}

void frmMainOptions::enableDependents(const QString& governor)
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(governor));
    if (!box)
        return;
    // Only a tick enables: the third state of a stored 2 does not.
    const bool on = box->checkState() == Qt::Checked;
    for (const DependentControls& rule : kDependentControls)
        if (governor == QLatin1String(rule.governor))
            setFieldEnabled(m_controls.value(QString::fromLatin1(rule.dependent)), on);
}

void frmMainOptions::Enable_Dependent_Controls()
{
    for (const DependentControls& rule : kDependentControls)
        enableDependents(QString::fromLatin1(rule.governor));
    if (auto* choice = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("TimeFormat|DateTimeFormat"))))
        optDatumZeitFormat_Click(choice->currentIndex());
}

void frmMainOptions::chkOrdnerOeffnen_Click(const QString& id)
{
    auto* clicked = qobject_cast<QCheckBox*>(m_controls.value(id));
    if (clicked && clicked->checkState() == Qt::Checked)
        for (const char* option : kExpandOptions)
            if (id != QLatin1String(option))
                if (auto* other = qobject_cast<QCheckBox*>(m_controls.value(QString::fromLatin1(option))))
                    other->setCheckState(Qt::Unchecked);
    Options_Changed();
}

void frmMainOptions::optDatumZeitFormat_Click(int index)
{
    const bool system = index == 0;
    for (const char* id : kSystemFormatControls)
        setFieldEnabled(m_controls.value(QString::fromLatin1(id)), system);
    for (int i = 0; i < 3; ++i) {
        setFieldEnabled(m_controls.value(QString::fromLatin1(kPatternControls[i])), !system);
        if (m_lblFormatbeispiel[i])
            m_lblFormatbeispiel[i]->setEnabled(!system);
    }
    if (system) {
        // The system's date variant, a blank and its time variant: 0 long,
        // 1 medium, 2 short.
        static const char* const dates[] = {"Long Date", "Medium Date", "Short Date"};
        static const char* const times[] = {"Long Time", "Medium Time", "Short Time"};
        const auto variant = [this](const char* id) {
            auto* list = qobject_cast<QComboBox*>(m_controls.value(QString::fromLatin1(id)));
            return list ? std::clamp(list->currentIndex(), 0, 2) : 0;
        };
        Check_Time_Format(ExpandNamedDateFormat(QString::fromLatin1(dates[variant(kSystemFormatControls[0])])) + u' ' +
                          ExpandNamedDateFormat(QString::fromLatin1(times[variant(kSystemFormatControls[1])])));
    } else {
        auto* pattern = qobject_cast<QLineEdit*>(m_controls.value(QString::fromLatin1(kPatternControls[0])));
        Check_Time_Format(pattern ? pattern->text() : QString());
    }
    Options_Changed();
}
