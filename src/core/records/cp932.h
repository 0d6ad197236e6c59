#pragma once
// The record files' text. Both files are CP932; characters that an input method produces but
// CP932 lacks are written as their CP932 twins (〜 as ～, − as －, ...). A file that a teacher saved
// from a modern editor may come back as UTF-8 or UTF-16 ("Unicode") instead, and is read as such.

#include <optional>
#include <QByteArray>
#include <QString>

namespace nibnib {

// The text of CP932 bytes; bytes that CP932 does not define read as replacement characters.
QString decodeCp932(const QByteArray& bytes);
// The text of CP932 bytes; nothing when any byte sequence is not defined in CP932.
std::optional<QString> decodeCp932Strict(const QByteArray& bytes);
// The text of UTF-8 bytes; nothing when they are not valid UTF-8.
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);
bool allAscii(const QByteArray& bytes);
// The text with those twins put in, as it will read back from the file.
QString toCp932Twins(const QString& text);
QByteArray encodeCp932(const QString& text, bool* ok = nullptr);
bool cp932CanHold(const QString& text);

// Whether bytes without a byte order mark are UTF-8 rather than CP932 (the rule is in cp932.cpp).
bool readsAsUtf8(const QByteArray& bytes);
// A record file's bytes as UTF-8 with the byte order mark taken off, or a UTF-16 file's text as
// UTF-8 (the rules are in cp932.cpp); nothing when the bytes are CP932.
std::optional<QByteArray> utf8RecordBytes(const QByteArray& bytes);
// Whether a record file's bytes are marked as UTF-16 but are not whole UTF-16 text (cut short,
// a surrogate alone, UTF-32): such a file cannot be read, and is never written over.
bool unreadableRecordText(const QByteArray& bytes);
// The text of a whole record file, read as UTF-8, UTF-16 or CP932 (lossy) by those rules.
QString decodeRecordText(const QByteArray& bytes);

} // namespace nibnib
