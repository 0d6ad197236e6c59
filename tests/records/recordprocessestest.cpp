// Several programs saving into one shared data folder at once, and programs killed in the
// middle of a save: no pupil is lost or doubled and the file is always whole.
#include "core/base/notices.h"
#include "core/records/cp932.h"
#include "core/records/menurecordfile.h"
#include "tests/support/accounts.h"
#include "tests/support/lockowner.h"
#include "tests/support/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nibnib;
using namespace nibnib::test;

namespace {
const QByteArray H = menuHeaderBytes();
// A pupil stored before, with bytes CP932 does not define: must come through untouched.
const QByteArray Keeper("\x82\xbd\x82\xeb\x82\xa4\x85\x40;7;\x82\xb2\x82\xcd\x82\xf1;;;;\r\n");
const QString Driver = QStringLiteral(RECORDS_DRIVER);

struct DriverRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray errors;
};

// Runs the driver as the account, with the usual umask 022, and at most 1 GB of memory (a program
// that reads without end fails rather than filling the machine). A driver that has not finished
// after a minute is killed.
// AddressSanitizer reserves terabytes of address space for its shadow memory, so under it the
// driver's memory is bounded by the sanitizer's own resident-memory limit instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif

// The driver as the account would start it, with the usual umask 022 and at most 1 GB of memory.
void prepareDriver(QProcess& process, Account account)
{
    if (AddressSanitizer) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options +
                                                               QLatin1String(options.isEmpty() ? "" : ":") +
                                                               QStringLiteral("hard_rss_limit_mb=1024"));
        process.setProcessEnvironment(environment);
    }
    prepareAs(process, account, [] {
        rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
        if (!AddressSanitizer)
            setrlimit(RLIMIT_AS, &memory);
    });
}

DriverRun finish(QProcess& process)
{
    DriverRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = process.readAllStandardError();
    return run;
}

DriverRun runDriver(const QStringList& arguments, Account account = Own)
{
    QProcess process;
    prepareDriver(process, account);
    process.start(programFor(Driver, account), arguments);
    return finish(process);
}

QByteArray noticeLine(Notice notice)
{
    return "notice " + QByteArray::number(int(notice));
}

// An account that runs no program here, whose lock nobody may remove.
const Account Kaz{65532, 65532};

// A shared folder where no lock file can be had, with the record files in it:
// "changes only": root's folder 0555 holding record files anyone may change (0666);
// "sticky, Kaz": a folder anyone may add to but only owners remove from (1777), holding Aki's
// record files (0666) and a lock left behind (0644) by Kaz's program, which nobody here may
// remove;
// "Aki's folder": Aki's (0755), where Aki's programs make lock files and Ben's cannot, holding
// record files anyone may change.
QString folderWithoutLockFile(const QString& parent, const QString& kind, const QByteArray& records)
{
    const QString folder = makeFolder(parent, "share", 0755);
    if (folder.isEmpty())
        return {};
    const QString ini = QDir(folder).filePath(QStringLiteral("Nibnib.ini"));
    const QString dat = QDir(folder).filePath(QStringLiteral("Nibnib.dat"));
    writeBytes(ini, records);
    writeBytes(dat, encodeCp932(QStringLiteral("氏名;得点\r\n;0\r\n")));
    const QByteArray folderName = QFile::encodeName(folder);
    if (kind == QLatin1String("Aki's folder"))
        return setOwner(ini, Aki, 0666) && setOwner(dat, Aki, 0666) && setOwner(folder, Aki, 0755)
                   ? folder
                   : QString();
    if (!kind.startsWith(QLatin1String("sticky"))) {
        if (!setOwner(ini, Account{0, 0}, 0666) || !setOwner(dat, Account{0, 0}, 0666))
            return {};
        return chmod(folderName.constData(), 0555) == 0 ? folder : QString();
    }
    const QString lock = ini + QStringLiteral(".lock");
    writeBytes(lock, goneOwner("records_driver"));
    if (!setOwner(ini, Aki, 0666) || !setOwner(dat, Aki, 0666) || !setOwner(lock, Kaz, 0644))
        return {};
    return chmod(folderName.constData(), 01777) == 0 ? folder : QString();
}

} // namespace

class RecordProcessesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentNewPupils();
    void killedWhileSaving();
    void notARegularLockFile_data();
    void notARegularLockFile();
    void otherAccounts_data();
    void otherAccounts();
    void crashedLockOfAnotherAccount_data();
    void crashedLockOfAnotherAccount();
    void folderWhereFilesMayOnlyBeChanged();
    void newPupilsAtOneMomentWithoutLockFile_data();
    void newPupilsAtOneMomentWithoutLockFile();
    void saveWithoutAnyLockIsTold_data();
    void saveWithoutAnyLockIsTold();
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

void RecordProcessesTest::notARegularLockFile_data()
{
    // Reading these to find the lock's owner would block for ever (a FIFO nobody writes into) or
    // never end and fill the memory (a link to /dev/zero).
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    QTest::newRow("FIFO") << u"fifo"_qs << u".lock"_qs;
    QTest::newRow("link to /dev/zero") << u"zero"_qs << u".lock"_qs;
    QTest::newRow("folder") << u"folder"_qs << u".lock"_qs;
    // QLockFile reads the removal lock when it finds the lock's owner gone.
    QTest::newRow("FIFO as the removal lock") << u"fifo"_qs << u".lock.rmlock"_qs;
    QTest::newRow("link to /dev/zero as the removal lock") << u"zero"_qs << u".lock.rmlock"_qs;
}

void RecordProcessesTest::notARegularLockFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(path, H + Keeper);
    if (where != u".lock"_qs)
        writeBytes(path + u".lock"_qs, goneOwner("records_driver"));
    const QByteArray odd = QFile::encodeName(path + where);
    if (kind == u"fifo"_qs)
        QVERIFY(mkfifo(odd.constData(), 0666) == 0);
    else if (kind == u"zero"_qs)
        QVERIFY(symlink("/dev/zero", odd.constData()) == 0);
    else
        QVERIFY(QDir().mkdir(path + where));

    // The sign-in's save waits as for a held lock, then says so; the file is left alone.
    const DriverRun run = runDriver({u"saves"_qs, dir.path(), u"kenji"_qs, u"1"_qs});
    QVERIFY2(run.finished, "the save hangs");
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.errors.contains(noticeLine(Notice::RecordBusy)), run.errors.constData());
    QCOMPARE(readBytes(path), H + Keeper);
}

void RecordProcessesTest::otherAccounts_data()
{
    // Two pupils with accounts of their own, each account with its own group unless they share
    // the folder's.
    addSharedFolderRows("anyone may write, owners replace");
}

void RecordProcessesTest::otherAccounts()
{
    if (geteuid() != 0)
        QSKIP("needs root to act as the pupils' accounts");
    QFETCH(int, folderMode);
    QFETCH(int, folderGroup);
    QFETCH(int, sharedGroup);
    QFETCH(int, fileMode);
    QTemporaryDir dir;
    QVERIFY(openToAll(dir));
    const QString folder = makeFolder(dir.path(), "share", mode_t(folderMode), gid_t(folderGroup));
    QVERIFY(!folder.isEmpty());
    const Account aki{65533, gid_t(sharedGroup ? sharedGroup : 65533)};
    const Account ben{65534, gid_t(sharedGroup ? sharedGroup : 65534)};

    // Aki's program makes the record files (umask 022), Ben's saves into them, then Aki's again.
    DriverRun run = runDriver({u"create"_qs, folder, u"aki"_qs, u"1"_qs}, aki);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    const QString path = QDir(folder).filePath(u"Nibnib.ini"_qs);
    QCOMPARE(modeOf(path), mode_t(fileMode));
    QCOMPARE(modeOf(QDir(folder).filePath(u"Nibnib.dat"_qs)), mode_t(fileMode));
    run = runDriver({u"saves"_qs, folder, u"ben"_qs, u"1"_qs}, ben);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    run = runDriver({u"saves"_qs, folder, u"aki"_qs, u"2"_qs}, aki);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QCOMPARE(readBytes(path), H + "aki;2;;;;;\r\nben;1;;;;;\r\n");
    QCOMPARE(modeOf(path), mode_t(fileMode));
    QVERIFY(!QFile::exists(path + u".lock"_qs));
}

void RecordProcessesTest::crashedLockOfAnotherAccount_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("ageSeconds");
    const QByteArray gone = goneOwner("records_driver");
    const QByteArray elsewhere = otherPcOwner("records_driver");
    for (const int mode : {0777, 01777}) {
        const char* folder = mode == 0777 ? "anyone may write" : "owners remove";
        QTest::addRow("%s: program gone", folder) << mode << gone << 0;
        QTest::addRow("%s: left empty", folder) << mode << QByteArray() << 0;
        QTest::addRow("%s: another PC, 20 s ago", folder) << mode << elsewhere << 20;
    }
}

void RecordProcessesTest::crashedLockOfAnotherAccount()
{
    if (geteuid() != 0)
        QSKIP("needs root to act as the pupils' accounts");
    QFETCH(int, folderMode);
    QFETCH(QByteArray, contents);
    QFETCH(int, ageSeconds);
    QTemporaryDir dir;
    QVERIFY(openToAll(dir));
    const QString folder = makeFolder(dir.path(), "share", mode_t(folderMode));
    QVERIFY(!folder.isEmpty());
    const Account aki{65533, 65533};
    const Account ben{65534, 65534};
    DriverRun run = runDriver({u"create"_qs, folder, u"aki"_qs, u"1"_qs}, aki);
    QVERIFY2(run.exitCode == 0, run.errors.constData());

    // Aki's program stopped in the middle of a save (made before its lock got the folder's
    // access): a lock only Aki may write.
    const QString path = QDir(folder).filePath(u"Nibnib.ini"_qs);
    const QString lockPath = path + u".lock"_qs;
    writeBytes(lockPath, contents);
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
    lock.close();
    const QByteArray lockName = QFile::encodeName(lockPath);
    QVERIFY(chown(lockName.constData(), aki.uid, aki.gid) == 0 && chmod(lockName.constData(), 0644) == 0);

    run = runDriver({u"saves"_qs, folder, u"ben"_qs, u"1"_qs}, ben);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QCOMPARE(readBytes(path), H + "aki;1;;;;;\r\nben;1;;;;;\r\n");
    // Where only its owner may remove it, the lock stays, and saves go on without one.
    QCOMPARE(QFile::exists(lockPath), folderMode == 01777);
}

void RecordProcessesTest::folderWhereFilesMayOnlyBeChanged()
{
    // A folder where no file can be made (no lock file either), with a record file anyone may
    // change: the save re-reads the file, puts the pupil's row in and writes it in place.
    QTemporaryDir dir;
    const bool root = geteuid() == 0;
    if (root)
        QVERIFY(openToAll(dir));
    const QString folder = QDir(dir.path()).filePath(u"share"_qs);
    QVERIFY(QDir().mkdir(folder));
    const QString path = QDir(folder).filePath(u"Nibnib.ini"_qs);
    writeBytes(path, H + Keeper);
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6666)));
    const QByteArray folderName = QFile::encodeName(folder);
    QVERIFY(chmod(folderName.constData(), 0555) == 0);

    // As root, the pupil's account is another one: root may create files anywhere.
    const DriverRun run =
        runDriver({u"saves"_qs, folder, u"ben"_qs, u"2"_qs}, root ? Account{65534, 65534} : Own);
    chmod(folderName.constData(), 0755);
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    QCOMPARE(readBytes(path), H + Keeper + "ben;2;;;;;\r\n");
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"Nibnib.ini"_qs});
}

void RecordProcessesTest::newPupilsAtOneMomentWithoutLockFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("changes only") << u"changes only"_qs;
    QTest::newRow("sticky, Kaz's lock left behind") << u"sticky, Kaz"_qs;
    // Aki's programs hold lock files while Ben's cannot have any: both must take turns.
    QTest::newRow("Aki's folder, Ben may only change files") << u"Aki's folder"_qs;
}

void RecordProcessesTest::newPupilsAtOneMomentWithoutLockFile()
{
    // A class presses the sign-in button together, on two accounts, in a folder where no lock
    // file can be had; then each PC saves a few better runs (a pupil told to wait tries again, as
    // the notice asks). Every pupil is kept, and no best run a PC was told is saved is lowered by
    // another PC's save.
    if (geteuid() != 0)
        QSKIP("needs root to act as the pupils' accounts");
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(openToAll(dir));
    const QString folder = folderWithoutLockFile(dir.path(), kind, H + Keeper);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(u"Nibnib.ini"_qs);

    constexpr int Pcs = 30;
    constexpr int Saves = 4;
    // The moment leaves time for every program to start and read the records first.
    const QString moment = QString::number(QDateTime::currentMSecsSinceEpoch() + 5000);
    std::vector<std::unique_ptr<QProcess>> pcs;
    QStringList names;
    for (int i = 0; i < Pcs; ++i) {
        names.append(u"せいと%1"_qs.arg(i, 2, 10, QLatin1Char('0')));
        const Account account = i % 2 ? Ben : Aki;
        auto process = std::make_unique<QProcess>();
        prepareDriver(*process, account);
        process->start(programFor(Driver, account),
                       {u"saves"_qs, folder, names.last(), QString::number(Saves), moment});
        pcs.push_back(std::move(process));
    }
    for (int i = 0; i < Pcs; ++i) {
        const DriverRun run = finish(*pcs[size_t(i)]);
        QVERIFY2(run.exitCode == 0, qPrintable(u"%1 ended with %2: %3"_qs.arg(names.at(i))
                                                   .arg(run.exitCode)
                                                   .arg(QString::fromUtf8(run.errors))));
    }

    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith(QByteArray(H + Keeper)));
    const MenuRecordFile file = parseMenuRecordFile(bytes);
    QStringList kept;
    for (int row = 2; row < file.rowCount; ++row) {
        kept.append(file.rows[row][0]);
        QCOMPARE(file.rows[row][1], QString::number(Saves));
    }
    kept.sort();
    QCOMPARE(kept, names);
}

void RecordProcessesTest::saveWithoutAnyLockIsTold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("holder");
    QTest::addColumn<int>("notice");
    // Aki's program keeps the record file locked for longer than any save takes.
    QTest::newRow("file locked for the whole wait") << u"changes only"_qs << true << int(Notice::RecordBusy);
    // Ben may replace his own file in this folder, but not open it for writing: nothing could
    // keep another program from saving at the same time.
    QTest::newRow("file that cannot be opened for writing")
        << u"sticky, Kaz"_qs << false << int(Notice::RecordNotSaved);
}

void RecordProcessesTest::saveWithoutAnyLockIsTold()
{
    if (geteuid() != 0)
        QSKIP("needs root to act as the pupils' accounts");
    QFETCH(QString, kind);
    QFETCH(bool, holder);
    QFETCH(int, notice);
    QTemporaryDir dir;
    QVERIFY(openToAll(dir));
    const QString folder = folderWithoutLockFile(dir.path(), kind, H + Keeper);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(u"Nibnib.ini"_qs);
    if (!holder)
        QVERIFY(setOwner(path, Ben, 0444));

    QProcess holding;
    if (holder) {
        prepareDriver(holding, Aki);
        holding.start(programFor(Driver, Aki), {u"hold"_qs, folder, u"Nibnib.ini"_qs});
        while (!holding.canReadLine())
            QVERIFY2(holding.waitForReadyRead(15000), "the holder did not start");
        QCOMPARE(holding.readLine().trimmed(), QByteArray("held"));
    }
    // Ben's new pupil signs in: the record is not stored, and the pupil hears so.
    const DriverRun run = runDriver({u"saves"_qs, folder, u"ben"_qs, u"1"_qs}, Ben);
    if (holder) {
        holding.closeWriteChannel();
        QVERIFY(holding.waitForFinished(15000));
    }
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.errors.contains(noticeLine(Notice(notice))), run.errors.constData());
    QCOMPARE(readBytes(path), H + Keeper);
}

QTEST_GUILESS_MAIN(RecordProcessesTest)
#include "recordprocessestest.moc"
