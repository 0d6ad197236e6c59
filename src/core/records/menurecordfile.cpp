#include "core/records/menurecordfile.h"

#include "core/records/cp932.h"

namespace nibnib {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

struct ReadLine
{
    QByteArray bytes; // as it is to be written back
    QString text;
    bool rewritable = false;
};

// A line of a file read as UTF-8 (utf8File) is written back in CP932 when CP932 holds its text.
// Any other line keeps its own bytes and reads as the CP932 file written next will read them:
// as CP932 when it is CP932 text that this program would write in the same bytes, which every
// line it writes for a pupil is, even where those bytes also happen to be UTF-8 (a name of a
// level-2 kanji and another can be); otherwise, when it is UTF-8 (a line a modern editor added),
// as UTF-8, and in CP932 from then on when CP932 holds it.
ReadLine readLine(const QByteArray& raw, bool utf8File)
{
    const std::optional<QString> utf8 = decodeUtf8Strict(raw);
    // The UTF-8 text in CP932, where CP932 holds it.
    const auto utf8InCp932 = [&]() -> std::optional<ReadLine> {
        bool holds = false;
        QByteArray bytes = encodeCp932(*utf8, &holds);
        if (!holds)
            return std::nullopt;
        return ReadLine{std::move(bytes), toCp932Twins(*utf8), true};
    };
    if (utf8 && utf8File) {
        if (std::optional<ReadLine> line = utf8InCp932())
            return *line;
    }
    if (const std::optional<QString> cp932 = decodeCp932Strict(raw)) {
        bool holds = false;
        const bool sameBytes = encodeCp932(*cp932, &holds) == raw;
        if (!utf8 || sameBytes)
            return {raw, *cp932, holds};
    }
    if (utf8) {
        if (std::optional<ReadLine> line = utf8InCp932())
            return *line;
        return {raw, *utf8, false};
    }
    return {raw, decodeCp932(raw), false};
}

bool isHeader(const QString& line)
{
    return line.section(QLatin1Char(';'), 0, 0).trimmed() == QStringLiteral("氏名");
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

bool recordNameIsStorable(const QString& name)
{
    return !name.isEmpty() && name.size() <= MaxNameLength && !name.contains(QLatin1Char(';')) &&
           !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) && cp932CanHold(name);
}

bool MenuRecordFile::holdsPupil(int row) const
{
    return row >= 1 && row <= MaxPupilRow && !kept[row] && !rows[row][0].isEmpty();
}

int MenuRecordFile::findPupil(const QString& name) const
{
    if (name.isEmpty())
        return 0;
    for (int row = 1; row <= MaxPupilRow; ++row) {
        if (holdsPupil(row) && rows[row][0] == name)
            return row;
    }
    return 0;
}

int MenuRecordFile::firstFreeRow() const
{
    for (int row = 1; row <= MaxPupilRow; ++row) {
        if (!kept[row] && rows[row][0].isEmpty())
            return row;
    }
    return 0;
}

int MenuRecordFile::rowFor(const QString& name, bool* known) const
{
    const int row = findPupil(name);
    *known = row != 0;
    return row ? row : firstFreeRow();
}

QList<PupilRecord> MenuRecordFile::pupils() const
{
    QList<PupilRecord> found;
    for (int row = 1; row < rowCount; ++row) {
        if (holdsPupil(row))
            found.append(pupil(row));
    }
    return found;
}

void MenuRecordFile::setRow(int row, const MenuRecordRow& fields)
{
    for (int column = 0; column < MenuRecordFields; ++column)
        rows[row][column] = fields[column];
    changed[row] = true;
    if (row >= rowCount)
        rowCount = row + 1;
}

MenuRecordFile parseMenuRecordFile(const QByteArray& bytes)
{
    MenuRecordFile file;
    const std::optional<QByteArray> utf8 = utf8RecordBytes(bytes);
    file.readAsUtf8 = utf8.has_value();
    for (const QByteArray& raw : splitLines(utf8 ? *utf8 : bytes)) {
        // A blank line holds nobody; nor does a line of nothing but a byte order mark, which an
        // editor may leave where it joined two files.
        if (raw.isEmpty() || raw == QByteArrayLiteral("\xEF\xBB\xBF"))
            continue;
        if (file.rowCount == MenuRecordRows) {
            // Nobody's row: only a UTF-8 file's lines change (into CP932), the rest stay as read.
            file.surplus.append(file.readAsUtf8 ? readLine(raw, true).bytes : raw);
            continue;
        }
        const ReadLine line = readLine(raw, file.readAsUtf8);
        if (file.rowCount == 0) {
            file.rowCount = 1;
            if (isHeader(line.text)) {
                // A UTF-8 header that CP932 cannot hold would not read as the header from the
                // CP932 file written next: this program's header takes its place.
                const bool replace = file.readAsUtf8 && !line.rewritable;
                file.rows[0] = splitMenuRecordLine(replace ? menuRecordHeader() : line.text);
                file.lines[0] = replace ? encodeCp932(menuRecordHeader()) : line.bytes;
                continue;
            }
        }
        const int row = file.rowCount++;
        file.rows[row] = splitMenuRecordLine(line.text);
        file.lines[row] = line.bytes;
        file.kept[row] = !line.rewritable || file.rows[row][0].size() > MaxNameLength;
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
