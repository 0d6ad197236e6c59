/*
 * Counts, for each food in the answer log, the answers to each caption that passed a level, pupil
 * and period filter, and turns those counts into rows sorted by mistake rate. One pass over the
 * answers fills two flat food-by-caption count arrays, and one pass over the foods reads them out.
 * mistakeRateText and mistakesCsv render the rows for a spreadsheet.
 */
#include "core/classlog/mistakes.h"

#include "core/classlog/csvtext.h"

#include <algorithm>
#include <vector>

namespace nibnib {
namespace {

bool levelPasses(QuizLevel level, LevelFilter filter)
{
    switch (filter) {
    case LevelFilter::Novice:
        return level == QuizLevel::Novice;
    case LevelFilter::Advanced:
        return level == QuizLevel::Advanced;
    case LevelFilter::Both:
        break;
    }
    return true;
}

// The first stamp the period takes in; 0 for all time.
qint64 periodStart(const MistakeFilter& filter)
{
    if (filter.period == PeriodFilter::All)
        return 0;
    const QDate today = filter.now.toLocalTime().date();
    // LastWeek starts at local midnight six days before today, so seven dates count. Only this
    // lower bound is checked, which is why answers with later stamps pass too.
    const QDate first = filter.period == PeriodFilter::Today ? today : today.addDays(-6);
    return answerStamp(QDateTime(first, QTime(0, 0)));
}

bool captionFirst(const CaptionCount& a, const CaptionCount& b)
{
    return a.count != b.count ? a.count > b.count : a.caption < b.caption;
}

} // namespace

QList<FoodMistakes> mistakeTable(const AnswerLogData& log, const MistakeFilter& filter)
{
    const qint64 start = periodStart(filter);
    // -1 stands for the whole class. A name the log does not hold gives an empty table rather than
    // everyone's answers.
    const qint32 pupil = filter.pupil.isEmpty() ? -1 : qint32(log.pupils.indexOf(filter.pupil));
    if (!filter.pupil.isEmpty() && pupil < 0)
        return {};
    const std::size_t captionCount = std::size_t(log.captions.size());
    // Per food: every caption chosen, and every caption chosen wrongly.
    std::vector<int> chosen(std::size_t(log.foods.size()) * captionCount);
    std::vector<int> wrong(chosen.size());
    for (const LoggedAnswer& answer : log.answers) {
        if (answer.stamp < start || (pupil >= 0 && answer.pupil != pupil) ||
            !levelPasses(answer.level, filter.level))
            continue;
        // The row-major slot is food times the caption count plus the chosen caption: with 4
        // captions, food 2 and caption 3 go to slot 11.
        const std::size_t at = std::size_t(answer.food) * captionCount + std::size_t(answer.chosen);
        ++chosen[at];
        if (answer.isMistake())
            ++wrong[at];
    }
    QList<FoodMistakes> table;
    for (qsizetype food = 0; food < log.foods.size(); ++food) {
        FoodMistakes row;
        row.food = log.foods.at(food);
        QList<CaptionCount> mistakes;
        for (std::size_t c = 0; c < captionCount; ++c) {
            const std::size_t at = std::size_t(food) * captionCount + c;
            if (chosen[at] > 0)
                row.choices.append({log.captions.at(qsizetype(c)), chosen[at], chosen[at] > wrong[at]});
            if (wrong[at] > 0)
                mistakes.append({log.captions.at(qsizetype(c)), wrong[at]});
            row.answers += chosen[at];
            row.mistakes += wrong[at];
        }
        // Foods with no answers under the filter are left out of the table.
        if (row.answers == 0)
            continue;
        std::sort(row.choices.begin(), row.choices.end(), captionFirst);
        std::sort(mistakes.begin(), mistakes.end(), captionFirst);
        if (!mistakes.isEmpty()) {
            row.commonMistake = mistakes.first().caption;
            row.commonMistakeCount = mistakes.first().count;
        }
        table.append(row);
    }
    std::sort(table.begin(), table.end(), [](const FoodMistakes& a, const FoodMistakes& b) {
        // a.mistakes / a.answers against b's, in whole numbers.
        const qint64 left = qint64(a.mistakes) * b.answers, right = qint64(b.mistakes) * a.answers;
        if (left != right)
            return left > right;
        if (a.mistakes != b.mistakes)
            return a.mistakes > b.mistakes;
        return a.food < b.food;
    });
    return table;
}

QString mistakeRateText(int mistakes, int answers)
{
    if (answers <= 0)
        return {};
    // (m*2000 + a) / (2a) is m*1000/a rounded half up. For 1 of 3 this is 2003/6 = 333, giving
    // "33.3%"; for 2 of 3 it is 4003/6 = 667, giving "66.7%".
    const qint64 tenths = (qint64(mistakes) * 2000 + answers) / (qint64(answers) * 2); // rounded half up
    return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10) + QLatin1Char('%');
}

QByteArray mistakesCsv(const QList<FoodMistakes>& table)
{
    QList<QStringList> rows;
    for (const FoodMistakes& row : table) {
        rows.append({row.food, QString::number(row.answers), QString::number(row.mistakes),
                     mistakeRateText(row.mistakes, row.answers), row.commonMistake});
    }
    // csvDocument also passes food names and captions through spreadsheetText, so one that begins
    // like a formula gets an apostrophe.
    return csvDocument({QStringLiteral("食べ物"), QStringLiteral("答えた数"), QStringLiteral("まちがえた数"),
                        QStringLiteral("まちがえた割合"), QStringLiteral("いちばん多いまちがい")},
                       rows);
}

} // namespace nibnib
