// Time to first paint and peak memory of the real program against an empty 794 x 568 main window.
//
//   bench_startup [runs]       prints the medians of both and their ratios
//
// Each run is a fresh process (this same executable in a child mode), started from a new empty
// folder, so every run pays for loading libraries, fonts and pictures as a pupil's start does.
// Run it on a real display (or under xvfb-run) for figures that include the window system.

#include "classroom/classroom.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Quits on the first paint of the watched window and prints the figures.
class FirstPaint : public QObject
{
public:
    FirstPaint(qint64 spawnedNs) : m_spawnedNs(spawnedNs) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            const double ms = double(monotonicNs() - m_spawnedNs) / 1e6;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.3f %ld\n", ms, usage.ru_maxrss);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_spawnedNs;
    bool m_done = false;
};

enum class Mode { Real, Baseline, BaselineWithText };

int child(int argc, char** argv, Mode mode, qint64 spawnedNs)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // keep the bench out of the user's settings
    FirstPaint watcher(spawnedNs);
    if (mode == Mode::Real) {
        nibnib::prepareApplication(app);
        nibnib::Program program = nibnib::startProgram();
        program.mainWindow->installEventFilter(&watcher);
        return app.exec();
    }
    QMainWindow window;
    window.setFixedSize(794, 568);
    if (mode == Mode::BaselineWithText) {
        // The same empty window with one line of Japanese in the program's font: what loading
        // the font alone costs, for reading the figures.
        nibnib::prepareApplication(app);
        window.setCentralWidget(new QLabel(QStringLiteral("にぶにぶ　栄養クイズ"), &window));
    }
    window.installEventFilter(&watcher);
    window.show();
    return app.exec();
}

struct Run
{
    double ms = 0;
    double rssKiB = 0;
};

bool runChild(const QString& self, const QString& mode, Run& out)
{
    QTemporaryDir folder;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 spawned = monotonicNs();
    process.start(self, {mode, QString::number(spawned)});
    if (!process.waitForFinished(60000))
        return false;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    out.ms = fields[0].toDouble();
    out.rssKiB = fields[1].toDouble();
    return true;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3) {
        const QByteArray mode(argv[1]);
        const qint64 spawned = QByteArray(argv[2]).toLongLong();
        if (mode == "--real")
            return child(argc, argv, Mode::Real, spawned);
        if (mode == "--baseline")
            return child(argc, argv, Mode::Baseline, spawned);
        if (mode == "--baseline-text")
            return child(argc, argv, Mode::BaselineWithText, spawned);
    }

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
    const QString self = QCoreApplication::applicationFilePath();
    QList<double> realMs, realRss, baseMs, baseRss, textMs, textRss;
    for (int i = 0; i < runs; ++i) {
        Run real, base, text; // alternate, so slow moments of the machine hit all alike
        if (!runChild(self, QStringLiteral("--baseline"), base) || !runChild(self, QStringLiteral("--real"), real)
            || !runChild(self, QStringLiteral("--baseline-text"), text)) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        realMs << real.ms;
        realRss << real.rssKiB;
        baseMs << base.ms;
        baseRss << base.rssKiB;
        textMs << text.ms;
        textRss << text.rssKiB;
    }
    const double rm = median(realMs), bm = median(baseMs), rr = median(realRss), br = median(baseRss);
    std::printf("start-up to first paint, median of %d runs (platform: %s)\n", runs,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default"
                                                               : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("%-28s %12s %14s\n", "", "time (ms)", "peak RSS (MiB)");
    std::printf("%-28s %12.1f %14.1f\n", "empty 794x568 QMainWindow", bm, br / 1024);
    std::printf("%-28s %12.1f %14.1f\n", "nibnib", rm, rr / 1024);
    std::printf("%-28s %12.2f %14.2f   (goal <= 1.5 for both)\n", "ratio", rm / bm, rr / br);
    std::printf("\nfor reading the ratio: the empty window with one Japanese line in the program's font\n");
    std::printf("%-28s %12.1f %14.1f\n", "empty window + Japanese", median(textMs), median(textRss) / 1024);
    std::printf("%-28s %12.2f %14.2f\n", "nibnib / that", rm / median(textMs), rr / median(textRss));
    return 0;
}
