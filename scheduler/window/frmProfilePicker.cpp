#include "scheduler/window/frmProfilePicker.h"
#include "scheduler/window/DialogButtons.h"

#include "core/ProgramPaths.h"
#include "profiles/ProfileList.h"
#include "settings/Translate.h"
#include "ui/DarkMode.h"
#include "settings/ProgramOptions.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QString ProfileEntryOfPath(const QString& fullPath, const QString& profileFolder)
{
    const QString root = QDir::cleanPath(profileFolder) + u'/';
    const QString path = QDir::cleanPath(fullPath);
    if (!path.startsWith(root) || !path.endsWith(QStringLiteral(".v4p"), Qt::CaseInsensitive))
        return {};
    QString entry = path.mid(root.size());
    entry.chop(4);
    entry.replace(u'/', u'\\');
    return entry;
}

frmProfilePicker::frmProfilePicker(QWidget* owner, const QString& profileFolder)
    : QDialog(owner), m_folder(profileFolder.isEmpty() ? Paths().ProfileFolder : profileFolder)
{
    setObjectName(QStringLiteral("frmProfilePicker"));
    setWindowTitle(TL(8116, QStringLiteral("Profile auswählen")));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwProfiles"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    AddOkCancelButtons(this, layout);
    resize(420, 460);

    ProfileList list;
    Profilliste_FillFromFolder(list, m_folder, QStringLiteral("Profile"));
    QHash<const ProfileListNode*, QTreeWidgetItem*> items;
    for (int i = 0; i < list.Count(); ++i) {
        const ProfileListNode* node = list.Row(i);
        if (node->Kind() == ProfileRowKind::Root)
            continue;
        QTreeWidgetItem* parent = items.value(node->Parent());
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node->Name());
        if (node->Kind() == ProfileRowKind::Profile) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, node->Path());
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        items.insert(node, item);
    }
    m_tree->expandAll();
    if (Options().ThemeDarkMode)
        SetWindowThemeDarkTheme(this);
}

frmProfilePicker::~frmProfilePicker() = default;

QStringList frmProfilePicker::SelectedProfiles() const
{
    QStringList out;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString path = (*it)->data(0, Qt::UserRole).toString();
        if (!path.isEmpty() && (*it)->checkState(0) == Qt::Checked) {
            const QString entry = ProfileEntryOfPath(path, m_folder);
            if (!entry.isEmpty())
                out << entry;
        }
    }
    return out;
}

QStringList PickProfiles(QWidget* owner)
{
    frmProfilePicker picker(owner);
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.SelectedProfiles();
}
