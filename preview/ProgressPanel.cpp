#include "preview/ProgressPanel.h"
#include "controls/ProgressBar.h"
#include "core/RunHost.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "ui/ErrorTrap.h"
#include "ui/HelpTopic.h"
#include "ui/WindowTranslate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The control's design tag: caption id, "T", tooltip id.
template <typename W>
W* Tagged(W* w, const char* tag)
{
    w->setProperty("Tag", QString::fromLatin1(tag));
    return w;
}

template <typename W>
W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QLabel* Caption(QWidget* parent, const char* tag, const char* german)
{
    return Tagged(new QLabel(QString::fromUtf8(german), parent), tag);
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* tag, const char* german)
{
    return Named(Tagged(new QCheckBox(QString::fromUtf8(german), parent), tag), QLatin1String(name));
}

struct CaptionRow {
    const char* tag;
    const char* text;
    QWidget* value;
};

// Captions with their values side by side on one row of a grid of the given
// columns, the last value spanning what is left. A caption without a tag is
// not translated.
void AddCaptionLine(QGridLayout* grid, int row, int columns, std::initializer_list<CaptionRow> pairs)
{
    QWidget* parent = grid->parentWidget();
    int column = 0;
    for (const CaptionRow& p : pairs) {
        grid->addWidget(p.tag ? Caption(parent, p.tag, p.text) : new QLabel(QString::fromUtf8(p.text), parent), row,
                        column++);
        const bool last = &p == pairs.end() - 1;
        grid->addWidget(p.value, row, column, 1, last ? columns - column : 1);
        ++column;
    }
    for (int c = 1; c < columns; c += 2)
        grid->setColumnStretch(c, 1);
}

// One caption and its value per row, the value spanning the rest of the
// grid's columns; returns the row after the last.
int AddCaptionRows(QGridLayout* grid, int row, int columns, std::initializer_list<CaptionRow> rows)
{
    for (const CaptionRow& r : rows)
        AddCaptionLine(grid, row++, columns, {r});
    return row;
}

// A label of the run frame's last line, whose figures grow as the pair goes
// on: it asks for room for the widest figure a pair shows, in the label's own
// font, so a window sized to the panel is wide enough from the start; and it
// never shrinks below its text, so a larger figure widens the window (or
// scrolls the main window's panel) rather than being cut.
class FigureLabel : public QLabel {
public:
    FigureLabel(QString widest, QWidget* parent) : QLabel(QStringLiteral("-"), parent), m_widest(std::move(widest)) {}
    QSize sizeHint() const override { return reserved(QLabel::sizeHint()); }

private:
    QSize reserved(QSize hint) const
    {
        const QMargins m = contentsMargins();
        // Measured as the label measures its own text.
        const int text = fontMetrics().boundingRect(QRect(), Qt::TextSingleLine, m_widest).width();
        const int width = text + 2 * margin() + m.left() + m.right();
        return {std::max(hint.width(), width), hint.height()};
    }
    QString m_widest;
};

// The widest figure the label of the given index shows for a realistic pair
// (a folder pair's time, its items done of all, its data done of all), or
// nothing for the labels whose text may be cut.
QString WidestFigure(int index)
{
    const QLocale locale;
    const QString megabytes = QStringLiteral("88") + locale.groupSeparator() + QStringLiteral("888")
                              + locale.decimalPoint() + QStringLiteral("88");
    switch (index) {
    case 6:
        return QStringLiteral("88:88:88");
    case 16:
        return QStringLiteral("8888888 / 8888888");
    case 7:
        return megabytes + QStringLiteral(" / ") + megabytes + QStringLiteral(" MB");
    default:
        return {};
    }
}

QFrame* Separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void SetGlyph(QPushButton* button, const QString& webdings)
{
    button->setProperty("Glyph", webdings);
    button->setText(ProgressPanel::ButtonGlyphText(webdings));
}

} // namespace

QString ProgressPanel::ButtonGlyphText(const QString& webdings)
{
    if (webdings == u";")
        return QStringLiteral("\u2016"); // pause
    if (webdings == u"4")
        return QStringLiteral("\u25B6"); // go on
    if (webdings == u"8")
        return QStringLiteral("\u00BB"); // stop the profile, go on with the next
    if (webdings == u"<")
        return QStringLiteral("\u25A0"); // stop
    return webdings;
}

namespace {
// Every panel that exists; the run's display paints them all.
QList<ProgressPanel*>& livePanels()
{
    static QList<ProgressPanel*> panels;
    return panels;
}

void paintLivePanels()
{
    for (ProgressPanel* panel : livePanels())
        panel->PaintHeld();
}
} // namespace

ProgressPanel::ProgressPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("picProgressInfo"));
    setFrameShape(QFrame::NoFrame);
    // As wide as the container, as high as the three frames.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    BuildControls();
    m_paintTimer = new QTimer(this);
    m_paintTimer->setSingleShot(true);
    connect(m_paintTimer, &QTimer::timeout, this, &ProgressPanel::PaintHeld);
    livePanels().append(this);
    SetRunDisplayStep(RunDisplayPanels, paintLivePanels);
}

ProgressPanel::~ProgressPanel() { livePanels().removeOne(this); }

void ProgressPanel::BuildControls()
{
    auto* panel = new QVBoxLayout(this);
    for (int i = 0; i < 19; ++i) {
        const QString widest = WidestFigure(i);
        QLabel* label = widest.isEmpty() ? new QLabel(QStringLiteral("-"), this) : new FigureLabel(widest, this);
        Named(label, QStringLiteral("lblVorgangInfo(%1)").arg(i));
        if (widest.isEmpty())
            label->setMinimumWidth(60);
        label->setTextFormat(Qt::PlainText);
        lblVorgangInfo[i] = label;
    }
    const long barColors[4] = {16755285, 13665569, 49152, 13224393};
    for (int i = 0; i < 4; ++i) {
        auto* bar = Named(new ProgressBar(this), QStringLiteral("pbrFortschritt(%1)").arg(i));
        bar->setMinimumHeight(17);
        bar->SetBrushStyle(0);
        bar->SetColor(barColors[i]);
        bar->SetScrolling(ccScrollingPastel2);
        bar->SetShowPercentText(i < 2);
        bar->SetText(i < 2 ? QString() : QStringLiteral("1 / 1"));
        pbrFortschritt[i] = bar;
    }
    const char* glyphs[3] = {";", "8", "<"};
    const char* tips[3] = {"-T2074", "-T2073", "-T2071"};
    const char* tipTexts[3] = {"Pause / Fortsetzen", "Aktuelles Profil abbrechen", "Kopiervorgang abbrechen"};
    for (int i = 0; i < 3; ++i) {
        cmdVorgang[i] = Named(Tagged(new QPushButton(this), tips[i]), QStringLiteral("cmdVorgang(%1)").arg(i));
        SetGlyph(cmdVorgang[i], QString::fromLatin1(glyphs[i]));
        cmdVorgang[i]->setToolTip(QString::fromUtf8(tipTexts[i]));
        cmdVorgang[i]->setFixedWidth(32);
        connect(cmdVorgang[i], &QPushButton::clicked, this, [this, i] { cmdVorgang_Click(i); });
    }
    cmdHilfe = Named(new QPushButton(QStringLiteral("?"), this), QStringLiteral("cmdHilfe"));
    cmdHilfe->setFixedWidth(32);
    connect(cmdHilfe, &QPushButton::clicked, this, &ProgressPanel::cmdHilfe_Click);

    const char* frameTags[3] = {"335T-", "2821T-", "92T-"};
    const char* frameTexts[3] = {"Kopiervorgang läuft...", "Letzte Aktion", "Optionen"};
    for (int i = 0; i < 3; ++i) {
        fraFortschritt[i] = Named(Tagged(new QGroupBox(QString::fromUtf8(frameTexts[i]), this), frameTags[i]),
                                  QStringLiteral("fraFortschritt(%1)").arg(i));
        // Each frame as high as what it shows: hiding the after-run controls
        // shortens the options frame.
        fraFortschritt[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        panel->addWidget(fraFortschritt[i]);
    }
    panel->addStretch(1);
    BuildRunFrame();
    BuildFileFrame();
    BuildOptionsFrame();
}

void ProgressPanel::BuildRunFrame()
{
    QGroupBox* f = fraFortschritt[0];
    auto* g = new QGridLayout(f);
    int row = 0;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHilfe);
    for (auto* b : cmdVorgang)
        buttons->addWidget(b);
    g->addWidget(Caption(f, "8T-", "Profile :"), row, 0);
    g->addWidget(pbrFortschritt[2], row, 1, 1, 3);
    g->addLayout(buttons, row, 4, 1, 2);
    ++row;
    AddCaptionLine(g, row, 6, {{"6T-", "Dauer :", lblVorgangInfo[17]}});
    g->addWidget(Separator(f), ++row, 0, 1, 6);
    AddCaptionLine(g, ++row, 6, {{"7T-", "Profil :", lblVorgangInfo[0]}});
    ++row;
    AddCaptionLine(g, row, 6, {{"6T-", "Dauer :", lblVorgangInfo[18]}, {"16T-", "Kopiermodus:", lblVorgangInfo[5]}});
    g->addWidget(Separator(f), ++row, 0, 1, 6);
    ++row;
    row = AddCaptionRows(g, row, 6,
                         {{"5T-", "Info :", lblVorgangInfo[2]},
                          {"10T-", "Ordnerpaar :", pbrFortschritt[3]},
                          {"4T-", "Quelle :", lblVorgangInfo[3]},
                          {"3T-", "Ziel :", lblVorgangInfo[4]},
                          {"1T-", "Bearbeite :", lblVorgangInfo[10]},
                          {"2T-", "Fortschritt :", pbrFortschritt[0]}});
    AddCaptionLine(g, row, 6,
                   {{"6T-", "Dauer :", lblVorgangInfo[6]},
                    {"17T-", "Elemente:", lblVorgangInfo[16]},
                    {"18T-", "Daten:", lblVorgangInfo[7]}});
}

void ProgressPanel::BuildFileFrame()
{
    QGroupBox* f = fraFortschritt[1];
    auto* g = new QGridLayout(f);
    int row = AddCaptionRows(g, 0, 4,
                             {{"5T-", "Info :", lblVorgangInfo[11]},
                              {"9T-", "Element :", lblVorgangInfo[12]},
                              {"4T-", "Quelle :", lblVorgangInfo[14]},
                              {"3T-", "Ziel :", lblVorgangInfo[15]},
                              {"2T-", "Fortschritt :", pbrFortschritt[1]}});
    AddCaptionLine(g, row, 4, {{"6T-", "Dauer :", lblVorgangInfo[8]}, {nullptr, "MB/s:", lblVorgangInfo[1]}});
    AddCaptionLine(g, row + 1, 4, {{"14T-", "Restzeit :", lblVorgangInfo[9]}, {"22T-", "Kopiert:", lblVorgangInfo[13]}});
}

void ProgressPanel::BuildOptionsFrame()
{
    QGroupBox* f = fraFortschritt[2];
    auto* v = new QVBoxLayout(f);
    chkAnwendungsprioritaet =
        CheckBox(f, "chkAnwendungsprioritaet", "3251T-", "Anwendungspriorität auf 'Niedrig' setzen");
    chkPause = CheckBox(f, "chkPause", "3252T-", "Festplattenzugriffe verzögern");
    txtPause = Named(new QSpinBox(f), QStringLiteral("txtPause"));
    txtPause->setRange(kPauseMsMin, kPauseMsMax);
    txtPause->installEventFilter(this);
    // The walk asks for the delay before every entry; the panel keeps it as
    // the controls change instead of reading them each time.
    const auto keepDelay = [this] { m_accessDelayMs = chkPause->isChecked() ? txtPause->value() : 0; };
    connect(chkPause, &QCheckBox::toggled, this, keepDelay);
    connect(txtPause, &QSpinBox::valueChanged, this, keepDelay);
    lblPause = Named(Caption(f, "3258T-", "ms Pause"), QStringLiteral("lblPause"));
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(chkPause);
    pauseRow->addWidget(txtPause);
    pauseRow->addWidget(lblPause);
    pauseRow->addStretch();
    chkPCausschalten = CheckBox(f, "chkPCausschalten", "3253T-", "Folgende Aktion nach dem Kopiervorgang ausführen:");
    cboComputerBeenden = Named(new QComboBox(f), QStringLiteral("cboComputerBeenden"));
    chkPCausschaltenErzwingen = CheckBox(f, "chkPCausschaltenErzwingen", "3945T-", "Aktion erzwingen");
    chkPCausschaltenFehler = CheckBox(f, "chkPCausschaltenFehler", "3165T-", "Aktion bei Fehlermeldungen nicht ausführen");
    chkKopiervorschauErstellen = CheckBox(f, "chkKopiervorschauErstellen", "1796T-",
                                     "Nach dem Kopiervorgang von allen Profilen eine Kopiervorschau erstellen");
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(cboComputerBeenden, 1);
    actionRow->addWidget(chkPCausschaltenErzwingen);
    v->addWidget(chkAnwendungsprioritaet);
    v->addLayout(pauseRow);
    v->addWidget(chkPCausschalten);
    v->addLayout(actionRow);
    v->addWidget(chkPCausschaltenFehler);
    v->addWidget(chkKopiervorschauErstellen);

    connect(chkAnwendungsprioritaet, &QCheckBox::toggled, this, &ProgressPanel::chkAnwendungsprioritaet_Click);
    connect(chkPCausschalten, &QCheckBox::toggled, this, &ProgressPanel::chkPCausschalten_Click);
    connect(chkKopiervorschauErstellen, &QCheckBox::toggled, this, &ProgressPanel::chkKopiervorschauErstellen_Click);
}

QString ProgressPanel::module() const
{
    const QString host = window() ? window()->objectName() : QString();
    return host.isEmpty() ? objectName() : host;
}

void ProgressPanel::Init_Controls(bool darkMode)
{
    TrapErrors(QStringLiteral("Init_Controls"), module(), [&] {
        // The windows make the panel on its own and place it later, so their
        // own translation pass never reaches it: it takes its texts here.
        TranslateAllObjects(this, darkMode);
        {
            const QSignalBlocker block(cboComputerBeenden);
            cboComputerBeenden->clear();
            cboComputerBeenden->addItems(EndActionTexts());
        }
        cboComputerBeenden->setCurrentIndex(0);
        if (!darkMode) {
            SetControlBackColor(this, 0xFFFFFF);
            return;
        }
        const DarkModeColorSet& c = DarkModeColors();
        SetControlBackColor(this, c.DarkBackColor);
        const long accents[4] = {c.DarkProgressColor0, c.DarkProgressBorderColor, c.DarkProgressColor2,
                                 c.DarkProgressColor3};
        for (int i = 0; i < 4; ++i) {
            pbrFortschritt[i]->SetBackColor(c.DarkBackColor);
            pbrFortschritt[i]->SetForeColor(c.DarkTextColor);
            pbrFortschritt[i]->SetBorderColor(c.DarkProgressBorderColor);
            pbrFortschritt[i]->SetScrolling(ccScrollingSmooth);
            pbrFortschritt[i]->SetColor(accents[i]);
        }
    });
}

void ProgressPanel::ShowFace(int runKind)
{
    const PanelFace face = PanelFaceFor(runKind);
    m_face = runKind;
    fraFortschritt[0]->setTitle(face.Caption);
    for (QWidget* w : {static_cast<QWidget*>(chkPCausschalten), static_cast<QWidget*>(cboComputerBeenden),
                       static_cast<QWidget*>(chkPCausschaltenErzwingen), static_cast<QWidget*>(chkPCausschaltenFehler)})
        w->setVisible(face.ActionControls);
    if (face.UncheckCopyPreview || !m_copyPreviewOffered)
        chkKopiervorschauErstellen->setChecked(false);
    chkKopiervorschauErstellen->setVisible(face.CopyPreviewBox && m_copyPreviewOffered);
    // The panel's height follows at once, so a host can size itself to it.
    fraFortschritt[2]->layout()->activate();
    layout()->activate();
}

void ProgressPanel::SetRunOptions(bool lowPriority, bool diskPause, int pauseMs)
{
    {
        // The priority is applied below, once, whatever the box showed.
        const QSignalBlocker block(chkAnwendungsprioritaet);
        chkAnwendungsprioritaet->setChecked(lowPriority);
    }
    chkAnwendungsprioritaet_Click();
    chkPause->setChecked(diskPause);
    txtPause->setValue(qBound(kPauseMsMin, pauseMs, kPauseMsMax));
}

void ProgressPanel::ApplyRunStartPresets(const RunStartPresets& presets)
{
    SetRunOptions(presets.LowPriority, presets.DiskPause, presets.PauseMs);
    if (!presets.SetsAfterRunBoxes)
        return;
    if (presets.UncheckAction)
        chkPCausschalten->setChecked(false);
    chkKopiervorschauErstellen->setVisible(m_copyPreviewOffered);
    chkKopiervorschauErstellen->setChecked(presets.CopyPreview && m_copyPreviewOffered);
}

void ProgressPanel::SetCopyPreviewOffered(bool offered)
{
    m_copyPreviewOffered = offered;
    ShowFace(m_face);
}

AfterRunChoice ProgressPanel::AfterRun() const
{
    AfterRunChoice c;
    c.Action = chkPCausschalten->isChecked();
    c.EndAction = cboComputerBeenden->currentIndex();
    c.Force = chkPCausschaltenErzwingen->isChecked();
    c.SkipAfterErrors = chkPCausschaltenFehler->isChecked();
    c.CopyPreview = chkKopiervorschauErstellen->isChecked();
    return c;
}

void ProgressPanel::cmdVorgang_Click(int index)
{
    const bool done = TrapErrors(QStringLiteral("cmdVorgang_Click"), module(), [&] { RunControlButton(index); },
                                 {index});
    if (done)
        Q_EMIT RunButtonClicked(index);
}

void ProgressPanel::chkAnwendungsprioritaet_Click()
{
    // A failing change leaves the priority as it was; nothing is shown.
    TrapErrors(QStringLiteral("chkAnwendungsprioritaet_Click"), module(),
               [&] { ApplyRunPriority(chkAnwendungsprioritaet->isChecked()); });
}

AfterRunBoxes ProgressPanel::afterRunBoxes() const
{
    return {chkPCausschalten->isChecked(), chkKopiervorschauErstellen->isChecked()};
}

void ProgressPanel::setAfterRunBoxes(const AfterRunBoxes& boxes)
{
    chkPCausschalten->setChecked(boxes.Action);
    chkKopiervorschauErstellen->setChecked(boxes.CopyPreview);
}

void ProgressPanel::chkPCausschalten_Click()
{
    setAfterRunBoxes(AfterRunActionSet(afterRunBoxes(), chkPCausschalten->isChecked()));
}

void ProgressPanel::chkKopiervorschauErstellen_Click()
{
    setAfterRunBoxes(AfterRunCopyPreviewSet(afterRunBoxes(), chkKopiervorschauErstellen->isChecked()));
}

void ProgressPanel::txtPause_Validate()
{
    QLineEdit* field = txtPause->findChild<QLineEdit*>();
    const QString text = field ? field->text() : txtPause->text();
    TrapErrors(
        QStringLiteral("txtPause_Validate"), module(),
        [&] {
            const int value = PauseMsFromText(text, txtPause->value());
            txtPause->setValue(value);
            // setValue leaves a text it thinks current; the field shows the
            // value it holds.
            if (field)
                field->setText(QString::number(value));
        },
        {text, txtPause->value()});
}

void ProgressPanel::cmdHilfe_Click()
{
    TrapErrors(QStringLiteral("cmdHilfe_Click"), module(),
               [] { ShowHelpTopic(QStringLiteral("fortschrittsanzeige.htm")); });
}

bool ProgressPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The field is validated when it loses the focus, before the spin box
    // reads its text itself.
    if (watched == txtPause && event->type() == QEvent::FocusOut)
        txtPause_Validate();
    return QFrame::eventFilter(watched, event);
}

void ProgressPanel::hold()
{
    // A long loop lets window events run once per refresh interval and
    // paints the display first; anything else is painted as soon as the
    // event loop runs again.
    if (!m_paintTimer->isActive())
        m_paintTimer->start(0);
}

void ProgressPanel::SetVorgangInfo(int index, const QString& caption)
{
    if (index < 0 || index >= 19)
        return;
    m_heldInfo[index] = caption;
    m_heldInfoMask |= 1u << index;
    hold();
}

void ProgressPanel::SetFortschritt(int index, int value, const QString& text)
{
    if (index < 0 || index >= 4)
        return;
    m_heldBarValue[index] = value;
    m_heldBarText[index] = text;
    m_heldBarMask |= 1u << index;
    hold();
}

void ProgressPanel::PaintHeld()
{
    m_paintTimer->stop();
    for (int i = 0; m_heldInfoMask != 0; ++i, m_heldInfoMask >>= 1)
        if (m_heldInfoMask & 1u)
            lblVorgangInfo[i]->setText(m_heldInfo[i]);
    for (int i = 0; m_heldBarMask != 0; ++i, m_heldBarMask >>= 1)
        if (m_heldBarMask & 1u) {
            pbrFortschritt[i]->SetText(m_heldBarText[i]);
            pbrFortschritt[i]->SetValue(m_heldBarValue[i]);
        }
}

void ProgressPanel::SetFortschrittRange(int index, int max, bool showPercentText)
{
    if (index < 0 || index >= 4)
        return;
    // A value set before the range is shown under the range it was set in.
    PaintHeld();
    pbrFortschritt[index]->SetMax(max);
    pbrFortschritt[index]->SetShowPercentText(showPercentText);
}

void ProgressPanel::SetVorgangButton(int index, bool enabled, const QString& caption)
{
    if (index < 0 || index >= 3)
        return;
    cmdVorgang[index]->setEnabled(enabled);
    if (!caption.isEmpty())
        SetGlyph(cmdVorgang[index], caption);
}

void ProgressPanel::SetVorgangButtonBold(int index, bool bold)
{
    if (index < 0 || index >= 3)
        return;
    QFont font = cmdVorgang[index]->font();
    font.setBold(bold);
    cmdVorgang[index]->setFont(font);
}

void ProgressPanel::RefreshVorgangInfo(int index)
{
    if (index < 0 || index >= 19)
        return;
    PaintRunDisplay();
    lblVorgangInfo[index]->repaint();
}

int ProgressPanel::AccessDelayMs() const { return m_accessDelayMs; }
