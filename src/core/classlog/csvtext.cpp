/*
 * Writes comma-separated text for a spreadsheet. csvField quotes one field, csvRecord joins fields
 * into one CR LF line, and csvDocument puts the byte order mark before a header and rows whose
 * fields first pass through spreadsheetText. keptSpreadsheetText and readBackText form a pair, so
 * a text written by the first comes back unchanged from the second.
 */
#include "core/classlog/csvtext.h"

namespace nibnib {

QString csvField(const QString& text)
{
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted)
        return text;
    QString field = text;
    // Each quote is doubled inside the surrounding quotes, so a"b is written as "a""b".
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QByteArray csvRecord(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += csvField(fields.at(i));
    }
    return line.toUtf8() + "\r\n";
}

QString spreadsheetText(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // Only the first character that is not a space decides: " =SUM(A1)" becomes "' =SUM(A1)",
        // spaces kept, while "a=b" is left as it is.
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@')
            return QLatin1Char('\'') + text;
        break;
    }
    return text;
}

QString keptSpreadsheetText(const QString& text)
{
    if (text.startsWith(QLatin1Char('\'')))
        return QLatin1Char('\'') + text;
    return spreadsheetText(text);
}

QString readBackText(const QString& field)
{
    if (!field.startsWith(QLatin1Char('\'')))
        return field;
    const QString text = field.sliced(1);
    // The apostrophe is dropped only where keptSpreadsheetText would have added it: "''x" gives
    // "'x" and "'=1" gives "=1", but "'abc" stays "'abc", because spreadsheetText leaves "abc"
    // unchanged.
    return text.startsWith(QLatin1Char('\'')) || spreadsheetText(text) != text ? text : field;
}

QByteArray csvDocument(const QStringList& header, const QList<QStringList>& rows)
{
    const auto safeRecord = [](QStringList fields) {
        for (QString& field : fields)
            field = spreadsheetText(field);
        return csvRecord(fields);
    };
    QByteArray bytes(Utf8Bom);
    bytes += safeRecord(header);
    for (const QStringList& row : rows)
        bytes += safeRecord(row);
    return bytes;
}

} // namespace nibnib
