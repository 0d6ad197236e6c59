// What this device keeps for a data folder until the folder takes it: one entry a pupil with the
// better best run and the menu scored last, the better champion, each folder apart, and never a
// password in the file.
#include "core/records/devicejournal.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;

Q_DECLARE_METATYPE(nibnib::PendingPupil)

namespace {

const QString Run = QStringLiteral("this-run");

PendingPupil pupil(const QString& name, qint16 best, const QString& dish, bool scored)
{
    PendingPupil pending;
    pending.record.name = name;
    pending.record.setBestRun(best);
    pending.record.menu[0] = dish;
    pending.menuScored = scored;
    return pending;
}

} // namespace

class DeviceJournalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPupilIsKeptOnceWithTheBetterOfBoth_data();
    void aPupilIsKeptOnceWithTheBetterOfBoth();
    void foldersAreKeptApartAndForgotten();
    void noPasswordIsWritten();
    void aJournalThatCannotBeWrittenKeepsNothing();
    void aRecordIsSentByItsOwnProgramWhileThatRuns();
};

void DeviceJournalTest::aPupilIsKeptOnceWithTheBetterOfBoth_data()
{
    QTest::addColumn<PendingPupil>("first");
    QTest::addColumn<PendingPupil>("second");
    QTest::addColumn<qint16>("best");
    QTest::addColumn<QString>("dish");
    QTest::addColumn<bool>("scored");
    const QString n = QStringLiteral("はなこ");
    QTest::newRow("a better run later")
        << pupil(n, 2, {}, false) << pupil(n, 5, {}, false) << qint16(5) << QString() << false;
    QTest::newRow("a lower run later is no loss")
        << pupil(n, 5, {}, false) << pupil(n, 3, {}, false) << qint16(5) << QString() << false;
    QTest::newRow("a menu scored, then only a run")
        << pupil(n, 1, QStringLiteral("ごはん"), true) << pupil(n, 4, {}, false) << qint16(4)
        << QStringLiteral("ごはん") << true;
    QTest::newRow("the menu scored last")
        << pupil(n, 1, QStringLiteral("ごはん"), true) << pupil(n, 1, QStringLiteral("みそしる"), true)
        << qint16(1) << QStringLiteral("みそしる") << true;
}

void DeviceJournalTest::aPupilIsKeptOnceWithTheBetterOfBoth()
{
    QFETCH(PendingPupil, first);
    QFETCH(PendingPupil, second);
    QTemporaryDir dir;
    DeviceJournal journal(dir.filePath(QStringLiteral("journal.json")));
    const QString folder = QStringLiteral("/srv/class");
    QVERIFY(journal.keepPupil(folder, first, Run));
    QVERIFY(journal.keepPupil(folder, second, Run));
    // Read back as a later program reads it.
    const QList<PendingPupil> kept = DeviceJournal(journal.path()).pupils(folder);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().record.name, first.record.name);
    QTEST(kept.first().record.bestRun(), "best");
    QTEST(kept.first().record.menu[0], "dish");
    QTEST(kept.first().menuScored, "scored");
}

void DeviceJournalTest::foldersAreKeptApartAndForgotten()
{
    QTemporaryDir dir;
    DeviceJournal journal(dir.filePath(QStringLiteral("journal.json")));
    const QString a = QStringLiteral("https://school.example/records/");
    const QString b = QStringLiteral("/srv/class");
    QVERIFY(journal.keepPupil(a, pupil(QStringLiteral("あ"), 1, {}, false), Run));
    QVERIFY(journal.keepPupil(a, pupil(QStringLiteral("い"), 2, {}, false), Run));
    QVERIFY(journal.keepPupil(b, pupil(QStringLiteral("う"), 3, {}, false), Run));
    QVERIFY(journal.keepChampion(a, {QStringLiteral("い"), 2}));
    QVERIFY(journal.keepChampion(a, {QStringLiteral("あ"), 1})); // lower: the better stays
    QCOMPARE(journal.count(a), 3);
    QCOMPARE(journal.count(b), 1);
    QCOMPARE(journal.champions(a).size(), 1);
    QCOMPARE(journal.champions(a).first().name, QStringLiteral("い"));
    QCOMPARE(journal.champions(b).size(), 0);
    journal.forgetPupil(a, QStringLiteral("あ"), Run);
    journal.forgetChampion(a);
    QCOMPARE(journal.count(a), 1);
    QCOMPARE(journal.pupils(a).first().record.name, QStringLiteral("い"));
    QCOMPARE(journal.count(b), 1);
}

void DeviceJournalTest::noPasswordIsWritten()
{
    QTemporaryDir dir;
    DeviceJournal journal(dir.filePath(QStringLiteral("journal.json")));
    const QString typed = QStringLiteral("https://class:s3cret@school.example/records/");
    QVERIFY(journal.keepPupil(typed, pupil(QStringLiteral("あ"), 1, {}, false), Run));
    QFile file(journal.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("s3cret"));
    // The folder is known again by its address with the password, or without.
    QCOMPARE(journal.count(typed), 1);
    QCOMPARE(journal.count(QStringLiteral("https://class@school.example/records")), 1);
}

void DeviceJournalTest::aJournalThatCannotBeWrittenKeepsNothing()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Its folder would have to be made where a file stands.
    DeviceJournal journal(dir.filePath(QStringLiteral("file/journal.json")));
    QVERIFY(!journal.keepPupil(QStringLiteral("/srv/class"), pupil(QStringLiteral("あ"), 1, {}, false), Run));
    QCOMPARE(journal.count(QStringLiteral("/srv/class")), 0);
    QVERIFY(!DeviceJournal(QString()).keepPupil(QStringLiteral("/srv/class"),
                                                pupil(QStringLiteral("あ"), 1, {}, false), Run));
}

// Two programs of one user on one device: neither sends the other's record while the other runs
// (it may have a newer one of the pupil on its way, which the older would then overwrite); once
// that program has ended, the next program to send takes its records over, one per pupil. A sent
// record is forgotten only as it was sent, not a newer one kept meanwhile.
void DeviceJournalTest::aRecordIsSentByItsOwnProgramWhileThatRuns()
{
    QTemporaryDir dir;
    DeviceJournal journal(dir.filePath(QStringLiteral("journal.json")));
    const QString folder = QStringLiteral("https://school.example/records/");
    const QString other = QStringLiteral("other-run");
    auto otherAlive = journal.holdRun(other);
    QVERIFY(otherAlive);
    QVERIFY(journal.keepPupil(folder, pupil(QStringLiteral("あ"), 3, QStringLiteral("ごはん"), true), other));
    QVERIFY(journal.keepPupil(folder, pupil(QStringLiteral("あ"), 1, {}, false), Run));
    QVERIFY(journal.keepPupil(folder, pupil(QStringLiteral("い"), 2, {}, false), other));
    auto alive = journal.holdRun(Run);
    QVERIFY(alive);

    QList<PendingPupil> mine = journal.pupilsToSend(folder, Run);
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.first().record.bestRun(), qint16(1));
    QCOMPARE(journal.pupils(folder).size(), 3);

    // The other program ends: its records are this program's now, each pupil's as one.
    otherAlive.reset();
    mine = journal.pupilsToSend(folder, Run);
    QCOMPARE(mine.size(), 2);
    const PendingPupil a = mine.first().record.name == QStringLiteral("あ") ? mine.first() : mine.last();
    QCOMPARE(a.record.bestRun(), qint16(3));
    QCOMPARE(a.record.menu[0], QStringLiteral("ごはん"));
    QVERIFY(a.menuScored);
    QCOMPARE(journal.pupils(folder).size(), 2);

    // A newer record kept while the older was on its way stays to be sent.
    QVERIFY(journal.keepPupil(folder, pupil(QStringLiteral("あ"), 5, {}, false), Run));
    journal.forgetSent(folder, a, Run);
    QCOMPARE(journal.pupils(folder).size(), 2);
    const QList<PendingPupil> left = journal.pupilsToSend(folder, Run);
    const PendingPupil newer = left.first().record.name == QStringLiteral("あ") ? left.first() : left.last();
    QCOMPARE(newer.record.bestRun(), qint16(5));
    journal.forgetSent(folder, newer, Run);
    QCOMPARE(journal.pupils(folder).size(), 1);
    QCOMPARE(journal.pupils(folder).first().record.name, QStringLiteral("い"));
}

QTEST_GUILESS_MAIN(DeviceJournalTest)
#include "devicejournaltest.moc"
