// The pages of the options dialog, one class each, in the page tree's order
// of their numbers: each builds its controls from its schema rows and adds
// its own buttons, samples and lists in its constructor. After them the
// handlers of the page buttons and of the fields that depend on them: the
// font samples, the folder symbol, the data-folder block and the update
// interval of the general page, the logs page with its archivable logs, the
// open-folder buttons, the compare program's and the ZIP folder's pickers,
// and the sounds page.
#include "options/OptionsPage.h"

#include "options/ColourPalettes.h"

#include "core/ProgramPaths.h"
#include "filesystem/FileNames.h"
#include "filesystem/KnownFolders.h"
#include "filesystem/PathParts.h"
#include "filesystem/ShellOps.h"
#include "filesystem/WinLibraries.h"
#include "profiles/Placeholders.h"
#include "settings/LogArchive.h"
#include "settings/Translate.h"
#include "system/Sound.h"
#include "ui/CommonDialog.h"
#include "ui/Tooltip.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace options_dialog;

namespace {

// Calls back when the pointer moves over the watched control.
class PointerWatcher : public QObject {
public:
    PointerWatcher(QObject* parent, std::function<void()> moved) : QObject(parent), m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            m_moved();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moved;
};

QPushButton* pageButton(const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    // A glyph button as wide as it is high.
    b->setFixedWidth(b->sizeHint().height() + 6);
    return b;
}

QString openFolderTip() { return TL(1602, QStringLiteral("Ordner öffnen")); }
QString chooseFolderTip() { return TL(5211, QStringLiteral("Ordner auswählen")); }

// The folder a picker starts in for a field's path: the text up to its last
// separator when that stands after the first character, else the default.
QString startFolderOf(const QString& text, const QString& fallback)
{
    const QString t = text.trimmed();
    const qsizetype slash = t.lastIndexOf(u'/');
    return !t.isEmpty() && slash > 0 ? t.left(slash) : fallback;
}

QLineEdit* editOf(const frmMainOptions* dialog, const char* id)
{
    return qobject_cast<QLineEdit*>(dialog->ControlOf(QString::fromLatin1(id)));
}

// One file from the program's picker, with its path box, starting in the
// folder (not as its root); empty when cancelled.
QString pickFile(const QString& start, const QString& filter)
{
    FolderPickerRequest request;
    request.m_ShowFiles = true;
    request.m_DateifilterText = filter;
    request.m_TextBox = true;
    request.m_Ordnervorgabe = start;
    return FileFolderDialog(request);
}

// The ids of a font sample's name and size rows.
std::pair<QString, QString> fontRowsOf(int index)
{
    const QString control = QStringLiteral("txtBeispieltext(%1)").arg(index);
    std::pair<QString, QString> ids;
    for (const OptionRow& row : OptionSchema()) {
        if (row.Control != control)
            continue;
        (row.Form == OptionForm::Size ? ids.second : ids.first) = row.Id();
    }
    return ids;
}

void showSample(QLineEdit* sample, const QString& name, const QString& size)
{
    sample->setProperty("fontName", name);
    sample->setProperty("fontSize", size);
    QFont font = sample->font();
    font.setFamily(name);
    const double points = size.toDouble();
    font.setPointSizeF(points > 0 ? points : 10);
    font.setBold(false);
    font.setItalic(false);
    sample->setFont(font);
}

QString logFileOf(int archiveIndex)
{
    const ProgramPaths& p = Paths();
    switch (archiveIndex) {
    case ArchiveProgramLog: return p.ProgramLogFile;
    case ArchiveSchedulerLog: return p.SchedulerLogFile;
    case ArchiveServiceToolLog: return p.ServiceToolLogFile;
    case ArchiveServiceLog: return p.ServiceLogFile;
    case ArchiveErrorLog: return p.ErrorLogFile;
    case ArchiveZipLog: return p.ZipLogFile;
    case ArchiveBenchmarkLog: return p.BenchmarkLogFile;
    case ArchiveLangEditorLog: return p.LangEditorLogFile;
    case ArchiveUpdateLog: return p.UpdateLogFile;
    default: return {};
    }
}

int buttonState(Qt::MouseButtons buttons)
{
    if (buttons == Qt::LeftButton)
        return 1;
    if (buttons == Qt::RightButton)
        return 2;
    return 0;
}

} // namespace

void frmMainOptions::attachButtons(QWidget* field, const QList<QWidget*>& buttons)
{
    auto* form = field && field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
    if (!form)
        return;
    auto* holder = new QWidget;
    holder->setObjectName(field->objectName() + QStringLiteral("_Buttons"));
    delete form->replaceWidget(field, holder);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(field, 1);
    for (QWidget* b : buttons)
        line->addWidget(b);
}

void frmMainOptions::setFieldEnabled(QWidget* field, bool on)
{
    if (!field)
        return;
    // A number field and its unit sit in one holder; the row's label follows.
    QWidget* target = field;
    if (QWidget* parent = field->parentWidget(); parent && parent->objectName() == field->objectName() + QStringLiteral("_Field"))
        target = parent;
    target->setEnabled(on);
    if (auto* form = target->parentWidget() ? qobject_cast<QFormLayout*>(target->parentWidget()->layout()) : nullptr)
        if (QWidget* label = form->labelForField(target))
            label->setEnabled(on);
}

void frmMainOptions::OptionsPage::addFontButton(int index)
{
    QLineEdit* sample = m_dialog.m_txtBeispieltext[index];
    if (!sample)
        return;
    frmMainOptions* dialog = &m_dialog;
    auto* b = pageButton(QStringLiteral("cmdSchriftgroesse(%1)").arg(index), QStringLiteral(">"),
                         TL(5922, QStringLiteral("Schriftart auswählen")));
    connect(b, &QPushButton::clicked, dialog, [dialog, index] { dialog->cmdSchriftgroesse_Click(index); });
    m_dialog.attachButtons(sample, {b});
}

// "Allgemein": the update check with its interval, and where the data
// lives. Only the public system folder, the data folder in force, can be
// chosen; nothing moves the data.
class frmMainOptions::GeneralPage final : public frmMainOptions::OptionsPage {
public:
    GeneralPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 1, heading, parent)
    {
        form()->addRow(
            new QLabel(QStringLiteral("<b>%1</b>")
                           .arg(TL(1725, QStringLiteral("Speicherort für die Anwendungsdaten von Dorader")))));
        auto* group = new QButtonGroup(&dialog);
        const QString captions[3] = {TL(1723, QStringLiteral("Gemeinsamer Ordner für alle Anwender")),
                                     TL(1724, QStringLiteral("Benutzerbezogener Systemordner")),
                                     TL(1726, QStringLiteral("Öffentlicher Systemordner"))};
        const QString paths[3] = {Paths().MachineDataFolder,
                                  xGetKnownFolderPath(KnownFolderId::RoamingAppData) + QStringLiteral("/Dorader4"),
                                  Paths().MachineDataFolder};
        const char* fields[3] = {"txtBenutzerSpeicherort", "txtBenutzerMehrere", "txtAppDataFolder"};
        for (int i = 0; i < 3; ++i) {
            auto* option = new QRadioButton(captions[i]);
            option->setObjectName(QStringLiteral("optBenutzer(%1)").arg(i));
            option->setEnabled(i == 2);
            group->addButton(option, i);
            form()->addRow(option);
            addFolderField(fields[i], paths[i], i);
        }
        connect(group, &QButtonGroup::idClicked, &dialog, [d = &dialog](int id) { d->optBenutzer_Click(id); });
        group->button(2)->setChecked(true);
        dialog.optBenutzer_Click(2);

        if (QCheckBox* update = checkBox("Options|UpdateCheck")) {
            connect(update, &QCheckBox::stateChanged, &dialog, [d = &dialog] { d->chkNeueVersion_Click(); });
            int row = 0;
            QFormLayout::ItemRole role{};
            form()->getWidgetPosition(update, &row, &role);
            if (row >= 0)
                form()->insertRow(row,
                                  new QLabel(QStringLiteral("<b>%1</b>").arg(TL(2832, QStringLiteral("Updates")))));
        }
        dialog.setFieldEnabled(control("Options|UpdateCheckDays"), false);
    }

private:
    // The folder of data-folder choice i, read only, with its buttons.
    void addFolderField(const char* name, const QString& path, int i)
    {
        frmMainOptions* dialog = &m_dialog;
        auto* edit = new QLineEdit(path);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        // The typing limit leaves a longer path whole.
        edit->setMaxLength(std::max<int>(255, path.size()));
        if (i == 0)
            connect(edit, &QLineEdit::textEdited, dialog, [dialog] { dialog->Options_Changed(); });
        form()->addRow(edit);
        QList<QWidget*> buttons;
        if (i == 0) {
            buttons << pageButton(QStringLiteral("cmdBenutzerSpeicherpfad(0)"), QStringLiteral("..."),
                                  chooseFolderTip())
                    << pageButton(QStringLiteral("cmdBenutzerSpeicherpfad(1)"), QStringLiteral("\u2197"),
                                  openFolderTip());
        } else {
            auto* open = pageButton(QStringLiteral("cmdBenutzerSpeicherpfad2(%1)").arg(i - 1), QStringLiteral("\u2197"),
                                    openFolderTip());
            connect(open, &QPushButton::clicked, dialog,
                    [dialog, i] { dialog->cmdBenutzerSpeicherpfad2_Click(i - 1); });
            buttons << open;
        }
        dialog->attachButtons(edit, buttons);
    }
};

// "Sicherheit": the program password and the areas it protects.
class frmMainOptions::SecurityPage final : public frmMainOptions::OptionsPage {
public:
    SecurityPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 2, heading, parent)
    {}
};

// "Sounds": one frame per event, its switch above its file field and the
// buttons to choose, play and stop (the lists are filled by Init_Controls).
class frmMainOptions::SoundsPage final : public frmMainOptions::OptionsPage {
public:
    SoundsPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 3, heading, parent)
    {
        for (int button = 0; button < 4; ++button)
            addSoundButtons(button);
        const char* switchesOfFields[4] = {"Sound|OperationStartPlaySound", "Sound|OperationEndPlaySound",
                                           "Sound|ErrorPlaySound", "Sound|NextProfilePlaySound"};
        for (int field = 0; field < 4; ++field)
            addFrame(field, control(switchesOfFields[field]));
    }

private:
    void addSoundButtons(int button)
    {
        frmMainOptions* dialog = &m_dialog;
        QComboBox* field = dialog->cboSoundFile(SoundFieldOf(button));
        if (!field)
            return;
        auto* choose = pageButton(QStringLiteral("cmdSoundWaehlen(%1)").arg(button), QStringLiteral("..."),
                                  TL(5935, QStringLiteral("Sounddatei auswählen")));
        connect(choose, &QPushButton::clicked, dialog, [dialog, button] { dialog->cmdSoundWaehlen_Click(button); });
        auto* play = pageButton(QStringLiteral("cmdSoundAbspielen(%1)").arg(button), QStringLiteral("\u25B6"),
                                TL(5936, QStringLiteral("Sounddatei abspielen")));
        connect(play, &QPushButton::clicked, dialog, [dialog, button] { dialog->cmdSoundAbspielen_Click(button); });
        auto* stop = pageButton(QStringLiteral("cmdSoundStoppen(%1)").arg(button), QStringLiteral("\u25A0"),
                                TL(5937, QStringLiteral("Wiedergabe beenden")));
        connect(stop, &QPushButton::clicked, dialog, [dialog, button] { dialog->cmdSoundStoppen_Click(button); });
        dialog->attachButtons(field, {choose, play, stop});
    }
    // Moves the switch and the file field with its buttons into the frame.
    void addFrame(int field, QWidget* box)
    {
        QComboBox* list = m_dialog.cboSoundFile(field);
        if (!box || !list || !list->parentWidget())
            return;
        auto* frame = new QGroupBox;
        frame->setObjectName(QStringLiteral("fraSound(%1)").arg(field));
        auto* inside = new QVBoxLayout(frame);
        for (QWidget* w : {box, list->parentWidget()}) {
            const QFormLayout::TakeRowResult taken = form()->takeRow(w);
            if (taken.labelItem) {
                delete taken.labelItem->widget();
                delete taken.labelItem;
            }
            delete taken.fieldItem;
            inside->addWidget(w);
        }
        form()->addRow(frame);
    }
};

// "Kopiervorgang".
class frmMainOptions::CopyRunPage final : public frmMainOptions::OptionsPage {
public:
    CopyRunPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 4, heading, parent)
    {}
};

// "Kopiervorschau": the expand options, which exclude each other, and the
// compare program with its buttons.
class frmMainOptions::PreviewPage final : public frmMainOptions::OptionsPage {
public:
    PreviewPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 5, heading, parent)
    {
        frmMainOptions* d = &dialog;
        for (const char* option : kExpandOptions) {
            const QString id = QString::fromLatin1(option);
            if (QCheckBox* box = checkBox(option))
                connect(box, &QCheckBox::clicked, d, [d, id] { d->chkOrdnerOeffnen_Click(id); });
        }
        QWidget* program = control("Options|FileCompareApp");
        if (!program)
            return;
        auto* choose = pageButton(QStringLiteral("cmdPrgVergleich"), QStringLiteral("..."),
                                  TL(5911, QStringLiteral("Datei auswählen")));
        connect(choose, &QPushButton::clicked, d, &frmMainOptions::cmdPrgVergleich_Click);
        auto* open = pageButton(QStringLiteral("cmdOpenFolder(0)"), QStringLiteral("\u2197"), openFolderTip());
        connect(open, &QPushButton::clicked, d, [d] { d->cmdOpenFolder_Click(0); });
        auto* recommended = pageButton(QStringLiteral("cmdPrgVergleichDownload"), QStringLiteral("?"),
                                       TL(6312, QStringLiteral("Programm auswählen und herunterladen")));
        connect(recommended, &QPushButton::clicked, d, &frmMainOptions::cmdPrgVergleichDownload_Click);
        d->attachButtons(program, {choose, open, recommended});
    }
};

// "Layout": the theme and dark mode, which go together, and the boxes that
// hide the parts of the main window under a heading that says what a tick
// does.
class frmMainOptions::LayoutPage final : public frmMainOptions::OptionsPage {
public:
    LayoutPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 6, heading, parent)
    {
        frmMainOptions* d = &dialog;
        if (QCheckBox* spwd = checkBox("Options|SPWD"))
            connect(spwd, &QCheckBox::toggled, d, [d](bool on) { d->ShowPasswordButtons(!on); });
        if (auto* theme = qobject_cast<QComboBox*>(control("Options|ToolbarTheme")))
            connect(theme, &QComboBox::currentIndexChanged, d, [d] { d->cboTheme_Click(); });
        if (QCheckBox* dark = checkBox("Options|ThemeDarkMode"))
            connect(dark, &QCheckBox::clicked, d, [d] { d->chkDarkMode_Click(); });
        auto* hideParts = new QLabel(TL(8972, QStringLiteral("Diese Teile des Hauptfensters ausblenden:")));
        hideParts->setObjectName(QStringLiteral("lblHideParts"));
        int first = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* menu = control("Options|HideMenu"))
            form()->getWidgetPosition(menu, &first, &role);
        if (first >= 0)
            form()->insertRow(first, hideParts);
        else
            form()->addRow(hideParts);
    }
};

// "Profile".
class frmMainOptions::ProfilesPage final : public frmMainOptions::OptionsPage {
public:
    ProfilesPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 7, heading, parent)
    {}
};

// "Profil-Liste": the list's font sample and its button.
class frmMainOptions::ProfileListPage final : public frmMainOptions::OptionsPage {
public:
    ProfileListPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 8, heading, parent)
    {
        addFontButton(1);
    }
};

// "Protokolle": the log font, and the switches that govern their fields,
// which start disabled, and the archivable logs.
class frmMainOptions::LogsPage final : public frmMainOptions::OptionsPage {
public:
    LogsPage(frmMainOptions& dialog, const QString& heading, QWidget* parent) : OptionsPage(dialog, 10, heading, parent)
    {
        addFontButton(0);
        frmMainOptions* d = &dialog;
        const std::pair<const char*, void (frmMainOptions::*)()> switches[] = {
            {"Log|RemoveOldLogEntries", &frmMainOptions::chkOptProtokollEintraegeLoeschen_Click},
            {"Log|DelDailyCopyLogs", &frmMainOptions::chkDelDailyCopyLog_Click},
            {"Log|ArchiveLogFiles", &frmMainOptions::chkArchiveLogFiles_Click},
        };
        for (const auto& [id, handler] : switches)
            if (QCheckBox* box = checkBox(id))
                connect(box, &QCheckBox::stateChanged, d, handler);
        for (const char* id :
             {"Log|RemoveOldLogEntriesDays", "Log|DelDailyCopyLogsMaxDays", "Log|ArchiveMB", "Log|ArchiveLogFilesZIP"})
            d->setFieldEnabled(control(id), false);
        if (QListWidget* logs = d->m_lists.value(QStringLiteral("lbLogFiles"))) {
            logs->setEnabled(false);
            auto* open = pageButton(QStringLiteral("cmdOpenFolder(2)"), QStringLiteral("\u2197"),
                                    TL(6371, QStringLiteral("Archivordner öffnen")));
            connect(open, &QPushButton::clicked, d, [d] { d->cmdOpenFolder_Click(2); });
            d->attachButtons(logs, {open});
        }
    }
};

// "Report": the spacing sample right under its control, and the report font.
class frmMainOptions::ReportPage final : public frmMainOptions::OptionsPage {
public:
    ReportPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 11, heading, parent)
    {
        QTreeWidget*& sample = dialog.m_tvwAbstand;
        sample = new QTreeWidget;
        sample->setObjectName(QStringLiteral("tvwAbstand"));
        sample->setHeaderHidden(true);
        sample->setFocusPolicy(Qt::NoFocus);
        sample->setSelectionMode(QAbstractItemView::NoSelection);
        sample->setFixedHeight(4 * sample->fontMetrics().height() + 24);
        sample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        int spacing = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* step = control("Report|NodesShiftStep"))
            form()->getWidgetPosition(step, &spacing, &role);
        if (spacing >= 0)
            form()->insertRow(spacing + 1, QString(), sample);
        else
            form()->addRow(sample);
        addFontButton(2);
    }
};

// "Reportfarben": the colour rows, filled from the legend, the preview box,
// the two palettes and the reset buttons.
class frmMainOptions::ReportColoursPage final : public frmMainOptions::OptionsPage {
public:
    ReportColoursPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 12, heading, parent)
    {
        frmMainOptions* d = &dialog;
        QTreeWidget*& rows = d->m_tvwReportColor;
        rows = new QTreeWidget;
        rows->setObjectName(QStringLiteral("tvwReportColor"));
        rows->setHeaderHidden(true);
        rows->setRootIsDecorated(false);
        rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(rows, &QTreeWidget::itemClicked, d, [d] { d->tvwReportColor_ItemClick(); });
        form()->addRow(rows);
        d->m_txtReportColor = new QLineEdit;
        d->m_txtReportColor->setObjectName(QStringLiteral("txtReportColor"));
        d->m_txtReportColor->setReadOnly(true);
        form()->addRow(d->m_txtReportColor);
        addPalettes();
        auto* resets = new QHBoxLayout;
        auto* reset = new QPushButton(TL(8039, QStringLiteral("Farbe zurücksetzen")));
        reset->setObjectName(QStringLiteral("cmdFarbeZuruecksetzen"));
        reset->setToolTip(TL(680, QStringLiteral("Farbauswahl von allen markierten Zeilen zurücksetzen")));
        reset->setAutoDefault(false);
        connect(reset, &QPushButton::clicked, d, &frmMainOptions::cmdFarbeZuruecksetzen_Click);
        resets->addWidget(reset);
        auto* resetAll = new QPushButton(TL(8004, QStringLiteral("Alle Farben zurücksetzen")));
        resetAll->setObjectName(QStringLiteral("cmdFarbenZuruecksetzen"));
        resetAll->setToolTip(TL(683, QStringLiteral("Farbauswahl von allen Zeilen zurücksetzen")));
        resetAll->setAutoDefault(false);
        connect(resetAll, &QPushButton::clicked, d, &frmMainOptions::cmdFarbenZuruecksetzen_Click);
        resets->addWidget(resetAll);
        resets->addStretch();
        form()->addRow(resets);
    }

private:
    void addPalettes()
    {
        frmMainOptions* d = &m_dialog;
        auto* palettes = new QHBoxLayout;
        const QImage images[2] = {SwatchPalette(), SpectrumPalette()};
        for (int index = 0; index < 2; ++index) {
            auto* picture = new PalettePicture(images[index], [d, index](int kind, QMouseEvent* e) {
                const int x = int(e->position().x());
                const int y = int(e->position().y());
                const int shift = int(e->modifiers() & Qt::ShiftModifier ? 1 : 0);
                if (kind == 0)
                    d->Col_Palette_MouseDown(index, buttonState(e->buttons()), shift, x, y);
                else if (kind == 1)
                    d->Col_Palette_MouseMove(index, buttonState(e->buttons()), shift, x, y);
                else
                    d->Col_Palette_MouseUp(index, buttonState(e->button()), shift, x, y);
            });
            picture->setObjectName(QStringLiteral("Col_Palette(%1)").arg(index));
            palettes->addWidget(picture);
        }
        palettes->addStretch();
        form()->addRow(palettes);
    }
};

// "Zeitformat": the format choice governs its side's controls; the system's
// present moment above its variants, an example under each pattern and the
// note whether the log trimming can read the form in force.
class frmMainOptions::TimeFormatPage final : public frmMainOptions::OptionsPage {
public:
    TimeFormatPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 13, heading, parent)
    {
        frmMainOptions* d = &dialog;
        if (auto* choice = qobject_cast<QComboBox*>(control("TimeFormat|DateTimeFormat"))) {
            connect(choice, &QComboBox::currentIndexChanged, d, [d](int index) { d->optDatumZeitFormat_Click(index); });
            for (const char* id : kSystemFormatControls)
                if (auto* variant = qobject_cast<QComboBox*>(control(id)))
                    connect(variant, &QComboBox::currentIndexChanged, d, [d, choice] {
                        if (!d->m_bLoading)
                            d->optDatumZeitFormat_Click(choice->currentIndex());
                    });
        }
        d->m_lblSystemDateTime = new QLabel;
        d->m_lblSystemDateTime->setObjectName(QStringLiteral("Label3(40)"));
        int variants = -1;
        QFormLayout::ItemRole role{};
        if (QWidget* date = control(kSystemFormatControls[0]))
            form()->getWidgetPosition(date, &variants, &role);
        if (variants >= 0)
            form()->insertRow(variants, QString(), d->m_lblSystemDateTime);
        else
            form()->addRow(QString(), d->m_lblSystemDateTime);
        for (int i = 0; i < 3; ++i) {
            d->m_lblFormatbeispiel[i] = new QLabel;
            d->m_lblFormatbeispiel[i]->setObjectName(QStringLiteral("lblFormatbeispiel(%1)").arg(i));
            form()->addRow(QString(), d->m_lblFormatbeispiel[i]);
            if (auto* edit = qobject_cast<QLineEdit*>(control(kPatternControls[i]))) {
                edit->installEventFilter(d);
                connect(edit, &QLineEdit::textChanged, d, [d] { d->ShowTimeFormatExamples(); });
            }
        }
        d->m_timeFormatNote = new QLabel;
        d->m_timeFormatNote->setObjectName(QStringLiteral("Label1(0)"));
        d->m_timeFormatNote->setWordWrap(true);
        form()->addRow(d->m_timeFormatNote);
    }
};

// "ZIP": the ZIP folder with its picker, its open button and the tooltip of
// its expanded path.
class frmMainOptions::ZipPage final : public frmMainOptions::OptionsPage {
public:
    ZipPage(frmMainOptions& dialog, const QString& heading, QWidget* parent) : OptionsPage(dialog, 14, heading, parent)
    {
        frmMainOptions* d = &dialog;
        auto* zip = editOf(d, "ZIP|TempFolder");
        if (!zip)
            return;
        auto* choose = pageButton(QStringLiteral("cmdZipordner"), QStringLiteral("..."), chooseFolderTip());
        connect(choose, &QPushButton::clicked, d, &frmMainOptions::cmdZipordner_Click);
        auto* open = pageButton(QStringLiteral("cmdOpenFolder(1)"), QStringLiteral("\u2197"), openFolderTip());
        connect(open, &QPushButton::clicked, d, [d] { d->cmdOpenFolder_Click(1); });
        d->attachButtons(zip, {choose, open});
        zip->setMouseTracking(true);
        zip->installEventFilter(new PointerWatcher(d, [d] { d->txtZipordner_MouseMove(); }));
    }
};

// "Mail-Server": the server's fields and the test mail.
class frmMainOptions::MailServerPage final : public frmMainOptions::OptionsPage {
public:
    MailServerPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 15, heading, parent)
    {
        auto* test = new QPushButton(TL(8049, QStringLiteral("Test-E-Mail senden")));
        test->setObjectName(QStringLiteral("cmdTestmail"));
        test->setAutoDefault(false);
        connect(test, &QPushButton::clicked, &dialog, &frmMainOptions::cmdTestmail_Click);
        form()->addRow(test);
    }
};

// "Ordnervorlagen": the template list, its buttons and its search. The long
// button has a row of its own, so that its text fits beside nothing.
class frmMainOptions::FolderTemplatesPage final : public frmMainOptions::OptionsPage {
public:
    FolderTemplatesPage(frmMainOptions& dialog, const QString& heading, QWidget* parent)
        : OptionsPage(dialog, 16, heading, parent)
    {
        frmMainOptions* d = &dialog;
        d->m_lbTemplates = new QListWidget;
        d->m_lbTemplates->setObjectName(QStringLiteral("lbTemplates"));
        d->m_lbTemplates->setSortingEnabled(true);
        form()->addRow(d->m_lbTemplates);
        auto* line = new QHBoxLayout;
        auto* allLine = new QHBoxLayout;
        addButton(line, "cmdTemplateAdd", QStringLiteral("+"), 3068, "Ordner hinzufügen",
                  &frmMainOptions::cmdTemplateAdd_Click);
        addButton(allLine, "cmdTemplateAll",
                  TL(6304, QStringLiteral("Die aktivierten Quell- und Zielordner aller Profile zur Liste hinzufügen")),
                  6304, "Die aktivierten Quell- und Zielordner aller Profile zur Liste hinzufügen",
                  &frmMainOptions::GetAllFoldersFromProfiles);
        addButton(line, "cmdTemplateEdit", QStringLiteral("..."), 1598, "Ordner bearbeiten",
                  &frmMainOptions::Template_Edit);
        addButton(line, "cmdTemplateDelFolder", QStringLiteral("-"), 3382, "Ordner aus der Liste entfernen",
                  &frmMainOptions::cmdTemplateDelFolder_Click);
        addButton(line, "cmdTemplateDelAll", QStringLiteral("x"), 6306, "Alle Ordner aus der Liste entfernen",
                  &frmMainOptions::cmdTemplateDelAll_Click);
        line->addStretch();
        allLine->addStretch();
        form()->addRow(line);
        form()->addRow(allLine);
        auto* searchLine = new QHBoxLayout;
        d->m_txtFolderTemplateSearch = new QLineEdit;
        d->m_txtFolderTemplateSearch->setObjectName(QStringLiteral("txtFolderTemplateSearch"));
        connect(d->m_txtFolderTemplateSearch, &QLineEdit::returnPressed, d, &frmMainOptions::SearchFolderTemplates);
        searchLine->addWidget(d->m_txtFolderTemplateSearch, 1);
        addButton(searchLine, "cmdSearchFolderTemplates", TL(5536, QStringLiteral("Suchen")), 8740,
                  "Ordnervorlagen durchsuchen", &frmMainOptions::SearchFolderTemplates);
        form()->addRow(searchLine);
    }

private:
    void addButton(QHBoxLayout* target, const char* name, const QString& text, long tipId, const char* tip,
                   void (frmMainOptions::*handler)())
    {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(TL(tipId, QString::fromUtf8(tip)));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, &m_dialog, handler);
        target->addWidget(b);
    }
};

frmMainOptions::OptionsPage* frmMainOptions::OptionsPage::Create(frmMainOptions& dialog, int index,
                                                                 const QString& heading, QWidget* parent)
{
    switch (index) {
    case 1: return new GeneralPage(dialog, heading, parent);
    case 2: return new SecurityPage(dialog, heading, parent);
    case 3: return new SoundsPage(dialog, heading, parent);
    case 4: return new CopyRunPage(dialog, heading, parent);
    case 5: return new PreviewPage(dialog, heading, parent);
    case 6: return new LayoutPage(dialog, heading, parent);
    case 7: return new ProfilesPage(dialog, heading, parent);
    case 8: return new ProfileListPage(dialog, heading, parent);
    case 10: return new LogsPage(dialog, heading, parent);
    case 11: return new ReportPage(dialog, heading, parent);
    case 12: return new ReportColoursPage(dialog, heading, parent);
    case 13: return new TimeFormatPage(dialog, heading, parent);
    case 14: return new ZipPage(dialog, heading, parent);
    case 15: return new MailServerPage(dialog, heading, parent);
    case 16: return new FolderTemplatesPage(dialog, heading, parent);
    default: return nullptr;
    }
}

QLineEdit* frmMainOptions::txtBeispieltext(int index) const
{
    return index >= 0 && index < 3 ? m_txtBeispieltext[index] : nullptr;
}

void frmMainOptions::fillFontSamples()
{
    for (int index = 0; index < 3; ++index) {
        if (!m_txtBeispieltext[index])
            continue;
        const auto [name, size] = fontRowsOf(index);
        showSample(m_txtBeispieltext[index], m_doc.Value(name), m_doc.Value(size));
    }
}

void frmMainOptions::collectFontSamples()
{
    for (int index = 0; index < 3; ++index) {
        // A sample never filled leaves the loaded values as they are.
        if (!m_txtBeispieltext[index] || !m_txtBeispieltext[index]->property("fontName").isValid())
            continue;
        const auto [name, size] = fontRowsOf(index);
        m_doc.SetValue(name, m_txtBeispieltext[index]->property("fontName").toString());
        m_doc.SetValue(size, m_txtBeispieltext[index]->property("fontSize").toString());
    }
}

void frmMainOptions::cmdSchriftgroesse_Click(int index)
{
    QLineEdit* sample = txtBeispieltext(index);
    if (!sample)
        return;
    // Name and size only: the samples are never bold, and a chosen style,
    // colour or script is not taken over.
    QFont font(sample->property("fontName").toString());
    font.setPointSizeF(sample->font().pointSizeF());
    font.setBold(false);
    cCommonDialog dialog;
    long printer = -1;
    long colour = 0;
    long flags = 0;
    if (!dialog.VBChooseFont(font, printer, this, colour, 0, 0, flags))
        return;
    showSample(sample, font.family(), FontSizeText(font.pointSizeF()));
    Options_Changed();
}

void frmMainOptions::icFolderIcon_Click()
{
    auto* icons = qobject_cast<QComboBox*>(m_controls.value(QStringLiteral("ProfileList|FolderIcon")));
    if (!icons || icons->currentIndex() == m_icFolderIconTag)
        return;
    m_icFolderIconTag = icons->currentIndex();
    Options_Changed();
}

void frmMainOptions::optBenutzer_Click(int index)
{
    // The shared and the per-user folder are shown for information only.
    if (index != 2)
        return;
    if (auto* publicFolder = findChild<QLineEdit*>(QStringLiteral("txtAppDataFolder"))) {
        publicFolder->setText(Paths().MachineDataFolder);
        publicFolder->setEnabled(true);
    }
    for (const char* name : {"txtBenutzerSpeicherort", "txtBenutzerMehrere"})
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name)))
            edit->setEnabled(false);
    for (const char* name : {"cmdBenutzerSpeicherpfad(0)", "cmdBenutzerSpeicherpfad(1)", "cmdBenutzerSpeicherpfad2(0)"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setEnabled(false);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdBenutzerSpeicherpfad2(1)")))
        b->setEnabled(true);
    Options_Changed();
}

void frmMainOptions::cmdBenutzerSpeicherpfad2_Click(int index)
{
    if (index != 1)
        return;
    if (auto* publicFolder = findChild<QLineEdit*>(QStringLiteral("txtAppDataFolder")))
        xOpenFolderInExplorer(publicFolder->text(), true);
}

void frmMainOptions::chkNeueVersion_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Options|UpdateCheck")));
    setFieldEnabled(m_controls.value(QStringLiteral("Options|UpdateCheckDays")), box && box->checkState() == Qt::Checked);
}

void frmMainOptions::chkOptProtokollEintraegeLoeschen_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Log|RemoveOldLogEntries")));
    setFieldEnabled(m_controls.value(QStringLiteral("Log|RemoveOldLogEntriesDays")),
                    box && box->checkState() == Qt::Checked);
}

void frmMainOptions::chkDelDailyCopyLog_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Log|DelDailyCopyLogs")));
    setFieldEnabled(m_controls.value(QStringLiteral("Log|DelDailyCopyLogsMaxDays")),
                    box && box->checkState() == Qt::Checked);
}

void frmMainOptions::chkArchiveLogFiles_Click()
{
    auto* box = qobject_cast<QCheckBox*>(m_controls.value(QStringLiteral("Log|ArchiveLogFiles")));
    const bool on = box && box->checkState() == Qt::Checked;
    // Unticking keeps the list's ticks and the size; they are saved as they stand.
    setFieldEnabled(m_controls.value(QStringLiteral("Log|ArchiveMB")), on);
    setFieldEnabled(m_controls.value(QStringLiteral("Log|ArchiveLogFilesZIP")), on);
    if (QListWidget* logs = m_lists.value(QStringLiteral("lbLogFiles")))
        logs->setEnabled(on);
}

void frmMainOptions::Init_List_LogFiles()
{
    QListWidget* logs = m_lists.value(QStringLiteral("lbLogFiles"));
    if (!logs)
        return;
    for (int i = 0; i < logs->count(); ++i) {
        QListWidgetItem* item = logs->item(i);
        const QString id = item->data(Qt::UserRole).toString();
        for (const ArchivableLog& log : ArchivableLogs()) {
            if (id != QStringLiteral("Log|%1ArchiveLogFile").arg(log.Index))
                continue;
            const QString path = logFileOf(log.Index);
            item->setText(path.isEmpty() ? log.FileName : xGetFileName(path));
        }
    }
}

QString frmMainOptions::ExpandedZipFolder(const QString& text, bool environmentOnly)
{
    QString expanded = ReplaceSystemvariablen(text, environmentOnly);
    // The loader takes the system's temporary folder for "%TEMP%".
    if (xGetEnvironmentVariableWide(QStringLiteral("TEMP")).isEmpty())
        expanded.replace(QStringLiteral("%TEMP%"), QDir::tempPath(), Qt::CaseInsensitive);
    return expanded;
}

void frmMainOptions::cmdOpenFolder_Click(int index)
{
    QString folder;
    if (index == 0) {
        if (auto* program = editOf(this, "Options|FileCompareApp"))
            folder = xGetPath(program->text().trimmed());
    } else if (index == 1) {
        if (auto* zip = editOf(this, "ZIP|TempFolder"))
            folder = ExpandedZipFolder(zip->text().trimmed(), false);
    } else if (index == 2) {
        folder = Paths().ArchiveFolder;
    }
    // A folder that does not exist opens nothing and shows no message.
    if (!folder.isEmpty())
        xOpenFolderInExplorer(folder, true);
}

void frmMainOptions::cmdPrgVergleich_Click()
{
    auto* program = editOf(this, "Options|FileCompareApp");
    if (!program)
        return;
    // Programs here carry no extension of their own: every file is offered.
    const QString chosen = pickFile(startFolderOf(program->text(), QString()), QString());
    if (chosen.isEmpty())
        return;
    program->setMaxLength(std::max<int>(program->maxLength(), chosen.size()));
    program->setText(chosen);
    Options_Changed();
}

void frmMainOptions::cmdZipordner_Click()
{
    auto* zip = editOf(this, "ZIP|TempFolder");
    if (!zip)
        return;
    const QString start = ExpandedZipFolder(zip->text(), true);
    const QString chosen = xBrowseForFolder(start, QString(), true, false, false, false, false, true);
    if (chosen.isEmpty())
        return;
    if (chosen.size() >= 256) {
        if (ShowNote)
            ShowNote(TL(2625, QStringLiteral("Der Pfad darf nicht länger als 255 Zeichen sein!")));
        return;
    }
    zip->setText(chosen);
    Options_Changed();
}

void frmMainOptions::txtZipordner_MouseMove()
{
    auto* zip = editOf(this, "ZIP|TempFolder");
    if (!zip)
        return;
    const QString expanded = ExpandedZipFolder(zip->text(), true);
    if (!m_tipZipordner) {
        m_tipZipordner = new CTooltip;
        m_tipZipordner->setParent(this);
        m_tipZipordner->setObjectName(QStringLiteral("tipZipordner"));
    } else if (m_tipZipordner->TipText == expanded) {
        return;
    }
    SetToolTipText(zip, *m_tipZipordner, expanded, QString(), false);
}

int frmMainOptions::SoundFieldOf(int button)
{
    // Error, end, start and profile change: the buttons' order differs from
    // the fields' in two frames.
    static const int fields[4] = {2, 1, 0, 3};
    return button >= 0 && button < 4 ? fields[button] : -1;
}

QComboBox* frmMainOptions::cboSoundFile(int field) const
{
    return findChild<QComboBox*>(QStringLiteral("cboSoundFile(%1)").arg(field));
}

void frmMainOptions::FillSoundFileLists(const QString& folder)
{
    const QStringList sounds = WaveFiles(folder);
    for (int field = 0; field < 4; ++field) {
        QComboBox* list = cboSoundFile(field);
        if (!list)
            continue;
        const QSignalBlocker quiet(list);
        const QString text = list->currentText();
        list->clear();
        list->addItem(QString());
        list->addItems(sounds);
        list->setCurrentText(text);
    }
}

void frmMainOptions::cmdSoundWaehlen_Click(int button)
{
    QComboBox* field = cboSoundFile(SoundFieldOf(button));
    if (!field)
        return;
    const QString chosen = pickFile(startFolderOf(field->currentText(), SoundFolder()), QStringLiteral("wav"));
    if (chosen.isEmpty())
        return;
    field->setCurrentText(chosen);
    Options_Changed();
}

void frmMainOptions::cmdSoundAbspielen_Click(int button)
{
    QComboBox* field = cboSoundFile(SoundFieldOf(button));
    // The path is not checked first; a missing file plays nothing.
    if (field && !field->currentText().trimmed().isEmpty())
        PlayWaveSound(field->currentText(), false);
}

void frmMainOptions::cmdSoundStoppen_Click(int button)
{
    Q_UNUSED(button);
    SoundStoppen();
}
