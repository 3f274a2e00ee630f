// The companion files of an old profile: any byte string as an old reference
// file ("Fuzz.vr2") and as an old log ("Fuzz.log"), each converted into the
// current form beside a profile "Fuzz". Beyond not crashing: a conversion
// that reports success leaves a reference list the copy run reads without
// finding it damaged, and a log of whole UTF-16LE lines each ending with
// CR LF; the old files are never changed.
#include "FuzzSupport.h"
#include "copyrun/FolderPairs.h"
#include "copyrun/RunStatistics.h"
#include "copyrun/ReferenceList.h"
#include "profiles/CurrentProfile.h"
#include "settings/StringCollection.h"
#include "tools/importexport/OldCompanionFiles.h"

#include <QFile>
#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString scratch = fuzz_support::ScratchFolder();
    const QString oldReference = fuzz_support::WriteInput(QStringLiteral("Fuzz.vr2"), data, size);
    const QString oldLog = fuzz_support::WriteInput(QStringLiteral("Fuzz.log"), data, size);

    ProfileRecord& p = CurrentProfile();
    p = ProfileRecord{};
    p.ProfileFolder = scratch;
    p.ProfileName = QStringLiteral("Fuzz");
    CurrentFolderPairs() = FolderPairs{};

    QString errorText;
    const QString reference = ReferenceListPath(CurrentProfile());
    ConvertSyncRefFile(oldReference, reference, errorText);
    if (errorText.isEmpty() && QFile::exists(reference)) {
        CStringCollection list;
        ReferenzlisteLaden(CurrentProfile(), CurrentFolderPairs(), list, false);
        FUZZ_CHECK(QFile::exists(reference));
        FUZZ_CHECK(!QFile::exists(reference + QStringLiteral(".damaged")));
    }

    errorText.clear();
    const QString log = scratch + QStringLiteral("Fuzz.txt");
    ConvertLogFile(oldLog, log, errorText);
    if (errorText.isEmpty()) {
        const QByteArray converted = fuzz_support::ReadFile(log);
        FUZZ_CHECK(converted.size() % 2 == 0);
        QString text(converted.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(converted.constData(), text.size(), text.data());
        FUZZ_CHECK(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
        FUZZ_CHECK(text.count(u'\r') == text.count(QStringLiteral("\r\n")));
        FUZZ_CHECK(text.count(u'\n') == text.count(QStringLiteral("\r\n")));
    }
    FUZZ_CHECK(fuzz_support::ReadFile(oldReference) == bytes && fuzz_support::ReadFile(oldLog) == bytes);

    CurrentProfile() = ProfileRecord{};
    fuzz_support::EndInput();
    return 0;
}
