#pragma once
// The answer log "Nibnib-answers.csv": one line per answer a signed-in pupil gives in either quiz,
// kept in the data folder beside the two record files. Columns 日時,氏名,レベル,食べ物,答え,正解:
// the local date and time to the second ("2026-12-13T09:15:02"), the pupil's name as the record
// file holds it, 初級 or 上級, the food's name, and the captions of the target chosen and of the
// right one. UTF-8 with a byte order mark, CR LF, quoted as a spreadsheet expects.
//
// Answers are kept in memory and appended in one go, under the file's lock, so that a class
// sharing the folder never interleaves parts of lines and a click never waits for the disk.

#include "quiz/quizboard.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace nibnib {

// "初級" or "上級".
QString quizLevelText(QuizLevel level);

// The captions the targets of a level's quiz page carry; an answer names its targets by them.
// 初級: the three kinds of food; 上級: the six groups.
const QStringList& targetCaptions(QuizLevel level);

struct Answer
{
    QDateTime time; // shown in local time
    QString name;
    QuizLevel level = QuizLevel::Novice;
    QString food;
    QString chosen; // caption of the target the pupil chose
    QString right;  // caption of the food's own target

    bool isMistake() const { return chosen != right; }
};

QString answerLogFileName();
// The byte order mark and the header line, as a new log starts.
QByteArray answerLogHeader();
// "2026-12-13T09:15:02" for this moment in local time.
QString answerLogTime(const QDateTime& time);
// The answer's line, ending in CR LF.
QByteArray answerLogLine(const Answer& answer);

// The answers given since the last successful flush.
class AnswerLog
{
public:
    // Keeps the answer for the next flush. False (and nothing kept) when it could not be read
    // back: no valid time, no name or food, or a caption that is not one of its level's targets.
    bool add(const Answer& answer);
    qsizetype pendingCount() const { return m_pending.size(); }
    const QList<Answer>& pending() const { return m_pending; }

    // Appends every pending answer to the log in this folder, in one write under the log's lock
    // ("Nibnib-answers.csv.lock"), creating the file with its header when there is none. The
    // caller passes only the folder where the two record files are kept, so the log never
    // appears anywhere else. When the file does not end with CR LF (a program stopped in the
    // middle of an append), the append starts with CR LF, so that the torn line stays a line of
    // its own and readers skip it. True with nothing pending. False when the lock or the write
    // failed: the answers stay pending for the next try, and bytes this call wrote are taken back
    // where the file allows it.
    bool flush(const QString& folder);

private:
    QList<Answer> m_pending;
};

} // namespace nibnib
