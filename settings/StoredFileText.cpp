#include "settings/StoredFileText.h"
#include "core/LongPath.h"
#include "settings/Translate.h"

QString StoredFileFaultText(const StoredFileStatus& status)
{
    switch (status.Fault) {
    case StoredFileFault::None: return {};
    case StoredFileFault::NotRegular:
        return TL(8960, QStringLiteral("an ihrer Stelle steht keine gewöhnliche Datei, sondern ein Ordner, eine "
                                       "benannte Pipe, ein Socket oder ein Gerät"));
    case StoredFileFault::LinkNotRegular:
        return TL(8961, QStringLiteral("sie ist eine symbolische Verknüpfung, die auf keine gewöhnliche Datei zeigt"));
    case StoredFileFault::DanglingLink:
        return TL(8962, QStringLiteral("sie ist eine symbolische Verknüpfung auf eine Datei, die es nicht gibt"));
    case StoredFileFault::System: break;
    }
    SetLastSystemErrorFromErrno(status.Error);
    return GetWin32ErrorText(GetLastSystemError());
}

QString StoredFileWriteErrorText(const QString& path, const StoredFileStatus& status)
{
    return TL(5086, QStringLiteral("Beim Schreibzugriff auf die Datei '%1' trat ein Fehler auf: %2"), path,
              StoredFileFaultText(status));
}
