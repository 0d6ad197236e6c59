// The class's records in a folder on a WebDAV server (Apache httpd with mod_dav, started here by
// scripts/web-serve.sh on a free port): the same bytes as in a folder on disk, every row kept when
// a class saves at once, the answers in files of their own, and a server that does not answer told
// as such with nothing claimed saved.
#include "core/classlog/answerlog.h"
#include "core/classlog/answerlogreader.h"
#include "core/classlog/classtable.h"
#include "core/classroom/classroom.h"
#include "core/records/cp932.h"
#include "core/records/davfile.h"
#include "core/records/devicejournal.h"
#include "core/records/recordfileguard.h"
#include "core/records/recordpaths.h"
#include "core/records/remotefolder.h"
#include "tests/support/classroomprobe.h"
#include "tests/web/davtestserver.h"

#include <atomic>
#include <functional>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// The server's transport, counting the requests sent.
class CountingTransport final : public RemoteTransport
{
public:
    explicit CountingTransport(RemoteTransport& real) : m_real(real) {}
    RemoteReply send(const RemoteRequest& request) override
    {
        ++sent;
        return m_real.send(request);
    }
    std::atomic<int> sent = 0;

private:
    RemoteTransport& m_real;
};

// The server's transport, as if the network were gone while `down` holds.
class FlakyTransport final : public RemoteTransport
{
public:
    explicit FlakyTransport(RemoteTransport& real) : m_real(real) {}
    RemoteReply send(const RemoteRequest& request) override
    {
        return down ? RemoteReply{} : m_real.send(request);
    }
    std::atomic<bool> down = true;

private:
    RemoteTransport& m_real;
};

} // namespace

class DavRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void recordFilesHoldTheBytesOfAFolderOnDisk();
    void aClassSavingAtOnceKeepsEveryRow();
    void aFolderUsedOnDiskAndOverTheServerKeepsEveryRow();
    void aSaveOverTheServerIsNotWrittenOverFromDisk();
    void aFileChangedWithoutTheLockIsMergedAgain();
    void answersGoIntoAFileOfTheRunsOwn();
    void aServerThatDoesNotAnswerIsToldAndNothingIsClaimed();
    void aPupilWhoSignsInWhileTheServerIsGoneIsStoredWhenItIsBack();
    void answersAskTheServerNothing();

private:
    DavTestServer m_server;
    QString m_url;
    QString m_records;
    RemoteTransport* m_transport = nullptr;
};

void DavRecordsTest::initTestCase()
{
    const QString failed = m_server.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_url = m_server.url();
    m_records = m_server.records();
    m_transport = &m_server.transport();
}

void DavRecordsTest::init()
{
    QVERIFY(m_server.clearRecords());
    // What one test kept on this device (its copy of the file, what the server did not take) is
    // not the next one's.
    const QFileInfo journal(DeviceJournal::ofThisDevice().path());
    QVERIFY(!journal.exists() || QFile::remove(journal.filePath()));
    QVERIFY(QDir(journal.dir().filePath(QStringLiteral("copies"))).removeRecursively());
}

void DavRecordsTest::recordFilesHoldTheBytesOfAFolderOnDisk()
{
    QTemporaryDir disk;
    QVERIFY(disk.isValid());
    const QString names[] = {QStringLiteral("やまだ はなこ"), QStringLiteral("髙橋 ①"),
                             QStringLiteral("ｽｽﾞｷ")};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(visit(disk.path(), names[i], qint16(3 + i)).notices.isEmpty());
        const Heard heard = visit(m_url, names[i], qint16(3 + i));
        QVERIFY2(heard.notices.isEmpty(), qPrintable(QString::number(int(heard.notices.value(0)))));
    }
    for (const QString& file : {menuFileName(), streakFileName()}) {
        const QByteArray onDisk = fileBytes(QDir(disk.path()).filePath(file));
        // Every pupil on disk, and the last, with the longest run, the champion.
        QVERIFY(onDisk.contains(
            encodeCp932(file == menuFileName() ? names[1] : names[2] + QStringLiteral("; 5"))));
        QCOMPARE(fileBytes(QDir(m_records).filePath(file)), onDisk);
    }
    // Read back through the server as the teacher's window and the command line read it.
    const ClassTableRead table = readClassTable(m_url);
    QCOMPARE(table.status, ClassTableStatus::Ok);
    QCOMPARE(table.pupils.size(), 3);
    QCOMPARE(table.pupils.at(1).name, names[1]);
    QVERIFY(table.pupils.at(2).champion);

    // The program itself loads its network module only now, for the command line's listing.
    QProcess program;
    program.start(QStringLiteral(NIBNIB_PROGRAM), {QStringLiteral("--class-csv"), m_url});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QString csv = QString::fromUtf8(program.readAllStandardOutput());
    for (const QString& name : names)
        QVERIFY2(csv.contains(name), qPrintable(csv));
}

namespace {

// Programs that sign in at the same moment and each save their best run three times, every one
// through its folder: the address or the path; then the file holds every pupil with that run.
void saveAtOnce(const QStringList& folders, const QString& readBack)
{
    const qint64 at = QDateTime::currentMSecsSinceEpoch() + 1500;
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (int i = 0; i < folders.size(); ++i) {
        auto pc = std::make_unique<QProcess>();
        pc->setProcessChannelMode(QProcess::ForwardedChannels);
        pc->start(QStringLiteral(RECORDS_DRIVER),
                  {QStringLiteral("saves"), folders.at(i), QStringLiteral("せいと%1").arg(i + 1),
                   QStringLiteral("3"), QString::number(at)});
        pcs.push_back(std::move(pc));
    }
    for (auto& pc : pcs) {
        QVERIFY(pc->waitForFinished(60000));
        QCOMPARE(pc->exitCode(), 0);
    }
    const ClassTableRead table = readClassTable(readBack);
    QCOMPARE(table.status, ClassTableStatus::Ok);
    QCOMPARE(table.pupils.size(), folders.size() + 1);
    for (int i = 0; i < folders.size(); ++i) {
        const auto pupil = std::find_if(table.pupils.begin(), table.pupils.end(), [&](const PupilSummary& p) {
            return p.name == QStringLiteral("せいと%1").arg(i + 1);
        });
        QVERIFY2(pupil != table.pupils.end(), qPrintable(QStringLiteral("せいと%1").arg(i + 1)));
        QCOMPARE(pupil->bestRun, 3);
    }
}

} // namespace

void DavRecordsTest::aClassSavingAtOnceKeepsEveryRow()
{
    // Made first, as the teacher's OK in the folder dialog does; then every PC signs in and saves
    // at the same moment, three times each.
    QVERIFY(visit(m_url, QStringLiteral("せんせい"), 1).notices.isEmpty());
    QStringList folders;
    for (int i = 0; i < 12; ++i)
        folders.append(m_url);
    saveAtOnce(folders, m_url);
}

// The server's folder is also a folder on disk for programs on the server itself (or a share of
// it): the server's lock and the folder's lock file know nothing of each other, yet no save is
// written over.
void DavRecordsTest::aFolderUsedOnDiskAndOverTheServerKeepsEveryRow()
{
    QVERIFY(visit(m_url, QStringLiteral("せんせい"), 1).notices.isEmpty());
    QStringList folders;
    for (int i = 0; i < 16; ++i)
        folders.append(i % 2 ? m_records : m_url);
    saveAtOnce(folders, m_records);
}

// A program on disk has read the file under its locks when a program through the server saves (the
// server's lock knows nothing of them): the program on disk does not write its reading back over
// that save, but reads and merges again.
void DavRecordsTest::aSaveOverTheServerIsNotWrittenOverFromDisk()
{
    QVERIFY(visit(m_url, QStringLiteral("せんせい"), 1).notices.isEmpty());
    const QString onDisk = QDir(m_records).filePath(menuFileName());
    RecordFileGuard local(onDisk);
    QVERIFY(local.isHeld());
    const RecordFileBytes read = local.read();
    QCOMPARE(read.status, ReadStatus::Ok);
    {
        RemoteFileLock server(remoteFilePath(m_url, menuFileName()));
        QCOMPARE(server.state(), RemoteFileLock::State::Held);
        const RecordFileBytes there = server.read(RecordFileMaxBytes);
        QVERIFY(server.write(there.bytes + encodeCp932(QStringLiteral("さーばー;2;;;;;\r\n"))));
    }
    const QByteArray ours = encodeCp932(QStringLiteral("でぃすく;3;;;;;\r\n"));
    QVERIFY(!local.write(read.bytes + ours));
    QVERIFY(local.changedSinceRead());
    QVERIFY(local.holdAgain());
    const RecordFileBytes again = local.read();
    QVERIFY(again.bytes.contains(encodeCp932(QStringLiteral("さーばー;2"))));
    QVERIFY(local.write(again.bytes + ours));
    const QByteArray now = fileBytes(onDisk);
    QVERIFY(now.contains(encodeCp932(QStringLiteral("さーばー;2"))));
    QVERIFY(now.contains(ours));
}

void DavRecordsTest::aFileChangedWithoutTheLockIsMergedAgain()
{
    QVERIFY(visit(m_url, QStringLiteral("せんせい"), 1).notices.isEmpty());
    // Another program writes a row into the file without the server's lock between this save's
    // reading and its writing: the server refuses the write (the ETag changed), and the save reads
    // and merges again, keeping both rows.
    const QString onDisk = QDir(m_records).filePath(menuFileName());
    MeddlingTransport meddling(*m_transport, menuFileName(), [&] {
        QFile file(onDisk);
        QVERIFY(file.open(QIODevice::Append));
        file.write(encodeCp932(QStringLiteral("よこいり;4;;;;;\r\n")));
    });
    installRemoteTransport(&meddling);
    const Heard heard = visit(m_url, QStringLiteral("あとから"), 2);
    installRemoteTransport(m_transport);
    QVERIFY(heard.notices.isEmpty());
    const ClassTableRead table = readClassTable(m_url);
    QCOMPARE(table.status, ClassTableStatus::Ok);
    QStringList names;
    for (const PupilSummary& pupil : table.pupils)
        names.append(pupil.name + QLatin1Char(' ') + QString::number(pupil.bestRun));
    QCOMPARE(names, QStringList({QStringLiteral("せんせい 1"), QStringLiteral("よこいり 4"),
                                 QStringLiteral("あとから 2")}));
}

void DavRecordsTest::answersGoIntoAFileOfTheRunsOwn()
{
    const QDateTime time = QDateTime::currentDateTime();
    const QStringList captions = targetCaptions(QuizLevel::Novice);
    auto answer = [&](const QString& name, int seconds) {
        return Answer{time.addSecs(seconds),    name,           QuizLevel::Novice,
                      QStringLiteral("しめじ"), captions.at(0), captions.at(0)};
    };
    AnswerLog first;
    AnswerLog second;
    QVERIFY(first.add(m_url, answer(QStringLiteral("あ"), 0)));
    QVERIFY(first.flush());
    QVERIFY(second.add(m_url, answer(QStringLiteral("い"), 1)));
    QVERIFY(second.flush());
    QVERIFY(first.add(m_url, answer(QStringLiteral("あ"), 2)));
    QVERIFY(first.flush());
    const QStringList files =
        QDir(QDir(m_records).filePath(QStringLiteral("answers"))).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 2);
    // Each run's file is a whole log of its own: the header once, then its answers.
    QByteArray expected = answerLogHeader() + answerLogLine(answer(QStringLiteral("あ"), 0)) +
                          answerLogLine(answer(QStringLiteral("あ"), 2));
    const QByteArray a = fileBytes(QDir(m_records).filePath(QStringLiteral("answers/") + files.at(0)));
    const QByteArray b = fileBytes(QDir(m_records).filePath(QStringLiteral("answers/") + files.at(1)));
    QVERIFY(a == expected || b == expected);
    const AnswerLogRead read = readAnswerLog(m_url);
    QCOMPARE(read.status, AnswerLogStatus::Ok);
    QCOMPARE(qsizetype(read.data.answers.size()), 3);
    QCOMPARE(read.data.skippedLines, 0);
}

void DavRecordsTest::aServerThatDoesNotAnswerIsToldAndNothingIsClaimed()
{
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/records/").arg(freePort());
    Classroom classroom;
    QList<Notice> notices;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom,
                     [&](Notice notice) { notices.append(notice); });
    classroom.start(nowhere);
    classroom.ensureRecordFiles();
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    QCOMPARE(notices, QList<Notice>{Notice::FolderUnreachable});
    QVERIFY(!classroom.recordsKept());
    QCOMPARE(readClassTable(nowhere).status, ClassTableStatus::FolderMissing);
    QCOMPARE(readAnswerLog(nowhere).status, AnswerLogStatus::Unreadable);
    AnswerLog log;
    const QStringList captions = targetCaptions(QuizLevel::Novice);
    QVERIFY(log.add(nowhere, Answer{QDateTime::currentDateTime(), QStringLiteral("あ"), QuizLevel::Novice,
                                    QStringLiteral("しめじ"), captions.at(0), captions.at(0)}));
    QVERIFY(!log.flush());
    QCOMPARE(log.pendingCount(), 1);
}

void DavRecordsTest::aPupilWhoSignsInWhileTheServerIsGoneIsStoredWhenItIsBack()
{
    QVERIFY(visit(m_url, QStringLiteral("せんせい"), 1).notices.isEmpty());
    // The network is gone as the program starts and when the pupil signs in: the names come from
    // this device's copy of the file, and the pupil's row waits here until the server is back.
    FlakyTransport flaky(*m_transport);
    installRemoteTransport(&flaky);
    Classroom classroom;
    QList<Notice> notices;
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom,
                     [&](Notice notice) { notices.append(notice); });
    classroom.start(m_url);
    classroom.load();
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    // Not told at once: the class plays on, and the window shows that records wait.
    QCOMPARE(notices, QList<Notice>{});
    QCOMPARE(classroom.nameList(), QStringList{QStringLiteral("せんせい")});
    classroom.signIn(QStringLiteral("あとから"));
    QVERIFY(classroom.pupilRow() > 0);
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    QCOMPARE(classroom.recordsKeptOnThisDevice(), 1);
    flaky.down = false;
    classroom.saveRecords();
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    installRemoteTransport(m_transport);
    QCOMPARE(notices, QList<Notice>{});
    QCOMPARE(classroom.recordsKeptOnThisDevice(), 0);
    QCOMPARE(classroom.nameList(), QStringList({QStringLiteral("せんせい"), QStringLiteral("あとから")}));
    QCOMPARE(
        fileBytes(QDir(m_records).filePath(menuFileName())).count(encodeCp932(QStringLiteral("あとから;"))),
        1);
}

// An answer is noted without a request (the records are known to be kept since the sign-in); the
// server hears of answers only when the log is written.
void DavRecordsTest::answersAskTheServerNothing()
{
    QVERIFY(visit(m_url, QStringLiteral("せんせい"), 1).notices.isEmpty());
    Classroom classroom;
    classroom.start(m_url);
    classroom.load();
    classroom.signIn(QStringLiteral("はなこ"));
    QVERIFY(classroom.pupilRow() > 0);
    QVERIFY(ClassroomProbe::waitForServer(classroom));
    CountingTransport counting(*m_transport);
    installRemoteTransport(&counting);
    for (int i = 0; i < 20; ++i)
        QVERIFY(classroom.recordsKept());
    installRemoteTransport(m_transport);
    QCOMPARE(counting.sent, 0);
}

QTEST_GUILESS_MAIN(DavRecordsTest)
#include "davrecordstest.moc"
