// Opening クラスのきろく on a school year: a class of 100 pupils with menus and 600,000 answers in
// the answer log. Each run builds the window, shows it (which reads both record files and the log,
// counts the mistakes and fills the models) and paints it once, as a teacher sees it first; then
// a change of filter on the mistakes page. Medians and the slowest run, wall and CPU time.
//
//   bench_classview [runs]     (default 9; the offscreen platform unless QT_QPA_PLATFORM is set)
#include "classview/classfixture.h" // from the tests
#include "classview/classrecordswindow.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <vector>

namespace {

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
            window.show();    // reads the folder and fills the models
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
