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

// A file's path in the data folder, with the platform's separators. A separator before the file
// name is passed over, and a drive root kept as letter and colon ("C:") means the root itself.
QString recordFilePath(const QString& folder, const QString& fileName);

// True when the path names an existing ordinary file (not a folder, not hidden); false on any
// failure of the look-up.
bool isVisibleFile(const QString& path);

} // namespace nibnib
