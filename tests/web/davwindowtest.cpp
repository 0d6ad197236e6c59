// The main window, shown, over a folder on a WebDAV server that stops answering (a request taken and
// held without a byte, as a server whose processes are stopped does): a pupil signs in, saves a
// best run, takes the record and leaves answers, and the window goes on painting and taking input
// all the while. No request is sent from the window's thread; what the server did not take waits on
// this device and is stored, once, when the server answers again.
#include "core/classroom/classroom.h"
#include "core/records/cp932.h"
#include "core/records/devicejournal.h"
#include "core/records/recordpaths.h"
#include "tests/support/classroomprobe.h"
#include "tests/support/testsupport.h"
#include "tests/web/davtestserver.h"

#include <atomic>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// The server's transport, noting every request sent from the window's thread.
class WatchingTransport final : public RemoteTransport
{
public:
    explicit WatchingTransport(RemoteTransport& real) : m_real(real) {}
    RemoteReply send(const RemoteRequest& request) override
    {
        if (QThread::currentThread() == qApp->thread())
            ++fromWindowThread;
        return m_real.send(request);
    }
    std::atomic<int> fromWindowThread = 0;

private:
    RemoteTransport& m_real;
};

// Every fault of the proxy: one request held this long without a byte, then the connection closed.
QByteArray stallEverything(int seconds)
{
    return QByteArrayLiteral("{\"method\": \"*\", \"path\": \"\", \"mode\": \"stall\", \"times\": 0, "
                             "\"seconds\": ") +
           QByteArray::number(seconds) + '}';
}

} // namespace

class DavWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aSilentServerNeverHoldsUpTheWindow();

private:
    DavTestServer m_server;
};

void DavWindowTest::initTestCase()
{
    QString failed = m_server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = m_server.startProxy();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void DavWindowTest::aSilentServerNeverHoldsUpTheWindow()
{
    QVERIFY(visit(m_server.url(), QStringLiteral("せんせい"), 4).notices.isEmpty());
    WatchingTransport watching(m_server.transport());
    installRemoteTransport(&watching);
    auto app = startApp(m_server.proxiedUrl());
    Classroom& classroom = *app->classroom;
    QVERIFY(ClassroomProbe::waitForServer(classroom)); // the server answered as the program started
    QVERIFY(m_server.addFault(stallEverything(6)));

    // A modal notice would stop the class: none is to come, and any that does is closed and counted.
    int modals = 0;
    QTimer closeModals;
    QObject::connect(&closeModals, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++modals;
            modal->close();
        }
    });
    closeModals.start(50);
    // How long the window's event loop went without running, at most.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer meter;
    meter.setTimerType(Qt::PreciseTimer);
    QObject::connect(&meter, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    last = clock.elapsed();
    meter.start(5);

    signInThroughWindow(*app, QStringLiteral("あたらしい"));
    // The pupil plays at once: the pages are open, the row is held here.
    auto* tabs = app->window->findChild<QTabWidget*>(QStringLiteral("NibnibSSTab"));
    QVERIFY(tabs);
    QVERIFY(tabs->isTabEnabled(1));
    QCOMPARE(classroom.records().signedInName(), QStringLiteral("あたらしい"));
    QVERIFY(classroom.pupilRow() > 0);
    ClassroomProbe::holdBestRun(classroom, classroom.pupilRow(), 9);
    ClassroomProbe::run(classroom).best = 9;
    classroom.saveRecords();
    classroom.recordChampionIfBeaten(QuizLevel::Advanced);
    // The window keeps taking input while the server says nothing: a page is chosen and shows.
    QWidget* page = openPage(*app, 1);
    QTRY_COMPARE(tabs->currentWidget(), page);
    QTest::qWait(2000);
    QVERIFY(classroom.recordsSending()); // the server has still not answered
    auto* mark = app->window->findChild<QLabel*>(QStringLiteral("NibnibKeptMark"));
    QVERIFY(mark && mark->isVisible());
    meter.stop();
    qInfo("longest time the window's event loop did not run while the server was silent: %lld ms", longest);
    QCOMPARE(watching.fromWindowThread.load(), 0);
    QCOMPARE(modals, 0);

    // The server answers again: the pupil's row (once) and the record are stored, nothing waits.
    QVERIFY(m_server.clearFaults());
    const QString menuFile = QDir(m_server.records()).filePath(menuFileName());
    QTRY_VERIFY_WITH_TIMEOUT(classroom.recordsKeptOnThisDevice() == 0, 90000);
    QCOMPARE(fileBytes(menuFile).count(encodeCp932(QStringLiteral("あたらしい;9;"))), 1);
    QCOMPARE(fileBytes(QDir(m_server.records()).filePath(streakFileName())),
             encodeCp932(QStringLiteral("氏名;得点\r\nあたらしい; 9\r\n")));
    QCOMPARE(watching.fromWindowThread.load(), 0);
    QCOMPARE(modals, 0);
    app.reset();
    installRemoteTransport(&m_server.transport());
}

QTEST_MAIN(DavWindowTest)
#include "davwindowtest.moc"
