/*
 * Gives errno failures the error numbers and texts of Windows. One table serves both directions:
 * Win32ErrorFromErrno searches it by errno, messageFor by number. A caller stores a failure with
 * SetLastSystemError or SetLastSystemErrorFromErrno and later gets its text by passing -1 to
 * GetWin32ErrorText. The stored number belongs to the calling thread, while the language of the
 * texts is one setting for the whole process.
 */
#include "core/LongPath.h"
#include <atomic>
#include <cerrno>

// The path comes back unchanged, without a prefix or any check of its length.
QString MakeLongPath(const QString& path)
{
    return path;
}

namespace {
// Must be read on the thread that set it; another thread sees its own number, at first 0. Only the
// two setters below change it, so it keeps an old failure until one of them is called again.
thread_local long t_lastError = 0;

// Real errno values are positive, so a row marked this way matches none of them.
constexpr int kNoErrno = -1;
// Appears only inside the fallback text for a number without a message; it is not stored as the
// last error.
constexpr long kMessageNotFound = 317;
constexpr long kIoDeviceError = 1117;

// A row with a null message only maps its errno to a number whose text stands in another row. A
// row that has a message needs both languages, because the search stops there whichever language
// is set.
struct ErrorRow {
    int err;        // errno, or kNoErrno for numbers that only callers set
    long win32;
    // Read as Latin-1, unlike the German text, so it must not hold UTF-8 sequences.
    const char* message;
    const char* german; // UTF-8
};

// The language of the texts: English until the program has chosen its own.
std::atomic<bool> g_germanTexts{false};

// The first row of an errno decides its number; later rows with the same
// number only add errno values that mean the same to a caller.
const ErrorRow kErrors[] = {
    {ENOENT, 2, "The system cannot find the file specified.",
        "Das System kann die angegebene Datei nicht finden."},
    {ENOTDIR, 3, "The system cannot find the path specified.",
        "Das System kann den angegebenen Pfad nicht finden."},
    {EMFILE, 4, "The system cannot open the file.",
        "Das System kann die Datei nicht öffnen."},
    {ENFILE, 4, nullptr, nullptr},
    {EACCES, 5, "Access is denied.",
        "Zugriff verweigert."},
    {EPERM, 5, nullptr, nullptr},
    {EISDIR, 5, nullptr, nullptr},
    {EBADF, 6, "The handle is invalid.",
        "Das Handle ist ungültig."},
    {ENOMEM, 8, "Not enough memory resources are available to process this command.",
        "Nicht genügend Speicherressourcen, um diesen Befehl zu verarbeiten."},
    {ENODEV, 15, "The system cannot find the drive specified.",
        "Das angegebene Laufwerk wurde nicht gefunden."},
    {EXDEV, 17, "The system cannot move the file to a different disk drive.",
        "Die Datei kann nicht auf ein anderes Laufwerk verschoben werden."},
    {EROFS, 19, "The media is write protected.",
        "Der Datenträger ist schreibgeschützt."},
    {ENOMEDIUM, 21, "The device is not ready.",
        "Das Gerät ist nicht bereit."},
    {ETXTBSY, 32, "The process cannot access the file because it is being used by another process.",
        "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird."},
    {EWOULDBLOCK, 33, "The process cannot access the file because another process has locked a portion of the file.",
        "Der Prozess kann nicht auf die Datei zugreifen, da ein anderer Prozess einen Teil der Datei gesperrt hat."},
    {kNoErrno, 38, "Reached the end of the file.",
        "Das Ende der Datei wurde erreicht."},
    {EOPNOTSUPP, 50, "The request is not supported.",
        "Die Anforderung wird nicht unterstützt."},
    {kNoErrno, 53, "The network path was not found.",
        "Der Netzwerkpfad wurde nicht gefunden."},
    {ENETDOWN, 64, "The specified network name is no longer available.",
        "Der angegebene Netzwerkname ist nicht mehr verfügbar."},
    {ESTALE, 64, nullptr, nullptr},
    {ECONNRESET, 64, nullptr, nullptr},
    {kNoErrno, 80, "The file exists.",
        "Die Datei ist vorhanden."},
    {EINVAL, 87, "The parameter is incorrect.",
        "Falscher Parameter."},
    {EPIPE, 109, "The pipe has been ended.",
        "Die Pipe wurde beendet."},
    {ENOSPC, 112, "There is not enough space on the disk.",
        "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
    {EDQUOT, 112, nullptr, nullptr},
    {kNoErrno, 121, "The semaphore timeout period has expired.",
        "Das Zeitlimit für die Semaphore wurde erreicht."},
    {kNoErrno, 122, "The data area passed to a system call is too small.",
        "Der an einen Systemaufruf übergebene Datenbereich ist zu klein."},
    {ENOTEMPTY, 145, "The directory is not empty.",
        "Das Verzeichnis ist nicht leer."},
    {EBUSY, 170, "The requested resource is in use.",
        "Die angeforderte Ressource wird bereits verwendet."},
    {EEXIST, 183, "Cannot create a file when that file already exists.",
        "Eine Datei kann nicht erstellt werden, wenn sie bereits vorhanden ist."},
    {ENAMETOOLONG, 206, "The filename or extension is too long.",
        "Der Dateiname oder die Erweiterung ist zu lang."},
    {EFBIG, 223, "The file size exceeds the limit allowed and cannot be saved.",
        "Die Dateigröße überschreitet den zulässigen Grenzwert und kann nicht gespeichert werden."},
    {kNoErrno, 1117, "The request could not be performed because of an I/O device error.",
        "Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden."},
    {EIO, 1117, nullptr, nullptr},
    {ECANCELED, 1223, "The operation was canceled by the user.",
        "Der Vorgang wurde vom Benutzer abgebrochen."},
    {ECONNREFUSED, 1225, "The remote computer refused the network connection.",
        "Die Netzwerkverbindung wurde vom Remotesystem abgelehnt."},
    {ENETUNREACH, 1231, "The network location cannot be reached.",
        "Auf den Netzwerkpfad kann nicht zugegriffen werden."},
    {EHOSTUNREACH, 1232, "The network location cannot be reached.",
        "Auf den Netzwerkpfad kann nicht zugegriffen werden."},
    {kNoErrno, 1058, "The service cannot be started, either because it is disabled or because it has no enabled devices associated with it.",
        "Der angegebene Dienst kann nicht gestartet werden. Er ist deaktiviert oder nicht mit aktivierten Geräten verbunden."},
    {kNoErrno, 1060, "The specified service does not exist as an installed service.",
        "Der angegebene Dienst ist kein installierter Dienst."},
    {kNoErrno, 1065, "The database specified does not exist.",
        "Die angegebene Datenbank ist nicht vorhanden."},
    {kNoErrno, 1069, "The service did not start due to a logon failure.",
        "Der Dienst konnte wegen einer fehlerhaften Anmeldung nicht gestartet werden."},
    {kNoErrno, 1073, "The specified service already exists.",
        "Der angegebene Dienst ist bereits vorhanden."},
    {kNoErrno, 1332, "No mapping between account names and security IDs was done.",
        "Es wurde keine Zuordnung zwischen Kontennamen und Sicherheitskennungen durchgeführt."},
    {kNoErrno, 1235, "The request was aborted.",
        "Die Anforderung wurde abgebrochen."},
    {kNoErrno, 1359, "An internal error occurred.",
        "Interner Fehler."},
    {ETIMEDOUT, 1460, "This operation returned because the timeout period expired.",
        "Der Vorgang wurde wegen Zeitüberschreitung zurückgegeben."},
    {ENXIO, 1920, "The file cannot be accessed by the system.",
        "Das System kann nicht auf die Datei zugreifen."},
    {ELOOP, 1921, "The name of the file cannot be resolved by the system.",
        "Der Name der Datei kann vom System nicht aufgelöst werden."},
    // Network messages (2100 to 2999) and internet messages (12000 to 12159)
    // that the program's callers produce themselves.
    {kNoErrno, 2250, "The network connection could not be found.",
        "Die Netzwerkverbindung konnte nicht gefunden werden."},
    {kNoErrno, 12002, "The operation timed out",
        "Das Zeitlimit für den Vorgang wurde überschritten"},
    {kNoErrno, 12007, "The server name or address could not be resolved",
        "Der Servername oder die Serveradresse konnte nicht aufgelöst werden"},
    {kNoErrno, 12029, "A connection with the server could not be established",
        "Es konnte keine Verbindung mit dem Server hergestellt werden"},
    {kNoErrno, 12030, "The connection with the server was terminated abnormally",
        "Die Verbindung mit dem Server wurde unerwartet beendet"},
    {kNoErrno, 12031, "The connection with the server was reset",
        "Die Verbindung mit dem Server wurde zurückgesetzt"},
};

// Returns the text in the language set at the time of the call, or an empty string for a number
// the table lacks.
QString messageFor(long win32)
{
    for (const auto& row : kErrors)
        if (row.win32 == win32 && row.message)
            return g_germanTexts.load(std::memory_order_relaxed) ? QString::fromUtf8(row.german)
                                                                  : QString::fromLatin1(row.message);
    return {};
}
} // namespace

// Several errno values can share a number, so the way back is not unique: EACCES, EPERM and EISDIR
// all give 5.
long Win32ErrorFromErrno(int err)
{
    // Without this test, 0 would match no row and success would be reported as a device error.
    if (err == 0)
        return 0;
    for (const auto& row : kErrors)
        if (row.err == err)
            return row.win32;
    // An errno without a row, such as EINTR, still counts as a failure and gets 1117, which has a
    // text of its own.
    return kIoDeviceError;
}

long GetLastSystemError() { return t_lastError; }
void SetLastSystemError(long win32) { t_lastError = win32; }
// Takes the errno as an argument, so the caller can save it before other calls overwrite it.
// Passing 0 clears the stored number.
void SetLastSystemErrorFromErrno(int err) { t_lastError = Win32ErrorFromErrno(err); }

// With withNumber, 5 gives "#5 - Access is denied." in English; without it, the sentence alone. An
// errorNumber of -1 asks for this thread's last error and is replaced in the caller's variable by
// the number found.
QString GetWin32ErrorText(bool withNumber, long& errorNumber, const QString& messageModule)
{
    // The texts come from the table alone, whatever module is named.
    Q_UNUSED(messageModule);
    if (errorNumber == -1)
        errorNumber = t_lastError;
    // Tested after the replacement of -1, so a thread with no stored error ends here too. This
    // text keeps its "#0" even when withNumber is false.
    if (errorNumber == 0)
        return QStringLiteral("#0 - No information available");

    QString text = messageFor(errorNumber);
    // An unknown number stays visible in the text: 9999 gives "Formatmessage Error 317 (9999)",
    // with "#9999 - " in front if the number is wanted.
    if (text.isEmpty())
        text = QStringLiteral("Formatmessage Error %1 (%2)").arg(kMessageNotFound).arg(errorNumber);

    text = text.trimmed();
    // An inner line break is removed without a space in its place, which keeps the result on one
    // line.
    text.remove(QLatin1String("\r\n"));
    text.remove(QChar(u'\0'));
    if (withNumber)
        text = QStringLiteral("#%1 - %2").arg(errorNumber).arg(text);
    return text;
}

// The number is a copy, so -1 also works here but the caller does not learn which number it stood
// for.
QString GetWin32ErrorText(long win32)
{
    return GetWin32ErrorText(true, win32);
}

// May be called while other threads build texts, since the flag is atomic. Relaxed order is enough
// because no other data depends on it; strings already returned keep their language.
void SetSystemErrorTextsGerman(bool german) { g_germanTexts.store(german, std::memory_order_relaxed); }
