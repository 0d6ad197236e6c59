/*
 * Runs external tools to completion and captures their output, finds tools on the search path, and
 * reads whole files or a PNG's header. Run carries one finished call: ok() needs both a normal
 * finish and exit code 0, and describe() packs exit, stdout and stderr into one failure message.
 */
#pragma once
// Small helpers of the packaging tests: running a tool and reading a PNG's size.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace nibnib::test {

inline const QString AppId = QStringLiteral("org.nibnib.Nibnib");

struct Run
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
    QString describe() const
    {
        return QStringLiteral("exit %1\n%2\n%3")
            .arg(finished ? QString::number(exitCode) : QStringLiteral("(did not finish)"),
                 QString::fromUtf8(out), QString::fromUtf8(err));
    }
    bool ok() const { return finished && exitCode == 0; }
};

inline Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
               const QString& workingDirectory = {})
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Run result;
    // waitForStarted short-circuits, so a program that never starts counts as unfinished; on a
    // timeout the process is killed and awaited before its output is read.
    result.finished = process.waitForStarted() && process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    // A crash gives -1, so ok() fails even when the crash left the exit code at 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline QString tool(const char* name)
{
    // Empty when the tool is not on the path; the tests skip on that.
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Width and height from a PNG's header; an empty size when the file is not a PNG.
inline QSize pngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    // The 24 bytes are the 8-byte signature, a 4-byte chunk length, "IHDR" at offset 12, then
    // big-endian width at 16 and height at 20.
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    return {int(qFromBigEndian<quint32>(head.constData() + 16)),
            int(qFromBigEndian<quint32>(head.constData() + 20))};
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace nibnib::test
