// Fuzz target: the answer log's reader, and the append that follows whatever the log holds.
//
// What must hold for every input:
// - reading never fails: every answer read names a pupil, a food and two of its level's target
//   captions, and every line is either an answer, blank, the header or skipped;
// - the answers read, written again as a log, read back as the same answers with nothing skipped;
// - the mistakes table over them counts every answer once;
// - over a data folder whose log holds these bytes, a flush of one answer keeps the bytes, adds
//   that answer as the last one read, and leaves every answer read before as it was.
#include "core/catalogue/foodcatalogue.h"
#include "core/classlog/answerlog.h"
#include "core/classlog/answerlogreader.h"
#include "core/classlog/mistakes.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstdint>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace nibnib;

namespace {

// A data folder, in memory where the system has one so that fuzzing does not wear the disk.
struct Folder
{
    Folder()
        : dir(QDir(QStringLiteral("/dev/shm")).exists()
                  ? QStringLiteral("/dev/shm/nibnib-fuzz-XXXXXX")
                  : QDir::tempPath() + QStringLiteral("/nibnib-fuzz-XXXXXX"))
    {
        FUZZ_CHECK(dir.isValid());
    }
    QTemporaryDir dir;
};

QDateTime timeOf(qint64 stamp)
{
    const int second = int(stamp % 100), minute = int(stamp / 100 % 100), hour = int(stamp / 10000 % 100);
    const int day = int(stamp / 1000000 % 100), month = int(stamp / 100000000 % 100);
    const int year = int(stamp / 10000000000);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

Answer answerOf(const AnswerLogData& data, const LoggedAnswer& a)
{
    return {timeOf(a.stamp),       data.pupils.at(a.pupil),    a.level,
            data.foods.at(a.food), data.captions.at(a.chosen), data.captions.at(a.right)};
}

bool sameAnswer(const AnswerLogData& a, const LoggedAnswer& x, const AnswerLogData& b, const LoggedAnswer& y)
{
    return x.stamp == y.stamp && x.level == y.level && a.pupils.at(x.pupil) == b.pupils.at(y.pupil) &&
           a.foods.at(x.food) == b.foods.at(y.food) && a.captions.at(x.chosen) == b.captions.at(y.chosen) &&
           a.captions.at(x.right) == b.captions.at(y.right);
}

void checkReader(const QByteArray& bytes, const AnswerLogData& data)
{
    const qsizetype lines = bytes.count('\n') + 1;
    FUZZ_CHECK(qsizetype(data.answers.size()) + data.skippedLines <= lines);
    // Far more names than an input of the fuzzer's length can hold would be needed for a pupil
    // past the list.
    FUZZ_CHECK(data.unlistedAnswers == 0);
    QByteArray rewritten = answerLogHeader();
    for (const LoggedAnswer& a : data.answers) {
        FUZZ_CHECK(a.pupil >= 0 && a.pupil < data.pupils.size() && !data.pupils.at(a.pupil).isEmpty());
        FUZZ_CHECK(a.food >= 0 && a.food < data.foods.size() && !data.foods.at(a.food).isEmpty());
        FUZZ_CHECK(FoodCatalogue::positionOf(data.foods.at(a.food)) > 0);
        FUZZ_CHECK(a.chosen >= 0 && a.chosen < data.captions.size());
        FUZZ_CHECK(a.right >= 0 && a.right < data.captions.size());
        const QStringList& captions = targetCaptions(a.level);
        FUZZ_CHECK(captions.contains(data.captions.at(a.chosen)) &&
                   captions.contains(data.captions.at(a.right)));
        const Answer answer = answerOf(data, a);
        FUZZ_CHECK(answerStamp(answer.time) == a.stamp);
        AnswerLog check;
        FUZZ_CHECK(check.add(QString(), answer));
        rewritten += answerLogLine(answer);
    }
    const AnswerLogData again = parseAnswerLog(rewritten);
    FUZZ_CHECK(again.skippedLines == 0);
    FUZZ_CHECK(again.answers.size() == data.answers.size());
    for (std::size_t i = 0; i < data.answers.size(); ++i)
        FUZZ_CHECK(sameAnswer(data, data.answers[i], again, again.answers[i]));

    int answers = 0, choices = 0;
    for (const FoodMistakes& row : mistakeTable(data, {})) {
        FUZZ_CHECK(row.answers > 0 && row.mistakes >= 0 && row.mistakes <= row.answers);
        FUZZ_CHECK(row.commonMistake.isEmpty() == (row.mistakes == 0));
        answers += row.answers;
        for (const CaptionCount& c : row.choices)
            choices += c.count;
    }
    FUZZ_CHECK(answers == int(data.answers.size()));
    FUZZ_CHECK(choices == answers);
    (void)mistakesCsv(mistakeTable(data, {LevelFilter::Advanced, QString(), PeriodFilter::LastWeek,
                                          QDateTime(QDate(2026, 12, 13), QTime(12, 0))}));
}

void checkAppend(const QByteArray& bytes, const AnswerLogData& before)
{
    static Folder folder;
    const QString path = QDir(folder.dir.path()).filePath(answerLogFileName());
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    const QString caption = targetCaptions(QuizLevel::Advanced).at(2);
    const Answer added{QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0)),
                       QStringLiteral("にぶ太"),
                       QuizLevel::Advanced,
                       QStringLiteral("くろまめ"),
                       caption,
                       caption};
    AnswerLog log;
    FUZZ_CHECK(log.add(folder.dir.path(), added));
    FUZZ_CHECK(log.flush());
    FUZZ_CHECK(log.pendingCount() == 0);

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    FUZZ_CHECK(after.startsWith(bytes));
    FUZZ_CHECK(after.endsWith(answerLogLine(added)));
    const AnswerLogData data = parseAnswerLog(after);
    FUZZ_CHECK(!data.answers.empty());
    // What was read before is still read (a torn last line may now read too, having its end).
    FUZZ_CHECK(data.answers.size() >= before.answers.size() + 1);
    for (std::size_t i = 0; i < before.answers.size(); ++i)
        FUZZ_CHECK(sameAnswer(before, before.answers[i], data, data.answers[i]));
    const LoggedAnswer& last = data.answers.back();
    FUZZ_CHECK(last.stamp == Q_INT64_C(20261213093000));
    FUZZ_CHECK(data.pupils.at(last.pupil) == added.name && data.foods.at(last.food) == added.food);
    FUZZ_CHECK(data.captions.at(last.chosen) == caption && data.captions.at(last.right) == caption);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const AnswerLogData read = parseAnswerLog(bytes);
    checkReader(bytes, read);
    checkAppend(bytes, read);
    return 0;
}
