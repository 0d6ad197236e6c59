#pragma once
// CP932 through the program's own table (cp932table_p.h): the conversion the record files have
// always had (Qt's "Shift_JIS" converter on Linux: ICU's ibm-943_P15A-2003, IBM's CP932), the
// same on every platform, without asking Qt for a converter (Qt on Windows and in the browser has
// none).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace nibnib::cp932codec {

struct Decoded
{
    QString text;
    // A byte or pair of bytes that CP932 does not define: read as U+001A (a single byte, or a
    // lead byte followed by a byte that cannot follow it) or U+FFFD (a pair).
    bool undefined = false;
    // The bytes end in a lead byte, which is left out of the text.
    bool cutShort = false;
};
Decoded decode(QByteArrayView bytes);

struct Encoded
{
    QByteArray bytes;
    // A character CP932 does not hold (written as the substitute 0xFC 0xFC, or as nothing for
    // the invisible ones ICU leaves out), a lone surrogate, or a high surrogate at the end (left
    // out).
    bool undefined = false;
};
Encoded encode(QStringView text);

} // namespace nibnib::cp932codec
