#include "core/classlog/answerlog.h"

#include "core/classlog/csvtext.h"
#include "core/classlog/logappend.h"
#include "core/records/davfile.h"
#include "core/records/devicejournal.h"
#include "core/records/folderaccess.h"
#include "core/records/recordcourier.h"
#include "core/records/recordfileio.h"
#include "core/records/recordfilelock.h"
#include "core/records/remotefolder.h"

#include <algorithm>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QUuid>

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

namespace {

// An answer as the device's journal keeps it, and back.
QStringList fieldsOf(const Answer& answer)
{
    return {answer.time.toUTC().toString(Qt::ISODateWithMs),
            answer.name,
            QString::number(int(answer.level)),
            answer.food,
            answer.chosen,
            answer.right};
}

Answer answerOf(const QStringList& fields)
{
    Answer answer;
    answer.time = QDateTime::fromString(fields.value(0), Qt::ISODateWithMs);
    answer.name = fields.value(1);
    answer.level = fields.value(2) == QString::number(int(QuizLevel::Advanced)) ? QuizLevel::Advanced
                                                                                : QuizLevel::Novice;
    answer.food = fields.value(3);
    answer.chosen = fields.value(4);
    answer.right = fields.value(5);
    return answer;
}

} // namespace

AnswerLog::AnswerLog()
    : m_journal(&DeviceJournal::ofThisDevice()), m_run(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

AnswerLog::~AnswerLog() = default;

void AnswerLog::keepOnThisDeviceIn(DeviceJournal& journal)
{
    m_journal = &journal;
    m_runAlive.reset();
}

void AnswerLog::takeOverKept(const QString& folder)
{
    if (!holdRun())
        return;
    // Not while answers of the folder are on their way: the ones sent are the first ones kept.
    const auto out = std::find_if(m_pending.begin(), m_pending.end(),
                                  [&](const Pending& p) { return p.folder == folder && p.sending > 0; });
    if (out != m_pending.end())
        return;
    QStringList files;
    const QList<QStringList> kept = m_journal->adoptAnswers(folder, m_run, &files);
    if (kept.isEmpty())
        return;
    auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                [&](const Pending& p) { return p.folder == folder; });
    if (pending == m_pending.end()) {
        m_pending.append({folder, {}, 0, 0, {}});
        pending = m_pending.end() - 1;
    }
    pending->endedRunFiles += files;
    // Adopted after what this run kept in the journal: the journal keeps its answers in the same
    // order as here, the ones it has at the front.
    QList<Answer> adopted;
    for (const QStringList& fields : kept)
        adopted.append(answerOf(fields));
    pending->answers =
        pending->answers.mid(0, pending->journaled) + adopted + pending->answers.mid(pending->journaled);
    pending->journaled += adopted.size();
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
        m_pending.append({folder, {answer}, 0, 0, {}});
    return true;
}

bool AnswerLog::holdRun()
{
    // Without its lock this run's answers would look abandoned to other programs: then nothing is
    // kept on the device, and nothing taken over from it.
    if (!m_runAlive)
        m_runAlive = m_journal->holdRun(m_run);
    return m_runAlive != nullptr;
}

bool AnswerLog::keptOnDevice() const
{
    return std::all_of(m_pending.begin(), m_pending.end(),
                       [](const Pending& p) { return p.journaled == p.answers.size(); });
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

QString AnswerLog::newRunFileUrl(const QString& folder)
{
    // The run's start and a random part: two tablets that start in one second never share it.
    const QString name = QStringLiteral("%1-%2.csv")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return remoteFilePath(recordFilePath(folder, answersFolderName()), name);
}

bool AnswerLog::writeRunFile(RunFile& file, const QList<Answer>& answers, const QStringList& endedRunFiles)
{
    if (file.url.isEmpty())
        file.url = newRunFileUrl(file.folder);
    if (file.bytes.isEmpty()) {
        if (!makeRemoteFolder(recordFilePath(file.folder, answersFolderName())))
            return false;
        file.bytes = answerLogHeader();
    }
    // Answers taken over from runs that ended: the ones such a run's own file took before it ended
    // (its program died between the write and forgetting them) are not written twice.
    QByteArray written;
    for (const QString& url : endedRunFiles) {
        const RecordFileBytes ended = readRemoteFile(url, RemoteBodyMaxBytes);
        if (ended.status == ReadStatus::Ok)
            written += ended.bytes;
        else if (ended.unreachable)
            return false;
    }
    QByteArray bytes = file.bytes;
    for (const Answer& answer : answers) {
        const QByteArray line = answerLogLine(answer);
        if (written.isEmpty() || !written.contains(line))
            bytes += line;
    }
    if (!putRemoteFile(file.url, bytes))
        return false;
    file.bytes = bytes;
    return true;
}

bool AnswerLog::appendRemote(const QString& folder, const QList<Answer>& answers)
{
    auto run = std::find_if(m_runFiles.begin(), m_runFiles.end(),
                            [&](const RunFile& file) { return file.folder == folder; });
    RunFile file = run != m_runFiles.end() ? *run : RunFile{folder, {}, {}};
    auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                [&](const Pending& p) { return p.folder == folder; });
    if (!writeRunFile(file, answers, pending != m_pending.end() ? pending->endedRunFiles : QStringList()))
        return false;
    if (pending != m_pending.end())
        pending->endedRunFiles.clear();
    if (run != m_runFiles.end())
        *run = file;
    else
        m_runFiles.append(file);
    return true;
}

bool AnswerLog::sending() const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return p.sending > 0; });
}

void AnswerLog::sent(const QString& folder, qsizetype count, bool written, const RunFile& file)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [&](const Pending& p) { return p.folder == folder; });
    if (it == m_pending.end())
        return;
    it->sending = 0;
    if (!written)
        return; // kept here and on the device, for the next flush or the next program
    it->endedRunFiles.clear();
    auto run = std::find_if(m_runFiles.begin(), m_runFiles.end(),
                            [&](const RunFile& kept) { return kept.folder == folder; });
    if (run != m_runFiles.end())
        *run = file;
    else
        m_runFiles.append(file);
    const qsizetype forget = std::min(count, it->journaled);
    m_journal->forgetAnswers(folder, m_run, forget);
    it->journaled -= forget;
    it->answers.remove(0, count);
    if (it->answers.isEmpty())
        m_pending.erase(it);
    else
        flush(); // answers given meanwhile go now
}

bool AnswerLog::flush()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Kept on the device before they go: a write cut short or refused, or a program that ends
        // or dies meanwhile, leaves them for the next flush or the next program.
        if (it->journaled < it->answers.size()) {
            QList<QStringList> fresh;
            for (qsizetype i = it->journaled; i < it->answers.size(); ++i)
                fresh.append(fieldsOf(it->answers.at(i)));
            if (holdRun() && m_journal->keepAnswers(it->folder, m_run, fresh))
                it->journaled = it->answers.size();
        }
        const bool onServer = isRemoteFolder(it->folder);
        if (onServer && m_courier) {
            // The server gets them from the courier; one write of the run's file at a time.
            if (it->sending == 0) {
                auto run = std::find_if(m_runFiles.begin(), m_runFiles.end(),
                                        [&](const RunFile& file) { return file.folder == it->folder; });
                RunFile file = run != m_runFiles.end() ? *run : RunFile{it->folder, {}, {}};
                if (file.url.isEmpty()) {
                    // Its address is kept on the device before anything goes there: a program that takes
                    // over this run's answers looks there for the ones it wrote.
                    file.url = newRunFileUrl(file.folder);
                    m_runFiles.append(file);
                    if (holdRun())
                        m_journal->keepRunFile(file.folder, m_run, file.url);
                }
                const QList<Answer> answers = it->answers;
                const QString folder = it->folder;
                const QStringList ended = it->endedRunFiles;
                it->sending = answers.size();
                m_courier->send<std::pair<bool, RunFile>>(
                    [file, answers, ended]() mutable {
                        const bool written = writeRunFile(file, answers, ended);
                        return std::make_pair(written, file);
                    },
                    [this, folder, count = answers.size()](const std::pair<bool, RunFile>& done) {
                        sent(folder, count, done.first, done.second);
                    });
            }
            ++it;
            continue;
        }
        const bool written =
            onServer ? appendRemote(it->folder, it->answers) : append(it->folder, it->answers);
        if (written) {
            m_journal->forgetAnswers(it->folder, m_run, it->journaled);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    return m_pending.isEmpty();
}

} // namespace nibnib
