#pragma once
// Comma-separated text as a Japanese spreadsheet opens it: UTF-8 with a byte order mark, CR LF
// line ends, and a field in double quotes (its quotes doubled) when it holds a comma, a quote or a
// line break. What the program writes for a teacher to open is also kept from being run: a field
// that a spreadsheet would take for a formula is written with a leading apostrophe.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace nibnib {

inline constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

// One field as it stands between the commas.
QString csvField(const QString& text);
// The fields joined by commas, in UTF-8, ending in CR LF; the texts as they are.
QByteArray csvRecord(const QStringList& fields);

// The text as a spreadsheet shows it rather than runs it: with an apostrophe before it when it
// begins, after any spaces, with "=", "+", "-" or "@".
QString spreadsheetText(const QString& text);
// A text the program writes for a spreadsheet and reads back itself (a pupil's name in the answer
// log): spreadsheetText, and an apostrophe also before a text that begins with one, so that
// readBackText gives every text back as it was.
QString keptSpreadsheetText(const QString& text);
// The text of a field written by keptSpreadsheetText: without its first apostrophe where an
// apostrophe, or "=", "+", "-" or "@" after any spaces, follows it. A field written as it was
// (an older log) comes back as it is unless it began so.
QString readBackText(const QString& field);

// The byte order mark, the header line and one line per row, every field as spreadsheetText.
QByteArray csvDocument(const QStringList& header, const QList<QStringList>& rows);

} // namespace nibnib
