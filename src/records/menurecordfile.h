#pragma once
// The menu record file's text: splitting its lines into the table's columns and writing a table
// back. Lines that this program did not change are written back byte for byte, so a line it
// cannot fully understand (odd bytes, too few fields, a 102nd line) is never damaged.

#include "records/menurecordtable.h"

#include <array>
#include <QByteArray>
#include <QList>
#include <QString>

namespace nibnib {

// "氏名;得点;メニュー１;...;メニュー５" (full-width digits).
QString menuRecordHeader();

// Columns 0 to 6 of one line: columns 0 to 5 each take the text before the next ";", column 6
// the rest (further ";" included). A line with fewer ";" keeps its fields; the rest are empty.
MenuRecordRow splitMenuRecordLine(const QString& line);

struct MenuRecordFile
{
    // Row n is the file's n-th non-empty line (row 0 the header); rows >= rowCount are empty.
    MenuRecordTable rows{};
    int rowCount = 0;
    // Each read row's line as it stood in the file, without its line end.
    std::array<QByteArray, MenuRecordRows> lines{};
    // Rows to be written from their fields instead of their old bytes.
    std::array<bool, MenuRecordRows> changed{};
    // Non-empty lines after the 101st, kept as they were.
    QList<QByteArray> surplus;

    // Row 1 to 100 whose name is exactly this one; 0 when none.
    int findPupil(const QString& name) const;
    // First row of 1 to 100 without a name; 0 when every row holds one.
    int firstFreeRow() const;
    void setRow(int row, const MenuRecordRow& fields);
};

MenuRecordFile parseMenuRecordFile(const QByteArray& bytes);

// The file's new bytes (CP932, CR LF). A header line is written when the file had none. False
// when a changed row holds text that CP932 cannot keep (then nothing should be written).
bool serialiseMenuRecordFile(const MenuRecordFile& file, QByteArray* bytes);

// Column 1 as a best run: leading decimal digits; 0 when the text does not begin with a digit;
// values above 32767 are kept at 32767.
qint16 bestRunFromText(const QString& text);

} // namespace nibnib
