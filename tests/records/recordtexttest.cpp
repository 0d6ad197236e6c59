// The record files' text: CP932 with the input-method twins, and the menu record lines.
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"

#include <QTest>

using namespace nibnib;

namespace {

// "氏名;得点;メニュー１;…;メニュー５" as CP932 bytes written out by hand, without its line end.
const QByteArray HeaderBytes("\x8e\x81\x96\xbc;\x93\xbe\x93_;\x83\x81\x83j\x83\x85\x81[\x82P;"
                             "\x83\x81\x83j\x83\x85\x81[\x82Q;\x83\x81\x83j\x83\x85\x81[\x82R;"
                             "\x83\x81\x83j\x83\x85\x81[\x82S;\x83\x81\x83j\x83\x85\x81[\x82T");
// Byte-order mark placed in front of the UTF-8 input in readFile; the saved result never has it,
// because saving writes CP932 with the header line instead.
const QByteArray Bom("\xef\xbb\xbf");
// Every readFile case expects these bytes at the end of the saved file: the new pupil's row is
// written with all seven fields joined by separators and a CR LF, even though only name and score
// are set.
const QByteArray NewPupil("\x90\x56;0;;;;;\r\n"); // 新;0
// Marks a row in the expected names that is kept as it is and holds no pupil.
const QString Kept = u"(kept)"_qs;

// Builds readable input and expected bytes; the success flag of encodeCp932 is not asked for, so
// only text that CP932 can hold belongs here.
QByteArray sjis(const QString& text)
{
    return encodeCp932(text);
}

} // namespace

// A data-driven QtTest suite: each slot ending in _data fills a table, and QtTest runs the slot of
// the same name once per row, with QFETCH reading that row's columns.
class RecordTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cp932RoundTrip_data();
    void cp932RoundTrip();
    void cp932Refuses_data();
    void cp932Refuses();
    void cp932DecodesBothFormsOfIbmKanji();
    void splitLine_data();
    void splitLine();
    void untouchedLinesKeepTheirBytes();
    void readFile_data();
    void readFile();
    void strictDecoding_data();
    void strictDecoding();
    void storableNames_data();
    void storableNames();
    void bestRun_data();
    void bestRun();
};

// The text must encode to exactly these bytes, and the bytes must decode to readBack; the two
// texts differ only where a character shares its byte pair with a twin.
void RecordTextTest::cp932RoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    // Bytes as Windows' code page 932 writes them.
    QTest::newRow("wave, minus, circled, IBM kanji, half-width kana")
        << u"～－①髙ｶﾀｶﾅ"_qs << QByteArray("\x81\x60\x81\x7c\x87\x40\xfb\xfc\xb6\xc0\xb6\xc5")
        << u"～－①髙ｶﾀｶﾅ"_qs;
    // Six characters that some input methods produce encode to the same pairs as their twins, and
    // decoding gives back the twins, so readBack is not the text that was typed.
    QTest::newRow("input-method twins") << u"\u301C\u2212\u2016\u00A2\u00A3\u00AC"_qs
                                        << QByteArray("\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca")
                                        << u"\uFF5E\uFF0D\u2225\uFFE0\uFFE1\uFFE2"_qs;
    // The header built in code must give the same bytes as the hand-written HeaderBytes, so files
    // made by this program and by hand share one header.
    QTest::newRow("header") << menuRecordHeader()
                            << QByteArray("\x8e\x81\x96\xbc;\x93\xbe\x93_;\x83\x81\x83j\x83\x85\x81[\x82P;"
                                          "\x83\x81\x83j\x83\x85\x81[\x82Q;\x83\x81\x83j\x83\x85\x81[\x82R;"
                                          "\x83\x81\x83j\x83\x85\x81[\x82S;\x83\x81\x83j\x83\x85\x81[\x82T")
                            << menuRecordHeader();
    // ASCII keeps one byte per character; full-width letters take two bytes each.
    QTest::newRow("ascii and full-width")
        << u"Taro Ｔａｒｏ"_qs << QByteArray("Taro \x82s\x82\x81\x82\x92\x82\x8f") << u"Taro Ｔａｒｏ"_qs;
}

// Four functions must agree on each row: encodeCp932 with ok set, cp932CanHold, decodeCp932, and
// toCp932Twins, which maps text straight to its twins without going through bytes.
void RecordTextTest::cp932RoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    bool ok = false;
    QCOMPARE(encodeCp932(text, &ok), bytes);
    QVERIFY(ok);
    QVERIFY(cp932CanHold(text));
    QCOMPARE(decodeCp932(bytes), readBack);
    QCOMPARE(toCp932Twins(text), readBack);
}

// Each row holds a character with no CP932 byte form that reads back as itself.
void RecordTextTest::cp932Refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("emoji") << u"たろう😀"_qs;
    QTest::newRow("hangul") << u"한국"_qs;
    QTest::newRow("accented latin") << u"José"_qs;
    // CP932 writes ¥ as the backslash byte, which reads back as "\": not the same name.
    QTest::newRow("yen sign") << u"¥"_qs;
    QTest::newRow("simplified chinese") << u"这"_qs;
}

void RecordTextTest::cp932Refuses()
{
    QFETCH(QString, text);
    // ok starts true, so only encodeCp932 setting it false can pass the check below.
    bool ok = true;
    encodeCp932(text, &ok);
    QVERIFY(!ok);
    QVERIFY(!cp932CanHold(text));
}

// Both byte pairs must decode to the same kanji; the round-trip case shows that the encoder writes
// only the second form.
void RecordTextTest::cp932DecodesBothFormsOfIbmKanji()
{
    // Files written by other programs may hold the NEC-selected form of the same kanji.
    QCOMPARE(decodeCp932(QByteArray("\xee\xe0")), u"髙"_qs);
    QCOMPARE(decodeCp932(QByteArray("\xfb\xfc")), u"髙"_qs);
}

// A line always gives the full set of columns: separators after the last column stay inside it,
// and columns the line lacks come back empty.
void RecordTextTest::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("seven fields") << u"たろう;3;ごはん;;焼き魚;;すし"_qs
                                  << QStringList{u"たろう"_qs, u"3"_qs, u"ごはん"_qs, {},
                                                 u"焼き魚"_qs, {},      u"すし"_qs};
    QTest::newRow("surplus in column 6")
        << u"a;1;b;c;d;e;f;g;h"_qs
        << QStringList{u"a"_qs, u"1"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f;g;h"_qs};
    QTest::newRow("too few fields") << u"a;1;b"_qs << QStringList{u"a"_qs, u"1"_qs, u"b"_qs, {}, {}, {}, {}};
    QTest::newRow("no separator") << u"はなこ"_qs << QStringList{u"はなこ"_qs, {}, {}, {}, {}, {}, {}};
}

void RecordTextTest::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const MenuRecordRow row = splitMenuRecordLine(line);
    for (int column = 0; column < MenuRecordFields; ++column)
        QCOMPARE(row[column], fields[column]);
    // The slot after the last field stays empty even when the line carries surplus separators.
    QVERIFY(row[7].isEmpty());
}

void RecordTextTest::untouchedLinesKeepTheirBytes()
{
    // A line with bytes CP932 does not define, a short line, a line with a lone LF and a last
    // line without its line end: all come back as they were when another row changes.
    const QByteArray header("\x8e\x81\x96\xbc;\x93\xbe\x93_;\x83\x81\x83j\x83\x85\x81[\x82P;"
                            "\x83\x81\x83j\x83\x85\x81[\x82Q;\x83\x81\x83j\x83\x85\x81[\x82R;"
                            "\x83\x81\x83j\x83\x85\x81[\x82S;\x83\x81\x83j\x83\x85\x81[\x82T");
    // Header, an undecodable line, a short line ended by a lone LF, and a last line with no line
    // end.
    const QByteArray bytes = header + "\r\n\x85\x40\xff;1;;;;;\r\nshort;2\nlast;3;;;;;";
    MenuRecordFile file = parseMenuRecordFile(bytes);
    // Four rows: the header as row 0 plus three lines.
    QCOMPARE(file.rowCount, 4);
    QCOMPARE(file.rows[2][0], u"short"_qs);
    QCOMPARE(file.rows[2][1], u"2"_qs);
    // A line without a line end is still a pupil row.
    QCOMPARE(file.findPupil(u"last"_qs), 3);
    // With no free row in between, the first free row is the one after the last.
    QCOMPARE(file.firstFreeRow(), 4);
    MenuRecordRow row;
    row[0] = u"新"_qs;
    row[1] = u"0"_qs;
    file.setRow(file.firstFreeRow(), row);
    QByteArray out;
    QVERIFY(serialiseMenuRecordFile(file, &out));
    // Each line's content comes back byte for byte, but every line end is written as CR LF,
    // including the lone LF and the last line, which had none.
    QCOMPARE(out, header + "\r\n\x85\x40\xff;1;;;;;\r\nshort;2\r\nlast;3;;;;;\r\n\x90\x56;0;;;;;\r\n");
}

void RecordTextTest::readFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names"); // rows 1 onwards
    QTest::addColumn<bool>("utf8");
    // The file after a new pupil "新" is stored in the first free row.
    QTest::addColumn<QByteArray>("saved");

    // The header as the saver writes it; files that were headerless or UTF-8 start with this once
    // saved.
    const QByteArray h = HeaderBytes + "\r\n";
    // Without a header the first line is pupil row 1, and saving puts the header in front of it.
    QTest::newRow("no header: the first line is a pupil")
        << sjis(u"たろう;3;;;;;\r\nはなこ;1;;;;;\r\n"_qs) << QStringList{u"たろう"_qs, u"はなこ"_qs} << false
        << h + sjis(u"たろう;3;;;;;\r\nはなこ;1;;;;;\r\n"_qs) + NewPupil;
    // A header is still recognised with spaces around its first field, and its whole line, surplus
    // field included, is written back as it was.
    QTest::newRow("header with spaces around its first field")
        << QByteArray(" \x8e\x81\x96\xbc ;x\r\ntaro;1\r\n") << QStringList{u"taro"_qs} << false
        << QByteArray(" \x8e\x81\x96\xbc ;x\r\ntaro;1\r\n") + NewPupil;
    QTest::newRow("CR only line ends")
        << QByteArray(HeaderBytes + "\rtaro;1;;;;;\rjiro;2;;;;;\r") << QStringList{u"taro"_qs, u"jiro"_qs}
        << false << h + "taro;1;;;;;\r\njiro;2;;;;;\r\n" + NewPupil;
    // Blank lines are not rows and are dropped on saving; any mix of line ends becomes CR LF.
    QTest::newRow("CR, LF and CR LF mixed, blank lines")
        << QByteArray(HeaderBytes + "\ra;1\n\nb;2\r\n\r\rc;3") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs}
        << false << h + "a;1\r\nb;2\r\nc;3\r\n" + NewPupil;
    // A UTF-8 file is read as UTF-8 but saved as CP932 with the header line and no BOM.
    QTest::newRow("UTF-8 with BOM") << Bom + (menuRecordHeader() + u"\r\nたろう;3;ごはん;;;;\r\n"_qs).toUtf8()
                                    << QStringList{u"たろう"_qs} << true
                                    << h + sjis(u"たろう;3;ごはん;;;;\r\n"_qs) + NewPupil;
    // A wave dash from UTF-8 is read as its CP932 twin, so the pupil's name changes to the twin.
    QTest::newRow("UTF-8 without BOM or header, wave dash")
        << u"ゆい〜;2\nけん;4\n"_qs.toUtf8() << QStringList{u"ゆい～"_qs, u"けん"_qs} << true
        << h + sjis(u"ゆい～;2\r\nけん;4\r\n"_qs) + NewPupil;
    // Nothing is lost: the line CP932 cannot hold keeps its UTF-8 bytes, and reads again the
    // same way from the file that is now CP932.
    QTest::newRow("UTF-8 line that CP932 cannot hold is kept")
        << u"한국;1;;;;;\nたろう;2\n"_qs.toUtf8() << QStringList{Kept, u"たろう"_qs} << true
        << h + u"한국;1;;;;;"_qs.toUtf8() + "\r\n" + sjis(u"たろう;2\r\n"_qs) + NewPupil;
    // The file as a whole counts as CP932, yet the UTF-8 line still reads as UTF-8 and is saved
    // re-encoded in CP932.
    QTest::newRow("UTF-8 line added to a CP932 file")
        << h + sjis(u"たろう;2\r\n"_qs) + u"はなこ;5\r\n"_qs.toUtf8()
        << QStringList{u"たろう"_qs, u"はなこ"_qs} << false
        << h + sjis(u"たろう;2\r\nはなこ;5\r\n"_qs) + NewPupil;
    // A CP932 file is CP932: the bytes of 莉子 also read as the UTF-8 "从q", those of 凜子 as "꣎q".
    QTest::newRow("pupils whose CP932 names are also UTF-8")
        << h + sjis(u"莉子;12\r\n凜子;7\r\n"_qs) << QStringList{u"莉子"_qs, u"凜子"_qs} << false
        << h + sjis(u"莉子;12\r\n凜子;7\r\n"_qs) + NewPupil;
    // Bytes that are also valid UTF-8 are read as CP932 half-width katakana here.
    QTest::newRow("half-width katakana that is also valid UTF-8")
        << QByteArray("\xc3\xbd;3\r\n") << QStringList{u"ﾃｽ"_qs} << false << h + "\xc3\xbd;3\r\n" + NewPupil;
    // Both decode to the same replacement characters: neither is a pupil, both keep their bytes.
    QTest::newRow("two undecodable names")
        << h + "\x85\x40;1;;;;;\r\n\x85\x41;2;;;;;\r\n"
        << QStringList{Kept, Kept} << false << h + "\x85\x40;1;;;;;\r\n\x85\x41;2;;;;;\r\n" + NewPupil;
    // A line with an empty name but undecodable bytes is kept; it does not count as a free row for
    // a new pupil.
    QTest::newRow("undecodable line without a name is not free")
        << h + ";1;\x85\x40\r\n"
        << QStringList{Kept} << false << h + ";1;\x85\x40\r\n" + NewPupil;
    // A name of exactly MaxNameLength is a pupil; one character more makes the row kept instead.
    QTest::newRow("name of the longest length") << h + QByteArray(MaxNameLength, 'a') + ";1\r\n"
                                                << QStringList{QString(MaxNameLength, u'a')} << false
                                                << h + QByteArray(MaxNameLength, 'a') + ";1\r\n" + NewPupil;
    QTest::newRow("name one too long")
        << h + QByteArray(MaxNameLength + 1, 'a') + ";1\r\n"
        << QStringList{Kept} << false << h + QByteArray(MaxNameLength + 1, 'a') + ";1\r\n" + NewPupil;
}

void RecordTextTest::readFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, saved);

    MenuRecordFile file = parseMenuRecordFile(bytes);
    QCOMPARE(file.readAsUtf8, utf8);
    // rowCount includes row 0 for the header even when the file had none.
    QCOMPARE(file.rowCount, names.size() + 1);
    for (int row = 1; row < file.rowCount; ++row) {
        const QString& name = names.at(row - 1);
        // Kept rows are exactly the rows that hold no pupil.
        QCOMPARE(file.kept[row], name == Kept);
        QCOMPARE(file.holdsPupil(row), name != Kept);
        if (name == Kept) {
            // findPupil never returns a kept row, even when asked for that row's own name text.
            QVERIFY(file.findPupil(file.rows[row][0]) != row);
        } else {
            QCOMPARE(file.rows[row][0], name);
            QCOMPARE(file.findPupil(name), row);
        }
    }

    MenuRecordRow row;
    row[0] = u"新"_qs;
    row[1] = u"0"_qs;
    // No case has a free row between pupils, so the new pupil goes after the last row.
    QCOMPARE(file.firstFreeRow(), file.rowCount);
    file.setRow(file.firstFreeRow(), row);
    QByteArray out;
    QVERIFY(serialiseMenuRecordFile(file, &out));
    QCOMPARE(out, saved);

    // What was written reads back as the same pupils, and is written again unchanged.
    MenuRecordFile again = parseMenuRecordFile(out);
    // Once saved, the file is CP932 whatever it was read as.
    QVERIFY(!again.readAsUtf8);
    QCOMPARE(again.rowCount, file.rowCount);
    for (int r = 1; r < again.rowCount; ++r) {
        QCOMPARE(again.kept[r], file.kept[r]);
        QCOMPARE(again.rows[r][0], file.rows[r][0]);
    }
    QByteArray outAgain;
    QVERIFY(serialiseMenuRecordFile(again, &outAgain));
    // A second save must give the same bytes, so repeated read-save cycles leave the file as it
    // is.
    QCOMPARE(outAgain, out);
}

// Strict decoding fails on an undefined pair, on a lead byte with no trail byte, and on UTF-8
// text.
void RecordTextTest::strictDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("kana and kanji") << QByteArray("\x82\xbd\x89\xd4") << true;
    QTest::newRow("NEC-selected IBM kanji") << QByteArray("\xee\xe0") << true;
    QTest::newRow("undefined pair") << QByteArray("\x85\x40") << false;
    QTest::newRow("lead byte at the end") << QByteArray("a\x82") << false;
    QTest::newRow("UTF-8 kana") << u"たろう"_qs.toUtf8() << false;
}

void RecordTextTest::strictDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodes);
    const std::optional<QString> text = decodeCp932Strict(bytes);
    QCOMPARE(text.has_value(), decodes);
    // Where strict decoding succeeds it must match the lenient decoder, so the two differ only in
    // refusing.
    if (decodes)
        QCOMPARE(*text, decodeCp932(bytes));
}

// A name is storable only if it is non-empty, at most MaxNameLength characters long, holds no
// separator or line break, can be encoded in CP932, and is not the replacement character.
void RecordTextTest::storableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("storable");
    QTest::newRow("kana") << u"たろう"_qs << true;
    QTest::newRow("longest") << QString(MaxNameLength, u'あ') << true;
    QTest::newRow("one too long") << QString(MaxNameLength + 1, u'あ') << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("separator") << u"a;b"_qs << false;
    QTest::newRow("line break") << u"a\rb"_qs << false;
    QTest::newRow("emoji") << u"たろう😀"_qs << false;
    QTest::newRow("replacement character") << u"\uFFFD"_qs << false;
}

void RecordTextTest::storableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, storable);
    QCOMPARE(recordNameIsStorable(name), storable);
}

// Only leading ASCII digits count; a space, a sign, a full-width digit or no digit at all gives 0.
void RecordTextTest::bestRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("run");
    QTest::newRow("digits") << u"12"_qs << 12;
    QTest::newRow("leading zeros") << u"007"_qs << 7;
    QTest::newRow("digits then text") << u"12点"_qs << 12;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("text") << u"abc"_qs << 0;
    QTest::newRow("leading space") << u" 5"_qs << 0;
    QTest::newRow("negative") << u"-3"_qs << 0;
    QTest::newRow("full-width digits") << u"１２"_qs << 0;
    QTest::newRow("largest") << u"32767"_qs << 32767;
    // Values are capped at 32767, the largest qint16: 32768 gives 32767, and so does a
    // twenty-digit number, without wrapping.
    QTest::newRow("one too many") << u"32768"_qs << 32767;
    QTest::newRow("very long") << u"99999999999999999999"_qs << 32767;
}

void RecordTextTest::bestRun()
{
    QFETCH(QString, text);
    QFETCH(int, run);
    QCOMPARE(int(bestRunFromText(text)), run);
}

// Runs the suite with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(RecordTextTest)
#include "recordtexttest.moc"
