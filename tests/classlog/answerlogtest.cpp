// The answer log: the lines a flush appends, what happens to a torn or locked file, and what the
// tolerant reader makes of a log with torn and malformed lines.
#include "core/classlog/answerlog.h"
#include "core/classlog/answerlogreader.h"
#include "core/classlog/csvtext.h"
#include "core/classlog/mistakes.h"
#include "core/records/cp932.h"
#include "core/records/devicejournal.h"
#include "core/records/recordfileio.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;

// Registers Answer with Qt's meta-type system so that QTest data columns can carry it through
// addColumn<Answer> and QFETCH.
Q_DECLARE_METATYPE(nibnib::Answer)

namespace {

// The folder of the sample log. CLASSLOG_FIXTURES must be a string literal supplied by the build,
// since it is pasted into QStringLiteral.
const QString Fixtures = QStringLiteral(CLASSLOG_FIXTURES);
// Body, Build and Energy serve as novice captions, and Protein and Carotene as advanced ones. The
// refusal rows below show that an answer mixing the two sets is not kept, so these texts must
// match the program's own captions exactly.
const QString Body = QStringLiteral("おもに体の調子を整える食品");
const QString Build = QStringLiteral("おもに体を作る食品");
const QString Energy = QStringLiteral("おもにエネルギーのもとになる食品");
const QString Protein = QStringLiteral("たんぱく質");
const QString Carotene = QStringLiteral("色の濃い野菜（カロチン）");
// The bytes a first flush puts at the start of a new log: the UTF-8 byte order mark, then the
// CRLF-ended column header. Tests prefix it wherever a whole file is expected.
const QByteArray Header = "\xEF\xBB\xBF" + QStringLiteral("日時,氏名,レベル,食べ物,答え,正解\r\n").toUtf8();

// Every answer falls on 2026-12-13 at 09:15, and only the seconds vary. Second 7, for example, is
// written as 2026-12-13T09:15:07 and read back as the stamp 20261213091507.
Answer answer(const QString& name, const QString& food, const QString& chosen, const QString& right,
              QuizLevel level = QuizLevel::Novice, int second = 0)
{
    return {QDateTime(QDate(2026, 12, 13), QTime(9, 15, second)), name, level, food, chosen, right};
}

// A file that cannot be opened reads as empty bytes rather than failing the test here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failing QVERIFY or QCOMPARE returns only from this helper. The calling test goes on, although
// the failure is still recorded.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data fills the rows that its namesake
// fetches, and the test runs once per row.
class AnswerLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvQuoting_data();
    void csvQuoting();
    void refusesAnswersThatCannotReadBack_data();
    void refusesAnswersThatCannotReadBack();
    void firstFlushWritesHeaderThenLinesAppend();
    void tornTailStaysALineOfItsOwn_data();
    void tornTailStaysALineOfItsOwn();
    void failedFlushKeepsAnswers();
    void lockedLogWaitsForTheNextTry();
    void answersARunLeftUnwrittenAreWrittenByTheNext();
    void readsFixtureSkippingTornAndMalformedLines();
    void readsOneLine_data();
    void readsOneLine();
    void refusesAFileTooLarge();
    void fileReadInPiecesAsWhole_data();
    void fileReadInPiecesAsWhole();
    void writtenAnswersReadBack();
    void namesASpreadsheetWouldRun_data();
    void namesASpreadsheetWouldRun();
    void readsALogASpreadsheetSavedBack();
    void listsABoundedNumberOfNames();
    void stopsWhenAsked();
};

// A field is quoted only when it holds a comma, a quote or a line break (CRLF or a lone LF), and
// inner quotes are doubled. An empty text stays empty, and outer spaces are kept unquoted.
void AnswerLogTest::csvQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << u"にぶ太"_qs << u"にぶ太"_qs;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << u"a,b"_qs << u"\"a,b\""_qs;
    QTest::newRow("quote") << u"に\"ぶ"_qs << u"\"に\"\"ぶ\""_qs;
    QTest::newRow("line break") << u"a\r\nb"_qs << u"\"a\r\nb\""_qs;
    QTest::newRow("lone LF") << u"a\nb"_qs << u"\"a\nb\""_qs;
    QTest::newRow("spaces kept") << u" a "_qs << u" a "_qs;
}

void AnswerLogTest::csvQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
    // The second field "x" checks the separator and the CRLF ending of a record. For example,
    // "a,b" must give the UTF-8 bytes of "\"a,b\",x\r\n".
    QCOMPARE(csvRecord({text, u"x"_qs}), (field + u",x\r\n"_qs).toUtf8());
}

// An answer is queued only if it could be read back: captions from its own level, a name, a food
// and a valid time.
void AnswerLogTest::refusesAnswersThatCannotReadBack_data()
{
    QTest::addColumn<Answer>("given");
    QTest::addColumn<bool>("kept");
    QTest::newRow("novice") << answer(u"たろう"_qs, u"しめじ"_qs, Build, Body) << true;
    QTest::newRow("advanced") << answer(u"たろう"_qs, u"くろまめ"_qs, Carotene, Protein, QuizLevel::Advanced)
                              << true;
    QTest::newRow("advanced caption on novice") << answer(u"たろう"_qs, u"しめじ"_qs, Protein, Body) << false;
    QTest::newRow("novice caption on advanced")
        << answer(u"たろう"_qs, u"しめじ"_qs, Body, Protein, QuizLevel::Advanced) << false;
    QTest::newRow("no name") << answer(QString(), u"しめじ"_qs, Body, Body) << false;
    QTest::newRow("no food") << answer(u"たろう"_qs, QString(), Body, Body) << false;
    Answer timeless = answer(u"たろう"_qs, u"しめじ"_qs, Body, Body);
    timeless.time = QDateTime();
    QTest::newRow("no time") << timeless << false;
}

void AnswerLogTest::refusesAnswersThatCannotReadBack()
{
    QFETCH(Answer, given);
    QFETCH(bool, kept);
    AnswerLog log;
    // No flush follows, so the folder is never touched. The result of add and pendingCount alone
    // show whether the answer was queued.
    QCOMPARE(log.add(u"/nowhere"_qs, given), kept);
    QCOMPARE(log.pendingCount(), kept ? 1 : 0);
}

void AnswerLogTest::firstFlushWritesHeaderThenLinesAppend()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs);
    AnswerLog log;
    // With nothing queued, flush reports success and creates no file.
    QVERIFY(log.flush()); // nothing pending: nothing written
    QVERIFY(!QFile::exists(path));

    QVERIFY(log.add(dir.path(), answer(u"たろう"_qs, u"しめじ"_qs, Build, Body)));
    QVERIFY(log.add(dir.path(),
                    answer(u"じろう\"J\",2"_qs, u"くろまめ"_qs, Carotene, Protein, QuizLevel::Advanced, 7)));
    QVERIFY(log.flush());
    QCOMPARE(log.pendingCount(), 0);
    // The level is written as 初級 or 上級 and the time as ISO with no zone. The name じろう"J",2 is
    // quoted with its quotes doubled, giving "じろう""J"",2".
    const QByteArray first =
        Header + utf8(u"2026-12-13T09:15:00,たろう,初級,しめじ,"_qs + Build + u","_qs + Body +
                      u"\r\n2026-12-13T09:15:07,\"じろう\"\"J\"\",2\",上級,くろまめ,"_qs + Carotene +
                      u","_qs + Protein + u"\r\n"_qs);
    QCOMPARE(readAll(path), first);
    // The lock file taken beside the log must be gone once the flush is over.
    QVERIFY(!QFile::exists(path + u".lock"_qs));

    // A later flush appends its line after the existing ones and writes no second header.
    QVERIFY(log.add(dir.path(), answer(u"はなこ"_qs, u"しめじ"_qs, Body, Body, QuizLevel::Novice, 59)));
    QVERIFY(log.flush());
    QCOMPARE(readAll(path), first + utf8(u"2026-12-13T09:15:59,はなこ,初級,しめじ,"_qs + Body + u","_qs +
                                         Body + u"\r\n"_qs));
}

// Each row gives the file as found and the bytes the flush must write before the new line. A
// CRLF-ended file gets nothing, an empty file gets the header, and any other tail gets a CRLF, so
// the torn text ends as a line of its own.
void AnswerLogTest::tornTailStaysALineOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("joint"); // what the append starts with
    const QByteArray whole =
        utf8(u"2026-12-13T09:00:00,たろう,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs);
    QTest::newRow("whole") << QByteArray(Header + whole) << QByteArray();
    QTest::newRow("empty file") << QByteArray() << Header;
    QTest::newRow("torn in a field") << QByteArray(Header + whole + "2026-12-13T09:00:01,\xe3\x81")
                                     << QByteArray("\r\n");
    QTest::newRow("torn in quotes") << QByteArray(Header + whole + "2026-12-13T09:00:01,\"a")
                                    << QByteArray("\r\n");
    // Dropping the final LF leaves the last line ending in a lone CR, which still gets a full CRLF
    // after it.
    QTest::newRow("torn between CR and LF") << QByteArray(Header + whole.chopped(1)) << QByteArray("\r\n");
    // A file of one byte with no header gets only a CRLF: the header is written only into an empty
    // file.
    QTest::newRow("one byte") << QByteArray("2") << QByteArray("\r\n");
    // A line ending in a lone LF also gets a CRLF, which adds a blank line. Blank lines are
    // neither read nor counted, as the "blank lines only" row shows.
    QTest::newRow("LF alone") << QByteArray(Header + whole.chopped(2) + "\n") << QByteArray("\r\n");
}

void AnswerLogTest::tornTailStaysALineOfItsOwn()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, joint);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs);
    writeAll(path, before);
    // Adding CRLF ends the tail the way the flush does, so this count is what the old bytes hold
    // once the new line follows them. The check below then requires exactly one more answer.
    const int answersBefore = int(parseAnswerLog(QByteArray(before + "\r\n")).answers.size());
    AnswerLog log;
    const Answer given = answer(u"まみ"_qs, u"くろまめ"_qs, Body, Build);
    QVERIFY(log.add(dir.path(), given));
    QVERIFY(log.flush());
    const QByteArray after = readAll(path);
    // The old bytes must stay untouched, with only the joint and the one new line after them.
    QCOMPARE(after, before + joint + answerLogLine(given));

    // The new answer reads back, and the torn line never takes it with it.
    const AnswerLogData data = parseAnswerLog(after);
    QCOMPARE(int(data.answers.size()), answersBefore + 1);
    // A LoggedAnswer holds indexes into data.pupils and data.captions instead of texts.
    const LoggedAnswer& last = data.answers.back();
    QCOMPARE(data.pupils.at(last.pupil), u"まみ"_qs);
    QCOMPARE(data.captions.at(last.chosen), Body);
    QCOMPARE(data.captions.at(last.right), Build);
}

// The folder does not exist yet, so the flush fails and both answers stay queued. Once the folder
// is made, a later flush writes all three in the order they were added.
void AnswerLogTest::failedFlushKeepsAnswers()
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(u"not-yet"_qs);
    AnswerLog log;
    QVERIFY(log.add(folder, answer(u"たろう"_qs, u"しめじ"_qs, Build, Body)));
    QVERIFY(log.add(folder, answer(u"たろう"_qs, u"しめじ"_qs, Body, Body, QuizLevel::Novice, 1)));
    QVERIFY(!log.flush());
    QCOMPARE(log.pendingCount(), 2);

    QVERIFY(QDir().mkpath(folder));
    QVERIFY(log.add(folder, answer(u"たろう"_qs, u"かぼちゃ"_qs, Body, Body, QuizLevel::Novice, 2)));
    QVERIFY(log.flush());
    QCOMPARE(log.pendingCount(), 0);
    const AnswerLogData data = parseAnswerLog(readAll(QDir(folder).filePath(u"Nibnib-answers.csv"_qs)));
    QCOMPARE(data.skippedLines, 0);
    QCOMPARE(int(data.answers.size()), 3);
    // The stamp is the time as the digits yyyyMMddhhmmss, so 09:15:00 on 2026-12-13 is
    // 20261213091500. It belongs to the first answer queued.
    QCOMPARE(data.answers.front().stamp, Q_INT64_C(20261213091500));
}

void AnswerLogTest::answersARunLeftUnwrittenAreWrittenByTheNext()
{
    QTemporaryDir dir;
    // The journal lives in its own file, apart from the folders the answers are meant for.
    DeviceJournal journal(QDir(dir.path()).filePath(u"device/journal.json"_qs));
    const QString folder = QDir(dir.path()).filePath(u"not-yet"_qs);
    const QString other = QDir(dir.path()).filePath(u"elsewhere"_qs);
    auto first = std::make_unique<AnswerLog>();
    // After this call the log records its unwritten answers in the journal, per target folder.
    // After the two failed flushes, folder holds two and other holds one.
    first->keepOnThisDeviceIn(journal);
    QVERIFY(first->add(folder, answer(u"たろう"_qs, u"しめじ"_qs, Build, Body)));
    QVERIFY(!first->flush());
    QVERIFY(
        first->add(folder, answer(u"たろう"_qs, u"かぼちゃ"_qs, Carotene, Carotene, QuizLevel::Advanced, 1)));
    QVERIFY(first->add(other, answer(u"はなこ"_qs, u"しめじ"_qs, Body, Body)));
    QVERIFY(!first->flush());
    QCOMPARE(journal.count(folder), 2);

    // A program that goes on keeps its answers: nobody else takes them.
    AnswerLog second;
    second.keepOnThisDeviceIn(journal);
    // While first still exists, takeOverKept takes none of its answers.
    second.takeOverKept(folder);
    QCOMPARE(second.pendingCount(), 0);

    // Once it has ended, the next program that uses the folder writes them, with its own.
    first.reset();
    QVERIFY(second.add(folder, answer(u"じろう"_qs, u"しめじ"_qs, Body, Body, QuizLevel::Novice, 2)));
    second.takeOverKept(folder);
    QCOMPARE(second.pendingCount(), 3);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(second.flush());
    // A successful flush removes the folder's entries from the journal.
    QCOMPARE(journal.count(folder), 0);
    QCOMPARE(journal.count(other), 1); // another folder's answer stays for that folder
    const QByteArray log = readAll(QDir(folder).filePath(u"Nibnib-answers.csv"_qs));
    const AnswerLogData data = parseAnswerLog(log);
    QCOMPARE(data.skippedLines, 0);
    QCOMPARE(int(data.answers.size()), 3);
    // Written once each, as given: the time, the level and the captions.
    QCOMPARE(log.count(answerLogLine(answer(u"たろう"_qs, u"しめじ"_qs, Build, Body))), 1);
    QCOMPARE(log.count(answerLogLine(
                 answer(u"たろう"_qs, u"かぼちゃ"_qs, Carotene, Carotene, QuizLevel::Advanced, 1))),
             1);
    QCOMPARE(log.count(answerLogLine(answer(u"じろう"_qs, u"しめじ"_qs, Body, Body, QuizLevel::Novice, 2))),
             1);
}

void AnswerLogTest::lockedLogWaitsForTheNextTry()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs);
    AnswerLog log;
    QVERIFY(log.add(dir.path(), answer(u"たろう"_qs, u"しめじ"_qs, Build, Body)));
    {
        // The lock on path is held until other leaves this scope. Meanwhile flush fails, keeps the
        // answer and creates no log. After the scope the next flush succeeds.
        const RecordFileLock other(path); // another PC in the middle of its append
        QVERIFY(other.isLocked());
        QVERIFY(!log.flush());
        QCOMPARE(log.pendingCount(), 1);
        QVERIFY(!QFile::exists(path));
    }
    QVERIFY(log.flush());
    QCOMPARE(int(parseAnswerLog(readAll(path)).answers.size()), 1);
}

void AnswerLogTest::readsFixtureSkippingTornAndMalformedLines()
{
    // readAnswerLog is given the folder, not the log file.
    const AnswerLogRead read = readAnswerLog(Fixtures + u"/log"_qs);
    QCOMPARE(read.status, AnswerLogStatus::Ok);
    const AnswerLogData& data = read.data;
    QStringList lines;
    // Each answer is turned back into text through the data lists, so the whole result compares as
    // one list.
    for (const LoggedAnswer& a : data.answers) {
        lines.append(QString::number(a.stamp) + u' ' + data.pupils.at(a.pupil) + u' ' +
                     quizLevelText(a.level) + u' ' + data.foods.at(a.food) + u' ' +
                     data.captions.at(a.chosen) + u' ' + data.captions.at(a.right));
    }
    const QString v = Body, c = u"その他の野菜・果物（ビタミンC）"_qs, k = Carotene;
    // The answers appear in file order. The quoted name with a CRLF inside reads as one field of
    // one answer.
    const QStringList expected{
        u"20261207090000 たろう 初級 しめじ "_qs + v + u' ' + v,
        u"20261207090005 たろう 初級 しめじ "_qs + Build + u' ' + v,
        u"20261213100000 はなこ 上級 しめじ "_qs + k + u' ' + c,
        u"20261213100001 はなこ 上級 かぼちゃ "_qs + k + u' ' + k,
        u"20261213100002 じろう\"J\",2 上級 かぼちゃ "_qs + c + u' ' + k,
        u"20261213100003 ふた\r\nぎょう 初級 くろまめ "_qs + Build + u' ' + Build,
        u"20261213100007 まみ 初級 くろまめ "_qs + v + u' ' + Build,
        u"20261213100009 まみ 初級 くろまめ "_qs + Build + u' ' + Build,
    };
    QCOMPARE(lines, expected);
    // Nine malformed lines, the line torn in quotes, the one torn in its last caption, the one that
    // is not UTF-8 and the torn last line.
    QCOMPARE(data.skippedLines, 13);
}

// A line counts only when it ends in LF, with or without a CR before it. A line with no end, with
// a lone CR at its end, or with a CR inside is skipped. Blank lines and a lone mark count as
// neither.
void AnswerLogTest::readsOneLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("skipped");
    const QByteArray line = utf8(u"2026-12-13T09:00:00,たろう,初級,しめじ,"_qs + Body + u","_qs + Body);
    QTest::newRow("CR LF") << QByteArray(line + "\r\n") << 1 << 0;
    QTest::newRow("LF") << QByteArray(line + "\n") << 1 << 0;
    QTest::newRow("mark and header") << QByteArray(Header + line + "\r\n") << 1 << 0;
    QTest::newRow("header with LF") << QByteArray(Header.chopped(2) + "\n" + line + "\n") << 1 << 0;
    QTest::newRow("no line end") << line << 0 << 1;
    QTest::newRow("CR alone") << QByteArray(line + "\r") << 0 << 1;
    QTest::newRow("CR inside") << QByteArray(line + "\rx\r\n") << 0 << 1;
    // Fields that are all quoted read the same as bare ones.
    QTest::newRow("all quoted") << utf8(u"\"2026-12-13T09:00:00\",\"たろう\",\"初級\",\"しめじ\",\""_qs +
                                        Body + u"\",\""_qs + Body + u"\"\r\n"_qs)
                                << 1 << 0;
    // Text after a closing quote spoils the field and the whole line.
    QTest::newRow("text after closing quote")
        << utf8(u"2026-12-13T09:00:00,\"たろう\"x,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs) << 0
        << 1;
    // Dates are checked as real dates: 2028 is a leap year and 2027 is not. Hour 24 and a zone
    // suffix are refused.
    QTest::newRow("29 February") << utf8(u"2028-02-29T09:00:00,たろう,初級,しめじ,"_qs + Body + u","_qs +
                                         Body + u"\r\n"_qs)
                                 << 1 << 0;
    QTest::newRow("no 29 February") << utf8(u"2027-02-29T09:00:00,たろう,初級,しめじ,"_qs + Body + u","_qs +
                                            Body + u"\r\n"_qs)
                                    << 0 << 1;
    QTest::newRow("hour 24") << utf8(u"2026-12-13T24:00:00,たろう,初級,しめじ,"_qs + Body + u","_qs + Body +
                                     u"\r\n"_qs)
                             << 0 << 1;
    QTest::newRow("time zone") << utf8(u"2026-12-13T09:00:00Z,たろう,初級,しめじ,"_qs + Body + u","_qs +
                                       Body + u"\r\n"_qs)
                               << 0 << 1;
    QTest::newRow("blank lines only") << QByteArray("\r\n\n\r\n") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << 0 << 0;
    // The quote opening the second line never closes, yet only that line is lost: the lines before
    // and after it still read, giving 2 answers and 1 skipped.
    QTest::newRow("quote never closes")
        << QByteArray(line + "\r\n\"" + line + "\r\n" + line + "\r\n") << 2 << 1;
    // Foods are checked against the program's own list, and a line with any other food is skipped.
    QTest::newRow("a food the program does not have")
        << utf8(u"2026-12-13T09:00:00,たろう,初級,まぼろし,"_qs + Body + u","_qs + Body + u"\r\n"_qs) << 0
        << 1;
    // The spreadsheet form yyyy/M/d H:mm is accepted, with a one-digit day and hour. The minutes
    // must have two digits, and the day must exist in its month.
    QTest::newRow("spreadsheet time")
        << utf8(u"2026/12/3 9:05,たろう,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs) << 1 << 0;
    QTest::newRow("spreadsheet time, no day 31")
        << utf8(u"2026/11/31 9:05,たろう,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs) << 0 << 1;
    QTest::newRow("spreadsheet time, one digit minutes")
        << utf8(u"2026/12/3 9:5,たろう,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs) << 0 << 1;
    // A line decodes in a single encoding, so mixing UTF-8 and CP932 within one line skips it.
    QTest::newRow("UTF-8 and CP932 in one line")
        << QByteArray(utf8(u"2026-12-13T09:00:00,たろう,初級,"_qs) + encodeCp932(u"しめじ"_qs) +
                      utf8(u","_qs + Body + u","_qs + Body + u"\r\n"_qs))
        << 0 << 1;
    // Forty NUL bytes make one skipped line, and the lines around them still read.
    QTest::newRow("NUL bytes") << QByteArray(line + "\r\n" + QByteArray(40, '\0') + "\r\n" + line + "\r\n")
                               << 2 << 1;
}

void AnswerLogTest::readsOneLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, answers);
    QFETCH(int, skipped);
    const AnswerLogData data = parseAnswerLog(bytes);
    QCOMPARE(int(data.answers.size()), answers);
    QCOMPARE(int(data.skippedLines), skipped);
}

void AnswerLogTest::refusesAFileTooLarge()
{
    QTemporaryDir dir;
    // The size of the file is checked against MaxAnswerLogBytes: one byte over gives TooLarge.
    QFile file(QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(MaxAnswerLogBytes + 1)); // sparse: takes no room on the disk
    file.close();
    QCOMPARE(readAnswerLog(dir.path()).status, AnswerLogStatus::TooLarge);
    // A folder without a log gives Missing.
    QCOMPARE(readAnswerLog(QDir(dir.path()).filePath(u"none"_qs)).status, AnswerLogStatus::Missing);
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_qs));
    // A directory standing where the log file should be gives Unreadable.
    QVERIFY(QDir(dir.path()).mkdir(u"folder/Nibnib-answers.csv"_qs));
    QCOMPARE(readAnswerLog(QDir(dir.path()).filePath(u"folder"_qs)).status, AnswerLogStatus::Unreadable);
}

void AnswerLogTest::fileReadInPiecesAsWhole_data()
{
    // The seed follows from the shift, so each row builds the same bytes on every run.
    QTest::addColumn<int>("shift"); // bytes of a junk first line, to move where the pieces are cut
    QTest::addColumn<quint32>("seed");
    for (const int shift : {0, 1, 2, 3, 17, 50, 61, 77, 99, 4095, 65537})
        QTest::addRow("shift %d", shift) << shift << quint32(shift + 11);
}

void AnswerLogTest::fileReadInPiecesAsWhole()
{
    // A few MiB of answers mixed with every kind of line that does not read: the file is read in
    // pieces, and wherever a piece ends, the result is the one of reading the bytes at once.
    QFETCH(int, shift);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // The junk line of x's is itself one skipped line, and its length moves every later byte.
    QByteArray bytes = Header + QByteArray(shift, 'x') + "\r\n";
    const QByteArray good =
        utf8(u"2026-12-13T09:00:00,たろう,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs);
    const QByteArray quoted = utf8(u"2026-12-13T09:00:01,\"は,な\r\nこ\"\"\",上級,くろまめ,"_qs + Protein +
                                   u","_qs + Protein + u"\n"_qs);
    while (bytes.size() < 4 * 1024 * 1024) {
        // Out of 100: 10 torn lines, 5 unclosed quotes, 1 and 1 long lines while under 1 MiB, 18
        // quoted lines with a line break inside, 5 stray line ends, and the rest good lines.
        const quint32 kind = random.bounded(100);
        if (kind < 10)
            bytes += good.left(int(random.bounded(quint32(good.size())))) + "\r\n"; // torn, then an append
        else if (kind < 15)
            bytes += "\"" + good;                         // a quote that never closes
        else if (kind < 16 && bytes.size() < 1024 * 1024) // long lines in the first piece only
            bytes += QByteArray(int(random.bounded(200000)), 'z') + "\r\n"; // longer than any answer
        else if (kind < 17 && bytes.size() < 1024 * 1024)
            bytes += QByteArray(int(random.bounded(100000)), ',') + "\"\r\n";
        else if (kind < 35)
            bytes += quoted;
        else if (kind < 40)
            bytes += "\r\n\r";
        else
            bytes += good;
    }
    // The last line lacks its LF, so it is skipped, as a torn tail is.
    bytes += good.chopped(1); // torn last line
    QTemporaryDir dir;
    writeAll(QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs), bytes);
    const AnswerLogRead read = readAnswerLog(dir.path());
    QCOMPARE(read.status, AnswerLogStatus::Ok);
    // Parsing all the bytes at once is the reference. Every list and every field of every answer
    // from the read in pieces must match it.
    const AnswerLogData whole = parseAnswerLog(bytes);
    // These floors make sure the mix really produced both many answers and many skipped lines.
    QVERIFY(whole.answers.size() > 500);
    QVERIFY(whole.skippedLines > 100);
    QCOMPARE(read.data.skippedLines, whole.skippedLines);
    QCOMPARE(read.data.pupils, whole.pupils);
    QCOMPARE(read.data.foods, whole.foods);
    QCOMPARE(read.data.answers.size(), whole.answers.size());
    for (std::size_t i = 0; i < whole.answers.size(); ++i) {
        const LoggedAnswer &a = read.data.answers[i], &b = whole.answers[i];
        QVERIFY(a.stamp == b.stamp && a.pupil == b.pupil && a.food == b.food && a.chosen == b.chosen &&
                a.right == b.right && a.level == b.level);
    }
}

void AnswerLogTest::writtenAnswersReadBack()
{
    // Every text a name may hold that needs quoting, written and read again.
    const QStringList names{u"a,b"_qs, u"\"q\""_qs, u"x\r\ny"_qs, u"ｾｲﾄ"_qs, u" sp "_qs, u"="_qs};
    QTemporaryDir dir;
    AnswerLog log;
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(log.add(dir.path(), answer(names.at(i), u"food,"_qs + QString::number(i), Energy, Energy,
                                           QuizLevel::Novice, i)));
    QVERIFY(log.flush());
    // A name a spreadsheet would run ("=") is written as text, and read back as it was given.
    QVERIFY(readAll(QDir(dir.path()).filePath(u"Nibnib-answers.csv"_qs)).contains(",'=,"));
    const AnswerLogRead read = readAnswerLog(dir.path());
    QCOMPARE(read.status, AnswerLogStatus::Ok);
    // None of these foods is one of the program's: each line is skipped and counted (the name
    // with a line break in it spans two).
    const qsizetype lines = names.size() + 1;
    QCOMPARE(read.data.skippedLines, lines);
    QVERIFY(read.data.answers.empty());
    QVERIFY(read.data.foods.isEmpty());

    const QStringList foods{u"しめじ"_qs, u"くろまめ"_qs, u"かぼちゃ"_qs};
    AnswerLog known;
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(known.add(dir.path(),
                          answer(names.at(i), foods.at(i % 3), Energy, Energy, QuizLevel::Novice, i)));
    QVERIFY(known.flush());
    const AnswerLogRead again = readAnswerLog(dir.path());
    // The second log appends to the same file, so the first log's skipped lines are read and
    // counted again.
    QCOMPARE(again.data.skippedLines, lines);
    // Names come back exactly as given, "=" without the apostrophe the writer added. Pupils and
    // foods are listed in the order they first appear: by i % 3, しめじ, then くろまめ, then かぼちゃ.
    QCOMPARE(again.data.pupils, names);
    QCOMPARE(again.data.foods, foods);
    QCOMPARE(int(again.data.answers.size()), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(again.data.foods.at(again.data.answers[std::size_t(i)].food), foods.at(i % 3));
}

void AnswerLogTest::namesASpreadsheetWouldRun_data()
{
    // Each row gives a name, its field as written now, and what the name reads as from an older
    // log that wrote it unchanged.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field"); // the name's field as the log writes it now
    QTest::addColumn<QString>("older"); // the name read from a log that wrote it as it was
    const QString link = u"=HYPERLINK(\"http://x\",\"y\")"_qs;
    QTest::newRow("formula") << link << u"'"_qs + link << link;
    // A leading +, -, @ or =, even after a space or an ideographic space, gets an apostrophe in
    // front.
    for (const QString& name : {u"+1"_qs, u"-たろう"_qs, u"@SUM(A1)"_qs, u" =1"_qs, u"\u3000=1"_qs})
        QTest::addRow("%s", qPrintable(name)) << name << u"'"_qs + name << name;
    // An "=" that is not at the start leaves the name unchanged.
    QTest::newRow("= inside") << u"た=ろう"_qs << u"た=ろう"_qs << u"た=ろう"_qs;
    // A name that truly begins with an apostrophe gets one more, so that it never loses its own.
    QTest::newRow("apostrophe") << u"'たろう"_qs << u"''たろう"_qs << u"'たろう"_qs;
    QTest::newRow("apostrophe alone") << u"'"_qs << u"''"_qs << u"'"_qs;
    // Only these forms were ever ambiguous: in a log written before the apostrophes, such a name
    // reads as if the log had put the apostrophe there.
    QTest::newRow("apostrophe, then a formula") << u"'=1"_qs << u"''=1"_qs << u"=1"_qs;
    QTest::newRow("two apostrophes") << u"''x"_qs << u"'''x"_qs << u"'x"_qs;
}

void AnswerLogTest::namesASpreadsheetWouldRun()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, older);
    const QString food = u"しめじ"_qs;
    // The answer written now takes second 1, and the older line takes second 0.
    const QByteArray written = answerLogLine(answer(name, food, Body, Body, QuizLevel::Novice, 1));
    QCOMPARE(written, csvRecord({u"2026-12-13T09:15:01"_qs, field, u"初級"_qs, food, Body, Body}));
    // A wrong answer in a log of the program before, then a right one written now.
    const QByteArray before = csvRecord({u"2026-12-13T09:15:00"_qs, name, u"初級"_qs, food, Build, Body});
    const AnswerLogData data = parseAnswerLog(QByteArray(Header + before + written));
    QCOMPARE(data.skippedLines, 0);
    QCOMPARE(int(data.answers.size()), 2);
    QCOMPARE(data.pupils.at(data.answers[0].pupil), older);
    QCOMPARE(data.pupils.at(data.answers[1].pupil), name);
    // Only when both forms read as the same name are they one pupil.
    if (older != name)
        return;
    // One pupil in both forms, for the pupil list and the mistakes table of that pupil.
    QCOMPARE(data.pupils, QStringList{name});
    MistakeFilter onePupil;
    onePupil.pupil = name;
    // The single food row holds 2 answers and 1 mistake: the older line chose Build where Body was
    // right.
    const QList<FoodMistakes> table = mistakeTable(data, onePupil);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.at(0).answers, 2);
    QCOMPARE(table.at(0).mistakes, 1);
}

void AnswerLogTest::readsALogASpreadsheetSavedBack()
{
    // Opened in a spreadsheet on a Japanese Windows and saved as CSV: CP932 without a mark, the
    // times without seconds (or with them), no quotes where none are needed; then a class goes
    // on appending UTF-8 lines to it.
    const QString header = u"日時,氏名,レベル,食べ物,答え,正解\r\n"_qs;
    const QString lines = u"2026/12/7 9:05,たろう,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs +
                          u"2026/12/13 10:00:01,\"はな,こ\",上級,かぼちゃ,"_qs + Carotene + u","_qs +
                          Carotene + u"\r\n"_qs + u"2026/12/13 25:00,たろう,初級,しめじ,"_qs + Body +
                          u","_qs + Body + u"\r\n"_qs;
    bool ok = false;
    // encodeCp932 reports through ok whether all the text could be encoded. The header has no
    // mark, and it is not counted as a skipped line.
    const QByteArray saved = encodeCp932(header + lines, &ok);
    QVERIFY(ok);
    const QByteArray appended =
        utf8(u"2026-12-14T08:00:00,ｻｸﾗ,上級,しめじ,"_qs + Carotene + u","_qs + Carotene + u"\r\n"_qs);
    const AnswerLogData data = parseAnswerLog(QByteArray(saved + appended));
    QCOMPARE(data.skippedLines, 1); // the hour 25
    // The CP932 lines and the UTF-8 line read into one set of lists, and the quoted comma stays
    // inside its name.
    QCOMPARE(data.pupils, (QStringList{u"たろう"_qs, u"はな,こ"_qs, u"ｻｸﾗ"_qs}));
    QCOMPARE(data.foods, (QStringList{u"しめじ"_qs, u"かぼちゃ"_qs}));
    QCOMPARE(int(data.answers.size()), 3);
    // A time without seconds gets 00: 2026/12/7 9:05 becomes 20261207090500.
    QCOMPARE(data.answers[0].stamp, 20261207090500);
    QCOMPARE(data.answers[1].stamp, 20261213100001);
    QCOMPARE(data.answers[2].stamp, 20261214080000);
    QCOMPARE(data.captions.at(data.answers[1].chosen), Carotene);
}

void AnswerLogTest::listsABoundedNumberOfNames()
{
    // A log naming more pupils than any school: the list stops, the answers all count.
    QByteArray bytes = Header;
    // Twenty-five names beyond the cap make the overflow visible.
    const int names = int(MaxListedPupils) + 25;
    for (int i = 0; i < names; ++i)
        bytes += utf8(u"2026-12-13T09:00:00,せいと"_qs + QString::number(i) + u",初級,しめじ,"_qs + Body +
                      u","_qs + Body + u"\r\n"_qs);
    bytes += utf8(u"2026-12-13T09:00:00,せいと0,初級,しめじ,"_qs + Body + u","_qs + Body + u"\r\n"_qs);
    const AnswerLogData data = parseAnswerLog(bytes);
    // Names past MaxListedPupils are not listed. Their answers are still kept and counted in
    // unlistedAnswers.
    QCOMPARE(data.pupils.size(), MaxListedPupils);
    QCOMPARE(data.pupils.last(), u"せいと"_qs + QString::number(MaxListedPupils - 1));
    QCOMPARE(int(data.answers.size()), names + 1);
    QCOMPARE(data.unlistedAnswers, 25);
    // The extra line repeats せいと0, which reuses index 0 instead of listing the name again.
    QCOMPARE(data.answers.back().pupil, 0);
    QCOMPARE(data.skippedLines, 0);
}

void AnswerLogTest::stopsWhenAsked()
{
    // The teacher's window stops a reading it no longer wants (更新, another folder, closing).
    const std::atomic<bool> stop = true, go = false;
    const QString folder = Fixtures + u"/log"_qs;
    QCOMPARE(readAnswerLog(folder, &stop).status, AnswerLogStatus::Unreadable);
    QCOMPARE(readAnswerLog(folder, &go).status, AnswerLogStatus::Ok);
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(AnswerLogTest)
#include "answerlogtest.moc"
