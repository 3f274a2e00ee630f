#pragma once
// A page of the options dialog: a form under the page's heading that holds a
// control for each row of OptionSchema on the page, made by the builder of
// the row's kind of control, and what the page adds of its own. Each page is
// a class of its own (frmMainOptionsPages.cpp) that builds itself in its
// constructor; the dialog puts the pages into its stack in the page tree's
// order. Only the dialog's own files include this header.
#include "options/OptionSchema.h"
#include "options/frmMainOptions.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QMouseEvent;

class frmMainOptions::OptionsPage : public QWidget {
protected:
    // The page picOptionen(index) with its heading and a control for each
    // schema row of the page, in the schema's order.
    OptionsPage(frmMainOptions& dialog, int index, const QString& heading, QWidget* parent);

    QFormLayout* form() const;
    // A control of the dialog by the schema id of its row ("Section|Key").
    QWidget* control(const char* id) const;
    QCheckBox* checkBox(const char* id) const;
    // The font button beside font sample 0 (log), 1 (profile list) or 2
    // (report).
    void addFontButton(int index);

    frmMainOptions& m_dialog;

private:
    int m_index;
    // The control of one row, made by the builder of its kind; null for a
    // row that no control of its own shows.
    QWidget* makeControl(const OptionRow& row);
    // The check boxes whose ticks govern other controls of the page.
    void followGovernors();

    // The builders, one for each kind of control.
    QWidget* buildFontSample(const OptionRow& row);
    QWidget* buildCheckBox(const OptionRow& row);
    QWidget* buildFlagList(const OptionRow& row);
    QWidget* buildNumberChoice(const OptionRow& row);
    QWidget* buildThemeList(const OptionRow& row);
    QWidget* buildChoiceList(const OptionRow& row, const QStringList& entries);
    QWidget* buildSpinBox(const OptionRow& row);
    QWidget* buildSizeBox(const OptionRow& row);
    QWidget* buildFolderIcons(const OptionRow& row);
    QWidget* buildNumberField(const OptionRow& row);
    QWidget* buildSoundList(const OptionRow& row);
    QWidget* buildTextField(const OptionRow& row);
    void addPasswordButton(const OptionRow& row, QLineEdit* edit);
    void addPortRules(QLineEdit* edit, const QString& id);
};

namespace options_dialog {

// A colour of the settings files (0x00BBGGRR) and back.
inline QColor fromWin(qint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
inline qint32 toWin(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The controls a check box governs, by their ids: each is enabled exactly
// while the box is ticked.
struct DependentControls {
    const char* governor;
    const char* dependent;
};
inline constexpr DependentControls kDependentControls[] = {
    {"Options|CancelOperationReachErrorCount", "Options|CancelOperationReachErrorCountNumber"},
    {"Options|PauseHDaccess", "Options|PauseHDaccessMS"},
    {"Options|ShowAtSystray", "Options|AnimateSystrayIcon"},
    {"Report|ShowColumnSize", "Report|ShowColumnSizeFormat"},
};

// The preview page's expand options, of which a click leaves one at most.
inline constexpr const char* kExpandOptions[] = {"Preview|ReportExpandActions", "Preview|ReportExpandActionsNoFilter",
                                                 "Preview|ReportExpandCopyActions"};

// The time-format page's controls of each format choice: the system's
// variants (choice 0) and the patterns (choice 1).
inline constexpr const char* kSystemFormatControls[] = {"TimeFormat|SystemDateType", "TimeFormat|SystemTimeType"};
inline constexpr const char* kPatternControls[] = {"TimeFormat|UserDateTimeFormat", "TimeFormat|UserDateFormat",
                                                   "TimeFormat|UserTimeFormat"};

// A palette picture of the report-colours page that hands its mouse events
// to the dialog.
class PalettePicture : public QLabel {
public:
    PalettePicture(const QImage& image, std::function<void(int, QMouseEvent*)> handler);
    const QImage& image() const { return m_image; }

protected:
    void mousePressEvent(QMouseEvent* e) override { m_handler(0, e); }
    void mouseMoveEvent(QMouseEvent* e) override { m_handler(1, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { m_handler(2, e); }

private:
    QImage m_image;
    std::function<void(int, QMouseEvent*)> m_handler;
};

} // namespace options_dialog
