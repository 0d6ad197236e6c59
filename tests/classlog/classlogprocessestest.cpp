// Several PCs appending to one answer log at once: every answer arrives once, every flush's
// lines stand together as whole lines, and the file reads without a skipped line. Also in the
// folders a school has: pupils with accounts of their own, folders where no lock file can be
// had, and things that are not files where the log or its lock belongs.
#include "core/catalogue/foodcatalogue.h"
#include "core/classlog/answerlogreader.h"
#include "tests/support/accounts.h"
#include "tests/support/lockowner.h"

#include <memory>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nibnib;
using namespace nibnib::test;

namespace {

const QString Driver = QStringLiteral(CLASSLOG_DRIVER);

// A classroom PC as the account, with the usual umask 022: `batches` flushes of `perBatch`
// answers of the pupil.
std::unique_ptr<QProcess> startPc(const QString& folder, const QString& name, int batches, int perBatch,
                                  Account account = Own)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    prepareAs(*process, account);
    process->start(programFor(Driver, account),
                   {folder, name, QString::number(batches), QString::number(perBatch)});
    return process;
}

// The PC's exit code (0: every batch appended, 2: one could not be); -1 when it was still running
// after a minute (it is killed then) or did not end normally.
int finish(QProcess& process)
{
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray readLog(const QString& folder)
{
    QFile file(QDir(folder).filePath(u"Nibnib-answers.csv"_qs));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The log holds one header and every batch of every pupil exactly once, each batch's lines
// together and each pupil's batches in order.
void checkBatches(const QByteArray& bytes, const QStringList& names, int batches, int perBatch)
{
    QVERIFY(bytes.startsWith(answerLogHeader())); // one header, by whichever PC came first
    QCOMPARE(bytes.count(answerLogHeader()), 1);
    QVERIFY(bytes.endsWith("\r\n"));
    const AnswerLogData data = parseAnswerLog(bytes);
    QCOMPARE(data.skippedLines, 0);
    QCOMPARE(int(data.answers.size()), int(names.size()) * batches * perBatch);
    // In file order, each PC's batches come one after another, each batch's lines together.
    QHash<QString, int> nextBatch;
    std::size_t i = 0;
    while (i < data.answers.size()) {
        const LoggedAnswer& first = data.answers[i];
        const QString pupil = data.pupils.at(first.pupil);
        const QString batch = data.foods.at(first.food);
        QCOMPARE(batch, FoodCatalogue::at(nextBatch.value(pupil) + 1)->name.toString());
        for (int k = 0; k < perBatch; ++k, ++i) {
            QVERIFY(i < data.answers.size());
            QCOMPARE(data.answers[i].pupil, first.pupil);
            QCOMPARE(data.answers[i].food, first.food);
            // The driver gives answer k at second k % 60.
            QCOMPARE(data.answers[i].stamp % 100, qint64(k % 60));
        }
        nextBatch[pupil] += 1;
    }
    QCOMPARE(nextBatch.size(), names.size());
    for (const QString& name : names)
        QCOMPARE(nextBatch.value(name), batches);
}

} // namespace

class ClassLogProcessesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void concurrentFlushes();
    void otherAccounts_data();
    void otherAccounts();
    void noLockFileToBeHad_data();
    void noLockFileToBeHad();
    void notARegularFile_data();
    void notARegularFile();
};

void ClassLogProcessesTest::concurrentFlushes()
{
    QTemporaryDir dir;
    constexpr int Pcs = 6;
    constexpr int Batches = 20;
    constexpr int PerBatch = 12;
    QStringList names;
    for (int i = 0; i < Pcs; ++i)
        names.append(i % 2 ? u"ｾｲﾄ,%1"_qs.arg(i) : u"せいと%1号"_qs.arg(i));
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (const QString& name : names)
        pcs.push_back(startPc(dir.path(), name, Batches, PerBatch));
    QList<int> exitCodes;
    for (auto& process : pcs)
        exitCodes.append(finish(*process));
    QCOMPARE(exitCodes, QList<int>(qsizetype(pcs.size()), 0));

    const QString path = QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs);
    QVERIFY(!QFile::exists(path + u".lock"_qs));
    checkBatches(readLog(dir.path()), names, Batches, PerBatch);
}

void ClassLogProcessesTest::otherAccounts_data()
{
    // Two pupils with accounts of their own, each account with its own group unless they share
    // the folder's.
    addSharedFolderRows("anyone may write, owners remove");
}

void ClassLogProcessesTest::otherAccounts()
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
    const Account aki{Aki.uid, gid_t(sharedGroup ? sharedGroup : Aki.gid)};
    const Account ben{Ben.uid, gid_t(sharedGroup ? sharedGroup : Ben.gid)};

    // Aki's program makes the log (umask 022), Ben's appends to it, then Aki's again.
    QCOMPARE(finish(*startPc(folder, u"aki"_qs, 1, 3, aki)), 0);
    const QString path = QDir(folder).filePath(u"Nibnib-answers.csv"_qs);
    QCOMPARE(modeOf(path), mode_t(fileMode));
    QCOMPARE(finish(*startPc(folder, u"ben"_qs, 2, 3, ben)), 0);
    QCOMPARE(finish(*startPc(folder, u"aki"_qs, 1, 3, aki)), 0);
    const AnswerLogData data = parseAnswerLog(readLog(folder));
    QCOMPARE(data.skippedLines, 0);
    QCOMPARE(int(data.answers.size()), 12);
    QCOMPARE(data.pupils, (QStringList{u"aki"_qs, u"ben"_qs}));
    QCOMPARE(modeOf(path), mode_t(fileMode));
    QVERIFY(!QFile::exists(path + u".lock"_qs));
}

void ClassLogProcessesTest::noLockFileToBeHad_data()
{
    QTest::addColumn<bool>("modifyOnly");
    // Files may be changed but not made: the log is there, writable by all.
    QTest::newRow("files may only be changed") << true;
    // Anyone may add files but only their owners remove them, and Aki's program stopped in the
    // middle of an append: its lock stays, and nobody holds it.
    QTest::newRow("owners remove, another account's lock left") << false;
}

void ClassLogProcessesTest::noLockFileToBeHad()
{
    if (geteuid() != 0)
        QSKIP("needs root to act as the pupils' accounts");
    QFETCH(bool, modifyOnly);
    QTemporaryDir dir;
    QVERIFY(openToAll(dir));
    const QString folder = makeFolder(dir.path(), "share", 01777);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(u"Nibnib-answers.csv"_qs);
    const QString lockPath = path + u".lock"_qs;
    if (modifyOnly) {
        QFile log(path);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    } else {
        // A lock of a program of this machine that has ended.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(goneOwner("classlog_driver"));
        lock.close();
        QVERIFY(setOwner(lockPath, Aki, 0644));
    }

    // Ben's pupils append at once.
    constexpr int Batches = 15;
    constexpr int PerBatch = 10;
    QStringList names;
    std::vector<std::unique_ptr<QProcess>> pcs;
    for (int i = 0; i < 4; ++i) {
        names.append(u"ben%1"_qs.arg(i));
        pcs.push_back(startPc(folder, names.back(), Batches, PerBatch, Ben));
    }
    QList<int> exitCodes;
    for (auto& process : pcs)
        exitCodes.append(finish(*process));
    QCOMPARE(exitCodes, QList<int>(qsizetype(pcs.size()), 0));
    chmod(QFile::encodeName(folder).constData(), 01777);
    checkBatches(readLog(folder), names, Batches, PerBatch);
    if (modifyOnly)
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{u"Nibnib-answers.csv"_qs});
    else
        QVERIFY(QFile::exists(lockPath)); // only Aki may remove it
}

void ClassLogProcessesTest::notARegularFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    // Where the log belongs: never opened, the answers wait.
    // Where its lock belongs: left alone, and the answers go in under the lock on the log.
    for (const QString& where : {u"Nibnib-answers.csv"_qs, u"Nibnib-answers.csv.lock"_qs}) {
        for (const QString& kind : {u"fifo"_qs, u"link to /dev/zero"_qs, u"folder"_qs})
            QTest::addRow("%s: %s", qPrintable(where), qPrintable(kind))
                << where << kind << where.endsWith(u".lock");
    }
}

void ClassLogProcessesTest::notARegularFile()
{
    QFETCH(QString, where);
    QFETCH(QString, kind);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(where);
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"fifo")
        QVERIFY(mkfifo(name.constData(), 0666) == 0);
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(symlink("/dev/zero", name.constData()) == 0);

    // One append of well over 64 KiB (more than a pipe holds), run where a hang fails the test.
    constexpr int PerBatch = 1000;
    QCOMPARE(finish(*startPc(dir.path(), u"せいと"_qs, 1, PerBatch)), written ? 0 : 2);
    QVERIFY(modeOf(path) != 0); // still there, untouched
    if (written)
        checkBatches(readLog(dir.path()), {u"せいと"_qs}, 1, PerBatch);
}

QTEST_GUILESS_MAIN(ClassLogProcessesTest)
#include "classlogprocessestest.moc"
