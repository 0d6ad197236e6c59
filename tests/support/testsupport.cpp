#include "testsupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTest>

namespace nibnib::test {

std::unique_ptr<FixedRandom> dealing(const QList<int>& positions)
{
    // Position p comes from a draw r with floor(86 r) + 1 = p.
    QList<double> values;
    for (const int p : positions)
        values.append((p - 1 + 0.5) / 86.0);
    return std::make_unique<FixedRandom>(values);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray cp932(const QString& text)
{
    QStringEncoder encoder("Shift_JIS");
    return encoder.encode(text);
}

std::unique_ptr<Classroom> makeClassroom(const QString& dataFolder)
{
    auto classroom = std::make_unique<Classroom>();
    classroom->initialise(dataFolder);
    return classroom;
}

std::unique_ptr<App> startApp(const QString& dataFolder, bool show, std::unique_ptr<RandomSource> random)
{
    QStandardPaths::setTestModeEnabled(true);
    auto app = std::make_unique<App>();
    app->classroom = makeClassroom(dataFolder);
    app->classroom->setBeeper(&app->beeper);
    if (random)
        app->classroom->setRandomSource(std::move(random));
    app->window = std::make_unique<MainWindow>(*app->classroom);
    app->window->formLoad();
    if (show) {
        app->window->show();
        if (!QTest::qWaitForWindowExposed(app->window.get()))
            qWarning("main window was not exposed");
    }
    return app;
}

} // namespace nibnib::test
