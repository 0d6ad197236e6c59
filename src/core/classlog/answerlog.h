#pragma once
// The answer log "Nibnib-answers.csv": one line per answer a signed-in pupil gives in either quiz,
// kept in the data folder beside the two record files. Columns 日時,氏名,レベル,食べ物,答え,正解:
// the local date and time to the second ("2026-12-13T09:15:02"), the pupil's name as the record
// file holds it (with an apostrophe before a name that a spreadsheet would run as a formula, or
// that begins with one: keptSpreadsheetText), 初級 or 上級, the food's name, and the captions of the
// target chosen and of the right one. UTF-8 with a byte order mark, CR LF, quoted as a spreadsheet
// expects.
//
// Answers are kept in memory and appended in one go, under the file's lock, so that a class
// sharing the folder never interleaves parts of lines and a click never waits for the disk. An
// answer belongs to the folder it was given in: it is written there or nowhere. From the first
// try to write them until they are written, they are also kept on the device (DeviceJournal), so
// that a program that closes or dies with answers unwritten leaves them for the next program that
// uses the folder.

#include "core/quiz/quizboard.h"
#include "core/records/recordpaths.h"

#include <memory>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class QLockFile;

namespace nibnib {

class DeviceJournal;
class RecordCourier;

// "初級" or "上級".
QString quizLevelText(QuizLevel level);

struct Answer
{
    QDateTime time; // shown in local time
    QString name;
    QuizLevel level = QuizLevel::Novice;
    QString food;
    QString chosen; // caption of the target the pupil chose (targetCaptions)
    QString right;  // caption of the food's own target

    bool isMistake() const { return chosen != right; }
};

// The byte order mark and the header line, as a new log starts.
QByteArray answerLogHeader();
// "2026-12-13T09:15:02" for this moment in local time.
QString answerLogTime(const QDateTime& time);
// The answer's line, ending in CR LF.
QByteArray answerLogLine(const Answer& answer);

// The answers given and not yet written, each kept for the log of the folder it was given in.
class AnswerLog
{
public:
    AnswerLog();
    ~AnswerLog();
    AnswerLog(const AnswerLog&) = delete;
    AnswerLog& operator=(const AnswerLog&) = delete;

    // Where answers not yet written are kept on the device (this device's, unless a test says).
    void keepOnThisDeviceIn(DeviceJournal& journal);
    // A folder on a server gets its answers through this courier (not owned), so that no flush
    // waits for the server; without one, a flush writes them at once.
    void sendWith(RecordCourier* courier) { m_courier = courier; }
    // Answers are on their way to a server.
    bool sending() const;
    // The answers earlier runs kept on this device for the folder and never wrote (their program
    // closed or died meanwhile) wait here now, to be written with this run's.
    void takeOverKept(const QString& folder);

    // Keeps the answer for the log in this folder (the one whose record files the pupil signed in
    // with). False (and nothing kept) when it could not be read back: no valid time, no name or
    // food, or a caption that is not one of its level's targets.
    bool add(const QString& folder, const Answer& answer);
    qsizetype pendingCount() const;
    // Every answer waiting is also kept on the device (for the next program, should this one end).
    bool keptOnDevice() const;
    // The folders with answers waiting, in the order their first answer was given.
    QStringList pendingFolders() const;
    // The answers waiting for this folder's log.
    QList<Answer> pending(const QString& folder) const;

    // Appends each folder's pending answers to the log in that folder and nowhere else, in one
    // write, creating the file with its header when there is none. The appends of the programs
    // sharing a folder never interleave: each holds the log's lock file
    // ("Nibnib-answers.csv.lock") and the operating system's lock on the log itself. Where the
    // folder lets no lock file be had (files may be changed but not made there, or another
    // account's lock was left behind where only its owner may remove it) or something else stands
    // where the lock file belongs, the lock on the log alone serves, or none where the file system
    // keeps no locks: the lines still go in one append. A log path where something other than a
    // regular file stands is never opened, and a flush there costs no wait. When the file does not
    // end with CR LF (a program stopped in the middle of an append), the append starts with CR LF,
    // so that the torn line stays a line of its own and readers skip it. A folder whose answers
    // could not be written (another program held the log all the while, the write failed, the
    // folder is gone) keeps them for the next flush; bytes this call wrote are taken back where
    // the file allows it. A folder on a server gets them in this run's own file instead (see
    // RunFile). True when nothing is left pending.
    bool flush();

private:
    struct Pending
    {
        QString folder;
        QList<Answer> answers;
        qsizetype journaled = 0; // the first answers, also kept on the device
        qsizetype sending = 0;   // the first answers, on their way to the folder's server
        // The answer files of ended runs whose answers were taken over (a folder on a server).
        QStringList endedRunFiles;
    };
    // A folder on a server gets this run's answers as a file of their own in its answers folder,
    // written whole at each flush (the answers of one run: a few kilobytes): nobody else writes
    // it, so no lock is needed and no other program's answers are ever rewritten.
    struct RunFile
    {
        QString folder;
        QString url;
        QByteArray bytes; // as the server holds it
    };
    bool appendRemote(const QString& folder, const QList<Answer>& answers);
    // The run's file in the folder on a server with these answers after the ones it holds (a new
    // file when it holds none yet), less any that the ended runs' files hold already; false when
    // the server did not take it.
    static bool writeRunFile(RunFile& file, const QList<Answer>& answers, const QStringList& endedRunFiles);
    static QString newRunFileUrl(const QString& folder);
    // The courier's answer for the first `count` answers of the folder.
    void sent(const QString& folder, qsizetype count, bool written, const RunFile& file);
    // This run's lock in the journal, taken when first needed; false when it cannot be had.
    bool holdRun();
    QList<Pending> m_pending;
    QList<RunFile> m_runFiles;
    DeviceJournal* m_journal;
    QString m_run;                         // this run's own id in the journal
    std::unique_ptr<QLockFile> m_runAlive; // held while this run goes on
    RecordCourier* m_courier = nullptr;
};

} // namespace nibnib
