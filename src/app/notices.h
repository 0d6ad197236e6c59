#pragma once
// The kind short messages the program shows when something did not work. All their texts are
// kept together in notices.cpp.

#include <QString>

namespace nibnib {

enum class Notice {
    RecordsUnreadable,   // the menu record file exists but could not be read
    RecordNotSaved,      // a record could not be written
    ClassFull,           // no free row for a new pupil
    NameNotStorable,     // the name holds ";", a line break or a character the file cannot keep
    NameTooLong,         // the name is longer than a pupil's name may be
    FolderNotUsable,     // the chosen data folder cannot be opened
};

QString noticeTitle(Notice notice);
// Shown on the introduction page while no record file keeps the pupils' records.
QString recordsNotKeptText();
QString noticeText(Notice notice);

} // namespace nibnib
