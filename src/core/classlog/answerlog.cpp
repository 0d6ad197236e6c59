#include "core/classlog/answerlog.h"

#include "core/classlog/csvtext.h"
#include "core/classlog/logappend.h"
#include "core/records/davfile.h"
#include "core/records/folderaccess.h"
#include "core/records/recordfileio.h"
#include "core/records/recordfilelock.h"
#include "core/records/remotefolder.h"

#include <algorithm>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

namespace nibnib {

QString quizLevelText(QuizLevel level)
{
    return level == QuizLevel::Novice ? QStringLiteral("初級") : QStringLiteral("上級");
}

QByteArray answerLogHeader()
{
    return QByteArray(Utf8Bom) +
           csvRecord({QStringLiteral("日時"), QStringLiteral("氏名"), QStringLiteral("レベル"),
                      QStringLiteral("食べ物"), QStringLiteral("答え"), QStringLiteral("正解")});
}

QString answerLogTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QByteArray answerLogLine(const Answer& answer)
{
    // The teacher opens the log in a spreadsheet: a name that one would take for a formula is
    // written as text (readBackText gives it back).
    return csvRecord({answerLogTime(answer.time), keptSpreadsheetText(answer.name),
                      quizLevelText(answer.level), answer.food, answer.chosen, answer.right});
}

bool AnswerLog::add(const QString& folder, const Answer& answer)
{
    const QDate date = answer.time.toLocalTime().date();
    if (!answer.time.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    if (answer.name.isEmpty() || answer.food.isEmpty())
        return false;
    const QStringList& captions = targetCaptions(answer.level);
    if (!captions.contains(answer.chosen) || !captions.contains(answer.right))
        return false;
    const auto kept = std::find_if(m_pending.begin(), m_pending.end(),
                                   [&](const Pending& p) { return p.folder == folder; });
    if (kept != m_pending.end())
        kept->answers.append(answer);
    else
        m_pending.append({folder, {answer}});
    return true;
}

qsizetype AnswerLog::pendingCount() const
{
    qsizetype count = 0;
    for (const Pending& p : m_pending)
        count += p.answers.size();
    return count;
}

QStringList AnswerLog::pendingFolders() const
{
    QStringList folders;
    for (const Pending& p : m_pending)
        folders.append(p.folder);
    return folders;
}

QList<Answer> AnswerLog::pending(const QString& folder) const
{
    for (const Pending& p : m_pending) {
        if (p.folder == folder)
            return p.answers;
    }
    return {};
}

namespace {

// How long an append waits for the programs appending before it.
constexpr int LogLockWaitMs = 4000;

// Appends the answers' lines to the log in the folder. False when nothing was written.
bool append(const QString& folder, const QList<Answer>& answers)
{
    const QString path = recordFilePath(folder, answerLogFileName());
    // Nothing is waited for where the log can never be written.
    if (standsInTheWay(path))
        return false;
    // The lock file keeps out the programs that know no other lock; the lock on the log keeps
    // out the ones that could not have the lock file.
    const RecordFileLock lockFile(path);
    if (lockFile.state() == RecordFileLock::State::Held)
        return false;
    LogAppend log(path);
    if (log.opened() != LogAppend::Opened::Yes)
        return false;
    const LogAppend::Lock lock = log.lock(QDeadlineTimer(LogLockWaitMs));
    if (lock == LogAppend::Lock::Busy)
        return false;
    // A partial append is taken back only while no other program can be appending after it.
    const bool alone = lockFile.isLocked() || lock == LogAppend::Lock::Held;
    QFile& file = log.file();
    const qint64 size = file.size();
    QByteArray bytes;
    if (size == 0) {
        bytes = answerLogHeader();
    } else {
        char end[2] = {};
        if (!file.seek(size - qMin<qint64>(size, 2)) || file.read(end, 2) != qMin<qint64>(size, 2))
            return false;
        if (size < 2 || end[0] != '\r' || end[1] != '\n')
            bytes = "\r\n";
    }
    for (const Answer& answer : answers)
        bytes += answerLogLine(answer);
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // Take back a partial append, so that the retry does not write its lines twice.
        if (alone && file.size() != size)
            file.resize(size);
        return false;
    }
    if (!log.close())
        return false;
    // A new log (or one made before its folder's access was passed on) gets the folder's group
    // and other access, so that pupils with accounts of their own can all append to it.
    shareWithFolder(path);
    return true;
}

} // namespace

bool AnswerLog::appendRemote(const QString& folder, const QList<Answer>& answers)
{
    auto run = std::find_if(m_runFiles.begin(), m_runFiles.end(),
                            [&](const RunFile& file) { return file.folder == folder; });
    if (run == m_runFiles.end()) {
        const QString answers = recordFilePath(folder, answersFolderName());
        if (!makeRemoteFolder(answers))
            return false;
        // The run's start and a random part: two tablets that start in one second never share it.
        const QString name =
            QStringLiteral("%1-%2.csv")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        m_runFiles.append({folder, remoteFilePath(answers, name), answerLogHeader()});
        run = m_runFiles.end() - 1;
    }
    QByteArray bytes = run->bytes;
    for (const Answer& answer : answers)
        bytes += answerLogLine(answer);
    if (!putRemoteFile(run->url, bytes))
        return false;
    run->bytes = bytes;
    return true;
}

bool AnswerLog::flush()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const bool written = isRemoteFolder(it->folder) ? appendRemote(it->folder, it->answers)
                                                        : append(it->folder, it->answers);
        if (written)
            it = m_pending.erase(it);
        else
            ++it;
    }
    return m_pending.isEmpty();
}

} // namespace nibnib
