/*
 * Reads and writes the streak record file. The bytes are decoded, splitStreakRecord picks the
 * record line, streakCount turns its count into a run, and championOf joins the two. championOf
 * returns an empty Champion when either step fails. streakFileText builds the text the other way
 * round.
 */
#include "core/quiz/streakfile.h"

#include "core/records/cp932.h"

#include <QRegularExpression>

namespace nibnib {

namespace {
const QString Header = QStringLiteral("氏名;得点");
const QString CrLf = QStringLiteral("\r\n");
} // namespace

std::optional<StreakRecordLine> splitStreakRecord(const QString& text)
{
    static const QRegularExpression LineEnd(QStringLiteral("\r\n|\r|\n"));
    bool first = true;
    for (const QString& line : text.split(LineEnd, Qt::SkipEmptyParts)) {
        const qsizetype separator = line.indexOf(QLatin1Char(';'));
        const QString name = separator < 0 ? line : line.left(separator);
        // The header is skipped only when it is the first non-empty line. For example, with the
        // lines "氏名;得点" and "A;5", the record is name "A" and count "5".
        if (first && name.trimmed() == Header.section(QLatin1Char(';'), 0, 0)) {
            first = false;
            continue;
        }
        if (separator < 0)
            return std::nullopt;
        return StreakRecordLine{name, line.mid(separator + 1)};
    }
    return std::nullopt;
}

std::optional<StreakRecordLine> readStreakRecord(const QByteArray& bytes)
{
    return splitStreakRecord(decodeRecordText(bytes));
}

std::optional<qint16> streakCount(const QString& countField)
{
    QString number = countField.trimmed();
    for (QChar& c : number) {
        // Full-width digits map by their offset from U+FF10, so "１２" becomes "12". Full-width and
        // minus-sign dashes become "-" before toShort checks the 16-bit range.
        if (c >= u'\uFF10' && c <= u'\uFF19')
            c = QChar(u'0' + (c.unicode() - u'\uFF10'));
        else if (c == u'\uFF0D' || c == u'\u2212')
            c = QLatin1Char('-');
        else if (c == u'\uFF0B')
            c = QLatin1Char('+');
    }
    bool ok = false;
    const short value = number.toShort(&ok);
    if (!ok)
        return std::nullopt;
    return qint16(value);
}

Champion championOf(const std::optional<StreakRecordLine>& record)
{
    if (!record)
        return {};
    const std::optional<qint16> count = streakCount(record->countField);
    if (!count)
        return {};
    return {record->nameField, *count};
}

Champion championOf(const QByteArray& bytes)
{
    return championOf(readStreakRecord(bytes));
}

QString streakFileText(const QString& name, qint16 run)
{
    return Header + CrLf + name + QStringLiteral("; ") + QString::number(run) + CrLf;
}

} // namespace nibnib
