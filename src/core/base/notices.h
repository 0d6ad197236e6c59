#pragma once
// The kind short messages the program shows when something did not work. All their texts are
// kept together in notices.cpp.

#include <QString>

namespace nibnib {

enum class Notice
{
    RecordsUnreadable,   // the menu record file exists but could not be read
    RecordNotSaved,      // a record could not be written
    RecordBusy,          // another program kept the record file's lock for the whole wait
    ClassFull,           // no free row for a new pupil
    NameNotStorable,     // the name holds ";", a line break or a character the file cannot keep
    NameTooLong,         // the name is longer than a pupil's name may be
    FolderNotUsable,     // the chosen data folder cannot be opened
    RecordsTooLarge,     // the menu record file is far larger than any class's records
    RecordsWereUtf8,     // the menu record file was UTF-8 or UTF-16; the next save writes it as CP932
    AnswersNotWritten,   // the program closes with answers the answer log could not take
    FolderUnreachable,   // the data folder is on a server that did not answer (or refused)
    FolderCannotLock,    // the data folder's server keeps no locks: no save would be safe there
    AnswersKeptOnDevice, // the program closes with answers the log could not take, kept on the device
};

// Why no record file keeps the pupils' records.
enum class RecordsNotKept
{
    NoFile,     // the data folder has no menu record file (yet)
    Unreadable, // there is one, but it cannot be read
    TooLarge,   // there is one, far larger than any class's records
};

QString noticeTitle(Notice notice);
// Shown on the introduction page while no record file keeps the pupils' records: what the pupil
// and the teacher are to know for that case.
QString recordsNotKeptText(RecordsNotKept why);
QString noticeText(Notice notice);
// Shown small in the main window while records of the data folder wait on this device.
QString keptOnThisDeviceText();

} // namespace nibnib
