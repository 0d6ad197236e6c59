// The class's records on a WebDAV folder when the network between fails as a school's does: the
// private Apache behind a proxy that cuts answers short, loses them, sends them too slowly or
// without end, answers with a filtering proxy's page, or refuses locks. Nothing read in part is taken
// for the file, nothing refused is claimed written, and no request outlives its deadline or the
// program's wish for it.
#include "core/classlog/answerlog.h"
#include "core/classroom/classroom.h"
#include "core/quiz/quizboard.h"
#include "core/records/cp932.h"
#include "core/records/davfile.h"
#include "core/records/devicejournal.h"
#include "core/records/recordpaths.h"
#include "net/remotetransport_qt.h"
#include "tests/support/classroomprobe.h"
#include "tests/web/davtestserver.h"

#include <atomic>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace nibnib;
using namespace nibnib::test;

namespace {

QByteArray fault(const char* method, const char* path, const char* mode, int times = 1, double seconds = 0,
                 qint64 bytes = 0)
{
    QByteArray json = QByteArrayLiteral("{\"method\": \"") + method + "\", \"path\": \"" + path +
                      "\", \"mode\": \"" + mode + "\", \"times\": " + QByteArray::number(times);
    if (seconds > 0)
        json += ", \"seconds\": " + QByteArray::number(seconds);
    if (bytes != 0)
        json += ", \"bytes\": " + QByteArray::number(bytes);
    return json + '}';
}

// A reading of the file, given up after deadlineMs.
RemoteRequest reading(const QString& url, int deadlineMs = RemoteDeadlineMs)
{
    RemoteRequest request;
    request.verb = "GET";
    request.url = url;
    request.deadlineMs = deadlineMs;
    return request;
}

// The class as a teacher finds it: four pupils, the last the champion.
const QStringList Pupils{QStringLiteral("あおき"), QStringLiteral("いしだ"), QStringLiteral("うえの"),
                         QStringLiteral("えもと")};

} // namespace

class DavFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void aReadCutShortIsNoFile();
    void aBodyPastTheBoundIsNotReadOn_data();
    void aBodyPastTheBoundIsNotReadOn();
    void aSlowAnswerEndsAtItsDeadline();
    void aSilentServerCostsOneWaitNotOneARequest();
    void aRequestNoLongerWantedEndsAtOnce_data();
    void aRequestNoLongerWantedEndsAtOnce();
    void aFilteringProxysPageIsNoWrite_data();
    void aFilteringProxysPageIsNoWrite();
    void aLockWhoseAnswerWasLostIsTakenBack();
    void aServerWithoutLocksIsToldAndNothingIsWritten();
    void aChampionWriteRefusedIsComparedAgain_data();
    void aChampionWriteRefusedIsComparedAgain();
    void whatAnOutageKeptIsStoredWhenTheProgramOpensAgain();

private:
    // The class of four, straight to the server.
    void makeClass();

    DavTestServer m_server;
};

void DavFaultsTest::initTestCase()
{
    QString failed = m_server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = m_server.startProxy();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void DavFaultsTest::init()
{
    QVERIFY(m_server.clearFaults());
    m_server.renewTransport();
    QVERIFY(m_server.clearRecords());
    // What one test's failures kept on this device is not sent in the next.
    const QFileInfo journal(DeviceJournal::ofThisDevice().path());
    QVERIFY(!journal.exists() || QFile::remove(journal.filePath()));
    QVERIFY(QDir(journal.dir().filePath(QStringLiteral("copies"))).removeRecursively());
}

void DavFaultsTest::makeClass()
{
    for (int i = 0; i < Pupils.size(); ++i)
        QVERIFY(visit(m_server.url(), Pupils.at(i), qint16(1 + i)).notices.isEmpty());
}

void DavFaultsTest::aReadCutShortIsNoFile()
{
    makeClass();
    const QString menuFile = QDir(m_server.records()).filePath(menuFileName());
    const QByteArray before = fileBytes(menuFile);
    // Every reading of the menu record file ends half-way, the connection closed.
    QVERIFY(m_server.addFault(fault("GET", "Nibnib.ini", "truncate", 0)));
    Classroom classroom;
    QList<Notice> notices;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom,
                     [&](Notice notice) { notices.append(notice); });
    classroom.start(m_server.proxiedUrl());
    classroom.load();
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    classroom.signIn(QStringLiteral("おかだ"));
    classroom.saveRecords();
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    // Half a file was never taken for the class: nobody written over, nobody added from it; the
    // pupil's row waits on this device (the window shows that it waits; no notice at every save).
    QCOMPARE(fileBytes(menuFile), before);
    QCOMPARE(classroom.recordsKeptOnThisDevice(), 1);
    QCOMPARE(notices, QList<Notice>{});
}

void DavFaultsTest::aBodyPastTheBoundIsNotReadOn_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("endless, no length") << qint64(-1);
    QTest::newRow("a length far past the bound") << qint64(64) * 1024 * 1024;
}

void DavFaultsTest::aBodyPastTheBoundIsNotReadOn()
{
    QFETCH(qint64, bytes);
    QVERIFY(m_server.addFault(fault("GET", "Nibnib.ini", "huge", 1, 0, bytes)));
    const RecordFileBytes read =
        readRemoteFile(remoteFilePath(m_server.proxiedUrl(), menuFileName()), RecordFileMaxBytes);
    QCOMPARE(read.status, ReadStatus::Unreadable);
    QVERIFY(read.tooLarge);
    QVERIFY(read.bytes.isEmpty());
}

void DavFaultsTest::aSlowAnswerEndsAtItsDeadline()
{
    makeClass();
    // A byte now and then keeps the connection alive, but the whole answer would take minutes.
    QVERIFY(m_server.addFault(fault("GET", "Nibnib.ini", "trickle", 1, 0.2)));
    const RemoteReply reply =
        sendRemote(reading(remoteFilePath(m_server.proxiedUrl(), menuFileName()), 1500));
    QCOMPARE(reply.status, 0);
    QVERIFY(reply.body.isEmpty());
}

void DavFaultsTest::aSilentServerCostsOneWaitNotOneARequest()
{
    makeClass();
    // The server takes the request and says nothing until the program gives up on it.
    QVERIFY(m_server.addFault(fault("*", "Nibnib", "stall", 1, 30)));
    const RemoteReply reply =
        sendRemote(reading(remoteFilePath(m_server.proxiedUrl(), menuFileName()), 1000));
    QCOMPARE(reply.status, 0);
    QVERIFY(reply.timedOut);
    // For a while the program does not ask it again (the way is clear now, but the requests never
    // leave this PC); a server that answers is asked as ever.
    for (const QString& file : {menuFileName(), streakFileName()})
        QCOMPARE(sendRemote(reading(remoteFilePath(m_server.proxiedUrl(), file))).status, 0);
    QCOMPARE(m_server.proxiedRequests().count("\"GET\""), 1);
    QCOMPARE(sendRemote(reading(remoteFilePath(m_server.url(), menuFileName()))).status, 200);
    // The records wait on the device meanwhile, without a wait at every save.
    const Heard heard = visit(m_server.proxiedUrl(), QStringLiteral("おかだ"), 2);
    QCOMPARE(m_server.proxiedRequests().count("\"GET\""), 1);
    QVERIFY(!heard.notices.isEmpty());
}

void DavFaultsTest::aRequestNoLongerWantedEndsAtOnce_data()
{
    QTest::addColumn<bool>("programEnds");
    QTest::newRow("the reading is no longer wanted") << false;
    QTest::newRow("the program ends") << true;
}

void DavFaultsTest::aRequestNoLongerWantedEndsAtOnce()
{
    QFETCH(bool, programEnds);
    makeClass();
    // An answer that would take many minutes, with no deadline near: only letting it go ends it.
    QVERIFY(m_server.addFault(fault("GET", "Nibnib.ini", "trickle", 1, 1.0)));
    const std::unique_ptr<RemoteTransport> transport = makeQtRemoteTransport();
    installRemoteTransport(transport.get());
    std::atomic<bool> cancel{false};
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (programEnds)
            transport->shutDown();
        else
            cancel = true;
    });
    RemoteReply reply;
    {
        const RemoteCancelScope scope(&cancel);
        reply = sendRemote(reading(remoteFilePath(m_server.proxiedUrl(), menuFileName()), 30 * 60 * 1000));
    }
    letGo.join();
    installRemoteTransport(&m_server.transport());
    QCOMPARE(reply.status, 0);
    // A program that has ended sends nothing more; a reading let go leaves the transport as it was.
    QCOMPARE(transport->send(reading(remoteFilePath(m_server.url(), menuFileName()))).status,
             programEnds ? 0 : 200);
}

void DavFaultsTest::aFilteringProxysPageIsNoWrite_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("the answers folder made") << QByteArray("MKCOL");
    QTest::newRow("the answers written") << QByteArray("PUT");
}

void DavFaultsTest::aFilteringProxysPageIsNoWrite()
{
    QFETCH(QByteArray, method);
    makeClass();
    QVERIFY(m_server.addFault(fault(method.constData(), "answers", "html200", 0)));
    const QStringList captions = targetCaptions(QuizLevel::Novice);
    AnswerLog log;
    QVERIFY(
        log.add(m_server.proxiedUrl(), Answer{QDateTime::currentDateTime(), Pupils.first(), QuizLevel::Novice,
                                              QStringLiteral("しめじ"), captions.at(0), captions.at(0)}));
    QVERIFY(!log.flush());
    QCOMPARE(log.pendingCount(), 1);
    // Once the way is clear the same answer is written, once.
    QVERIFY(m_server.clearFaults());
    QVERIFY(log.flush());
    QCOMPARE(log.pendingCount(), 0);
    const QDir answers(QDir(m_server.records()).filePath(answersFolderName()));
    const QStringList files = answers.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(fileBytes(answers.filePath(files.first())).count(QStringLiteral("しめじ").toUtf8()), 1);
}

void DavFaultsTest::aLockWhoseAnswerWasLostIsTakenBack()
{
    makeClass();
    // The server grants the lock, and its answer never arrives.
    QVERIFY(m_server.addFault(fault("LOCK", "Nibnib.ini", "lose_answer")));
    const Heard heard = visit(m_server.proxiedUrl(), QStringLiteral("おかだ"), 1);
    QCOMPARE(heard.notices, QList<Notice>{});
    QVERIFY(fileBytes(QDir(m_server.records()).filePath(menuFileName()))
                .contains(encodeCp932(QStringLiteral("おかだ;1"))));
    // The lock was let go, not left to the server's timeout: the next save takes it at once.
    RemoteFileLock next(remoteFilePath(m_server.url(), menuFileName()));
    QCOMPARE(next.state(), RemoteFileLock::State::Held);
    const QByteArray seen = m_server.proxiedRequests();
    QVERIFY2(seen.count("\"UNLOCK\"") >= 1, seen.constData());
}

void DavFaultsTest::aServerWithoutLocksIsToldAndNothingIsWritten()
{
    makeClass();
    const QString menuFile = QDir(m_server.records()).filePath(menuFileName());
    const QByteArray before = fileBytes(menuFile);
    QVERIFY(m_server.addFault(fault("LOCK", "", "status", 0, 0, 405)));
    const Heard heard = visit(m_server.proxiedUrl(), QStringLiteral("おかだ"), 1);
    QVERIFY(heard.notices.contains(Notice::FolderCannotLock));
    QVERIFY(!heard.notices.contains(Notice::FolderUnreachable));
    QCOMPARE(fileBytes(menuFile), before);
}

void DavFaultsTest::aChampionWriteRefusedIsComparedAgain_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a lower record written meanwhile")
        << QStringLiteral("よこいり;2") << QStringLiteral("おかだ; 9");
    QTest::newRow("a higher record written meanwhile")
        << QStringLiteral("よこいり;12") << QStringLiteral("よこいり;12");
}

// Another program writes the streak record file without the server's lock between this save's
// reading and its writing: the server refuses the write (the ETag changed), and the save locks,
// reads and compares again, as the menu records do.
void DavFaultsTest::aChampionWriteRefusedIsComparedAgain()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    makeClass();
    const QString streakFile = QDir(m_server.records()).filePath(streakFileName());
    MeddlingTransport meddling(m_server.transport(), streakFileName(), [&] {
        QFile file(streakFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(encodeCp932(QStringLiteral("氏名;得点\r\n") + written + QStringLiteral("\r\n")));
    });
    installRemoteTransport(&meddling);
    const Heard heard = visit(m_server.url(), QStringLiteral("おかだ"), 9);
    installRemoteTransport(&m_server.transport());
    QCOMPARE(heard.notices, QList<Notice>{});
    QCOMPARE(fileBytes(streakFile),
             encodeCp932(QStringLiteral("氏名;得点\r\n") + expected + QStringLiteral("\r\n")));
}

// A pupil signs in and beats the record while the network is gone, and the program closes before
// it is back: the next program on this device stores the pupil's row (one row) and the record.
void DavFaultsTest::whatAnOutageKeptIsStoredWhenTheProgramOpensAgain()
{
    makeClass();
    QTemporaryDir dir;
    DeviceJournal journal(dir.filePath(QStringLiteral("journal.json")));
    const QString folder = m_server.proxiedUrl();
    {
        Classroom classroom;
        ClassroomProbe::keepOnThisDeviceIn(classroom, journal);
        classroom.start(folder);
        classroom.load(); // the server answered as the program started
        QVERIFY(ClassroomProbe::waitForServer(classroom));
        QVERIFY(m_server.addFault(fault("*", "", "drop", 0)));
        classroom.signIn(QStringLiteral("おかだ"));
        QVERIFY(classroom.pupilRow() > 0);
        ClassroomProbe::holdBestRun(classroom, classroom.pupilRow(), 7);
        ClassroomProbe::run(classroom).best = 7;
        classroom.saveRecords();
        classroom.recordChampionIfBeaten(QuizLevel::Advanced);
        QVERIFY(ClassroomProbe::waitForServer(classroom));
        QCOMPARE(classroom.recordsKeptOnThisDevice(), 2); // the pupil's row and the record
    }
    const QString menuFile = QDir(m_server.records()).filePath(menuFileName());
    QVERIFY(!fileBytes(menuFile).contains(encodeCp932(QStringLiteral("おかだ"))));
    QVERIFY(m_server.clearFaults());
    Classroom again;
    ClassroomProbe::keepOnThisDeviceIn(again, journal);
    again.start(folder);
    again.load();
    again.recordChampionIfBeaten(QuizLevel::Advanced);
    QVERIFY(ClassroomProbe::waitForServer(again));
    QCOMPARE(again.recordsKeptOnThisDevice(), 0);
    QCOMPARE(fileBytes(menuFile).count(encodeCp932(QStringLiteral("おかだ;"))), 1);
    QVERIFY(fileBytes(menuFile).contains(encodeCp932(QStringLiteral("おかだ;7;"))));
    QVERIFY(again.nameList().contains(QStringLiteral("おかだ")));
    QCOMPARE(fileBytes(QDir(m_server.records()).filePath(streakFileName())),
             encodeCp932(QStringLiteral("氏名;得点\r\nおかだ; 7\r\n")));
}

QTEST_GUILESS_MAIN(DavFaultsTest)
#include "davfaultstest.moc"
