// The drive page (its list's commands, the test connect and disconnect),
// the encryption-program page (pickers, open and start buttons, the reset
// buttons) and the remote-connection page (NetworkManager connections) of
// the profile editor.
#include "editor/frmPEPages.h"

#include "actions/DriveActions.h"
#include "core/ErrorHandler.h"
#include "editor/DriveListPage.h"
#include "editor/frmPE_Drive.h"
#include "filesystem/FileOps.h"
#include "filesystem/Folders.h"
#include "filesystem/WinLibraries.h"
#include "platform/CommandRunner.h"
#include "settings/ProgramOptions.h"
#include "settings/Translate.h"
#include "system/DialUp.h"
#include "ui/DarkMode.h"
#include "ui/MsgBoxW.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTreeWidget>

namespace {

const QString kDrives = QStringLiteral("lvwLW");

QString ix(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// The layout that holds the widget directly, searched from root, and its
// place in it.
QLayout* layoutHolding(QLayout* root, QWidget* w, int& at)
{
    if (!root)
        return nullptr;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem* item = root->itemAt(i);
        if (item->widget() == w) {
            at = i;
            return root;
        }
        if (QLayout* found = layoutHolding(item->layout(), w, at))
            return found;
    }
    return nullptr;
}

// Puts the buttons beside (or, below, under) the control, in its place in
// the page's layout.
QWidget* placeButtons(QWidget* control, const QList<QPushButton*>& buttons, bool below)
{
    if (!control || !control->parentWidget())
        return nullptr;
    QWidget* page = control->parentWidget();
    int at = -1;
    QLayout* holder = layoutHolding(page->layout(), control, at);
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : buttons) {
        b->setParent(bar);
        row->addWidget(b);
    }
    if (below) {
        row->addStretch();
        if (auto* box = qobject_cast<QBoxLayout*>(holder))
            box->insertWidget(at + 1, bar);
        else if (auto* form = qobject_cast<QFormLayout*>(holder)) {
            int r = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(control, &r, &role);
            form->insertRow(r + 1, QString(), bar);
        } else if (page->layout()) {
            page->layout()->addWidget(bar);
        }
        return bar;
    }
    // Beside: the control and its buttons share its place.
    auto* host = new QWidget(page);
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        int r = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(control, &r, &role);
        form->removeWidget(control);
        line->addWidget(control, 1);
        line->addWidget(bar);
        form->setWidget(r, role, host);
    } else if (auto* box = qobject_cast<QBoxLayout*>(holder)) {
        box->removeWidget(control);
        line->addWidget(control, 1);
        line->addWidget(bar);
        box->insertWidget(at, host);
    } else if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int r = 0, c = 0, rs = 1, cs = 1;
        grid->getItemPosition(at, &r, &c, &rs, &cs);
        grid->removeWidget(control);
        line->addWidget(control, 1);
        line->addWidget(bar);
        grid->addWidget(host, r, c, rs, cs);
    } else {
        delete host;
        bar->setParent(page);
        if (page->layout())
            page->layout()->addWidget(bar);
        return bar;
    }
    control->show();
    return host;
}

QPushButton* pageButton(const QString& name, int index, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text);
    b->setMaximumWidth(48);
    b->setObjectName(name);
    b->setProperty("Index", index);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// The preset of reset button 0 to 7.
QString resetField(int index)
{
    switch (index) {
    case 0: return ix("txtCryptAppParameterConnect", 0);
    case 1: return ix("txtCryptAppParameterDisconnect", 0);
    case 2: return ix("txtCryptAppParameterConnect", 1);
    case 3: return ix("txtCryptAppParameterDisconnect", 1);
    case 4: return ix("txtCryptAppParameterConnect", 2);
    case 5: return ix("txtCryptAppParameterDisconnect", 2);
    case 6: return ix("txtCryptAppParameterConnect", 3);
    case 7: return ix("txtCryptAppParameterConnect", 4);
    default: return {};
    }
}

QString resetPreset(int index)
{
    switch (index) {
    case 0: return DefaultCryptConnectTemplate(0);
    case 1: return DefaultCryptDisconnectTemplate(0);
    case 2: return DefaultCryptConnectTemplate(1);
    case 3: return DefaultCryptDisconnectTemplate(1);
    case 4: return DefaultCryptConnectTemplate(2);
    case 5: return DefaultCryptDisconnectTemplate(2);
    case 6: return DefaultCryptConnectTemplate(3);
    case 7: return DefaultCryptConnectTemplate(4);
    default: return {};
    }
}

bool nmcliInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("nmcli")).isEmpty(); }
QString connectionEditor() { return QStandardPaths::findExecutable(QStringLiteral("nm-connection-editor")); }

} // namespace

// ---- building ----

// The drive list's eight buttons under it, its column clicks, double
// clicks and ticks, and the box that cancels the profile.
void frmPE::DrivesPage::addOwnParts()
{
    frmPE* const w = &m_window;
    w->ShowDriveDialogHook = [](frmPE_Drive& dialog) { dialog.exec(); };

    static const struct {
        int Id;
        const char* Tip;
        const char* Text;
    } drives[8] = {{5643, "Laufwerk verbinden", "⇆"},        {6018, "Laufwerk trennen", "⏏"},
                   {982, "Laufwerk hinzufügen", "+"},         {981, "Laufwerk bearbeiten", "✎"},
                   {6016, "Laufwerk entfernen", "✕"},         {1602, "Ordner öffnen", "…"},
                   {6020, "Laufwerk öffnen", "↗"},           {5912, "Passwort im Klartext anzeigen", "◉"}};
    QList<QPushButton*> lw;
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = pageButton(QStringLiteral("cmdLW"), i, QString::fromUtf8(drives[i].Text),
                                    TL(drives[i].Id, QString::fromUtf8(drives[i].Tip)));
        connect(b, &QPushButton::clicked, w, [w, i] { w->cmdLW_Click(i); });
        lw << b;
    }
    placeButtons(w->widgetOf(kDrives), lw, true);
    if (auto* view = qobject_cast<QTreeWidget*>(w->widgetOf(kDrives))) {
        if (Options().ThemeDarkMode)
            SetListItemsDarkForeColor(view);
        view->header()->setSectionsClickable(true);
        connect(view->header(), &QHeaderView::sectionClicked, w, [w](int c) { w->lvwLW_ColumnClick(c); });
        connect(view, &QTreeWidget::itemDoubleClicked, w, [w](QTreeWidgetItem*, int) {
            if (QApplication::mouseButtons() == Qt::NoButton || QApplication::mouseButtons() & Qt::LeftButton)
                w->LWbearbeiten();
        });
        connect(view, &QTreeWidget::itemChanged, w, [w, view](QTreeWidgetItem* item, int column) {
            const int i = view->indexOfTopLevelItem(item);
            EditorRows rows = w->m_values.Rows(kDrives);
            if (column != 0 || i < 0 || i >= rows.size())
                return;
            const bool checked = item->checkState(0) == Qt::Checked;
            if (rows[i].Checked == checked)
                return; // the list being built
            rows[i].Checked = checked;
            w->m_rows.insert(kDrives, rows);
            QMetaObject::invokeMethod(
                w,
                [w, i] {
                    EditorRows now = w->m_values.Rows(kDrives);
                    if (i < now.size()) {
                        now[i].Checked = w->m_rows.value(kDrives).value(i).Checked;
                        w->putListRows(kDrives, now, i);
                    }
                    w->ProfilGeändert();
                },
                Qt::QueuedConnection);
        });
    }
    if (QWidget* box = w->widgetOf(QStringLiteral("chkLW_ProfilAbbrechen")))
        if (auto* check = qobject_cast<QCheckBox*>(box))
            connect(check, &QCheckBox::clicked, w, [w] { w->ProfilGeändert(); });
}

// The encryption programs: choose, open, start beside each path; a reset
// button beside each template.
void frmPE::CryptPage::addOwnParts()
{
    frmPE* const w = &m_window;
    for (int i = 0; i < 3; ++i) {
        QList<QPushButton*> b;
        b << pageButton(QStringLiteral("cmdSelectCryptApp"), i, QStringLiteral("..."),
                        TL(5954, QStringLiteral("Programm auswählen")));
        b << pageButton(QStringLiteral("cmdCryptAppOpen"), i, QStringLiteral("↗"), TL(1602, QStringLiteral("Ordner öffnen")));
        b << pageButton(QStringLiteral("cmdCryptAppStart"), i, QStringLiteral("▶"), TL(6003, QStringLiteral("Programm starten")));
        connect(b[0], &QPushButton::clicked, w, [w, i] { w->cmdSelectCryptApp_Click(i); });
        connect(b[1], &QPushButton::clicked, w, [w, i] { w->cmdCryptAppOpen_Click(i); });
        connect(b[2], &QPushButton::clicked, w, [w, i] { w->cmdCryptAppStart_Click(i); });
        placeButtons(w->widgetOf(ix("txtCryptApp", i)), b, false);
        // The templates' defaults follow the program that is shown.
        if (auto* path = qobject_cast<QLineEdit*>(w->widgetOf(ix("txtCryptApp", i))))
            connect(path, &QLineEdit::textChanged, w, [w] { w->Init_CryptApps(); });
    }
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = pageButton(QStringLiteral("cmdStandardwerte"), i, QStringLiteral("↺"),
                                    TL(5968, QStringLiteral("Einstellungen zurücksetzen")));
        connect(b, &QPushButton::clicked, w, [w, i] { w->cmdStandardwerte_Click(i); });
        placeButtons(w->widgetOf(resetField(i)), {b}, false);
    }
}

// The remote connection's seven buttons beside its list (2 is hidden), and
// the box that follows its value.
void frmPE::RemotePage::addOwnParts()
{
    frmPE* const w = &m_window;
    static const struct {
        int Id;
        const char* Tip;
        const char* Text;
    } dfu[7] = {{6024, "Neue Remote-Verbindung erstellen", "+"},
                {6023, "Eigenschaften der Remote-Verbindung bearbeiten", "✎"},
                {6026, "Remote-Verbindung löschen", "✕"},
                {1579, "Remote-Verbindung herstellen", "☎"},
                {6022, "Remote-Verbindung trennen", "⏏"},
                {6025, "Liste mit den Remote-Verbindungen aktualisieren", "⟳"},
                {6021, "Status der Verbindung überprüfen", "?"}};
    QList<QPushButton*> ras;
    for (int i = 0; i < 7; ++i) {
        QPushButton* b = pageButton(QStringLiteral("cmdDFU"), i, QString::fromUtf8(dfu[i].Text),
                                    TL(dfu[i].Id, QString::fromUtf8(dfu[i].Tip)));
        connect(b, &QPushButton::clicked, w, [w, i] { w->cmdDFU_Click(i); });
        if (i == 2)
            b->setVisible(false);
        w->m_dfuButtons[i] = b;
        ras << b;
    }
    placeButtons(w->widgetOf(ix("cboStandard", 3)), ras, false);
    // The box follows its value, whether the user ticked it or the load put
    // it in: without connections it does not stay ticked.
    const auto changed = w->m_values.OnChanged;
    w->m_values.OnChanged = [w, changed](const QString& control) {
        if (changed)
            changed(control);
        if (control == u"chkRAS")
            w->chkRAS_Click();
    };
}

// ---- the drive list ----

void frmPE::cmdLW_Click(int index)
{
    try {
        switch (index) {
        case 0: LWverbinden(); break;
        case 1: LWtrennen(); break;
        case 2: LWhinzufügen(); break;
        case 3: LWbearbeiten(); break;
        case 4: LWlöschen(); break;
        case 5: LW_Open_Folder(true); break;
        case 6: LW_Open_Folder(false); break;
        case 7: LW_Show_Password(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // The entry's values (its password among them) stay out of the report.
        Fehlerbehandlung(QStringLiteral("cmdLW_Click"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")), {index});
    }
}

namespace {

DriveDialogValues valuesOf(const frmPE_Drive& d)
{
    DriveDialogValues v;
    v.Kind = d.cboType->currentIndex();
    v.Letter = d.ChosenDrive();
    v.Volume = d.VolumeText().trimmed();
    v.Name = d.cboDriveName->currentText().trimmed();
    v.Folder = d.cboOrdner->currentText().trimmed();
    v.User = d.txtLogin->text().trimmed();
    v.Password = d.txtPW->text().trimmed();
    v.Container = d.txtContainer->text().trimmed();
    return v;
}

} // namespace

void frmPE::LWhinzufügen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    frmPE_Drive dialog(this);
    dialog.setWindowTitle(TL(982, QStringLiteral("Laufwerk hinzufügen")));
    QApplication::restoreOverrideCursor();
    ShowDriveDialogHook(dialog);
    if (!dialog.SPEICHERN)
        return;
    EditorRows rows = m_values.Rows(kDrives);
    rows.append(NewDriveRow(valuesOf(dialog), m_lwPasswordsShown));
    putListRows(kDrives, rows, listRow(kDrives));
    fitListColumns(kDrives);
    ProfilGeändert();
}

void frmPE::LWbearbeiten()
{
    const int i = listRow(kDrives);
    EditorRows rows = m_values.Rows(kDrives);
    if (i < 0 || i >= rows.size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    frmPE_Drive dialog(this);
    dialog.setWindowTitle(TL(981, QStringLiteral("Laufwerk bearbeiten")));
    const DriveDialogValues v = DriveDialogValuesOf(rows.at(i));
    dialog.cboType->setCurrentIndex(v.Kind);
    dialog.m_LW = v.Letter;
    if (v.Kind >= DriveTrueCryptContainer)
        dialog.txtContainer->setText(v.Container);
    else
        dialog.SetVolumeText(v.Volume);
    dialog.cboDriveName->setEditText(v.Name);
    dialog.cboOrdner->setEditText(v.Folder);
    dialog.txtLogin->setText(v.User);
    dialog.txtPW->setText(v.Password);
    if (Options().SPWD)
        dialog.cmdShowPassword->setVisible(false);
    QApplication::restoreOverrideCursor();
    ShowDriveDialogHook(dialog);
    if (!dialog.SPEICHERN)
        return;
    EditDriveRow(rows[i], valuesOf(dialog), m_lwPasswordsShown);
    putListRows(kDrives, rows, i);
    fitListColumns(kDrives);
    ProfilGeändert();
}

void frmPE::LWlöschen()
{
    if (removeListRow(kDrives, false))
        fitListColumns(kDrives);
}

DriveCryptSettings frmPE::ShownCryptSettings() const
{
    DriveCryptSettings s;
    for (int k = 0; k < 3; ++k) {
        s.AppPath[k] = m_values.Text(ix("txtCryptApp", k));
        s.Disconnect[k] = m_values.Text(ix("txtCryptAppParameterDisconnect", k));
    }
    for (int k = 0; k < 5; ++k)
        s.Connect[k] = m_values.Text(ix("txtCryptAppParameterConnect", k));
    return WithCryptDefaults(s);
}

void frmPE::driveTest(bool connectIt)
{
    EditorRows rows = m_values.Rows(kDrives);
    if (rows.isEmpty())
        return;
    const int i = listRow(kDrives);
    if (i < 0 || i >= rows.size()) {
        ShowEditorMessage(this, TL(983, QStringLiteral("Es wurde kein Laufwerk ausgewählt.")),
                          MsgBoxStyle::Information, windowTitle());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DriveTestMessage m;
    try {
        m = connectIt ? DriveTestConnect(rows[i], i + 1, ShownCryptSettings())
                      : DriveTestDisconnect(rows[i], ShownCryptSettings());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The drive used stays with the row (its hidden value) for the open
    // button and the disconnect.
    putListRows(kDrives, rows, i);
    if (!m.Text.isEmpty())
        ShowEditorMessage(this, m.Text, m.Style, windowTitle());
}

void frmPE::LWverbinden() { driveTest(true); }
void frmPE::LWtrennen() { driveTest(false); }

void frmPE::LW_Open_Folder(bool folder)
{
    const int i = listRow(kDrives);
    const EditorRows rows = m_values.Rows(kDrives);
    if (i < 0 || i >= rows.size())
        return;
    const QString path = DriveRowOpenPath(rows.at(i), folder);
    if (!path.isEmpty() && xExistFolder_W(path) && OpenFolderHook)
        OpenFolderHook(path);
}

void frmPE::LW_Show_Password()
{
    if (Options().SPWD)
        return;
    m_lwPasswordsShown = !m_lwPasswordsShown;
    EditorRows rows = m_values.Rows(kDrives);
    ShowDrivePasswords(rows, m_lwPasswordsShown);
    putListRows(kDrives, rows, listRow(kDrives));
}

void frmPE::lvwLW_ColumnClick(int column)
{
    EditorRows rows = m_values.Rows(kDrives);
    if (rows.size() < 2)
        return;
    m_lwSortDescending = !m_lwSortDescending;
    const auto key = [column](const EditorRow& r) { return column == 0 ? r.Text : r.Cell(column).Text; };
    std::stable_sort(rows.begin(), rows.end(), [&](const EditorRow& a, const EditorRow& b) {
        const int c = QString::localeAwareCompare(key(a), key(b));
        return m_lwSortDescending ? c > 0 : c < 0;
    });
    putListRows(kDrives, rows, -1);
    ProfilGeändert();
}

// ---- the encryption programs ----

void frmPE::cmdStandardwerte_Click(int index)
{
    const QString field = resetField(index);
    if (!field.isEmpty())
        SetControlValue(field, resetPreset(index));
}

void frmPE::cmdSelectCryptApp_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    const QString current = m_values.Text(ix("txtCryptApp", index));
    FolderPickerRequest request;
    request.m_ShowFiles = true;
    request.m_TextBox = true;
    request.m_Ordnervorgabe = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    // The two programs that work here: the helper beside this one, and
    // veracrypt (TrueCrypt and VeraCrypt volumes alike).
    request.m_DateifilterText = index == 0 ? QStringLiteral("doradercrypt")
                                           : QStringLiteral("doradercrypt;veracrypt");
    const QString chosen = FileFolderDialog(request);
    if (!chosen.isEmpty())
        SetControlValue(ix("txtCryptApp", index), chosen);
}

void frmPE::cmdCryptAppOpen_Click(int index)
{
    const QString path = m_values.Text(ix("txtCryptApp", index));
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (xExistFolder_W(folder) && OpenFolderHook)
        OpenFolderHook(folder);
}

void frmPE::cmdCryptAppStart_Click(int index)
{
    const QString path = m_values.Text(ix("txtCryptApp", index));
    if (path.isEmpty() || !xExistFile_W(path))
        return;
    SystemCommandRunner().StartDetached(path, {});
}

// ---- the remote connection ----

void frmPE::Init_DFU()
{
    auto* combo = qobject_cast<QComboBox*>(widgetOf(ix("cboStandard", 3)));
    if (!combo)
        return;
    {
        const QSignalBlocker block(combo);
        combo->clear();
    }
    const bool there = nmcliInstalled();
    const bool editor = !connectionEditor().isEmpty();
    if (!there) {
        // Without NetworkManager the page is out of use; the status button
        // stays and, with no entries, does nothing.
        LoadingGuard guard(*this);
        m_values.Put(QStringLiteral("chkRAS"), 0);
        m_values.SetEnabled(ix("cboStandard", 3), false);
        for (int i = 0; i <= 5; ++i)
            if (m_dfuButtons[i])
                m_dfuButtons[i]->setEnabled(false);
        return;
    }
    for (int i = 0; i <= 5; ++i)
        if (m_dfuButtons[i])
            m_dfuButtons[i]->setEnabled(i > 1 || editor);
    QStringList entries;
    QString error;
    GetRASEntries(entries, error);
    if (entries.isEmpty()) {
        m_values.SetEnabled(ix("cboStandard", 3), false);
        if (!error.isEmpty())
            ShowEditorMessage(this, error, MsgBoxStyle::Exclamation, windowTitle());
        return;
    }
    entries.sort();
    {
        const QSignalBlocker block(combo);
        combo->addItems(entries);
        combo->setCurrentIndex(0);
    }
    LoadingGuard guard(*this);
    m_values.Put(ix("cboStandard", 3), entries.constFirst());
    m_values.SetEnabled(ix("cboStandard", 3), true);
}

void frmPE::chkRAS_Click()
{
    auto* combo = qobject_cast<QComboBox*>(widgetOf(ix("cboStandard", 3)));
    if (combo && combo->count() > 0) {
        ProfilGeändert();
        return;
    }
    if (m_values.Int(QStringLiteral("chkRAS")) == 0)
        return;
    if (!m_bLoading)
        ShowEditorMessage(this, TL(980, QStringLiteral("Es ist keine Remote-Verbindung vorhanden!")),
                          MsgBoxStyle::Information, windowTitle());
    LoadingGuard guard(*this);
    m_values.Put(QStringLiteral("chkRAS"), 0);
}

void frmPE::cmdDFU_Click(int index)
{
    try {
        auto* combo = qobject_cast<QComboBox*>(widgetOf(ix("cboStandard", 3)));
        const bool entries = combo && combo->count() > 0;
        const QString name = entries ? combo->currentText() : QString();
        const auto say = [this](const QString& text, int style = MsgBoxStyle::Information) {
            ShowEditorMessage(this, text, style, windowTitle());
        };
        switch (index) {
        case 0:
        case 1: {
            // NetworkManager's own editor, where it is installed: a new
            // connection, or the connections to edit.
            const QString editor = connectionEditor();
            if (editor.isEmpty() || (index == 1 && !entries))
                return;
            SystemCommandRunner().StartDetached(editor, index == 0 ? QStringList{QStringLiteral("--create")} : QStringList{});
            return;
        }
        case 3: {
            if (!entries)
                return;
            QString error;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const quintptr handle = RAS_Start_Connection(name, error);
            QApplication::restoreOverrideCursor();
            if (handle != 0)
                say(TL(3955, QStringLiteral("Die Verbindung '%1' wurde hergestellt."), name));
            else
                say(TL(3954, QStringLiteral("Beim Herstellen der Verbindung '%1' trat ein Fehler auf: %2"), name, error));
            return;
        }
        case 4: {
            if (!entries)
                return;
            QString error;
            if (RASauflegen(name, error))
                say(TL(3957, QStringLiteral("Die Verbindung '%1' wurde beendet."), name));
            else
                say(TL(586, QStringLiteral("Die Verbindung '%1' konnte nicht beendet werden: %2"), name, error));
            return;
        }
        case 5:
            Init_DFU();
            return;
        case 6: {
            if (!entries)
                return;
            QString error;
            if (RASConnectionExists(name, error))
                say(TL(3960, QStringLiteral("Die Verbindung '%1' ist aktiv."), name));
            else if (!error.isEmpty())
                say(TL(3958, QStringLiteral("Beim Prüfen der Verbindung '%1' trat ein Fehler auf: %2"), name, error),
                    MsgBoxStyle::Exclamation);
            else
                say(TL(3959, QStringLiteral("Die Verbindung '%1' ist beendet."), name));
            return;
        }
        default:
            return;
        }
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("cmdDFU_Click"), QStringLiteral("frmPE"), 0,
                         AppErrorFromException(e, QStringLiteral("frmPE")), {index});
    }
}
