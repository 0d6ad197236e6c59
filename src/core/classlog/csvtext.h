#pragma once
// Comma-separated text as a Japanese spreadsheet opens it: UTF-8 with a byte order mark, CR LF
// line ends, and a field in double quotes (its quotes doubled) when it holds a comma, a quote or a
// line break.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace nibnib {

inline constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

// One field as it stands between the commas.
QString csvField(const QString& text);
// The fields joined by commas, in UTF-8, ending in CR LF.
QByteArray csvRecord(const QStringList& fields);
// The byte order mark, the header line and one line per row.
QByteArray csvDocument(const QStringList& header, const QList<QStringList>& rows);

} // namespace nibnib
