#pragma once
// The menu record file's text: splitting its lines into the table's columns and writing a table
// back. Lines that this program did not change are written back byte for byte, so a line it
// cannot fully understand (odd bytes, too few fields, a 102nd line) is never damaged.

#include "core/base/pupilname.h"
#include "core/records/menurecordtable.h"
#include "core/records/pupilrecord.h"

#include <array>
#include <QByteArray>
#include <QList>
#include <QString>

namespace nibnib {

// "氏名;得点;メニュー１;...;メニュー５" (full-width digits).
QString menuRecordHeader();

// Whether the record files can keep this name as a pupil's: not empty, no ";" or line break,
// no longer than MaxNameLength, and every character held by CP932.
bool recordNameIsStorable(const QString& name);

// Columns 0 to 6 of one line: columns 0 to 5 each take the text before the next ";", column 6
// the rest (further ";" included). A line with fewer ";" keeps its fields; the rest are empty.
MenuRecordRow splitMenuRecordLine(const QString& line);

struct MenuRecordFile
{
    // Row 0 is the header when the file's first non-empty line is one (its first field is
    // "氏名"), else empty: a first line that is not the header is a pupil's. Rows 1 onwards are
    // the following non-empty lines; rows >= rowCount are empty.
    MenuRecordTable rows{};
    int rowCount = 0;
    // Each read row's line as it will be written back when it is not changed, without its line
    // end: the bytes as they stood in the file, or their CP932 form when the file was UTF-8 or
    // UTF-16.
    std::array<QByteArray, MenuRecordRows> lines{};
    // Rows to be written from their fields instead of their old bytes.
    std::array<bool, MenuRecordRows> changed{};
    // Lines this program cannot write back from their fields (bytes that do not read as text,
    // characters CP932 lacks, a name longer than MaxNameLength): written back byte for byte,
    // never matched by a name nor shown in the name list, never handed out as a free row.
    std::array<bool, MenuRecordRows> kept{};
    // Non-empty lines after the 101st, kept as they were (in CP932 when the file was UTF-8 or
    // UTF-16).
    QList<QByteArray> surplus;
    // The file was UTF-8 or UTF-16 (saved by a modern editor) and was read through its UTF-8 form;
    // it is written back as CP932.
    bool readAsUtf8 = false;

    bool hasHeader() const { return rowCount > 0 && !rows[0][0].isEmpty(); }
    // Whether row 1 to 100 holds a pupil that may sign in and be shown in the name list.
    bool holdsPupil(int row) const;
    // Row 1 to 100 whose name is exactly this one; 0 when none. Kept lines are never found.
    int findPupil(const QString& name) const;
    // First row of 1 to 100 without a name and not kept; 0 when there is none.
    int firstFreeRow() const;
    // The row that holds this pupil (*known true), else the first free row; 0 when the class is full.
    int rowFor(const QString& name, bool* known) const;
    // The pupils of the rows that hold one, in the file's order.
    QList<PupilRecord> pupils() const;
    void setRow(int row, const MenuRecordRow& fields);
    // Row 1 to 100 as a pupil's record, and a changed record put into such a row.
    PupilRecord pupil(int row) const { return PupilRecord::fromColumns(rows[row]); }
    void setPupil(int row, const PupilRecord& record) { setRow(row, record.columns()); }
};

// Lines end in CR LF, LF or CR alone (older editors), mixed as they come; blank lines hold
// nobody. A UTF-8 or UTF-16 file (see utf8RecordBytes) is read through its UTF-8 form.
MenuRecordFile parseMenuRecordFile(const QByteArray& bytes);

// The file's new bytes (CP932, CR LF). A header line is written when the file had none. False
// when a changed row holds text that CP932 cannot keep (then nothing should be written).
bool serialiseMenuRecordFile(const MenuRecordFile& file, QByteArray* bytes);

// Column 1 as a best run: leading decimal digits; 0 when the text does not begin with a digit;
// values above 32767 are kept at 32767.
qint16 bestRunFromText(const QString& text);

} // namespace nibnib
