// Writes the program's CP932 table (src/core/records/cp932table_p.h) to standard output, read
// from Qt's "Shift_JIS" converter, which on Linux is ICU's CP932. The record files have always
// been written through that converter, so its conversion is the one the table must repeat, byte
// for byte, on platforms where Qt has no such converter (Windows, the browser).
//
// Besides the mappings it checks the shape of the conversion that cp932.cpp builds on: which
// bytes lead a double-byte character, which bytes may follow them, what an undefined byte or
// character becomes. It stops with a message when the converter does not have that shape, and
// checks the table it writes against the converter on every code point before writing it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtGlobal>
#include <vector>

namespace {

constexpr char16_t NoChar = 0xFFFF;
constexpr int TrailFirst = 0x40;
constexpr int TrailLast = 0xFC;
constexpr int TrailGap = 0x7F;
constexpr int TrailCount = TrailLast - TrailFirst + 1;
constexpr std::uint8_t NotLead = 0xFF;
constexpr std::uint8_t EmptyLead = 0xFE;
const char* const Name = "Shift_JIS";

[[noreturn]] void fail(const char* what, unsigned value = 0)
{
    std::fprintf(stderr, "cp932table: %s (0x%X)\n", what, value);
    std::exit(1);
}

struct Decoded
{
    QString text;
    bool error = false;
};

Decoded decode(const QByteArray& bytes, bool stateless)
{
    QStringDecoder decoder(Name,
                           stateless ? QStringConverter::Flag::Stateless : QStringConverter::Flag::Default);
    Decoded out;
    out.text = decoder.decode(bytes);
    out.error = decoder.hasError();
    return out;
}

struct Encoded
{
    QByteArray bytes;
    bool error = false;
};

Encoded encode(char32_t c)
{
    QStringEncoder encoder(Name);
    Encoded out;
    // Not QString::fromUcs4, which drops a leading U+FEFF as a byte order mark.
    const QChar pair[2] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
    const QString text = QChar::requiresSurrogates(c) ? QString(pair, 2) : QString(QChar(char16_t(c)));
    out.bytes = encoder.encode(text);
    out.error = encoder.hasError();
    return out;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

bool isTrail(int b)
{
    return b >= TrailFirst && b <= TrailLast && b != TrailGap;
}

void printArray(const char* declaration, const std::vector<unsigned>& values, int digits, int perLine)
{
    std::printf("inline constexpr %s = {\n", declaration);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::printf("%s0x%0*X,", i % perLine == 0 ? "    " : " ", digits, values[i]);
        if (i % perLine == std::size_t(perLine - 1) || i + 1 == values.size())
            std::printf("\n");
    }
    std::printf("};\n");
}

} // namespace

int main()
{
    if (!QStringDecoder(Name).isValid())
        fail("this Qt has no Shift_JIS converter (it needs ICU); make the table on Linux");

    // Single bytes: a lead byte alone is held back (and is an error when the text ends there);
    // an undefined byte reads as U+001A.
    std::array<char16_t, 256> single{};
    std::array<std::uint8_t, 256> leadRow{};
    for (int b = 0; b < 256; ++b) {
        const Decoded lone = decode(bytesOf({b}), true);
        const bool lead = lone.error && lone.text.isEmpty();
        if (lead != ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)))
            fail("lead bytes are not 0x81-0x9F and 0xE0-0xFC", b);
        leadRow[b] = lead ? EmptyLead : NotLead;
        single[b] = NoChar;
        if (lead)
            continue;
        if (lone.text.size() != 1)
            fail("a single byte does not read as one character", b);
        if (lone.error) {
            if (lone.text[0] != QChar(0x1A))
                fail("an undefined single byte does not read as U+001A", b);
        } else {
            single[b] = lone.text[0].unicode();
        }
    }

    // Double bytes. After a lead byte, a byte that cannot follow it reads as U+001A for the lead
    // byte alone and is read again; an undefined pair reads as U+FFFD.
    std::vector<std::array<char16_t, TrailCount>> rows;
    std::vector<std::uint16_t> decodable; // every code that reads as a character, in byte order
    for (int b = 0; b < 256; ++b) {
        if (single[b] != NoChar)
            decodable.push_back(std::uint16_t(b));
    }
    for (int lead = 0; lead < 256; ++lead) {
        if (leadRow[lead] == NotLead)
            continue;
        std::array<char16_t, TrailCount> row{};
        bool any = false;
        for (int trail = 0; trail < 256; ++trail) {
            const Decoded pair = decode(bytesOf({lead, trail, 'A'}), true);
            if (!isTrail(trail)) {
                const Decoded rest = decode(bytesOf({trail, 'A'}), false);
                if (pair.text != QString(QChar(0x1A)) + rest.text || !pair.error)
                    fail("a byte that cannot follow a lead byte is not read again", lead << 8 | trail);
                continue;
            }
            if (pair.text.size() != 2 || pair.text[1] != u'A')
                fail("a lead and a trail byte do not read as one character", lead << 8 | trail);
            if (pair.error) {
                if (pair.text[0] != QChar(0xFFFD))
                    fail("an undefined pair does not read as U+FFFD", lead << 8 | trail);
                continue;
            }
            const char16_t c = pair.text[0].unicode();
            if (c == 0 || c == NoChar || QChar::isSurrogate(c))
                fail("a pair reads as a character the table cannot hold", lead << 8 | trail);
            row[trail - TrailFirst] = c;
            decodable.push_back(std::uint16_t(lead << 8 | trail));
            any = true;
        }
        if (any) {
            if (rows.size() >= EmptyLead)
                fail("too many lead bytes with characters");
            leadRow[lead] = std::uint8_t(rows.size());
            rows.push_back(row);
        }
    }

    auto readChar = [&](std::uint16_t code) -> char16_t {
        if (code < 0x100)
            return single[code];
        return rows[leadRow[code >> 8]][(code & 0xFF) - TrailFirst];
    };

    // Every code point: what the converter writes for it.
    QByteArray substitute;
    std::map<char32_t, std::uint16_t> written;          // code points written without an error
    std::vector<std::pair<char32_t, char32_t>> skipped; // undefined and written as nothing
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const Encoded e = encode(c);
        if (!e.error) {
            if (c > 0xFFFF || (e.bytes.size() != 1 && e.bytes.size() != 2))
                fail("a character is written as something other than one code", c);
            const std::uint16_t code =
                e.bytes.size() == 1 ? std::uint8_t(e.bytes[0])
                                    : std::uint16_t(std::uint8_t(e.bytes[0]) << 8 | std::uint8_t(e.bytes[1]));
            if (decode(e.bytes, true).text.size() != 1)
                fail("a character is written as a code that does not read back", c);
            written[c] = code;
        } else if (e.bytes.isEmpty()) {
            if (!skipped.empty() && skipped.back().second + 1 == c)
                skipped.back().second = c;
            else
                skipped.emplace_back(c, c);
        } else {
            if (substitute.isEmpty())
                substitute = e.bytes;
            if (e.bytes != substitute || substitute.size() != 2)
                fail("undefined characters are not all written as one two-byte substitute", c);
        }
    }

    // Codes that read as a character the converter writes as another code (the duplicates), and
    // characters written as a code that reads as another character.
    std::vector<unsigned> decodeOnly;
    for (const std::uint16_t code : decodable) {
        const auto found = written.find(readChar(code));
        if (found == written.end() || found->second != code)
            decodeOnly.push_back(code);
    }
    std::vector<std::pair<char16_t, std::uint16_t>> encodeOnly;
    for (const auto& [c, code] : written) {
        if (readChar(code) != c)
            encodeOnly.emplace_back(char16_t(c), code);
    }

    // The table as cp932.cpp builds its writing side from it must write what the converter writes.
    std::vector<std::uint16_t> inverse(0x10000, 0xFFFF);
    for (const std::uint16_t code : decodable) {
        const char16_t c = readChar(code);
        if (!std::binary_search(decodeOnly.begin(), decodeOnly.end(), unsigned(code)) && inverse[c] == 0xFFFF)
            inverse[c] = code;
    }
    for (const auto& [c, code] : encodeOnly)
        inverse[c] = code;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const auto found = written.find(c);
        if ((found == written.end() ? 0xFFFF : found->second) != inverse[c])
            fail("the table would write a character otherwise than the converter", c);
    }

    const std::size_t doubleCount =
        std::count_if(decodable.begin(), decodable.end(), [](std::uint16_t code) { return code >= 0x100; });
    std::printf(
        "// CP932 as the record files have always been written: Qt's \"Shift_JIS\" converter on Linux\n"
        "// (ICU's CP932; Qt %s). Generated by tools/cp932table; do not edit.\n"
        "// %zu single-byte and %zu double-byte codes read as characters; %zu characters are written.\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace nibnib::cp932table {\n\n// clang-format off\n",
        qVersion(), decodable.size() - doubleCount, doubleCount, written.size());
    std::printf("// The character of each byte; NoChar for lead bytes and undefined bytes (read as U+001A).\n"
                "inline constexpr char16_t NoChar = 0x%04X;\n",
                NoChar);
    printArray("char16_t SingleByte[256]", std::vector<unsigned>(single.begin(), single.end()), 4, 12);
    std::printf(
        "\n// Lead bytes: the row of DoubleByte, EmptyLead for a lead byte without characters, or NotLead.\n"
        "inline constexpr std::uint8_t NotLead = 0x%02X;\ninline constexpr std::uint8_t EmptyLead = "
        "0x%02X;\n",
        NotLead, EmptyLead);
    printArray("std::uint8_t LeadRow[256]", std::vector<unsigned>(leadRow.begin(), leadRow.end()), 2, 16);
    std::printf(
        "\n// Bytes that may follow a lead byte: TrailFirst to TrailLast but TrailGap; any other byte\n"
        "// makes the lead byte alone undefined and is read again.\n"
        "inline constexpr int TrailFirst = 0x%02X;\ninline constexpr int TrailLast = 0x%02X;\n"
        "inline constexpr int TrailGap = 0x%02X;\ninline constexpr int TrailCount = %d;\n",
        TrailFirst, TrailLast, TrailGap, TrailCount);
    std::printf(
        "\n// The character of lead and trail byte, by row and trail - TrailFirst; 0 for an undefined\n"
        "// pair (read as U+FFFD).\ninline constexpr char16_t DoubleByte[%zu][TrailCount] = {\n",
        rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int lead = int(std::find(leadRow.begin(), leadRow.end(), std::uint8_t(r)) - leadRow.begin());
        std::printf("    { // 0x%02X\n", lead);
        for (int i = 0; i < TrailCount; ++i) {
            std::printf("%s0x%04X,", i % 12 == 0 ? "        " : " ", unsigned(rows[r][i]));
            if (i % 12 == 11 || i + 1 == TrailCount)
                std::printf("\n");
        }
        std::printf("    },\n");
    }
    std::printf(
        "};\n\n// Codes that read as a character that is written as another code (its first code).\n");
    printArray("std::uint16_t DecodeOnly[]", decodeOnly, 4, 12);
    std::printf("\n// Characters written as a code that reads as another character.\n"
                "struct EncodeOnlyCode {\n    char16_t unicode;\n    std::uint16_t code;\n};\n"
                "inline constexpr EncodeOnlyCode EncodeOnly[] = {\n");
    for (const auto& [c, code] : encodeOnly)
        std::printf("    {0x%04X, 0x%04X},\n", unsigned(c), unsigned(code));
    std::printf("};\n\n// Undefined characters written as nothing (an error all the same).\n"
                "struct CodePointRange {\n    char32_t first;\n    char32_t last;\n};\n"
                "inline constexpr CodePointRange Skipped[] = {\n");
    for (const auto& [first, last] : skipped)
        std::printf("    {0x%04X, 0x%04X},\n", unsigned(first), unsigned(last));
    std::printf("};\n\n// What any other undefined character, or a lone surrogate, is written as.\n"
                "inline constexpr char Substitute[2] = {'\\x%02X', '\\x%02X'};\n\n"
                "// clang-format on\n\n} // namespace nibnib::cp932table\n",
                unsigned(std::uint8_t(substitute[0])), unsigned(std::uint8_t(substitute[1])));
    return 0;
}
