// The teacher's view over a school year: a class of 100 pupils and 600,000 answers in the answer
// log. Prints the wall time of reading the log, of the mistakes table under each filter, of the
// whole (read and count, as opening the view does), of the class table over the two record files,
// and of the append a cleared board triggers, on the disk and in memory (/dev/shm). Medians and
// the slowest run of each, and the median CPU time beside them (the machine may be busy with
// other work; the load average is printed first).
//
//   bench_classlog [runs]     (default 15)
#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/classlog/answerlog.h"
#include "core/classlog/answerlogreader.h"
#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"
#include "core/records/recordfileio.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <vector>

using namespace nibnib;

namespace {

// The pupils are named せいと1 to せいと100, and each answer line picks one of them at random.
constexpr int Pupils = 100;
constexpr int Lines = 600000;
constexpr int BoardAnswers = 12;

QString pupilName(int i)
{
    return QStringLiteral("せいと%1").arg(i + 1);
}

QString captionOf(int group, QuizLevel level)
{
    return level == QuizLevel::Novice ? nutrientClass(classOfGroup(group))->quizCaption.toString()
                                      : nutrientGroup(group)->quizCaption.toString();
}

// A school year: about 200 school days from April, answers in lesson hours, one in five wrong.
QByteArray schoolYear(std::mt19937& random)
{
    QByteArray bytes = answerLogHeader();
    // The reserve allows about 110 bytes a line, so the 600,000 appended lines should not make the
    // buffer grow again and again.
    bytes.reserve(qsizetype(Lines) * 110);
    const QDateTime start(QDate(2026, 4, 6), QTime(8, 40));
    // Each answer's day is i * 300 / Lines days after the start. For example, i = 300,000 gives
    // day 150, and the last line gives day 299. Within a day, (i % 3000) * 7 seconds adds at most
    // 20,993 s after 8:40.
    for (int i = 0; i < Lines; ++i) {
        // FoodCatalogue::at is called with 1 to count, so every food in the catalogue can come up.
        const int food = 1 + int(random() % unsigned(FoodCatalogue::count()));
        const int group = FoodCatalogue::at(food)->group;
        const QuizLevel level = random() % 2 ? QuizLevel::Novice : QuizLevel::Advanced;
        // In one draw of five, the chosen group is drawn from 1 to GroupCount. That draw can land
        // on the right group, so the share of wrong answers is at most one in five.
        const int chosenGroup = random() % 5 == 0 ? 1 + int(random() % GroupCount) : group;
        // The expected caption (the last field) always comes from the food's own group at the
        // answer's level.
        const Answer answer{start.addDays(qint64(i) * 300 / Lines).addSecs(qint64(i % 3000) * 7),
                            pupilName(int(random() % Pupils)),
                            level,
                            FoodCatalogue::at(food)->name.toString(),
                            captionOf(chosenGroup, level),
                            captionOf(group, level)};
        bytes += answerLogLine(answer);
    }
    return bytes;
}

// The header row is followed by 100 rows, each with a score from 0 to 59 and five dishes from
// random lists. Pupils whose index is a multiple of 7 (0, 7, …, 98, fifteen of them) get five
// empty menu slots.
QByteArray classRecords(std::mt19937& random)
{
    QString text = QStringLiteral("氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n");
    for (int i = 0; i < Pupils; ++i) {
        text += pupilName(i) + QLatin1Char(';') + QString::number(random() % 60);
        for (int slot = 0; slot < 5; ++slot) {
            const int list = int(random() % DishListCount);
            const Dish* dish =
                DishCatalogue::at(list, 1 + int(random() % unsigned(DishCatalogue::count(list))));
            text += QLatin1Char(';') + (i % 7 == 0 ? QString() : dish->name.toString());
        }
        text += QStringLiteral("\r\n");
    }
    return encodeCp932(text);
}

// A failed write aborts, so no figure is ever timed over a half-written file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

struct Figures
{
    double median = 0;
    double slowest = 0;
    double cpuMedian = 0; // CPU time of the process: the program's own work, whatever else the machine runs
};

// Each run is timed on the wall clock and by the process CPU time from std::clock. Both lists are
// sorted on their own, so the median wall and the median CPU may come from different runs. The
// index size / 2 picks run 7 of 15, and the upper middle for an even count.
Figures timeRuns(int runs, const std::function<void()>& work)
{
    std::vector<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const std::clock_t cpuStart = std::clock();
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(double(std::clock() - cpuStart) * 1e3 / CLOCKS_PER_SEC);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    return {ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2]};
}

void print(const char* what, const Figures& f)
{
    std::printf("  %-46s wall median %8.2f ms, slowest %8.2f ms; CPU median %8.2f ms\n", what, f.median,
                f.slowest, f.cpuMedian);
}

void appendFigures(const char* where, const QString& folder, const QByteArray& log, int runs)
{
    // The whole year's log is written first, so each append goes after 600,000 lines rather than
    // into an empty file.
    writeFile(QDir(folder).filePath(answerLogFileName()), log);
    const QString caption = captionOf(3, QuizLevel::Advanced);
    // The append runs four times as often as the other cases. Every run adds 12 lines, so with 15
    // runs the file grows by 60 × 12 = 720 lines while it is timed.
    const Figures f = timeRuns(runs * 4, [&] {
        // A fresh AnswerLog is used each run. The answers are added and then written by flush, and
        // a false flush aborts the benchmark.
        AnswerLog answers;
        for (int i = 0; i < BoardAnswers; ++i)
            answers.add(folder, {QDateTime::currentDateTime(), pupilName(i), QuizLevel::Advanced,
                                 QStringLiteral("くろまめ"), caption, caption});
        if (!answers.flush())
            qFatal("append failed in %s", qPrintable(folder));
    });
    const QByteArray what =
        QByteArray("append of a board (") + QByteArray::number(BoardAnswers) + " answers), " + where;
    print(what.constData(), f);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A number below 1, or an argument that is not a number (toInt gives 0), becomes 1 run.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    // The fixed seed makes the log and the class records the same on every run of the program. The
    // log is drawn first, so the records depend on every draw the log made.
    std::mt19937 random(20261213);
    QTemporaryDir dir;
    const QByteArray log = schoolYear(random);
    writeFile(QDir(dir.path()).filePath(answerLogFileName()), log);
    writeFile(QDir(dir.path()).filePath(QStringLiteral("Nibnib.ini")), classRecords(random));
    writeFile(QDir(dir.path()).filePath(QStringLiteral("Nibnib.dat")),
              encodeCp932(QStringLiteral("氏名;得点\r\nせいと7;59\r\n")));
    // The load average is printed so that wall times can be judged against how busy the machine
    // was.
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s", loadavg.readLine().constData());
    std::printf("answer log: %d lines, %.1f MiB; class of %d pupils; %d runs each\n", Lines,
                double(log.size()) / 1048576.0, Pupils, runs);

    // Parsing from memory and reading the bytes alone are timed apart, so the file read and the
    // parse can be told from their sum.
    print("parse the log (bytes in memory)", timeRuns(runs, [&] { (void)parseAnswerLog(log); }));
    print("read the file's bytes alone", timeRuns(runs, [&] {
              QFile file(QDir(dir.path()).filePath(answerLogFileName()));
              if (file.open(QIODevice::ReadOnly))
                  (void)file.read(file.size());
          }));
    AnswerLogRead read;
    print("read the log (file and parse)", timeRuns(runs, [&] { read = readAnswerLog(dir.path()); }));
    // If the log did not read whole, the timings below would be over a partial log, so the
    // benchmark stops.
    if (read.status != AnswerLogStatus::Ok || read.data.answers.size() != std::size_t(Lines))
        qFatal("the log did not read whole: %zu answers", read.data.answers.size());
    // A fixed now makes the Today and LastWeek filters select the same answers on every run.
    const QDateTime now(QDate(2027, 1, 29), QTime(12, 0));
    print("mistakes: both levels, everyone, all time",
          timeRuns(runs, [&] { (void)mistakeTable(read.data, {}); }));
    print(
        "mistakes: 上級, one pupil, this week", timeRuns(runs, [&] {
            (void)mistakeTable(read.data, {LevelFilter::Advanced, pupilName(7), PeriodFilter::LastWeek, now});
        }));
    print("mistakes: 初級, everyone, today", timeRuns(runs, [&] {
              (void)mistakeTable(read.data, {LevelFilter::Novice, QString(), PeriodFilter::Today, now});
          }));
    print("class table (Nibnib.ini and Nibnib.dat)",
          timeRuns(runs, [&] { (void)readClassTable(dir.path()); }));
    // This is what opening the view does in order: the class table, the log read, then the
    // mistakes table made into CSV.
    print("opening: class table, log read, mistakes", timeRuns(runs, [&] {
              (void)readClassTable(dir.path());
              const AnswerLogRead r = readAnswerLog(dir.path());
              (void)mistakesCsv(mistakeTable(r.data, {}));
          }));

    appendFigures("disk", dir.path(), log, runs);
    // The in-memory append is timed only where /dev/shm exists. Its temporary folder is removed
    // when the block ends.
    if (QDir(QStringLiteral("/dev/shm")).exists()) {
        QTemporaryDir shm(QStringLiteral("/dev/shm/nibnib-bench-XXXXXX"));
        appendFigures("memory", shm.path(), log, runs);
    }
    return 0;
}
