/*
 * Converts the menu record file between bytes and a table of rows. Parsing drops blank lines and
 * decodes each remaining line into columns while keeping its raw bytes; lines past the table's
 * last row go to surplus. Rows edited through setRow are marked changed. Serialising encodes only
 * those rows, copies every other line byte for byte and appends surplus, so the header in row 0
 * and unchanged pupils keep their exact bytes.
 */
#include "menurecordfile.h"

#include "records/recordfileio.h"

namespace nibnib {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // A final LF adds no empty line: start then equals the size and the loop ends.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

QString menuRecordHeader()
{
    return QStringLiteral("氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５");
}

MenuRecordRow splitMenuRecordLine(const QString& line)
{
    MenuRecordRow row;
    QString rest = line;
    for (int column = 0; column < MenuRecordFields - 1; ++column) {
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        if (semicolon < 0) {
            row[column] = rest;
            return row;
        }
        row[column] = rest.left(semicolon);
        rest = rest.mid(semicolon + 1);
    }
    row[MenuRecordFields - 1] = rest;
    return row;
}

int MenuRecordFile::findPupil(const QString& name) const
{
    // Without this check an empty name would match the first free row, since firstFreeRow treats
    // an empty name as free.
    if (name.isEmpty())
        return 0;
    for (int row = 1; row <= MaxPupilRow; ++row) {
        if (rows[row][0] == name)
            return row;
    }
    return 0;
}

int MenuRecordFile::firstFreeRow() const
{
    for (int row = 1; row <= MaxPupilRow; ++row) {
        if (rows[row][0].isEmpty())
            return row;
    }
    return 0;
}

void MenuRecordFile::setRow(int row, const MenuRecordRow& fields)
{
    for (int column = 0; column < MenuRecordFields; ++column)
        rows[row][column] = fields[column];
    changed[row] = true;
    // Raising rowCount brings the row inside the loops of serialiseMenuRecordFile. Rows skipped in
    // between hold no bytes and are not marked changed, so nothing is written for them.
    if (row >= rowCount)
        rowCount = row + 1;
}

MenuRecordFile parseMenuRecordFile(const QByteArray& bytes)
{
    MenuRecordFile file;
    for (const QByteArray& line : splitLines(bytes)) {
        if (line.isEmpty())
            continue; // a blank line holds nobody
        // Once the table is full, later lines are not parsed; they are written back unchanged
        // after every row.
        if (file.rowCount == MenuRecordRows) {
            file.surplus.append(line);
            continue;
        }
        file.rows[file.rowCount] = splitMenuRecordLine(decodeCp932(line));
        file.lines[file.rowCount] = line;
        ++file.rowCount;
    }
    return file;
}

bool serialiseMenuRecordFile(const MenuRecordFile& file, QByteArray* bytes)
{
    QByteArray out;
    auto encodeRow = [&](int row) {
        QStringList fields;
        for (int column = 0; column < MenuRecordFields; ++column)
            fields.append(file.rows[row][column]);
        bool ok = false;
        const QByteArray line = encodeCp932(fields.join(QLatin1Char(';')), &ok);
        out += line + LineEnd;
        return ok;
    };

    // A header is invented only when some pupil line will follow it, so a file that holds nothing
    // stays empty.
    bool anyPupil = !file.surplus.isEmpty();
    for (int row = 1; row < file.rowCount; ++row)
        anyPupil = anyPupil || file.changed[row] || !file.lines[row].isEmpty();

    // The header: kept as read; written afresh when the file had none (without it every
    // pupil line would be taken for the header at the next reading).
    const bool headerRead = file.rowCount > 0 && !file.changed[0] && !file.rows[0][0].isEmpty();
    if (headerRead)
        out += file.lines[0] + LineEnd;
    else if (file.changed[0] && !file.rows[0][0].isEmpty()) {
        if (!encodeRow(0))
            return false;
    } else if (anyPupil)
        out += encodeCp932(menuRecordHeader()) + LineEnd;

    for (int row = 1; row < file.rowCount; ++row) {
        if (file.changed[row]) {
            // A row that CP932 cannot hold ends the whole serialisation. *bytes is assigned only
            // at the end, so it stays as the caller had it.
            if (!encodeRow(row))
                return false;
        } else if (!file.lines[row].isEmpty()) {
            out += file.lines[row] + LineEnd;
        }
    }
    for (const QByteArray& line : file.surplus)
        out += line + LineEnd;
    *bytes = out;
    return true;
}

// For example, "12点" gives 12 and "abc" gives 0. "99999" passes 32767 at its fifth digit and gives
// 32767, which also keeps a long digit string from overflowing int.
qint16 bestRunFromText(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 32767)
            return 32767;
    }
    return qint16(value);
}

} // namespace nibnib
