#pragma once
// What the options dialog needs of the main window, which opens it: applying
// the saved options, the icons of the profile folders, the report legend's
// colour rows and the profile list's folders. The main window implements it;
// tests hand the dialog a stand-in.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <vector>

class ProfileList;
class QWidget;

struct ReportColourRow {
    int Aktion = 0;       // the action code 1 .. 26
    QString Caption;
    qint32 Backcolor = 0; // 0x00BBGGRR
    qint32 Frontcolor = 0;
};

struct FolderIconEntry {
    QString Key; // "k" and a number
    QIcon Icon;
};

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    // After a completed save, once the options were reloaded: the main
    // window applies them again (OptionenLadenMain(True)).
    virtual void OptionenLadenMain(bool reload) = 0;
    // The profile list's folder images, with the tag rule of its list.
    virtual std::vector<FolderIconEntry> FolderIcons() const = 0;
    // The legend's rows in the report colours in force (Init_Reportlegende).
    virtual std::vector<ReportColourRow> Init_Reportlegende() const = 0;
    // The profile list's rows (its headless model); may be null.
    virtual const ProfileList* ProfileRows() const = 0;
    // A theme previewed while the dialog is open; the host holds its
    // updates around it (ChangeTheme on the main window).
    // -1 puts the configured theme back.
    virtual void PreviewTheme(int theme) = 0;
    // The window the dialog is owned by; may be null.
    virtual QWidget* OwnerWindow() const = 0;
    // An icon of the main window's icon store (imMa) by its id; none where
    // the store has none.
    virtual QIcon IconOf(int id) const
    {
        (void)id;
        return {};
    }
};
