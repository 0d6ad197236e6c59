// The floors the program's start-up is measured against: the least a Qt Widgets program does to
// show a window of the main window's size, linked to Qt Widgets alone.
//
//   bench_startup_floor empty|japanese TITLE [SPAWNED_NS]
//
// empty     an empty 794 x 568 QMainWindow titled TITLE
// japanese  the same window with one line of Japanese in the program's Japanese font: what
//           loading that font costs, the floor the program is held to
// With SPAWNED_NS (CLOCK_MONOTONIC when the bench started this process) it prints the in-process
// figures at the first paint and quits; without it, it shows the window until it is ended (the
// bench watches the window being mapped from outside).

#include "bench/startup/firstpaint.h"
#include "widgets/shell/japanesefont.h"

#include <optional>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QByteArray mode(argv[1]);
    const QString title = QString::fromUtf8(argv[2]);
    const qint64 spawned = argc > 3 ? QByteArray(argv[3]).toLongLong() : 0;
    QApplication app(argc, argv);
    std::optional<startupbench::FirstPaint> watcher;
    QMainWindow window;
    window.setWindowTitle(title);
    window.setFixedSize(794, 568);
    if (mode == "japanese") {
        nibnib::useJapaneseFont(app);
        window.setCentralWidget(new QLabel(QStringLiteral("にぶにぶ　栄養クイズ"), &window));
    } else if (mode != "empty") {
        return 2;
    }
    if (spawned) {
        watcher.emplace(spawned);
        window.installEventFilter(&*watcher);
    }
    window.show();
    return app.exec();
}
