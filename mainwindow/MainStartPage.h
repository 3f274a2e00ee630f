#pragma once
// The start page of the main window (view 0): a header of two bars in
// cbrMainWindow (the page title "HAUPTMENÜ" and the interface language
// box) above a scrolled page with two columns of backstage buttons, five
// profile buttons (btnProfil 0 to 4, shown top to bottom as 0, 1, 2, 4, 3)
// and three tool buttons (btnExtras 0 to 2). Each button shows its 32-pixel
// icon, a title line and a grey description line (#6f6f6f, in dark mode
// #9f9f9f under a white title).
//
// The page only builds and reports: a button click and a language choice go
// to the handlers the window sets; a click of a profile button that comes
// while the action of an earlier one still runs is ignored.
#include <QString>
#include <functional>

class BackstageButton;
class CommandBars;
class CommandBarsImageManager;
class CStringCollection;
class QComboBox;
class QLabel;
class QWidget;

// The six interface languages: item the language's own name, key its
// three-letter code, tag its language number.
void GetAllLanguages(CStringCollection& LangNames);

// One button's title and description lines, as the page shows them.
struct BackstageCaption {
    QString Title;
    QString Description;
};

class MainStartPage {
public:
    // Builds the page's buttons into picMainMenu.
    MainStartPage(QWidget* picMainMenu, CommandBars* cbrMainWindow);

    // The header bars with the language box, the language in force chosen.
    void Init_ToolbarHautpmenu(long currentLanguage);
    // Icons (from the image store) and captions of the eight buttons.
    void Init_MainMenu(CommandBarsImageManager* images, bool darkMode);

    // What the buttons and the language box do.
    std::function<void(int index)> OnProfil;
    std::function<void(int index)> OnExtras;
    std::function<void(long languageNumber)> OnLanguage;

    // Places the two columns in the page's width: as designed where it
    // fits, narrower down to what the captions need, else one below the
    // other. The page does so itself whenever it is resized.
    void LayOut(int width);

    void btnProfil_Click(int index);
    void btnExtras_Click(int index);

    BackstageButton* btnProfil[5] = {};
    BackstageButton* btnExtras[3] = {};
    QComboBox* cboLanguage = nullptr;
    // The title and description of a button (profile 0-4, then tools 5-7).
    BackstageCaption Caption(int button) const;

private:
    BackstageButton* makeButton(QWidget* frame, const QString& name, int x, int y, int width);
    void setCaption(BackstageButton* button, const BackstageCaption& caption, bool darkMode);

    QWidget* m_page;
    CommandBars* m_header;
    bool m_profilBusy = false;
};
