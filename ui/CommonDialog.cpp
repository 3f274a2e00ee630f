#include "ui/CommonDialog.h"
#include "settings/TextFormat.h"
#include "ui/DarkMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

constexpr QChar kNul(u'\0');

// OFN_, CF_ and PD_ values the dialogs are built from.
constexpr long OFN_READONLY = 0x1;
constexpr long OFN_OVERWRITEPROMPT = 0x2;
constexpr long OFN_HIDEREADONLY = 0x4;
constexpr long OFN_HOOKS = 0x20 | 0x40;
constexpr long OFN_ALLOWMULTISELECT = 0x200;
constexpr long OFN_EXTENSIONDIFFERENT = 0x400;
constexpr long OFN_FILEMUSTEXIST = 0x1000;
constexpr long OFN_NOTESTFILECREATE = 0x10000;
constexpr long OFN_EXPLORER = 0x80000;
constexpr long OFN_FORCESHOWHIDDEN = 0x10000000;
constexpr long CF_SCREENFONTS = 0x1;
constexpr long CF_PRINTERFONTS = 0x2;
constexpr long CF_HOOKS = 0x8 | 0x10 | 0x200;
constexpr long CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr long CF_EFFECTS = 0x100;
constexpr long CF_LIMITSIZE = 0x2000;

CommonDialogRunner& Runner()
{
    static CommonDialogRunner runner;
    return runner;
}

// The filter as the dialog reads it: "|" and ":" end each part.
QStringList FilterParts(const QString& filter)
{
    QString buffer = filter;
    buffer.replace(u'|', kNul).replace(u':', kNul);
    return buffer.split(kNul);
}

// The pairs up to the first empty description, as the toolkit names them.
QStringList NameFilters(const QStringList& parts)
{
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return out;
}

// Pair number index (1-based) as description, NUL, pattern; empty when
// there is none.
QString ChosenPair(const QStringList& parts, long index)
{
    if (index < 1 || (index - 1) * 2 + 1 >= parts.size() || parts[(index - 1) * 2].isEmpty())
        return {};
    return parts[(index - 1) * 2] + kNul + parts[(index - 1) * 2 + 1];
}

void SetUpFileDialog(QFileDialog& d, const QString& filter, long filterIndex, const QString& dir,
                     const QString& title, const QString& defaultExt)
{
    const QStringList filters = NameFilters(FilterParts(filter));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setOption(QFileDialog::HideNameFilterDetails);
    if (!filters.isEmpty())
        d.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        d.selectNameFilter(filters[filterIndex - 1]);
    if (!dir.isEmpty())
        d.setDirectory(dir);
    if (!title.isEmpty())
        d.setWindowTitle(title);
    d.setDefaultSuffix(defaultExt);
}

// The results both file dialogs give on confirmation.
void FileResults(QFileDialog& d, bool multiSelect, const QString& defaultExt, QString& filename,
                 QString& fileTitle, QString& filter, long& filterIndex, long& flags)
{
    const QStringList parts = FilterParts(filter);
    const QStringList files = d.selectedFiles();
    QString name;
    if (multiSelect && files.size() > 1) {
        name = QFileInfo(files.first()).absolutePath();
        for (const QString& f : files)
            name += kNul + QFileInfo(f).fileName();
    } else if (!files.isEmpty()) {
        name = files.first();
    }
    const QString title = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
    if (!name.isEmpty())
        filename = name;
    if (!title.isEmpty())
        fileTitle = title;
    // The dialog names the chosen filter with or without its patterns.
    const QStringList filters = NameFilters(parts);
    const QString selected = d.selectedNameFilter();
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < filters.size() && chosen < 0; ++i)
        if (filters[i] == selected || filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))) == selected)
            chosen = i;
    filterIndex = chosen < 0 ? (filters.isEmpty() ? 0 : 1) : long(chosen) + 1;
    filter = ChosenPair(parts, filterIndex);
    if (!defaultExt.isEmpty() && !files.isEmpty()
        && QFileInfo(files.first()).suffix().compare(defaultExt, Qt::CaseInsensitive) != 0)
        flags |= OFN_EXTENSIONDIFFERENT;
    else
        flags &= ~OFN_EXTENSIONDIFFERENT;
}

void FileCancelled(QString& filename, QString& fileTitle, QString& filter, long& filterIndex, long& flags,
                   long cancelIndex)
{
    filename.clear();
    fileTitle.clear();
    flags = 0;
    filterIndex = cancelIndex;
    filter.clear();
}

long ToWin(const QColor& c) { return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16); }

int Whole(double v) { return int(std::nearbyint(v)); }

int PaperNumber(const QPageLayout& layout) { return layout.pageSize().windowsId(); }
int OrientationNumber(const QPageLayout& layout) { return layout.orientation() == QPageLayout::Landscape ? 2 : 1; }

// A printer object takes the copies, orientation, paper and quality.
void CopyPrinterSettings(QPrinter& to, int copies, int orientation, int paper, int quality)
{
    to.setCopyCount(qMax(1, copies));
    to.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QPageSize size(QPageSize::id(paper));
    if (size.isValid())
        to.setPageSize(size);
    if (quality > 0)
        to.setResolution(quality);
}

} // namespace

void SetCommonDialogRunner(CommonDialogRunner runner) { Runner() = std::move(runner); }
bool CommonDialogRunnerInstalled() { return bool(Runner()); }

int RunCommonDialog(QDialog& dialog)
{
    if (DarkModeOn())
        SetWindowThemeDarkExplorer(&dialog);
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

void cCommonDialog::Begin()
{
    apiReturn_ = 0;
    extendedError_ = 0;
}

void cCommonDialog::End(int result)
{
    apiReturn_ = result == QDialog::Accepted ? 1 : 0;
    // The toolkit's dialogs do not fail: a 0 is the user's cancel.
    extendedError_ = 0;
}

bool cCommonDialog::VBGetOpenFileName(QString& Filename, QString& FileTitle, bool FileMustExist, bool MultiSelect,
                                      bool& ReadOnly, bool HideReadOnly, QString& filter, long& FilterIndex,
                                      QString& InitDir, const QString& DlgTitle, const QString& DefaultExt,
                                      QWidget* Owner, long& Flags)
{
    Begin();
    long flags = (Flags & ~OFN_HOOKS) | OFN_EXPLORER | OFN_FORCESHOWHIDDEN | OFN_NOTESTFILECREATE;
    if (FileMustExist)
        flags |= OFN_FILEMUSTEXIST;
    if (MultiSelect)
        flags |= OFN_ALLOWMULTISELECT;
    if (ReadOnly)
        flags |= OFN_READONLY;
    if (HideReadOnly)
        flags |= OFN_HIDEREADONLY;
    if (!InitDir.isEmpty() && !InitDir.endsWith(u'/'))
        InitDir += u'/';

    QFileDialog d(Owner);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(MultiSelect ? QFileDialog::ExistingFiles
                              : (flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    d.setFilter(d.filter() | QDir::Hidden);
    SetUpFileDialog(d, filter, FilterIndex, InitDir, DlgTitle, DefaultExt);
    const int result = RunCommonDialog(d);
    End(result);
    if (result != QDialog::Accepted) {
        FileCancelled(Filename, FileTitle, filter, FilterIndex, Flags, -1);
        return false;
    }
    Flags = flags;
    FileResults(d, MultiSelect, DefaultExt, Filename, FileTitle, filter, FilterIndex, Flags);
    if (Flags & OFN_READONLY)
        ReadOnly = true;
    return true;
}

bool cCommonDialog::VBGetSaveFileName(QString& Filename, QString& FileTitle, bool OverWritePrompt, QString& filter,
                                      long& FilterIndex, const QString& InitDir, const QString& DlgTitle,
                                      const QString& DefaultExt, QWidget* Owner, long& Flags)
{
    Begin();
    long flags = (Flags & ~OFN_HOOKS) | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (OverWritePrompt)
        flags |= OFN_OVERWRITEPROMPT;

    QFileDialog d(Owner);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    SetUpFileDialog(d, filter, FilterIndex, InitDir, DlgTitle, DefaultExt);
    if (!Filename.isEmpty())
        d.selectFile(Filename);
    const int result = RunCommonDialog(d);
    End(result);
    if (result != QDialog::Accepted) {
        FileCancelled(Filename, FileTitle, filter, FilterIndex, Flags, 0);
        return false;
    }
    Flags = flags;
    FileResults(d, false, DefaultExt, Filename, FileTitle, filter, FilterIndex, Flags);
    return true;
}

QString cCommonDialog::VBGetFileTitle(const QString& sFile) const
{
    const QString name = TrimNull(sFile);
    if (name.isEmpty() || name.endsWith(u'/'))
        return {};
    return QFileInfo(name).fileName();
}

void cCommonDialog::FillCustomColors()
{
    if (customFilled_)
        return;
    // The system colours of the first sixteen indexes, from the palette.
    static const QPalette::ColorRole kRoles[16] = {
        QPalette::Button,    QPalette::Dark,      QPalette::Highlight,  QPalette::Mid,
        QPalette::Window,    QPalette::Base,      QPalette::Shadow,     QPalette::WindowText,
        QPalette::Text,      QPalette::HighlightedText, QPalette::Midlight, QPalette::Light,
        QPalette::Dark,      QPalette::Highlight, QPalette::HighlightedText, QPalette::Button,
    };
    const QPalette pal = QApplication::palette();
    for (int i = 0; i < 16; ++i)
        customColors_[i] = ToWin(pal.color(kRoles[i]));
    customFilled_ = true;
}

long cCommonDialog::CustomColor(int index)
{
    FillCustomColors();
    return index >= 0 && index < 16 ? customColors_[index] : -1;
}

void cCommonDialog::SetCustomColor(int index, long color)
{
    FillCustomColors();
    if (index >= 0 && index < 16)
        customColors_[index] = color;
}

bool cCommonDialog::VBChooseColor(long& color, bool AnyColor, bool FullOpen, bool DisableFullOpen, QWidget* Owner,
                                  long& Flags)
{
    Q_UNUSED(AnyColor);
    Q_UNUSED(FullOpen);
    Q_UNUSED(DisableFullOpen);
    Q_UNUSED(Flags);
    FillCustomColors();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ColorFromWin(customColors_[i]));
    QColorDialog d(Owner);
    d.setOption(QColorDialog::DontUseNativeDialog);
    d.setCurrentColor(ColorFromWin(color < 0 ? 0 : color));
    const int result = RunCommonDialog(d);
    // The dialog may have changed the custom colours; they stay here.
    for (int i = 0; i < 16; ++i)
        customColors_[i] = ToWin(QColorDialog::customColor(i));
    End(result);
    if (result != QDialog::Accepted) {
        color = -1;
        return false;
    }
    const QColor chosen = d.selectedColor().isValid() ? d.selectedColor() : d.currentColor();
    color = ToWin(chosen);
    return true;
}

bool cCommonDialog::VBChooseFont(QFont& CurFont, long& PrinterDC, QWidget* Owner, long& color, int MinSize,
                                 int MaxSize, long& Flags)
{
    Begin();
    Flags &= ~CF_HOOKS;
    if (PrinterDC == -1)
        PrinterDC = 0;
    else
        Flags |= CF_PRINTERFONTS;
    if (!(Flags & CF_PRINTERFONTS))
        Flags |= CF_SCREENFONTS;
    if (color != 0)
        Flags |= CF_EFFECTS;
    if (MinSize != 0 || MaxSize != 0)
        Flags |= CF_LIMITSIZE;
    Flags |= CF_INITTOLOGFONTSTRUCT;

    QFontDialog d(CurFont, Owner);
    d.setOption(QFontDialog::DontUseNativeDialog);
    if (!(Flags & CF_EFFECTS)) {
        // No effects box: the underline and strike-out stay the font's.
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()))
                group->hide();
    }
    const int result = RunCommonDialog(d);
    End(result);
    if (result != QDialog::Accepted)
        return false;
    QFont chosen = d.selectedFont() != QFont() ? d.selectedFont() : d.currentFont();
    if (!(Flags & CF_EFFECTS)) {
        chosen.setUnderline(CurFont.underline());
        chosen.setStrikeOut(CurFont.strikeOut());
    }
    // The size as tenths of a point, within the limits when there are some.
    int tenths = Whole(chosen.pointSizeF() * 10);
    if (Flags & CF_LIMITSIZE) {
        if (MinSize > 0)
            tenths = qMax(tenths, MinSize * 10);
        if (MaxSize > 0)
            tenths = qMin(tenths, MaxSize * 10);
    }
    QFont out = CurFont;
    out.setFamily(chosen.family());
    out.setPointSizeF(tenths / 10.0);
    out.setWeight(chosen.weight());
    out.setBold(chosen.weight() >= QFont::Bold);
    out.setItalic(chosen.italic());
    out.setUnderline(chosen.underline());
    out.setStrikeOut(chosen.strikeOut());
    CurFont = out;
    return true;
}

bool cCommonDialog::VBPrintDlg(std::unique_ptr<QPrinter>& hDC, int& PrintRange, bool DisablePageNumbers,
                               int& FromPage, int& ToPage, bool DisableSelection, int& Copies, bool ShowPrintToFile,
                               bool DisablePrintToFile, bool& PrintToFile, bool& Collate, bool PreventWarning,
                               QWidget* Owner, QPrinter* xPrinter, long& Flags)
{
    Q_UNUSED(PreventWarning);
    Q_UNUSED(Flags);
    Begin();
    const auto page = [](int n) { return n == -1 ? 65535 : qBound(0, n, 65535); };
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (PrintToFile)
        printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setCollateCopies(Collate);
    QPrintDialog d(printer.get(), Owner);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintCollateCopies
                                                       | QAbstractPrintDialog::PrintShowPageSize;
    if (!DisableSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    if (!DisablePageNumbers)
        options |= QAbstractPrintDialog::PrintPageRange;
    if (ShowPrintToFile && !DisablePrintToFile)
        options |= QAbstractPrintDialog::PrintToFile;
    d.setOptions(options);
    d.setMinMax(1, 65535);
    const int from = page(FromPage);
    const int to = page(ToPage);
    if (from >= 1 && from <= to)
        d.setFromTo(from, to);
    d.setPrintRange(PrintRange == 1   ? QAbstractPrintDialog::PageRange
                    : PrintRange == 2 ? QAbstractPrintDialog::Selection
                                      : QAbstractPrintDialog::AllPages);
    const int result = RunCommonDialog(d);
    End(result);
    if (result != QDialog::Accepted)
        return false;

    const QPrinter::PrintRange range = printer->printRange();
    PrintRange = range == QPrinter::PageRange ? 1 : range == QPrinter::Selection ? 2 : 0;
    FromPage = printer->fromPage();
    ToPage = printer->toPage();
    PrintToFile = !printer->outputFileName().isEmpty();
    const QPageLayout layout = printer->pageLayout();
    deviceMode_.DeviceName = printer->printerName();
    deviceMode_.Orientation = OrientationNumber(layout);
    deviceMode_.PaperSize = PaperNumber(layout);
    deviceMode_.Copies = printer->copyCount();
    deviceMode_.PrintQuality = printer->resolution();
    deviceMode_.Collate = printer->collateCopies();
    Copies = deviceMode_.Copies;
    Collate = deviceMode_.Collate;
    if (xPrinter) {
        if (!deviceMode_.DeviceName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(deviceMode_.DeviceName))
            xPrinter->setPrinterName(deviceMode_.DeviceName);
        CopyPrinterSettings(*xPrinter, deviceMode_.Copies, deviceMode_.Orientation, deviceMode_.PaperSize,
                            deviceMode_.PrintQuality);
    }
    hDC = std::move(printer);
    return true;
}

bool cCommonDialog::VBPageSetupDlg(QWidget* Owner, bool DisableMargins, bool DisableOrientation, bool DisablePaper,
                                   bool DisablePrinter, int& LeftMargin, int& MinLeftMargin, int& RightMargin,
                                   int& MinRightMargin, int& TopMargin, int& MinTopMargin, int& BottomMargin,
                                   int& MinBottomMargin, int& PaperSize, int& Orientation, int& PrintQuality,
                                   int Units, QPrinter* Printer, long& Flags)
{
    Q_UNUSED(DisablePrinter); // the page setup here offers no printer choice
    Q_UNUSED(Flags);
    Begin();
    const QPageLayout::Unit unit = Units == 0 ? QPageLayout::Inch : QPageLayout::Millimeter;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(LeftMargin, TopMargin, RightMargin, BottomMargin), unit);
    QPageSetupDialog d(&printer, Owner);
    // The toolkit's page setup names its groups: paper, orientation, margins.
    const std::pair<const char*, bool> groups[] = {
        {"groupBox_2", DisablePaper}, {"groupBox_3", DisableOrientation}, {"groupBox", DisableMargins}};
    for (const auto& [name, disable] : groups)
        if (QWidget* group = d.findChild<QWidget*>(QLatin1String(name)); group && disable)
            group->setEnabled(false);
    const int result = RunCommonDialog(d);
    End(result);
    if (result != QDialog::Accepted)
        return false;
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(unit);
    const QMarginsF minimum = QPageLayout(layout.pageSize(), layout.orientation(), layout.minimumMargins(),
                                          layout.units())
                                  .margins(unit);
    LeftMargin = Whole(margins.left());
    RightMargin = Whole(margins.right());
    TopMargin = Whole(margins.top());
    BottomMargin = Whole(margins.bottom());
    MinLeftMargin = Whole(minimum.left());
    MinRightMargin = Whole(minimum.right());
    MinTopMargin = Whole(minimum.top());
    MinBottomMargin = Whole(minimum.bottom());
    PaperSize = PaperNumber(layout);
    Orientation = OrientationNumber(layout);
    PrintQuality = printer.resolution();
    if (Printer)
        CopyPrinterSettings(*Printer, printer.copyCount(), Orientation, PaperSize, PrintQuality);
    return true;
}
