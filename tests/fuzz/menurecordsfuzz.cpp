// Fuzz target: the menu record file's reader and writer.
//
// The input is the bytes of a record file, optionally followed by a NUL byte and an edit: UTF-8
// text whose TAB-separated fields are stored as one pupil's row the way a save stores it (in the
// row that holds the name, else in the first free row).
//
// What must hold for every input:
// - writing back what was read, and reading that again, gives the same table; every line that was
//   not changed keeps its bytes (its CP932 form when the file was UTF-8); writing the second
//   reading gives the same bytes again, and the second reading is never UTF-8;
// - a kept line (one that cannot be written back from its fields) is never found by its name,
//   never handed out as a free row, and reads again as kept;
// - a row whose text CP932 cannot hold is refused; when the writer accepts, the changed row is in
//   the file exactly as CP932 holds it (no character lost or replaced).
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstdint>
#include <QByteArray>
#include <QStringList>

using namespace nibnib;

namespace {

bool sameFields(const MenuRecordRow& a, const MenuRecordRow& b)
{
    for (int column = 0; column < MenuRecordFields; ++column) {
        if (a[column] != b[column])
            return false;
    }
    return true;
}

// Writes the file, reads it back and checks it against what was meant to be written. The
// expected table is the file's own table except for the changed row, given as it reads back.
void checkRoundTrip(const MenuRecordFile& file, int changedRow, const MenuRecordRow& changedFields)
{
    QByteArray out;
    bool canHold = true;
    if (changedRow > 0) {
        for (int column = 0; column < MenuRecordFields; ++column)
            canHold = canHold && cp932CanHold(changedFields[column]);
    }
    const bool written = serialiseMenuRecordFile(file, &out);
    FUZZ_CHECK(written == canHold);
    if (!written)
        return;

    const MenuRecordFile again = parseMenuRecordFile(out);
    FUZZ_CHECK(!again.readAsUtf8 || out.isEmpty());
    // The header: kept when it was read, a fresh one when the file had none but has pupils now.
    const bool headerRead = file.hasHeader();
    const bool anyPupil = file.rowCount > 1;
    FUZZ_CHECK(again.rowCount == (anyPupil ? file.rowCount : (headerRead ? 1 : 0)));
    FUZZ_CHECK(again.surplus == file.surplus);

    if (headerRead) {
        FUZZ_CHECK(again.lines[0] == file.lines[0]);
        FUZZ_CHECK(sameFields(again.rows[0], file.rows[0]));
    } else if (again.rowCount > 0) {
        FUZZ_CHECK(sameFields(again.rows[0], splitMenuRecordLine(menuRecordHeader())));
    }

    for (int row = 1; row < file.rowCount; ++row) {
        if (row == changedRow) {
            MenuRecordRow expected;
            QStringList fields;
            for (int column = 0; column < MenuRecordFields; ++column) {
                expected[column] = toCp932Twins(changedFields[column]);
                fields.append(expected[column]);
            }
            FUZZ_CHECK(sameFields(again.rows[row], expected));
            // Nothing in the line that CP932 does not hold: it decodes to exactly the fields.
            FUZZ_CHECK(decodeCp932(again.lines[row]) == fields.join(QLatin1Char(';')));
        } else {
            FUZZ_CHECK(again.lines[row] == file.lines[row]);
            FUZZ_CHECK(again.kept[row] == file.kept[row]);
            // A kept line's fields are only what could be made of its bytes (a UTF-8 file's
            // broken line reads differently once the file is CP932); its bytes are what counts.
            if (!file.kept[row])
                FUZZ_CHECK(sameFields(again.rows[row], file.rows[row]));
        }
    }

    QByteArray outAgain;
    FUZZ_CHECK(serialiseMenuRecordFile(again, &outAgain));
    FUZZ_CHECK(outAgain == out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = input.lastIndexOf('\0');
    const QByteArray bytes = nul < 0 ? input : input.left(nul);

    MenuRecordFile file = parseMenuRecordFile(bytes);
    FUZZ_CHECK(file.rowCount >= 0 && file.rowCount <= MenuRecordRows);
    FUZZ_CHECK(file.surplus.isEmpty() || file.rowCount == MenuRecordRows);
    FUZZ_CHECK(file.hasHeader() || file.rows[0][0].isEmpty());
    for (int row = 1; row < file.rowCount; ++row) {
        if (file.kept[row]) {
            FUZZ_CHECK(file.findPupil(file.rows[row][0]) != row);
            FUZZ_CHECK(!file.holdsPupil(row));
        } else if (file.holdsPupil(row)) {
            FUZZ_CHECK(file.rows[row][0].size() <= MaxNameLength);
            FUZZ_CHECK(file.findPupil(file.rows[row][0]) != 0);
        }
    }
    checkRoundTrip(file, 0, {});

    if (nul < 0)
        return 0;
    // The edit: fields as a save gives them (no ";" and no line break; the callers keep those out).
    QStringList parts = QString::fromUtf8(input.mid(nul + 1)).split(QLatin1Char('\t'));
    MenuRecordRow fields;
    for (int column = 0; column < MenuRecordFields && column < parts.size(); ++column) {
        QString field = parts.at(column);
        field.remove(QLatin1Char(';')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        fields[column] = field;
    }
    int row = file.findPupil(fields[0]);
    if (!row)
        row = file.firstFreeRow();
    if (!row)
        return 0; // a full class: the save stores nothing
    FUZZ_CHECK(!file.kept[row]);
    file.setRow(row, fields);
    checkRoundTrip(file, row, fields);
    return 0;
}
