// What this device keeps for a data folder until the folder takes it: one entry a pupil with the
// better best run and the menu scored last, the better champion, each folder apart, and never a
// password in the file.
#include "core/records/devicejournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;

Q_DECLARE_METATYPE(nibnib::PendingPupil)

namespace {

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
    QVERIFY(journal.keepPupil(folder, first));
    QVERIFY(journal.keepPupil(folder, second));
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
    QVERIFY(journal.keepPupil(a, pupil(QStringLiteral("あ"), 1, {}, false)));
    QVERIFY(journal.keepPupil(a, pupil(QStringLiteral("い"), 2, {}, false)));
    QVERIFY(journal.keepPupil(b, pupil(QStringLiteral("う"), 3, {}, false)));
    QVERIFY(journal.keepChampion(a, {QStringLiteral("い"), 2}));
    QVERIFY(journal.keepChampion(a, {QStringLiteral("あ"), 1})); // lower: the better stays
    QCOMPARE(journal.count(a), 3);
    QCOMPARE(journal.count(b), 1);
    QCOMPARE(journal.champions(a).size(), 1);
    QCOMPARE(journal.champions(a).first().name, QStringLiteral("い"));
    QCOMPARE(journal.champions(b).size(), 0);
    journal.forgetPupil(a, QStringLiteral("あ"));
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
    QVERIFY(journal.keepPupil(typed, pupil(QStringLiteral("あ"), 1, {}, false)));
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
    QVERIFY(!journal.keepPupil(QStringLiteral("/srv/class"), pupil(QStringLiteral("あ"), 1, {}, false)));
    QCOMPARE(journal.count(QStringLiteral("/srv/class")), 0);
    QVERIFY(!DeviceJournal(QString()).keepPupil(QStringLiteral("/srv/class"),
                                                pupil(QStringLiteral("あ"), 1, {}, false)));
}

QTEST_GUILESS_MAIN(DeviceJournalTest)
#include "devicejournaltest.moc"
