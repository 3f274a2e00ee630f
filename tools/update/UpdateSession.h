#pragma once
// The work of the update tool without its window: the version check (the
// version reply, the comparison and the change list) and the installer
// download with its checks. The window hands in the addresses, the proxy and
// the download folder and shows what comes back through the hooks.
//
// The download is safe to trust as far as its server is: the installer
// and its checksum (the download address with ".sha256" appended, in the
// form sha256sum writes) come only over HTTPS with the server's certificate
// checked. The body is written into a folder of mode 0700 made for this
// download in the download folder (earlier such folders are removed first),
// counts only when every announced byte arrived and is checked through the
// descriptor it was written with; that descriptor (VerifiedInstaller) and
// the file's path in the private folder are what is handed over, nothing
// reopens it by name in between. The installer this session checked before
// is used again while its descriptor shows it unchanged under its name. A
// file of the installer's name found in the download folder is copied into
// the private folder through its own descriptor and checked there, and
// downloaded again when it does not match.
// Text replies (version, change history, checksum) are read up to one
// megabyte.
#include "tools/update/UpdateVersion.h"

#include <QString>
#include <functional>
#include <memory>

class FdCloser;
class QIODevice;

struct UpdateProxy {
    bool Use = false;
    QString Name;
    QString Port;
    QString User;
    QString Password;
};

class UpdateSession {
public:
    // Set by the opener.
    QString m_URL_Version;
    QString m_URL_History;
    QString m_URL_Download;
    QString m_ProgName = QStringLiteral("Dorader");
    UpdateProxy Proxy;
    QString TrustedCertificatesFile; // PEM; empty: the system's certificates
    QString InstalledVersion = InstalledVersionText();
    PreReleaseMarks Marks = BuildPreReleaseMarks();

    // What the check found: the offered version's caption (empty: none for
    // this major version, "-": no comparison possible) and the newer mark.
    QString OfferedVersion;
    bool NewerMark = false;
    // The download.
    QString m_sDownloadFile;
    bool m_bCancelDownload = false;
    QString VerifiedSha256; // of m_sDownloadFile once it passed the check
    std::shared_ptr<const FdCloser> VerifiedInstaller; // the descriptor it was written and checked through

    // One log line (the window time-stamps it).
    std::function<void(const QString& text)> Log;
    // The progress text of the download.
    std::function<void(const QString& text)> ProgressText;
    // Pending window events, run at most every 0.8 s while a transfer runs.
    std::function<void()> ProcessEvents;

    // Steps 6 and 7 of the check: true when a newer version is offered;
    // closing gets the message the start-up check puts into the program log.
    bool RunCheck(QString* closing);
    // True with OfferedVersion set when the reply was read; false with the
    // text to report.
    bool GetVersionFromInternet(QString* failText);

    struct DownloadOutcome {
        bool Ready = false;      // m_sDownloadFile holds the checked installer
        bool Downloaded = false; // it was downloaded by this call
        QString Result;          // why not, empty when ready
    };
    // The download command up to the install question: the file name, the
    // checksum, the transfer, the check and the rename, with their log lines.
    DownloadOutcome DownloadInstaller(const QString& folderText);
    // The transfer of the address into the open device: empty on success,
    // else "Cancel (P206)", "Filesize Zero" or the failing step's text.
    QString DLandFilesize(const QString& address, QIODevice& into);

    // The installer's file name for a version: "Dorader_Update_4.1.3.deb".
    QString InstallerFileName(const QString& version) const;
    // The hash of a sha256sum line; empty when the text holds none.
    static QString ChecksumFromText(const QString& text);

    static constexpr qint64 kTextLimit = 1024 * 1024;

private:
    bool downloadText(const QString& address, bool httpsOnly, QString* text);
    QString installerFolderPrefix() const;
    static void removeInstallerFolder(const QString& privateFolder);
    void removeOldInstallerFolders(const QString& folder) const;
    void log(const QString& text) const;
    void progress(const QString& text) const;
};
