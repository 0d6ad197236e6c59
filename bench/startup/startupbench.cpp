// Start-up of the real program against two floors, measured two ways, printed as medians and
// ratios (no limits are checked: these are figures to read).
//
//   bench_startup [runs [other]]   runs of each program, interleaved (5 unless given); with
//                                  `other`, the nibnib program file of another build is measured
//                                  as a user sees it too, interleaved with this one (before/after)
//
// The three programs: nibnib itself; an empty 794 x 568 QMainWindow; the same window with one line
// of Japanese in the program's Japanese font, the floor the program is held to (the two floors are
// bench_startup_floor, linked to Qt Widgets alone).
//
// As a user sees it: from starting the program file to its main window (titled as the program's
// main window is) being mapped on the X display, the splash included, and the peak memory
// /usr/bin/time -f %M reports; a new empty home and working folder each run.
//
// In process: from spawning to the first paint of the main window and the peak memory then, as the
// process itself reads them; nibnib's start-up runs inside this executable.
//
// Each run is a fresh process, so every run pays for loading libraries, fonts and pictures as a
// pupil's start does. It needs an X display: run it under xvfb-run where there is none.

#include "bench/startup/firstpaint.h"
#include "bench/startup/mappedstart.h"
#include "core/base/version.h"
#include "core/classroom/classroom.h"
#include "widgets/shell/mainwindow.h"
#include "widgets/shell/startup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using startupbench::monotonicNs;

// nibnib's start-up inside this executable, ending at the main window's first paint.
int inProcessChild(int argc, char** argv, qint64 spawnedNs)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // keep the bench out of the user's settings
    startupbench::FirstPaint watcher(spawnedNs);
    nibnib::prepareApplication(app);
    nibnib::Program program = nibnib::startProgram();
    program.mainWindow->installEventFilter(&watcher);
    return app.exec();
}

struct Figures
{
    QList<double> ms;
    QList<double> rssKiB;
    QList<double> cpuMs; // as a user sees it only
};

bool runInProcess(const QString& program, const QStringList& arguments, Figures& out)
{
    QTemporaryDir folder;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments + QStringList{QString::number(monotonicNs())});
    if (!process.waitForFinished(60000))
        return false;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    out.ms << fields[0].toDouble();
    out.rssKiB << fields[1].toDouble();
    return true;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The spread of the runs beside the median, for judging how quiet the machine was.
double spread(const QList<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

enum Program
{
    Nibnib,
    Empty,
    Japanese,
    Other,
    ProgramCount
};
constexpr std::array<const char*, ProgramCount> ProgramNames{"nibnib", "empty 794x568 QMainWindow",
                                                             "Japanese floor", "other nibnib"};

void printTable(const char* heading, const std::array<Figures, ProgramCount>& figures, int runs)
{
    const bool cpu = !figures[Nibnib].cpuMs.isEmpty();
    std::printf("%s, median of %d runs (time range in brackets)\n", heading, runs);
    std::printf("%-28s %10s %10s %14s %s\n", "", "time (ms)", "(range)", "peak RSS (MiB)",
                cpu ? "  CPU (ms)" : "");
    for (int p : {Empty, Japanese, Nibnib, Other}) {
        if (figures[p].ms.isEmpty())
            continue;
        std::printf("%-28s %10.1f %10.1f %14.1f", ProgramNames[p], median(figures[p].ms),
                    spread(figures[p].ms), median(figures[p].rssKiB) / 1024);
        if (cpu)
            std::printf(" %10.1f", median(figures[p].cpuMs));
        std::printf("\n");
    }
    const auto ratio = [&](int over, int under, const QList<double> Figures::*field) {
        return median(figures[over].*field) / median(figures[under].*field);
    };
    for (int over : {Nibnib, Other}) {
        if (figures[over].ms.isEmpty())
            continue;
        for (int under : {Japanese, Empty}) {
            const QByteArray name = QByteArray(ProgramNames[over]) + " / " +
                                    (under == Japanese ? "Japanese floor" : "empty window");
            std::printf("%-28s %10.2f %10s %14.2f", name.constData(), ratio(over, under, &Figures::ms), "",
                        ratio(over, under, &Figures::rssKiB));
            if (cpu)
                std::printf(" %10.2f", ratio(over, under, &Figures::cpuMs));
            std::printf(under == Japanese ? "   (goal <= 1.15 for time and RSS)\n" : "\n");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--in-process")
        return inProcessChild(argc, argv, QByteArray(argv[2]).toLongLong());

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QString self = QCoreApplication::applicationFilePath();
    const QString floor = QStringLiteral(NIBNIB_STARTUP_FLOOR);
    const QString nibnib = QStringLiteral(NIBNIB_PROGRAM);
    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString title = nibnib::mainWindowCaption();

    startupbench::MappedStart mapped;
    if (!mapped.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(mapped.error()));
        return 1;
    }
    std::array<Figures, ProgramCount> seen, inProcess;
    for (int i = 0; i < runs; ++i) {
        // Alternate the programs, so slow moments of the machine hit all alike.
        startupbench::MappedRun run;
        for (int p : {Empty, Nibnib, Japanese, Other}) {
            if (p == Other && other.isEmpty())
                continue;
            const QString program = p == Nibnib ? nibnib : p == Other ? other : floor;
            const QStringList arguments = p == Nibnib || p == Other ? QStringList()
                                          : p == Empty ? QStringList{QStringLiteral("empty"), title}
                                                       : QStringList{QStringLiteral("japanese"), title};
            if (!mapped.run(program, arguments, title, run)) {
                std::fprintf(stderr, "a run failed: %s\n", qPrintable(mapped.error()));
                return 1;
            }
            seen[p].ms << run.ms;
            seen[p].rssKiB << run.rssKiB;
            seen[p].cpuMs << run.cpuMs;
            if (p == Other)
                continue; // its start-up is not compiled into this bench
            const bool ok = p == Nibnib ? runInProcess(self, {QStringLiteral("--in-process")}, inProcess[p])
                                        : runInProcess(floor, arguments, inProcess[p]);
            if (!ok) {
                std::fprintf(stderr, "an in-process run of %s failed\n", ProgramNames[p]);
                return 1;
            }
        }
    }
    std::printf("platform: %s\n\n", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                        ? "default"
                                        : qgetenv("QT_QPA_PLATFORM").constData());
    printTable("As a user sees it: start to the main window mapped, /usr/bin/time peak RSS", seen, runs);
    std::printf("\n");
    printTable("In process: spawn to the main window's first paint, getrusage peak RSS", inProcess, runs);
    return 0;
}
