#include "mainwindow/MainStartPage.h"
#include "mainwindow/MainCommandTables.h"

#include "settings/StringCollection.h"
#include "settings/Translate.h"
#include "ui/CommandBars.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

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
    m_page->setMinimumSize((7155 + 6570) / kTwips, (285 + 5745) / kTwips);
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
    auto* description = new QLabel(button);
    description->setObjectName(QStringLiteral("description"));
    QFont plain = description->font();
    plain.setBold(false);
    description->setFont(plain);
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
