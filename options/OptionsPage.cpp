/*
 * Builds one page of the options dialog out of the option schema. The page constructor walks the
 * schema, makeControl chooses a builder by the row's control name, form and conversions, and the
 * builder adds the widget to the page's form layout and connects its change signal to the dialog.
 * The widgets are recorded in the dialog's own maps and arrays, not in the page, because some rows
 * share a widget and the dialog needs to find them by id or index. Building a control does not
 * show its stored value. The links from a check box to its dependents come last, since they look
 * up controls already recorded.
 */
#include "options/OptionsPage.h"

#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/AppTitle.h"
#include "ui/DarkMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyleOption>

#include <algorithm>

using namespace options_dialog;

namespace {

// The check boxes of the option lists on a dark page: a light frame and a
// bold mark, which the dark palette's own outline does not give.
class DarkListChecks : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Everything except the check mark of a list item is passed on to the wrapped style, so
        // the rest of the list keeps its normal look.
        if (element != PE_IndicatorItemViewItemCheck) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const DarkModeColorSet& dark = DarkModeColors();
        const bool enabled = option->state & State_Enabled;
        // The box is a square on the shorter side less 2 pixels, centred in the given rectangle:
        // 16 by 14 gives a side of 12.
        const int side = std::min(option->rect.width(), option->rect.height()) - 2;
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(option->rect).center());
        // The view goes on using this painter for other items, so pen, brush and render hint must
        // be put back; the restore at the end pairs with this.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor mark = ColorFromWin(enabled ? dark.DarkTextColor : dark.DarkDisabledTextColor);
        painter->setPen(QPen(mark, 1.5));
        painter->setBrush(ColorFromWin(dark.DarkPanelBackColor));
        // Half the pen width of 1.5 is taken off each edge, which keeps the whole frame line
        // inside the box instead of straddling its border.
        painter->drawRect(box.adjusted(0.75, 0.75, -0.75, -0.75));
        if (option->state & State_On) {
            QPainterPath tick;
            // The tick's three points are fractions of the side, so it scales with the box. With a
            // side of 12 they lie at about (2.6, 6.2), (5.0, 8.6) and (9.4, 3.4) from the top left
            // corner.
            tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
            tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
            tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.28);
            painter->setPen(QPen(mark, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        } else if (option->state & State_NoChange) {
            // The partly checked state is a filled square: 28% is left free on each side, so a box
            // of 12 gets a mark of about 5.3. An unchecked item shows the bare frame.
            painter->fillRect(box.adjusted(side * 0.28, side * 0.28, -side * 0.28, -side * 0.28), mark);
        }
        painter->restore();
    }
};

// The entries of the drop-down lists an index chooses among.
QStringList listEntries(const QString& id)
{
    // buildChoiceList adds these entries without item data, so only the position tells which one
    // was chosen. Inserting or reordering entries changes the meaning of an index.
    if (id == QLatin1String("Report|ShowColumnSizeFormat"))
        return {TL(5627, QStringLiteral("B (Bytes)")), TL(5628, QStringLiteral("KB (Kilobytes)")),
                TL(5629, QStringLiteral("MB (Megabytes)")), TL(5630, QStringLiteral("GB (Gigabytes)"))};
    const QString systemSettings = TL(654, QStringLiteral("Systemeinstellungen verwenden"));
    // Position 0 is the system setting, Sunday is 1 and Saturday 7, although the text ids place
    // Sunday after Saturday.
    if (id == QLatin1String("TimeFormat|FirstDayOfWeek"))
        return {systemSettings,
                TL(3718, QStringLiteral("Sonntag")),
                TL(3712, QStringLiteral("Montag")),
                TL(3713, QStringLiteral("Dienstag")),
                TL(3714, QStringLiteral("Mittwoch")),
                TL(3715, QStringLiteral("Donnerstag")),
                TL(3716, QStringLiteral("Freitag")),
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
    // No entries means the row has no named choices; buildNumberChoice then makes a number list or
    // a spin box. The three blank entries above are different: they still produce a drop-down
    // list, with three rows to be captioned later.
    return {};
}

// The captions of the rows' controls, by control name: the text id and the
// German text.
struct ControlCaption {
    long id;
    // UTF-8 text, because the captions contain umlauts; captionOf must decode it as such, while
    // the control names are plain Latin-1.
    const char* german;
};
// The control name must match OptionRow::Control exactly, including an index such as "(0)". Names
// have to be unique, since a later entry would replace an earlier one in the hash; text ids may
// repeat, as 5737 does for two controls.
const std::pair<const char*, ControlCaption> kCaptions[] = {
    {"cboCommandBarFontSize", {6494, "Schriftgröße der Menü- und Symbolleisten"}},
    {"cboTheme", {3563, "Farbschema"}},
    {"chkAbbruchOrdnergroesse",
     {642, "Größe der Quell- und Zielordner beim Abbruch des Kopiervorgangs nicht berechnen"}},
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
    {"chkKopiervorgangAnhalten",
     {643, "Kopiervorgang beenden, wenn eine bestimmte Anzahl von Fehlermeldungen erreicht wurde"}},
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
    {"chkOrdnerOeffnenAktionenOhneFilter",
     {3445, "Nach der Kopiervorschau nur Ordner mit Aktionen (ohne Filter) aufklappen"}},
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
    {"chkZipOrdnerBackup",
     {717, "Bei der Datensicherheitsoption 'Dateien und Ordner in einen Sicherungsordner verschieben'"}},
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

// The caption of a row's control; a row without one is labelled with its
// key.
QString captionOf(const OptionRow& row)
{
    // Built on the first call and then shared by all pages. The captions keep bare pointers into
    // the table, which is valid because string literals live as long as the program.
    static const QHash<QString, ControlCaption> captions = [] {
        QHash<QString, ControlCaption> hash;
        for (const auto& [control, caption] : kCaptions)
            hash.insert(QString::fromLatin1(control), caption);
        return hash;
    }();
    const auto it = captions.constFind(row.Control);
    if (it == captions.cend())
        return row.Key;
    return TL(it->id, QString::fromUtf8(it->german));
}

} // namespace

options_dialog::PalettePicture::PalettePicture(const QImage& image, std::function<void(int, QMouseEvent*)> handler)
    : m_image(image), m_handler(std::move(handler))
{
    setPixmap(QPixmap::fromImage(image));
    // The fixed size keeps the layout from stretching or shrinking the label around the picture.
    setFixedSize(image.size());
}

// Rows appear in schema order below the heading, so the order of the schema is the order on the
// page. The page must be created while the dialog's control maps already exist, because they are
// filled from here.
frmMainOptions::OptionsPage::OptionsPage(frmMainOptions& dialog, int index, const QString& heading, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_index(index)
{
    setObjectName(QStringLiteral("picOptionen(%1)").arg(index));
    auto* layout = new QFormLayout(this);
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(heading));
    layout->addRow(title);
    for (const OptionRow& row : OptionSchema()) {
        // Rows of other pages, rows kept in the global file and rows marked as not read get no
        // control, and so no entry in m_controls.
        if (row.Page != index || row.File == OptionFileKind::Global || (row.Conversions & NotRead))
            continue;
        // A null result means the row has no control of its own here, as with colours. Several ids
        // may lead to one widget: the flags of a list all map to the list, and a font's name and
        // size to one sample.
        if (QWidget* made = makeControl(row))
            m_dialog.m_controls.insert(row.Id(), made);
    }
    // Must follow the loop: it finds the governing check boxes through m_controls, and one not yet
    // recorded would be left unconnected without notice.
    followGovernors();
}

// The cast needs no check because the constructor installs a QFormLayout as this page's layout.
QFormLayout* frmMainOptions::OptionsPage::form() const { return static_cast<QFormLayout*>(layout()); }

QWidget* frmMainOptions::OptionsPage::control(const char* id) const
{
    // Null for an id that has no control. The map belongs to the dialog, so controls of other
    // pages are found too once those pages are built.
    return m_dialog.m_controls.value(QString::fromLatin1(id));
}

// Null both for an unknown id and for a control that is not a check box, so callers test the
// result once.
QCheckBox* frmMainOptions::OptionsPage::checkBox(const char* id) const { return qobject_cast<QCheckBox*>(control(id)); }

void frmMainOptions::OptionsPage::followGovernors()
{
    frmMainOptions* dialog = &m_dialog;
    for (const DependentControls& rule : kDependentControls) {
        const QString governor = QString::fromLatin1(rule.governor);
        // The id is split at the first "|": "Report|ShowColumnSizeFormat" gives the section
        // "Report" and the key "ShowColumnSizeFormat".
        const OptionRow* row = FindOptionRow(governor.section(u'|', 0, 0), governor.section(u'|', 1));
        // Each page connects only the governors it shows itself; a rule whose governor is not in
        // the schema is passed over.
        if (!row || row->Page != m_index)
            continue;
        // This is added to the Options_Changed connection made in buildCheckBox, which was
        // connected earlier and so runs first. Nothing is enabled or disabled here; that happens
        // when the state changes.
        if (QCheckBox* box = checkBox(rule.governor))
            connect(box, &QCheckBox::stateChanged, dialog, [dialog, governor] { dialog->enableDependents(governor); });
    }
}

QWidget* frmMainOptions::OptionsPage::makeControl(const OptionRow& row)
{
    // Tested before the form, because the rows of one font sample are recognised by their control
    // name and must reach the same widget whatever their forms are.
    if (row.Control.startsWith(QLatin1String("txtBeispieltext(")))
        return buildFontSample(row);
    QWidget* made = nullptr;
    // Cases that return at once name their widgets themselves; the others leave the widget in
    // "made" to be named below. Text rows are tested in order: folder icons, then a number field
    // if the row has a maximum and an empty value does not stand for zero, then a sound list, then
    // a plain field. The mail server port is kept out of the number fields because its own rules
    // apply to a line edit.
    switch (row.Form) {
    case OptionForm::Check: made = buildCheckBox(row); break;
    case OptionForm::Flag: return buildFlagList(row);
    case OptionForm::Index:
    case OptionForm::Number: made = buildNumberChoice(row); break;
    case OptionForm::Size: made = buildSizeBox(row); break;
    case OptionForm::Text:
    case OptionForm::Trimmed:
        if (row.Form == OptionForm::Text && (row.Conversions & FolderIconKeyed))
            made = buildFolderIcons(row);
        else if (row.Maximum > 0 && !(row.Conversions & EmptyIsZero) && row.Key != QLatin1String("SMTPserverPort"))
            return buildNumberField(row);
        else if (row.Control.startsWith(QLatin1String("cboSoundFile")))
            made = buildSoundList(row);
        else
            made = buildTextField(row);
        break;
    case OptionForm::Scrambled:
    case OptionForm::Password: made = buildTextField(row); break;
    // Colour rows get no control from this function; the null keeps them out of m_controls.
    case OptionForm::Colour: return nullptr;
    }
    // Each case that breaks out of the switch has set "made". A new form must do the same or
    // return, otherwise this dereferences null.
    made->setObjectName(row.Control);
    return made;
}

QWidget* frmMainOptions::OptionsPage::buildFontSample(const OptionRow& row)
{
    // The name and the size of a font share one sample.
    const int index = row.Control.mid(16, 1).toInt();
    // The digit after the 16 characters of "txtBeispieltext(" is the index, so
    // "txtBeispieltext(2)" gives 2. It is checked because it indexes the dialog's array of
    // samples.
    if (index < 0 || index > 2)
        return nullptr;
    // A reference to the dialog's pointer, so the new widget is stored there. The next row with
    // the same index finds it and adds no second line to the form.
    QLineEdit*& sample = m_dialog.m_txtBeispieltext[index];
    if (!sample) {
        sample = new QLineEdit(GetAppTitle());
        sample->setObjectName(row.Control);
        sample->setReadOnly(true);
        sample->setProperty("fontSample", index);
        form()->addRow(TL(index == 0 ? 681 : 678,
                          index == 0 ? QStringLiteral("Protokoll-Schriftart") : QStringLiteral("Schriftart")),
                       sample);
    }
    return sample;
}

QWidget* frmMainOptions::OptionsPage::buildCheckBox(const OptionRow& row)
{
    // The lambda captures the dialog, not the page, and the dialog is also the connection's
    // context object, so Qt drops the connection when the dialog is destroyed. The other builders
    // do the same.
    frmMainOptions* dialog = &m_dialog;
    auto* box = new QCheckBox(captionOf(row));
    connect(box, &QCheckBox::stateChanged, dialog, [dialog] { dialog->Options_Changed(); });
    form()->addRow(box);
    return box;
}

QWidget* frmMainOptions::OptionsPage::buildFlagList(const OptionRow& row)
{
    frmMainOptions* dialog = &m_dialog;
    // Rows with the same control name share one list. The lookup inserts a null pointer for a new
    // name, and the reference lets the first row fill it in.
    QListWidget*& list = m_dialog.m_lists[row.Control];
    if (!list) {
        list = new QListWidget;
        list->setObjectName(row.Control);
        // The style is chosen once, when the list is created. setStyle does not take ownership, so
        // the style is given the dialog as its parent to be freed with it.
        if (Options().ThemeDarkMode) {
            auto* checks = new DarkListChecks;
            checks->setParent(dialog);
            list->setStyle(checks);
        }
        connect(list, &QListWidget::itemChanged, dialog, [dialog] { dialog->Options_Changed(); });
        form()->addRow(list);
    }
    // The areas' captions come from Init_List_PW, the logs' from
    // Init_List_LogFiles.
    QString caption = row.Key;
    // A row whose key is a log's index followed by "ArchiveLogFile", such as "3ArchiveLogFile" for
    // index 3, shows that log's file name. Without a match the key stays as the caption.
    if (!row.Key.startsWith(QLatin1String("Userpos")))
        for (const ArchivableLog& log : ArchivableLogs())
            if (row.Key == QString::number(log.Index) + QLatin1String("ArchiveLogFile"))
                caption = log.FileName;
    auto* item = new QListWidgetItem(caption, list);
    // The id ties the item to its row, since m_controls leads only to the list. The list is
    // already connected, so setting data, flags and check state calls Options_Changed while the
    // page is still being built.
    item->setData(Qt::UserRole, row.Id());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return list;
}

QWidget* frmMainOptions::OptionsPage::buildNumberChoice(const OptionRow& row)
{
    const QStringList entries = listEntries(row.Id());
    // The theme row is taken out first: its entries carry theme numbers in an order of their own,
    // which neither the general list nor a spin box would give.
    if (row.Id() == QLatin1String("Options|ToolbarTheme"))
        return buildThemeList(row);
    // Named entries or the ListedEntry conversion lead to a drop-down list, any other number to a
    // spin box.
    if (!entries.isEmpty() || (row.Conversions & ListedEntry))
        return buildChoiceList(row, entries);
    return buildSpinBox(row);
}

QWidget* frmMainOptions::OptionsPage::buildThemeList(const OptionRow& row)
{
    // Entry i shows "Theme i+1" and carries its theme number.
    frmMainOptions* dialog = &m_dialog;
    auto* combo = new QComboBox;
    // The numbers 0 to 25 each occur once, but position and number differ: "Theme 1" carries 24
    // and "Theme 9" carries 0. A theme must therefore be selected and read by item data, not by
    // index.
    const QStringList numbers =
        QStringLiteral("24,8,3,4,1,17,21,22,0,6,14,5,16,10,11,19,13,2,12,7,23,9,15,25,18,20").split(u',');
    for (int i = 0; i < numbers.size(); ++i)
        combo->addItem(TL(3561, QStringLiteral("Theme %1"), i + 1), numbers.at(i).toInt());
    // Connected after filling, because the first entry added moves the current index from -1 to 0
    // and would be reported as a change by the user.
    connect(combo, &QComboBox::currentIndexChanged, dialog, [dialog] { dialog->Options_Changed(); });
    form()->addRow(captionOf(row), combo);
    return combo;
}

QWidget* frmMainOptions::OptionsPage::buildChoiceList(const OptionRow& row, const QStringList& entries)
{
    frmMainOptions* dialog = &m_dialog;
    auto* combo = new QComboBox;
    if (!entries.isEmpty())
        combo->addItems(entries);
    // Runs only without named entries. A range of 1 to 3 gives the entries "1", "2" and "3" with
    // those numbers as item data, so here the position is the value less the minimum.
    for (int n = 0; entries.isEmpty() && n <= row.Maximum - row.Minimum; ++n)
        combo->addItem(QString::number(row.Minimum + n), row.Minimum + n);
    connect(combo, &QComboBox::currentIndexChanged, dialog, [dialog] { dialog->Options_Changed(); });
    form()->addRow(captionOf(row), combo);
    return combo;
}

QWidget* frmMainOptions::OptionsPage::buildSpinBox(const OptionRow& row)
{
    frmMainOptions* dialog = &m_dialog;
    auto* spin = new QSpinBox;
    // Set before the signal is connected: a new spin box holds 0, and a minimum above that moves
    // the value and emits valueChanged.
    spin->setRange(row.Minimum, row.Maximum);
    if (row.Key == QLatin1String("NodesShiftStep")) {
        // The arrows move by 15, but values in between can still be typed. This row reports to
        // HScroll1_Change in place of Options_Changed.
        spin->setSingleStep(15);
        connect(spin, &QSpinBox::valueChanged, dialog, [dialog] { dialog->HScroll1_Change(); });
    } else {
        connect(spin, &QSpinBox::valueChanged, dialog, [dialog] { dialog->Options_Changed(); });
    }
    form()->addRow(captionOf(row), spin);
    return spin;
}

QWidget* frmMainOptions::OptionsPage::buildSizeBox(const OptionRow& row)
{
    frmMainOptions* dialog = &m_dialog;
    auto* spin = new QDoubleSpinBox;
    // Values are rounded to two decimals when set, so 8.256 becomes 8.26. The decimals and the
    // range come before the connection, as the range lifts the initial 0 to 1.
    spin->setDecimals(2);
    spin->setRange(1, 72);
    connect(spin, &QDoubleSpinBox::valueChanged, dialog, [dialog] { dialog->Options_Changed(); });
    form()->addRow(captionOf(row), spin);
    return spin;
}

QWidget* frmMainOptions::OptionsPage::buildFolderIcons(const OptionRow& row)
{
    frmMainOptions* dialog = &m_dialog;
    auto* combo = new QComboBox;
    // Without a host the list stays empty. An entry shows only its icon; its key is the item data,
    // which is what identifies it.
    if (m_dialog.m_host)
        for (const FolderIconEntry& e : m_dialog.m_host->FolderIcons())
            combo->addItem(e.Icon, QString(), e.Key);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(combo, &QComboBox::currentIndexChanged, dialog, [dialog] { dialog->icFolderIcon_Click(); });
    form()->addRow(captionOf(row), combo);
    return combo;
}

QWidget* frmMainOptions::OptionsPage::buildNumberField(const OptionRow& row)
{
    // A number field with its unit after it; the spin box corrects a typed
    // value outside its range when the field is left.
    frmMainOptions* dialog = &m_dialog;
    auto* spin = new QSpinBox;
    spin->setRange(row.Minimum, row.Maximum);
    // The spin box carries the row's control name and is what gets returned, so lookups reach the
    // value itself; the surrounding widget only holds it together with its unit.
    spin->setObjectName(row.Control);
    connect(spin, &QSpinBox::valueChanged, dialog, [dialog] { dialog->Options_Changed(); });
    auto* field = new QWidget;
    field->setObjectName(row.Control + QStringLiteral("_Field"));
    auto* line = new QHBoxLayout(field);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(spin);
    const bool megabytes = row.Key == QLatin1String("ArchiveMB");
    line->addWidget(new QLabel(megabytes ? TL(3889, QStringLiteral("MB")) : TL(1586, QStringLiteral("Tag(e)"))));
    line->addStretch();
    // Only the update interval has a label in front. The other fields get an empty one, which
    // still lines them up with the fields column.
    form()->addRow(row.Key == QLatin1String("UpdateCheckDays") ? captionOf(row) : QString(), field);
    return spin;
}

QWidget* frmMainOptions::OptionsPage::buildSoundList(const OptionRow& row)
{
    // Filled with the media folder's sounds once all four exist.
    frmMainOptions* dialog = &m_dialog;
    auto* combo = new QComboBox;
    // Editable, so a file outside the list can be entered. currentTextChanged covers both typing
    // and picking, but it also fires when code changes the text.
    combo->setEditable(true);
    connect(combo, &QComboBox::currentTextChanged, dialog, [dialog] { dialog->Options_Changed(); });
    form()->addRow(captionOf(row), combo);
    return combo;
}

QWidget* frmMainOptions::OptionsPage::buildTextField(const OptionRow& row)
{
    frmMainOptions* dialog = &m_dialog;
    const bool hidden = row.Form == OptionForm::Scrambled || row.Form == OptionForm::Password;
    auto* edit = new QLineEdit;
    if (hidden)
        edit->setEchoMode(QLineEdit::Password);
    // textEdited fires for typing only, not for setText, so a value put in by code does not count
    // as a change by the user.
    connect(edit, &QLineEdit::textEdited, dialog, [dialog] { dialog->Options_Changed(); });
    // Each edit hands over the whole text and marks the password as edited, even when the field
    // has been emptied. It is connected second, so Options_Changed runs before the document has
    // the new text.
    if (row.Form == OptionForm::Password)
        connect(edit, &QLineEdit::textEdited, dialog,
                [dialog](const QString& text) { dialog->m_doc.SetTypedPassword(text); });
    if (row.Id() == QLatin1String("Email|SMTPserverPort"))
        addPortRules(edit, row.Id());
    // addPasswordButton adds the form row itself, with field and button side by side, so the field
    // must not be added here as well.
    if (hidden)
        addPasswordButton(row, edit);
    else
        form()->addRow(captionOf(row), edit);
    return edit;
}

void frmMainOptions::OptionsPage::addPortRules(QLineEdit* edit, const QString& id)
{
    // Only digits are typed; an empty field or 0 becomes 25 when the
    // field is left, a port above 65535 goes back to the value before it.
    frmMainOptions* dialog = &m_dialog;
    // The pattern also accepts an empty text. That matters because QLineEdit emits editingFinished
    // only for acceptable input, and the rule that turns an empty field into 25 depends on that
    // signal.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    connect(edit, &QLineEdit::editingFinished, dialog, [dialog, edit, id] {
        bool ok = false;
        // A number too large for an int leaves ok false and is handled like a port out of range.
        const int port = edit->text().trimmed().toInt(&ok);
        if (edit->text().trimmed().isEmpty() || (ok && port == 0))
            edit->setText(QStringLiteral("25"));
        else if (!ok || port < 0 || port > 65535) {
            // After 587 was accepted, 70000 goes back to 587. Before a first accepted value the
            // property is not set, and the document's value is used.
            const QVariant before = edit->property("acceptedPort");
            edit->setText(before.isValid() ? before.toString() : dialog->m_doc.Value(id));
        }
        // Recorded after the corrections above, so the next rejected entry returns to what the
        // field shows now.
        edit->setProperty("acceptedPort", edit->text());
    });
}

void frmMainOptions::OptionsPage::addPasswordButton(const OptionRow& row, QLineEdit* edit)
{
    // cmdShowPassword(0) beside the program password, (1) beside the mail password.
    frmMainOptions* dialog = &m_dialog;
    // Slot 0 is for the Password form and slot 1 for the Scrambled one. The dialog keeps one field
    // and one button per slot, so a further row of the same form would replace the earlier entry.
    const int index = row.Form == OptionForm::Password ? 0 : 1;
    auto* show = new QPushButton(QStringLiteral("\u25CE"));
    show->setObjectName(QStringLiteral("cmdShowPassword(%1)").arg(index));
    show->setToolTip(TL(5912, QStringLiteral("Passwort im Klartext anzeigen")));
    // In a dialog a push button can become the default one; switching this off keeps Enter from
    // revealing the password.
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, dialog, [dialog, index] { dialog->cmdShowPassword_Click(index); });
    // Button and field are stored under the same index, which is all that cmdShowPassword_Click
    // receives.
    m_dialog.m_cmdShowPassword[index] = show;
    m_dialog.m_passwordFields[index] = edit;
    auto* line = new QHBoxLayout;
    line->addWidget(edit, 1);
    line->addWidget(show);
    form()->addRow(captionOf(row), line);
}
