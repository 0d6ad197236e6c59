// Several programs saving into one shared data folder at once, and programs killed in the
// middle of a save: no pupil is lost or doubled and the file is always whole.
#include "records/menurecordfile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace nibnib;
using namespace nibnib::test;

namespace {
const QByteArray H = menuHeaderBytes();
// A pupil stored before, with bytes CP932 does not define: must come through untouched.
const QByteArray Keeper("\x82\xbd\x82\xeb\x82\xa4\x85\x40;7;\x82\xb2\x82\xcd\x82\xf1;;;;\r\n");
const QString Driver = QStringLiteral(RECORDS_DRIVER);
} // namespace

class RecordProcessesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentNewPupils();
    void killedWhileSaving();
};

void RecordProcessesTest::concurrentNewPupils()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(path, H + Keeper);

    constexpr int Pcs = 6;
    constexpr int Saves = 15;
    QStringList names;
    for (int i = 0; i < Pcs; ++i)
        names.append(i % 2 ? u"ｾｲﾄ%1"_qs.arg(i) : u"せいと%1号"_qs.arg(i));
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (const QString& name : names) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(Driver, {u"saves"_qs, dir.path(), name, QString::number(Saves)});
        pcs.push_back(std::move(process));
    }
    for (auto& process : pcs) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith(QByteArray(H + Keeper)));
    QVERIFY(bytes.endsWith("\r\n"));
    const MenuRecordFile file = parseMenuRecordFile(bytes);
    QCOMPARE(file.rowCount, 2 + Pcs);
    QSet<QString> seen;
    for (int row = 2; row < file.rowCount; ++row) {
        const QString name = file.rows[row][0];
        QVERIFY2(names.contains(name), qPrintable(name));
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
        QCOMPARE(file.rows[row][1], QString::number(Saves)); // the last save of each is there
        QVERIFY(file.lines[row].endsWith(";;;;;"));
    }
    QCOMPARE(seen.size(), Pcs);
    QVERIFY(!QFile::exists(path + u".lock"_qs));
}

void RecordProcessesTest::killedWhileSaving()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(path, H + Keeper);
    const QSet<QByteArray> whole{H + Keeper, H + Keeper + "kill;0;;;;;\r\n", H + Keeper + "kill;1;;;;;\r\n",
                                 H + Keeper + "kill;2;;;;;\r\n"};
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);

    constexpr int Rounds = 30;
    int sawOne = 0, sawTwo = 0;
    for (int round = 0; round < Rounds; ++round) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Driver, {u"forever"_qs, dir.path(), u"kill"_qs});
        // The lock of the program killed in the round before is left behind: the new one has to
        // break it to sign in.
        while (!process.canReadLine())
            QVERIFY2(process.waitForReadyRead(15000), "the driver did not sign in");
        QCOMPARE(process.readLine().trimmed(), QByteArray("ready"));
        // Let a few saves finish, then kill at a random moment of the saves that follow.
        const int finished = int(random.bounded(3));
        for (int i = 0; i < finished; ++i) {
            while (!process.canReadLine())
                QVERIFY2(process.waitForReadyRead(15000), "the driver stopped saving");
            QCOMPARE(process.readLine().trimmed(), QByteArray("saved"));
        }
        QThread::usleep(random.bounded(15000));
        QCOMPARE(process.state(), QProcess::Running); // still saving, not stopped by a failure
        process.kill();
        QVERIFY(process.waitForFinished(5000));
        const QByteArray bytes = readBytes(path);
        QVERIFY2(whole.contains(bytes), bytes.toHex(' ').constData());
        if (finished > 0) // a finished save is never undone
            QVERIFY(!bytes.contains("kill;0;"));
        sawOne += bytes.contains("kill;1;");
        sawTwo += bytes.contains("kill;2;");
    }
    qInfo("killed after run 1: %d times, after run 2: %d times", sawOne, sawTwo);
}

QTEST_GUILESS_MAIN(RecordProcessesTest)
#include "recordprocessestest.moc"
