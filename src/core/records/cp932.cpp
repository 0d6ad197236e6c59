#include "core/records/cp932.h"

#include "core/records/cp932codec_p.h"

#include <QStringDecoder>
#include <utility>

namespace nibnib {

namespace {

// Characters a Linux input method gives where the CP932 table has a twin of its own.
constexpr std::pair<char16_t, char16_t> Cp932Twins[] = {
    {u'\u301C', u'\uFF5E'}, // WAVE DASH → FULLWIDTH TILDE
    {u'\u2212', u'\uFF0D'}, // MINUS SIGN → FULLWIDTH HYPHEN-MINUS
    {u'\u2016', u'\u2225'}, // DOUBLE VERTICAL LINE → PARALLEL TO
    {u'\u00A2', u'\uFFE0'}, // CENT SIGN → FULLWIDTH CENT SIGN
    {u'\u00A3', u'\uFFE1'}, // POUND SIGN → FULLWIDTH POUND SIGN
    {u'\u00AC', u'\uFFE2'}, // NOT SIGN → FULLWIDTH NOT SIGN
};

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

QByteArray encodeRaw(const QString& text, bool* ok)
{
    cp932codec::Encoded encoded = cp932codec::encode(text);
    bool good = !encoded.undefined;
    // Guard against the table's one-way codes (U+F86F written as the code of №): only what
    // comes back unchanged is really held.
    if (good) {
        const cp932codec::Decoded back = cp932codec::decode(encoded.bytes);
        good = !back.undefined && back.text == text;
    }
    if (ok)
        *ok = good;
    return std::move(encoded.bytes);
}

} // namespace

QString toCp932Twins(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        for (const auto& [from, to] : Cp932Twins) {
            if (c.unicode() == from) {
                c = QChar(to);
                break;
            }
        }
    }
    return out;
}

QString decodeCp932(const QByteArray& bytes)
{
    // A lead byte at the end is left out, as Qt's converter did (it waited for more bytes).
    return cp932codec::decode(bytes).text;
}

std::optional<QString> decodeCp932Strict(const QByteArray& bytes)
{
    // A lead byte at the end without its second byte is an error too.
    cp932codec::Decoded decoded = cp932codec::decode(bytes);
    if (decoded.undefined || decoded.cutShort)
        return std::nullopt;
    return std::move(decoded.text);
}

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool allAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QByteArray encodeCp932(const QString& text, bool* ok)
{
    return encodeRaw(toCp932Twins(text), ok);
}

bool cp932CanHold(const QString& text)
{
    bool ok = false;
    encodeCp932(text, &ok);
    return ok;
}

// Which reading a record file gets:
// - a UTF-8 byte order mark: UTF-8 (only editors put it there);
// - all bytes ASCII: CP932 (both readings are the same text, and CP932 is what is written);
// - not valid UTF-8: CP932. Japanese CP932 text is almost never valid UTF-8: the lead bytes of
//   kanji and kana (0x81-0x9F, 0xE0-0xEF) are followed by bytes that UTF-8 does not allow there,
//   and the header's first byte (0x8E) cannot begin a UTF-8 character at all;
// - valid UTF-8 that is not valid CP932: UTF-8;
// - valid as both: UTF-8 when it holds a character of three or four UTF-8 bytes (every kana and
//   kanji, hangul, emoji). The CP932 files that are also valid UTF-8 hold half-width katakana
//   such as "ﾃｽ" ("ý" in UTF-8): as UTF-8 they give characters of two bytes at most.
// Single lines of a CP932 file are read by the same rule (see menurecordfile.cpp).
bool readsAsUtf8(const QByteArray& bytes)
{
    if (allAscii(bytes))
        return false;
    const std::optional<QString> utf8 = decodeUtf8Strict(bytes);
    if (!utf8)
        return false;
    if (!decodeCp932Strict(bytes))
        return true;
    for (const QChar c : *utf8) {
        if (c.unicode() > 0x7FF)
            return true;
    }
    return false;
}

namespace {

enum class Utf16Reading
{
    None,     // not UTF-16
    Text,     // whole UTF-16 text
    Unusable, // marked as UTF-16, but not whole UTF-16 text
};

// Bytes as UTF-16 code units of this byte order; nothing when a surrogate stands alone or a byte
// is left over.
std::optional<QString> decodeUtf16Strict(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return std::nullopt;
    }
    return text;
}

// Whether UTF-16 text without a byte order mark is laid out as a record file: it has line breaks
// and no NUL character (which no editor writes into text).
bool looksLikeRecords(const QString& text)
{
    return !text.contains(QChar(0)) && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')));
}

// Which reading as UTF-16 a record file gets (what editors call "Unicode"):
// - a UTF-16 byte order mark (FF FE or FE FF; neither byte occurs in CP932 or UTF-8 text): UTF-16
//   of that byte order; it must be whole UTF-16 text without NUL characters (UTF-32 begins with
//   the same mark), else the file cannot be read;
// - no mark: UTF-16 only when the bytes hold a NUL byte (a line break in UTF-16 has one; CP932 and
//   UTF-8 record files never do) but no CR LF pair of bytes (every CP932 line this program writes
//   ends in one; in UTF-16 it is "\r\0\n\0"), and exactly one byte order gives whole text with
//   line breaks and no NUL character. A file this program wrote is never taken for UTF-16.
Utf16Reading readUtf16(const QByteArray& bytes, QString* text)
{
    const bool littleMark = bytes.startsWith("\xFF\xFE");
    const bool bigMark = bytes.startsWith("\xFE\xFF");
    if (littleMark || bigMark) {
        const std::optional<QString> decoded = decodeUtf16Strict(QByteArrayView(bytes).sliced(2), bigMark);
        if (!decoded || decoded->contains(QChar(0)))
            return Utf16Reading::Unusable;
        *text = *decoded;
        return Utf16Reading::Text;
    }
    if (!bytes.contains('\0') || bytes.contains("\r\n"))
        return Utf16Reading::None;
    const std::optional<QString> little = decodeUtf16Strict(bytes, false);
    const std::optional<QString> big = decodeUtf16Strict(bytes, true);
    const bool littleFits = little && looksLikeRecords(*little);
    const bool bigFits = big && looksLikeRecords(*big);
    if (littleFits == bigFits)
        return Utf16Reading::None;
    *text = littleFits ? *little : *big;
    return Utf16Reading::Text;
}

} // namespace

std::optional<QByteArray> utf8RecordBytes(const QByteArray& bytes)
{
    QString utf16;
    if (readUtf16(bytes, &utf16) == Utf16Reading::Text)
        return utf16.toUtf8();
    if (bytes.startsWith(Utf8Bom))
        return bytes.mid(Utf8Bom.size());
    if (readsAsUtf8(bytes))
        return bytes;
    return std::nullopt;
}

bool unreadableRecordText(const QByteArray& bytes)
{
    QString ignored;
    return readUtf16(bytes, &ignored) == Utf16Reading::Unusable;
}

QString decodeRecordText(const QByteArray& bytes)
{
    if (const std::optional<QByteArray> utf8 = utf8RecordBytes(bytes))
        return QString::fromUtf8(*utf8);
    return decodeCp932(bytes);
}

} // namespace nibnib
