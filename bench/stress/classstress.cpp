// A class on one shared data folder: many PCs (here: processes) sign their pupils in, clear quiz
// boards and score menus at the same time, all saving into the same two record files. At the end
// every pupil's row must be in the menu record file exactly once, with the best run and the last
// menu that its PC reached, and the streak record file must name a champion with the highest run.
//
//   nibnib_class_stress [--processes N] [--seconds S] [--folder DIR]
//       runs N PCs for S seconds each against DIR (a new temporary folder by default), checks
//       the files and prints the figures; exit code 0 when no record was lost and every PC ran to
//       its end, 1 otherwise. A notice ("not saved" when the others' locks were held too long) is
//       counted and printed: the pupil was told, and the row is kept to be stored by the next save.
//   nibnib_class_stress --pc FOLDER NAME SECONDS SEED
//       one PC; prints what it reached ("best", "menu", "boards", "menus", "saves", "notices") and
//       how long its locking actions took ("slowest" in ms, "slow": how many took over 100 ms).
#include "catalogue/dishcatalogue.h"
#include "classlog/answerlogreader.h"
#include "classroom/classroom.h"
#include "quiz/streakfile.h"
#include "records/menurecordfile.h"
#include "records/recordfileio.h"
#include "records/recordpaths.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <random>
#include <vector>

using namespace nibnib;

namespace {

// The PC's own chance for the deals, so that PCs started in the same instant deal differently.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    void seedFromClock() override {}
    double next() override { return m_uniform(m_engine); }

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

void printLine(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

int runPc(const QString& folder, const QString& name, int seconds, std::uint64_t seed)
{
    Classroom classroom;
    classroom.start(folder);
    classroom.setRandomSource(std::make_unique<SeededRandom>(seed));
    int notices = 0;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom, [&](Notice notice) {
        std::fprintf(stderr, "%s: notice %d\n", name.toUtf8().constData(), int(notice));
        ++notices;
    });
    classroom.ensureRecordFiles();
    classroom.signIn(name);
    if (classroom.pupilRow() < 1) {
        std::fprintf(stderr, "%s: not signed in\n", name.toUtf8().constData());
        return 3;
    }

    std::mt19937 chance(static_cast<std::mt19937::result_type>(seed ^ 0x5eed));
    auto oneIn = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(chance) == 0; };
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(chance); };
    int boards = 0;
    int answers = 0;
    int menus = 0;
    int saves = 1; // the sign-in of a new pupil
    int slowest = 0;
    int slow = 0;
    // Wall time of a board-clearing answer or a menu score, which take the record files' locks
    // (and save when there is something new): the wait for the other PCs is in it.
    auto timed = [&](const auto& action) {
        QElapsedTimer t;
        t.start();
        action();
        const int ms = int(t.elapsed());
        slowest = std::max(slowest, ms);
        slow += ms > 100 ? 1 : 0;
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        if (!oneIn(3)) {
            // A board, mostly cleared; now and then a wrong answer spoils it.
            const QuizLevel level = oneIn(2) ? QuizLevel::Advanced : QuizLevel::Novice;
            classroom.deal(level);
            const int wrongAt = oneIn(8) ? below(BoardSlots) : -1;
            for (int slot = 0; slot < BoardSlots; ++slot) {
                classroom.pickUp(level, slot);
                const int group = classroom.quiz(level).board().SelectedGroup;
                int target = 0;
                const bool right = slot != wrongAt;
                while (target < quizRules(level).targetCount && isRightAnswer(level, group, target) != right)
                    ++target;
                const qint16 best = classroom.run().best;
                if (slot == BoardSlots - 1)
                    timed([&] { classroom.putDown(level, target); });
                else
                    classroom.putDown(level, target);
                ++answers;
                if (classroom.run().best != best)
                    ++saves;
                if (slot == wrongAt)
                    break;
            }
            ++boards;
        } else {
            classroom.clearMenu();
            const int dishes = 1 + below(MenuSlots);
            for (int k = 0; k < dishes; ++k) {
                const int list = below(DishListCount);
                classroom.addDish(list, 1 + below(DishCatalogue::count(list)));
            }
            timed([&] { classroom.scoreMenu(); });
            ++menus;
            ++saves;
        }
    }
    // The program closes: the answers not yet in the answer log go there.
    classroom.writeAnswerLog();
    printLine(QStringLiteral("answers %1").arg(answers));
    printLine(QStringLiteral("unwritten %1").arg(classroom.pendingAnswers().pendingCount()));
    QStringList menu;
    for (const BestMenuSlot& slot : classroom.menu().table().slots)
        menu.append(slot.caption);
    printLine(QStringLiteral("best %1").arg(classroom.run().best));
    printLine(QStringLiteral("menu ") + menu.join(QLatin1Char(';')));
    printLine(QStringLiteral("boards %1").arg(boards));
    printLine(QStringLiteral("menus %1").arg(menus));
    printLine(QStringLiteral("saves %1").arg(saves));
    printLine(QStringLiteral("notices %1").arg(notices));
    printLine(QStringLiteral("slowest %1").arg(slowest));
    printLine(QStringLiteral("slow %1").arg(slow));
    return 0;
}

struct PcReport
{
    QString name;
    int exitCode = -1;
    int best = -1;
    QStringList menu;
    QHash<QString, int> counts; // boards, menus, saves, notices
};

PcReport readReport(const QString& name, QProcess& process)
{
    PcReport report;
    report.name = name;
    report.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space < 0)
            continue;
        const QString key = line.left(space);
        const QString value = line.mid(space + 1);
        if (key == QLatin1String("best"))
            report.best = value.toInt();
        else if (key == QLatin1String("menu"))
            report.menu = value.split(QLatin1Char(';'));
        else
            report.counts[key] = value.toInt();
    }
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty())
        std::fputs(errors.constData(), stderr);
    return report;
}

// The class's names; some hold a wave dash, which the record file keeps as its CP932 twin.
QString pupilName(int i)
{
    return i % 5 == 4 ? QStringLiteral("ゆう〜%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("生徒%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

int runClass(int processes, int seconds, QString folder)
{
    QTemporaryDir temporary;
    const bool newFolder = folder.isEmpty();
    if (newFolder) {
        if (!temporary.isValid())
            return 1;
        folder = temporary.path();
    }
    std::random_device device;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (int i = 0; i < processes; ++i) {
        auto pc = std::make_unique<QProcess>();
        pc->start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--pc"), folder, pupilName(i), QString::number(seconds),
                   QString::number(device())});
        pcs.push_back(std::move(pc));
    }
    std::vector<PcReport> reports;
    int failedPcs = 0;
    for (int i = 0; i < processes; ++i) {
        QProcess& pc = *pcs[size_t(i)];
        if (!pc.waitForFinished((seconds + 120) * 1000)) {
            pc.kill();
            pc.waitForFinished();
        }
        reports.push_back(readReport(pupilName(i), pc));
        if (reports.back().exitCode != 0 || reports.back().best < 0) {
            std::fprintf(stderr, "%s: the PC ended with %d\n", pupilName(i).toUtf8().constData(),
                         reports.back().exitCode);
            ++failedPcs;
        }
    }
    const double wall = double(clock.elapsed()) / 1000.0;

    // The menu record file: every pupil once, with what the PC reported.
    int lost = 0;
    const RecordFileBytes menuBytes = readRecordFile(recordFilePath(folder, QStringLiteral("/Nibnib.ini")));
    const MenuRecordFile file = parseMenuRecordFile(menuBytes.bytes);
    int others = 0;
    for (int row = 1; row < file.rowCount; ++row) {
        bool known = false;
        for (const PcReport& report : reports)
            known = known || file.rows[row][0] == toCp932Twins(report.name);
        others += known ? 0 : 1;
    }
    if (others) {
        // In a new folder every row belongs to one of the class's pupils.
        std::printf("rows of no pupil of this class: %d\n", others);
        if (newFolder)
            lost += others;
    }
    int maxBest = 0;
    for (const PcReport& report : reports) {
        const QString name = toCp932Twins(report.name);
        maxBest = std::max(maxBest, report.best);
        int found = 0;
        int at = 0;
        for (int row = 1; row < file.rowCount; ++row) {
            if (file.rows[row][0] == name) {
                ++found;
                at = row;
            }
        }
        QString problem;
        if (found != 1) {
            problem = QStringLiteral("%1 rows").arg(found);
        } else {
            const int best = bestRunFromText(file.rows[at][1]);
            QStringList menu;
            for (int k = 0; k < MenuSlots; ++k)
                menu.append(file.rows[at][k + 2]);
            if (best != report.best)
                problem = QStringLiteral("best run %1 in the file, %2 reached").arg(best).arg(report.best);
            else if (menu != report.menu)
                problem = QStringLiteral("menu %1 in the file, %2 scored")
                              .arg(menu.join(QLatin1Char(';')), report.menu.join(QLatin1Char(';')));
        }
        if (!problem.isEmpty()) {
            ++lost;
            printLine(QStringLiteral("lost: %1: %2").arg(report.name, problem));
        }
    }

    // The answer log: every answer of every PC once, no line torn.
    const AnswerLogRead log = readAnswerLog(folder);
    QHash<QString, int> logged;
    for (const LoggedAnswer& answer : log.data.answers)
        ++logged[log.data.pupils.at(answer.pupil)];
    int answers = 0;
    for (const PcReport& report : reports) {
        const int given = report.counts.value(QStringLiteral("answers"));
        answers += given;
        const int found = logged.value(toCp932Twins(report.name));
        if (found != given || report.counts.value(QStringLiteral("unwritten")) != 0) {
            ++lost;
            printLine(QStringLiteral("lost: %1: %2 answers in the log, %3 given")
                          .arg(report.name)
                          .arg(found)
                          .arg(given));
        }
    }
    if (log.data.skippedLines != 0) {
        ++lost;
        printLine(QStringLiteral("lost: answer log: %1 lines do not read").arg(log.data.skippedLines));
    }

    // The streak record file: the champion holds the highest run reached.
    const RecordFileBytes streakBytes = readRecordFile(recordFilePath(folder, QStringLiteral("/Nibnib.dat")));
    const auto record = splitStreakRecord(decodeCp932(streakBytes.bytes));
    const auto count = record ? streakCount(record->countField) : std::nullopt;
    QString championProblem;
    if (!count) {
        championProblem = QStringLiteral("the streak file does not read");
    } else if (*count != maxBest) {
        championProblem =
            QStringLiteral("champion's run %1, highest run reached %2").arg(*count).arg(maxBest);
    } else if (maxBest > 0) {
        bool holder = false;
        for (const PcReport& report : reports)
            holder = holder || (report.best == maxBest && toCp932Twins(report.name) == record->nameField);
        if (!holder)
            championProblem =
                QStringLiteral("champion %1 did not reach %2").arg(record->nameField).arg(maxBest);
    }
    if (!championProblem.isEmpty()) {
        ++lost;
        printLine(QStringLiteral("lost: champion: ") + championProblem);
    }

    int boards = 0, menus = 0, saves = 0, notices = 0, slow = 0, slowest = 0;
    for (const PcReport& report : reports) {
        boards += report.counts.value(QStringLiteral("boards"));
        menus += report.counts.value(QStringLiteral("menus"));
        saves += report.counts.value(QStringLiteral("saves"));
        notices += report.counts.value(QStringLiteral("notices"));
        slow += report.counts.value(QStringLiteral("slow"));
        slowest = std::max(slowest, report.counts.value(QStringLiteral("slowest")));
    }
    std::printf("processes:        %d x %d s\n", processes, seconds);
    std::printf("seconds:          %.1f (wall, start to last exit)\n", wall);
    std::printf("operations:       %d (%d boards, %d menus scored)\n", boards + menus, boards, menus);
    std::printf("record saves:     %d (%.0f per second)\n", saves, saves / wall);
    std::printf("answers logged:   %d\n", answers);
    std::printf("clears and menus: slowest %d ms, %d over 100 ms (waits for the others' locks)\n", slowest,
                slow);
    std::printf("highest run:      %d, champion %s\n", maxBest,
                record ? record->nameField.toUtf8().constData() : "?");
    std::printf("pupils in file:   %d of %d\n", file.rowCount > 0 ? file.rowCount - 1 : 0, processes);
    std::printf("notices:          %d (pupils told that a record could not be stored yet)\n", notices);
    std::printf("failed processes: %d\n", failedPcs);
    std::printf("lost records:     %d\n", lost);
    return lost == 0 && failedPcs == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--pc"))
        return runPc(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toULongLong());
    int processes = 30;
    int seconds = 20;
    QString folder;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--processes"))
            processes = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--seconds"))
            seconds = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--folder"))
            folder = args.at(i + 1);
    }
    if (processes < 1 || processes > MaxPupilRow || seconds < 0) {
        std::fprintf(stderr, "usage: %s [--processes 1..100] [--seconds S] [--folder DIR]\n", argv[0]);
        return 64;
    }
    return runClass(processes, seconds, folder);
}
