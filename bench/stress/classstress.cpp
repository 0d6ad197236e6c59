// A class on one shared data folder: many PCs (here: processes) sign their pupils in, clear quiz
// boards and score menus at the same time, all saving into the same two record files. At the end
// every pupil's row must be in the menu record file exactly once, with the best run and the last
// menu that its PC reached, and the streak record file must name a champion with the highest run.
//
//   nibnib_class_stress [--processes N] [--seconds S] [--folder DIR|URL] [--kind KIND]
//                       [--accounts 1|2] [--kills K]
//       runs N PCs for S seconds each against DIR (a new temporary folder of the kind by
//       default; or a folder on a WebDAV server, http://…/records/, best empty), checks the files and prints
//       the figures; exit code 0 when nothing was lost without the pupil being told and every PC ran to its
//       end, 1 otherwise (77: the kind needs root). KIND is the folder a school shares:
//         ordinary      a folder the PCs may add files to (the default)
//         changes-only  root's folder (0555) holding record files and answer log anyone may
//                       change (0666): no lock file can be made
//         sticky        a folder anyone may add to but only owners remove from (1777), holding
//                       Aki's record files and the locks Aki's program left behind when it
//                       stopped: Aki's programs break them, Ben's may not
//         sticky-kaz    the same, with the locks left behind by Kaz (uid 65532), whose
//                       program never runs here: nobody may remove them
//       With --accounts 2 (root only) the PCs run as Aki (uid 65533) and Ben (65534) in turn,
//       with umask 022. With --kills K, K times a PC is killed (SIGKILL) at a random moment and
//       its pupil signs in again on a new one for the rest of the time. A notice ("not saved")
//       is counted and printed: the pupil was told.
//   nibnib_class_stress --pc FOLDER NAME SECONDS SEED
//       one PC; prints what it reached ("best", "menu", "boards", "menus", "saves", "notices") and
//       how long its locking actions took ("slowest" in ms, "slow": how many took over 100 ms);
//       while it runs, what was acknowledged as saved ("ack best N", "ack menu ...", "ack signin"),
//       "told" at each notice, and "logged N M" when N of the M answers given are in the log.
//       NIBNIB_STRESS_PACE_MS=M: each PC pauses M ms between boards and menus, its event loop
//       running, as a pupil takes time to think.
#include "core/catalogue/dishcatalogue.h"
#include "core/classlog/answerlog.h"
#include "core/classlog/answerlogreader.h"
#include "core/classroom/classroom.h"
#include "core/quiz/streakfile.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"
#include "core/records/recordpaths.h"
#include "core/records/remotefolder.h"
#include "net/remotetransport_qt.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <random>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // A PC may be killed at any moment: what it printed must have left it.
    std::fflush(stdout);
}

QString menuText(const Classroom& classroom)
{
    QStringList menu;
    for (const BestMenuSlot& slot : classroom.menu().table().slots)
        menu.append(slot.caption);
    return menu.join(QLatin1Char(';'));
}

int runPc(const QString& folder, const QString& name, int seconds, std::uint64_t seed)
{
    Classroom classroom;
    classroom.start(folder);
    classroom.setRandomSource(std::make_unique<SeededRandom>(seed));
    int notices = 0;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom, [&](Notice notice) {
        std::fprintf(stderr, "%s: notice %d\n", name.toUtf8().constData(), int(notice));
        printLine(QStringLiteral("told"));
        ++notices;
    });
    classroom.ensureRecordFiles();
    classroom.signIn(name);
    if (classroom.pupilRow() < 1) {
        std::fprintf(stderr, "%s: not signed in\n", name.toUtf8().constData());
        return 3;
    }
    if (notices == 0)
        printLine(QStringLiteral("ack signin"));
    int logged = 0;
    // How many of the answers given so far are in the log.
    auto reportLogged = [&](int answers) {
        const int now = answers - int(classroom.pendingAnswers().pendingCount());
        if (now != logged)
            printLine(QStringLiteral("logged %1 %2").arg(now).arg(answers));
        logged = now;
    };
    // What the program tells its pupil is saved: a save of the pupil's record as it is now that
    // reports it stored (no write when the save before stored it already).
    auto acknowledge = [&](const QString& what) {
        if (classroom.saveRecords())
            printLine(QStringLiteral("ack ") + what);
    };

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
    // A pupil's pace: a pause between boards and menus (0: none), in which the program's event loop
    // runs, as a window's does (a folder on a server answers through it).
    const int paceMs = qEnvironmentVariableIntValue("NIBNIB_STRESS_PACE_MS");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        QDeadlineTimer pause(paceMs);
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(pause.remainingTime()));
        while (!pause.hasExpired());
        if (!oneIn(3)) {
            // A board, mostly cleared; now and then a wrong answer spoils it.
            const QuizLevel level = oneIn(2) ? QuizLevel::Advanced : QuizLevel::Novice;
            classroom.deal(level);
            const int wrongAt = oneIn(8) ? below(BoardSlots) : -1;
            for (int slot = 0; slot < BoardSlots; ++slot) {
                classroom.pickUp(level, slot);
                const int group = classroom.quiz(level).board().heldGroup;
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
                if (classroom.run().best != best) {
                    ++saves;
                    acknowledge(QStringLiteral("best %1").arg(classroom.run().best));
                }
                if (slot == wrongAt)
                    break;
            }
            ++boards;
            reportLogged(answers);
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
            acknowledge(QStringLiteral("menu ") + menuText(classroom));
        }
    }
    // The program closes: the answers not yet in the answer log go there.
    classroom.writeAnswerLog();
    if (isRemoteFolder(folder)) {
        // A folder on a server: what the PC keeps goes with the courier (and waits on the device
        // while the server is silent); the PC stays, as a tab left open, until all of it has gone.
        auto waiting = [&] {
            return classroom.recordsKeptOnThisDevice() > 0 || classroom.pendingAnswers().pendingCount() > 0;
        };
        QDeadlineTimer deadline(std::chrono::minutes(5));
        QElapsedTimer again;
        again.start();
        while ((classroom.recordsSending() || waiting()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (!classroom.recordsSending() && again.hasExpired(2000)) {
                // The answers and the champion are sent again as the program does at each board.
                classroom.writeAnswerLog();
                classroom.recordChampionIfBeaten(QuizLevel::Advanced);
                again.restart();
            }
        }
        if (!waiting()) {
            printLine(QStringLiteral("ack best %1").arg(classroom.run().best));
            printLine(QStringLiteral("ack menu ") + menuText(classroom));
        }
    }
    reportLogged(answers);
    printLine(QStringLiteral("answers %1").arg(answers));
    printLine(QStringLiteral("unwritten %1").arg(classroom.pendingAnswers().pendingCount()));
    printLine(QStringLiteral("best %1").arg(classroom.run().best));
    printLine(QStringLiteral("menu ") + menuText(classroom));
    printLine(QStringLiteral("boards %1").arg(boards));
    printLine(QStringLiteral("menus %1").arg(menus));
    printLine(QStringLiteral("saves %1").arg(saves));
    printLine(QStringLiteral("notices %1").arg(notices));
    printLine(QStringLiteral("slowest %1").arg(slowest));
    printLine(QStringLiteral("slow %1").arg(slow));
    return 0;
}

// What one pupil's PCs (the first, and each started again after a kill) reported.
struct PupilReport
{
    QString name;
    int exitCode = -1; // of the last PC, which ran to its end
    int best = -1;     // the last PC's best run and menu at its end
    QStringList menu;
    QHash<QString, int> counts; // boards, menus, saves, notices, answers, ... of all its PCs
    bool signedIn = false;      // a sign-in was stored
    bool told = false;          // a notice was shown to the pupil
    int ackBest = 0;            // the highest best run a PC said was saved
    int logged = 0;             // answers the PCs wrote into the log
    int given = 0;              // answers given: all of a PC that ran to its end, and those a killed
                                // PC had given when it last wrote the log
    int killed = 0;             // PCs of this pupil killed
};

void readReport(PupilReport& report, QProcess& process, bool killed)
{
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    int logged = 0;
    int given = 0;
    for (const QString& line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString& key = words.first();
        const QString value = line.mid(key.size() + 1);
        if (key == QLatin1String("told")) {
            report.told = true;
        } else if (key == QLatin1String("ack")) {
            if (value == QLatin1String("signin"))
                report.signedIn = true;
            else if (words.value(1) == QLatin1String("best"))
                report.ackBest = std::max(report.ackBest, words.value(2).toInt());
        } else if (key == QLatin1String("logged")) {
            logged = words.value(1).toInt();
            given = words.value(2).toInt();
        } else if (key == QLatin1String("best")) {
            report.best = value.toInt();
        } else if (key == QLatin1String("menu")) {
            report.menu = value.split(QLatin1Char(';'));
        } else if (words.size() == 2) {
            report.counts[key] += value.toInt();
            if (key == QLatin1String("answers"))
                given = value.toInt();
        }
    }
    report.logged += logged;
    report.given += given;
    if (killed) {
        ++report.killed;
    } else {
        report.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty())
        std::fputs(errors.constData(), stderr);
}

// The class's names; some hold a wave dash, which the record file keeps as its CP932 twin.
QString pupilName(int i)
{
    return i % 5 == 4 ? QStringLiteral("ゆう〜%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("生徒%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

struct Account
{
    uid_t uid = 0;
    gid_t gid = 0;
};
const Account Aki{65533, 65533};
const Account Ben{65534, 65534};
const Account Kaz{65532, 65532};

bool setOwner(const QString& path, Account account, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return chown(name.constData(), account.uid, account.gid) == 0 && chmod(name.constData(), mode) == 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a QLockFile left behind by a program of this machine that has ended holds.
QByteArray goneOwner()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return QByteArray::number(child) + "\nnibnib\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
           QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

// The shared folder of the kind, in `parent` (open to every account); empty when it cannot be
// made here.
QString makeSharedFolder(const QString& parent, const QString& kind, bool twoAccounts)
{
    const QString folder = QDir(parent).filePath(QStringLiteral("share"));
    if (!QDir().mkdir(folder))
        return {};
    const QByteArray folderName = QFile::encodeName(folder);
    if (kind == QLatin1String("ordinary"))
        return chmod(folderName.constData(), twoAccounts ? 0777 : 0755) == 0 ? folder : QString();
    const QStringList files{QStringLiteral("Nibnib.ini"), QStringLiteral("Nibnib.dat"), answerLogFileName()};
    const QList<QByteArray> contents{encodeCp932(menuRecordHeader() + QStringLiteral("\r\n")),
                                     encodeCp932(QStringLiteral("氏名;得点\r\n;0\r\n")), QByteArray()};
    const bool root = geteuid() == 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = QDir(folder).filePath(files.at(i));
        if (!writeFile(path, contents.at(i)))
            return {};
        if (kind.startsWith(QLatin1String("sticky"))) {
            // Aki's (or Kaz's) program stopped in the middle of its saves, long ago.
            const QString lock = path + QStringLiteral(".lock");
            const Account stopped = kind == QLatin1String("sticky-kaz") ? Kaz : Aki;
            if (!writeFile(lock, goneOwner()) || !setOwner(path, Aki, 0666) || !setOwner(lock, stopped, 0644))
                return {};
        } else if (!(root ? setOwner(path, Account{}, 0666)
                          : QFile::setPermissions(path, QFileDevice::Permissions(0x6666)))) {
            return {};
        }
    }
    return chmod(folderName.constData(), kind.startsWith(QLatin1String("sticky")) ? 01777 : 0555) == 0
               ? folder
               : QString();
}

// This program where the pupils' accounts may start it.
QString programFor(QTemporaryDir& open)
{
    const QString path = QDir(open.path()).filePath(QStringLiteral("nibnib_class_stress"));
    if (QFile::exists(path) || (QFile::copy(QCoreApplication::applicationFilePath(), path) &&
                                chmod(QFile::encodeName(path).constData(), 0755) == 0))
        return path;
    return QCoreApplication::applicationFilePath();
}

int runClass(int processes, int seconds, QString folder, const QString& kind, int accountCount, int kills)
{
    const bool root = geteuid() == 0;
    if ((accountCount > 1 || kind.startsWith(QLatin1String("sticky"))) && !root) {
        std::printf("skipped: the %s folder on %d accounts needs root\n", kind.toUtf8().constData(),
                    accountCount);
        return 77;
    }
    QTemporaryDir temporary;
    const bool newFolder = folder.isEmpty();
    if (newFolder) {
        if (!temporary.isValid() || chmod(QFile::encodeName(temporary.path()).constData(), 0755) != 0)
            return 1;
        folder = makeSharedFolder(temporary.path(), kind, accountCount > 1);
        if (folder.isEmpty()) {
            std::fprintf(stderr, "the %s folder cannot be made\n", kind.toUtf8().constData());
            return 1;
        }
    }
    const QString program =
        accountCount > 1 ? programFor(temporary) : QCoreApplication::applicationFilePath();
    std::random_device device;
    std::mt19937 chance(device());
    // On a server's folder each PC is a device of its own, with what it keeps in its own home; a
    // killed PC's pupil signs in again on the same device, which still keeps what the killed
    // program could not send.
    QTemporaryDir devices;
    const bool ownDevices = isRemoteFolder(folder) && devices.isValid();
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> pcs(static_cast<size_t>(processes));
    std::vector<PupilReport> reports(static_cast<size_t>(processes));
    auto startPc = [&](int i, int forSeconds) {
        auto pc = std::make_unique<QProcess>();
        const Account account = i % 2 ? Ben : Aki;
        if (accountCount > 1) {
            pc->setChildProcessModifier([account] {
                umask(022);
                if (setgroups(1, &account.gid) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0)
                    _exit(120);
            });
        }
        pc->setWorkingDirectory(QDir::tempPath());
        if (ownDevices) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            const QString home = devices.filePath(QStringLiteral("pc-%1").arg(i));
            QDir().mkpath(home);
            environment.insert(QStringLiteral("HOME"), home);
            environment.remove(QStringLiteral("XDG_DATA_HOME"));
            pc->setProcessEnvironment(environment);
        }
        pc->start(program, {QStringLiteral("--pc"), folder, pupilName(i), QString::number(forSeconds),
                            QString::number(device())});
        pcs[size_t(i)] = std::move(pc);
    };
    for (int i = 0; i < processes; ++i) {
        reports[size_t(i)].name = pupilName(i);
        startPc(i, seconds);
    }
    // The kills, at random moments before the last second, so that every pupil's last PC runs to
    // its end.
    std::vector<qint64> killAt;
    for (int k = 0; k < kills && seconds > 1; ++k)
        killAt.push_back(std::uniform_int_distribution<qint64>(500, (seconds - 1) * 1000LL)(chance));
    std::sort(killAt.begin(), killAt.end());
    int killed = 0;
    for (const qint64 at : killAt) {
        while (clock.elapsed() < at) {
            // Take in what the PCs print, so that none of them waits on a full pipe.
            QCoreApplication::processEvents();
            QThread::msleep(10);
            for (auto& pc : pcs)
                pc->waitForReadyRead(0);
        }
        const int i = std::uniform_int_distribution<int>(0, processes - 1)(chance);
        QProcess& pc = *pcs[size_t(i)];
        if (pc.state() != QProcess::Running)
            continue;
        pc.kill();
        pc.waitForFinished();
        ++killed;
        readReport(reports[size_t(i)], pc, true);
        const int left = seconds - int(clock.elapsed() / 1000);
        startPc(i, std::max(left, 1));
    }
    int failedPcs = 0;
    for (int i = 0; i < processes; ++i) {
        QProcess& pc = *pcs[size_t(i)];
        if (!pc.waitForFinished((seconds + 120) * 1000)) {
            pc.kill();
            pc.waitForFinished();
        }
        PupilReport& report = reports[size_t(i)];
        readReport(report, pc, false);
        if (report.exitCode != 0 || report.best < 0) {
            std::fprintf(stderr, "%s: the PC ended with %d\n", pupilName(i).toUtf8().constData(),
                         report.exitCode);
            ++failedPcs;
        }
    }
    const double wall = double(clock.elapsed()) / 1000.0;

    // The menu record file: every pupil once, with what the PC reported. A loss the pupil was
    // told of is counted apart from one nobody was told of.
    int lost = 0;
    int toldLosses = 0;
    int lowered = 0;
    auto loss = [&](const PupilReport& report, const QString& problem) {
        if (report.told) {
            ++toldLosses;
            printLine(QStringLiteral("told: %1: %2").arg(report.name, problem));
        } else {
            ++lost;
            printLine(QStringLiteral("lost: %1: %2").arg(report.name, problem));
        }
    };
    const RecordFileBytes menuBytes = readRecordFile(recordFilePath(folder, QStringLiteral("/Nibnib.ini")));
    const MenuRecordFile file = parseMenuRecordFile(menuBytes.bytes);
    int others = 0;
    for (int row = 1; row < file.rowCount; ++row) {
        bool known = false;
        for (const PupilReport& report : reports)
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
    int pupilsLost = 0;
    for (const PupilReport& report : reports) {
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
        if (found != 1) {
            pupilsLost += found == 0 ? 1 : 0;
            loss(report, QStringLiteral("%1 rows").arg(found));
            continue;
        }
        const int best = bestRunFromText(file.rows[at][1]);
        QStringList menu;
        for (int k = 0; k < MenuSlots; ++k)
            menu.append(file.rows[at][k + 2]);
        if (best < report.ackBest) {
            ++lowered;
            loss(report,
                 QStringLiteral("best run %1 in the file, %2 saved before").arg(best).arg(report.ackBest));
        } else if (best != report.best) {
            loss(report, QStringLiteral("best run %1 in the file, %2 reached").arg(best).arg(report.best));
        } else if (menu != report.menu) {
            loss(report, QStringLiteral("menu %1 in the file, %2 scored")
                             .arg(menu.join(QLatin1Char(';')), report.menu.join(QLatin1Char(';'))));
        }
    }

    // The answer log: every answer a PC wrote there once, no line torn. Answers a killed PC held
    // unwritten went with it.
    const AnswerLogRead log = readAnswerLog(folder);
    QHash<QString, int> logged;
    for (const LoggedAnswer& answer : log.data.answers)
        ++logged[log.data.pupils.at(answer.pupil)];
    int answers = 0;
    int answersLost = 0;
    int answersDoubled = 0;
    int answerProblems = 0; // pupils whose answers were lost or doubled, and torn logs
    for (const PupilReport& report : reports) {
        answers += report.given;
        const int found = logged.value(toCp932Twins(report.name));
        const int unwritten = report.counts.value(QStringLiteral("unwritten"));
        // A killed PC may have written a board's answers, and given a few more, after it last
        // said how many were in the log.
        const int mostPossible = report.given + report.killed * 2 * BoardSlots;
        if (found < report.logged || unwritten != 0) {
            answersLost += std::max(report.logged - found, 0) + unwritten;
            ++answerProblems;
            printLine(QStringLiteral("lost: %1: %2 answers in the log, %3 written, %4 left unwritten")
                          .arg(report.name)
                          .arg(found)
                          .arg(report.logged)
                          .arg(unwritten));
        } else if (found > (report.killed ? mostPossible : report.logged)) {
            answersDoubled += found - (report.killed ? mostPossible : report.logged);
            ++answerProblems;
            printLine(QStringLiteral("lost: %1: %2 answers in the log, %3 written, %4 given")
                          .arg(report.name)
                          .arg(found)
                          .arg(report.logged)
                          .arg(report.given));
        }
    }
    if (log.data.skippedLines != 0) {
        ++answerProblems;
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
        for (const PupilReport& report : reports)
            holder = holder || (report.best == maxBest && toCp932Twins(report.name) == record->nameField);
        if (!holder)
            championProblem =
                QStringLiteral("champion %1 did not reach %2").arg(record->nameField).arg(maxBest);
    }
    if (!championProblem.isEmpty()) {
        ++lost;
        printLine(QStringLiteral("lost: champion: ") + championProblem);
    }

    int boards = 0, menus = 0, saves = 0, notices = 0, slow = 0, slowest = 0, toldPupils = 0;
    for (const PupilReport& report : reports) {
        boards += report.counts.value(QStringLiteral("boards"));
        menus += report.counts.value(QStringLiteral("menus"));
        saves += report.counts.value(QStringLiteral("saves"));
        notices += report.counts.value(QStringLiteral("notices"));
        slow += report.counts.value(QStringLiteral("slow"));
        slowest = std::max(slowest, report.counts.value(QStringLiteral("slowest")));
        toldPupils += report.told ? 1 : 0;
    }
    std::printf("folder:           %s, %d account%s, %d kills\n", kind.toUtf8().constData(), accountCount,
                accountCount > 1 ? "s" : "", killed);
    std::printf("processes:        %d x %d s\n", processes, seconds);
    std::printf("seconds:          %.1f (wall, start to last exit)\n", wall);
    std::printf("operations:       %d (%d boards, %d menus scored; killed PCs' not counted)\n",
                boards + menus, boards, menus);
    std::printf("record saves:     %d (%.0f per second)\n", saves, saves / wall);
    std::printf("answers:          %d given, %d in the log, %d lost, %d doubled\n", answers,
                int(log.data.answers.size()), answersLost, answersDoubled);
    std::printf("clears and menus: slowest %d ms, %d over 100 ms (waits for the others' locks)\n", slowest,
                slow);
    std::printf("highest run:      %d, champion %s\n", maxBest,
                record ? record->nameField.toUtf8().constData() : "?");
    std::printf("pupils in file:   %d of %d (%d missing)\n", file.rowCount > 0 ? file.rowCount - 1 : 0,
                processes, pupilsLost);
    std::printf("best runs:        %d lowered below a saved one\n", lowered);
    std::printf("notices:          %d to %d pupils (told that a record could not be stored yet)\n", notices,
                toldPupils);
    std::printf("told losses:      %d (records not kept, each told to its pupil)\n", toldLosses);
    std::printf("failed processes: %d\n", failedPcs);
    std::printf("lost records:     %d (not told)\n", lost);
    std::printf("answer problems:  %d (pupils with answers lost or doubled, torn logs)\n", answerProblems);
    return lost == 0 && answerProblems == 0 && failedPcs == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The folder may be on a WebDAV server (--folder http://…/records/).
    const std::unique_ptr<RemoteTransport> transport = makeQtRemoteTransport();
    installRemoteTransport(transport.get());
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == QLatin1String("--pc"))
        return runPc(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toULongLong());
    int processes = 30;
    int seconds = 20;
    QString folder;
    QString kind = QStringLiteral("ordinary");
    int accounts = 1;
    int kills = 0;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--processes"))
            processes = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--seconds"))
            seconds = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--folder"))
            folder = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--kind"))
            kind = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--accounts"))
            accounts = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--kills"))
            kills = args.at(i + 1).toInt();
    }
    const QStringList kinds{QStringLiteral("ordinary"), QStringLiteral("changes-only"),
                            QStringLiteral("sticky"), QStringLiteral("sticky-kaz")};
    if (processes < 1 || processes > MaxPupilRow || seconds < 0 || !kinds.contains(kind) || accounts < 1 ||
        accounts > 2 || kills < 0) {
        std::fprintf(stderr,
                     "usage: %s [--processes 1..100] [--seconds S] [--folder DIR] "
                     "[--kind ordinary|changes-only|sticky|sticky-kaz] [--accounts 1|2] [--kills K]\n",
                     argv[0]);
        return 64;
    }
    return runClass(processes, seconds, folder, kind, accounts, kills);
}
