// The streak record file and the scoreboard line: reading the champion, taking the record over,
// and every way the file can be wrong.
#include "core/quiz/streakfile.h"
#include "core/classlog/classtable.h"
#include "core/quiz/bestruns.h"
#include "core/records/recordfileio.h"
#include "core/records/recordpaths.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// Every well-formed streak file in these tests starts with this CP932 header line, ending in CRLF.
const QByteArray Header = cp932(QStringLiteral("氏名;得点\r\n"));

// The pupil signs in (in a folder without a menu record file), then reaches these runs.
std::unique_ptr<Classroom> pupil(const QString& folder, const QString& name, qint16 best, qint16 current = 0)
{
    // The scoreboard's reading of the file, without a record file to sign in from: the name in
    // the name box and a run under way.
    auto c = makeClassroom(folder);
    // The run is set after signIn, so the test's values replace whatever sign-in set.
    c->signIn(name);
    ClassroomProbe::run(*c).best = best;
    ClassroomProbe::run(*c).current = current;
    return c;
}

// Makes a file that nobody can change, the administrator included. False when this system
// does not let the test do that.
bool makeUnchangeable(const QString& path)
{
    // The file is made read-only for everyone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile probe(path);
    // If the file can still be appended to, file modes are not enough here. The immutable
    // attribute is then tried with chattr, and its result is left to the check below.
    if (probe.open(QIODevice::Append))
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    probe.close();
    // The result is true only when an append-open now fails. A failed first open leaves probe
    // closed, so the close above is harmless.
    return !probe.open(QIODevice::Append);
}

void makeChangeableAgain(const QString& path)
{
    QFile probe(path);
    // The immutable attribute is removed only if the file still refuses appends. The owner's read
    // and write modes then come back, so the file can be removed with its temporary folder.
    if (!probe.open(QIODevice::Append))
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

class StreakFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In test mode, QStandardPaths points at test locations instead of the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void scoreboardFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("best");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("fileAfter"); // empty: unchanged
        QTest::addColumn<int>("championStreak");

        // This is a header followed by a record with no name and a count of 0.
        const QByteArray asCreated = Header + ";0\r\n";
        // ChampionStreak is 9 before each call: it is always the run read, 0 when none is.
        QTest::newRow("as created, best 0") << asCreated << 0 << shortScoreLine(0, 0) << QByteArray() << 0;
        // Best 1 beats 0. The record is rewritten as the name, ';', a space and the count, so 1
        // becomes "花子; 1".
        QTest::newRow("as created, best 1")
            << asCreated << 1 << longScoreLine(0, 1, QStringLiteral("花子"), 1)
            << QByteArray(Header + cp932(QStringLiteral("花子; 1\r\n"))) << 1;
        // A file that holds no record that can be read has no champion: the pupil's run takes it.
        const QByteArray taken = Header + cp932(QStringLiteral("花子; 3\r\n"));
        const QString takenLine = longScoreLine(0, 3, QStringLiteral("花子"), 3);
        QTest::newRow("header only") << Header << 3 << takenLine << taken << 3;
        // With no readable record and best 0, there is nothing to take over, so nothing is
        // written.
        QTest::newRow("header only, best 0") << Header << 0 << shortScoreLine(0, 0) << QByteArray() << 0;
        QTest::newRow("empty file") << QByteArray() << 3 << takenLine << taken << 3;
        QTest::newRow("abc") << QByteArray("abc") << 3 << takenLine << taken << 3;
        QTest::newRow("no ; in the record")
            << QByteArray(Header + cp932(QStringLiteral("太郎 5\r\n"))) << 3 << takenLine << taken << 3;
        QTest::newRow("count not a number")
            << QByteArray(Header + cp932(QStringLiteral("太郎;五\r\n"))) << 3 << takenLine << taken << 3;
        QTest::newRow("count above the 16-bit range")
            << QByteArray(Header + cp932(QStringLiteral("太郎;32768\r\n"))) << 3 << takenLine << taken << 3;
        QTest::newRow("count below the 16-bit range")
            << QByteArray(Header + cp932(QStringLiteral("太郎;-32769\r\n"))) << 3 << takenLine << taken << 3;
        QTest::newRow("second ; makes the count no number")
            << QByteArray(Header + cp932(QStringLiteral("太郎;5;6\r\n"))) << 3 << takenLine << taken << 3;
        // Full-width digits and ideographic spaces around them still read as 12. Since 12 is more
        // than best 3, the file stays as it is.
        QTest::newRow("full-width digits and ideographic spaces")
            << QByteArray(Header + cp932(QStringLiteral("太郎;\u3000１２ \r\n"))) << 3
            << longScoreLine(0, 3, QStringLiteral("太郎"), 12) << QByteArray() << 12;
        // A full-width 7 beaten by 8 is rewritten in the plain form, "花子; 8".
        QTest::newRow("full-width digit beaten")
            << QByteArray(Header + cp932(QStringLiteral("太郎;７\r\n"))) << 8
            << longScoreLine(0, 8, QStringLiteral("花子"), 8)
            << QByteArray(Header + cp932(QStringLiteral("花子; 8\r\n"))) << 8;
        // A record with no header line above it is still read as the champion.
        QTest::newRow("no header") << cp932(QStringLiteral("太郎; 7\r\n")) << 3
                                   << longScoreLine(0, 3, QStringLiteral("太郎"), 7) << QByteArray() << 7;
        QTest::newRow("CR only line ends")
            << cp932(QStringLiteral("氏名;得点\r太郎; 7\r")) << 3
            << longScoreLine(0, 3, QStringLiteral("太郎"), 7) << QByteArray() << 7;
        QTest::newRow("blank line before the record")
            << cp932(QStringLiteral("氏名;得点\r\n\r\n太郎; 7\r\n")) << 3
            << longScoreLine(0, 3, QStringLiteral("太郎"), 7) << QByteArray() << 7;
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xef\xbb\xbf" + QStringLiteral("氏名;得点\r\n太郎; 7\r\n").toUtf8()) << 3
            << longScoreLine(0, 3, QStringLiteral("太郎"), 7) << QByteArray() << 7;
        // A beaten file that was read as UTF-8 with LF line ends is rewritten in CP932, with the
        // header and CRLF.
        QTest::newRow("UTF-8 beaten: written as CP932")
            << QStringLiteral("氏名;得点\n太郎; 7\n").toUtf8() << 8
            << longScoreLine(0, 8, QStringLiteral("花子"), 8)
            << QByteArray(Header + cp932(QStringLiteral("花子; 8\r\n"))) << 8;
        // A nameless 5 equal to best 5 gives the short line and no write. Best 6 in the next row
        // beats it and takes the record.
        QTest::newRow("empty name, count 5, best 5")
            << QByteArray(Header + ";5\r\n") << 5 << shortScoreLine(0, 5) << QByteArray() << 5;
        QTest::newRow("empty name, count 5, best 6")
            << QByteArray(Header + ";5\r\n") << 6 << longScoreLine(0, 6, QStringLiteral("花子"), 6)
            << QByteArray(Header + cp932(QStringLiteral("花子; 6\r\n"))) << 6;
        QTest::newRow("spaces around the count")
            << QByteArray(Header + cp932(QStringLiteral("太郎;  7 \r\n"))) << 3
            << longScoreLine(0, 3, QStringLiteral("太郎"), 7) << QByteArray() << 7;
        // An equal run keeps the champion who is already in the file.
        QTest::newRow("equal run keeps the champion")
            << QByteArray(Header + cp932(QStringLiteral("太郎; 7\r\n"))) << 7
            << longScoreLine(0, 7, QStringLiteral("太郎"), 7) << QByteArray() << 7;
        QTest::newRow("one more takes the record")
            << QByteArray(Header + cp932(QStringLiteral("太郎; 7\r\n"))) << 8
            << longScoreLine(0, 8, QStringLiteral("花子"), 8)
            << QByteArray(Header + cp932(QStringLiteral("花子; 8\r\n"))) << 8;
        QTest::newRow("line ends LF only, last line without end")
            << cp932(QStringLiteral("氏名;得点\n太郎; 12")) << 3
            << longScoreLine(0, 3, QStringLiteral("太郎"), 12) << QByteArray() << 12;
        // Only the first record after the header counts. 次郎's 30 is never read, so 3 beats 2, and
        // the rewrite drops 次郎's line.
        QTest::newRow("lines after the record are not read")
            << QByteArray(Header + cp932(QStringLiteral("太郎; 2\r\n次郎; 30\r\n"))) << 3
            << longScoreLine(0, 3, QStringLiteral("花子"), 3)
            << QByteArray(Header + cp932(QStringLiteral("花子; 3\r\n"))) << 3;
    }
    void scoreboardFromTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, best);
        QFETCH(QString, line);
        QFETCH(QByteArray, fileAfter);
        QFETCH(int, championStreak);
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), qint16(best));
        // The champion is preset to values no row expects, so each row proves that the call
        // replaces them with what it read.
        ClassroomProbe::champion(*c).run = 9;
        ClassroomProbe::champion(*c).name = QStringLiteral("前の人");
        const QString path = c->streakFilePath();
        writeBytes(path, file);

        // This one call reads the file, takes the record over if the best run beats it, and sets
        // only the advanced page's scoreboard line.
        c->recordChampionIfBeaten(QuizLevel::Advanced);

        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, line);
        QCOMPARE(readBytes(path), fileAfter.isEmpty() ? file : fileAfter);
        QCOMPARE(c->champion().run, championStreak);
        // Only the streak file may remain in the folder: no lock, temporary or backup file is left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Nibnib.dat")});
    }

    void splitFieldsAreKept()
    {
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), 3);
        // " 五回" is no count, so the record holds no readable champion.
        writeBytes(c->streakFilePath(), Header + cp932(QStringLiteral("太郎; 五回\r\n")));
        const QString advanced = c->quiz(QuizLevel::Advanced).board().scoreText;
        ClassroomProbe::run(*c).best = 0; // so that the file is not taken over
        c->recordChampionIfBeaten(QuizLevel::Novice);
        // Index 1 is the record after the header. Its fields are kept as read, leading space
        // included.
        QCOMPARE(c->streakRecordFields()[1][0], QStringLiteral("太郎"));
        QCOMPARE(c->streakRecordFields()[1][1], QStringLiteral(" 五回"));
        // The name is kept in the fields but is not taken as champion, because the count cannot be
        // read.
        QCOMPARE(c->champion().name, QString());
        QCOMPARE(c->quiz(QuizLevel::Novice).board().scoreText, shortScoreLine(0, 0));
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, advanced); // only its own page's line
    }

    void fileThatCannotBeReadIsNeverWritten_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder") << true;
        QTest::newRow("far too large") << false;
    }
    void fileThatCannotBeReadIsNeverWritten()
    {
        QFETCH(bool, folder);
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), 5);
        ClassroomProbe::champion(*c).run = 9;
        const QString path = c->streakFilePath();
        // A readable record at the start of a file larger than any streak record file.
        const QByteArray large =
            Header + cp932(QStringLiteral("太郎; 2\r\n")) + QByteArray(int(StreakFileMaxBytes), '\n');
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Nibnib.dat")));
        else
            writeBytes(path, large);

        c->recordChampionIfBeaten(QuizLevel::Advanced);

        // The readable first record is neither shown nor taken over, even though best 5 would beat
        // its 2.
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, shortScoreLine(0, 5));
        QCOMPARE(c->champion().name, QString());
        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            // An oversized file clears the champion's run to 0 and is left byte for byte.
            QCOMPARE(c->champion().run, qint16(0));
            QCOMPARE(readBytes(path), large);
        }
    }

    void missingFileCreatesNothing()
    {
        QTemporaryDir dir;
        // Best run 4, current run 2. The short line at 549 takes them as (current, best).
        auto c = pupil(dir.path(), QStringLiteral("花子"), 4, 2);
        ClassroomProbe::champion(*c).run = 3;
        ClassroomProbe::champion(*c).name = QStringLiteral("太郎");
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, shortScoreLine(2, 4));
        // With no file, the champion's name is cleared but the preset run of 3 stays.
        QCOMPARE(c->champion().name, QString());
        QCOMPARE(c->champion().run, 3);
        // No file, folder or lock is created when the streak file is missing.
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    void unchangeableFileShowsTheChampionAsRead()
    {
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), 5);
        const QString path = c->streakFilePath();
        const QByteArray file = Header + cp932(QStringLiteral("太郎; 2\r\n"));
        writeBytes(path, file);
        // This needs a file that even this process cannot change. Where that cannot be done, the
        // test is skipped instead of passing.
        if (!makeUnchangeable(path))
            QSKIP("this system lets the test change any file");

        c->recordChampionIfBeaten(QuizLevel::Advanced);
        // The file is read and then made changeable again before any comparison. A failed QCOMPARE
        // returns at once and would otherwise leave an undeletable file.
        const QByteArray after = readBytes(path);
        makeChangeableAgain(path);

        QCOMPARE(after, file);
        // Best 5 beats 2, but the write cannot happen, so the line still names the champion as
        // read.
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText,
                 longScoreLine(0, 5, QStringLiteral("太郎"), 2));
        QCOMPARE(c->champion().name, QStringLiteral("太郎"));
        QCOMPARE(c->champion().run, 2);
    }

    void lockedFileIsNotRewritten()
    {
        // Another program is rewriting the record: this one waits, then leaves the file alone.
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), 5);
        const QString path = c->streakFilePath();
        const QByteArray file = Header + cp932(QStringLiteral("太郎; 2\r\n"));
        writeBytes(path, file);
        // A lock on the same path is held until the test ends, so the call cannot take its own
        // lock.
        const RecordFileLock other(path);
        QVERIFY(other.isLocked());

        c->recordChampionIfBeaten(QuizLevel::Advanced);

        QCOMPARE(readBytes(path), file);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText,
                 longScoreLine(0, 5, QStringLiteral("太郎"), 2));
    }

    void nameThatTheFileCannotHoldIsNotWritten()
    {
        QTemporaryDir dir;
        // The emoji has no CP932 form, so this name cannot be written into the file.
        auto c = pupil(dir.path(), QStringLiteral("花子😀"), 5);
        const QString path = c->streakFilePath();
        const QByteArray file = Header + ";0\r\n";
        writeBytes(path, file);
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        QCOMPARE(readBytes(path), file);
        // The short line shows that the name was not taken as champion either.
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, shortScoreLine(0, 5));
    }

    void bothPagesShowTheSameChampion()
    {
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), 0);
        writeBytes(c->streakFilePath(), Header + ";0\r\n");
        // Best 0 does not beat the nameless 0, so both pages show the short line.
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        c->recordChampionIfBeaten(QuizLevel::Novice);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, shortScoreLine(0, 0));

        // A record set on the beginner page shows on the advanced page at its next update.
        ClassroomProbe::run(*c).best = 2;
        ClassroomProbe::run(*c).current = 2;
        c->recordChampionIfBeaten(QuizLevel::Novice);
        QCOMPARE(c->quiz(QuizLevel::Novice).board().scoreText,
                 longScoreLine(2, 2, QStringLiteral("花子"), 2));
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, shortScoreLine(0, 0));
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText,
                 longScoreLine(2, 2, QStringLiteral("花子"), 2));

        // Another pupil in another program with a higher run: both read it afresh.
        writeBytes(c->streakFilePath(), Header + cp932(QStringLiteral("次郎; 11\r\n")));
        // Each call rereads the file. 11 beats the pupil's 2, so the line names the other pupil
        // and nothing is written.
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText,
                 longScoreLine(2, 2, QStringLiteral("次郎"), 11));
    }

    void ensuringTheFilesRefreshesTheAdvancedScoreboardOnly()
    {
        QTemporaryDir dir;
        auto c = pupil(dir.path(), QStringLiteral("花子"), 2);
        // With no file yet, both pages show the short line with best 2.
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        c->recordChampionIfBeaten(QuizLevel::Novice);
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText, shortScoreLine(0, 2));
        writeBytes(c->streakFilePath(), Header + cp932(QStringLiteral("太郎; 9\r\n")));

        c->ensureRecordFiles();

        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText,
                 longScoreLine(0, 2, QStringLiteral("太郎"), 9));
        QCOMPARE(c->quiz(QuizLevel::Novice).board().scoreText, shortScoreLine(0, 2));
        c->recordChampionIfBeaten(QuizLevel::Novice);
        QCOMPARE(c->quiz(QuizLevel::Novice).board().scoreText,
                 longScoreLine(0, 2, QStringLiteral("太郎"), 9));
    }

    void recordGoesToTheSignedInPupilNotToLaterTyping()
    {
        // The teacher empties the champion record while 花子 (best run 5) is signed in and the
        // name box already shows the next pupil's first letter.
        QTemporaryDir dir;
        auto c = makeClassroom(dir.path());
        writeBytes(c->menuFilePath(), menuHeaderBytes() + cp932(QStringLiteral("花子;5;;;;;\r\n")));
        writeBytes(c->streakFilePath(), Header + cp932(QStringLiteral("花子; 5\r\n")));
        c->load();
        c->signIn(QStringLiteral("花子"));
        QCOMPARE(c->run().best, qint16(5));
        // The streak file is emptied after sign-in, so the record has to be taken over again.
        writeBytes(c->streakFilePath(), Header + ";0\r\n");
        // Typing into the name box does not change who is signed in.
        c->nameTyped(QStringLiteral("太"));

        c->ensureRecordFiles();

        // The record goes to 花子 from the sign-in, not to the typed "太".
        QCOMPARE(readBytes(c->streakFilePath()), Header + cp932(QStringLiteral("花子; 5\r\n")));
        QCOMPARE(c->quiz(QuizLevel::Advanced).board().scoreText,
                 longScoreLine(0, 5, QStringLiteral("花子"), 5));
    }

    void bestRunsHighestFirstWithTheChampion()
    {
        QTemporaryDir dir;
        const QString menu = recordFilePath(dir.path(), QStringLiteral("/Nibnib.ini"));
        const QString streak = recordFilePath(dir.path(), QStringLiteral("/Nibnib.dat"));
        // The rows cover a plain run, the champion, a non-number, a blank line, a tie, a nameless
        // row and a run above the qint16 range.
        writeBytes(menu,
                   cp932(QStringLiteral("氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n"
                                        "太郎;3;;;;;\r\n"
                                        "花子;12;ごはん;;;;\r\n"
                                        "次郎;abc;;;;;\r\n"
                                        "\r\n"
                                        "三郎;3;;;;;\r\n"
                                        ";9;;;;;\r\n"
                                        "四郎;40000;;;;;\r\n")));
        writeBytes(streak, Header + cp932(QStringLiteral("花子; 12\r\n")));

        const QList<BestRun> runs = readBestRuns(menu, streak);

        // A blank line and a row without a name are no pupils; a run beyond the 16-bit range
        // reads as the largest one, as at sign-in.
        QStringList names;
        QList<int> ranks, values;
        QList<bool> champions;
        for (const BestRun& run : runs) {
            names.append(run.name);
            ranks.append(run.rank);
            values.append(run.run);
            champions.append(run.champion);
        }
        // Rows are sorted by run, highest first. Tied rows (太郎 and 三郎, both 3) keep the file's
        // order, and "abc" reads as 0.
        QCOMPARE(names, (QStringList{QStringLiteral("四郎"), QStringLiteral("花子"), QStringLiteral("太郎"),
                                     QStringLiteral("三郎"), QStringLiteral("次郎")}));
        QCOMPARE(values, (QList<int>{32767, 12, 3, 3, 0}));
        // Tied runs share a rank and the next rank skips: 1, 2, 3, 3, then 5.
        QCOMPARE(ranks, (QList<int>{1, 2, 3, 3, 5}));
        // Only the row named in the streak file with the same run is marked as champion.
        QCOMPARE(champions, (QList<bool>{false, true, false, false, false}));
        // Nothing is written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A missing menu file gives an empty list even when the streak file exists.
        QVERIFY(readBestRuns(recordFilePath(dir.path(), QStringLiteral("/none.ini")), streak).isEmpty());
    }
    // The scoreboards, "最高点の確認" and the teacher's table name the same champion, whatever
    // the streak record file holds.
    void everyReaderNamesTheSameChampion_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("champion"); // empty: nobody
        QTest::newRow("as written") << QByteArray(Header + cp932(u"花子; 12\r\n"_qs)) << u"花子"_qs;
        QTest::newRow("no header, full-width count") << cp932(u"花子;\u3000１２\r\n"_qs) << u"花子"_qs;
        QTest::newRow("UTF-8, LF") << u"氏名;得点\n花子;12\n"_qs.toUtf8() << u"花子"_qs;
        // An unreadable count gives no champion, even though the menu file has 花子 with 12.
        QTest::newRow("count no number") << QByteArray(Header + cp932(u"花子;十二\r\n"_qs)) << QString();
        QTest::newRow("header only") << Header << QString();
        QTest::newRow("nameless record") << QByteArray(Header + ";12\r\n") << QString();
    }
    void everyReaderNamesTheSameChampion()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, champion);
        QTemporaryDir dir;
        const QByteArray menu = cp932(u"氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n"
                                      u"太郎;3;;;;;\r\n花子;12;;;;;\r\n"_qs);
        auto c = makeClassroom(dir.path());
        writeBytes(c->menuFilePath(), menu);
        writeBytes(c->streakFilePath(), file);
        // The classroom reads its champion from the streak file here.
        c->recordChampionIfBeaten(QuizLevel::Advanced);
        QCOMPARE(c->champion().name, champion);

        // Returns the name on the last row marked as champion, or an empty string when no row is
        // marked.
        const auto marked = [](const auto& rows) {
            QString name;
            for (const auto& row : rows) {
                if (row.champion)
                    name = row.name;
            }
            return name;
        };
        // The best-runs list, the teacher's table built from the raw bytes, and championOf must
        // all agree with the classroom.
        QCOMPARE(marked(readBestRuns(c->menuFilePath(), c->streakFilePath())), champion);
        QCOMPARE(marked(classTable(menu, file)), champion);
        QCOMPARE(championOf(file).name, champion);
    }
};

QTEST_GUILESS_MAIN(StreakFileTest)
#include "streakfiletest.moc"
