/*
 * Judges a file pair by dates, sizes or contents under the settings of one profile record. The
 * date decisions work on whole-second differences and share the rounded exact offset, though each
 * applies the plain tolerance in its own way. CheckDateiKopieren evaluates the first rule and lets
 * the second rule change the result only when a date rule was really evaluated. It and
 * CheckDateiReferenzliste hand exceptions to the central handler and return a fixed fallback.
 * Init_CryptVariables writes the shared hash state instead of returning a result.
 */
#include "copyrun/CopyDecision.h"
#include "core/ErrorHandler.h"
#include "copyrun/FileCompare.h"
#include "filesystem/FileHash.h"
#include "profiles/CurrentProfile.h"
#include "core/DateValue.h"

#include <cmath>

namespace {
const QString kModule = QStringLiteral("modVorgang");

// Rounds to the nearest second, so 3599.6 becomes 3600 and can be tested for equality with
// whole-second differences.
qint64 exactOffsetSeconds(const ProfileRecord& p) { return std::llround(p.ExactTimeDiffSeconds); }

// The date value of a decimal text in either decimal sign.
double parseDateText(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    // "45000,5" reads as 45000.5, but a text with both signs such as "1.234,5" becomes "1.234.5"
    // and fails the conversion.
    t.replace(u',', u'.');
    return t.toDouble(ok);
}

bool contentsDiffer(const ProfileRecord& p, const QString& source, const QString& target)
{
    // Starts as NotIdentical, so a comparison that leaves the outcome untouched counts as a
    // difference.
    CompareOutcome outcome = CompareOutcome::NotIdentical;
    Compare2Files(p, source, target, true, true, &outcome);
    return outcome == CompareOutcome::NotIdentical;
}

void reportUnexpected(const char* procedure, const std::exception& e, const QVariantList& values)
{
    const QString name = QString::fromLatin1(procedure);
    Fehlerbehandlung(name, kModule, 0, AppErrorFromException(e, name), values);
}
} // namespace

bool ExactTimeOffsetExcuses(const ProfileRecord& p, qint64 difference)
{
    if (!p.IgnoreExactTimeDiff)
        return false;
    // The sign is dropped because the offset may apply in either direction.
    const qint64 a = qAbs(difference);
    const qint64 e = exactOffsetSeconds(p);
    if (a == e)
        return true;
    if (!p.IgnoreTimeDiff)
        return false;
    const double t = p.IgnoreTimeDiffValue;
    // With an offset of 3600 and a tolerance of 2, differences from 3598 to 3602 are excused and
    // 3597 is not.
    return a > e ? double(a - e) <= t : double(a) + t >= double(e);
}

quint8 CheckDateiReferenzliste(const ProfileRecord& p, const QString& currentDate, const QString& referenceDate)
{
    try {
        bool okCurrent = false;
        bool okReference = false;
        const double current = parseDateText(currentDate, &okCurrent);
        const double reference = parseDateText(referenceDate, &okReference);
        // Thrown inside the try so that unreadable dates take the same path as other failures:
        // reported, then treated as a change.
        if (!okCurrent || !okReference)
            throw AppError(AppErr::TypeMismatch, QStringLiteral("CheckDateiReferenzliste"),
                           QStringLiteral("Type mismatch"));
        const qint64 d = DateValueSeconds(current) - DateValueSeconds(reference);
        if (d == 0)
            return ReferenceUnchanged;

        const qint64 a = qAbs(d);
        const double t = p.IgnoreTimeDiffValue;
        if (p.IgnoreExactTimeDiff) {
            // Only the offset and differences above it are excused here; a
            // difference a little below the offset is a change.
            const qint64 e = exactOffsetSeconds(p);
            if (a == e || (a > e && p.IgnoreTimeDiff && double(a - e) <= t))
                return ReferenceUnchanged;
        }
        // The plain tolerance around zero still applies when the exact offset is on but did not
        // match.
        if (p.IgnoreTimeDiff && double(a) <= t)
            return ReferenceUnchanged;
        // The sign is current minus reference, so a negative value means the file is now older
        // than its recorded date.
        return d < 0 ? ReferenceOlder : ReferenceNewer;
    } catch (const std::exception& e) {
        reportUnexpected("CheckDateiReferenzliste", e, {currentDate, referenceDate});
        return ReferenceNewer;
    }
}

void ApplyIgnoreTimeDiff(const ProfileRecord& p, qint64& difference)
{
    // Both excuses are tried in turn: with offset 3600 and tolerance 2, differences of 3601 and 2
    // both become 0, while 3 stays.
    if (p.IgnoreExactTimeDiff) {
        if (ExactTimeOffsetExcuses(p, difference)) {
            difference = 0;
            return;
        }
        if (!p.IgnoreTimeDiff)
            return;
    }
    if (p.IgnoreTimeDiff && double(qAbs(difference)) <= p.IgnoreTimeDiffValue)
        difference = 0;
}

bool CheckDateiKopieren(const ProfileRecord& p, qint64 difference, const QString& sourcePath,
                        const QString& targetPath, qint64 sourceSize, qint64 targetSize)
{
    try {
        const double t = p.IgnoreTimeDiffValue;
        bool copy = false;
        // 0 no second rule, 1 the date rule was evaluated.
        int checkState = 0;
        switch (p.CopyFileRule) {
        case CopyFileRuleNewer:
        case CopyFileRuleOtherDate:
            // A difference excused by the exact offset leaves checkState at 0, so the second rule
            // is skipped and the file is not copied. One excused only by the plain tolerance keeps
            // checkState at 1, and an "or" rule can still copy it.
            checkState = (p.IgnoreExactTimeDiff && ExactTimeOffsetExcuses(p, difference)) ? 0 : 1;
            if (checkState == 1) {
                // Newer uses the signed difference, OtherDate its size: with a tolerance of 2, +3
                // copies under both, -3 only under OtherDate, and 2 under neither.
                if (p.CopyFileRule == CopyFileRuleNewer)
                    copy = p.IgnoreTimeDiff ? double(difference) > t : difference > 0;
                else
                    copy = p.IgnoreTimeDiff ? double(qAbs(difference)) > t : difference != 0;
            }
            break;
        case CopyFileRuleOtherSize:
            copy = sourceSize != targetSize;
            break;
        case CopyFileRuleOtherContent: copy = contentsDiffer(p, sourcePath, targetPath); break;
        case CopyFileRuleAlways:
            copy = true;
            break;
        default:
            break;
        }

        // The size, content and always rules never set checkState, so the second rule does not
        // touch their result.
        if (p.CopyFileRule2 && checkState == 1) {
            switch (p.CopyFileRule2Type) {
            case CopyFileRule2OrOtherContent:
                // The contents are compared only where the answer can still change the result,
                // which spares reading both files.
                if (!copy)
                    copy = contentsDiffer(p, sourcePath, targetPath);
                break;
            case CopyFileRule2AndOtherContent:
                if (copy)
                    copy = contentsDiffer(p, sourcePath, targetPath);
                break;
            case CopyFileRule2OrOtherSize:
                if (!copy)
                    copy = sourceSize != targetSize;
                break;
            case CopyFileRule2AndOtherSize:
                if (copy)
                    copy = sourceSize != targetSize;
                break;
            default:
                break;
            }
        }
        return copy;
    } catch (const std::exception& e) {
        reportUnexpected("CheckDateiKopieren", e, {difference, sourcePath, targetPath, sourceSize, targetSize});
        // A failed decision leaves the target as it is.
        return false;
    }
}

bool UseCryptProvider(const ProfileRecord& p)
{
    if (p.FileContentCompareMethod <= 2)
        return false;
    // The second rule's type is tested by numeric order, so the content types must stay at or
    // below CopyFileRule2AndOtherContent.
    return p.CheckContent || p.CompareFileContent || p.CopyFileRule == CopyFileRuleOtherContent
           || (p.CopyFileRule2 && p.CopyFileRule2Type <= CopyFileRule2AndOtherContent);
}

void Init_CryptVariables(const ProfileRecord& p)
{
    struct Hash {
        QCryptographicHash::Algorithm algorithm;
        int length;
        const char* name;
    };
    // Rows are indexed by method minus 3, so their order must follow the method numbers: 3 picks
    // MD5, 7 picks SHA2-512 with 64 bytes.
    static const Hash kHashes[] = {
        {QCryptographicHash::Md5, 16, "MD5"},
        {QCryptographicHash::Sha1, 20, "SHA1-160"},
        {QCryptographicHash::Sha256, 32, "SHA2-256"},
        {QCryptographicHash::Sha384, 48, "SHA2-384"},
        {QCryptographicHash::Sha512, 64, "SHA2-512"},
    };
    CryptHashState& state = CryptHashSettings();
    const int method = p.FileContentCompareMethod;
    if (method >= 3 && method <= 7) {
        const Hash& h = kHashes[method - 3];
        state.Algorithm = h.algorithm;
        state.DigestLength = h.length;
        state.AlgorithmName = QString::fromLatin1(h.name);
    }
    // Also runs for other methods, with the length the state already holds; a negative length
    // gives an empty buffer.
    state.Digest = QByteArray(qMax(state.DigestLength, 0), '\0');
}
