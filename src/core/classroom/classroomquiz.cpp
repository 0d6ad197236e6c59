// Dealing boards, answers, runs and scoreboards. One set of rules serves both levels; what
// differs between them is the data in QuizLevelRules.
#include "core/classlog/answerlog.h"
#include "core/classroom/classroom.h"
#include "core/quiz/scoreboard.h"
#include "core/quiz/streakfile.h"
#include "core/records/classrecords.h"
#include "core/records/recordcourier.h"
#include "core/records/recordfileguard.h"
#include "core/records/recordfileio.h"
#include "core/records/recordpaths.h"

namespace nibnib {

namespace {

using StreakFields = std::array<std::array<QString, 3>, 3>;

// Reads the streak record file's record: its fields as they stand, and the champion they name.
// False when the file cannot be read at all (a folder, far too large): then it is never written.
bool readChampion(Champion& champion, StreakFields& fields, const RecordFileBytes& file)
{
    champion = Champion{};
    if (file.status != ReadStatus::Ok)
        return false;
    const std::optional<StreakRecordLine> record = readStreakRecord(file.bytes);
    if (record) {
        fields[1][0] = record->nameField;
        fields[1][1] = record->countField;
    }
    champion = championOf(record);
    return true;
}

// Reads the streak record file and, when the pupil's best run beats the record, makes the pupil
// the champion. Reading needs no lock (a rewrite replaces the file whole); the comparison that
// leads to a rewrite is made again under the file's lock, so two programs sharing the folder
// never overwrite a higher record with a lower one. Every failure ends the file steps quietly;
// the champion then stays as it was read. False when the pupil's run may beat the record and
// was not compared or written (the folder out of reach, its lock not had): it is to be kept.
bool championFromFile(Champion& champion, StreakFields& fields, const QString& path, qint16 best,
                      const QString& pupilName)
{
    const bool mayRecord = best > 0 && !pupilName.isEmpty();
    // Nothing is created here; a run that may beat the record waits for the file to be there
    // (or for its server to answer).
    if (!isVisibleFile(path))
        return !mayRecord;
    const RecordFileBytes file = readRecordFile(path, StreakFileMaxBytes);
    if (!readChampion(champion, fields, file))
        return !(mayRecord && file.unreachable);
    if (best <= champion.run)
        return true; // an equal run does not take the record
    if (pupilName.isEmpty())
        return true; // nobody is signed in: the run is nobody's record
    RecordFileGuard guard(path);
    if (!guard.isHeld())
        return false; // another program may be writing a higher record, or nothing guards a write
    bool encoded = false;
    const QByteArray bytes = encodeCp932(streakFileText(pupilName, best), &encoded);
    if (!encoded)
        return true; // a name the file can never hold
    for (int attempt = 1;; ++attempt) {
        const RecordFileBytes locked = guard.read(StreakFileMaxBytes);
        if (!readChampion(champion, fields, locked))
            return !locked.unreachable;
        if (best <= champion.run)
            return true;
        if (guard.write(bytes))
            break;
        // A server that refused the write because the file changed since it was read, or no
        // longer held this save's lock: lock, read and compare again, as the menu records do.
        if (!guard.changedSinceRead() || attempt >= MaxMergeAttempts || !guard.holdAgain())
            return false;
    }
    champion.name = pupilName;
    champion.run = best;
    return true;
}

} // namespace

void Classroom::refreshChampion()
{
    if (m_records->onServer()) {
        refreshChampionFromServer();
        return;
    }
    const QString& folder = m_records->folder();
    const QString path = m_records->streakFilePath();
    DeviceJournal& journal = m_records->journal();
    m_champion.name.clear();
    // A new record goes to the pupil who signed in, even when the name box has been typed in
    // since; the name box's text never does (it may hold a name the file cannot keep).
    const QString& pupil = m_records->signedInName();
    if (!championFromFile(m_champion, m_streakRecord, path, m_run.best, pupil)) {
        // Compared with the file once the folder can be reached, by this program or the next.
        journal.keepChampion(folder, {pupil, m_run.best});
        return;
    }
    // The folder answers: a record this device kept for it is compared now.
    for (const PendingChampion& kept : journal.champions(folder)) {
        Champion champion;
        if (!championFromFile(champion, m_streakRecord, path, kept.run, kept.name))
            return;
        journal.forgetChampion(folder);
        m_champion = champion;
    }
}

void Classroom::refreshChampionFromServer()
{
    // A new record goes to the pupil who signed in; it shows at once, and waits on this device
    // until the streak file has been compared with it.
    const QString& pupil = m_records->signedInName();
    if (!pupil.isEmpty() && m_run.best > 0 && m_run.best > m_champion.run) {
        m_records->journal().keepChampion(m_records->folder(), {pupil, m_run.best});
        m_champion = Champion{pupil, m_run.best};
    }
    askServerForChampion();
}

namespace {

struct ChampionAnswer
{
    bool read = false;         // the streak file was read: the champion is the file's
    bool keptCompared = false; // the kept records were compared with the file
    Champion champion;
    StreakFields fields;
};

} // namespace

void Classroom::askServerForChampion()
{
    if (m_championAsked) {
        m_championAgain = true;
        return;
    }
    const QString folder = m_records->folder();
    const QString path = m_records->streakFilePath();
    const QList<PendingChampion> kept = m_records->journal().champions(folder);
    m_championAsked = true;
    m_records->courier().send<ChampionAnswer>(
        [path, kept] {
            ChampionAnswer answer;
            answer.keptCompared = true;
            for (const PendingChampion& record : kept) {
                if (!championFromFile(answer.champion, answer.fields, path, record.run, record.name)) {
                    answer.keptCompared = false;
                    return answer;
                }
            }
            const RecordFileBytes file = readRecordFile(path, StreakFileMaxBytes);
            answer.read = readChampion(answer.champion, answer.fields, file);
            return answer;
        },
        [this, folder, kept](const ChampionAnswer& answer) {
            m_championAsked = false;
            DeviceJournal& journal = m_records->journal();
            if (answer.keptCompared && !kept.isEmpty()) {
                // Forgotten unless a better record was kept meanwhile (that one is still to go).
                const QList<PendingChampion> now = journal.champions(folder);
                if (now.size() == 1 && now[0].name == kept[0].name && now[0].run == kept[0].run)
                    journal.forgetChampion(folder);
            }
            if (folder == m_records->folder() && answer.read) {
                m_champion = answer.champion;
                m_streakRecord = answer.fields;
                // The pupil's record still waiting to be compared stays shown.
                const QString& pupil = m_records->signedInName();
                if (!journal.champions(folder).isEmpty() && !pupil.isEmpty() && m_run.best > m_champion.run)
                    m_champion = Champion{pupil, m_run.best};
                showScore(QuizLevel::Advanced);
                showScore(QuizLevel::Novice);
                Q_EMIT quizChanged(QuizLevel::Advanced);
                Q_EMIT quizChanged(QuizLevel::Novice);
            }
            if (m_championAgain) {
                m_championAgain = false;
                askServerForChampion();
            }
        });
}

void Classroom::showScore(QuizLevel level)
{
    session(level).showScore(scoreboardLine(m_run.current, m_run.best, m_champion.name, m_champion.run));
}

void Classroom::recordChampionIfBeaten(QuizLevel level)
{
    refreshChampion();
    showScore(level);
    Q_EMIT quizChanged(level);
}

void Classroom::recordChampionsIfBeaten()
{
    refreshChampion();
    showScore(QuizLevel::Advanced);
    showScore(QuizLevel::Novice);
    Q_EMIT quizChanged(QuizLevel::Advanced);
    Q_EMIT quizChanged(QuizLevel::Novice);
}

void Classroom::deal(QuizLevel level)
{
    session(level).deal(*m_random);
    recordChampionIfBeaten(level);
}

void Classroom::pickUp(QuizLevel level, int slot)
{
    if (session(level).pickUp(slot))
        Q_EMIT quizChanged(level);
}

AnswerOutcome Classroom::putDown(QuizLevel level, int target)
{
    AnswerOutcome outcome = session(level).putDown(target);
    if (!outcome.taken())
        return outcome;
    noteAnswer(outcome);
    if (outcome.boardCleared) {
        // A clean board cleared: the run grows by one board.
        outcome.newBest = m_run.extend();
        if (outcome.newBest)
            told(m_records->saveBestRun(m_run.best));
    } else if (!outcome.isRight()) {
        if (m_beeper) {
            m_beeper->beep();
            m_beeper->beep();
        }
        m_run.breakRun();
    }
    if (outcome.boardCleared || !outcome.isRight()) {
        refreshChampion();
        showScore(level);
    }
    // A cleared or a spoiled board is as far as its answers wait for the log.
    if (outcome.boardCleared || outcome.boardSpoiled)
        writeAnswerLog();
    Q_EMIT quizChanged(level);
    return outcome;
}

void Classroom::noteAnswer(const AnswerOutcome& outcome)
{
    if (outcome.rightTarget < 0 || m_records->signedInName().isEmpty() || !recordsKept())
        return;
    Answer answer;
    answer.time = m_clock->now();
    answer.name = m_records->signedInName();
    answer.level = outcome.level;
    answer.food = outcome.foodName;
    answer.chosen = outcome.chosenCaption;
    answer.right = outcome.rightCaption;
    m_answers->add(m_records->folder(), answer);
}

bool Classroom::writeAnswerLog()
{
    // Each answer goes to the folder it was given in, whichever folder is chosen now.
    return m_answers->flush();
}

void Classroom::putBack(QuizLevel level)
{
    if (session(level).putBack())
        Q_EMIT quizChanged(level);
}

void Classroom::finishQuiz(QuizLevel level)
{
    writeAnswerLog();
    deal(level);
    const auto& pages = quizRules(level).pagesOnFinish;
    m_pages.finish({pages[0], pages[1], pages[2]});
    Q_EMIT pagesChanged();
}

} // namespace nibnib
