#pragma once
// Where the class's files are: their names, and the data folder joined with a name. Every path
// to a record file or the answer log is made here.

#include <QString>

namespace nibnib {

// The menu record file: the pupils' names, best runs and menus.
QString menuFileName();
// The streak record file: the champion and the longest run.
QString streakFileName();
// The answer log, beside the two record files.
QString answerLogFileName();
// In a folder on a server, the answers are files of their own, one per program run, in this folder
// beside the record files (a server has no appending to a file).
QString answersFolderName();

// A file's path in the data folder, with the platform's separators (a folder on a server: its
// address joined with the name). A separator before the file
// name is passed over, and a drive root kept as letter and colon ("C:") means the root itself.
QString recordFilePath(const QString& folder, const QString& fileName);

// A folder or file as the program shows it: with the platform's separators, or the address on a
// server without a password written into it.
QString shownPath(const QString& path);

// True when the path names an existing ordinary file (not a folder, not hidden); false on any
// failure of the look-up.
bool isVisibleFile(const QString& path);
// True when the data folder is there to be read: a folder, or a folder on a server that lists it.
bool recordFolderExists(const QString& folder);
// The same, with the reason when it is not.
enum class RecordFolderState
{
    There,
    Missing,     // no such folder (here, or on the server)
    Refused,     // the server refused the user name or password (401, 403)
    Unreachable, // no answer from the server, or one that was no listing
};
RecordFolderState recordFolderState(const QString& folder);
// True when something stands at the path (a file in a folder on a server: when the server has it).
bool recordFileExists(const QString& path);

} // namespace nibnib
