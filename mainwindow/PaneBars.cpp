/*
 * Holds the helpers that the panes share for their command bars: a scoped wait cursor, the test
 * before a command acts, the title strip and the two switches of a toolbar's context menu. The
 * pop-up entries only show the state handed in; the switching functions change the option or the
 * bar later, when the command arrives.
 */
#include "mainwindow/PaneBars.h"

#include "core/RunState.h"
#include "settings/Translate.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QApplication>

namespace {
constexpr int kNoIcon = 9999;
const QString kCategory = QStringLiteral("Controls");

void addEntry(CommandBar* bar, int id, const QString& caption, bool checked)
{
    AddControl(bar, xtpControlButton, id, caption, kNoIcon, false, QString(), 0, kCategory, true, 0, QString(), true,
               true, checked, false, QString(), false, false);
}
} // namespace

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

bool PaneCommandAllowed(const CommandBars* bars, int id, const CommandBarControl* control)
{
    if (RunInProgress())
        return false;
    if (control && !control->Enabled())
        return false;
    // A control can be enabled while another copy of the same command is disabled, so the first
    // one found under the id is asked too. Without bars, or with an id that no control carries,
    // the command is allowed.
    const CommandBarControl* first = bars ? bars->FindControl(id) : nullptr;
    return !first || first->Enabled();
}

void BuildPaneTitleStrip(CommandBars* bars, const QString& caption)
{
    CommandBar* title = bars->Bar(1);
    title->SetBarId(100);
    title->ModifyStyle(0x400000, 0x400000);
    title->SetEnableDocking(64);
    AddControl(title, xtpControlLabel, 0, caption, kNoIcon, false, QString(), 0, kCategory, true, 0, QString(), true,
               true, false, false, QString(), false, false);
}

void OfferIconAndCaptionEntries(CommandBar* popup, bool largeIcons, bool captions)
{
    popup->RemoveAll();
    addEntry(popup, 50000, TL(5485, QStringLiteral("Große Symbole")), largeIcons);
    addEntry(popup, 50001, TL(2467, QStringLiteral("Symbolbeschriftung anzeigen")), captions);
}

void SwitchPaneIconSize(quint8& iconSizeOption, CommandBar* bar)
{
    // 32 becomes 16, and 16 or a stray value such as 0 becomes 32, so the option holds one of the
    // two sizes afterwards even when there is no bar.
    const int size = iconSizeOption == 32 ? 16 : 32;
    iconSizeOption = quint8(size);
    if (bar) {
        bar->SetIconSize(size, size);
        bar->Parent()->RecalcLayout();
    }
}

void SwitchPaneCaptions(CommandBar* bar)
{
    if (!bar)
        return;
    bar->SetShowTextBelowIcons(!bar->ShowTextBelowIcons());
    bar->Parent()->RecalcLayout();
}
