#pragma once
// The streak record file: the longest run of cleared boards in this data folder and the pupil who
// reached it. Line 1 is the header "氏名;得点", line 2 the record "name;count"; CP932, CR LF.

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

// Line 2 of the file split at its first ";"; nothing when there is no line 2 or no ";" in it.
// Lines may end with CR LF or LF alone.
std::optional<StreakRecordLine> splitStreakRecord(const QString& text);

// The count field as a run: spaces around the number are ignored; nothing when it is not a
// whole number in the 16-bit signed range.
std::optional<qint16> streakCount(const QString& countField);

// The file's text with this champion: the header and "name; run", each line ending in CR LF.
QString streakFileText(const QString& name, qint16 run);

} // namespace nibnib
