#pragma once
// まちがえやすい食べ物: for each food in the answer log, how often the class answered it, how often
// wrongly, and where the class put it, so that a teacher sees which foods to talk about next.

#include "core/classlog/answerlogreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace nibnib {

enum class LevelFilter
{
    Novice,
    Advanced,
    Both
};
// 今日: the answers of today's date. この1週間: of today and the six days before it. すべて: all.
// Days are local days of `now`; answers dated later than now (a PC's clock ahead) count too.
enum class PeriodFilter
{
    Today,
    LastWeek,
    All
};

struct MistakeFilter
{
    LevelFilter level = LevelFilter::Both;
    QString pupil; // one pupil's answers; empty for the whole class
    PeriodFilter period = PeriodFilter::All;
    QDateTime now; // only read for Today and LastWeek
};

struct CaptionCount
{
    QString caption;
    int count = 0;
    bool right = false; // the log names it the food's right target (in choices only)
};

struct FoodMistakes
{
    QString food;
    int answers = 0;
    int mistakes = 0;
    QString commonMistake; // the wrong target chosen most often; empty without mistakes
    int commonMistakeCount = 0;
    QList<CaptionCount> choices; // every target chosen for it (right ones too), most often first

    double rate() const { return answers > 0 ? double(mistakes) / answers : 0.0; }
};

// The foods answered under the filter, by mistake rate (highest first), then by the number of
// mistakes (most first), then by name. Ties between wrong targets, and between choices, go to
// the caption that sorts first.
QList<FoodMistakes> mistakeTable(const AnswerLogData& log, const MistakeFilter& filter);

// The mistake rate as a spreadsheet reads a percentage: "33.3%" (rounded to one decimal).
QString mistakeRateText(int mistakes, int answers);

// 食べ物,答えた数,まちがえた数,まちがえた割合,いちばん多いまちがい; UTF-8 with byte order mark, CR LF.
QByteArray mistakesCsv(const QList<FoodMistakes>& table);

} // namespace nibnib
