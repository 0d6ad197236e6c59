// The teacher's tables: every pupil with their best run, menu, score and the champion's star;
// the foods the class gets wrong under each filter; both as CSV; and the command line over them.
#include "core/classlog/answerlogreader.h"
#include "core/classlog/classcli.h"
#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"
#include "core/records/cp932.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;

// Registers the two filter enums as metatypes so they can be QTest data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(nibnib::LevelFilter)
Q_DECLARE_METATYPE(nibnib::PeriodFilter)

namespace {

// Folder of test data, fixed when the test is built.
const QString Fixtures = QStringLiteral(CLASSLOG_FIXTURES);

// An empty array when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Outcome of runClassCommand run in this process. code is empty when runClassCommand returns no
// value, which commandLine counts as -1: the arguments are not a command and are left to the
// window program.
struct CommandResult
{
    std::optional<int> code;
    QByteArray out;
    QString err;
};

// Runs the command in this process with in-memory buffers for standard output and standard error.
// "nibnib" goes first as the program's name, as argv[0] would; err is decoded from UTF-8 for
// comparison with the expected messages.
CommandResult run(const QStringList& arguments)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CommandResult result;
    result.code = runClassCommand(QStringList{u"nibnib"_qs} + arguments, out, err);
    result.out = out.data();
    result.err = QString::fromUtf8(err.data());
    return result;
}

// "food answers mistakes common-mistake" per row.
QStringList rowsOf(const QList<FoodMistakes>& table)
{
    QStringList rows;
    for (const FoodMistakes& row : table) {
        // Fields are joined by single spaces, so an empty commonMistake leaves a trailing space,
        // as in "d 5 0 ".
        rows.append(row.food + u' ' + QString::number(row.answers) + u' ' + QString::number(row.mistakes) +
                    u' ' + row.commonMistake);
    }
    return rows;
}

// Captions that the fixture's answers put foods under; the expected rows and CSV name them as each
// food's most common mistake.
const QString Body = QStringLiteral("おもに体の調子を整える食品");
const QString Build = QStringLiteral("おもに体を作る食品");
const QString Vitamin = QStringLiteral("その他の野菜・果物（ビタミンC）");
const QString Carotene = QStringLiteral("色の濃い野菜（カロチン）");

} // namespace

class ClassTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classFixtureAsCsv();
    void menuPointsAsThePageScores_data();
    void menuPointsAsThePageScores();
    void classTableOfOddFiles();
    void mistakesUnderFilters_data();
    void mistakesUnderFilters();
    void mistakeOrderAndTies();
    void mistakesCsvOfFixture();
    void rateText_data();
    void rateText();
    void commandLine_data();
    void commandLine();
    void pupilsBeforeAnyChampion();
    void formulasStayText_data();
    void formulasStayText();
};

void ClassTablesTest::classFixtureAsCsv()
{
    // Reads the fixture folder's record and streak files and builds one row per pupil.
    const ClassTableRead read = readClassTable(Fixtures + u"/class"_qs);
    QCOMPARE(read.status, ClassTableStatus::Ok);
    QCOMPARE(classTableCsv(read.pupils), readAll(Fixtures + u"/class/expected-class.csv"_qs));
    // The second pupil of the same name is not the champion as well.
    QCOMPARE(read.pupils.size(), 6);
    // Pupils 3 and 5 share a name; only the first of them carries the champion's star.
    QVERIFY(read.pupils.at(3).champion);
    QVERIFY(!read.pupils.at(5).champion);
}

void ClassTablesTest::menuPointsAsThePageScores_data()
{
    QTest::addColumn<QStringList>("dishes");
    // Each row gives five dishes, one per menu slot.
    QTest::addColumn<int>("points"); // -1: none
    // Five empty slots give no score at all (-1 here), which is not the same as 0 for a menu of
    // unknown dishes.
    QTest::newRow("no menu") << QStringList{{}, {}, {}, {}, {}} << -1;
    // One dish holding one group scores 10.
    QTest::newRow("one dish, group 6") << QStringList{u"ごはん"_qs, {}, {}, {}, {}} << 10;
    QTest::newRow("in any slot") << QStringList{{}, {}, {}, {}, u"ごはん"_qs} << 10;
    // なべやき holds all six groups; twice gives each group's cap: 2+2+2+1+1+2.
    QTest::newRow("caps") << QStringList{u"なべやき"_qs, u"なべやき"_qs, u"なべやき"_qs, {}, {}} << 100;
    // Once each of six groups: 6 × 10 = 60.
    QTest::newRow("one of each") << QStringList{u"なべやき"_qs, {}, {}, {}, {}} << 60;
    QTest::newRow("unknown dish only") << QStringList{u"まぼろし"_qs, {}, {}, {}, {}} << 0;
}

void ClassTablesTest::menuPointsAsThePageScores()
{
    QFETCH(QStringList, dishes);
    QFETCH(int, points);
    // Copies the row's dishes into the fixed-size menu that menuPoints takes.
    std::array<QString, MenuSlots> menu;
    for (int i = 0; i < MenuSlots; ++i)
        menu[std::size_t(i)] = dishes.at(i);
    const std::optional<int> got = menuPoints(menu);
    // value_or(-1) maps "no score" onto the -1 of the data rows.
    QCOMPARE(got.value_or(-1), points);
}

void ClassTablesTest::classTableOfOddFiles()
{
    // No header, LF line ends, a champion no pupil has, and a streak file that does not read.
    const QByteArray ini = "a;3;;;;;\nb;x;;;;;\n";
    // The streak file names a champion, nobody, who is not among the record file's pupils.
    QList<PupilSummary> pupils = classTable(ini, "name;run\r\nnobody;4\r\n");
    QCOMPARE(pupils.size(), 2); // a first line that is not the header is a pupil
    QCOMPARE(pupils.at(0).name, u"a"_qs);
    QCOMPARE(pupils.at(1).name, u"b"_qs);
    QVERIFY(!pupils.at(0).champion && !pupils.at(1).champion);
    // Here the first line is the real header and is dropped, leaving one pupil; a streak file that
    // does not parse gives no champion and no error.
    pupils = classTable("\x8e\x81\x96\xbc;\x93\xbe\x93_\r\na;3;;;;;\r\n", "garbage"); // 氏名;得点
    QCOMPARE(pupils.size(), 1);
    QVERIFY(!pupils.at(0).champion);
    // Empty record and streak data give an empty table.
    QVERIFY(classTable({}, {}).isEmpty());
    // With no pupils the CSV is just its header: the expected file up to and including its first
    // CRLF.
    QCOMPARE(classTableCsv({}),
             readAll(Fixtures + u"/class/expected-class.csv"_qs)
                 .left(readAll(Fixtures + u"/class/expected-class.csv"_qs).indexOf("\r\n") + 2));
}

void ClassTablesTest::mistakesUnderFilters_data()
{
    QTest::addColumn<LevelFilter>("level");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<PeriodFilter>("period");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("rows");
    // "Now" for the period filters; the fixture's answers are compared with its date.
    const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0));
    const QString shimeji = u"しめじ "_qs, kabocha = u"かぼちゃ "_qs, kuromame = u"くろまめ "_qs;
    QTest::newRow("everything") << LevelFilter::Both << QString() << PeriodFilter::All << noon
                                << QStringList{shimeji + u"3 2 "_qs + Build, kabocha + u"2 1 "_qs + Vitamin,
                                               kuromame + u"3 1 "_qs + Body};
    // Only the novice answers: しめじ drops to 2 answers with 1 mistake and かぼちゃ has none, so its row
    // goes.
    QTest::newRow("初級") << LevelFilter::Novice << QString() << PeriodFilter::All << noon
                          << QStringList{shimeji + u"2 1 "_qs + Build, kuromame + u"3 1 "_qs + Body};
    QTest::newRow("上級") << LevelFilter::Advanced << QString() << PeriodFilter::All << noon
                          << QStringList{shimeji + u"1 1 "_qs + Carotene, kabocha + u"2 1 "_qs + Vitamin};
    QTest::newRow("one pupil") << LevelFilter::Both << u"たろう"_qs << PeriodFilter::All << noon
                               << QStringList{shimeji + u"2 1 "_qs + Build};
    // A pupil not in the log gives an empty table, not an error.
    QTest::newRow("pupil with no answers")
        << LevelFilter::Both << u"だれか"_qs << PeriodFilter::All << noon << QStringList{};
    QTest::newRow("pupil and level") << LevelFilter::Advanced << u"たろう"_qs << PeriodFilter::All << noon
                                     << QStringList{};
    // Only the day of now counts: しめじ keeps 1 of its 3 answers, and its common mistake changes
    // with them.
    QTest::newRow("today") << LevelFilter::Both << QString() << PeriodFilter::Today << noon
                           << QStringList{shimeji + u"1 1 "_qs + Carotene, kabocha + u"2 1 "_qs + Vitamin,
                                          kuromame + u"3 1 "_qs + Body};
    // The week reaches six days back from now's day, far enough for the earlier しめじ answers; one
    // day later they fall outside it.
    QTest::newRow("week takes six days back")
        << LevelFilter::Both << QString() << PeriodFilter::LastWeek << noon
        << QStringList{shimeji + u"3 2 "_qs + Build, kabocha + u"2 1 "_qs + Vitamin,
                       kuromame + u"3 1 "_qs + Body};
    QTest::newRow("week a day later")
        << LevelFilter::Both << QString() << PeriodFilter::LastWeek << noon.addDays(1)
        << QStringList{shimeji + u"1 1 "_qs + Carotene, kabocha + u"2 1 "_qs + Vitamin,
                       kuromame + u"3 1 "_qs + Body};
    // No answers were given on the following day.
    QTest::newRow("today, a day on") << LevelFilter::Both << QString() << PeriodFilter::Today
                                     << noon.addDays(1) << QStringList{};
    // At midnight every answer of the day is still counted, though all of them come later than
    // now: Today goes by calendar date, not by a span ending at now.
    QTest::newRow("today from midnight")
        << LevelFilter::Both << QString() << PeriodFilter::Today
        << QDateTime(QDate(2026, 12, 13), QTime(0, 0))
        << QStringList{shimeji + u"1 1 "_qs + Carotene, kabocha + u"2 1 "_qs + Vitamin,
                       kuromame + u"3 1 "_qs + Body};
}

void ClassTablesTest::mistakesUnderFilters()
{
    QFETCH(LevelFilter, level);
    QFETCH(QString, pupil);
    QFETCH(PeriodFilter, period);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, rows);
    const AnswerLogRead read = readAnswerLog(Fixtures + u"/log"_qs);
    QCOMPARE(read.status, AnswerLogStatus::Ok);
    // The filter is built from level, pupil, period and now, in that order.
    QCOMPARE(rowsOf(mistakeTable(read.data, {level, pupil, period, now})), rows);
}

void ClassTablesTest::mistakeOrderAndTies()
{
    // Built by hand: rates 1/2 and 2/4 tie, so more mistakes first; equal on both, the name decides.
    AnswerLogData log;
    // One pupil, four foods and three captions; answers refer to them by index.
    log.pupils = {u"p"_qs};
    log.foods = {u"b"_qs, u"a"_qs, u"c"_qs, u"d"_qs};
    log.captions = {u"X"_qs, u"Y"_qs, u"Z"_qs};
    // Appends `times` equal answers for one food, all with one fixed stamp, pupil 0 and the novice
    // level; chosen and right are caption indexes.
    auto add = [&log](int food, int chosen, int right, int times) {
        for (int i = 0; i < times; ++i)
            log.answers.push_back({20261213090000, 0, food, chosen, right, QuizLevel::Novice});
    };
    add(0, 1, 0, 1); // b: 1 of 2 wrong, Y
    add(0, 0, 0, 1);
    add(1, 2, 0, 1); // a: 1 of 2 wrong, Z and Y tie: Y sorts first
    add(1, 1, 0, 1);
    add(2, 2, 0, 2); // c: 2 of 4 wrong
    add(2, 0, 0, 2);
    add(3, 0, 0, 5); // d: never wrong
    const QList<FoodMistakes> table = mistakeTable(log, {});
    // a is wrong 2 of 2 (100%); c and b both come to 50%, and c goes first for its 2 mistakes
    // against b's 1; d is never wrong and comes last with an empty common mistake. a's Z and Y
    // each come once, and Y is shown.
    QCOMPARE(rowsOf(table), (QStringList{u"a 2 2 Y"_qs, u"c 4 2 Z"_qs, u"b 2 1 Y"_qs, u"d 5 0 "_qs}));
    // Where the class put each food, most often first.
    QCOMPARE(table.at(1).choices.size(), 2);
    QCOMPARE(table.at(1).choices.at(0).caption, u"X"_qs);
    QCOMPARE(table.at(1).choices.at(0).count, 2);
    // Which choices were right is what the log's right column says.
    QVERIFY(table.at(1).choices.at(0).right);
    QVERIFY(!table.at(1).choices.at(1).right);
    // d was always put under X, so it has a single choice counted 5 times.
    QCOMPARE(table.at(3).choices.size(), 1);
    QCOMPARE(table.at(3).choices.at(0).count, 5);
    // b's common mistake Y was made once.
    QCOMPARE(table.at(0).commonMistakeCount, 1);
}

void ClassTablesTest::mistakesCsvOfFixture()
{
    const AnswerLogRead read = readAnswerLog(Fixtures + u"/log"_qs);
    // Three fixed leading bytes, then the header and one row per food. The rate has one decimal:
    // しめじ's 2 of 3 is 66.7%.
    const QByteArray expected =
        "\xEF\xBB\xBF" +
        (u"食べ物,答えた数,まちがえた数,まちがえた割合,いちばん多いまちがい\r\n"
         u"しめじ,3,2,66.7%,"_qs +
         Build + u"\r\nかぼちゃ,2,1,50.0%,"_qs + Vitamin + u"\r\nくろまめ,3,1,33.3%,"_qs + Body + u"\r\n"_qs)
            .toUtf8();
    // An empty filter keeps every answer, matching the "everything" row of mistakesUnderFilters.
    QCOMPARE(mistakesCsv(mistakeTable(read.data, {})), expected);
}

void ClassTablesTest::rateText_data()
{
    QTest::addColumn<int>("mistakes");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << 7 << u"0.0%"_qs;
    QTest::newRow("all") << 3 << 3 << u"100.0%"_qs;
    QTest::newRow("two thirds rounds up") << 2 << 3 << u"66.7%"_qs;
    QTest::newRow("half of a tenth rounds up") << 1 << 8 << u"12.5%"_qs;
    QTest::newRow("1/16 is 6.25") << 1 << 16 << u"6.3%"_qs;
    // 1/2001 is just under 0.05%, so it still shows as 0.0%.
    QTest::newRow("just under") << 1 << 2001 << u"0.0%"_qs;
    // 599999/600000 is just under 100% and rounds up to 100.0%.
    QTest::newRow("large") << 599999 << 600000 << u"100.0%"_qs;
    // With no answers there is no rate: an empty string.
    QTest::newRow("no answers") << 0 << 0 << QString();
}

void ClassTablesTest::rateText()
{
    QFETCH(int, mistakes);
    QFETCH(int, answers);
    QFETCH(QString, text);
    QCOMPARE(mistakeRateText(mistakes, answers), text);
}

void ClassTablesTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code"); // -1: not a command
    // A path under Fixtures whose bytes standard output must equal; empty means nothing may be
    // written there.
    QTest::addColumn<QString>("outputFile");
    QTest::addColumn<QString>("message");
    const QString classFolder = Fixtures + u"/class"_qs, logFolder = Fixtures + u"/log"_qs;
    const QString none = Fixtures + u"/none"_qs;
    // No arguments, or window options alone, are not a command: the window program starts.
    QTest::newRow("no arguments") << QStringList{} << -1 << QString() << QString();
    QTest::newRow("other argument") << QStringList{u"-style"_qs, u"fusion"_qs} << -1 << QString()
                                    << QString();
    QTest::newRow("class") << QStringList{u"--class-csv"_qs, classFolder} << 0
                           << u"class/expected-class.csv"_qs << QString();
    QTest::newRow("class, no folder")
        << QStringList{u"--class-csv"_qs, none} << 2 << QString()
        << u"フォルダー「"_qs + QDir::toNativeSeparators(none) + u"」が見つかりません。\n"_qs;
    // The log folder has no record file, so the message names the full path of the file that was
    // looked for.
    QTest::newRow("class, no record file")
        << QStringList{u"--class-csv"_qs, logFolder} << 2 << QString()
        << u"記録ファイル「"_qs + QDir::toNativeSeparators(logFolder + u"/Nibnib.ini"_qs) +
               u"」が見つかりません。\n"_qs;
    // Exactly one folder must follow --class-csv: none and two give the same message.
    QTest::newRow("class, folder missing from the arguments")
        << QStringList{u"--class-csv"_qs} << 2 << QString()
        << u"--class-csv のあとにデータのフォルダーを一つ書いてください（例: nibnib --class-csv フォルダー）。\n"_qs;
    QTest::newRow("class, two folders")
        << QStringList{u"--class-csv"_qs, classFolder, classFolder} << 2 << QString()
        << u"--class-csv のあとにデータのフォルダーを一つ書いてください（例: nibnib --class-csv フォルダー）。\n"_qs;
    QTest::newRow("mistakes, no log")
        << QStringList{u"--mistakes-csv"_qs, classFolder} << 2 << QString()
        << u"答えのきろく「"_qs + QDir::toNativeSeparators(classFolder + u"/Nibnib-answers.csv"_qs) +
               u"」が見つかりません。\n"_qs;
    // Anything else is refused with the usage, before any window could start.
    const QString help = QString::fromUtf8(run({u"--help"_qs}).out);
    QVERIFY(help.startsWith(u"使い方"_qs));
    const auto refused = [&help](const QString& argument) -> QString {
        return u"「"_qs + argument + u"」は使えないオプションです。\n"_qs + help;
    };
    QTest::newRow("--version") << QStringList{u"--version"_qs} << 2 << QString() << refused(u"--version"_qs);
    QTest::newRow("folder after =") << QStringList{u"--class-csv="_qs + classFolder} << 2 << QString()
                                    << refused(u"--class-csv="_qs + classFolder);
    QTest::newRow("typo") << QStringList{u"--clas-csv"_qs, classFolder} << 2 << QString()
                          << refused(u"--clas-csv"_qs);
    // A folder given without a command is refused too.
    QTest::newRow("a folder alone") << QStringList{classFolder} << 2 << QString() << refused(classFolder);
    // Window options before an unknown one are passed over, and the refusal names only the unknown
    // one.
    QTest::newRow("after the window's options")
        << QStringList{u"-platform"_qs, u"offscreen"_qs, u"--versoin"_qs} << 2 << QString()
        << refused(u"--versoin"_qs);
    QTest::newRow("a window option without its value")
        << QStringList{u"-style"_qs} << 2 << QString() << refused(u"-style"_qs);
    // After window options a command still runs, with the same output as the plain class row.
    QTest::newRow("window options, then a command")
        << QStringList{u"-platform"_qs, u"offscreen"_qs, u"--class-csv"_qs, classFolder} << 0
        << u"class/expected-class.csv"_qs << QString();
    // Both spellings of the platform option, the "=" form of -style and -reverse are all window
    // options, so none of them is a command.
    QTest::newRow("window options only")
        << QStringList{u"--platform"_qs, u"xcb"_qs, u"-style=fusion"_qs, u"-reverse"_qs} << -1 << QString()
        << QString();
    QTest::newRow("mistakes, no folder")
        << QStringList{u"--mistakes-csv"_qs, none} << 2 << QString()
        << u"フォルダー「"_qs + QDir::toNativeSeparators(none) + u"」が見つかりません。\n"_qs;
    // A folder on a server: refused before any request where a password would go in clear (this
    // test has no network: a request would say that the server does not answer), and before a
    // password is asked for.
    const QString inClear =
        u"」は http:// のアドレスなので、パスワードを送りません（暗号化されずに送られ、"
        u"途中でだれにでも読めてしまいます）。https:// ではじまるアドレスにしてください。\n"_qs;
    // The message shows the address with the password dropped and the user kept.
    QTest::newRow("password over http")
        << QStringList{u"--class-csv"_qs, u"http://class:pw@192.0.2.1/records/"_qs} << 2 << QString()
        << u"「http://class@192.0.2.1/records/"_qs + inClear;
    // A user name alone over http is refused the same way, because a password would follow it.
    QTest::newRow("user over http") << QStringList{u"--mistakes-csv"_qs,
                                                   u"http://class@school.example/records/"_qs}
                                    << 2 << QString()
                                    << u"「http://class@school.example/records/"_qs + inClear;
    // Once the user part is taken off, the address has no server left, so it is refused as
    // malformed; the message leaves the password out.
    QTest::newRow("no address")
        << QStringList{u"--class-csv"_qs, u"https://class:a/b@/records/"_qs} << 2 << QString()
        << u"サーバーのフォルダーのアドレス「https://class@/records/」が正しくありません。"
           u"http:// か https:// ではじまるフォルダーのアドレスを書いてください。\n"_qs;
    // The password would be read from the first line of standard input; when none can be read, the
    // command stops with this message.
    QTest::newRow("no password to be read")
        << QStringList{u"--class-csv"_qs, u"https://class@school.example/records/"_qs} << 2 << QString()
        << u"「https://class@school.example/records/」のパスワードがありません。"
           u"パスワードを標準入力の1行目に書いてください。\n"_qs;
}

void ClassTablesTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, outputFile);
    QFETCH(QString, message);
    const CommandResult result = run(arguments);
    // An empty code, meaning "not a command", compares as -1.
    QCOMPARE(result.code.value_or(-1), code);
    // A row with no output file requires standard output to be empty.
    QCOMPARE(result.out, outputFile.isEmpty() ? QByteArray() : readAll(Fixtures + u'/' + outputFile));
    QCOMPARE(result.err, message);
}

void ClassTablesTest::pupilsBeforeAnyChampion()
{
    // Pupils save their menus before anyone has a run: Nibnib.ini is there, Nibnib.dat is not yet.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(Fixtures + u"/class/Nibnib.ini"_qs, dir.filePath(u"Nibnib.ini"_qs)));
    // A record file without a streak file still reads as Ok, with no champion at all.
    const ClassTableRead read = readClassTable(dir.path());
    QCOMPARE(read.status, ClassTableStatus::Ok);
    QCOMPARE(read.pupils.size(), 6);
    for (const PupilSummary& pupil : read.pupils)
        QVERIFY(!pupil.champion);
    const CommandResult result = run({u"--class-csv"_qs, dir.path()});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code.value_or(-1), 0);
    QByteArray expected = readAll(Fixtures + u"/class/expected-class.csv"_qs);
    // The expected file with the star taken off the end of the champion's line.
    expected.replace(u",★\r\n"_qs.toUtf8(), ",\r\n");
    QCOMPARE(result.out, expected);
}

void ClassTablesTest::formulasStayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field"); // as the CSV for the teacher holds it
    // A field starting with =, + , - or @, even after plain or ideographic spaces, gets a leading
    // apostrophe so that a spreadsheet keeps it as text.
    QTest::newRow("=") << u"=1+2"_qs << u"'=1+2"_qs;
    QTest::newRow("+") << u"+81 3"_qs << u"'+81 3"_qs;
    QTest::newRow("-") << u"-2"_qs << u"'-2"_qs;
    QTest::newRow("@") << u"@SUM(A1)"_qs << u"'@SUM(A1)"_qs;
    QTest::newRow("after spaces") << u"  =A1"_qs << u"'  =A1"_qs;
    QTest::newRow("after an ideographic space") << u"\u3000@x"_qs << u"'\u3000@x"_qs;
    // A field that needs quoting as well gets the apostrophe first, then the quotes, with its
    // inner quotes doubled.
    QTest::newRow("quoted as well") << u"=HYPERLINK(\"x\",\"y\")"_qs
                                    << u"\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""_qs;
    // A sign anywhere but at the start is left as it is.
    QTest::newRow("inside") << u"た=ろう"_qs << u"た=ろう"_qs;
    QTest::newRow("plain") << u"はなこ"_qs << u"はなこ"_qs;
}

void ClassTablesTest::formulasStayText()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    // As a pupil's name and as a dish of their menu in the record file.
    bool ok = false;
    // A record line: name, 3, then the same text as the first dish and four empty slots, encoded
    // as CP932; ok must come back true.
    const QByteArray ini = encodeCp932(text + u";3;"_qs + text + u";;;;\r\n"_qs, &ok);
    QVERIFY(ok);
    const QList<PupilSummary> pupils = classTable(ini, {});
    QCOMPARE(pupils.size(), 1);
    QCOMPARE(pupils.first().name, text); // shown in the window as it is
    const QByteArray classCsv = classTableCsv(pupils);
    QCOMPARE(classCsv.split('\n').value(1), (field + u",3,"_qs + field + u",,,,,0,\r"_qs).toUtf8());
    // And as a food of the mistakes table.
    FoodMistakes row;
    row.food = text;
    row.answers = 1;
    // One answer and no mistakes give 0.0% and an empty common mistake.
    QCOMPARE(mistakesCsv({row}).split('\n').value(1), (field + u",1,0,0.0%,\r"_qs).toUtf8());
}

// The test runs with a QCoreApplication and needs no window platform.
QTEST_GUILESS_MAIN(ClassTablesTest)
#include "classtablestest.moc"
