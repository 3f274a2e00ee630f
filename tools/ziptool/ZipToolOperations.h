#pragma once
// What the ZIP file manager does, apart from its window: the listing into
// the entry table, the archive's facts, the integrity test and the
// extraction, each in one busy frame (entered after the input checks, left
// whatever the outcome, also after an unexpected error), with the window's
// log lines, stop requests obeyed at the next progress step, a password
// failure stopping the run at the first entry that needs one, and split
// archives refused with the multi-part line. The window hands its inputs
// and its hooks; tests drive this class directly.
#include "backup/ZipReader.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>

class ZipEntryModel;

class ZipToolOperations : public ZipReaderEventSink {
public:
    explicit ZipToolOperations(ZipEntryModel* model);

    // ---- inputs, read when an operation starts ----
    QString ZipFile;     // trimmed by the operations
    QString Password;
    QString DestFolder;
    bool UsePaths = true;
    bool SkipExisting = true;
    int SizeFormat = 0;

    // ---- state ----
    bool OperationRunning = false;
    bool StopRequested = false;
    bool ListingActive = false;
    bool TestActive = false;
    bool UnzipActive = false;
    bool PasswordFailed = false;
    bool MultiPartArchive = false;
    int SkipReason2Count = 0;
    qint64 ListedSizeTotal = 0;
    int LastSortColumn = -1;

    // ---- hooks the window sets ----
    std::function<void(const QString&)> Log;           // one log line (Log_Text)
    std::function<bool()> LogHasText;                  // the log box holds text
    std::function<void(const QString&)> Message;       // a message box with the exclamation icon
    std::function<void(bool busy, bool withUnzipPanel)> Busy;
    std::function<void(int percent)> Progress;
    std::function<void(int pane, const QString&)> StatusPane; // panes 1 to 4
    std::function<void()> ShowTable;                   // the table becomes the upper pane
    std::function<void()> ProcessEvents;               // pending input, once
    std::function<void(const QString& procedure, const QString& error)> ErrorHandler;

    void ZIP_Show_Content();
    void ZIP_Show_Info();
    void ZIP_Check_File();
    void ZIP_Unzip();
    // The sort of the column clicked (0-based), as the table's header asks.
    void SortByColumn(int column);
    Qt::SortOrder LastSortOrder() const { return m_sortOrder; }

    QString GetSizeFormatted(qint64 bytes) const;
    QString ZIP_GetErrorText(int code) const;

    // Reader events.
    void GlobalStatus64(ZipReader&, const ZipGlobalStatusEvent&) override;
    void SkippingFile64(ZipReader&, const ZipSkippingFileEvent&) override;
    void Warning(ZipReader&, const QString& fileName, int warning) override;
    void ProcessCompleted64(ZipReader&, const ZipProcessCompletedEvent&) override;

private:
    void enter(const QString& startMessage, bool& mode, bool withUnzipPanel);
    void leave(bool& mode, bool withUnzipPanel);
    void logSeparator();
    void progressStep(int percent);
    bool archiveExists(const QString& path);
    void log(const QString& text) const;

    ZipEntryModel* m_model;
    ZipReader m_reader;
    QElapsedTimer m_refresh;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_aborted = false;
};
