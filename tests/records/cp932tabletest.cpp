// The program's CP932 table against the conversion the record files have always had: Qt's
// "Shift_JIS" converter on Linux, which is ICU's CP932. Where Qt has that converter, every byte
// sequence of one or two bytes, every code point and every seed file of the fuzz corpora are
// converted both ways and compared. Where it has none (Windows, the browser), a digest of all of
// those conversions, taken here from ICU, stands in for it.

#include "core/records/cp932.h"

#include <functional>
#include <optional>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace nibnib;
using namespace Qt::Literals::StringLiterals;

namespace {

const char* const IcuName = "Shift_JIS";

bool haveIcu()
{
    return QStringDecoder(IcuName).isValid();
}

// The record files' conversion as it was written through Qt's converter.
QString icuDecode(const QByteArray& bytes)
{
    QStringDecoder decoder(IcuName);
    return decoder.decode(bytes);
}

std::optional<QString> icuDecodeStrict(const QByteArray& bytes)
{
    QStringDecoder decoder(IcuName, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray icuEncode(const QString& text, bool* ok)
{
    const QString twins = toCp932Twins(text);
    QStringEncoder encoder(IcuName);
    const QByteArray bytes = encoder.encode(twins);
    bool good = encoder.isValid() && !encoder.hasError();
    if (good) {
        QStringDecoder decoder(IcuName);
        const QString back = decoder.decode(bytes);
        good = !decoder.hasError() && back == twins;
    }
    *ok = good;
    return bytes;
}

struct Conversion
{
    std::function<QString(const QByteArray&)> decode;
    std::function<std::optional<QString>(const QByteArray&)> decodeStrict;
    std::function<QByteArray(const QString&, bool*)> encode;
};

const Conversion Table{[](const QByteArray& b) { return decodeCp932(b); },
                       [](const QByteArray& b) { return decodeCp932Strict(b); },
                       [](const QString& t, bool* ok) { return encodeCp932(t, ok); }};
const Conversion Icu{icuDecode, icuDecodeStrict, icuEncode};

// "U+3042 U+0041" for a failure's message.
QByteArray hex(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        out += (out.isEmpty() ? "U+" : " U+") +
               QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    return out;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

// Every sequence of one or two bytes.
QList<QByteArray> shortSequences()
{
    QList<QByteArray> out;
    for (int a = 0; a < 256; ++a) {
        out.append(bytesOf({a}));
        for (int b = 0; b < 256; ++b)
            out.append(bytesOf({a, b}));
    }
    return out;
}

// Every UTF-16 code unit alone (lone surrogates too), then every code point beyond the BMP.
QList<QString> everyCharacter()
{
    QList<QString> out;
    for (int c = 0; c < 0x10000; ++c)
        out.append(QString(QChar(char16_t(c))));
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        const QChar pair[2] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
        out.append(QString(pair, 2));
    }
    return out;
}

// All the conversions the digest covers, as one byte stream.
QByteArray digestOf(const Conversion& conversion, const QList<QByteArray>& sequences,
                    const QList<QString>& characters)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& bytes : sequences) {
        const QString text = conversion.decode(bytes);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        const std::optional<QString> strict = conversion.decodeStrict(bytes);
        hash.addData(strict ? QByteArrayView("+") : QByteArrayView("-"));
        hash.addData(QByteArrayView("|"));
    }
    for (const QString& text : characters) {
        bool ok = false;
        hash.addData(conversion.encode(text, &ok));
        hash.addData(ok ? QByteArrayView("+|") : QByteArrayView("-|"));
    }
    return hash.result().toHex();
}

// Taken from Qt's converter (Qt 6.4.2 with ICU 72, Debian 12); digestMatchesQtsConverter takes it
// again wherever Qt has the converter.
const QByteArray IcuDigest = "b0b70977f48a8691d2e2a39f262a29b5ad2e8b89ee129838237b9d0181806c63";

} // namespace

class Cp932TableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAndWritesLikeQtsConverter_data();
    void readsAndWritesLikeQtsConverter();
    void readsUndefinedBytesLikeQtsConverter_data();
    void readsUndefinedBytesLikeQtsConverter();
    void writesWhatItCannotHoldLikeQtsConverter_data();
    void writesWhatItCannotHoldLikeQtsConverter();
    void readsEveryByteSequenceLikeQtsConverter();
    void writesEveryCharacterLikeQtsConverter();
    void convertsTheFuzzCorporaLikeQtsConverter();
    void digestMatchesQtsConverter();
};

// Codes where a table made from another source (Windows' code page 932, the Unicode
// consortium's file) would differ, checked on every platform.
void Cp932TableTest::readsAndWritesLikeQtsConverter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // IBM's control codes: ICU exchanges these three; Windows keeps each byte as it is.
    QTest::newRow("0x1A") << bytesOf({0x1A}) << QString(QChar(0x1C));
    QTest::newRow("0x1C") << bytesOf({0x1C}) << QString(QChar(0x7F));
    QTest::newRow("0x7F") << bytesOf({0x7F}) << QString(QChar(0x1A));
    QTest::newRow("yen sign byte is the backslash") << QByteArray("\\") << u"\\"_s;
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xDF") << u"ｱﾟ"_s;
    // Characters with more than one code are written as the first in this order: JIS X 0208,
    // NEC's row 13, IBM's extension, NEC's selection of IBM's extension.
    QTest::newRow("nearly equal: JIS over NEC") << QByteArray("\x81\xE0") << u"≒"_s;
    QTest::newRow("not sign: JIS over IBM") << QByteArray("\x81\xCA") << u"￢"_s;
    QTest::newRow("roman one: NEC over IBM") << QByteArray("\x87\x54") << u"Ⅰ"_s;
    QTest::newRow("numero: NEC over IBM") << QByteArray("\x87\x82") << u"№"_s;
    QTest::newRow("small roman one: IBM over NEC's selection") << QByteArray("\xFA\x40") << u"ⅰ"_s;
    QTest::newRow("ladder taka: IBM over NEC's selection") << QByteArray("\xFB\xFC") << u"髙"_s;
    QTest::newRow("twins") << QByteArray("\x81\x60\x81\x7C\x81\x61\x81\x91\x81\x92\x81\xCA")
                           << u"～－∥￠￡￢"_s;
    QTest::newRow("user-defined area") << QByteArray("\xF0\x40\xF9\xFC") << u"\uE000\uE757"_s;
}

void Cp932TableTest::readsAndWritesLikeQtsConverter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(decodeCp932Strict(bytes).value_or(u"(not CP932)"_s), text);
    bool ok = false;
    QCOMPARE(encodeCp932(text, &ok), bytes);
    QVERIFY(ok);
}

void Cp932TableTest::readsUndefinedBytesLikeQtsConverter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("0x80") << bytesOf({0x80}) << u"\x1A"_s;
    QTest::newRow("0xA0 and 0xFD-0xFF") << bytesOf({0xA0, 0xFD, 0xFE, 0xFF}) << u"\x1A\x1A\x1A\x1A"_s;
    QTest::newRow("lead byte before a byte that cannot follow it")
        << bytesOf({0x82, 0x20, 0x82, 0x7F}) << u"\x1A \x1A\x1A"_s;
    QTest::newRow("undefined pairs") << bytesOf({0x85, 0x40, 0xEB, 0x9F, 0x82, 0xA0}) << u"\uFFFD\uFFFDあ"_s;
    QTest::newRow("lead byte at the end is left out") << bytesOf({0x82, 0xA0, 0x82}) << u"あ"_s;
}

void Cp932TableTest::readsUndefinedBytesLikeQtsConverter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(decodeCp932(bytes), text);
    QVERIFY(!decodeCp932Strict(bytes));
    if (haveIcu()) {
        QCOMPARE(icuDecode(bytes), text);
        QVERIFY(!icuDecodeStrict(bytes));
    }
}

void Cp932TableTest::writesWhatItCannotHoldLikeQtsConverter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00)); // with high: 😀
    const QString a = u"A"_s;
    QTest::newRow("yen sign") << u"¥A"_s
                              << QByteArray("\xFC\xFC"
                                            "A");
    QTest::newRow("one-way code: the code of numero") << u"\uF86F"_s << QByteArray("\x87\x82");
    QTest::newRow("high surrogate at the end") << a + high << QByteArray("A");
    QTest::newRow("high surrogate before a letter") << high + a
                                                    << QByteArray("\xFC\xFC"
                                                                  "A");
    QTest::newRow("low surrogate alone") << low + a
                                         << QByteArray("\xFC\xFC"
                                                       "A");
    QTest::newRow("two high surrogates") << high + high + a
                                         << QByteArray("\xFC\xFC\xFC\xFC"
                                                       "A");
    QTest::newRow("high surrogate before a pair") << high + high + low << QByteArray("\xFC\xFC\xFC\xFC");
    QTest::newRow("pair then low surrogate") << high + low + low + a
                                             << QByteArray("\xFC\xFC\xFC\xFC"
                                                           "A");
    QTest::newRow("invisible beyond the BMP") << QString::fromUcs4(U"\U000E0001A") << QByteArray("A");
    QTest::newRow("invisible in the BMP") << u"\u200B\uFEFFA"_s << QByteArray("A");
}

void Cp932TableTest::writesWhatItCannotHoldLikeQtsConverter()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    bool ok = true;
    QCOMPARE(encodeCp932(text, &ok), bytes);
    QVERIFY(!ok);
    QVERIFY(!cp932CanHold(text));
    if (haveIcu()) {
        bool icuOk = true;
        QCOMPARE(icuEncode(text, &icuOk), bytes);
        QVERIFY(!icuOk);
    }
}

void Cp932TableTest::readsEveryByteSequenceLikeQtsConverter()
{
    if (!haveIcu())
        QSKIP("Qt here has no Shift_JIS converter (built without ICU): digestMatchesQtsConverter checks the "
              "table");
    const QList<QByteArray> sequences = shortSequences();
    QByteArray all;
    int pairs = 0;
    for (const QByteArray& bytes : sequences) {
        const QString icu = icuDecode(bytes);
        const QString table = decodeCp932(bytes);
        QVERIFY2(table == icu, QByteArray(bytes.toHex(' ') + " reads as " + hex(table) +
                                          ", by Qt's converter as " + hex(icu))
                                   .constData());
        const std::optional<QString> icuStrict = icuDecodeStrict(bytes);
        QVERIFY2(decodeCp932Strict(bytes) == icuStrict,
                 QByteArray(bytes.toHex(' ') + " read strictly").constData());
        // Two bytes that read as one character: a double-byte code.
        pairs += bytes.size() == 2 && icuStrict && icuStrict->size() == 1;
        // Then all of them in one text, each followed by あ, so that a sequence read with too many
        // or too few bytes shows in what follows.
        all += bytes + "\x82\xA0";
    }
    QCOMPARE(pairs, 9604);
    QCOMPARE(decodeCp932(all), icuDecode(all));
}

void Cp932TableTest::writesEveryCharacterLikeQtsConverter()
{
    if (!haveIcu())
        QSKIP("Qt here has no Shift_JIS converter (built without ICU): digestMatchesQtsConverter checks the "
              "table");
    int held = 0;
    QString all;
    for (const QString& text : everyCharacter()) {
        bool icuOk = false;
        bool tableOk = true;
        const QByteArray icu = icuEncode(text, &icuOk);
        const QByteArray table = encodeCp932(text, &tableOk);
        QVERIFY2(table == icu && tableOk == icuOk,
                 QByteArray(hex(text) + " is written as " + table.toHex(' ') +
                            (tableOk ? " (held)" : " (not held)") + ", by Qt's converter as " +
                            icu.toHex(' ') + (icuOk ? " (held)" : " (not held)"))
                     .constData());
        held += tableOk;
        all += text;
    }
    QVERIFY2(held > 9300, QByteArray::number(held).constData());
    bool icuOk = true;
    bool tableOk = true;
    QCOMPARE(encodeCp932(all, &tableOk), icuEncode(all, &icuOk));
    QVERIFY(!tableOk && !icuOk);
}

// The seed files of the fuzz targets: record files as teachers' PCs left them, torn, in UTF-8,
// with bytes CP932 does not define. Each whole file and each line is read, and each line's text
// written again.
void Cp932TableTest::convertsTheFuzzCorporaLikeQtsConverter()
{
    if (!haveIcu())
        QSKIP("Qt here has no Shift_JIS converter (built without ICU): digestMatchesQtsConverter checks the "
              "table");
    int files = 0;
    QDirIterator it(QStringLiteral(FUZZ_CORPORA), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        ++files;
        QList<QByteArray> pieces = bytes.split('\n');
        pieces.prepend(bytes);
        for (const QByteArray& piece : pieces) {
            QCOMPARE(decodeCp932(piece), icuDecode(piece));
            QCOMPARE(decodeCp932Strict(piece), icuDecodeStrict(piece));
            const QString text = icuDecode(piece);
            bool ok = false;
            bool icuOk = false;
            QCOMPARE(encodeCp932(text, &ok), icuEncode(text, &icuOk));
            QCOMPARE(ok, icuOk);
        }
    }
    QVERIFY2(files >= 20, QByteArray::number(files).constData());
}

void Cp932TableTest::digestMatchesQtsConverter()
{
    const QList<QByteArray> sequences = shortSequences();
    const QList<QString> characters = everyCharacter();
    if (haveIcu())
        QCOMPARE(digestOf(Icu, sequences, characters), IcuDigest);
    QCOMPARE(digestOf(Table, sequences, characters), IcuDigest);
}

QTEST_GUILESS_MAIN(Cp932TableTest)
#include "cp932tabletest.moc"
