/*
 * Builds the items of the editor's page layouts, finds the layout of a page and lists the names in
 * it. The Page functions go through make, so fields they do not set keep the PageItem defaults.
 * tip, indent and wrap return changed copies and can therefore be chained inside a list.
 * Translation happens only in Caption and Tooltip, so a layout itself carries just ids and German
 * texts.
 */
#include "editor/PageLayouts.h"

#include "settings/Translate.h"

PageItem PageItem::tip(int id, const QString& text) const
{
    PageItem i = *this;
    i.TipId = id;
    i.Tip = text;
    return i;
}

PageItem PageItem::indent(int steps) const
{
    PageItem i = *this;
    i.Indent = steps;
    return i;
}

PageItem PageItem::wrap() const
{
    PageItem i = *this;
    i.Wrap = true;
    return i;
}

QString PageItem::Caption() const
{
    // A picture keeps its picture name in Text, which must not come out as a caption.
    if (Type == Picture)
        return {};
    return TextId > 0 ? TL(TextId, Text) : Text;
}

QString PageItem::Tooltip() const { return TipId > 0 ? TL(TipId, Tip) : Tip; }

namespace Page {
namespace {
PageItem make(PageItem::Kind kind, const QString& name, int id = 0, const QString& text = {})
{
    PageItem i;
    i.Type = kind;
    i.Name = name;
    i.TextId = id;
    i.Text = text;
    return i;
}
} // namespace

PageItem heading(int id, const QString& text, const QString& name) { return make(PageItem::Heading, name, id, text); }
PageItem label(const QString& name, int id, const QString& text) { return make(PageItem::Label, name, id, text); }
PageItem control(const QString& name, int id, const QString& caption) { return make(PageItem::Control, name, id, caption); }
PageItem display(const QString& name) { return make(PageItem::Display, name); }
PageItem button(const QString& name, int id, const QString& text) { return make(PageItem::Button, name, id, text); }
PageItem note(int id, const QString& text, const QString& name) { return make(PageItem::Note, name, id, text); }
PageItem frame(int id, const QString& caption, const QString& name) { return make(PageItem::Frame, name, id, caption); }
PageItem row() { return make(PageItem::Row, {}); }
PageItem column(const QString& name) { return make(PageItem::Column, name); }
PageItem splitter(const QString& name, int orientation, int percent)
{
    PageItem i = make(PageItem::Splitter, name);
    i.Index = orientation;
    i.Percent = percent;
    return i;
}
PageItem group(const QString& name) { return make(PageItem::Group, name); }
PageItem option(int index, int id, const QString& text)
{
    PageItem i = make(PageItem::Option, {}, id, text);
    i.Index = index;
    return i;
}
PageItem picture(const QString& name, const QString& which) { return make(PageItem::Picture, name, 0, which); }
PageItem bars(const QString& name) { return make(PageItem::Bars, name); }
PageItem stretch() { return make(PageItem::Stretch, {}); }
PageItem end() { return make(PageItem::End, {}); }
} // namespace Page

PageLayout EditorPageLayout(int page)
{
    if (page < 0 || page > 34)
        return {};
    // The first non-empty list wins. An empty one means the source has no layout for this page,
    // and if all three are empty the caller gets an empty list.
    PageLayout l = CopyPageLayouts(page);
    if (l.isEmpty())
        l = OptionPageLayouts(page);
    if (l.isEmpty())
        l = ListPageLayouts(page);
    return l;
}

QStringList PageLayoutNames(const PageLayout& layout)
{
    QStringList names;
    // Row and Column inherit the surrounding group, while a Frame resets it to "". In Group g,
    // Row, End, Option the row pushes g again, End pops it and the option still belongs to g.
    QStringList open; // the group of each open container ("" for others)
    QString group;
    for (const PageItem& i : layout) {
        if (i.Type == PageItem::Group || i.Type == PageItem::Frame || i.Type == PageItem::Row ||
            i.Type == PageItem::Column) {
            open << (i.Type == PageItem::Group ? i.Name : i.Type == PageItem::Frame ? QString() : group);
            group = open.last();
        } else if (i.Type == PageItem::End && !open.isEmpty()) {
            open.removeLast();
            group = open.isEmpty() ? QString() : open.last();
        }
        if (i.Type == PageItem::Option) {
            // Options have no name of their own, so they stand for their group, which is listed
            // once however many there are. Other names are not checked: one placed twice appears
            // twice.
            if (!group.isEmpty() && !names.contains(group))
                names << group;
        } else if (!i.Name.isEmpty()) {
            names << i.Name;
        }
    }
    return names;
}
