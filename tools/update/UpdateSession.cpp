#include "tools/update/UpdateSession.h"

#include "core/ErrorHandler.h"
#include "filesystem/FileOps.h"
#include "platform/NativeName.h"
#include "settings/Translate.h"
#include "system/Internet.h"
#include "tools/update/UpdateInstall.h"
#include "tools/update/UpdateSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const QString kModule = QStringLiteral("frmUpdateTool");

QString grouped(qint64 n)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

bool isHttps(const QString& address) { return address.trimmed().startsWith(QStringLiteral("https://"), Qt::CaseInsensitive); }

bool lexists(const QString& path)
{
    struct stat st {};
    return ::lstat(NativeNameBytes(path).constData(), &st) == 0;
}

} // namespace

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

bool UpdateSession::downloadText(const QString& address, bool httpsOnly, QString* text)
{
    DownloadControls controls;
    controls.HttpsOnly = httpsOnly;
    controls.TrustedCertificatesFile = TrustedCertificatesFile;
    controls.MaxTextBytes = kTextLimit;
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
    if (!ReadVersionReply(reply, InstalledVersion, &OfferedVersion)) {
        *failText = reply;
        return false;
    }
    return true;
}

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
        if (!sinceShown.isValid() || sinceShown.elapsed() >= 800) {
            progress(announced > 0 ? grouped(received) + QStringLiteral(" / ") + grouped(announced) + QStringLiteral(" Bytes")
                                   : grouped(received) + QStringLiteral(" Bytes"));
            if (ProcessEvents)
                ProcessEvents();
            sinceShown.start();
        }
        if (m_bCancelDownload) {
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
    if (cancelled)
        return QStringLiteral("Cancel (P206)");
    if (r.Result != 0)
        return r.Text;
    progress(grouped(r.Announced) + QStringLiteral(" / ") + grouped(r.Announced) + QStringLiteral(" Bytes"));
    return {};
}

UpdateSession::DownloadOutcome UpdateSession::DownloadInstaller(const QString& folderText)
{
    DownloadOutcome out;
    VerifiedSha256.clear();
    log(QStringLiteral("---"));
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

    if (lexists(m_sDownloadFile)) {
        log(TL(4188, QStringLiteral("Die Download-Datei '%1' ist bereits vorhanden!"), m_sDownloadFile));
        QString error;
        if (Sha256OfRegularFile(m_sDownloadFile, &error) == expected) {
            VerifiedSha256 = expected;
            out.Ready = true;
            return out;
        }
        log(TL(8032, QStringLiteral("Die vorhandene Datei passt nicht zur Prüfsumme; sie wird gelöscht und neu geladen.")));
        if (::unlink(NativeNameBytes(m_sDownloadFile).constData()) != 0)
            return fail(QStringLiteral("DeleteFile ") + QString::fromLocal8Bit(std::strerror(errno)));
    }

    log(TL(1839, QStringLiteral("Download gestartet.")));
    QTemporaryFile part(folder + QStringLiteral(".") + InstallerFileName(OfferedVersion) + QStringLiteral(".XXXXXX"));
    if (!part.open())
        return fail(QStringLiteral("CreateFile ") + part.errorString());
    QString result = DLandFilesize(m_URL_Download, part);
    if (result.isEmpty() && !part.flush())
        result = QStringLiteral("WriteFile ") + part.errorString();
    if (!result.isEmpty())
        return fail(result);
    QString error;
    const QString actual = Sha256OfRegularFile(part.fileName(), &error);
    if (actual != expected)
        return fail(TL(8023, QStringLiteral("Die Prüfsumme der geladenen Datei stimmt nicht (erwartet %1, erhalten %2)."),
                       expected, actual.isEmpty() ? error : actual));
    part.close();
    if (std::rename(NativeNameBytes(part.fileName()).constData(), NativeNameBytes(m_sDownloadFile).constData()) != 0)
        return fail(QStringLiteral("MoveFile ") + QString::fromLocal8Bit(std::strerror(errno)));
    part.setAutoRemove(false);
    VerifiedSha256 = expected;
    out.Ready = true;
    out.Downloaded = true;
    log(TL(1842, QStringLiteral("Download abgeschlossen: %1"), m_sDownloadFile));
    return out;
}
