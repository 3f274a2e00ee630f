/*
 * Builds toolbar controls, looks them up, gives them icons, and keeps toolbar layouts in one file
 * per state name. Saving and loading both pass through ExchangeState, which moves the layout
 * between the command bars and a CommandBarsStateExchange; the exchange checks and holds the
 * bytes. When saving, the file is written in Close, so the order is Open, ExchangeState, Close.
 * Work that can fail runs inside TrapErrors, with the result variable declared outside the trapped
 * block.
 */
#include "ui/CommandBarSetup.h"
#include "settings/StoredFileText.h"
#include "core/AppError.h"
#include "core/ProgramPaths.h"
#include "ui/CommandBars.h"
#include "ui/ErrorTrap.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

const QString kModule = QStringLiteral("modControls");
// Exactly eight bytes without a terminating zero, so sizeof gives the length that Encode writes
// and Decode skips.
constexpr char kMagic[8] = {'D', 'R', 'C', 'B', 'S', 'T', 'A', 'T'};
// Decode accepts this one value, so raising it makes existing state files count as unusable.
constexpr quint32 kFileVersion = 1;

QByteArray checkSum(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

} // namespace

// "F1" gives 112 and "F12" gives 123. Any other text counts by its first character in upper case,
// so "s" gives 83.
int ShortcutVirtualKey(const QString& shortcut)
{
    if (shortcut.isEmpty())
        return 0;
    for (int n = 1; n <= 12; ++n)
        if (shortcut == QStringLiteral("F%1").arg(n))
            return 111 + n;
    return shortcut.left(1).toUpper().at(0).unicode();
}

CommandBarControl* AddControl(CommandBar* controls, int type, int id, const QString& caption, int iconId,
                              bool beginGroup, const QString& tooltip, int style, const QString& category,
                              bool tooltipFromCaption, int keyFlags, const QString& shortcut, bool enabled,
                              bool visible, bool checked, bool flag17, const QString& parameter,
                              bool descriptionFromTooltip, bool flag24)
{
    CommandBarControl* control = nullptr;
    TrapErrors(QStringLiteral("AddControl"), kModule, [&] {
        if (!controls)
            throw AppError(AppErr::InvalidCall, QStringLiteral("AddControl"), QStringLiteral("No bar was given."));
        control = controls->Add(type, id, caption);
        control->SetBeginGroup(beginGroup);
        control->SetFlag24(flag24);
        // An explicit tooltip wins; the caption steps in only when the tooltip is empty and the
        // flag asks for it. The description below uses this resolved text, not the raw argument.
        const QString tip = tooltip.isEmpty() && tooltipFromCaption ? caption : tooltip;
        control->SetTooltipText(tip);
        control->SetDescriptionText(descriptionFromTooltip ? tip : QString());
        // An iconId of -1 leaves the icon id that the new control came with.
        if (iconId != -1)
            control->SetIconId(iconId);
        control->SetEnabled(enabled);
        control->SetStyle(style);
        control->SetCategory(category);
        control->SetVisible(visible);
        control->SetChecked(checked);
        control->SetParameter(parameter);
        control->SetFlag17(flag17);
        // The key is bound to the command id at the parent of the bar, not to this control.
        // keyFlags has no effect without a shortcut.
        if (!shortcut.isEmpty())
            controls->Parent()->AddKeyBinding(keyFlags, ShortcutVirtualKey(shortcut), id);
    });
    return control;
}

QString ToolbarStatePath(const QString& stateName)
{
    return Paths().DataFolder + u'/' + stateName + QStringLiteral(".bin");
}

QByteArray CommandBarsStateExchange::Encode(const QString& stateName, const QByteArray& layout)
{
    QByteArray bytes(kMagic, sizeof kMagic);
    // Append mode makes the stream write after the magic bytes; plain write mode would start at
    // the front and overwrite them.
    QDataStream out(&bytes, QIODevice::Append);
    // The stream version is fixed, and must match the one in Decode, so that a file stays readable
    // when the program is built with a newer Qt.
    out.setVersion(QDataStream::Qt_6_0);
    out << kFileVersion << stateName << layout << checkSum(layout);
    return bytes;
}

// Returns the layout only if every check passes, otherwise an empty array. Encode's field order
// must be mirrored here.
QByteArray CommandBarsStateExchange::Decode(const QByteArray& file, const QString& stateName)
{
    if (file.size() < qsizetype(sizeof kMagic) || !file.startsWith(QByteArray(kMagic, sizeof kMagic)))
        return {};
    QDataStream in(file.mid(sizeof kMagic));
    in.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    in >> version;
    // The version is judged before the other fields are read, since they are laid out as this
    // version defines them.
    if (in.status() != QDataStream::Ok || version != kFileVersion)
        return {};
    QString name;
    QByteArray layout, sum;
    in >> name >> layout >> sum;
    // A short file shows in the stream status, extra bytes in atEnd, a file copied from another
    // state in the name, and changed layout bytes in the checksum. An empty layout is refused
    // because empty is also the sign of failure.
    if (in.status() != QDataStream::Ok || !in.atEnd() || name != stateName || layout.isEmpty() ||
        sum != checkSum(layout))
        return {};
    return layout;
}

// For loading, the file is read and checked at once, and the result tells whether a usable layout
// was found. For saving, nothing on disk is touched yet.
bool CommandBarsStateExchange::Open(bool loading, const QString& path, const QString& stateName)
{
    m_loading = loading;
    m_path = path;
    m_stateName = stateName;
    // Clearing keeps a layout from an earlier use out of this one; Close would otherwise write it
    // under the new name.
    m_layout.clear();
    if (!loading)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_layout = Decode(file.readAll(), stateName);
    return !m_layout.isEmpty();
}

QByteArray CommandBarsStateExchange::Section(const QString& name) const
{
    return name == m_stateName ? m_layout : QByteArray();
}

// Bytes offered under a name other than the one given to Open are dropped, and Section answers
// such a name with an empty array.
void CommandBarsStateExchange::SetSection(const QString& name, const QByteArray& bytes)
{
    if (name == m_stateName)
        m_layout = bytes;
}

// Does nothing after loading. A failed write throws, which Save_Toolbar_State passes to
// TrapErrors.
void CommandBarsStateExchange::Close()
{
    // Nothing to write when the layout could not be taken.
    if (m_loading || m_layout.isEmpty())
        return;
    StoredFileStatus saved;
    if (!ReplaceStoredFile(m_path, Encode(m_stateName, m_layout), saved, 0644))
        throw AppError(75, QStringLiteral("Save_Toolbar_State"),
                       QStringLiteral("The state file \"%1\" cannot be written: %2")
                           .arg(m_path, StoredFileFaultText(saved)));
}

// Returns true only when a layout was loaded and restored; a successful save also returns false.
bool ExchangeState(CommandBarsStateExchange& exchange, CommandBars* bars, const QString& stateName)
{
    bool applied = false;
    TrapErrors(
        QStringLiteral("ExchangeState"), kModule,
        [&] {
            if (!bars)
                throw AppError(AppErr::InvalidCall, QStringLiteral("ExchangeState"), QStringLiteral("No command bars."));
            // The same options are built for both directions, so a layout is restored under the
            // switches it was saved with.
            CommandBarsStateOptions options = bars->CreateStateOptions();
            options.Switches[1] = options.Switches[2] = options.Switches[4] = options.Switches[5] = false;
            options.Switches[7] = true;
            if (exchange.Loading()) {
                const QByteArray layout = exchange.Section(stateName);
                applied = !layout.isEmpty() && bars->RestoreLayout(layout, options);
            } else {
                exchange.SetSection(stateName, bars->SaveLayout(options));
            }
        },
        {stateName});
    return applied;
}

void Save_Toolbar_State(CommandBars* bars, const QString& stateName)
{
    const QString path = ToolbarStatePath(stateName);
    TrapErrors(
        QStringLiteral("Save_Toolbar_State"), kModule,
        [&] {
            CommandBarsStateExchange exchange;
            exchange.Open(false, path, stateName);
            // If the layout cannot be taken, the exchange stays empty and the following Close
            // leaves the earlier file as it was.
            ExchangeState(exchange, bars, stateName);
            exchange.Close();
        },
        {path, stateName});
}

// False covers a missing file, a rejected one and a layout the bars did not accept. Close is not
// called, as it has no work after loading.
bool Load_Toolbar_State(CommandBars* bars, const QString& stateName)
{
    const QString path = ToolbarStatePath(stateName);
    bool applied = false;
    TrapErrors(
        QStringLiteral("Load_Toolbar_State"), kModule,
        [&] {
            CommandBarsStateExchange exchange;
            // A file that is no sound state file of this name is left alone.
            if (exchange.Open(true, path, stateName))
                applied = ExchangeState(exchange, bars, stateName);
        },
        {path, stateName});
    return applied;
}

void Commandbar_LockRedraw(CommandBars* bars, bool lock)
{
    TrapErrors(
        QStringLiteral("Commandbar_LockRedraw"), kModule,
        [&] {
            if (!bars)
                throw AppError(AppErr::InvalidCall, QStringLiteral("Commandbar_LockRedraw"), QStringLiteral("No command bars."));
            // Bars are counted from 1. The update switch is a plain flag and not a counter, so
            // after nested locks the first unlock already turns drawing on again.
            for (int i = 1; i <= bars->Count(); ++i)
                if (QWidget* widget = bars->Bar(i)->Widget())
                    widget->setUpdatesEnabled(!lock);
            bars->RecalcLayout();
        },
        {lock});
}

// Searches depth first: a control is tested before its popup, and the popup is searched through
// before the next control. If an id occurs twice, the first in this order is returned. A control
// without a popup ends the descent through the null check.
CommandBarControl* FindControlInBar(const CommandBar* bar, int id)
{
    if (!bar)
        return nullptr;
    for (CommandBarControl* control : bar->Controls()) {
        if (control->Id() == id)
            return control;
        if (CommandBarControl* inner = FindControlInBar(control->CommandBarPopup(), id))
            return inner;
    }
    return nullptr;
}

CommandBarControl* FindControlOnBar(const CommandBars* bars, int barPosition, int id)
{
    return bars ? FindControlInBar(bars->Bar(barPosition), id) : nullptr;
}

void SetCheckedOnBars(const CommandBars* bars, std::initializer_list<int> barPositions, int id, bool checked)
{
    // The same id can sit on several bars as separate controls, so each listed bar is searched;
    // bars without it are skipped.
    for (int position : barPositions)
        if (CommandBarControl* control = FindControlOnBar(bars, position, id))
            control->SetChecked(checked);
}

void SetThemedIcons(CommandBarsImageManager* images, std::span<const ThemedIconRow> rows)
{
    // The style draws its standard icons from image files each time it is
    // asked; they are asked once per style and kept for every window.
    static QPointer<QStyle> cachedStyle;
    static QHash<int, QIcon> standardIcons;
    QStyle* style = QApplication::style();
    // The QPointer turns null when the style is destroyed, so a new style at the same address is
    // not mistaken for the old one and the icons are fetched again.
    if (cachedStyle != style) {
        cachedStyle = style;
        standardIcons.clear();
    }
    for (const ThemedIconRow& row : rows) {
        // The desktop theme is asked on every call and takes precedence; only the fallback icons
        // are cached.
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(row.ThemeName));
        if (icon.isNull()) {
            // The key is the standard icon's number, so rows with the same fallback share one
            // entry.
            auto it = standardIcons.find(int(row.Fallback));
            if (it == standardIcons.end())
                it = standardIcons.insert(int(row.Fallback), style->standardIcon(row.Fallback));
            icon = *it;
        }
        images->SetIcon(row.Id, icon);
    }
}

void SetThemedIcons(CommandBarsImageManager* images, std::initializer_list<ThemedIconRow> rows)
{
    // The span points into the list's own array, which lasts for the duration of this call.
    SetThemedIcons(images, std::span<const ThemedIconRow>(rows.begin(), rows.size()));
}

CommandBars* AddMainCommandBars(QWidget* window, QBoxLayout* layout, CommandBarsImageManager* images,
                                std::function<void(int)> execute)
{
    auto* bars = new CommandBars(window, QStringLiteral("cbrMain"));
    bars->SetIcons(images);
    layout->addWidget(bars->Host());
    // With the window as context object the connection ends when the window is destroyed, so the
    // callback cannot run on a window that is gone. The control sent with the signal is dropped;
    // the callback receives the id alone.
    QObject::connect(bars, &CommandBars::Execute, window,
                     [execute = std::move(execute)](int id, CommandBarControl*) { execute(id); });
    return bars;
}
