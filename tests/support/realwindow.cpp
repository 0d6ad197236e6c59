/*
 * Runs once per test case: it clears saved placement from the test-mode settings, prepares the
 * application as start-up does, requires the xcb platform, and then calls the subclass hook.
 */
#include "tests/support/realwindow.h"

#include "core/options/placement.h"
#include "widgets/shell/startup.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace nibnib::test {

void RealWindowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    openPlacementSettings()->clear();
    prepareApplication(*qApp);
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs in a real X window");
    initWindowTests();
}

} // namespace nibnib::test
