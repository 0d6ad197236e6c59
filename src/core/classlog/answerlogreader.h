#pragma once
// Reading the answer log for the teacher: tolerant of whatever a shared folder may hold. A line
// that does not read as an answer (a torn last line, an edit in a spreadsheet gone wrong, bytes
// that are not UTF-8) is skipped; nothing in the file stops the reading. The log is read without
// its lock, so a class appending meanwhile never waits for the teacher.
//
// The result is compact: each name, food and caption is kept once and the answers refer to them
// by number, so that a school year of answers reads and counts in a moment.

#include "core/classlog/answerlog.h"

#include <atomic>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

namespace nibnib {

// A file larger than this is far more than a school year of answers and is not read.
inline constexpr qint64 MaxAnswerLogBytes = qint64(256) * 1024 * 1024;
// A folder on a server keeps a file of answers for every run of the program; the teacher's window
// reads this many of the newest (a class's school year is a few thousand).
inline constexpr qsizetype MaxAnswerFiles = 5000;
// The pupils' names listed, far more than a school has over years; the answers of any name after
// these still count for the class, as UnlistedPupil's.
inline constexpr qsizetype MaxListedPupils = 10000;
inline constexpr qint32 UnlistedPupil = -1;

// A local date and time as the number yyyyMMddhhmmss, which orders as the times do.
qint64 answerStamp(const QDateTime& time);

struct LoggedAnswer
{
    qint64 stamp = 0;  // answerStamp of its time
    qint32 pupil = 0;  // index into AnswerLogData::pupils, or UnlistedPupil
    qint32 food = 0;   // index into foods
    qint32 chosen = 0; // index into captions
    qint32 right = 0;
    QuizLevel level = QuizLevel::Novice;

    bool isMistake() const { return chosen != right; }
};

struct AnswerLogData
{
    QStringList pupils;   // in order of first appearance, at most MaxListedPupils
    QStringList foods;    // foods of the catalogue, in order of first appearance
    QStringList captions; // the targets' captions, 初級 then 上級 (see targetCaptions)
    std::vector<LoggedAnswer> answers;
    // Lines that did not read as an answer (blank lines not counted), and answers of a food the
    // catalogue does not hold.
    qsizetype skippedLines = 0;
    qsizetype unlistedAnswers = 0; // answers of names past MaxListedPupils
};

// Reads the log's bytes: byte order mark optional, CR LF or LF, fields quoted as RFC 4180 has it
// (commas, quotes and line breaks inside quotes). A line is an answer when it has the six fields,
// a time "yyyy-MM-ddTHH:mm:ss", a name, a food of the catalogue, 初級 or 上級, and two of that
// level's target captions; a name written with an apostrophe before it for a spreadsheet reads
// without it (readBackText). The last line counts only when it ends with a line break: without one
// it may have been cut off while it was written. The header line is passed over.
// A log that a spreadsheet saved back reads as well: lines in CP932 and times as
// "yyyy/M/d H:mm" (the seconds then count as 0) or "yyyy/M/d H:mm:ss".
AnswerLogData parseAnswerLog(QByteArrayView bytes);

enum class AnswerLogStatus
{
    Ok,
    Missing,
    Unreadable,
    TooLarge
};

struct AnswerLogRead
{
    AnswerLogStatus status = AnswerLogStatus::Missing;
    AnswerLogData data;
};

// Reads the log in this folder. When `stop` turns true (from another thread), the reading ends
// within a piece of the file, with Unreadable.
AnswerLogRead readAnswerLog(const QString& folder, const std::atomic<bool>* stop = nullptr);

} // namespace nibnib
