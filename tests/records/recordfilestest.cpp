// The menu record file through the classroom's operations: loading, merge-saving, creating,
// signing in and changing the data folder, with byte-exact files, including files and folders
// that fail.
#include "core/classroom/classroom.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"
#include "core/records/recordfileio_p.h"
#include "core/records/recordfileoslock.h"
#include "tests/support/lockowner.h"
#include "tests/support/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nibnib;
using namespace nibnib::test;

namespace {

const QByteArray H = menuHeaderBytes();
const QByteArray Taro("\x82\xbd\x82\xeb\x82\xa4"); // たろう
const QByteArray Hanako("\x89\xd4\x8eq");          // 花子
const QString TaroName = u"たろう"_qs;
const QString HanakoName = u"花子"_qs;

struct Pupil
{
    std::unique_ptr<Classroom> classroom;
    QList<Notice> notices;
};

} // namespace

class RecordFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void loadAndSignInNew_data();
    void loadAndSignInNew();
    void fullTable();
    void knownPupil();
    void bestRunLoadedBeforeScoreboards();
    void signInTwiceMakesOneRow();
    void emptyName();
    void refusedNames_data();
    void refusedNames();
    void twinsFindTheSamePupil();
    void stalePcNeverOverwritesAnotherPupil();
    void saveFindsThePupilByName();
    void saveWithoutPupilLeavesFile();
    void ensureCreatesOnlyWhatIsMissing();
    void folderChange();
    void unreadableRecords();
    void becomesUnreadableBeforeSave();
    void folderWithoutCreation();
    void folderVanishes();
    void fullDisk();
    void renameRefusedWritesInPlace();
    void heldLockStopsSave();
    void fileLockFollowsTheFileNotTheName();
    void logOpenedForAppendingOnlyAsAFile_data();
    void logOpenedForAppendingOnlyAsAFile();
    void fileMadeWithoutLockNeverReplacesOne();
    void staleLockIsBroken_data();
    void staleLockIsBroken();
    void leftoverRemovalLocks_data();
    void leftoverRemovalLocks();
    void recordsNotRead();
    void utf8FileIsWrittenBackAsCp932();
    void fileFarTooLargeIsNeverWritten();
    void refusalSignsNobodyIn_data();
    void refusalSignsNobodyIn();
    void pupilFoundAgainAfterReload();
    void ownRowReadAtSignIn();
    void missingFileWrittenWhole_data();
    void missingFileWrittenWhole();

private:
    QString menuPath() const { return QDir(m_dir->path()).filePath(u"Nibnib.ini"_qs); }
    QString streakPath() const { return QDir(m_dir->path()).filePath(u"Nibnib.dat"_qs); }
    std::unique_ptr<Pupil> pc(const QString& folder = {});
    static void signIn(Pupil& p, const QString& name) { p.classroom->signIn(name); }
    static bool pagesOpen(const Classroom& c)
    {
        return c.pages().enabled[1] && c.pages().enabled[2] && c.pages().enabled[3];
    }
    static bool pagesClosed(const Classroom& c)
    {
        return !c.pages().enabled[1] && !c.pages().enabled[2] && !c.pages().enabled[3];
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordFilesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void RecordFilesTest::cleanup()
{
    setAtomicReplaceForTest(nullptr);
    m_dir.reset();
}

std::unique_ptr<Pupil> RecordFilesTest::pc(const QString& folder)
{
    auto p = std::make_unique<Pupil>();
    p->classroom = makeClassroom(folder.isEmpty() ? m_dir->path() : folder);
    Pupil* raw = p.get();
    connect(p->classroom.get(), &Classroom::noticeRequested, p->classroom.get(),
            [raw](Notice n) { raw->notices.append(n); });
    p->classroom->load();
    return p;
}

void RecordFilesTest::loadAndSignInNew_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("header only") << H << QStringList{} << H + Hanako + ";0;;;;;\r\n";
    QTest::newRow("empty file gains a header") << QByteArray() << QStringList{} << H + Hanako + ";0;;;;;\r\n";
    QTest::newRow("last line without line end")
        << H + Taro + ";3;;;;;" << QStringList{TaroName} << H + Taro + ";3;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    QTest::newRow("surplus separators in column 6")
        << H + Taro + ";3;a;b;c;d;e;f;g\r\n"
        << QStringList{TaroName} << H + Taro + ";3;a;b;c;d;e;f;g\r\n" + Hanako + ";0;;;;;\r\n";
    QTest::newRow("short line and blank line in the middle")
        << H + Taro + ";1;;;;;\r\nbroken\r\n\r\njiro;2;;;;;\r\n"
        << QStringList{TaroName, u"broken"_qs, u"jiro"_qs}
        << H + Taro + ";1;;;;;\r\nbroken\r\njiro;2;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    // A name that does not read as text is nobody's: kept as it is, not listed.
    QTest::newRow("undefined bytes kept")
        << H + "\x85\x40\xfe;1;;;;;\r\n"
        << QStringList{} << H + "\x85\x40\xfe;1;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    QTest::newRow("no header") << Taro + ";1;;;;;\r\n"
                               << QStringList{TaroName} << H + Taro + ";1;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    QTest::newRow("CR only") << QByteArray(H).replace("\r\n", "\r") + Taro + ";1;;;;;\r"
                             << QStringList{TaroName} << H + Taro + ";1;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    QTest::newRow("line feeds only") << QByteArray(H).replace("\r\n", "\n") + Taro + ";1;;;;;\n"
                                     << QStringList{TaroName}
                                     << H + Taro + ";1;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    QTest::newRow("row without a name is free")
        << H + ";5;;;;;\r\n" + Taro + ";1;;;;;\r\n"
        << QStringList{TaroName} << H + Hanako + ";0;;;;;\r\n" + Taro + ";1;;;;;\r\n";
}

void RecordFilesTest::loadAndSignInNew()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, after);
    writeBytes(menuPath(), before);
    auto p = pc();
    Classroom& c = *p->classroom;
    QVERIFY(c.recordsLoaded());
    QCOMPARE(c.nameList(), names);

    signIn(*p, HanakoName);
    QCOMPARE(readBytes(menuPath()), after);
    QVERIFY(pagesOpen(c));
    QCOMPARE(c.records().pupil(c.pupilRow()).name, HanakoName);
    QCOMPARE(c.run().best, qint16(0));
    QVERIFY(c.nameList().contains(HanakoName));
    QVERIFY(p->notices.isEmpty());
}

void RecordFilesTest::fullTable()
{
    // 100 pupils and two lines beyond the 101st.
    QByteArray bytes = H;
    for (int i = 1; i <= 100; ++i)
        bytes += "p" + QByteArray::number(i) + ";" + QByteArray::number(i) + ";;;;;\r\n";
    const QByteArray beyond = "extra1;1;;;;;\r\nextra2\r\n";
    bytes += beyond;
    writeBytes(menuPath(), bytes);
    auto p = pc();
    Classroom& c = *p->classroom;
    QCOMPARE(c.nameList().size(), 100);
    QCOMPARE(c.nameList().last(), u"p100"_qs);

    // A new name finds no row: refused, nothing changes.
    signIn(*p, u"newcomer"_qs);
    QCOMPARE(p->notices, QList<Notice>{Notice::ClassFull});
    QVERIFY(pagesClosed(c));
    QCOMPARE(readBytes(menuPath()), bytes);

    // The pupil in row 100 is found; a save keeps the lines beyond.
    signIn(*p, u"p100"_qs);
    QCOMPARE(c.pupilRow(), qint16(100));
    QCOMPARE(c.run().best, qint16(100));
    QVERIFY(pagesOpen(c));
    ClassroomProbe::holdBestRun(c, 100, 101);
    QVERIFY(c.saveRecords());
    QByteArray expected = bytes;
    expected.replace("p100;100;", "p100;101;");
    QCOMPARE(readBytes(menuPath()), expected);
    QVERIFY(readBytes(menuPath()).endsWith(beyond));
}

void RecordFilesTest::knownPupil()
{
    // ごはん (list 0), 焼き魚 (list 0) in slots 0 and 2; a dish no list holds in slot 3.
    const QByteArray row = Hanako + ";12;\x82\xb2\x82\xcd\x82\xf1;;\x8f\xc4\x82\xab\x8b\x9b;nothing;\r\n";
    const QByteArray bytes = H + Taro + ";1;;;;;\r\n" + row;
    writeBytes(menuPath(), bytes);
    auto p = pc();
    Classroom& c = *p->classroom;
    ClassroomProbe::run(c).current = 3;
    QSignalSpy menuChanged(&c, &Classroom::bestMenuChanged);
    signIn(*p, HanakoName);
    QCOMPARE(c.pupilRow(), qint16(2));
    QCOMPARE(c.run().best, qint16(12));
    QCOMPARE(c.run().current, qint16(0));
    QVERIFY(menuChanged.count() >= 1);
    const auto& slots = c.menu().table().slots;
    QCOMPARE(slots[0].caption, u"ごはん"_qs);
    QCOMPARE(slots[0].groups, u"6"_qs);
    QCOMPARE(slots[0].list, 0);
    QCOMPARE(slots[0].position, 1);
    QVERIFY(slots[1].caption.isEmpty());
    QCOMPARE(slots[2].caption, u"焼き魚"_qs);
    QCOMPARE(slots[2].groups, u"3"_qs);
    QCOMPARE(slots[2].position, 3);
    QVERIFY(slots[3].caption.isEmpty());
    QCOMPARE(slots[3].list, -1);
    QVERIFY(slots[4].caption.isEmpty());
    QCOMPARE(readBytes(menuPath()), bytes); // a known pupil writes nothing
    QVERIFY(pagesOpen(c));
}

void RecordFilesTest::bestRunLoadedBeforeScoreboards()
{
    // たろう has a best run of 20, 花子 of 3. When 花子 signs in after たろう, no scoreboard may
    // show or store たろう's run or running count under her sign-in.
    writeBytes(menuPath(), H + Taro + ";20;;;;;\r\n" + Hanako + ";3;;;;;\r\n");
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, TaroName);
    ClassroomProbe::run(c).current = 5;
    QList<std::pair<int, int>> seen; // (best run, running count) at each scoreboard change
    connect(&c, &Classroom::quizChanged, this, [&] { seen.append({c.run().best, c.run().current}); });
    signIn(*p, HanakoName);
    QVERIFY(!seen.isEmpty());
    for (const auto& [best, running] : seen) {
        QCOMPARE(best, 3);
        QCOMPARE(running, 0);
    }
}

void RecordFilesTest::signInTwiceMakesOneRow()
{
    writeBytes(menuPath(), H);
    auto p = pc();
    signIn(*p, HanakoName);
    signIn(*p, HanakoName);
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";0;;;;;\r\n");
    QCOMPARE(p->classroom->nameList(), QStringList{HanakoName});
}

void RecordFilesTest::emptyName()
{
    writeBytes(menuPath(), H + Hanako + ";2;\x82\xb2\x82\xcd\x82\xf1;;;;\r\n");
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QVERIFY(pagesOpen(c));
    QVERIFY(!c.menu().table().slots[0].caption.isEmpty());
    signIn(*p, QString());
    QVERIFY(pagesClosed(c));
    QVERIFY(c.menu().table().slots[0].caption.isEmpty());
}

void RecordFilesTest::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("separator") << u"はな;こ"_qs;
    QTest::newRow("line feed") << u"はな\nこ"_qs;
    QTest::newRow("carriage return") << u"はな\rこ"_qs;
    QTest::newRow("emoji") << u"はなこ😀"_qs;
    QTest::newRow("hangul") << u"하나"_qs;
    QTest::newRow("yen sign") << u"¥"_qs;
}

void RecordFilesTest::refusedNames()
{
    QFETCH(QString, name);
    const QByteArray bytes = H + Taro + ";1;;;;;\r\n";
    writeBytes(menuPath(), bytes);
    auto p = pc();
    signIn(*p, name);
    QCOMPARE(p->notices, QList<Notice>{Notice::NameNotStorable});
    QVERIFY(pagesClosed(*p->classroom));
    QCOMPARE(readBytes(menuPath()), bytes);
    QCOMPARE(p->classroom->nameList(), QStringList{TaroName});
}

void RecordFilesTest::twinsFindTheSamePupil()
{
    writeBytes(menuPath(), H);
    auto p = pc();
    signIn(*p, u"はな\u301Cこ"_qs); // WAVE DASH as an input method gives it
    QCOMPARE(readBytes(menuPath()), H + "\x82\xcd\x82\xc8\x81\x60\x82\xb1;0;;;;;\r\n");
    // After a restart the name reads back with the CP932 twin; typing the wave dash finds it.
    auto again = pc();
    QCOMPARE(again->classroom->nameList(), QStringList{u"はな\uFF5Eこ"_qs});
    signIn(*again, u"はな\u301Cこ"_qs);
    QCOMPARE(again->classroom->pupilRow(), qint16(1));
    QCOMPARE(readBytes(menuPath()), H + "\x82\xcd\x82\xc8\x81\x60\x82\xb1;0;;;;;\r\n");
}

void RecordFilesTest::stalePcNeverOverwritesAnotherPupil()
{
    // Two PCs read the same header-only file; each signs in a new pupil.
    writeBytes(menuPath(), H);
    auto a = pc();
    auto b = pc();
    signIn(*a, HanakoName);
    signIn(*b, TaroName); // b's table does not know 花子 yet
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";0;;;;;\r\n" + Taro + ";0;;;;;\r\n");
    QCOMPARE(b->classroom->pupilRow(), qint16(2));
    // b then signs in 花子, whom it has never read: found in the file, not added again.
    signIn(*b, HanakoName);
    QCOMPARE(b->classroom->pupilRow(), qint16(1));
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";0;;;;;\r\n" + Taro + ";0;;;;;\r\n");
    // Both save a new best run at the same time: neither loses the other's.
    ClassroomProbe::holdBestRun(*a->classroom, 1, 4);
    signIn(*b, TaroName);
    QCOMPARE(b->classroom->pupilRow(), qint16(2));
    ClassroomProbe::holdBestRun(*b->classroom, 2, 6);
    QVERIFY(a->classroom->saveRecords());
    QVERIFY(b->classroom->saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";4;;;;;\r\n" + Taro + ";6;;;;;\r\n");
}

void RecordFilesTest::saveFindsThePupilByName()
{
    writeBytes(menuPath(), H + Hanako + ";0;;;;;\r\n");
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QCOMPARE(c.pupilRow(), qint16(1));
    // Meanwhile the teacher put たろう first in the file.
    writeBytes(menuPath(), H + Taro + ";9;;;;;\r\n" + Hanako + ";0;;;;;\r\n");
    ClassroomProbe::holdBestRun(c, 1, 2);
    QVERIFY(c.saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Taro + ";9;;;;;\r\n" + Hanako + ";2;;;;;\r\n");
    QCOMPARE(c.pupilRow(), qint16(2));
    // And then removed 花子: the next save adds her at the first free row.
    writeBytes(menuPath(), H + Taro + ";9;;;;;\r\n");
    ClassroomProbe::holdBestRun(c, 2, 3);
    QVERIFY(c.saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Taro + ";9;;;;;\r\n" + Hanako + ";3;;;;;\r\n");
}

void RecordFilesTest::saveWithoutPupilLeavesFile()
{
    const QByteArray bytes = H + Taro + ";1;;;;;\r\n";
    writeBytes(menuPath(), bytes);
    auto p = pc();
    Classroom& c = *p->classroom;
    ClassroomProbe::selectNoRow(c);
    ClassroomProbe::holdBestRun(c, 1, 5); // a run held for nobody's row
    QVERIFY(!c.saveRecords());
    QCOMPARE(readBytes(menuPath()), bytes);
    // The records take the file's lines back.
    QCOMPARE(c.records().pupil(1).name, TaroName);
    QCOMPARE(c.records().pupil(1).bestRun(), qint16(1));
    QVERIFY(p->notices.isEmpty());
}

void RecordFilesTest::ensureCreatesOnlyWhatIsMissing()
{
    auto p = pc();
    Classroom& c = *p->classroom;
    QVERIFY(!c.recordsLoaded());
    QVERIFY(!QFile::exists(menuPath())); // start-up creates nothing
    c.ensureRecordFiles();
    QCOMPARE(readBytes(menuPath()), H);
    QCOMPARE(readBytes(streakPath()), QByteArray("\x8e\x81\x96\xbc;\x93\xbe\x93_\r\n;0\r\n"));
    QVERIFY(c.recordsLoaded());
    QVERIFY(p->notices.isEmpty());

    // Existing files, even an empty one, stay as they are.
    writeBytes(menuPath(), QByteArray());
    writeBytes(streakPath(), Taro + ";3\r\n");
    c.ensureRecordFiles();
    QCOMPARE(readBytes(menuPath()), QByteArray());
    QCOMPARE(readBytes(streakPath()), Taro + ";3\r\n");
    QVERIFY(c.recordsLoaded());
    QVERIFY(!QFile::exists(menuPath() + u".lock"_qs));
}

void RecordFilesTest::folderChange()
{
    // The first folder holds 100 pupils; the second 99 of its own.
    QByteArray first = H, second = H;
    for (int i = 1; i <= 100; ++i)
        first += "a" + QByteArray::number(i) + ";" + QByteArray::number(i) + ";;;;;\r\n";
    for (int i = 1; i <= 99; ++i)
        second += "b" + QByteArray::number(i) + ";0;;;;;\r\n";
    QTemporaryDir other;
    writeBytes(menuPath(), first);
    writeBytes(QDir(other.path()).filePath(u"Nibnib.ini"_qs), second);
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, u"a100"_qs);
    QVERIFY(pagesOpen(c));
    ClassroomProbe::run(c).current = 2;

    QSignalSpy pages(&c, &Classroom::pagesChanged);
    c.chooseFolder(other.path());
    QVERIFY(pages.count() >= 1);
    QVERIFY(pagesClosed(c));
    QCOMPARE(c.pupilRow(), qint16(0));
    QCOMPARE(c.run().current, qint16(0));
    QCOMPARE(c.run().best, qint16(0));
    for (int row = 1; row <= 100; ++row)
        QVERIFY(c.records().pupil(row).name.isEmpty());

    c.ensureRecordFiles();
    QCOMPARE(c.nameList().size(), 99);
    QVERIFY(!c.nameList().contains(u"a100"_qs)); // row 100 of the old folder is not carried over
    QVERIFY(QFile::exists(QDir(other.path()).filePath(u"Nibnib.dat"_qs)));
    // A run reached before the next sign-in is stored nowhere.
    ClassroomProbe::holdBestRun(c, c.pupilRow(), 7);
    QVERIFY(!c.saveRecords());
    QCOMPARE(readBytes(QDir(other.path()).filePath(u"Nibnib.ini"_qs)), second);
    QCOMPARE(readBytes(menuPath()), first);
    // The next pupil gets row 100 of the new folder.
    signIn(*p, u"newcomer"_qs);
    QCOMPARE(c.pupilRow(), qint16(100));
    QCOMPARE(readBytes(QDir(other.path()).filePath(u"Nibnib.ini"_qs)), second + "newcomer;0;;;;;\r\n");
}

void RecordFilesTest::unreadableRecords()
{
    // Something that exists under the record file's name but cannot be read as a file.
    QVERIFY(QDir(m_dir->path()).mkdir(u"Nibnib.ini"_qs));
    auto p = pc();
    Classroom& c = *p->classroom;
    QCOMPARE(p->notices, QList<Notice>{Notice::RecordsUnreadable});
    QVERIFY(!c.recordsLoaded());

    signIn(*p, HanakoName);
    QVERIFY(pagesOpen(c));
    QCOMPARE(c.pupilRow(), qint16(0));
    QCOMPARE(c.run().best, qint16(0));
    QVERIFY(!c.saveRecords());
    QCOMPARE(p->notices.size(), 1); // told once
    QVERIFY(QFileInfo(menuPath()).isDir());

    // The dialog closes: still unreadable, nothing goes over it.
    c.ensureRecordFiles();
    signIn(*p, HanakoName);
    QCOMPARE(c.pupilRow(), qint16(0));
    QVERIFY(QFileInfo(menuPath()).isDir());
}

void RecordFilesTest::becomesUnreadableBeforeSave()
{
    writeBytes(menuPath(), H + Hanako + ";0;;;;;\r\n");
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QVERIFY(QFile::remove(menuPath()));
    QVERIFY(QDir(m_dir->path()).mkdir(u"Nibnib.ini"_qs));
    ClassroomProbe::holdBestRun(c, 1, 3);
    QVERIFY(!c.saveRecords());
    QCOMPARE(p->notices, QList<Notice>{Notice::RecordsUnreadable});
    QCOMPARE(c.pupilRow(), qint16(0));
    QVERIFY(!c.saveRecords());
    QCOMPARE(p->notices.size(), 1);
    QVERIFY(QFileInfo(menuPath()).isDir());
}

void RecordFilesTest::folderWithoutCreation()
{
    // Not even root can create files in /proc.
    const QString folder = u"/proc"_qs;
    auto p = pc(folder);
    Classroom& c = *p->classroom;
    QVERIFY(!c.recordsLoaded());
    c.ensureRecordFiles();
    QCOMPARE(p->notices, QList<Notice>{Notice::FolderNotUsable});
    QVERIFY(!QFileInfo::exists(u"/proc/Nibnib.ini"_qs));

    signIn(*p, HanakoName);
    QCOMPARE(p->notices, (QList<Notice>{Notice::FolderNotUsable, Notice::RecordNotSaved}));
    QVERIFY(pagesOpen(c)); // the pupil may still play; the record is kept in memory
    QCOMPARE(c.records().pupil(c.pupilRow()).name, HanakoName);
    ClassroomProbe::holdBestRun(c, c.pupilRow(), 1);
    QVERIFY(!c.saveRecords());
    QCOMPARE(p->notices.size(), 2); // told once
}

void RecordFilesTest::folderVanishes()
{
    const QString folder = QDir(m_dir->path()).filePath(u"share"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(u"Nibnib.ini"_qs);
    const QByteArray bytes = H + Taro + ";1;;;;;\r\n" + Hanako + ";0;;;;;\r\n";
    writeBytes(path, bytes);
    auto p = pc(folder);
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QVERIFY(QDir(folder).removeRecursively());

    ClassroomProbe::holdBestRun(c, 2, 5);
    QVERIFY(!c.saveRecords());
    QCOMPARE(p->notices, QList<Notice>{Notice::RecordNotSaved});
    QVERIFY(!c.saveRecords());
    QCOMPARE(p->notices.size(), 1);
    QCOMPARE(ClassroomProbe::bestRunField(c.records().pupil(2)), u"5"_qs); // still in memory

    // The share comes back: the next save stores what was kept.
    QVERIFY(QDir().mkpath(folder));
    writeBytes(path, bytes);
    QVERIFY(c.saveRecords());
    QCOMPARE(readBytes(path), H + Taro + ";1;;;;;\r\n" + Hanako + ";5;;;;;\r\n");
}

namespace {
// The file size limit makes every write beyond it fail the way a full disk does.
struct FileSizeLimit
{
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    rlimit old{};
    bool ok = false;
};
} // namespace

void RecordFilesTest::fullDisk()
{
    QByteArray bytes = H;
    for (int i = 1; i <= 5; ++i)
        bytes += "pupil" + QByteArray::number(i) + ";" + QByteArray::number(i) + ";;;;;\r\n";
    writeBytes(menuPath(), bytes);
    auto p = pc();
    for (const bool renameRefused : {false, true}) {
        // Also when the in-place route is taken: it fails half-way and puts the old bytes back.
        setAtomicReplaceForTest(renameRefused ? &atomicReplaceRefusing : nullptr);
        p->notices.clear();
        {
            const FileSizeLimit limit(rlim_t(bytes.size() + 8));
            QVERIFY(limit.ok);
            signIn(*p, u"a-rather-long-name-" + QString::number(renameRefused));
        }
        QCOMPARE(p->notices, QList<Notice>{Notice::RecordNotSaved});
        QCOMPARE(readBytes(menuPath()), bytes);
    }
}

void RecordFilesTest::renameRefusedWritesInPlace()
{
    writeBytes(menuPath(), H + Taro + ";1;;;;;\r\n");
    setAtomicReplaceForTest(&atomicReplaceRefusing);
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QCOMPARE(readBytes(menuPath()), H + Taro + ";1;;;;;\r\n" + Hanako + ";0;;;;;\r\n");
    QVERIFY(p->notices.isEmpty());
    // A shorter file after an outside change: the in-place write leaves no tail behind.
    writeBytes(menuPath(), H + Hanako + ";0;;;;;\r\n" + Taro + ";1;;;;;\r\n" + "someone;1;;;;;\r\n");
    ClassroomProbe::holdBestRun(c, c.pupilRow(), 2);
    QVERIFY(c.saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";2;;;;;\r\n" + Taro + ";1;;;;;\r\n" + "someone;1;;;;;\r\n");
    // Where no file exists to write into, nothing can be created that way.
    QVERIFY(QFile::remove(streakPath()) || !QFile::exists(streakPath()));
    QVERIFY(!writeRecordFile(streakPath(), "x"));
    QVERIFY(!QFile::exists(streakPath()));
}

void RecordFilesTest::heldLockStopsSave()
{
    writeBytes(menuPath(), H);
    auto p = pc();
    // Another program is in the middle of its save (and stays there longer than a save takes).
    QLockFile other(menuPath() + u".lock"_qs);
    QVERIFY(other.tryLock(0));
    signIn(*p, HanakoName);
    QCOMPARE(p->notices, QList<Notice>{Notice::RecordBusy});
    QCOMPARE(readBytes(menuPath()), H);
    other.unlock();
    // Kept in memory: the next save stores the pupil.
    QVERIFY(p->classroom->saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";0;;;;;\r\n");
}

void RecordFilesTest::staleLockIsBroken_data()
{
    QTest::addColumn<QByteArray>("lockContents");
    QTest::addColumn<int>("ageSeconds");
    // A lock left by a program on another PC that went off in the middle of a save.
    QTest::newRow("another PC, 20 s ago") << QByteArray("4242\nnibnib\nanother-pc\n") << 20;
    // A program stopped between making the lock file and writing its details into it: nobody
    // can tell whose it is, but nobody takes seconds to write three lines.
    QTest::newRow("left empty, 3 s ago") << QByteArray() << 3;
}

void RecordFilesTest::staleLockIsBroken()
{
    QFETCH(QByteArray, lockContents);
    QFETCH(int, ageSeconds);
    writeBytes(menuPath(), H);
    const QString lockPath = menuPath() + u".lock"_qs;
    writeBytes(lockPath, lockContents);
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
    lock.close();
    auto p = pc();
    QElapsedTimer waited;
    waited.start();
    signIn(*p, HanakoName);
    QVERIFY(p->notices.isEmpty());
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";0;;;;;\r\n");
    QVERIFY2(waited.elapsed() < 3000, "a lock nobody holds must not keep the pupil waiting");
}

namespace {

void writeAged(const QString& path, const QByteArray& bytes, int ageMs)
{
    writeBytes(path, bytes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(
        file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
}

struct LockFixture
{
    QString suffix; // after the record file's name
    QByteArray contents;
    int ageMs = 0;
};

} // namespace

Q_DECLARE_METATYPE(LockFixture)

void RecordFilesTest::leftoverRemovalLocks_data()
{
    // A program breaking a stale lock makes "<lock>.rmlock" first (and "<lock>.rmlock.rmlock" to
    // break a stale one of those). Stopped right after making one, it leaves it empty; QLockFile
    // itself would wait 30 s before it takes such a file for stale, and no save in the folder
    // succeeds until then.
    QTest::addColumn<QList<LockFixture>>("files");
    const QByteArray gone = goneOwner("nibnib");
    const QByteArray elsewhere = otherPcOwner("nibnib");
    QTest::newRow("empty removal lock beside a gone program's lock")
        << QList<LockFixture>{{u".lock"_qs, gone, 0}, {u".lock.rmlock"_qs, {}, 0}};
    QTest::newRow("empty lock and empty removal lock")
        << QList<LockFixture>{{u".lock"_qs, {}, 0}, {u".lock.rmlock"_qs, {}, 0}};
    QTest::newRow("removal lock of another PC beside its stale lock")
        << QList<LockFixture>{{u".lock"_qs, elsewhere, 20000}, {u".lock.rmlock"_qs, elsewhere, 2000}};
    QTest::newRow("empty removal lock of a gone program's removal lock") << QList<LockFixture>{
        {u".lock"_qs, gone, 0}, {u".lock.rmlock"_qs, gone, 0}, {u".lock.rmlock.rmlock"_qs, {}, 0}};
}

void RecordFilesTest::leftoverRemovalLocks()
{
    QFETCH(QList<LockFixture>, files);
    writeBytes(menuPath(), H);
    for (const LockFixture& file : files)
        writeAged(menuPath() + file.suffix, file.contents, file.ageMs);
    auto p = pc();
    signIn(*p, HanakoName);
    QCOMPARE(p->notices, QList<Notice>{});
    QCOMPARE(readBytes(menuPath()), H + Hanako + ";0;;;;;\r\n");
    for (const LockFixture& file : files)
        QVERIFY2(!QFile::exists(menuPath() + file.suffix), qPrintable(file.suffix));
}

void RecordFilesTest::recordsNotRead()
{
    // No record file at start-up: the pages open, no row is selected and nothing is created.
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QVERIFY(pagesOpen(c));
    QCOMPARE(c.pupilRow(), qint16(0));
    QVERIFY(!c.saveRecords());
    QVERIFY(!QFile::exists(menuPath()));
    QVERIFY(p->notices.isEmpty());
}

void RecordFilesTest::utf8FileIsWrittenBackAsCp932()
{
    writeBytes(menuPath(), "\xef\xbb\xbf" + (menuRecordHeader() + u"\r\nたろう;3;;;;;\r\n"_qs).toUtf8());
    auto p = pc();
    Classroom& c = *p->classroom;
    QCOMPARE(c.nameList(), QStringList{TaroName});
    QCOMPARE(p->notices, QList<Notice>{Notice::RecordsWereUtf8});
    // Reloading the same file does not tell the teacher again.
    c.loadRecords();
    QCOMPARE(p->notices.size(), 1);

    signIn(*p, TaroName);
    QCOMPARE(c.run().best, qint16(3));
    signIn(*p, HanakoName);
    QCOMPARE(readBytes(menuPath()), H + Taro + ";3;;;;;\r\n" + Hanako + ";0;;;;;\r\n");
    c.loadRecords();
    QCOMPARE(p->notices.size(), 1);
    QCOMPARE(c.nameList(), (QStringList{TaroName, HanakoName}));

    // Saved as UTF-8 again later: told again.
    writeBytes(menuPath(), (menuRecordHeader() + u"\r\nたろう;3;;;;;\r\n"_qs).toUtf8());
    c.loadRecords();
    QCOMPARE(p->notices, (QList<Notice>{Notice::RecordsWereUtf8, Notice::RecordsWereUtf8}));
}

void RecordFilesTest::fileFarTooLargeIsNeverWritten()
{
    // A readable class followed by 2 MB of blank lines.
    const QByteArray big = H + Taro + ";3;;;;;\r\n" + QByteArray(2 * 1024 * 1024, '\n');
    writeBytes(menuPath(), big);
    auto p = pc();
    Classroom& c = *p->classroom;
    QCOMPARE(p->notices, QList<Notice>{Notice::RecordsTooLarge});
    QVERIFY(c.nameList().isEmpty());

    signIn(*p, HanakoName);
    QCOMPARE(c.pupilRow(), qint16(0));
    QVERIFY(!c.saveRecords());
    QCOMPARE(readBytes(menuPath()), big);

    // Never read whole: a file of 3 GB (sparse, where the file system allows) is refused by
    // its size, with nothing read.
    QFile huge(menuPath());
    QVERIFY(huge.open(QIODevice::ReadWrite));
    QVERIFY(huge.resize(qint64(3) * 1024 * 1024 * 1024));
    huge.close();
    const RecordFileBytes read = readRecordFile(menuPath());
    QCOMPARE(read.status, ReadStatus::Unreadable);
    QVERIFY(read.tooLarge);
    QVERIFY(read.bytes.isEmpty());
}

void RecordFilesTest::refusalSignsNobodyIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("notice"); // -1: none
    QTest::newRow("separator") << u"ゆい;"_qs << int(Notice::NameNotStorable);
    QTest::newRow("too long") << QString(MaxNameLength + 1, u'あ') << int(Notice::NameTooLong);
    QTest::newRow("class full") << u"newcomer"_qs << int(Notice::ClassFull);
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("spaces") << u"   "_qs << -1;
    QTest::newRow("ideographic spaces") << u"\u3000\u3000"_qs << -1;
    QTest::newRow("tab and spaces") << u"\t \u3000"_qs << -1;
}

void RecordFilesTest::refusalSignsNobodyIn()
{
    QFETCH(QString, name);
    QFETCH(int, notice);
    // ゆい (best run 7) and 99 more pupils: the class is full. The champion たろう has 9.
    const QByteArray yui("\x82\xe4\x82\xa2");
    QByteArray bytes = H + yui + ";7;;;;;\r\n";
    for (int i = 2; i <= 100; ++i)
        bytes += "p" + QByteArray::number(i) + ";0;;;;;\r\n";
    writeBytes(menuPath(), bytes);
    const QByteArray champion = "\x8e\x81\x96\xbc;\x93\xbe\x93_\r\n" + Taro + ";9\r\n";
    writeBytes(streakPath(), champion);
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, u"ゆい"_qs);
    QVERIFY(pagesOpen(c));
    QCOMPARE(c.run().best, qint16(7));
    ClassroomProbe::run(c).current = 7;

    signIn(*p, name);
    QCOMPARE(p->notices, notice < 0 ? QList<Notice>{} : QList<Notice>{Notice(notice)});
    QVERIFY(pagesClosed(c));
    QCOMPARE(c.pupilRow(), qint16(0));
    QCOMPARE(c.run().current, qint16(0));
    QCOMPARE(c.run().best, qint16(0));
    QCOMPARE(c.quiz(QuizLevel::Advanced).board().scoreText, longScoreLine(0, 0, TaroName, 9));
    // No run is credited to anyone: not to ゆい, not to the text in the name box.
    ClassroomProbe::run(c).best = 12;
    ClassroomProbe::holdBestRun(c, 1, 12);
    c.recordChampionIfBeaten(QuizLevel::Advanced);
    QVERIFY(!c.saveRecords());
    QCOMPARE(readBytes(streakPath()), champion);
    QCOMPARE(readBytes(menuPath()), bytes);
}

void RecordFilesTest::pupilFoundAgainAfterReload()
{
    // 60 pupils; 生徒050 signs in on one computer, 生徒051 on another.
    auto pupil = [](int i) { return cp932(u"生徒%1"_qs.arg(i, 3, 10, QLatin1Char('0'))); };
    QByteArray bytes = H;
    for (int i = 1; i <= 60; ++i)
        bytes += pupil(i) + ";" + QByteArray::number(i) + ";;;;;\r\n";
    writeBytes(menuPath(), bytes);
    auto a = pc();
    auto b = pc();
    signIn(*a, u"生徒050"_qs);
    signIn(*b, u"生徒051"_qs);
    QCOMPARE(a->classroom->pupilRow(), qint16(50));

    // A teacher takes 生徒010 out in an editor; the options dialog, cancelled, reloads the table.
    QByteArray edited = bytes;
    edited.replace(QByteArray(pupil(10) + ";10;;;;;\r\n"), QByteArray());
    writeBytes(menuPath(), edited);
    a->classroom->ensureRecordFiles();
    QCOMPARE(a->classroom->pupilRow(), qint16(49));
    QCOMPARE(a->classroom->records().pupil(49).name, u"生徒050"_qs);

    // Each computer scores a menu: each lands on its own pupil's line.
    a->classroom->addDish(0, 1); // ごはん
    a->classroom->scoreMenu();
    b->classroom->addDish(2, 1); // ラーメン
    b->classroom->scoreMenu();
    QByteArray expected = edited;
    expected.replace(QByteArray(pupil(50) + ";50;;;;;"),
                     QByteArray(pupil(50) + ";50;" + cp932(u"ごはん"_qs) + ";;;;"));
    expected.replace(QByteArray(pupil(51) + ";51;;;;;"),
                     QByteArray(pupil(51) + ";51;" + cp932(u"ラーメン"_qs) + ";;;;"));
    QCOMPARE(readBytes(menuPath()), expected);

    // A best run after the reload goes to 生徒050 as well.
    Classroom& c = *a->classroom;
    ClassroomProbe::holdBestRun(c, c.pupilRow(), 70);
    QVERIFY(c.saveRecords());
    expected.replace(QByteArray(pupil(50) + ";50;"), QByteArray(pupil(50) + ";70;"));
    QCOMPARE(readBytes(menuPath()), expected);
    QVERIFY(a->notices.isEmpty());
    QVERIFY(b->notices.isEmpty());
}

void RecordFilesTest::ownRowReadAtSignIn()
{
    // Both computers read はると with a best run of 7 and ごはん.
    const QByteArray haruto("\x82\xcd\x82\xe9\x82\xc6");
    const QByteArray gohan = cp932(u"ごはん"_qs), curry = cp932(u"カレーライス"_qs),
                     ramen = cp932(u"ラーメン"_qs);
    writeBytes(menuPath(), H + Taro + ";1;;;;;\r\n" + haruto + ";7;" + gohan + ";;;;\r\n");
    auto here = pc();
    auto there = pc();
    // There, はると reaches 9 and scores カレーライス.
    signIn(*there, u"はると"_qs);
    ClassroomProbe::holdBestRun(*there->classroom, 2, 9);
    QVERIFY(there->classroom->saveRecords());
    there->classroom->clearMenu();
    there->classroom->addDish(1, 1);
    QCOMPARE(there->classroom->menu().table().slots[0].caption, u"カレーライス"_qs);
    there->classroom->scoreMenu();
    QCOMPARE(readBytes(menuPath()), H + Taro + ";1;;;;;\r\n" + haruto + ";9;" + curry + ";;;;\r\n");

    // Here, with the table read before that, はると signs in: the file's row as it is now.
    Classroom& c = *here->classroom;
    signIn(*here, u"はると"_qs);
    QCOMPARE(c.run().best, qint16(9));
    QCOMPARE(c.menu().table().slots[0].caption, u"カレーライス"_qs);

    // A save of a lower run never lowers the file's best run, and keeps the latest menu.
    ClassroomProbe::holdBestRun(c, c.pupilRow(), 8);
    QVERIFY(c.saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Taro + ";1;;;;;\r\n" + haruto + ";9;" + curry + ";;;;\r\n");

    // A menu scored here is the latest; there, a better run keeps this menu.
    c.clearMenu();
    c.addDish(2, 1);
    c.scoreMenu();
    QCOMPARE(readBytes(menuPath()), H + Taro + ";1;;;;;\r\n" + haruto + ";9;" + ramen + ";;;;\r\n");
    Classroom& t = *there->classroom;
    ClassroomProbe::holdBestRun(t, t.pupilRow(), 11);
    QVERIFY(t.saveRecords());
    QCOMPARE(readBytes(menuPath()), H + Taro + ";1;;;;;\r\n" + haruto + ";11;" + ramen + ";;;;\r\n");
    QVERIFY(here->notices.isEmpty());
    QVERIFY(there->notices.isEmpty());
}

void RecordFilesTest::missingFileWrittenWhole_data()
{
    QTest::addColumn<bool>("reloadFirst");
    QTest::newRow("saved at once") << false;
    QTest::newRow("options cancelled first") << true;
}

void RecordFilesTest::missingFileWrittenWhole()
{
    QFETCH(bool, reloadFirst);
    // A line that is not plain text comes back as it was too.
    const QByteArray odd("\x82\xa0\xff;2;;;;;");
    const QByteArray bytes = H + Taro + ";1;;;;;\r\n" + odd + "\r\n";
    writeBytes(menuPath(), bytes);
    auto p = pc();
    Classroom& c = *p->classroom;
    signIn(*p, HanakoName);
    QCOMPARE(readBytes(menuPath()), bytes + Hanako + ";0;;;;;\r\n");
    QVERIFY(QFile::remove(menuPath()));
    if (reloadFirst)
        c.ensureRecordFiles();
    ClassroomProbe::holdBestRun(c, c.pupilRow(), 4);
    QVERIFY(c.saveRecords());
    QCOMPARE(readBytes(menuPath()), bytes + Hanako + ";4;;;;;\r\n");
    QVERIFY(p->notices.isEmpty());

    // Another folder starts with none of these pupils.
    QTemporaryDir other;
    c.chooseFolder(other.path());
    c.ensureRecordFiles();
    signIn(*p, TaroName);
    QCOMPARE(readBytes(QDir(other.path()).filePath(u"Nibnib.ini"_qs)), H + Taro + ";0;;;;;\r\n");
}

void RecordFilesTest::fileLockFollowsTheFileNotTheName()
{
    // What saves without a lock file rely on. The lock belongs to one open of the file, so two
    // saves of one program exclude each other too. A save that replaces the file whole puts a
    // new file under the name, which the old file's lock does not cover: a program that waited
    // on the old file sees that the name leads elsewhere now, and locks the new file.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeBytes(path, H);
    RecordFileOsLock first;
    QVERIFY(first.open(path));
    QCOMPARE(first.tryLock(), RecordFileOsLock::Try::Locked);
    QVERIFY(first.stillAt(path));
    RecordFileOsLock waiting;
    QVERIFY(waiting.open(path));
    QCOMPARE(waiting.tryLock(), RecordFileOsLock::Try::Busy);

    const QByteArray saved = H + Taro + ";1;;;;;\r\n";
    QVERIFY(writeRecordFile(path, saved));
    QVERIFY(!first.stillAt(path));
    QCOMPARE(waiting.tryLock(), RecordFileOsLock::Try::Busy);
    QVERIFY(!waiting.stillAt(path));
    RecordFileOsLock anew;
    QVERIFY(anew.open(path));
    QCOMPARE(anew.tryLock(), RecordFileOsLock::Try::Locked);
    QVERIFY(anew.stillAt(path));
    QFile held;
    QVERIFY(anew.openFile(held));
    QCOMPARE(readOpenRecordFile(held).bytes, saved);

    // Nothing but a regular file that is there is opened.
    RecordFileOsLock none;
    QVERIFY(!none.open(QDir(dir.path()).filePath(u"missing.ini"_qs)));
    QVERIFY(!none.open(dir.path()));
    QCOMPARE(none.tryLock(), RecordFileOsLock::Try::Failed);
}

void RecordFilesTest::logOpenedForAppendingOnlyAsAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opened");
    QTest::newRow("missing") << u"missing"_qs << true;
    QTest::newRow("file") << u"file"_qs << true;
    QTest::newRow("fifo") << u"fifo"_qs << false;
    QTest::newRow("link to a file") << u"link"_qs << false;
    QTest::newRow("folder") << u"folder"_qs << false;
}

void RecordFilesTest::logOpenedForAppendingOnlyAsAFile()
{
    // The answer log's own opening, without any look at the path first (as when something is put
    // there just after the look): made when missing, a regular file only, no link followed, no
    // FIFO waited on (a wait would hang the test). Its lock is the one every program takes on the
    // log, and what is written through it only ever goes to the end.
    QFETCH(QString, kind);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs);
    const QString target = QDir(dir.path()).filePath(u"elsewhere.csv"_qs);
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"file")
        writeBytes(path, "a\r\n");
    else if (kind == u"fifo")
        QVERIFY(mkfifo(name.constData(), 0666) == 0);
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"link") {
        writeBytes(target, "a\r\n");
        QVERIFY(symlink(QFile::encodeName(target).constData(), name.constData()) == 0);
    }

    RecordFileOsLock log;
    QCOMPARE(log.openForAppend(path),
             opened ? RecordFileOsLock::Opened::Yes : RecordFileOsLock::Opened::NotAFile);
    QCOMPARE(log.isOpen(), opened);
    if (!opened) {
        QCOMPARE(log.tryLock(), RecordFileOsLock::Try::Failed);
        if (kind == u"link")
            QCOMPARE(readBytes(target), QByteArray("a\r\n"));
        return;
    }
    QCOMPARE(log.tryLock(), RecordFileOsLock::Try::Locked);
    RecordFileOsLock other;
    QVERIFY(other.open(path));
    QCOMPARE(other.tryLock(), RecordFileOsLock::Try::Busy);
    RecordFileOsLock otherLog;
    QCOMPARE(otherLog.openForAppend(path), RecordFileOsLock::Opened::Yes);
    QCOMPARE(otherLog.tryLock(), RecordFileOsLock::Try::Busy);

    const QByteArray before = kind == u"file" ? QByteArray("a\r\n") : QByteArray();
    {
        QFile file;
        QVERIFY(log.openFile(file));
        QVERIFY(file.seek(0));
        QCOMPARE(file.write("b\r\n"), 3);
    }
    QCOMPARE(readBytes(path), before + "b\r\n");
    QVERIFY(log.close());
    QCOMPARE(other.tryLock(), RecordFileOsLock::Try::Locked);
}

void RecordFilesTest::fileMadeWithoutLockNeverReplacesOne()
{
    // Where no lock file can be had, two programs may both find a record file missing: the one
    // that makes it second must not replace the file (and the pupil) the first one made.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    QVERIFY(createRecordFile(path, H));
    QCOMPARE(readBytes(path), H);
    writeBytes(path, H + Taro + ";1;;;;;\r\n");
    QVERIFY(!createRecordFile(path, H));
    QCOMPARE(readBytes(path), H + Taro + ";1;;;;;\r\n");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Nibnib.ini"_qs});
}

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "recordfilestest.moc"
