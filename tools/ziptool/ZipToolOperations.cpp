#include "tools/ziptool/ZipToolOperations.h"

#include "backup/ZipComponent.h"
#include "settings/Translate.h"
#include "tools/ziptool/ZipEntryModel.h"

#include <QFileInfo>
#include <exception>

namespace {

constexpr qint64 kRefreshMs = 1000;    // the progress interval
constexpr int kListingStep = 2000;     // entries between two progress steps of a listing

bool passwordSkip(int reason)
{
    return reason == ZipReadSkipReason::EncryptedEntry || reason == ZipReadSkipReason::WrongPassword;
}

} // namespace

ZipToolOperations::ZipToolOperations(ZipEntryModel* model) : m_model(model) { m_reader.Events = this; }

void ZipToolOperations::log(const QString& text) const
{
    if (Log)
        Log(text);
}

void ZipToolOperations::logSeparator()
{
    if (LogHasText && LogHasText())
        log(QStringLiteral("----------"));
}

QString ZipToolOperations::GetSizeFormatted(qint64 bytes) const { return ZipEntryModel::SizeText(SizeFormat, bytes); }

QString ZipToolOperations::ZIP_GetErrorText(int code) const
{
    QString text = QString::number(code) + QStringLiteral(" - ") + m_reader.GetErrorDescription(ZipTextResult, code);
    const QString detail = m_reader.LastErrorDetail();
    if (!detail.isEmpty() && detail != ZipFile.trimmed())
        text += QStringLiteral(" (") + detail + u')';
    return text;
}

bool ZipToolOperations::archiveExists(const QString& path)
{
    if (QFileInfo(path).isFile())
        return true;
    if (Message)
        Message(TL(6257, QStringLiteral("Die ZIP-Datei '%1' konnte nicht gefunden werden!"), path));
    return false;
}

void ZipToolOperations::enter(const QString& startMessage, bool& mode, bool withUnzipPanel)
{
    logSeparator();
    log(startMessage);
    mode = true;
    if (Progress)
        Progress(0);
    if (Busy)
        Busy(true, withUnzipPanel);
    StopRequested = false;
    MultiPartArchive = false;
    m_aborted = false;
    OperationRunning = true;
    m_reader.Abort = false;
    m_refresh.start();
}

void ZipToolOperations::leave(bool& mode, bool withUnzipPanel)
{
    mode = false;
    OperationRunning = false;
    m_reader.Close();
    m_reader.Password.clear();
    if (Busy)
        Busy(false, withUnzipPanel);
}

void ZipToolOperations::progressStep(int percent)
{
    if (m_refresh.elapsed() >= kRefreshMs) {
        if (Progress)
            Progress(percent);
        m_refresh.restart();
    }
    if (ProcessEvents)
        ProcessEvents();
    if (StopRequested)
        m_reader.Abort = true;
}

void ZipToolOperations::GlobalStatus64(ZipReader&, const ZipGlobalStatusEvent& e) { progressStep(e.FilesPercent); }

void ZipToolOperations::SkippingFile64(ZipReader& r, const ZipSkippingFileEvent& e)
{
    // Without the right password the run stops at this entry; the password
    // line follows from the operation's end.
    if (passwordSkip(e.Reason)) {
        StopRequested = true;
        PasswordFailed = true;
        return;
    }
    log(TL(6196, QStringLiteral("Die Datei '%1' wurde übersprungen: %2"), e.FileName,
           r.GetErrorDescription(ZipTextSkipReason, e.Reason)));
    if (e.Reason == ZipReadSkipReason::TargetExists)
        ++SkipReason2Count;
}

void ZipToolOperations::Warning(ZipReader& r, const QString& fileName, int warning)
{
    log(TL(6191, QStringLiteral("Bei der Datei '%1' ist eine Warnung aufgetreten: %2"), fileName,
           r.GetErrorDescription(ZipTextWarning, warning)));
}

void ZipToolOperations::ProcessCompleted64(ZipReader&, const ZipProcessCompletedEvent& e)
{
    if (UnzipActive) {
        if (!MultiPartArchive) {
            log(TL(6265, QStringLiteral("Dateianzahl: %1"), e.FilesTotal));
            if (e.FilesSkipped > 0) {
                if (StopRequested && PasswordFailed)
                    log(Password.trimmed().isEmpty() ? TL(6280, QStringLiteral("INFO: Passwort erforderlich!"))
                                                     : TL(6281, QStringLiteral("INFO: Falsches Passwort!")));
                else {
                    log(TL(6190, QStringLiteral("Dateien übersprungen: %1"), e.FilesSkipped));
                    if (SkipReason2Count > 0)
                        log(TL(3245, QStringLiteral("Dateien:")) + u' ' + QString::number(SkipReason2Count));
                }
            }
        }
        if (e.FilesProcessed > 0) {
            log(TL(6292, QStringLiteral("Dateien entpackt: %1"), e.FilesProcessed));
            log(TL(6293, QStringLiteral("Gesamtgröße entpackt: %1"), GetSizeFormatted(e.BytesOutput)));
        } else
            log(TL(6294, QStringLiteral("Es wurden keine Dateien entpackt.")));
        return;
    }
    if (m_reader.Abort || e.Result != 0)
        return;
    if (TestActive) {
        log(TL(6265, QStringLiteral("Dateianzahl: %1"), e.FilesTotal));
        log(TL(6296, QStringLiteral("Dateien überprüft: %1"), e.FilesProcessed));
    }
}

void ZipToolOperations::ZIP_Show_Content()
{
    if (ShowTable)
        ShowTable();
    const QString path = ZipFile.trimmed();
    if (path.isEmpty() || !archiveExists(path))
        return;
    try {
        enter(TL(6258, QStringLiteral("Der Inhalt der ZIP-Datei '%1' wird eingelesen..."), path), ListingActive, false);
        if (StatusPane)
            StatusPane(1, path);
        m_model->Clear();
        m_model->SizeFormat = SizeFormat;
        ListedSizeTotal = 0;
        // The listing reads the central directory alone, as a listing tool
        // does; the test reads every entry.
        QVector<ZipEntryInfo> entries;
        int result = ZipReader::ListEntries(path, entries);
        if (result == ZipReadResult::MultiPart)
            MultiPartArchive = true;
        QVector<ZipEntryRow> rows;
        qint64 compressedTotal = 0;
        if (result == ZipReadResult::Success) {
            rows.reserve(entries.size());
            for (int i = 0; i < entries.size(); ++i) {
                const ZipEntryInfo& e = entries[i];
                QString name = e.StoredName;
                name.replace(u'/', u'\\');
                const qsizetype cut = name.lastIndexOf(u'\\');
                ZipEntryRow r;
                r.Name = cut < 0 ? name : name.mid(cut + 1);
                r.Path = cut < 0 ? QString() : name.left(cut);
                r.Size = e.Size;
                r.CompressedSize = e.CompressedSize;
                r.Modified = e.LastModified;
                r.Created = e.Created;
                r.Attributes = e.Attributes;
                r.Method = e.Method;
                r.Encrypted = e.Encrypted;
                rows << std::move(r);
                ListedSizeTotal += e.Size;
                compressedTotal += e.CompressedSize;
                if ((i + 1) % kListingStep == 0) {
                    progressStep(int(qint64(i + 1) * 100 / entries.size()));
                    if (m_reader.Abort) {
                        result = ZipReadResult::Aborted;
                        break;
                    }
                }
            }
        }
        m_model->SetRows(std::move(rows));
        if (result == ZipReadResult::Success) {
            const qint64 files = entries.size();
            if (StatusPane) {
                StatusPane(2, TL(3245, QStringLiteral("Dateien:")) + u' ' + QString::number(files));
                StatusPane(3, TL(6266, QStringLiteral("Komprimiert: %1"), GetSizeFormatted(compressedTotal)));
            }
            log(TL(6265, QStringLiteral("Dateianzahl: %1"), files));
            log(TL(6297, QStringLiteral("Komprimierte Gesamtgröße: %1"), GetSizeFormatted(compressedTotal)));
            log(TL(6298, QStringLiteral("Unkomprimierte Gesamtgröße: %1"), GetSizeFormatted(ListedSizeTotal)));
        }
        if (Progress)
            Progress(0);
        if (StopRequested)
            log(TL(6259, QStringLiteral("Der Vorgang wurde vom Anwender gestoppt.")));
        else if (result != 0 && MultiPartArchive)
            log(TL(6260, QStringLiteral("INFO: Die mehrteilige ZIP-Datei ist nicht mit dem ZIP-Dateimanager kompatibel oder unvollständig.")));
        else if (result != 0)
            log(TL(6261, QStringLiteral("Bei der Auflistung des Inhalts der ZIP-Datei ist ein Fehler aufgetreten: %1"),
                   ZIP_GetErrorText(result)));
    } catch (const std::exception& e) {
        if (ErrorHandler)
            ErrorHandler(QStringLiteral("ZIP_Show_Content"), QString::fromLocal8Bit(e.what()));
    }
    leave(ListingActive, false);
}

void ZipToolOperations::SortByColumn(int column)
{
    const int c = column + 1;
    if (c != LastSortColumn || LastSortColumn == -1)
        m_sortOrder = Qt::AscendingOrder;
    else
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    LastSortColumn = c;
    m_model->sort(column, m_sortOrder);
}

void ZipToolOperations::ZIP_Show_Info()
{
    const QString path = ZipFile.trimmed();
    if (path.isEmpty() || !archiveExists(path))
        return;
    try {
        logSeparator();
        log(TL(6263, QStringLiteral("Informationen zur ZIP-Datei '%1':"), path));
        MultiPartArchive = false;
        ZipComponent info;
        info.ZipFilename = path;
        qint64 files = 0, compressed = 0, uncompressed = 0;
        int ratio = 0;
        bool spanned = false;
        int result = info.GetZipFileInformation(files, compressed, uncompressed, ratio, spanned);
        // A split archive whose directory cannot be read gives no facts: its
        // zeros would read as an empty archive. A part other than the last
        // one cannot be opened at all and is named as such.
        if (result != 0 || spanned) {
            QVector<ZipEntryInfo> entries;
            if (ZipReader::ListEntries(path, entries) == ZipReadResult::MultiPart) {
                MultiPartArchive = true;
                result = ZipReadResult::MultiPart;
            }
        }
        if (result == 0) {
            log(TL(6264, QStringLiteral("Dateigröße: %1"), GetSizeFormatted(QFileInfo(path).size())));
            log(TL(6265, QStringLiteral("Dateianzahl: %1"), files));
            log(TL(6266, QStringLiteral("Komprimiert: %1"), GetSizeFormatted(compressed)));
            log(TL(6267, QStringLiteral("Unkomprimiert: %1"), GetSizeFormatted(uncompressed)));
            log(TL(6268, QStringLiteral("Kompressionsrate: %1%"), ratio));
            if (spanned)
                log(TL(6269, QStringLiteral("Archivtyp: Mehrteilig")));
        } else if (MultiPartArchive) {
            log(TL(6260, QStringLiteral("INFO: Die mehrteilige ZIP-Datei ist nicht mit dem ZIP-Dateimanager kompatibel oder unvollständig.")));
        } else {
            QString text = QString::number(result) + QStringLiteral(" - ") + info.GetErrorDescription(ZipTextResult, result);
            if (!info.LastErrorDetail().isEmpty())
                text += QStringLiteral(" (") + info.LastErrorDetail() + u')';
            log(TL(6271, QStringLiteral("Beim Zugriff auf die ZIP-Datei ist ein Fehler aufgetreten: %1"), text));
        }
    } catch (const std::exception& e) {
        if (ErrorHandler)
            ErrorHandler(QStringLiteral("ZIP_Show_Info"), QString::fromLocal8Bit(e.what()));
    }
}

void ZipToolOperations::ZIP_Check_File()
{
    const QString path = ZipFile.trimmed();
    if (path.isEmpty() || !archiveExists(path))
        return;
    try {
        enter(TL(6279, QStringLiteral("Überprüfe Integrität der ZIP-Datei '%1' ..."), path), TestActive, true);
        PasswordFailed = false;
        m_reader.SkipUnreadableEntries = true;
        int result = m_reader.Open(path);
        if (result == ZipReadResult::MultiPart)
            MultiPartArchive = true;
        if (result == ZipReadResult::Success) {
            m_reader.Password = Password.trimmed();
            m_reader.Abort = false;
            result = m_reader.TestAll();
        }
        if (Progress)
            Progress(0);
        if (PasswordFailed) {
            log(Password.trimmed().isEmpty() ? TL(6280, QStringLiteral("INFO: Passwort erforderlich!"))
                                             : TL(6281, QStringLiteral("INFO: Falsches Passwort!")));
            log(TL(6282, QStringLiteral("Der Vorgang wurde gestoppt.")));
        } else if (StopRequested)
            log(TL(6259, QStringLiteral("Der Vorgang wurde vom Anwender gestoppt.")));
        else if (result != 0 && MultiPartArchive)
            log(TL(6260, QStringLiteral("INFO: Die mehrteilige ZIP-Datei ist nicht mit dem ZIP-Dateimanager kompatibel oder unvollständig.")));
        else if (result != 0)
            log(TL(6286, QStringLiteral("Die Überprüfung wurde mit Fehler beendet: %1"), ZIP_GetErrorText(result)));
        else
            log(TL(6284, QStringLiteral("Es wurden keine Fehler gefunden.")));
    } catch (const std::exception& e) {
        if (ErrorHandler)
            ErrorHandler(QStringLiteral("ZIP_Check_File"), QString::fromLocal8Bit(e.what()));
    }
    StopRequested = false;
    leave(TestActive, true);
}

void ZipToolOperations::ZIP_Unzip()
{
    const QString path = ZipFile.trimmed();
    if (path.isEmpty() || !archiveExists(path))
        return;
    const QString folder = DestFolder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (Message)
            Message(TL(6273, QStringLiteral("Der Ordner '%1' konnte nicht gefunden werden!"), folder));
        return;
    }
    try {
        enter(TL(6274, QStringLiteral("Die ZIP-Datei '%1' wird entpackt..."), path), UnzipActive, true);
        PasswordFailed = false;
        SkipReason2Count = 0;
        int result = m_reader.Open(path);
        if (result == ZipReadResult::MultiPart)
            MultiPartArchive = true;
        if (result == ZipReadResult::Success) {
            m_reader.Password = Password.trimmed();
            result = m_reader.ExtractAll(folder, UsePaths, SkipExisting);
        } else {
            ZipProcessCompletedEvent none;
            none.Result = result;
            ProcessCompleted64(m_reader, none);
        }
        if (Progress)
            Progress(0);
        if (!PasswordFailed) {
            if (StopRequested)
                log(TL(6259, QStringLiteral("Der Vorgang wurde vom Anwender gestoppt.")));
            else if (result == 0 || result == ZipReadResult::NothingMatched)
                ;
            else if (MultiPartArchive)
                log(TL(6260, QStringLiteral("INFO: Die mehrteilige ZIP-Datei ist nicht mit dem ZIP-Dateimanager kompatibel oder unvollständig.")));
            else
                log(TL(6277, QStringLiteral("Das Entpacken der ZIP-Datei wurde mit einem Fehler abgebrochen: %1"),
                       ZIP_GetErrorText(result)));
        }
    } catch (const std::exception& e) {
        if (ErrorHandler)
            ErrorHandler(QStringLiteral("ZIP_Unzip"), QString::fromLocal8Bit(e.what()));
    }
    leave(UnzipActive, true);
}
