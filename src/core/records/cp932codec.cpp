#include "core/records/cp932codec_p.h"

#include "core/records/cp932table_p.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <QChar>

namespace nibnib::cp932codec {

namespace {

using namespace cp932table;

constexpr char16_t UndefinedByte = 0x001A;
constexpr char16_t UndefinedPair = 0xFFFD;
constexpr std::uint16_t NoCode = 0xFFFF;

bool isTrail(unsigned char b)
{
    return b >= TrailFirst && b <= TrailLast && b != TrailGap;
}

bool isSkipped(char32_t c)
{
    return std::any_of(std::begin(Skipped), std::end(Skipped),
                       [c](const CodePointRange& range) { return c >= range.first && c <= range.last; });
}

// The code each character is written as: the table read backwards, the codes that only read
// left out. Built at first use (128 KiB) rather than kept in the program.
class WrittenCodes
{
public:
    WrittenCodes()
    {
        std::fill(std::begin(m_code), std::end(m_code), NoCode);
        // Codes are taken in ascending order, so the sorted DecodeOnly is walked alongside.
        for (int b = 0; b < 256; ++b) {
            if (SingleByte[b] != NoChar)
                take(char16_t(SingleByte[b]), std::uint16_t(b));
        }
        for (int lead = 0; lead < 256; ++lead) {
            const std::uint8_t row = LeadRow[lead];
            if (row == NotLead || row == EmptyLead)
                continue;
            for (int i = 0; i < TrailCount; ++i) {
                if (DoubleByte[row][i] != 0)
                    take(DoubleByte[row][i], std::uint16_t(lead << 8 | (TrailFirst + i)));
            }
        }
        for (const EncodeOnlyCode& extra : EncodeOnly)
            m_code[extra.unicode] = extra.code;
    }

    std::uint16_t operator[](char16_t c) const { return m_code[c]; }

private:
    void take(char16_t c, std::uint16_t code)
    {
        while (m_decodeOnly != std::end(DecodeOnly) && *m_decodeOnly < code)
            ++m_decodeOnly;
        const bool readOnly = m_decodeOnly != std::end(DecodeOnly) && *m_decodeOnly == code;
        if (!readOnly && m_code[c] == NoCode)
            m_code[c] = code;
    }

    std::uint16_t m_code[0x10000];
    const std::uint16_t* m_decodeOnly = std::begin(DecodeOnly);
};

const WrittenCodes& writtenCodes()
{
    static const WrittenCodes codes;
    return codes;
}

} // namespace

Decoded decode(QByteArrayView bytes)
{
    Decoded out;
    out.text.resize(bytes.size()); // one character at most for each byte
    char16_t* to = reinterpret_cast<char16_t*>(out.text.data());
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = from + bytes.size();
    while (from < end) {
        const unsigned char b = *from;
        const std::uint8_t row = LeadRow[b];
        if (row == NotLead) {
            char16_t c = SingleByte[b];
            if (c == NoChar) {
                c = UndefinedByte;
                out.undefined = true;
            }
            *to++ = c;
            ++from;
            continue;
        }
        if (from + 1 == end) {
            out.cutShort = true;
            break;
        }
        const unsigned char trail = from[1];
        if (!isTrail(trail)) {
            // The lead byte alone is undefined; the byte after it is read again.
            *to++ = UndefinedByte;
            out.undefined = true;
            ++from;
            continue;
        }
        char16_t c = row == EmptyLead ? 0 : DoubleByte[row][trail - TrailFirst];
        if (c == 0) {
            c = UndefinedPair;
            out.undefined = true;
        }
        *to++ = c;
        from += 2;
    }
    out.text.truncate(to - reinterpret_cast<const char16_t*>(out.text.constData()));
    return out;
}

Encoded encode(QStringView text)
{
    const WrittenCodes& codes = writtenCodes();
    Encoded out;
    out.bytes.resize(2 * text.size()); // two bytes at most for each UTF-16 unit
    char* to = out.bytes.data();
    auto undefined = [&](char32_t c) {
        out.undefined = true;
        if (!isSkipped(c)) {
            *to++ = Substitute[0];
            *to++ = Substitute[1];
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size()) {
                // ICU holds it back for the text that may follow, so nothing is written.
                out.undefined = true;
                break;
            }
            const char16_t next = text[i + 1].unicode();
            if (QChar::isLowSurrogate(next)) {
                undefined(QChar::surrogateToUcs4(c, next)); // CP932 holds nothing beyond the BMP
                ++i;
            } else {
                undefined(c);
            }
            continue;
        }
        const std::uint16_t code = codes[c]; // none for a lone low surrogate
        if (code == NoCode) {
            undefined(c);
        } else if (code < 0x100) {
            *to++ = char(code);
        } else {
            *to++ = char(code >> 8);
            *to++ = char(code & 0xFF);
        }
    }
    out.bytes.truncate(to - out.bytes.constData());
    return out;
}

} // namespace nibnib::cp932codec
