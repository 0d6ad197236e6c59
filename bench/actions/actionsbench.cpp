// CPU time of each pupil action in the core, as the program does it over a data folder with a
// class of 100 pupils: a deal, a pick-up, a right answer, the board-clearing answer with its
// save, a sign-in, a menu score with its save. Each action runs many times; the median and the
// 90th percentile of its process CPU time are printed, and its wall time beside them.
//
// The record file steps sync the disk (the lock file and the new record file are both synced),
// and that is the disk's work, not the program's: every action runs once over a data folder on
// the disk and once over a folder in memory (/dev/shm, where a sync costs nothing), and the
// disk's steps are also timed alone. The goal, under 1 ms of CPU per action, is judged in memory.
//
//   bench_actions [repetitions]     (default 300)
#include "core/catalogue/dishcatalogue.h"
#include "core/classroom/classroom.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <random>
#include <vector>

using namespace nibnib;

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Samples
{
    std::vector<double> cpu;
    std::vector<double> wall;
};

struct Result
{
    const char* name;
    Samples samples;
};
using Results = std::vector<Result>;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1) + 0.5)];
}

// Runs prepare (not timed) and then action (timed), repetitions times.
Samples measure(int repetitions, const std::function<void()>& prepare, const std::function<void()>& action)
{
    Samples s;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare)
            prepare();
        const double c0 = cpuMs();
        const double w0 = wallMs();
        action();
        s.wall.push_back(wallMs() - w0);
        s.cpu.push_back(cpuMs() - c0);
    }
    return s;
}

class SeededRandom final : public RandomSource
{
public:
    void seedFromClock() override {}
    double next() override { return m_uniform(m_engine); }

private:
    std::mt19937_64 m_engine{20240601};
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

QString pupilName(int i)
{
    return QStringLiteral("生徒%1").arg(i, 3, 10, QLatin1Char('0'));
}

// A menu record file with pupils 1..count, each with a best run and a full menu.
QByteArray classFile(int count)
{
    QString text = menuRecordHeader() + QStringLiteral("\r\n");
    for (int i = 1; i <= count; ++i) {
        text += pupilName(i) + QStringLiteral(";%1").arg(i % 17);
        for (int k = 1; k <= MenuSlots; ++k)
            text +=
                QLatin1Char(';') + DishCatalogue::at(k % DishListCount, 1 + (i + k) % 20)->name.toString();
        text += QStringLiteral("\r\n");
    }
    return encodeCp932(text);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

int rightTarget(QuizLevel level, int group)
{
    for (int target = 0; target < quizRules(level).targetCount; ++target) {
        if (isRightAnswer(level, group, target))
            return target;
    }
    return -1;
}

const QString UnbeatenChampion = QStringLiteral("氏名;得点\r\n生徒001; 30000\r\n");
const QString BeatenChampion = QStringLiteral("氏名;得点\r\n生徒001; 0\r\n");

// Every pupil action over a data folder of 100 pupils in this folder.
Results runActions(const QString& folder, int repetitions)
{
    Results results;
    auto report = [&](const char* name, Samples samples) { results.push_back({name, std::move(samples)}); };
    Classroom classroom;
    classroom.start(folder);
    classroom.setRandomSource(std::make_unique<SeededRandom>());
    const QString menuPath = classroom.menuFilePath();
    const QString streakPath = classroom.streakFilePath();
    const QByteArray hundred = classFile(MaxPupilRow);
    const QByteArray ninetyNine = classFile(MaxPupilRow - 1);
    writeFile(menuPath, hundred);
    classroom.ensureRecordFiles();
    // A champion that the benchmark's pupil does not beat, except where a case says so.
    writeFile(streakPath, encodeCp932(UnbeatenChampion));
    auto signInKnown = [&] { classroom.signIn(pupilName(50)); };
    signInKnown();

    const QuizLevel level = QuizLevel::Advanced;
    const QuizBoard& board = classroom.quiz(level).board();
    auto dealAndPickUp = [&] {
        classroom.deal(level);
        classroom.pickUp(level, 0);
    };
    report("deal (the scoreboard reads the streak file)",
           measure(repetitions, nullptr, [&] { classroom.deal(level); }));
    report("pick-up", measure(
                          repetitions, [&] { classroom.deal(level); }, [&] { classroom.pickUp(level, 0); }));
    report("right answer", measure(repetitions, dealAndPickUp,
                                   [&] { classroom.putDown(level, rightTarget(level, board.heldGroup)); }));
    report("wrong answer (scoreboard)", measure(repetitions, dealAndPickUp, [&] {
               classroom.putDown(level, (rightTarget(level, board.heldGroup) + 1) % 6);
           }));

    // The last answer of a clean board, a new best run: the pupil's row is saved. The pupil
    // signs in afresh each time from a file where the best run is 0.
    auto clearAllButOne = [&] {
        writeFile(menuPath, hundred);
        classroom.loadRecords();
        classroom.signIn(pupilName(51));
        classroom.deal(level);
        for (int slot = 0; slot < BoardSlots - 1; ++slot) {
            classroom.pickUp(level, slot);
            classroom.putDown(level, rightTarget(level, board.heldGroup));
        }
        classroom.pickUp(level, BoardSlots - 1);
    };
    auto lastAnswer = [&] { classroom.putDown(level, rightTarget(level, board.heldGroup)); };
    report("board-clearing answer, new best (row saved)", measure(repetitions, clearAllButOne, lastAnswer));
    // The same answer beating the class record: the streak file is rewritten too.
    report("board-clearing answer, new class record", measure(
                                                          repetitions,
                                                          [&] {
                                                              clearAllButOne();
                                                              writeFile(streakPath,
                                                                        encodeCp932(BeatenChampion));
                                                          },
                                                          lastAnswer));
    writeFile(streakPath, encodeCp932(UnbeatenChampion));

    report("sign-in, known pupil, 100-pupil file", measure(repetitions, nullptr, signInKnown));
    report("sign-in, new pupil into 99-pupil file (saved)",
           measure(
               repetitions,
               [&] {
                   writeFile(menuPath, ninetyNine);
                   classroom.loadRecords();
               },
               [&] { classroom.signIn(QStringLiteral("新入生")); }));
    writeFile(menuPath, hundred);
    classroom.loadRecords();
    signInKnown();

    report("put a dish on the table",
           measure(
               repetitions, [&] { classroom.clearMenu(); }, [&] { classroom.addDish(1, 3); }));
    report("menu score, 5 dishes (row saved)", measure(
                                                   repetitions,
                                                   [&] {
                                                       classroom.clearMenu();
                                                       for (int k = 0; k < MenuSlots; ++k)
                                                           classroom.addDish(k % DishListCount, 1 + k);
                                                   },
                                                   [&] { classroom.scoreMenu(); }));
    return results;
}

// The disk's part of a save, timed alone in this folder: an atomic replace of a file of the
// record file's size with the sync that QSaveFile does, the same write and rename without a
// sync, and the lock file that every record file step takes (QLockFile syncs it as well).
Results runDisk(const QString& folder, int repetitions)
{
    Results results;
    auto report = [&](const char* name, Samples samples) { results.push_back({name, std::move(samples)}); };
    const QByteArray bytes = classFile(MaxPupilRow);
    const QString probe = QDir(folder).filePath(QStringLiteral("probe.ini"));
    report("QSaveFile commit (temporary, sync, rename)", measure(repetitions, nullptr, [&] {
               QSaveFile file(probe);
               if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                   std::fprintf(stderr, "commit failed\n");
           }));
    report("plain write and rename, no sync", measure(repetitions, nullptr, [&] {
               const QString temporary = probe + QStringLiteral(".new");
               writeFile(temporary, bytes);
               std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(probe).constData());
           }));
    report("lock file taken and given back (synced)",
           measure(repetitions, nullptr, [&] { const RecordFileLock lock(probe); }));
    report("read and parse the 100-pupil file", measure(repetitions, nullptr, [&] {
               const MenuRecordFile file = parseMenuRecordFile(readRecordFile(probe).bytes);
               (void)file;
           }));
    return results;
}

void printSideBySide(const Results& disk, const Results& memory, bool judge)
{
    std::printf("%-46s %9s %9s %9s %10s\n", "", "disk", "disk", "disk", "memory");
    std::printf("%-46s %9s %9s %9s %10s\n", "", "CPU med", "CPU p90", "wall med", "CPU med");
    for (size_t i = 0; i < disk.size(); ++i) {
        const Samples& d = disk[i].samples;
        const double m = i < memory.size() ? percentile(memory[i].samples.cpu, 0.5) : -1.0;
        std::printf("%-46s %9.3f %9.3f %9.3f %10.3f%s\n", disk[i].name, percentile(d.cpu, 0.5),
                    percentile(d.cpu, 0.9), percentile(d.wall, 0.5), m,
                    !judge ? "" : (m < 1.0 ? "   ok" : "   OVER 1 ms"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    // The data folder on the disk, and one in memory where the disk's syncs cost nothing.
    QTemporaryDir diskDir;
    QTemporaryDir memoryDir(QStringLiteral("/dev/shm/bench_actions-XXXXXX"));
    if (!diskDir.isValid())
        return 1;
    const QStorageInfo storage(diskDir.path());
    std::printf("%d repetitions; times in ms (CPU: process CPU time, user and system)\n", repetitions);
    std::printf("disk folder:   %s (%s on %s)\n", qPrintable(diskDir.path()),
                storage.fileSystemType().constData(), storage.device().constData());
    std::printf("memory folder: %s\n\n", memoryDir.isValid() ? qPrintable(memoryDir.path()) : "none");

    const Results disk = runActions(diskDir.path(), repetitions);
    const Results memory = memoryDir.isValid() ? runActions(memoryDir.path(), repetitions) : Results();
    std::printf("pupil actions (goal: under 1 ms CPU apart from the disk's syncs, judged in memory)\n");
    printSideBySide(disk, memory, true);

    std::printf("\nthe disk alone, files of the 100-pupil record file's size\n");
    printSideBySide(runDisk(diskDir.path(), repetitions),
                    memoryDir.isValid() ? runDisk(memoryDir.path(), repetitions) : Results(), false);
    return 0;
}
