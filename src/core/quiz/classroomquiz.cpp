// Dealing boards, answers, runs and scoreboards. One set of rules serves both levels; what
// differs between them is the data in QuizLevelRules.
#include "catalogue/foodcatalogue.h"
#include "classroom/classroom.h"
#include "quiz/scoreboard.h"
#include "quiz/streakfile.h"
#include "records/recordfileguard.h"
#include "records/recordfileio.h"
#include "records/recordpaths.h"

#include <QDateTime>

namespace nibnib {

namespace {

// Reads the streak record file: the split fields, then the count and the champion's name. A file that holds
// no record that can be read (empty, the header only, a count that is no number) has no champion: run 0 and
// no name, so that the next record replaces it. False when the file cannot be read at all (a folder, far too
// large): then it is never written.
using StreakFields = std::array<std::array<QString, 3>, 3>;

bool readChampion(Champion& champion, StreakFields& fields, const RecordFileBytes& file)
{
    champion = Champion{};
    if (file.status != ReadStatus::Ok)
        return false;
    const std::optional<StreakRecordLine> record = readStreakRecord(file.bytes);
    if (!record)
        return true;
    fields[1][0] = record->nameField;
    fields[1][1] = record->countField;
    const std::optional<qint16> count = streakCount(record->countField);
    if (!count)
        return true;
    champion.run = *count;
    champion.name = record->nameField;
    return true;
}

// Reads the streak record file and, when the pupil's best run beats the record, makes the pupil
// the champion. Reading needs no lock (a rewrite replaces the file whole); the comparison that
// leads to a rewrite is made again under the file's lock, so two programs sharing the folder
// never overwrite a higher record with a lower one. Every failure ends the file steps quietly;
// the champion then stays as it was read.
void refreshChampion(Champion& champion, StreakFields& fields, const QString& path, qint16 best,
                     const QString& pupilName)
{
    if (!FileExists(path))
        return; // nothing is created here
    if (!readChampion(champion, fields, readRecordFile(path, StreakFileMaxBytes)) || best <= champion.run)
        return; // an equal run does not take the record
    if (pupilName.isEmpty())
        return; // nobody is signed in: the run is nobody's record
    RecordFileGuard guard(path);
    if (!guard.isHeld())
        return; // another program may be writing a higher record, or nothing guards a write
    if (!readChampion(champion, fields, guard.read(StreakFileMaxBytes)) || best <= champion.run)
        return;
    bool encoded = false;
    const QByteArray bytes = encodeCp932(streakFileText(pupilName, best), &encoded);
    if (!encoded || !guard.write(bytes))
        return;
    champion.name = pupilName;
    champion.run = best;
}

} // namespace

void Classroom::recordChampionIfBeaten(QuizLevel level)
{
    m_champion.name.clear();
    // A new record goes to the pupil who signed in, even when the name box has been typed in
    // since; the name box's text never does (it may hold a name the file cannot keep).
    refreshChampion(m_champion, m_streakRecord, m_records.streakFilePath(), m_run.best,
                    m_records.signedInName());
    session(level).showScore(scoreboardLine(m_run.current, m_run.best, m_champion.name, m_champion.run));
    Q_EMIT quizChanged(level);
}

void Classroom::recordChampionsIfBeaten()
{
    recordChampionIfBeaten(QuizLevel::Advanced);
    recordChampionIfBeaten(QuizLevel::Novice);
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

void Classroom::putDown(QuizLevel level, int target)
{
    const QuizBoard& board = session(level).board();
    const int food = board.holdsFood() ? board.DealtFoods[board.SelectedSlot] : 0;
    const bool wasClean = !board.spent;
    const PutDownResult result = session(level).putDown(target);
    if (result != PutDownResult::Ignored)
        noteAnswer(level, food, target);
    switch (result) {
    case PutDownResult::Ignored:
        return;
    case PutDownResult::Right:
        break;
    case PutDownResult::BoardCleared:
        // A clean board cleared: the run grows by one board.
        if (m_run.extend())
            told(m_records.saveBestRun(m_run.best));
        recordChampionIfBeaten(level);
        writeAnswerLog();
        break;
    case PutDownResult::Wrong:
        if (m_beeper) {
            m_beeper->beep();
            m_beeper->beep();
        }
        m_run.breakRun();
        recordChampionIfBeaten(level);
        if (wasClean)
            writeAnswerLog(); // the board is spoiled
        break;
    }
    Q_EMIT quizChanged(level);
}

void Classroom::noteAnswer(QuizLevel level, int food, int target)
{
    const Food* answered = FoodCatalogue::at(food);
    if (!answered || m_records.signedInName().isEmpty() || !recordsKept())
        return;
    const QStringList& captions = targetCaptions(level);
    int right = 0;
    while (right < captions.size() && !isRightAnswer(level, answered->group, right))
        ++right;
    if (target < 0 || target >= captions.size() || right >= captions.size())
        return;
    Answer answer;
    answer.time = QDateTime::currentDateTime();
    answer.name = m_records.signedInName();
    answer.level = level;
    answer.food = answered->name.toString();
    answer.chosen = captions.at(target);
    answer.right = captions.at(right);
    m_answers.add(m_records.folder(), answer);
}

bool Classroom::writeAnswerLog()
{
    // Each answer goes to the folder it was given in, whichever folder is chosen now.
    return m_answers.flush();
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
