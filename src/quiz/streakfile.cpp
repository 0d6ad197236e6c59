/*
 * Reads and writes the streak record file's text. The second line is split at its first semicolon,
 * its count field is read as a 16-bit run, and the whole file is rebuilt from a name and a run.
 */
#include "streakfile.h"

namespace nibnib {

namespace {
const QString Header = QStringLiteral("氏名;得点");
const QString CrLf = QStringLiteral("\r\n");
} // namespace

std::optional<StreakRecordLine> splitStreakRecord(const QString& text)
{
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    if (firstEnd < 0)
        return std::nullopt;
    const qsizetype start = firstEnd + 1;
    if (start >= text.size())
        return std::nullopt; // the header line only
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    QString line = text.mid(start, end - start);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    const qsizetype separator = line.indexOf(QLatin1Char(';'));
    if (separator < 0)
        return std::nullopt;
    // For "A;1;2" the name field is "A" and the count field "1;2".
    return StreakRecordLine{line.left(separator), line.mid(separator + 1)};
}

std::optional<qint16> streakCount(const QString& countField)
{
    bool ok = false;
    const short value = countField.trimmed().toShort(&ok);
    if (!ok)
        return std::nullopt;
    return qint16(value);
}

QString streakFileText(const QString& name, qint16 run)
{
    // The space after the semicolon does no harm when read back, since streakCount trims the count
    // field.
    return Header + CrLf + name + QStringLiteral("; ") + QString::number(run) + CrLf;
}

} // namespace nibnib
