#pragma once
// The base of the profile editor's pages (frmPEPages.h): the page container
// `picPE`(n) of the page stack, which builds the page its layout declares
// (PageLayouts.h) into its own column: headings, the field table's controls
// with their captions, option groups, buttons, notes, frames, rows and
// splitters. The widgets it makes are the window's: the page hands each to
// its host, the window, which keeps and follows them as any other. A page
// declares no signals, so it stays a plain widget to the meta-object
// system, as the container was.
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class CommandBars;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class Splitter2;
struct EditorField;
struct PageItem;

// The window the pages are built into.
class EditorPageHost {
public:
    // The widget the pages' command bars belong to and their connections are
    // made in.
    virtual QWidget* PageWindow() = 0;
    // A control of the field table, or one the rules follow without a key:
    // made once, by the window, which follows its changes.
    virtual bool HasControl(const QString& name) const = 0;
    virtual QWidget* MakeControl(const QString& name, const EditorField& field, QWidget* parent,
                                 const QString& caption) = 0;
    // The label beside a control.
    virtual void KeepCaption(QWidget* control, QLabel* caption) = 0;
    // A label, frame, splitter or box the rules write to, or one the page
    // code fills itself.
    virtual void KeepDisplay(const QString& name, QWidget* display) = 0;
    // An option group: its buttons, and the widget that holds them.
    virtual void KeepOptionGroup(const QString& name, QButtonGroup* group, QWidget* host) = 0;
    virtual QButtonGroup* OptionGroup(const QString& name) const = 0;
    virtual void KeepCommandBars(const QString& name, CommandBars* bars) = 0;
    // The user chose an option of the group; clicked the button.
    virtual void OptionChosen(const QString& group) = 0;
    virtual void PageButtonClicked(const QString& name) = 0;

protected:
    ~EditorPageHost() = default;
};

class EditorPage : public QWidget {
public:
    EditorPage(EditorPageHost& host, int number);

    int Number() const { return m_number; }
    // The page's own layout, top to bottom.
    QBoxLayout* Column() const { return m_column; }
    // Turns the page's layout into widgets; fieldOf gives the field table's
    // entry of each control name.
    void build(const QHash<QString, const EditorField*>& fieldOf);
    // The page's free space goes below its controls, unless a list or a
    // splitter on it takes the height.
    void addFreeSpace();

private:
    // A container being filled: frames, rows, columns and option groups nest
    // until their End.
    struct Level {
        QBoxLayout* Box;
        QWidget* Parent;
        QString Group; // the option group being filled
        Splitter2* Split = nullptr; // the splitter whose two sides follow
    };
    void place(QWidget* w, int indent);
    QLabel* placeCaptioned(QWidget* w, const PageItem& item);
    void addFrame(const PageItem& item);
    void addBox(const PageItem& item);
    void addSplitter(const PageItem& item);
    void addGroup(const PageItem& item);
    void addOption(const PageItem& item);
    void addLabel(const PageItem& item);
    void addDisplay(const PageItem& item);
    void addButton(const PageItem& item);
    void addControl(const PageItem& item, const EditorField* field);
    QWidget* parentNow() const { return m_stack.last().Parent; }

    EditorPageHost& m_host;
    int m_number;
    QBoxLayout* m_column;
    QList<Level> m_stack;
};
