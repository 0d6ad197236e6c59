// Record files that a teacher's editor saved as UTF-16 (its "Unicode"): read as the text they
// hold, written back as CP932 at the next save with the teacher told once; a file marked as
// UTF-16 that is not whole UTF-16 text cannot be read and is never written over.
#include "core/classroom/classroom.h"
#include "core/quiz/streakfile.h"
#include "core/records/cp932.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;

namespace {

QByteArray utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                           : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// A class as a teacher's editor shows it: kana, kanji, full-width and half-width letters, a menu.
QString classText()
{
    return menuRecordHeader() +
           u"\r\nたろう;3;ごはん;;みそしる;;\r\n花子;12;;;;;\r\nＡｙａ;0;;;;;\r\nﾊﾅｺ;1;;;;;\r\n"_qs;
}

const QStringList ClassNames{u"たろう"_qs, u"花子"_qs, u"Ａｙａ"_qs, u"ﾊﾅｺ"_qs};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every notice the classroom asks to show, in order.
void listen(Classroom& classroom, QList<Notice>& told)
{
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom,
                     [&told](Notice notice) { told.append(notice); });
}

} // namespace

class UnicodeRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAsTheTextTheyHold_data();
    void readAsTheTextTheyHold();
    void writtenBackAsCp932AndToldOnce_data();
    void writtenBackAsCp932AndToldOnce();
    void notWholeUtf16IsNeverWritten_data();
    void notWholeUtf16IsNeverWritten();
    void cp932AndUtf8AreNeverTakenForUtf16_data();
    void cp932AndUtf8AreNeverTakenForUtf16();
};

void UnicodeRecordsTest::readAsTheTextTheyHold_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<bool>("mark");
    QTest::newRow("little-endian with its mark (Notepad's Unicode)") << false << true;
    QTest::newRow("big-endian with its mark") << true << true;
    QTest::newRow("little-endian without a mark") << false << false;
    QTest::newRow("big-endian without a mark") << true << false;
}

void UnicodeRecordsTest::readAsTheTextTheyHold()
{
    QFETCH(bool, bigEndian);
    QFETCH(bool, mark);
    const QByteArray cp932 = encodeCp932(classText());
    const MenuRecordFile file = parseMenuRecordFile(utf16(classText(), bigEndian, mark));
    const MenuRecordFile expected = parseMenuRecordFile(cp932);
    QVERIFY(file.readAsUtf8);
    QVERIFY(file.hasHeader());
    QCOMPARE(file.rowCount, expected.rowCount);
    QCOMPARE(file.rows, expected.rows);
    QStringList names;
    for (const PupilRecord& pupil : file.pupils())
        names.append(pupil.name);
    QCOMPARE(names, ClassNames);
    // Written back unchanged, the file is the CP932 file it was made from: no UTF-16 is left in it.
    QByteArray bytes;
    QVERIFY(serialiseMenuRecordFile(file, &bytes));
    QCOMPARE(bytes, cp932);

    // The streak record file too.
    const std::optional<StreakRecordLine> record =
        readStreakRecord(utf16(u"氏名;得点\r\n花子; 12\r\n"_qs, bigEndian, mark));
    QVERIFY(record);
    QCOMPARE(record->nameField, u"花子"_qs);
    QCOMPARE(streakCount(record->countField), std::optional<qint16>(12));
}

void UnicodeRecordsTest::writtenBackAsCp932AndToldOnce_data()
{
    readAsTheTextTheyHold_data();
}

void UnicodeRecordsTest::writtenBackAsCp932AndToldOnce()
{
    QFETCH(bool, bigEndian);
    QFETCH(bool, mark);
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    const QString streak = QDir(dir.path()).filePath(u"Nibnib.dat"_qs);
    writeAll(menu, utf16(classText(), bigEndian, mark));
    writeAll(streak, utf16(u"氏名;得点\r\n花子; 12\r\n"_qs, bigEndian, mark));

    Classroom classroom;
    QList<Notice> told;
    listen(classroom, told);
    classroom.start(dir.path());
    classroom.load();
    QCOMPARE(classroom.nameList(), ClassNames);
    QCOMPARE(told, QList<Notice>{Notice::RecordsWereUtf8});
    QVERIFY(classroom.recordsKept());
    QCOMPARE(classroom.champion().name, u"花子"_qs);
    QCOMPARE(classroom.champion().run, qint16(12));
    classroom.loadRecords();
    QCOMPARE(told.size(), 1);

    // A known pupil finds the record; a new one is added. The whole file is CP932 again.
    classroom.signIn(u"たろう"_qs);
    QCOMPARE(classroom.run().best, qint16(3));
    classroom.signIn(u"新"_qs);
    QCOMPARE(readAll(menu), encodeCp932(classText() + u"新;0;;;;;\r\n"_qs));
    classroom.loadRecords();
    QCOMPARE(told.size(), 1);
    QCOMPARE(classroom.nameList(), ClassNames + QStringList{u"新"_qs});
}

void UnicodeRecordsTest::notWholeUtf16IsNeverWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text = utf16(classText(), false, true);
    QTest::newRow("cut short by a byte") << text.left(text.size() - 1);
    QTest::newRow("a surrogate alone") << text + utf16(u"\xD83D;1;;;;;\r\n"_qs, false, false);
    QTest::newRow("big-endian, a low surrogate alone")
        << utf16(classText(), true, true) + utf16(u"\xDE00;1;;;;;\r\n"_qs, true, false);
    // UTF-32 begins with the same mark; read as UTF-16 it is full of NUL characters.
    QByteArray utf32("\xFF\xFE\x00\x00", 4);
    for (const uint c : classText().toUcs4()) {
        const char unit[4]{char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), 0};
        utf32 += QByteArray(unit, 4);
    }
    QTest::newRow("UTF-32") << utf32;
}

void UnicodeRecordsTest::notWholeUtf16IsNeverWritten()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString menu = QDir(dir.path()).filePath(u"Nibnib.ini"_qs);
    writeAll(menu, bytes);
    QCOMPARE(readRecordFile(menu).status, ReadStatus::Unreadable);

    Classroom classroom;
    QList<Notice> told;
    listen(classroom, told);
    classroom.start(dir.path());
    classroom.load();
    QCOMPARE(told, QList<Notice>{Notice::RecordsUnreadable});
    QVERIFY(classroom.nameList().isEmpty());
    QCOMPARE(classroom.recordsNotKept(), std::optional<RecordsNotKept>(RecordsNotKept::Unreadable));
    classroom.signIn(u"新"_qs);
    QVERIFY(!classroom.saveRecords());
    classroom.ensureRecordFiles();
    QCOMPARE(readAll(menu), bytes);
}

void UnicodeRecordsTest::cp932AndUtf8AreNeverTakenForUtf16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    const QString text = classText();
    QTest::newRow("CP932") << encodeCp932(text) << false;
    // A line with NUL bytes, as a damaged file may hold, that would read as UTF-16 line breaks: the
    // file this program writes ends its lines in CR LF, so it is never taken for UTF-16.
    QTest::newRow("CP932 with NUL bytes in a line")
        << encodeCp932(menuRecordHeader() + u"\r\n"_qs) + QByteArray("a\0;\0\n\0b\0\r\n", 10) << false;
    QTest::newRow("UTF-8") << text.toUtf8() << true;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << true;
    QTest::newRow("ASCII of even length") << QByteArray("ab;1;;;;;\r\n") << false;
}

void UnicodeRecordsTest::cp932AndUtf8AreNeverTakenForUtf16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QVERIFY(!unreadableRecordText(bytes));
    const std::optional<QByteArray> asUtf8 = utf8RecordBytes(bytes);
    QCOMPARE(asUtf8.has_value(), utf8);
    if (asUtf8)
        QCOMPARE(*asUtf8, classText().toUtf8());
}

QTEST_GUILESS_MAIN(UnicodeRecordsTest)
#include "unicoderecordstest.moc"
