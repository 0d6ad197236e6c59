#pragma once
// The program-wide state that the pages and dialogs read and write.

#include "menu/bestmenutable.h"
#include "quiz/quizboard.h"
#include "records/menurecordtable.h"

#include <QString>
#include <QtGlobal>
#include <array>

namespace nibnib {

struct SharedState
{
    MenuRecordTable MenuRecords;
    qint16 CurrentPlayerRow = 1;
    qint16 CurrentStreak = 0;
    qint16 PlayerBestStreak = 0;
    QString ChampionName;
    qint16 ChampionStreak = 0;
    std::array<std::array<QString, 3>, 3> StreakRecord;
    QString DataDirectory;
    QString DataDrive;
    QString MenuFileName;
    QString StreakFileName;
    bool MenuRecordsLoaded = false;
    QuizBoard Quiz;        // QuizDealtFoods, QuizSelectedSlot, QuizSelectedGroup
    QuizBoard NoviceQuiz;  // NoviceQuizDealtFoods, NoviceQuizSelectedSlot, NoviceQuizSelectedGroup
    std::array<qint16, 8> MenuGroupCounts{};

    // State that the original controls carried themselves.
    BestMenuTable BestMenu; // NibnibBestImage/NibnibBestLabel and NibnibBestScoreLabel
    QString NameText;       // the text of NibnibIniNameCombo

    QuizBoard& board(QuizLevel level) { return level == QuizLevel::Advanced ? Quiz : NoviceQuiz; }
    const QuizBoard& board(QuizLevel level) const
    {
        return level == QuizLevel::Advanced ? Quiz : NoviceQuiz;
    }
    QString menuFilePath() const;
    QString streakFilePath() const;
};

// A record file's path: the data folder joined with the file name (given with its leading
// separator) by the platform's separator; a drive root works.
QString recordFilePath(const QString& directory, const QString& fileName);

// True when the path names an existing ordinary file (not a folder, not hidden); false on any
// failure of the look-up.
bool FileExists(const QString& path);

} // namespace nibnib
