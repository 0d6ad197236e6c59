#pragma once
// The streak record file: the longest run of cleared boards in this data folder and the pupil who
// reached it. Line 1 is the header "氏名;得点", line 2 the record "name;count"; CP932, CR LF.
// A file that holds no record that can be read has no champion, so the next record replaces it.

#include "core/quiz/run.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace nibnib {

struct StreakRecordLine
{
    QString nameField;  // text before the first ";" of line 2, possibly empty
    QString countField; // text after it, as it stands in the file
};

// No streak record file comes near this size (two short lines).
inline constexpr qint64 StreakFileMaxBytes = 64 * 1024;

// The record line split at its first ";": the first non-empty line that is not the header (a
// line whose first field is "氏名"), so a file without the header still has its record. Lines
// may end with CR LF, LF or CR alone. Nothing when there is no such line or no ";" in it.
std::optional<StreakRecordLine> splitStreakRecord(const QString& text);

// The file's bytes read as text (CP932, or UTF-8 when a modern editor saved it) and split.
std::optional<StreakRecordLine> readStreakRecord(const QByteArray& bytes);

// The count field as a run: spaces around the number (ideographic ones too) are ignored, and
// full-width digits and signs read as their ASCII twins; nothing when it is not a whole number
// in the 16-bit signed range.
std::optional<qint16> streakCount(const QString& countField);

// The champion the record line names: its name field and its count. Nobody (no name, run 0) without
// a record line or with a count that is no number, so that the next record replaces it. Every
// reader of the champion (the scoreboards, the best runs list, the teacher's table) reads it here.
Champion championOf(const std::optional<StreakRecordLine>& record);
// The champion of the file's bytes.
Champion championOf(const QByteArray& bytes);

// The file's text with this champion: the header and "name; run", each line ending in CR LF.
QString streakFileText(const QString& name, qint16 run);

} // namespace nibnib
