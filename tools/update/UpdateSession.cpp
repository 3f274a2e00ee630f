/*
 * Runs an update from the version query to a verified installer that is ready to be handed over.
 * The check fetches the offered version, compares it with the installed one and, if it is newer,
 * logs the change list. The download step relies on the offered version stored by that query: it
 * fetches the expected checksum first, then obtains the installer from the previous run, from a
 * file already in the download folder, or from the network. Whichever source is used, the file
 * counts as ready only after its hash, read through an open descriptor, equals the expected one.
 * Text for the user leaves through optional callbacks.
 */
#include "tools/update/UpdateSession.h"

#include "core/ErrorHandler.h"
#include "filesystem/FileOps.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"
#include "system/Internet.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModule = QStringLiteral("frmUpdateTool");

QString grouped(qint64 n)
{
    // Works on a copy of the default locale and clears the omit flag, so separators appear even
    // where the default suppresses them: 1234567 becomes 1.234.567 in a German locale.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

bool isHttps(const QString& address) { return address.trimmed().startsWith(QStringLiteral("https://"), Qt::CaseInsensitive); }

bool lexists(const QString& path)
{
    // lstat makes a dangling symbolic link count as present, where a stat would report it missing.
    struct stat st {};
    return ::lstat(NativeNameBytes(path).constData(), &st) == 0;
}

} // namespace

QString UpdateSession::installerFolderPrefix() const { return m_ProgName + QStringLiteral("_Update-"); }

void UpdateSession::removeInstallerFolder(const QString& privateFolder)
{
    const QByteArray native = NativeNameBytes(privateFolder);
    struct stat st {};
    // Only a real directory owned by this user is touched; a link or another user's folder is left
    // alone. Subfolders are not descended into, and rmdir refuses a folder that is not empty, so
    // one with such contents stays. Results are ignored because the cleanup is best effort.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    const QStringList names = QDir(privateFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        ::unlink((native + '/' + NativeNameBytes(name)).constData());
    ::rmdir(native.constData());
}

void UpdateSession::removeOldInstallerFolders(const QString& folder) const
{
    // The six question marks match the six characters mkdtemp fills in. The prefix ends in a
    // hyphen where the installer file name has an underscore, so the two patterns stay apart.
    // Names are appended directly to the folder, which therefore has to end in a slash.
    const QStringList names = QDir(folder).entryList({installerFolderPrefix() + QStringLiteral("??????")},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names)
        removeInstallerFolder(folder + name);
}

void UpdateSession::log(const QString& text) const
{
    if (Log)
        Log(text);
}

void UpdateSession::progress(const QString& text) const
{
    if (ProgressText)
        ProgressText(text);
}

// On failure the text receives the reason instead of the contents, and callers pass it on as their
// error message.
bool UpdateSession::downloadText(const QString& address, bool httpsOnly, QString* text)
{
    DownloadControls controls;
    controls.HttpsOnly = httpsOnly;
    controls.TrustedCertificatesFile = TrustedCertificatesFile;
    controls.MaxTextBytes = kTextLimit;
    // Local copies, so nothing the download call does to its user and password arguments reaches
    // the Proxy settings.
    QString user = Proxy.User;
    QString password = Proxy.Password;
    const DownloadResult r = DownloadFileToDiskOrString(address, false, QString(), Proxy.Use, Proxy.Name, Proxy.Port,
                                                        user, password, controls);
    *text = r.Text;
    return r.Result == 0;
}

bool UpdateSession::GetVersionFromInternet(QString* failText)
{
    if (m_URL_Version.trimmed().isEmpty()) {
        *failText = TL(8036, QStringLiteral("Es ist keine Adresse für die Versionsprüfung eingestellt "
                                         "([Update] \"VersionURL\" der Einstellungsdatei)."));
        return false;
    }
    QString reply;
    if (!downloadText(m_URL_Version, false, &reply)) {
        *failText = reply;
        return false;
    }
    // A reply that arrived but cannot be read as a version is itself used as the failure text, so
    // the user sees what the server sent.
    if (!ReadVersionReply(reply, InstalledVersion, &OfferedVersion)) {
        *failText = reply;
        return false;
    }
    return true;
}

// Returns true only when a newer version is offered. False covers both a failed query and an
// up-to-date program; the closing text tells them apart.
bool UpdateSession::RunCheck(QString* closing)
{
    NewerMark = false;
    QString failText;
    if (!GetVersionFromInternet(&failText)) {
        const QString line = TL(1155, QStringLiteral("Bei der Überprüfung auf eine neue Version trat ein Fehler auf: %1"),
                                failText);
        log(line);
        *closing = line;
        return false;
    }
    const VersionComparison c = CompareVersions(InstalledVersion, OfferedVersion);
    // An unreadable version is reported to the error handler and then treated like one that is not
    // newer, since the mark below is set only for Newer.
    if (c == VersionComparison::Unreadable)
        Fehlerbehandlung(QStringLiteral("CompareVersions"), kModule, 0,
                         AppError(13, QStringLiteral("CompareVersions"),
                                  QStringLiteral("The offered version '%1' is not three numbers.").arg(OfferedVersion)),
                         {InstalledVersion, OfferedVersion});
    NewerMark = c == VersionComparison::Newer;
    if (!NewerMark) {
        *closing = TL(1844, QStringLiteral("Es ist keine aktuellere Version verfügbar."));
        log(*closing);
        return false;
    }
    *closing = TL(1846, QStringLiteral("Version %1 steht zum Download zur Verfügung."), OfferedVersion);
    log(TL(1845, QStringLiteral("NEU: Dorader Update %1"), OfferedVersion));
    log(TL(2904, QStringLiteral("Änderungen seit der Version %1:"), InstalledVersion));
    if (m_URL_History.trimmed().isEmpty()) {
        log(TL(8037, QStringLiteral("Es ist keine Adresse für die Änderungsliste eingestellt "
                                 "([Update] \"HistoryURL\" der Einstellungsdatei).")));
    } else {
        QString history;
        // A failed change list does not withdraw the offer: the reason is logged in its place and
        // the check still returns true.
        if (!downloadText(m_URL_History, false, &history))
            log(history);
        else
            for (const QString& line : ChangeListLines(history, InstalledVersion, Marks))
                log(line);
    }
    return true;
}

QString UpdateSession::InstallerFileName(const QString& version) const
{
    return m_ProgName + QStringLiteral("_Update_") + version + QStringLiteral(".deb");
}

QString UpdateSession::ChecksumFromText(const QString& text)
{
    // Without the multiline option the anchor means the start of the whole text, so the sum has to
    // come first, apart from white space. "<64 digits>  name.deb" is accepted; 65 hex digits in a
    // row are not, because white space or the end must follow the 64th. Lower case is needed for
    // the comparison with the computed hash.
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9A-Fa-f]{64})(?:\\s|$)"));
    const QRegularExpressionMatch m = line.match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString UpdateSession::DLandFilesize(const QString& address, QIODevice& into)
{
    progress(QStringLiteral("-"));
    QElapsedTimer sinceShown;
    DownloadControls controls;
    controls.HttpsOnly = true;
    controls.TrustedCertificatesFile = TrustedCertificatesFile;
    controls.RequireAnnouncedSize = true;
    controls.Sink = &into;
    bool cancelled = false;
    controls.Progress = [&](qint64 received, qint64 announced) {
        // The timer is not valid before the first call, so that one is shown at once; later ones
        // at least 800 ms apart. Events are processed at the same pace, while the cancel flag
        // below is looked at on every call.
        if (!sinceShown.isValid() || sinceShown.elapsed() >= 800) {
            progress(announced > 0 ? grouped(received) + QStringLiteral(" / ") + grouped(announced) + QStringLiteral(" Bytes")
                                   : grouped(received) + QStringLiteral(" Bytes"));
            if (ProcessEvents)
                ProcessEvents();
            sinceShown.start();
        }
        if (m_bCancelDownload) {
            // The request is used up here, otherwise it would also stop the next download.
            m_bCancelDownload = false;
            cancelled = true;
            progress(QStringLiteral("-"));
            return false;
        }
        return true;
    };
    QString user = Proxy.User;
    QString password = Proxy.Password;
    const DownloadResult r = DownloadFileToDiskOrString(address, true, QString(), Proxy.Use, Proxy.Name, Proxy.Port,
                                                        user, password, controls);
    // Tested before the download's own result, so a cancel is reported as such whatever the
    // aborted transfer returned. DownloadInstaller recognises it by the leading word "Cancel".
    if (cancelled)
        return QStringLiteral("Cancel (P206)");
    if (r.Result != 0)
        return r.Text;
    // The last progress call may have been skipped by the 800 ms limit, so the full size is shown
    // once more on both sides.
    progress(grouped(r.Announced) + QStringLiteral(" / ") + grouped(r.Announced) + QStringLiteral(" Bytes"));
    return {};
}

UpdateSession::DownloadOutcome UpdateSession::DownloadInstaller(const QString& folderText)
{
    DownloadOutcome out;
    // What this session checked before, used again below while it still is
    // that file.
    const UpdateHandOver previous{1, m_sDownloadFile, VerifiedSha256, std::move(VerifiedInstaller)};
    // Cleared before anything can fail, so no failure leaves an earlier installer marked as
    // verified. The local "previous" keeps its descriptor open for the reuse test.
    VerifiedSha256.clear();
    VerifiedInstaller.reset();
    log(QStringLiteral("---"));
    // The version becomes part of a file name, so only digits separated by single dots pass:
    // "1.2.3" does, "1..2" or "../x" does not.
    static const QRegularExpression plainVersion(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    const auto fail = [&](const QString& result) {
        out.Result = result;
        if (result.startsWith(QStringLiteral("Cancel"))) {
            log(TL(1841, QStringLiteral("Download durch Anwender gestoppt.")));
        } else {
            log(TL(15, QStringLiteral("FEHLER: %1"), result));
            log(TL(1840, QStringLiteral("Der Download ist fehlgeschlagen.")));
        }
        return out;
    };
    if (!plainVersion.match(OfferedVersion).hasMatch())
        return fail(TL(8030, QStringLiteral("Die angebotene Version '%1' besteht nicht nur aus Zahlen und Punkten."),
                       OfferedVersion));
    const QString folder = ExpandDownloadFolder(folderText);
    // For now this is the plain name in the download folder; it changes to the private path once
    // the file there is used or loaded.
    m_sDownloadFile = folder + InstallerFileName(OfferedVersion);
    if (m_URL_Download.trimmed().isEmpty())
        return fail(TL(8038, QStringLiteral("Es ist keine Download-Adresse eingestellt "
                                         "([Update] \"DownloadURL\" der Einstellungsdatei).")));
    if (!isHttps(m_URL_Download))
        return fail(TL(8018, QStringLiteral("Die Download-Adresse '%1' ist keine HTTPS-Adresse; "
                                         "ein Update wird nur über HTTPS geladen."),
                       m_URL_Download));
    const QString sumAddress = m_URL_Download.trimmed() + QStringLiteral(".sha256");
    QString sumText;
    if (!downloadText(sumAddress, true, &sumText))
        return fail(TL(8022, QStringLiteral("Die Prüfsumme '%1' konnte nicht geladen werden: %2"), sumAddress, sumText));
    const QString expected = ChecksumFromText(sumText);
    if (expected.isEmpty())
        return fail(TL(8001, QStringLiteral("'%1' enthält keine SHA-256-Prüfsumme."), sumAddress));

    // The earlier installer lies one folder below the download folder, so the parent of its folder
    // is compared: /d/P_Update-abc123/P_Update_1.2.3.deb gives /d. The check that hashes the whole
    // file comes last, after the cheap ones. All this has to precede the removal of old folders,
    // which would delete the very file to be reused.
    const QFileInfo previousFile(previous.UpdateInstallerFile);
    if (previous.UpdateInstaller && previous.UpdateInstallerSha256 == expected
        && previousFile.fileName() == InstallerFileName(OfferedVersion)
        && QDir::cleanPath(previousFile.absolutePath() + QStringLiteral("/..")) == QDir::cleanPath(folder)
        && CheckedInstallerChange(previous).isEmpty()) {
        m_sDownloadFile = previous.UpdateInstallerFile;
        log(TL(4188, QStringLiteral("Die Download-Datei '%1' ist bereits vorhanden!"), m_sDownloadFile));
        VerifiedSha256 = expected;
        VerifiedInstaller = previous.UpdateInstaller;
        out.Ready = true;
        return out;
    }

    // The installer is written into a folder of its own that only this user
    // can enter, made afresh for each download, and checked through the
    // descriptor it was written with; that descriptor is what is handed over.
    removeOldInstallerFolders(folder);
    // mkdtemp writes the chosen name back into this buffer, so the folder name is read from it
    // only afterwards. The folder is created with access for its owner alone.
    QByteArray privateTemplate = NativeNameBytes(folder + installerFolderPrefix() + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(privateTemplate.data()))
        return fail(QStringLiteral("CreateDirectory ") + QString::fromLocal8Bit(std::strerror(errno)));
    const QString privateFolder = NativeNameText(privateTemplate);
    bool keepFolder = false;
    // From here on each early return deletes the new folder with its contents; only the two
    // successful ends set keepFolder.
    const auto dropFolder = qScopeGuard([&] {
        if (!keepFolder)
            removeInstallerFolder(privateFolder);
    });
    const QString privateFile = privateFolder + u'/' + InstallerFileName(OfferedVersion);
    // Opened for reading as well, because the hash is later taken through this same descriptor.
    // O_EXCL makes the call fail if the name already exists.
    const int fd = ::open(NativeNameBytes(privateFile).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return fail(QStringLiteral("CreateFile ") + QString::fromLocal8Bit(std::strerror(errno)));
    auto written = std::make_shared<const FdCloser>(fd);
    QFile into;
    // DontCloseHandle leaves closing to the shared holder, so the descriptor outlives the QFile
    // and can be handed over. The QFile is declared after the holder and thus destroyed first,
    // while the descriptor is still open.
    if (!into.open(fd, QIODevice::ReadWrite, QFile::DontCloseHandle))
        return fail(QStringLiteral("CreateFile ") + into.errorString());

    // A file of the installer's name found in the download folder is taken
    // over through its own descriptor and used when its copy matches.
    const QString found = m_sDownloadFile;
    if (lexists(found)) {
        log(TL(4188, QStringLiteral("Die Download-Datei '%1' ist bereits vorhanden!"), found));
        QString error;
        const int foundFd = OpenRegularFile(found, &error);
        // If the found entry cannot be opened, for instance because it is a symbolic link, nothing
        // is copied and the comparison below fails. It is then unlinked, which removes the link
        // and not its target.
        if (foundFd >= 0) {
            QFile source;
            const FdCloser sourceHandle(foundFd);
            if (source.open(foundFd, QIODevice::ReadOnly, QFile::DontCloseHandle)) {
                while (!source.atEnd()) {
                    const QByteArray piece = source.read(64 * 1024);
                    // A read or write that stops early needs no message of its own: the incomplete
                    // copy does not give the expected hash.
                    if (piece.isEmpty() || into.write(piece) != piece.size())
                        break;
                }
            }
        }
        // The flush has to come first, since QFile buffers writes and the hash reads past that
        // buffer from the descriptor. On a match the private copy is used and the found file stays
        // where it is.
        if (into.flush() && Sha256OfDescriptor(fd, &error) == expected) {
            m_sDownloadFile = privateFile;
            VerifiedSha256 = expected;
            VerifiedInstaller = std::move(written);
            keepFolder = true;
            out.Ready = true;
            return out;
        }
        log(TL(8032, QStringLiteral("Die vorhandene Datei passt nicht zur Prüfsumme; sie wird gelöscht und neu geladen.")));
        if (::unlink(NativeNameBytes(found).constData()) != 0)
            return fail(QStringLiteral("DeleteFile ") + QString::fromLocal8Bit(std::strerror(errno)));
        // Both calls are needed: truncating does not move the write position, so after a 10 MB
        // copy the download would start at that offset behind a gap of zeros.
        if (!into.resize(0) || !into.seek(0))
            return fail(QStringLiteral("WriteFile ") + into.errorString());
    }

    log(TL(1839, QStringLiteral("Download gestartet.")));
    m_sDownloadFile = privateFile;
    QString result = DLandFilesize(m_URL_Download, into);
    if (result.isEmpty() && !into.flush())
        result = QStringLiteral("WriteFile ") + into.errorString();
    if (!result.isEmpty())
        return fail(result);
    QString error;
    const QString actual = Sha256OfDescriptor(fd, &error);
    // The expected sum is known not to be empty here, so a failed read, which gives an empty hash,
    // also ends up in this branch and shows its reason in place of the sum.
    if (actual != expected)
        return fail(TL(8023, QStringLiteral("Die Prüfsumme der geladenen Datei stimmt nicht (erwartet %1, erhalten %2)."),
                       expected, actual.isEmpty() ? error : actual));
    VerifiedSha256 = expected;
    VerifiedInstaller = std::move(written);
    keepFolder = true;
    out.Ready = true;
    // Set only after a transfer from the network; the two reuse paths above report Ready alone.
    out.Downloaded = true;
    log(TL(1842, QStringLiteral("Download abgeschlossen: %1"), m_sDownloadFile));
    return out;
}
