// ﾂｰﾙ > ｸﾗｽのきろく in the shown main window: one window, owned by the main window, not modal, on
// the data folder, read anew each time it is opened or raised.
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

class ClassRecordsMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnceFromTheMenu();
};

void ClassRecordsMenuTest::opensOnceFromTheMenu()
{
    QTemporaryDir dir;
    const QString fixtures = QStringLiteral(CLASSLOG_FIXTURES);
    for (const QString& name : {QStringLiteral("Nibnib.ini"), QStringLiteral("Nibnib.dat")})
        writeBytes(dir.filePath(name), readBytes(fixtures + QStringLiteral("/class/") + name));
    auto app = startApp(dir.path());
    QVERIFY(QTest::qWaitForWindowExposed(app->window.get()));
    auto* item = app->window->findChild<QAction*>(QStringLiteral("mnuToolsClassRecords"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("ｸﾗｽのきろく(&K)..."));
    item->trigger();

    auto windows = app->window->findChildren<QWidget*>(QStringLiteral("frmClassRecords"));
    QCOMPARE(windows.size(), 1);
    QWidget* records = windows.first();
    QVERIFY(QTest::qWaitForWindowExposed(records));
    QCOMPARE(records->windowTitle(), QStringLiteral("クラスのきろく"));
    QVERIFY(records->isWindow());
    QCOMPARE(records->parentWidget(), app->window.get());
    QVERIFY(!records->isModal());
    QVERIFY(!QApplication::activeModalWidget()); // the main window still takes input
    auto* pupils = find<QTableView>(records, QStringLiteral("tblPupils"));
    QCOMPARE(pupils->model()->rowCount(), 6);
    QCOMPARE(pupils->model()->index(0, 0).data().toString(), QStringLiteral("たろう"));

    // Again, after it was closed and the records changed: the same window, read anew.
    records->close();
    writeBytes(dir.filePath(QStringLiteral("Nibnib.ini")),
               menuHeaderBytes() + cp932(QStringLiteral("あらた;9;;;;;\r\n")));
    item->trigger();
    QCOMPARE(app->window->findChildren<QWidget*>(QStringLiteral("frmClassRecords")).size(), 1);
    QVERIFY(records->isVisible());
    QCOMPARE(pupils->model()->rowCount(), 1);
    QCOMPARE(pupils->model()->index(0, 0).data().toString(), QStringLiteral("あらた"));

    // And while it is open: the menu raises it with what the folder holds now.
    writeBytes(dir.filePath(QStringLiteral("Nibnib.ini")),
               menuHeaderBytes() + cp932(QStringLiteral("あらた;9;;;;;\r\nみどり;2;;;;;\r\n")));
    item->trigger();
    QCOMPARE(app->window->findChildren<QWidget*>(QStringLiteral("frmClassRecords")).size(), 1);
    QCOMPARE(pupils->model()->rowCount(), 2);
}

QTEST_MAIN(ClassRecordsMenuTest)
#include "classrecordsmenutest.moc"
