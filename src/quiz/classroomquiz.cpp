// Dealing boards, answers, runs and scoreboards. One set of rules serves both levels; what
// differs between them is the data in QuizLevelRules.
#include "app/classroom.h"
#include "catalogue/foodcatalogue.h"
#include "quiz/scoreboard.h"
#include "quiz/streakfile.h"
#include "records/recordfileio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nibnib {

namespace {

constexpr qint16 MaxRun = std::numeric_limits<qint16>::max();

int groupOf(int position)
{
    const Food* food = FoodCatalogue::at(position);
    return food ? food->group : 0;
}

QString nameOf(int position)
{
    const Food* food = FoodCatalogue::at(position);
    return food ? food->name.toString() : QString();
}

// Reads the streak record file into the shared state: the split fields, then the count and the
// champion's name. A file that holds no record that can be read (empty, the header only, a count
// that is no number) has no champion: run 0 and no name, so that the next record replaces it.
// False when the file cannot be read at all (a folder, far too large): then it is never written.
bool readChampion(SharedState& s, const QString& path)
{
    s.ChampionStreak = 0;
    s.ChampionName.clear();
    const RecordFileBytes file = readRecordFile(path, StreakFileMaxBytes);
    if (file.status != ReadStatus::Ok)
        return false;
    const std::optional<StreakRecordLine> record = readStreakRecord(file.bytes);
    if (!record)
        return true;
    s.StreakRecord[1][0] = record->nameField;
    s.StreakRecord[1][1] = record->countField;
    const std::optional<qint16> count = streakCount(record->countField);
    if (!count)
        return true;
    s.ChampionStreak = *count;
    s.ChampionName = record->nameField;
    return true;
}

// Reads the streak record file and, when the pupil's best run beats the record, makes the pupil
// the champion. Reading needs no lock (a rewrite replaces the file whole); the comparison that
// leads to a rewrite is made again under the file's lock, so two programs sharing the folder
// never overwrite a higher record with a lower one. Every failure ends the file steps quietly;
// the champion then stays as it was read.
void refreshChampion(SharedState& s, const QString& pupilName)
{
    const QString path = s.streakFilePath();
    if (!FileExists(path))
        return; // nothing is created here
    if (!readChampion(s, path) || s.PlayerBestStreak <= s.ChampionStreak)
        return; // an equal run does not take the record
    if (pupilName.isEmpty())
        return; // nobody is signed in: the run is nobody's record
    const RecordFileLock lock(path);
    if (lock.heldElsewhere())
        return; // another program may be writing a higher record
    if (!readChampion(s, path) || s.PlayerBestStreak <= s.ChampionStreak)
        return;
    bool encoded = false;
    const QByteArray bytes = encodeCp932(streakFileText(pupilName, s.PlayerBestStreak), &encoded);
    if (!encoded || !writeRecordFile(path, bytes))
        return;
    s.ChampionName = pupilName;
    s.ChampionStreak = s.PlayerBestStreak;
}

} // namespace

void Classroom::UpdateQuizScoreboard()
{
    updateScoreboard(QuizLevel::Advanced);
}
void Classroom::UpdateNoviceQuizScoreboard()
{
    updateScoreboard(QuizLevel::Novice);
}

void Classroom::updateScoreboard(QuizLevel level)
{
    m_state.ChampionName.clear();
    // A new record goes to the pupil who signed in, even when the name box has been typed in
    // since; the name box's text never does (it may hold a name the file cannot keep).
    refreshChampion(m_state, m_records.signedInName);
    m_state.board(level).ScoreText = scoreboardLine(m_state.CurrentStreak, m_state.PlayerBestStreak,
                                                    m_state.ChampionName, m_state.ChampionStreak);
    Q_EMIT quizChanged(level);
}

void Classroom::deal(QuizLevel level)
{
    QuizBoard& board = m_state.board(level);
    board.SelectedSlot = -1;
    board.QuestionPointer = false;
    board.TargetFoods.fill(0);
    board.RetryEnabled = false;

    const int foods = FoodCatalogue::count();
    m_random->seedFromClock();
    for (int slot = 0; slot < BoardSlots; ++slot) {
        int position = 0;
        do {
            position = int(std::floor(foods * m_random->next())) + 1;
            position = std::clamp(position, 1, foods);
        } while (std::find(board.DealtFoods.begin(), board.DealtFoods.begin() + slot, position) !=
                 board.DealtFoods.begin() + slot);
        board.DealtFoods[slot] = qint16(position);
    }
    for (int slot = 0; slot < BoardSlots; ++slot)
        board.SlotNames[slot] = nameOf(board.DealtFoods[slot]);

    updateScoreboard(level);
}

void Classroom::pickUp(QuizLevel level, int slot)
{
    QuizBoard& board = m_state.board(level);
    if (slot < 0 || slot >= BoardSlots || !board.slotOccupied(slot) || board.holdsFood())
        return;
    board.QuestionPointer = true;
    board.SlotNames[slot].clear();
    board.SelectedSlot = qint16(slot);
    board.SelectedGroup = qint16(groupOf(board.DealtFoods[slot]));
    Q_EMIT quizChanged(level);
}

void Classroom::putDown(QuizLevel level, int target)
{
    QuizBoard& board = m_state.board(level);
    if (!board.holdsFood() || target < 0 || target >= quizRules(level).targetCount)
        return;
    board.QuestionPointer = false;
    const int slot = board.SelectedSlot;
    const int position = board.DealtFoods[slot];

    if (isRightAnswer(level, board.SelectedGroup, target)) {
        board.TargetFoods[target] = position;
        if (!board.RetryEnabled && board.allSlotsEmpty()) {
            // A clean board cleared: the run grows by one board.
            board.RetryEnabled = true;
            if (m_state.CurrentStreak < MaxRun)
                ++m_state.CurrentStreak;
            if (m_state.CurrentStreak > m_state.PlayerBestStreak) {
                m_state.PlayerBestStreak = m_state.CurrentStreak;
                const int row = m_state.CurrentPlayerRow;
                if (row >= 1 && row < MenuRecordRows) {
                    m_state.MenuRecords[row][1] = QString::number(m_state.PlayerBestStreak);
                    SaveMenuRecords();
                }
            }
            updateScoreboard(level);
        }
    } else {
        if (m_beeper) {
            m_beeper->beep();
            m_beeper->beep();
        }
        board.SlotNames[slot] = nameOf(position);
        board.RetryEnabled = true; // the board is spoiled: clearing it no longer counts
        m_state.CurrentStreak = 0;
        updateScoreboard(level);
    }
    board.SelectedSlot = -1;
    Q_EMIT quizChanged(level);
}

void Classroom::returnHeldFood(QuizLevel level)
{
    QuizBoard& board = m_state.board(level);
    if (!board.holdsFood())
        return;
    board.SlotNames[board.SelectedSlot] = nameOf(board.DealtFoods[board.SelectedSlot]);
    board.SelectedSlot = -1;
    board.QuestionPointer = false;
    Q_EMIT quizChanged(level);
}

void Classroom::finishQuiz(QuizLevel level)
{
    QuizBoard& board = m_state.board(level);
    board.SelectedSlot = -1;
    board.QuestionPointer = false;
    deal(level);
    const auto& pages = quizRules(level).pagesOnFinish;
    m_pages.finish({pages[0], pages[1], pages[2]});
    Q_EMIT pagesChanged();
}

} // namespace nibnib
