// Opening クラスのきろく on a school year: a class of 100 pupils with menus and 600,000 answers in
// the answer log. Each run builds the window, shows it (which reads both record files and the log,
// counts the mistakes and fills the models) and paints it once, as a teacher sees it first; then
// a change of filter on the mistakes page. Medians and the slowest run, wall and CPU time.
//
//   bench_classview [runs]     (default 9; the offscreen platform unless QT_QPA_PLATFORM is set)
//
// And logs no class writes but a window must survive: many different names, many foods the
// program does not have. For each, in a process of its own: how long show() holds the window's
// thread, the longest the window's event loop went without a turn until the log was shown, the
// time until it was shown, and the process's peak memory.
//
//   bench_classview --crowded ["COUNT names" | "COUNT foods" ...]
//                                (default "20000 names" "200000 names" "2000000 foods")
#include "tests/classview/classfixture.h" // from the tests
#include "widgets/classview/classrecordswindow.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>
#include <vector>

namespace {

// A log of `count` answers: each of another pupil ("names"), or each of a food the program does
// not have ("foods").
void writeCrowdedLog(const QString& path, const QString& kind, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray bytes = "\xEF\xBB\xBF" + QStringLiteral("日時,氏名,レベル,食べ物,答え,正解\r\n").toUtf8();
    const QByteArray caption = QStringLiteral("たんぱく質").toUtf8(); // short lines: more of them fit
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        bytes += "2026-12-13T09:00:00,";
        bytes += kind == QLatin1String("names") ? QStringLiteral("せいと").toUtf8() + number
                                                : QStringLiteral("たろう").toUtf8();
        bytes += QStringLiteral(",上級,").toUtf8();
        bytes += kind == QLatin1String("names") ? QStringLiteral("しめじ").toUtf8()
                                                : QStringLiteral("まぼろし").toUtf8() + number;
        bytes += ',' + caption + ',' + caption + "\r\n";
        if (bytes.size() > (1 << 24)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

int crowdedOne(const QString& kind, int count)
{
    QTemporaryDir dir;
    nibnib::fixture::writeClass(dir.path(), {25, 10, 2, 7}, QDate::currentDate());
    const QString log = dir.filePath(QStringLiteral("Nibnib-answers.csv"));
    writeCrowdedLog(log, kind, count);

    QElapsedTimer timer;
    timer.start();
    nibnib::ClassRecordsWindow window(dir.path());
    window.show();
    const double shown = double(timer.nsecsElapsed()) / 1e6;
    // The window's event loop turns while the log is read: a timer every 10 ms shows how long
    // the loop went without a turn.
    QElapsedTimer tick;
    tick.start();
    double longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(tick.nsecsElapsed()) / 1e6);
        tick.restart();
    });
    ticker.start(10);
    while (window.isReadingLog())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longestGap = std::max(longestGap, double(tick.nsecsElapsed()) / 1e6);
    window.findChild<QTabWidget*>(QStringLiteral("tabsClassRecords"))->setCurrentIndex(1);
    window.repaint();
    const double done = double(timer.nsecsElapsed()) / 1e6;
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  %8d %-6s (%6.1f MiB log): show() %8.1f ms, longest without a turn %8.1f ms, shown after "
                "%9.1f ms, peak memory %7.1f MiB\n",
                count, qPrintable(kind), double(QFile(log).size()) / (1 << 20), shown, longestGap, done,
                double(usage.ru_maxrss) / 1024.0);
    return 0;
}

int crowded(const QStringList& cases)
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s", loadavg.readLine().constData());
    std::printf("crowded answer logs, each in a process of its own, platform %s\n",
                qPrintable(QApplication::platformName()));
    std::fflush(stdout);
    for (const QString& one : cases) {
        const QStringList parts = one.split(QLatin1Char(' '));
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--crowded-one"), parts.at(1), parts.at(0)});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            std::printf("  %s: failed\n", qPrintable(one));
    }
    return 0;
}

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

struct Samples
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void print(const char* what)
    {
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("  %-44s wall median %8.2f ms, slowest %8.2f ms; CPU median %8.2f ms\n", what,
                    wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2]);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 3 && args.at(1) == QLatin1String("--crowded-one"))
        return crowdedOne(args.at(2), args.at(3).toInt());
    if (args.size() > 1 && args.at(1) == QLatin1String("--crowded")) {
        const QStringList cases =
            args.size() > 2 ? args.mid(2)
                            : QStringList{QStringLiteral("20000 names"), QStringLiteral("200000 names"),
                                          QStringLiteral("2000000 foods")};
        return crowded(cases);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    QTemporaryDir dir;
    nibnib::fixture::writeClass(dir.path(), {100, 600000, 200, 7}, QDate::currentDate());
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average: %s", loadavg.readLine().constData());
    std::printf("class of 100 pupils, answer log of 600000 lines (%.1f MiB), %d runs, platform %s\n",
                double(QFile(dir.filePath(QStringLiteral("Nibnib-answers.csv"))).size()) / (1 << 20), runs,
                qPrintable(QApplication::platformName()));

    Samples open;
    Samples mistakesPage;
    Samples filter;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        double cpu = cpuMs();
        timer.start();
        {
            nibnib::ClassRecordsWindow window(dir.path());
            window.show(); // reads the folder and fills the models
            window.waitForLog();
            window.repaint(); // the first paint, table and all
            open.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
            open.cpu.push_back(cpuMs() - cpu);

            cpu = cpuMs();
            timer.restart();
            window.findChild<QTabWidget*>(QStringLiteral("tabsClassRecords"))->setCurrentIndex(1);
            window.repaint(); // the mistakes table and the chart with its pictures
            mistakesPage.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
            mistakesPage.cpu.push_back(cpuMs() - cpu);

            cpu = cpuMs();
            timer.restart();
            window.findChild<QComboBox*>(QStringLiteral("cmbLevel"))->setCurrentIndex(run % 2);
            window.repaint();
            filter.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
            filter.cpu.push_back(cpuMs() - cpu);
        }
        QCoreApplication::processEvents();
    }
    open.print("open: read, fill, first paint");
    mistakesPage.print("then the mistakes page and chart painted");
    filter.print("a change of level filter, repainted");
    return 0;
}
