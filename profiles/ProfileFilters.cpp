#include "profiles/ProfileFilters.h"

#include "core/ErrorHandler.h"
#include "profiles/CurrentProfile.h"
#include "profiles/ProfileListSection.h"
#include "profiles/ProfileValues.h"
#include "core/AppError.h"
#include "settings/GlobalWords.h"
#include "settings/Ini.h"
#include "settings/Translate.h"

#include <QDate>
#include <limits>

namespace {

const QString kSection = QStringLiteral("Filter");
const QString kNotExist = QStringLiteral("notexist!");
constexpr int kParamFields = 12;

QString rowKey(int n, const char* name)
{
    return QLatin1Char('F') + QString::number(n) + QLatin1String(name);
}

// The rows as a numbered list: "F<n>Text" leads, and the keys of both forms
// belong to the row, so that a save replaces the older form of the rows it
// writes while the rows after a gap keep theirs.
const ProfileNumberedList& filterList()
{
    static const ProfileNumberedList list = [] {
        ProfileNumberedList l{kSection, 1, {}, {QStringLiteral("ShowFilteredFoldersAtCopyPreview"),
                                                QStringLiteral("FilterUsage")}};
        for (const char* suffix : {"Text", "Param", "Notes", "Check", "Action", "CompareWith", "Type",
                                   "TypeSizeUnit", "TypeTimeUnit", "TypeDate1", "TypeDate2", "TypeAttributes",
                                   "UseWith", "TextCase", "MatchPartial"})
            l.Keys.append(ListKeyForm{QStringLiteral("F"), QString::fromLatin1(suffix)});
        return l;
    }();
    return list;
}

qint32 toLong(const QString& text, const QString& key)
{
    return qint32(ProfileWholeInRange(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                                      kSection, key));
}

qint32 readLong(const SettingsDictionary& dic, const QString& key, qint32 def)
{
    return ProfileReadLong(dic, kSection, key, def);
}

void growRow(ProfileFilterList& l)
{
    l.Activated.append(false);
    l.Action.append(0);
    l.Text.append(QString());
    l.Target.append(0);
    l.Type.append(0);
    l.SizeUnit.append(0);
    l.TimeUnit.append(0);
    l.Value1.append(0);
    l.Value2.append(0);
    l.Attributes.append(0);
    l.UseWith.append(0);
    l.IgnoreCase.append(0);
    l.MatchPartial.append(0);
    l.Notes.append(QString());
    l.LaterParamFields.append(QString());
}

void readParam(const QString& value, const QString& key, ProfileFilterList& l, int n)
{
    const QStringList f = value.split(QLatin1Char('|'));
    if (f.size() < kParamFields)
        throw ProfileValueError(AppErr::TypeMismatch, kSection, key, value,
                                TL(8645, QStringLiteral("zwölf durch \"|\" getrennter ganzer Zahlen")));
    // Fields after the twelfth belong to later versions: not read, but kept.
    l.Activated[n] = toLong(f[0], key) != 0;
    l.Action[n] = toLong(f[1], key);
    l.Target[n] = toLong(f[2], key);
    l.Type[n] = toLong(f[3], key);
    l.SizeUnit[n] = toLong(f[4], key);
    l.TimeUnit[n] = toLong(f[5], key);
    l.Value1[n] = toLong(f[6], key);
    l.Value2[n] = toLong(f[7], key);
    l.Attributes[n] = toLong(f[8], key);
    l.UseWith[n] = toLong(f[9], key);
    l.IgnoreCase[n] = toLong(f[10], key);
    l.MatchPartial[n] = toLong(f[11], key);
    if (f.size() > kParamFields)
        l.LaterParamFields[n] = u'|' + f.mid(kParamFields).join(u'|');
}

void readOlderForm(const SettingsDictionary& dic, ProfileFilterList& l, int n, qint32 today)
{
    l.Activated[n] = readLong(dic, rowKey(n, "Check"), 0) != 0;
    l.Action[n] = readLong(dic, rowKey(n, "Action"), 0);
    l.Target[n] = readLong(dic, rowKey(n, "CompareWith"), 0);
    l.Type[n] = readLong(dic, rowKey(n, "Type"), 0);
    l.SizeUnit[n] = readLong(dic, rowKey(n, "TypeSizeUnit"), 2);
    l.TimeUnit[n] = readLong(dic, rowKey(n, "TypeTimeUnit"), 3);
    l.Value1[n] = readLong(dic, rowKey(n, "TypeDate1"), today);
    l.Value2[n] = readLong(dic, rowKey(n, "TypeDate2"), today);
    l.Attributes[n] = readLong(dic, rowKey(n, "TypeAttributes"), 0);
    l.UseWith[n] = readLong(dic, rowKey(n, "UseWith"), 0);
    l.IgnoreCase[n] = readLong(dic, rowKey(n, "TextCase"), 0);
    l.MatchPartial[n] = readLong(dic, rowKey(n, "MatchPartial"), 0);
}

} // namespace

void ProfileFilterList::Clear()
{
    *this = ProfileFilterList();
}

int ProfileFilterList::AddRow()
{
    growRow(*this);
    return ++Count;
}

void LoadProfileFilters(const SettingsDictionary& dic, ProfileFilterSettings& out, qint32 today)
{
    out = ProfileFilterSettings();
    // Rows are collected apart and taken over only once all of them have
    // converted, so a failed load leaves no row behind.
    ProfileFilterList rows;
    for (int n = 1;; ++n) {
        const QString text = ProfileGetItemDIC(kSection, rowKey(n, "Text"), QString(), dic);
        if (text.isEmpty())
            break;
        growRow(rows);
        rows.Text[n] = text;
        rows.Notes[n] = ProfileGetItemDIC(kSection, rowKey(n, "Notes"), QString(), dic);
        const QString paramKey = rowKey(n, "Param");
        const QString param = ProfileGetItemDIC(kSection, paramKey, kNotExist, dic);
        if (param != kNotExist)
            readParam(param, paramKey, rows, n);
        else
            readOlderForm(dic, rows, n, today);
    }
    rows.Count = qint32(rows.Text.size() - 1);
    const qint32 showFiltered = readLong(dic, QStringLiteral("ShowFilteredFoldersAtCopyPreview"), 0);
    const qint32 usage = readLong(dic, QStringLiteral("FilterUsage"), 0);
    out.Filters = std::move(rows);
    out.ShowFilteredFoldersAtCopyPreview = showFiltered;
    out.FilterUsage = usage;
}

void LoadFilterList(const SettingsDictionary& dic, ProfileRecord& p, ProfileLoadContext& ctx)
{
    const qint32 today = qint32(QDate(1899, 12, 30).daysTo(ProfileClockNow().date()));
    LoadProfileFilters(dic, p, today);
    NoteSkippedListEntries(dic, filterList(), filterList().First + p.Filters.Count, p.ProfileName, ctx);
}

void SaveFilterList(const ProfileRecord& p, SettingsDictionary& dic, ProfileSaveContext&)
{
    SaveProfileFilters(p, dic);
}

QString FilterParamText(const ProfileFilterList& l, int n)
{
    const QList<qint32> fields{l.Activated[n] ? 1 : 0, l.Action[n],     l.Target[n],     l.Type[n],
                               l.SizeUnit[n],         l.TimeUnit[n],   l.Value1[n],     l.Value2[n],
                               l.Attributes[n],       l.UseWith[n],    l.IgnoreCase[n], l.MatchPartial[n]};
    QString text;
    for (qint32 v : fields) {
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += QString::number(v);
    }
    return text + l.LaterParamFields.value(n);
}

void SaveProfileFilters(const ProfileFilterSettings& filters, SettingsDictionary& dic)
{
    ListSectionWriter w(dic, filterList());
    const ProfileFilterList& l = filters.Filters;
    for (int j = 1; j <= l.Count; ++j) {
        w.Text(rowKey(j, "Param"), FilterParamText(l, j));
        w.Text(rowKey(j, "Text"), l.Text[j]);
        w.Text(rowKey(j, "Notes"), l.Notes[j]);
    }
    w.Whole(QStringLiteral("ShowFilteredFoldersAtCopyPreview"), filters.ShowFilteredFoldersAtCopyPreview);
    w.Whole(QStringLiteral("FilterUsage"), filters.FilterUsage);
    w.Finish(l.Count);
}

QString Filter_Get_Attributes_DisplayText(qint32 mask)
{
    if (mask == 0)
        return QString();
    try {
        const GlobalWordTable& words = GlobalWords();
        const quint32 m = quint32(mask);
        QString letters;
        for (int i = 1; i < words.AttributeFlags.size() && i < words.AttributeLetters.size(); ++i) {
            const quint32 bit = words.AttributeFlags[i];
            if (bit != 0 && (m & bit) == bit)
                letters += words.AttributeLetters[i];
        }
        return letters;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("Filter_Get_Attributes_DisplayText"), QStringLiteral("modProfil"), 0,
                         AppErrorFromException(e, QStringLiteral("Filter_Get_Attributes_DisplayText")),
                         {mask});
        return QString();
    }
}
