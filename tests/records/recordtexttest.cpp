// The record files' text: CP932 with the input-method twins, and the menu record lines.
#include "records/menurecordfile.h"
#include "records/recordfileio.h"

#include <QTest>

using namespace nibnib;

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
    void bestRun_data();
    void bestRun();
};

void RecordTextTest::cp932RoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");
    // Bytes as Windows' code page 932 writes them.
    QTest::newRow("wave, minus, circled, IBM kanji, half-width kana")
        << u"～－①髙ｶﾀｶﾅ"_qs << QByteArray("\x81\x60\x81\x7c\x87\x40\xfb\xfc\xb6\xc0\xb6\xc5")
        << u"～－①髙ｶﾀｶﾅ"_qs;
    QTest::newRow("input-method twins") << u"\u301C\u2212\u2016\u00A2\u00A3\u00AC"_qs
                                        << QByteArray("\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca")
                                        << u"\uFF5E\uFF0D\u2225\uFFE0\uFFE1\uFFE2"_qs;
    QTest::newRow("header") << menuRecordHeader()
                            << QByteArray("\x8e\x81\x96\xbc;\x93\xbe\x93_;\x83\x81\x83j\x83\x85\x81[\x82P;"
                                          "\x83\x81\x83j\x83\x85\x81[\x82Q;\x83\x81\x83j\x83\x85\x81[\x82R;"
                                          "\x83\x81\x83j\x83\x85\x81[\x82S;\x83\x81\x83j\x83\x85\x81[\x82T")
                            << menuRecordHeader();
    QTest::newRow("ascii and full-width")
        << u"Taro Ｔａｒｏ"_qs << QByteArray("Taro \x82s\x82\x81\x82\x92\x82\x8f") << u"Taro Ｔａｒｏ"_qs;
}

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
    bool ok = true;
    encodeCp932(text, &ok);
    QVERIFY(!ok);
    QVERIFY(!cp932CanHold(text));
}

void RecordTextTest::cp932DecodesBothFormsOfIbmKanji()
{
    // Files written by other programs may hold the NEC-selected form of the same kanji.
    QCOMPARE(decodeCp932(QByteArray("\xee\xe0")), u"髙"_qs);
    QCOMPARE(decodeCp932(QByteArray("\xfb\xfc")), u"髙"_qs);
}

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
    QVERIFY(row[7].isEmpty());
}

void RecordTextTest::untouchedLinesKeepTheirBytes()
{
    // A line with bytes CP932 does not define, a short line, a line with a lone LF and a last
    // line without its line end: all come back as they were when another row changes.
    const QByteArray header("\x8e\x81\x96\xbc;\x93\xbe\x93_;\x83\x81\x83j\x83\x85\x81[\x82P;"
                            "\x83\x81\x83j\x83\x85\x81[\x82Q;\x83\x81\x83j\x83\x85\x81[\x82R;"
                            "\x83\x81\x83j\x83\x85\x81[\x82S;\x83\x81\x83j\x83\x85\x81[\x82T");
    const QByteArray bytes = header + "\r\n\x85\x40\xff;1;;;;;\r\nshort;2\nlast;3;;;;;";
    MenuRecordFile file = parseMenuRecordFile(bytes);
    QCOMPARE(file.rowCount, 4);
    QCOMPARE(file.rows[2][0], u"short"_qs);
    QCOMPARE(file.rows[2][1], u"2"_qs);
    QCOMPARE(file.findPupil(u"last"_qs), 3);
    QCOMPARE(file.firstFreeRow(), 4);
    MenuRecordRow row;
    row[0] = u"新"_qs;
    row[1] = u"0"_qs;
    file.setRow(file.firstFreeRow(), row);
    QByteArray out;
    QVERIFY(serialiseMenuRecordFile(file, &out));
    QCOMPARE(out, header + "\r\n\x85\x40\xff;1;;;;;\r\nshort;2\r\nlast;3;;;;;\r\n\x90\x56;0;;;;;\r\n");
}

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
    QTest::newRow("one too many") << u"32768"_qs << 32767;
    QTest::newRow("very long") << u"99999999999999999999"_qs << 32767;
}

void RecordTextTest::bestRun()
{
    QFETCH(QString, text);
    QFETCH(int, run);
    QCOMPARE(int(bestRunFromText(text)), run);
}

QTEST_GUILESS_MAIN(RecordTextTest)
#include "recordtexttest.moc"
