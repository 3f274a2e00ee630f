#pragma once
// What the ZIP tests share: files made in a temporary folder, and archives
// read back by the outside tools (unzip, 7z), the password given on 7z's
// standard input.
#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace ziptest {

struct ToolResult {
    int ExitCode = -1;
    QString Output;
};

inline ToolResult RunTool(const QString& program, const QStringList& args, const QByteArray& input = {},
                          const QString& workingFolder = {})
{
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    // The tools read the archive's names in a UTF-8 locale whatever the
    // test's: in the C locale unzip shows "ä" as "#U00e4" and then finds
    // that the entry's two copies of its name differ.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    ToolResult r;
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

inline bool UnzipTests(const QString& archive) { return RunTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}).ExitCode == 0; }

inline bool SevenZipTests(const QString& archive, const QString& password = {})
{
    // 7z asks for a password on its standard input when it meets an
    // encrypted entry; without one the closed input makes it fail.
    const QByteArray input = password.isEmpty() ? QByteArray() : password.toUtf8() + '\n';
    return RunTool(QStringLiteral("7z"), {QStringLiteral("t"), QStringLiteral("-bd"), archive}, input).ExitCode == 0;
}

// The entries of an archive as 7z lists them: "name" -> "method".
inline QMap<QString, QString> SevenZipEntries(const QString& archive)
{
    const ToolResult r = RunTool(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"), archive});
    QMap<QString, QString> entries;
    QString path;
    bool inEntries = false;
    for (const QString& line : r.Output.split(u'\n')) {
        if (line.startsWith(QStringLiteral("----------")))
            inEntries = true;
        if (!inEntries)
            continue;
        if (line.startsWith(QStringLiteral("Path = ")))
            path = line.mid(7).trimmed();
        else if (line.startsWith(QStringLiteral("Method = ")) && !path.isEmpty())
            entries.insert(path, line.mid(9).trimmed());
    }
    return entries;
}

// The names unzip lists (it reads the UTF-8 flag).
inline QStringList UnzipNames(const QString& archive)
{
    const ToolResult r = RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    QStringList names = r.Output.split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// Extracts with 7z into the folder; true on success.
inline bool SevenZipExtract(const QString& archive, const QString& folder, const QString& password = {})
{
    const QByteArray input = password.isEmpty() ? QByteArray() : password.toUtf8() + '\n';
    return RunTool(QStringLiteral("7z"),
                   {QStringLiteral("x"), QStringLiteral("-bd"), QStringLiteral("-y"), QStringLiteral("-o") + folder, archive},
                   input)
               .ExitCode
        == 0;
}

inline void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

inline QByteArray Read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Bytes that do not compress.
inline QByteArray Noise(qsizetype size, quint32 seed = 7)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(gen.generate() & 0xFF);
    return b;
}

// Text that compresses well.
inline QByteArray Text(int lines)
{
    QByteArray b;
    for (int i = 0; i < lines; ++i)
        b += "Zeile " + QByteArray::number(i) + " mit etwas Text\n";
    return b;
}

} // namespace ziptest
