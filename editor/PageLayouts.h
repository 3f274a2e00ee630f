#pragma once
// What each page of the profile editor shows, top to bottom: headings, the
// field table's controls with their captions, option buttons, buttons,
// notes, frames and rows, as a list of items the window turns into widgets.
// A page's layout is data, so the tests can check it without a window: every
// control of the field table on a page is placed once, and a control that no
// item places is shown after the page's items, so every key stays editable.
//
// Captions are a text id with the German text (shown through TL). Items
// between Frame/Row/Column/Group and End are that container's children.
#include <QList>
#include <QString>
#include <QStringList>

struct PageItem {
    enum Kind {
        Heading,   // a bold caption line (a label of the page)
        Label,     // a label; a label the rules write to (a preview) shows their text
        Control,   // a control of the field table, or one the rules follow without a key ("cbo..." a list, "chk..." a check box, else a text box)
        Display,   // a locked multi-line text box the rules write to
        Button,    // a push button; its click runs the rules' procedure of its name
        Note,      // a word-wrapped info text
        Frame,     // a framed box with a caption: children follow until End
        Row,       // children side by side until End
        Column,    // children one below the other until End (inside a Row); named, a panel of its own
        Splitter,  // a splitter (Splitter2) of the two children that follow, until End; Index its orientation
        Group,     // an option group of the field table: Option items follow until End
        Option,    // one option button of the enclosing Group
        Bars,      // a command-bar host (CommandBars of the name), filled by its page
        Picture,   // a small picture: Text names it ("folder", "arrow", "sync")
        Stretch,   // free space
        End,
    };
    Kind Type = Label;
    QString Name;        // "chkOptKopierregeln(3)", "Label1(5)", "cmdVorlageUebernehmen"
    int Index = -1;      // an option button's number in its group
    int TextId = 0;
    QString Text;        // German caption
    int TipId = 0;
    QString Tip;         // German tooltip
    int Indent = 0;      // steps of indentation (a dependent option)
    int Percent = 50;    // a splitter's share of its first side
    bool Wrap = false;   // a check box whose caption wraps (a caption over 40 characters always does)

    // The same item with a tooltip, or indented.
    PageItem tip(int id, const QString& text) const;
    PageItem indent(int steps = 1) const;
    PageItem wrap() const;
    // The caption in the language of the interface (TL).
    QString Caption() const;
    QString Tooltip() const;
};
using PageLayout = QList<PageItem>;

namespace Page {
PageItem heading(int id, const QString& text, const QString& name = {});
PageItem label(const QString& name, int id = 0, const QString& text = {});
// A control with its caption: a check box's own text, else a label before it.
PageItem control(const QString& name, int id = 0, const QString& caption = {});
PageItem display(const QString& name);
PageItem button(const QString& name, int id, const QString& text);
PageItem note(int id, const QString& text, const QString& name = {});
PageItem frame(int id, const QString& caption, const QString& name = {});
PageItem row();
PageItem column(const QString& name = {});
// orientation 1 one above the other, 2 side by side.
PageItem splitter(const QString& name, int orientation, int percent = 50);
PageItem group(const QString& name);
PageItem option(int index, int id, const QString& text);
PageItem picture(const QString& name, const QString& which);
PageItem bars(const QString& name);
PageItem stretch();
PageItem end();
} // namespace Page

// The layout of page 0..34; empty for a page shown as plain rows.
PageLayout EditorPageLayout(int page);
// The controls, groups, labels and buttons a layout names, in its order.
QStringList PageLayoutNames(const PageLayout& layout);

// The layouts by page, one source file per group of pages.
PageLayout CopyPageLayouts(int page);     // copy mode, rules, conflicts, sync, copy options
PageLayout OptionPageLayouts(int page);   // profile, chain, log, protection, backup, compression, mail, preview, retries, tasks
PageLayout ListPageLayouts(int page);     // folders, filters and actions
