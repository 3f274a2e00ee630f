#include "mainwindow/MainStartPage.h"
#include "mainwindow/MainCommandTables.h"

#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QRect>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTwips = 15; // twips to the pixel

struct ButtonRow {
    int IconId;
    int TitleId;
    const char* Title;
    int DescriptionId;
    const char* Description;
};

// btnProfil(0..4), then btnExtras(0..2); a title id 0 is used as it stands.
const ButtonRow kButtons[8] = {
    {51, 13, "Kopiervorschau erstellen", 2914, "Kopiervorschau von allen aktivierten Profilen erstellen"},
    {28, 74, "Kopiervorgang starten", 5493, "Kopiervorgang mit allen aktivierten Profilen durchführen"},
    {38, 3231, "Profil-Assistent", 59, "Neues Profil erstellen"},
    {45, 2472, "Profil-Verkettungsmanager", 5495, "Profile miteinander verketten"},
    {44, 5888, "Verknüpfungsassistent", 5496, "Verknüpfungen von Profilen auf dem Desktop erstellen"},
    {54, 92, "Optionen", 5497, "Programmoptionen konfigurieren"},
    {55, 0, "Dorader Scheduler", 5498, "Profile zeit- oder ereignisgesteuert starten"},
    {56, 0, "Dorader Service Tool", 5499, "Scheduler als Dienst (systemd-Benutzerunit) installieren"},
};

// The page's measures as designed, in pixels.
constexpr int kMargin = 255 / kTwips;            // left of the first column
constexpr int kTop = 285 / kTwips;               // above both columns
constexpr int kProfileWidth = 6825 / kTwips;     // a profile button
constexpr int kToolWidth = 5745 / kTwips;        // a tool button
constexpr int kToolIndent = 300 / kTwips;        // a tool button inside its frame
constexpr int kGap = (7155 + 300 - 255 - 6825) / kTwips; // between the columns
constexpr int kProfileHeight = 5745 / kTwips;
constexpr int kToolHeight = 3645 / kTwips;
constexpr int kButtonHeight = 1050 / kTwips;

// Calls back whenever the watched widget is resized.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* watched, std::function<void()> resized) : QObject(watched), m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return false;
    }

private:
    std::function<void()> m_resized;
};

// The narrowest width in which a label's text, wrapped at word breaks as
// the label wraps it, takes at most two lines.
int twoLineWidth(const QLabel* label)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QString text = label->text();
    const auto used = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
    };
    int narrow = 0;
    int wide = metrics.horizontalAdvance(text) + 1; // one line
    const int twoLines = 2 * used(wide).height();
    const auto fits = [&](int width) {
        const QRect rect = used(width);
        return rect.width() <= width && rect.height() <= twoLines;
    };
    while (wide - narrow > 1) {
        const int middle = (narrow + wide) / 2;
        (fits(middle) ? wide : narrow) = middle;
    }
    return wide;
}

// The narrowest a button can be with its title on one line and its
// description on at most two.
int buttonMinimumWidth(const BackstageButton* button)
{
    const auto* title = button->findChild<QLabel*>(QStringLiteral("title"));
    const auto* description = button->findChild<QLabel*>(QStringLiteral("description"));
    const int text = std::max(title->fontMetrics().horizontalAdvance(title->text()), twoLineWidth(description));
    return 10 + 32 + 12 + text + 10 + 4;
}

} // namespace

void GetAllLanguages(CStringCollection& LangNames)
{
    for (const LanguageName& l : AllLanguages())
        LangNames.Add(QString::fromUtf8(l.Name), QString::fromLatin1(l.Code), qint32(l.Number));
}

MainStartPage::MainStartPage(QWidget* picMainMenu, CommandBars* cbrMainWindow)
    : m_page(picMainMenu), m_header(cbrMainWindow)
{
    QFont frameFont(QStringLiteral("Segoe UI Semibold"));
    frameFont.setPointSizeF(10.5);
    frameFont.setBold(true);
    auto* profiles = new QWidget(m_page);
    profiles->setObjectName(QStringLiteral("fraMainMenu0"));
    profiles->setGeometry(255 / kTwips, 285 / kTwips, 7230 / kTwips, 5745 / kTwips);
    auto* tools = new QWidget(m_page);
    tools->setObjectName(QStringLiteral("fraMainMenu1"));
    tools->setGeometry(7155 / kTwips, 285 / kTwips, 6570 / kTwips, 3645 / kTwips);
    for (QWidget* frame : {profiles, tools})
        frame->setFont(frameFont);
    // The chain manager (3) stands last, below the shortcut wizard (4).
    const int profileTops[5] = {0, 1140, 2280, 4590, 3420};
    for (int i = 0; i < 5; ++i) {
        btnProfil[i] = makeButton(profiles, QStringLiteral("btnProfil%1").arg(i), 0, profileTops[i], 6825);
        QObject::connect(btnProfil[i], &QPushButton::clicked, btnProfil[i], [this, i] { btnProfil_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        btnExtras[i] = makeButton(tools, QStringLiteral("btnExtras%1").arg(i), 300, i * 1140, 5745);
        QObject::connect(btnExtras[i], &QPushButton::clicked, btnExtras[i], [this, i] { btnExtras_Click(i); });
    }
    new ResizeWatch(m_page, [this] { LayOut(m_page->width()); });
    LayOut(m_page->width());
}

void MainStartPage::LayOut(int width)
{
    auto* profiles = m_page->findChild<QWidget*>(QStringLiteral("fraMainMenu0"));
    auto* tools = m_page->findChild<QWidget*>(QStringLiteral("fraMainMenu1"));
    int minProfile = 0;
    int minTool = 0;
    for (const BackstageButton* b : btnProfil)
        minProfile = std::max(minProfile, buttonMinimumWidth(b));
    for (const BackstageButton* b : btnExtras)
        minTool = std::max(minTool, buttonMinimumWidth(b));
    minProfile = std::min(minProfile, kProfileWidth);
    minTool = std::min(minTool, kToolWidth);
    // Side by side as designed where the width allows; narrower columns in
    // the designed proportion down to what their captions need; below
    // that the tools stand under the profile buttons.
    const int room = width - 2 * kMargin - kGap;
    int left = kProfileWidth;
    int right = kToolWidth;
    const bool stacked = room < minProfile + minTool;
    if (stacked) {
        left = right = std::clamp(width - 2 * kMargin, std::max(minProfile, minTool), kProfileWidth);
    } else if (room < kProfileWidth + kToolWidth) {
        left = std::max(minProfile, room * kProfileWidth / (kProfileWidth + kToolWidth));
        right = room - left;
        if (right < minTool) {
            right = minTool;
            left = room - right;
        }
    }
    profiles->setGeometry(kMargin, kTop, left, kProfileHeight);
    if (stacked)
        tools->setGeometry(kMargin - kToolIndent, kTop + kProfileHeight + kGap, right + kToolIndent, kToolHeight);
    else
        tools->setGeometry(kMargin + left + kGap - kToolIndent, kTop, right + kToolIndent, kToolHeight);
    for (BackstageButton* b : btnProfil)
        b->resize(left, kButtonHeight);
    for (BackstageButton* b : btnExtras)
        b->resize(right, kButtonHeight);
    m_page->setMinimumSize(2 * kMargin + std::max(minProfile, minTool),
                           kTop + kProfileHeight + (stacked ? kGap + kToolHeight : 0));
}

BackstageButton* MainStartPage::makeButton(QWidget* frame, const QString& name, int x, int y, int width)
{
    auto* button = new BackstageButton(frame);
    button->setObjectName(name);
    button->setGeometry(x / kTwips, y / kTwips, width / kTwips, 1050 / kTwips);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(12);
    auto* icon = new QLabel(button);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(32, 32);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* title = new QLabel(button);
    title->setObjectName(QStringLiteral("title"));
    // Bold of its own: a colour sheet set and taken away again when the mode
    // changes would drop the frame's bold font.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* description = new QLabel(button);
    description->setObjectName(QStringLiteral("description"));
    QFont plain = description->font();
    plain.setBold(false);
    description->setFont(plain);
    description->setWordWrap(true);
    lines->addStretch(1);
    lines->addWidget(title);
    lines->addWidget(description);
    lines->addStretch(1);
    row->addLayout(lines, 1);
    for (QLabel* l : {icon, title, description})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

BackstageCaption MainStartPage::Caption(int button) const
{
    const ButtonRow& r = kButtons[button];
    const QString title = QString::fromUtf8(r.Title);
    return {r.TitleId ? TL(r.TitleId, title) : title, TL(r.DescriptionId, QString::fromUtf8(r.Description))};
}

void MainStartPage::setCaption(BackstageButton* button, const BackstageCaption& caption, bool darkMode)
{
    auto* title = button->findChild<QLabel*>(QStringLiteral("title"));
    auto* description = button->findChild<QLabel*>(QStringLiteral("description"));
    title->setText(caption.Title);
    description->setText(caption.Description);
    title->setStyleSheet(darkMode ? QStringLiteral("color: #ffffff;") : QString());
    description->setStyleSheet(darkMode ? QStringLiteral("color: #9f9f9f;") : QStringLiteral("color: #6f6f6f;"));
    button->setAccessibleName(caption.Title);
}

void MainStartPage::Init_ToolbarHautpmenu(long currentLanguage)
{
    CommandBar* menu = m_header->ActiveMenuBar();
    menu->SetTitle(TL(80, QStringLiteral("Hauptmenü")));
    CommandBarControl* label = menu->Add(xtpControlLabel, 0, TL(2481, QStringLiteral("HAUPTMENÜ")));
    label->SetIconId(9999);
    CommandBar* bar = m_header->Add(TL(2474, QStringLiteral("Symbolleiste")), 0);
    bar->Add(xtpControlLabel, 1, QString())->SetIconId(9999);
    bar->Add(xtpControlLabel, 2, QString())->SetIconId(100);
    cboLanguage = new QComboBox;
    cboLanguage->setObjectName(QStringLiteral("cboLanguage7"));
    bar->ToolBar()->addWidget(cboLanguage);
    CStringCollection languages;
    GetAllLanguages(languages);
    const QFontMetrics metrics(m_page->window()->font());
    int widest = 0;
    int current = -1;
    for (qint32 i = 1; i <= languages.Count(); ++i) {
        const QString text = languages.Item(i) + u' ';
        cboLanguage->addItem(text, languages.Tag(i));
        widest = std::max(widest, metrics.horizontalAdvance(text));
        if (languages.Tag(i) == currentLanguage)
            current = cboLanguage->count() - 1;
    }
    cboLanguage->setCurrentIndex(current);
    cboLanguage->setMinimumWidth(widest + 20);
    cboLanguage->setMaxVisibleItems(languages.Count());
    QObject::connect(cboLanguage, &QComboBox::activated, cboLanguage, [this](int index) {
        if (OnLanguage && index >= 0)
            OnLanguage(cboLanguage->itemData(index).toInt());
    });
}

void MainStartPage::Init_MainMenu(CommandBarsImageManager* images, bool darkMode)
{
    for (int i = 0; i < 8; ++i) {
        BackstageButton* button = i < 5 ? btnProfil[i] : btnExtras[i - 5];
        if (images) {
            const QIcon icon = images->Icon(kButtons[i].IconId);
            button->findChild<QLabel*>(QStringLiteral("icon"))->setPixmap(icon.pixmap(32, 32));
        }
        setCaption(button, Caption(i), darkMode);
    }
    btnProfil[3]->setEnabled(true);
    btnProfil[3]->setVisible(true);
    LayOut(m_page->width());
}

void MainStartPage::btnProfil_Click(int index)
{
    if (m_profilBusy || !OnProfil)
        return;
    m_profilBusy = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_profilBusy};
    OnProfil(index);
}

void MainStartPage::btnExtras_Click(int index)
{
    if (OnExtras)
        OnExtras(index);
}
